// Surfaces of face collections: one polygon per face, in the collection's order, over the points
// the faces use (ascending mesh point label).

#include "vtkPV3Vesk.h"
#include "vtkPV3VeskPoints.h"

#include <algorithm>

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

    // VTK's polygons are in the faces' compact form too.
    const auto idArray = [](const labelList& values)
    {
        auto array = newArray<vtkIdTypeArray>(vtkIdType(values.size()));
        std::copy(values.begin(), values.end(), array->GetPointer(0));
        return array;
    };
    const auto offsets = idArray(localFaces.offsets());
    const auto connectivity = idArray(localFaces.labels());

    auto polys = vtkSmartPointer<vtkCellArray>::New();
    polys->SetData(offsets, connectivity);
    vtkmesh->SetPolys(polys);
}


void Vesk::vtkPV3Vesk::addPatchMesh(const polyPatch& p, vtkPolyData* vtkmesh)
{
    tracePatchMesh(p.name());
    addPatchSurface(p, vtkmesh);
}


void Vesk::vtkPV3Vesk::tracePatchMesh(const word& patchName)
{
    if (debug)
    {
        Info<< "Adding patch: " << patchName << endl;
    }
}
