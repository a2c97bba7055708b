// The output layout: category blocks at fixed numbers, named data sets, and the lookups.

#include "converterCase.h"

#include "vtkPolyData.h"
#include "vtkUnstructuredGrid.h"

using namespace meshTests;
using Entries = std::vector<std::string>;
using selectionInfo = Vesk::vtkPV3Vesk::selectionInfo;

// Fills one category out of order, data set 2 before data set 0, to show that block numbers alone
// fix the layout and that the category's name arrives only with data set 0.
TEST(OutputLayout, CategoryBlockIsNamedThroughDataSetZeroOnly)
{
    // The 5 has to equal the pointZone enumerator, because the checks below find the same block
    // through categoryBlock.
    const selectionInfo pointZones(5, "pointZone");
    auto output = vtkSmartPointer<vtkMultiBlockDataSet>::New();
    auto points = vtkSmartPointer<vtkPolyData>::New();

    Access::AddToBlock(output, pointZones, 2, points, "P2:pointZone");

    // Adding to category 5 grows the output to slots 0 to 5. The count is asserted because the
    // checks below index into those slots.
    ASSERT_EQ(output->GetNumberOfBlocks(), 6u);
    for (unsigned i = 0; i < 5; ++i)
    {
        EXPECT_EQ(output->GetBlock(i), nullptr) << "slot " << i;
    }
    // HasMetaData goes first because GetMetaData would allocate an information object for a block
    // that has none.
    EXPECT_FALSE(output->HasMetaData(5) && output->GetMetaData(5)->Has(vtkCompositeDataSet::NAME()));
    vtkMultiBlockDataSet* block = categoryBlock(output, pointZone);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block->GetNumberOfBlocks(), 3u);
    EXPECT_EQ(block->GetBlock(0), nullptr);
    EXPECT_EQ(block->GetBlock(1), nullptr);
    EXPECT_EQ(block->GetBlock(2), points.Get());
    EXPECT_EQ(childName(block, 2), "P2:pointZone");

    // Data set 0 names the block; an empty data set name names nothing.
    Access::AddToBlock(output, pointZones, 0, points, "");
    EXPECT_EQ(childName(output, 5), "pointZone");
    EXPECT_EQ(childName(block, 0), "");
    // Filling slot 0 afterwards keeps the count at 3: it is the highest data set number plus one,
    // gaps included, not the number of calls.
    EXPECT_EQ(Access::GetNumberOfDataSets(output, pointZones), 3);
}


// A failed lookup gives a count of 0 or a null pointer, whether the number is out of range or the
// slot holds the wrong kind of object.
TEST(OutputLayout, LookupsFindNothingWithoutReporting)
{
    const selectionInfo patchInfo(1, "patches");
    const selectionInfo faceSets(7, "faceSet");
    auto output = vtkSmartPointer<vtkMultiBlockDataSet>::New();

    EXPECT_EQ(Access::GetNumberOfDataSets(output, patchInfo), 0);
    EXPECT_EQ(Access::GetDataSetFromBlock(output, patchInfo, 0), nullptr);

    auto surface = vtkSmartPointer<vtkPolyData>::New();
    Access::AddToBlock(output, patchInfo, 0, surface, "inlet:patch");
    // A child that is no data set.
    categoryBlock(output, patches)->SetBlock(1, vtkSmartPointer<vtkMultiBlockDataSet>::New());

    EXPECT_EQ(Access::GetDataSetFromBlock(output, patchInfo, 0), surface.Get());
    EXPECT_EQ(Access::GetDataSetFromBlock(output, patchInfo, -1), nullptr);
    // Index 1 is in range but holds a nested multiblock, so the type decides here; -1 and 2 fall
    // outside the two children.
    EXPECT_EQ(Access::GetDataSetFromBlock(output, patchInfo, 1), nullptr);
    EXPECT_EQ(Access::GetDataSetFromBlock(output, patchInfo, 2), nullptr);
    EXPECT_EQ(Access::GetDataSetFromBlock(output, faceSets, 0), nullptr);

    // A top-level slot holding a data set instead of a category block.
    output->SetBlock(7, surface);
    // Slot 7 now exists, so unlike the lookup above this one gets past the range check and depends
    // on the type of the block.
    EXPECT_EQ(Access::GetNumberOfDataSets(output, faceSets), 0);
    EXPECT_EQ(Access::GetDataSetFromBlock(output, faceSets, 0), nullptr);
}


TEST(OutputLayout, OccupiedSlotIsReportedAndTheUpdateGoesOn)
{
    const selectionInfo patchInfo(1, "patches");
    auto output = vtkSmartPointer<vtkMultiBlockDataSet>::New();
    auto squatter = vtkSmartPointer<vtkPolyData>::New();
    output->SetBlock(1, squatter);

    // Capturing has to start before the call, since the report is read back from stderr.
    testing::internal::CaptureStderr();
    Access::AddToBlock(output, patchInfo, 0, vtkSmartPointer<vtkPolyData>::New(), "inlet:patch");
    const std::string err = testing::internal::GetCapturedStderr();

    EXPECT_NE(err.find("--> VESK FATAL ERROR:"), std::string::npos) << err;
    EXPECT_NE(err.find("Vesk::vtkPV3Vesk::AddToBlock"), std::string::npos) << err;
    EXPECT_NE(err.find("Block already has a vtkDataSet assigned to it"), std::string::npos) << err;
    // The call returns despite the fatal wording, and the data set already in the slot is neither
    // replaced nor wrapped.
    EXPECT_EQ(output->GetBlock(1), squatter.Get());
}


TEST(OutputLayout, UpdateWithTheInternalMeshOnly)
{
    TempCase tc;
    writeCase(tc, caseWriter::hexBox(1, 1, 1));
    Converter c(Converter::caseFile(tc));
    c.enableRegions({"internalMesh"});

    auto output = c.update();

    ASSERT_EQ(output->GetNumberOfBlocks(), 1u);
    EXPECT_EQ(childName(output, 0), "unzoned");
    EXPECT_EQ(dataSetNames(output, unzoned), (Entries{"internalMesh"}));
    EXPECT_NE(dataSet<vtkUnstructuredGrid>(output, unzoned, 0), nullptr);
    // Entry 0 of the region list is internalMesh; its value is the data set number within its
    // block.
    EXPECT_EQ(Access::selectedRegionDatasetIds(*c)[0], 0);
}


TEST(OutputLayout, UpdateWithOnePointSetOnly)
{
    TempCase tc;
    caseWriter::CaseWriter cw = writeCase(tc, caseWriter::hexBox(1, 1, 1));
    // The set must be on disk before the converter is constructed, because the constructor
    // catalogues the regions. The single hex has points 0 to 7.
    cw.writeSet("pointSet", "corners", {0, 7});
    Converter c(Converter::caseFile(tc), 1, 0);
    c.enableRegions({"corners - pointSet"});

    auto output = c.update();

    // pointSet is block 8, so one data set there gives nine top-level blocks, the eight before it
    // staying null.
    ASSERT_EQ(output->GetNumberOfBlocks(), 9u);
    for (unsigned i = 0; i < 8; ++i)
    {
        EXPECT_EQ(output->GetBlock(i), nullptr) << "slot " << i;
    }
    EXPECT_EQ(childName(output, 8), "pointSet");
    EXPECT_EQ(dataSetNames(output, pointSet), (Entries{"corners:pointSet"}));
    EXPECT_NE(dataSet<vtkPolyData>(output, pointSet, 0), nullptr);
}


TEST(OutputLayout, SelectedPatchesAreNumberedWithoutGaps)
{
    TempCase tc;
    writeCase(tc, caseWriter::hexBox(1, 1, 1));
    Converter c(Converter::caseFile(tc));
    // Enabled in reverse on purpose: numbering follows the region list, so xMin (entry 1) becomes
    // data set 0 and yMax (entry 4) data set 1, while unselected entries hold -1.
    c.enableRegions({"yMax - patch", "xMin - patch"});

    auto output = c.update();

    EXPECT_EQ(dataSetNames(output, patches), (Entries{"xMin:patch", "yMax:patch"}));
    // internalMesh, then xMin xMax yMin yMax zMin zMax
    EXPECT_EQ
    (
        toVector(Access::selectedRegionDatasetIds(*c)),
        (std::vector<Vesk::label>{-1, 0, -1, -1, 1, -1, -1})
    );
}
