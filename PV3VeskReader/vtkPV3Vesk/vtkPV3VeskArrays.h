#pragma once
// VTK arrays of the converted data sets, in the toolkit's storage of large blocks.

#include <memory>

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

//- Lets owner go when VTK lets go of the values at data (an array's free function).
void holdFor(void* data, std::shared_ptr<const void> owner);
void letGo(void* data);

//- An array of VTK's over the n values at data, read where they are: what owner holds, which it
//  keeps for as long as VTK keeps the array.
template<class Array>
vtkSmartPointer<Array> sharedArray
(
    const typename Array::ValueType* data,
    std::size_t n,
    std::shared_ptr<const void> owner
)
{
    using value = typename Array::ValueType;
    value* const values = const_cast<value*>(data);
    auto array = vtkSmartPointer<Array>::New();
    array->SetArray(values, vtkIdType(n), 0, vtkAbstractArray::VTK_DATA_ARRAY_USER_DEFINED);
    array->SetArrayFreeFunction(&letGo);
    holdFor(values, std::move(owner));
    return array;
}

} // namespace Vesk
