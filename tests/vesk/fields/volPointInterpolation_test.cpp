#include "volPointInterpolation.h"

#include "fieldsTestCase.h"

#include <algorithm>
#include <cmath>
#include <random>
#include <cstdlib>
#include <cstring>

namespace {

using namespace fieldsTest;
using caseWriter::Point;
using Vesk::label;

// 2 x 2 x 1 hexahedra over x and y nodes 0, 1, 3 and z nodes 0, 1: cells 0 (x < 1, y < 1), 1, 2, 3
// with centres (0.5, 0.5), (2, 0.5), (0.5, 2), (2, 2) at z = 0.5. Patches xMin, xMax, yMin, yMax,
// then frontAndBack (empty) for z = 0 and z = 1.
caseWriter::Mesh unevenSlab()
{
    caseWriter::MeshBuilder b;
    const double nodes[] = {0, 1, 3};
    // Point labels by x, y and z index. Points are added with x running fastest, so the point at
    // (3, 3, 1) is at[2][2][1] = 17.
    int at[3][3][2];
    for (int k = 0; k < 2; ++k)
        for (int j = 0; j < 3; ++j)
            for (int i = 0; i < 3; ++i) at[i][j][k] = b.addPoint({nodes[i], nodes[j], double(k)});
    // x runs fastest here too, so cell i + 2 * j lies at column i and row j. The corners go round
    // the bottom and then round the top in the same sense.
    for (int j = 0; j < 2; ++j)
        for (int i = 0; i < 2; ++i)
            b.addHex({at[i][j][0], at[i + 1][j][0], at[i + 1][j + 1][0], at[i][j + 1][0], at[i][j][1],
                      at[i + 1][j][1], at[i + 1][j + 1][1], at[i][j + 1][1]});
    // Selects faces by the sign and direction of their normal. Faces at z = 0 and z = 1 have no x
    // or y component, so no predicate claims them and they fall to the default patch.
    auto facing = [](int axis, double sign) {
        return [=](const Point&, const Point& n) { return n[axis] * sign > 0.5; };
    };
    b.addPatch("xMin", "patch", facing(0, -1));
    b.addPatch("xMax", "wall", facing(0, 1));
    b.addPatch("yMin", "patch", facing(1, -1));
    b.addPatch("yMax", "patch", facing(1, 1));
    b.setDefaultPatch("frontAndBack", "empty");
    return b.build();
}

// Values of a patch's faces in patch face order, from their centres.
std::vector<double> patchValuesByCentre(const caseWriter::Mesh& m, const std::string& patch,
                                        double (*value)(const Point&))
{
    // The mesh decides the order of a patch's faces, so values are worked out from each centre
    // instead of being listed in an assumed order.
    std::vector<double> values;
    for (const caseWriter::Patch& p : m.patches)
        if (p.name == patch)
            for (int f = p.start; f < p.start + p.size; ++f)
                values.push_back(value(caseWriter::faceGeometry(m.points, m.faces[f]).centre));
    return values;
}

// Divides the sum of value / distance by the sum of 1 / distance. For 10 at distance 1 and 40 at
// distance 2 this is (10 + 20) / 1.5 = 20. Distances must not be zero.
double inverseDistanceMean(std::initializer_list<std::pair<double, double>> valueAndDistance)
{
    double sum = 0, weights = 0;
    for (const auto& [value, distance] : valueAndDistance) {
        sum += value / distance;
        weights += 1 / distance;
    }
    return sum / weights;
}

label pointAt(const Vesk::fvMesh& mesh, const Vesk::point& p)
{
    for (label i = 0; i < mesh.nPoints(); ++i)
        if (mesh.points()[i] == p) return i;
    // ASSERT macros need a function returning void, so the failure is recorded here and label 0
    // lets the caller carry on.
    ADD_FAILURE() << "no mesh point at " << p;
    return 0;
}

class VolPointInterpolation : public CaseTest {};

TEST_F(VolPointInterpolation, weighsCellsInsideAndBoundaryFacesOnNonEmptyPatches)
{
    const caseWriter::Mesh slab = unevenSlab();
    caseWriter::CaseWriter w = writeCase(slab);
    // yMin faces: 105 at x = 0.5, 120 at x = 2. yMax has an empty patch field on a non-empty patch,
    // which stands for the cells next to it: 30 and 40.
    const std::vector<double> yMin = patchValuesByCentre(slab, "yMin", [](const Point& c) { return 100 + 10 * c[0]; });
    w.writeField("0", {"volScalarField", "T", 1, false, {10, 20, 30, 40},
                       {noValue("xMin", "zeroGradient"),
                        uniformValue("xMax", "fixedValue", {50}),
                        listValue("yMin", "fixedValue", yMin),
                        noValue("yMax", "empty"),
                        noValue("frontAndBack", "empty")}});

    const Vesk::volScalarField T(object("T"), mesh());
    const Vesk::volPointInterpolation interpolation(mesh(), pointMesh());
    const std::unique_ptr<Vesk::pointScalarField> pT = interpolation.interpolate(T);
    ASSERT_EQ(pT->size(), std::size_t(mesh().nPoints()));

    // Distances from a corner of the slab's faces to face centres at half height: sqrt(0.25 +
    // 0.25) across the short cell and sqrt(1 + 0.25) across the long one.
    const double r05 = std::sqrt(0.5), r125 = std::sqrt(1.25);
    // From (1, 1, 0) the squared distances to the four cell centres are 0.75, 1.5, 1.5 and 2.25.
    // The empty patch contributes no faces, so this point counts as inside.
    const double inside = inverseDistanceMean({{10, std::sqrt(0.75)}, {20, std::sqrt(1.5)},
                                               {30, std::sqrt(1.5)}, {40, 1.5}});
    // At the other points the boundary faces alone count. At (0, 0, 0) the xMin face carries its
    // cell's 10 and the yMin face 105, both at the same distance, giving 57.5. At (3, 3, 1) the
    // faces with 50 and 40 are equally far, giving 45.
    const struct {
        const char* where;
        Vesk::point p;
        double expected;
    } cases[] = {
        {"only on the empty patch", {1, 1, 0}, inside},
        {"only on the empty patch, other side", {1, 1, 1}, inside},
        {"on two faces of one patch", {0, 1, 0}, inverseDistanceMean({{10, r05}, {30, r125}})},
        {"on two patches", {0, 0, 0}, 57.5},
        {"on fixed values", {1, 0, 1}, inverseDistanceMean({{105, r05}, {120, r125}})},
        {"on a wall and a patch", {3, 0, 0}, inverseDistanceMean({{50, r05}, {120, r125}})},
        {"on an empty patch field", {1, 3, 0}, inverseDistanceMean({{30, r05}, {40, r125}})},
        {"in a corner", {3, 3, 1}, 45},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.where);
        EXPECT_NEAR((*pT)[pointAt(mesh(), c.p)], c.expected, 1e-12);
    }
}

TEST_F(VolPointInterpolation, givesACalculatedPointFieldOfTheSameNameAndInterpolatesEachComponent)
{
    // The y component is -2 times x and z is constantly 3, so the expected vector is s, -2 * s and
    // 3; mixed-up components would show. The quoted key is a pattern for patch names, while
    // frontAndBack is named itself.
    writeCase(unevenSlab()).writeField("0", {"volVectorField", "U", 3, false,
                                             {10, -20, 3, 20, -40, 3, 30, -60, 3, 40, -80, 3},
                                             {noValue("\".*\"", "zeroGradient"), noValue("frontAndBack", "empty")}});
    const Vesk::volVectorField U(object("U"), mesh());
    const std::unique_ptr<Vesk::pointVectorField> pU =
        Vesk::volPointInterpolation(mesh(), pointMesh()).interpolate(U);

    EXPECT_EQ(pU->name(), "U");
    EXPECT_FALSE(pU->registerObject());
    EXPECT_EQ(&pU->mesh(), &pointMesh());
    ASSERT_EQ(pU->boundaryField().size(), 5);
    for (label p = 0; p < 5; ++p) EXPECT_EQ(pU->boundaryField()[p].patchType(), "calculated");

    const double s = inverseDistanceMean({{10, std::sqrt(0.75)}, {20, std::sqrt(1.5)},
                                          {30, std::sqrt(1.5)}, {40, 1.5}});
    const Vesk::vector inside = (*pU)[pointAt(mesh(), {1, 1, 0})];
    EXPECT_NEAR(inside.x(), s, 1e-12);
    EXPECT_NEAR(inside.y(), -2 * s, 1e-12);
    EXPECT_NEAR(inside.z(), 3, 1e-12);
}

TEST_F(VolPointInterpolation, keepsAUniformFieldUniformAtEveryPoint)
{
    // 3 x 3 x 3 hexahedra: points inside, on faces, edges and corners of the box.
    writeCase(caseWriter::hexBox(3, 3, 3, 1, 2, 5))
        .writeField("0", {"volScalarField", "T", 1, true, {7}, {uniformValue("\".*\"", "fixedValue", {7})}});
    const Vesk::volScalarField T(object("T"), mesh());
    const auto pT = Vesk::volPointInterpolation(mesh(), pointMesh()).interpolate(T);
    // Three cells a side make 4 * 4 * 4 = 64 points. Weights that add up to one return 7 whatever
    // the distances, and the fixed value 7 on the patches extends this to boundary points.
    ASSERT_EQ(pT->size(), 64u);
    for (const double v : *pT) EXPECT_NEAR(v, 7, 1e-12);
}

// A point inside the mesh weighs each cell around it by its inverse distance, normalised, bit for
// bit: a field of one in a single cell and nought elsewhere gives each point that cell's weight.
// The points inside are moved off the grid, so that every distance differs.
TEST_F(VolPointInterpolation, weighsEachCellAroundAPointByItsNormalisedInverseDistanceBitForBit)
{
    caseWriter::Mesh m = caseWriter::hexBox(3, 3, 3);
    std::mt19937 random(3);
    std::uniform_real_distribution<double> shift(-0.03, 0.03);
    for (Point& p : m.points) {
        const auto inside = [](double x) { return x > 1e-9 && x < 1 - 1e-9; };
        if (inside(p[0]) && inside(p[1]) && inside(p[2]))
            for (int i = 0; i < 3; ++i) p[i] += shift(random);
    }
    caseWriter::CaseWriter w = writeCase(m);
    for (int c = 0; c < m.nCells; ++c) {
        std::vector<double> values(m.nCells, 0.0);
        values[c] = 1;
        w.writeField("0", {"volScalarField", "T" + std::to_string(c), 1, false, values,
                           {noValue("\".*\"", "zeroGradient")}});
    }

    const Vesk::volPointInterpolation interpolation(mesh(), pointMesh());
    label nInside = 0;
    for (label p = 0; p < mesh().nPoints(); ++p) {
        const Vesk::labelRange cells = mesh().pointCells()[p];
        if (cells.size() != 8) continue;
        ++nInside;
        std::vector<double> inverseDistances;
        double sum = 0;
        for (const label c : cells) {
            inverseDistances.push_back(1 / std::max(Vesk::mag(mesh().points()[p] - mesh().C()[c]), 1e-300));
            sum += inverseDistances.back();
        }
        for (std::size_t k = 0; k < cells.size(); ++k) {
            SCOPED_TRACE("point " + std::to_string(p) + ", cell " + std::to_string(cells[k]));
            const Vesk::volScalarField T(object("T" + std::to_string(cells[k])), mesh());
            EXPECT_EQ((*interpolation.interpolate(T))[p], inverseDistances[k] / sum);
        }
    }
    EXPECT_EQ(nInside, 8);
}

// Weights made on several threads interpolate as those of one thread do, bit for bit: on every
// cell model and a polyhedron, beside enough hexahedra for many ranges of work.
TEST_F(VolPointInterpolation, onThreadsGivesWhatOneThreadGives)
{
    const caseWriter::Mesh m = caseWriter::hexAndMixedMesh(30, 30, 20);
    std::vector<double> cellValues;
    for (int c = 0; c < m.nCells; ++c) cellValues.push_back(std::sin(0.01 * c));
    writeCase(m, {caseWriter::Format::binary})
        .writeField("0", {"volScalarField", "T", 1, false, cellValues,
                          {uniformValue("inlet", "fixedValue", {2}), noValue("\".*\"", "zeroGradient")}});

    // Runs the whole chain under one thread count, with its own Time and mesh, so nothing computed
    // in one run can serve the next. The variable is set before anything is read, and the result
    // leaves as a copy because the objects it came from end with the call.
    const auto interpolated = [&](const char* threads) {
        ::setenv("VESK_THREADS", threads, 1);
        const std::filesystem::path caseDir(dir());
        const Vesk::Time time(Vesk::Time::controlDictName, caseDir.parent_path().string(),
                              caseDir.filename().string());
        const Vesk::fvMesh mesh(Vesk::IOobject(Vesk::polyMesh::defaultRegion, time.timeName(), time,
                                               Vesk::IOobject::MUST_READ, Vesk::IOobject::NO_WRITE, false));
        const Vesk::volScalarField T(Vesk::IOobject("T", time.timeName(), mesh, Vesk::IOobject::MUST_READ,
                                                    Vesk::IOobject::NO_WRITE, false),
                                     mesh);
        const Vesk::pointMesh pMesh(mesh);
        const Vesk::scalarField values = *Vesk::volPointInterpolation(mesh, pMesh).interpolate(T);
        ::unsetenv("VESK_THREADS");
        std::vector<unsigned char> bytes(values.size() * sizeof(double));
        // Comparing bytes is stricter than comparing doubles, for which 0.0 and -0.0 are equal.
        std::memcpy(bytes.data(), values.data(), bytes.size());
        return bytes;
    };
    const std::vector<unsigned char> one = interpolated("1");
    // Without this check two empty results would pass as equal.
    ASSERT_EQ(one.size(), sizeof(double) * m.points.size());
    EXPECT_EQ(interpolated("7"), one);
}

// The caller may let go of the cells and their shapes once the weights' sources are made: the
// weights are then those made with every list kept, bit for bit. Weights found kept make nothing
// and call nobody.
TEST_F(VolPointInterpolation, letsItsCallerGoOfTheCellsOnceTheSourcesAreMadeAndOnlyThen)
{
    const caseWriter::Mesh m = caseWriter::hexAndMixedMesh(4, 4, 3);
    std::vector<double> cellValues;
    for (int c = 0; c < m.nCells; ++c) cellValues.push_back(std::sin(0.7 * c));
    writeCase(m).writeField("0", {"volScalarField", "T", 1, false, cellValues,
                                  {uniformValue("inlet", "fixedValue", {2}), noValue("\".*\"", "zeroGradient")}});
    const Vesk::volScalarField T(object("T"), mesh());
    const auto bitsOf = [](const Vesk::scalarField& values) {
        std::vector<unsigned char> bytes(values.size() * sizeof(double));
        std::memcpy(bytes.data(), values.data(), bytes.size());
        return bytes;
    };
    const auto everyListKept = bitsOf(*Vesk::volPointInterpolation(mesh(), pointMesh()).interpolate(T));
    mesh().releaseDerived("volPointInterpolation");

    int nCalls = 0;
    const auto releasing = [&] {
        ++nCalls;
        mesh().releaseCellsAndShapes();
    };
    EXPECT_EQ(bitsOf(*Vesk::volPointInterpolation(mesh(), pointMesh(), releasing).interpolate(T)), everyListKept);
    EXPECT_EQ(nCalls, 1);

    mesh().releaseCentresAndPointCells();
    EXPECT_EQ(bitsOf(*Vesk::volPointInterpolation(mesh(), pointMesh(), releasing).interpolate(T)), everyListKept);
    EXPECT_EQ(nCalls, 1);
}

class PointToCell : public CaseTest {};

TEST_F(PointToCell, isThePlainMeanOverTheCellsDistinctPoints)
{
    // A unit cube whose bottom is split into two triangles along the diagonal from (0 0 0) to
    // (1 1 0): a polyhedron whose points 0 and 2 belong to four faces, the others to three.
    caseWriter::MeshBuilder b;
    const std::vector<Point> corners{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0},
                                     {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};
    for (const Point& p : corners) b.addPoint(p);
    b.addCell({{0, 3, 2}, {0, 2, 1}, {4, 5, 6, 7}, {0, 1, 5, 4}, {1, 2, 6, 5}, {2, 3, 7, 6}, {3, 0, 4, 7}});
    b.setDefaultPatch("walls", "wall");
    writeCase(b.build());

    // The corners carry 1 .. 8.
    Vesk::scalarField values;
    // Values follow from the coordinates, so they do not depend on the point order of the mesh
    // that was read.
    for (const Vesk::point& p : mesh().points()) values.push_back(1 + p.x() + 2 * p.y() + 4 * p.z());
    const Vesk::pointScalarField P(object("P"), pointMesh(), std::move(values), "calculated");

    // The mean of 1 to 8 is 36 / 8 = 4.5. Counting points once per face would add the values 1 and
    // 4 of points 0 and 2 once more than the rest: (3 * 36 + 5) / 26, about 4.35.
    EXPECT_DOUBLE_EQ(Vesk::interpolatePointToCell(P, 0), 4.5);
}

}  // namespace
