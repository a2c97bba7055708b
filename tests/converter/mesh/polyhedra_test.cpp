// Polyhedral cells kept whole: one VTK polyhedron per cell with its face stream, no added points,
// for the internal mesh, cell zones and cell sets; switched off, the cut into pyramids and
// tetrahedra stays.

#include "volumeMeshes.h"

#include <algorithm>
#include <numeric>
#include <set>

#include "vtkCellType.h"
#include "vtkFloatArray.h"
#include "vtkPointData.h"

using namespace meshTests;
using Labels = std::vector<Vesk::label>;
using Face = std::vector<vtkIdType>;

namespace
{

//- A prism over a U-shaped octagon (a square with a notch cut into its top edge). Its centre
//  lies in the notch, outside the cell, so the faces around the notch face the centre from
//  behind.
int addNotchedPrism(caseWriter::MeshBuilder& b, double x0, double z0, double z1)
{
    const double u[8][2] = {{0, 0}, {3, 0}, {3, 3}, {2, 3}, {2, 1}, {1, 1}, {1, 3}, {0, 3}};
    std::vector<int> bottom, top;
    for (const auto& p : u)
    {
        bottom.push_back(b.addPoint({x0 + p[0], p[1], z0}));
    }
    for (const auto& p : u)
    {
        top.push_back(b.addPoint({x0 + p[0], p[1], z1}));
    }
    return addNgonPrism(b, bottom, top);
}

//- Two heptagonal prisms stacked on their common face, which the lower one owns.
caseWriter::Mesh stackedHeptagons()
{
    caseWriter::MeshBuilder b;
    const std::vector<int> bottom = ngonPoints(b, 7, 0);
    const std::vector<int> middle = ngonPoints(b, 7, 1);
    const std::vector<int> top = ngonPoints(b, 7, 2);
    addNgonPrism(b, bottom, middle);
    addNgonPrism(b, middle, top);
    b.setDefaultPatch("walls", "wall");
    return b.build();
}

//- A hex, a notched prism and a hex, side by side.
caseWriter::Mesh notchedBetweenHexes()
{
    caseWriter::MeshBuilder b;
    b.addHexBlock(1, 1, 1, {-2, 0, 0}, {1, 1, 1});
    addNotchedPrism(b, 0, 0, 1);
    b.addHexBlock(1, 1, 1, {5, 0, 0}, {1, 1, 1});
    b.setDefaultPatch("walls", "wall");
    return b.build();
}

//- The faces of a polyhedron of the grid as its face stream gives them, each turned to start at
//  its lowest point (orientation kept).
std::set<Face> faceStream(vtkUnstructuredGrid* grid, vtkIdType celli)
{
    vtkIdType nFaces = 0;
    const vtkIdType* stream = nullptr;
    grid->GetFaceStream(celli, nFaces, stream);
    std::set<Face> faces;
    for (vtkIdType facei = 0; facei < nFaces; ++facei)
    {
        const vtkIdType n = *stream++;
        Face f(stream, stream + n);
        stream += n;
        std::rotate(f.begin(), std::min_element(f.begin(), f.end()), f.end());
        faces.insert(f);
    }
    EXPECT_EQ(faces.size(), std::size_t(nFaces)) << "a face listed twice";
    return faces;
}

//- The faces of a mesh cell pointing out of it, turned like faceStream's.
std::set<Face> outwardFaces(const Vesk::fvMesh& mesh, Vesk::label celli)
{
    std::set<Face> faces;
    for (const Vesk::label facei : mesh.cells()[celli])
    {
        const Vesk::face f = mesh.faces()[facei];
        Face ids(f.begin(), f.end());
        if (mesh.faceOwner()[facei] != celli)
        {
            std::reverse(ids.begin() + 1, ids.end());
        }
        std::rotate(ids.begin(), std::min_element(ids.begin(), ids.end()), ids.end());
        faces.insert(ids);
    }
    return faces;
}

//- The volume that a polyhedron's face stream encloses (divergence theorem; exact for planar
//  faces, convex or not).
double faceStreamVolume(vtkUnstructuredGrid* grid, vtkIdType celli)
{
    vtkIdType nFaces = 0;
    const vtkIdType* stream = nullptr;
    grid->GetFaceStream(celli, nFaces, stream);
    double volume = 0;
    for (vtkIdType facei = 0; facei < nFaces; ++facei)
    {
        const vtkIdType n = *stream++;
        double p0[3];
        grid->GetPoint(stream[0], p0);
        for (vtkIdType i = 1; i + 1 < n; ++i)
        {
            double a[3], b[3];
            grid->GetPoint(stream[i], a);
            grid->GetPoint(stream[i + 1], b);
            // p0 . (a x b) is six times the signed volume of the tetrahedron (0, p0, a, b).
            volume += (p0[0]*(a[1]*b[2] - a[2]*b[1]) + p0[1]*(a[2]*b[0] - a[0]*b[2])
                     + p0[2]*(a[0]*b[1] - a[1]*b[0]))/6;
        }
        stream += n;
    }
    return volume;
}

struct PolyhedralCase
{
    const char* name;
    caseWriter::Mesh (*mesh)();
    bool convex;
};

class KeptPolyhedra : public testing::TestWithParam<PolyhedralCase> {};

// Switched on, the grid has the mesh's cells and points; every polyhedral cell is one polyhedron
// whose faces all point out of it, so that its volume is the cell's and positive; the primitive
// cells are as they were.
TEST_P(KeptPolyhedra, oneCellPerMeshCellWithOutwardFacesAndTheMeshVolumes)
{
    TempCase tc;
    writeCase(tc, GetParam().mesh());
    Converter c(Converter::caseFile(tc));
    c.enableRegions({"internalMesh"});

    auto cut = c.update();
    auto* cutGrid = dataSet<vtkUnstructuredGrid>(cut, unzoned, 0);
    const Labels cutCells = toVector(Access::superCells(*c));

    c.reader()->SetKeepPolyhedra(1);
    auto kept = c.update();
    auto* grid = dataSet<vtkUnstructuredGrid>(kept, unzoned, 0);
    ASSERT_NE(grid, nullptr);
    const Vesk::fvMesh& mesh = *Access::mesh(*c);

    ASSERT_EQ(grid->GetNumberOfCells(), mesh.nCells());
    EXPECT_EQ(grid->GetNumberOfPoints(), mesh.nPoints());
    Labels identity(mesh.nCells());
    std::iota(identity.begin(), identity.end(), 0);
    EXPECT_EQ(toVector(Access::superCells(*c)), identity);
    EXPECT_TRUE(Access::addPointCellLabels(*c).empty());

    const Vesk::cellShapeList& shapes = mesh.cellShapes();
    int nPolyhedra = 0;
    for (Vesk::label celli = 0; celli < mesh.nCells(); ++celli)
    {
        if (shapes[celli].modelPtr())
        {
            const vtkIdType cutCelli =
                std::find(cutCells.begin(), cutCells.end(), celli) - cutCells.begin();
            EXPECT_EQ(grid->GetCellType(celli), cutGrid->GetCellType(cutCelli)) << celli;
            EXPECT_EQ(cellPoints(grid, celli), cellPoints(cutGrid, cutCelli)) << celli;
            continue;
        }
        ++nPolyhedra;
        ASSERT_EQ(grid->GetCellType(celli), VTK_POLYHEDRON) << celli;
        EXPECT_EQ(faceStream(grid, celli), outwardFaces(mesh, celli)) << celli;
    }
    EXPECT_GT(nPolyhedra, 0);
    // VTK fills a polyhedron's convex hull when it measures it: only convex cells can be
    // measured exactly that way.
    if (GetParam().convex)
    {
        expectExactPositiveCover(grid, mesh, Access::superCells(*c));
    }
    for (const double v : vtkVolumes(grid))
    {
        EXPECT_GT(v, 1e-9);
    }

    // Switched off again, the cut comes back.
    c.reader()->SetKeepPolyhedra(0);
    auto again = c.update();
    EXPECT_EQ(toVector(Access::superCells(*c)), cutCells);
    EXPECT_EQ(dataSet<vtkUnstructuredGrid>(again, unzoned, 0)->GetNumberOfCells(),
              vtkIdType(cutCells.size()));
}

INSTANTIATE_TEST_SUITE_P
(
    Meshes,
    KeptPolyhedra,
    testing::Values
    (
        PolyhedralCase{"everyCellModel", caseWriter::mixedCellMesh, true},
        PolyhedralCase{"stackedHeptagons", stackedHeptagons, true},
        PolyhedralCase{"notchedPrism", notchedBetweenHexes, false}
    ),
    [](const testing::TestParamInfo<PolyhedralCase>& info) { return std::string(info.param.name); }
);


// The face stream of the upper of two stacked heptagonal prisms, point by point: the shared face,
// owned by the lower cell, runs backwards from its first point; the cell's own faces as stored.
TEST(KeptPolyhedron, faceStreamOfTheNeighbourCell)
{
    TempCase tc;
    writeCase(tc, stackedHeptagons());
    Converter c(Converter::caseFile(tc));
    c.enableRegions({"internalMesh"});
    c.reader()->SetKeepPolyhedra(1);
    auto output = c.update();
    auto* grid = dataSet<vtkUnstructuredGrid>(output, unzoned, 0);
    ASSERT_NE(grid, nullptr);
    const Vesk::fvMesh& mesh = *Access::mesh(*c);
    ASSERT_EQ(mesh.faceOwner()[0], 0);

    vtkIdType nFaces = 0;
    const vtkIdType* stream = nullptr;
    grid->GetFaceStream(1, nFaces, stream);
    std::vector<vtkIdType> expected{vtkIdType(mesh.cells()[1].size())};
    for (const Vesk::label facei : mesh.cells()[1])
    {
        const Vesk::face f = mesh.faces()[facei];
        expected.push_back(vtkIdType(f.size()));
        if (facei == 0)
        {
            expected.insert(expected.end(), {f[0], f[6], f[5], f[4], f[3], f[2], f[1]});
        }
        else
        {
            expected.insert(expected.end(), f.begin(), f.end());
        }
    }
    std::vector<vtkIdType> actual{nFaces};
    for (vtkIdType facei = 0; facei < nFaces; ++facei)
    {
        const vtkIdType n = *stream;
        actual.insert(actual.end(), stream, stream + n + 1);
        stream += n + 1;
    }
    EXPECT_EQ(actual, expected);

    // The cell's points are those of its faces, each once.
    std::vector<vtkIdType> points = cellPoints(grid, 1);
    std::sort(points.begin(), points.end());
    std::vector<vtkIdType> facePoints;
    for (const Vesk::label facei : mesh.cells()[1])
    {
        for (const Vesk::label pointi : mesh.faces()[facei]) facePoints.push_back(pointi);
    }
    std::sort(facePoints.begin(), facePoints.end());
    facePoints.erase(std::unique(facePoints.begin(), facePoints.end()), facePoints.end());
    EXPECT_EQ(points, facePoints);
    EXPECT_EQ(points.size(), 14u);
}


// Cut around its centre, which lies outside it, the notched prism has cells of negative volume;
// kept whole, its faces enclose the mesh cell's volume, and VTK measures it positive (as its
// convex hull).
TEST(KeptPolyhedron, aCellWhoseCentreLiesOutsideItHasItsOwnVolume)
{
    TempCase tc;
    writeCase(tc, notchedBetweenHexes());
    Converter c(Converter::caseFile(tc));
    c.enableRegions({"internalMesh"});

    auto cut = c.update();
    const std::vector<double> cutVolumes = vtkVolumes(dataSet(cut, unzoned, 0));
    EXPECT_LT(*std::min_element(cutVolumes.begin(), cutVolumes.end()), -1e-3);

    c.reader()->SetKeepPolyhedra(1);
    auto kept = c.update();
    auto* grid = dataSet<vtkUnstructuredGrid>(kept, unzoned, 0);
    const std::vector<double> volumes = vtkVolumes(grid);
    ASSERT_EQ(volumes.size(), 3u);
    EXPECT_NEAR(volumes[0], 1, 1e-6);
    EXPECT_NEAR(volumes[1], 9, 1e-5);
    EXPECT_NEAR(volumes[2], 1, 1e-6);
    EXPECT_NEAR(faceStreamVolume(grid, 1), 7, 1e-5);
}


// Cell values come once per cell; point values are interpolated as before, without the values
// of added points.
TEST(KeptPolyhedron, fieldsOncePerCellAndPointValuesUnchanged)
{
    TempCase tc;
    caseWriter::CaseWriter cw = writeCase(tc, notchedBetweenHexes());
    caseWriter::CaseWriter::Field p;
    p.cls = "volScalarField";
    p.name = "p";
    p.internal = {1, 2, 3};
    caseWriter::CaseWriter::PatchValue walls;
    walls.patch = "walls";
    walls.type = "zeroGradient";
    p.boundary = {walls};
    cw.writeField("0", p);

    Converter c(Converter::caseFile(tc));
    c.enableRegions({"internalMesh"});
    c.reader()->GetVolFieldSelection()->EnableArray("p");

    auto cut = c.update();
    auto* cutP = vtkFloatArray::SafeDownCast(dataSet(cut, unzoned, 0)->GetPointData()->GetArray("p"));
    ASSERT_NE(cutP, nullptr);

    c.reader()->SetKeepPolyhedra(1);
    auto kept = c.update();
    vtkDataSet* grid = dataSet(kept, unzoned, 0);
    auto* cellP = vtkFloatArray::SafeDownCast(grid->GetCellData()->GetArray("p"));
    auto* pointP = vtkFloatArray::SafeDownCast(grid->GetPointData()->GetArray("p"));
    ASSERT_TRUE(cellP && pointP);
    ASSERT_EQ(cellP->GetNumberOfTuples(), 3);
    for (vtkIdType celli = 0; celli < 3; ++celli)
    {
        EXPECT_EQ(cellP->GetValue(celli), celli + 1);
    }
    const vtkIdType nPoints = Access::mesh(*c)->nPoints();
    ASSERT_EQ(pointP->GetNumberOfTuples(), nPoints);
    ASSERT_EQ(cutP->GetNumberOfTuples(), nPoints + 1);
    for (vtkIdType pointi = 0; pointi < nPoints; ++pointi)
    {
        EXPECT_EQ(pointP->GetValue(pointi), cutP->GetValue(pointi)) << pointi;
    }
}


// Cell zones and cell sets keep their polyhedra whole too, with cell maps of one entry per cell.
TEST(KeptPolyhedron, cellZonesAndSetsKeepTheirPolyhedra)
{
    TempCase tc;
    caseWriter::CaseWriter cw = writeCase(tc, caseWriter::mixedCellMesh());
    // Cell 12 is the polyhedron; cell 1 a wedge.
    cw.writeCellZones({{"poly", {12, 1}, {}}});
    cw.writeSet("cellSet", "polySet", {12, 0});
    Converter c(Converter::caseFile(tc), 1, 1);
    c.enableRegions({"poly - cellZone", "polySet - cellSet"});
    c.reader()->SetKeepPolyhedra(1);

    auto output = c.update();

    for (const Block block : {cellZone, cellSet})
    {
        SCOPED_TRACE(block);
        auto* grid = dataSet<vtkUnstructuredGrid>(output, block, 0);
        ASSERT_NE(grid, nullptr);
        ASSERT_EQ(grid->GetNumberOfCells(), 2);
        const std::vector<int> types = cellTypes(grid);
        EXPECT_EQ(std::count(types.begin(), types.end(), VTK_POLYHEDRON), 1);
        for (double v : vtkVolumes(grid))
        {
            EXPECT_GT(v, 1e-9);
        }
    }
    EXPECT_EQ(toVector(Access::superCellZonesCells(*c)[0]), (Labels{1, 12}));
    EXPECT_EQ(toVector(Access::superCellSetCells(*c)[0]), (Labels{0, 12}));
}

} // namespace
