#include "vtkPV3Vesk.h"

void Vesk::vtkPV3Vesk::addFacesSurface
(
    const fvMesh& mesh,
    const labelList& faceLabels,
    vtkPolyData* vtkmesh
)
{
    addPatchSurface(primitivePatch(mesh.faces().subset(faceLabels), mesh.points()), vtkmesh);
}


void Vesk::vtkPV3Vesk::addFaceZoneMesh
(
    const fvMesh& mesh,
    const labelList& faceLabels,
    vtkPolyData* vtkmesh
)
{
    traceFaceZoneMesh();

    // The zone's flip map is not consulted: faces keep their stored order.
    addFacesSurface(mesh, faceLabels, vtkmesh);
}


void Vesk::vtkPV3Vesk::traceFaceZoneMesh()
{
    if (debug)
    {
        Info<< "entered addFaceZoneMesh" << endl;
    }
}
