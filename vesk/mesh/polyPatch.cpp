/*
 * Makes boundary patches from runs of the mesh's faces and finds them by name. polyPatch::New
 * picks the class through a table that pairs a type word with a construction function. A patch
 * copies its run of faces when it is made but refers to the mesh's points, so the mesh must have
 * its faces in place by then and must outlive the patch. The owner list is read later, on the
 * first call of faceCells. polyBoundaryMesh holds the patches in order with an index of their
 * names beside them.
 */
#include "polyPatch.h"

#include <algorithm>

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
    // One offset more than there are faces is taken, since the last one closes the last face. With
    // mesh offsets 0 4 8 11 15, start 1 and size 2 give 4 8 11, which become 0 4 7, and the labels
    // at positions 4 to 10 are copied.
    labelList patchOffsets(offsets.begin() + start, offsets.begin() + start + size + 1);
    for (label& o : patchOffsets) o -= first;
    const auto labels = meshFaces.labels().begin();
    return faceList
    (
        std::move(patchOffsets), labelList(labels + first, labels + offsets[start + size])
    );
}

template<class PatchType>
std::unique_ptr<polyPatch> newPatch
(
    const word& name,
    label size,
    label start,
    label index,
    const polyBoundaryMesh& bm,
    const wordList& inGroups
)
{
    return std::make_unique<PatchType>(name, size, start, index, bm, inGroups);
}

struct patchType
{
    const word& name;
    decltype(&newPatch<polyPatch>) construct;
    bool constraint;
};

} // namespace


const word wallPolyPatch::typeName("wall");
const word emptyPolyPatch::typeName("empty");
const word symmetryPlanePolyPatch::typeName("symmetryPlane");
const word wedgePolyPatch::typeName("wedge");
const word symmetryPolyPatch::typeName("symmetry");
const word cyclicPolyPatch::typeName("cyclic");
const word cyclicAMIPolyPatch::typeName("cyclicAMI");
const word processorPolyPatch::typeName("processor");

namespace
{

//- The patch classes by type word; null for an unknown type.
const patchType* findPatchType(const word& type)
{
    // Plain patches have no entry: the callers take null to mean a polyPatch that is no
    // constraint.
    static const patchType types[] =
    {
        {wallPolyPatch::typeName, newPatch<wallPolyPatch>, false},
        {emptyPolyPatch::typeName, newPatch<emptyPolyPatch>, true},
        {symmetryPlanePolyPatch::typeName, newPatch<symmetryPlanePolyPatch>, true},
        {wedgePolyPatch::typeName, newPatch<wedgePolyPatch>, true},
        {symmetryPolyPatch::typeName, newPatch<symmetryPolyPatch>, true},
        {cyclicPolyPatch::typeName, newPatch<cyclicPolyPatch>, true},
        {cyclicAMIPolyPatch::typeName, newPatch<cyclicAMIPolyPatch>, true},
        {processorPolyPatch::typeName, newPatch<processorPolyPatch>, true}
    };
    for (const patchType& t : types)
    {
        if (t.name == type) return &t;
    }
    return nullptr;
}

} // namespace


polyPatch::polyPatch
(
    const word& name,
    label size,
    label start,
    label index,
    const polyBoundaryMesh& bm,
    const wordList& inGroups
)
:
    primitivePatch(patchFaces(bm.mesh().faces(), start, size), bm.mesh().points()),
    name_(name),
    start_(start),
    index_(index),
    inGroups_(inGroups),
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
        // The cell of a boundary face is its owner, so the patch's stretch of the owner list is
        // the whole answer.
        faceCells_ = std::make_unique<labelList>(owner.begin() + start_, owner.begin() + start_ + size());
    }
    return *faceCells_;
}


bool polyPatch::constraintType(const word& type)
{
    const patchType* t = findPatchType(type);
    return t && t->constraint;
}


std::unique_ptr<polyPatch> polyPatch::New
(
    const word& type,
    const word& name,
    label size,
    label start,
    label index,
    const polyBoundaryMesh& bm,
    const wordList& inGroups
)
{
    // A wall is in the group wall whether or not its file says so.
    wordList groups = inGroups;
    if
    (
        type == wallPolyPatch::typeName
     && std::find(groups.begin(), groups.end(), wallPolyPatch::typeName) == groups.end()
    )
    {
        groups.push_back(wallPolyPatch::typeName);
    }
    const patchType* t = findPatchType(type);
    // A type without an entry is not kept: the patch made for it is a polyPatch, whose type()
    // answers "patch".
    return (t ? t->construct : newPatch<polyPatch>)(name, size, start, index, bm, groups);
}


void polyBoundaryMesh::append(std::unique_ptr<polyPatch> patch)
{
    // The index must be noted before the append, while size() is still the place the new patch
    // will get. emplace leaves an existing entry alone, so a repeated name goes on giving its
    // first patch.
    ids_.emplace(patch->name(), size());
    PtrList<polyPatch>::append(std::move(patch));
}

label polyBoundaryMesh::findPatchID(const word& name) const
{
    const auto found = ids_.find(name);
    return found == ids_.end() ? -1 : found->second;
}


wordList polyBoundaryMesh::names() const
{
    wordList n;
    n.reserve(size());
    for (label i = 0; i < size(); ++i) n.push_back((*this)[i].name());
    return n;
}

} // namespace Vesk
