// Field arrays kept from one data pass to the next: a pass that only changes another field, or
// steps to a time of the same field files, reads nothing again and hands on the same arrays; a
// rewritten field file (or a file it includes), a field of other files, a field deselected and
// selected again give what a fresh reader gives. And the conversion on threads gives exactly what
// it gives on one.

#include "readerSession.h"

#include "vtkNew.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <optional>

using namespace fieldTests;
using caseWriter::CaseWriter;
namespace fs = std::filesystem;

namespace
{

//- Dates a file back, as a file written a while before it is looked at.
void settleFile(const std::string& file, std::chrono::seconds age)
{
    fs::last_write_time(file, fs::file_time_type::clock::now() - age);
}

//- Dates every file of the case back, as the files of a case written long before.
void settle(const std::string& dir)
{
    for (const auto& e : fs::recursive_directory_iterator(dir))
    {
        if (e.is_regular_file()) settleFile(e.path(), std::chrono::seconds(60));
    }
}

//- Sets VESK_THREADS while it lives.
class threadCount
{
public:
    explicit threadCount(const char* n)
    {
        if (const char* old = std::getenv("VESK_THREADS")) old_ = old;
        setenv("VESK_THREADS", n, 1);
    }
    ~threadCount()
    {
        if (old_) setenv("VESK_THREADS", old_->c_str(), 1);
        else unsetenv("VESK_THREADS");
    }

private:
    std::optional<std::string> old_;
};

//- Every array of every data set of the output, by block, data set, attribute and name, as
//  the bits of its values.
using Snapshot = std::map<std::string, std::vector<std::uint32_t>>;

Snapshot snapshot(vtkMultiBlockDataSet* output)
{
    Snapshot arrays;
    for (unsigned b = 0; output && b < output->GetNumberOfBlocks(); ++b)
    {
        auto* block = vtkMultiBlockDataSet::SafeDownCast(output->GetBlock(b));
        for (unsigned d = 0; block && d < block->GetNumberOfBlocks(); ++d)
        {
            auto* ds = vtkDataSet::SafeDownCast(block->GetBlock(d));
            if (!ds) continue;
            for (vtkFieldData* data : {static_cast<vtkFieldData*>(ds->GetCellData()),
                                       static_cast<vtkFieldData*>(ds->GetPointData())})
            {
                const char* kind = data == ds->GetCellData() ? "cell" : "point";
                for (int i = 0; i < data->GetNumberOfArrays(); ++i)
                {
                    auto* a = vtkFloatArray::SafeDownCast(data->GetArray(i));
                    if (!a) continue;
                    std::vector<std::uint32_t> bits(std::size_t(a->GetNumberOfValues()));
                    std::memcpy(bits.data(), a->GetPointer(0), bits.size()*sizeof(float));
                    arrays[std::to_string(b) + '/' + std::to_string(d) + '/' + kind + '/'
                        + a->GetName()] = std::move(bits);
                }
            }
        }
    }
    return arrays;
}

//- A box of n³ hexahedra with p and U at times 0 and 1 (other values at each), a point field
//  P at time 0, and values of its own on the xMin patch.
void writeBox(const std::string& dir, int n)
{
    CaseWriter cw(dir);
    cw.writeControlDict();
    const caseWriter::Mesh mesh = caseWriter::hexBox(n, n, n);
    cw.writeMesh(mesh);
    const std::size_t nCells = std::size_t(n)*n*n;
    const std::size_t nFaces = std::size_t(n)*n;
    for (const int time : {0, 1})
    {
        std::vector<double> p(nCells), U(3*nCells), xMin(nFaces);
        for (std::size_t i = 0; i < nCells; ++i)
        {
            p[i] = std::sin(double(i + 1000*time));
            for (int c = 0; c < 3; ++c) U[3*i + c] = std::cos(double(3*i + c + time));
        }
        for (std::size_t i = 0; i < nFaces; ++i) xMin[i] = 0.5*double(i) + time;
        std::vector<CaseWriter::PatchValue> patches{patchField("xMin", "fixedValue", xMin)};
        for (const char* patch : {"xMax", "yMin", "yMax", "zMin", "zMax"})
        {
            patches.push_back(patchField(patch, "zeroGradient"));
        }
        cw.writeField(std::to_string(time), field("volScalarField", "p", 1, p, patches));
        patches.front() = patchField("xMin", "zeroGradient");
        cw.writeField(std::to_string(time), field("volVectorField", "U", 3, U, patches));
    }
    std::vector<double> P;
    for (const caseWriter::Point& x : mesh.points) P.push_back(x[0] + 10*x[1] + 100*x[2]);
    std::vector<CaseWriter::PatchValue> pointPatches;
    for (const char* patch : {"xMin", "xMax", "yMin", "yMax", "zMin", "zMax"})
    {
        pointPatches.push_back(patchField(patch, "calculated"));
    }
    cw.writeField("0", field("pointScalarField", "P", 1, P, pointPatches));
}

//- A reader with the internal mesh, two patches and the given fields selected.
void selectRegions(ReaderSession& s)
{
    s.regions({"internalMesh", "xMin - patch", "zMax - patch"});
}

vtkDataArray* pCells(ReaderSession& s)
{
    return s.internalMesh() ? s.internalMesh()->GetCellData()->GetArray("p") : nullptr;
}

//- What a fresh reader shows of the case at the time with the given fields.
Snapshot freshSnapshot
(
    const std::string& dir,
    double time,
    std::initializer_list<const char*> fields
)
{
    ReaderSession fresh(dir);
    selectRegions(fresh);
    fresh.volFields(fields);
    fresh.reader()->UpdateTimeStep(time);
    return snapshot(fresh.reader()->GetOutput());
}

struct keptFieldsTest : testing::Test
{
    TempCase tmp{"keptFields"};

    void SetUp() override
    {
        writeBox(tmp.dir(), 4);
        settle(tmp.dir());
    }

    //- A data pass at the time after the reader was touched.
    static void passAt(ReaderSession& s, double time)
    {
        s.reader()->Modified();
        ASSERT_EQ(s.reader()->UpdateTimeStep(time), 1);
    }
};

// Another field switched off and on again, and a step to a time that resolves to the same time
// directory: p is not read again, its arrays are the same objects, and the output is what a
// fresh reader shows.
TEST_F(keptFieldsTest, passesThatLeaveAFieldsFilesAsTheyWereHandOnItsArrays)
{
    ReaderSession s(tmp.dir());
    selectRegions(s);
    s.volFields({"p", "U"});
    passAt(s, 0);
    vtkDataArray* const p = pCells(s);
    ASSERT_TRUE(p);
    vtkDataArray* const pOnPatch = s.patch("xMin")->GetPointData()->GetArray("p");

    s.reader()->GetVolFieldSelection()->DisableArray("U");
    passAt(s, 0);
    EXPECT_EQ(pCells(s), p);
    EXPECT_EQ(s.patch("xMin")->GetPointData()->GetArray("p"), pOnPatch);
    EXPECT_EQ(snapshot(s.reader()->GetOutput()), freshSnapshot(tmp.dir(), 0, {"p"}));

    s.reader()->GetVolFieldSelection()->EnableArray("U");
    passAt(s, 0.3);
    EXPECT_EQ(pCells(s), p);
    EXPECT_EQ(snapshot(s.reader()->GetOutput()), freshSnapshot(tmp.dir(), 0, {"p", "U"}));
}

// A step to a time of other field files, a field file rewritten (settled, as a solver's file is
// by the next look), and a field deselected and selected again: each shows what a fresh reader
// shows.
TEST_F(keptFieldsTest, otherOrRewrittenFilesAndAFieldSelectedAgainShowWhatAFreshReaderShows)
{
    ReaderSession s(tmp.dir());
    selectRegions(s);
    s.volFields({"p", "U"});
    passAt(s, 0);
    vtkDataArray* const atTime0 = pCells(s);

    passAt(s, 1);
    EXPECT_NE(pCells(s), atTime0);
    EXPECT_EQ(snapshot(s.reader()->GetOutput()), freshSnapshot(tmp.dir(), 1, {"p", "U"}));

    // Time 1's p rewritten with time 0's values, its time stamp in the past again.
    fs::copy_file(tmp.dir() + "/0/p", tmp.dir() + "/1/p", fs::copy_options::overwrite_existing);
    settleFile(tmp.dir() + "/1/p", std::chrono::seconds(30));
    passAt(s, 1);
    const Snapshot rewritten = snapshot(s.reader()->GetOutput());
    EXPECT_EQ(rewritten, freshSnapshot(tmp.dir(), 1, {"p", "U"}));
    EXPECT_EQ(rewritten.at("0/0/cell/p"), freshSnapshot(tmp.dir(), 0, {"p"}).at("0/0/cell/p"));

    s.reader()->GetVolFieldSelection()->DisableArray("p");
    passAt(s, 1);
    EXPECT_FALSE(pCells(s));
    vtkDataArray* const before = s.internalMesh()->GetCellData()->GetArray("U");
    s.reader()->GetVolFieldSelection()->EnableArray("p");
    passAt(s, 1);
    EXPECT_EQ(s.internalMesh()->GetCellData()->GetArray("U"), before);
    EXPECT_EQ(snapshot(s.reader()->GetOutput()), freshSnapshot(tmp.dir(), 1, {"p", "U"}));
}

// A field whose values come from a file it includes: a rewrite of that file alone is seen.
TEST_F(keptFieldsTest, rewrittenIncludedFileIsSeen)
{
    CaseWriter cw(tmp.dir());
    cw.writeRaw
    (
        "0/q", "volScalarField",
        "dimensions [0 0 0 0 0 0 0];\n#include \"include/qValue\"\n"
        "internalField uniform $qValue;\nboundaryField\n{\n    \".*\" { type zeroGradient; }\n}\n"
    );
    const auto writeValue = [&](const char* value)
    {
        fs::create_directories(tmp.dir() + "/0/include");
        std::ofstream(tmp.dir() + "/0/include/qValue") << "qValue " << value << ";\n";
    };
    writeValue("3");
    settle(tmp.dir());

    ReaderSession s(tmp.dir());
    selectRegions(s);
    s.volFields({"q"});
    passAt(s, 0);
    EXPECT_EQ(firstComponents(cellArray(s.internalMesh(), "q")), std::vector<double>(64, 3));

    writeValue("5");
    settleFile(tmp.dir() + "/0/include/qValue", std::chrono::seconds(30));
    passAt(s, 0);
    EXPECT_EQ(firstComponents(cellArray(s.internalMesh(), "q")), std::vector<double>(64, 5));
    EXPECT_EQ(firstComponents(cellArray(s.patch("xMin"), "q")), std::vector<double>(16, 5));
}

// The case warnings that reading a field gave come again on every pass whose kept arrays stand
// in for it, as they came when every pass read it.
TEST_F(keptFieldsTest, keptArraysGiveTheWarningsOfTheFieldsReading)
{
    CaseWriter cw(tmp.dir());
    cw.writeField
    (
        "0",
        field
        (
            "volScalarField", "T", 1, std::vector<double>(64, 1),
            {patchField("xMin", "zeroGradient"), patchField("\"[yz].*\"", "zeroGradient")}
        )
    );
    settle(tmp.dir());

    vtkNew<CapturingOutputWindow> messages;
    vtkOutputWindow::SetInstance(messages);
    ReaderSession s(tmp.dir());
    selectRegions(s);
    s.volFields({"T"});
    passAt(s, 0);
    vtkDataArray* const first = s.internalMesh()->GetCellData()->GetArray("T");
    passAt(s, 0);
    vtkOutputWindow::SetInstance(nullptr);

    EXPECT_EQ(s.internalMesh()->GetCellData()->GetArray("T"), first);
    const std::string& text = messages->text();
    std::size_t n = 0;
    const std::string what = "patch xMax";
    for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    EXPECT_EQ(n, 2u) << text;
}

// Kept or cut, a polyhedron gives the grid other cells and points: the arrays of the one are not
// handed to the other, either way round.
TEST(keptFieldsPolyhedra, arraysOfTheGridOfCutPolyhedraAreNotThoseOfKeptOnes)
{
    TempCase tmp("keptPolyhedra");
    CaseWriter cw(tmp.dir());
    cw.writeControlDict();
    const caseWriter::Mesh mesh = caseWriter::mixedCellMesh();
    cw.writeMesh(mesh);
    std::vector<double> p;
    for (int c = 0; c < mesh.nCells; ++c) p.push_back(c);
    cw.writeField("0", field("volScalarField", "p", 1, p, {patchField("walls", "zeroGradient")}));
    settle(tmp.dir());

    const auto arrays = [&](ReaderSession& s, int keepPolyhedra)
    {
        s.reader()->SetKeepPolyhedra(keepPolyhedra);
        s.reader()->Modified();
        EXPECT_EQ(s.reader()->UpdateTimeStep(0), 1);
        return snapshot(s.reader()->GetOutput());
    };
    const auto fresh = [&](int keepPolyhedra)
    {
        ReaderSession s(tmp.dir());
        s.regions({"internalMesh"});
        s.volFields({"p"});
        return arrays(s, keepPolyhedra);
    };
    ReaderSession s(tmp.dir());
    s.regions({"internalMesh"});
    s.volFields({"p"});
    const Snapshot cut = arrays(s, 0);
    EXPECT_EQ(cut, fresh(0));
    EXPECT_EQ(cut.at("0/0/point/p").size(), mesh.points.size() + 1);
    EXPECT_EQ(arrays(s, 1), fresh(1));
    EXPECT_EQ(arrays(s, 0), cut);
}

// A particle field is kept as the volume fields are; a rewrite is seen, and a field of another
// length than the cloud is left off on every pass, kept or not.
TEST(keptParticleFields, keptWhileTheirFilesAreAndCheckedAgainstTheCloudOnEveryPass)
{
    TempCase tmp("keptParticles");
    CaseWriter cw(tmp.dir());
    cw.writeControlDict();
    cw.writeMesh(caseWriter::hexBox(1, 1, 1));
    cw.writeCloudPositions("0", "cloud", {{0.1, 0.1, 0.1}, {0.5, 0.5, 0.5}}, {0, 0});
    cw.writeCloudField("0", "cloud", "scalarField", "d", 1, {1, 2});
    cw.writeCloudField("0", "cloud", "scalarField", "short", 1, {1});
    settle(tmp.dir());

    ReaderSession s(tmp.dir());
    s.regions({"lagrangian"});
    s.lagrangianFields({"d", "short"});
    const auto pass = [&]
    {
        s.reader()->Modified();
        testing::internal::CaptureStderr();
        EXPECT_EQ(s.update(), 1);
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_NE(err.find("particle field short"), std::string::npos) << err;
        EXPECT_EQ(pointArray(s.dataSet(2, "cloud"), "short"), nullptr);
        return pointArray(s.dataSet(2, "cloud"), "d");
    };
    vtkFloatArray* const first = pass();
    EXPECT_EQ(pass(), first);

    cw.writeCloudField("0", "cloud", "scalarField", "d", 1, {3, 4});
    settleFile(tmp.dir() + "/0/lagrangian/cloud/d", std::chrono::seconds(30));
    EXPECT_EQ(firstComponents(pass()), (std::vector<double>{3, 4}));
}

// Cells, points and faces converted on several threads, in ranges of a box large enough for
// many: bit for bit what one thread gives, also for the point field and for kept arrays.
TEST(keptFieldsThreads, threadsGiveExactlyWhatOneThreadGives)
{
    TempCase tmp("fieldThreads");
    writeBox(tmp.dir(), 40);
    settle(tmp.dir());

    const auto convert = [&](const char* nThreads)
    {
        const threadCount threads(nThreads);
        ReaderSession s(tmp.dir());
        selectRegions(s);
        s.volFields({"p", "U"});
        s.pointFields({"P"});
        s.reader()->UpdateTimeStep(0);
        std::vector<Snapshot> passes{snapshot(s.reader()->GetOutput())};
        s.reader()->GetVolFieldSelection()->DisableArray("U");
        s.reader()->Modified();
        s.reader()->UpdateTimeStep(0);
        passes.push_back(snapshot(s.reader()->GetOutput()));
        return passes;
    };
    const std::vector<Snapshot> one = convert("1");
    ASSERT_EQ(one.front().size(), 15u);
    EXPECT_EQ(one.front().at("0/0/point/U").size(), std::size_t(3*41*41*41));
    EXPECT_TRUE(one == convert("7"));
}

} // namespace
