#include "vtkPV3Vesk.h"

void Vesk::vtkPV3Vesk::addFaceSetMesh
(
    const fvMesh& mesh,
    const faceSet& fSet,
    vtkPolyData* vtkmesh
)
{
    traceFaceSetMesh();

    // The set's iteration order, which the face-set fields follow too.
    addFacesSurface(mesh, fSet.toc(), vtkmesh);
}


void Vesk::vtkPV3Vesk::traceFaceSetMesh()
{
    if (debug)
    {
        Info<< "entered add face set internal mesh" << endl;
    }
}
