/*
 * Checks how cells are matched to the known cell models and in which order their points are given.
 * Cells come from written cases or, for shapes that may not close, from a mesh built directly out
 * of points and faces. A recognised cell must point to the model that the lookup returns, and an
 * unrecognised one has a null model. In both cases its shape must list the cell's points without
 * repeats, which cellPoints supplies independently from the faces.
 */
#include "meshTestCase.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace {

using namespace meshTest;
using Vesk::label;

// Gathers the points of a cell's faces; the set drops the repeats, so the 24 face corners of a
// hexahedron leave 8 points.
std::set<label> cellPoints(const Vesk::polyMesh& mesh, label c)
{
    std::set<label> points;
    for (const label f : mesh.cells()[c]) points.insert(mesh.faces()[f].begin(), mesh.faces()[f].end());
    return points;
}

TEST(CellModeller, LooksUpTheSixModels)
{
    const std::vector<std::pair<std::string, label>> models{
        {"hex", 8}, {"wedge", 7}, {"prism", 6}, {"tetWedge", 5}, {"pyr", 5}, {"tet", 4}};
    for (const auto& [name, nPoints] : models) {
        const Vesk::cellModel* model = Vesk::cellModeller::lookup(name);
        ASSERT_NE(model, nullptr) << name;
        EXPECT_EQ(model->name(), name);
        EXPECT_EQ(model->nPoints(), nPoints);
        // A second lookup must give the same address, since other tests compare models by pointer.
        EXPECT_EQ(Vesk::cellModeller::lookup(name), model);
    }
    EXPECT_EQ(Vesk::cellModeller::lookup("polyhedron"), nullptr);
}

// The mixed mesh holds each model, as owner of some faces and neighbour of others.
TEST_F(CaseTest, EachModelIsRecognised)
{
    writeCase(caseWriter::mixedCellMesh());
    // Indexed by cell. The last entry is null for the one cell that fits no model.
    const std::vector<const char*> expected{"hex", "wedge", "prism", "prism", "tetWedge", "pyr", "pyr",
                                            "pyr", "pyr", "pyr", "tet", "tet", nullptr};
    const Vesk::cellShapeList& shapes = mesh().cellShapes();
    ASSERT_EQ(shapes.size(), expected.size());
    for (label c = 0; c < label(shapes.size()); ++c) {
        SCOPED_TRACE("cell " + std::to_string(c));
        const Vesk::cellShape& shape = shapes[c];
        if (!expected[c]) {
            EXPECT_EQ(shape.modelPtr(), nullptr);
        } else {
            EXPECT_EQ(shape.modelPtr(), Vesk::cellModeller::lookup(expected[c]));
            // Stops before model() is used on a shape without one.
            ASSERT_NE(shape.modelPtr(), nullptr);
            EXPECT_EQ(label(shape.size()), shape.model().nPoints());
        }
        EXPECT_EQ(std::set<label>(shape.begin(), shape.end()), cellPoints(mesh(), c));
        // The set comparison above would miss a point listed twice, so the number of distinct
        // points must also equal the shape's length.
        EXPECT_EQ(std::set<label>(shape.begin(), shape.end()).size(), shape.size());
    }
}

// The hexahedra of a block come out in the block's own corner order, up to a turn about the
// vertical: bottom counter-clockwise seen from the top, each top corner above its bottom corner.
TEST_F(CaseTest, HexOrderFollowsTheFaceOrientation)
{
    writeCase(caseWriter::hexBox(3, 2, 2));
    for (label c = 0; c < mesh().nCells(); ++c) {
        const Vesk::cellShape& s = mesh().cellShapes()[c];
        ASSERT_EQ(s.modelPtr(), Vesk::cellModeller::lookup("hex"));
        const Vesk::pointField& p = mesh().points();
        // The operator ^ is the cross product and & the dot product. up is the normal of the
        // bottom, taken from corners 0, 1 and 3, and points towards corner 4 when the bottom runs
        // counter-clockwise seen from the top.
        const Vesk::vector up = (p[s[1]] - p[s[0]]) ^ (p[s[3]] - p[s[0]]);
        EXPECT_GT(up & (p[s[4]] - p[s[0]]), 0) << "cell " << c;
        for (int i = 0; i < 4; ++i) {
            const Vesk::vector edge = p[s[4 + i]] - p[s[i]];
            // A zero cross product means that the edge from corner i to corner 4 + i is parallel
            // to up.
            EXPECT_NEAR(Vesk::mag(edge ^ up), 0, 1e-12) << "cell " << c << " corner " << i;
        }
    }
}


// * * * * * * * * * * * * * * * * * Polyhedra * * * * * * * * * * * * * * * * //

struct PolyCell {
    const char* name;
    std::vector<caseWriter::Point> points;
    std::vector<caseWriter::Face> faces;  // outward
};

class PolyhedronTest : public CaseTest, public ::testing::WithParamInterface<PolyCell> {};

// Built from components: some of these cells do not close up, which the case writer would refuse.
TEST_P(PolyhedronTest, FitsNoModel)
{
    const PolyCell& cell = GetParam();
    Vesk::pointField points;
    for (const auto& p : cell.points) points.push_back(toPoint(p));
    Vesk::faceList faces;
    for (const auto& f : cell.faces) faces.append(f.begin(), f.end());
    const label nFaces = label(faces.size());

    // This case supplies the surroundings for meshObject; its own hexahedron is not tested.
    writeCase(caseWriter::hexBox(1, 1, 1));
    // Cell 0 owns each face and the neighbour list is empty, so the faces are all boundary faces
    // and fit in one patch.
    const Vesk::fvMesh mesh(meshObject(false), std::move(points), std::move(faces), Vesk::labelList(nFaces, 0),
                            Vesk::labelList(), {{"walls", "wall", 0, nFaces}});
    ASSERT_EQ(mesh.nCells(), 1);
    const Vesk::cellShape& shape = mesh.cellShapes()[0];
    EXPECT_EQ(shape.modelPtr(), nullptr);
    EXPECT_EQ(std::set<label>(shape.begin(), shape.end()), cellPoints(mesh, 0));
    EXPECT_EQ(std::set<label>(shape.begin(), shape.end()).size(), shape.size());
}

std::vector<caseWriter::Point> pentagonalPrismPoints()
{
    std::vector<caseWriter::Point> points;
    // Points 0 to 4 form the bottom ring and 5 to 9 the top one, point i + 5 above point i.
    for (double z : {0.0, 1.0})
        for (int i = 0; i < 5; ++i)
            points.push_back({std::cos(2 * M_PI * i / 5), std::sin(2 * M_PI * i / 5), z});
    return points;
}

const std::vector<caseWriter::Point> cube{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0},
                                          {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};

std::vector<caseWriter::Point> cubeWithTopMidpoints()
{
    std::vector<caseWriter::Point> points = cube;
    // Point 8 halves the top edge from 4 to 5 and point 9 the one from 7 to 6. The two sides along
    // these edges therefore become pentagons.
    points.push_back({0.5, 0, 1});
    points.push_back({0.5, 1, 1});
    return points;
}

// Several of these cells come close to a model, so counting is not enough to reject them.
// sixQuadsNotClosing has the 6 quadrilaterals and 8 points of a hex, and prismWithInwardSides has
// the face and point counts of a prism. The split hexahedra differ in having 7 faces, and
// fourTrianglesNotClosing in having 5 points.
INSTANTIATE_TEST_SUITE_P(
    Cells, PolyhedronTest,
    ::testing::Values(
        PolyCell{"pentagonalPrism", pentagonalPrismPoints(),
                 {{4, 3, 2, 1, 0}, {5, 6, 7, 8, 9}, {0, 1, 6, 5}, {1, 2, 7, 6}, {2, 3, 8, 7}, {3, 4, 9, 8},
                  {4, 0, 5, 9}}},
        PolyCell{"hexWithFaceSplitInTwoTriangles", cube,
                 {{0, 3, 2}, {0, 2, 1}, {4, 5, 6, 7}, {0, 1, 5, 4}, {1, 2, 6, 5}, {2, 3, 7, 6}, {3, 0, 4, 7}}},
        PolyCell{"hexWithFaceSplitInTwoQuads", cubeWithTopMidpoints(),
                 {{0, 3, 2, 1}, {4, 8, 9, 7}, {8, 5, 6, 9}, {0, 1, 5, 8, 4}, {1, 2, 6, 5}, {2, 3, 7, 9, 6},
                  {3, 0, 4, 7}}},
        // Six quadrilaterals over a hex's points, the top one twisted: its edges meet no side.
        PolyCell{"sixQuadsNotClosing", cube,
                 {{0, 3, 2, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {1, 2, 6, 5}, {2, 3, 7, 6}, {3, 0, 4, 7}}},
        // A tet's faces with one corner moved to a fifth point.
        PolyCell{"fourTrianglesNotClosing", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 1, 1}},
                 {{0, 2, 1}, {0, 1, 3}, {1, 2, 3}, {2, 0, 4}}},
        // A prism whose side faces run the wrong way round.
        PolyCell{"prismWithInwardSides", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 1}, {0, 1, 1}},
                 {{0, 2, 1}, {3, 4, 5}, {3, 4, 1, 0}, {4, 5, 2, 1}, {5, 3, 0, 2}}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
