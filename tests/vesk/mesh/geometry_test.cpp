#include "cellCentres.h"
#include "primitivePatch.h"

#include <cstring>
#include <random>

#include "meshTestCase.h"

namespace {

using namespace meshTest;
using Vesk::label;
using Vesk::point;

struct FaceCase {
    const char* name;
    Vesk::pointField points;
    Vesk::labelList labels;
    point centre;
    Vesk::vector areaNormal;
};

class FaceGeometryTest : public ::testing::TestWithParam<FaceCase> {};

// Centres are area-weighted, not the points' average; the normal follows the point order.
TEST_P(FaceGeometryTest, CentreAndAreaMatchHandValues)
{
    const FaceCase& c = GetParam();
    const Vesk::face face(c.labels);
    expectNear(face.centre(c.points), c.centre);
    expectNear(face.areaNormal(c.points), c.areaNormal);
    const double area = Vesk::mag(c.areaNormal);
    expectNear(face.unitNormal(c.points), c.areaNormal / area);

    const Vesk::labelList reversedLabels(face.rbegin(), face.rend());
    const Vesk::face reversed(reversedLabels);
    expectNear(reversed.centre(c.points), c.centre);
    expectNear(reversed.areaNormal(c.points), -1.0 * c.areaNormal);
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, FaceGeometryTest,
    ::testing::Values(
        FaceCase{"triangle", {{0, 0, 1}, {3, 0, 1}, {0, 3, 1}}, {0, 1, 2}, {1, 1, 1}, {0, 0, 4.5}},
        // A unit square with a triangle on its right: centroid (7/9, 4/9), points' average (3/4, 1/2).
        FaceCase{"trapezoid", {{0, 0, 0}, {2, 0, 0}, {1, 1, 0}, {0, 1, 0}}, {0, 1, 2, 3},
                 {7.0 / 9, 4.0 / 9, 0}, {0, 0, 1.5}},
        // A 2x1 rectangle with a roof of height 1, upright in the x-z plane: centroid at height 7/9.
        FaceCase{"house", {{0, 5, 0}, {2, 5, 0}, {2, 5, 1}, {1, 5, 2}, {0, 5, 1}}, {0, 1, 2, 3, 4},
                 {1, 5, 7.0 / 9}, {0, -3, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

// Separate cells with known centroids: skewed pyramid, tet, prism, trapezoidal hex, a cube as a
// polyhedron of seven faces.
TEST_F(CaseTest, CellCentresAreVolumeCentroids)
{
    caseWriter::MeshBuilder b;
    auto points = [&](std::initializer_list<caseWriter::Point> ps) {
        std::vector<int> labels;
        for (const auto& p : ps) labels.push_back(b.addPoint(p));
        return labels;
    };
    {
        const auto p = points({{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}, {0.5, 0.5, 3}});
        b.addPyramid({p[0], p[1], p[2], p[3], p[4]});
    }
    {
        const auto p = points({{10, 0, 0}, {12, 0, 0}, {10, 4, 0}, {10, 0, 8}});
        b.addTet({p[0], p[1], p[2], p[3]});
    }
    {
        const auto p = points({{20, 0, 0}, {23, 0, 0}, {20, 3, 0}, {20, 0, 2}, {23, 0, 2}, {20, 3, 2}});
        b.addPrism({p[0], p[1], p[2], p[3], p[4], p[5]});
    }
    {
        const auto p = points({{30, 0, 0}, {32, 0, 0}, {31, 1, 0}, {30, 1, 0},
                               {30, 0, 1}, {32, 0, 1}, {31, 1, 1}, {30, 1, 1}});
        b.addHex({p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7]});
    }
    {
        // The bottom of a unit cube split into two triangles.
        const auto p = points({{40, 0, 0}, {41, 0, 0}, {41, 1, 0}, {40, 1, 0},
                               {40, 0, 1}, {41, 0, 1}, {41, 1, 1}, {40, 1, 1}});
        b.addCell({{p[0], p[2], p[1]}, {p[0], p[3], p[2]}, {p[4], p[5], p[6], p[7]}, {p[0], p[1], p[5], p[4]},
                   {p[1], p[2], p[6], p[5]}, {p[2], p[3], p[7], p[6]}, {p[3], p[0], p[4], p[7]}});
    }
    const caseWriter::Mesh m = b.build();
    writeCase(m);

    const Vesk::vectorField& C = mesh().C();
    ASSERT_EQ(C.size(), 5u);
    expectNear(C[0], {0.875, 0.875, 0.75});
    expectNear(C[1], {10.5, 1, 2});
    expectNear(C[2], {21, 1, 1});
    expectNear(C[3], {30 + 7.0 / 9, 4.0 / 9, 0.5});
    expectNear(C[4], {40.5, 0.5, 0.5});
}

// The mesh's face geometry agrees with the case writer's own, face by face, on a mesh of every kind
// of cell and face.
TEST_F(CaseTest, MeshFaceGeometryIsPerFace)
{
    const caseWriter::Mesh m = caseWriter::mixedCellMesh();
    writeCase(m);
    const Vesk::vectorField& centres = mesh().faceCentres();
    const Vesk::vectorField& areas = mesh().faceAreas();
    ASSERT_EQ(centres.size(), m.faces.size());
    for (std::size_t f = 0; f < m.faces.size(); ++f) {
        SCOPED_TRACE("face " + std::to_string(f));
        const caseWriter::FaceGeometry g = caseWriter::faceGeometry(m.points, m.faces[f]);
        expectNear(centres[f], toPoint(g.centre));
        expectNear(areas[f], g.area * toPoint(g.normal));
    }
}

// Faces worked out together give each face bit for bit what it gets alone, whatever it is
// batched with: faces of every size from three to seven points, warped and flat ones, one of no
// area, more sizes at once than batches are open for, and batches left part full.
TEST(FaceList, FacesWorkedOutTogetherMatchEachAloneBitForBit)
{
    std::mt19937 random(7);
    std::uniform_real_distribution<double> coordinate(-1.0, 1.0);
    Vesk::pointField points(200);
    for (point& p : points) p = point(coordinate(random), coordinate(random), 3 + coordinate(random));
    points[199] = points[198];

    Vesk::faceList faces;
    const std::vector<std::size_t> sizes{4, 4, 3, 5, 4, 6, 7, 4, 3, 4, 4, 5, 3, 6, 4, 4, 4, 7, 3};
    label next = 0;
    for (const std::size_t n : sizes) {
        Vesk::labelList f(n);
        for (label& l : f) l = next++ % 198;
        faces.append(f.begin(), f.end());
    }
    const Vesk::labelList noArea{198, 199, 198, 199};
    faces.append(noArea.begin(), noArea.end());

    for (const Vesk::labelList& order : {Vesk::labelList{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12,
                                                         13, 14, 15, 16, 17, 18, 19},
                                         Vesk::labelList{19, 4, 1, 17, 3, 0, 9, 12}}) {
        std::vector<point> centres(order.size());
        std::vector<Vesk::vector> areas(order.size());
        faces.centresAndAreaNormals(order.data(), order.size(), points, centres.data(),
                                    areas.data());
        for (std::size_t i = 0; i < order.size(); ++i) {
            SCOPED_TRACE("face " + std::to_string(order[i]));
            point centre;
            Vesk::vector area;
            faces[order[i]].centreAndAreaNormal(points, centre, area);
            EXPECT_EQ(std::memcmp(&centres[i], &centre, sizeof(point)), 0);
            EXPECT_EQ(std::memcmp(&areas[i], &area, sizeof(Vesk::vector)), 0);
        }
    }
}

// Cells worked out together give each cell bit for bit the centre it gets alone, whatever it is
// batched with: cells of four to fourteen faces (more than a batch takes), faces pointing in and
// out, a flat cell of no volume, more face counts at once than batches are open for, and batches
// left part full.
TEST(CellCentres, CellsWorkedOutTogetherMatchEachAloneBitForBit)
{
    std::mt19937 random(11);
    std::uniform_real_distribution<double> coordinate(-1.0, 1.0);
    const std::vector<std::size_t> sizes{6, 6, 4, 5, 6, 8, 14, 6, 4, 6, 7, 5, 9, 6, 6, 6, 13, 4, 6};
    std::vector<std::vector<Vesk::cellFace>> cells;
    for (const std::size_t n : sizes) {
        std::vector<Vesk::cellFace> faces(n);
        for (std::size_t i = 0; i < n; ++i) {
            faces[i].centre = point(coordinate(random), coordinate(random), 2 + coordinate(random));
            faces[i].area = Vesk::vector(coordinate(random), coordinate(random), coordinate(random));
            faces[i].out = (i + n) % 3 != 0;
        }
        cells.push_back(faces);
    }
    std::vector<Vesk::cellFace> flat(6);
    for (Vesk::cellFace& f : flat) {
        f.centre = point(coordinate(random), coordinate(random), 0);
        f.area = Vesk::vector(0, 0, 0);
        f.out = true;
    }
    cells.push_back(flat);

    std::vector<point> centres(cells.size());
    {
        Vesk::cellCentreBatches batches(centres.data());
        for (std::size_t c = 0; c < cells.size(); ++c) {
            Vesk::cellFace* room = batches.next(label(c), cells[c].size());
            std::copy(cells[c].begin(), cells[c].end(), room);
        }
        batches.flush();
    }
    for (std::size_t c = 0; c < cells.size(); ++c) {
        SCOPED_TRACE("cell " + std::to_string(c));
        const point alone = Vesk::cellCentre(cells[c].data(), cells[c].size());
        EXPECT_EQ(std::memcmp(&centres[c], &alone, sizeof(point)), 0);
    }
    // The flat cell has no volume: its centre is the average of its face centres.
    point average;
    for (const Vesk::cellFace& f : flat) average += f.centre;
    average /= 6.0;
    EXPECT_EQ(centres.back(), average);
}

// The same on few mesh points, where the labels are marked, and on many, where they are sorted.
TEST(PrimitivePatch, LocalAddressingRenumbersOntoAscendingMeshPoints)
{
    for (const int nPoints : {10, 1000})
    {
        SCOPED_TRACE(std::to_string(nPoints) + " mesh points");
        Vesk::pointField points(nPoints);
        for (int i = 0; i < nPoints; ++i) points[i] = point(i, i * i, 0);
        Vesk::primitivePatch patch(Vesk::faceList{{5, 9, 2}, {2, 9, 7, 3}}, points);

        EXPECT_EQ(patch.meshPoints(), (Vesk::labelList{2, 3, 5, 7, 9}));
        EXPECT_EQ(patch.nPoints(), 5);
        ASSERT_EQ(patch.localFaces().size(), 2u);
        const auto labelsOf = [&](label f) {
            return Vesk::labelList(patch.localFaces()[f].begin(), patch.localFaces()[f].end());
        };
        EXPECT_EQ(labelsOf(0), (Vesk::labelList{2, 4, 0}));
        EXPECT_EQ(labelsOf(1), (Vesk::labelList{0, 4, 3, 1}));
        ASSERT_EQ(patch.localPoints().size(), 5u);
        EXPECT_EQ(patch.localPoints()[2], points[5]);
        EXPECT_EQ(patch.localPoints()[4], points[9]);
    }
}

// Patch faces keep the mesh's face order and orientation: on a box every patch faces outwards.
TEST_F(CaseTest, PatchCentresAndNormals)
{
    writeCase(caseWriter::hexBox(2, 2, 1, 2, 2, 1));
    const Vesk::polyBoundaryMesh& patches = mesh().boundaryMesh();
    const Vesk::vector outward[6] = {{-1, 0, 0}, {1, 0, 0}, {0, -1, 0}, {0, 1, 0}, {0, 0, -1}, {0, 0, 1}};
    for (label i = 0; i < patches.size(); ++i) {
        SCOPED_TRACE(patches[i].name());
        ASSERT_EQ(patches[i].faceNormals().size(), std::size_t(patches[i].size()));
        for (label f = 0; f < patches[i].size(); ++f) {
            expectNear(patches[i].faceNormals()[f], outward[i]);
            expectNear(patches[i].faceCentres()[f], mesh().faceCentres()[patches[i].start() + f]);
        }
    }
    // yMax: the points with y = 2, in two layers of three.
    EXPECT_EQ(patches[3].meshPoints(), (Vesk::labelList{6, 7, 8, 15, 16, 17}));
}

}  // namespace
