/*
 * Checks how cell, face and point sets written to a case on disk are read back through a mesh.
 * Each test writes a box mesh and its set files first and only then builds sets from mesh(), since
 * the set constructors read those files. Covered are order and duplicates in several file forms,
 * the choice of time directory, absent files and labels out of range.
 */
#include "topoSet.h"

#include "meshTestCase.h"

namespace {

using namespace meshTest;
using caseWriter::Format;
using caseWriter::WriteOptions;
using Vesk::label;

struct SetFormat {
    const char* name;
    WriteOptions options;
};

class SetFormatTest : public CaseTest, public ::testing::WithParamInterface<SetFormat> {};

// Members iterate in file order, each once.
TEST_P(SetFormatTest, KeepsFileOrderWithoutDuplicates)
{
    // This box has 4 cells, 20 faces and 18 points, so face 19 and point 17 are the last valid
    // labels and must be accepted.
    caseWriter::CaseWriter w = writeCase(caseWriter::hexBox(2, 2, 1), GetParam().options);
    w.writeSet("cellSet", "picked", {3, 1, 3, 0, 1});
    w.writeSet("faceSet", "faces", {19, 0, 19});
    w.writeSet("pointSet", "points", {17, 2});

    const Vesk::cellSet cells(mesh(), "picked");
    // Of 3, 1, 3, 0, 1 only the first of each label stays, which gives 3, 1, 0 and a size of 3,
    // not 5.
    EXPECT_EQ(cells.toc(), (Vesk::labelList{3, 1, 0}));
    EXPECT_EQ(cells.size(), 3);
    EXPECT_TRUE(cells.found(0));
    EXPECT_FALSE(cells.found(2));
    EXPECT_EQ(cells.type(), "cellSet");
    EXPECT_EQ(Vesk::faceSet(mesh(), "faces").toc(), (Vesk::labelList{19, 0}));
    EXPECT_EQ(Vesk::pointSet(mesh(), "points").toc(), (Vesk::labelList{17, 2}));
}

// The names become suffixes of the test names, so they must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Forms, SetFormatTest,
                         ::testing::Values(SetFormat{"ascii", {}}, SetFormat{"asciiGzip", {Format::ascii, true}},
                                           SetFormat{"binary", {Format::binary}},
                                           SetFormat{"binaryLabel64", {Format::binary, false, false, true}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CaseTest, SetComesFromTheNewestInstanceHoldingIt)
{
    caseWriter::CaseWriter w(dir());
    w.writeControlDict("startTime", 2);
    w.writeMesh(caseWriter::hexBox(4, 1, 1));
    w.writeSet("cellSet", "s", {0}, "constant");
    w.writeSet("cellSet", "s", {1}, "1");
    // Time 3 lies after the current time 2, so this set must be passed over. Directory 2 exists
    // but holds no set, so the search goes back to 1 and stops before constant.
    w.writeSet("cellSet", "s", {2}, "3");
    w.mkdirs("2");
    ASSERT_EQ(time().timeName(), "2");
    EXPECT_EQ(Vesk::cellSet(mesh(), "s").toc(), (Vesk::labelList{1}));
}

TEST_F(CaseTest, AbsentSetIsEmptyUnlessItMustBeRead)
{
    writeCase(caseWriter::hexBox(1, 1, 1));
    EXPECT_TRUE(Vesk::cellSet(mesh(), "absent", Vesk::IOobject::READ_IF_PRESENT).empty());
    EXPECT_TRUE(Vesk::faceSet(mesh(), "absent", Vesk::IOobject::NO_READ).empty());
    // No read option is given here, so this also pins down that the default demands the file.
    expectError([&] { Vesk::cellSet(mesh(), "absent"); }, {"absent"});
}

struct BadSet {
    const char* cls;
    std::vector<int> labels;
    const char* label;
};

class BadSetTest : public CaseTest, public ::testing::WithParamInterface<BadSet> {};

// hexBox(2, 1, 1): 2 cells, 11 faces, 12 points.
TEST_P(BadSetTest, LabelOutOfRangeIsAnErrorNamingTheFile)
{
    caseWriter::CaseWriter w = writeCase(caseWriter::hexBox(2, 1, 1));
    w.writeSet(GetParam().cls, "bad", GetParam().labels);
    expectError(
        [&] {
            // As a std::string the class name compares by its text; two const char pointers would
            // compare by address.
            const std::string cls = GetParam().cls;
            if (cls == "cellSet") Vesk::cellSet(mesh(), "bad");
            if (cls == "faceSet") Vesk::faceSet(mesh(), "bad");
            if (cls == "pointSet") Vesk::pointSet(mesh(), "bad");
        },
        {path("constant/polyMesh/sets/bad"), GetParam().label});
}

// The box has cells 0 to 1 and faces 0 to 10, so 2 and 11 are the first labels past the end. Valid
// neighbours such as 0 and 3 show that the message names the offending label.
INSTANTIATE_TEST_SUITE_P(Cases, BadSetTest,
                         ::testing::Values(BadSet{"cellSet", {0, 2}, "label 2"}, BadSet{"faceSet", {11}, "label 11"},
                                           BadSet{"pointSet", {-1, 3}, "label -1"},
                                           BadSet{"cellSet", {1, -5}, "label -5"}));

}  // namespace
