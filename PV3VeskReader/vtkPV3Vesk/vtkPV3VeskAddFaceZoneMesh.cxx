#include "vtkPV3Vesk.h"

void Vesk::vtkPV3Vesk::addFacesSurface
(
    const fvMesh& mesh,
    const labelList& faceLabels,
    vtkPolyData* vtkmesh
)
{
    const faceList& meshFaces = mesh.faces();

    faceList patchFaces(faceLabels.size());
    for (std::size_t i = 0; i < faceLabels.size(); ++i)
    {
        patchFaces[i] = meshFaces[faceLabels[i]];
    }

    addPatchSurface(primitivePatch(std::move(patchFaces), mesh.points()), vtkmesh);
}


void Vesk::vtkPV3Vesk::addFaceZoneMesh
(
    const fvMesh& mesh,
    const labelList& faceLabels,
    vtkPolyData* vtkmesh
)
{
    if (debug)
    {
        Info<< "entered addFaceZoneMesh" << endl;
    }

    // The zone's flip map is not consulted: faces keep their stored order.
    addFacesSurface(mesh, faceLabels, vtkmesh);
}
