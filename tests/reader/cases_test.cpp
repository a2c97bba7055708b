// Cases as ParaView meets them, driven through the reader's executive: information and data
// requests with requested times, against case directories that change between passes.

#include "readerFixture.h"

#include "vtkExecutive.h"
#include "vtkNew.h"
#include "vtkPointSet.h"
#include "vtkPoints.h"
#include "vtkPolyData.h"
#include "vtkSmartPointer.h"

#include <optional>
#include <sstream>

namespace readerTests
{
namespace
{

// A reader on a case file, updated through its executive as a pipeline would.
class PipelineReader
{
public:
    // Sets the name and requests nothing, so a test can still change switches or files before the
    // first pass.
    explicit PipelineReader(const std::string& fileName)
    {
        reader_->SetFileName(fileName.c_str());
    }

    // The wrapper keeps ownership, so the pointer is valid as long as the wrapper. It is also what
    // the tests need for member pointer calls.
    vtkPV3VeskReader* get() const { return reader_; }
    vtkPV3VeskReader* operator->() const { return reader_; }

    // Runs the information pass alone, if it is due. Like both update forms it returns the
    // executive's result, 1 for success and 0 for failure.
    int information() const { return reader_->GetExecutive()->UpdateInformation(); }
    int update() const { return reader_->GetExecutive()->Update(); }
    // Asks for a given time, while the form without an argument leaves the requested time as it
    // is.
    int update(double time) const { return reader_->UpdateTimeStep(time); }

    // After the case changed on disk: what ParaView's reload does.
    void reload() const { reader_->Modified(); }

    vtkInformation* info() const { return reader_->GetOutputInformation(0); }
    vtkMultiBlockDataSet* output() const { return reader_->GetOutput(); }
    std::vector<std::string> regions() const { return entries(reader_->GetRegionSelection()); }

    // Adds to the present choice: regions that are not named keep their status.
    void enableRegions(const std::vector<std::string>& names) const
    {
        for (const std::string& name : names)
        {
            reader_->SetRegionArrayStatus(name.c_str(), 1);
        }
    }

private:
    vtkNew<vtkPV3VeskReader> reader_;
};

// The order matters, because tests compare the whole list and also edit it by position: index 0 is
// the internal mesh and index 1 the xMin patch.
std::vector<std::string> boxRegions()
{
    return {"internalMesh", "xMin - patch", "xMax - patch", "yMin - patch", "yMax - patch",
            "zMin - patch", "zMax - patch"};
}

// VTK orders bounds as xMin, xMax, yMin and so on, so index 1 is the largest x. The data set must
// not be null.
double maxX(vtkDataSet* dataSet)
{
    double bounds[6];
    dataSet->GetBounds(bounds);
    return bounds[1];
}

TEST(Cases, withoutAFileNameEveryRequestFailsWithTheError)
{
    // Made directly, because PipelineReader would set a file name.
    vtkNew<vtkPV3VeskReader> reader;
    CapturedReports reports;
    ErrorEvents errors(reader);
    EXPECT_EQ(reader->GetExecutive()->UpdateInformation(), 0);
    EXPECT_EQ(reader->GetExecutive()->Update(), 0);
    // Without this check the loop below would pass on an empty list. The loop then demands that
    // each error is the one about the file name.
    ASSERT_FALSE(errors.texts().empty());
    for (const std::string& text : errors.texts())
    {
        EXPECT_NE(text.find("FileName has to be specified!"), std::string::npos) << text;
    }
    std::ostringstream printed;
    reader->Print(printed);
    EXPECT_NE(printed.str().find("Number of available time steps: 0\n"), std::string::npos);
}

TEST(Cases, aMissingDirectoryIsOneErrorNoTimesNoRegionsAndAnEmptyOutputUntilItAppears)
{
    TempDir dir("missingDirectory");
    PipelineReader reader(caseFile(dir / "absent"));
    CapturedReports reports;
    ErrorEvents errors(reader.get());
    // The pass succeeds although the case cannot be opened. A failure is reported through the
    // error event and leaves an empty result, unlike a missing file name, which makes the request
    // itself fail.
    ASSERT_EQ(reader.information(), 1);
    // The key is present with an empty list, while the range is left out altogether, as there is
    // no first and last time to give.
    EXPECT_TRUE(reader.info()->Has(vtkStreamingDemandDrivenPipeline::TIME_STEPS()));
    EXPECT_EQ(publishedTimes(reader.info()), std::vector<double>{});
    EXPECT_FALSE(reader.info()->Has(vtkStreamingDemandDrivenPipeline::TIME_RANGE()));
    EXPECT_EQ(reader.regions(), std::vector<std::string>{});
    EXPECT_EQ(reader->GetNumberOfVolFieldArrays(), 0);
    EXPECT_EQ(reader->GetNumberOfTimeArrays(), 0);

    ASSERT_EQ(reader.update(0.5), 1);
    EXPECT_EQ(reader.output()->GetNumberOfBlocks(), 0u);
    ASSERT_EQ(errors.texts().size(), 1u) << "one error for both passes";
    EXPECT_TRUE(errors.contain("Cannot open the case " + (dir / "absent")
                               + ": there is no such directory")) << errors.texts()[0];
    EXPECT_EQ(reports.text(), "") << "nothing else, from the executive neither";

    // The case now appears at the path that was already set. Without the reload the reader's
    // modification time would be unchanged and the executive would have no reason to ask again.
    writeBoxCase(dir / "absent", {"0"});
    reader.reload();
    ASSERT_EQ(reader.information(), 1);
    EXPECT_EQ(reader.regions(), boxRegions());
    // Still the one error from before: opening the case that appeared adds none.
    EXPECT_EQ(errors.texts().size(), 1u);
}

TEST(Cases, anEmptyDirectoryIsReportedUntilItHoldsACase)
{
    TempDir dir("emptyDirectory");
    PipelineReader reader(caseFile(dir.str()));
    CapturedReports reports;
    ErrorEvents errors(reader.get());
    EXPECT_EQ(reader.information(), 1);
    EXPECT_EQ(reader.update(), 1);
    ASSERT_EQ(errors.texts().size(), 1u) << reports.text();
    // The message has to name the file that is missing, here system/controlDict, since the
    // directory itself exists.
    EXPECT_TRUE(errors.contain(dir.str() + "/system/controlDict")) << errors.texts()[0];
    EXPECT_EQ(reader.regions(), std::vector<std::string>{});
    EXPECT_EQ(reader.output()->GetNumberOfBlocks(), 0u);

    writeBoxCase(dir.str(), {"0"});
    reader.reload();
    ASSERT_EQ(reader.information(), 1) << reports.text();
    EXPECT_EQ(reader.regions(), boxRegions());
    // Goes on to a data pass to show that the recovered case can be converted and not just listed.
    reader.enableRegions({"internalMesh"});
    ASSERT_EQ(reader.update(0), 1);
    ASSERT_NE(dataSetIn(reader.output(), 0, "internalMesh"), nullptr);
}

// Changes the working directory for the life of the object.
class WorkingDirectory
{
public:
    // The old path is stored by the initializer, which runs before the body changes the directory.
    explicit WorkingDirectory(const std::string& dir)
    : previous_(std::filesystem::current_path())
    {
        std::filesystem::current_path(dir);
    }
    // Restores the directory for the tests that run later in the same process, also when an
    // assertion leaves the test early.
    ~WorkingDirectory() { std::filesystem::current_path(previous_); }

    // A copy would restore the old directory a second time, at the end of its own life.
    WorkingDirectory(const WorkingDirectory&) = delete;
    void operator=(const WorkingDirectory&) = delete;

private:
    std::filesystem::path previous_;
};

TEST(Cases, aBareFileNameOpensTheCaseInTheWorkingDirectory)
{
    TempDir dir("bareFileName");
    writeBoxCase(dir.str(), {"0", "1"});
    // The optional lets the test leave the directory midway with reset, and in_place builds the
    // guard inside it because the guard cannot be copied. Declared after the TempDir, it is
    // destroyed first, so an early return leaves the directory before the TempDir goes.
    std::optional<WorkingDirectory> inCase(std::in_place, dir.str());
    PipelineReader reader("case.vesk");
    ASSERT_EQ(reader.information(), 1);
    EXPECT_EQ(reader.regions(), boxRegions());
    EXPECT_EQ(publishedTimes(reader.info()), (std::vector<double>{0, 1}));

    // The case directory was taken as a full path: leaving it changes nothing.
    inCase.reset();
    reader.enableRegions({"internalMesh"});
    reader->SetVolFieldArrayStatus("p", 1);
    ASSERT_EQ(reader.update(1), 1);
    // Field p is expected to be 2 in the second time directory, so this shows that time 1 was read
    // after the working directory had changed.
    EXPECT_EQ(firstCellP(reader.output()), 2);
}

// With an empty list of times both published lists stay empty and the time selection has no
// entries, yet the regions are complete because the mesh does not depend on a time.
TEST(Cases, aCaseWithOnlyTheConstantDirectoryPublishesNoTimesAndReadsItsMesh)
{
    TempDir dir("constantOnly");
    writeBoxCase(dir.str(), {});
    PipelineReader reader(caseFile(dir.str()));
    ASSERT_EQ(reader.information(), 1);
    EXPECT_EQ(publishedTimes(reader.info()), std::vector<double>{});
    EXPECT_EQ(publishedRange(reader.info()), std::vector<double>{});
    EXPECT_EQ(reader->GetNumberOfTimeArrays(), 0);
    EXPECT_EQ(reader.regions(), boxRegions());

    reader.enableRegions({"internalMesh", "xMin - patch"});
    // A requested time finds no time directory and falls back to the constant directory.
    for (double time : {0.0, 5.0})
    {
        SCOPED_TRACE(time);
        ASSERT_EQ(reader.update(time), 1);
        vtkDataSet* internalMesh = dataSetIn(reader.output(), 0, "internalMesh");
        ASSERT_NE(internalMesh, nullptr);
        EXPECT_EQ(internalMesh->GetNumberOfCells(), 8);
        // Block 0 holds the internal mesh and block 1 the patches. A region is listed as "xMin -
        // patch" but its data set is named "xMin:patch".
        EXPECT_NE(dataSetIn(reader.output(), 1, "xMin:patch"), nullptr);
    }
}

TEST(Cases, aTimeDirectoryThatAppearsIsPublishedAndReadOnTheNextPasses)
{
    TempDir dir("newTime");
    writeBoxCase(dir.str(), {"0", "1"});
    PipelineReader reader(caseFile(dir.str()));
    ASSERT_EQ(reader.information(), 1);
    EXPECT_EQ(publishedTimes(reader.info()), (std::vector<double>{0, 1}));
    EXPECT_EQ(publishedRange(reader.info()), (std::vector<double>{0, 1}));
    reader.enableRegions({"internalMesh"});
    reader->SetVolFieldArrayStatus("p", 1);
    // Time 2 does not exist yet. Of 0 and 1 the nearest is 1, whose p is 2.
    ASSERT_EQ(reader.update(2), 1);
    EXPECT_EQ(firstCellP(reader.output()), 2) << "the nearest of the times known then";

    // The new directory holds p with the value 3, which tells it apart from the value 2 delivered
    // so far.
    writeUniformField(dir.str(), "2", "p", 3);
    reader.reload();
    ASSERT_EQ(reader.information(), 1);
    EXPECT_EQ(entries(reader->GetTimeSelection()), (std::vector<std::string>{"0", "1", "2"}));
    EXPECT_EQ(publishedTimes(reader.info()), (std::vector<double>{0, 1, 2}));
    EXPECT_EQ(publishedRange(reader.info()), (std::vector<double>{0, 2}));
    // The same time as in the previous request, so a result of 3 shows that the reader resolved it
    // again against the longer list.
    ASSERT_EQ(reader.update(2), 1);
    EXPECT_EQ(firstCellP(reader.output()), 3);
}

TEST(Cases, patchesWithoutFacesAreNotListedAndLeaveNoGapInTheOutput)
{
    TempDir dir("emptyPatches");
    caseWriter::MeshBuilder builder;
    // Two cells in a row along x. Their outer surface has 10 faces: one at each end and four along
    // each cell.
    builder.addHexBlock(2, 1, 1, {0, 0, 0}, {2, 1, 1});
    builder.addPatch("inlet", "patch", [](const caseWriter::Point& c, const caseWriter::Point&)
        { return c[0] < 1e-9; });
    // The condition is false for every face, so this patch is written without faces. It stands
    // between the other two so that a gap would show.
    builder.addPatch("unused", "wall", [](const caseWriter::Point&, const caseWriter::Point&)
        { return false; });
    // Takes the faces that no condition claimed, here 9 of the 10, including the end at x = 2.
    builder.setDefaultPatch("walls", "wall");
    caseWriter::CaseWriter w(dir.str());
    w.writeControlDict();
    w.writeMesh(builder.build());

    PipelineReader reader(caseFile(dir.str()));
    ASSERT_EQ(reader.information(), 1);
    EXPECT_EQ(reader.regions(),
              (std::vector<std::string>{"internalMesh", "inlet - patch", "walls - patch"}));

    reader.enableRegions({"inlet - patch", "walls - patch"});
    ASSERT_EQ(reader.update(), 1);
    auto* patches = vtkMultiBlockDataSet::SafeDownCast(reader.output()->GetBlock(1));
    ASSERT_NE(patches, nullptr);
    // Enabled patches are numbered without the empty one, so "walls" is block 1 although it is the
    // third patch in the mesh.
    ASSERT_EQ(patches->GetNumberOfBlocks(), 2u);
    EXPECT_STREQ(patches->GetMetaData(0u)->Get(vtkCompositeDataSet::NAME()), "inlet:patch");
    EXPECT_STREQ(patches->GetMetaData(1u)->Get(vtkCompositeDataSet::NAME()), "walls:patch");
    EXPECT_EQ(vtkDataSet::SafeDownCast(patches->GetBlock(0))->GetNumberOfCells(), 1);
    EXPECT_EQ(vtkDataSet::SafeDownCast(patches->GetBlock(1))->GetNumberOfCells(), 9);
}

// A kind of region that is listed only while its switch is on, with the places where it must show
// up: the region list and the output.
struct OptionalRegionCase
{
    const char* name;
    void (vtkPV3VeskReader::*include)(int);
    // The entry in the region list, spelled with " - ", whereas the data set's name in the output
    // uses a colon.
    const char* entry;
    // Index of the top-level output block that holds this kind of region.
    unsigned block;
    const char* dataSet;
};

class OptionalRegions : public testing::TestWithParam<OptionalRegionCase> {};

TEST_P(OptionalRegions, comeAndGoWithTheirSwitchAndComeBackDisabled)
{
    const OptionalRegionCase& c = GetParam();
    TempDir dir(std::string("optional_") + c.name);
    writeBoxCase(dir.str(), {"0"});
    caseWriter::CaseWriter w(dir.str());
    // The set and the zone both have three cells, so one expected cell count serves both rows.
    // They share cell 5, which may belong to each.
    w.writeSet("cellSet", "block", {0, 1, 5});
    w.writeCellZones({{"zone", {2, 3, 5}, {}}});

    PipelineReader reader(caseFile(dir.str()));
    ASSERT_EQ(reader.information(), 1);
    EXPECT_FALSE(hasEntry(reader->GetRegionSelection(), c.entry));

    ((*reader.get()).*c.include)(1);
    ASSERT_EQ(reader.information(), 1);
    ASSERT_TRUE(hasEntry(reader->GetRegionSelection(), c.entry));
    EXPECT_EQ(reader->GetRegionArrayStatus(c.entry), 0) << "listed disabled";
    reader.enableRegions({"internalMesh", c.entry});
    ASSERT_EQ(reader.update(), 1);
    vtkDataSet* converted = dataSetIn(reader.output(), c.block, c.dataSet);
    ASSERT_NE(converted, nullptr);
    EXPECT_EQ(converted->GetNumberOfCells(), 3);

    ((*reader.get()).*c.include)(0);
    // No separate information pass is requested: the switch modified the reader, so the update
    // first refreshes the list and then converts.
    ASSERT_EQ(reader.update(), 1);
    EXPECT_FALSE(hasEntry(reader->GetRegionSelection(), c.entry));
    EXPECT_EQ(dataSetIn(reader.output(), c.block, c.dataSet), nullptr);
    // The blocks up to index 3 or 6 existed just for the optional region, so the output has to
    // shrink again and not keep empty ones.
    EXPECT_EQ(reader.output()->GetNumberOfBlocks(), 1u) << "only the internal mesh's block";

    ((*reader.get()).*c.include)(1);
    ASSERT_EQ(reader.update(), 1);
    // The status is not remembered while the entry is gone: it was 1 before the switch went off
    // and is 0 now. The entry that stayed listed, internalMesh, keeps its status.
    EXPECT_EQ(reader->GetRegionArrayStatus(c.entry), 0) << "its choice went with the entry";
    EXPECT_EQ(dataSetIn(reader.output(), c.block, c.dataSet), nullptr);
    EXPECT_EQ(reader->GetRegionArrayStatus("internalMesh"), 1);
}

INSTANTIATE_TEST_SUITE_P
(
    Reader,
    OptionalRegions,
    testing::Values
    (
        OptionalRegionCase{"sets", &vtkPV3VeskReader::SetIncludeSets, "block - cellSet", 6,
            "block:cellSet"},
        OptionalRegionCase{"zones", &vtkPV3VeskReader::SetIncludeZones, "zone - cellZone", 3,
            "zone:cellZone"}
    ),
    [](const testing::TestParamInfo<OptionalRegionCase>& info)
    {
        return std::string(info.param.name);
    }
);

TEST(Cases, severalCloudsAreOneEntryShowingEveryCloudInNameOrder)
{
    TempDir dir("clouds");
    writeBoxCase(dir.str(), {"0"});
    caseWriter::CaseWriter w(dir.str());
    // Written before sprayA on purpose, so that name order and order of creation differ.
    w.writeCloudPositions("0", "sprayB", {{0.1, 0.1, 0.1}, {0.2, 0.2, 0.2}, {0.3, 0.3, 0.3}},
                          {0, 0, 0});
    w.writeCloudPositions("0", "sprayA", {{0.6, 0.6, 0.6}, {0.7, 0.7, 0.7}}, {7, 7});

    PipelineReader reader(caseFile(dir.str()));
    testing::internal::CaptureStderr();
    const int informed = reader.information();
    // Fetched before the first assertion, because an early return with the capture still open
    // would swallow later output.
    const std::string warned = testing::internal::GetCapturedStderr();
    ASSERT_EQ(informed, 1);
    EXPECT_EQ(warned.find("Warning"), std::string::npos) << warned;

    std::vector<std::string> expected = boxRegions();
    // The common entry for all clouds comes right after the internal mesh and before the patches.
    expected.insert(expected.begin() + 1, "lagrangian");
    EXPECT_EQ(reader.regions(), expected);

    reader.enableRegions({"lagrangian"});
    ASSERT_EQ(reader.update(0), 1);
    auto* cloudBlock = vtkMultiBlockDataSet::SafeDownCast(reader.output()->GetBlock(2));
    ASSERT_NE(cloudBlock, nullptr);
    EXPECT_STREQ(reader.output()->GetMetaData(2u)->Get(vtkCompositeDataSet::NAME()), "lagrangian");
    ASSERT_EQ(cloudBlock->GetNumberOfBlocks(), 2u);
    const char* names[] = {"sprayA", "sprayB"};
    // The counts differ, so swapped names or swapped data would both be noticed.
    const vtkIdType counts[] = {2, 3};
    for (unsigned k = 0; k < 2; ++k)
    {
        EXPECT_STREQ(cloudBlock->GetMetaData(k)->Get(vtkCompositeDataSet::NAME()), names[k]);
        auto* cloud = vtkPolyData::SafeDownCast(cloudBlock->GetBlock(k));
        ASSERT_NE(cloud, nullptr);
        EXPECT_EQ(cloud->GetNumberOfPoints(), counts[k]);
    }
}

// Statuses belong to names, so after the renaming the new name counts as a new region and the old
// choice is gone.
TEST(Cases, aRenamedPatchComesBackDisabledUnderItsNewName)
{
    TempDir dir("renamed");
    caseWriter::Mesh mesh = writeBoxCase(dir.str(), {"0"});
    PipelineReader reader(caseFile(dir.str()));
    ASSERT_EQ(reader.information(), 1);
    reader.enableRegions({"xMin - patch", "xMax - patch"});
    ASSERT_EQ(reader.update(), 1);
    ASSERT_NE(dataSetIn(reader.output(), 1, "xMin:patch"), nullptr);

    // Patch 0 of the mesh is xMin, the region at index 1 of the list, because the internal mesh
    // comes first there.
    mesh.patches[0].name = "inlet";
    caseWriter::CaseWriter(dir.str()).writeMesh(mesh);
    reader.reload();
    ASSERT_EQ(reader.update(), 1);
    std::vector<std::string> expected = boxRegions();
    expected[1] = "inlet - patch";
    EXPECT_EQ(reader.regions(), expected);
    EXPECT_EQ(reader->GetRegionArrayStatus("inlet - patch"), 0);
    EXPECT_EQ(reader->GetRegionArrayStatus("xMax - patch"), 1);

    auto* patches = vtkMultiBlockDataSet::SafeDownCast(reader.output()->GetBlock(1));
    ASSERT_NE(patches, nullptr);
    // Before the renaming xMin was block 0. Now xMax is the sole enabled patch and moves up to
    // that index.
    ASSERT_EQ(patches->GetNumberOfBlocks(), 1u);
    EXPECT_STREQ(patches->GetMetaData(0u)->Get(vtkCompositeDataSet::NAME()), "xMax:patch");
}

struct CachingCase
{
    const char* name;
    int cacheMesh;
    // The status given to entry "0" of the time list, which has to be off for the cached mesh to
    // be kept.
    bool firstTimeOn;
    // Whether a change of time without a mesh of its own keeps the mesh that was read.
    bool kept;
};

class MeshCaching : public testing::TestWithParam<CachingCase> {};

TEST_P(MeshCaching, keepsTheMeshOnlyWithCachingOnAndTheFirstTimeOffUntilATimeHasItsOwnPoints)
{
    const CachingCase& c = GetParam();
    TempDir dir(std::string("caching_") + c.name);
    const caseWriter::Mesh mesh = writeBoxCase(dir.str(), {"0", "0.5", "1"});
    // Scales a copy of the original points, so factors do not add up. The box reaches to x = 1, so
    // a factor of 2 gives a largest x of 2, and the value shown tells which points were read.
    const auto stretched = [&](double factor)
    {
        std::vector<caseWriter::Point> points = mesh.points;
        for (caseWriter::Point& point : points)
        {
            point[0] *= factor;
        }
        return points;
    };
    caseWriter::CaseWriter w(dir.str());
    w.writePoints(stretched(2), "1");

    PipelineReader reader(caseFile(dir.str()));
    reader->SetCacheMesh(c.cacheMesh);
    // Lists the times first, so that the entry "0" exists when its status is set.
    ASSERT_EQ(reader.information(), 1);
    reader->SetTimeArrayStatus("0", c.firstTimeOn);
    reader.enableRegions({"internalMesh"});
    reader->SetVolFieldArrayStatus("p", 1);
    // Looks the data set up again on each call, since an update may put another one into the
    // output.
    const auto shownMaxX = [&]() { return maxX(dataSetIn(reader.output(), 0, "internalMesh")); };

    ASSERT_EQ(reader.update(0), 1);
    EXPECT_EQ(shownMaxX(), 1);

    // Only a re-read mesh sees the points that change under it.
    w.writePoints(stretched(3), "constant");
    ASSERT_EQ(reader.update(0.5), 1);
    // There was no reload, so the requested time is all that changed. A kept mesh still shows 1
    // from the first read, and a re-read one shows 3 from the rewritten constant points.
    EXPECT_EQ(shownMaxX(), c.kept ? 1 : 3);
    EXPECT_EQ(firstCellP(reader.output()), 2) << "the fields follow the time all the same";

    // A time with points of its own is a moving mesh: it is read whatever the caching.
    ASSERT_EQ(reader.update(1), 1);
    EXPECT_EQ(shownMaxX(), 2);
    EXPECT_EQ(firstCellP(reader.output()), 3);

    // Leaving it reads the points of the constant directory again.
    ASSERT_EQ(reader.update(0.5), 1);
    // Holds in the caching row too: the mesh in hand came from the points of time 1, so it may not
    // be reused for 0.5.
    EXPECT_EQ(shownMaxX(), 3);
}

// Of the three rows, just the one with caching on and the first time off keeps the mesh.
INSTANTIATE_TEST_SUITE_P
(
    Reader,
    MeshCaching,
    testing::Values
    (
        CachingCase{"off", 0, false, false},
        CachingCase{"onFirstTimeOff", 1, false, true},
        CachingCase{"onFirstTimeOn", 1, true, false}
    ),
    [](const testing::TestParamInfo<CachingCase>& info) { return std::string(info.param.name); }
);

// Counts overlapping matches as well, because the search resumes one character after the last hit:
// "aa" is found twice in "aaa".
std::size_t occurrences(const std::string& text, const std::string& part)
{
    std::size_t n = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
    {
        ++n;
    }
    return n;
}

TEST(Cases, theListsTheInformationPassFillsDoNotMakeThePipelineRunAgain)
{
    TempDir dir("noRerun");
    writeBoxCase(dir.str(), {"0", "1"});
    PipelineReader reader(caseFile(dir.str()));
    reader.enableRegions({"internalMesh"});
    CapturedReports reports;
    reader->DebugOn();
    // Counts the information and data passes since debugging was switched on. The numbers add up
    // over the whole test, so each check below compares with the one before.
    const auto passes = [&]()
    {
        return std::make_pair(occurrences(reports.text(), "): RequestInformation\n"),
                              occurrences(reports.text(), "): RequestData\n"));
    };

    ASSERT_EQ(reader.update(0), 1);
    // The information pass fills the selection lists, which could modify the reader through their
    // observers. If it did, the repeated update below would show a second pass. The explicit
    // size_t keeps both pairs of the same type.
    EXPECT_EQ(passes(), std::make_pair(std::size_t(1), std::size_t(1)));
    ASSERT_EQ(reader.update(0), 1);
    EXPECT_EQ(passes(), std::make_pair(std::size_t(1), std::size_t(1))) << "nothing changed";
    ASSERT_EQ(reader.update(1), 1);
    EXPECT_EQ(passes(), std::make_pair(std::size_t(1), std::size_t(2))) << "only the time changed";
    reader->SetVolFieldArrayStatus("p", 1);
    ASSERT_EQ(reader.update(1), 1);
    // A status set by the user does count as a change, so both passes run once more: from (1, 2)
    // to (2, 3).
    EXPECT_EQ(passes(), std::make_pair(std::size_t(2), std::size_t(3))) << "a choice changed";
    reader->DebugOff();
}

TEST(Cases, thePrintoutCountsTheConvertersMeshAndTimes)
{
    TempDir dir("printout");
    writeBoxCase(dir.str(), {"0", "1"});
    PipelineReader reader(caseFile(dir.str()));
    reader.enableRegions({"internalMesh"});
    ASSERT_EQ(reader.update(0), 1);
    // The meshes are counted by the information pass after the mesh was read.
    reader.reload();
    ASSERT_EQ(reader.information(), 1);

    std::ostringstream printed;
    reader->Print(printed);
    // The box has 2 cells along each axis, which makes 8 cells and 3 x 3 x 3 = 27 nodes. The 3
    // time steps are one more than the numbered directories 0 and 1 written above.
    for (const std::string& line :
         {"File name: " + caseFile(dir.str()) + "\n", std::string("Number of meshes: 1\n"),
          std::string("Number of nodes: 27\n"), std::string("Number of cells: 8\n"),
          std::string("Number of available time steps: 3\n")})
    {
        EXPECT_NE(printed.str().find(line), std::string::npos) << line << " in\n" << printed.str();
    }
}

TEST(Cases, aToggledUpdateGUIRefreshesTheListsAndDeliversTheLastConversion)
{
    TempDir dir("updateGUIToggled");
    writeBoxCase(dir.str(), {"0"});
    PipelineReader reader(caseFile(dir.str()));
    // A new reader has 1 here, so without this step the later call with 1 would be no change and
    // would trigger nothing.
    reader->SetUpdateGUI(0);
    ASSERT_EQ(reader.information(), 1);
    reader.enableRegions({"internalMesh"});
    ASSERT_EQ(reader.update(), 1);
    // Holds its own reference, so the mesh outlives the emptied output and its address cannot be
    // reused by a new object, which would make the comparison below meaningless.
    const vtkSmartPointer<vtkPointSet> mesh =
        vtkPointSet::SafeDownCast(dataSetIn(reader.output(), 0, "internalMesh"));
    ASSERT_NE(mesh, nullptr);

    // The executive empties the output before every data request: the toggle's pass hands on the
    // data sets of the last conversion, named as they were, and converts nothing.
    writeUniformField(dir.str(), "0", "T", 300);
    reader.enableRegions({"xMin - patch"});
    reader->SetUpdateGUI(1);
    ASSERT_EQ(reader.update(), 1);
    // Field T was written after the first pass, so its entry proves that the toggle refreshed the
    // lists from disk.
    EXPECT_TRUE(hasEntry(reader->GetVolFieldSelection(), "T"));
    const auto handedOn = vtkPointSet::SafeDownCast(dataSetIn(reader.output(), 0, "internalMesh"));
    ASSERT_NE(handedOn, nullptr);
    // The same array object, not just equal points, which shows that the mesh was handed on and
    // not converted again. The missing xMin patch, enabled before the toggle, shows the same.
    EXPECT_EQ(handedOn->GetPoints()->GetData(), mesh->GetPoints()->GetData());
    EXPECT_EQ(dataSetIn(reader.output(), 1, "xMin:patch"), nullptr);

    // The next pass converts the new choice.
    reader.enableRegions({"xMax - patch"});
    ASSERT_EQ(reader.update(), 1);
    EXPECT_NE(dataSetIn(reader.output(), 0, "internalMesh"), nullptr);
    // The xMin patch was chosen before the toggle and skipped by that pass. Its choice was kept,
    // so it is converted now along with xMax.
    EXPECT_NE(dataSetIn(reader.output(), 1, "xMin:patch"), nullptr);
    EXPECT_NE(dataSetIn(reader.output(), 1, "xMax:patch"), nullptr);
}

TEST(Cases, aParallelRunReadsTheCaseOnTheFirstPieceOnly)
{
    TempDir dir("pieces");
    writeBoxCase(dir.str(), {"0"});
    PipelineReader reader(caseFile(dir.str()));
    ASSERT_EQ(reader.information(), 1);
    EXPECT_EQ(reader.info()->Get(vtkAlgorithm::CAN_HANDLE_PIECE_REQUEST()), 1);
    reader.enableRegions({"internalMesh"});

    // Piece 1 is asked for first and must be empty. Piece 0 comes last so that its output is the
    // one examined after the loop.
    for (const int piece : {1, 0})
    {
        SCOPED_TRACE(piece);
        ASSERT_EQ(reader->UpdatePiece(piece, 2, 0), 1);
        EXPECT_EQ(reader.output()->GetNumberOfBlocks(), piece == 0 ? 1u : 0u);
    }
    vtkDataSet* internalMesh = dataSetIn(reader.output(), 0, "internalMesh");
    ASSERT_NE(internalMesh, nullptr);
    // The first of the two pieces holds the complete mesh of 8 cells, not a half of it.
    EXPECT_EQ(internalMesh->GetNumberOfCells(), 8);
}

} // namespace
} // namespace readerTests
