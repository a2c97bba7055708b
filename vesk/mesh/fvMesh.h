#pragma once
// The finite-volume mesh: the mesh with finite-volume patches and cell centres.

#include "polyMesh.h"

namespace Vesk
{

class fvBoundaryMesh;

//- A finite-volume patch over a boundary patch.
class fvPatch
{
public:
    fvPatch(const polyPatch& p, const fvBoundaryMesh& bm) : patch_(p), boundaryMesh_(bm) {}
    virtual ~fvPatch() = default;

    const polyPatch& patch() const { return patch_; }
    const fvBoundaryMesh& boundaryMesh() const { return boundaryMesh_; }
    const word& name() const { return patch_.name(); }
    label size() const { return patch_.size(); }
    const labelList& faceCells() const { return patch_.faceCells(); }

    //- The values of the cells next to the patch, in patch face order.
    template<class Type>
    Field<Type> patchInternalField(const Field<Type>& internal) const
    {
        const labelList& fc = faceCells();
        Field<Type> values(fc.size());
        for (std::size_t i = 0; i < fc.size(); ++i) values[i] = internal[fc[i]];
        return values;
    }

private:
    const polyPatch& patch_;
    const fvBoundaryMesh& boundaryMesh_;
};

class fvMesh;

class fvBoundaryMesh : public PtrList<fvPatch>
{
public:
    explicit fvBoundaryMesh(const fvMesh& mesh);
    const fvMesh& mesh() const { return mesh_; }

private:
    const fvMesh& mesh_;
};

class fvMesh : public polyMesh
{
public:
    static const word typeName;   // "fvMesh"

    //- Read, or built from components, as a polyMesh is.
    using polyMesh::polyMesh;

    const word& type() const override { return typeName; }
    const fvBoundaryMesh& boundary() const { return fvBoundary_; }
    //- Cell centres.
    const vectorField& C() const { return cellCentres(); }

private:
    fvBoundaryMesh fvBoundary_{*this};
};

} // namespace Vesk
