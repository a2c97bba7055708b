// Shared pieces of the reader tests: case directories written by the case writer, a window that
// collects VTK's reports, and access to the reader's pipeline passes.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "caseWriter.h"
#include "scratchDir.h"
#include "../vtkSupport/capturingOutputWindow.h"
#include "vtkPV3VeskReader.h"

#include "vtkCallbackCommand.h"
#include "vtkCellData.h"
#include "vtkCommand.h"
#include "vtkCompositeDataSet.h"
#include "vtkDataArray.h"
#include "vtkDataArraySelection.h"
#include "vtkDataSet.h"
#include "vtkInformation.h"
#include "vtkInformationVector.h"
#include "vtkLogger.h"
#include "vtkMultiBlockDataSet.h"
#include "vtkNew.h"
#include "vtkObjectFactory.h"
#include "vtkOutputWindow.h"
#include "vtkSmartPointer.h"
#include "vtkStreamingDemandDrivenPipeline.h"

namespace readerTests
{

// A scratch directory of the test; the name tells apart several of one test.
class TempDir : public testSupport::scratchDir
{
public:
    explicit TempDir(const std::string& name) : scratchDir(name) {}

    std::string str() const { return dir(); }
    std::string operator/(const std::string& rel) const { return path(rel); }
};

// The six patches of the 2x2x2 box made by writeBoxCase.
inline caseWriter::Mesh boxMesh()
{
    return caseWriter::hexBox(2, 2, 2);
}

// A uniform volume scalar field on the box, zero-gradient on every patch.
inline void writeUniformField
(
    const std::string& dir,
    const std::string& time,
    const std::string& name,
    double value
)
{
    std::vector<caseWriter::CaseWriter::PatchValue> boundary;
    for (const caseWriter::Patch& patch : boxMesh().patches)
    {
        boundary.push_back({patch.name, "zeroGradient", false, false, {}});
    }
    caseWriter::CaseWriter(dir).writeField(time, {"volScalarField", name, 1, true, {value}, boundary});
}

// The box with a uniform p in each time directory whose value is the time's position (1 for the
// first), so that a test sees which time was read.
inline caseWriter::Mesh writeBoxCase(const std::string& dir, const std::vector<std::string>& times)
{
    const caseWriter::Mesh mesh = boxMesh();
    caseWriter::CaseWriter w(dir);
    w.writeControlDict();
    w.writeMesh(mesh);
    for (std::size_t i = 0; i < times.size(); ++i)
    {
        writeUniformField(dir, times[i], "p", double(i + 1));
    }
    return mesh;
}

// The file a user opens: only its directory, the case directory, counts, so it need not exist.
inline std::string caseFile(const std::string& caseDir)
{
    return caseDir + "/case.vesk";
}

using vtkSupport::CapturingOutputWindow;

// Installs a capturing window for the life of a test and restores the previous one.
class CapturedReports
{
public:
    CapturedReports()
    : window_(vtkSmartPointer<CapturingOutputWindow>::New()),
      previous_(vtkOutputWindow::GetInstance()),
      stderrVerbosity_(vtkLogger::GetCurrentVerbosityCutoff())
    {
        vtkOutputWindow::SetInstance(window_);
        // VTK also logs errors to standard error; what is captured is checked instead.
        vtkLogger::SetStderrVerbosity(vtkLogger::VERBOSITY_OFF);
    }
    ~CapturedReports()
    {
        vtkLogger::SetStderrVerbosity(stderrVerbosity_);
        vtkOutputWindow::SetInstance(previous_);
    }

    CapturedReports(const CapturedReports&) = delete;
    void operator=(const CapturedReports&) = delete;

    const std::string& text() const { return window_->text(); }
    void clear() { window_->clear(); }
    bool contains(const std::string& part) const
    {
        return text().find(part) != std::string::npos;
    }

private:
    vtkSmartPointer<CapturingOutputWindow> window_;
    vtkSmartPointer<vtkOutputWindow> previous_;
    vtkLogger::Verbosity stderrVerbosity_;
};

// The texts of the errors that reach the reader's ErrorEvent observers.
class ErrorEvents
{
public:
    explicit ErrorEvents(vtkObject* object)
    {
        callback_->SetClientData(this);
        callback_->SetCallback([](vtkObject*, unsigned long, void* self, void* text)
        {
            static_cast<ErrorEvents*>(self)->texts_.push_back(static_cast<const char*>(text));
        });
        object->AddObserver(vtkCommand::ErrorEvent, callback_);
    }

    const std::vector<std::string>& texts() const { return texts_; }
    bool contain(const std::string& part) const
    {
        for (const std::string& text : texts_)
        {
            if (text.find(part) != std::string::npos)
            {
                return true;
            }
        }
        return false;
    }

private:
    vtkNew<vtkCallbackCommand> callback_;
    std::vector<std::string> texts_;
};

// A reader whose passes a test calls directly, with output information it builds itself.
class PassReader : public vtkPV3VeskReader
{
public:
    static PassReader* New();
    vtkTypeMacro(PassReader, vtkPV3VeskReader);

    using vtkPV3VeskReader::CollectRevisions;
    using vtkPV3VeskReader::RequestData;
    using vtkPV3VeskReader::RequestInformation;
};

inline vtkStandardNewMacro(PassReader);

// One output information object holding a multi-block output, as the executive hands it over.
class OutputVector
{
public:
    OutputVector()
    : vector_(vtkSmartPointer<vtkInformationVector>::New()),
      output_(vtkSmartPointer<vtkMultiBlockDataSet>::New())
    {
        vector_->SetNumberOfInformationObjects(1);
        info()->Set(vtkDataObject::DATA_OBJECT(), output_);
    }

    vtkInformationVector* vector() const { return vector_; }
    vtkInformation* info() const { return vector_->GetInformationObject(0); }
    vtkMultiBlockDataSet* output() const { return output_; }

    int information(PassReader* reader) const
    {
        return reader->RequestInformation(nullptr, nullptr, vector_);
    }
    int data(PassReader* reader) const { return reader->RequestData(nullptr, nullptr, vector_); }

private:
    vtkSmartPointer<vtkInformationVector> vector_;
    vtkSmartPointer<vtkMultiBlockDataSet> output_;
};

inline std::vector<std::string> entries(vtkDataArraySelection* selection)
{
    std::vector<std::string> names;
    for (int i = 0; i < selection->GetNumberOfArrays(); ++i)
    {
        names.push_back(selection->GetArrayName(i));
    }
    return names;
}

inline bool hasEntry(vtkDataArraySelection* selection, const std::string& name)
{
    return selection->ArrayExists(name.c_str()) != 0;
}

// The data set of the given name in the given top-level block, or null.
inline vtkDataSet* dataSetIn(vtkMultiBlockDataSet* output, unsigned blockNo, const std::string& name)
{
    if (blockNo >= output->GetNumberOfBlocks())
    {
        return nullptr;
    }
    auto* block = vtkMultiBlockDataSet::SafeDownCast(output->GetBlock(blockNo));
    for (unsigned i = 0; block && i < block->GetNumberOfBlocks(); ++i)
    {
        vtkInformation* meta = block->GetMetaData(i);
        if (meta && meta->Has(vtkCompositeDataSet::NAME())
         && name == meta->Get(vtkCompositeDataSet::NAME()))
        {
            return vtkDataSet::SafeDownCast(block->GetBlock(i));
        }
    }
    return nullptr;
}

// The value of p in the first cell of the internal mesh, or -1 without one.
inline double firstCellP(vtkMultiBlockDataSet* output)
{
    vtkDataSet* mesh = dataSetIn(output, 0, "internalMesh");
    vtkDataArray* p = mesh ? mesh->GetCellData()->GetArray("p") : nullptr;
    return p && p->GetNumberOfTuples() > 0 ? p->GetComponent(0, 0) : -1;
}

// The time values the last information pass published, and whether it published a range.
inline std::vector<double> publishedTimes(vtkInformation* info)
{
    if (!info->Has(vtkStreamingDemandDrivenPipeline::TIME_STEPS()))
    {
        return {};
    }
    const double* steps = info->Get(vtkStreamingDemandDrivenPipeline::TIME_STEPS());
    const int n = info->Length(vtkStreamingDemandDrivenPipeline::TIME_STEPS());
    return std::vector<double>(steps, steps + n);
}

inline std::vector<double> publishedRange(vtkInformation* info)
{
    if (!info->Has(vtkStreamingDemandDrivenPipeline::TIME_RANGE()))
    {
        return {};
    }
    const double* range = info->Get(vtkStreamingDemandDrivenPipeline::TIME_RANGE());
    return std::vector<double>(range, range + 2);
}

} // namespace readerTests
