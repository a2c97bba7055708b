/*
 * Reads the per-particle fields and the parcel lists of clouds under 0/lagrangian and checks them
 * against the numbers written there. Well-formed files come from writeCloudField and
 * writeCloudPositions; writeRaw serves where a body has to be binary or faulty. The mesh is
 * written first, because a cloud is built on it and the parcels' cell labels are checked against
 * it. The error tests look for the path of the file in the message.
 */
#include "Cloud.h"
#include "IOField.h"

#include "fieldsTestCase.h"

#include <cstdint>
#include <cstring>

namespace {

using namespace fieldsTest;
using caseWriter::Format;
using caseWriter::WriteOptions;
using Vesk::label;

template <class T>
struct PlainClass;
template <> struct PlainClass<label> { static constexpr const char* name = "labelField"; };
template <> struct PlainClass<Vesk::scalar> { static constexpr const char* name = "scalarField"; };
template <> struct PlainClass<Vesk::vector> { static constexpr const char* name = "vectorField"; };
template <> struct PlainClass<Vesk::sphericalTensor> { static constexpr const char* name = "sphericalTensorField"; };
template <> struct PlainClass<Vesk::symmTensor> { static constexpr const char* name = "symmTensorField"; };
template <> struct PlainClass<Vesk::tensor> { static constexpr const char* name = "tensorField"; };

template <class T>
class ParticleFields : public CaseTest {};
using ParticleTypes = ::testing::Types<label, Vesk::scalar, Vesk::vector, Vesk::sphericalTensor,
                                       Vesk::symmTensor, Vesk::tensor>;
TYPED_TEST_SUITE(ParticleFields, ParticleTypes);

TYPED_TEST(ParticleFields, readInAsciiAndBinary)
{
    using T = TypeParam;
    const int nComp = Vesk::pTraits<T>::nComponents;
    this->writeCase(caseWriter::hexBox(1, 1, 1));

    // Three particles; components -7, 1, 2, ... (whole numbers, so that labels can carry them too).
    std::vector<double> flat;
    // The one negative number would show a lost sign. For vectors the three elements are (-7 1 2),
    // (3 4 5) and (6 7 8).
    for (int i = 0; i < 3 * nComp; ++i) flat.push_back(i == 0 ? -7 : i);
    Vesk::Field<T> expected;
    for (int i = 0; i < 3; ++i) expected.push_back(fromComponents<T>(flat.data() + i * nComp));

    // The files a and b hold the same numbers, one in ascii and one in binary, so a single
    // expected field serves both.
    caseWriter::CaseWriter(this->dir()).writeCloudField("0", "cloud", PlainClass<T>::name, "a", nComp, flat);
    caseWriter::CaseWriter(this->dir(), WriteOptions{Format::binary})
        .writeCloudField("0", "cloud", PlainClass<T>::name, "b", nComp, flat);

    EXPECT_EQ(Vesk::IOField<T>::typeName(), PlainClass<T>::name);
    for (const char* name : {"a", "b"}) {
        SCOPED_TRACE(name);
        const Vesk::IOField<T> f(this->object(name, "lagrangian/cloud"));
        // The cast compares the values alone, as a plain Field; the object's name is checked
        // separately.
        EXPECT_EQ(static_cast<const Vesk::Field<T>&>(f), expected);
        EXPECT_EQ(f.name(), name);
    }
}

class ParticleFieldErrors : public CaseTest {};

TEST_F(ParticleFieldErrors, wrongClassAndMissingFileNameTheFile)
{
    writeCase(caseWriter::hexBox(1, 1, 1)).writeCloudField("0", "cloud", "scalarField", "d", 1, {1, 2});
    // The file d holds scalars but is read as vectors, while e on the next line has no file at
    // all.
    expectError([&] { Vesk::IOField<Vesk::vector>(object("d", "lagrangian/cloud")); }, {"0/lagrangian/cloud/d"});
    expectError([&] { Vesk::IOField<Vesk::scalar>(object("e", "lagrangian/cloud")); }, {"0/lagrangian/cloud/e"});
}

class Clouds : public CaseTest {};

// Parcel i has to match entry i of both lists, with exactly equal coordinates. A failed ASSERT
// leaves this helper but not the test that called it.
void expectParcels(const Vesk::Cloud<Vesk::passiveParticle>& cloud, const std::vector<caseWriter::Point>& positions,
                   const std::vector<int>& cells)
{
    ASSERT_EQ(cloud.size(), positions.size());
    for (std::size_t i = 0; i < positions.size(); ++i) {
        EXPECT_EQ(cloud[i].position(), Vesk::point(positions[i][0], positions[i][1], positions[i][2]));
        EXPECT_EQ(cloud[i].cell(), cells[i]);
    }
}

TEST_F(Clouds, readParcelsInFileOrder)
{
    const std::vector<caseWriter::Point> positions{{0.5, 0.25, 0.125}, {1.5, 0.5, 0.75}, {0.1, 0.9, 1e-3}};
    const std::vector<int> cells{0, 1, 0};
    writeCase(caseWriter::hexBox(2, 1, 1)).writeCloudPositions("0", "spray", positions, cells);

    const Vesk::Cloud<Vesk::passiveParticle> cloud(mesh(), "spray");
    EXPECT_EQ(cloud.name(), "spray");
    expectParcels(cloud, positions, cells);
}

// "N(" then per parcel three scalars and a label, raw, sized as the options say.
std::string binaryPositions(const std::vector<caseWriter::Point>& positions, const std::vector<std::int64_t>& cells,
                            const WriteOptions& opt)
{
    // The count and the brackets are text even in a binary file. A parcel takes 3 x 8 + 4 = 28
    // bytes by default, and 3 x 4 + 8 = 20 bytes with scalar32 and label64 set.
    std::string body = "\n" + std::to_string(positions.size()) + "(";
    // v is taken by value, so sizeof follows the type after the cast: 4 bytes for float(c), 8 for
    // c.
    auto append = [&](auto v) { body.append(reinterpret_cast<const char*>(&v), sizeof v); };
    for (std::size_t i = 0; i < positions.size(); ++i) {
        for (double c : positions[i]) opt.scalar32 ? append(float(c)) : append(c);
        opt.label64 ? append(cells[i]) : append(std::int32_t(cells[i]));
    }
    return body + ")\n";
}

TEST_F(Clouds, readBinaryParcelsOfEitherArch)
{
    // Each coordinate is a short sum of powers of two, so it passes through a 32-bit scalar
    // unchanged and can be compared exactly.
    const std::vector<caseWriter::Point> positions{{0.5, 0.25, 0.125}, {1.5, 0.5, 0.75}};
    const std::vector<int> cells{0, 1};
    const WriteOptions narrow{Format::binary}, wide{Format::binary, false, false, true, true};
    writeCase(caseWriter::hexBox(2, 1, 1));
    caseWriter::CaseWriter(dir(), narrow)
        .writeRaw("0/lagrangian/a/positions", "Cloud<passiveParticle>", binaryPositions(positions, {0, 1}, narrow), Format::binary);
    caseWriter::CaseWriter(dir(), wide)
        .writeRaw("0/lagrangian/b/positions", "Cloud<passiveParticle>", binaryPositions(positions, {0, 1}, wide), Format::binary);
    // Two to the power 40 does not fit in 32 bits, and its low 32 bits are 0, which is a valid
    // cell. A silent cut to 32 bits would get past a range check, so the file has to be refused.
    caseWriter::CaseWriter(dir(), wide)
        .writeRaw("0/lagrangian/c/positions", "Cloud<passiveParticle>",
                  binaryPositions(positions, {0, std::int64_t(1) << 40}, wide), Format::binary);
    // The 40 bytes kept are the 3 of the newline, count and bracket, the 28 of parcel 0 and 9 of
    // parcel 1, so the data end inside the second coordinate of parcel 1.
    caseWriter::CaseWriter(dir(), narrow)
        .writeRaw("0/lagrangian/d/positions", "Cloud<passiveParticle>",
                  binaryPositions(positions, {0, 1}, narrow).substr(0, 40), Format::binary);

    expectParcels(Vesk::Cloud<Vesk::passiveParticle>(mesh(), "a"), positions, cells);
    expectParcels(Vesk::Cloud<Vesk::passiveParticle>(mesh(), "b"), positions, cells);
    expectError([&] { Vesk::Cloud<Vesk::passiveParticle>(mesh(), "c"); }, {"0/lagrangian/c/positions"});
    expectError([&] { Vesk::Cloud<Vesk::passiveParticle>(mesh(), "d"); }, {"0/lagrangian/d/positions"});
}

TEST_F(Clouds, checkTheClassOnlyWhenAsked)
{
    writeCase(caseWriter::hexBox(1, 1, 1)).writeRaw("0/lagrangian/spray/positions", "vectorField", "\n1((0 0 0) 0)\n");
    // The class is checked by default. Passing false as the third argument skips the check, and
    // the same file then gives its one parcel.
    expectError([&] { Vesk::Cloud<Vesk::passiveParticle>(mesh(), "spray"); }, {"0/lagrangian/spray/positions"});
    EXPECT_EQ(Vesk::Cloud<Vesk::passiveParticle>(mesh(), "spray", false).size(), 1u);
}

TEST_F(Clouds, malformedOrMissingPositionsNameTheFile)
{
    caseWriter::CaseWriter w = writeCase(caseWriter::hexBox(1, 1, 1));
    // The count of 2 is right, but the second position has two coordinates instead of three.
    w.writeRaw("0/lagrangian/bad/positions", "Cloud<passiveParticle>", "\n2((0 0 0) 0\n(1 1) 0)\n");
    expectError([&] { Vesk::Cloud<Vesk::passiveParticle>(mesh(), "bad"); }, {"0/lagrangian/bad/positions"});
    expectError([&] { Vesk::Cloud<Vesk::passiveParticle>(mesh(), "none"); }, {"0/lagrangian/none/positions"});
}

TEST_F(Clouds, parcelsOutsideTheMeshNameTheFileAndTheParcel)
{
    caseWriter::CaseWriter w = writeCase(caseWriter::hexBox(2, 1, 1));
    // Valid cells are 0 and 1, so 2 is the first one past the end. The message counts parcels from
    // 0, which makes the second one parcel 1.
    w.writeCloudPositions("0", "past", {{0.5, 0.5, 0.5}, {1.5, 0.5, 0.5}}, {0, 2});
    w.writeCloudPositions("0", "negative", {{0.5, 0.5, 0.5}}, {-1});
    expectError([&] { Vesk::Cloud<Vesk::passiveParticle>(mesh(), "past"); },
                {"0/lagrangian/past/positions", "parcel 1", "cell 2"});
    expectError([&] { Vesk::Cloud<Vesk::passiveParticle>(mesh(), "negative"); },
                {"0/lagrangian/negative/positions", "parcel 0", "cell -1"});
}

}  // namespace
