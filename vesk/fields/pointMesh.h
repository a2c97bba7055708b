#pragma once
// The point mesh of a mesh: its points with one point patch per boundary patch.

#include "polyMesh.h"

namespace Vesk
{

class pointPatch
{
public:
    explicit pointPatch(const polyPatch& p) : patch_(p) {}
    const polyPatch& patch() const { return patch_; }
    const word& name() const { return patch_.name(); }
    //- Mesh point labels of the patch, ascending (the patch's local point order).
    const labelList& meshPoints() const { return patch_.meshPoints(); }
    label size() const { return patch_.nPoints(); }

private:
    const polyPatch& patch_;
};

class pointMesh
{
public:
    using Mesh = pointMesh;

    //- The second argument is accepted for the toolkit's call form.
    explicit pointMesh(const polyMesh& mesh, bool = false);

    const polyMesh& mesh() const { return mesh_; }
    label size() const { return mesh_.nPoints(); }
    const List<pointPatch>& boundary() const { return boundary_; }

private:
    const polyMesh& mesh_;
    List<pointPatch> boundary_;
};

} // namespace Vesk
