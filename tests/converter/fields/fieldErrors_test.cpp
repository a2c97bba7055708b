// A field file that cannot be read, or does not fit the mesh (one that a running solver is still
// writing, say), costs that field alone: a warning names the file, the pass goes on with the other
// fields, and the repaired file is converted on the next pass.

#include "readerSession.h"

#include "vtkNew.h"

using namespace fieldTests;
using caseWriter::CaseWriter;

namespace
{

// Runs each broken file through the same course: a case of one cell and one particle gets an
// unusable field f beside readable fields g, is converted, has f overwritten with a good file, and
// is converted again by the same reader. The list that f belongs to decides which selection it is
// added to, which data set is searched and whether its values sit on cells or points. The first
// pass must succeed with one warning and without f, and the second must show the repaired value.
enum class Selection { vol, point, lagrangian };

struct BrokenFile
{
    // Serves as the name of both the temporary case and the test, so it has to be unique and made
    // of letters, digits or underscores, as GoogleTest requires.
    const char* what;
    Selection list;
    const char* relPath;    // below the case
    // The repaired volume or point file is written with this class again.
    const char* cls;
    const char* body;
};

// Covers all six patches of the box, because a patch without an entry brings a warning of its own
// and would upset the count of one.
const char* const sixPatches =
    "boundaryField\n{\n"
    "    xMin { type zeroGradient; }\n    xMax { type zeroGradient; }\n"
    "    yMin { type zeroGradient; }\n    yMax { type zeroGradient; }\n"
    "    zMin { type zeroGradient; }\n    zMax { type zeroGradient; }\n}\n";

class FieldFileErrors : public testing::TestWithParam<BrokenFile> {};

TEST_P(FieldFileErrors, costTheFieldAloneWithAWarningNamingTheFile)
{
    const BrokenFile broken = GetParam();
    TempCase tmp(broken.what);
    CaseWriter cw(tmp.dir());
    cw.writeControlDict();
    cw.writeMesh(caseWriter::hexBox(1, 1, 1));
    cw.writeCloudPositions("0", "cloud", {{0.5, 0.5, 0.5}}, {0});
    std::string body = broken.body;
    // volWrongCount has no boundaryField and gets the six patches, so its count is the only fault.
    // volCutShort brings its own unfinished one, and text added behind it would no longer leave
    // the file cut short. Particle files have no such section.
    if (broken.list != Selection::lagrangian && body.find("boundaryField") == std::string::npos)
    {
        body += sixPatches;
    }
    cw.writeRaw(broken.relPath, broken.cls, body);
    // A good field of each list beside the broken one, read after it (names in byte order).
    cw.writeField("0", field("volScalarField", "g", 1, {7}, std::vector<caseWriter::CaseWriter::PatchValue>{
        patchField("xMin", "zeroGradient"), patchField("xMax", "zeroGradient"),
        patchField("yMin", "zeroGradient"), patchField("yMax", "zeroGradient"),
        patchField("zMin", "zeroGradient"), patchField("zMax", "zeroGradient")}));
    cw.writeCloudField("0", "cloud", "scalarField", "g", 1, {7});

    ReaderSession s(tmp.dir());
    s.regions({"internalMesh", "xMin - patch", "lagrangian"});
    s.volFields({"g"});
    s.lagrangianFields({"g"});
    // Adds f to what is already selected; g has to stay selected for the checks after the pass.
    switch (broken.list)
    {
        case Selection::vol: s.volFields({"f"}); break;
        case Selection::point: s.pointFields({"f"}); break;
        case Selection::lagrangian: s.lagrangianFields({"f"}); break;
    }

    // One warning through VTK (ParaView's output messages) names the whole path of the file.
    vtkNew<CapturingOutputWindow> messages;
    vtkOutputWindow::SetInstance(messages);
    const int converted = s.update();
    // Restored before any ASSERT can return early and leave the capturing window installed.
    vtkOutputWindow::SetInstance(nullptr);
    EXPECT_EQ(converted, 1);
    const std::string& warnings = messages->text();
    // Exactly one, so the good fields and the mesh must not warn either.
    EXPECT_EQ(count(warnings, "Warning: In"), 1u) << warnings;
    EXPECT_EQ(count(warnings, "The field f is left out"), 1u) << warnings;
    EXPECT_NE(warnings.find(tmp.path(broken.relPath)), std::string::npos) << warnings;
    EXPECT_EQ(warnings.find("ERROR: In"), std::string::npos) << warnings;
    {
        vtkDataSet* target = broken.list == Selection::lagrangian ? s.dataSet(2, "cloud") : s.internalMesh();
        ASSERT_NE(target, nullptr);
        // Both kinds are checked because a volume field is shown on cells and on points, and
        // neither may be left half converted.
        EXPECT_EQ(cellArray(target, "f"), nullptr);
        EXPECT_EQ(pointArray(target, "f"), nullptr);
        EXPECT_NE(cellArray(s.internalMesh(), "g"), nullptr);
        EXPECT_NE(pointArray(s.dataSet(2, "cloud"), "g"), nullptr);
    }

    // The same file, repaired.
    if (broken.list == Selection::lagrangian)
    {
        cw.writeCloudField("0", "cloud", "scalarField", "f", 1, {5});
    }
    else
    {
        const bool onPoints = broken.list == Selection::point;
        std::vector<caseWriter::CaseWriter::PatchValue> patches;
        for (const char* p : {"xMin", "xMax", "yMin", "yMax", "zMin", "zMax"})
            patches.push_back(patchField(p, onPoints ? "calculated" : "zeroGradient"));
        // The box has one cell and eight corner points, so a volume field needs 1 value and a
        // point field 8.
        cw.writeField("0", field(broken.cls, "f", 1, std::vector<double>(onPoints ? 8 : 1, 5), patches));
    }
    // Rewriting a file does not change the reader's own modification time, so without this VTK
    // would not run the pass again.
    s.reader()->Modified();
    ASSERT_EQ(s.update(), 1);

    // Fetched again, since the second pass may have put another data set in the output.
    vtkDataSet* target = broken.list == Selection::lagrangian ? s.dataSet(2, "cloud") : s.internalMesh();
    vtkFloatArray* f = broken.list == Selection::vol ? cellArray(target, "f") : pointArray(target, "f");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->GetComponent(0, 0), 5);
}

// The counts are wrong against a box of one cell and eight points: volWrongCount gives 2 values
// and pointWrongCount 3. The syntax rows keep a fitting size but hold something other than a
// scalar, and the cut rows end in the middle of an entry or list.
INSTANTIATE_TEST_SUITE_P
(
    BrokenFiles,
    FieldFileErrors,
    testing::Values
    (
        BrokenFile{"volWrongCount", Selection::vol, "0/f", "volScalarField",
                   "internalField nonuniform List<scalar> 2(1 2);\n"},
        BrokenFile{"volBadSyntax", Selection::vol, "0/f", "volScalarField",
                   "internalField uniform (1 2);\n"},
        BrokenFile{"pointWrongCount", Selection::point, "0/f", "pointScalarField",
                   "internalField nonuniform List<scalar> 3(1 2 3);\n"},
        BrokenFile{"particleBadSyntax", Selection::lagrangian, "0/lagrangian/cloud/f", "scalarField",
                   "1(oops)\n"},
        // Cut short while the solver writes it.
        BrokenFile{"volCutShort", Selection::vol, "0/f", "volScalarField",
                   "internalField nonuniform List<scalar> 1(5);\nboundaryField\n{\n    xMin { type zeroGra"},
        BrokenFile{"pointCutShort", Selection::point, "0/f", "pointScalarField",
                   "internalField uniform 1;\nboundaryField\n{\n    xMin\n"},
        BrokenFile{"particleCutShort", Selection::lagrangian, "0/lagrangian/cloud/f", "scalarField",
                   "1(\n"}
    ),
    [](const testing::TestParamInfo<BrokenFile>& info) { return std::string(info.param.what); }
);

} // namespace
