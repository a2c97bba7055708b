// Cases of several mesh regions: the regions that constant/regionProperties names, listed after
// the default region's entries with their name in front, converted into top-level blocks of their
// own after the default region's, with fields of the same name in every region that has them.

#include "converterCase.h"
#include "../../vtkSupport/capturingOutputWindow.h"

#include <sstream>

#include "vtkCellData.h"
#include "vtkCoordinate.h"
#include "vtkFloatArray.h"
#include "vtkNew.h"
#include "vtkPropCollection.h"
#include "vtkRenderer.h"
#include "vtkTextActor.h"
#include "vtkPointData.h"
#include "vtkPolyData.h"
#include "vtkUnstructuredGrid.h"

using namespace meshTests;
using Entries = std::vector<std::string>;

namespace
{

// The patches as the region list shows them. The field files need the bare names, which
// boxPatchNames has in the same order.
const Entries boxPatches =
    {"xMin - patch", "xMax - patch", "yMin - patch", "yMax - patch", "zMin - patch", "zMax - patch"};

//- The entries of a region: its name in front of each.
Entries inRegion(const std::string& region, const Entries& entries)
{
    // For example, "xMax - patch" in the region water becomes "water/xMax - patch".
    Entries named;
    for (const std::string& e : entries)
    {
        named.push_back(region + "/" + e);
    }
    return named;
}

// Joins the parts in the order given and removes no duplicates, so that an expected list spells
// out the exact order of the region list.
Entries concat(std::initializer_list<Entries> parts)
{
    Entries all;
    for (const Entries& part : parts)
    {
        all.insert(all.end(), part.begin(), part.end());
    }
    return all;
}

// Writes into the same case directory as the default region's writer, but below the region's name:
// the mesh of wall goes to constant/wall/polyMesh.
caseWriter::CaseWriter regionWriter(const TempCase& tc, const std::string& region)
{
    return caseWriter::CaseWriter(tc.dir()).region(region);
}

//- A column of three hexahedra whose face at x = 0 is the wall, every other face the interface.
caseWriter::Mesh wallMesh()
{
    caseWriter::MeshBuilder b;
    b.addHexBlock(1, 1, 3, {-1, 0, 0}, {1, 1, 3});
    // The test on the normal picks the faces that look towards -x, which lie at x = -1: one for
    // each cell, three in all. The remaining 11 boundary faces fall to the default patch.
    b.addPatch("solidWall", "wall",
               [](const caseWriter::Point&, const caseWriter::Point& n) { return n[0] < -0.5; });
    b.setDefaultPatch("interface", "patch");
    return b.build();
}

//- A scalar field of the given cell values, zeroGradient on every patch.
caseWriter::CaseWriter::Field scalarField
(
    const std::string& cls,
    const std::string& name,
    std::vector<double> values,
    const Entries& patchNames
)
{
    caseWriter::CaseWriter::Field f;
    f.cls = cls;
    f.name = name;
    f.internal = std::move(values);
    // With no patch names the boundary stays empty, for a caller that fills in patch values of its
    // own.
    for (const std::string& patch : patchNames)
    {
        caseWriter::CaseWriter::PatchValue p;
        p.patch = patch;
        // The rfind from position 0 is a test for a prefix: "pointScalarField" gets calculated
        // patches, "volScalarField" zeroGradient ones.
        p.type = cls.rfind("point", 0) == 0 ? "calculated" : "zeroGradient";
        f.boundary.push_back(p);
    }
    return f;
}

// Static objects of one source file are built from top to bottom, so the lists made from
// boxPatches further down must stay below it.
const Entries boxPatchNames = {"xMin", "xMax", "yMin", "yMax", "zMin", "zMax"};

//- A default mesh of one cell, the fluid region "water" (two cells) and the solid region "wall"
//  (three cells), each with fields of its own; a mesh in constant/other that regionProperties does
//  not name.
void writeRegionCase(const TempCase& tc, const std::string& regionProperties, bool defaultMesh = true)
{
    caseWriter::CaseWriter cw(tc.dir());
    cw.writeControlDict();
    if (defaultMesh)
    {
        cw.writeMesh(caseWriter::hexBox(1, 1, 1));
        // p is in the default region and in water, T in water and in wall. No value occurs in two
        // regions, so a value read from the wrong region's file is recognised at once.
        cw.writeField("0", scalarField("volScalarField", "p", {5}, boxPatchNames));
    }
    else
    {
        // The default region writes no field in this case, so the time directory is made by
        // itself.
        cw.mkdirs("0");
    }
    // The text is written as it stands, which lets a test pass in a malformed one.
    cw.writeRaw("constant/regionProperties", "dictionary", regionProperties);

    caseWriter::CaseWriter water = regionWriter(tc, "water");
    water.writeMesh(caseWriter::hexBox(2, 1, 1, 2, 1, 1));
    water.writeField("0", scalarField("volScalarField", "T", {300, 310}, boxPatchNames));
    water.writeField("0", scalarField("volScalarField", "p", {1, 2}, boxPatchNames));
    // The zone and the set hold different cells and have different names, and they are listed only
    // when the converter's switches for zones and sets are on.
    water.writeCellZones({{"warm", {1}, {}}});
    water.writeSet("cellSet", "first", {0});

    caseWriter::CaseWriter wall = regionWriter(tc, "wall");
    wall.writeMesh(wallMesh());
    wall.writeField("0", scalarField("volScalarField", "T", {400, 410, 420}, {"solidWall", "interface"}));
    wall.writePointZones({{"corner", {0}, {}}});

    caseWriter::CaseWriter other = regionWriter(tc, "other");
    other.writeMesh(caseWriter::hexBox(1, 1, 1));
}

// Two ways to write the same regions, water as fluid and wall as solid. The catalogue must be the
// same for both.
const char* const regionsForm = "regions (fluid (water) solid (wall));\n";
const char* const olderForm = "fluidRegionNames (water);\nsolidRegionNames (wall);\n";

const Entries defaultEntries = concat({{"internalMesh"}, boxPatches});
const Entries waterEntries = inRegion("water", concat({{"internalMesh"}, boxPatches}));
// The default patch of wallMesh comes last in the boundary, so interface follows solidWall.
const Entries wallEntries = inRegion("wall", {"internalMesh", "solidWall - patch", "interface - patch"});

//- Every data set of the output as "block:name/.../dataSet:name", in block order.
Entries outputPaths(vtkMultiBlockDataSet* block, const std::string& above = "")
{
    // Walks the block tree depth first. A name follows its real slot number, so a data set in the
    // first category of block 9 reads "9:water/0:unzoned/0:internalMesh".
    Entries paths;
    for (unsigned i = 0; i < block->GetNumberOfBlocks(); ++i)
    {
        vtkDataObject* child = block->GetBlock(i);
        // Empty slots give no path but still count in i, so the numbers of the later blocks do not
        // move up.
        if (!child)
        {
            continue;
        }
        const std::string path = above + std::to_string(i) + ":" + childName(block, i);
        // Only data sets end a path; a nested block without any data set in it leaves no trace in
        // the result.
        if (auto* nested = vtkMultiBlockDataSet::SafeDownCast(child))
        {
            const Entries below = outputPaths(nested, path + "/");
            paths.insert(paths.end(), below.begin(), below.end());
        }
        else
        {
            paths.push_back(path);
        }
    }
    return paths;
}

//- The data set at a path of outputPaths' block numbers.
vtkDataSet* dataSetAt(vtkMultiBlockDataSet* output, std::initializer_list<unsigned> path)
{
    // Each number goes one level down: {10, 1, 0} is the first patch of the region in block 10.
    // The result belongs to the output, which must be kept while it is used.
    vtkDataObject* object = output;
    for (const unsigned i : path)
    {
        auto* block = vtkMultiBlockDataSet::SafeDownCast(object);
        // The downcast of an empty slot is null too, so a path through a missing block ends here
        // with null.
        if (!block || i >= block->GetNumberOfBlocks())
        {
            return nullptr;
        }
        object = block->GetBlock(i);
    }
    // Null as well if the path stops at a block, since a multi-block is not a vtkDataSet.
    return vtkDataSet::SafeDownCast(object);
}

std::vector<double> cellValues(vtkDataSet* ds, const char* name)
{
    std::vector<double> values;
    // A missing data set, a missing array and an array that is not of floats all give an empty
    // list. A test that expects no values should therefore also check that the data set itself is
    // there.
    auto* array = ds ? vtkFloatArray::SafeDownCast(ds->GetCellData()->GetArray(name)) : nullptr;
    for (vtkIdType i = 0; array && i < array->GetNumberOfTuples(); ++i)
    {
        values.push_back(array->GetValue(i));
    }
    return values;
}

} // namespace


// * * * * * * * * * * * * * * * * * Catalogue * * * * * * * * * * * * * * * //

struct CatalogueCase
{
    // Becomes part of the test's name, so it must be unique within the suite and hold only
    // letters, digits and underscores.
    const char* name;
    const char* regionProperties;
    // The whole region list in order, so an entry too many fails as well as a missing one.
    Entries expected;
};

class NamedRegionCatalogue : public testing::TestWithParam<CatalogueCase> {};

// Only the regions that regionProperties names, in its order, after the default region.
TEST_P(NamedRegionCatalogue, namedRegionsFollowTheDefaultRegion)
{
    TempCase tc;
    writeRegionCase(tc, GetParam().regionProperties);
    // The list is there as soon as the converter is constructed; nothing is converted for it.
    Converter c(Converter::caseFile(tc));
    EXPECT_EQ(c.regions(), GetParam().expected);
}

// solidFirst shows that the order is that of the file and not fluid before solid. In fluidOnly and
// noneNamed the meshes of the unnamed regions are still on disk and must not be listed.
INSTANTIATE_TEST_SUITE_P
(
    Forms,
    NamedRegionCatalogue,
    testing::Values
    (
        CatalogueCase{"regions", regionsForm, concat({defaultEntries, waterEntries, wallEntries})},
        CatalogueCase{"olderLists", olderForm, concat({defaultEntries, waterEntries, wallEntries})},
        CatalogueCase{"solidFirst", "regions (solid (wall) fluid (water));\n",
                      concat({defaultEntries, wallEntries, waterEntries})},
        CatalogueCase{"fluidOnly", "fluidRegionNames (water);\n", concat({defaultEntries, waterEntries})},
        CatalogueCase{"noneNamed", "regions ();\n", defaultEntries}
    ),
    [](const testing::TestParamInfo<CatalogueCase>& info) { return std::string(info.param.name); }
);


// A plain TEST may use the name of the parameterised suite, because the cases of that one run
// under the prefix "Forms/".
TEST(NamedRegionCatalogue, zonesAndSetsOfEveryRegionWithTheSwitches)
{
    TempCase tc;
    writeRegionCase(tc, regionsForm);
    Converter c(Converter::caseFile(tc), 1, 1);
    // Sets and zones follow the patches of their own region, sets first, before the next region
    // begins. They are not gathered at the end of the list.
    EXPECT_EQ(c.regions(), concat({defaultEntries, waterEntries,
                                   {"water/first - cellSet", "water/warm - cellZone"},
                                   wallEntries, {"wall/corner - pointZone"}}));
}


// The field lists hold each name once, whichever regions have it, grouped by type as ever.
TEST(NamedRegionCatalogue, fieldsListedOnceByName)
{
    TempCase tc;
    writeRegionCase(tc, regionsForm);
    caseWriter::CaseWriter water = regionWriter(tc, "water");
    // A point field needs one value per point: the two cells of water in a row have 3 x 2 x 2 =
    // 12.
    water.writeField("0", scalarField("pointScalarField", "d", std::vector<double>(12, 1), boxPatchNames));

    Converter c(Converter::caseFile(tc));
    // T comes first although the default region has only p, so the order does not follow the
    // regions.
    EXPECT_EQ(Converter::entries(c.reader()->GetVolFieldSelection()), (Entries{"T", "p"}));
    EXPECT_EQ(Converter::entries(c.reader()->GetPointFieldSelection()), (Entries{"d"}));
}


TEST(NamedRegionCatalogue, regionsOnlyCaseHasNoDefaultEntries)
{
    TempCase tc;
    writeRegionCase(tc, regionsForm, false);
    // The capture has to begin before the converter exists, because constructing it already reads
    // the case. A missing default mesh must not cause a message there.
    testing::internal::CaptureStderr();
    Converter c(Converter::caseFile(tc));
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(c.regions(), concat({waterEntries, wallEntries}));
    EXPECT_EQ(err, "");
    EXPECT_EQ(Converter::entries(c.reader()->GetVolFieldSelection()), (Entries{"T", "p"}));
}


// Without regionProperties a case is read as ever, whatever meshes constant holds.
TEST(NamedRegionCatalogue, withoutRegionPropertiesOnlyTheDefaultRegion)
{
    TempCase tc;
    writeRegionCase(tc, regionsForm);
    // Only the file goes; the meshes and fields of water, wall and other remain. T is found in
    // regions alone, so it must disappear from the field list too.
    std::filesystem::remove(tc.path("constant/regionProperties"));
    Converter c(Converter::caseFile(tc));
    EXPECT_EQ(c.regions(), defaultEntries);
    EXPECT_EQ(Converter::entries(c.reader()->GetVolFieldSelection()), (Entries{"p"}));
}


TEST(NamedRegionCatalogue, enabledEntriesKeptByTextAcrossPasses)
{
    TempCase tc;
    writeRegionCase(tc, regionsForm);
    Converter c(Converter::caseFile(tc));
    // With the zones on, "water/warm - cellZone" enters the list before the entries of wall and
    // moves "wall/internalMesh" from index 14 to 15. A selection kept by index would then mean
    // another entry.
    c.enableRegions({"water/xMax - patch", "wall/internalMesh"});
    c.reader()->SetIncludeZones(1);
    // The list is built anew in the information pass, so the switch above shows no effect on it
    // before this call.
    c->UpdateInformation();
    EXPECT_EQ(Converter::enabled(c.reader()->GetRegionSelection()),
              (Entries{"water/xMax - patch", "wall/internalMesh"}));
}


// * * * * * * * * * * * * * * * * * * Layout * * * * * * * * * * * * * * * //

struct LayoutCase
{
    const char* name;
    // Given in region list order; the numbers in the expected paths follow from which entries are
    // selected together.
    std::vector<const char*> selected;
    Entries expected;
};

class NamedRegionLayout : public testing::TestWithParam<LayoutCase> {};

// The default region's blocks as ever; region k of regionProperties is top-level block 9 + k,
// named after it, with the default region's category blocks and data set names inside.
TEST_P(NamedRegionLayout, eachRegionIsABlockOfItsOwnAfterTheDefaultRegions)
{
    TempCase tc;
    writeRegionCase(tc, regionsForm);
    Converter c(Converter::caseFile(tc), 1, 1);
    // enableRegions adds to what is already enabled, so the entries can go in one by one.
    for (const char* entry : GetParam().selected)
    {
        c.enableRegions({entry});
    }
    auto output = c.update();
    // The paths cover the whole output, so this also shows that nothing appears for entries that
    // were not selected.
    EXPECT_EQ(outputPaths(output), GetParam().expected);
}

// In secondRegionOnly wall keeps block 10 although block 9 is empty. Inside a category the numbers
// count the selected entries only: xMax and yMin of water become 0 and 1, though they are patches
// 1 and 2 of its boundary.
INSTANTIATE_TEST_SUITE_P
(
    Selections,
    NamedRegionLayout,
    testing::Values
    (
        LayoutCase{"defaultOnly", {"internalMesh", "xMin - patch"},
                   {"0:unzoned/0:internalMesh", "1:patches/0:xMin:patch"}},
        LayoutCase{"oneRegion", {"water/internalMesh"}, {"9:water/0:unzoned/0:internalMesh"}},
        LayoutCase{"secondRegionOnly", {"wall/solidWall - patch"}, {"10:wall/1:patches/0:solidWall:patch"}},
        LayoutCase{"everyRegion",
                   {"internalMesh", "water/internalMesh", "water/xMax - patch", "water/yMin - patch",
                    "wall/internalMesh", "wall/interface - patch"},
                   {"0:unzoned/0:internalMesh",
                    "9:water/0:unzoned/0:internalMesh", "9:water/1:patches/0:xMax:patch",
                    "9:water/1:patches/1:yMin:patch",
                    "10:wall/0:unzoned/0:internalMesh", "10:wall/1:patches/0:interface:patch"}},
        LayoutCase{"zonesAndSets",
                   {"water/warm - cellZone", "water/first - cellSet", "wall/corner - pointZone"},
                   {"9:water/3:cellZone/0:warm:cellZone", "9:water/6:cellSet/0:first:cellSet",
                    "10:wall/5:pointZone/0:corner:pointZone"}}
    ),
    [](const testing::TestParamInfo<LayoutCase>& info) { return std::string(info.param.name); }
);


// A region-only case: the regions' blocks follow nine empty default slots.
TEST(NamedRegionLayout, regionsOnlyCaseConvertsItsRegions)
{
    TempCase tc;
    writeRegionCase(tc, regionsForm, false);
    Converter c(Converter::caseFile(tc));
    c.enableRegions({"water/internalMesh", "wall/internalMesh"});
    auto output = c.update();
    EXPECT_EQ(outputPaths(output),
              (Entries{"9:water/0:unzoned/0:internalMesh", "10:wall/0:unzoned/0:internalMesh"}));
    // The names alone would also fit a wrong mesh. The cell counts, two for water and three for
    // wall, tell the regions apart.
    EXPECT_EQ(dataSetAt(output, {9, 0, 0})->GetNumberOfCells(), 2);
    EXPECT_EQ(dataSetAt(output, {10, 0, 0})->GetNumberOfCells(), 3);
}


// * * * * * * * * * * * * * * * * * * Fields * * * * * * * * * * * * * * * //

// A field selected by name is converted in every region that has it, each from its own file.
TEST(NamedRegionFields, aFieldByNameInEveryRegionThatHasIt)
{
    TempCase tc;
    writeRegionCase(tc, regionsForm);
    Converter c(Converter::caseFile(tc));
    c.enableRegions({"internalMesh", "water/internalMesh", "water/xMax - patch", "wall/internalMesh"});
    c.reader()->GetVolFieldSelection()->EnableArray("T");
    c.reader()->GetVolFieldSelection()->EnableArray("p");
    auto output = c.update();

    // The data set has p, so the empty T in the next check means a field that this region lacks
    // and not a data set that is missing.
    EXPECT_EQ(cellValues(dataSetAt(output, {0, 0}), "p"), (std::vector<double>{5}));
    EXPECT_EQ(cellValues(dataSetAt(output, {0, 0}), "T"), std::vector<double>{});
    EXPECT_EQ(cellValues(dataSetAt(output, {9, 0, 0}), "T"), (std::vector<double>{300, 310}));
    EXPECT_EQ(cellValues(dataSetAt(output, {9, 0, 0}), "p"), (std::vector<double>{1, 2}));
    // The patch xMax touches only the second cell of water, and zeroGradient gives its face that
    // cell's value.
    EXPECT_EQ(cellValues(dataSetAt(output, {9, 1, 0}), "T"), (std::vector<double>{310}));
    EXPECT_EQ(cellValues(dataSetAt(output, {10, 0, 0}), "T"), (std::vector<double>{400, 410, 420}));
    EXPECT_EQ(cellValues(dataSetAt(output, {10, 0, 0}), "p"), std::vector<double>{});

    // Point values interpolated within each region.
    auto* wallT = vtkFloatArray::SafeDownCast(dataSetAt(output, {10, 0, 0})->GetPointData()->GetArray("T"));
    ASSERT_NE(wallT, nullptr);
    // Three cells in a column have four layers of four points.
    EXPECT_EQ(wallT->GetNumberOfTuples(), 16);
    // Interpolation averages the cell values around a point, so it cannot leave their range. A
    // value from water, 300 or 310, would pull the minimum below 400.
    EXPECT_GE(wallT->GetRange()[0], 400);
    EXPECT_LE(wallT->GetRange()[1], 420);
}


// Wall extrapolation looks at each region's own patch types.
TEST(NamedRegionFields, wallsOfARegionShowTheirCellsWhenExtrapolated)
{
    TempCase tc;
    writeRegionCase(tc, regionsForm);
    caseWriter::CaseWriter wall = regionWriter(tc, "wall");
    // No patch names are passed, so the loop below can give both patches a fixed value of 1, far
    // from every cell value.
    caseWriter::CaseWriter::Field T = scalarField("volScalarField", "T", {400, 410, 420}, {});
    for (const char* patch : {"solidWall", "interface"})
    {
        caseWriter::CaseWriter::PatchValue p;
        p.patch = patch;
        p.type = "fixedValue";
        p.hasValue = true;
        p.uniform = true;
        p.values = {1};
        T.boundary.push_back(p);
    }
    // Takes the place of the T that writeRegionCase wrote for this region.
    wall.writeField("0", T);

    Converter c(Converter::caseFile(tc));
    c.enableRegions({"wall/solidWall - patch", "wall/interface - patch"});
    c.reader()->GetVolFieldSelection()->EnableArray("T");
    // Without extrapolation each of the three wall faces shows its fixed value.
    EXPECT_EQ(cellValues(dataSetAt(c.update(), {10, 1, 0}), "T"), (std::vector<double>{1, 1, 1}));

    c.reader()->SetExtrapolateWalls(1);
    auto output = c.update();
    // Each wall face now shows the value of the cell behind it, in cell order.
    EXPECT_EQ(cellValues(dataSetAt(output, {10, 1, 0}), "T"), (std::vector<double>{400, 410, 420}));
    // The interface has the same fixed value but is of type patch in the mesh, so it is not
    // extrapolated and keeps 1.
    EXPECT_EQ(cellValues(dataSetAt(output, {10, 1, 1}), "T").front(), 1);
}


// * * * * * * * * * * * * * * * * * Failures * * * * * * * * * * * * * * * //

struct BrokenRegion
{
    const char* name;
    const char* file;   // below constant/wall/polyMesh
};

class BrokenRegionMesh : public testing::TestWithParam<BrokenRegion> {};

// A region whose mesh cannot be read is reported once, naming its mesh, and left out; the default
// region and the other regions are shown.
TEST_P(BrokenRegionMesh, isReportedAndTheOthersAreShown)
{
    TempCase tc;
    writeRegionCase(tc, regionsForm);
    caseWriter::CaseWriter wall = regionWriter(tc, "wall");
    // The class in the header fits the file, so reading gets past the header and fails in the
    // body, a list that announces three entries and breaks off.
    const std::string cls = std::string(GetParam().file) == "boundary" ? "polyBoundaryMesh" : "vectorField";
    wall.writeRaw(std::string("constant/wall/polyMesh/") + GetParam().file, cls, "3(oops\n");

    // Through VTK's warnings, which ParaView's output messages show.
    vtkNew<vtkSupport::CapturingOutputWindow> messages;
    // Set before the converter is made and kept until after the update, so that a warning repeated
    // in a later pass would be counted too.
    vtkOutputWindow::SetInstance(messages);
    Converter c(Converter::caseFile(tc));
    // Enables whatever the list offers, so the test does not depend on whether the broken region
    // is listed.
    for (const std::string& entry : c.regions())
    {
        c.enableRegions({entry.c_str()});
    }
    auto output = c.update();
    // VTK makes a window of its own when it next needs one, so later tests do not write into this
    // one. The text stays valid, as messages still holds the window.
    vtkOutputWindow::SetInstance(nullptr);
    const std::string& err = messages->text();

    std::size_t nWarnings = 0;
    // Each search starts one character after the last hit, so the loop moves on and ends when no
    // "Warning" is left.
    for (std::size_t at = err.find("Warning"); at != std::string::npos; at = err.find("Warning", at + 1))
    {
        ++nWarnings;
    }
    EXPECT_EQ(nWarnings, 1u) << err;
    EXPECT_NE(err.find("The region wall (its mesh in " + tc.path("constant/wall/polyMesh") + ") is left out"),
              std::string::npos) << err;
    // The message must also name the file that could not be read, not only the mesh directory.
    EXPECT_NE(err.find(tc.path("constant/wall/polyMesh/") + GetParam().file), std::string::npos) << err;
    // VTK's error macros begin their text with "ERROR: In"; a region left out is to be a warning
    // only.
    EXPECT_EQ(err.find("ERROR: In"), std::string::npos) << err;

    EXPECT_NE(dataSetAt(output, {0, 0}), nullptr);
    EXPECT_NE(dataSetAt(output, {9, 0, 0}), nullptr);
    // The cast lets categoryBlock look up a region's top-level block by number. Block 10 would be
    // that of wall, as the second region named.
    EXPECT_EQ(categoryBlock(output, Block(10)), nullptr);
}

INSTANTIATE_TEST_SUITE_P
(
    Files,
    BrokenRegionMesh,
    testing::Values(BrokenRegion{"boundary", "boundary"}, BrokenRegion{"points", "points"}),
    [](const testing::TestParamInfo<BrokenRegion>& info) { return std::string(info.param.name); }
);


TEST(BrokenRegionMesh, brokenRegionPropertiesLeavesTheDefaultRegion)
{
    TempCase tc;
    // The opening parenthesis before wall is missing, so the parentheses do not balance.
    writeRegionCase(tc, "regions (fluid (water) solid wall));\n");
    vtkNew<vtkSupport::CapturingOutputWindow> messages;
    vtkOutputWindow::SetInstance(messages);
    Converter c(Converter::caseFile(tc));
    // Only the construction is captured, so the warning has to come when the region list is made,
    // without any update.
    vtkOutputWindow::SetInstance(nullptr);
    const std::string& err = messages->text();
    // Not even water is listed, although its entry stands before the mistake in the text.
    EXPECT_EQ(c.regions(), defaultEntries);
    EXPECT_NE(err.find("Warning: In"), std::string::npos) << err;
    EXPECT_NE(err.find(tc.path("constant/regionProperties")), std::string::npos) << err;
}


// * * * * * * * * * * * * * * * * Patch names * * * * * * * * * * * * * * * //

// Each region labels its own selected patches, after the default region's, from its own mesh.
TEST(NamedRegionPatchNames, labelsOfEveryRegionsSelectedPatches)
{
    TempCase tc;
    writeRegionCase(tc, regionsForm);
    Converter c(Converter::caseFile(tc));
    c.enableRegions({"xMin - patch", "water/xMax - patch", "wall/solidWall - patch"});
    // The labels are placed from the converted meshes, so the update has to come before
    // addPatchNames.
    c.update();
    vtkNew<vtkRenderer> renderer;

    c->addPatchNames(renderer);

    std::vector<std::pair<std::string, caseWriter::Point>> labels;
    // Taken from the converter and not from the renderer, because the checks below rely on the
    // converter's order of the labels.
    for (vtkTextActor* actor : Access::patchTextActors(*c, renderer))
    {
        double* x = actor->GetPositionCoordinate()->GetValue();
        labels.push_back({actor->GetInput(), {x[0], x[1], x[2]}});
    }
    ASSERT_EQ(labels.size(), 3u);
    EXPECT_EQ(labels[0].first, "xMin");
    expectNear(labels[0].second, {0, 0.5, 0.5});
    // The label is the bare patch name without the region. Its place tells whose it is: water is
    // two units long, so its xMax lies at x = 2.
    EXPECT_EQ(labels[1].first, "xMax");
    expectNear(labels[1].second, {2, 0.5, 0.5});
    EXPECT_EQ(labels[2].first, "solidWall");
    // The mean of the three face centres at z = 0.5, 1.5 and 2.5.
    expectNear(labels[2].second, {-1, 0.5, 1.5});
    // The renderer holds these three labels and nothing else, so the count must fall to zero when
    // they are removed.
    EXPECT_EQ(renderer->GetViewProps()->GetNumberOfItems(), 3);

    c->removePatchNames(renderer);
    EXPECT_EQ(renderer->GetViewProps()->GetNumberOfItems(), 0);
}


// * * * * * * * * * * * * * * * * Decomposed * * * * * * * * * * * * * * * //

// A region of a case kept only in processor directories is read from them, its processors'
// meshes and fields merged as for the default region.
TEST(NamedRegionDecomposed, aRegionOfProcessorDirectoriesIsMergedFromThem)
{
    TempCase tc;
    caseWriter::CaseWriter cw(tc.dir());
    cw.writeControlDict();
    cw.writeRaw("constant/regionProperties", "dictionary", "regions (fluid (water) solid ());\n");

    const caseWriter::Mesh water = caseWriter::hexBox(4, 1, 1, 4, 1, 1);
    // Cells 0 and 1 go to processor 0, cells 2 and 3 to processor 1. No undecomposed mesh is
    // written, neither for water nor for the default region.
    caseWriter::DecomposedCaseWriter processors(tc.dir(), water, {0, 0, 1, 1}, 2);
    // Has to come before the writes, which then go to the region's directories in each processor
    // directory.
    processors.setRegion("water");
    processors.writeMesh();
    processors.writeField("0", scalarField("volScalarField", "T", {300, 301, 302, 303}, boxPatchNames));

    Converter c(Converter::caseFile(tc));
    // The same entries as for an undecomposed water, so the boundary between the two processors
    // adds no patch to the list.
    EXPECT_EQ(c.regions(), waterEntries);
    c.enableRegions({"water/internalMesh"});
    c.reader()->GetVolFieldSelection()->EnableArray("T");
    auto output = c.update();

    EXPECT_EQ(outputPaths(output), (Entries{"9:water/0:unzoned/0:internalMesh"}));
    // Four values in the original order show that both halves were read and joined; one processor
    // alone would give two.
    EXPECT_EQ(cellValues(dataSetAt(output, {9, 0, 0}), "T"), (std::vector<double>{300, 301, 302, 303}));
}
