// Drives a reader over a case the way ParaView does (file name, information pass, selections,
// data pass) and finds the converted data sets and their arrays in the output.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

#include "caseWriter.h"
#include "scratchDir.h"
#include "../vtkSupport/capturingOutputWindow.h"
#include "vtkPV3VeskReader.h"

#include "vtkCellData.h"
#include "vtkCompositeDataSet.h"
#include "vtkDataArraySelection.h"
#include "vtkDataSet.h"
#include "vtkExecutive.h"
#include "vtkFloatArray.h"
#include "vtkInformation.h"
#include "vtkMultiBlockDataSet.h"
#include "vtkObjectFactory.h"
#include "vtkOutputWindow.h"
#include "vtkPointData.h"
#include "vtkPolyData.h"
#include "vtkSmartPointer.h"

namespace fieldTests
{

using TempCase = testSupport::scratchDir;

using vtkSupport::CapturingOutputWindow;

//- The reader's switches that field tests turn on.
struct Switches
{
    int extrapolateWalls = 0;
    int includeSets = 0;
    int includeZones = 0;
    int caseType = 0;
};

//- A reader on one case.
class ReaderSession
{
public:
    explicit ReaderSession(const std::string& caseDir, Switches switches = {})
    :
        reader_(vtkSmartPointer<vtkPV3VeskReader>::Take(vtkPV3VeskReader::New()))
    {
        // Only the directory of the file name counts; the file need not exist.
        reader_->SetFileName((caseDir + "/case.vesk").c_str());
        reader_->SetExtrapolateWalls(switches.extrapolateWalls);
        reader_->SetIncludeSets(switches.includeSets);
        reader_->SetIncludeZones(switches.includeZones);
        reader_->SetCaseType(switches.caseType);
        reader_->UpdateInformation();
    }

    vtkPV3VeskReader* reader() const { return reader_; }

    void regions(std::initializer_list<const char*> names)
    {
        enable(reader_->GetRegionSelection(), names);
    }
    void volFields(std::initializer_list<const char*> names)
    {
        enable(reader_->GetVolFieldSelection(), names);
    }
    void pointFields(std::initializer_list<const char*> names)
    {
        enable(reader_->GetPointFieldSelection(), names);
    }
    void lagrangianFields(std::initializer_list<const char*> names)
    {
        enable(reader_->GetLagrangianFieldSelection(), names);
    }

    //- The data pass; the executive's result (0 when the pass failed).
    int update() { return reader_->GetExecutive()->Update(); }

    //- The data set of the given name in the given top-level block, or null.
    vtkDataSet* dataSet(unsigned blockNo, const std::string& name) const
    {
        vtkMultiBlockDataSet* output = reader_->GetOutput();
        if (!output || blockNo >= output->GetNumberOfBlocks())
        {
            return nullptr;
        }
        auto* block = vtkMultiBlockDataSet::SafeDownCast(output->GetBlock(blockNo));
        for (unsigned i = 0; block && i < block->GetNumberOfBlocks(); ++i)
        {
            vtkInformation* meta = block->GetMetaData(i);
            const char* setName = meta ? meta->Get(vtkCompositeDataSet::NAME()) : nullptr;
            if (setName && name == setName)
            {
                return vtkDataSet::SafeDownCast(block->GetBlock(i));
            }
        }
        return nullptr;
    }

    vtkDataSet* internalMesh() const { return dataSet(0, "internalMesh"); }
    vtkDataSet* patch(const std::string& name) const { return dataSet(1, name + ":patch"); }

private:
    static void enable(vtkDataArraySelection* select, std::initializer_list<const char*> names)
    {
        for (const char* name : names)
        {
            ASSERT_TRUE(select->ArrayExists(name)) << "no selection entry " << name;
            select->EnableArray(name);
        }
    }

    vtkSmartPointer<vtkPV3VeskReader> reader_;
};

//- How often what occurs in text (the warnings of a pass, say).
inline std::size_t count(const std::string& text, const std::string& what)
{
    std::size_t n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

//- The named float array of cell or point data, or null.
inline vtkFloatArray* cellArray(vtkDataSet* ds, const char* name)
{
    return ds ? vtkFloatArray::SafeDownCast(ds->GetCellData()->GetArray(name)) : nullptr;
}

inline vtkFloatArray* pointArray(vtkDataSet* ds, const char* name)
{
    return ds ? vtkFloatArray::SafeDownCast(ds->GetPointData()->GetArray(name)) : nullptr;
}

//- Component 0 of every tuple.
inline std::vector<double> firstComponents(vtkFloatArray* array)
{
    std::vector<double> values;
    for (vtkIdType i = 0; array && i < array->GetNumberOfTuples(); ++i)
    {
        values.push_back(array->GetComponent(i, 0));
    }
    return values;
}

//- The names of the arrays in order.
inline std::vector<std::string> arrayNames(vtkFieldData* data)
{
    std::vector<std::string> names;
    for (int i = 0; i < data->GetNumberOfArrays(); ++i)
    {
        names.push_back(data->GetArrayName(i));
    }
    return names;
}

//- The id of the data set's point at p, or −1.
inline vtkIdType pointAt(vtkDataSet* ds, const caseWriter::Point& p)
{
    for (vtkIdType i = 0; i < ds->GetNumberOfPoints(); ++i)
    {
        double x[3];
        ds->GetPoint(i, x);
        if (std::abs(x[0] - p[0]) + std::abs(x[1] - p[1]) + std::abs(x[2] - p[2]) < 1e-6)
        {
            return i;
        }
    }
    return -1;
}

//- The average of the points of a cell (a polygon of a surface).
inline caseWriter::Point cellCentre(vtkDataSet* ds, vtkIdType celli)
{
    vtkCell* cell = ds->GetCell(celli);
    caseWriter::Point c{0, 0, 0};
    const vtkIdType n = cell->GetNumberOfPoints();
    for (vtkIdType k = 0; k < n; ++k)
    {
        double x[3];
        ds->GetPoint(cell->GetPointId(k), x);
        for (int d = 0; d < 3; ++d)
        {
            c[d] += x[d]/double(n);
        }
    }
    return c;
}

//- A patch field entry of the case writer.
inline caseWriter::CaseWriter::PatchValue patchField
(
    const std::string& patch,
    const std::string& type,
    std::vector<double> values = {}
)
{
    caseWriter::CaseWriter::PatchValue p;
    p.patch = patch;
    p.type = type;
    p.hasValue = !values.empty();
    p.uniform = values.size() == 1;
    p.values = std::move(values);
    return p;
}

//- A field of the case writer with nonuniform internal values.
inline caseWriter::CaseWriter::Field field
(
    const std::string& cls,
    const std::string& name,
    int nComp,
    std::vector<double> internal,
    std::vector<caseWriter::CaseWriter::PatchValue> boundary
)
{
    caseWriter::CaseWriter::Field f;
    f.cls = cls;
    f.name = name;
    f.nComp = nComp;
    f.internal = std::move(internal);
    f.boundary = std::move(boundary);
    return f;
}

} // namespace fieldTests
