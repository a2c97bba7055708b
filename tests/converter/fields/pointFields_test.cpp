// Point fields on the internal mesh and the patches.

#include "fieldCases.h"
#include "readerSession.h"

using namespace fieldTests;
using caseWriter::CaseWriter;
using caseWriter::MeshBuilder;

namespace
{

//- A point field whose value at a point tells where it is, so that any point can be checked.
double positionValue(const double* x)
{
    return x[0] + 10*x[1] + 100*x[2];
}

void writePositionField
(
    CaseWriter& cw,
    const caseWriter::Mesh& m,
    const std::vector<std::string>& patches
)
{
    std::vector<double> values;
    for (const caseWriter::Point& x : m.points) values.push_back(positionValue(x.data()));
    std::vector<CaseWriter::PatchValue> patchFields;
    for (const std::string& name : patches) patchFields.push_back(patchField(name.c_str(), "calculated"));
    cw.writeField("0", field("pointScalarField", "P", 1, values, patchFields));
}

//- Every point of the data set carries the value of its position.
void expectPositionValues(vtkDataSet* data, vtkFloatArray* p)
{
    ASSERT_EQ(p->GetNumberOfTuples(), data->GetNumberOfPoints());
    for (vtkIdType i = 0; i < data->GetNumberOfPoints(); ++i)
    {
        double x[3];
        data->GetPoint(i, x);
        EXPECT_EQ(p->GetComponent(i, 0), float(positionValue(x))) << "point " << i;
    }
}

// The added point of a point field's own takes the mean over the polyhedron's eight distinct
// points; counting the points of the split diagonal once per face would give 111/26 instead.
TEST(PointFieldPolyhedron, addedPointTakesTheMeanOfTheDistinctPointsOfItsCell)
{
    TempCase tmp("pointPolyhedron");
    CaseWriter cw(tmp.dir());
    cw.writeControlDict();
    const PolyhedronCase poly = polyhedronRow();
    cw.writeMesh(poly.mesh);
    std::vector<double> values(poly.mesh.points.size(), 0);
    for (std::size_t i = 0; i < poly.polyPoints.size(); ++i) values[poly.polyPoints[i]] = double(i + 1);
    cw.writeField("0", field("pointScalarField", "P", 1, values, {patchField("walls", "calculated")}));

    ReaderSession s(tmp.dir());
    s.regions({"internalMesh"});
    s.pointFields({"P"});
    ASSERT_EQ(s.update(), 1);

    std::vector<double> expected = values;
    expected.push_back(4.5);
    EXPECT_EQ(firstComponents(pointArray(s.internalMesh(), "P")), expected);
}

// Patches without faces are not in the region list: selecting "outlet" behind the faceless
// "baffle" must reach outlet's own points.
// The internal mesh is not selected and the patches still get the field.
TEST(PointFieldPatches, faceLessPatchBetweenTwoPatchesKeepsTheMatchByPosition)
{
    TempCase tmp("baffle");
    CaseWriter cw(tmp.dir());
    cw.writeControlDict();
    MeshBuilder b;
    b.addHexBlock(2, 1, 1, {0, 0, 0}, {2, 1, 1});
    b.addPatch("inlet", "patch", facing(0, -1));
    b.addPatch("baffle", "wall", [](const caseWriter::Point&, const caseWriter::Point&) { return false; });
    b.addPatch("outlet", "patch", facing(0, 1));
    b.setDefaultPatch("sides", "wall");
    const caseWriter::Mesh m = b.build();
    cw.writeMesh(m);

    writePositionField(cw, m, {"inlet", "baffle", "outlet", "sides"});

    ReaderSession s(tmp.dir());
    s.regions({"outlet - patch"});
    s.pointFields({"P"});
    ASSERT_EQ(s.update(), 1);

    EXPECT_EQ(s.internalMesh(), nullptr);
    vtkDataSet* outlet = s.patch("outlet");
    ASSERT_NE(outlet, nullptr);
    vtkFloatArray* p = pointArray(outlet, "P");
    ASSERT_NE(p, nullptr);
    ASSERT_EQ(p->GetNumberOfTuples(), 4);
    expectPositionValues(outlet, p);
}

// A patch name used twice is listed once: the entry of the patch after the pair must still get
// that patch's own points, not the second patch of the pair's.
TEST(PointFieldPatches, patchAfterANameUsedTwiceGetsItsOwnPoints)
{
    TempCase tmp("twicePatch");
    CaseWriter cw(tmp.dir());
    cw.writeControlDict();
    MeshBuilder b;
    b.addHexBlock(2, 1, 1, {0, 0, 0}, {2, 1, 1});
    b.addPatch("inlet", "patch", facing(0, -1));
    b.addPatch("inlet", "patch", facing(1, -1));
    b.addPatch("outlet", "patch", facing(0, 1));
    b.setDefaultPatch("sides", "wall");
    const caseWriter::Mesh m = b.build();
    cw.writeMesh(m);

    writePositionField(cw, m, {"inlet", "outlet", "sides"});

    testing::internal::CaptureStderr();
    ReaderSession s(tmp.dir());
    s.regions({"outlet - patch"});
    s.pointFields({"P"});
    ASSERT_EQ(s.update(), 1);
    testing::internal::GetCapturedStderr();

    vtkDataSet* outlet = s.patch("outlet");
    ASSERT_NE(outlet, nullptr);
    vtkFloatArray* p = pointArray(outlet, "P");
    ASSERT_NE(p, nullptr);
    expectPositionValues(outlet, p);
}

} // namespace
