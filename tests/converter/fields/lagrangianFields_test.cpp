// Particle fields on the cloud's point set.

#include "readerSession.h"

#include <iostream>
#include <sstream>

using namespace fieldTests;
using caseWriter::CaseWriter;

namespace
{

//- Collects standard error (where the toolkit's warnings go) while it lives.
class StderrCapture
{
public:
    StderrCapture() : old_(std::cerr.rdbuf(text_.rdbuf())) {}
    ~StderrCapture() { std::cerr.rdbuf(old_); }
    std::string text() const { return text_.str(); }

private:
    std::ostringstream text_;
    std::streambuf* old_;
};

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
    StderrCapture err;
    ASSERT_EQ(s.update(), 1);

    vtkDataSet* cloud = s.dataSet(2, "cloud");
    ASSERT_NE(cloud, nullptr);
    EXPECT_EQ(pointArray(cloud, "short"), nullptr);
    EXPECT_NE(pointArray(cloud, "right"), nullptr);
    EXPECT_NE(err.text().find("Warning"), std::string::npos) << err.text();
    EXPECT_NE(err.text().find("short"), std::string::npos) << err.text();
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
