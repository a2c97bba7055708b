/*
 * Builds the toolkit's error messages and warnings and looks up its debug switches. The two fatal
 * functions escape their message, add the function name and throw, so control goes back to whoever
 * catches the error. The two report functions write a heading to standard error and hand the
 * stream back for the caller to finish. Switches are parsed once from the environment into a map
 * that later lookups share.
 */
#include "error.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <map>

namespace Vesk
{

namespace
{

const char* const hexDigits = "0123456789abcdef";

bool printable(unsigned char c)
{
    return c >= ' ' && c < 0x7f;
}

void appendEscaped(std::string& out, unsigned char c)
{
    out += "\\x";
    // Taking an unsigned char keeps both indices within 0 to 15; a negative char would index
    // before the table. Byte 0x1b gives digits 1 and 11, hence "\x1b".
    out += hexDigits[c >> 4];
    out += hexDigits[c & 0xf];
}

//- The whole message with its non-printable bytes escaped, line ends and tabs aside (a message
//  may be laid out over lines). Names quoted with quotedText are cut already; this is the net
//  under everything else a message takes from a file.
std::string escaped(const std::string& message)
{
    std::string out;
    out.reserve(message.size());
    for (const char ch : message)
    {
        const unsigned char c = static_cast<unsigned char>(ch);
        if (printable(c) || c == '\n' || c == '\t') out += ch;
        else appendEscaped(out, c);
    }
    return out;
}

} // namespace

std::string quotedText(const std::string& text, std::size_t maxLength)
{
    std::string out;
    // The cut counts bytes of the input, not of the result: at 40, text of 50 unprintable bytes
    // becomes 160 characters plus "...".
    const std::size_t n = std::min(text.size(), maxLength);
    out.reserve(n + 3);
    for (std::size_t i = 0; i < n; ++i)
    {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (printable(c)) out += text[i];
        else appendEscaped(out, c);
    }
    if (text.size() > maxLength) out += "...";
    return out;
}

void fatalError(const std::string& function, const std::string& message)
{
    throw error("--> VESK FATAL ERROR: " + escaped(message) + "\n    From function " + function);
}

void fatalIOError
(
    const std::string& function,
    const std::string& file,
    label line,
    const std::string& message
)
{
    std::string text = "--> VESK FATAL IO ERROR: " + escaped(message) + "\n    file: " + escaped(file);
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
    // For "a=1,b=x" the items are [0,3) and [4,7); begin then becomes 8, past the size of 7, which
    // ends the loop. An empty item has no '=' and is skipped.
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
            // The number must fill the rest of the item: "a=1x" stops short of last, "a=" and an
            // out-of-range value set ec, and "=1" has no name.
            if (ec == std::errc() && ptr == last && eq > 0)
            {
                // A name listed twice keeps its last valid value.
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

std::ostream& FatalErrorReport(const char* function)
{
    return startReport("--> VESK FATAL ERROR:", function);
}

int debug::debugSwitch(const char* name, int defaultValue)
{
    // Initialising a local static is thread-safe, so concurrent first calls parse the variable
    // once; later changes to the environment have no effect.
    static const std::map<std::string, int> switches = readDebugSwitches();
    const auto iter = switches.find(name);
    return iter == switches.end() ? defaultValue : iter->second;
}

} // namespace Vesk
