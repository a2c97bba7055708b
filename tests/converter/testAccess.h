// Access to the converter's private state for unit tests.
#pragma once

#include "vtkPV3Vesk.h"

#include "vtkRenderer.h"
#include "vtkTextActor.h"

namespace Vesk
{

// Hands tests the converter's private members through static functions that take the converter as
// an argument, so the struct holds no state of its own. The state readers return pointers or
// references to the converter's own data, which show later changes and must not outlive it;
// patchTextActors builds a new list instead. The class-level functions need no converter and pass
// their arguments straight on, so what a test sees is the converter's own behaviour.
struct vtkPV3VeskTestAccess
{
    using selectionInfo = vtkPV3Vesk::selectionInfo;
    using stringList = vtkPV3Vesk::stringList;

    // State
    static Time* db(vtkPV3Vesk& c) { return c.dbPtr_.get(); }
    static fvMesh* mesh(vtkPV3Vesk& c) { return c.meshPtr_; }
    //- The category record of the given top-level block.
    static const selectionInfo& record(vtkPV3Vesk& c, int blockNo)
    {
        // The element is a pointer, dereferenced here with no check on it or on the index, so
        // blockNo must name an existing block.
        return *c.selectionInfos()[blockNo];
    }
    static const labelList& selectedRegionDatasetIds(vtkPV3Vesk& c)
    {
        return c.selectedRegionDatasetIds_;
    }
    static const labelList& superCells(vtkPV3Vesk& c) { return c.superCells_; }
    static const labelList& addPointCellLabels(vtkPV3Vesk& c) { return c.addPointCellLabels_; }
    static const List<labelList>& superCellZonesCells(vtkPV3Vesk& c)
    {
        return c.superCellZonesCells_;
    }
    static const List<labelList>& superCellSetCells(vtkPV3Vesk& c)
    {
        return c.superCellSetCells_;
    }
    //- The labels the converter lists for one render view.
    static List<vtkTextActor*> patchTextActors(vtkPV3Vesk& c, vtkRenderer* renderer)
    {
        List<vtkTextActor*> actors;
        // The search goes on after a match, so the labels of several entries for one renderer are
        // joined in order; a renderer without an entry gives an empty list.
        for (const vtkPV3Vesk::viewLabels& view : c.patchTextActorsPtrs_)
        {
            if (view.renderer == renderer)
            {
                actors.insert(actors.end(), view.actors.begin(), view.actors.end());
            }
        }
        // The list copies pointers only and keeps no actor alive.
        return actors;
    }
    //- The number of render views the converter lists labels for (closed ones included).
    static std::size_t nLabelledViews(vtkPV3Vesk& c) { return c.patchTextActorsPtrs_.size(); }
    static const wordList& cloudNames(vtkPV3Vesk& c) { return c.cloudNames_; }

    // Class-level operations
    static word getFirstWord(const char* text) { return vtkPV3Vesk::getFirstWord(text); }
    static stringList getSelectedArrayEntries(vtkDataArraySelection* select, bool firstWord)
    {
        return vtkPV3Vesk::getSelectedArrayEntries(select, firstWord);
    }
    // Changes the selection the test passes in; names is only read.
    static void setSelectedArrayEntries(vtkDataArraySelection* select, const stringList& names)
    {
        vtkPV3Vesk::setSelectedArrayEntries(select, names);
    }
    static void AddToBlock
    (
        vtkMultiBlockDataSet* output,
        const selectionInfo& selector,
        label datasetNo,
        vtkDataSet* dataset,
        const string& datasetName
    )
    {
        vtkPV3Vesk::AddToBlock(output, selector, datasetNo, dataset, datasetName);
    }
    static vtkDataSet* GetDataSetFromBlock
    (
        vtkMultiBlockDataSet* output,
        const selectionInfo& selector,
        label datasetNo
    )
    {
        return vtkPV3Vesk::GetDataSetFromBlock(output, selector, datasetNo);
    }
    static label GetNumberOfDataSets(vtkMultiBlockDataSet* output, const selectionInfo& selector)
    {
        return vtkPV3Vesk::GetNumberOfDataSets(output, selector);
    }
};

} // namespace Vesk
