// One bad item of a case (a field, a set, a zone file, a cloud or its field, an include, a file
// whose header is cut short) costs that item alone: it is missing from the lists or the output with
// one warning through VTK that names its file, and everything else comes out exactly as from the
// same case without it. Each item is tried alone and all of them at once.

#include "readerSession.h"

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>

#include "vtkCell.h"
#include "vtkIdList.h"
#include "vtkNew.h"

using namespace fieldTests;
using caseWriter::CaseWriter;

namespace
{

using Entries = std::vector<std::string>;

const char* const unsetVariable = "VESK_BAD_ITEMS_NOT_SET";

const char* const boxPatchNames[] = {"xMin", "xMax", "yMin", "yMax", "zMin", "zMax"};

std::vector<CaseWriter::PatchValue> patchesOfType(const char* type, const char* except = "")
{
    std::vector<CaseWriter::PatchValue> patches;
    for (const char* name : boxPatchNames)
    {
        if (std::string(name) != except)
        {
            patches.push_back(patchField(name, type));
        }
    }
    return patches;
}

std::string boundaryFieldText(const char* type)
{
    std::string text = "boundaryField\n{\n";
    for (const char* name : boxPatchNames)
    {
        text += std::string("    ") + name + " { type " + type + "; }\n";
    }
    return text + "}\n";
}

// The start of a header, as a solver leaves a file it has only begun to write.
const char* const cutHeader = "VeskFile\n{\n    version     2.0;\n    format      ascii;\n    cla";

CaseWriter::Field fieldT()
{
    return field("volScalarField", "T", 1, {1, 2, 3, 4, 5, 6, 7, 8}, patchesOfType("zeroGradient"));
}

CaseWriter::Field fieldU(const char* withoutPatch = "")
{
    std::vector<double> values;
    for (int celli = 0; celli < 8; ++celli)
    {
        values.insert(values.end(), {double(celli), 2.0*celli, -1.0});
    }
    return field("volVectorField", "U", 3, values, patchesOfType("zeroGradient", withoutPatch));
}

const caseWriter::Mesh box = caseWriter::hexBox(2, 2, 2);

// A box of 2x2x2 cells with a little of everything: a face zone, a set of each kind, volume fields
// T and U, a point field, a cloud with two fields. Writer: a CaseWriter or a DecomposedCaseWriter.
template<class Writer>
void writeGoodCase(Writer& cw)
{
    cw.writeMesh();
    cw.writeFaceZones({{"fz", {0, 1}, {}}});
    cw.writeSet("cellSet", "cs", {0, 3, 6});
    cw.writeSet("faceSet", "fs", {0, 1, 12});
    cw.writeSet("pointSet", "ps", {0, 5, 26});
    cw.writeField("0", fieldT());
    cw.writeField("0", fieldU());
    std::vector<double> pointValues;
    for (int pointi = 0; pointi < 27; ++pointi)
    {
        pointValues.push_back(0.5*pointi);
    }
    cw.writeField("0", field("pointScalarField", "pp", 1, pointValues, patchesOfType("calculated")));
    cw.writeCloudPositions("0", "cloud", {{0.1, 0.1, 0.1}, {0.2, 0.2, 0.2}, {0.6, 0.6, 0.6}}, {0, 0, 7});
    cw.writeCloudField("0", "cloud", "scalarField", "d", 1, {1, 2, 3});
    cw.writeCloudField("0", "cloud", "labelField", "id", 1, {7, 8, 9});
}

//- The case writer's mesh call of the box, as the decomposed writer has it.
struct BoxWriter : CaseWriter
{
    explicit BoxWriter(const std::string& dir) : CaseWriter(dir) { writeControlDict(); }
    void writeMesh() { CaseWriter::writeMesh(box); }
};

void writeGoodCase(const std::string& dir)
{
    BoxWriter cw(dir);
    writeGoodCase(cw);
}

//- The same case decomposed in two processor directories, the box's lower and upper layer of cells.
void writeGoodDecomposedCase(const std::string& dir)
{
    CaseWriter(dir).writeControlDict();
    caseWriter::DecomposedCaseWriter cw(dir, box, {0, 0, 0, 0, 1, 1, 1, 1}, 2);
    writeGoodCase(cw);
}

struct BadItem
{
    const char* name;
    //- The file below the case that its one warning names.
    const char* file;
    //- Writes the item into the case (the writer's directory is the case's).
    std::function<void(CaseWriter&)> spoil;
    //- What it adds to the lists (catalogue() entries): a set or field whose header reads.
    Entries listed;
};

//- A bad item of one processor of the decomposed case; the other holds its good part.
struct BadPart
{
    const char* name;
    const char* file;
    //- Writes the item into the processors' directories.
    std::function<void(CaseWriter& processor0, CaseWriter& processor1)> spoil;
    Entries listed;
};

const BadItem badItems[] =
{
    {"fieldOfWrongLength", "0/bad",
     [](CaseWriter& cw) {
         cw.writeRaw("0/bad", "volScalarField",
                     "internalField nonuniform List<scalar> 2(1 2);\n" + boundaryFieldText("zeroGradient"));
     },
     {"vol/bad"}},
    {"fieldHeaderCutShort", "0/cut", [](CaseWriter& cw) { cw.writeText("0/cut", cutHeader); }, {}},
    {"pointFieldSyntax", "0/ppBad",
     [](CaseWriter& cw) {
         cw.writeRaw("0/ppBad", "pointScalarField", "internalField uniform (1 2);\n" + boundaryFieldText("calculated"));
     },
     {"point/ppBad"}},
    {"includeOfAnUnsetVariable", "0/T",
     [](CaseWriter& cw) {
         CaseWriter::Field T = fieldT();
         T.preamble = std::string("#include \"$") + unsetVariable + "/initialConditions\"\n";
         cw.writeField("0", T);
     },
     {}},
    {"patchWithoutEntry", "0/U", [](CaseWriter& cw) { cw.writeField("0", fieldU("xMax")); }, {}},
    {"staleCellSet", "constant/polyMesh/sets/stale",
     [](CaseWriter& cw) { cw.writeSet("cellSet", "stale", {0, 99}); }, {"regions/stale - cellSet"}},
    {"faceSetSyntax", "constant/polyMesh/sets/fsBroken",
     [](CaseWriter& cw) { cw.writeRaw("constant/polyMesh/sets/fsBroken", "faceSet", "3(0 1\n"); },
     {"regions/fsBroken - faceSet"}},
    {"stalePointSet", "constant/polyMesh/sets/psStale",
     [](CaseWriter& cw) { cw.writeSet("pointSet", "psStale", {0, 1000}); }, {"regions/psStale - pointSet"}},
    {"setHeaderCutShort", "constant/polyMesh/sets/cutSet",
     [](CaseWriter& cw) { cw.writeText("constant/polyMesh/sets/cutSet", cutHeader); }, {}},
    {"zoneFileCutShort", "constant/polyMesh/cellZones",
     [](CaseWriter& cw) {
         cw.writeRaw("constant/polyMesh/cellZones", "regIOobject",
                     "\n1\n(\ncz\n{\n    type cellZone;\n    cellLabels List<label> 2(0 1);\n");
     },
     {}},
    // The catalogue reads no mesh: the zone is listed, and the mesh leaves it out.
    {"staleZoneFile", "constant/polyMesh/pointZones",
     [](CaseWriter& cw) { cw.writePointZones({{"pzStale", {0, 1000}, {}}}); }, {"regions/pzStale - pointZone"}},
    {"cloudFieldSyntax", "0/lagrangian/cloud/dBroken",
     [](CaseWriter& cw) { cw.writeRaw("0/lagrangian/cloud/dBroken", "scalarField", "3(1 2\n"); },
     {"lagrangian/dBroken"}},
    {"cloudFieldOfWrongLength", "0/lagrangian/cloud/short",
     [](CaseWriter& cw) { cw.writeCloudField("0", "cloud", "scalarField", "short", 1, {1, 2}); },
     {"lagrangian/short"}},
    // Listed after the good cloud, and before it: data set k of the cloud block stays cloud k.
    {"cloudPositionsCutShort", "0/lagrangian/zzz/positions",
     [](CaseWriter& cw) {
         cw.writeRaw("0/lagrangian/zzz/positions", "Cloud<passiveParticle>", "2\n(\n(0.1 0.1 0.1) 0\n");
     },
     {}},
    {"firstCloudOutsideTheMesh", "0/lagrangian/aaa/positions",
     [](CaseWriter& cw) { cw.writeCloudPositions("0", "aaa", {{0.5, 0.5, 0.5}}, {8}); }, {}},
    {"cloudPositionsHeaderCutShort", "0/lagrangian/yyy/positions",
     [](CaseWriter& cw) { cw.writeText("0/lagrangian/yyy/positions", cutHeader); }, {}},
};

// Fields of a processor: its four cells, the box's six patches (some of them without faces), and
// the processor patch, a constraint type that needs no entry.
std::string processorField(const char* internal)
{
    return std::string("internalField ") + internal + ";\n" + boundaryFieldText("zeroGradient");
}

const BadPart badParts[] =
{
    {"fieldOfWrongLength", "processor1/0/bad",
     [](CaseWriter& first, CaseWriter& second) {
         first.writeRaw("0/bad", "volScalarField", processorField("uniform 1"));
         second.writeRaw("0/bad", "volScalarField", processorField("nonuniform List<scalar> 2(1 2)"));
     },
     {"vol/bad"}},
    {"staleCellSet", "processor1/constant/polyMesh/sets/stale",
     [](CaseWriter& first, CaseWriter& second) {
         first.writeSet("cellSet", "stale", {0});
         second.writeSet("cellSet", "stale", {0, 99});
     },
     {"regions/stale - cellSet"}},
    {"cloudFieldSyntax", "processor1/0/lagrangian/cloud/dBroken",
     [](CaseWriter& first, CaseWriter& second) {
         first.writeCloudField("0", "cloud", "scalarField", "dBroken", 1, {1, 2});
         second.writeRaw("0/lagrangian/cloud/dBroken", "scalarField", "1(\n");
     },
     {"lagrangian/dBroken"}},
};

//- The entries of every list, each after the name of its list.
Entries catalogue(vtkPV3VeskReader* reader)
{
    Entries entries;
    const std::pair<const char*, vtkDataArraySelection*> lists[] =
    {
        {"regions/", reader->GetRegionSelection()},
        {"vol/", reader->GetVolFieldSelection()},
        {"point/", reader->GetPointFieldSelection()},
        {"lagrangian/", reader->GetLagrangianFieldSelection()}
    };
    for (const auto& [list, selection] : lists)
    {
        for (int i = 0; i < selection->GetNumberOfArrays(); ++i)
        {
            entries.push_back(list + std::string(selection->GetArrayName(i)));
        }
    }
    std::sort(entries.begin(), entries.end());
    return entries;
}

void enableEverything(vtkPV3VeskReader* reader)
{
    for (vtkDataArraySelection* selection :
         {reader->GetRegionSelection(), reader->GetVolFieldSelection(), reader->GetPointFieldSelection(),
          reader->GetLagrangianFieldSelection()})
    {
        selection->EnableAllArrays();
    }
}

//- The data sets of the output by the path of block names to them; empty slots have none.
void collectDataSets(vtkMultiBlockDataSet* blocks, const std::string& path,
                     std::map<std::string, vtkDataSet*>& dataSets)
{
    for (unsigned i = 0; blocks && i < blocks->GetNumberOfBlocks(); ++i)
    {
        vtkInformation* meta = blocks->HasMetaData(i) ? blocks->GetMetaData(i) : nullptr;
        const char* name = meta ? meta->Get(vtkCompositeDataSet::NAME()) : nullptr;
        const std::string childPath = path + "/" + (name ? name : std::to_string(i));
        vtkDataObject* child = blocks->GetBlock(i);
        if (auto* dataSet = vtkDataSet::SafeDownCast(child))
        {
            dataSets[childPath] = dataSet;
        }
        collectDataSets(vtkMultiBlockDataSet::SafeDownCast(child), childPath, dataSets);
    }
}

void expectEqualArrays(vtkFieldData* got, vtkFieldData* expected, const std::string& where)
{
    const Entries names = arrayNames(got);
    ASSERT_EQ(names, arrayNames(expected)) << where;
    for (const std::string& name : names)
    {
        vtkDataArray* a = got->GetArray(name.c_str());
        vtkDataArray* b = expected->GetArray(name.c_str());
        ASSERT_TRUE(a && b) << where << " " << name;
        ASSERT_EQ(a->GetNumberOfComponents(), b->GetNumberOfComponents()) << where << " " << name;
        ASSERT_EQ(a->GetNumberOfTuples(), b->GetNumberOfTuples()) << where << " " << name;
        for (vtkIdType t = 0; t < a->GetNumberOfTuples(); ++t)
        {
            for (int c = 0; c < a->GetNumberOfComponents(); ++c)
            {
                ASSERT_EQ(a->GetComponent(t, c), b->GetComponent(t, c))
                    << where << " " << name << " tuple " << t << " component " << c;
            }
        }
    }
}

//- The two outputs hold the same data sets, point by point, cell by cell and array by array.
void expectEqualOutputs(vtkMultiBlockDataSet* got, vtkMultiBlockDataSet* expected)
{
    std::map<std::string, vtkDataSet*> gotSets, expectedSets;
    collectDataSets(got, "", gotSets);
    collectDataSets(expected, "", expectedSets);
    Entries gotPaths, expectedPaths;
    for (const auto& entry : gotSets) gotPaths.push_back(entry.first);
    for (const auto& entry : expectedSets) expectedPaths.push_back(entry.first);
    ASSERT_EQ(gotPaths, expectedPaths);

    for (const auto& [path, a] : gotSets)
    {
        vtkDataSet* b = expectedSets[path];
        ASSERT_STREQ(a->GetClassName(), b->GetClassName()) << path;
        ASSERT_EQ(a->GetNumberOfPoints(), b->GetNumberOfPoints()) << path;
        for (vtkIdType p = 0; p < a->GetNumberOfPoints(); ++p)
        {
            double x[3], y[3];
            a->GetPoint(p, x);
            b->GetPoint(p, y);
            ASSERT_TRUE(x[0] == y[0] && x[1] == y[1] && x[2] == y[2]) << path << " point " << p;
        }
        ASSERT_EQ(a->GetNumberOfCells(), b->GetNumberOfCells()) << path;
        vtkNew<vtkIdList> aPoints, bPoints;
        for (vtkIdType c = 0; c < a->GetNumberOfCells(); ++c)
        {
            ASSERT_EQ(a->GetCellType(c), b->GetCellType(c)) << path << " cell " << c;
            a->GetCellPoints(c, aPoints);
            b->GetCellPoints(c, bPoints);
            ASSERT_EQ(aPoints->GetNumberOfIds(), bPoints->GetNumberOfIds()) << path << " cell " << c;
            for (vtkIdType k = 0; k < aPoints->GetNumberOfIds(); ++k)
            {
                ASSERT_EQ(aPoints->GetId(k), bPoints->GetId(k)) << path << " cell " << c;
            }
        }
        expectEqualArrays(a->GetCellData(), b->GetCellData(), path + " cell data");
        expectEqualArrays(a->GetPointData(), b->GetPointData(), path + " point data");
    }
}

//- The warnings among VTK's messages, one text each.
Entries warningsIn(const std::string& messages)
{
    Entries warnings;
    const std::string start = "Warning: In";
    for (std::size_t at = messages.find(start); at != std::string::npos;)
    {
        const std::size_t next = messages.find(start, at + 1);
        warnings.push_back(messages.substr(at, next == std::string::npos ? std::string::npos : next - at));
        at = next;
    }
    return warnings;
}

//- A reader over the case with sets and zones on and everything selected, after an information
//  and a data pass; the window holds VTK's messages of those two passes, as an Apply in ParaView
//  shows them.
struct Run
{
    Run(const std::string& caseDir, int caseType)
    {
        vtkOutputWindow::SetInstance(window);
        session = std::make_unique<ReaderSession>(caseDir, Switches{0, 1, 1, caseType});
        lists = catalogue(session->reader());
        enableEverything(session->reader());
        window->clear();
        session->reader()->Modified();
        converted = session->update();
        vtkOutputWindow::SetInstance(nullptr);
    }

    vtkNew<CapturingOutputWindow> window;
    std::unique_ptr<ReaderSession> session;
    Entries lists;
    int converted = 0;
};

//- A bad item as the test writes it into a case directory.
struct Spoiled
{
    std::string name;
    std::string file;
    std::function<void(const std::string& caseDir)> spoil;
    Entries listed;
};

std::vector<Spoiled> spoiled(const std::vector<BadItem>& items)
{
    std::vector<Spoiled> all;
    for (const BadItem& item : items)
    {
        all.push_back({item.name, item.file, [item](const std::string& dir) {
            CaseWriter cw(dir);
            item.spoil(cw);
        }, item.listed});
    }
    return all;
}

std::vector<Spoiled> spoiled(const std::vector<BadPart>& parts)
{
    std::vector<Spoiled> all;
    for (const BadPart& part : parts)
    {
        all.push_back({part.name, part.file, [part](const std::string& dir) {
            CaseWriter first(dir + "/processor0");
            CaseWriter second(dir + "/processor1");
            part.spoil(first, second);
        }, part.listed});
    }
    return all;
}

// The bad items in one case beside the good ones, against the same case without them.
void expectOnlyTheBadItemsMissing
(
    const std::vector<Spoiled>& items,
    void (*writeGood)(const std::string& caseDir),
    int caseType
)
{
    ::unsetenv(unsetVariable);
    TempCase good("good");
    writeGood(good.dir());
    TempCase bad("bad");
    writeGood(bad.dir());
    Entries listed;
    for (const Spoiled& item : items)
    {
        item.spoil(bad.dir());
        listed.insert(listed.end(), item.listed.begin(), item.listed.end());
    }

    const Run expected(good.dir(), caseType);
    ASSERT_EQ(expected.converted, 1);
    ASSERT_EQ(expected.window->text(), "");
    const Run got(bad.dir(), caseType);
    ASSERT_EQ(got.converted, 1) << got.window->text();

    // The lists hold what the good case lists, and the bad items whose headers read.
    Entries expectedLists = expected.lists;
    expectedLists.insert(expectedLists.end(), listed.begin(), listed.end());
    std::sort(expectedLists.begin(), expectedLists.end());
    EXPECT_EQ(got.lists, expectedLists);

    // One warning per bad item, naming its file; no error.
    const std::string& messages = got.window->text();
    EXPECT_EQ(messages.find("ERROR: In"), std::string::npos) << messages;
    const Entries warnings = warningsIn(messages);
    EXPECT_EQ(warnings.size(), items.size()) << messages;
    for (const Spoiled& item : items)
    {
        const std::string file = bad.path(item.file);
        const auto naming = std::count_if(warnings.begin(), warnings.end(), [&](const std::string& w) {
            return w.find(file) != std::string::npos;
        });
        EXPECT_EQ(naming, 1) << item.name << ": " << file << " in\n" << messages;
    }

    // The good case shows something of every kind, so that the bad items had much to spoil.
    std::map<std::string, vtkDataSet*> shown;
    collectDataSets(expected.session->reader()->GetOutput(), "", shown);
    for (const char* path : {"/unzoned/internalMesh", "/patches/xMax:patch", "/lagrangian/cloud",
                             "/faceZone/fz:faceZone", "/cellSet/cs:cellSet", "/faceSet/fs:faceSet",
                             "/pointSet/ps:pointSet"})
    {
        ASSERT_EQ(shown.count(path), 1u) << path;
    }
    EXPECT_EQ(arrayNames(shown["/unzoned/internalMesh"]->GetPointData()), (Entries{"T", "U", "pp"}));
    EXPECT_EQ(arrayNames(shown["/lagrangian/cloud"]->GetPointData()), (Entries{"id", "d"}));

    expectEqualOutputs(got.session->reader()->GetOutput(), expected.session->reader()->GetOutput());
}

class BadItemAlone : public testing::TestWithParam<BadItem> {};

TEST_P(BadItemAlone, isMissingWithOneWarningAndTheRestIsAsWithoutIt)
{
    expectOnlyTheBadItemsMissing(spoiled({GetParam()}), writeGoodCase, 0);
}

INSTANTIATE_TEST_SUITE_P
(
    Items,
    BadItemAlone,
    testing::ValuesIn(badItems),
    [](const testing::TestParamInfo<BadItem>& info) { return std::string(info.param.name); }
);

TEST(BadItems, allAtOnceAreMissingEachWithOneWarningAndTheRestIsAsWithoutThem)
{
    expectOnlyTheBadItemsMissing
    (
        spoiled(std::vector<BadItem>(std::begin(badItems), std::end(badItems))), writeGoodCase, 0
    );
}

// A decomposed case's item is bad when one processor's part of it is.
class BadPartAlone : public testing::TestWithParam<BadPart> {};

TEST_P(BadPartAlone, isMissingWithOneWarningAndTheRestIsAsWithoutIt)
{
    expectOnlyTheBadItemsMissing(spoiled({GetParam()}), writeGoodDecomposedCase, 2);
}

INSTANTIATE_TEST_SUITE_P
(
    Decomposed,
    BadPartAlone,
    testing::ValuesIn(badParts),
    [](const testing::TestParamInfo<BadPart>& info) { return std::string(info.param.name); }
);

TEST(BadParts, allAtOnceAreMissingEachWithOneWarningAndTheRestIsAsWithoutThem)
{
    expectOnlyTheBadItemsMissing
    (
        spoiled(std::vector<BadPart>(std::begin(badParts), std::end(badParts))),
        writeGoodDecomposedCase, 2
    );
}

} // namespace
