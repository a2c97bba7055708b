/*
 * Wraps a mesh's boundary patches by reference, so the mesh must outlive the result.
 */
#include "pointMesh.h"

namespace Vesk
{

pointMesh::pointMesh(const polyMesh& mesh, bool)
:
    mesh_(mesh)
{
    const polyBoundaryMesh& patches = mesh.boundaryMesh();
    boundary_.reserve(patches.size());
    for (label patchi = 0; patchi < patches.size(); ++patchi)
    {
        // No patch type is skipped, so indices match boundaryMesh().
        boundary_.emplace_back(patches[patchi]);
    }
}

} // namespace Vesk
