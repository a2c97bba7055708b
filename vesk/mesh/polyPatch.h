#pragma once
// Boundary patches of a mesh: a contiguous run of boundary faces with a name and a type.

#include "primitivePatch.h"

namespace Vesk
{

class polyMesh;
class polyBoundaryMesh;

class polyPatch : public primitivePatch
{
public:
    polyPatch
    (
        const word& name,
        label size,
        label start,
        label index,
        const polyBoundaryMesh& bm
    );

    const word& name() const { return name_; }
    label start() const { return start_; }
    label index() const { return index_; }
    const polyBoundaryMesh& boundaryMesh() const { return boundaryMesh_; }

    //- "patch", "wall", "empty", "symmetryPlane", "wedge" or "processor".
    virtual const word& type() const;

    //- The owner cell of each face, in patch face order.
    const labelList& faceCells() const;

    //- A patch of the given type word: a wallPolyPatch for "wall", a plain polyPatch for unknown types.
    static std::unique_ptr<polyPatch> New
    (
        const word& type,
        const word& name,
        label size,
        label start,
        label index,
        const polyBoundaryMesh& bm
    );

private:
    word name_;
    label start_;
    label index_;
    const polyBoundaryMesh& boundaryMesh_;
    mutable std::unique_ptr<labelList> faceCells_;
};

#define VESK_DECLARE_PATCH_TYPE(Class)                                         \
    class Class : public polyPatch                                            \
    {                                                                         \
    public:                                                                   \
        using polyPatch::polyPatch;                                           \
        static const word typeName;                                           \
        const word& type() const override { return typeName; }                \
    };

VESK_DECLARE_PATCH_TYPE(wallPolyPatch)
VESK_DECLARE_PATCH_TYPE(emptyPolyPatch)
VESK_DECLARE_PATCH_TYPE(symmetryPlanePolyPatch)
VESK_DECLARE_PATCH_TYPE(wedgePolyPatch)
//- An interface to the part of the mesh that another processor holds.
VESK_DECLARE_PATCH_TYPE(processorPolyPatch)

#undef VESK_DECLARE_PATCH_TYPE

class polyBoundaryMesh : public PtrList<polyPatch>
{
public:
    explicit polyBoundaryMesh(const polyMesh& mesh) : mesh_(mesh) {}
    const polyMesh& mesh() const { return mesh_; }
    //- Index of the patch of that name, −1 when there is none.
    label findPatchID(const word& name) const;
    wordList names() const;

private:
    const polyMesh& mesh_;
};

} // namespace Vesk
