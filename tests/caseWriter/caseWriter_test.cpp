/*
 * Checks the mesh builder and the case writer from the outside. The mesh tests build small meshes
 * and test their face lists, owners, neighbours and patches by count and by geometry, using the
 * helpers below for cell means and signed volumes. The writer tests write meshes, fields, zones,
 * sets and clouds below a scratch directory, read the files back and compare them with exact text
 * or with numbers decoded from the raw bytes. Both halves rely on one layout: internal faces come
 * first, so a face index below neighbour.size() has a neighbour cell and a later one lies on the
 * boundary.
 */
#include "caseWriter.h"
#include "scratchDir.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <charconv>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

namespace {

using namespace caseWriter;
namespace fs = std::filesystem;

double dot(const Point& a, const Point& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
Point minus(const Point& a, const Point& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }

// Mean of each cell's distinct points: inside every convex cell, which all our test cells are.
std::vector<Point> cellPointMeans(const Mesh& m)
{
    // Sets are needed because a cell meets each of its points through several faces: a hex corner
    // lies on three of them. Counting repeats would pull the mean towards points shared by more
    // faces, such as the apex of a pyramid.
    std::vector<std::set<int>> cellPoints(m.nCells);
    for (std::size_t f = 0; f < m.faces.size(); ++f) {
        cellPoints[m.owner[f]].insert(m.faces[f].begin(), m.faces[f].end());
        if (f < m.neighbour.size()) cellPoints[m.neighbour[f]].insert(m.faces[f].begin(), m.faces[f].end());
    }
    std::vector<Point> means(m.nCells, Point{0, 0, 0});
    for (int c = 0; c < m.nCells; ++c)
        for (int p : cellPoints[c])
            for (int k = 0; k < 3; ++k) means[c][k] += m.points[p][k] / cellPoints[c].size();
    return means;
}

// Signed cell volumes by the divergence theorem; all positive only when every face points out of its
// owner and into its neighbour.
std::vector<double> cellVolumes(const Mesh& m)
{
    std::vector<double> volume(m.nCells, 0);
    for (std::size_t f = 0; f < m.faces.size(); ++f) {
        const FaceGeometry g = faceGeometry(m.points, m.faces[f]);
        // The divergence of the position vector is 3, so a third of its outward flux is the
        // volume. For the unit cube at the origin the three sides through the origin give 0 and
        // the other three give 1/3 each, in total 1. The neighbour sees the same face from the
        // other side, hence the minus sign there.
        const double flux = dot(g.centre, g.normal) * g.area / 3;
        volume[m.owner[f]] += flux;
        if (f < m.neighbour.size()) volume[m.neighbour[f]] -= flux;
    }
    return volume;
}

// Builds a mesh of one cell, chosen by name. Point labels follow the order of the addPoint calls,
// so the labels passed to the cell calls are positions in the list just added. An unmatched name
// adds neither points nor a cell.
Mesh singleCell(const std::string& model)
{
    MeshBuilder b;
    const std::vector<Point> cube{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0},
                                  {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};
    auto add = [&](const std::vector<Point>& pts) {
        for (const Point& p : pts) b.addPoint(p);
    };
    if (model == "hex") {
        add(cube);
        b.addHex({0, 1, 2, 3, 4, 5, 6, 7});
    } else if (model == "prism") {
        add({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 1}, {0, 1, 1}});
        b.addPrism({0, 1, 2, 3, 4, 5});
    } else if (model == "pyr") {
        add({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0.5, 0.5, 1}});
        b.addPyramid({0, 1, 2, 3, 4});
    } else if (model == "tet") {
        add({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}});
        b.addTet({0, 1, 2, 3});
    } else if (model == "wedge") {
        // Seven points: a triangle at z = 0 below a unit square at z = 1.
        add({{0, 0, 0}, {1, 0, 0}, {0.5, 1, 0}, {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}});
        b.addWedge({0, 1, 2, 3, 4, 5, 6});
    } else if (model == "tetWedge") {
        // Five points: a triangle at z = 0 and an edge at z = 1, whose ends lie above point 0 and
        // above the middle of the side from point 1 to point 2.
        add({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0.5, 0.5, 1}});
        b.addTetWedge({0, 1, 2, 3, 4});
    }
    return b.build();
}

// ---------------------------------------------------------------- MeshBuilder

TEST(MeshBuilder, TwoCellBlockSharesOneFaceOrientedFromOwnerToNeighbour)
{
    MeshBuilder b;
    b.addHexBlock(2, 1, 1, {0, 0, 0}, {2, 1, 1});
    const Mesh m = b.build();
    ASSERT_EQ(m.nCells, 2);
    // Two hexes have 12 sides, and the common one is stored once, which leaves 11.
    ASSERT_EQ(m.faces.size(), 11u);
    ASSERT_EQ(m.neighbour.size(), 1u);
    EXPECT_EQ(m.owner[0], 0);
    EXPECT_EQ(m.neighbour[0], 1);
    // Face 0 is the internal one, at x = 1 between the unit cells. Its normal must be +x, out of
    // cell 0 and into cell 1.
    const FaceGeometry g = faceGeometry(m.points, m.faces[0]);
    EXPECT_NEAR(g.normal[0], 1, 1e-12);
    EXPECT_NEAR(g.centre[0], 1, 1e-12);
    EXPECT_NEAR(g.area, 1, 1e-12);
}

// Cell 0's faces towards its neighbours come x first, so the builder must sort them: cell 2 lies in x.
Mesh unsortedNeighbours()
{
    MeshBuilder grid;
    for (int j = 0; j <= 2; ++j)
        for (int i = 0; i <= 2; ++i)
            for (int k = 0; k <= 1; ++k) grid.addPoint({double(i), double(j), double(k)});
    // Must match the loops above, where k runs fastest, then i, then j: p(1, 0, 0) is 2 and p(0,
    // 1, 0) is 6.
    auto p = [](int i, int j, int k) { return k + 2 * (i + 3 * j); };
    auto hex = [&](int i, int j) {
        grid.addHex({p(i, j, 0), p(i + 1, j, 0), p(i + 1, j + 1, 0), p(i, j + 1, 0),
                     p(i, j, 1), p(i + 1, j, 1), p(i + 1, j + 1, 1), p(i, j + 1, 1)});
    };
    // Cells are numbered in the order of these calls, so cell 1 is the y neighbour of cell 0 and
    // cell 2 its x neighbour. The four internal faces join cells 0-1, 0-2, 1-3 and 2-3.
    hex(0, 0);
    hex(0, 1);
    hex(1, 0);
    hex(1, 1);
    return grid.build();
}

struct NamedMesh {
    std::string name;
    Mesh mesh;
    std::size_t nInternal;
};

TEST(MeshBuilder, InternalFacesAreUpperTriangular)
{
    // The 3 x 2 x 2 box has 2*2*2 = 8 internal faces across x, 3*1*2 = 6 across y and 3*2*1 = 6
    // across z, in total 20.
    const std::vector<NamedMesh> meshes{{"hexBox", hexBox(3, 2, 2), 20},
                                        {"mixedCellMesh", mixedCellMesh(), 20},
                                        {"unsortedNeighbours", unsortedNeighbours(), 4}};
    for (const NamedMesh& nm : meshes) {
        SCOPED_TRACE(nm.name);
        const Mesh& m = nm.mesh;
        ASSERT_EQ(m.neighbour.size(), nm.nInternal);
        for (std::size_t f = 0; f < m.neighbour.size(); ++f) {
            EXPECT_LT(m.owner[f], m.neighbour[f]) << "face " << f;
            if (f > 0) {
                // Pairs compare by owner first and then by neighbour. The comparison is strict, so
                // it also rules out two faces between the same two cells.
                EXPECT_LT(std::pair(m.owner[f - 1], m.neighbour[f - 1]), std::pair(m.owner[f], m.neighbour[f]))
                    << "face " << f;
            }
        }
    }
}

TEST(MeshBuilder, MixedCellMeshHoldsEveryModel)
{
    const Mesh m = mixedCellMesh();
    ASSERT_EQ(m.nCells, 13);
    std::vector<std::set<int>> points(m.nCells);
    // Face counts per cell, triangles at index 0 and quads at index 1. The size comparison below
    // serves as the index, so a face with any number of points other than four would count as a
    // triangle.
    std::vector<std::array<int, 2>> triQuad(m.nCells, {0, 0});
    for (std::size_t f = 0; f < m.faces.size(); ++f)
        for (int c : {m.owner[f], f < m.neighbour.size() ? m.neighbour[f] : -1}) {
            // A boundary face has no neighbour, which the loop marks with -1.
            if (c < 0) continue;
            points[c].insert(m.faces[f].begin(), m.faces[f].end());
            ++triQuad[c][m.faces[f].size() == 4];
        }
    struct Expected {
        int cell, nPoints, nTriangles, nQuads;
    };
    // Cells are told apart by their points, triangles and quads. The 7, 2, 4 of cell 1 fit the
    // wedge in singleCell and the 5, 2, 2 of cell 4 its tetWedge. Cell 12 has the counts of a hex
    // with one side split into two triangles: 8 points, 5 quads and 2 triangles. Cells 6 to 8 are
    // not compared.
    const std::vector<Expected> expected{{0, 8, 0, 6},  {1, 7, 2, 4},  {2, 6, 2, 3}, {3, 6, 2, 3},
                                         {4, 5, 2, 2},  {5, 5, 4, 1},  {9, 5, 4, 1}, {10, 4, 4, 0},
                                         {11, 4, 4, 0}, {12, 8, 2, 5}};
    for (const Expected& e : expected) {
        SCOPED_TRACE("cell " + std::to_string(e.cell));
        EXPECT_EQ(int(points[e.cell].size()), e.nPoints);
        EXPECT_EQ(triQuad[e.cell][0], e.nTriangles);
        EXPECT_EQ(triQuad[e.cell][1], e.nQuads);
    }
    ASSERT_EQ(m.patches.size(), 1u);
    EXPECT_EQ(m.patches[0].name, "walls");
    EXPECT_EQ(m.patches[0].type, "wall");
    EXPECT_EQ(m.patches[0].start + m.patches[0].size, int(m.faces.size()));
}

// A mesh with the total volume it should have. Zero skips the comparison of the total, but every
// cell must still have a positive volume.
struct OrientedMesh {
    std::string name;
    Mesh mesh;
    double volume;  // 0: not known in closed form
};

TEST(MeshBuilder, EveryFacePointsOutOfItsOwner)
{
    // The box has lengths 1, 2 and 3, hence volume 6. The prism has base area 1/2 and height 1,
    // the pyramid a third of its unit base times height 1, and the tetrahedron a third of 1/2.
    std::vector<OrientedMesh> meshes{{"hexBox", hexBox(2, 3, 4, 1, 2, 3), 6},
                                     {"mixedCellMesh", mixedCellMesh(), 0},
                                     {"hex", singleCell("hex"), 1},
                                     {"prism", singleCell("prism"), 0.5},
                                     {"pyr", singleCell("pyr"), 1.0 / 3},
                                     {"tet", singleCell("tet"), 1.0 / 6},
                                     {"wedge", singleCell("wedge"), 0},
                                     {"tetWedge", singleCell("tetWedge"), 0}};
    for (const OrientedMesh& om : meshes) {
        SCOPED_TRACE(om.name);
        const Mesh& m = om.mesh;
        const std::vector<Point> centres = cellPointMeans(m);
        for (std::size_t f = 0; f < m.faces.size(); ++f) {
            const FaceGeometry g = faceGeometry(m.points, m.faces[f]);
            // An internal face is tested against the direction from the owner's mean to the
            // neighbour's mean, a boundary face against the direction from the owner's mean to the
            // face itself.
            const Point& towards = f < m.neighbour.size() ? centres[m.neighbour[f]] : g.centre;
            EXPECT_GT(dot(g.normal, minus(towards, centres[m.owner[f]])), 0) << "face " << f;
        }
        // Internal faces cancel in the total, since each adds to one cell what it takes from
        // another. A wrong internal face can therefore show only in the cell volumes, which is why
        // they are checked one by one.
        double total = 0;
        for (double v : cellVolumes(m)) {
            EXPECT_GT(v, 0);
            total += v;
        }
        if (om.volume > 0) {
            EXPECT_NEAR(total, om.volume, 1e-12);
        }
    }
}

TEST(MeshBuilder, CommonFaceOrientedAlikeByBothCellsIsRefused)
{
    MeshBuilder b;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 2; ++j)
            for (int k = 0; k < 2; ++k) b.addPoint({double(i), double(j), double(k)});
    // Here k runs fastest, then j, then i, as in the loops above: p(1, 0, 0) is 4. The two cells
    // share the plane i = 1, with points 4 to 7.
    auto p = [](int i, int j, int k) { return k + 2 * (j + 2 * i); };
    auto hexAt = [&](int i) -> std::array<int, 8> {
        return {p(i, 0, 0), p(i + 1, 0, 0), p(i + 1, 1, 0), p(i, 1, 0),
                p(i, 0, 1), p(i + 1, 0, 1), p(i + 1, 1, 1), p(i, 1, 1)};
    };
    b.addHex(hexAt(0));
    // The second cell is a mirror image: its faces point into it.
    const auto h = hexAt(1);
    // Reversing both rings of four points turns the numbering inside out, so both cells go round
    // the common face in the same sense, where proper neighbours go round it in opposite senses.
    b.addHex({h[3], h[2], h[1], h[0], h[7], h[6], h[5], h[4]});
    // The cells are added outside this check, so the refusal must come from build(), once both
    // cells are known.
    EXPECT_THROW(b.build(), std::invalid_argument);
}

TEST(MeshBuilder, BoxPatchesHoldTheirSides)
{
    const Mesh m = hexBox(2, 3, 4, 2, 3, 4);
    const std::vector<std::string> names{"xMin", "xMax", "yMin", "yMax", "zMin", "zMax"};
    // Each size is the product of the cell counts along the other two axes: 3*4 on the x sides,
    // 2*4 on the y sides and 2*3 on the z sides.
    const std::vector<int> sizes{12, 12, 8, 8, 6, 6};
    ASSERT_EQ(m.patches.size(), names.size());
    // Boundary faces follow the internal ones, and each patch must begin where the one before it
    // ended.
    int start = int(m.neighbour.size());
    for (std::size_t p = 0; p < names.size(); ++p) {
        SCOPED_TRACE(names[p]);
        const Patch& patch = m.patches[p];
        EXPECT_EQ(patch.name, names[p]);
        EXPECT_EQ(patch.type, "patch");
        EXPECT_EQ(patch.start, start);
        EXPECT_EQ(patch.size, sizes[p]);
        start += patch.size;
        // Patches come in pairs for each axis, the even one on the low side with its normal along
        // -axis, the odd one on the high side. The box is 2, 3 and 4 long, so the high side lies
        // at axis + 2.
        const int axis = int(p / 2);
        const double side = p % 2 ? 1 : -1;
        for (int f = patch.start; f < patch.start + patch.size; ++f) {
            const FaceGeometry g = faceGeometry(m.points, m.faces[f]);
            EXPECT_NEAR(g.normal[axis], side, 1e-12);
            EXPECT_NEAR(g.centre[axis], p % 2 ? axis + 2 : 0, 1e-12);
        }
    }
    EXPECT_EQ(start, int(m.faces.size()));
}

TEST(MeshBuilder, FirstAcceptingPatchWinsAndDefaultTakesTheRest)
{
    // The first argument is the face centre. Cells are 0.5 wide in x, so centres on the other
    // sides reach at most 0.75, and the limit of 0.99 picks just the side at x = 1 without an
    // exact comparison.
    auto atXMax = [](const Point& c, const Point&) { return c[0] > 0.99; };
    auto build = [&](const std::string& defaultName) {
        MeshBuilder b;
        b.addHexBlock(2, 2, 1, {0, 0, 0}, {1, 1, 1});
        b.addPatch("outlet", "patch", atXMax);
        // Has the same condition as "outlet", so it would take the same two faces if the order of
        // the patches did not decide.
        b.addPatch("unused", "wall", atXMax);
        b.setDefaultPatch(defaultName, "symmetryPlane");
        return b.build();
    };

    // The default name is new here, so a third patch is appended with the default type. The block
    // has 16 boundary faces: two go to "outlet" and 14 are left.
    const Mesh appended = build("sides");
    ASSERT_EQ(appended.patches.size(), 3u);
    EXPECT_EQ(appended.patches[0].size, 2);
    EXPECT_EQ(appended.patches[1].name, "unused");
    EXPECT_EQ(appended.patches[1].size, 0);
    // An empty patch keeps its place and starts where the patch before it ends.
    EXPECT_EQ(appended.patches[1].start, appended.patches[0].start + 2);
    EXPECT_EQ(appended.patches[2].name, "sides");
    EXPECT_EQ(appended.patches[2].type, "symmetryPlane");
    EXPECT_EQ(appended.patches[2].size, 14);

    // The default name now matches an existing patch. That patch takes the remaining faces and
    // keeps its own type "wall", so no third patch appears and "symmetryPlane" is not used.
    const Mesh merged = build("unused");
    ASSERT_EQ(merged.patches.size(), 2u);
    EXPECT_EQ(merged.patches[1].type, "wall");
    EXPECT_EQ(merged.patches[1].size, 14);
    // Faces within a patch stay sorted by owner even when they got there by default. Equal owners
    // are allowed because a cell can have several faces on one patch.
    for (int f = merged.patches[1].start + 1; f < int(merged.faces.size()); ++f)
        EXPECT_LE(merged.owner[f - 1], merged.owner[f]);
}

// ---------------------------------------------------------------- CaseWriter

class CaseWriterFiles : public ::testing::Test {
protected:
    std::string caseDir(const std::string& name) const { return root_.path(name); }

    static std::string read(const fs::path& path)
    {
        // Binary mode keeps the bytes as they are on disk, which the raw lists need. If the file
        // cannot be opened the test is marked as failed and an empty string comes back.
        std::ifstream in(path, std::ios::binary);
        EXPECT_TRUE(in) << path;
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }

    static std::string gunzip(const fs::path& path)
    {
        gzFile gz = gzopen(path.string().c_str(), "rb");
        EXPECT_NE(gz, nullptr) << path;
        std::string text;
        char buf[4096];
        // gzread returns 0 at the end and a negative number on an error, and both end the loop. A
        // null handle skips the reading and the closing.
        for (int n; gz && (n = gzread(gz, buf, sizeof buf)) > 0;) text.append(buf, n);
        if (gz) gzclose(gz);
        return text;
    }

    // The body after the header dictionary.
    static std::string body(const std::string& file) { return file.substr(file.find("\n}\n") + 3); }

    // The numbers of the binary list of nComp-tuples that starts at the first "N(" of the body.
    template <class T>
    static std::vector<T> binaryList(const std::string& file, std::size_t nComp = 1)
    {
        // Dropping the header first matters, since the count is read from the start of the body.
        // The first parenthesis there comes before the raw numbers, so a data byte that happens to
        // equal '(' cannot be mistaken for it.
        const std::string b = body(file);
        const std::size_t open = b.find('(');
        std::size_t n = 0;
        const std::size_t first = b.find_first_not_of('\n');
        std::from_chars(b.data() + first, b.data() + open, n);
        // The count in the file is of tuples: 12 points with nComp = 3 give 36 numbers.
        n *= nComp;
        std::vector<T> values(n);
        std::memcpy(values.data(), b.data() + open + 1, n * sizeof(T));
        // The list must close right after the last number, so an element width other than
        // sizeof(T) normally shows up here.
        EXPECT_EQ(b[open + 1 + n * sizeof(T)], ')');
        return values;
    }

    testSupport::scratchDir root_;
};

TEST_F(CaseWriterFiles, AsciiMeshFiles)
{
    CaseWriter w(caseDir("c"));
    w.writeMesh(hexBox(2, 1, 1));
    const fs::path mesh = fs::path(w.dir()) / "constant/polyMesh";

    const std::string faces = read(mesh / "faces");
    // Searching backwards from position 0 can match only at the start, so a result of 0 means that
    // the text begins with this header.
    EXPECT_EQ(faces.rfind("VeskFile\n{\n    version     2.0;\n    format      ascii;\n"
                          "    class       faceList;\n    location    \"constant/polyMesh\";\n"
                          "    object      faces;\n}\n", 0), 0u);
    // Points are numbered with x fastest, then y, then z. The first face, 1 4 10 7, is the
    // internal one at x = 0.5 with its normal along +x. The next two are the xMin and xMax sides.
    EXPECT_EQ(body(faces).rfind("\n11\n(\n4(1 4 10 7)\n4(3 0 6 9)\n4(2 5 11 8)\n", 0), 0u);
    // The internal face belongs to cell 0, xMin to cell 0 and xMax to cell 1. The four remaining
    // sides have one face of each cell, hence 0 1 four times.
    EXPECT_EQ(body(read(mesh / "owner")), "\n11\n(\n0\n0\n1\n0\n1\n0\n1\n0\n1\n0\n1\n)\n");
    EXPECT_EQ(body(read(mesh / "neighbour")), "\n1\n(\n1\n)\n");
    // xMax starts at face 2, after one internal face and the single face of xMin.
    EXPECT_NE(read(mesh / "boundary").find("    xMax\n    {\n        type            patch;\n"
                                           "        nFaces          1;\n        startFace       2;\n    }\n"),
              std::string::npos);
    EXPECT_EQ(body(read(mesh / "points")).rfind("\n12\n(\n(0 0 0)\n(0.5 0 0)\n(1 0 0)\n(0 1 0)\n", 0), 0u);
}

TEST_F(CaseWriterFiles, AsciiCompactFaces)
{
    WriteOptions opt;
    opt.compactFaces = true;
    CaseWriter w(caseDir("c"), opt);
    w.writeMesh(hexBox(2, 1, 1));
    const std::string faces = read(fs::path(w.dir()) / "constant/polyMesh/faces");
    EXPECT_NE(faces.find("class       faceCompactList;"), std::string::npos);
    // The compact form has two lists. The first holds offsets, one more than the 11 faces, so face
    // f takes the labels from offset f up to offset f + 1.
    EXPECT_EQ(body(faces).rfind("\n12\n(\n0\n4\n8\n", 0), 0u);
    // The second list holds the labels of all faces end to end: 11 faces of 4 points make 44.
    EXPECT_NE(body(faces).find(")\n\n44\n(\n1\n4\n10\n7\n3\n0\n6\n9\n"), std::string::npos);
}

TEST_F(CaseWriterFiles, BinaryListsFollowTheArch)
{
    struct Case {
        bool label64, scalar32;
        std::string arch;
    };
    for (const Case& c : {Case{false, false, "LSB;label=32;scalar=64"}, Case{true, false, "LSB;label=64;scalar=64"},
                          Case{false, true, "LSB;label=32;scalar=32"}}) {
        SCOPED_TRACE(c.arch);
        WriteOptions opt;
        opt.format = Format::binary;
        opt.label64 = c.label64;
        opt.scalar32 = c.scalar32;
        // Takes "label=32" and "scalar=64" out of the arch string and drops the semicolons, so
        // each case gets its own directory.
        CaseWriter w(caseDir(c.arch.substr(4, 8) + c.arch.substr(13)), opt);
        // 0.3, 0.1 and 1/3 have no exact binary form, so rounding to float changes them and the
        // two scalar widths can be told apart.
        const Mesh m = hexBox(2, 1, 1, 0.3, 0.1, 1.0 / 3);
        w.writeMesh(m);
        const fs::path mesh = fs::path(w.dir()) / "constant/polyMesh";

        const std::string owner = read(mesh / "owner");
        EXPECT_NE(owner.find("    format      binary;\n    arch        \"" + c.arch + "\";\n"), std::string::npos);
        // Both label widths are widened to one type, so a single comparison serves either case.
        std::vector<long long> labels;
        if (c.label64)
            for (std::int64_t v : binaryList<std::int64_t>(owner)) labels.push_back(v);
        else
            for (std::int32_t v : binaryList<std::int32_t>(owner)) labels.push_back(v);
        EXPECT_EQ(labels, std::vector<long long>(m.owner.begin(), m.owner.end()));

        const std::string points = read(mesh / "points");
        std::vector<double> coords;
        if (c.scalar32)
            for (float v : binaryList<float>(points, 3)) coords.push_back(v);
        else
            for (double v : binaryList<double>(points, 3)) coords.push_back(v);
        ASSERT_EQ(coords.size(), 3 * m.points.size());
        // The comparison is exact: a 32-bit file must hold the coordinate rounded once to float, a
        // 64-bit file the very same double.
        for (std::size_t i = 0; i < coords.size(); ++i)
            EXPECT_EQ(coords[i], c.scalar32 ? double(float(m.points[i / 3][i % 3])) : m.points[i / 3][i % 3]);

        // Binary output uses the compact face list although compactFaces is not set here.
        EXPECT_NE(read(mesh / "faces").find("class       faceCompactList;"), std::string::npos);
    }
}

TEST_F(CaseWriterFiles, GzipWritesTheSameContentsCompressed)
{
    const Mesh m = hexBox(3, 2, 1);
    CaseWriter plain(caseDir("plain"));
    WriteOptions opt;
    opt.gzip = true;
    CaseWriter zipped(caseDir("zipped"), opt);
    for (CaseWriter* w : {&plain, &zipped}) {
        w->writeControlDict();
        w->writeMesh(m);
        w->writeSet("cellSet", "s", {2, 0});
    }
    // With gzip on, controlDict still appears under its plain name.
    EXPECT_TRUE(fs::exists(fs::path(zipped.dir()) / "system/controlDict"));
    for (const std::string file : {"constant/polyMesh/faces", "constant/polyMesh/boundary", "constant/polyMesh/sets/s"}) {
        SCOPED_TRACE(file);
        // The compressed file replaces the plain one, so the two must not stand side by side.
        EXPECT_FALSE(fs::exists(fs::path(zipped.dir()) / file));
        EXPECT_EQ(gunzip(fs::path(zipped.dir()) / (file + ".gz")), read(fs::path(plain.dir()) / file));
    }
}

TEST_F(CaseWriterFiles, AsciiScalarsRoundTripExactly)
{
    // Covers values that decimal text easily spoils: fractions without an exact binary form, very
    // large and very small exponents, the sign of a negative zero, and 5e-324, the smallest
    // positive double.
    const std::vector<Point> pts{{0.1, 1.0 / 3, -2.5e10}, {1e-300, 6.02214076e23, -0.0}, {2.0 / 3, 1e22, 5e-324}};
    CaseWriter w(caseDir("c"));
    w.writePoints(pts, "0.5");
    std::istringstream in(body(read(fs::path(w.dir()) / "0.5/polyMesh/points")));
    std::string line;
    // The body opens with an empty line, then the count, then the opening parenthesis on its own
    // line. The three reads step over these to reach the first point.
    std::getline(in, line);
    std::getline(in, line);
    EXPECT_EQ(line, "3");
    std::getline(in, line);
    for (const Point& p : pts) {
        ASSERT_TRUE(std::getline(in, line));
        ASSERT_EQ(line.front(), '(');
        const char* s = line.data() + 1;
        for (double expected : p) {
            double v = 0;
            const auto r = std::from_chars(s, line.data() + line.size(), v);
            ASSERT_EQ(r.ec, std::errc()) << line;
            // Bytes are compared because -0.0 == 0.0 is true, so a lost sign would go unseen.
            EXPECT_EQ(std::memcmp(&v, &expected, sizeof v), 0) << line;
            // from_chars does not skip spaces, so the pointer must step over the one separator
            // after each number.
            s = r.ptr + 1;
        }
    }
    EXPECT_NE(read(fs::path(w.dir()) / "0.5/polyMesh/points").find("(0.1 0.3333333333333333 -2.5e+10)"),
              std::string::npos);
}

TEST_F(CaseWriterFiles, FieldEntries)
{
    CaseWriter w(caseDir("c"));
    // Values are a flat list with the component count before it. The flag after the count marks
    // the field as uniform, in which case the list holds a single tuple.
    CaseWriter::Field u{"volVectorField", "U", 3, true, {0, 0, 0}, {}};
    // The first flag of a patch says whether a value entry is written, the second whether it is
    // uniform. The six numbers of "walls" thus become a list of two vectors.
    u.boundary = {{"lid", "fixedValue", true, true, {1, 0, 0}},
                  {"outlet", "zeroGradient", false, false, {}},
                  {"walls", "calculated", true, false, {1, 2, 3, 4.5, 5, 6}}};
    w.writeField("0", u);
    const std::string text = read(fs::path(w.dir()) / "0/U");
    EXPECT_NE(text.find("class       volVectorField;\n    location    \"0\";\n    object      U;\n"), std::string::npos);
    EXPECT_NE(text.find("\ninternalField   uniform (0 0 0);\n"), std::string::npos);
    EXPECT_NE(text.find("    lid\n    {\n        type            fixedValue;\n"
                        "        value           uniform (1 0 0);\n    }\n"),
              std::string::npos);
    EXPECT_NE(text.find("    outlet\n    {\n        type            zeroGradient;\n    }\n"), std::string::npos);
    EXPECT_NE(text.find("value           nonuniform List<vector> 2\n(\n(1 2 3)\n(4.5 5 6)\n);\n"),
              std::string::npos);

    // A spherical tensor has one component but is still written in parentheses, as (2).
    w.writeField("0", {"volSphericalTensorField", "T", 1, false, {2, 3}, {}});
    EXPECT_NE(read(fs::path(w.dir()) / "0/T").find("internalField   nonuniform List<sphericalTensor> 2\n(\n(2)\n(3)\n);"),
              std::string::npos);

    // Two numbers cannot be divided into tuples of three, so the field is refused.
    EXPECT_THROW(w.writeField("0", {"volVectorField", "V", 3, false, {1, 2}, {}}), std::invalid_argument);
}

TEST_F(CaseWriterFiles, BinaryFieldKeepsUniformAsText)
{
    WriteOptions opt;
    opt.format = Format::binary;
    CaseWriter w(caseDir("c"), opt);
    w.writeField("1", {"pointScalarField", "p", 1, false, {0.5, -1, 7}, {{"inlet", "fixedValue", true, true, {2}}}});
    const std::string text = read(fs::path(w.dir()) / "1/p");
    const std::size_t list = text.find("internalField   nonuniform List<scalar> 3(");
    // Must stop the test on failure, since the copy below computes its source address from this
    // position.
    ASSERT_NE(list, std::string::npos);
    double values[3];
    std::memcpy(values, text.data() + text.find('(', list) + 1, sizeof values);
    EXPECT_EQ(values[0], 0.5);
    EXPECT_EQ(values[1], -1);
    EXPECT_EQ(values[2], 7);
    EXPECT_NE(text.find("value           uniform 2;"), std::string::npos);
}

TEST_F(CaseWriterFiles, ZonesSetsAndClouds)
{
    CaseWriter w(caseDir("c"));
    // The second zone gives no flip flags, and the file must then hold a 0 for its face.
    w.writeFaceZones({{"lid", {4, 7}, {false, true}}, {"plain", {1}, {}}});
    const std::string zones = read(fs::path(w.dir()) / "constant/polyMesh/faceZones");
    EXPECT_NE(zones.find("class       regIOobject;"), std::string::npos);
    EXPECT_NE(zones.find("lid\n{\n    type faceZone;\n    faceLabels List<label> 2\n(\n4\n7\n);\n"
                         "    flipMap List<bool> 2\n(\n0\n1\n);\n}\n"),
              std::string::npos);
    EXPECT_NE(zones.find("flipMap List<bool> 1\n(\n0\n);"), std::string::npos);

    // The label 3 is given twice: a set is written in the order given, with its duplicates.
    w.writeSet("pointSet", "corners", {3, 1, 3}, "0.5");
    const std::string set = read(fs::path(w.dir()) / "0.5/polyMesh/sets/corners");
    EXPECT_NE(set.find("class       pointSet;\n    location    \"0.5/polyMesh/sets\";\n    object      corners;"),
              std::string::npos);
    EXPECT_EQ(body(set), "\n3\n(\n3\n1\n3\n)\n");

    // Each position is followed by its entry from the label list passed last.
    w.writeCloudPositions("0.5", "cloud", {{0.5, 0.25, 0}, {1, 2, 3}}, {3, 0});
    EXPECT_EQ(body(read(fs::path(w.dir()) / "0.5/lagrangian/cloud/positions")), "\n2\n(\n(0.5 0.25 0) 3\n(1 2 3) 0\n)\n");

    WriteOptions opt;
    opt.format = Format::binary;
    CaseWriter binary(caseDir("b"), opt);
    binary.writeCloudField("0.5", "cloud", "labelField", "origId", 1, {7, 11});
    EXPECT_EQ(binaryList<std::int32_t>(read(fs::path(binary.dir()) / "0.5/lagrangian/cloud/origId")),
              (std::vector<std::int32_t>{7, 11}));
    binary.writeFaceZones({{"lid", {4, 7}, {false, true}}});
    const std::string binaryZones = read(fs::path(binary.dir()) / "constant/polyMesh/faceZones");
    // A flag takes one byte in binary. The text contains a zero byte, at which a plain C string
    // would end, so the length is passed explicitly, less the literal's own terminator.
    EXPECT_NE(binaryZones.find(std::string("flipMap List<bool> 2(\0\1);", sizeof "flipMap List<bool> 2(\0\1);" - 1)), std::string::npos);
}

TEST_F(CaseWriterFiles, RawBodyFollowsTheHeader)
{
    CaseWriter w(caseDir("c"));
    // The format passed here decides what the header says, although the writer itself was made
    // with default options. The body is copied unchanged, even though it is text.
    w.writeRaw("0/p", "volScalarField", "internalField uniform;\n", Format::binary);
    const std::string text = read(fs::path(w.dir()) / "0/p");
    EXPECT_NE(text.find("    format      binary;\n    arch        \"LSB;label=32;scalar=64\";\n"), std::string::npos);
    EXPECT_EQ(body(text), "internalField uniform;\n");
}

}  // namespace
