#ifndef vtkPV3VeskReader_h
#define vtkPV3VeskReader_h
// vtkPV3VeskReader: the source algorithm that ParaView creates for a Vesk case. It holds the user's
// switches and selection lists and owns the case converter, which does all reading.

#include "vtkMultiBlockDataSetAlgorithm.h"
#include "vtkSmartPointer.h"

class vtkCallbackCommand;
class vtkDataArraySelection;
class vtkRenderer;

namespace Vesk
{
class vtkPV3Vesk;
}

class vtkPV3VeskReader : public vtkMultiBlockDataSetAlgorithm
{
public:
    vtkTypeMacro(vtkPV3VeskReader, vtkMultiBlockDataSetAlgorithm);
    void PrintSelf(ostream& os, vtkIndent indent) override;

    static vtkPV3VeskReader* New();

    virtual void SetFileName(const char* name);
    virtual char* GetFileName();

    virtual void SetUpdateGUI(int);
    virtual int GetUpdateGUI();
    virtual void SetCacheMesh(int);
    virtual int GetCacheMesh();
    virtual void SetExtrapolateWalls(int);
    virtual int GetExtrapolateWalls();
    virtual void SetIncludeSets(int);
    virtual int GetIncludeSets();
    virtual void SetIncludeZones(int);
    virtual int GetIncludeZones();
    virtual void SetShowPatchNames(int);
    virtual int GetShowPatchNames();
    //- Polyhedral cells as VTK polyhedra instead of pyramids and tetrahedra around their centres.
    virtual void SetKeepPolyhedra(int);
    virtual int GetKeepPolyhedra();
    //- Which form of the case is read: 0 Automatic (the decomposed one when its processor
    //  directories hold what the reconstructed one lacks), 1 Reconstructed, 2 Decomposed.
    virtual void SetCaseType(int);
    virtual int GetCaseType();
    virtual void SetTimeStep(int);
    virtual int GetTimeStep();
    virtual void SetTimeStepRange(int, int);
    virtual int* GetTimeStepRange();
    virtual void GetTimeStepRange(int&, int&);
    virtual void GetTimeStepRange(int*);
    void SetTimeStepRange(const int range[2]);

    vtkDataArraySelection* GetTimeSelection();
    int GetNumberOfTimeArrays();
    const char* GetTimeArrayName(int index);
    int GetTimeArrayStatus(const char* name);
    void SetTimeArrayStatus(const char* name, int status);

    vtkDataArraySelection* GetRegionSelection();
    int GetNumberOfRegionArrays();
    const char* GetRegionArrayName(int index);
    int GetRegionArrayStatus(const char* name);
    void SetRegionArrayStatus(const char* name, int status);

    vtkDataArraySelection* GetVolFieldSelection();
    int GetNumberOfVolFieldArrays();
    const char* GetVolFieldArrayName(int index);
    int GetVolFieldArrayStatus(const char* name);
    void SetVolFieldArrayStatus(const char* name, int status);

    vtkDataArraySelection* GetPointFieldSelection();
    int GetNumberOfPointFieldArrays();
    const char* GetPointFieldArrayName(int index);
    int GetPointFieldArrayStatus(const char* name);
    void SetPointFieldArrayStatus(const char* name, int status);

    vtkDataArraySelection* GetLagrangianFieldSelection();
    int GetNumberOfLagrangianFieldArrays();
    const char* GetLagrangianFieldArrayName(int index);
    int GetLagrangianFieldArrayStatus(const char* name);
    void SetLagrangianFieldArrayStatus(const char* name, int status);

    static void SelectionModifiedCallback
    (
        vtkObject* caller,
        unsigned long eid,
        void* clientdata,
        void* calldata
    );
    void SelectionModified();

    //- Brings the patch-name labels of one render view in line with whether the view shows this
    //  reader: ParaView's views call it before they render, so that a view that shows the reader
    //  anew gets its labels and one that hides it loses them.
    void UpdatePatchNamesInView(vtkRenderer* renderer, bool shown);

protected:
    vtkPV3VeskReader();
    ~vtkPV3VeskReader() override;

    int RequestInformation(vtkInformation*, vtkInformationVector**, vtkInformationVector*) override;
    int RequestData(vtkInformation*, vtkInformationVector**, vtkInformationVector*) override;

    void CollectRevisions(ostream& os);

    char* FileName;
    vtkCallbackCommand* SelectionObserver;

private:
    vtkPV3VeskReader(const vtkPV3VeskReader&) = delete;
    void operator=(const vtkPV3VeskReader&) = delete;

    friend class vtkPV3VeskReaderFactory;

    void addPatchNamesToView();
    void removePatchNamesFromView();

    //- Drops the converter of a case that is no longer the one opened.
    void dropConverter();

    int CacheMesh;
    int ExtrapolateWalls;
    int IncludeSets;
    int IncludeZones;
    int ShowPatchNames;
    int KeepPolyhedra;
    int CaseType;
    int UpdateGUI;
    int UpdateGUIOld;
    int TimeStep;
    int TimeStepRange[2];

    vtkDataArraySelection* TimeSelection;
    vtkDataArraySelection* RegionSelection;
    vtkDataArraySelection* VolFieldSelection;
    vtkDataArraySelection* PointFieldSelection;
    vtkDataArraySelection* LagrangianFieldSelection;

    Vesk::vtkPV3Vesk* veskData_;

    //- The blocks of the last conversion, shared with the output it filled: a data pass that
    //  only refreshes the lists hands them on, as VTK's executive empties the output before it.
    vtkSmartPointer<vtkMultiBlockDataSet> ConvertedOutput;
};

#endif
