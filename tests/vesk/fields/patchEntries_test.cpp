// The boundaryField entry of a patch is found by the patch's name, then its groups, then
// patterns. A constraint patch needs none; any other patch without one still shows, with the
// values next to it and a warning naming the field, the patch and the file.

#include "GeometricField.h"

#include "fieldsTestCase.h"

#include <algorithm>
#include <typeinfo>

namespace {

using namespace fieldsTest;
using Vesk::label;

// Collects the case warnings in the order they are given, starting from its construction, so it
// has to be created before the read under test. The handler keeps the this pointer, so the object
// must stay where it was built.
class warningLog {
public:
    warningLog() : handler_([this](const std::string& m) { messages_.push_back(m); }) {}
    const std::vector<std::string>& messages() const { return messages_; }

private:
    // Declared before handler_, so the list is built first and destroyed last, and the handler's
    // function has a live list to append to.
    std::vector<std::string> messages_;
    Vesk::caseWarningHandler handler_;
};

// Leaves out the face order, so that the tests do not depend on how the faces of a patch are
// numbered.
std::vector<double> sorted(const Vesk::scalarField& f)
{
    std::vector<double> s(f.begin(), f.end());
    std::sort(s.begin(), s.end());
    return s;
}

class PatchEntries : public CaseTest {};

TEST_F(PatchEntries, areFoundByNameThenFirstListedGroupThenPattern)
{
    caseWriter::Mesh box = caseWriter::hexBox(2, 2, 1);
    box.patches[0].inGroups = {"inlets", "g2"};   // xMin: both groups have entries
    box.patches[1].type = "wall";
    box.patches[1].inGroups = {"other"};          // xMax: in group wall as a wall, unlisted
    box.patches[2].inGroups = {"g1", "g2"};       // yMin: only its second group has an entry
    box.patches[3].inGroups = {"g3"};             // yMax: its name wins over its group
    box.patches[4].inGroups = {"g4"};             // zMin: its group wins over the pattern
    caseWriter::CaseWriter w = writeCase(box);
    // The pattern is listed first, so taking the first match in the file would give zMin 6 instead
    // of 5. Other mistakes show by their values as well: xMin would read 3 if its second group
    // won, yMax 40 if its group won over its name, and a patch that fell back to its cells would
    // read 9.
    w.writeField("0", {"volScalarField", "T", 1, true, {9},
                       {uniformValue("\"z.*\"", "fixedValue", {6}),
                        uniformValue("inlets", "fixedValue", {1}),
                        uniformValue("wall", "fixedValue", {2}),
                        uniformValue("g2", "fixedValue", {3}),
                        uniformValue("g3", "fixedValue", {40}),
                        uniformValue("yMax", "fixedValue", {4}),
                        uniformValue("g4", "fixedValue", {5})}});

    warningLog log;
    const Vesk::volScalarField T(object("T"), mesh());
    const auto& bf = T.boundaryField();
    EXPECT_EQ(bf[patchID("xMin")], Vesk::scalarField({1, 1}));
    EXPECT_EQ(bf[patchID("xMax")], Vesk::scalarField({2, 2}));
    EXPECT_EQ(bf[patchID("yMin")], Vesk::scalarField({3, 3}));
    EXPECT_EQ(bf[patchID("yMax")], Vesk::scalarField({4, 4}));
    EXPECT_EQ(bf[patchID("zMin")], Vesk::scalarField(4, 5));
    EXPECT_EQ(bf[patchID("zMax")], Vesk::scalarField(4, 6));
    // All six patches found an entry, so there is nothing to warn about.
    EXPECT_TRUE(log.messages().empty());

    // A patch of type wall gets the group wall after the groups listed in the file, while xMin
    // keeps just the groups it was given.
    EXPECT_EQ(mesh().boundaryMesh()[patchID("xMax")].inGroups(), Vesk::wordList({"other", "wall"}));
    EXPECT_EQ(mesh().boundaryMesh()[patchID("xMin")].inGroups(), Vesk::wordList({"inlets", "g2"}));
}

TEST_F(PatchEntries, ofConstraintPatchesFollowFromTheirTypeWhenLeftOut)
{
    caseWriter::Mesh box = caseWriter::hexBox(2, 2, 1);
    const std::vector<std::string> types{"empty", "symmetryPlane", "symmetry", "wedge", "cyclic", "processor"};
    // The patches are in the order xMin, xMax, yMin, yMax, zMin, zMax, so xMin becomes empty, xMax
    // symmetryPlane and zMax processor. The seventh type goes on an added patch without faces.
    for (std::size_t i = 0; i < types.size(); ++i) box.patches[i].type = types[i];
    box.patches.push_back({"ami", "cyclicAMI", int(box.faces.size()), 0});
    caseWriter::CaseWriter w = writeCase(box);
    caseWriter::CaseWriter::Field T{"volScalarField", "T", 1, false, {1, 2, 3, 4}, {}};
    // The field file has this directive but no patch entries, and reading has to get past it
    // without an error or a warning.
    T.preamble = "#includeEtc \"caseDicts/setConstraintTypes\"\n";
    w.writeField("0", T);
    w.writeField("0", {"pointScalarField", "P", 1, true, {8}, {}});

    warningLog log;
    const Vesk::volScalarField vol(object("T"), mesh());
    const Vesk::pointScalarField point(object("P"), pointMesh());
    // The streamed message is evaluated when the check fails, that is when there is at least one
    // warning, so an empty log is not indexed.
    EXPECT_TRUE(log.messages().empty()) << log.messages()[0];

    const auto& bf = vol.boundaryField();
    EXPECT_EQ(typeid(bf[patchID("xMin")]), typeid(Vesk::emptyFvPatchField<Vesk::scalar>));
    EXPECT_TRUE(bf[patchID("xMin")].empty());
    // xMin is left out because an empty patch field has no values to compare with those of its
    // cells.
    for (const char* name : {"xMax", "yMin", "yMax", "zMin", "zMax"}) {
        SCOPED_TRACE(name);
        const auto& pf = bf[patchID(name)];
        EXPECT_EQ(pf.patchType(), mesh().boundaryMesh()[patchID(name)].type());
        EXPECT_EQ(pf, pf.patchInternalField());
    }
    EXPECT_EQ(sorted(bf[patchID("zMax")]), (std::vector<double>{1, 2, 3, 4}));
    EXPECT_EQ(point.boundaryField()[patchID("xMax")].patchType(), "symmetryPlane");
}

TEST_F(PatchEntries, leftOutForAnOrdinaryPatchGiveTheValuesNextToItAndAWarning)
{
    caseWriter::Mesh box = caseWriter::hexBox(2, 2, 1);
    box.patches[1].type = "wall";
    caseWriter::CaseWriter w = writeCase(box);
    // xMax (a wall) and yMin have no entry
    const std::vector<PatchValue> someOfThem{
        uniformValue("xMin", "fixedValue", {7}), uniformValue("yMax", "fixedValue", {7}),
        noValue("zMin", "zeroGradient"), noValue("zMax", "zeroGradient")};
    w.writeField("0", {"volScalarField", "T", 1, false, {1, 2, 3, 4}, someOfThem});
    w.writeField("0", {"pointScalarField", "P", 1, true, {8}, someOfThem});

    warningLog log;
    const Vesk::volScalarField T(object("T"), mesh());
    // One warning is due for each patch without an entry, in patch order. ASSERT stops the test
    // here if the count is off, since the lines below index the list.
    ASSERT_EQ(log.messages().size(), 2u);
    for (const std::string& message : log.messages()) {
        EXPECT_NE(message.find("field T"), std::string::npos) << message;
        EXPECT_NE(message.find(path("0/T")), std::string::npos) << message;
    }
    EXPECT_NE(log.messages()[0].find("patch xMax"), std::string::npos) << log.messages()[0];
    EXPECT_NE(log.messages()[1].find("patch yMin"), std::string::npos) << log.messages()[1];
    // Cells 0 1 on the y = 0 row, 2 3 above: xMax is next to cells 1 and 3.
    EXPECT_EQ(sorted(T.boundaryField()[patchID("xMax")]), (std::vector<double>{2, 4}));
    // yMin is next to cells 0 and 1, which hold 1 and 2.
    EXPECT_EQ(sorted(T.boundaryField()[patchID("yMin")]), (std::vector<double>{1, 2}));

    const Vesk::pointScalarField P(object("P"), pointMesh());
    // The same log goes on collecting: two warnings came from T and two more come from P.
    ASSERT_EQ(log.messages().size(), 4u);
    EXPECT_NE(log.messages()[2].find(path("0/P")), std::string::npos) << log.messages()[2];
    // The xMax side has 3 x 2 = 6 points, and the uniform internal value is 8.
    EXPECT_EQ(P.boundaryField()[patchID("xMax")].patchInternalField(), Vesk::scalarField(6, 8));
}

class BareCountFields : public CaseTest, public testing::WithParamInterface<caseWriter::Format> {};

TEST_P(BareCountFields, holdEmptyPatchValuesAndExtraHeaderEntries)
{
    caseWriter::Mesh box = caseWriter::hexBox(2, 1, 1);
    box.patches.push_back({"baffle", "patch", int(box.faces.size()), 0});
    caseWriter::WriteOptions opt;
    opt.format = GetParam();
    opt.bareEmptyLists = true;
    opt.headerExtras = true;
    // The writer returned here carries opt, so the field file is written with the same options as
    // the mesh.
    caseWriter::CaseWriter w = writeCase(box, opt);
    w.writeField("0", {"volScalarField", "T", 1, false, {1, 2},
                       {listValue("baffle", "fixedValue", {}), noValue("\".*\"", "zeroGradient")}});

    const Vesk::volScalarField T(object("T"), mesh());
    EXPECT_EQ(T.internalField(), Vesk::scalarField({1, 2}));
    // A list of no values matches a patch of no faces, so it is accepted and the type from the
    // entry is kept.
    EXPECT_TRUE(T.boundaryField()[patchID("baffle")].empty());
    EXPECT_EQ(T.boundaryField()[patchID("baffle")].patchType(), "fixedValue");
}

INSTANTIATE_TEST_SUITE_P(formats, BareCountFields,
                         testing::Values(caseWriter::Format::ascii, caseWriter::Format::binary),
                         [](const testing::TestParamInfo<caseWriter::Format>& info) {
                             // The returned text becomes part of the test's name, for which gtest
                             // needs unique names made of letters, digits or underscores.
                             return info.param == caseWriter::Format::ascii ? "ascii" : "binary";
                         });

}  // namespace
