#pragma once
// The entries of a boundary file, read without a mesh.

#include "IOobject.h"

namespace Vesk
{

class polyBoundaryMeshEntries : public regIOobject, public List<entry>
{
public:
    static const word typeName;   // "polyBoundaryMesh"

    //- Reads the file (header class must be polyBoundaryMesh) under MUST_READ, or under
    //  READ_IF_PRESENT when it exists.
    explicit polyBoundaryMeshEntries(const IOobject& io);
    const word& type() const override { return typeName; }
};

} // namespace Vesk
