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


fvMesh::fvMesh(const IOobject& io)
:
    polyMesh(io),
    fvBoundary_(*this)
{}


fvMesh::fvMesh
(
    const IOobject& io,
    pointField&& points,
    faceList&& faces,
    labelList&& owner,
    labelList&& neighbour,
    const List<patchInfo>& patches
)
:
    polyMesh
    (
        io,
        std::move(points),
        std::move(faces),
        std::move(owner),
        std::move(neighbour),
        patches
    ),
    fvBoundary_(*this)
{}

} // namespace Vesk
