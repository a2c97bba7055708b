#include "fieldSources.h"

#include <algorithm>

namespace Vesk
{

sourceFile sourceFileOf(const fileName& name)
{
    return {name, identityOf(name)};
}


bool unchanged(const List<sourceFile>& files)
{
    return std::all_of(files.begin(), files.end(), [](const sourceFile& file)
    {
        const fileIdentity now = identityOf(file.name);
        // A file that is missing still has nothing to settle.
        return (file.id.settled || !file.id.exists()) && file.id.sameFile(now);
    });
}

} // namespace Vesk
