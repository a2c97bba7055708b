#pragma once
// VTK arrays of the converted data sets, in the toolkit's storage of large blocks.

#include "primitives.h"

#include "vtkAbstractArray.h"
#include "vtkSmartPointer.h"

namespace Vesk
{

//- A new array of nTuples tuples of nComponents values each, all to be written. Its storage is an
//  allocateBlock's, which VTK gives back with free: a large array is faulted in huge pages where
//  the kernel has them.
template<class Array>
vtkSmartPointer<Array> newArray(vtkIdType nTuples, int nComponents = 1)
{
    using value = typename Array::ValueType;
    auto array = vtkSmartPointer<Array>::New();
    array->SetNumberOfComponents(nComponents);
    const vtkIdType n = nTuples*nComponents;
    array->SetArray
    (
        static_cast<value*>(allocateBlock(std::size_t(n)*sizeof(value))),
        n, 0, vtkAbstractArray::VTK_DATA_ARRAY_FREE
    );
    return array;
}

} // namespace Vesk
