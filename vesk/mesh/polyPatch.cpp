#include "polyPatch.h"

#include "polyMesh.h"

namespace Vesk
{

namespace
{

//- The patch's stretch of the mesh's compact form, its offsets made to start at 0.
faceList patchFaces(const faceList& meshFaces, label start, label size)
{
    const labelList& offsets = meshFaces.offsets();
    const label first = offsets[start];
    labelList patchOffsets(offsets.begin() + start, offsets.begin() + start + size + 1);
    for (label& o : patchOffsets) o -= first;
    const auto labels = meshFaces.labels().begin();
    return faceList
    (
        std::move(patchOffsets), labelList(labels + first, labels + offsets[start + size])
    );
}

} // namespace


const word wallPolyPatch::typeName("wall");
const word emptyPolyPatch::typeName("empty");
const word symmetryPlanePolyPatch::typeName("symmetryPlane");
const word wedgePolyPatch::typeName("wedge");
const word processorPolyPatch::typeName("processor");


polyPatch::polyPatch
(
    const word& name,
    label size,
    label start,
    label index,
    const polyBoundaryMesh& bm
)
:
    primitivePatch(patchFaces(bm.mesh().faces(), start, size), bm.mesh().points()),
    name_(name),
    start_(start),
    index_(index),
    boundaryMesh_(bm)
{}


const word& polyPatch::type() const
{
    static const word plainType("patch");
    return plainType;
}


const labelList& polyPatch::faceCells() const
{
    if (!faceCells_)
    {
        const labelList& owner = boundaryMesh_.mesh().faceOwner();
        faceCells_ = std::make_unique<labelList>(owner.begin() + start_, owner.begin() + start_ + size());
    }
    return *faceCells_;
}


std::unique_ptr<polyPatch> polyPatch::New
(
    const word& type,
    const word& name,
    label size,
    label start,
    label index,
    const polyBoundaryMesh& bm
)
{
    if (type == wallPolyPatch::typeName)
    {
        return std::make_unique<wallPolyPatch>(name, size, start, index, bm);
    }
    if (type == emptyPolyPatch::typeName)
    {
        return std::make_unique<emptyPolyPatch>(name, size, start, index, bm);
    }
    if (type == symmetryPlanePolyPatch::typeName)
    {
        return std::make_unique<symmetryPlanePolyPatch>(name, size, start, index, bm);
    }
    if (type == wedgePolyPatch::typeName)
    {
        return std::make_unique<wedgePolyPatch>(name, size, start, index, bm);
    }
    if (type == processorPolyPatch::typeName)
    {
        return std::make_unique<processorPolyPatch>(name, size, start, index, bm);
    }
    return std::make_unique<polyPatch>(name, size, start, index, bm);
}


label polyBoundaryMesh::findPatchID(const word& name) const
{
    for (label i = 0; i < size(); ++i)
    {
        if ((*this)[i].name() == name) return i;
    }
    return -1;
}


wordList polyBoundaryMesh::names() const
{
    wordList n;
    n.reserve(size());
    for (label i = 0; i < size(); ++i) n.push_back((*this)[i].name());
    return n;
}

} // namespace Vesk
