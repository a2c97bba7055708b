#pragma once
// Cell, face and point sets: label sets read from <instance>/polyMesh/sets/<name>, iterating in file
// order with duplicates dropped.

#include "IOobject.h"
#include "labelHashSet.h"
#include "reconstructedMesh.h"

namespace Vesk
{

class polyMesh;

class topoSet : public regIOobject, public labelHashSet
{
public:
    //- What a set holds: the mesh's number of them, and where a processor's ones went in a
    //  merged decomposed mesh.
    struct elements
    {
        label (polyMesh::*count)() const;
        labelList reconstructedMesh::part::*map;
    };

    //- Reads the set from the newest instance at or before the current time that holds it;
    //  MUST_READ makes a missing set an error. Labels outside the mesh's range are errors. On
    //  a merged decomposed mesh, every processor's set is read and their members merged,
    //  ascending (the order in which the whole case's sets are written).
    topoSet
    (
        const polyMesh& mesh,
        const word& name,
        const elements& kind,
        IOobject::readOption r,
        IOobject::writeOption w
    );
};

#define VESK_DECLARE_SET_TYPE(Class)                                           \
    class Class : public topoSet                                              \
    {                                                                         \
    public:                                                                   \
        static const word typeName;                                           \
        Class                                                                 \
        (                                                                     \
            const polyMesh& mesh,                                             \
            const word& name,                                                 \
            IOobject::readOption r = IOobject::MUST_READ,                     \
            IOobject::writeOption w = IOobject::NO_WRITE                      \
        );                                                                    \
        const word& type() const override { return typeName; }                \
    };

VESK_DECLARE_SET_TYPE(cellSet)
VESK_DECLARE_SET_TYPE(faceSet)
VESK_DECLARE_SET_TYPE(pointSet)

#undef VESK_DECLARE_SET_TYPE

} // namespace Vesk
