#pragma once
// A mesh of a subset of the cells of another mesh.

#include "fvMesh.h"
#include "labelHashSet.h"

namespace Vesk
{

class fvMeshSubset
{
public:
    explicit fvMeshSubset(const fvMesh& baseMesh) : baseMesh_(baseMesh) {}

    //- Makes the subset mesh of exactly the given cells, in ascending base-mesh order, with only
    //  the faces and points they use, renumbered compactly in ascending old order. Faces exposed by
    //  the cut go to one extra patch "oldInternalFaces" at the end. patchID must be −1; the last
    //  argument is accepted for the toolkit's call form. Labels out of range are errors.
    void setLargeCellSubset(const labelHashSet& cells, label patchID = -1, bool syncPar = true);

    const fvMesh& subMesh() const { return *subMesh_; }
    //- Base-mesh cell of each subset cell.
    const labelList& cellMap() const { return cellMap_; }
    const labelList& pointMap() const { return pointMap_; }
    const labelList& faceMap() const { return faceMap_; }

private:
    const fvMesh& baseMesh_;
    std::unique_ptr<fvMesh> subMesh_;
    labelList cellMap_;
    labelList pointMap_;
    labelList faceMap_;
};

} // namespace Vesk
