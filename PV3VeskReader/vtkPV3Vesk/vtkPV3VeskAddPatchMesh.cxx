// Surfaces of face collections: one polygon per face, in the collection's order, over the points
// the faces use (ascending mesh point label).

#include "vtkPV3Vesk.h"
#include "vtkPV3VeskPoints.h"

#include "vtkCellArray.h"
#include "vtkIdTypeArray.h"
#include "vtkPolyData.h"

void Vesk::vtkPV3Vesk::addPatchSurface(const primitivePatch& patch, vtkPolyData* vtkmesh)
{
    const pointField& localPoints = patch.localPoints();
    const faceList& localFaces = patch.localFaces();

    vtkmesh->SetPoints
    (
        makePoints
        (
            label(localPoints.size()),
            [&localPoints](label i) -> const point& { return localPoints[i]; }
        )
    );

    std::size_t nIds = 0;
    for (const face& f : localFaces)
    {
        nIds += f.size();
    }

    auto offsets = vtkSmartPointer<vtkIdTypeArray>::New();
    offsets->SetNumberOfValues(localFaces.size() + 1);
    auto connectivity = vtkSmartPointer<vtkIdTypeArray>::New();
    connectivity->SetNumberOfValues(nIds);

    vtkIdType* offset = offsets->GetPointer(0);
    vtkIdType* ids = connectivity->GetPointer(0);
    vtkIdType nextId = 0;
    for (const face& f : localFaces)
    {
        *offset++ = nextId;
        for (const label pointi : f)
        {
            ids[nextId++] = pointi;
        }
    }
    *offset = nextId;

    auto polys = vtkSmartPointer<vtkCellArray>::New();
    polys->SetData(offsets, connectivity);
    vtkmesh->SetPolys(polys);
}


void Vesk::vtkPV3Vesk::addPatchMesh(const polyPatch& p, vtkPolyData* vtkmesh)
{
    if (debug)
    {
        Info<< "Adding patch: " << p.name() << endl;
    }

    addPatchSurface(p, vtkmesh);
}
