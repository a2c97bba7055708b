// The reader's information and data passes: converter creation, published times, the requested
// time, the "Update GUI" cycle, the patch-name label step and the containment of case errors.

#include "readerFixture.h"
#include "vtkPV3VeskReaderViews.h"

#include "vtkPV3Vesk.h"

#include "vtkDataArraySelection.h"
#include "vtkDataSet.h"
#include "vtkExecutive.h"
#include "vtkNew.h"
#include "vtkPropCollection.h"
#include "vtkRenderer.h"
#include "vtkStreamingDemandDrivenPipeline.h"

namespace readerTests
{
namespace
{

// The search resumes one character after each hit, so overlapping matches count too: "aa" occurs
// twice in "aaa". The tests compare the count with an exact number where a plain contains would
// miss a message that was reported twice.
std::size_t occurrences(const std::string& text, const std::string& part)
{
    std::size_t n = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
    {
        ++n;
    }
    return n;
}

// Only the file name is set and no pass runs here. The caller drives the passes by hand through an
// OutputVector, and so decides what is selected, switched or requested before each of them.
vtkSmartPointer<PassReader> readerOn(const std::string& caseDir)
{
    auto reader = vtkSmartPointer<PassReader>::New();
    reader->SetFileName(caseFile(caseDir).c_str());
    return reader;
}

TEST(Passes, withoutFileNameFailWithTheirErrorAndCreateNoConverter)
{
    auto reader = vtkSmartPointer<PassReader>::New();
    OutputVector out;
    CapturedReports reports;
    EXPECT_EQ(out.information(reader), 0);
    EXPECT_EQ(out.data(reader), 0);
    // Two failing passes give one error each, hence 2. A count of 1 would mean that one of the
    // passes failed without saying why.
    EXPECT_EQ(occurrences(reports.text(), "FileName has to be specified!"), 2u) << reports.text();
    EXPECT_FALSE(out.info()->Has(vtkStreamingDemandDrivenPipeline::TIME_STEPS()));

    // The first pass with a name is the one that creates the converter.
    TempDir dir("noFileName");
    writeBoxCase(dir.str(), {"0"});
    reader->SetFileName(caseFile(dir.str()).c_str());
    // The debug messages tell creation from update. Two information passes must print one
    // "creating" and one "updating"; had the failed passes above already made a converter, both
    // would print "updating" and the counts would be 0 and 2.
    reader->DebugOn();
    EXPECT_EQ(out.information(reader), 1);
    EXPECT_EQ(out.information(reader), 1);
    reader->DebugOff();
    EXPECT_EQ(occurrences(reports.text(), "RequestInformation: creating veskData_"), 1u);
    EXPECT_EQ(occurrences(reports.text(), "RequestInformation: updating information"), 1u);
}

// One row of the published-times test: the time directories that are written and the values that
// must come out, in that order. The name goes into both the temporary directory and the generated
// test name, so it has to be unique and limited to letters, digits and underscores.
struct TimesCase
{
    const char* name;
    std::vector<std::string> dirs;
    std::vector<double> steps;
};

class PublishedTimes : public testing::TestWithParam<TimesCase> {};

TEST_P(PublishedTimes, areTheCasesTimesWithTheirRange)
{
    const TimesCase& c = GetParam();
    TempDir dir(std::string("times_") + c.name);
    writeBoxCase(dir.str(), c.dirs);
    auto reader = readerOn(dir.str());
    OutputVector out;
    ASSERT_EQ(out.information(reader), 1);

    vtkInformation* info = out.info();
    ASSERT_TRUE(info->Has(vtkStreamingDemandDrivenPipeline::TIME_STEPS()))
        << "an empty list is published too";
    const int n = info->Length(vtkStreamingDemandDrivenPipeline::TIME_STEPS());
    // For an empty list this pointer may be null. That is harmless, since n is 0 then and steps to
    // steps + 0 is still a valid empty range.
    const double* steps = info->Get(vtkStreamingDemandDrivenPipeline::TIME_STEPS());
    EXPECT_EQ(std::vector<double>(steps, steps + n), c.steps);

    if (c.steps.empty())
    {
        EXPECT_FALSE(info->Has(vtkStreamingDemandDrivenPipeline::TIME_RANGE()));
    }
    else
    {
        ASSERT_TRUE(info->Has(vtkStreamingDemandDrivenPipeline::TIME_RANGE()));
        const double* range = info->Get(vtkStreamingDemandDrivenPipeline::TIME_RANGE());
        // The range is the first and last published time. With the single time 2 both ends are 2,
        // so one step still has a range.
        EXPECT_EQ(range[0], c.steps.front());
        EXPECT_EQ(range[1], c.steps.back());
    }
}

INSTANTIATE_TEST_SUITE_P
(
    Reader,
    PublishedTimes,
    testing::Values
    (
        TimesCase{"three", {"0", "0.5", "1"}, {0, 0.5, 1}},
        TimesCase{"one", {"2"}, {2}},
        TimesCase{"none", {}, {}}
    ),
    [](const testing::TestParamInfo<TimesCase>& info) { return std::string(info.param.name); }
);

TEST(Passes, aRangeFromAnEarlierScanGoesWithItsTimes)
{
    TempDir dir("rangeGoes");
    writeBoxCase(dir.str(), {"1"});
    auto reader = readerOn(dir.str());
    OutputVector out;
    ASSERT_EQ(out.information(reader), 1);
    ASSERT_TRUE(out.info()->Has(vtkStreamingDemandDrivenPipeline::TIME_RANGE()));

    // No directory is removed from disk; switching the times off is enough to empty the list. The
    // same information object serves both passes, so the range set by the first one would survive
    // unless the second pass removes it. The "none" row above starts from fresh information and
    // cannot show this.
    reader->GetTimeSelection()->DisableAllArrays();
    ASSERT_EQ(out.information(reader), 1);
    EXPECT_EQ(out.info()->Length(vtkStreamingDemandDrivenPipeline::TIME_STEPS()), 0);
    EXPECT_FALSE(out.info()->Has(vtkStreamingDemandDrivenPipeline::TIME_RANGE()));
}

TEST(Passes, theRequestedTimeChoosesTheTimeThatIsRead)
{
    TempDir dir("requestedTime");
    writeBoxCase(dir.str(), {"0", "1"});
    // This test uses the reader with its own executive instead of hand-driven passes, because
    // UpdateTimeStep sends the requested time through the pipeline.
    vtkNew<vtkPV3VeskReader> reader;
    reader->SetFileName(caseFile(dir.str()).c_str());
    reader->UpdateInformation();
    reader->GetRegionSelection()->EnableArray("internalMesh");
    reader->GetVolFieldSelection()->EnableArray("p");

    // The box case holds p = 1 at time 0 and p = 2 at time 1. The request 0.9 is not a time of the
    // case: it must give 2, the value of the nearest time, while taking the last time not after
    // the request would give 1. Going from 1 back to 0 shows that the time can also move
    // backwards.
    for (const auto& [time, p] : std::vector<std::pair<double, double>>{{1, 2}, {0, 1}, {0.9, 2}})
    {
        SCOPED_TRACE(time);
        reader->UpdateTimeStep(time);
        EXPECT_EQ(firstCellP(reader->GetOutput()), p);
    }
}

TEST(Passes, withoutARequestedTimeTheTimeStaysWhereItIs)
{
    TempDir dir("noRequestedTime");
    writeBoxCase(dir.str(), {"0", "1"});
    auto reader = readerOn(dir.str());
    OutputVector out;
    ASSERT_EQ(out.information(reader), 1);
    reader->GetRegionSelection()->EnableArray("internalMesh");
    reader->GetVolFieldSelection()->EnableArray("p");

    out.info()->Set(vtkStreamingDemandDrivenPipeline::UPDATE_TIME_STEP(), 1.0);
    ASSERT_EQ(out.data(reader), 1);
    EXPECT_EQ(firstCellP(out.output()), 2);

    // The request is dropped and the output emptied, so the value read below can only come from a
    // new conversion. It must be 2 again, from time 1; a fall back to the first time would give 1.
    out.info()->Remove(vtkStreamingDemandDrivenPipeline::UPDATE_TIME_STEP());
    out.output()->Initialize();
    ASSERT_EQ(out.data(reader), 1);
    EXPECT_EQ(firstCellP(out.output()), 2);
}

TEST(Passes, theConvertersDebugSwitchPrintsTheTimesAndTheRequest)
{
    TempDir dir("debugSwitch");
    writeBoxCase(dir.str(), {"0", "1"});
    auto reader = readerOn(dir.str());
    OutputVector out;
    out.info()->Set(vtkStreamingDemandDrivenPipeline::UPDATE_TIME_STEP(), 1.0);

    // The switch is a static member and so outlives this test. Its old value is kept here and put
    // back below, so that the tests that run later do not print.
    const int debug = Vesk::vtkPV3Vesk::debug;
    Vesk::vtkPV3Vesk::debug = 1;
    testing::internal::CaptureStdout();
    // The results are only stored here and checked after the capture has ended and the switch is
    // restored. An ASSERT at this point could leave the test early and skip both.
    const int informed = out.information(reader);
    const int converted = out.data(reader);
    const std::string printed = testing::internal::GetCapturedStdout();
    Vesk::vtkPV3Vesk::debug = debug;

    EXPECT_EQ(informed, 1);
    EXPECT_EQ(converted, 1);
    for (const char* part :
         {"REQUEST_INFORMATION\n", "requestInfo with 1 items:\n", "nTimeSteps 2\n",
          "timeRange 0 to 1\n", "step[0] = 0\n", "step[1] = 1\n", "requestData with 1 items\n",
          "Has UPDATE_TIME_STEPS\n", "output->GetNumberOfBlocks() = 0\n"})
    {
        EXPECT_NE(printed.find(part), std::string::npos) << part;
    }
}

TEST(Passes, aToggledUpdateGUIRefreshesTheListsButKeepsTheOutput)
{
    TempDir dir("updateGUI");
    writeBoxCase(dir.str(), {"0"});
    auto reader = readerOn(dir.str());
    OutputVector out;

    // ParaView pushes its default 0 while the last pass's value is still 1: the output has no
    // blocks yet, so the first data pass converts all the same.
    reader->SetUpdateGUI(0);
    ASSERT_EQ(out.information(reader), 1);
    reader->GetRegionSelection()->EnableArray("internalMesh");
    ASSERT_EQ(out.data(reader), 1);
    ASSERT_NE(dataSetIn(out.output(), 0, "internalMesh"), nullptr);

    // A field that appears on disk shows in the list of the toggled pass; the output stays.
    writeUniformField(dir.str(), "0", "T", 300);
    // This selection is a probe. If the toggled pass converted after all, the patch would show up
    // in block 1, where it is checked to be absent.
    reader->GetRegionSelection()->EnableArray("xMin - patch");

    // The data pass above ran with 0, so 1 is a change and marks the next data pass as a toggled
    // one. It is the change that counts and not the value: the label test further down toggles
    // with 0.
    reader->SetUpdateGUI(1);
    ASSERT_EQ(out.information(reader), 1);
    EXPECT_TRUE(hasEntry(reader->GetVolFieldSelection(), "T"));
    ASSERT_EQ(out.data(reader), 1);
    EXPECT_NE(dataSetIn(out.output(), 0, "internalMesh"), nullptr);
    EXPECT_EQ(dataSetIn(out.output(), 1, "xMin:patch"), nullptr) << "converted on a toggled pass";

    // The value is still 1, but the previous data pass has already seen it. Without a new change
    // this pass converts normally and picks up the patch selected earlier.
    ASSERT_EQ(out.data(reader), 1);
    EXPECT_NE(dataSetIn(out.output(), 1, "xMin:patch"), nullptr) << "the next pass converts again";
}

// Two render views of their own for the label step: the reader's view walk finds those of them
// that a test says show the reader.
class LabelledView : public testing::Test
{
protected:
    void SetUp() override
    {
        renderer = vtkRenderer::New();
        other = vtkRenderer::New();
        showing = {renderer};
        // The lambda captures nothing and reads the static list at the moment it is called, so a
        // test changes which views show the reader just by assigning to showing.
        vtkPV3VeskReaderSetRenderViews([](vtkPV3VeskReader*) { return showing; });
    }
    void TearDown() override
    {
        // The hook is cleared before the renderers are deleted, so no later view walk can be
        // handed a dangling pointer. The readers are locals of the test bodies and are gone by
        // now, which means they took their labels out while the renderers still existed.
        vtkPV3VeskReaderSetRenderViews(nullptr);
        renderer->Delete();
        other->Delete();
        renderer = other = nullptr;
    }

    // Counts all props of the view. That equals the number of labels because SetUp makes new
    // renderers for each test and nothing else is added to them.
    static int labelsIn(vtkRenderer* view) { return view->GetViewProps()->GetNumberOfItems(); }
    int labels() const { return labelsIn(renderer); }

    // The box's xMin patch: one flat piece, one label.
    vtkSmartPointer<PassReader> labelledBox(const TempDir& dir, OutputVector& out)
    {
        writeBoxCase(dir.str(), {"0"});
        auto reader = readerOn(dir.str());
        // An EXPECT, since the ASSERT macros return without a value and so do not compile in a
        // function that returns one.
        EXPECT_EQ(out.information(reader), 1);
        reader->GetRegionSelection()->EnableArray("xMin - patch");
        // With the second flat patch a labelled view holds 2 labels, the number that the tests
        // built on this helper expect for each view.
        reader->GetRegionSelection()->EnableArray("yMin - patch");
        return reader;
    }

    // Static because the captureless lambda in SetUp has no fixture object to reach them through.
    // SetUp assigns all three again, so nothing carries over from one test to the next.
    static vtkRenderer* renderer;
    static vtkRenderer* other;
    static std::vector<vtkRenderer*> showing;
};

vtkRenderer* LabelledView::renderer = nullptr;
vtkRenderer* LabelledView::other = nullptr;
std::vector<vtkRenderer*> LabelledView::showing;

TEST_F(LabelledView, eachViewThatShowsTheReaderHasOneSetOfLabels)
{
    TempDir dir("labelsPerView");
    OutputVector out;
    auto reader = labelledBox(dir, out);
    reader->SetShowPatchNames(1);

    // Each row gives the views that show the reader, the switch, and the labels then expected in
    // renderer and in other. The rows build on each other: the third repeats the second and must
    // stay at 2 and 2 instead of growing to 4, the fourth drops renderer and must empty it, and
    // the last two switch the labels off and on again in both views.
    struct Pass { std::vector<vtkRenderer*> showing; int showPatchNames; int first, second; };
    for (const Pass& pass : std::vector<Pass>{
             {{renderer}, 1, 2, 0}, {{renderer, other}, 1, 2, 2}, {{renderer, other}, 1, 2, 2},
             {{other}, 1, 0, 2}, {{renderer, other}, 0, 0, 0}, {{renderer, other}, 1, 2, 2}})
    {
        SCOPED_TRACE(testing::Message() << pass.showing.size() << " views, switch "
                     << pass.showPatchNames);
        // Set before the data pass, which is the step that looks up the views and brings their
        // labels into line.
        showing = pass.showing;
        reader->SetShowPatchNames(pass.showPatchNames);
        ASSERT_EQ(out.data(reader), 1);
        EXPECT_EQ(labelsIn(renderer), pass.first);
        EXPECT_EQ(labelsIn(other), pass.second);
    }
}

TEST_F(LabelledView, aViewThatShowsOrHidesTheReaderGetsOrLosesItsLabelsBeforeItRenders)
{
    TempDir dir("labelsShown");
    OutputVector out;
    auto reader = labelledBox(dir, out);

    // Before the first data pass there is no mesh to label.
    reader->SetShowPatchNames(1);
    reader->UpdatePatchNamesInView(other, true);
    EXPECT_EQ(labelsIn(other), 0);

    ASSERT_EQ(out.data(reader), 1);
    EXPECT_EQ(labelsIn(other), 0) << "not among the views that showed the reader";
    // The second call is deliberate. Showing the reader in a view that already has its labels must
    // leave 2 of them, not 4.
    reader->UpdatePatchNamesInView(other, true);
    reader->UpdatePatchNamesInView(other, true);
    EXPECT_EQ(labelsIn(other), 2);
    EXPECT_EQ(labels(), 2);

    reader->UpdatePatchNamesInView(other, false);
    EXPECT_EQ(labelsIn(other), 0);
    EXPECT_EQ(labels(), 2);

    // No data pass follows the change of the switch. The calls below say that the reader is
    // visible, yet they have to remove the labels, because the switch overrules the visibility.
    reader->SetShowPatchNames(0);
    reader->UpdatePatchNamesInView(other, true);
    reader->UpdatePatchNamesInView(renderer, true);
    EXPECT_EQ(labelsIn(other), 0);
    EXPECT_EQ(labels(), 0) << "the switch went off before the data pass that removes them";
}

TEST_F(LabelledView, theReaderTakesItsLabelsFromEveryViewWhenItGoes)
{
    TempDir dir("labelsDeleted");
    OutputVector out;
    auto reader = labelledBox(dir, out);
    reader->SetShowPatchNames(1);
    showing = {renderer, other};
    ASSERT_EQ(out.data(reader), 1);
    ASSERT_EQ(labelsIn(renderer) + labelsIn(other), 4);

    // This drops the test's reference and with it the reader. The renderers live on until
    // TearDown, so labels left behind would stay in the views with no reader to remove them. The 4
    // labels before are two patches in each of two views.
    reader = nullptr;
    EXPECT_EQ(labelsIn(renderer), 0);
    EXPECT_EQ(labelsIn(other), 0);
}

TEST_F(LabelledView, anotherCaseTakesTheLabelsOfTheFirst)
{
    TempDir dir("labelsOtherCase");
    OutputVector out;
    auto reader = labelledBox(dir, out);
    reader->SetShowPatchNames(1);
    ASSERT_EQ(out.data(reader), 1);
    ASSERT_EQ(labels(), 2);

    CapturedReports reports;
    // The directory does not exist, but the information pass still returns 1. The labels must go
    // in this pass already, without waiting for a data pass on the new name.
    reader->SetFileName(caseFile(dir / "absent").c_str());
    ASSERT_EQ(out.information(reader), 1);
    EXPECT_EQ(labels(), 0);
}

TEST_F(LabelledView, onlyShowPatchNamesOneShowsTheLabels)
{
    TempDir dir("labels");
    writeBoxCase(dir.str(), {"0"});
    auto reader = readerOn(dir.str());
    OutputVector out;
    ASSERT_EQ(out.information(reader), 1);
    reader->GetRegionSelection()->EnableArray("xMin - patch");

    // The switch counts as on for exactly 1, unlike the set and zone switches tested below, where
    // 2 is on as well. The second 1 puts labels back, so that the final 0 has something to remove.
    for (const auto& [showPatchNames, shown] :
         std::vector<std::pair<int, bool>>{{1, true}, {2, false}, {1, true}, {0, false}})
    {
        SCOPED_TRACE(showPatchNames);
        reader->SetShowPatchNames(showPatchNames);
        ASSERT_EQ(out.data(reader), 1);
        EXPECT_EQ(labels() > 0, shown);
    }
}

TEST_F(LabelledView, aToggledUpdateGUILeavesTheLabelsAlone)
{
    TempDir dir("labelsToggled");
    writeBoxCase(dir.str(), {"0"});
    auto reader = readerOn(dir.str());
    OutputVector out;
    ASSERT_EQ(out.information(reader), 1);
    reader->GetRegionSelection()->EnableArray("xMin - patch");
    reader->SetShowPatchNames(1);
    ASSERT_EQ(out.data(reader), 1);
    ASSERT_GT(labels(), 0);

    // The labels are switched off and UpdateGUI is toggled before the same data pass. The output
    // already has blocks, so that pass leaves everything as it is, labels included, even though
    // the switch is 0. The pass after it sees no new toggle and removes them.
    reader->SetShowPatchNames(0);
    reader->SetUpdateGUI(0);
    ASSERT_EQ(out.data(reader), 1);
    EXPECT_GT(labels(), 0);

    ASSERT_EQ(out.data(reader), 1);
    EXPECT_EQ(labels(), 0);
}

// One row for each switch: set is a pointer to the reader's setter, and entry is the full text of
// the list item that the switch must bring in, name and kind together.
struct SwitchOnCase
{
    const char* name;
    void (vtkPV3VeskReader::*set)(int);
    const char* entry;
};

class SwitchesOn : public testing::TestWithParam<SwitchOnCase> {};

TEST_P(SwitchesOn, countAnyNonzeroValueAsOn)
{
    const SwitchOnCase& c = GetParam();
    TempDir dir(std::string("switchOn_") + c.name);
    writeBoxCase(dir.str(), {"0"});
    caseWriter::CaseWriter w(dir.str());
    // The case gets one cell set and one cell zone, so each switch has an entry of its own to show
    // or hide.
    w.writeSet("cellSet", "block", {0, 1});
    w.writeCellZones({{"zone", {2, 3}, {}}});

    auto reader = readerOn(dir.str());
    OutputVector out;
    // Both values go to the same reader, off first, so the entry has to appear on an information
    // pass that updates an existing list. The 2 tells "nonzero" from "equal to 1".
    for (const auto& [value, listed] : std::vector<std::pair<int, bool>>{{0, false}, {2, true}})
    {
        SCOPED_TRACE(value);
        ((*reader).*c.set)(value);
        ASSERT_EQ(out.information(reader), 1);
        EXPECT_EQ(hasEntry(reader->GetRegionSelection(), c.entry), listed);
    }
}

INSTANTIATE_TEST_SUITE_P
(
    Reader,
    SwitchesOn,
    testing::Values
    (
        SwitchOnCase{"IncludeSets", &vtkPV3VeskReader::SetIncludeSets, "block - cellSet"},
        SwitchOnCase{"IncludeZones", &vtkPV3VeskReader::SetIncludeZones, "zone - cellZone"}
    ),
    [](const testing::TestParamInfo<SwitchOnCase>& info) { return std::string(info.param.name); }
);

TEST(Passes, aFileNameInAnotherDirectoryOpensThatCaseKeepingTheChoicesByText)
{
    TempDir first("firstCase");
    TempDir second("secondCase");
    writeBoxCase(first.str(), {"0", "1"});
    caseWriter::CaseWriter w(second.str());
    w.writeControlDict();
    w.writeMesh(caseWriter::mixedCellMesh());
    writeUniformField(first.str(), "2", "p", 0);   // a time the second case lacks
    // The second case has time 5 alone, with p = 7 and a patch named walls. None of these occur in
    // the box case, so anything left over from the first case shows up in the checks below.
    caseWriter::CaseWriter(second.str()).writeField
    (
        "5", {"volScalarField", "p", 1, true, {7}, {{"walls", "zeroGradient", false, false, {}}}}
    );

    auto reader = readerOn(first.str());
    OutputVector out;
    CapturedReports reports;
    ASSERT_EQ(out.information(reader), 1);
    reader->GetRegionSelection()->EnableArray("internalMesh");
    reader->GetRegionSelection()->EnableArray("xMin - patch");
    reader->GetVolFieldSelection()->EnableArray("p");
    out.info()->Set(vtkStreamingDemandDrivenPipeline::UPDATE_TIME_STEP(), 1.0);
    ASSERT_EQ(out.data(reader), 1);
    ASSERT_EQ(firstCellP(out.output()), 2);

    // Another file of the same directory is the same case.
    reader->DebugOn();
    // Only the directory decides which case is open. The "updating" message shows that the
    // converter was kept instead of being created again.
    reader->SetFileName((first / "other.vesk").c_str());
    ASSERT_EQ(out.information(reader), 1);
    reader->DebugOff();
    EXPECT_TRUE(reports.contains("RequestInformation: updating information")) << reports.text();

    // A changed name has to raise the modification time, since that is what makes a VTK executive
    // run the passes again.
    const vtkMTimeType mtime = reader->GetMTime();
    reader->SetFileName(caseFile(second.str()).c_str());
    EXPECT_GT(reader->GetMTime(), mtime);
    ASSERT_EQ(out.information(reader), 1);
    EXPECT_TRUE(hasEntry(reader->GetRegionSelection(), "walls - patch"));
    EXPECT_FALSE(hasEntry(reader->GetRegionSelection(), "xMin - patch"));
    // Choices are carried over by entry text. internalMesh and p exist in both cases and stay on,
    // while walls is new and starts off.
    EXPECT_TRUE(reader->GetRegionArrayStatus("internalMesh"));
    EXPECT_FALSE(reader->GetRegionArrayStatus("walls - patch"));
    EXPECT_TRUE(reader->GetVolFieldArrayStatus("p"));
    EXPECT_EQ(entries(reader->GetTimeSelection()), std::vector<std::string>{"5"});
    EXPECT_EQ(publishedTimes(out.info()), std::vector<double>{5});

    // The executive empties the output before a data pass.
    out.output()->Initialize();
    out.info()->Set(vtkStreamingDemandDrivenPipeline::UPDATE_TIME_STEP(), 5.0);
    ASSERT_EQ(out.data(reader), 1);
    vtkDataSet* internalMesh = dataSetIn(out.output(), 0, "internalMesh");
    ASSERT_NE(internalMesh, nullptr);
    // The box mesh has 8 cells, so any other count proves that the mesh was read from the second
    // case.
    EXPECT_NE(internalMesh->GetNumberOfCells(), 8) << "the second case's mesh, not a kept one";
    EXPECT_EQ(firstCellP(out.output()), 7);
    EXPECT_EQ(out.output()->GetNumberOfBlocks(), 1u);

    // Back again: the patch that the second case lacked was not kept.
    reader->SetFileName(caseFile(first.str()).c_str());
    ASSERT_EQ(out.information(reader), 1);
    EXPECT_EQ(entries(reader->GetTimeSelection()), (std::vector<std::string>{"0", "1", "2"}));
    EXPECT_TRUE(reader->GetRegionArrayStatus("internalMesh"));
    EXPECT_FALSE(reader->GetRegionArrayStatus("xMin - patch"));
}

// make prepares the unusable case directory and reason is the text expected after the directory in
// the error. A plain function pointer is enough for make, because the lambdas in the rows capture
// nothing.
struct UnopenableCase
{
    const char* name;
    void (*make)(const std::string& caseDir);
    const char* reason;
};

class UnopenableCases : public testing::TestWithParam<UnopenableCase> {};

// A mistyped name, or a directory that holds no case, is one error naming the directory; the
// output empties, the lists keep the user's choices, and a corrected name opens the case.
TEST_P(UnopenableCases, areReportedOnceAndACorrectedFileNameRecovers)
{
    const UnopenableCase& c = GetParam();
    TempDir good(std::string("unopenableGood_") + c.name);
    TempDir bad(std::string("unopenable_") + c.name);
    writeBoxCase(good.str(), {"0"});
    // The case lies one level below the temporary directory, so the "missing" row can simply not
    // create it.
    c.make(bad / "case");

    auto reader = readerOn(good.str());
    OutputVector out;
    CapturedReports reports;
    ErrorEvents errors(reader);
    ASSERT_EQ(out.information(reader), 1);
    reader->GetRegionSelection()->EnableArray("internalMesh");
    reader->GetVolFieldSelection()->EnableArray("p");
    ASSERT_EQ(out.data(reader), 1);
    ASSERT_NE(dataSetIn(out.output(), 0, "internalMesh"), nullptr);

    reader->SetFileName(caseFile(bad / "case").c_str());
    // A case that cannot be opened does not fail the passes. Both return 1, and together they
    // report a single error, not one each.
    EXPECT_EQ(out.information(reader), 1);
    EXPECT_EQ(out.data(reader), 1);
    ASSERT_EQ(errors.texts().size(), 1u) << reports.text();
    EXPECT_TRUE(errors.contain("Cannot open the case " + (bad / "case") + ": " + c.reason))
        << errors.texts()[0];
    // The test never empties the output itself, so the data pass has to clear the blocks that are
    // left from the good case.
    EXPECT_EQ(out.output()->GetNumberOfBlocks(), 0u) << "the old case under the new name";
    EXPECT_EQ(publishedTimes(out.info()), std::vector<double>{});
    EXPECT_FALSE(out.info()->Has(vtkStreamingDemandDrivenPipeline::TIME_RANGE()));
    EXPECT_TRUE(reader->GetRegionArrayStatus("internalMesh"));

    reader->SetFileName(caseFile(good.str()).c_str());
    ASSERT_EQ(out.information(reader), 1);
    ASSERT_EQ(out.data(reader), 1);
    EXPECT_EQ(errors.texts().size(), 1u) << reports.text();
    // Nothing was selected again after the bad name. Reading p = 1 from time 0 therefore also
    // shows that the choices of mesh and field survived it.
    EXPECT_EQ(firstCellP(out.output()), 1);
}

INSTANTIATE_TEST_SUITE_P
(
    Reader,
    UnopenableCases,
    testing::Values
    (
        UnopenableCase{"missing", [](const std::string&) {}, "there is no such directory"},
        UnopenableCase
        {
            "noControlDict",
            [](const std::string& dir)
            {
                // A complete case is written first and then loses its controlDict, so the
                // directory exists and this one file is the only thing wrong with it.
                writeBoxCase(dir, {"0"});
                std::filesystem::remove(dir + "/system/controlDict");
            },
            "it has no "
        }
    ),
    [](const testing::TestParamInfo<UnopenableCase>& info) { return std::string(info.param.name); }
);

// One row for each damaged file: its path inside the case, which the error must contain, and the
// class name written along with the broken content.
struct BrokenCase
{
    const char* name;
    const char* file;
    const char* cls;
    // The information pass reads the patch list, the data pass the mesh and the fields.
    bool informationFails;
};

class BrokenCaseFile : public testing::TestWithParam<BrokenCase> {};

TEST_P(BrokenCaseFile, failsThePassWithTheErrorAndARepairedCaseReadsAgain)
{
    const BrokenCase& c = GetParam();
    TempDir dir(std::string("broken_") + c.name);
    writeBoxCase(dir.str(), {"0"});
    // The list announces 3 entries and ends in the middle of the second, so the reader runs into
    // the end of the file while parsing.
    caseWriter::CaseWriter(dir.str()).writeRaw(c.file, c.cls, "3\n(\n(0 0 0)\n(1 0");

    vtkNew<vtkPV3VeskReader> reader;
    reader->SetFileName(caseFile(dir.str()).c_str());
    CapturedReports reports;
    ErrorEvents errors(reader);
    EXPECT_EQ(reader->GetExecutive()->UpdateInformation(), c.informationFails ? 0 : 1);
    reader->GetRegionSelection()->EnableArray("internalMesh");
    reader->GetVolFieldSelection()->EnableArray("p");
    // The update fails for both rows. With a broken boundary file the information pass had failed
    // already; with broken points that pass succeeds and the data pass is the one that fails.
    EXPECT_EQ(reader->GetExecutive()->Update(), 0);
    EXPECT_TRUE(errors.contain(c.file)) << "reported as the reader's own error:\n"
        << reports.text();

    writeBoxCase(dir.str(), {"0"});
    // The pipeline does not watch the files on disk. Without this call the executive has no reason
    // to ask the reader again after the repair.
    reader->Modified();
    reader->GetExecutive()->UpdateInformation();
    reader->GetRegionSelection()->EnableArray("internalMesh");
    reader->GetVolFieldSelection()->EnableArray("p");
    ASSERT_EQ(reader->GetExecutive()->Update(), 1) << reports.text();
    vtkDataSet* internalMesh = dataSetIn(reader->GetOutput(), 0, "internalMesh");
    ASSERT_NE(internalMesh, nullptr);
    EXPECT_EQ(internalMesh->GetNumberOfCells(), 8);
    EXPECT_EQ(firstCellP(reader->GetOutput()), 1);
}

INSTANTIATE_TEST_SUITE_P
(
    Reader,
    BrokenCaseFile,
    testing::Values
    (
        BrokenCase{"boundary", "constant/polyMesh/boundary", "polyBoundaryMesh", true},
        BrokenCase{"points", "constant/polyMesh/points", "vectorField", false}
    ),
    [](const testing::TestParamInfo<BrokenCase>& info) { return std::string(info.param.name); }
);

// A field file cut short (while a solver writes it, say) costs the field alone: a warning names
// the file, the mesh arrives, and the repaired field on the next pass.
TEST(BrokenCaseFile, aFieldCutShortIsLeftOutWithAWarningAndReadOnceRepaired)
{
    TempDir dir("broken_field");
    writeBoxCase(dir.str(), {"0"});
    caseWriter::CaseWriter(dir.str()).writeRaw("0/p", "volScalarField", "3\n(\n(0 0 0)\n(1 0");

    vtkNew<vtkPV3VeskReader> reader;
    reader->SetFileName(caseFile(dir.str()).c_str());
    CapturedReports reports;
    ErrorEvents errors(reader);
    ASSERT_EQ(reader->GetExecutive()->UpdateInformation(), 1);
    reader->GetRegionSelection()->EnableArray("internalMesh");
    reader->GetVolFieldSelection()->EnableArray("p");
    // Unlike a broken mesh file, a broken field leaves the update successful.
    EXPECT_EQ(reader->GetExecutive()->Update(), 1) << reports.text();
    // A warning through VTK, which ParaView's output messages show.
    const std::string& warnings = reports.text();
    EXPECT_NE(warnings.find("Warning: In"), std::string::npos) << warnings;
    EXPECT_NE(warnings.find(dir / "0/p"), std::string::npos) << warnings;
    EXPECT_FALSE(errors.contain("0/p")) << reports.text();
    vtkDataSet* internalMesh = dataSetIn(reader->GetOutput(), 0, "internalMesh");
    ASSERT_NE(internalMesh, nullptr);
    // The field is missing altogether; no partly filled array may reach the output.
    EXPECT_EQ(internalMesh->GetCellData()->GetArray("p"), nullptr);

    writeBoxCase(dir.str(), {"0"});
    reader->Modified();
    // Update runs the information pass too, and the selections made before the repair still hold,
    // so nothing has to be enabled again.
    ASSERT_EQ(reader->GetExecutive()->Update(), 1) << reports.text();
    EXPECT_EQ(firstCellP(reader->GetOutput()), 1);
}

// ParaView's progress bar follows the data pass through its steps, with a text for each.
TEST(Passes, theDataPassReportsItsProgressStepByStep)
{
    TempDir dir("progress");
    writeBoxCase(dir.str(), {"0"});
    writeUniformField(dir.str(), "0", "T", 300);
    auto reader = readerOn(dir.str());
    OutputVector out;
    ASSERT_EQ(out.information(reader), 1);
    for (const char* region : {"internalMesh", "xMin - patch"})
    {
        reader->GetRegionSelection()->EnableArray(region);
    }
    reader->GetVolFieldSelection()->EnableArray("p");
    reader->GetVolFieldSelection()->EnableArray("T");

    std::vector<std::pair<double, std::string>> steps;
    vtkNew<vtkCallbackCommand> onProgress;
    onProgress->SetClientData(&steps);
    // The callback captures nothing and gets the list through the client data. The text is copied
    // at once, because the reader replaces it at the next step and clears it at the end.
    onProgress->SetCallback([](vtkObject* caller, unsigned long, void* steps, void* progress)
    {
        const char* text = static_cast<vtkAlgorithm*>(caller)->GetProgressText();
        static_cast<std::vector<std::pair<double, std::string>>*>(steps)->emplace_back
        (
            *static_cast<double*>(progress), text ? text : "(none)"
        );
    });
    reader->AddObserver(vtkCommand::ProgressEvent, onProgress);
    ASSERT_EQ(out.data(reader), 1);

    // Six steps make up the pass: the mesh, three kinds of region and the two fields. Step i
    // reports i/6 as it begins, and a seventh report of 1.0 closes the pass under the last text.
    // The particle cloud counts although none was selected, and T comes before p although p was
    // enabled first.
    const std::vector<std::pair<double, std::string>> expected
    {
        {0.0, "Reading the mesh"},
        {1/6.0, "Converting the internal mesh"},
        {2/6.0, "Converting the particle cloud"},
        {3/6.0, "Converting the patches"},
        {4/6.0, "Reading the field T"},
        {5/6.0, "Reading the field p"},
        {1.0, "Reading the field p"}
    };
    ASSERT_EQ(steps.size(), expected.size());
    for (std::size_t i = 0; i < steps.size(); ++i)
    {
        EXPECT_NEAR(steps[i].first, expected[i].first, 1e-12) << i;
        EXPECT_EQ(steps[i].second, expected[i].second) << i;
    }
    EXPECT_EQ(reader->GetProgressText(), nullptr) << "no text left behind for the next pass";

    // With zones and sets on, their six categories count too.
    steps.clear();
    // The observer is still attached, so the cleared list fills again. The 6 steps grow to 12,
    // which with the closing report makes 13 entries. The cell zones follow the patches as the
    // fifth step, hence index 4 and a progress of 4/12.
    reader->SetIncludeZones(1);
    reader->SetIncludeSets(1);
    ASSERT_EQ(out.information(reader), 1);
    ASSERT_EQ(out.data(reader), 1);
    ASSERT_EQ(steps.size(), 13u);
    EXPECT_EQ(steps[4].second, "Converting the cell zones");
    EXPECT_NEAR(steps[4].first, 4/12.0, 1e-12);
    EXPECT_EQ(steps.back().first, 1.0);
}

} // namespace
} // namespace readerTests
