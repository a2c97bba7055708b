// Particle fields on the cloud's point set.

#include "readerSession.h"

#include "vtkNew.h"

using namespace fieldTests;
using caseWriter::CaseWriter;

namespace
{

// Three particles in a unit box; cloud "cloud".
void writeCloudCase(CaseWriter& cw)
{
    cw.writeControlDict();
    cw.writeMesh(caseWriter::hexBox(1, 1, 1));
    cw.writeCloudPositions("0", "cloud", {{0.1, 0.1, 0.1}, {0.5, 0.5, 0.5}, {0.9, 0.9, 0.9}}, {0, 0, 0});
}

struct ParticleType
{
    const char* cls;
    const char* name;
    int nComp;
};

// Names chosen against the alphabet, so that the array order shows the value-type order.
const ParticleType particleTypes[] = {
    {"labelField", "z", 1},
    {"scalarField", "y", 1},
    {"vectorField", "x", 3},
    {"sphericalTensorField", "w", 1},
    {"symmTensorField", "v", 6},
    {"tensorField", "u", 9},
};

TEST(LagrangianFields, everyValueTypeKeepsItsComponentsAndTheTypesComeInOrder)
{
    TempCase tmp("cloudTypes");
    CaseWriter cw(tmp.dir());
    writeCloudCase(cw);
    for (const ParticleType& t : particleTypes)
    {
        std::vector<double> values;
        for (int particle = 0; particle < 3; ++particle)
            for (int k = 0; k < t.nComp; ++k) values.push_back(100*particle + k + 1);
        cw.writeCloudField("0", "cloud", t.cls, t.name, t.nComp, values);
    }

    ReaderSession s(tmp.dir());
    s.regions({"lagrangian"});
    s.lagrangianFields({"u", "v", "w", "x", "y", "z"});
    ASSERT_EQ(s.update(), 1);

    vtkDataSet* cloud = s.dataSet(2, "cloud");
    ASSERT_NE(cloud, nullptr);
    EXPECT_EQ(arrayNames(cloud->GetPointData()), (std::vector<std::string>{"z", "y", "x", "w", "v", "u"}));
    for (const ParticleType& t : particleTypes)
    {
        vtkFloatArray* array = pointArray(cloud, t.name);
        ASSERT_NE(array, nullptr) << t.cls;
        ASSERT_EQ(array->GetNumberOfComponents(), t.nComp) << t.cls;
        ASSERT_EQ(array->GetNumberOfTuples(), 3) << t.cls;
        for (int particle = 0; particle < 3; ++particle)
            for (int k = 0; k < t.nComp; ++k)
                EXPECT_EQ(array->GetComponent(particle, k), 100*particle + k + 1) << t.cls;
    }
}

// Single precision holds every integer up to 2^24; beyond it labels round to the nearest float.
TEST(LagrangianFields, labelsBeyondTwoToThe24RoundToSinglePrecision)
{
    TempCase tmp("cloudLabels");
    CaseWriter cw(tmp.dir());
    writeCloudCase(cw);
    cw.writeCloudField("0", "cloud", "labelField", "id", 1, {16777217, 16777215, -16777219});

    ReaderSession s(tmp.dir());
    s.regions({"lagrangian"});
    s.lagrangianFields({"id"});
    ASSERT_EQ(s.update(), 1);

    EXPECT_EQ(firstComponents(pointArray(s.dataSet(2, "cloud"), "id")),
              (std::vector<double>{16777216, 16777215, -16777220}));
}

// A field that does not have one value per particle is left off with a warning naming it; the
// other fields still arrive.
TEST(LagrangianFields, fieldOfAnotherLengthThanTheCloudIsLeftOffWithAWarning)
{
    TempCase tmp("cloudMismatch");
    CaseWriter cw(tmp.dir());
    writeCloudCase(cw);
    cw.writeCloudField("0", "cloud", "scalarField", "short", 1, {1, 2});
    cw.writeCloudField("0", "cloud", "scalarField", "right", 1, {1, 2, 3});

    ReaderSession s(tmp.dir());
    s.regions({"lagrangian"});
    s.lagrangianFields({"short", "right"});
    vtkNew<CapturingOutputWindow> messages;
    vtkOutputWindow::SetInstance(messages);
    const int converted = s.update();
    vtkOutputWindow::SetInstance(nullptr);
    ASSERT_EQ(converted, 1);

    vtkDataSet* cloud = s.dataSet(2, "cloud");
    ASSERT_NE(cloud, nullptr);
    EXPECT_EQ(pointArray(cloud, "short"), nullptr);
    EXPECT_NE(pointArray(cloud, "right"), nullptr);
    // One warning through VTK, naming the field's whole path and both lengths.
    const std::string& text = messages->text();
    EXPECT_EQ(count(text, "Warning: In"), 1u) << text;
    EXPECT_NE(text.find(tmp.path("0/lagrangian/cloud/short") + " holds 2 values, but the cloud has 3"),
              std::string::npos) << text;
}

// Three clouds whose particles appear at different times, with fields of their own and one in
// common: each point set carries the selected fields that its cloud has at the time.
TEST(LagrangianFields, eachCloudCarriesTheSelectedFieldsItHas)
{
    TempCase tmp("cloudsThree");
    CaseWriter cw(tmp.dir());
    cw.writeControlDict();
    cw.writeMesh(caseWriter::hexBox(1, 1, 1));
    cw.writeCloudPositions("0", "spray", {{0.1, 0.1, 0.1}, {0.2, 0.2, 0.2}}, {0, 0});
    cw.writeCloudField("0", "spray", "scalarField", "d", 1, {1, 2});
    cw.writeCloudField("0", "spray", "labelField", "origId", 1, {7, 8});
    cw.writeCloudPositions("1", "spray", {{0.1, 0.1, 0.1}}, {0});
    cw.writeCloudField("1", "spray", "scalarField", "d", 1, {3});
    cw.writeCloudPositions("1", "dust", {{0.5, 0.5, 0.5}, {0.6, 0.6, 0.6}, {0.7, 0.7, 0.7}}, {0, 0, 0});
    cw.writeCloudField("1", "dust", "scalarField", "d", 1, {10, 20, 30});
    cw.writeCloudField("1", "dust", "vectorField", "U", 3, {1, 0, 0, 2, 0, 0, 3, 0, 0});
    cw.writeCloudPositions("1", "ash", {{0.9, 0.9, 0.9}}, {0}, "Cloud<basicKinematicParcel>");
    cw.writeCloudField("1", "ash", "scalarField", "T", 1, {300});

    ReaderSession s(tmp.dir());
    s.regions({"lagrangian"});
    // Listed at time 0: only the spray has particles there.
    s.lagrangianFields({"origId", "d"});

    ASSERT_EQ(s.update(), 1);
    EXPECT_EQ(s.dataSet(2, "ash")->GetNumberOfPoints(), 0);
    EXPECT_EQ(s.dataSet(2, "dust")->GetNumberOfPoints(), 0);
    vtkDataSet* spray = s.dataSet(2, "spray");
    ASSERT_NE(spray, nullptr);
    EXPECT_EQ(arrayNames(spray->GetPointData()), (std::vector<std::string>{"origId", "d"}));
    EXPECT_EQ(firstComponents(pointArray(spray, "d")), (std::vector<double>{1, 2}));

    // The lists follow the time of the data pass before them.
    ASSERT_EQ(s.reader()->UpdateTimeStep(1), 1);
    s.reader()->Modified();
    s.reader()->UpdateInformation();
    s.lagrangianFields({"U", "T"});
    ASSERT_EQ(s.reader()->UpdateTimeStep(1), 1);

    vtkDataSet* ash = s.dataSet(2, "ash");
    vtkDataSet* dust = s.dataSet(2, "dust");
    spray = s.dataSet(2, "spray");
    ASSERT_TRUE(ash && dust && spray);
    EXPECT_EQ(arrayNames(ash->GetPointData()), (std::vector<std::string>{"T"}));
    EXPECT_EQ(arrayNames(dust->GetPointData()), (std::vector<std::string>{"d", "U"}));
    EXPECT_EQ(arrayNames(spray->GetPointData()), (std::vector<std::string>{"d"}));
    EXPECT_EQ(firstComponents(pointArray(dust, "d")), (std::vector<double>{10, 20, 30}));
    EXPECT_EQ(firstComponents(pointArray(dust, "U")), (std::vector<double>{1, 2, 3}));
    EXPECT_EQ(firstComponents(pointArray(spray, "d")), (std::vector<double>{3}));
    EXPECT_EQ(firstComponents(pointArray(ash, "T")), (std::vector<double>{300}));
}


TEST(LagrangianFields, deselectedCloudGetsNothingAndThePassCompletes)
{
    TempCase tmp("cloudOff");
    CaseWriter cw(tmp.dir());
    writeCloudCase(cw);
    cw.writeCloudField("0", "cloud", "scalarField", "d", 1, {1, 2, 3});

    ReaderSession s(tmp.dir());
    s.regions({"internalMesh"});
    s.lagrangianFields({"d"});
    ASSERT_EQ(s.update(), 1);

    EXPECT_EQ(s.dataSet(2, "cloud"), nullptr);
    EXPECT_NE(s.internalMesh(), nullptr);
}

} // namespace
