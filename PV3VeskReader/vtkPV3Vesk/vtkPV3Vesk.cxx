// The converter's spine: construction, the two pass drivers, counts, selection helpers, output
// layout, time handling and patch-name labels.

#include "vtkPV3Vesk.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>
#include <numeric>
#include <utility>
#include <unordered_map>
#include <unordered_set>

#include "vtkPV3VeskReader.h"

#include "vtkCompositeDataSet.h"
#include "vtkCoordinate.h"
#include "vtkDataArraySelection.h"
#include "vtkDataSet.h"
#include "vtkInformation.h"
#include "vtkMultiBlockDataSet.h"
#include "vtkNew.h"
#include "vtkRenderer.h"
#include "vtkTextActor.h"
#include "vtkTextProperty.h"

// Turns a case directory into a VTK multiblock data set in two passes. The information pass picks
// the case form, refreshes the time list and rebuilds the selection lists, carrying the user's
// region choices over by name; the update pass reads the mesh, converts geometry and then fields,
// and completes the interfaces between pieces. The selectionInfo records serve both: each gives a
// category its range of indices in the region list and its block in the output. The time database
// and the mesh registered in it are shared state, both dropped when the case form changes. Patch
// labels are recorded per view, outside the passes.
const char* const Vesk::vtkPV3Vesk::typeName = "vtkPV3Vesk";
int Vesk::vtkPV3Vesk::debug(Vesk::debug::debugSwitch("vtkPV3Vesk", 0));


namespace
{

//- Calls a function as it goes out of scope, also when an exception leaves it.
template<class Function>
class atScopeEnd
{
public:
    explicit atScopeEnd(Function f) : f_(std::move(f)) {}
    // Destructors are noexcept by default, so a function that lets an exception out here ends the
    // program. Whatever is passed in has to deal with its own errors.
    ~atScopeEnd() { f_(); }
    // A copy would call the function a second time. Deleting the copy constructor also rules out
    // an implicit move, so one object means one call.
    atScopeEnd(const atScopeEnd&) = delete;
    void operator=(const atScopeEnd&) = delete;

private:
    Function f_;
};

// Writes the size and then the elements in brackets: three names give 3(a b c), an empty list
// gives 0(). The separator goes before each element but the first, so none trails.
template<class T>
void writeList(std::ostream& os, const Vesk::List<T>& list)
{
    os << list.size() << '(';
    for (std::size_t i = 0; i < list.size(); ++i)
    {
        os << (i ? " " : "") << list[i];
    }
    os << ')';
}

} // namespace


// * * * * * * * * * * * * * * * * Construction * * * * * * * * * * * * * * //

Vesk::vtkPV3Vesk::vtkPV3Vesk
(
    const char* FileName,
    vtkPV3VeskReader* reader,
    vtkMultiBlockDataSet* output
)
:
    reader_(reader),
    fileDir_(fileDirectoryOf(FileName)),
    output_(output),
    dbPtr_(),
    meshPtr_(nullptr),
    piece_(0),
    nPieces_(1),
    selectInfoVolume_(0, "unzoned"),
    selectInfoPatches_(1, "patches"),
    selectInfoLagrangian_(2, "lagrangian"),
    selectInfoCellZones_(3, "cellZone"),
    selectInfoFaceZones_(4, "faceZone"),
    selectInfoPointZones_(5, "pointZone"),
    selectInfoCellSets_(6, "cellSet"),
    selectInfoFaceSets_(7, "faceSet"),
    selectInfoPointSets_(8, "pointSet"),
    nMesh_(0),
    progressSteps_(0),
    progressDone_(0),
    defaultMesh_(true)
{
    if (debug)
    {
        Info<< "entered Vesk::vtkPV3Vesk::vtkPV3Vesk with " << FileName << endl;
    }

    // Opening /data/cavity/cavity.vesk gives the case directory /data/cavity, which the database
    // below takes as root /data and case name cavity.
    const fileName caseDir = caseDirectoryOf(FileName);
    // The object is still usable without a directory: dbPtr_ stays null, and the methods that need
    // a database test for that. The information pass then empties its lists, timeSteps() returns
    // null, setTime() returns false and numberOfAvailableTimes() returns 0.
    if (!dir(caseDir))
    {
        return;
    }
    casePath_ = caseDir;

    // This first database is for the reconstructed form. selectCaseForm() keeps it if that form is
    // chosen and replaces it with one on processor0 otherwise.
    dbPtr_.reset
    (
        new Time(Time::controlDictName, caseDir.path(), caseDir.name(), "system", "constant")
    );

    if (debug && output_)
    {
        std::cout<< "constructed with output: ";
        output_->Print(std::cout);
    }

    resetCounters();
}


// Deletes the mesh by hand because meshPtr_ is a raw owning pointer, while the database it is
// registered in is released only afterwards, with the members.
Vesk::vtkPV3Vesk::~vtkPV3Vesk()
{
    if (debug)
    {
        Info<< "entered Vesk::vtkPV3Vesk::~vtkPV3Vesk" << endl;
    }

    // The mesh is registered in the time database, so it goes first.
    delete meshPtr_;
    meshPtr_ = nullptr;

    // Labels of a case that is gone must not stay in the views.
    removeAllPatchNames();
}


Vesk::fileName Vesk::vtkPV3Vesk::fileDirectoryOf(const char* FileName)
{
    // Only the directory of the file matters: the file itself need not exist.
    return fileName(FileName).path();
}


Vesk::fileName Vesk::vtkPV3Vesk::caseDirectoryOf(const char* FileName)
{
    const fileName caseDir = fileDirectoryOf(FileName);
    // A bare file name such as cavity.vesk has the path ".", which has no parent or name of its
    // own to split off for the database. The working directory stands in for it.
    return caseDir == "." ? cwd() : caseDir;
}


// Returns an empty string if the case can be opened, or else a message for the user. The directory
// is tested before the control file, so that a mistyped path is reported as such and not as a lack
// of controlDict. Nothing is read or constructed here.
Vesk::string Vesk::vtkPV3Vesk::caseDirectoryError(const fileName& caseDir)
{
    if (!dir(caseDir))
    {
        return "Cannot open the case " + caseDir + ": there is no such directory";
    }
    const fileName controlDict = caseDir/"system"/Time::controlDictName;
    if (!isFile(controlDict))
    {
        return "Cannot open the case " + caseDir + ": it has no " + controlDict
            + " (the case directory is the directory of the file opened)";
    }
    return string();
}


// * * * * * * * * * * * * * * * * Pass drivers * * * * * * * * * * * * * * //

void Vesk::vtkPV3Vesk::UpdateInformation()
{
    if (debug)
    {
        Info<< "entered Vesk::vtkPV3Vesk::UpdateInformation" << '\n'
            << "TimeStep = " << reader_->GetTimeStep() << endl;
    }

    // A warning about the case is given once from one information pass to the next, however
    // often the passes in between come across it.
    warningsGiven_.clear();
    // While this object lives, case warnings raised anywhere below go to warning(), which drops
    // repeats. It is set up before the first step that can raise one, selectCaseForm().
    const caseWarningHandler handler([this](const std::string& message) { warning(message); });

    resetCounters();

    vtkDataArraySelection* regionSelection = reader_->GetRegionSelection();
    // Taken before the list is emptied. Names are kept and not indices, because the rebuilt list
    // can hold the same entry at another position.
    const stringList enabledEntries = getSelectedArrayEntries(regionSelection);

    // A toolkit error part-way through the rebuild must not leave a half-built list whose new
    // entries (added enabled) would pass as the user's choices on the next pass.
    vtkNew<vtkDataArraySelection> previousRegions;
    previousRegions->CopySelections(regionSelection);
    List<selectionInfo> previousRecords;
    // The records are saved along with the list since their ranges index into it: restoring one
    // without the other would make a category point at entries of another.
    for (selectionInfo* info : selectionInfos())
    {
        previousRecords.push_back(*info);
    }

    regionSelection->RemoveAllArrays();

    // Without a case every list stays empty, entries set by hand included.
    if (!dbPtr_)
    {
        reader_->GetVolFieldSelection()->RemoveAllArrays();
        reader_->GetPointFieldSelection()->RemoveAllArrays();
        reader_->GetLagrangianFieldSelection()->RemoveAllArrays();
        return;
    }

    try
    {
        // The order matters: selectCaseForm() may replace dbPtr_ and empty the time list, and
        // initializeTime() then refills that list from the database now in place.
        selectCaseForm();
        initializeTime();
        updateRegions();

        // Each updateInformation call is handed the same list, and a category is later read back
        // as one run from start() to end(). Entries of different categories must therefore not be
        // interleaved.
        if (defaultMesh_)
        {
            updateInformationInternalMesh(regionSelection);
            updateInformationLagrangian(regionSelection);
            updateInformationPatches(regionSelection);
            if (reader_->GetIncludeSets())
            {
                updateInformationSets(regionSelection);
            }
            if (reader_->GetIncludeZones())
            {
                updateInformationZones(regionSelection);
            }
        }
        updateInformationRegions(regionSelection);
    }
    catch (...)
    {
        regionSelection->CopySelections(previousRegions);
        std::size_t i = 0;
        // Walks the records in the same order as when they were saved; selectionInfos() returns a
        // fixed order, so the index alone matches each copy to its record.
        for (selectionInfo* info : selectionInfos())
        {
            *info = previousRecords[i++];
        }
        throw;
    }

    // Has to wait until the list is complete, since a name that is not listed yet cannot be
    // enabled. It also switches off entries that were added enabled but were not among the earlier
    // choices.
    setSelectedArrayEntries(regionSelection, enabledEntries);

    // The field lists are refreshed outside the try block: an error here leaves the new region
    // list and its restored choices in place.
    updateInformationFields<fvPatchField, volMesh>(reader_->GetVolFieldSelection());
    updateInformationFields<pointPatchField, pointMesh>(reader_->GetPointFieldSelection());
    updateInformationLagrangianFields();
}


// Converts the current time into output. Errors in the main part are held back until the
// interfaces are completed, then thrown again; the additional regions are converted only if the
// main part succeeded.
void Vesk::vtkPV3Vesk::Update(vtkMultiBlockDataSet* output)
{
    if (debug)
    {
        std::cout<< "entered Vesk::vtkPV3Vesk::Update" << '\n' << "Update\n";
        output->Print(std::cout);
        if (output_)
        {
            std::cout<< "Internally:\n";
            output_->Print(std::cout);
            std::cout<< " has " << output_->GetNumberOfBlocks() << " blocks\n";
        }
    }

    const caseWarningHandler handler([this](const std::string& message) { warning(message); });
    // The arrays kept of fields that this pass does not convert go after it, however it ends.
    const atScopeEnd dropUnused([this] { dropUnusedFields(); });

    // A piece whose conversion fails still takes part in completing the others' interfaces.
    interfaceSums_.clear();
    // Holds an error from the block below so that control still reaches completeInterfaces().
    // Leaving at once would skip the part this piece has to play for the others.
    std::exception_ptr failure;
    try
    {
        updateSelectedRegions();
        startProgress();
        beginStep("Reading the mesh");
        if (defaultMesh_)
        {
            updateVeskMesh();
        }
        else
        {
            // With the default mesh switched off its memory is given back, and the null pointer
            // makes the conversion below be skipped. Switching it on again means reading the mesh
            // anew.
            delete meshPtr_;
            meshPtr_ = nullptr;
        }

        // Without a database there is no mesh, and nothing to convert.
        if (meshPtr_)
        {
            // The swap leaves shownSubsets_ empty for this pass and keeps the previous pass's
            // names in shownBefore. Comparing the two afterwards tells which subsets are no longer
            // shown.
            std::set<string> shownBefore;
            std::swap(shownBefore, shownSubsets_);
            beginStep("Converting the internal mesh");
            convertMeshVolume(output);
            beginStep("Converting the particle cloud");
            convertMeshLagrangian(output);
            beginStep("Converting the patches");
            convertMeshPatches(output);
            if (reader_->GetIncludeZones())
            {
                beginStep("Converting the cell zones");
                convertMeshCellZones(output);
                beginStep("Converting the face zones");
                convertMeshFaceZones(output);
                beginStep("Converting the point zones");
                convertMeshPointZones(output);
            }
            if (reader_->GetIncludeSets())
            {
                beginStep("Converting the cell sets");
                convertMeshCellSet(output);
                beginStep("Converting the face sets");
                convertMeshFaceSet(output);
                beginStep("Converting the point sets");
                convertMeshPointSet(output);
            }
            // Must follow all the zone and set conversions: before them shownSubsets_ would not
            // yet cover this pass, and subsets still on show would count as hidden.
            releaseHiddenSubsets(shownBefore);

            // Fields come after the geometry steps and are given the same output, which by now
            // holds the data sets made for the selected parts.
            updateVolFields(output);
            updatePointFields(output);
            updateLagrangianFields(output);

            // What the grid and the interpolation weights were made of is no more use: both
            // are kept for the mesh's files.
            meshPtr_->releaseCellData();
        }
    }
    catch (...)
    {
        failure = std::current_exception();
    }
    // Called whether or not the conversion worked, with the flag telling which, and before the
    // error is thrown again. Moving it inside the try block would skip it on failure.
    completeInterfaces(output, bool(failure));
    if (failure)
    {
        std::rethrow_exception(failure);
    }
    // Tests the database and not the mesh: the other regions can be converted even when the
    // default mesh is switched off and meshPtr_ is null.
    if (dbPtr_)
    {
        convertRegions(output);
    }

    // beginStep() reports the share done before a step starts, so the last step never reports
    // completion itself. A pass that throws does not get here.
    reader_->UpdateProgress(1.0);
    reader_->SetProgressText(nullptr);

    if (debug)
    {
        Info<< "Number of data sets after update" << '\n'
            << "  VOLUME = " << GetNumberOfDataSets(output, selectInfoVolume_) << '\n'
            << "  PATCHES = " << GetNumberOfDataSets(output, selectInfoPatches_) << '\n'
            << "  LAGRANGIAN = " << GetNumberOfDataSets(output, selectInfoLagrangian_) << '\n'
            << "  CELLZONE = " << GetNumberOfDataSets(output, selectInfoCellZones_) << '\n'
            << "  FACEZONE = " << GetNumberOfDataSets(output, selectInfoFaceZones_) << '\n'
            << "  POINTZONE = " << GetNumberOfDataSets(output, selectInfoPointZones_) << '\n'
            << "  CELLSET = " << GetNumberOfDataSets(output, selectInfoCellSets_) << '\n'
            << "  FACESET = " << GetNumberOfDataSets(output, selectInfoFaceSets_) << '\n'
            << "  POINTSET = " << GetNumberOfDataSets(output, selectInfoPointSets_) << '\n'
            << "nBlocks = " << output->GetNumberOfBlocks() << endl;

        if (output_)
        {
            std::cout<< "done Update\n";
            output_->Print(std::cout);
            std::cout<< " has " << output_->GetNumberOfBlocks() << " blocks\n";
            output_->GetInformation()->Print(std::cout);
            std::cout<< "ShouldIReleaseData :"
                << (reader_->GetReleaseDataFlag() || vtkDataObject::GetGlobalReleaseDataFlag())
                << "\n";
        }
    }
}


// * * * * * * * * * * * * * * * * * Progress * * * * * * * * * * * * * * * //

void Vesk::vtkPV3Vesk::startProgress()
{
    // Every enabled field counts, also one the current time lacks: the bar may then jump
    // ahead at the end, but it never goes back.
    const int nCategories = 3 + (reader_->GetIncludeZones() ? 3 : 0)
        + (reader_->GetIncludeSets() ? 3 : 0);
    // One step for reading the mesh, one per category, region and enabled field. With zones
    // included but not sets, two regions and three enabled fields, that is 1 + 6 + 2 + 3 = 12
    // steps.
    progressSteps_ = 1 + nCategories + int(regions_.size())
        + reader_->GetVolFieldSelection()->GetNumberOfArraysEnabled()
        + reader_->GetPointFieldSelection()->GetNumberOfArraysEnabled()
        + reader_->GetLagrangianFieldSelection()->GetNumberOfArraysEnabled();
    progressDone_ = 0;
}


// Announces a step as it starts, so the fraction counts the steps before it: with 12 steps the
// first reports 0 and the fourth 3/12 = 0.25. The counter goes up only after the report.
void Vesk::vtkPV3Vesk::beginStep(const string& text)
{
    reader_->SetProgressText(text.c_str());
    reader_->UpdateProgress
    (
        std::min(1.0, double(progressDone_)/std::max(progressSteps_, 1))
    );
    ++progressDone_;
}


// * * * * * * * * * * * * * * * * * Warnings * * * * * * * * * * * * * * * //

void Vesk::vtkPV3Vesk::warning(const std::string& message)
{
    // insert() reports whether the text was new, so the test and the record are one action.
    // Messages that differ in a single character count as different and are both shown.
    if (warningsGiven_.insert(message).second)
    {
        vtkWarningWithObjectMacro(reader_, << message);
    }
}


// * * * * * * * * * * * * * * * * * * Counts * * * * * * * * * * * * * * * //

std::array<Vesk::vtkPV3Vesk::selectionInfo*, 9> Vesk::vtkPV3Vesk::selectionInfos()
{
    // UpdateInformation() saves and restores the records by position in this array, so the order
    // has to be the same on each call. A new category must be added here, and the array size
    // raised, or it is neither reset nor restored.
    return
    {
        &selectInfoVolume_, &selectInfoPatches_, &selectInfoLagrangian_,
        &selectInfoCellZones_, &selectInfoFaceZones_, &selectInfoPointZones_,
        &selectInfoCellSets_, &selectInfoFaceSets_, &selectInfoPointSets_
    };
}


void Vesk::vtkPV3Vesk::resetCounters()
{
    for (selectionInfo* info : selectionInfos())
    {
        info->reset();
    }
}


// Counts the cells of the mesh currently held, so the answer is 0 before the first update and
// whenever the default mesh is switched off.
int Vesk::vtkPV3Vesk::numberOfCells()
{
    return meshPtr_ ? meshPtr_->nCells() : 0;
}


int Vesk::vtkPV3Vesk::numberOfPoints()
{
    return meshPtr_ ? meshPtr_->nPoints() : 0;
}


// * * * * * * * * * * * * * * * Selection helpers * * * * * * * * * * * * * //

Vesk::vtkPV3Vesk::stringList Vesk::vtkPV3Vesk::getSelectedArrayEntries
(
    vtkDataArraySelection* select,
    bool firstWord
)
{
    // A temporary record spanning the whole list: it starts at 0 and is extended by the number of
    // entries, so the overload below serves both cases. Its block number of -1 is not used there.
    selectionInfo wholeList(-1, nullptr);
    wholeList = 0;
    wholeList += select->GetNumberOfArrays();
    return getSelectedArrayEntries(select, wholeList, firstWord);
}


Vesk::vtkPV3Vesk::stringList Vesk::vtkPV3Vesk::getSelectedArrayEntries
(
    vtkDataArraySelection* select,
    const selectionInfo& selector,
    bool firstWord
)
{
    stringList selections;
    // A record can reach beyond the list if the list has shrunk since the record was made; the
    // smaller of the two ends keeps the indices valid.
    const int end = std::min(selector.end(), select->GetNumberOfArrays());
    for (int i = selector.start(); i < end; ++i)
    {
        if (select->GetArraySetting(i))
        {
            const char* text = select->GetArrayName(i);
            // The first word is the bare name used for lookup, while the full text is what
            // setSelectedArrayEntries() needs, as it compares whole entries.
            selections.push_back(firstWord ? string(getFirstWord(text)) : string(text));
        }
    }

    if (debug)
    {
        Info<< "Active array: ";
        writeList(Info, selections);
        Info<< endl;
    }

    return selections;
}


void Vesk::vtkPV3Vesk::setSelectedArrayEntries
(
    vtkDataArraySelection* select,
    const stringList& selections
)
{
    // Starting from everything off makes the result depend on selections alone: an entry not named
    // there ends disabled, and a name that is no longer listed is passed over without a message.
    select->DisableAllArrays();

    const int nEntries = select->GetNumberOfArrays();
    for (std::size_t k = 0; k < selections.size(); ++k)
    {
        if (debug)
        {
            Info<< "selections[" << k << "] = " << selections[k] << endl;
        }

        for (int i = 0; i < nEntries; ++i)
        {
            const char* text = select->GetArrayName(i);
            if (selections[k] == text)
            {
                if (debug)
                {
                    Info<< "enabling array: " << text << " Index = " << i << endl;
                }
                select->EnableArray(text);
                // Enabling works by name, so a second entry with the same text would gain nothing
                // from a longer search.
                break;
            }
        }
    }
}


// Cuts an entry's text down to a usable name. With spaces not allowed in words, "inlet patch"
// gives "inlet"; with them allowed, the whole text is kept. Quotes, slashes, semicolons and braces
// end the word either way, and null gives an empty word.
Vesk::word Vesk::vtkPV3Vesk::getFirstWord(const char* text)
{
    if (!text)
    {
        return word();
    }

    auto endsWord = [](char c)
    {
        switch (c)
        {
            case ' ': case '\t': case '\r': case '\n':
                return !word::allowSpace_;
            case '"': case '/': case ';': case '{': case '}':
                return true;
            default:
                return false;
        }
    };

    const char* end = text;
    while (*end && !endsWord(*end))
    {
        ++end;
    }

    std::string first(text, end);
    // The scan stops only at the characters listed above; others that a word may not contain are
    // taken out here, before the word is constructed.
    word::stripInvalid(first);
    return word(std::move(first));
}


// * * * * * * * * * * * * * * * * Output layout * * * * * * * * * * * * * * //

void Vesk::vtkPV3Vesk::AddToBlock
(
    vtkMultiBlockDataSet* output,
    const selectionInfo& selector,
    label datasetNo,
    vtkDataSet* dataset,
    const string& datasetName
)
{
    // The output has two levels: one block per category, and within it the data sets by number.
    // The category block is made when its first data set arrives, so an unused category has no
    // block of its own.
    const int blockNo = selector.block();

    vtkDataObject* blockDO = output->GetBlock(blockNo);
    vtkMultiBlockDataSet* block = vtkMultiBlockDataSet::SafeDownCast(blockDO);
    // A block holding something other than a multiblock is left as it is, and the new data set is
    // not added. Replacing it would lose what is there.
    if (blockDO && !block)
    {
        FatalErrorReport("Vesk::vtkPV3Vesk::AddToBlock")
            << "Block already has a vtkDataSet assigned to it" << endl;
        return;
    }

    if (!block)
    {
        block = vtkMultiBlockDataSet::New();
        output->SetBlock(blockNo, block);
        // SetBlock() took a reference, so giving up the one from New() leaves output as the owner.
        // The pointer stays valid below for that reason.
        block->Delete();
    }

    if (debug)
    {
        Info<< "block[" << blockNo << "] has " << block->GetNumberOfBlocks()
            << " datasets prior to adding set " << datasetNo
            << " with name: " << datasetName << endl;
    }

    // The category name is set along with data set 0 only, so a category whose numbering starts
    // higher stays unnamed.
    if (datasetNo == 0 && selector.name())
    {
        output->GetMetaData(blockNo)->Set(vtkCompositeDataSet::NAME(), selector.name());
    }

    block->SetBlock(datasetNo, dataset);

    if (!datasetName.empty())
    {
        block->GetMetaData(datasetNo)->Set(vtkCompositeDataSet::NAME(), datasetName.c_str());
    }
}


// Returns null if the category has no block, if the number is negative, or if the entry is not a
// vtkDataSet, so callers must test the result. The sign has to be checked first because GetBlock()
// takes an unsigned index. The output keeps ownership.
vtkDataSet* Vesk::vtkPV3Vesk::GetDataSetFromBlock
(
    vtkMultiBlockDataSet* output,
    const selectionInfo& selector,
    label datasetNo
)
{
    vtkMultiBlockDataSet* block =
        vtkMultiBlockDataSet::SafeDownCast(output->GetBlock(selector.block()));

    if (!block || datasetNo < 0)
    {
        return nullptr;
    }
    return vtkDataSet::SafeDownCast(block->GetBlock(datasetNo));
}


Vesk::label Vesk::vtkPV3Vesk::GetNumberOfDataSets
(
    vtkMultiBlockDataSet* output,
    const selectionInfo& selector
)
{
    vtkMultiBlockDataSet* block =
        vtkMultiBlockDataSet::SafeDownCast(output->GetBlock(selector.block()));

    // Counts the slots of the block, including any that are empty, and gives 0 for a category
    // without a block.
    return block ? label(block->GetNumberOfBlocks()) : 0;
}


// * * * * * * * * * * * * * * * * * * * Time * * * * * * * * * * * * * * * //

void Vesk::vtkPV3Vesk::initializeTime()
{
    const instantList times = dbPtr_->times();
    vtkDataArraySelection* timeSelection = reader_->GetTimeSelection();

    const int nListed = timeSelection->GetNumberOfArrays();
    // The list counts as current when it is one shorter than the instants, as for 10 entries and
    // 11 instants with constant. Only the counts are compared. An empty list goes on to be filled.
    if (nListed != 0 && std::size_t(nListed) + 1 == times.size())
    {
        return;
    }

    // The constant directory has no entry. The listed names keep their places and settings,
    // new times follow, enabled. Set at once: adding names one by one compares each with all
    // listed before it, seconds for a case of ten thousand times.
    std::vector<std::string> names;
    std::unordered_set<std::string> listed;
    for (int i = 0; i < nListed; ++i)
    {
        names.push_back(timeSelection->GetArrayName(i));
        listed.insert(names.back());
    }
    for (std::size_t i = 1; i < times.size(); ++i)
    {
        // The set makes each lookup take constant time on average, whereas searching names would
        // cost a scan per time.
        if (!listed.count(times[i].name())) names.push_back(times[i].name());
    }
    std::vector<const char*> namePointers;
    // The pointers refer to the strings in names, so they are collected only once that vector has
    // stopped growing; a reallocation could leave them dangling.
    for (const std::string& name : names) namePointers.push_back(name.c_str());
    timeSelection->SetArraysWithDefault(namePointers.data(), int(namePointers.size()), 1);
}


// Returns the values of the enabled times in database order, in an array from new[] that the
// caller must release with delete[]. With no database or nothing enabled it returns null and sets
// nTimeSteps to 0.
double* Vesk::vtkPV3Vesk::timeSteps(int& nTimeSteps)
{
    nTimeSteps = 0;

    if (!dbPtr_)
    {
        if (debug)
        {
            Info<< "no valid dbPtr:" << endl;
        }
        return nullptr;
    }

    const instantList times = dbPtr_->times();
    vtkDataArraySelection* timeSelection = reader_->GetTimeSelection();

    boolList selected(times.size(), false);
    const int nListed = timeSelection->GetNumberOfArrays();
    for (int i = 0; i < nListed; ++i)
    {
        // Entry i of the list stands for instant i + 1, because constant takes instant 0 and has
        // no entry: entry 0 is times[1]. The bound skips entries beyond the instants found, and
        // they are not counted either, so the array below is filled exactly.
        if (timeSelection->GetArraySetting(i) && std::size_t(i) + 1 < times.size())
        {
            selected[i + 1] = true;
            ++nTimeSteps;
        }
    }

    if (debug)
    {
        Info<< "selected " << nTimeSteps << " times "
            << "found " << times.size() << " times: (";
        for (const instant& t : times)
        {
            Info<< ' ' << t.value();
        }
        Info<< " )" << endl;
    }

    if (nTimeSteps == 0)
    {
        return nullptr;
    }

    double* values = new double[nTimeSteps];
    int n = 0;
    for (std::size_t i = 0; i < times.size(); ++i)
    {
        if (selected[i])
        {
            values[n++] = times[i].value();
        }
    }
    return values;
}


// Moves the database to the instant nearest the requested time. With instants constant, 0, 0.5 and
// 1, a request of 0.25 is equally far from 0 and 0.5 and selects 0, at index 1. Returns false if
// no instant but constant was close enough, although the first instant is then still set.
bool Vesk::vtkPV3Vesk::setTime(const double& requestedTime)
{
    if (debug)
    {
        Info<< "entered Vesk::vtkPV3Vesk::setTime(" << requestedTime << ")" << endl;
    }

    if (!dbPtr_)
    {
        return false;
    }

    const instantList times = dbPtr_->times();
    if (times.empty())
    {
        return false;
    }

    // Strictly nearer only: a tie keeps the earlier time.
    scalar bestDistance = 1.0e15;
    label nearest = -1;
    for (std::size_t i = 0; i < times.size(); ++i)
    {
        if (times[i].name() == "constant")
        {
            continue;
        }
        const scalar distance = std::abs(times[i].value() - requestedTime);
        if (distance < bestDistance)
        {
            bestDistance = distance;
            nearest = label(i);
        }
    }

    const bool found = nearest >= 0;
    const label index = found ? nearest : 0;

    if (debug)
    {
        Info<< "Selecting time " << times[index].name() << endl;
    }

    // The processor databases move along with the main one, by the same instant and index, so that
    // mesh and fields are read for one time.
    dbPtr_->setTime(times[index], index);
    if (decomposedPtr_)
    {
        decomposedPtr_->setTime(times[index], index);
    }
    return found;
}


// Unlike the time selection list, this includes the constant directory, so a case with constant
// and 10 results gives 11.
int Vesk::vtkPV3Vesk::numberOfAvailableTimes() const
{
    return dbPtr_ ? int(dbPtr_->times().size()) : 0;
}


// * * * * * * * * * * * * * * * * * Case form * * * * * * * * * * * * * * * //

void Vesk::vtkPV3Vesk::selectCaseForm()
{
    // Decides between the reconstructed and the decomposed form. Case type 1 forces the first and
    // 2 the second; any other value compares the two, provided there are processor directories.
    const label nProcessors = nProcessorDirs(casePath_);
    const int caseType = reader_->GetCaseType();
    bool decomposedForm = caseType == 2;
    if (caseType != 1 && caseType != 2 && nProcessors)
    {
        // A run in parallel writes its results in the processor directories only, often beside
        // the mesh and initial fields it was decomposed from.
        const auto latest = [](const instantList& times)
        {
            // Minus infinity stands for having no results, so any real time beats it and two forms
            // without results tie. The comparison is strict, so a tie goes to the reconstructed
            // form: latest times of 10 against 0 choose decomposed, 10 against 10 do not.
            return times.empty() || times.back().name() == "constant"
                ? -std::numeric_limits<scalar>::infinity() : times.back().value();
        };
        decomposedForm =
            !dir(casePath_/"constant"/polyMesh::meshSubDir)
         || latest(Time::findTimes(casePath_/"processor0"))
          > latest(Time::findTimes(casePath_));
    }
    if (decomposedForm && !nProcessors)
    {
        caseWarning
        (
            "void Vesk::vtkPV3Vesk::UpdateInformation()",
            "CaseType asks for the decomposed case, but " + casePath_
          + " has no processor directories: reading the reconstructed case"
        );
        decomposedForm = false;
    }

    // Rebuilds only if the form or the number of processor directories changed, so repeated
    // information passes keep the mesh and database they have.
    if (decomposedForm != bool(decomposedPtr_) || (decomposedPtr_ && decomposedPtr_->size() != nProcessors))
    {
        // The mesh and the times listed belong to the form read before.
        delete meshPtr_;
        meshPtr_ = nullptr;
        reader_->GetTimeSelection()->RemoveAllArrays();
        decomposedPtr_.reset();
        dbPtr_.reset();
        if (decomposedForm)
        {
            dbPtr_.reset
            (
                new Time
                (
                    Time::controlDictName, casePath_, "processor0", "system", "constant", true
                )
            );
            decomposedPtr_.reset(new decomposedCase(casePath_, nProcessors));
        }
        else
        {
            dbPtr_.reset
            (
                new Time
                (
                    Time::controlDictName, casePath_.path(), casePath_.name(), "system", "constant"
                )
            );
        }
    }

    if (nProcessors)
    {
        Info<< "Reading the " << (decomposedForm ? "decomposed" : "reconstructed") << " case "
            << casePath_;
        if (decomposedForm)
        {
            Info<< " (" << nProcessors << " processor directories)";
        }
        Info<< endl;
    }
}


// Gives one database per processor for a decomposed case, in processor order, or the single one
// otherwise. The pointers are borrowed and become stale once selectCaseForm() rebuilds the
// databases.
Vesk::List<const Vesk::objectRegistry*> Vesk::vtkPV3Vesk::catalogueDatabases() const
{
    List<const objectRegistry*> databases;
    if (decomposedPtr_)
    {
        for (label proci = 0; proci < decomposedPtr_->size(); ++proci)
        {
            databases.push_back(&decomposedPtr_->time(proci));
        }
    }
    else
    {
        databases.push_back(dbPtr_.get());
    }
    return databases;
}


void Vesk::vtkPV3Vesk::setPiece(int piece, int nPieces)
{
    piece_ = piece;
    // A count of zero or less is taken as one piece, so the stored count is always at least 1.
    nPieces_ = std::max(nPieces, 1);
}


// * * * * * * * * * * * * * * * Patch name labels * * * * * * * * * * * * * //

void Vesk::vtkPV3Vesk::removePatchNames(vtkRenderer* renderer)
{
    if (debug)
    {
        Info<< "removePatchNames()" << endl;
    }

    // A closed view took its labels with it: its record goes too.
    const auto goes = [renderer](const viewLabels& view)
    {
        return !view.renderer || view.renderer == renderer;
    };
    for (const viewLabels& view : patchTextActorsPtrs_)
    {
        // Only an open view needs its actors taken out. With a null renderer nothing is removed
        // from any view, and just the records of closed views are erased.
        if (renderer && view.renderer == renderer)
        {
            for (vtkTextActor* actor : view.actors)
            {
                renderer->RemoveViewProp(actor);
            }
        }
    }
    patchTextActorsPtrs_.erase
    (
        std::remove_if(patchTextActorsPtrs_.begin(), patchTextActorsPtrs_.end(), goes),
        patchTextActorsPtrs_.end()
    );
}


void Vesk::vtkPV3Vesk::removeAllPatchNames()
{
    // Each call erases at least the last record, whether its view is open or closed, so the loop
    // ends. It copes with one call erasing several.
    while (!patchTextActorsPtrs_.empty())
    {
        removePatchNames(patchTextActorsPtrs_.back().renderer);
    }
}


bool Vesk::vtkPV3Vesk::hasPatchNames(vtkRenderer* renderer) const
{
    // The test for null keeps a null argument from matching the record of a closed view, whose
    // renderer is null too.
    return std::any_of
    (
        patchTextActorsPtrs_.begin(), patchTextActorsPtrs_.end(),
        [renderer](const viewLabels& view) { return renderer && view.renderer == renderer; }
    );
}


// Old labels go first, so calling this again refreshes the view without doubling them. The new
// record must be pushed before the loop, as addRegionPatchNames() appends to the last record.
void Vesk::vtkPV3Vesk::addPatchNames(vtkRenderer* renderer)
{
    removePatchNames(renderer);
    patchTextActorsPtrs_.push_back({renderer, {}});

    addRegionPatchNames(renderer);
    for (meshRegion& region : regions_)
    {
        // While the scope object lives, the members that addRegionPatchNames() reads, such as the
        // mesh and the patch range, are those of this region. The default mesh was handled before
        // the loop.
        regionScope scope(*this, region);
        addRegionPatchNames(renderer);
    }
}


void Vesk::vtkPV3Vesk::addRegionPatchNames(vtkRenderer* renderer)
{
    if (!meshPtr_)
    {
        return;
    }

    if (debug)
    {
        Info<< "addPatchNames()" << endl;
    }

    // The entries of the current region's patches, without the region's name in front.
    stringList selectedPatches;
    const std::size_t prefixSize = regionPrefix().size();
    for
    (
        const string& entry
      : getSelectedArrayEntries(reader_->GetRegionSelection(), selectInfoPatches_, false)
    )
    {
        // The region prefix has to be cut off as text before the first word is taken, since the
        // names compared below are the plain patch names of this region's mesh.
        selectedPatches.push_back(getFirstWord(entry.c_str() + prefixSize));
    }

    if (debug)
    {
        Info<< "patches: ";
        writeList(Info, selectedPatches);
        Info<< endl << "determining patch zones" << endl;
    }

    const polyBoundaryMesh& patches = meshPtr_->boundaryMesh();

    // Patches that are not selected keep a count of 0, so the labelling loop passes over them
    // without repeating the selection test.
    labelList nZones(patches.size(), 0);
    pointField zoneCentre;
    for (label patchi = 0; patchi < patches.size(); ++patchi)
    {
        const polyPatch& pp = patches[patchi];
        if
        (
            std::find(selectedPatches.begin(), selectedPatches.end(), pp.name())
         == selectedPatches.end()
        )
        {
            continue;
        }

        // Labels go on the parts of a patch between its border edges: edges where two faces
        // meet at more than 60 degrees short of flat or folded back (|a.b| < 0.5).
        const vectorField& normals = pp.faceNormals();
        const labelList zone = patchZones
        (
            pp,
            [&normals](label a, label b) { return std::abs(normals[a] & normals[b]) >= 0.5; },
            nZones[patchi]
        );

        // The centres of all patches share one array. If the first patch has two parts, the second
        // is not selected and the third has one, the third starts at 2 and the array ends with
        // three centres.
        const std::size_t firstZone = zoneCentre.size();
        zoneCentre.resize(firstZone + nZones[patchi], point(0, 0, 0));
        labelList zoneFaces(nZones[patchi], 0);

        const vectorField& centres = pp.faceCentres();
        for (label facei = 0; facei < pp.size(); ++facei)
        {
            zoneCentre[firstZone + zone[facei]] += centres[facei];
            ++zoneFaces[zone[facei]];
        }
        for (label z = 0; z < nZones[patchi]; ++z)
        {
            // A plain mean of the face centres, not weighted by area, so the label leans towards
            // the finely meshed side of a part. On a curved part it can lie off the surface.
            zoneCentre[firstZone + z] /= zoneFaces[z];
        }
    }

    if (debug)
    {
        Info<< "patch zone centres = ";
        writeList(Info, zoneCentre);
        Info<< endl << "zones per patch = ";
        writeList(Info, nZones);
        Info<< endl << "constructing patch labels" << endl;
    }

    // The view's labels of the regions before this one come first.
    List<vtkSmartPointer<vtkTextActor>>& actors = patchTextActorsPtrs_.back().actors;
    // The actors of this region are placed from this offset on; writing from 0 would drop the
    // labels of earlier regions from the record, and they could no longer be removed from the
    // view.
    const std::size_t firstActor = actors.size();
    actors.resize(firstActor + zoneCentre.size());

    label globalZoneI = 0;
    for (label patchi = 0; patchi < patches.size(); ++patchi)
    {
        const word& name = patches[patchi].name();
        // globalZoneI runs on across patches in the order in which the centres were stored, so it
        // needs no per-patch offset.
        for (label z = 0; z < nZones[patchi]; ++z, ++globalZoneI)
        {
            const point& anchor = zoneCentre[globalZoneI];
            if (debug)
            {
                Info<< "patch name = " << name << endl
                    << "anchor = " << anchor << endl
                    << "globalZoneI = " << globalZoneI << endl;
            }

            auto txt = vtkSmartPointer<vtkTextActor>::New();
            txt->SetInput(name.c_str());

            vtkTextProperty* tprop = txt->GetTextProperty();
            tprop->SetFontFamilyToArial();
            tprop->BoldOff();
            tprop->ShadowOff();
            tprop->SetLineSpacing(1.0);
            tprop->SetFontSize(12);
            tprop->SetColor(1.0, 0.0, 0.0);
            tprop->SetJustificationToCentered();

            // World coordinates tie the label to its point in the model, so it follows the patch
            // as the camera moves while the text keeps its size.
            txt->GetPositionCoordinate()->SetCoordinateSystemToWorld();
            txt->GetPositionCoordinate()->SetValue(anchor.x(), anchor.y(), anchor.z());

            renderer->AddViewProp(txt);
            // The record keeps a reference beside the renderer's own, which is what lets
            // removePatchNames() find and take out exactly these actors later.
            actors[firstActor + globalZoneI] = txt;
        }
    }

    actors.resize(firstActor + globalZoneI);
}
