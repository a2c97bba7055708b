// The internal mesh: primitive shapes as single VTK cells, polyhedra cut into pyramids and
// tetrahedra around an added centre point, and the cell and added-point maps.

#include "volumeMeshes.h"

#include "vtkCellType.h"

using namespace meshTests;
using Ids = std::vector<vtkIdType>;
using Labels = std::vector<Vesk::label>;

namespace
{

//- The internal mesh of a case holding the given mesh, converted once.
struct InternalMesh
{
    // The comma expression in the initializer writes the case into tc and then yields the new
    // converter, so the files exist before the converter opens them.
    explicit InternalMesh(const caseWriter::Mesh& mesh)
    :
        converter((writeCase(tc, mesh), Converter::caseFile(tc)))
    {
        converter.enableRegions({"internalMesh"});
        output = converter.update();
        // The grid is a plain pointer into output and is null if the block is missing, so tests
        // assert on it before use.
        grid = dataSet<vtkUnstructuredGrid>(output, unzoned, 0);
    }

    const Vesk::fvMesh& mesh() { return *Access::mesh(*converter); }
    // Both maps are references into the converter and are read afresh on each call. A test that
    // compares them across two updates has to copy the first state.
    const Vesk::labelList& superCells() { return Access::superCells(*converter); }
    const Vesk::labelList& addPointCellLabels() { return Access::addPointCellLabels(*converter); }

    // Members are built in the order declared here: tc must precede converter, whose initializer
    // writes into it. Destruction runs the other way, so the case directory outlives the
    // converter.
    TempCase tc;
    Converter converter;
    vtkSmartPointer<vtkMultiBlockDataSet> output;
    vtkUnstructuredGrid* grid = nullptr;
};

// The callback may add several cells, and some tests do. Boundary faces without a patch of their
// own end up in "walls".
caseWriter::Mesh singleCell(const std::function<void(caseWriter::MeshBuilder&)>& addCells)
{
    caseWriter::MeshBuilder b;
    addCells(b);
    b.setDefaultPatch("walls", "wall");
    return b.build();
}

int addUnitHex(caseWriter::MeshBuilder& b, double x0)
{
    return b.addHexBlock(1, 1, 1, {x0, 0, 0}, {1, 1, 1});
}

//- The corners of the unit cube, hex order, and its centre as point 8.
std::vector<int> cubePoints(caseWriter::MeshBuilder& b)
{
    // The returned labels are indexed by corner number, so callers can name corners 0 to 7 and the
    // centre 8 without relying on the labels the builder assigns.
    std::vector<int> p;
    for (const caseWriter::Point& x : std::vector<caseWriter::Point>
        {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1},
         {0.5, 0.5, 0.5}})
    {
        p.push_back(b.addPoint(x));
    }
    return p;
}

caseWriter::Point operator-(const caseWriter::Point& a, const caseWriter::Point& b)
{
    return {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
}

// The scalar product of a with the cross product of b and c: six times the signed volume of the
// tetrahedron they span. The three unit axes in x, y, z order give 1; swapping two of them gives
// -1.
double triple(const caseWriter::Point& a, const caseWriter::Point& b, const caseWriter::Point& c)
{
    return a[0]*(b[1]*c[2] - b[2]*c[1]) - a[1]*(b[0]*c[2] - b[2]*c[0]) + a[2]*(b[0]*c[1] - b[1]*c[0]);
}

//- The unit cube as six pyramids around its centre.
caseWriter::Mesh cubeOfPyramids()
{
    caseWriter::MeshBuilder b;
    const std::vector<int> p = cubePoints(b);
    // Each cube face as seen from inside, counter-clockwise seen from the centre.
    const int bases[6][4] =
    {
        {0, 1, 2, 3}, {4, 7, 6, 5}, {0, 4, 5, 1}, {1, 5, 6, 2}, {2, 6, 7, 3}, {3, 7, 4, 0}
    };
    for (const auto& base : bases)
    {
        // The base comes first and the apex last. Each pyramid has base area 1 and height 0.5,
        // hence volume 1/6.
        b.addPyramid({p[base[0]], p[base[1]], p[base[2]], p[base[3]], p[8]});
    }
    b.setDefaultPatch("walls", "wall");
    return b.build();
}

//- The unit cube as six tetrahedra around its diagonal from corner 0 to corner 6.
caseWriter::Mesh cubeOfTets()
{
    caseWriter::MeshBuilder b;
    const std::vector<int> p = cubePoints(b);
    // The coordinates repeat the first eight of cubePoints in the same order, because the
    // orientation test needs positions and p holds just labels.
    const std::vector<caseWriter::Point> x
    {
        {0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}
    };
    // Paths 0 -> 6 along the edges, one per order of the axes.
    const int paths[6][2] = {{1, 2}, {1, 5}, {3, 2}, {3, 7}, {4, 5}, {4, 7}};
    for (const auto& path : paths)
    {
        std::array<int, 4> t{0, path[0], path[1], 6};
        // Half of the paths give an inverted tetrahedron, which swapping its two middle corners
        // turns round. Path {1, 2} spans (1,0,0), (1,1,0), (1,1,1) with product 1 and stays; path
        // {3, 2} spans (0,1,0), (1,1,0), (1,1,1) with product -1 and becomes 0, 2, 3, 6.
        if (triple(x[t[1]] - x[t[0]], x[t[2]] - x[t[0]], x[t[3]] - x[t[0]]) < 0)
        {
            std::swap(t[1], t[2]);
        }
        b.addTet({p[t[0]], p[t[1]], p[t[2]], p[t[3]]});
    }
    b.setDefaultPatch("walls", "wall");
    return b.build();
}

} // namespace


TEST(VolumeMesh, HexahedraOnly)
{
    InternalMesh im(caseWriter::hexBox(3, 2, 2));
    ASSERT_NE(im.grid, nullptr);

    // A box of 3x2x2 cells has 4x3x3 = 36 points. The grid has no more than these, since hexahedra
    // need no centre point.
    EXPECT_EQ(im.grid->GetNumberOfPoints(), 4*3*3);
    EXPECT_EQ(cellTypes(im.grid), std::vector<int>(12, VTK_HEXAHEDRON));
    EXPECT_EQ(toVector(im.superCells()), (Labels{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
    EXPECT_TRUE(im.addPointCellLabels().empty());
    // Mesh points keep their labels as grid point ids. Other tests depend on this when they
    // compare VTK connectivity with mesh labels directly.
    for (Vesk::label pointi = 0; pointi < im.mesh().nPoints(); ++pointi)
    {
        expectNear(pointOf(im.grid, pointi), toPoint(im.mesh().points()[pointi]));
    }
    expectExactPositiveCover(im.grid, im.mesh(), im.superCells());
}


TEST(VolumeMesh, PentagonalPrismGivesNineCellsAroundOneAddedPoint)
{
    InternalMesh im(singleCell([](caseWriter::MeshBuilder& b) { addNgonPrism(b, 5, 0, 1); }));
    ASSERT_NE(im.grid, nullptr);

    std::vector<int> types = cellTypes(im.grid);
    // Each of the five quads is the base of one pyramid. Each pentagon splits into a quad and a
    // triangle, giving one pyramid and one tetrahedron: 5 + 2 pyramids and 2 tetrahedra.
    EXPECT_EQ(std::count(types.begin(), types.end(), VTK_PYRAMID), 7);
    EXPECT_EQ(std::count(types.begin(), types.end(), VTK_TETRA), 2);
    EXPECT_EQ(types.size(), 9u);

    EXPECT_EQ(im.grid->GetNumberOfPoints(), 11);
    // Parentheses and braces differ here: Labels(9, 0) is nine zeros, one per VTK cell, while
    // Labels{0} below is a single entry, the cell that owns the added point.
    EXPECT_EQ(toVector(im.superCells()), Labels(9, 0));
    EXPECT_EQ(toVector(im.addPointCellLabels()), Labels{0});
    // The ten mesh points take ids 0 to 9, so the centre is point 10.
    expectNear(pointOf(im.grid, 10), toPoint(im.mesh().C()[0]));
    for (vtkIdType celli = 0; celli < 9; ++celli)
    {
        // The centre is the last point in both shapes, the fifth of a pyramid and the fourth of a
        // tetrahedron.
        EXPECT_EQ(cellPoints(im.grid, celli).back(), 10) << "apex of VTK cell " << celli;
    }
    expectExactPositiveCover(im.grid, im.mesh(), im.superCells());
}


TEST(VolumeMesh, MapsOfMixedPrimitiveAndPolyhedralCells)
{
    InternalMesh im(singleCell([](caseWriter::MeshBuilder& b) {
        addUnitHex(b, 0);
        addNgonPrism(b, 5, 0, 1, 3);
        addUnitHex(b, 5);
    }));
    ASSERT_NE(im.grid, nullptr);

    // The prism's nine pieces sit between the two hexahedra, so the second hexahedron is VTK cell
    // 1 + 9 = 10 although it is mesh cell 2.
    Labels expected{0};
    expected.insert(expected.end(), 9, 1);
    expected.push_back(2);
    EXPECT_EQ(toVector(im.superCells()), expected);
    // The entry is the label of the mesh cell, 1, and not the running number of the added point,
    // which is 0.
    EXPECT_EQ(toVector(im.addPointCellLabels()), Labels{1});
    EXPECT_EQ(im.grid->GetCellType(0), VTK_HEXAHEDRON);
    EXPECT_EQ(im.grid->GetCellType(10), VTK_HEXAHEDRON);
    expectExactPositiveCover(im.grid, im.mesh(), im.superCells());
}


TEST(VolumeMesh, HeptagonIsFannedFromItsFirstPointAndFacesTheCentreFromBothSides)
{
    // Two heptagonal prisms stacked on their common face: the lower cell owns it.
    InternalMesh im(singleCell([](caseWriter::MeshBuilder& b) {
        // Both prisms are built on the same middle ring of point labels. That makes their common
        // heptagon one internal face, which the next assertions confirm before face 0 is used.
        const std::vector<int> bottom = ngonPoints(b, 7, 0);
        const std::vector<int> middle = ngonPoints(b, 7, 1);
        const std::vector<int> top = ngonPoints(b, 7, 2);
        addNgonPrism(b, bottom, middle);
        addNgonPrism(b, middle, top);
    }));
    ASSERT_NE(im.grid, nullptr);
    ASSERT_EQ(im.mesh().nInternalFaces(), 1);
    ASSERT_EQ(im.mesh().faceOwner()[0], 0);

    const Vesk::face& f = im.mesh().faces()[0];
    ASSERT_EQ(f.size(), 7u);
    // Three rings of seven points make 21 mesh points, so the centres are points 21 and 22.
    const vtkIdType lowerCentre = im.mesh().nPoints();
    const vtkIdType upperCentre = lowerCentre + 1;

    // Seen from the owner the face points away, so its bases run backwards from f0.
    const auto lower = vtkCellsOf(im.grid, im.superCells(), 0);
    // A heptagon fans into five triangles from f0, taken in pairs: two quads and one triangle left
    // over. The ids are compared as whole sequences, so the starting point and the direction of
    // each base count, while the place of the piece among the cell's pieces does not.
    for (const Ids& expected : std::vector<Ids>
        {{f[0], f[3], f[2], f[1], lowerCentre},
         {f[0], f[5], f[4], f[3], lowerCentre},
         {f[0], f[6], f[5], lowerCentre}})
    {
        EXPECT_NE(std::find(lower.begin(), lower.end(), expected), lower.end())
            << "owner cell lacks a cell ending at " << expected[expected.size() - 2];
    }
    const auto upper = vtkCellsOf(im.grid, im.superCells(), 1);
    // The neighbour uses the same diagonals, f0-f3 and f0-f5, in the face's own direction. Both
    // cells thus cut the shared heptagon alike, and their pieces meet without a gap or an overlap.
    for (const Ids& expected : std::vector<Ids>
        {{f[0], f[1], f[2], f[3], upperCentre},
         {f[0], f[3], f[4], f[5], upperCentre},
         {f[0], f[5], f[6], upperCentre}})
    {
        // As the centre is last, the last but one id is the end of the base; it tells the three
        // expected pieces apart in the message.
        EXPECT_NE(std::find(upper.begin(), upper.end(), expected), upper.end())
            << "neighbour cell lacks a cell ending at " << expected[expected.size() - 2];
    }

    // Two polyhedra: their centres follow the mesh points in cell order.
    EXPECT_EQ(toVector(im.addPointCellLabels()), (Labels{0, 1}));
    expectNear(pointOf(im.grid, lowerCentre), toPoint(im.mesh().C()[0]));
    expectNear(pointOf(im.grid, upperCentre), toPoint(im.mesh().C()[1]));
    // 7 quads and two heptagons of three cells each, per prism.
    EXPECT_EQ(lower.size(), 7 + 2*3u);
    expectExactPositiveCover(im.grid, im.mesh(), im.superCells());
}


TEST(VolumeMesh, EveryCellModelAndAPolyhedron)
{
    InternalMesh im(caseWriter::mixedCellMesh());
    ASSERT_NE(im.grid, nullptr);

    // The two positions name the points that coincide when a shape with fewer corners is written
    // as a larger VTK cell; -1 stands for no repetition and matches no index.
    struct vtkForm { int type; int repeatedA; int repeatedB; };
    const std::map<std::string, vtkForm> forms
    {
        {"hex", {VTK_HEXAHEDRON, -1, -1}},
        {"wedge", {VTK_HEXAHEDRON, 2, 3}},
        {"prism", {VTK_WEDGE, -1, -1}},
        {"tetWedge", {VTK_WEDGE, 4, 5}},
        {"pyr", {VTK_PYRAMID, -1, -1}},
        {"tet", {VTK_TETRA, -1, -1}}
    };

    const Vesk::cellShapeList& shapes = im.mesh().cellShapes();
    std::map<std::string, int> seen;
    for (Vesk::label celli = 0; celli < im.mesh().nCells(); ++celli)
    {
        const auto vtkCells = vtkCellsOf(im.grid, im.superCells(), celli);
        // A cell shape without a model is a polyhedron. It has no single VTK form, so the test
        // asks just for more than one piece.
        if (!shapes[celli].modelPtr())
        {
            ++seen["polyhedron"];
            EXPECT_GT(vtkCells.size(), 1u);
            continue;
        }

        const std::string model = shapes[celli].model().name();
        ++seen[model];
        ASSERT_EQ(vtkCells.size(), 1u) << model;
        // The position of the first match in the map is the VTK cell id; the assertion above makes
        // it the only match.
        const vtkIdType vtkCelli =
            std::find(im.superCells().begin(), im.superCells().end(), celli) - im.superCells().begin();
        // The lookup with at throws for a model missing from the table, so an unlisted shape fails
        // the test instead of being compared with a default entry.
        EXPECT_EQ(im.grid->GetCellType(vtkCelli), forms.at(model).type) << model;

        const Ids& ids = vtkCells[0];
        const vtkForm& form = forms.at(model);
        for (std::size_t i = 0; i < ids.size(); ++i)
        {
            for (std::size_t j = i + 1; j < ids.size(); ++j)
            {
                // Each pair of points is checked, so both a missing and an unexpected repetition
                // fail. Of the 28 pairs in the hexahedron made from a wedge, just points 2 and 3
                // may be equal.
                const bool repeated = int(i) == form.repeatedA && int(j) == form.repeatedB;
                EXPECT_EQ(ids[i] == ids[j], repeated) << model << " points " << i << ", " << j;
            }
        }
    }
    for (const char* kind : {"hex", "wedge", "prism", "tetWedge", "pyr", "tet", "polyhedron"})
    {
        // The loop above would pass for a mesh lacking some kind of cell; a count of zero here
        // shows that the kind was not tested.
        EXPECT_GT(seen[kind], 0) << kind;
    }
    expectExactPositiveCover(im.grid, im.mesh(), im.superCells());
}


TEST(VolumeMesh, CubeCutIntoPrimitivePyramidsOrTetrahedra)
{
    const std::pair<caseWriter::Mesh, int> cases[] =
    {
        {cubeOfPyramids(), VTK_PYRAMID},
        {cubeOfTets(), VTK_TETRA}
    };
    for (const auto& [mesh, type] : cases)
    {
        InternalMesh im(mesh);
        ASSERT_NE(im.grid, nullptr);
        EXPECT_EQ(cellTypes(im.grid), std::vector<int>(6, type));
        EXPECT_TRUE(im.addPointCellLabels().empty());

        const std::vector<double> volumes = vtkVolumes(im.grid);
        double total = 0;
        for (double v : volumes)
        {
            // Both cuts divide the cube evenly: a pyramid has 1/3 x 1 x 0.5 and a tetrahedron a
            // sixth of its product of 1. An inverted cell with a negative volume would fail here,
            // before the sum is formed.
            EXPECT_NEAR(v, 1.0/6, 1e-6) << "type " << type;
            total += v;
        }
        EXPECT_NEAR(total, 1.0, 1e-6);
    }
}


TEST(VolumeMesh, EmptyMesh)
{
    InternalMesh im(caseWriter::MeshBuilder().build());
    // A mesh without cells still yields a grid in the output, so an empty mesh can be told from an
    // unselected one.
    ASSERT_NE(im.grid, nullptr);
    EXPECT_EQ(im.grid->GetNumberOfPoints(), 0);
    EXPECT_EQ(im.grid->GetNumberOfCells(), 0);
    EXPECT_TRUE(im.superCells().empty());
    EXPECT_TRUE(im.addPointCellLabels().empty());
}


TEST(VolumeMesh, UnselectedInternalMeshKeepsTheMapsOfTheLastBuild)
{
    InternalMesh im(caseWriter::mixedCellMesh());
    // This has to be a copy taken before the second update, since the accessor returns the
    // converter's own list.
    const Labels superCells = toVector(im.superCells());

    im.converter.reader()->GetRegionSelection()->DisableArray("internalMesh");
    // A patch is selected in place of the internal mesh, so the second update still has something
    // to convert.
    im.converter.enableRegions({"walls - patch"});
    auto output = im.converter.update();

    EXPECT_EQ(categoryBlock(output, unzoned), nullptr);
    EXPECT_EQ(toVector(im.superCells()), superCells);
    // The one added point belongs to mesh cell 12, and its map outlives the block it was made for.
    EXPECT_EQ(toVector(im.addPointCellLabels()), Labels{12});
}

namespace
{

//- The bytes of an array's values, which compare bit for bit; empty for no array.
std::vector<unsigned char> bytesOf(vtkDataArray* array)
{
    // A grid may lack an array, such as the face arrays when it has no polyhedra; null then
    // becomes an empty result that can be compared like the others.
    if (!array)
    {
        return {};
    }
    const auto* begin = static_cast<const unsigned char*>(array->GetVoidPointer(0));
    // The number of values counts each component, so ten points of three 4-byte floats give 30 x 4
    // = 120 bytes.
    return {begin, begin + array->GetNumberOfValues()*array->GetDataTypeSize()};
}

//- Everything a grid and its maps hold.
struct GridArrays
{
    // The arrays stand in the order in which the test's convert lambda lists them, and checks
    // address them by index.
    std::vector<std::vector<unsigned char>> arrays;
    Labels superCells;
    Labels addPointCellLabels;
};

//- Every VTK cell holds points of its mesh cell, or the point added at that cell's centre; every
//  kept polyhedron has its cell's faces: what each range of cells wrote sits where it belongs.
void expectCellsOfTheirMeshCells
(
    vtkUnstructuredGrid* grid,
    const Vesk::fvMesh& mesh,
    const Vesk::labelList& superCells,
    const Vesk::labelList& addPointCellLabels
)
{
    // The map is turned round, from mesh cell to its added point; -1 marks cells without one and
    // equals no point id.
    std::vector<vtkIdType> addedPoint(mesh.nCells(), -1);
    for (std::size_t i = 0; i < addPointCellLabels.size(); ++i)
    {
        addedPoint[addPointCellLabels[i]] = mesh.nPoints() + vtkIdType(i);
    }
    const Vesk::cellShapeList& shapes = mesh.cellShapes();
    // The face locations are absent if the grid has no polyhedra, and negative for cells of other
    // types, so both cases are tested before the face stream is read.
    vtkIdTypeArray* faceLocations = grid->GetFaceLocations();
    for (vtkIdType i = 0; i < grid->GetNumberOfCells(); ++i)
    {
        const Vesk::label celli = superCells[i];
        const Vesk::cellShape shape = shapes[celli];
        for (const vtkIdType pointi : cellPoints(grid, i))
        {
            if (pointi != addedPoint[celli] && std::find(shape.begin(), shape.end(), pointi) == shape.end())
            {
                ADD_FAILURE() << "VTK cell " << i << " of cell " << celli << " uses point " << pointi;
                // Leaving at the first stray point gives one message instead of one for each point
                // of a misplaced range.
                return;
            }
        }
        if (faceLocations && faceLocations->GetValue(i) >= 0)
        {
            // The face stream of a polyhedron begins with its number of faces, which must equal
            // that of the mesh cell.
            ASSERT_EQ(grid->GetFaces()->GetValue(faceLocations->GetValue(i)),
                      vtkIdType(mesh.cells()[celli].size())) << "VTK cell " << i;
        }
    }
}

// The parameter is passed to SetKeepPolyhedra: 0 cuts the polyhedra up, 1 keeps them whole.
class VolumeMeshThreads : public ::testing::TestWithParam<int> {};

// Made on several threads, range after range of cells, the grid is what one thread makes, bit for
// bit: unit hexahedra and pentagonal prisms (polyhedra) side by side, each range of cells holding
// both, polyhedra cut up (with added points) or kept whole.
TEST_P(VolumeMeshThreads, MakeTheGridOneThreadMakes)
{
    caseWriter::MeshBuilder b;
    // Hexahedra and prisms alternate, so any two neighbouring cell labels include one of each. A
    // step of 4 along x gives each pair its own stretch.
    for (int i = 0; i < 6000; ++i)
    {
        addUnitHex(b, 4*i);
        addNgonPrism(b, 5, 0, 1, 4*i + 2.5);
    }
    b.setDefaultPatch("walls", "wall");
    TempCase tc;
    writeCase(tc, b.build());

    const auto convert = [&](const char* threads)
    {
        ::setenv("VESK_THREADS", threads, 1);
        // Each run gets a fresh converter, made and updated while the thread count is set, so the
        // second run cannot reuse results of the first. The variable is removed afterwards and
        // does not reach later tests.
        Converter converter(Converter::caseFile(tc));
        converter.reader()->SetKeepPolyhedra(GetParam());
        converter.enableRegions({"internalMesh"});
        const auto output = converter.update();
        ::unsetenv("VESK_THREADS");
        vtkUnstructuredGrid* grid = dataSet<vtkUnstructuredGrid>(output, unzoned, 0);
        GridArrays g;
        if (!grid)
        {
            // The lambda returns a value, which rules out a fatal assertion; it records the
            // failure and returns empty arrays that the checks below reject.
            ADD_FAILURE() << "no internal mesh";
            return g;
        }
        g.arrays =
        {
            bytesOf(grid->GetPoints()->GetData()),
            bytesOf(grid->GetCellTypesArray()),
            bytesOf(grid->GetCells()->GetOffsetsArray()),
            bytesOf(grid->GetCells()->GetConnectivityArray()),
            bytesOf(grid->GetFaces()),
            bytesOf(grid->GetFaceLocations())
        };
        g.superCells = toVector(Access::superCells(*converter));
        g.addPointCellLabels = toVector(Access::addPointCellLabels(*converter));
        // Comparing the two runs would miss an error they share, so each grid is also checked
        // against its mesh.
        expectCellsOfTheirMeshCells
        (
            grid, *Access::mesh(*converter), Access::superCells(*converter),
            Access::addPointCellLabels(*converter)
        );
        return g;
    };
    const GridArrays one = convert("1");
    const GridArrays many = convert("7");

    // A pentagonal prism cut up: a pyramid and a tetrahedron per pentagon, a pyramid per quad.
    ASSERT_EQ(one.superCells.size(), GetParam() ? 12000u : 6000u + 6000u*9u);
    EXPECT_EQ(one.addPointCellLabels.size(), GetParam() ? 0u : 6000u);
    // Index 4 holds the face stream, which must be there exactly when polyhedra are kept.
    EXPECT_EQ(one.arrays[4].empty(), !GetParam());
    EXPECT_EQ(many.superCells, one.superCells);
    EXPECT_EQ(many.addPointCellLabels, one.addPointCellLabels);
    // The sizes must match before the loop indexes both lists; the second run could have failed on
    // its own.
    ASSERT_EQ(many.arrays.size(), one.arrays.size());
    for (std::size_t i = 0; i < one.arrays.size(); ++i)
    {
        EXPECT_EQ(many.arrays[i], one.arrays[i]) << "array " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Polyhedra, VolumeMeshThreads, ::testing::Values(0, 1),
                         [](const auto& info) { return info.param ? "kept" : "cutUp"; });

} // namespace
