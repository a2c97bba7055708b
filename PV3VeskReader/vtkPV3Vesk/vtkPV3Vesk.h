#pragma once
// Vesk::vtkPV3Vesk: the case converter of one reader. Owns the case's time database and mesh,
// catalogues times, regions and fields into the reader's selection lists, and converts the selected
// regions and fields into the reader's multi-block output.

#include <array>
#include <functional>
#include <map>
#include <set>
#include <memory>

#include "vtkFloatArray.h"
#include "vtkSmartPointer.h"
#include "vtkWeakPointer.h"

#include "GeometricField.h"
#include "IOField.h"
#include "IOobjectList.h"
#include "Time.h"
#include "decomposedCase.h"
#include "fvMesh.h"
#include "topoSet.h"

class vtkDataArraySelection;
class vtkDataSet;
class vtkMultiBlockDataSet;
class vtkPolyData;
class vtkPV3VeskReader;
class vtkRenderer;
class vtkTextActor;
class vtkUnstructuredGrid;

namespace Vesk
{

class volPointInterpolation;

class vtkPV3Vesk
{
    // Unit tests look at the cell maps and category records.
    friend struct vtkPV3VeskTestAccess;

public:
    //- Ties a region category to its top-level output block and its stretch of the region list.
    class selectionInfo
    {
    public:
        selectionInfo(int blockNo, const char* name)
        : block_(blockNo), name_(name), start_(-1), size_(0) {}

        int block() const { return block_; }
        const char* name() const { return name_; }
        int start() const { return start_; }
        int size() const { return size_; }
        int end() const { return start_ + size_; }
        void reset() { start_ = -1; size_ = 0; }
        void operator=(int start) { start_ = start; size_ = 0; }
        void operator+=(int n) { size_ += n; }

    private:
        int block_;
        const char* name_;
        int start_;
        int size_;
    };

    //- A region that the data pass converts: its entry in the region list and the first word
    //  of that entry (the patch, zone or set name).
    struct selectedRegion
    {
        label id;
        word name;
    };

    using boolList = List<bool>;
    using stringList = List<string>;

    static const char* const typeName;   // "vtkPV3Vesk"
    static int debug;

    vtkPV3Vesk(const char* FileName, vtkPV3VeskReader* reader, vtkMultiBlockDataSet* output);

    //- The case directory of the file a user opens: the file's directory, the working directory
    //  for a bare file name.
    static fileName caseDirectoryOf(const char* FileName);
    //- The directory part of a file name as written ("." for a bare name): the reader compares
    //  it to tell another case from another file of the same one.
    static fileName fileDirectoryOf(const char* FileName);
    //- Why caseDir cannot be opened as a case, naming it; empty when it can.
    static string caseDirectoryError(const fileName& caseDir);
    ~vtkPV3Vesk();

    vtkPV3Vesk(const vtkPV3Vesk&) = delete;
    void operator=(const vtkPV3Vesk&) = delete;

    //- The catalogue refresh of the information pass.
    void UpdateInformation();
    //- The conversion of the data pass into output.
    void Update(vtkMultiBlockDataSet* output);

    //- A new[] array of the selected time values; null (and nTimeSteps 0) when there are none.
    double* timeSteps(int& nTimeSteps);
    //- Moves the time database to the time nearest requestedTime; false when only the constant
    //  directory was left.
    bool setTime(const double& requestedTime);

    //- Labels are kept per render view: each call replaces only the labels of its renderer.
    void addPatchNames(vtkRenderer* renderer);
    void removePatchNames(vtkRenderer* renderer);
    //- Removes the labels from every render view that has some.
    void removeAllPatchNames();
    //- Whether renderer has the labels of an addPatchNames not removed since (maybe none).
    bool hasPatchNames(vtkRenderer* renderer) const;

    const fileName& fileDirectory() const { return fileDir_; }

    int numberOfAvailableTimes() const;
    int numberOfCells();
    int numberOfPoints();
    int numberOfMeshes() const { return nMesh_; }

    //- The case is read in its decomposed form (chosen by the last information pass).
    bool decomposed() const { return bool(decomposedPtr_); }
    //- The piece of a parallel run that the next data pass converts: the contiguous block of
    //  processor directories dealt to it.
    void setPiece(int piece, int nPieces);

private:
    // Lifecycle and mesh (vtkPV3Vesk.cxx, vtkPV3VeskUpdate.cxx)
    //- The nine category records, in block order.
    std::array<selectionInfo*, 9> selectionInfos();
    void resetCounters();
    void updateVeskMesh();

    // Time (vtkPV3Vesk.cxx)
    void initializeTime();

    // Warnings about the case (vtkPV3Vesk.cxx)
    //- Shows a warning of the toolkit about the case (an item left out or read in part) among
    //  the reader's own messages, through VTK's warnings (ParaView's output messages list them),
    //  once from one information pass to the next.
    void warning(const std::string& message);

    // Case form (vtkPV3Vesk.cxx)
    //- Reads the case in the form the reader's CaseType asks for (Automatic: the decomposed one
    //  when it holds what the reconstructed one lacks) and says which.
    void selectCaseForm();
    //- The databases the catalogue lists: every processor's of a decomposed case.
    List<const objectRegistry*> catalogueDatabases() const;

    // Region catalogue (vtkPV3VeskUpdateInformation.cxx)
    //- Each appends its category's entries to the region list and records their stretch.
    void updateInformationInternalMesh(vtkDataArraySelection* regionSelection);
    void updateInformationLagrangian(vtkDataArraySelection* regionSelection);
    void updateInformationPatches(vtkDataArraySelection* regionSelection);
    void updateInformationSets(vtkDataArraySelection* regionSelection);
    void updateInformationZones(vtkDataArraySelection* regionSelection);
    //- The record of the data pass: the enabled entries of the region list and their first
    //  words, read once.
    void updateSelectedRegions();

    //- Adds prefix + name + suffix for each object of the class.
    template<class SetType>
    static int addFields
    (
        vtkDataArraySelection* select,
        const IOobjectList& objects,
        const string& suffix,
        const string& prefix = ""
    );
    //- The union of the objects of the class over several listings, each name once.
    template<class SetType>
    static int addFields
    (
        vtkDataArraySelection* select,
        const List<IOobjectList>& objectLists,
        const string& suffix,
        const string& prefix = ""
    );

    // Mesh regions (vtkPV3VeskRegions.cxx)
    //- Brings regions_ up to date with the case's regionProperties (keeping the state of the
    //  regions still named) and finds whether the default region has a mesh.
    void updateRegions();
    //- Lists each named region's entries after the default region's; a region whose mesh
    //  cannot be catalogued is reported and left out.
    void updateInformationRegions(vtkDataArraySelection* regionSelection);
    //- Converts the selected entries of each named region into a top-level block of its own.
    void convertRegions(vtkMultiBlockDataSet* output);
    //- The current region's mesh directory below an instance.
    fileName meshDir() const;
    //- The text before the entries of the current region ("" for the default region).
    string regionPrefix() const;
    //- The current region and its mesh directory, as warnings name them.
    string regionText() const;

    // Field catalogue (vtkPV3VeskUpdateInformation.cxx)
    template<template<class> class PatchField, class GeoMesh>
    void updateInformationFields(vtkDataArraySelection* select);
    void updateInformationLagrangianFields();

    // Selection helpers (vtkPV3Vesk.cxx)
    static stringList getSelectedArrayEntries(vtkDataArraySelection* select, bool firstWord = false);
    static stringList getSelectedArrayEntries
    (
        vtkDataArraySelection* select,
        const selectionInfo& selector,
        bool firstWord = false
    );
    static void setSelectedArrayEntries(vtkDataArraySelection* select, const stringList& selections);
    static word getFirstWord(const char* text);

    // Output layout (vtkPV3Vesk.cxx)
    static void AddToBlock
    (
        vtkMultiBlockDataSet* output,
        const selectionInfo& selector,
        label datasetNo,
        vtkDataSet* dataset,
        const string& datasetName
    );
    static vtkDataSet* GetDataSetFromBlock
    (
        vtkMultiBlockDataSet* output,
        const selectionInfo& selector,
        label datasetNo
    );
    static label GetNumberOfDataSets(vtkMultiBlockDataSet* output, const selectionInfo& selector);

    // Mesh drivers (vtkPV3VeskConvertMesh.cxx)
    void convertMeshVolume(vtkMultiBlockDataSet* output);
    void convertMeshLagrangian(vtkMultiBlockDataSet* output);
    void convertMeshPatches(vtkMultiBlockDataSet* output);
    void convertMeshCellZones(vtkMultiBlockDataSet* output);
    void convertMeshFaceZones(vtkMultiBlockDataSet* output);
    void convertMeshPointZones(vtkMultiBlockDataSet* output);
    void convertMeshCellSet(vtkMultiBlockDataSet* output);
    void convertMeshFaceSet(vtkMultiBlockDataSet* output);
    void convertMeshPointSet(vtkMultiBlockDataSet* output);

    // Mesh builders (one unit each)
    //- addPointCellLabels: the added-point map to fill, or null for zone and set grids.
    void addVolumeMesh
    (
        const fvMesh& mesh,
        vtkUnstructuredGrid* vtkmesh,
        labelList& superCells,
        labelList* addPointCellLabels
    );
    //- The traces of a volume mesh's conversion, for a mesh of the given sizes that becomes
    //  nVtkCells VTK cells: traced on every conversion, also where a kept grid stands in for it.
    static void traceVolumeMesh(label nCells, label nPoints, label nVtkCells, label nAddPoints);
    void addPatchMesh(const polyPatch& p, vtkPolyData* vtkmesh);
    void addFaceZoneMesh(const fvMesh& mesh, const labelList& faceLabels, vtkPolyData* vtkmesh);
    void addFaceSetMesh(const fvMesh& mesh, const faceSet& fSet, vtkPolyData* vtkmesh);
    //- The traces of the surface builders: traced on every conversion, also where a kept
    //  surface stands in for it.
    static void tracePatchMesh(const word& patchName);
    static void traceFaceZoneMesh();
    static void traceFaceSetMesh();
    void addPointZoneMesh(const fvMesh& mesh, const labelList& pointLabels, vtkPolyData* vtkmesh);
    void addPointSetMesh(const fvMesh& mesh, const pointSet& pSet, vtkPolyData* vtkmesh);
    //- The parcels of the cloud at the current time; no points when it has no positions there.
    void addLagrangianMesh(const fvMesh& mesh, const word& cloudName, vtkPolyData* vtkmesh);
    //- Whether the cloud directory of the instance holds positions of a cloud class.
    static bool hasPositions(const objectRegistry& db, const word& instance, const word& cloudName);

    //- Fills a surface with the local points and faces of a face patch (all surface builders).
    static void addPatchSurface(const primitivePatch& patch, vtkPolyData* vtkmesh);
    //- The same for mesh faces, in the given order (face zone and face set builders).
    static void addFacesSurface
    (
        const fvMesh& mesh,
        const labelList& faceLabels,
        vtkPolyData* vtkmesh
    );
    //- Converts the mesh of the given cells (a cell zone or set) into the category block, with
    //  its cell map into the full mesh in the slot of its data set number. The grid is kept for
    //  the mesh's files and the cells, while an output shows it.
    void addSubsetMesh
    (
        vtkMultiBlockDataSet* output,
        const selectionInfo& selector,
        label regionId,
        const labelHashSet& cells,
        List<labelList>& cellMaps,
        const string& datasetName
    );
    //- The surface of the data set of that name, made of those mesh faces by make(surface), or
    //  kept from a pass before for the mesh's files and the same faces, with trace() then for
    //  the builder's traces: kept while an output shows it, and handed on shared.
    vtkSmartPointer<vtkPolyData> keptSurface
    (
        const string& datasetName,
        const labelList& faces,
        const std::function<void(vtkPolyData*)>& make,
        const std::function<void()>& trace
    );
    //- Lets go of the kept grids and surfaces of the zones, sets and patches shown before and
    //  not in this pass.
    void releaseHiddenSubsets(const std::set<string>& shownBefore);
    //- Appends a data set to its category block and records its number for the region.
    void appendToBlock
    (
        vtkMultiBlockDataSet* output,
        const selectionInfo& selector,
        label regionId,
        vtkDataSet* dataset,
        const string& datasetName
    );

    // Interfaces between the pieces of a decomposed case (vtkPV3VeskInterfaces.cxx)
    //- Completes the point values of volume fields at the points shared with other pieces, with
    //  the partial sums of every piece. Every piece of a parallel run calls it once per data
    //  pass, also after its conversion failed, so that none waits for it in vain.
    void completeInterfaces(vtkMultiBlockDataSet* output, bool failed);

    // Field conversion (vtkPV3VeskUpdate.cxx)
    //- The VTK arrays made of a field, kept from the pass that made them for the later passes,
    //  which hand them to their outputs shared, while the field's files and the mesh stay as
    //  they were.
    struct keptField
    {
        //- Stands for the mesh the arrays were made on: the same object while its files are.
        std::shared_ptr<const void> mesh;
        //- The field's object: its file at the time it was read from.
        fileName object;
        //- The files the field was read from; none before it has been read.
        List<sourceFile> files;
        //- The case warnings its reading gave, given again wherever the arrays stand in for it.
        List<std::string> warnings;
        struct array
        {
            vtkSmartPointer<vtkFloatArray> values;
            bool used = false;
        };
        //- By the data set and the kind of values they hold.
        std::map<std::string, array> arrays;
        //- Used by the current pass: the fields and arrays a pass does not use go after it.
        bool used = false;
    };
    //- One field's conversion in one data pass: its kept arrays, and the field itself, read
    //  when they do not stand in for it.
    template<class FieldType>
    class fieldConversion;

    //- The kept arrays of the current region's field named key, as far as they still hold for
    //  the mesh, the field's object (at the current time) and its files.
    keptField& keptFieldOf
    (
        const std::string& key,
        const IOobject& object,
        const std::shared_ptr<const void>& mesh
    );
    //- Drops the kept fields and arrays that the pass did not use.
    void dropUnusedFields();
    //- What stands for the current mesh in the kept fields.
    std::shared_ptr<const void> keptFieldsMesh() const;

    void updateVolFields(vtkMultiBlockDataSet* output);
    void updatePointFields(vtkMultiBlockDataSet* output);
    void updateLagrangianFields(vtkMultiBlockDataSet* output);

    //- The interpolator of the mesh, made on first use.
    using interpolationOf = std::function<const volPointInterpolation&()>;
    template<class Type>
    void convertVolFields
    (
        const fvMesh& mesh,
        const interpolationOf& interpolation,
        const IOobjectList& objects,
        vtkDataArraySelection* fieldSelection,
        vtkMultiBlockDataSet* output
    );
    //- convertVolFields' targets: one function per category of region.
    template<class Type>
    void convertVolFieldOnVolume
    (
        fieldConversion<volField<Type>>& conversion,
        const interpolationOf& interpolation,
        vtkMultiBlockDataSet* output
    );
    template<class Type>
    void convertVolFieldOnPatches
    (
        fieldConversion<volField<Type>>& conversion,
        const interpolationOf& interpolation,
        vtkMultiBlockDataSet* output
    );
    //- Cell zones and cell sets, through the cell maps of their grids.
    template<class Type>
    void convertVolFieldOnSubsets
    (
        fieldConversion<volField<Type>>& conversion,
        const selectionInfo& selector,
        const List<labelList>& cellMaps,
        const char* category,
        vtkMultiBlockDataSet* output
    );
    template<class Type>
    void convertVolFieldOnFaceZones
    (
        fieldConversion<volField<Type>>& conversion,
        vtkMultiBlockDataSet* output
    );
    template<class Type>
    void convertVolFieldOnFaceSets
    (
        fieldConversion<volField<Type>>& conversion,
        vtkMultiBlockDataSet* output
    );
    //- The cell values of a grid whose cells come from superCells; kept as keptAs, or not kept
    //  when that is null (a zone's or set's cells may change with files of their own).
    template<class Type>
    void convertVolField
    (
        fieldConversion<volField<Type>>& conversion,
        vtkMultiBlockDataSet* output,
        const selectionInfo& selector,
        label datasetNo,
        const labelList& superCells,
        const char* keptAs
    );
    template<class Type>
    void convertPointFields
    (
        const fvMesh& mesh,
        const IOobjectList& objects,
        vtkDataArraySelection* fieldSelection,
        vtkMultiBlockDataSet* output
    );
    template<class Type>
    void convertLagrangianFields
    (
        const fvMesh& mesh,
        const IOobjectList& objects,
        vtkDataArraySelection* fieldSelection,
        vtkMultiBlockDataSet* output,
        label datasetNo
    );

    //- What the converter keeps of a region named in regionProperties from one pass to the next.
    //  The catalogue and the conversions work on the converter's current region (regionName_,
    //  meshPtr_, the nine category records and the cell maps); a named region lends them its own
    //  while it is listed or converted (regionScope).
    struct meshRegion
    {
        meshRegion(const word& regionName, List<selectionInfo> blankRecords);

        word name;
        std::unique_ptr<fvMesh> mesh;
        List<selectionInfo> records;
        labelList superCells;
        labelList addPointCellLabels;
        List<labelList> superCellZonesCells;
        List<labelList> superCellSetCells;
        List<labelList> faceSetFaces;
        std::set<string> shownSubsets;
        //- The region's stretch of the region list; empty when it was not listed.
        label firstEntry = 0;
        label endEntry = 0;
    };
    void swapRegion(meshRegion& region);
    //- Makes a named region the converter's current region while it lives.
    class regionScope
    {
    public:
        regionScope(vtkPV3Vesk& converter, meshRegion& region)
        : converter_(converter), region_(region) { converter_.swapRegion(region_); }
        ~regionScope() { converter_.swapRegion(region_); }
        regionScope(const regionScope&) = delete;
        void operator=(const regionScope&) = delete;

    private:
        vtkPV3Vesk& converter_;
        meshRegion& region_;
    };
    //- Adds the labels of the current region's selected patches to the view's last labels.
    void addRegionPatchNames(vtkRenderer* renderer);

    // Progress of the data pass (vtkPV3Vesk.cxx)
    //- Starts counting the steps of a data pass: the mesh, each region category and each field.
    void startProgress();
    //- Reports the steps done so far with the text of the one that begins.
    void beginStep(const string& text);

    //- The patch-name labels of one render view, which may be closed before they are removed.
    struct viewLabels
    {
        vtkWeakPointer<vtkRenderer> renderer;
        List<vtkSmartPointer<vtkTextActor>> actors;
    };

    // Data

    vtkPV3VeskReader* reader_;
    fileName fileDir_;
    vtkMultiBlockDataSet* output_;
    autoPtr<Time> dbPtr_;
    fvMesh* meshPtr_;
    //- The case directory; its processor directories when the decomposed form is read, whose
    //  first one's times dbPtr_ then lists.
    fileName casePath_;
    autoPtr<decomposedCase> decomposedPtr_;
    int piece_;
    int nPieces_;
    //- Per volume field converted in this data pass (by its index in the field list): the
    //  partial sums of its point values at the points shared with other pieces.
    struct interfaceSums
    {
        int field;
        int nComponents;
        List<scalar> sums;
    };
    List<interfaceSums> interfaceSums_;

    selectionInfo selectInfoVolume_;
    selectionInfo selectInfoPatches_;
    selectionInfo selectInfoLagrangian_;
    selectionInfo selectInfoCellZones_;
    selectionInfo selectInfoFaceZones_;
    selectionInfo selectInfoPointZones_;
    selectionInfo selectInfoCellSets_;
    selectionInfo selectInfoFaceSets_;
    selectionInfo selectInfoPointSets_;

    //- The enabled entries of the region list, in list order, as updateSelectedRegions found
    //  them at the start of the data pass.
    List<selectedRegion> selectedRegions_;
    //- Per entry of the region list: its data set in its category block, -1 for none.
    labelList selectedRegionDatasetIds_;
    labelList addPointCellLabels_;
    labelList superCells_;
    List<labelList> superCellZonesCells_;
    List<labelList> superCellSetCells_;
    //- The faces of each face set's surface, in the order of its polygons, by data set number:
    //  the set as this pass's mesh conversion read it, which its fields then follow.
    List<labelList> faceSetFaces_;
    //- The data set names of the cell zones and sets whose grids are kept, as of the last pass.
    std::set<string> shownSubsets_;
    List<viewLabels> patchTextActorsPtrs_;
    int nMesh_;
    //- The warnings given since the start of the last information pass.
    std::set<std::string> warningsGiven_;
    int progressSteps_;
    int progressDone_;
    //- The clouds with positions in any time directory, ascending by name: data set k of the
    //  cloud block is cloud k.
    wordList cloudNames_;
    //- The current region: "" for the default region.
    word regionName_;
    //- The regions of regionProperties, in its order: region k is top-level block 9 + k.
    List<meshRegion> regions_;
    //- Whether the default region has a mesh; a case of regions only may have none.
    bool defaultMesh_;
    //- The arrays of the fields converted, by region, kind and name of the field.
    std::map<std::string, keptField> keptFields_;
};


//- Calls convert(region) for each selected region of the category, in list order. A category
//  without entries (its start is -1) has none.
template<class Convert>
void forEachSelected
(
    const List<vtkPV3Vesk::selectedRegion>& selected,
    const vtkPV3Vesk::selectionInfo& selector,
    Convert convert
)
{
    for (const vtkPV3Vesk::selectedRegion& region : selected)
    {
        if (region.id >= selector.start() && region.id < selector.end())
        {
            convert(region);
        }
    }
}


//- Calls read(). A toolkit error in it (a file of the case that cannot be read, or that does not
//  fit the mesh) costs that item alone: a case warning says what is left out and why (the error
//  names the file, and the line where there is one), and the result is false.
template<class Read>
bool readOrLeaveOut(const std::string& what, Read&& read)
{
    try
    {
        read();
        return true;
    }
    catch (const error& err)
    {
        caseWarning("Vesk::vtkPV3Vesk", what + " is left out: " + err.what());
        return false;
    }
}

} // namespace Vesk
