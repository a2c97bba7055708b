// Volume fields on the internal mesh, patches, zones and sets.

#include "fieldCases.h"
#include "readerSession.h"

using namespace fieldTests;
using caseWriter::CaseWriter;
using caseWriter::MeshBuilder;
using caseWriter::Point;

namespace
{

// The class name and component count of one parameter. Besides naming the class of the field
// written, cls is passed to TempCase and becomes the test's name suffix, so it must be unique and
// hold only characters that gtest accepts in a name.
struct ValueType
{
    const char* cls;
    // Values per cell or face; a list for two cells therefore holds 2*nComp numbers.
    int nComp;
};

class VolFieldValueTypes : public testing::TestWithParam<ValueType> {};

// Distinct numbers per cell and component show any component that is dropped, moved or repeated.
TEST_P(VolFieldValueTypes, keepTheToolkitComponentOrderOnCellsAndPatchFaces)
{
    const ValueType type = GetParam();
    TempCase tmp(type.cls);
    CaseWriter cw(tmp.dir());
    cw.writeControlDict();
    cw.writeMesh(caseWriter::hexBox(2, 1, 1, 2, 1, 1));

    std::vector<double> internal, fixed;
    // Cell 0 gets 1 to nComp and cell 1 gets 101 to 100 + nComp. With the patch values from 1000
    // up, no two numbers agree even for the nine components of a tensor.
    for (int celli = 0; celli < 2; ++celli)
        for (int k = 0; k < type.nComp; ++k) internal.push_back(100*celli + k + 1);
    // xMin has a single face, so these nComp numbers are exactly one tuple. With one component
    // patchField marks the entry as uniform, with more it does not, so both forms of a patch value
    // are read.
    for (int k = 0; k < type.nComp; ++k) fixed.push_back(1000 + k);
    cw.writeField("0", field(type.cls, "f", type.nComp, internal,
                             {patchField("xMin", "fixedValue", fixed), patchField("xMax", "zeroGradient"),
                              patchField("yMin", "zeroGradient"), patchField("yMax", "zeroGradient"),
                              patchField("zMin", "zeroGradient"), patchField("zMax", "zeroGradient")}));

    ReaderSession s(tmp.dir());
    s.regions({"internalMesh", "xMin - patch"});
    s.volFields({"f"});
    ASSERT_EQ(s.update(), 1);

    vtkFloatArray* cells = cellArray(s.internalMesh(), "f");
    ASSERT_NE(cells, nullptr);
    ASSERT_EQ(cells->GetNumberOfComponents(), type.nComp);
    ASSERT_EQ(cells->GetNumberOfTuples(), 2);
    // Component k must come out where it was written. The numbers are small integers, which a
    // float holds exactly, so exact comparison is sound.
    for (int celli = 0; celli < 2; ++celli)
        for (int k = 0; k < type.nComp; ++k)
            EXPECT_EQ(cells->GetComponent(celli, k), 100*celli + k + 1) << "cell " << celli << " component " << k;

    vtkFloatArray* faces = cellArray(s.patch("xMin"), "f");
    ASSERT_NE(faces, nullptr);
    ASSERT_EQ(faces->GetNumberOfComponents(), type.nComp);
    ASSERT_EQ(faces->GetNumberOfTuples(), 1);
    for (int k = 0; k < type.nComp; ++k) EXPECT_EQ(faces->GetComponent(0, k), 1000 + k);

    // Only the shape of the interpolated array is checked here: 3*2*2 = 12 points for a box of
    // 2x1x1 cells. The interpolated values themselves are checked in VolFieldInterpolation.
    vtkFloatArray* points = pointArray(s.internalMesh(), "f");
    ASSERT_NE(points, nullptr);
    EXPECT_EQ(points->GetNumberOfComponents(), type.nComp);
    EXPECT_EQ(points->GetNumberOfTuples(), 12);
}

INSTANTIATE_TEST_SUITE_P
(
    AllTypes,
    VolFieldValueTypes,
    testing::Values
    (
        ValueType{"volScalarField", 1},
        ValueType{"volVectorField", 3},
        ValueType{"volSphericalTensorField", 1},
        ValueType{"volSymmTensorField", 6},
        ValueType{"volTensorField", 9}
    ),
    [](const testing::TestParamInfo<ValueType>& info) { return std::string(info.param.cls); }
);


// The polyhedron becomes two tetrahedra and five pyramids around an added point after the mesh
// points; each of them, and the added point, carries the polyhedron's value. A cell zone and a
// cell set over the same cells go through their own cell maps.
TEST(VolFieldPolyhedron, valueRepeatedOverItsVtkCellsAndGivenToItsAddedPoint)
{
    TempCase tmp("polyhedron");
    CaseWriter cw(tmp.dir());
    cw.writeControlDict();
    const PolyhedronCase poly = polyhedronRow();
    cw.writeMesh(poly.mesh);
    // The zone and the set both name cell 2 before cell 1, while the values expected below start
    // with cell 1: the converted cells follow mesh order, not the order of the list.
    cw.writeCellZones({{"Z", {2, 1}, {}}});
    cw.writeSet("cellSet", "S", {2, 1});
    cw.writeField("0", field("volScalarField", "T", 1, {10, 20, 30}, {patchField("walls", "zeroGradient")}));

    // The switches are positional: extrapolateWalls, includeSets, includeZones. With sets or zones
    // off their entries would not be listed, and regions() would report a missing selection entry.
    ReaderSession s(tmp.dir(), {0, 1, 1});
    s.regions({"internalMesh", "Z - cellZone", "S - cellSet"});
    s.volFields({"T"});
    ASSERT_EQ(s.update(), 1);

    // Seven times 20 for the two tetrahedra and five pyramids of cell 1, then 30 for the
    // hexahedron, cell 2. The internal mesh has the 10 of cell 0 in front, nine values in all.
    const std::vector<double> polyAndHex{20, 20, 20, 20, 20, 20, 20, 30};
    std::vector<double> internal{10};
    internal.insert(internal.end(), polyAndHex.begin(), polyAndHex.end());
    EXPECT_EQ(firstComponents(cellArray(s.internalMesh(), "T")), internal);

    const std::vector<double> points = firstComponents(pointArray(s.internalMesh(), "T"));
    // One point more than the mesh has, so back() is the added point and not a mesh point.
    ASSERT_EQ(points.size(), poly.mesh.points.size() + 1);
    EXPECT_EQ(points.back(), 20);

    // Blocks 3 and 6 hold the cell zones and cell sets. An absent data set would give an empty
    // vector here and fail the comparison instead of crashing.
    EXPECT_EQ(firstComponents(cellArray(s.dataSet(3, "Z:cellZone"), "T")), polyAndHex);
    EXPECT_EQ(firstComponents(cellArray(s.dataSet(6, "S:cellSet"), "T")), polyAndHex);
}

// Two cells of 350 and 370 between "hot" (a wall at x = 0, fixed 300) and "odd" (x = 2, a type
// word the toolkit does not know, fixed 300), with empty front and back.
void writeWallCase(CaseWriter& cw)
{
    MeshBuilder b;
    b.addHexBlock(2, 1, 1, {0, 0, 0}, {2, 1, 1});
    b.addPatch("hot", "wall", facing(0, -1));
    // The type word contains "Wall" but is not "wall"; a reader that looked for a part of the word
    // would treat this patch as a wall.
    b.addPatch("odd", "hotWall", facing(0, 1));
    // Takes the faces whose normal points along z, two for each cell. What no predicate takes, the
    // four y faces, goes to "sides".
    b.addPatch("frontAndBack", "empty", [](const Point&, const Point& n) { return std::abs(n[2]) > 0.5; });
    b.setDefaultPatch("sides", "patch");
    cw.writeControlDict();
    cw.writeMesh(b.build());
    // The fixed 300 differs from both cell values, so a face value tells whether it came from the
    // patch entry or from the cell beside it.
    cw.writeField("0", field("volScalarField", "T", 1, {350, 370},
                             {patchField("hot", "fixedValue", {300}), patchField("odd", "fixedValue", {300}),
                              patchField("frontAndBack", "empty"), patchField("sides", "zeroGradient")}));
}

// Plain copies of what one pass produced, so that they outlive the session and two passes can be
// compared.
struct WallView
{
    std::vector<double> hot, odd, hotPoints;
    // The value shown on each face of the empty patch, and beside it the value of the cell which
    // that face belongs to, in the same face order.
    std::vector<double> emptyFaces, emptyOwners;
};

// Runs one pass in a session of its own. The check on update() is an EXPECT because gtest's ASSERT
// macros need a function returning void; after a failed pass the null-tolerant helpers leave the
// vectors empty and the caller's checks fail.
WallView readWallCase(const std::string& dir, int extrapolateWalls)
{
    ReaderSession s(dir, {extrapolateWalls, 0, 0});
    s.regions({"hot - patch", "odd - patch", "frontAndBack - patch"});
    s.volFields({"T"});
    EXPECT_EQ(s.update(), 1);

    WallView v;
    v.hot = firstComponents(cellArray(s.patch("hot"), "T"));
    v.odd = firstComponents(cellArray(s.patch("odd"), "T"));
    v.hotPoints = firstComponents(pointArray(s.patch("hot"), "T"));
    vtkDataSet* empty = s.patch("frontAndBack");
    v.emptyFaces = firstComponents(cellArray(empty, "T"));
    for (vtkIdType i = 0; empty && i < empty->GetNumberOfCells(); ++i)
    {
        // The owner is found from the position: the cells meet at x = 1, so a face centred at x =
        // 0.5 belongs to the cell of 350 and one at x = 1.5 to the cell of 370.
        v.emptyOwners.push_back(cellCentre(empty, i)[0] < 1 ? 350 : 370);
    }
    return v;
}

TEST(VolFieldPatches, wallExtrapolationShowsTheCellsNextToExactWallsOnly)
{
    TempCase tmp("walls");
    CaseWriter cw(tmp.dir());
    writeWallCase(cw);

    // Both passes read the same case and differ only in the switch, so any difference between the
    // views comes from it.
    const WallView stored = readWallCase(tmp.dir(), 0);
    const WallView extrapolated = readWallCase(tmp.dir(), 1);

    // The face of "hot" changes from its stored 300 to the 350 of its cell. "odd" keeps 300 under
    // both settings and does not go to 370.
    EXPECT_EQ(stored.hot, std::vector<double>{300});
    EXPECT_EQ(extrapolated.hot, std::vector<double>{350});
    EXPECT_EQ(stored.odd, std::vector<double>{300});
    EXPECT_EQ(extrapolated.odd, std::vector<double>{300});

    // The four corners of the single face. Extrapolation changes face values only; the point
    // values stay as they were. The size check keeps two empty vectors from passing as equal.
    ASSERT_EQ(stored.hotPoints.size(), 4u);
    EXPECT_EQ(stored.hotPoints, extrapolated.hotPoints);

    for (const WallView* v : {&stored, &extrapolated})
    {
        // Needed before the comparison, which two empty vectors would pass. The patch stores no
        // values, so its faces show those of their owner cells whatever the switch says.
        ASSERT_EQ(v->emptyFaces.size(), 4u);
        EXPECT_EQ(v->emptyFaces, v->emptyOwners);
    }
}


// Cells of 2, 4 and 7 along x; the face zone and the face set hold the boundary face of the last
// cell (stored boundary value 1000) first, then the internal face between the first two.
TEST(VolFieldFaceZonesAndSets, averageInternalFacesTakeOwnersOfBoundaryFacesInTheirOwnOrder)
{
    TempCase tmp("faceZones");
    CaseWriter cw(tmp.dir());
    cw.writeControlDict();
    const caseWriter::Mesh m = caseWriter::hexBox(3, 1, 1, 3, 1, 1);
    cw.writeMesh(m);

    // The face between cells 0 and 1 is looked up by its owner and neighbour, so the test does not
    // depend on how the mesh writer numbers faces. The neighbour list covers internal faces only,
    // which bounds the loop.
    int internalFace = -1;
    for (std::size_t f = 0; f < m.neighbour.size(); ++f)
        if (m.owner[f] == 0 && m.neighbour[f] == 1) internalFace = int(f);
    ASSERT_GE(internalFace, 0);
    const int boundaryFace = m.patches[1].start;   // xMax: the last cell's only face there
    ASSERT_EQ(m.patches[1].name, "xMax");
    ASSERT_EQ(m.patches[1].size, 1);

    // The two flags differ, yet the zone must show the same values as the set, which has no flags:
    // they change neither the sign nor the size of a value.
    cw.writeFaceZones({{"fz", {boundaryFace, internalFace}, {true, false}}});
    // The boundary face is named twice. Two polygons are expected, so the repeat adds none, and
    // the first mention decides the place.
    cw.writeSet("faceSet", "fs", {boundaryFace, internalFace, boundaryFace});

    std::vector<caseWriter::CaseWriter::PatchValue> scalarPatches, vectorPatches;
    for (const char* p : {"xMin", "yMin", "yMax", "zMin", "zMax"})
    {
        scalarPatches.push_back(patchField(p, "zeroGradient"));
        vectorPatches.push_back(patchField(p, "zeroGradient"));
    }
    scalarPatches.push_back(patchField("xMax", "fixedValue", {1000}));
    vectorPatches.push_back(patchField("xMax", "fixedValue", {1000, 1000, 1000}));
    cw.writeField("0", field("volScalarField", "T", 1, {2, 4, 7}, scalarPatches));
    // Each cell's components are its T value times 1, 10 and 100, so mixing cells or components
    // would show.
    cw.writeField("0", field("volVectorField", "U", 3, {2, 20, 200, 4, 40, 400, 7, 70, 700}, vectorPatches));

    ReaderSession s(tmp.dir(), {0, 1, 1});
    s.regions({"fz - faceZone", "fs - faceSet"});
    s.volFields({"T", "U"});
    ASSERT_EQ(s.update(), 1);

    for (vtkDataSet* surface : {s.dataSet(4, "fz:faceZone"), s.dataSet(7, "fs:faceSet")})
    {
        ASSERT_NE(surface, nullptr);
        // The boundary face shows 7, its owner's value, and not the stored 1000; the internal face
        // shows (2 + 4)/2 = 3. The boundary face comes first as in the lists, although internal
        // faces have the lower numbers.
        EXPECT_EQ(firstComponents(cellArray(surface, "T")), (std::vector<double>{7, 3}));

        vtkFloatArray* u = cellArray(surface, "U");
        ASSERT_NE(u, nullptr);
        ASSERT_EQ(u->GetNumberOfTuples(), 2);
        for (int k = 0; k < 3; ++k)
        {
            EXPECT_EQ(u->GetComponent(0, k), 7*std::pow(10, k));
            // Per component the mean is (2 + 4)/2 = 3, (20 + 40)/2 = 30 and (200 + 400)/2 = 300.
            EXPECT_EQ(u->GetComponent(1, k), 3*std::pow(10, k));
        }

        // The values follow the surface's own polygons.
        ASSERT_EQ(surface->GetNumberOfCells(), 2);
        // Ties the tuple order to the geometry: polygon 0 lies on the end plane x = 3 and polygon
        // 1 between the first two cells at x = 1.
        EXPECT_NEAR(cellCentre(surface, 0)[0], 3, 1e-9);
        EXPECT_NEAR(cellCentre(surface, 1)[0], 1, 1e-9);
    }
}


// Cell-to-point interpolation on a 2x2x2 grid of unequal cells, walls at the x and y sides and
// empty front and back, checked against weights worked out from the geometry.
struct Source
{
    Point at;
    double value;
};

// Weights each source by 1/distance. Values 2 at distance 1 and 8 at distance 2 give (2 + 4)/(1 +
// 0.5) = 4. The list must not be empty and p must not lie on a source, as either would divide by
// zero.
double inverseDistanceMean(const Point& p, const std::vector<Source>& sources)
{
    double sum = 0, weights = 0;
    for (const Source& s : sources)
    {
        const double d = std::hypot(p[0] - s.at[0], p[1] - s.at[1], p[2] - s.at[2]);
        sum += s.value/d;
        weights += 1/d;
    }
    return sum/weights;
}

TEST(VolFieldInterpolation, interiorBoundaryAndEmptyPatchPointsMatchHandValues)
{
    TempCase tmp("interpolation");
    CaseWriter cw(tmp.dir());
    cw.writeControlDict();
    MeshBuilder b;
    // Cells are 1 and 2 wide in each direction, so their centres lie at unequal distances from the
    // middle point and a plain average would not match.
    addGrid(b, {0, 1, 3}, {0, 1, 3}, {0, 1, 3});
    b.addPatch("walls", "wall", [](const Point&, const Point& n) { return std::abs(n[2]) < 0.5; });
    b.setDefaultPatch("frontAndBack", "empty");
    cw.writeMesh(b.build());
    // Cell i + 2j + 4k has the value 2^(i + 2j + 4k).
    const auto value = [](int i, int j, int k) { return double(1 << (i + 2*j + 4*k)); };
    std::vector<double> values;
    // Splits the cell number into i, j and k with i running fastest: cell 5 is (1, 0, 1) and gets
    // 2^5 = 32.
    for (int c = 0; c < 8; ++c) values.push_back(value(c % 2, (c/2) % 2, c/4));
    cw.writeField("0", field("volScalarField", "T", 1, values,
                             {patchField("walls", "zeroGradient"), patchField("frontAndBack", "empty")}));

    ReaderSession s(tmp.dir());
    s.regions({"internalMesh", "walls - patch"});
    s.volFields({"T"});
    ASSERT_EQ(s.update(), 1);

    const double mid[2] = {0.5, 2};   // cell centre lines
    // The sources for each kind of point: all eight cells, the four cells at the bottom, the four
    // wall faces at x = 0, and the two of those faces at the bottom. The wall is zeroGradient, so
    // a face has the value of its cell.
    std::vector<Source> around, bottom, xMinFaces, xMinBottomFaces;
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 2; ++j)
            for (int k = 0; k < 2; ++k)
            {
                around.push_back({{mid[i], mid[j], mid[k]}, value(i, j, k)});
                if (k == 0) bottom.push_back({{mid[i], mid[j], mid[k]}, value(i, j, k)});
                if (i == 0) xMinFaces.push_back({{0, mid[j], mid[k]}, value(i, j, k)});
                if (i == 0 && k == 0) xMinBottomFaces.push_back({{0, mid[j], mid[k]}, value(i, j, k)});
            }

    struct Expected
    {
        Point at;
        double value;
        bool onWalls;
    };
    // A point on a wall takes wall faces only, never cells; a point on the empty patch alone takes
    // cells, as empty faces are no sources. At (0, 1, 0) the faces of value 1 and 4 lie 0.707 and
    // 1.118 away, which gives (1.414 + 3.578)/(1.414 + 0.894) = 2.162.
    const Expected expected[] = {
        {{1, 1, 1}, inverseDistanceMean({1, 1, 1}, around), false},            // interior
        {{1, 1, 0}, inverseDistanceMean({1, 1, 0}, bottom), false},            // on the empty patch only
        {{0, 1, 1}, inverseDistanceMean({0, 1, 1}, xMinFaces), true},          // on a wall
        {{0, 1, 0}, inverseDistanceMean({0, 1, 0}, xMinBottomFaces), true},    // on a wall and the empty patch
    };

    vtkDataSet* grid = s.internalMesh();
    vtkDataSet* walls = s.patch("walls");
    vtkFloatArray* gridValues = pointArray(grid, "T");
    vtkFloatArray* wallValues = pointArray(walls, "T");
    ASSERT_NE(gridValues, nullptr);
    ASSERT_NE(wallValues, nullptr);
    for (const Expected& e : expected)
    {
        // Points are found by position, so no point numbering is assumed; −1 means that the grid
        // has no such point.
        const vtkIdType p = pointAt(grid, e.at);
        ASSERT_GE(p, 0);
        // The tolerance is relative because the array holds floats while the expected value is
        // computed in double.
        EXPECT_NEAR(gridValues->GetComponent(p, 0), e.value, 1e-4*e.value)
            << "at " << e.at[0] << " " << e.at[1] << " " << e.at[2];
        if (e.onWalls)
        {
            const vtkIdType w = pointAt(walls, e.at);
            ASSERT_GE(w, 0);
            // Exact equality: the patch must show the very value of the internal mesh at a shared
            // point, or the two surfaces would differ along their seam.
            EXPECT_EQ(wallValues->GetComponent(w, 0), gridValues->GetComponent(p, 0));
        }
    }
}


// Arrays come grouped by value type (scalar, vector, spherical tensor, symmetric tensor, tensor),
// within a type in selection order; point fields follow the volume fields in point data.
TEST(FieldArrayOrder, valueTypesFirstThenSelectionOrder)
{
    TempCase tmp("order");
    CaseWriter cw(tmp.dir());
    cw.writeControlDict();
    cw.writeMesh(caseWriter::hexBox(1, 1, 1));
    // Ones everywhere: only the names and their order matter here.
    const auto ones = [](int nComp, const std::string& cls, const std::string& name)
    {
        // True when the class name begins with "point". Such a field needs eight values, one for
        // each corner of the single cell, and "calculated" patches; a volume field needs one.
        const bool onPoints = cls.rfind("point", 0) == 0;
        std::vector<caseWriter::CaseWriter::PatchValue> patches;
        for (const char* p : {"xMin", "xMax", "yMin", "yMax", "zMin", "zMax"})
            patches.push_back(patchField(p, onPoints ? "calculated" : "zeroGradient"));
        return field(cls, name, nComp, std::vector<double>((onPoints ? 8 : 1)*nComp, 1), patches);
    };
    cw.writeField("0", ones(9, "volTensorField", "b1"));
    cw.writeField("0", ones(6, "volSymmTensorField", "c"));
    cw.writeField("0", ones(1, "volSphericalTensorField", "y"));
    cw.writeField("0", ones(3, "volVectorField", "a0"));
    cw.writeField("0", ones(1, "volScalarField", "q"));
    cw.writeField("0", ones(1, "volScalarField", "m"));
    cw.writeField("0", ones(1, "pointScalarField", "a"));

    ReaderSession s(tmp.dir());
    s.regions({"internalMesh", "xMin - patch"});
    // The order of these calls has no effect. Selection order means the order of the entries in
    // the selection list, which is why m comes before q below although q is enabled first.
    s.volFields({"q", "b1", "a0", "y", "m", "c"});
    s.pointFields({"a"});
    ASSERT_EQ(s.update(), 1);

    const std::vector<std::string> volOrder{"m", "q", "a0", "y", "c", "b1"};
    // The point field "a" goes last although it is a scalar and its name sorts first: the volume
    // fields' interpolated arrays all come before it.
    std::vector<std::string> pointOrder = volOrder;
    pointOrder.push_back("a");
    // Whole lists are compared, so an additional array in the output fails the test as well as a
    // wrong order.
    EXPECT_EQ(arrayNames(s.internalMesh()->GetCellData()), volOrder);
    EXPECT_EQ(arrayNames(s.internalMesh()->GetPointData()), pointOrder);
    EXPECT_EQ(arrayNames(s.patch("xMin")->GetCellData()), volOrder);
    EXPECT_EQ(arrayNames(s.patch("xMin")->GetPointData()), pointOrder);
}

} // namespace
