// The toolkit's warnings about a case (a patch without a boundaryField entry, an include left out)
// reach ParaView as the reader's VTK warnings, one each from one information pass to the next.

#include "readerSession.h"

#include <cstdlib>

#include "vtkNew.h"

using namespace fieldTests;
using caseWriter::CaseWriter;

namespace
{

TEST(CaseWarnings, reachVTKOncePerApplyAndTheFieldIsShown)
{
    TempCase tmp("caseWarnings");
    CaseWriter cw(tmp.dir());
    cw.writeControlDict();
    cw.writeMesh(caseWriter::hexBox(2, 1, 1));
    // xMax has no entry; the include names a variable that is not set
    CaseWriter::Field T = field("volScalarField", "T", 1, {1, 2},
                                {patchField("xMin", "fixedValue", {7}), patchField("\"[yz].*\"", "zeroGradient")});
    T.preamble = "#include \"$VESK_TEST_NOT_SET/include/initialConditions\"\n";
    cw.writeField("0", T);
    ::unsetenv("VESK_TEST_NOT_SET");

    vtkNew<CapturingOutputWindow> messages;
    vtkOutputWindow::SetInstance(messages);
    ReaderSession s(tmp.dir());
    s.regions({"internalMesh", "xMax - patch"});
    s.volFields({"T"});
    const int converted = s.update();
    s.reader()->Modified();
    const int again = s.update();
    vtkOutputWindow::SetInstance(nullptr);
    ASSERT_EQ(converted, 1);
    ASSERT_EQ(again, 1);

    const std::string& text = messages->text();
    EXPECT_EQ(count(text, "Warning: In"), 4u) << text;
    EXPECT_EQ(count(text, "patch xMax"), 2u) << text;
    EXPECT_EQ(count(text, "not set"), 2u) << text;
    EXPECT_NE(text.find("$VESK_TEST_NOT_SET/include/initialConditions"), std::string::npos) << text;
    EXPECT_NE(text.find(tmp.dir() + "/0/T"), std::string::npos) << text;
    EXPECT_EQ(text.find("ERROR: In"), std::string::npos) << text;

    // xMax is next to cell 1
    EXPECT_EQ(firstComponents(cellArray(s.patch("xMax"), "T")), std::vector<double>{2});
}

// The processors of a decomposed case are read on threads; their fields' warnings still reach
// VTK, one per processor file, once each.
TEST(CaseWarnings, ofTheProcessorsOfADecomposedCaseReachVTK)
{
    TempCase tmp("caseWarningsDecomposed");
    CaseWriter(tmp.dir()).writeControlDict();
    const caseWriter::Mesh mesh = caseWriter::hexBox(2, 1, 1);
    caseWriter::DecomposedCaseWriter dw(tmp.dir(), mesh, {0, 1}, 2);
    dw.writeMesh();
    // xMax has no entry
    dw.writeField("0", field("volScalarField", "T", 1, {1, 2},
                             {patchField("xMin", "fixedValue", {7}), patchField("\"[yz].*\"", "zeroGradient")}));

    vtkNew<CapturingOutputWindow> messages;
    vtkOutputWindow::SetInstance(messages);
    ReaderSession s(tmp.dir(), Switches{0, 0, 0, 2});
    s.regions({"internalMesh"});
    s.volFields({"T"});
    const int converted = s.update();
    vtkOutputWindow::SetInstance(nullptr);
    ASSERT_EQ(converted, 1);

    const std::string& text = messages->text();
    EXPECT_EQ(count(text, "patch xMax"), 2u) << text;
    EXPECT_NE(text.find(tmp.dir() + "/processor0/0/T"), std::string::npos) << text;
    EXPECT_NE(text.find(tmp.dir() + "/processor1/0/T"), std::string::npos) << text;
}

} // namespace
