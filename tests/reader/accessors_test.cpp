// The reader's properties and selection lists: values, modification rules and debug traces.

#include "readerFixture.h"

#include "vtkDataArraySelection.h"

#include <sstream>

namespace readerTests
{
namespace
{

// Exercises the accessors on readers that are freshly made in each test and never run through the
// pipeline. Two tables of member pointers, one row per property or list, feed parameterized tests,
// so a test body runs once per row. Whether a call counted as a change is judged by comparing
// GetMTime before and after it, since VTK's executive decides from that stamp whether to run
// again. The trace tests create CapturedReports first, switch debugging on around the calls under
// test, switch it off and then search the collected text.
vtkSmartPointer<vtkPV3VeskReader> newReader()
{
    // New returns an object that already holds one reference. Take adopts that reference, while
    // plain assignment would add a second one and leak the reader.
    return vtkSmartPointer<vtkPV3VeskReader>::Take(vtkPV3VeskReader::New());
}

// One int property of the reader, reached through member pointers so that the same three test
// bodies serve every row.
struct SwitchCase
{
    // Used twice: as the property's spelling in the expected traces and as the suffix of the
    // test's name. It must therefore be unique and made of letters, digits or underscores.
    const char* name;
    void (vtkPV3VeskReader::*set)(int);
    int (vtkPV3VeskReader::*get)();
    // What a new reader returns. It must not be 7, because the first value stored by the loop
    // below has to be a change.
    int initial;
};

class SwitchAccessors : public testing::TestWithParam<SwitchCase> {};

TEST_P(SwitchAccessors, startAtTheirInitialValueAndModifyOnlyOnChange)
{
    const SwitchCase& c = GetParam();
    auto reader = newReader();
    // The outer parentheses are needed because a call binds tighter than the member pointer
    // operator. The smart pointer is dereferenced first because it offers no such operator itself.
    EXPECT_EQ(((*reader).*c.get)(), c.initial);

    // VTK draws modification times from one increasing counter, so an equal stamp proves that
    // Modified was not called in between.
    const vtkMTimeType before = reader->GetMTime();
    ((*reader).*c.set)(c.initial);
    EXPECT_EQ(reader->GetMTime(), before) << "setting the stored value must not modify";

    // No clamping: any int is stored as given.
    for (int value : {7, -3})
    {
        // Taken anew in each round, so that 7 and then -3 must each raise the stamp on their own.
        const vtkMTimeType earlier = reader->GetMTime();
        ((*reader).*c.set)(value);
        EXPECT_GT(reader->GetMTime(), earlier);
        EXPECT_EQ(((*reader).*c.get)(), value);
    }
}

TEST_P(SwitchAccessors, traceTheirNameAndValue)
{
    const SwitchCase& c = GetParam();
    auto reader = newReader();
    // Must exist before debugging is switched on, so that the traces of the two calls land in it.
    CapturedReports reports;
    reader->DebugOn();
    ((*reader).*c.set)(7);
    ((*reader).*c.get)();
    reader->DebugOff();

    // The leading "): " ends the class name and address that VTK puts before a message, so the
    // match starts at the message itself. The closing newline pins the end of the value: a trace
    // of 70 would not match.
    EXPECT_TRUE(reports.contains("): setting " + std::string(c.name) + " to 7\n")) << reports.text();
    EXPECT_TRUE(reports.contains("): returning " + std::string(c.name) + " of 7\n"))
        << reports.text();
}

TEST_P(SwitchAccessors, traceNothingWithDebugOff)
{
    const SwitchCase& c = GetParam();
    auto reader = newReader();
    CapturedReports reports;
    ((*reader).*c.set)(7);
    ((*reader).*c.get)();
    // Compares the whole text, so a report of any kind fails the test, not just one naming the
    // property.
    EXPECT_EQ(reports.text(), "");
}

// The last argument names each instance after its property, which gives tests such as
// Reader/SwitchAccessors.traceNothingWithDebugOff/CacheMesh. UpdateGUI is the one row that starts
// at 1.
INSTANTIATE_TEST_SUITE_P
(
    Reader,
    SwitchAccessors,
    testing::Values
    (
        SwitchCase{"UpdateGUI", &vtkPV3VeskReader::SetUpdateGUI, &vtkPV3VeskReader::GetUpdateGUI, 1},
        SwitchCase{"CacheMesh", &vtkPV3VeskReader::SetCacheMesh, &vtkPV3VeskReader::GetCacheMesh, 0},
        SwitchCase{"ExtrapolateWalls", &vtkPV3VeskReader::SetExtrapolateWalls,
            &vtkPV3VeskReader::GetExtrapolateWalls, 0},
        SwitchCase{"IncludeSets", &vtkPV3VeskReader::SetIncludeSets,
            &vtkPV3VeskReader::GetIncludeSets, 0},
        SwitchCase{"IncludeZones", &vtkPV3VeskReader::SetIncludeZones,
            &vtkPV3VeskReader::GetIncludeZones, 0},
        SwitchCase{"ShowPatchNames", &vtkPV3VeskReader::SetShowPatchNames,
            &vtkPV3VeskReader::GetShowPatchNames, 0},
        SwitchCase{"KeepPolyhedra", &vtkPV3VeskReader::SetKeepPolyhedra,
            &vtkPV3VeskReader::GetKeepPolyhedra, 0},
        SwitchCase{"CaseType", &vtkPV3VeskReader::SetCaseType, &vtkPV3VeskReader::GetCaseType, 0},
        SwitchCase{"TimeStep", &vtkPV3VeskReader::SetTimeStep, &vtkPV3VeskReader::GetTimeStep, 0}
    ),
    [](const testing::TestParamInfo<SwitchCase>& info) { return std::string(info.param.name); }
);

TEST(TimeStepRange, bothSetterFormsStoreThePairAndModifyOnlyOnChange)
{
    auto reader = newReader();
    // Starting from -1 makes a getter that writes nothing fail, since 0 is the expected result.
    int first = -1;
    int last = -1;
    reader->GetTimeStepRange(first, last);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(last, 0);

    const vtkMTimeType before = reader->GetMTime();
    reader->SetTimeStepRange(0, 0);
    EXPECT_EQ(reader->GetMTime(), before);

    reader->SetTimeStepRange(2, 5);
    EXPECT_GT(reader->GetMTime(), before);
    EXPECT_EQ(reader->GetTimeStepRange()[0], 2);
    EXPECT_EQ(reader->GetTimeStepRange()[1], 5);

    // Differs from the stored (2,5) in both places, so the array form has to replace both values.
    const int range[2] = {3, 4};
    reader->SetTimeStepRange(range);
    int copy[2] = {0, 0};
    reader->GetTimeStepRange(copy);
    EXPECT_EQ(copy[0], 3);
    EXPECT_EQ(copy[1], 4);

    // The stamp is taken after (3,4) was stored, so storing the same array again must leave it
    // alone.
    const vtkMTimeType afterPair = reader->GetMTime();
    reader->SetTimeStepRange(range);
    EXPECT_EQ(reader->GetMTime(), afterPair);
}

TEST(TimeStepRange, tracesThePairAndThePointer)
{
    auto reader = newReader();
    CapturedReports reports;
    reader->DebugOn();
    reader->SetTimeStepRange(2, 5);
    int first = 0;
    int last = 0;
    reader->GetTimeStepRange(first, last);
    // The form without arguments hands out an address, and its trace shows that address instead of
    // the two values.
    int* pointer = reader->GetTimeStepRange();
    reader->DebugOff();

    EXPECT_TRUE(reports.contains("): setting TimeStepRange to (2,5)\n")) << reports.text();
    EXPECT_TRUE(reports.contains("): returning TimeStepRange = (2,5)\n")) << reports.text();
    // How a pointer is printed depends on the standard library, so the expected text is produced
    // by streaming the same pointer.
    std::ostringstream address;
    address << pointer;
    EXPECT_TRUE(reports.contains("): returning TimeStepRange pointer " + address.str() + "\n"))
        << reports.text();
}

// Walks one reader through null to null, null to text, equal text, other text and back to null.
// Just the second, fourth and fifth steps may raise the modification time.
TEST(FileName, isCopiedAndModifiesOnlyWhenTheTextChanges)
{
    auto reader = newReader();
    EXPECT_EQ(reader->GetFileName(), nullptr);

    vtkMTimeType mtime = reader->GetMTime();
    reader->SetFileName(nullptr);
    EXPECT_EQ(reader->GetMTime(), mtime) << "null over null";

    // A buffer that the test can alter afterwards. Writing 'X' at index 1 turns it into
    // "/Xome/case/..." while the reader must still return "/some/case/...".
    std::string name = "/some/case/system/controlDict";
    reader->SetFileName(name.c_str());
    EXPECT_GT(reader->GetMTime(), mtime);
    ASSERT_NE(reader->GetFileName(), nullptr);
    EXPECT_NE(reader->GetFileName(), name.c_str()) << "the reader keeps its own copy";
    name[1] = 'X';
    EXPECT_STREQ(reader->GetFileName(), "/some/case/system/controlDict");

    mtime = reader->GetMTime();
    // Both strings are alive at once, so their buffers have different addresses. A setter that
    // compared pointers instead of text would report a change here.
    const std::string sameText = "/some/case/system/controlDict";
    reader->SetFileName(sameText.c_str());
    EXPECT_EQ(reader->GetMTime(), mtime) << "equal text through another pointer";

    reader->SetFileName("/other/case/system/controlDict");
    EXPECT_GT(reader->GetMTime(), mtime);
    EXPECT_STREQ(reader->GetFileName(), "/other/case/system/controlDict");

    mtime = reader->GetMTime();
    reader->SetFileName(nullptr);
    EXPECT_GT(reader->GetMTime(), mtime);
    EXPECT_EQ(reader->GetFileName(), nullptr);
}

TEST(FileName, tracesTheNameOrNull)
{
    auto reader = newReader();
    CapturedReports reports;
    reader->DebugOn();
    // Asked before a name is set, to produce the "(null)" trace. Streaming a null char pointer
    // directly would be undefined.
    reader->GetFileName();
    reader->SetFileName("case/controlDict");
    reader->GetFileName();
    reader->DebugOff();

    EXPECT_TRUE(reports.contains("): returning FileName of (null)\n")) << reports.text();
    EXPECT_TRUE(reports.contains("): setting FileName to case/controlDict\n")) << reports.text();
    EXPECT_TRUE(reports.contains("): returning FileName of case/controlDict\n")) << reports.text();
}

// The accessors of one selection list. They differ from list to list in their names but share
// their signatures, which lets one table cover them.
struct ListCase
{
    const char* name;
    vtkDataArraySelection* (vtkPV3VeskReader::*selection)();
    int (vtkPV3VeskReader::*count)();
    const char* (vtkPV3VeskReader::*arrayName)(int);
    int (vtkPV3VeskReader::*status)(const char*);
    void (vtkPV3VeskReader::*setStatus)(const char*, int);
    // Given separately because it cannot be derived from the name: the Time list's trace has a
    // space in "GetNumberOf TimeArrays" and the other lists' traces have none.
    const char* countTrace;
};

// Pastes L into the accessor names, so Region yields GetRegionSelection, GetNumberOfRegionArrays,
// GetRegionArrayName, GetRegionArrayStatus and SetRegionArrayStatus. An accessor that does not
// exist stops the build.
#define VESK_LIST_CASE(L, countTrace)                                                          \
    ListCase                                                                                   \
    {                                                                                          \
        #L, &vtkPV3VeskReader::Get##L##Selection, &vtkPV3VeskReader::GetNumberOf##L##Arrays,   \
        &vtkPV3VeskReader::Get##L##ArrayName, &vtkPV3VeskReader::Get##L##ArrayStatus,          \
        &vtkPV3VeskReader::Set##L##ArrayStatus, countTrace                                     \
    }

class SelectionAccessors : public testing::TestWithParam<ListCase> {};

TEST_P(SelectionAccessors, reachTheReadersOwnList)
{
    const ListCase& c = GetParam();
    auto reader = newReader();
    vtkDataArraySelection* list = ((*reader).*c.selection)();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(((*reader).*c.selection)(), list) << "the same list on every call, not a copy";
    EXPECT_EQ(((*reader).*c.count)(), 0);

    // A newly added array is enabled, hence status 1 for "first", while "second" has to be
    // disabled explicitly. Indices follow the order of adding, so index 1 is "second".
    list->AddArray("first");
    list->AddArray("second");
    list->DisableArray("second");
    EXPECT_EQ(((*reader).*c.count)(), 2);
    EXPECT_STREQ(((*reader).*c.arrayName)(1), "second");
    EXPECT_EQ(((*reader).*c.status)("first"), 1);
    EXPECT_EQ(((*reader).*c.status)("second"), 0);
}

// The entry starts enabled, so the statuses 0, 5, 0 are three real changes. The stored 5 reads
// back as 1.
TEST_P(SelectionAccessors, anyNonzeroStatusEnablesAndZeroDisables)
{
    const ListCase& c = GetParam();
    auto reader = newReader();
    ((*reader).*c.selection)()->AddArray("entry");

    ((*reader).*c.setStatus)("entry", 0);
    EXPECT_EQ(((*reader).*c.status)("entry"), 0);
    ((*reader).*c.setStatus)("entry", 5);
    EXPECT_EQ(((*reader).*c.status)("entry"), 1);
    ((*reader).*c.setStatus)("entry", 0);
    EXPECT_EQ(((*reader).*c.status)("entry"), 0);
}

TEST_P(SelectionAccessors, changesOfTheListModifyTheReaderThroughTheObserver)
{
    const ListCase& c = GetParam();
    auto reader = newReader();
    CapturedReports reports;

    ((*reader).*c.selection)()->AddArray("entry");
    // Read after AddArray, so that the rise checked below can come from DisableArray alone.
    vtkMTimeType mtime = reader->GetMTime();
    ((*reader).*c.selection)()->DisableArray("entry");
    EXPECT_GT(reader->GetMTime(), mtime) << "a change made through the returned list";

    // Switched on this late so that the SelectionModified trace belongs to the status setter and
    // not to the two direct changes above.
    reader->DebugOn();
    mtime = reader->GetMTime();
    ((*reader).*c.setStatus)("entry", 1);
    reader->DebugOff();
    EXPECT_GT(reader->GetMTime(), mtime);
    EXPECT_TRUE(reports.contains("): SelectionModified\n")) << reports.text();

    // The entry is already enabled at this point, so the same call as before is now without effect
    // on the list.
    mtime = reader->GetMTime();
    ((*reader).*c.setStatus)("entry", 1);
    EXPECT_EQ(reader->GetMTime(), mtime) << "the list reports no change, so neither does the reader";
}

TEST_P(SelectionAccessors, traceTheirNames)
{
    const ListCase& c = GetParam();
    const std::string L = c.name;
    auto reader = newReader();
    ((*reader).*c.selection)()->AddArray("entry");
    CapturedReports reports;
    reader->DebugOn();
    ((*reader).*c.selection)();
    ((*reader).*c.count)();
    ((*reader).*c.arrayName)(0);
    ((*reader).*c.status)("entry");
    ((*reader).*c.setStatus)("entry", 1);
    reader->DebugOff();

    // The first element is a std::string, and a braced list in a range-for needs one common type,
    // which is why countTrace is wrapped explicitly.
    for (const std::string& trace :
         {"Get" + L + "Selection", std::string(c.countTrace), "Get" + L + "ArrayName",
          "Get" + L + "ArrayStatus", "Set" + L + "ArrayStatus"})
    {
        EXPECT_TRUE(reports.contains("): " + trace + "\n")) << trace << " in\n" << reports.text();
    }
}

INSTANTIATE_TEST_SUITE_P
(
    Reader,
    SelectionAccessors,
    testing::Values
    (
        VESK_LIST_CASE(Time, "GetNumberOf TimeArrays"),
        VESK_LIST_CASE(Region, "GetNumberOfRegionArrays"),
        VESK_LIST_CASE(VolField, "GetNumberOfVolFieldArrays"),
        VESK_LIST_CASE(PointField, "GetNumberOfPointFieldArrays"),
        VESK_LIST_CASE(LagrangianField, "GetNumberOfLagrangianFieldArrays")
    ),
    [](const testing::TestParamInfo<ListCase>& info) { return std::string(info.param.name); }
);

TEST(Reader, isASourceOfOneMultiBlockOutputCreatedThroughTheFactory)
{
    auto reader = newReader();
    EXPECT_STREQ(reader->GetClassName(), "vtkPV3VeskReader");
    EXPECT_TRUE(reader->IsA("vtkMultiBlockDataSetAlgorithm"));
    EXPECT_EQ(reader->GetNumberOfInputPorts(), 0);
    EXPECT_EQ(reader->GetNumberOfOutputPorts(), 1);

    // NewInstance creates an object of the same class and returns a reference that the caller
    // owns, so Take adopts it as in newReader.
    auto instance = vtkSmartPointer<vtkPV3VeskReader>::Take(reader->NewInstance());
    ASSERT_NE(instance, nullptr);
    EXPECT_STREQ(instance->GetClassName(), "vtkPV3VeskReader");
}

// The counts have to be printable without a preceding pipeline pass. The range and step are set to
// nonzero values to show that they come from the reader's own properties.
TEST(Reader, printsZeroCountsBeforeItHasAConverter)
{
    auto reader = newReader();
    reader->SetTimeStepRange(1, 4);
    reader->SetTimeStep(3);
    std::ostringstream os;
    reader->Print(os);
    const std::string text = os.str();

    for (const char* line :
         {"File name: (none)\n", "Number of meshes: 0\n", "Number of nodes: 0\n",
          "Number of cells: 0\n", "Number of available time steps: 0\n",
          "Time step range: 1 - 4\n", "Time step: 3\n"})
    {
        EXPECT_NE(text.find(line), std::string::npos) << line << " in\n" << text;
    }
}

// The exact comparison demands a single line: a further one, from a base class for instance, would
// fail the test.
TEST(Reader, collectsItsRevision)
{
    auto reader = vtkSmartPointer<PassReader>::New();
    std::ostringstream os;
    reader->CollectRevisions(os);
    EXPECT_EQ(os.str(), "vtkPV3VeskReader $Revision: 1.2$\n");
}

} // namespace
} // namespace readerTests
