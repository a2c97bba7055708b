#pragma once
// Vesk::zonesEntries: the entries of a zone file (cellZones, faceZones or pointZones), read without
// a mesh, so that the catalogue can list zones before any mesh exists.

#include "IOobject.h"

namespace Vesk
{

class zonesEntries : public regIOobject, public PtrList<entry>
{
public:
    static const word typeName;   // "regIOobject"

    //- Reads the file when it exists (header class regIOobject): one that cannot be read is an
    //  error naming it. Stays empty when there is no file.
    explicit zonesEntries(const IOobject& io);

    const word& type() const override { return typeName; }
};

} // namespace Vesk
