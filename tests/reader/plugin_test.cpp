// The plugin glue: the command function driven with client-server messages, its call log, the
// interpreter registration, the object factory, the proxy definition and the plugin instance.

#include "readerFixture.h"

#include <unistd.h>

#include "PV3VeskReader_SM.h"
#include "vtkSMPV3VeskReader_SMInstantiator.h"

#include "vtkCallbackCommand.h"
#include "vtkClientServerInterpreter.h"
#include "vtkClientServerInterpreterInitializer.h"
#include "vtkClientServerStream.h"
#include "vtkDataArraySelection.h"
#include "vtkObjectFactory.h"
#include "vtkPVPlugin.h"
#include "vtkPVServerManagerPluginInterface.h"
#include "vtkPVXMLElement.h"
#include "vtkPVXMLParser.h"
#include "vtkPolyData.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <variant>

// The entry point has C linkage, so its name links unmangled. The PluginInstance test at the end
// calls it directly, without loading the plugin through ParaView.
extern "C" vtkPVPlugin* pv_plugin_instance();

namespace readerTests
{
namespace
{

using Stream = vtkClientServerStream;

// Reads the whole file into a string. A file that cannot be opened gives an empty string, not an
// exception, because the stream iterator is at its end at once. A log that was never written
// therefore fails a content comparison and does not abort the test.
std::string readFile(const std::string& path)
{
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Sets (or with null, removes) an environment variable for the life of the object.
class ScopedEnv
{
public:
    // Saves the present value before changing it, since the old value cannot be recovered
    // afterwards. Only the pointer to the name is kept, so the name has to outlive the object; the
    // tests pass literals. The value may be a temporary, because setenv copies it.
    ScopedEnv(const char* name, const char* value)
    : name_(name)
    {
        if (const char* old = std::getenv(name))
        {
            // The text is copied because the pointer from getenv may no longer be valid once
            // setenv or unsetenv has run.
            old_ = old;
            // Tells a variable that was set to an empty text from one that was not set at all;
            // old_ is empty in both cases, but the destructor has to treat them differently.
            hadOld_ = true;
        }
        if (value)
        {
            setenv(name, value, 1);
        }
        else
        {
            unsetenv(name);
        }
    }
    // Puts the variable back as the constructor found it, also when a failed ASSERT leaves the
    // test early. Objects for several variables are unwound in the reverse order of their
    // construction.
    ~ScopedEnv()
    {
        if (hadOld_)
        {
            setenv(name_, old_.c_str(), 1);
        }
        else
        {
            unsetenv(name_);
        }
    }

    // A copy would restore the variable a second time, perhaps after someone else had set it anew.
    ScopedEnv(const ScopedEnv&) = delete;
    void operator=(const ScopedEnv&) = delete;

private:
    const char* name_;
    std::string old_;
    bool hadOld_ = false;
};

// The tests' commands log into the test directory, never into the user's log.
class CallLogInTestDir : public testing::Environment
{
public:
    // Runs once per process, before its first test, so a command that sets no log path of its own
    // already finds the variable set. Tests that need another place override it with a ScopedEnv,
    // which returns to this value afterwards.
    void SetUp() override
    {
        // Every test is a process of its own, and they run at once.
        dir_ = std::make_unique<testSupport::scratchDir>("callLog-" + std::to_string(getpid()));
        // The directory has to exist before its path is published, and setenv copies the text, so
        // the temporary string may go.
        setenv("VESK_READER_CALL_LOG", dir_->path("calls.log").c_str(), 1);
    }
    void TearDown() override { dir_.reset(); }

private:
    std::unique_ptr<testSupport::scratchDir> dir_;
};

// The initializer of this namespace-scope variable registers the environment before main starts
// the tests. GoogleTest takes ownership of the object, so nothing here deletes it, and the pointer
// itself is never read.
[[maybe_unused]] testing::Environment* const callLogInTestDir =
    testing::AddGlobalTestEnvironment(new CallLogInTestDir);

// A message as ParaView sends it: target, method, then the method's arguments.
template<class... Args>
Stream message(vtkObjectBase* target, const char* method, Args... args)
{
    // The target is taken as vtkObjectBase*, so a smart pointer to a reader converts to the type
    // the stream stores as an object. The fold inserts the arguments from left to right. The
    // target is stream argument 0 and the method argument 1, so SetTimeStepRange with 2 and 5
    // makes a message of four arguments.
    Stream msg;
    msg << Stream::Invoke << target << method;
    ((msg << args), ...);
    msg << Stream::End;
    return msg;
}

// Runs the command function on the message; result holds whatever it wrote.
struct Command
{
    // The call happens in the constructor, so a finished Command already holds its status and
    // result. Target and method are read back from arguments 0 and 1 of message 0 and handed over
    // beside the message itself. Each Command has an interpreter of its own, so no state passes
    // from one to the next through it.
    explicit Command(const Stream& msg)
    {
        const char* method = nullptr;
        msg.GetArgument(0, 1, &method);
        vtkObjectBase* target = nullptr;
        msg.GetArgument(0, 0, &target);
        status = vtkPV3VeskReaderCommand(interp, target, method, msg, result, nullptr);
    }

    // True only for exactly one message that is a Reply with exactly one value. A void method,
    // which leaves no message at all, and an error both count as not replied.
    bool replied() const
    {
        return result.GetNumberOfMessages() == 1 && result.GetCommand(0) == Stream::Reply
            && result.GetNumberOfArguments(0) == 1;
    }
    template<class T>
    T reply() const
    {
        // EXPECT is used because ASSERT returns without a value and would not compile here. After
        // a failure the value stays zero or null, so the caller's own comparison still runs. A
        // text reply points into result, so it may be used only while the Command lives; in a
        // one-line check the temporary lasts until the comparison is done.
        EXPECT_TRUE(replied());
        T value{};
        EXPECT_TRUE(result.GetArgument(0, 0, &value));
        return value;
    }
    // Returns the first argument of a lone Error message, and a fixed text for everything else, so
    // comparing or printing it never meets a null pointer. The number of arguments is not checked
    // here, since the errors tested below carry one or two.
    std::string errorText() const
    {
        const char* text = nullptr;
        if (result.GetNumberOfMessages() != 1 || result.GetCommand(0) != Stream::Error
         || !result.GetArgument(0, 0, &text) || !text)
        {
            return "(no error)";
        }
        return text;
    }

    // The members are initialized before the constructor's body runs, so the interpreter, the
    // empty result and the status are ready when the command function is called.
    vtkNew<vtkClientServerInterpreter> interp;
    Stream result;
    int status = 0;
};

vtkSmartPointer<vtkPV3VeskReader> newReader()
{
    // New() returns an object with one reference that belongs to the caller. Take adopts that
    // reference; assigning the raw pointer would add a second one and the reader would never be
    // destroyed.
    return vtkSmartPointer<vtkPV3VeskReader>::Take(vtkPV3VeskReader::New());
}

// Builds the complete expected error, line breaks included, since the tests compare it for
// equality and do not search in it.
std::string notFound(const std::string& method)
{
    return "Object type: vtkPV3VeskReader, could not find requested method: \"" + method
        + "\"\nor the method was called with incorrect arguments.\n";
}

TEST(Command, createsAndNamesReaders)
{
    auto reader = newReader();

    Command created(message(reader, "New"));
    EXPECT_EQ(created.status, 1);
    // The new reader arrives with the reference its creation left to the caller, so Take adopts it
    // here. The result stream holds a reference of its own, which goes with the Command.
    auto fresh = vtkSmartPointer<vtkObjectBase>::Take(created.reply<vtkObjectBase*>());
    ASSERT_NE(fresh, nullptr);
    EXPECT_NE(fresh.Get(), reader.Get());
    EXPECT_STREQ(fresh->GetClassName(), "vtkPV3VeskReader");

    Command instance(message(reader, "NewInstance"));
    auto other = vtkSmartPointer<vtkObjectBase>::Take(instance.reply<vtkObjectBase*>());
    ASSERT_NE(other, nullptr);
    EXPECT_STREQ(other->GetClassName(), "vtkPV3VeskReader");

    EXPECT_STREQ(Command(message(reader, "GetClassName")).reply<const char*>(), "vtkPV3VeskReader");
    EXPECT_EQ(Command(message(reader, "IsA", "vtkAlgorithm")).reply<int>(), 1);
    EXPECT_EQ(Command(message(reader, "IsA", "vtkPolyData")).reply<int>(), 0);

    vtkNew<vtkPolyData> polyData;
    // The cast makes the template deduce a plain object pointer for the argument, where the smart
    // pointer itself would otherwise be passed.
    EXPECT_EQ(Command(message(reader, "SafeDownCast", static_cast<vtkObjectBase*>(reader)))
        .reply<vtkObjectBase*>(), reader.Get());
    // A failed cast still replies, with a null object. Checking through reply keeps this apart
    // from a command that sent no reply.
    EXPECT_EQ(Command(message(reader, "SafeDownCast", static_cast<vtkObjectBase*>(polyData)))
        .reply<vtkObjectBase*>(), nullptr);
}

TEST(Command, canReadFileSucceedsWithoutAReply)
{
    auto reader = newReader();
    // Status and reply are separate: status 1 says that the method was found and called, and an
    // empty result is what such a call leaves when it returns no value.
    Command c(message(reader, "CanReadFile"));
    EXPECT_EQ(c.status, 1);
    EXPECT_EQ(c.result.GetNumberOfMessages(), 0);
}

TEST(Command, setsAndGetsTheFileName)
{
    auto reader = newReader();
    Command set(message(reader, "SetFileName", "/case/case.vesk"));
    EXPECT_EQ(set.status, 1);
    EXPECT_EQ(set.result.GetNumberOfMessages(), 0);
    // The value is checked through the C++ getter first and only then through the command, so an
    // error in the Get command cannot hide one in the Set command.
    EXPECT_STREQ(reader->GetFileName(), "/case/case.vesk");
    EXPECT_STREQ(Command(message(reader, "GetFileName")).reply<const char*>(), "/case/case.vesk");
}

TEST(Command, takesTheTimeStepRangeAsTwoIntsOrAsAnArray)
{
    auto reader = newReader();
    // Two separate ints make a message of four arguments and an array makes one of three, so both
    // forms can share a method name and be told apart by count.
    Command pair(message(reader, "SetTimeStepRange", 2, 5));
    EXPECT_EQ(pair.status, 1);
    EXPECT_EQ(reader->GetTimeStepRange()[0], 2);
    EXPECT_EQ(reader->GetTimeStepRange()[1], 5);

    const int range[2] = {3, 8};
    Command array(message(reader, "SetTimeStepRange", Stream::InsertArray(range, 2)));
    EXPECT_EQ(array.status, 1);
    EXPECT_EQ(reader->GetTimeStepRange()[0], 3);
    EXPECT_EQ(reader->GetTimeStepRange()[1], 8);

    Command get(message(reader, "GetTimeStepRange"));
    ASSERT_TRUE(get.replied());
    // The length is asked for before the values are read, so a reply with more or fewer than two
    // entries fails here and is not cut to fit the buffer.
    vtkTypeUInt32 length = 0;
    ASSERT_TRUE(get.result.GetArgumentLength(0, 0, &length));
    EXPECT_EQ(length, 2u);
    int replied[2] = {0, 0};
    ASSERT_TRUE(get.result.GetArgument(0, 0, replied, 2));
    EXPECT_EQ(replied[0], 3);
    EXPECT_EQ(replied[1], 8);

    // This message has the same three arguments as the accepted array form, so only the array's
    // length can be the reason for refusing it. The range must still start at 3 afterwards, not at
    // the 1 that was sent.
    const int three[3] = {1, 2, 3};
    Command wrongLength(message(reader, "SetTimeStepRange", Stream::InsertArray(three, 3)));
    EXPECT_EQ(wrongLength.status, 0);
    EXPECT_EQ(reader->GetTimeStepRange()[0], 3);
}

TEST(Command, modifiesTheReaderThroughSelectionModified)
{
    auto reader = newReader();
    // VTK draws modification times from one counter that only grows, so any call to Modified()
    // after this line gives a strictly greater value.
    const vtkMTimeType mtime = reader->GetMTime();
    Command c(message(reader, "SelectionModified"));
    EXPECT_EQ(c.status, 1);
    EXPECT_EQ(c.result.GetNumberOfMessages(), 0);
    EXPECT_GT(reader->GetMTime(), mtime);
}

// Pairs the common part of two command names with the C++ setter and getter behind them, so each
// command can be checked against the member function and not against its sister command.
struct SwitchCommandCase
{
    const char* name;
    void (vtkPV3VeskReader::*set)(int);
    int (vtkPV3VeskReader::*get)();
};

class SwitchCommands : public testing::TestWithParam<SwitchCommandCase> {};

TEST_P(SwitchCommands, setWithoutReplyAndGetWithTheValueOfTheirOwnMember)
{
    const SwitchCommandCase& c = GetParam();
    const std::string name = c.name;
    auto reader = newReader();
    // 7 and -9 are neither 0 nor 1, so a command that reduced its argument to a truth value would
    // fail. The Set command is read back in C++, and the Get command reads what C++ set, so two
    // commands wired to the same wrong member cannot agree unnoticed.
    Command set(message(reader, ("Set" + name).c_str(), 7));
    EXPECT_EQ(set.status, 1);
    EXPECT_EQ(set.result.GetNumberOfMessages(), 0);
    EXPECT_EQ(((*reader).*c.get)(), 7);

    ((*reader).*c.set)(-9);
    EXPECT_EQ(Command(message(reader, ("Get" + name).c_str())).reply<int>(), -9);
}

// The test name and both member pointers come from the same token, so a row cannot pair the name
// of one switch with the functions of another.
#define VESK_SWITCH_COMMAND_CASE(name)                                                         \
    SwitchCommandCase { #name, &vtkPV3VeskReader::Set##name, &vtkPV3VeskReader::Get##name }

// The last argument names each test after its switch in place of a running index. GoogleTest
// requires such names to be unique and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P
(
    Reader,
    SwitchCommands,
    testing::Values
    (
        VESK_SWITCH_COMMAND_CASE(UpdateGUI),
        VESK_SWITCH_COMMAND_CASE(CacheMesh),
        VESK_SWITCH_COMMAND_CASE(ExtrapolateWalls),
        VESK_SWITCH_COMMAND_CASE(IncludeSets),
        VESK_SWITCH_COMMAND_CASE(IncludeZones),
        VESK_SWITCH_COMMAND_CASE(ShowPatchNames),
        VESK_SWITCH_COMMAND_CASE(KeepPolyhedra),
        VESK_SWITCH_COMMAND_CASE(CaseType),
        VESK_SWITCH_COMMAND_CASE(TimeStep)
    ),
    [](const testing::TestParamInfo<SwitchCommandCase>& info) { return std::string(info.param.name); }
);

struct ListCommandCase
{
    const char* name;
    vtkDataArraySelection* (vtkPV3VeskReader::*selection)();
};

class ListCommands : public testing::TestWithParam<ListCommandCase> {};

TEST_P(ListCommands, reachTheirOwnList)
{
    const ListCommandCase& c = GetParam();
    const std::string L = c.name;
    auto reader = newReader();
    vtkDataArraySelection* list = ((*reader).*c.selection)();
    // New entries start enabled, and "second" gets index 1. The list is filled in C++ directly, so
    // a command that reaches another list finds that one without these entries.
    list->AddArray("first");
    list->AddArray("second");

    EXPECT_EQ(Command(message(reader, ("Get" + L + "Selection").c_str())).reply<vtkObjectBase*>(),
              list);
    EXPECT_EQ(Command(message(reader, ("GetNumberOf" + L + "Arrays").c_str())).reply<int>(), 2);
    EXPECT_STREQ(Command(message(reader, ("Get" + L + "ArrayName").c_str(), 1))
        .reply<const char*>(), "second");

    // Only one of the two entries is switched off, and both are looked at afterwards. A command
    // that ignored the name and changed the whole list would fail on "first".
    Command disable(message(reader, ("Set" + L + "ArrayStatus").c_str(), "second", 0));
    EXPECT_EQ(disable.status, 1);
    EXPECT_EQ(disable.result.GetNumberOfMessages(), 0);
    EXPECT_EQ(list->ArrayIsEnabled("second"), 0);
    EXPECT_EQ(list->ArrayIsEnabled("first"), 1);
    EXPECT_EQ(Command(message(reader, ("Get" + L + "ArrayStatus").c_str(), "second")).reply<int>(), 0);
    EXPECT_EQ(Command(message(reader, ("Get" + L + "ArrayStatus").c_str(), "first")).reply<int>(), 1);
}

INSTANTIATE_TEST_SUITE_P
(
    Reader,
    ListCommands,
    testing::Values
    (
        ListCommandCase{"Time", &vtkPV3VeskReader::GetTimeSelection},
        ListCommandCase{"Region", &vtkPV3VeskReader::GetRegionSelection},
        ListCommandCase{"VolField", &vtkPV3VeskReader::GetVolFieldSelection},
        ListCommandCase{"PointField", &vtkPV3VeskReader::GetPointFieldSelection},
        ListCommandCase{"LagrangianField", &vtkPV3VeskReader::GetLagrangianFieldSelection}
    ),
    [](const testing::TestParamInfo<ListCommandCase>& info) { return std::string(info.param.name); }
);

// The reader that the command table is run against: every property holds a value of its own and
// list k holds k + 1 entries named after the list, the last one disabled.
vtkSmartPointer<vtkPV3VeskReader> preparedReader()
{
    // The values 11 to 19, 21 and 22 are all different, so a getter that returns a neighbour's
    // value is noticed. CommandTable builds such a reader anew for each call, because many of the
    // commands change it.
    auto reader = newReader();
    reader->SetFileName("/case/a.vesk");
    reader->SetUpdateGUI(11);
    reader->SetCacheMesh(12);
    reader->SetExtrapolateWalls(13);
    reader->SetIncludeSets(14);
    reader->SetIncludeZones(15);
    reader->SetShowPatchNames(16);
    reader->SetKeepPolyhedra(18);
    reader->SetCaseType(19);
    reader->SetTimeStep(17);
    reader->SetTimeStepRange(21, 22);
    // The number grows by one per list, from Time with 1 to LagrangianField with 5. Region, for
    // example, gets Region0, enabled, and Region1, disabled, while Time has only Time0, which is
    // disabled.
    int entries = 1;
    for (const auto& [name, list] : std::vector<std::pair<std::string, vtkDataArraySelection*>>{
             {"Time", reader->GetTimeSelection()}, {"Region", reader->GetRegionSelection()},
             {"VolField", reader->GetVolFieldSelection()},
             {"PointField", reader->GetPointFieldSelection()},
             {"LagrangianField", reader->GetLagrangianFieldSelection()}})
    {
        for (int i = 0; i < entries; ++i)
        {
            list->AddArray((name + std::to_string(i)).c_str());
        }
        list->DisableArray((name + std::to_string(entries - 1)).c_str());
        ++entries;
    }
    return reader;
}

// Stands for the reader itself as an object argument.
struct Self {};

using Argument = std::variant<int, const char*, Self, std::array<int, 2>>;

// One call of the command function with everything expected of it. The same rows drive three
// suites: the right call, calls with a wrong number of arguments, and calls with null texts.
struct CommandRow
{
    // The test's name, which has to be unique. It differs from the method only for the two forms
    // of SetTimeStepRange.
    const char* name;
    const char* method;
    std::vector<Argument> arguments;
    // Whether the call leaves one reply with one value; if not, the result has to be empty.
    bool replies;
    // Whether the call raises the reader's modification time. It is checked both ways, so a getter
    // that modifies the reader fails as well.
    bool modifies;
    // The reply's value and the command's effect on the prepared reader.
    void (*check)(vtkPV3VeskReader& reader, const Command& command);
};

// Does the work of message() for arguments known only at run time. Each variant is visited so that
// its value goes into the stream with its real type, since the command function chooses a method
// by the argument types as well as by their number.
Stream rowMessage(vtkPV3VeskReader* reader, const char* method, const std::vector<Argument>& arguments)
{
    Stream msg;
    msg << Stream::Invoke << reader << method;
    for (const Argument& argument : arguments)
    {
        std::visit([&](const auto& value)
        {
            using T = std::decay_t<decltype(value)>;
            if constexpr (std::is_same_v<T, Self>)
            {
                // Self becomes the reader of this very call. The table is built before any reader
                // exists, so a row cannot hold the pointer itself.
                msg << static_cast<vtkObjectBase*>(reader);
            }
            else if constexpr (std::is_same_v<T, std::array<int, 2>>)
            {
                // Inserted as one array argument; writing the two ints singly would make the other
                // form of SetTimeStepRange out of it.
                msg << Stream::InsertArray(value.data(), 2);
            }
            else
            {
                msg << value;
            }
        }, argument);
    }
    msg << Stream::End;
    return msg;
}

// Shared by the New and NewInstance rows. Take adopts the reference that comes with the new
// object, so the check also ends it.
void expectNewReader(vtkPV3VeskReader& reader, const Command& command)
{
    auto made = vtkSmartPointer<vtkObjectBase>::Take(command.reply<vtkObjectBase*>());
    ASSERT_NE(made, nullptr);
    EXPECT_NE(made.Get(), &reader);
    EXPECT_STREQ(made->GetClassName(), "vtkPV3VeskReader");
}

// Makes the Set and Get rows of one switch. 31 is none of the prepared values, so finding it
// proves that the setter ran. The second macro argument is pasted in as a literal, so the lambda
// captures nothing and can still convert to the plain function pointer in CommandRow.
#define VESK_SWITCH_ROWS(Name, stored)                                                         \
    CommandRow{"Set" #Name, "Set" #Name, {31}, false, true,                                    \
        [](vtkPV3VeskReader& r, const Command&) { EXPECT_EQ(r.Get##Name(), 31); }},           \
    CommandRow{"Get" #Name, "Get" #Name, {}, true, false,                                      \
        [](vtkPV3VeskReader&, const Command& c) { EXPECT_EQ(c.reply<int>(), stored); }}

// Makes the five rows of one list from its entry count. With 2, index 1 must give the name ending
// in 1, and entry 0 is enabled, so its status is 1 and the setter sends 0. With 1, entry 0 is the
// disabled last one: its status is 0 and the setter sends 1. The setter thus changes the state in
// both cases, which the expected rise of the modification time depends on.
#define VESK_LIST_ROWS(L, entries)                                                             \
    CommandRow{"Get" #L "Selection", "Get" #L "Selection", {}, true, false,                    \
        [](vtkPV3VeskReader& r, const Command& c)                                              \
        { EXPECT_EQ(c.reply<vtkObjectBase*>(), r.Get##L##Selection()); }},                     \
    CommandRow{"GetNumberOf" #L "Arrays", "GetNumberOf" #L "Arrays", {}, true, false,          \
        [](vtkPV3VeskReader&, const Command& c) { EXPECT_EQ(c.reply<int>(), entries); }},     \
    CommandRow{"Get" #L "ArrayName", "Get" #L "ArrayName", {entries - 1}, true, false,         \
        [](vtkPV3VeskReader&, const Command& c)                                                \
        { EXPECT_EQ(std::string(c.reply<const char*>()), #L + std::to_string(entries - 1)); }},\
    CommandRow{"Get" #L "ArrayStatus", "Get" #L "ArrayStatus", {#L "0"}, true, false,          \
        [](vtkPV3VeskReader&, const Command& c) { EXPECT_EQ(c.reply<int>(), entries > 1); }}, \
    CommandRow{"Set" #L "ArrayStatus", "Set" #L "ArrayStatus", {#L "0", entries > 1 ? 0 : 1},  \
        false, true, [](vtkPV3VeskReader& r, const Command&)                                   \
        { EXPECT_EQ(r.Get##L##Selection()->ArrayIsEnabled(#L "0"), entries > 1 ? 0 : 1); }}

// The command function's 55 entries in their test order.
const CommandRow commandRows[] =
{
    {"New", "New", {}, true, false, expectNewReader},
    {"GetClassName", "GetClassName", {}, true, false, [](vtkPV3VeskReader&, const Command& c)
        { EXPECT_STREQ(c.reply<const char*>(), "vtkPV3VeskReader"); }},
    {"IsA", "IsA", {"vtkMultiBlockDataSetAlgorithm"}, true, false,
        [](vtkPV3VeskReader&, const Command& c) { EXPECT_EQ(c.reply<int>(), 1); }},
    {"CanReadFile", "CanReadFile", {}, false, false, [](vtkPV3VeskReader&, const Command&) {}},
    {"NewInstance", "NewInstance", {}, true, false, expectNewReader},
    {"SafeDownCast", "SafeDownCast", {Self{}}, true, false,
        [](vtkPV3VeskReader& r, const Command& c) { EXPECT_EQ(c.reply<vtkObjectBase*>(), &r); }},
    {"SetFileName", "SetFileName", {"/other/b.vesk"}, false, true,
        [](vtkPV3VeskReader& r, const Command&) { EXPECT_STREQ(r.GetFileName(), "/other/b.vesk"); }},
    {"GetFileName", "GetFileName", {}, true, false, [](vtkPV3VeskReader&, const Command& c)
        { EXPECT_STREQ(c.reply<const char*>(), "/case/a.vesk"); }},
    VESK_SWITCH_ROWS(UpdateGUI, 11),
    VESK_SWITCH_ROWS(CacheMesh, 12),
    VESK_SWITCH_ROWS(ExtrapolateWalls, 13),
    VESK_SWITCH_ROWS(IncludeSets, 14),
    VESK_SWITCH_ROWS(IncludeZones, 15),
    VESK_SWITCH_ROWS(ShowPatchNames, 16),
    VESK_SWITCH_ROWS(KeepPolyhedra, 18),
    VESK_SWITCH_ROWS(CaseType, 19),
    VESK_SWITCH_ROWS(TimeStep, 17),
    {"SetTimeStepRange_twoInts", "SetTimeStepRange", {31, 32}, false, true,
        [](vtkPV3VeskReader& r, const Command&)
        {
            EXPECT_EQ(r.GetTimeStepRange()[0], 31);
            EXPECT_EQ(r.GetTimeStepRange()[1], 32);
        }},
    {"SetTimeStepRange_array", "SetTimeStepRange", {std::array<int, 2>{33, 34}}, false, true,
        [](vtkPV3VeskReader& r, const Command&)
        {
            EXPECT_EQ(r.GetTimeStepRange()[0], 33);
            EXPECT_EQ(r.GetTimeStepRange()[1], 34);
        }},
    {"GetTimeStepRange", "GetTimeStepRange", {}, true, false,
        [](vtkPV3VeskReader&, const Command& c)
        {
            // ASSERT may be used here since the lambda returns void; it leaves only the lambda,
            // before the two ints are read from a reply of another length.
            vtkTypeUInt32 length = 0;
            ASSERT_TRUE(c.result.GetArgumentLength(0, 0, &length));
            ASSERT_EQ(length, 2u);
            int range[2] = {0, 0};
            ASSERT_TRUE(c.result.GetArgument(0, 0, range, 2));
            EXPECT_EQ(range[0], 21);
            EXPECT_EQ(range[1], 22);
        }},
    VESK_LIST_ROWS(Time, 1),
    VESK_LIST_ROWS(Region, 2),
    VESK_LIST_ROWS(VolField, 3),
    VESK_LIST_ROWS(PointField, 4),
    VESK_LIST_ROWS(LagrangianField, 5),
    {"SelectionModified", "SelectionModified", {}, false, true,
        [](vtkPV3VeskReader&, const Command&) {}},
};

#undef VESK_SWITCH_ROWS
#undef VESK_LIST_ROWS

// 8 single rows, 2 for each of 9 switches, 3 for the time step range, 5 for each of 5 lists and
// SelectionModified make 8 + 18 + 3 + 25 + 1 = 55. A row added or dropped stops the build until
// the number is changed too.
static_assert(std::size(commandRows) == 55);

class CommandTable : public testing::TestWithParam<CommandRow> {};

TEST_P(CommandTable, callsTheMethodAndRepliesWithItsResult)
{
    const CommandRow& row = GetParam();
    auto reader = preparedReader();
    // Taken after the preparation, whose setters raise the modification time themselves.
    const vtkMTimeType before = reader->GetMTime();
    Command c(rowMessage(reader, row.method, row.arguments));
    EXPECT_EQ(c.status, 1) << c.errorText();
    EXPECT_EQ(c.replied(), row.replies);
    if (!row.replies)
    {
        // replied() is also false for an error or for several messages, so a row without a reply
        // has to show an empty result as well.
        EXPECT_EQ(c.result.GetNumberOfMessages(), 0);
    }
    EXPECT_EQ(reader->GetMTime() > before, row.modifies);
    row.check(*reader, c);
}

TEST_P(CommandTable, withAnArgumentTooManyOrTooFewFindsNoMethodAndCallsNothing)
{
    const CommandRow& row = GetParam();
    // Starts with one list, the row's own arguments, which the next line lengthens by an int.
    // Where the row has arguments, a second list without the last one follows. The two-int row of
    // SetTimeStepRange is thus tried with 31, 32, 0 and with 31 alone; the latter has the argument
    // count of the array form and must be refused for its type.
    std::vector<std::vector<Argument>> wrongCounts{row.arguments};
    wrongCounts.front().push_back(0);
    if (!row.arguments.empty())
    {
        wrongCounts.emplace_back(row.arguments.begin(), row.arguments.end() - 1);
    }
    for (const std::vector<Argument>& arguments : wrongCounts)
    {
        SCOPED_TRACE(arguments.size());
        // A new reader for each wrong call keeps a change made by the first from being blamed on
        // the second.
        auto reader = preparedReader();
        const vtkMTimeType before = reader->GetMTime();
        Command c(rowMessage(reader, row.method, arguments));
        EXPECT_EQ(c.status, 0);
        // The error names the method and not the row, so both forms of SetTimeStepRange expect the
        // same text.
        EXPECT_EQ(c.errorText(), notFound(row.method));
        EXPECT_EQ(reader->GetMTime(), before);
    }
}

INSTANTIATE_TEST_SUITE_P
(
    Reader,
    CommandTable,
    testing::ValuesIn(commandRows),
    [](const testing::TestParamInfo<CommandRow>& info) { return std::string(info.param.name); }
);

// The rows whose methods take a text: a stream can carry a null one.
std::vector<CommandRow> rowsTakingText()
{
    // Picks the rows from the table by argument type, so a new row with a text is covered without
    // another list to maintain. At present these are IsA, SetFileName and the status getter and
    // setter of each of the five lists, 12 in all.
    std::vector<CommandRow> rows;
    for (const CommandRow& row : commandRows)
    {
        if (std::any_of(row.arguments.begin(), row.arguments.end(),
                        [](const Argument& a) { return std::holds_alternative<const char*>(a); }))
        {
            rows.push_back(row);
        }
    }
    return rows;
}

// Gives 1 + 2 + 3 + 4 + 5 = 15 for the prepared reader. Adding up all the lists also finds an
// entry that landed in the wrong one.
int entriesOfAllLists(vtkPV3VeskReader* reader)
{
    return reader->GetNumberOfTimeArrays() + reader->GetNumberOfRegionArrays()
        + reader->GetNumberOfVolFieldArrays() + reader->GetNumberOfPointFieldArrays()
        + reader->GetNumberOfLagrangianFieldArrays();
}

class NullTextCommands : public testing::TestWithParam<CommandRow> {};

TEST_P(NullTextCommands, answerNoWithoutCrashingAndAddNoEntry)
{
    const CommandRow& row = GetParam();
    std::vector<Argument> arguments = row.arguments;
    for (Argument& argument : arguments)
    {
        if (std::holds_alternative<const char*>(argument))
        {
            // Only the texts become null; an int beside them stays, so a status setter still gets
            // two arguments of the right types and is really called. The cast keeps the variant in
            // its text alternative.
            argument = static_cast<const char*>(nullptr);
        }
    }
    auto reader = preparedReader();
    const int entries = entriesOfAllLists(reader);
    Command c(rowMessage(reader, row.method, arguments));
    EXPECT_EQ(c.status, 1) << c.errorText();
    if (row.replies)
    {
        // Of these rows only IsA and the status getters reply, both with an int, and 0 is their
        // answer to a null name.
        EXPECT_EQ(c.reply<int>(), 0);
    }
    EXPECT_EQ(entriesOfAllLists(reader), entries);
}

INSTANTIATE_TEST_SUITE_P
(
    Reader,
    NullTextCommands,
    testing::ValuesIn(rowsTakingText()),
    [](const testing::TestParamInfo<CommandRow>& info) { return std::string(info.param.name); }
);

TEST(Command, wrongArgumentsFindNoMethod)
{
    auto reader = newReader();
    // 3 is a value that none of the calls below sends, so finding it at the end shows that no call
    // got through.
    reader->SetCacheMesh(3);
    // The four messages have too few arguments, one of the wrong type, too many, and an unknown
    // method. All must give the same kind of error.
    for (const Stream& msg :
         {message(reader, "SetCacheMesh"), message(reader, "SetCacheMesh", "on"),
          message(reader, "SetCacheMesh", 1, 2), message(reader, "Frobnicate")})
    {
        const char* method = nullptr;
        msg.GetArgument(0, 1, &method);
        SCOPED_TRACE(method);
        Command c(msg);
        EXPECT_EQ(c.status, 0);
        EXPECT_EQ(c.errorText(), notFound(method));
        // This error carries its text alone, unlike the cast error further down, which has a
        // second argument.
        EXPECT_EQ(c.result.GetNumberOfArguments(0), 1);
    }
    EXPECT_EQ(reader->GetCacheMesh(), 3);
}

TEST(Command, passesMethodsOfItsBaseClassOn)
{
    auto reader = newReader();
    // GetOutput is not among the 55 rows of the table. The reply has to be the output of this very
    // reader, so the target must have been passed on along with the name.
    Command c(message(reader, "GetOutput"));
    EXPECT_EQ(c.status, 1);
    EXPECT_EQ(c.reply<vtkObjectBase*>(), reader->GetOutput());
}

TEST(Command, refusesAnObjectThatIsNotAReaderWithoutLogging)
{
    const testSupport::scratchDir dir;
    const std::string log = dir.path("castLog.log");
    // The temporary stream is closed at the end of this statement, so the text is in the file
    // before the command runs.
    std::ofstream(log) << "before\n";
    ScopedEnv logHere("VESK_READER_CALL_LOG", log.c_str());

    vtkNew<vtkPolyData> polyData;
    Command c(message(polyData, "GetClassName"));
    EXPECT_EQ(c.status, 0);
    EXPECT_EQ(c.errorText(),
              "Cannot cast vtkPolyData object to vtkPV3VeskReader.  This probably means the class "
              "specifies the incorrect superclass in vtkTypeRevisionMacro.");
    ASSERT_EQ(c.result.GetNumberOfArguments(0), 2);
    // Starts at -1 so that the 0 checked below can only have come from the stream.
    int zero = -1;
    EXPECT_TRUE(c.result.GetArgument(0, 1, &zero));
    EXPECT_EQ(zero, 0);
    // The first logged command of a process empties the log and each one adds a line, so the
    // untouched text shows that neither happened.
    EXPECT_EQ(readFile(log), "before\n");
    std::remove(log.c_str());
}

TEST(CallLog, theFirstCommandOfAProcessEmptiesItAndEveryCommandAddsALine)
{
    // A fresh process, so that its first command is the first.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const testSupport::scratchDir dir;
    const std::string log = dir.path("firstCall.log");
    // The block runs in a child process and the parent waits for it to exit with 0. std::exit does
    // not destroy the block's surrounding local objects, so the child does not run the destructor
    // of dir before the parent reads the log.
    EXPECT_EXIT(
        {
            std::ofstream(log) << "from an earlier process\n";
            setenv("VESK_READER_CALL_LOG", log.c_str(), 1);
            auto reader = newReader();
            Command(message(reader, "SetCacheMesh", 1));
            Command(message(reader, "GetCacheMesh"));
            Command(message(reader, "SetRegionArrayStatus", "internalMesh", 1));
            std::exit(0);
        },
        testing::ExitedWithCode(0), "");
    // The number after each name is the message's argument count, with target and method included:
    // SetCacheMesh with one value gives 3, GetCacheMesh gives 2, and SetRegionArrayStatus with a
    // name and a status gives 4. The line written beforehand has to be gone.
    EXPECT_EQ(readFile(log),
              "SetCacheMesh - 3\nGetCacheMesh - 2\nSetRegionArrayStatus - 4\n");
    std::remove(log.c_str());
}

TEST(CallLog, neverFollowsALinkAtItsPath)
{
    TempDir dir("callLogLink");
    const std::string target = dir / "victim";
    // The target is an existing file with text in it, so both emptying it and appending to it
    // would show in the last check.
    std::ofstream(target) << "keep\n";
    const std::string link = dir / "calls.log";
    std::filesystem::create_symlink(target, link);
    ScopedEnv logHere("VESK_READER_CALL_LOG", link.c_str());

    auto reader = newReader();
    Command c(message(reader, "SetCacheMesh", 1));
    // A log that cannot be written must not turn into a failed command, so status and effect are
    // checked as for any other call.
    EXPECT_EQ(c.status, 1) << "the log never affects the command";
    EXPECT_EQ(reader->GetCacheMesh(), 1);
    EXPECT_EQ(readFile(target), "keep\n");
}

// Says which of the two variables are set for the call and where the log must then appear. HOME is
// set in every case, so it decides only when both others are absent.
struct LogPlaceCase
{
    const char* name;
    bool variable;
    bool runtimeDir;
    const char* expected;   // below the test directory
};

class CallLogPlace : public testing::TestWithParam<LogPlaceCase> {};

TEST_P(CallLogPlace, isTheVariableElseTheRuntimeDirectoryElseThePrivateCache)
{
    const LogPlaceCase& c = GetParam();
    TempDir dir(std::string("callLogPlace_") + c.name);
    // The runtime and home directories exist beforehand, but the cache directory below home does
    // not, so that case also needs the missing levels to be created.
    std::filesystem::create_directories(dir / "runtime");
    std::filesystem::create_directories(dir / "home");
    const std::string own = dir / "own.log";
    const std::string runtime = dir / "runtime";
    // Null removes the variable and does not leave it empty. This is needed because the test
    // environment has set it for the whole process, and it would otherwise win in each case.
    ScopedEnv variable("VESK_READER_CALL_LOG", c.variable ? own.c_str() : nullptr);
    ScopedEnv runtimeDir("XDG_RUNTIME_DIR", c.runtimeDir ? runtime.c_str() : nullptr);
    ScopedEnv home("HOME", (dir / "home").c_str());

    auto reader = newReader();
    Command(message(reader, "GetCacheMesh"));
    // Searching for the line is enough here, as the exact content of a log is checked by the
    // CallLog tests.
    EXPECT_NE(readFile(dir / c.expected).find("GetCacheMesh - 2\n"), std::string::npos);
    // The file may be read and written by its owner and by nobody else. The mask covers the owner,
    // group and other bits, so an extra right in any of them breaks the equality.
    EXPECT_EQ(std::filesystem::status(dir / c.expected).permissions()
                  & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);

    // Only the cache case has a parent directory of this name; in the others the log lies in the
    // test directory or the runtime directory, which the test made itself. The directory in the
    // cache must be open to its owner alone.
    const auto logDir = std::filesystem::path(dir / c.expected).parent_path();
    if (logDir.filename() == "PV3VeskReader")
    {
        EXPECT_EQ(std::filesystem::status(logDir).permissions() & std::filesystem::perms::all,
                  std::filesystem::perms::owner_all);
    }
}

// The first case sets both variables, which shows that the explicit path goes before the runtime
// directory.
INSTANTIATE_TEST_SUITE_P
(
    Reader,
    CallLogPlace,
    testing::Values
    (
        LogPlaceCase{"variable", true, true, "own.log"},
        LogPlaceCase{"runtimeDir", false, true, "runtime/PV3VeskReader-calls.log"},
        LogPlaceCase{"cache", false, false, "home/.cache/PV3VeskReader/calls.log"}
    ),
    [](const testing::TestParamInfo<LogPlaceCase>& info) { return std::string(info.param.name); }
);

TEST(Interpreter, newInstanceMakesOnlyReaders)
{
    vtkNew<vtkClientServerInterpreter> interp;
    // A class other than the reader returns 0 and leaves the id free, so the same id 7 can be used
    // for the successful call below. The 1 passed to GetObjectFromID asks for a null result
    // without an error report.
    EXPECT_EQ(PV3VeskReader_SM_NewInstance(interp, "vtkPolyData", vtkClientServerID(7)), 0);
    EXPECT_EQ(interp->GetObjectFromID(vtkClientServerID(7), 1), nullptr);

    EXPECT_EQ(PV3VeskReader_SM_NewInstance(interp, "vtkPV3VeskReader", vtkClientServerID(7)), 1);
    EXPECT_NE(vtkPV3VeskReader::SafeDownCast(interp->GetObjectFromID(vtkClientServerID(7), 1)),
              nullptr);
}

TEST(Interpreter, newInstanceHandsTheReaderToTheInterpreterWhichEndsItOnce)
{
    // The reader ends once, either by a Delete command or with the interpreter.
    for (const bool byCommand : {true, false})
    {
        SCOPED_TRACE(byCommand ? "Delete command" : "interpreter deleted");
        // Counts the reader's DeleteEvents. The counter and the callback are declared before the
        // interpreter and so outlive it, which matters because the reader may end only when the
        // interpreter does.
        int destroyed = 0;
        vtkNew<vtkCallbackCommand> onDelete;
        onDelete->SetClientData(&destroyed);
        onDelete->SetCallback([](vtkObject*, unsigned long, void* count, void*)
            { ++*static_cast<int*>(count); });

        // A smart pointer is used in place of vtkNew because the test has to release the
        // interpreter itself, by setting it to null, and then look at the count.
        auto interp = vtkSmartPointer<vtkClientServerInterpreter>::New();
        // Registers the command function, which the interpreter needs to carry out the
        // GetCacheMesh message below.
        PV3VeskReader_SM_Initialize(interp);
        const vtkClientServerID id(4);
        ASSERT_EQ(PV3VeskReader_SM_NewInstance(interp, "vtkPV3VeskReader", id), 1);
        // A raw pointer on purpose: a smart pointer would hold a reference of its own and keep the
        // reader alive past the point where it should end.
        auto* reader = vtkPV3VeskReader::SafeDownCast(interp->GetObjectFromID(id, 1));
        ASSERT_NE(reader, nullptr);
        reader->AddObserver(vtkCommand::DeleteEvent, onDelete);

        // A later command replaces the interpreter's last result, which held the reader too: the
        // interpreter's id is what keeps it alive now.
        Stream stream;
        stream << Stream::Invoke << id << "GetCacheMesh" << Stream::End;
        ASSERT_EQ(interp->ProcessStream(stream), 1);
        // Empties the last result as well, so no reference can be left in it and a count of 0 is
        // owed to the id alone.
        interp->ClearLastResult();
        EXPECT_EQ(destroyed, 0);

        if (byCommand)
        {
            stream.Reset();
            stream << Stream::Delete << id << Stream::End;
            EXPECT_EQ(interp->ProcessStream(stream), 1);
            EXPECT_EQ(destroyed, 1);
        }
        // After a Delete command the count is already 1 and must not rise to 2; otherwise this is
        // the step that takes it from 0 to 1.
        interp = nullptr;
        EXPECT_EQ(destroyed, 1);
    }
}

TEST(Interpreter, initializationRegistersTheReaderOnceAndStreamsDriveIt)
{
    vtkNew<vtkClientServerInterpreter> interp;
    ASSERT_FALSE(interp->HasCommandFunction("vtkPV3VeskReader"));
    PV3VeskReader_SM_Initialize(interp);
    // The second call checks that repeating the registration does no harm; the interpreter is used
    // normally afterwards.
    PV3VeskReader_SM_Initialize(interp);
    ASSERT_TRUE(interp->HasCommandFunction("vtkPV3VeskReader"));

    const vtkClientServerID id(3);
    Stream stream;
    // One stream carries three messages that are processed in order, so the id given to New can be
    // used by the calls after it. The last result is then that of GetCacheMesh.
    stream << Stream::New << "vtkPV3VeskReader" << id << Stream::End
           << Stream::Invoke << id << "SetCacheMesh" << 1 << Stream::End
           << Stream::Invoke << id << "GetCacheMesh" << Stream::End;
    ASSERT_EQ(interp->ProcessStream(stream), 1);
    int cacheMesh = 0;
    EXPECT_TRUE(interp->GetLastResult().GetArgument(0, 0, &cacheMesh));
    EXPECT_EQ(cacheMesh, 1);

    stream.Reset();
    stream << Stream::Delete << id << Stream::End;
    EXPECT_EQ(interp->ProcessStream(stream), 1);
    EXPECT_EQ(interp->GetObjectFromID(id, 1), nullptr);
}

TEST(Interpreter, everyNewInterpreterKnowsTheReaderOnceTheLibraryIsLoaded)
{
    // No initialize function is called in this test: the interpreter must get the command function
    // from what the library registered when it was loaded. NewInterpreter hands over a reference,
    // which Take adopts.
    auto interp = vtkSmartPointer<vtkClientServerInterpreter>::Take(
        vtkClientServerInterpreterInitializer::GetInitializer()->NewInterpreter());
    EXPECT_TRUE(interp->HasCommandFunction("vtkPV3VeskReader"));
}

TEST(Factory, makesReadersByClassNameWhileRegistered)
{
    EXPECT_EQ(vtkSMPV3VeskReader_SMInstantiator::Count, 1);
    auto made = vtkSmartPointer<vtkObject>::Take(vtkObjectFactory::CreateInstance("vtkPV3VeskReader"));
    ASSERT_NE(made, nullptr);
    EXPECT_STREQ(made->GetClassName(), "vtkPV3VeskReader");

    // With the factory gone, CreateInstance finds nobody to make the class and returns null, while
    // New() still works because it does not depend on the factory.
    vtkSMPV3VeskReader_SMInstantiator::ClassFinalize();
    EXPECT_EQ(vtkObjectFactory::CreateInstance("vtkPV3VeskReader"), nullptr);
    EXPECT_NE(newReader(), nullptr) << "New() constructs directly without the factory";

    // Registers the factory again, so the process is left as the test found it, and shows that the
    // pair of calls can be repeated.
    vtkSMPV3VeskReader_SMInstantiator::ClassInitialize();
    auto again = vtkSmartPointer<vtkObject>::Take(vtkObjectFactory::CreateInstance("vtkPV3VeskReader"));
    EXPECT_NE(again, nullptr);
}

// The names of the proxy's properties in order, and each one's attributes by name.
struct ProxyDefinition
{
    // Copies what the tests need into strings, because the elements belong to the local parser and
    // end with it. Text that does not parse, or has no proxy, leaves the strings and the list
    // empty, so the comparisons fail without following a null pointer.
    explicit ProxyDefinition(const char* xml)
    {
        vtkNew<vtkPVXMLParser> parser;
        if (!parser->Parse(xml))
        {
            return;
        }
        vtkPVXMLElement* root = parser->GetRootElement();
        rootName = root->GetName();
        vtkPVXMLElement* group = root->FindNestedElementByName("ProxyGroup");
        vtkPVXMLElement* proxy = group ? group->FindNestedElementByName("SourceProxy") : nullptr;
        if (!proxy)
        {
            return;
        }
        groupName = group->GetAttribute("name");
        proxyName = proxy->GetAttribute("name");
        className = proxy->GetAttribute("class");
        for (unsigned i = 0; i < proxy->GetNumberOfNestedElements(); ++i)
        {
            vtkPVXMLElement* property = proxy->GetNestedElement(i);
            // The proxy's hints are no property.
            const std::string element = property->GetName();
            // Keeps elements whose name ends in "Property", which is 8 characters long. The length
            // is tested first, since a shorter name such as Hints, with 5, would make the unsigned
            // subtraction wrap round.
            if (element.size() < 8 || element.compare(element.size() - 8, 8, "Property") != 0)
            {
                continue;
            }
            const char* defaults = property->GetAttribute("default_values");
            const char* command = property->GetAttribute("command");
            // Each property becomes one line of element, name, command and default, with "-" for a
            // missing command or default. CacheMesh, for example, gives "IntVectorProperty
            // CacheMesh SetCacheMesh 1".
            properties.push_back(std::string(property->GetName()) + " " + property->GetAttribute("name")
                + " " + (command ? command : "-") + " " + (defaults ? defaults : "-"));
        }
    }

    std::string rootName, groupName, proxyName, className;
    std::vector<std::string> properties;
};

TEST(ProxyDefinition, declaresTheReaderSourceWithItsNineteenProperties)
{
    int num = 0;
    char** xml = nullptr;
    ParaViewPluginXMLList(num, xml);
    ASSERT_EQ(num, 1);
    int numAgain = 0;
    char** xmlAgain = nullptr;
    ParaViewPluginXMLList(numAgain, xmlAgain);
    EXPECT_EQ(numAgain, 1);
    EXPECT_EQ(xmlAgain, xml) << "the same array on every call";
    // Searching backwards from position 0 can match only at the start, so this asks whether the
    // text begins with the root element, with nothing before it.
    EXPECT_EQ(std::string(xml[0]).rfind("<ServerManagerConfiguration>", 0), 0u);

    const ProxyDefinition definition(xml[0]);
    EXPECT_EQ(definition.rootName, "ServerManagerConfiguration");
    EXPECT_EQ(definition.groupName, "sources");
    EXPECT_EQ(definition.proxyName, "PV3VeskReader");
    EXPECT_EQ(definition.className, "vtkPV3VeskReader");
    // The whole list is compared, so the order of the properties counts as well as their number
    // and their defaults.
    EXPECT_EQ(definition.properties, (std::vector<std::string>{
        "StringVectorProperty FileName SetFileName -",
        "DoubleVectorProperty TimestepValues - -",
        "DoubleVectorProperty TimeRange - -",
        "IntVectorProperty UpdateGUI SetUpdateGUI 0",
        "IntVectorProperty CacheMesh SetCacheMesh 1",
        "IntVectorProperty ExtrapolateWalls SetExtrapolateWalls 0",
        "IntVectorProperty IncludeSets SetIncludeSets 0",
        "IntVectorProperty IncludeZones SetIncludeZones 0",
        "IntVectorProperty ShowPatchNames SetShowPatchNames 0",
        "IntVectorProperty KeepPolyhedra SetKeepPolyhedra 0",
        "IntVectorProperty CaseType SetCaseType 0",
        "StringVectorProperty RegionArrayInfo - -",
        "StringVectorProperty RegionStatus SetRegionArrayStatus -",
        "StringVectorProperty VolFieldArrayInfo - -",
        "StringVectorProperty VolFieldStatus SetVolFieldArrayStatus -",
        "StringVectorProperty PointFieldArrayInfo - -",
        "StringVectorProperty PointFieldStatus SetPointFieldArrayStatus -",
        "StringVectorProperty LagrangianFieldArrayInfo - -",
        "StringVectorProperty LagrangianFieldStatus SetLagrangianFieldArrayStatus -"}));

    // Returns an array allocated with new[], which the caller has to release with delete[] as done
    // below.
    char* copy = PV3VeskReader_SMPV3VeskReader_SMGetInterfaces();
    EXPECT_STREQ(copy, xml[0]);
    EXPECT_NE(copy, xml[0]) << "a copy the caller owns";
    delete[] copy;
}

// File > Open lists "Vesk case (*.vesk)" and opens such a file with this reader; ParaView offers
// File > Reload Files only for a reader it can open files with.
TEST(ProxyDefinition, hintsMakeItAReaderThatReloads)
{
    int num = 0;
    char** xml = nullptr;
    ParaViewPluginXMLList(num, xml);
    ASSERT_EQ(num, 1);
    vtkNew<vtkPVXMLParser> parser;
    ASSERT_TRUE(parser->Parse(xml[0]));
    // Each step down passes a null on, so a missing level ends in the ASSERT on the hints and not
    // in a crash.
    vtkPVXMLElement* group = parser->GetRootElement()->FindNestedElementByName("ProxyGroup");
    vtkPVXMLElement* proxy = group ? group->FindNestedElementByName("SourceProxy") : nullptr;
    vtkPVXMLElement* hints = proxy ? proxy->FindNestedElementByName("Hints") : nullptr;
    ASSERT_NE(hints, nullptr);
    vtkPVXMLElement* factory = hints->FindNestedElementByName("ReaderFactory");
    ASSERT_NE(factory, nullptr);
    EXPECT_STREQ(factory->GetAttribute("extensions"), "vesk");
    EXPECT_STREQ(factory->GetAttribute("file_description"), "Vesk case");
    vtkPVXMLElement* reload = hints->FindNestedElementByName("ReloadFiles");
    ASSERT_NE(reload, nullptr);
    // Without a property to call, the reload remakes the reader and pushes every property again.
    EXPECT_EQ(reload->GetAttribute("property"), nullptr);
}

// The property elements of the proxy definition by name; the parser owns them.
class ProxyProperties
{
public:
    // Leaves proxy_ null if the text does not parse or an element is missing. The accessors test
    // for that, so all() is then empty and a lookup gives null.
    ProxyProperties()
    {
        int num = 0;
        char** xml = nullptr;
        ParaViewPluginXMLList(num, xml);
        if (num == 1 && parser_->Parse(xml[0]))
        {
            vtkPVXMLElement* group = parser_->GetRootElement()->FindNestedElementByName("ProxyGroup");
            proxy_ = group ? group->FindNestedElementByName("SourceProxy") : nullptr;
        }
    }

    //- The property elements in their order.
    std::vector<vtkPVXMLElement*> all() const
    {
        std::vector<vtkPVXMLElement*> properties;
        for (unsigned i = 0; proxy_ && i < proxy_->GetNumberOfNestedElements(); ++i)
        {
            vtkPVXMLElement* element = proxy_->GetNestedElement(i);
            // Drops only the hints. Any other child of the proxy is kept and would have to have a
            // documentation text of its own.
            if (std::string(element->GetName()) != "Hints")
            {
                properties.push_back(element);
            }
        }
        return properties;
    }

    // Looks an element up by its name attribute and gives null if there is none. Elements without
    // that attribute are passed over, since a std::string must not be compared with a null
    // pointer.
    vtkPVXMLElement* operator[](const std::string& name) const
    {
        for (unsigned i = 0; proxy_ && i < proxy_->GetNumberOfNestedElements(); ++i)
        {
            vtkPVXMLElement* property = proxy_->GetNestedElement(i);
            const char* propertyName = property->GetAttribute("name");
            if (propertyName && name == propertyName)
            {
                return property;
            }
        }
        return nullptr;
    }

private:
    // Owns the element tree, so pointers handed out by this class are valid only as long as the
    // object itself.
    vtkNew<vtkPVXMLParser> parser_;
    vtkPVXMLElement* proxy_ = nullptr;
};

// The attribute's value, "(none)" without the attribute or without the element.
std::string attribute(vtkPVXMLElement* element, const char* name)
{
    // Together with nested() this lets a test follow a whole path of elements in one expression. A
    // missing element passes through as null and ends as "(none)", which differs from the value
    // expected and shows up in the failure message.
    const char* value = element ? element->GetAttribute(name) : nullptr;
    return value ? value : "(none)";
}

vtkPVXMLElement* nested(vtkPVXMLElement* element, const char* name)
{
    return element ? element->FindNestedElementByName(name) : nullptr;
}

class SelectionProperties : public testing::TestWithParam<const char*> {};

TEST_P(SelectionProperties, pairTheListsInformationWithAStatusSetterCalledOncePerPair)
{
    const std::string L = GetParam();
    const ProxyProperties properties;

    // The read-only half of the pair: its helper is told the list's name and fills the property
    // with the entries the reader reports.
    vtkPVXMLElement* info = properties[L + "ArrayInfo"];
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(attribute(info, "information_only"), "1");
    EXPECT_EQ(attribute(nested(info, "ArraySelectionInformationHelper"), "attribute_name"), L);

    vtkPVXMLElement* status = properties[L + "Status"];
    ASSERT_NE(status, nullptr);
    // The property holds any number of values and the setter is called once for every two of them.
    // The values a, 1, b, 0 for Region would lead to SetRegionArrayStatus with a and 1, then with
    // b and 0.
    for (const auto& [name, value] : std::vector<std::pair<const char*, std::string>>{
             {"command", "Set" + L + "ArrayStatus"}, {"number_of_elements", "0"},
             {"repeat_command", "1"}, {"number_of_elements_per_command", "2"},
             {"element_types", "2 0"}, {"information_property", L + "ArrayInfo"}})
    {
        EXPECT_EQ(attribute(status, name), value) << name;
    }
    // The domain takes its choices from the information property, so the names given in both
    // places have to agree with each other.
    vtkPVXMLElement* domain = nested(status, "ArraySelectionDomain");
    EXPECT_EQ(attribute(domain, "name"), "array_list");
    vtkPVXMLElement* required = nested(nested(domain, "RequiredProperties"), "Property");
    EXPECT_EQ(attribute(required, "name"), L + "ArrayInfo");
    EXPECT_EQ(attribute(required, "function"), "ArrayList");
}

INSTANTIATE_TEST_SUITE_P
(
    Reader,
    SelectionProperties,
    testing::Values("Region", "VolField", "PointField", "LagrangianField"),
    [](const testing::TestParamInfo<const char*>& info) { return std::string(info.param); }
);

TEST(ProxyDefinition, publishesTheTimesAndOffersTheFileAndTheSwitches)
{
    const ProxyProperties properties;
    vtkPVXMLElement* fileName = properties["FileName"];
    EXPECT_EQ(attribute(fileName, "number_of_elements"), "1");
    EXPECT_EQ(attribute(nested(fileName, "FileListDomain"), "name"), "files");

    vtkPVXMLElement* steps = properties["TimestepValues"];
    EXPECT_EQ(attribute(steps, "information_only"), "1");
    EXPECT_NE(nested(steps, "TimeStepsInformationHelper"), nullptr);
    vtkPVXMLElement* documentation = nested(steps, "Documentation");
    ASSERT_NE(documentation, nullptr);
    EXPECT_NE(std::string(documentation->GetCharacterData()).find("Available timestep values."),
              std::string::npos);
    vtkPVXMLElement* range = properties["TimeRange"];
    EXPECT_EQ(attribute(range, "information_only"), "1");
    EXPECT_NE(nested(range, "TimeRangeInformationHelper"), nullptr);

    // CaseType is left out because it has three choices and is checked as an enumeration further
    // down.
    for (const char* name :
         {"UpdateGUI", "CacheMesh", "ExtrapolateWalls", "IncludeSets", "IncludeZones",
          "ShowPatchNames", "KeepPolyhedra"})
    {
        SCOPED_TRACE(name);
        EXPECT_EQ(attribute(properties[name], "number_of_elements"), "1");
        EXPECT_EQ(attribute(nested(properties[name], "BooleanDomain"), "name"), "bool");
    }
    // The switch that is not self-explaining says what it does in the panel's tooltip.
    vtkPVXMLElement* keep = nested(properties["KeepPolyhedra"], "Documentation");
    ASSERT_NE(keep, nullptr);
    EXPECT_NE(std::string(keep->GetCharacterData()).find("polyhedron"), std::string::npos);

    // The case form is a drop-down of its three choices.
    vtkPVXMLElement* caseType = nested(properties["CaseType"], "EnumerationDomain");
    ASSERT_NE(caseType, nullptr);
    std::vector<std::string> entries;
    for (unsigned i = 0; i < caseType->GetNumberOfNestedElements(); ++i)
    {
        vtkPVXMLElement* entry = caseType->GetNestedElement(i);
        entries.push_back(attribute(entry, "value") + " " + attribute(entry, "text"));
    }
    // The order is compared too, and each number has to keep its text, since the number is what
    // SetCaseType receives.
    EXPECT_EQ(entries, (std::vector<std::string>{"0 Automatic", "1 Reconstructed", "2 Decomposed"}));
}

// The panel's help shows a text of its own for every property, in sentences.
TEST(ProxyDefinition, documentsEveryPropertyInItsOwnWords)
{
    const ProxyProperties properties;
    // Collects the texts seen so far; insert reports false for one that is already there, which is
    // how two properties with the same help are found.
    std::set<std::string> texts;
    for (vtkPVXMLElement* property : properties.all())
    {
        const std::string name = attribute(property, "name");
        SCOPED_TRACE(name);
        vtkPVXMLElement* documentation = nested(property, "Documentation");
        ASSERT_NE(documentation, nullptr);
        // Splitting at white space and joining with single spaces removes the line breaks and
        // indentation of the XML. Two texts that differ only in their layout thus count as the
        // same, and the length covers words, not padding.
        std::istringstream words(documentation->GetCharacterData());
        std::string text, word;
        while (words >> word)
        {
            text += (text.empty() ? "" : " ") + word;
        }
        EXPECT_GE(text.size(), 20u) << text;
        EXPECT_EQ(text.back(), '.') << text;
        EXPECT_TRUE(texts.insert(text).second) << "the same text as another property: " << text;
    }
    // The size matches the nineteen properties of the definition test, so an empty loop after a
    // failed parse cannot pass.
    EXPECT_EQ(texts.size(), 19u);
}

TEST(PluginInstance, handsOutTheProxyDefinitionAndTheInterpreterHook)
{
    vtkPVPlugin* plugin = pv_plugin_instance();
    ASSERT_NE(plugin, nullptr);
    EXPECT_STREQ(plugin->GetPluginName(), "PV3VeskReader_SM");
    // ParaView reaches the definition and the interpreter hook through this interface, so the
    // instance has to implement it besides the general plugin class.
    auto* serverManager = dynamic_cast<vtkPVServerManagerPluginInterface*>(plugin);
    ASSERT_NE(serverManager, nullptr);

    std::vector<std::string> xmls;
    serverManager->GetXMLs(xmls);
    int num = 0;
    char** xml = nullptr;
    ParaViewPluginXMLList(num, xml);
    // Compares with a list built from the plain XML function, so the plugin object and that
    // function must hand out the same texts in the same order.
    EXPECT_EQ(xmls, std::vector<std::string>(xml, xml + num));
    // The hook must be the very function that the Interpreter tests call directly, so what they
    // show holds for the plugin as well.
    EXPECT_EQ(serverManager->GetInitializeInterpreterCallback(), &PV3VeskReader_SM_Initialize);
}

} // namespace
} // namespace readerTests
