/*
 * Writes small meshes to a case directory, reads them back as a Vesk::fvMesh and compares the
 * result with the caseWriter::Mesh they were written from. The first tests cover good input:
 * storage forms, zones, patches, time instances and registration. The parameterised ones after
 * them damage a mesh before or after it is written and expect an error, or for zone files a
 * warning, that names the file. Since mesh() reads on its first call and keeps what it read, files
 * must be written and spoiled, and a warning handler set, before that call.
 */
#include "polyBoundaryMeshEntries.h"

#include "meshTestCase.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <typeinfo>

#include <unistd.h>
#include <zlib.h>

namespace {

using namespace meshTest;
using caseWriter::Format;
using caseWriter::WriteOptions;
using Vesk::label;

using Zone = caseWriter::CaseWriter::Zone;

// Name, labels and flip map of each zone. The labels are deliberately out of order and one zone is
// empty, so a reader that sorts labels or drops empty zones is noticed. They must stay within the
// sizes of mixedCellMesh, as a zone file with a label out of range is left out when read.
const std::vector<Zone> cellZones{{"lower", {1, 0, 4}, {}}, {"none", {}, {}}};
// A face zone has one flip flag per label.
const std::vector<Zone> faceZones{{"cut", {2, 0, 7}, {true, false, true}}};
const std::vector<Zone> pointZones{{"corner", {0, 3}, {}}};

// The size is asserted first because the loop indexes both lists. Labels are compared in sequence,
// so their written order must survive, and a zone's index must be its position in the file.
void expectZones(const Vesk::ZoneMesh<Vesk::cellZone>& read, const std::vector<Zone>& written)
{
    ASSERT_EQ(read.size(), written.size());
    for (std::size_t i = 0; i < read.size(); ++i) {
        EXPECT_EQ(read[i].name(), written[i].name);
        EXPECT_EQ(read[i].index(), label(i));
        EXPECT_EQ(std::vector<int>(read[i].begin(), read[i].end()), written[i].labels);
    }
}

struct FormatCase {
    // Becomes part of the test's name, so it must be unique within the suite and hold only
    // letters, digits and underscores.
    const char* name;
    WriteOptions options;
};

class FormatTest : public CaseTest, public ::testing::WithParamInterface<FormatCase> {};

// Every storage form of the same mesh reads as the mesh that was written, zones included.
TEST_P(FormatTest, ReadsTheWrittenMesh)
{
    const caseWriter::Mesh m = caseWriter::mixedCellMesh();
    caseWriter::CaseWriter w = writeCase(m, GetParam().options);
    // The zone files have to be on disk before this->mesh() below, which reads them together with
    // the mesh.
    w.writeCellZones(cellZones);
    w.writeFaceZones(faceZones);
    w.writePointZones(pointZones);

    // this-> is needed because the local variable hides the member function of the same name from
    // its own initialiser on.
    const Vesk::fvMesh& mesh = this->mesh();
    ASSERT_EQ(mesh.nPoints(), label(m.points.size()));
    // Compared exactly, in the form with 32-bit scalars too, so the coordinates of the mesh must
    // be ones that single precision holds without rounding.
    for (std::size_t i = 0; i < m.points.size(); ++i) EXPECT_EQ(mesh.points()[i], toPoint(m.points[i]));
    ASSERT_EQ(mesh.nFaces(), label(m.faces.size()));
    for (std::size_t i = 0; i < m.faces.size(); ++i)
        EXPECT_EQ(std::vector<int>(mesh.faces()[i].begin(), mesh.faces()[i].end()), m.faces[i]) << "face " << i;
    EXPECT_EQ(std::vector<int>(mesh.faceOwner().begin(), mesh.faceOwner().end()), m.owner);
    EXPECT_EQ(std::vector<int>(mesh.faceNeighbour().begin(), mesh.faceNeighbour().end()), m.neighbour);
    EXPECT_EQ(mesh.nCells(), m.nCells);
    // Internal faces come first and only they have a neighbour, so their number is the length of
    // the neighbour list.
    EXPECT_EQ(mesh.nInternalFaces(), label(m.neighbour.size()));

    const Vesk::polyBoundaryMesh& patches = mesh.boundaryMesh();
    ASSERT_EQ(patches.size(), label(m.patches.size()));
    for (label i = 0; i < patches.size(); ++i) {
        EXPECT_EQ(patches[i].name(), m.patches[i].name);
        EXPECT_EQ(patches[i].type(), m.patches[i].type);
        EXPECT_EQ(patches[i].start(), m.patches[i].start);
        EXPECT_EQ(patches[i].size(), m.patches[i].size);
        EXPECT_EQ(patches[i].index(), i);
    }

    expectZones(mesh.cellZones(), cellZones);
    ASSERT_EQ(mesh.faceZones().size(), 1u);
    const Vesk::faceZone& fz = mesh.faceZones()[0];
    EXPECT_EQ(fz.name(), "cut");
    EXPECT_EQ(std::vector<int>(fz.begin(), fz.end()), faceZones[0].labels);
    EXPECT_EQ(std::vector<bool>(fz.flipMap().begin(), fz.flipMap().end()), faceZones[0].flipMap);
    ASSERT_EQ(mesh.pointZones().size(), 1u);
    EXPECT_EQ(std::vector<int>(mesh.pointZones()[0].begin(), mesh.pointZones()[0].end()), pointZones[0].labels);
}

// The options are set by position, and members left off the end keep their defaults. A member
// inserted in the middle of WriteOptions would shift what the later flags switch on without any
// error, since they are all bools.
INSTANTIATE_TEST_SUITE_P(
    Forms, FormatTest,
    ::testing::Values(FormatCase{"ascii", {}},
                      FormatCase{"asciiCompactFaces", {Format::ascii, false, true}},
                      FormatCase{"asciiGzip", {Format::ascii, true}},
                      FormatCase{"binary", {Format::binary}},
                      FormatCase{"binaryGzip", {Format::binary, true}},
                      FormatCase{"binaryLabel64", {Format::binary, false, false, true}},
                      FormatCase{"binaryScalar32", {Format::binary, false, false, false, true}},
                      FormatCase{"binaryLabel64Scalar32Gzip", {Format::binary, true, false, true, true}},
                      FormatCase{"asciiBareEmptyListsHeaderExtras",
                                 {Format::ascii, false, false, false, false, true, true}},
                      FormatCase{"binaryBareEmptyListsHeaderExtras",
                                 {Format::binary, false, false, false, false, true, true}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CaseTest, ZoneFilesAreOptional)
{
    // No zones are handed to the writer. Their absence gives empty lists without an error, whereas
    // an absent neighbour file is an error in the cases of BadMeshTest.
    writeCase(caseWriter::hexBox(2, 1, 1));
    EXPECT_TRUE(mesh().cellZones().empty());
    EXPECT_TRUE(mesh().faceZones().empty());
    EXPECT_TRUE(mesh().pointZones().empty());
}

// Cells are the cells the owner and neighbour lists name, each with all its faces, ascending.
TEST_F(CaseTest, CellsListTheirFacesAscending)
{
    const caseWriter::Mesh m = caseWriter::mixedCellMesh();
    writeCase(m);
    const Vesk::cellList& cells = mesh().cells();
    ASSERT_EQ(cells.size(), std::size_t(m.nCells));
    std::vector<std::vector<label>> expected(m.nCells);
    for (std::size_t f = 0; f < m.faces.size(); ++f) {
        expected[m.owner[f]].push_back(label(f));
        // Only the first neighbour.size() faces have a second cell; indexing neighbour with a
        // boundary face would run past its end. An internal face is thus listed by two cells, a
        // boundary face by one.
        if (f < m.neighbour.size()) expected[m.neighbour[f]].push_back(label(f));
    }
    for (int c = 0; c < m.nCells; ++c) {
        std::sort(expected[c].begin(), expected[c].end());
        EXPECT_EQ(std::vector<label>(cells[c].begin(), cells[c].end()), expected[c]) << "cell " << c;
    }
}

TEST_F(CaseTest, PointCellsAreTheDistinctCellsAroundEachPoint)
{
    writeCase(caseWriter::hexBox(2, 2, 1));
    const Vesk::labelRangeList& pointCells = mesh().pointCells();
    // 3 x 3 points in each of two layers. The loop below compares just the first nine; the top
    // layer is covered by this count alone.
    ASSERT_EQ(pointCells.size(), 18u);
    // Points of the bottom layer, x fastest: corners touch one cell, edge middles two, the centre four.
    const std::vector<std::vector<label>> bottom{{0}, {0, 1}, {1}, {0, 2}, {0, 1, 2, 3}, {1, 3}, {2}, {2, 3}, {3}};
    for (std::size_t p = 0; p < bottom.size(); ++p)
        EXPECT_EQ(std::vector<label>(pointCells[p].begin(), pointCells[p].end()), bottom[p]) << "point " << p;
}

// Every patch type word makes its patch class; unknown types read as plain patches.
TEST_F(CaseTest, PatchTypes)
{
    caseWriter::Mesh m = caseWriter::hexBox(1, 1, 1);
    // The fifth word has no class of its own here, so it stands for the unknown types; its place
    // in the second list below holds "patch" instead.
    const std::vector<std::string> types{"wall", "empty", "symmetryPlane", "wedge", "mappedPatch", "cyclic"};
    for (std::size_t i = 0; i < types.size(); ++i) m.patches[i].type = types[i];
    writeCase(m);

    const Vesk::polyBoundaryMesh& patches = mesh().boundaryMesh();
    ASSERT_EQ(patches.size(), 6);
    // The casts check the class that was made and not just the word it reports, which the loop
    // over type() checks separately.
    EXPECT_NE(dynamic_cast<const Vesk::wallPolyPatch*>(&patches[0]), nullptr);
    EXPECT_NE(dynamic_cast<const Vesk::emptyPolyPatch*>(&patches[1]), nullptr);
    EXPECT_NE(dynamic_cast<const Vesk::symmetryPlanePolyPatch*>(&patches[2]), nullptr);
    EXPECT_NE(dynamic_cast<const Vesk::wedgePolyPatch*>(&patches[3]), nullptr);
    EXPECT_NE(dynamic_cast<const Vesk::cyclicPolyPatch*>(&patches[5]), nullptr);
    const std::vector<std::string> words{"wall", "empty", "symmetryPlane", "wedge", "patch", "cyclic"};
    for (label i = 0; i < 6; ++i) EXPECT_EQ(patches[i].type(), words[i]);
    // A dynamic_cast to polyPatch would succeed for the derived patches as well, so the exact type
    // is compared.
    EXPECT_EQ(typeid(patches[4]), typeid(Vesk::polyPatch));

    EXPECT_EQ(patches.findPatchID("zMax"), 5);
    EXPECT_EQ(patches.findPatchID("nowhere"), -1);
    EXPECT_EQ(patches.names(), (Vesk::wordList{"xMin", "xMax", "yMin", "yMax", "zMin", "zMax"}));
}

// A mesh file is read as a file of its case: the <case> of an include names the case directory.
TEST_F(CaseTest, IncludesOfAMeshFileFindTheCaseDirectory)
{
    caseWriter::CaseWriter w = writeCase(caseWriter::hexBox(1, 1, 1));
    std::string body = "\n6\n(\n";
    const char* names[] = {"xMin", "xMax", "yMin", "yMax", "zMin", "zMax"};
    // The cube has one face per patch, so patch i starts at face i. The first patch gets its type
    // only through the include; if that were not found, the wall type and the group expected below
    // could not appear.
    for (int i = 0; i < 6; ++i) {
        body += std::string(names[i]) + "\n{\n    nFaces 1;\n    startFace " + std::to_string(i) + ";\n";
        body += i == 0 ? "    #include \"<case>/constant/inletPatch\"\n" : "    type patch;\n";
        body += "}\n";
    }
    // Replaces the boundary file that writeCase has just written.
    w.writeRaw("constant/polyMesh/boundary", "polyBoundaryMesh", body + ")\n");
    w.writeText("constant/inletPatch", "type wall;\ninGroups 1(inlets);\n");

    std::vector<std::string> warnings;
    // Set before mesh() reads the file, because an include that is not found is reported as a
    // warning and does not stop the reading.
    const Vesk::caseWarningHandler handler([&](const std::string& m) { warnings.push_back(m); });
    const Vesk::polyPatch& inlet = mesh().boundaryMesh()[0];
    EXPECT_EQ(warnings, std::vector<std::string>{});
    EXPECT_EQ(inlet.type(), "wall");
    ASSERT_FALSE(inlet.inGroups().empty());
    EXPECT_EQ(inlet.inGroups()[0], "inlets");
}

TEST_F(CaseTest, FaceCellsAreTheOwnersOfThePatchFaces)
{
    const caseWriter::Mesh m = caseWriter::hexBox(3, 2, 1);
    writeCase(m);
    const Vesk::polyBoundaryMesh& patches = mesh().boundaryMesh();
    for (label i = 0; i < patches.size(); ++i) {
        // The faces of a patch are contiguous, so their cells are a slice of the owner list from
        // start to start + size.
        const std::vector<int> owners(m.owner.begin() + m.patches[i].start,
                                      m.owner.begin() + m.patches[i].start + m.patches[i].size);
        EXPECT_EQ(std::vector<int>(patches[i].faceCells().begin(), patches[i].faceCells().end()), owners);
        // The patches of boundary() must agree with those of boundaryMesh() in order, name and
        // cells.
        EXPECT_EQ(mesh().boundary()[i].faceCells(), patches[i].faceCells());
        EXPECT_EQ(mesh().boundary()[i].name(), patches[i].name());
    }
}

// Each file comes from the newest instance at or before the current time that holds it.
TEST_F(CaseTest, FilesComeFromTheNewestInstanceHoldingThem)
{
    const caseWriter::Mesh m = caseWriter::hexBox(1, 1, 1);
    caseWriter::CaseWriter w(dir());
    w.writeControlDict("startTime", 2);
    w.writeMesh(m);
    // The three point files differ in z only, by 0, 1 and 5, so the first point tells which one
    // was read.
    std::vector<caseWriter::Point> moved = m.points;
    for (auto& p : moved) p[2] += 1;
    w.writePoints(moved, "1");
    std::vector<caseWriter::Point> later = m.points;
    for (auto& p : later) p[2] += 5;
    w.writePoints(later, "3");
    // The current time gets a directory without points: the search has to go back past it to "1",
    // and must not go on to "3".
    w.mkdirs("2");

    ASSERT_EQ(time().timeName(), "2");
    EXPECT_EQ(mesh().pointsInstance(), "1");
    // Each file is looked up by itself: the faces exist only in "constant", although the points
    // come from "1".
    EXPECT_EQ(mesh().facesInstance(), "constant");
    EXPECT_EQ(mesh().points()[0], toPoint(moved[0]));
}

TEST_F(CaseTest, MeshRegistersAsFvMeshWhenAsked)
{
    writeCase(caseWriter::hexBox(1, 1, 1));
    {
        // Lives in a block of its own, so it is gone before mesh() makes the registered one. It is
        // made from the same time database, whose list of names must stay empty.
        const Vesk::fvMesh unregistered(meshObject(false));
        EXPECT_TRUE(time().names(Vesk::fvMesh::typeName).empty());
    }
    EXPECT_EQ(mesh().type(), "fvMesh");
    EXPECT_EQ(time().names(Vesk::fvMesh::typeName), (Vesk::wordList{"region0"}));
}

TEST_F(CaseTest, BoundaryEntriesReadWithoutTheMesh)
{
    const caseWriter::Mesh m = caseWriter::hexBox(2, 1, 1);
    writeCase(m);
    // Reads the patch entries from the boundary file alone, with no points, faces or owners behind
    // them. Each entry keeps its dictionary, from which nFaces is taken below.
    const Vesk::polyBoundaryMeshEntries entries(Vesk::IOobject(
        "boundary", "constant", Vesk::polyMesh::meshSubDir, time(), Vesk::IOobject::MUST_READ,
        Vesk::IOobject::NO_WRITE, false));
    ASSERT_EQ(entries.size(), m.patches.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
        EXPECT_EQ(entries[i].keyword(), m.patches[i].name);
        EXPECT_EQ(entries[i].dict().get<label>("nFaces"), m.patches[i].size);
    }

    // There is no boundary file in "0". READ_IF_PRESENT turns that into an empty list.
    const Vesk::polyBoundaryMeshEntries absent(Vesk::IOobject(
        "boundary", "0", Vesk::polyMesh::meshSubDir, time(), Vesk::IOobject::READ_IF_PRESENT,
        Vesk::IOobject::NO_WRITE, false));
    EXPECT_TRUE(absent.empty());

    // The list is empty and well formed, so what is refused is the class word in the header.
    caseWriter::CaseWriter(dir()).writeRaw("constant/polyMesh/boundary", "labelList", "0()\n");
    expectError(
        [&] {
            Vesk::polyBoundaryMeshEntries(Vesk::IOobject("boundary", "constant", Vesk::polyMesh::meshSubDir,
                                                         time(), Vesk::IOobject::MUST_READ,
                                                         Vesk::IOobject::NO_WRITE, false));
        },
        {"constant/polyMesh/boundary"});
}


// * * * * * * * * * * * * * * * * * Bad input * * * * * * * * * * * * * * * * //

struct BadMesh {
    // The change and spoil steps are optional for BadMeshTest, which skips an empty one. Change
    // damages the mesh in memory, so the writer produces consistent files of a bad mesh; spoil
    // replaces or removes single files, for faults the writer would not produce.
    const char* name;
    // Changes the good mesh before it is written, or writes bad files after it.
    std::function<void(caseWriter::Mesh&)> change;
    std::function<void(caseWriter::CaseWriter&, const std::string& dir)> spoil;
    std::vector<std::string> fragments;  // the file named in the message, and what is wrong
};

// A binary list as the mesh files hold it: the count as text, then the raw four-byte labels in the
// machine's byte order between parentheses. {0, 5} gives "2(", eight bytes and ")".
std::string binaryLabels(const std::vector<std::int32_t>& labels)
{
    std::string bytes(labels.size() * 4, '\0');
    std::memcpy(bytes.data(), labels.data(), bytes.size());
    return std::to_string(labels.size()) + "(" + bytes + ")";
}

class BadMeshTest : public CaseTest, public ::testing::WithParamInterface<BadMesh> {};

TEST_P(BadMeshTest, IsAnErrorNamingTheFile)
{
    caseWriter::Mesh m = caseWriter::hexBox(2, 1, 1);  // 12 points, 11 faces (1 internal), 2 cells
    // The order matters: change has to come before writeCase and spoil after it, or the good files
    // would overwrite the bad one.
    if (GetParam().change) GetParam().change(m);
    caseWriter::CaseWriter w = writeCase(m);
    if (GetParam().spoil) GetParam().spoil(w, dir());
    std::vector<std::string> fragments = GetParam().fragments;
    // The cases name files relative to the case, whose directory differs from test to test. The
    // first fragment is made a full path in a copy, as the parameter is const.
    fragments[0] = path(fragments[0]);
    expectError([&] { mesh(); }, fragments);
}

// Converts to an empty std::function, which tests as false.
const auto none = nullptr;

INSTANTIATE_TEST_SUITE_P(
    Cases, BadMeshTest,
    ::testing::Values(
        BadMesh{"facePointOutOfRange", [](caseWriter::Mesh& m) { m.faces[3][2] = 12; }, none,
                {"constant/polyMesh/faces", "face 3", "point 12"}},
        BadMesh{"negativeFacePoint", [](caseWriter::Mesh& m) { m.faces[0][0] = -1; }, none,
                {"constant/polyMesh/faces", "point -1"}},
        BadMesh{"faceOfTwoPoints", [](caseWriter::Mesh& m) { m.faces[5].resize(2); }, none,
                {"constant/polyMesh/faces", "face 5", "2 points"}},
        BadMesh{"ownerShort", [](caseWriter::Mesh& m) { m.owner.pop_back(); }, none,
                {"constant/polyMesh/owner", "10 owners for 11 faces"}},
        BadMesh{"neighbourLongerThanOwner",
                [](caseWriter::Mesh& m) { m.neighbour.assign(12, 1); }, none,
                {"constant/polyMesh/neighbour", "12 neighbours for 11 faces"}},
        BadMesh{"negativeOwner", [](caseWriter::Mesh& m) { m.owner[4] = -3; }, none,
                {"constant/polyMesh/owner", "face 4", "-3"}},
        BadMesh{"negativeNeighbour", [](caseWriter::Mesh& m) { m.neighbour[0] = -1; }, none,
                {"constant/polyMesh/neighbour", "-1"}},
        BadMesh{"cellWithoutFaces",
                [](caseWriter::Mesh& m) {
                    // Cells are counted from the largest label, so the mesh now has cells 0, 1 and
                    // 2 with nothing naming cell 1. Owner and neighbour must change together, or
                    // cell 1 would keep the internal face.
                    std::replace(m.owner.begin(), m.owner.end(), 1, 2);
                    m.neighbour[0] = 2;
                },
                none,
                {"constant/polyMesh/owner", "cell 1 has no faces"}},
        BadMesh{"cellLabelBeyondTheFaces", [](caseWriter::Mesh& m) { m.owner[4] = 1000000000; }, none,
                {"constant/polyMesh/owner", "cell label 1000000000"}},
        BadMesh{"largestCellLabel", [](caseWriter::Mesh& m) { m.neighbour[0] = 2147483647; }, none,
                {"constant/polyMesh/neighbour", "cell label 2147483647"}},
        BadMesh{"patchesNotContiguous", [](caseWriter::Mesh& m) { m.patches[2].start += 1; }, none,
                {"constant/polyMesh/boundary", "patch yMin"}},
        BadMesh{"patchesNotCovering", [](caseWriter::Mesh& m) { m.patches.back().size -= 1; }, none,
                {"constant/polyMesh/boundary", "11 faces"}},
        BadMesh{"patchPastTheEnd", [](caseWriter::Mesh& m) { m.patches.back().size += 1; }, none,
                {"constant/polyMesh/boundary", "patch zMax"}},
        BadMesh{"compactOffsetsDescending", none,
                [](caseWriter::CaseWriter& w, const std::string&) {
                    // The compact form is a list of offsets followed by the points of all faces;
                    // face i runs from offset i to offset i + 1. Here the second face would run
                    // from 4 back to 3.
                    w.writeRaw("constant/polyMesh/faces", "faceCompactList", "\n3(0 4 3)\n4(0 1 2 3)\n");
                },
                {"constant/polyMesh/faces", "not ascending"}},
        BadMesh{"compactOffsetsEndEarly", none,
                [](caseWriter::CaseWriter& w, const std::string&) {
                    // The last offset must equal the number of labels that follow. Ending at 3 of
                    // 4 would leave one label in no face.
                    w.writeRaw("constant/polyMesh/faces", "faceCompactList", "\n2(0 3)\n4(0 1 2 3)\n");
                },
                {"constant/polyMesh/faces", "end at 3"}},
        BadMesh{"binaryCompactOffsetsEndLate", none,
                [](caseWriter::CaseWriter& w, const std::string&) {
                    // The opposite fault in the binary form: the one face would end at 5 where
                    // only four labels follow.
                    w.writeRaw("constant/polyMesh/faces", "faceCompactList",
                               "\n" + binaryLabels({0, 5}) + "\n" + binaryLabels({0, 1, 2, 3}) + "\n",
                               Format::binary);
                },
                {"constant/polyMesh/faces", "end at 5"}},
        BadMesh{"binaryPointsCut", none,
                [](caseWriter::CaseWriter& w, const std::string&) {
                    // Twelve points of three 8-byte scalars need 288 bytes, and only 40 follow.
                    w.writeRaw("constant/polyMesh/points", "vectorField", "\n12(" + std::string(40, '\1'),
                               Format::binary);
                },
                {"constant/polyMesh/points"}},
        BadMesh{"wrongClass", none,
                [](caseWriter::CaseWriter& w, const std::string&) {
                    // The message must hold the class that was found, which tells this error from
                    // one about the number of owners.
                    w.writeRaw("constant/polyMesh/owner", "vectorField", "\n0()\n");
                },
                {"constant/polyMesh/owner", "vectorField"}},
        BadMesh{"missingNeighbour", none,
                [](caseWriter::CaseWriter&, const std::string& dir) {
                    fs::remove(fs::path(dir) / "constant/polyMesh/neighbour");
                },
                {"constant/polyMesh/neighbour"}},
        BadMesh{"faceWithItsOwnerOnBothSides", [](caseWriter::Mesh& m) { m.neighbour[0] = m.owner[0]; }, none,
                {"constant/polyMesh/neighbour", "face 0", "cell 0 on both sides"}},
        BadMesh{"cellOfThreeFaces",
                [](caseWriter::Mesh& m) {
                    // cell 1 keeps its internal face and two of its five boundary faces
                    int moved = 0;
                    // Starts at 1 to leave internal face 0 alone. Cell 1 had six faces; three
                    // boundary faces go to cell 0 and three remain, fewer than the four that a
                    // closed cell needs. The comma keeps the count under the same if.
                    for (std::size_t f = 1; f < m.owner.size() && moved < 3; ++f)
                        if (m.owner[f] == 1) m.owner[f] = 0, ++moved;
                },
                none, {"constant/polyMesh/owner", "cell 1 has 3 faces"}},
        BadMesh{"uniformOwnerOfHugeCount", none,
                [](caseWriter::CaseWriter& w, const std::string&) {
                    // A count followed by one value in braces is a uniform list. These few bytes
                    // stand for 2000000000 labels, 8 GB at four bytes each, so the file's size
                    // says nothing about the memory that filling the list would take.
                    w.writeRaw("constant/polyMesh/owner", "labelList", "\n2000000000{0}\n");
                },
                {"constant/polyMesh/owner", "2000000000 owners for 11 faces"}},
        BadMesh{"uniformNeighbourOfHugeCount", none,
                [](caseWriter::CaseWriter& w, const std::string&) {
                    w.writeRaw("constant/polyMesh/neighbour", "labelList", "\n2000000000{1}\n");
                },
                {"constant/polyMesh/neighbour", "2000000000 neighbours for 11 faces"}},
        BadMesh{"uniformPointsOfHugeCount", none,
                [](caseWriter::CaseWriter& w, const std::string&) {
                    // No other list gives the number of points, but the faces limit it: 11 faces
                    // of four points can use 44 at most.
                    w.writeRaw("constant/polyMesh/points", "vectorField", "\n2000000000{(0 0 0)}\n");
                },
                {"constant/polyMesh/points", "2000000000"}},
        BadMesh{"moreBinaryPointsThanTheFacesUse", none,
                [](caseWriter::CaseWriter& w, const std::string&) {
                    // One point more than the 44 places in the faces. All 45 x 24 bytes are
                    // present, so the reading cannot fail for want of data and the count itself
                    // has to be refused.
                    w.writeRaw("constant/polyMesh/points", "vectorField",
                               "\n45(" + std::string(45 * 24, '\0') + ")\n", Format::binary);
                },
                {"constant/polyMesh/points", "list of 45 elements where at most 44"}},
        BadMesh{"uniformFacesOfHugeCount", none,
                [](caseWriter::CaseWriter& w, const std::string&) {
                    w.writeRaw("constant/polyMesh/faces", "faceList", "\n2000000000{4(0 1 2 3)}\n");
                },
                {"constant/polyMesh/faces", "2000000000"}},
        BadMesh{"gzipOwnerPastItsText", none,
                [](caseWriter::CaseWriter&, const std::string& dir) {
                    // The plain file goes first, so that owner.gz is the only owner file left to
                    // find.
                    fs::remove(fs::path(dir) / "constant/polyMesh/owner");
                    caseWriter::WriteOptions gzipped;
                    gzipped.gzip = true;
                    // The list itself is right, eleven owners of value 0. Only the blanks, one
                    // more than the bound for 11 labels, make the text too long.
                    caseWriter::CaseWriter(dir, gzipped)
                        .writeRaw("constant/polyMesh/owner", "labelList",
                                  "\n" + std::string(Vesk::textBytesFor(11) + 1, ' ') + "11{0}\n");
                },
                {"constant/polyMesh/owner.gz", "decompresses to more than"}}),
    [](const auto& info) { return std::string(info.param.name); });

// The mesh's gzip files inflate side by side: whatever they hold, what is read, and which error
// wins, is what reading them one after the other in their order gives.
struct GzipMesh {
    const char* name;
    // Gets the case directory after the gzip files are written. Unlike the spoil of BadMesh it is
    // called without a check, so a case must give one.
    std::function<void(const std::string& dir)> spoil;
    std::vector<std::string> fragments;  // empty: the mesh reads as written; else the error's file first
    std::string warning = {};            // what the one warning of a mesh read as written says
};

// Read through stream buffer iterators, which do not skip white space, so binary content comes
// back byte for byte. A file that cannot be opened gives an empty string.
std::string fileText(const std::string& file)
{
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void writeFileText(const std::string& file, const std::string& text)
{
    std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
}

// Ends in a slash: the helpers append the file name directly.
const std::string polyMeshDir = "constant/polyMesh/";

// A gzip header followed by a block type that does not exist.
void corrupt(const std::string& dir, const std::string& name)
{
    // The length is given because the header contains zero bytes; without it the string would end
    // at the fourth byte.
    writeFileText(dir + "/" + polyMeshDir + name + ".gz",
                  std::string("\x1f\x8b\x08\x00\x00\x00\x00\x00\x00\x03", 10) + std::string(64, '\xff'));
}

void cut(const std::string& dir, const std::string& name)
{
    // Half a gzip file starts with a good header and breaks off inside the data, which must be
    // reported as an unexpected end, not as data that cannot be decompressed.
    const std::string file = dir + "/" + polyMeshDir + name + ".gz";
    const std::string bytes = fileText(file);
    writeFileText(file, bytes.substr(0, bytes.size() / 2));
}

// The file's text with blanks before its list: blanks compress to almost nothing.
void padded(const std::string& dir, const std::string& name, const std::string& cls, std::size_t blanks,
            const std::string& list)
{
    // With no blanks this simply puts another list in the file's place, as the cases with a wrong
    // count do.
    fs::remove(fs::path(dir) / (polyMeshDir + name + ".gz"));
    caseWriter::WriteOptions gzipped;
    gzipped.gzip = true;
    caseWriter::CaseWriter(dir, gzipped).writeRaw(polyMeshDir + name, cls, "\n" + std::string(blanks, ' ') + list);
}

// The gzip file of a text that is not gzip data, or of two members, or of one with bytes after it.
std::string gzipped(const std::string& text)
{
    // The process id keeps test processes running at the same time from writing the same scratch
    // file.
    const std::string scratch = (fs::temp_directory_path() / ("veskGzipMember" + std::to_string(::getpid()))).string();
    gzFile gz = gzopen(scratch.c_str(), "wb");
    gzwrite(gz, text.data(), unsigned(text.size()));
    // Closing writes out what zlib still holds and the end of the member, so the file may be read
    // back only after it. Each call gives one complete member, and two results joined make a file
    // of two.
    gzclose(gz);
    const std::string bytes = fileText(scratch);
    fs::remove(scratch);
    return bytes;
}

void reformed(const std::string& dir, const std::string& name,
              const std::function<std::string(const std::string& text)>& form)
{
    const std::string file = dir + "/" + polyMeshDir + name + ".gz";
    gzFile gz = gzopen(file.c_str(), "rb");
    std::string text;
    char buffer[4096];
    // gzread gives 0 at the end and a negative number on an error; both end the loop.
    for (int n; (n = gzread(gz, buffer, sizeof buffer)) > 0;) text.append(buffer, std::size_t(n));
    gzclose(gz);
    writeFileText(file, form(text));
}

class GzipMeshTest : public CaseTest, public ::testing::WithParamInterface<GzipMesh> {};

TEST_P(GzipMeshTest, ReadsAsFileAfterFileDoes)
{
    const caseWriter::Mesh m = caseWriter::hexBox(2, 1, 1);  // 12 points, 11 faces, 44 face points
    caseWriter::WriteOptions options;
    options.gzip = true;
    writeCase(m, options);
    // After writeCase and before the first mesh(), so the reader meets the spoiled files only.
    GetParam().spoil(dir());
    std::vector<std::string> warnings;
    const Vesk::caseWarningHandler handler([&](const std::string& w) { warnings.push_back(w); });
    // A case with fragments ends here: there is no mesh to compare once reading has failed.
    if (!GetParam().fragments.empty()) {
        std::vector<std::string> fragments = GetParam().fragments;
        fragments[0] = path(fragments[0]);
        expectError([&] { mesh(); }, fragments);
        return;
    }
    const Vesk::fvMesh& mesh = this->mesh();
    ASSERT_EQ(mesh.nPoints(), label(m.points.size()));
    for (std::size_t i = 0; i < m.points.size(); ++i) EXPECT_EQ(mesh.points()[i], toPoint(m.points[i]));
    EXPECT_EQ(std::vector<int>(mesh.faceOwner().begin(), mesh.faceOwner().end()), m.owner);
    EXPECT_EQ(std::vector<int>(mesh.faceNeighbour().begin(), mesh.faceNeighbour().end()), m.neighbour);
    EXPECT_EQ(mesh.nCells(), m.nCells);
    if (GetParam().warning.empty()) {
        // warnings.front() is evaluated only if the check fails, which is when there is a warning
        // to show.
        EXPECT_TRUE(warnings.empty()) << warnings.front();
    } else {
        ASSERT_EQ(warnings.size(), 1u);
        EXPECT_NE(warnings[0].find(GetParam().warning), std::string::npos) << warnings[0];
    }
}

// The number of faces is known when the owners are read, so eleven labels bound the text of that
// file. For the points the bound is 44 points of three scalars each, 132 numbers.
const std::string ownerBound = "more than " + std::to_string(Vesk::textBytesFor(11)) + " bytes";
const std::string pointsBound = "more than " + std::to_string(Vesk::textBytesFor(3 * 44)) + " bytes";

// The cases with two bad files pin down which error wins: faces comes before owner, owner before
// neighbour, and these before points, whichever file fails first while they inflate side by side.
INSTANTIATE_TEST_SUITE_P(
    Files, GzipMeshTest,
    ::testing::Values(
        GzipMesh{"facesAndOwnerCorrupt",
                 [](const std::string& d) { corrupt(d, "faces"); corrupt(d, "owner"); },
                 {"constant/polyMesh/faces.gz", "cannot decompress file"}},
        GzipMesh{"ownerAndPointsCorrupt",
                 [](const std::string& d) { corrupt(d, "points"); corrupt(d, "owner"); },
                 {"constant/polyMesh/owner.gz", "cannot decompress file"}},
        GzipMesh{"neighbourCutAndPointsCorrupt",
                 [](const std::string& d) { cut(d, "neighbour"); corrupt(d, "points"); },
                 {"constant/polyMesh/neighbour.gz", "unexpected end of file"}},
        GzipMesh{"facesCutAndNeighbourMissing",
                 [](const std::string& d) { cut(d, "faces"); fs::remove(d + "/" + polyMeshDir + "neighbour.gz"); },
                 {"constant/polyMesh/faces.gz", "unexpected end of file"}},
        GzipMesh{"ownerMissingAndPointsCorrupt",
                 [](const std::string& d) { fs::remove(d + "/" + polyMeshDir + "owner.gz"); corrupt(d, "points"); },
                 {"constant/polyMesh/owner", "cannot find file owner"}},
        GzipMesh{"ownerPastItsBoundAndNeighbourCorrupt",
                 [](const std::string& d) {
                     // The blanks alone use up the bound, so the header and the list put the text
                     // over it. The corrupt neighbour must not be reported in its place.
                     padded(d, "owner", "labelList", Vesk::textBytesFor(11), "11{0}\n");
                     corrupt(d, "neighbour");
                 },
                 {"constant/polyMesh/owner.gz", ownerBound}},
        // past the bound of a gzip file of unknown content as well
        GzipMesh{"ownerFarPastItsBound",
                 [](const std::string& d) {
                     // The message still has to give the bound for 11 labels, not the larger
                     // general one.
                     padded(d, "owner", "labelList", Vesk::gzipLimit(0) + 1, "11{0}\n");
                 },
                 {"constant/polyMesh/owner.gz", ownerBound}},
        GzipMesh{"pointsPastTheirBound",
                 [](const std::string& d) {
                     // Twelve points is the right count, so nothing but the length of the text can
                     // be refused.
                     padded(d, "points", "vectorField", Vesk::textBytesFor(3 * 44), "12{(0 0 0)}\n");
                 },
                 {"constant/polyMesh/points.gz", pointsBound}},
        GzipMesh{"ownerLongerThanTheFaces",
                 [](const std::string& d) {
                     // No padding: the text is short enough, and the twelfth owner is what is
                     // wrong.
                     padded(d, "owner", "labelList", 0, "12(0 0 0 0 0 0 0 0 0 0 0 0)\n");
                 },
                 {"constant/polyMesh/owner.gz", "list of 12 owners for 11 faces"}},
        GzipMesh{"morePointsThanTheFacesUse",
                 [](const std::string& d) { padded(d, "points", "vectorField", 0, "45{(0 0 0)}\n"); },
                 {"constant/polyMesh/points.gz", "45 elements where at most 44"}},
        GzipMesh{"ownerHeaderIncludingAMissingFile",
                 [](const std::string& d) {
                     reformed(d, "owner", [](const std::string& t) {
                         // The first brace of the text opens the header, so the include lands
                         // inside the header dictionary. That the included file does not exist
                         // costs one warning, and the owners are read all the same.
                         const std::size_t brace = t.find('{') + 1;
                         return gzipped(t.substr(0, brace) + "\n    #include \"missing\"" + t.substr(brace));
                     });
                 },
                 {}, "missing"},
        GzipMesh{"ownerOfTwoMembers",
                 [](const std::string& d) {
                     reformed(d, "owner", [](const std::string& t) {
                         // The text is split at its middle, wherever that falls, even inside a
                         // number. The reader has to join the members before it parses.
                         return gzipped(t.substr(0, t.size() / 2)) + gzipped(t.substr(t.size() / 2));
                     });
                 },
                 {}},
        GzipMesh{"pointsWithBytesAfterTheirMember",
                 [](const std::string& d) {
                     // Bytes behind the member that are not gzip data must be ignored, without a
                     // warning.
                     reformed(d, "points", [](const std::string& t) { return gzipped(t) + "\n\n"; });
                 },
                 {}},
        GzipMesh{"neighbourNotGzipped",
                 [](const std::string& d) { reformed(d, "neighbour", [](const std::string& t) { return t; }); },
                 {}}),
    [](const auto& info) { return std::string(info.param.name); });

// Lists long enough to be read on several threads read the same from gzip files inflated side by
// side as from plain ones.
TEST_F(CaseTest, LargeGzipMeshReadsAsWritten)
{
    // 2184 cells, 2730 points and 7058 faces, against 12 points and 11 faces in the small box.
    const caseWriter::Mesh m = caseWriter::hexBox(14, 13, 12);
    caseWriter::WriteOptions options;
    options.gzip = true;
    writeCase(m, options);
    const Vesk::fvMesh& mesh = this->mesh();
    ASSERT_EQ(mesh.nPoints(), label(m.points.size()));
    // ASSERT stops at the first difference, where EXPECT could report thousands of them.
    for (std::size_t i = 0; i < m.points.size(); ++i) ASSERT_EQ(mesh.points()[i], toPoint(m.points[i])) << i;
    ASSERT_EQ(mesh.nFaces(), label(m.faces.size()));
    for (std::size_t i = 0; i < m.faces.size(); ++i)
        ASSERT_EQ(std::vector<int>(mesh.faces()[i].begin(), mesh.faces()[i].end()), m.faces[i]) << "face " << i;
    EXPECT_EQ(std::vector<int>(mesh.faceOwner().begin(), mesh.faceOwner().end()), m.owner);
    EXPECT_EQ(std::vector<int>(mesh.faceNeighbour().begin(), mesh.faceNeighbour().end()), m.neighbour);
}

// A zone file that cannot be read costs its own zones: the mesh loads, with one warning naming the
// file and what is wrong, and the other zone files are read.
class BadZoneFileTest : public CaseTest, public ::testing::WithParamInterface<BadMesh> {};

TEST_P(BadZoneFileTest, IsLeftOutWithAWarningNamingTheFile)
{
    // Good zone files of all three kinds are written first and spoil then replaces one, so the
    // other two show that the fault stays within its file.
    caseWriter::CaseWriter w = writeCase(caseWriter::hexBox(2, 1, 1));
    w.writeCellZones({{"good", {1}, {}}});
    w.writeFaceZones({{"good", {0}, {}}});
    w.writePointZones({{"good", {0}, {}}});
    // Called without a check, so a case of this suite has to give a spoil; its change is not used.
    GetParam().spoil(w, dir());

    std::vector<std::string> warnings;
    const Vesk::caseWarningHandler handler([&](const std::string& m) { warnings.push_back(m); });
    const Vesk::fvMesh& mesh = this->mesh();
    EXPECT_EQ(mesh.nCells(), 2);
    // Exactly one: the good zone files must not warn, and the bad one must not warn twice.
    ASSERT_EQ(warnings.size(), 1u);
    std::vector<std::string> fragments = GetParam().fragments;
    fragments[0] = path(fragments[0]);
    for (const std::string& f : fragments) EXPECT_NE(warnings[0].find(f), std::string::npos) << warnings[0];

    // The relative name from the case, not the full path, decides which of the three kinds is
    // expected to be empty.
    const std::string& file = GetParam().fragments[0];
    // Generic because the three zone lists are of different types.
    const auto zones = [](const auto& zoneMesh) { return zoneMesh.names(); };
    const Vesk::wordList good{"good"};
    EXPECT_EQ(zones(mesh.cellZones()), file.find("cellZones") != std::string::npos ? Vesk::wordList() : good);
    EXPECT_EQ(zones(mesh.faceZones()), file.find("faceZones") != std::string::npos ? Vesk::wordList() : good);
    EXPECT_EQ(zones(mesh.pointZones()), file.find("pointZones") != std::string::npos ? Vesk::wordList() : good);
}

// The box has 2 cells, 11 faces and 12 points, so cell 2 and face 11 are the first labels past the
// end. In the first case cell 0 is valid, yet the whole zone is left out.
INSTANTIATE_TEST_SUITE_P(
    Files, BadZoneFileTest,
    ::testing::Values(
        BadMesh{"cellZoneLabelOutOfRange", none,
                [](caseWriter::CaseWriter& w, const std::string&) { w.writeCellZones({{"z", {0, 2}, {}}}); },
                {"constant/polyMesh/cellZones", "zone z", "label 2"}},
        BadMesh{"faceZoneLabelOutOfRange", none,
                [](caseWriter::CaseWriter& w, const std::string&) { w.writeFaceZones({{"f", {11}, {}}}); },
                {"constant/polyMesh/faceZones", "zone f", "label 11"}},
        BadMesh{"pointZoneLabelOutOfRange", none,
                [](caseWriter::CaseWriter& w, const std::string&) { w.writePointZones({{"p", {-1}, {}}}); },
                {"constant/polyMesh/pointZones", "zone p", "label -1"}},
        BadMesh{"flipMapShort", none,
                [](caseWriter::CaseWriter& w, const std::string&) {
                    // Two faces but one flip flag. The entries are written out by hand to set the
                    // two lengths independently.
                    w.writeRaw("constant/polyMesh/faceZones", "regIOobject",
                               "\n1\n(\nf\n{\n type faceZone;\n faceLabels List<label> 2(0 1);\n"
                               " flipMap List<bool> 1(0);\n}\n)\n");
                },
                {"constant/polyMesh/faceZones", "zone f", "flipMap"}},
        BadMesh{"pointZonesSyntax", none,
                [](caseWriter::CaseWriter& w, const std::string&) {
                    // The list of labels is never closed. The expected line is counted from the
                    // top of the file, so it moves if the header that writeRaw puts before this
                    // text gets longer or shorter.
                    w.writeRaw("constant/polyMesh/pointZones", "regIOobject", "\n1\n(\np\n{\n pointLabels (0 1;\n}\n)\n");
                },
                {"constant/polyMesh/pointZones", "line 15"}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
