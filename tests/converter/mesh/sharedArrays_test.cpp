// VTK arrays over values that something else holds: read where they are, and the holder kept for
// as long as an array over them lives.

#include <gtest/gtest.h>

#include <memory>

#include "vtkPV3VeskArrays.h"

#include "vtkTypeInt32Array.h"

TEST(SharedArrays, keepTheOwnerOfTheirValuesUntilTheLastArrayOverThemGoes)
{
    auto owner = std::make_shared<Vesk::labelList>(Vesk::labelList{4, 8, 15, 16, 23, 42});
    const std::weak_ptr<Vesk::labelList> watch = owner;
    const Vesk::label* values = owner->data();
    auto first = Vesk::sharedArray<vtkTypeInt32Array>(values, owner->size(), owner);
    auto second = Vesk::sharedArray<vtkTypeInt32Array>(values, owner->size(), owner);
    owner.reset();

    EXPECT_EQ(first->GetPointer(0), values);
    ASSERT_EQ(first->GetNumberOfValues(), 6);
    EXPECT_EQ(first->GetValue(5), 42);
    first = nullptr;
    ASSERT_FALSE(watch.expired());
    EXPECT_EQ(second->GetValue(2), 15);
    second = nullptr;
    EXPECT_TRUE(watch.expired());
}
