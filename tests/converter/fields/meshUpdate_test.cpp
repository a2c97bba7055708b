// The mesh kept from one data pass to the next: reused while it is the current one, read anew when
// the current time holds other points, and never left dangling by a failed read.

#include "readerSession.h"

#include "vtkNew.h"
#include "vtkPV3Vesk.h"

#include <iostream>
#include <sstream>

using namespace fieldTests;
using caseWriter::CaseWriter;

namespace
{

//- Collects standard output (the converter's debug lines) while it lives.
class StdoutCapture
{
public:
    StdoutCapture() : old_(std::cout.rdbuf(text_.rdbuf())) {}
    ~StdoutCapture() { std::cout.rdbuf(old_); }
    std::string text() const { return text_.str(); }

private:
    std::ostringstream text_;
    std::streambuf* old_;
};

//- Turns the converter's debug lines on while it lives.
class ConverterDebug
{
public:
    ConverterDebug() : old_(Vesk::vtkPV3Vesk::debug) { Vesk::vtkPV3Vesk::debug = 1; }
    ~ConverterDebug() { Vesk::vtkPV3Vesk::debug = old_; }

private:
    int old_;
};

struct Pass
{
    int result;
    std::string log;
    double xMax;
};

Pass passAt(ReaderSession& s, double time)
{
    Pass p{};
    {
        StdoutCapture out;
        s.reader()->Modified();
        p.result = s.reader()->UpdateTimeStep(time);
        p.log = out.text();
    }
    vtkDataSet* grid = s.internalMesh();
    p.xMax = grid ? grid->GetBounds()[1] : -1;
    return p;
}

bool has(const std::string& log, const char* line)
{
    return log.find(line) != std::string::npos;
}

// A unit box in constant; time 1 moves its points by 10 along x; time 2 holds broken points.
TEST(MeshUpdate, cachedMeshIsReusedReplacedWhenItMovesAndNeverLeftDangling)
{
    TempCase tmp("meshUpdate");
    CaseWriter cw(tmp.dir());
    cw.writeControlDict();
    const caseWriter::Mesh box = caseWriter::hexBox(1, 1, 1);
    cw.writeMesh(box);
    cw.mkdirs("0");
    std::vector<caseWriter::Point> moved = box.points;
    for (caseWriter::Point& p : moved) p[0] += 10;
    cw.writePoints(moved, "1");
    cw.writeRaw("2/polyMesh/points", "vectorField", "2((0 0 0))\n");

    ReaderSession s(tmp.dir());
    s.reader()->SetCacheMesh(1);
    // An enabled first time entry would make every pass read the mesh again.
    s.reader()->GetTimeSelection()->DisableAllArrays();
    s.regions({"internalMesh"});
    ConverterDebug debug;

    const Pass first = passAt(s, 0);
    EXPECT_EQ(first.result, 1);
    EXPECT_TRUE(has(first.log, "Creating Vesk mesh")) << first.log;
    EXPECT_EQ(first.xMax, 1);

    const Pass again = passAt(s, 0);
    EXPECT_EQ(again.result, 1);
    EXPECT_TRUE(has(again.log, "Using existing Vesk mesh")) << again.log;
    EXPECT_FALSE(has(again.log, "Creating Vesk mesh")) << again.log;

    const Pass movedPass = passAt(s, 1);
    EXPECT_EQ(movedPass.result, 1);
    EXPECT_TRUE(has(movedPass.log, "Creating Vesk mesh")) << movedPass.log;
    EXPECT_EQ(movedPass.xMax, 11);

    vtkNew<CapturingOutputWindow> messages;
    vtkOutputWindow::SetInstance(messages);
    const Pass broken = passAt(s, 2);
    vtkOutputWindow::SetInstance(nullptr);
    EXPECT_EQ(broken.result, 0);
    EXPECT_TRUE(has(messages->text(), "2/polyMesh/points")) << messages->text();

    const Pass back = passAt(s, 0);
    EXPECT_EQ(back.result, 1);
    EXPECT_TRUE(has(back.log, "Creating Vesk mesh")) << back.log;
    EXPECT_EQ(back.xMax, 1);
}

} // namespace
