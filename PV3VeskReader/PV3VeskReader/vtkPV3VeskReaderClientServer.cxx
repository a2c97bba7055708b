// The client-server command function of the reader: ParaView calls the reader's methods by name
// through it, with the arguments packed in a vtkClientServerStream message.

#include "PV3VeskReader_SM.h"
#include "vtkPV3VeskReader.h"

#include "vtkClientServerInterpreter.h"
#include "vtkClientServerStream.h"
#include "vtkDataArraySelection.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>

// The wrapped base class's command function, from ParaView's wrapping of VTK's execution model.
int vtkMultiBlockDataSetAlgorithmCommand
(
    vtkClientServerInterpreter* interp,
    vtkObjectBase* object,
    const char* method,
    const vtkClientServerStream& msg,
    vtkClientServerStream& result,
    void* ctx
);

namespace
{

// Set until the first command of the process, which empties the call log.
int bFirstTime = 1;

// A variable that is set but empty counts as unset. Otherwise an empty XDG_RUNTIME_DIR would turn
// into the path "/PV3VeskReader-calls.log" at the root of the file system.
const char* envValue(const char* name)
{
    const char* value = std::getenv(name);
    return value && *value ? value : nullptr;
}

// VESK_READER_CALL_LOG, else in the user's runtime directory, else in the user's cache directory:
// never a fixed path in a shared directory, where another user could plant a link.
std::string callLogPath()
{
    if (const char* path = envValue("VESK_READER_CALL_LOG"))
    {
        // The user's own path is taken as it stands; no directory is created for it.
        return path;
    }
    if (const char* runtimeDir = envValue("XDG_RUNTIME_DIR"))
    {
        return std::string(runtimeDir) + "/PV3VeskReader-calls.log";
    }
    if (const char* home = envValue("HOME"))
    {
        std::string dir = std::string(home) + "/.cache";
        // The results of both mkdir calls are ignored: an existing directory is the usual case,
        // and if one could not be made, the open in logCall fails and the line is dropped.
        mkdir(dir.c_str(), 0700);
        dir += "/PV3VeskReader";
        mkdir(dir.c_str(), 0700);
        return dir + "/calls.log";
    }
    // With none of the three variables set, the empty path tells logCall to write nothing.
    return std::string();
}

// One line per command; the log never affects the command.
void logCall(const char* method, const vtkClientServerStream& msg)
{
    const std::string path = callLogPath();
    if (path.empty())
    {
        return;
    }
    // O_NOFOLLOW makes open fail when the last component of the path is a symbolic link, and
    // O_CLOEXEC keeps the descriptor out of programs that the process starts.
    const int noLink = O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC;
    if (bFirstTime)
    {
        // Cleared before the open, so a failed attempt to empty the file is not repeated by later
        // commands, which only append. The first command goes on to the append below, so its own
        // line is the first in the emptied log.
        bFirstTime = 0;
        const int fd = open(path.c_str(), noLink | O_TRUNC, 0600);
        if (fd >= 0)
        {
            close(fd);
        }
    }
    const int fd = open(path.c_str(), noLink | O_APPEND, 0600);
    if (fd >= 0)
    {
        // The count includes the target and the method name, as in the method table: a call of
        // SetCacheMesh with one value is logged as "SetCacheMesh - 3".
        dprintf(fd, "%s - %d\n", method ? method : "NULL", msg.GetNumberOfArguments(0));
        close(fd);
    }
}

// The overloads of writeReply let callMethod reply with whatever a method returns. Each one resets
// the stream first, so the result holds a single reply and nothing left from before.
void writeReply(vtkClientServerStream& result, int value)
{
    result.Reset();
    result << vtkClientServerStream::Reply << value << vtkClientServerStream::End;
}

void writeReply(vtkClientServerStream& result, const char* text)
{
    result.Reset();
    result << vtkClientServerStream::Reply << text << vtkClientServerStream::End;
}

// Takes the selection lists too: vtkDataArraySelection* converts to vtkObjectBase*, which needs
// the full class definition and so its include above.
void writeReply(vtkClientServerStream& result, vtkObjectBase* object)
{
    result.Reset();
    result << vtkClientServerStream::Reply << object << vtkClientServerStream::End;
}

// Reads the method's arguments, which follow the target and the method name in message 0.
template<class... Args, std::size_t... I>
bool readArguments
(
    const vtkClientServerStream& msg,
    std::tuple<Args...>& values,
    std::index_sequence<I...>
)
{
    // The fold reads from left to right and stops at the first argument that does not fit. For
    // SetTimeArrayStatus, I = 0 reads the name from position 2 and I = 1 the status from position
    // 3. With no arguments it is true.
    return (... && msg.GetArgument(0, static_cast<int>(2 + I), &std::get<I>(values)));
}

// Calls a reader method whose arguments are ints and strings; replies with its result, if any.
template<class Result, class... Args>
bool callMethod
(
    Result (vtkPV3VeskReader::*method)(Args...),
    vtkPV3VeskReader* reader,
    const vtkClientServerStream& msg,
    vtkClientServerStream& result
)
{
    // One value for each parameter, starting as zero or null; decay_t drops const and references
    // so that the stream can write into the tuple.
    std::tuple<std::decay_t<Args>...> values;
    if (!readArguments(msg, values, std::index_sequence_for<Args...>()))
    {
        // Neither the reader nor the result has been touched yet, so the dispatcher can still try
        // another entry or the base class.
        return false;
    }
    const auto call = [&](auto... args) { return (reader->*method)(args...); };
    // The choice is made at compile time, because a void result could not be passed to writeReply.
    // A void method leaves the result stream as it was.
    if constexpr (std::is_void_v<Result>)
    {
        std::apply(call, values);
    }
    else
    {
        writeReply(result, std::apply(call, values));
    }
    return true;
}

// Turns a member function into a plain function that fits MethodEntry::call:
// call<&R::SetCacheMesh> deduces a void result and one int. It cannot take an overloaded name,
// which is why the SetTimeStepRange and GetTimeStepRange entries are written out as lambdas.
template<auto Method>
bool call(vtkPV3VeskReader* reader, const vtkClientServerStream& msg, vtkClientServerStream& result)
{
    return callMethod(Method, reader, msg, result);
}

// One callable method. An entry is chosen by its exact name and its count together, so overloads
// with different numbers of arguments get an entry each.
struct MethodEntry
{
    const char* name;
    // Arguments of the message, counting the target and the method name.
    int count;
    // False when an argument cannot be read.
    bool (*call)(vtkPV3VeskReader*, const vtkClientServerStream& msg, vtkClientServerStream& result);
};

using R = vtkPV3VeskReader;
using Msg = vtkClientServerStream;

// Searched from top to bottom by vtkPV3VeskReaderCommand. A reader method without an entry here
// can be called by name only if the base class's command knows it. The count must match the
// method's parameters plus two, or the entry is never reached with the arguments it reads.
const MethodEntry methods[] =
{
    {"New", 2, [](R*, const Msg&, Msg& result)
        { writeReply(result, R::New()); return true; }},
    {"GetClassName", 2, [](R* reader, const Msg&, Msg& result)
        { writeReply(result, reader->GetClassName()); return true; }},
    {"IsA", 3, [](R* reader, const Msg& msg, Msg& result)
        {
            const char* type = nullptr;
            if (!msg.GetArgument(0, 2, &type))
            {
                return false;
            }
            // A stream can carry a null text; VTK's type test would compare it as a string.
            writeReply(result, type ? reader->IsA(type) : 0);
            return true;
        }},
    {"CanReadFile", 2, [](R*, const Msg&, Msg&) { return true; }},
    {"NewInstance", 2, [](R* reader, const Msg&, Msg& result)
        { writeReply(result, reader->NewInstance()); return true; }},
    {"SafeDownCast", 3, [](R*, const Msg& msg, Msg& result)
        {
            vtkObjectBase* object = nullptr;
            if (!msg.GetArgumentObject(0, 2, &object, "vtkObject"))
            {
                return false;
            }
            // An object of another class is no error here: the cast gives null, and the reply
            // carries that.
            writeReply(result, R::SafeDownCast(object));
            return true;
        }},
    {"SetFileName", 3, call<&R::SetFileName>},
    {"GetFileName", 2, call<&R::GetFileName>},
    {"SetUpdateGUI", 3, call<&R::SetUpdateGUI>},
    {"GetUpdateGUI", 2, call<&R::GetUpdateGUI>},
    {"SetCacheMesh", 3, call<&R::SetCacheMesh>},
    {"GetCacheMesh", 2, call<&R::GetCacheMesh>},
    {"SetExtrapolateWalls", 3, call<&R::SetExtrapolateWalls>},
    {"GetExtrapolateWalls", 2, call<&R::GetExtrapolateWalls>},
    {"SetIncludeSets", 3, call<&R::SetIncludeSets>},
    {"GetIncludeSets", 2, call<&R::GetIncludeSets>},
    {"SetIncludeZones", 3, call<&R::SetIncludeZones>},
    {"GetIncludeZones", 2, call<&R::GetIncludeZones>},
    {"SetShowPatchNames", 3, call<&R::SetShowPatchNames>},
    {"GetShowPatchNames", 2, call<&R::GetShowPatchNames>},
    {"SetKeepPolyhedra", 3, call<&R::SetKeepPolyhedra>},
    {"GetKeepPolyhedra", 2, call<&R::GetKeepPolyhedra>},
    {"SetCaseType", 3, call<&R::SetCaseType>},
    {"GetCaseType", 2, call<&R::GetCaseType>},
    {"SetTimeStep", 3, call<&R::SetTimeStep>},
    {"GetTimeStep", 2, call<&R::GetTimeStep>},
    {"SetTimeStepRange", 4, [](R* reader, const Msg& msg, Msg&)
        {
            int first = 0;
            int last = 0;
            // This form has the two bounds as separate arguments, 4 with the target and the name;
            // the next entry takes them as one array, which makes 3.
            if (!msg.GetArgument(0, 2, &first) || !msg.GetArgument(0, 3, &last))
            {
                return false;
            }
            reader->SetTimeStepRange(first, last);
            return true;
        }},
    {"SetTimeStepRange", 3, [](R* reader, const Msg& msg, Msg&)
        {
            int range[2] = {0, 0};
            if (!msg.GetArgument(0, 2, range, 2))
            {
                return false;
            }
            reader->SetTimeStepRange(range);
            return true;
        }},
    {"GetTimeStepRange", 2, [](R* reader, const Msg&, Msg& result)
        {
            // The two ints travel as one array argument, the same shape that the array form of
            // SetTimeStepRange reads, so no writeReply overload fits.
            result.Reset();
            result << vtkClientServerStream::Reply
                << vtkClientServerStream::InsertArray(reader->GetTimeStepRange(), 2)
                << vtkClientServerStream::End;
            return true;
        }},

    {"GetTimeSelection", 2, call<&R::GetTimeSelection>},
    {"GetNumberOfTimeArrays", 2, call<&R::GetNumberOfTimeArrays>},
    {"GetTimeArrayName", 3, call<&R::GetTimeArrayName>},
    {"GetTimeArrayStatus", 3, call<&R::GetTimeArrayStatus>},
    {"SetTimeArrayStatus", 4, call<&R::SetTimeArrayStatus>},

    {"GetRegionSelection", 2, call<&R::GetRegionSelection>},
    {"GetNumberOfRegionArrays", 2, call<&R::GetNumberOfRegionArrays>},
    {"GetRegionArrayName", 3, call<&R::GetRegionArrayName>},
    {"GetRegionArrayStatus", 3, call<&R::GetRegionArrayStatus>},
    {"SetRegionArrayStatus", 4, call<&R::SetRegionArrayStatus>},

    {"GetVolFieldSelection", 2, call<&R::GetVolFieldSelection>},
    {"GetNumberOfVolFieldArrays", 2, call<&R::GetNumberOfVolFieldArrays>},
    {"GetVolFieldArrayName", 3, call<&R::GetVolFieldArrayName>},
    {"GetVolFieldArrayStatus", 3, call<&R::GetVolFieldArrayStatus>},
    {"SetVolFieldArrayStatus", 4, call<&R::SetVolFieldArrayStatus>},

    {"GetPointFieldSelection", 2, call<&R::GetPointFieldSelection>},
    {"GetNumberOfPointFieldArrays", 2, call<&R::GetNumberOfPointFieldArrays>},
    {"GetPointFieldArrayName", 3, call<&R::GetPointFieldArrayName>},
    {"GetPointFieldArrayStatus", 3, call<&R::GetPointFieldArrayStatus>},
    {"SetPointFieldArrayStatus", 4, call<&R::SetPointFieldArrayStatus>},

    {"GetLagrangianFieldSelection", 2, call<&R::GetLagrangianFieldSelection>},
    {"GetNumberOfLagrangianFieldArrays", 2, call<&R::GetNumberOfLagrangianFieldArrays>},
    {"GetLagrangianFieldArrayName", 3, call<&R::GetLagrangianFieldArrayName>},
    {"GetLagrangianFieldArrayStatus", 3, call<&R::GetLagrangianFieldArrayStatus>},
    {"SetLagrangianFieldArrayStatus", 4, call<&R::SetLagrangianFieldArrayStatus>},

    {"SelectionModified", 2, call<&R::SelectionModified>},
};

} // namespace

// The context argument is not used. The reference that New() creates passes to the caller.
vtkObjectBase* vtkPV3VeskReaderClientServerNewCommand(void*)
{
    return vtkPV3VeskReader::New();
}

// Runs one command on a reader: it checks the object, logs the call, tries the method table and
// then the base class. It returns 1 when the method ran, and 0 with an error message in the result
// otherwise.
int vtkPV3VeskReaderCommand
(
    vtkClientServerInterpreter* interp,
    vtkObjectBase* object,
    const char* method,
    const vtkClientServerStream& msg,
    vtkClientServerStream& result,
    void* ctx
)
{
    // Null both for a null object and for one of another class; such a call is answered with an
    // error before anything is logged.
    vtkPV3VeskReader* reader = vtkPV3VeskReader::SafeDownCast(object);
    if (!reader)
    {
        std::ostringstream text;
        text << "Cannot cast " << (object ? object->GetClassName() : "(null)")
            << " object to vtkPV3VeskReader.  "
            << "This probably means the class specifies the incorrect superclass in "
            << "vtkTypeRevisionMacro.";
        result.Reset();
        // The 0 after the text gives this error two arguments, the shape that the test on the base
        // class's errors further down looks for.
        result << vtkClientServerStream::Error << text.str().c_str() << 0
            << vtkClientServerStream::End;
        return 0;
    }

    logCall(method, msg);

    if (method)
    {
        const int nArgs = msg.GetNumberOfArguments(0);
        for (const MethodEntry& entry : methods)
        {
            // The cheap count test comes first and the call last, so a method runs only once name
            // and count agree. When its arguments cannot be read, the search goes on.
            if (entry.count == nArgs && strcmp(entry.name, method) == 0
             && entry.call(reader, msg, result))
            {
                return 1;
            }
        }

        // Methods inherited from the VTK classes are not in the table and are answered here, from
        // the same message.
        if (vtkMultiBlockDataSetAlgorithmCommand(interp, object, method, msg, result, ctx))
        {
            return 1;
        }
        // An error of the base class's own carries more than its text: pass it on.
        if (result.GetNumberOfMessages() > 0
         && result.GetCommand(0) == vtkClientServerStream::Error
         && result.GetNumberOfArguments(0) > 1)
        {
            // An error with the text alone has one argument and does not get here; it is replaced
            // below by one that names this class.
            return 0;
        }
    }

    std::ostringstream text;
    text << "Object type: vtkPV3VeskReader, could not find requested method: \""
        << (method ? method : "NULL") << "\"\n"
        << "or the method was called with incorrect arguments.\n";
    // Drops whatever the base class's command left in the stream, so that only the message below
    // is returned.
    result.Reset();
    result << vtkClientServerStream::Error << text.str().c_str() << vtkClientServerStream::End;
    return 0;
}
