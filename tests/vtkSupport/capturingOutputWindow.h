// An output window that keeps what VTK reports (debug traces, errors, warnings), so that a test
// can look at the reports of a pass.
#pragma once

#include <string>

#include "vtkObjectFactory.h"
#include "vtkOutputWindow.h"

namespace vtkSupport
{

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

} // namespace vtkSupport
