#include "zonesEntries.h"

const Vesk::word Vesk::zonesEntries::typeName("regIOobject");


Vesk::zonesEntries::zonesEntries(const IOobject& io)
:
    regIOobject(io)
{
    if (headerOk())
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
