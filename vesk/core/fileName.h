#pragma once
// File names and the directory operations the layer needs.

#include "primitives.h"

namespace Vesk
{

class fileName : public std::string
{
public:
    fileName() = default;
    fileName(const char* s) : std::string(s) {}
    fileName(const std::string& s) : std::string(s) {}

    //- Everything before the last '/': "." when there is none, "/" for "/name".
    fileName path() const;
    //- The last component.
    word name() const;
};

//- Joins with exactly one '/'; an empty side yields the other side.
fileName operator/(const std::string& a, const std::string& b);

//- Is there a directory of that name?
bool dir(const fileName& name);
//- Is there a regular file of that name (or, when checkGzip, of that name with ".gz")?
bool isFile(const fileName& name, bool checkGzip = true);
//- The current working directory.
fileName cwd();

//- Names of the sub-directories of a directory, ascending in byte order; none when it is missing.
wordList readDir(const fileName& directory);
//- Names of the regular files of a directory, ascending in byte order; none when it is missing.
wordList readFiles(const fileName& directory);

} // namespace Vesk
