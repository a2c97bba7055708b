// A converter on a case written by the test, driven pass by pass the way the reader drives it,
// with access to the converter's private state and helpers to look at its output.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "../testAccess.h"
#include "caseWriter.h"
#include "scratchDir.h"
#include "vtkPV3VeskReader.h"

#include "vtkCell.h"
#include "vtkCompositeDataSet.h"
#include "vtkDataArraySelection.h"
#include "vtkDataSet.h"
#include "vtkInformation.h"
#include "vtkMultiBlockDataSet.h"
#include "vtkSmartPointer.h"

namespace meshTests
{

using Access = Vesk::vtkPV3VeskTestAccess;

//- The block numbers of the output layout.
enum Block
{
    unzoned, patches, lagrangian, cellZone, faceZone, pointZone, cellSet, faceSet, pointSet
};

using TempCase = testSupport::scratchDir;

//- A case with a control dictionary and the given mesh in constant.
inline caseWriter::CaseWriter writeCase(const TempCase& tc, const caseWriter::Mesh& mesh)
{
    caseWriter::CaseWriter cw(tc.dir());
    cw.writeControlDict();
    cw.writeMesh(mesh);
    return cw;
}

//- A converter with its own reader, constructed and catalogued as on a first information pass.
class Converter
{
public:
    explicit Converter(const std::string& fileName, int includeSets = 0, int includeZones = 0)
    :
        reader_(vtkSmartPointer<vtkPV3VeskReader>::Take(vtkPV3VeskReader::New()))
    {
        reader_->SetIncludeSets(includeSets);
        reader_->SetIncludeZones(includeZones);
        converter_ = std::make_unique<Vesk::vtkPV3Vesk>(fileName.c_str(), reader_, nullptr);
        converter_->UpdateInformation();
    }

    //- A file in the case directory: only its directory counts, it need not exist.
    static std::string caseFile(const TempCase& tc) { return tc.path("case.vesk"); }

    Vesk::vtkPV3Vesk& operator*() { return *converter_; }
    Vesk::vtkPV3Vesk* operator->() { return converter_.get(); }
    vtkPV3VeskReader* reader() { return reader_; }

    //- The texts of the entries of a selection list, in list order.
    static std::vector<std::string> entries(vtkDataArraySelection* select)
    {
        std::vector<std::string> names;
        for (int i = 0; i < select->GetNumberOfArrays(); ++i)
        {
            names.push_back(select->GetArrayName(i));
        }
        return names;
    }
    //- The texts of the enabled entries, in list order.
    static std::vector<std::string> enabled(vtkDataArraySelection* select)
    {
        std::vector<std::string> names;
        for (int i = 0; i < select->GetNumberOfArrays(); ++i)
        {
            if (select->GetArraySetting(i))
            {
                names.push_back(select->GetArrayName(i));
            }
        }
        return names;
    }

    std::vector<std::string> regions() { return entries(reader_->GetRegionSelection()); }

    void enableRegions(std::initializer_list<const char*> names)
    {
        for (const char* name : names)
        {
            ASSERT_TRUE(reader_->GetRegionSelection()->ArrayExists(name)) << name;
            reader_->GetRegionSelection()->EnableArray(name);
        }
    }

    //- A data pass into a fresh output.
    vtkSmartPointer<vtkMultiBlockDataSet> update()
    {
        auto output = vtkSmartPointer<vtkMultiBlockDataSet>::New();
        converter_->Update(output);
        return output;
    }

    //- The (start, size) of a category record.
    std::pair<int, int> record(Block blockNo)
    {
        const auto& info = Access::record(*converter_, blockNo);
        return {info.start(), info.size()};
    }

private:
    // Declared first: the converter refers to its reader until it is gone.
    vtkSmartPointer<vtkPV3VeskReader> reader_;
    std::unique_ptr<Vesk::vtkPV3Vesk> converter_;
};


// * * * * * * * * * * * * * * * * Output helpers * * * * * * * * * * * * * //

inline vtkMultiBlockDataSet* categoryBlock(vtkMultiBlockDataSet* output, Block blockNo)
{
    return blockNo < int(output->GetNumberOfBlocks())
      ? vtkMultiBlockDataSet::SafeDownCast(output->GetBlock(blockNo))
      : nullptr;
}

//- The NAME of child i of a block, "" when it has none.
inline std::string childName(vtkMultiBlockDataSet* block, unsigned i)
{
    if (!block->HasMetaData(i))
    {
        return "";
    }
    const char* name = block->GetMetaData(i)->Get(vtkCompositeDataSet::NAME());
    return name ? name : "";
}

//- The names of the data sets of a category block, in data set order.
inline std::vector<std::string> dataSetNames(vtkMultiBlockDataSet* output, Block blockNo)
{
    std::vector<std::string> names;
    if (vtkMultiBlockDataSet* block = categoryBlock(output, blockNo))
    {
        for (unsigned i = 0; i < block->GetNumberOfBlocks(); ++i)
        {
            names.push_back(childName(block, i));
        }
    }
    return names;
}

template<class DataSetType = vtkDataSet>
DataSetType* dataSet(vtkMultiBlockDataSet* output, Block blockNo, unsigned datasetNo)
{
    vtkMultiBlockDataSet* block = categoryBlock(output, blockNo);
    return block && datasetNo < block->GetNumberOfBlocks()
      ? DataSetType::SafeDownCast(block->GetBlock(datasetNo))
      : nullptr;
}

//- The point ids of a cell.
inline std::vector<vtkIdType> cellPoints(vtkDataSet* ds, vtkIdType celli)
{
    vtkCell* cell = ds->GetCell(celli);
    std::vector<vtkIdType> ids;
    for (vtkIdType k = 0; k < cell->GetNumberOfPoints(); ++k)
    {
        ids.push_back(cell->GetPointId(k));
    }
    return ids;
}

inline caseWriter::Point pointOf(vtkDataSet* ds, vtkIdType pointi)
{
    double x[3];
    ds->GetPoint(pointi, x);
    return {x[0], x[1], x[2]};
}

//- Expects two points to agree to single precision.
inline void expectNear(const caseWriter::Point& a, const caseWriter::Point& b)
{
    for (int d = 0; d < 3; ++d)
    {
        EXPECT_NEAR(a[d], b[d], 1e-6) << "component " << d;
    }
}

inline caseWriter::Point toPoint(const Vesk::point& p) { return {p.x(), p.y(), p.z()}; }

template<class T>
std::vector<T> toVector(const Vesk::List<T>& list) { return {list.begin(), list.end()}; }

} // namespace meshTests
