/*
 * Runs a case converter inside VTK's two pipeline passes. Setters and selection lists only store a
 * value and mark the reader modified, which makes the pipeline run again; no case is read there.
 * The information pass creates, replaces or refreshes the converter for the current file name and
 * publishes the times. The data pass then hands it the piece and time and lets it fill the
 * multi-block output, so it relies on the information pass having run first. Exceptions from the
 * converter's work in both passes are turned into VTK errors, and patch labels are put into the
 * views that a registered function lists.
 */
#include "vtkPV3VeskReader.h"
#include "vtkPV3VeskReaderViews.h"

#include "vtkPV3Vesk.h"

#include "vtkCallbackCommand.h"
#include "vtkDataArraySelection.h"
#include "vtkExecutive.h"
#include "vtkInformation.h"
#include "vtkInformationVector.h"
#include "vtkMultiBlockDataSet.h"
#include "vtkObjectFactory.h"
#include "vtkStreamingDemandDrivenPipeline.h"

#include <cstring>
#include <exception>
#include <iostream>
#include <memory>

// Asks the object factory first: the plugin registers one that makes readers by class name.
vtkObjectFactoryNewMacro(vtkPV3VeskReader);

namespace
{

// One pointer shared by every reader in the process. It stays null until a function is registered,
// and a null pointer means that there are no views to label.
vtkPV3VeskRenderViewsFunction renderViewsFunction = nullptr;

// Without a registered function the result is an empty list, so callers can loop over it with no
// check of their own.
std::vector<vtkRenderer*> renderViews(vtkPV3VeskReader* reader)
{
    return renderViewsFunction ? renderViewsFunction(reader) : std::vector<vtkRenderer*>();
}

// The accessors of the int switches: VTK's set/get macros, with the trace texts of this reader.
void setSwitch(vtkPV3VeskReader* reader, const char* name, int& member, int value)
{
    // The trace comes before the comparison, so a call that changes nothing still shows in the
    // debug output.
    vtkDebugWithObjectMacro(reader, << "setting " << name << " to " << value);
    // Modified() makes the pipeline run again, so setting the value already held must not reach
    // it: a proxy that pushes an unchanged switch would otherwise cause another conversion.
    if (member != value)
    {
        member = value;
        reader->Modified();
    }
}

// Takes the value by copy and only traces it, so it never marks the reader modified and can be
// called from within a pass.
int getSwitch(vtkPV3VeskReader* reader, const char* name, int value)
{
    vtkDebugWithObjectMacro(reader, << "returning " << name << " of " << value);
    return value;
}

// Streaming a null char pointer is undefined behaviour, and the file name is null until one is
// set, so the trace and error texts go through here.
const char* orNull(const char* text)
{
    return text ? text : "(null)";
}

// The converter reports a broken case by throwing; a pass reports it as a VTK error and fails,
// and the reader stays usable for a later pass on a repaired case. The toolkit's own errors name
// the file they come from; anything else (memory running out in a step that reads no file) is
// told with the case it happened in.
template<class Step>
bool contained(vtkPV3VeskReader* reader, Step&& step)
{
    // Shared by the last two handlers, whose messages do not say which case was being read; it
    // always returns false, so a handler can return its result directly.
    const auto failed = [reader](const char* what)
    {
        vtkErrorWithObjectMacro
        (
            reader, << "reading the case of " << orNull(reader->GetFileName()) << " failed: " << what
        );
        return false;
    };
    try
    {
        // Whatever the step changed before it threw stays changed. If the converter is made and
        // its first scan then fails, the converter is kept, and the next information pass updates
        // it instead of making another.
        step();
        return true;
    }
    catch (const Vesk::error& err)
    {
        // The first handler that matches wins, so this one has to stay ahead of the general one to
        // report the toolkit's text without the added prefix.
        vtkErrorWithObjectMacro(reader, << err.what());
        return false;
    }
    catch (const std::exception& err)
    {
        return failed(err.what());
    }
    catch (...)
    {
        // Nothing thrown by the step may pass beyond this point into the pipeline code that called
        // the reader, hence the handler for types that are not standard exceptions.
        return failed("an exception of an unknown type");
    }
}

// Lets the debug output cope with a port that has no data object yet, as before the first update.
void printOr(vtkObjectBase* object, const char* none)
{
    if (object)
    {
        object->Print(std::cout);
    }
    else
    {
        std::cout << none;
    }
}

// The state of the output port that both passes print under the converter's debug switch.
void printOutputPort(vtkAlgorithm* algorithm)
{
    vtkInformation* portInfo = algorithm->GetOutputPortInformation(0);
    portInfo->Print(std::cout);
    printOr(portInfo->Get(vtkDataObject::DATA_OBJECT()), "no output\n");
    printOr(algorithm->GetExecutive()->GetOutputData(0), "no output\n");
}

} // namespace

// Replaces the function for all readers at once; passing null returns to the state without views.
// Labels already in a view are not touched until the next update.
void vtkPV3VeskReaderSetRenderViews(vtkPV3VeskRenderViewsFunction listRenderers)
{
    renderViewsFunction = listRenderers;
}

// The values set here hold for a reader made directly in code; under ParaView the proxy's defaults
// replace them. UpdateGUI and UpdateGUIOld start equal so that a first data pass without a proxy
// does not count as a toggle. No converter is made yet, because there is no file name to open.
vtkPV3VeskReader::vtkPV3VeskReader()
{
    vtkDebugMacro(<< "Constructor");

    SetNumberOfInputPorts(0);

    FileName = nullptr;
    veskData_ = nullptr;
    CacheMesh = 0;
    UpdateGUI = 1;
    UpdateGUIOld = 1;
    TimeStep = 0;
    TimeStepRange[0] = 0;
    TimeStepRange[1] = 0;
    ShowPatchNames = 0;
    KeepPolyhedra = 0;
    CaseType = 0;
    ExtrapolateWalls = 0;
    IncludeSets = 0;
    IncludeZones = 0;

    // New() hands over one reference for each list, which the destructor gives back with Delete().
    TimeSelection = vtkDataArraySelection::New();
    RegionSelection = vtkDataArraySelection::New();
    VolFieldSelection = vtkDataArraySelection::New();
    PointFieldSelection = vtkDataArraySelection::New();
    LagrangianFieldSelection = vtkDataArraySelection::New();

    SelectionObserver = vtkCallbackCommand::New();
    SelectionObserver->SetCallback(&vtkPV3VeskReader::SelectionModifiedCallback);
    // The callback is a static function and finds its reader through this pointer. It is not
    // reference counted, so the observer must be taken off the lists before the reader is gone.
    SelectionObserver->SetClientData(this);

    // All five lists share one observer, so a tick in any of them marks the reader modified and
    // leads to a new update.
    for (vtkDataArraySelection* selection :
         {TimeSelection, RegionSelection, VolFieldSelection, PointFieldSelection,
          LagrangianFieldSelection})
    {
        selection->AddObserver(vtkCommand::ModifiedEvent, SelectionObserver, 0.0);
    }
}

vtkPV3VeskReader::~vtkPV3VeskReader()
{
    vtkDebugMacro(<< "Deconstructor");

    // The converter takes its labels out of the views.
    delete veskData_;
    delete[] FileName;

    // A list may be held by others beyond the reader's life. Without this step a later change to
    // it would call back into a destroyed reader.
    for (vtkDataArraySelection* selection :
         {TimeSelection, RegionSelection, VolFieldSelection, PointFieldSelection,
          LagrangianFieldSelection})
    {
        selection->RemoveObserver(SelectionObserver);
    }
    SelectionObserver->Delete();

    TimeSelection->Delete();
    RegionSelection->Delete();
    VolFieldSelection->Delete();
    PointFieldSelection->Delete();
    LagrangianFieldSelection->Delete();
}

// Keeps its own copy of the name and leaves the converter alone. Whether the new name means
// another case is decided in the next information pass, which compares directories: going from
// /c/a.vesk to /c/b.vesk marks the reader modified but keeps the converter.
void vtkPV3VeskReader::SetFileName(const char* name)
{
    vtkDebugMacro(<< "setting FileName to " << orNull(name));
    if (FileName == nullptr && name == nullptr)
    {
        return;
    }
    // Equal text returns before the old buffer is freed, which also covers a caller that passes
    // back the pointer it got from GetFileName().
    if (FileName && name && strcmp(FileName, name) == 0)
    {
        return;
    }
    delete[] FileName;
    // Cleared at once, so that a null name, or an allocation below that throws, does not leave a
    // pointer to freed memory.
    FileName = nullptr;
    if (name)
    {
        // One more than the length, for the terminating zero that strcpy writes.
        FileName = new char[strlen(name) + 1];
        strcpy(FileName, name);
    }
    Modified();
}

// Returns the reader's own buffer, not a copy. It is null before a name is set, and a later
// SetFileName with a different name frees it.
char* vtkPV3VeskReader::GetFileName()
{
    vtkDebugMacro(<< "returning FileName of " << orNull(FileName));
    return FileName;
}

// The value itself has no meaning: the data pass only looks at whether it differs from the one of
// the last successful pass, so going from 1 to 0 asks for a refresh just as 0 to 1 does.
void vtkPV3VeskReader::SetUpdateGUI(int value) { setSwitch(this, "UpdateGUI", UpdateGUI, value); }
int vtkPV3VeskReader::GetUpdateGUI() { return getSwitch(this, "UpdateGUI", UpdateGUI); }
void vtkPV3VeskReader::SetCacheMesh(int value) { setSwitch(this, "CacheMesh", CacheMesh, value); }
int vtkPV3VeskReader::GetCacheMesh() { return getSwitch(this, "CacheMesh", CacheMesh); }

void vtkPV3VeskReader::SetExtrapolateWalls(int value)
{
    setSwitch(this, "ExtrapolateWalls", ExtrapolateWalls, value);
}

int vtkPV3VeskReader::GetExtrapolateWalls()
{
    return getSwitch(this, "ExtrapolateWalls", ExtrapolateWalls);
}

void vtkPV3VeskReader::SetIncludeSets(int value)
{
    setSwitch(this, "IncludeSets", IncludeSets, value);
}

int vtkPV3VeskReader::GetIncludeSets() { return getSwitch(this, "IncludeSets", IncludeSets); }

void vtkPV3VeskReader::SetIncludeZones(int value)
{
    setSwitch(this, "IncludeZones", IncludeZones, value);
}

int vtkPV3VeskReader::GetIncludeZones() { return getSwitch(this, "IncludeZones", IncludeZones); }

void vtkPV3VeskReader::SetShowPatchNames(int value)
{
    setSwitch(this, "ShowPatchNames", ShowPatchNames, value);
}

int vtkPV3VeskReader::GetShowPatchNames()
{
    return getSwitch(this, "ShowPatchNames", ShowPatchNames);
}

void vtkPV3VeskReader::SetKeepPolyhedra(int value)
{
    setSwitch(this, "KeepPolyhedra", KeepPolyhedra, value);
}

int vtkPV3VeskReader::GetKeepPolyhedra()
{
    return getSwitch(this, "KeepPolyhedra", KeepPolyhedra);
}

void vtkPV3VeskReader::SetCaseType(int value) { setSwitch(this, "CaseType", CaseType, value); }
int vtkPV3VeskReader::GetCaseType() { return getSwitch(this, "CaseType", CaseType); }

void vtkPV3VeskReader::SetTimeStep(int value) { setSwitch(this, "TimeStep", TimeStep, value); }
int vtkPV3VeskReader::GetTimeStep() { return getSwitch(this, "TimeStep", TimeStep); }

void vtkPV3VeskReader::SetTimeStepRange(int first, int last)
{
    vtkDebugMacro(<< "setting TimeStepRange to (" << first << "," << last << ")");
    // Either end differing is enough, and both are stored before the single Modified() call, so
    // observers never see half of a new range.
    if (TimeStepRange[0] != first || TimeStepRange[1] != last)
    {
        TimeStepRange[0] = first;
        TimeStepRange[1] = last;
        Modified();
    }
}

void vtkPV3VeskReader::SetTimeStepRange(const int range[2])
{
    SetTimeStepRange(range[0], range[1]);
}

// Gives direct access to the two stored ints. Writing through the pointer would bypass the
// comparison and Modified() in SetTimeStepRange.
int* vtkPV3VeskReader::GetTimeStepRange()
{
    vtkDebugMacro(<< "returning TimeStepRange pointer " << TimeStepRange);
    return TimeStepRange;
}

void vtkPV3VeskReader::GetTimeStepRange(int& first, int& last)
{
    first = TimeStepRange[0];
    last = TimeStepRange[1];
    vtkDebugMacro(<< "returning TimeStepRange = (" << first << "," << last << ")");
}

void vtkPV3VeskReader::GetTimeStepRange(int* range)
{
    GetTimeStepRange(range[0], range[1]);
}

// The five accessors of one selection list; each traces its own name, except the count, which
// traces countTrace (for the time list "GetNumberOf TimeArrays", with a blank).
#define vtkPV3VeskSelectionAccessors(L, countTrace)                                            \
    vtkDataArraySelection* vtkPV3VeskReader::Get##L##Selection()                               \
    {                                                                                          \
        vtkDebugMacro(<< "Get" #L "Selection");                                                \
        return L##Selection;                                                                   \
    }                                                                                          \
    int vtkPV3VeskReader::GetNumberOf##L##Arrays()                                             \
    {                                                                                          \
        vtkDebugMacro(<< countTrace);                                                          \
        return L##Selection->GetNumberOfArrays();                                              \
    }                                                                                          \
    const char* vtkPV3VeskReader::Get##L##ArrayName(int index)                                 \
    {                                                                                          \
        vtkDebugMacro(<< "Get" #L "ArrayName");                                                \
        return L##Selection->GetArrayName(index);                                              \
    }                                                                                          \
    int vtkPV3VeskReader::Get##L##ArrayStatus(const char* name)                                \
    {                                                                                          \
        vtkDebugMacro(<< "Get" #L "ArrayStatus");                                              \
        return L##Selection->ArrayIsEnabled(name);                                             \
    }                                                                                          \
    void vtkPV3VeskReader::Set##L##ArrayStatus(const char* name, int status)                   \
    {                                                                                          \
        vtkDebugMacro(<< "Set" #L "ArrayStatus");                                              \
        if (status)                                                                            \
        {                                                                                      \
            L##Selection->EnableArray(name);                                                   \
        }                                                                                      \
        else                                                                                   \
        {                                                                                      \
            L##Selection->DisableArray(name);                                                  \
        }                                                                                      \
    }

// For Time this expands to GetTimeSelection, GetNumberOfTimeArrays, GetTimeArrayName,
// GetTimeArrayStatus and SetTimeArrayStatus. The first argument must match both the member's
// prefix and the name used by the proxy definition. Enabling a name that the list does not hold
// adds it, so a selection can be set before the first scan has listed anything.
vtkPV3VeskSelectionAccessors(Time, "GetNumberOf TimeArrays")
vtkPV3VeskSelectionAccessors(Region, "GetNumberOfRegionArrays")
vtkPV3VeskSelectionAccessors(VolField, "GetNumberOfVolFieldArrays")
vtkPV3VeskSelectionAccessors(PointField, "GetNumberOfPointFieldArrays")
vtkPV3VeskSelectionAccessors(LagrangianField, "GetNumberOfLagrangianFieldArrays")

#undef vtkPV3VeskSelectionAccessors

void vtkPV3VeskReader::SelectionModifiedCallback(vtkObject*, unsigned long, void* clientdata, void*)
{
    static_cast<vtkPV3VeskReader*>(clientdata)->SelectionModified();
}

// A change in a list alters only the list's own modification time, which the pipeline does not
// look at; passing it on to the reader is what triggers the next update.
void vtkPV3VeskReader::SelectionModified()
{
    vtkDebugMacro(<< "SelectionModified");
    Modified();
}

// Publishes the times and refreshes the lists without filling the output. A return of 0 makes the
// pipeline stop with a failure, while a case directory that cannot be opened returns 1 with no
// times, so that the data pass still runs and empties the output.
int vtkPV3VeskReader::RequestInformation
(
    vtkInformation*,
    vtkInformationVector**,
    vtkInformationVector* outputVector
)
{
    vtkDebugMacro(<< "RequestInformation");
    if (Vesk::vtkPV3Vesk::debug)
    {
        std::cout << "REQUEST_INFORMATION\n";
    }

    if (!FileName)
    {
        vtkErrorMacro(<< "FileName has to be specified!");
        return 0;
    }

    const int nInfo = outputVector->GetNumberOfInformationObjects();
    if (Vesk::vtkPV3Vesk::debug)
    {
        printOutputPort(this);
        std::cout << "requestInfo with " << nInfo << " items:\n";
        for (int infoI = 0; infoI < nInfo; ++infoI)
        {
            outputVector->GetInformationObject(infoI)->Print(std::cout);
        }
    }

    vtkInformation* outInfo = outputVector->GetInformationObject(0);

    // The pass reads the case's time directories once, however many files it looks for in them.
    const Vesk::diskSnapshot snapshot;

    // Another directory is another case, whose converter the next steps make; a bare name
    // stays with the working directory it was opened in.
    if (veskData_ && veskData_->fileDirectory() != Vesk::vtkPV3Vesk::fileDirectoryOf(FileName))
    {
        // Compares directories, not file names, so another file in the same directory keeps the
        // converter and what it holds.
        vtkDebugMacro(<< "RequestInformation: another case directory");
        dropConverter();
    }

    // A case that cannot be opened is reported once, as what it is; the lists keep the user's
    // choices for the case that a corrected name opens, and the output stays empty.
    if (!veskData_)
    {
        // Checked only while there is no converter, before the attempt to make one. A converter
        // that already exists reports its troubles by throwing from the scan below.
        const Vesk::string problem =
            Vesk::vtkPV3Vesk::caseDirectoryError(Vesk::vtkPV3Vesk::caseDirectoryOf(FileName));
        if (!problem.empty())
        {
            vtkErrorMacro(<< problem);
            const double noTimes = 0;
            // Both keys may still hold the times of the case opened before, so the list is
            // overwritten and the range removed.
            outInfo->Set(vtkStreamingDemandDrivenPipeline::TIME_STEPS(), &noTimes, 0);
            outInfo->Remove(vtkStreamingDemandDrivenPipeline::TIME_RANGE());
            return 1;
        }
    }

    int nTimeSteps = 0;
    std::unique_ptr<double[]> timeSteps;
    // The converter's construction, its scan and the fetching of the times share one guard, since
    // each may throw; the count and the array are declared outside because they are used after it.
    const bool scanned = contained(this, [&]()
    {
        if (!veskData_)
        {
            vtkDebugMacro(<< "RequestInformation: creating veskData_");
            vtkMultiBlockDataSet* output =
                vtkMultiBlockDataSet::SafeDownCast(outInfo->Get(vtkDataObject::DATA_OBJECT()));
            // If the constructor throws, nothing is assigned: the pointer stays null and the next
            // pass tries again from the directory check.
            veskData_ = new Vesk::vtkPV3Vesk(FileName, this, output);
        }
        else
        {
            vtkDebugMacro(<< "RequestInformation: updating information");
        }
        // Runs for a new converter as well as for an old one, so both reach the time query freshly
        // scanned.
        veskData_->UpdateInformation();
        // The call also fills in nTimeSteps, and the returned array is released with delete[] by
        // the unique_ptr at the end of the pass.
        timeSteps.reset(veskData_->timeSteps(nTimeSteps));
    });
    if (!scanned)
    {
        return 0;
    }

    // Pieces are asked for, so that a parallel run does not read the case on every process.
    outInfo->Set(vtkAlgorithm::CAN_HANDLE_PIECE_REQUEST(), 1);

    // A null array would remove the key; an empty case still publishes an empty list.
    const double noTimes = 0;
    // The information object copies the values, so the local array may go out of scope afterwards.
    outInfo->Set
    (
        vtkStreamingDemandDrivenPipeline::TIME_STEPS(),
        nTimeSteps ? timeSteps.get() : &noTimes,
        nTimeSteps
    );

    if (nTimeSteps)
    {
        // Takes the first and last entries and so relies on ascending times: 0, 0.5 and 2 give the
        // range 0 to 2, and a single time 5 gives 5 to 5.
        const double timeRange[2] = {timeSteps[0], timeSteps[nTimeSteps - 1]};
        if (Vesk::vtkPV3Vesk::debug)
        {
            std::cout << "nTimeSteps " << nTimeSteps << "\n"
                << "timeRange " << timeRange[0] << " to " << timeRange[1] << "\n";
            for (int stepI = 0; stepI < nTimeSteps; ++stepI)
            {
                std::cout << "step[" << stepI << "] = " << timeSteps[stepI] << "\n";
            }
        }
        outInfo->Set(vtkStreamingDemandDrivenPipeline::TIME_RANGE(), timeRange, 2);
    }
    else
    {
        // The range of an earlier scan must not outlive the times it came from.
        outInfo->Remove(vtkStreamingDemandDrivenPipeline::TIME_RANGE());
    }

    return 1;
}

// Fills the output for the requested piece and time, or restores the last result when only the
// lists were to be refreshed. It needs the converter that the information pass makes and does not
// make one itself.
int vtkPV3VeskReader::RequestData
(
    vtkInformation*,
    vtkInformationVector**,
    vtkInformationVector* outputVector
)
{
    vtkDebugMacro(<< "RequestData");

    if (!FileName)
    {
        vtkErrorMacro(<< "FileName has to be specified!");
        return 0;
    }

    const int nInfo = outputVector->GetNumberOfInformationObjects();
    if (Vesk::vtkPV3Vesk::debug)
    {
        std::cout << "requestData with " << nInfo << " items\n";
        for (int infoI = 0; infoI < nInfo; ++infoI)
        {
            outputVector->GetInformationObject(infoI)->Print(std::cout);
        }
    }

    vtkInformation* outInfo = outputVector->GetInformationObject(0);
    vtkMultiBlockDataSet* output =
        vtkMultiBlockDataSet::SafeDownCast(outInfo->Get(vtkDataObject::DATA_OBJECT()));

    if (Vesk::vtkPV3Vesk::debug)
    {
        printOutputPort(this);
        outInfo->Print(std::cout);
        if (output)
        {
            output->Print(std::cout);
            output->GetInformation()->Print(std::cout);
        }
        else
        {
            std::cout << "no data_object\n";
        }
    }

    if (!output)
    {
        vtkErrorMacro(<< "RequestData: the output is no multi-block data set");
        // The cast gives null both for a missing data object and for one of another type;
        // everything below writes blocks, so the pass ends here.
        return 0;
    }

    // Only a case that could not be opened leaves the converter missing: the information pass
    // has reported why, and the output stays empty.
    if (!veskData_)
    {
        // Clears blocks left from an earlier case, and returning 1 avoids reporting the same
        // problem a second time.
        output->Initialize();
        return 1;
    }

    const Vesk::diskSnapshot snapshot;

    // A decomposed case is read piece by piece, each its share of the processor directories; a
    // reconstructed one whole on the first piece, the other pieces of a parallel run staying
    // empty rather than repeat it.
    const int piece = outInfo->Get(vtkStreamingDemandDrivenPipeline::UPDATE_PIECE_NUMBER());
    // With four pieces and a reconstructed case, pieces 1 to 3 skip the conversion through the
    // short circuit in the next statement and still count as successful; with a decomposed case
    // all four go on to read.
    const bool otherPiece = piece > 0 && !veskData_->decomposed();
    const bool converted = otherPiece || contained(this, [&]()
    {
        // Piece and time must both reach the converter before Update, which gets only the output
        // as its argument.
        veskData_->setPiece
        (
            piece, outInfo->Get(vtkStreamingDemandDrivenPipeline::UPDATE_NUMBER_OF_PIECES())
        );
        // Not every request names a time, for instance one from a pipeline that is not animated;
        // the converter then keeps the time it has.
        if (outInfo->Has(vtkStreamingDemandDrivenPipeline::UPDATE_TIME_STEP()))
        {
            if (Vesk::vtkPV3Vesk::debug)
            {
                std::cout << "Has UPDATE_TIME_STEPS\n"
                    << "output->GetNumberOfBlocks() = " << output->GetNumberOfBlocks() << "\n";
            }
            veskData_->setTime(outInfo->Get(vtkStreamingDemandDrivenPipeline::UPDATE_TIME_STEP()));
        }

        // A toggled "Update GUI" only refreshes the lists while the output keeps its blocks.
        const bool toggled = UpdateGUIOld != GetUpdateGUI();
        // The pipeline usually empties the output before this pass, so a mere refresh would show
        // nothing. The blocks of the last conversion are put back instead, which also makes the
        // next test skip the conversion.
        if (toggled && output->GetNumberOfBlocks() == 0 && ConvertedOutput)
        {
            output->ShallowCopy(ConvertedOutput);
        }
        // Two cases convert: a pass that was not caused by the toggle, and a toggle with nothing
        // to restore, as in the first pass, where the output is still without blocks.
        if (!toggled || output->GetNumberOfBlocks() == 0)
        {
            // The old data sets go before the new ones are made.
            ConvertedOutput = nullptr;
            veskData_->Update(output);
            ConvertedOutput = vtkSmartPointer<vtkMultiBlockDataSet>::New();
            // A shallow copy shares the data arrays with the output, so keeping it for a later
            // toggle does not double the memory for them.
            ConvertedOutput->ShallowCopy(output);
            // Labels are renewed after the conversion so that they match the patches just read; in
            // a pass that only refreshes the lists they are left as they are.
            if (ShowPatchNames == 1)
            {
                addPatchNamesToView();
            }
            else
            {
                removePatchNamesFromView();
            }
        }
    });
    if (!converted)
    {
        return 0;
    }

    // Recorded only after success. When a pass fails, the old value stays, so a pending toggle is
    // still seen as one by the next pass.
    UpdateGUIOld = GetUpdateGUI();
    return 1;
}

// Needs an existing converter, which RequestData has checked before it gets here. All labels go
// first and are then added view by view, so that no view ends up with two sets.
void vtkPV3VeskReader::addPatchNamesToView()
{
    // A view that no longer shows the reader loses its labels here too.
    veskData_->removeAllPatchNames();
    for (vtkRenderer* renderer : renderViews(this))
    {
        veskData_->addPatchNames(renderer);
    }
}

void vtkPV3VeskReader::removePatchNamesFromView()
{
    veskData_->removeAllPatchNames();
}

// Brings one view into line with the switch outside the pipeline passes, for example when a view
// starts or stops showing the reader. Repeated calls are harmless: labels are added only where
// there are none and removed only where there are some.
void vtkPV3VeskReader::UpdatePatchNamesInView(vtkRenderer* renderer, bool shown)
{
    if (!veskData_ || !renderer)
    {
        return;
    }
    const bool wanted = shown && ShowPatchNames == 1;
    if (wanted && !veskData_->hasPatchNames(renderer))
    {
        // The result is not used, since a failure has already been reported as a VTK error and the
        // view simply stays without labels.
        contained(this, [&]() { veskData_->addPatchNames(renderer); });
    }
    else if (!wanted && veskData_->hasPatchNames(renderer))
    {
        veskData_->removePatchNames(renderer);
    }
}

// Called when the file name points to another directory. Ticked regions and fields are left alone,
// so that equal names stay selected in the new case.
void vtkPV3VeskReader::dropConverter()
{
    delete veskData_;
    veskData_ = nullptr;
    // Otherwise a toggled UpdateGUI in the next data pass could restore the blocks of the old case
    // in place of converting the new one.
    ConvertedOutput = nullptr;
    // The time list names the old case's times by position; the next scan lists the new ones.
    TimeSelection->RemoveAllArrays();
}

// Safe to call at any time in the reader's life: before a converter exists the counts print as 0
// and a missing name as "(none)".
void vtkPV3VeskReader::PrintSelf(ostream& os, vtkIndent indent)
{
    Superclass::PrintSelf(os, indent);
    os << indent << "File name: " << (FileName ? FileName : "(none)") << "\n";
    os << indent << "Number of meshes: " << (veskData_ ? veskData_->numberOfMeshes() : 0) << "\n";
    os << indent << "Number of nodes: " << (veskData_ ? veskData_->numberOfPoints() : 0) << "\n";
    os << indent << "Number of cells: " << (veskData_ ? veskData_->numberOfCells() : 0) << "\n";
    os << indent << "Number of available time steps: "
        << (veskData_ ? veskData_->numberOfAvailableTimes() : 0) << "\n";
    os << indent << "Time step range: " << TimeStepRange[0] << " - " << TimeStepRange[1] << "\n";
    os << indent << "Time step: " << TimeStep << "\n";
    os << indent << "Case type: " << CaseType << "\n";
}

void vtkPV3VeskReader::CollectRevisions(ostream& os)
{
    os << "vtkPV3VeskReader $Revision: 1.2$\n";
}
