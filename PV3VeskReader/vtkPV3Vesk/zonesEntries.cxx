#include "zonesEntries.h"

const Vesk::word Vesk::zonesEntries::typeName("regIOobject");


Vesk::zonesEntries::zonesEntries(const IOobject& io)
:
    regIOobject(io)
{
    // A file that is there but cannot be read is an error, not a missing file.
    if (!filePath().empty())
    {
        Istream is = readStream(typeName);
        List<entry> entries = readEntryList(is);

        reserve(entries.size());
        for (entry& e : entries)
        {
            append(std::make_unique<entry>(std::move(e)));
        }
    }
}
