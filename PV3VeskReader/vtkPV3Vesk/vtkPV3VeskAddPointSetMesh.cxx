/*
 * Shows a point set as bare points: output point i is the mesh point whose label is entry i of the
 * set's toc(); no cells are set.
 */
#include "vtkPV3Vesk.h"
#include "vtkPV3VeskPoints.h"

#include "vtkPolyData.h"

void Vesk::vtkPV3Vesk::addPointSetMesh
(
    const fvMesh& mesh,
    const pointSet& pSet,
    vtkPolyData* vtkmesh
)
{
    if (debug)
    {
        Info<< "entered add point set mesh" << endl;
    }

    const pointField& points = mesh.points();
    const labelList& members = pSet.toc();
    vtkmesh->SetPoints
    (
        makePoints
        (
            label(members.size()),
            [&](label i) -> const point& { return points[members[i]]; }
        )
    );
}
