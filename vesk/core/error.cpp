#include "error.h"

#include <charconv>
#include <cstdlib>
#include <map>

namespace Vesk
{

void fatalError(const std::string& function, const std::string& message)
{
    throw error("--> VESK FATAL ERROR: " + message + "\n    From function " + function);
}

void fatalIOError
(
    const std::string& function,
    const std::string& file,
    label line,
    const std::string& message
)
{
    std::string text = "--> VESK FATAL IO ERROR: " + message + "\n    file: " + file;
    if (line > 0)
    {
        text += " at line " + std::to_string(line);
    }
    text += ".\n    From function " + function;
    throw error(text);
}

namespace
{

std::ostream& startReport(const char* prefix, const char* function)
{
    return std::cerr << prefix << "\n    From function " << function << "\n    ";
}

// name=value pairs of VESK_DEBUG_SWITCHES; pairs whose value is not an integer are ignored
std::map<std::string, int> readDebugSwitches()
{
    std::map<std::string, int> switches;
    const char* env = std::getenv("VESK_DEBUG_SWITCHES");
    if (!env)
    {
        return switches;
    }
    const std::string text(env);
    std::size_t begin = 0;
    while (begin <= text.size())
    {
        std::size_t end = text.find(',', begin);
        if (end == std::string::npos) end = text.size();
        const std::string item = text.substr(begin, end - begin);
        const std::size_t eq = item.find('=');
        if (eq != std::string::npos)
        {
            int value = 0;
            const char* first = item.data() + eq + 1;
            const char* last = item.data() + item.size();
            const auto [ptr, ec] = std::from_chars(first, last, value);
            if (ec == std::errc() && ptr == last && eq > 0)
            {
                switches[item.substr(0, eq)] = value;
            }
        }
        begin = end + 1;
    }
    return switches;
}

} // namespace

std::ostream& Warning(const char* function)
{
    return startReport("--> VESK Warning :", function);
}

namespace
{
    thread_local caseWarningHandler* currentHandler = nullptr;
}

caseWarningHandler::caseWarningHandler(std::function<void(const std::string&)> report)
:
    report_(std::move(report)),
    previous_(currentHandler)
{
    currentHandler = this;
}

caseWarningHandler::~caseWarningHandler()
{
    currentHandler = previous_;
}

void caseWarning(const char* function, const std::string& message)
{
    if (currentHandler)
    {
        currentHandler->report_(message);
    }
    else
    {
        Warning(function) << message << endl;
    }
}

std::ostream& FatalErrorReport(const char* function)
{
    return startReport("--> VESK FATAL ERROR:", function);
}

int debug::debugSwitch(const char* name, int defaultValue)
{
    static const std::map<std::string, int> switches = readDebugSwitches();
    const auto iter = switches.find(name);
    return iter == switches.end() ? defaultValue : iter->second;
}

} // namespace Vesk
