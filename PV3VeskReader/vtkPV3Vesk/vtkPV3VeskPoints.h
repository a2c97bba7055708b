#pragma once
// VTK points for the converted data sets, written straight into VTK's single-precision storage.

#include "vtkPV3VeskArrays.h"

#include "vtkFloatArray.h"
#include "vtkPoints.h"
#include "vtkSmartPointer.h"

namespace Vesk
{

//- Points 0 .. n-1 from pointOf(i), then nExtra more that the caller sets.
template<class PointOf>
vtkSmartPointer<vtkPoints> makePoints(label n, PointOf pointOf, label nExtra = 0)
{
    const auto coordinates = newArray<vtkFloatArray>(vtkIdType(n) + nExtra, 3);
    auto points = vtkSmartPointer<vtkPoints>::New();
    points->SetData(coordinates);

    float* xyz = coordinates->GetPointer(0);
    for (label i = 0; i < n; ++i, xyz += 3)
    {
        const point& p = pointOf(i);
        xyz[0] = float(p.x());
        xyz[1] = float(p.y());
        xyz[2] = float(p.z());
    }
    return points;
}

} // namespace Vesk
