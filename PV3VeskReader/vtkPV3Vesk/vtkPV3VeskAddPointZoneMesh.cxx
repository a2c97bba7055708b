/*
 * Gives the output one point per entry of pointLabels, in list order, so a label listed twice
 * yields two points; no cells are set.
 */
#include "vtkPV3Vesk.h"
#include "vtkPV3VeskPoints.h"

#include "vtkPolyData.h"

void Vesk::vtkPV3Vesk::addPointZoneMesh
(
    const fvMesh& mesh,
    const labelList& pointLabels,
    vtkPolyData* vtkmesh
)
{
    if (debug)
    {
        Info<< "entered add point zone mesh" << endl;
    }

    const pointField& points = mesh.points();
    vtkmesh->SetPoints
    (
        makePoints
        (
            label(pointLabels.size()),
            [&](label i) -> const point& { return points[pointLabels[i]]; }
        )
    );
}
