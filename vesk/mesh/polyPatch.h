#pragma once
// Boundary patches of a mesh: a contiguous run of boundary faces with a name and a type.

#include <unordered_map>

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
        const polyBoundaryMesh& bm,
        const wordList& inGroups = wordList()
    );

    const word& name() const { return name_; }
    label start() const { return start_; }
    label index() const { return index_; }
    const polyBoundaryMesh& boundaryMesh() const { return boundaryMesh_; }

    //- "patch", or the type of one of the patch classes below.
    virtual const word& type() const;

    //- The groups of the patch: those its inGroups entry lists, in that order, then "wall" for a
    //  wall patch whose list leaves it out.
    const wordList& inGroups() const { return inGroups_; }

    //- Is a patch of this type a constraint patch (empty, symmetryPlane, symmetry, wedge, cyclic,
    //  cyclicAMI, processor), whose patch fields follow from the type alone?
    static bool constraintType(const word& type);

    //- The owner cell of each face, in patch face order.
    const labelList& faceCells() const;

    //- A patch of the given type word: a wallPolyPatch for "wall" and so on, a plain polyPatch for
    //  unknown types.
    static std::unique_ptr<polyPatch> New
    (
        const word& type,
        const word& name,
        label size,
        label start,
        label index,
        const polyBoundaryMesh& bm,
        const wordList& inGroups = wordList()
    );

private:
    word name_;
    label start_;
    label index_;
    wordList inGroups_;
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
VESK_DECLARE_PATCH_TYPE(symmetryPolyPatch)
VESK_DECLARE_PATCH_TYPE(cyclicPolyPatch)
VESK_DECLARE_PATCH_TYPE(cyclicAMIPolyPatch)
//- An interface to the part of the mesh that another processor holds.
VESK_DECLARE_PATCH_TYPE(processorPolyPatch)

#undef VESK_DECLARE_PATCH_TYPE

class polyBoundaryMesh : public PtrList<polyPatch>
{
public:
    explicit polyBoundaryMesh(const polyMesh& mesh) : mesh_(mesh) {}
    const polyMesh& mesh() const { return mesh_; }
    //- Adds the patch after the others.
    void append(std::unique_ptr<polyPatch> patch);
    //- Index of the first patch of that name, −1 when there is none.
    label findPatchID(const word& name) const;
    wordList names() const;

private:
    const polyMesh& mesh_;
    //- The first patch of each name: regions are looked up by name once per patch and field.
    std::unordered_map<std::string, label> ids_;
};

} // namespace Vesk
