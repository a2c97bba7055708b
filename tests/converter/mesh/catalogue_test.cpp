// The region catalogue, the field catalogue and the selection helpers of the information pass.

#include "converterCase.h"

#include "../../vtkSupport/capturingOutputWindow.h"
#include "vtkMultiBlockDataSet.h"
#include "vtkNew.h"

using namespace meshTests;
using Entries = std::vector<std::string>;
using Record = std::pair<int, int>;

namespace
{

//- A block of 2x1x1 hexahedra whose boundary is one patch "inlet"; "unused" has no faces.
caseWriter::Mesh inletBlock()
{
    // The first predicate accepts every boundary face and the second none, so no default patch is
    // needed and "unused" ends up in the boundary with size zero.
    caseWriter::MeshBuilder b;
    b.addHexBlock(2, 1, 1, {0, 0, 0}, {2, 1, 1});
    b.addPatch("inlet", "patch", [](const caseWriter::Point&, const caseWriter::Point&) {
        return true;
    });
    b.addPatch("unused", "wall", [](const caseWriter::Point&, const caseWriter::Point&) {
        return false;
    });
    return b.build();
}

// The region entries of a hexBox in the order of its patches. Tests count on there being six of
// them when they work out where later categories start.
const Entries boxPatches
{
    "xMin - patch", "xMax - patch", "yMin - patch", "yMax - patch", "zMin - patch", "zMax - patch"
};

// Joins the parts in the order given, so an expected list can be written category by category.
Entries concat(std::initializer_list<Entries> parts)
{
    Entries all;
    for (const Entries& part : parts)
    {
        all.insert(all.end(), part.begin(), part.end());
    }
    return all;
}

//- Cell, face and point sets and zones over a 2x2x2 box.
caseWriter::CaseWriter writeSetsAndZones(const TempCase& tc)
{
    // The cell sets are written out of name order and "zb" stands before "za", so sorting by name
    // and keeping file order give different lists. "za" has no cells and must still be listed.
    caseWriter::CaseWriter cw = writeCase(tc, caseWriter::hexBox(2, 2, 2));
    cw.writeSet("cellSet", "b", {0});
    cw.writeSet("cellSet", "A", {1});
    cw.writeSet("cellSet", "a", {2});
    cw.writeSet("faceSet", "f1", {0, 1});
    cw.writeSet("pointSet", "p1", {3});
    cw.writeCellZones({{"zb", {0, 1}, {}}, {"za", {}, {}}});
    cw.writeFaceZones({{"fz", {0}, {}}});
    cw.writePointZones({{"pz", {4}, {}}});
    return cw;
}

// Writes a field without a boundaryField, and with a single 0 even for vectors and tensors. That
// is enough for the information pass, which lists fields by class and name; a test that runs the
// data pass needs a complete field.
void writeHeaderOnly(caseWriter::CaseWriter& cw, const std::string& relPath, const std::string& cls)
{
    cw.writeRaw(relPath, cls, "dimensions [0 0 0 0 0 0 0];\ninternalField uniform 0;\n");
}

} // namespace


// * * * * * * * * * * * * * * * * Region list * * * * * * * * * * * * * * * //

TEST(RegionCatalogue, ListsInternalMeshAndPatchesWithFaces)
{
    TempCase tc;
    writeCase(tc, inletBlock());
    // Creating the Converter already runs the information pass, so the lists can be read straight
    // away. Its optional arguments are the switches for sets and zones, in that order.
    Converter c(Converter::caseFile(tc));

    EXPECT_EQ(c.regions(), (Entries{"internalMesh", "inlet - patch"}));
    // A record is the position of the category's first entry in the region list and its number of
    // entries. With no clouds the lagrangian record is (1, 0): nothing listed, and the patches
    // start at the same position.
    EXPECT_EQ(c.record(unzoned), Record(0, 1));
    EXPECT_EQ(c.record(lagrangian), Record(1, 0));
    EXPECT_EQ(c.record(patches), Record(1, 1));
    for (Block b : {cellZone, faceZone, pointZone, cellSet, faceSet, pointSet})
    {
        // A start of −1 marks a category that was not looked for because its switch is off, unlike
        // a start with size 0, which means looked for and empty.
        EXPECT_EQ(c.record(b), Record(-1, 0)) << "block " << b;
    }
    // There is no default selection.
    EXPECT_TRUE(Converter::enabled(c.reader()->GetRegionSelection()).empty());
}


TEST(RegionCatalogue, SetsSortedByNameZonesInFileOrder)
{
    TempCase tc;
    writeSetsAndZones(tc);
    Converter c(Converter::caseFile(tc), 1, 1);

    // Capitals sort before small letters, so "A" comes first, then "a" and "b". The zones keep the
    // order of their file.
    EXPECT_EQ
    (
        c.regions(),
        concat
        ({
            {"internalMesh"},
            boxPatches,
            {"A - cellSet", "a - cellSet", "b - cellSet", "f1 - faceSet", "p1 - pointSet"},
            {"zb - cellZone", "za - cellZone", "fz - faceZone", "pz - pointZone"}
        })
    );
    // Each category starts where the one before it ends: 1 + 6 = 7 for the cell sets, 7 + 3 = 10
    // for the face sets, then 11, 12, 14 and 15. A wrong size anywhere shifts all later starts.
    EXPECT_EQ(c.record(patches), Record(1, 6));
    EXPECT_EQ(c.record(cellSet), Record(7, 3));
    EXPECT_EQ(c.record(faceSet), Record(10, 1));
    EXPECT_EQ(c.record(pointSet), Record(11, 1));
    EXPECT_EQ(c.record(cellZone), Record(12, 2));
    EXPECT_EQ(c.record(faceZone), Record(14, 1));
    EXPECT_EQ(c.record(pointZone), Record(15, 1));

    // One cell list for each listed entry, the empty zone "za" included, so a list can be found by
    // the entry's place in its category.
    EXPECT_EQ(Access::superCellSetCells(*c).size(), 3u);
    EXPECT_EQ(Access::superCellZonesCells(*c).size(), 2u);
}


TEST(RegionCatalogue, MissingZoneFilesListEmptyCategories)
{
    TempCase tc;
    caseWriter::CaseWriter cw = writeCase(tc, caseWriter::hexBox(1, 1, 1));
    cw.writeFaceZones({{"fz", {0}, {}}});
    Converter c(Converter::caseFile(tc), 0, 1);

    EXPECT_EQ(c.regions(), concat({{"internalMesh"}, boxPatches, {"fz - faceZone"}}));
    // Only the face zone file exists. The cell zones are still looked for, so they have the start
    // 1 + 6 = 7 and size 0, and the face zones start at 7 too.
    EXPECT_EQ(c.record(cellZone), Record(7, 0));
    EXPECT_EQ(c.record(faceZone), Record(7, 1));
    EXPECT_EQ(c.record(pointZone), Record(8, 0));
    EXPECT_TRUE(Access::superCellZonesCells(*c).empty());
    // Sets are switched off here, hence −1 and not a position.
    EXPECT_EQ(c.record(cellSet), Record(-1, 0));
}


TEST(RegionCatalogue, ANameUsedTwiceIsListedOnceAndItsCategoryEndsWithIt)
{
    TempCase tc;
    caseWriter::MeshBuilder b;
    // The first "side" takes the face at x = 0 and the second all the others, so both patches have
    // faces and only the repeated name can keep one off the list.
    b.addHexBlock(2, 1, 1, {0, 0, 0}, {2, 1, 1});
    b.addPatch("side", "patch", [](const caseWriter::Point& c, const caseWriter::Point&) {
        return c[0] < 0.5;
    });
    b.addPatch("side", "patch", [](const caseWriter::Point&, const caseWriter::Point&) {
        return true;
    });
    caseWriter::CaseWriter cw = writeCase(tc, b.build());
    cw.writeCellZones({{"z", {0}, {}}, {"z", {1}, {}}});
    cw.writeFaceZones({{"fz", {0}, {}}});

    vtkNew<vtkSupport::CapturingOutputWindow> messages;
    // The window is global to VTK and must be in place before the Converter is created, because
    // the warnings come from its information pass. Resetting it to null directly afterwards keeps
    // later messages out; the text stays readable as messages still owns the window.
    vtkOutputWindow::SetInstance(messages);
    Converter c(Converter::caseFile(tc), 0, 1);
    vtkOutputWindow::SetInstance(nullptr);
    const std::string& err = messages->text();
    std::size_t warnings = 0;
    for (std::size_t at = err.find("Warning: In"); at != std::string::npos; at = err.find("Warning: In", at + 1))
    {
        ++warnings;
    }
    // One warning for the patch pair and one for the cell zone pair.
    EXPECT_EQ(warnings, 2u) << err;

    // The second "z" leaves no gap: fz sits at position 3, directly after the single cell zone
    // entry. Were the cell zones counted as two, their range 2 to 3 would take in the face zone's
    // entry.
    EXPECT_EQ(c.regions(), (Entries{"internalMesh", "side - patch", "z - cellZone", "fz - faceZone"}));
    EXPECT_EQ(c.record(patches), Record(1, 1));
    EXPECT_EQ(c.record(cellZone), Record(2, 1));
    EXPECT_EQ(c.record(faceZone), Record(3, 1));
    for (const std::string name : {"side - patch", "z - cellZone"})
    {
        EXPECT_NE(err.find("The region " + name + " is listed once only"), std::string::npos) << err;
    }

    // The face zone's entry is no cell zone's.
    c.enableRegions({"fz - faceZone"});
    auto output = c.update();
    EXPECT_EQ(dataSetNames(output, cellZone), Entries{});
    EXPECT_EQ(dataSetNames(output, faceZone), (Entries{"fz:faceZone"}));
}

TEST(RegionCatalogue, ChoicesSurviveRescanByTextOnly)
{
    TempCase tc;
    writeSetsAndZones(tc);
    Converter c(Converter::caseFile(tc));
    c.enableRegions({"xMin - patch", "yMax - patch"});

    // Switching zones on lengthens the list between two information passes; the choices made
    // before must still be there afterwards.
    c.reader()->SetIncludeZones(1);
    c->UpdateInformation();
    EXPECT_EQ
    (
        Converter::enabled(c.reader()->GetRegionSelection()),
        (Entries{"xMin - patch", "yMax - patch"})
    );
    // The internal mesh, six patches and four zones. The sets exist in the case but are not
    // switched on.
    EXPECT_EQ(c.regions().size(), 1 + 6 + 4u);

    // A patch renamed in the boundary file comes back under its new name, disabled.
    caseWriter::Mesh renamed = caseWriter::hexBox(2, 2, 2);
    // The renamed patch keeps its place and its faces, so a choice carried over by position would
    // wrongly leave it enabled. Only the text counts: "xMin - patch" is gone and its choice with
    // it, while "yMax - patch" stays enabled.
    renamed.patches[0].name = "left";
    caseWriter::CaseWriter(tc.dir()).writeMesh(renamed);
    c->UpdateInformation();

    const Entries regions = c.regions();
    EXPECT_EQ(regions[1], "left - patch");
    EXPECT_EQ(Converter::enabled(c.reader()->GetRegionSelection()), (Entries{"yMax - patch"}));
}


TEST(RegionCatalogue, SetsAndZonesFollowTheirSwitches)
{
    TempCase tc;
    writeSetsAndZones(tc);
    Converter c(Converter::caseFile(tc), 1, 0);

    // The internal mesh, six patches and five sets: three cell sets, one face set and one point
    // set.
    EXPECT_EQ(c.regions().size(), 1 + 6 + 5u);
    EXPECT_EQ(c.record(cellZone), Record(-1, 0));
    c.enableRegions({"A - cellSet"});
    auto output = c.update();
    EXPECT_EQ(dataSetNames(output, cellSet), (Entries{"A:cellSet"}));

    // Both switches change before a single information pass, so one category group leaves the list
    // as the other enters it.
    c.reader()->SetIncludeSets(0);
    c.reader()->SetIncludeZones(1);
    c->UpdateInformation();
    EXPECT_EQ(c.regions().size(), 1 + 6 + 4u);
    EXPECT_EQ(c.record(cellSet), Record(-1, 0));
    c.enableRegions({"zb - cellZone"});
    output = c.update();
    EXPECT_EQ(dataSetNames(output, cellZone), (Entries{"zb:cellZone"}));
    // The earlier data pass had filled this block. It must be gone from the new output and not be
    // left over with old data.
    EXPECT_EQ(categoryBlock(output, cellSet), nullptr);

    // The set's choice was lost while sets were not listed.
    c.reader()->SetIncludeSets(1);
    // The entry "A - cellSet" is back in the list but disabled, since its text was absent in
    // between. The zone was listed all the time and keeps its choice.
    c->UpdateInformation();
    EXPECT_EQ(Converter::enabled(c.reader()->GetRegionSelection()), (Entries{"zb - cellZone"}));
}


// Copies the names that the converter has stored into plain strings, in their stored order, for
// comparison with an expected list.
Entries cloudNames(Converter& c)
{
    const Vesk::wordList& names = Access::cloudNames(*c);
    return Entries(names.begin(), names.end());
}

// The clouds in the order in which they are written, and the order in which the converter must
// hold them.
struct CloudCase
{
    std::vector<std::string> clouds;
    std::vector<std::string> sorted;
};

class CloudCatalogue : public testing::TestWithParam<CloudCase> {};

TEST_P(CloudCatalogue, OneEntryStandsForEveryCloudInNameOrder)
{
    TempCase tc;
    caseWriter::CaseWriter cw = writeCase(tc, caseWriter::hexBox(1, 1, 1));
    for (const std::string& cloud : GetParam().clouds)
    {
        // One particle in the middle of the only cell; the positions are what makes the directory
        // a cloud.
        cw.writeCloudPositions("0", cloud, {{0.5, 0.5, 0.5}}, {0});
    }

    // Capturing starts before the Converter is created, whose information pass prints the text
    // looked for. Both captures are ended before the first check, so that failure messages reach
    // the real streams.
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    Converter c(Converter::caseFile(tc));
    const std::string out = testing::internal::GetCapturedStdout();
    const std::string err = testing::internal::GetCapturedStderr();

    // The list has one "lagrangian" entry between the internal mesh and the patches, whether there
    // is one cloud or four; the separate names are held by the converter only.
    EXPECT_EQ(c.regions(), concat({{"internalMesh", "lagrangian"}, boxPatches}));
    EXPECT_EQ(c.record(lagrangian), Record(1, 1));
    EXPECT_EQ(cloudNames(c), GetParam().sorted);
    EXPECT_NE(out.find("added cloudDirs"), std::string::npos);
    // Several clouds are a normal case and must not raise a warning.
    EXPECT_EQ(err.find("Warning"), std::string::npos) << err;
}

INSTANTIATE_TEST_SUITE_P
(
    CloudCounts,
    CloudCatalogue,
    testing::Values
    (
        CloudCase{{"a"}, {"a"}},
        CloudCase{{"c", "a", "B", "b"}, {"B", "a", "b", "c"}}
    )
);


// A cloud counts once any time directory holds its positions, whatever the current time; a
// directory without positions, or with positions of another class than a cloud's, is no cloud.
TEST(RegionCatalogue, CloudsOfEveryTimeAreListedAtEveryTime)
{
    TempCase tc;
    caseWriter::CaseWriter cw = writeCase(tc, caseWriter::hexBox(1, 1, 1));
    // Time 0 has no cloud at all, yet the entry must be listed there too.
    cw.mkdirs("0");
    cw.writeCloudPositions("1", "spray", {{0.5, 0.5, 0.5}}, {0});
    // A particle field without positions: "dust" must not appear.
    cw.writeCloudField("1", "dust", "scalarField", "d", 1, {1});
    // The positions are there but their class is vectorField, which rules "fake" out. For
    // "parcels" below, a class with a parcel type in angle brackets is accepted.
    cw.writeCloudPositions("2", "fake", {{0.5, 0.5, 0.5}}, {0}, "vectorField");
    cw.writeCloudPositions("2", "parcels", {{0.5, 0.5, 0.5}}, {0}, "Cloud<basicKinematicParcel>");

    Converter c(Converter::caseFile(tc));
    for (const double time : {0.0, 1.0, 2.0})
    {
        c->setTime(time);
        // setTime alone does not refresh the lists; the information pass has to run again after
        // it. The result must be the same at all three times.
        c->UpdateInformation();
        EXPECT_EQ(c.regions(), concat({{"internalMesh", "lagrangian"}, boxPatches})) << time;
        EXPECT_EQ(cloudNames(c), (Entries{"parcels", "spray"})) << time;
    }
}


TEST(RegionCatalogue, NoCloudWithPositionsAtAnyTimeGivesNoEntry)
{
    TempCase tc;
    caseWriter::CaseWriter cw = writeCase(tc, caseWriter::hexBox(1, 1, 1));
    cw.writeCloudField("0", "dust", "scalarField", "d", 1, {1});

    Converter c(Converter::caseFile(tc));
    EXPECT_EQ(c.regions(), concat({{"internalMesh"}, boxPatches}));
    // Looked for and empty: the category keeps its start behind the internal mesh with size 0, so
    // the patches start at 1.
    EXPECT_EQ(c.record(lagrangian), Record(1, 0));
    EXPECT_TRUE(Access::cloudNames(*c).empty());
}


// * * * * * * * * * * * * * * * Selection helpers * * * * * * * * * * * * * //

TEST(SelectionHelpers, FirstWordEndsAtTheFirstNonWordCharacter)
{
    // Blanks, tabs, quotes, slashes, semicolons and braces end a word; parentheses and commas do
    // not, so a field name such as "div(phi,U)" stays whole.
    const std::pair<const char*, const char*> cases[] =
    {
        {"", ""},
        {"inlet - patch", "inlet"},
        {"wall1;x", "wall1"},
        {"a\tb", "a"},
        {"in/out", "in"},
        {"q\"uote", "q"},
        {"left{right}", "left"},
        {"div(phi,U) rest", "div(phi,U)"},
        {"lagrangian", "lagrangian"}
    };
    for (const auto& [text, first] : cases)
    {
        EXPECT_EQ(Access::getFirstWord(text), first) << '"' << text << '"';
    }
    // A null text is allowed and gives an empty word.
    EXPECT_EQ(Access::getFirstWord(nullptr), "");
}


TEST(SelectionHelpers, EnabledEntriesByWholeTextOrFirstWord)
{
    vtkNew<vtkDataArraySelection> select;
    for (const char* name : {"internalMesh", "inlet - patch", "outlet - patch", "walls - patch"})
    {
        // The entries are added disabled, so only the two enabled below may be returned.
        select->AddArray(name, false);
    }
    select->EnableArray("inlet - patch");
    select->EnableArray("walls - patch");

    // With false the whole entry text is returned, with true only its first word, "inlet" for
    // "inlet - patch". Both follow the order of the selection.
    EXPECT_EQ
    (
        toVector(Access::getSelectedArrayEntries(select, false)),
        (std::vector<std::string>{"inlet - patch", "walls - patch"})
    );
    EXPECT_EQ
    (
        toVector(Access::getSelectedArrayEntries(select, true)),
        (std::vector<std::string>{"inlet", "walls"})
    );

    // Exact texts only; unknown texts are ignored; everything else ends up disabled.
    Access::setSelectedArrayEntries(select, {"outlet - patch", "inlet", "ghost - patch"});
    EXPECT_EQ(Converter::enabled(select), (Entries{"outlet - patch"}));
}


// * * * * * * * * * * * * * * * * Field lists * * * * * * * * * * * * * * * //

TEST(FieldCatalogue, ClassesInOrderNamesSortedWithinEachClass)
{
    TempCase tc;
    caseWriter::CaseWriter cw = writeCase(tc, caseWriter::hexBox(1, 1, 1));
    writeHeaderOnly(cw, "0/p", "volScalarField");
    writeHeaderOnly(cw, "0/U", "volVectorField");
    writeHeaderOnly(cw, "0/k", "volScalarField");
    writeHeaderOnly(cw, "0/alpha", "volScalarField");
    writeHeaderOnly(cw, "0/T", "volScalarField");
    writeHeaderOnly(cw, "0/R", "volSymmTensorField");
    // A surface field belongs to neither list, so "phi" must not turn up in the volume or the
    // point fields.
    writeHeaderOnly(cw, "0/phi", "surfaceScalarField");
    writeHeaderOnly(cw, "0/pointDisplacement", "pointVectorField");
    writeHeaderOnly(cw, "0/pointT", "pointScalarField");

    Converter c(Converter::caseFile(tc));

    // Scalars come first, then the vector, then the symmetric tensor. Within the scalars capitals
    // sort first, so T stands before alpha.
    EXPECT_EQ
    (
        Converter::entries(c.reader()->GetVolFieldSelection()),
        (Entries{"T", "alpha", "k", "p", "U", "R"})
    );
    // Class goes before name here as well: by name alone "pointDisplacement" would come first, but
    // it is a vector.
    EXPECT_EQ
    (
        Converter::entries(c.reader()->GetPointFieldSelection()),
        (Entries{"pointT", "pointDisplacement"})
    );
    EXPECT_TRUE(Converter::enabled(c.reader()->GetVolFieldSelection()).empty());
}


TEST(FieldCatalogue, FieldComesBackDisabledAfterBeingAbsent)
{
    TempCase tc;
    caseWriter::CaseWriter cw = writeCase(tc, caseWriter::hexBox(1, 1, 1));
    // Times 0 and 2 have both fields and time 1 only p, so U disappears and comes back as time
    // advances.
    for (const char* time : {"0", "2"})
    {
        writeHeaderOnly(cw, std::string(time) + "/U", "volVectorField");
        writeHeaderOnly(cw, std::string(time) + "/p", "volScalarField");
    }
    writeHeaderOnly(cw, "1/p", "volScalarField");

    Converter c(Converter::caseFile(tc));
    // The pointer is kept for the whole test: each information pass changes this same selection
    // object.
    vtkDataArraySelection* volFields = c.reader()->GetVolFieldSelection();
    volFields->EnableArray("U");
    volFields->EnableArray("p");

    c->UpdateInformation();
    // A second pass at the same time changes nothing. The order is that of the list, not that of
    // the enabling calls.
    EXPECT_EQ(Converter::enabled(volFields), (Entries{"p", "U"}));

    c->setTime(1);
    c->UpdateInformation();
    EXPECT_EQ(Converter::entries(volFields), (Entries{"p"}));

    c->setTime(2);
    c->UpdateInformation();
    // U is listed again but disabled, because its state went when it left the list at time 1; p
    // was present throughout and stays enabled.
    EXPECT_EQ(Converter::entries(volFields), (Entries{"p", "U"}));
    EXPECT_EQ(Converter::enabled(volFields), (Entries{"p"}));
}


// Each value type's names are the union over the clouds at the current time, in name order.
TEST(FieldCatalogue, ParticleFieldsAreTheUnionOverTheCloudsOfTheCurrentTime)
{
    TempCase tc;
    caseWriter::CaseWriter cw = writeCase(tc, caseWriter::hexBox(1, 1, 1));
    cw.writeCloudPositions("0", "a", {{0.5, 0.5, 0.5}}, {0});
    // Both clouds have "d", which must be listed once. "m" is written before "d" and "e" comes
    // from the other cloud, so the expected order can only come from sorting the union.
    cw.writeCloudField("0", "a", "scalarField", "m", 1, {1});
    cw.writeCloudField("0", "a", "scalarField", "d", 1, {1});
    cw.writeCloudPositions("0", "b", {{0.5, 0.5, 0.5}}, {0});
    cw.writeCloudField("0", "b", "scalarField", "e", 1, {1});
    cw.writeCloudField("0", "b", "scalarField", "d", 1, {1});
    cw.writeCloudField("0", "b", "labelField", "origId", 1, {0});
    cw.writeCloudPositions("1", "c", {{0.5, 0.5, 0.5}}, {0});
    cw.writeCloudField("1", "c", "scalarField", "late", 1, {1});

    Converter c(Converter::caseFile(tc));
    vtkDataArraySelection* fields = c.reader()->GetLagrangianFieldSelection();
    // Label fields come before scalar fields, so origId leads although its name sorts after the
    // others.
    EXPECT_EQ(Converter::entries(fields), (Entries{"origId", "d", "e", "m"}));

    c->setTime(1);
    c->UpdateInformation();
    // Unlike the region entry, which covers the clouds of all times, this list follows the current
    // time: at time 1 only cloud "c" has fields.
    EXPECT_EQ(Converter::entries(fields), (Entries{"late"}));
}


TEST(FieldCatalogue, ParticleFieldsOfTheCataloguedCloudLabelsFirst)
{
    TempCase tc;
    caseWriter::CaseWriter cw = writeCase(tc, caseWriter::hexBox(1, 1, 1));
    cw.writeCloudPositions("0", "a", {{0.5, 0.5, 0.5}}, {0});
    cw.writeCloudField("0", "a", "scalarField", "d", 1, {1});
    cw.writeCloudField("0", "a", "labelField", "origId", 1, {0});
    cw.writeCloudField("0", "a", "vectorField", "U", 3, {1, 2, 3});
    // Directory "b" has a field but no positions, so it is no cloud and "other" must stay out of
    // the list.
    cw.writeCloudField("0", "b", "scalarField", "other", 1, {1});

    Converter c(Converter::caseFile(tc));

    // The value types are ordered label, scalar, vector. By name alone U would come first.
    EXPECT_EQ
    (
        Converter::entries(c.reader()->GetLagrangianFieldSelection()),
        (Entries{"origId", "d", "U"})
    );
}
