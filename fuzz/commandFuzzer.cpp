// The plugin's client-server command function fed fuzzed messages: a run of calls on one reader,
// each a method of the reader's table (or a name of none) with arguments of any count and type
// (integers, reals, strings, arrays, the reader, another object, none). The function must answer
// each with a reply or an error and never crash; objects it creates are the caller's.

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "PV3VeskReader_SM.h"
#include "vtkPV3VeskReader.h"

#include "vtkClientServerInterpreter.h"
#include "vtkClientServerStream.h"
#include "vtkNew.h"
#include "vtkPolyData.h"

namespace
{

const char* const methodNames[] =
{
    "New", "GetClassName", "IsA", "NewInstance", "SafeDownCast", "CanReadFile",
    "SetFileName", "GetFileName", "SetUpdateGUI", "GetUpdateGUI", "SetCacheMesh", "GetCacheMesh",
    "SetExtrapolateWalls", "GetExtrapolateWalls", "SetIncludeSets", "GetIncludeSets",
    "SetIncludeZones", "GetIncludeZones", "SetShowPatchNames", "GetShowPatchNames",
    "SetTimeStep", "GetTimeStep", "SetTimeStepRange", "GetTimeStepRange",
    "GetTimeSelection", "GetNumberOfTimeArrays", "GetTimeArrayName", "GetTimeArrayStatus",
    "SetTimeArrayStatus", "GetRegionSelection", "GetNumberOfRegionArrays", "GetRegionArrayName",
    "GetRegionArrayStatus", "SetRegionArrayStatus", "GetVolFieldSelection",
    "GetNumberOfVolFieldArrays", "GetVolFieldArrayName", "GetVolFieldArrayStatus",
    "SetVolFieldArrayStatus", "GetPointFieldSelection", "GetNumberOfPointFieldArrays",
    "GetPointFieldArrayName", "GetPointFieldArrayStatus", "SetPointFieldArrayStatus",
    "GetLagrangianFieldSelection", "GetNumberOfLagrangianFieldArrays",
    "GetLagrangianFieldArrayName", "GetLagrangianFieldArrayStatus",
    "SetLagrangianFieldArrayStatus", "SelectionModified"
};
const std::size_t nMethods = sizeof(methodNames)/sizeof(methodNames[0]);

//- The input, taken a value at a time; zeros once it is used up.
struct input
{
    const std::uint8_t* p;
    std::size_t left;

    bool empty() const { return left == 0; }

    template<class T>
    T take()
    {
        T value{};
        const std::size_t n = std::min(sizeof(T), left);
        std::memcpy(&value, p, n);
        p += n;
        left -= n;
        return value;
    }

    std::string takeString()
    {
        const std::size_t n = std::min<std::size_t>(take<std::uint8_t>() % 64, left);
        std::string s(reinterpret_cast<const char*>(p), n);
        p += n;
        left -= n;
        return s;
    }
};

} // namespace


extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // The call log of a million calls has no place to go.
    setenv("VESK_READER_CALL_LOG", "/dev/null", 1);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static vtkClientServerInterpreter* const interp = vtkClientServerInterpreter::New();
    vtkNew<vtkPV3VeskReader> reader;
    vtkNew<vtkPolyData> other;

    input in{data, size};
    while (!in.empty())
    {
        const std::size_t pick = in.take<std::uint8_t>() % (nMethods + 1);
        // A name of no method, which the base class's command function answers too
        const std::string method = pick < nMethods ? methodNames[pick] : "x" + in.takeString();
        const std::uint8_t targetKind = in.take<std::uint8_t>();
        vtkObjectBase* target = targetKind % 16 == 0 ? static_cast<vtkObjectBase*>(other) : reader.Get();

        vtkClientServerStream msg;
        msg << vtkClientServerStream::Invoke << target << method.c_str();
        const int nArgs = in.take<std::uint8_t>() % 4;
        std::string strings[4];
        for (int i = 0; i < nArgs; ++i)
        {
            switch (in.take<std::uint8_t>() % 9)
            {
                case 0: msg << in.take<std::int32_t>(); break;
                case 1: msg << in.take<double>(); break;
                case 2: strings[i] = in.takeString(); msg << strings[i].c_str(); break;
                case 3:
                {
                    const int values[2] = {in.take<std::int32_t>(), in.take<std::int32_t>()};
                    msg << vtkClientServerStream::InsertArray(values, 2);
                    break;
                }
                case 4: msg << static_cast<vtkObjectBase*>(reader.Get()); break;
                case 5: msg << static_cast<vtkObjectBase*>(other.Get()); break;
                case 6: msg << static_cast<vtkObjectBase*>(nullptr); break;
                case 7: msg << in.take<float>(); break;
                default: msg << in.take<char>(); break;
            }
        }
        msg << vtkClientServerStream::End;

        vtkClientServerStream result;
        vtkPV3VeskReaderCommand(interp, target, method.c_str(), msg, result, nullptr);

        // A created object belongs to the caller, as it would to the interpreter.
        if ((method == "New" || method == "NewInstance") && result.GetNumberOfMessages() == 1
         && result.GetCommand(0) == vtkClientServerStream::Reply)
        {
            vtkObjectBase* created = nullptr;
            if (result.GetArgument(0, 0, &created) && created) created->Delete();
        }
    }
    return 0;
}
