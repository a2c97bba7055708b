/*
 * Wraps each boundary patch in an fvPatch at the same index, which needs the polyMesh base built
 * first.
 */
#include "fvMesh.h"

namespace Vesk
{

const word fvMesh::typeName("fvMesh");


fvBoundaryMesh::fvBoundaryMesh(const fvMesh& mesh)
:
    mesh_(mesh)
{
    const polyBoundaryMesh& patches = mesh.boundaryMesh();
    reserve(patches.size());
    for (label i = 0; i < patches.size(); ++i)
    {
        append(std::make_unique<fvPatch>(patches[i], *this));
    }
}

} // namespace Vesk
