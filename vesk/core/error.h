#pragma once
// Errors and message streams of the toolkit layer. A toolkit error is an exception of type
// Vesk::error; the layer never exits or aborts.

#include <iostream>
#include <stdexcept>
#include <string>

#include "primitives.h"

namespace Vesk
{

using std::endl;

//- A toolkit error: the whole formatted message is in what().
class error : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

//- Text of a file quoted in a message: cut to maxLength characters (marked by "...") and with
//  every byte that is not printable ASCII written as \xNN, so that a message stays readable and
//  whole (a NUL byte would end it early) whatever the file holds.
std::string quotedText(const std::string& text, std::size_t maxLength = 40);

//- Raises a toolkit error reported from the named function.
[[noreturn]] void fatalError(const std::string& function, const std::string& message);

//- Raises a toolkit error about a file; line <= 0 leaves the line out.
[[noreturn]] void fatalIOError
(
    const std::string& function,
    const std::string& file,
    label line,
    const std::string& message
);

//- The information stream (standard output).
inline std::ostream& Info = std::cout;

//- Starts a warning on standard error, prefixed "--> VESK Warning :" and naming the function;
//  the caller streams the text and ends it with endl.
std::ostream& Warning(const char* function);

//- Starts a report on the FatalError stream (standard error, prefix "--> VESK FATAL ERROR:")
//  that does not end anything: for reports that are meant as reports only.
std::ostream& FatalErrorReport(const char* function);

namespace debug
{
    //- The value of a debug switch from VESK_DEBUG_SWITCHES ("name=value,name2=value2"),
    //  read once on first use; the default when the name is not listed.
    int debugSwitch(const char* name, int defaultValue);
}

} // namespace Vesk
