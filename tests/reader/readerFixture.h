// Shared pieces of the reader tests: case directories written by the case writer, a window that
// collects VTK's reports, and access to the reader's pipeline passes.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "caseWriter.h"
#include "vtkPV3VeskReader.h"

#include "vtkInformation.h"
#include "vtkInformationVector.h"
#include "vtkLogger.h"
#include "vtkMultiBlockDataSet.h"
#include "vtkObjectFactory.h"
#include "vtkOutputWindow.h"
#include "vtkSmartPointer.h"

namespace readerTests
{

// A fresh directory below the test temporary directory, removed with the object.
class TempDir
{
public:
    explicit TempDir(const std::string& name)
    : path_(std::filesystem::path(testing::TempDir()) / ("readerTests_" + name))
    {
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~TempDir() { std::filesystem::remove_all(path_); }

    std::string str() const { return path_.string(); }
    std::string operator/(const std::string& rel) const { return (path_ / rel).string(); }

private:
    std::filesystem::path path_;
};

// A 2x2x2 box with the six patches of caseWriter::hexBox, and a uniform p in each time directory
// whose value is the time's position (1 for the first), so that a test sees which time was read.
inline caseWriter::Mesh writeBoxCase(const std::string& dir, const std::vector<std::string>& times)
{
    const caseWriter::Mesh mesh = caseWriter::hexBox(2, 2, 2);
    caseWriter::CaseWriter w(dir);
    w.writeControlDict();
    w.writeMesh(mesh);
    std::vector<caseWriter::CaseWriter::PatchValue> boundary;
    for (const caseWriter::Patch& patch : mesh.patches)
    {
        boundary.push_back({patch.name, "zeroGradient", false, false, {}});
    }
    for (std::size_t i = 0; i < times.size(); ++i)
    {
        w.writeField(times[i], {"volScalarField", "p", 1, true, {double(i + 1)}, boundary});
    }
    return mesh;
}

// The file a user opens: only its directory, the case directory, counts, so it need not exist.
inline std::string caseFile(const std::string& caseDir)
{
    return caseDir + "/case.vesk";
}

// Takes VTK's reports (debug traces, errors, warnings) while it is the output window.
class CapturingOutputWindow : public vtkOutputWindow
{
public:
    static CapturingOutputWindow* New();
    vtkTypeMacro(CapturingOutputWindow, vtkOutputWindow);

    void DisplayText(const char* text) override { text_ += text; }
    void DisplayErrorText(const char* text) override { text_ += text; }
    void DisplayWarningText(const char* text) override { text_ += text; }
    void DisplayGenericWarningText(const char* text) override { text_ += text; }
    void DisplayDebugText(const char* text) override { text_ += text; }

    const std::string& text() const { return text_; }
    void clear() { text_.clear(); }

private:
    std::string text_;
};

inline vtkStandardNewMacro(CapturingOutputWindow);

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

} // namespace readerTests
