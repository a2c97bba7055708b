// Mesh update and field conversion of the data pass.

#include "vtkPV3Vesk.h"

#include <memory>
#include <utility>
#include <typeinfo>

#include "vtkPV3VeskReader.h"
#include "reconstructedMesh.h"
#include "volPointInterpolation.h"

#include "vtkCellData.h"
#include "vtkDataArraySelection.h"
#include "vtkFloatArray.h"
#include "vtkPointData.h"
#include "vtkPolyData.h"
#include "vtkSmartPointer.h"
#include "vtkUnstructuredGrid.h"

namespace
{

using namespace Vesk;

//- Writes the components of v, in the toolkit's storage order, from out on; returns the end.
template<class Type>
float* putValue(float* out, const Type& v)
{
    for (int c = 0; c < pTraits<Type>::nComponents; ++c)
    {
        *out++ = float(pTraits<Type>::component(v, c));
    }
    return out;
}

//- A field array of nTuples tuples of Type, named and sized, to be filled through its pointer.
template<class Type>
vtkSmartPointer<vtkFloatArray> newFieldArray(const string& name, std::size_t nTuples)
{
    auto array = vtkSmartPointer<vtkFloatArray>::New();
    array->SetName(name.c_str());
    array->SetNumberOfComponents(pTraits<Type>::nComponents);
    array->SetNumberOfTuples(vtkIdType(nTuples));
    return array;
}

//- A field array holding values, tuple i from value i.
template<class Type>
vtkSmartPointer<vtkFloatArray> newFieldArray(const string& name, const Field<Type>& values)
{
    auto array = newFieldArray<Type>(name, values.size());
    float* out = array->GetPointer(0);
    for (const Type& v : values)
    {
        out = putValue(out, v);
    }
    return array;
}

//- A trace of a field about to be converted on a region.
void traceWish(const char* category, const vtkPV3Vesk::selectedRegion& region, const word& fieldName)
{
    if (vtkPV3Vesk::debug)
    {
        Info<< "wish to convert " << category << ": " << region.name
            << " regionId: " << region.id << " volume field: " << fieldName << endl;
    }
}

//- The objects that an enabled entry of the selection names, in selection order.
List<const IOobject*> selectedObjects(vtkDataArraySelection* select, const IOobjectList& objects)
{
    List<const IOobject*> selected;
    const int nEntries = select->GetNumberOfArrays();
    for (int i = 0; i < nEntries; ++i)
    {
        if (select->GetArraySetting(i))
        {
            if (const IOobject* io = objects.lookup(select->GetArrayName(i)))
            {
                selected.push_back(io);
            }
        }
    }
    return selected;
}

//- A listed object as it is to be read: from where it was listed, into db.
IOobject mustRead(const IOobject& listed, const objectRegistry& db)
{
    return IOobject
    (
        listed.name(),
        listed.instance(),
        listed.local(),
        db,
        IOobject::MUST_READ,
        IOobject::NO_WRITE,
        true
    );
}

//- The field read from the listed object's file, or null: a file that cannot be read (one that a
//  running solver is still writing, say) costs that field alone, with a warning naming it.
template<class FieldType, class... Args>
std::unique_ptr<const FieldType> readField(const IOobject& listed, Args&&... args)
{
    std::unique_ptr<const FieldType> field;
    readOrLeaveOut("The field " + listed.name(), [&]
    {
        field = std::make_unique<const FieldType>(std::forward<Args>(args)...);
    });
    return field;
}

//- One value per face, in the order faceLabels yields them: the mean of owner and neighbour
//  for an internal face, the owner's value for a boundary face (never the stored boundary value,
//  so the face's orientation does not matter).
template<class Type, class FaceLabels>
void addFaceValues
(
    vtkDataSet* target,
    const volField<Type>& tf,
    const fvMesh& mesh,
    const FaceLabels& faceLabels
)
{
    vtkPolyData* surface = vtkPolyData::SafeDownCast(target);
    if (!surface)
    {
        return;
    }

    const label nInternalFaces = mesh.nInternalFaces();
    const labelList& own = mesh.faceOwner();
    const labelList& nei = mesh.faceNeighbour();

    auto array = newFieldArray<Type>(tf.name(), faceLabels.size());
    float* out = array->GetPointer(0);
    for (const label facei : faceLabels)
    {
        out = putValue
        (
            out,
            facei < nInternalFaces
          ? Type(0.5*(tf[own[facei]] + tf[nei[facei]]))
          : tf[own[facei]]
        );
    }
    surface->GetCellData()->AddArray(array);
}

} // namespace


// * * * * * * * * * * * * * * * * Mesh update * * * * * * * * * * * * * * //

void Vesk::vtkPV3Vesk::updateVeskMesh()
{
    if (debug)
    {
        Info<< "entered Vesk::vtkPV3Vesk::updateVeskMesh" << endl;
    }

    if (!dbPtr_)
    {
        return;
    }

    const bool keep =
        reader_->GetCacheMesh() && !reader_->GetTimeSelection()->GetArraySetting(0);

    if (decomposedPtr_)
    {
        // This piece's contiguous block of processor directories; a kept mesh is kept as far as
        // its processors' meshes are current.
        const label nProcessors = decomposedPtr_->size();
        const label first = label(std::int64_t(piece_)*nProcessors/nPieces_);
        const label last = label(std::int64_t(piece_ + 1)*nProcessors/nPieces_);
        reconstructedMesh* kept =
            keep && meshPtr_ ? reconstructedMesh::of(*meshPtr_) : nullptr;
        if
        (
            kept && kept->parts().size() == std::size_t(last - first)
         && kept->parts().front().proci == first && kept->upToDate()
        )
        {
            if (debug)
            {
                Info<< "Using existing Vesk mesh" << endl;
            }
            return;
        }
        if (first == last)
        {
            delete meshPtr_;
            meshPtr_ = nullptr;
            return;
        }
        if (debug)
        {
            Info<< "Creating Vesk mesh of processors " << first << " to " << last - 1 << endl;
        }
        auto mesh = reconstructedMesh::New
        (
            regionName_.empty() ? polyMesh::defaultRegion : regionName_,
            *decomposedPtr_, first, last, kept
        );
        delete meshPtr_;
        meshPtr_ = mesh.release();
        return;
    }

    if (!keep)
    {
        delete meshPtr_;
        meshPtr_ = nullptr;
    }
    else if (meshPtr_)
    {
        // A kept mesh read at another instance than the current time's would show another
        // time's geometry on a moving mesh.
        const Time& db = *dbPtr_;
        const bool current =
            db.findInstance(meshDir(), "points", IOobject::READ_IF_PRESENT)
                == meshPtr_->pointsInstance()
         && db.findInstance(meshDir(), "faces", IOobject::READ_IF_PRESENT)
                == meshPtr_->facesInstance();

        if (current)
        {
            if (debug)
            {
                Info<< "Using existing Vesk mesh" << endl;
            }
            return;
        }

        delete meshPtr_;
        meshPtr_ = nullptr;
    }

    if (debug)
    {
        Info<< "Creating Vesk mesh" << endl;
    }

    // Built into a local owner first: a toolkit error while reading leaves meshPtr_ null.
    auto mesh = std::make_unique<fvMesh>
    (
        IOobject
        (
            regionName_.empty() ? polyMesh::defaultRegion : regionName_,
            dbPtr_->timeName(),
            *dbPtr_,
            IOobject::NO_READ,
            IOobject::NO_WRITE,
            true
        )
    );
    meshPtr_ = mesh.release();
}


// * * * * * * * * * * * * * * * * Volume fields * * * * * * * * * * * * * * //

void Vesk::vtkPV3Vesk::updateVolFields(vtkMultiBlockDataSet* output)
{
    if (debug)
    {
        Info<< "entered Vesk::vtkPV3Vesk::updateVolFields" << endl;
    }

    if (!meshPtr_)
    {
        return;
    }

    if (debug)
    {
        Info<< "converting Vesk volume fields" << endl;
    }

    // The interpolator's weights cost a walk over the whole mesh: not worth it for no field.
    vtkDataArraySelection* fieldSelection = reader_->GetVolFieldSelection();
    if (!fieldSelection->GetNumberOfArraysEnabled())
    {
        return;
    }

    const fvMesh& mesh = *meshPtr_;
    const pointMesh pMesh(mesh, false);
    const IOobjectList objects(mesh, dbPtr_->timeName());
    const volPointInterpolation pInterp(mesh, pMesh);

    convertVolFields<scalar>(mesh, pInterp, objects, fieldSelection, output);
    convertVolFields<vector>(mesh, pInterp, objects, fieldSelection, output);
    convertVolFields<sphericalTensor>(mesh, pInterp, objects, fieldSelection, output);
    convertVolFields<symmTensor>(mesh, pInterp, objects, fieldSelection, output);
    convertVolFields<tensor>(mesh, pInterp, objects, fieldSelection, output);
}


template<class Type>
void Vesk::vtkPV3Vesk::convertVolFields
(
    const fvMesh& mesh,
    const volPointInterpolation& pInterp,
    const IOobjectList& objects,
    vtkDataArraySelection* fieldSelection,
    vtkMultiBlockDataSet* output
)
{
    const IOobjectList fieldObjects = objects.lookupClass(volField<Type>::typeName());

    for (const IOobject* io : selectedObjects(fieldSelection, fieldObjects))
    {
        beginStep("Reading the field " + io->name());
        if (debug)
        {
            Info<< "converting Vesk volume field: " << io->name() << endl;
        }

        const auto field = readField<volField<Type>>(*io, mustRead(*io, mesh), mesh);
        if (!field)
        {
            continue;
        }
        const volField<Type>& tf = *field;
        const auto tptf = pInterp.interpolate(tf);
        if (!pInterp.sharedPoints().empty())
        {
            interfaceSums_.push_back
            (
                {
                    fieldSelection->GetArrayIndex(io->name().c_str()),
                    pTraits<Type>::nComponents,
                    pInterp.sharedPointSums(tf)
                }
            );
        }

        convertVolFieldOnVolume(tf, *tptf, output);
        convertVolFieldOnPatches(tf, *tptf, output);
        convertVolFieldOnSubsets(tf, selectInfoCellZones_, superCellZonesCells_, "cellzone", output);
        convertVolFieldOnSubsets(tf, selectInfoCellSets_, superCellSetCells_, "cellset", output);
        convertVolFieldOnFaceZones(tf, output);
        convertVolFieldOnFaceSets(tf, output);
    }
}


template<class Type>
void Vesk::vtkPV3Vesk::convertVolFieldOnVolume
(
    const volField<Type>& tf,
    const pointFieldOf<Type>& ptf,
    vtkMultiBlockDataSet* output
)
{
    forEachSelected(selectedRegions_, selectInfoVolume_, [&](const selectedRegion& region)
    {
        const label datasetNo = selectedRegionDatasetIds_[region.id];
        convertVolField(tf, output, selectInfoVolume_, datasetNo, superCells_);
        convertPointField(ptf, &tf, output, selectInfoVolume_, datasetNo);
    });
}


template<class Type>
void Vesk::vtkPV3Vesk::convertVolFieldOnPatches
(
    const volField<Type>& tf,
    const pointFieldOf<Type>& ptf,
    vtkMultiBlockDataSet* output
)
{
    const polyBoundaryMesh& patches = tf.mesh().boundaryMesh();

    forEachSelected(selectedRegions_, selectInfoPatches_, [&](const selectedRegion& region)
    {
        const label patchi = patches.findPatchID(region.name);
        if (patchi < 0)
        {
            return;
        }

        // An empty patch holds no values of its own; a wall may be asked to show the cells
        // next to it. Only the exact types count: a type derived from wall is not a wall.
        const fvPatchField<Type>& patchField = tf.boundaryField()[patchi];
        const polyPatch& patch = patches[patchi];
        const bool showCellValues =
            typeid(patchField) == typeid(emptyFvPatchField<Type>)
         || (typeid(patch) == typeid(wallPolyPatch) && reader_->GetExtrapolateWalls());

        const label datasetNo = selectedRegionDatasetIds_[region.id];
        const auto convertFaceValues = [&](const Field<Type>& values)
        {
            convertPatchField(tf.name(), values, FACE_VALUES, output, selectInfoPatches_, datasetNo);
        };
        if (showCellValues)
        {
            convertFaceValues(patchField.patchInternalField());
        }
        else
        {
            convertFaceValues(patchField);
        }
        convertPatchField
        (
            tf.name(),
            ptf.boundaryField()[patchi].patchInternalField(),
            POINT_VALUES,
            output,
            selectInfoPatches_,
            datasetNo
        );
    });
}


template<class Type>
void Vesk::vtkPV3Vesk::convertVolFieldOnSubsets
(
    const volField<Type>& tf,
    const selectionInfo& selector,
    const List<labelList>& cellMaps,
    const char* category,
    vtkMultiBlockDataSet* output
)
{
    // A zone or set not converted in this pass has no cell map to go through.
    forEachSelected(selectedRegions_, selector, [&](const selectedRegion& region)
    {
        traceWish(category, region, tf.name());
        const label datasetNo = selectedRegionDatasetIds_[region.id];
        if (datasetNo >= 0 && datasetNo < label(cellMaps.size()))
        {
            convertVolField(tf, output, selector, datasetNo, cellMaps[datasetNo]);
        }
    });
}


template<class Type>
void Vesk::vtkPV3Vesk::convertVolFieldOnFaceZones
(
    const volField<Type>& tf,
    vtkMultiBlockDataSet* output
)
{
    const fvMesh& mesh = tf.mesh();

    forEachSelected(selectedRegions_, selectInfoFaceZones_, [&](const selectedRegion& region)
    {
        traceWish("facezone", region, tf.name());
        // The region list comes from the zone file of the current time, which a kept mesh
        // may not have.
        const label zonei = region.id - selectInfoFaceZones_.start();
        if (zonei < label(mesh.faceZones().size()))
        {
            convertFaceField
            (
                tf,
                output,
                selectInfoFaceZones_,
                selectedRegionDatasetIds_[region.id],
                mesh,
                mesh.faceZones()[zonei]
            );
        }
    });
}


template<class Type>
void Vesk::vtkPV3Vesk::convertVolFieldOnFaceSets
(
    const volField<Type>& tf,
    vtkMultiBlockDataSet* output
)
{
    const fvMesh& mesh = tf.mesh();

    forEachSelected(selectedRegions_, selectInfoFaceSets_, [&](const selectedRegion& region)
    {
        traceWish("faceset", region, tf.name());
        // A set left out of this pass's mesh conversion has no surface to take values.
        const label datasetNo = selectedRegionDatasetIds_[region.id];
        if (datasetNo < 0)
        {
            return;
        }
        readOrLeaveOut("The field " + tf.name() + " on the face set " + region.name, [&]
        {
            const faceSet fSet(mesh, region.name, IOobject::MUST_READ, IOobject::NO_WRITE);
            convertFaceField(tf, output, selectInfoFaceSets_, datasetNo, mesh, fSet);
        });
    });
}


template<class Type>
void Vesk::vtkPV3Vesk::convertVolField
(
    const volField<Type>& tf,
    vtkMultiBlockDataSet* output,
    const selectionInfo& selector,
    label datasetNo,
    const labelList& superCells
)
{
    vtkUnstructuredGrid* grid =
        vtkUnstructuredGrid::SafeDownCast(GetDataSetFromBlock(output, selector, datasetNo));
    if (!grid)
    {
        return;
    }

    constexpr int nComp = pTraits<Type>::nComponents;
    if (debug)
    {
        Info<< "converting vol<Type>Field: " << tf.name() << '\n'
            << "field size = " << tf.size() << '\n'
            << "nTuples = " << superCells.size() << '\n'
            << "nComp  = " << nComp << endl;
    }

    auto array = newFieldArray<Type>(tf.name(), superCells.size());
    float* out = array->GetPointer(0);
    for (const label celli : superCells)
    {
        out = putValue(out, tf[celli]);
    }
    grid->GetCellData()->AddArray(array);
}


template<class Type>
void Vesk::vtkPV3Vesk::convertPointField
(
    const pointFieldOf<Type>& ptf,
    const volField<Type>* tf,
    vtkMultiBlockDataSet* output,
    const selectionInfo& selector,
    label datasetNo
)
{
    vtkUnstructuredGrid* grid =
        vtkUnstructuredGrid::SafeDownCast(GetDataSetFromBlock(output, selector, datasetNo));
    if (!grid)
    {
        return;
    }

    auto array = newFieldArray<Type>
    (
        tf ? tf->name() : ptf.name(),
        ptf.size() + addPointCellLabels_.size()
    );
    float* out = array->GetPointer(0);
    for (const Type& v : ptf)
    {
        out = putValue(out, v);
    }
    // Each added point sits at its cell's centre.
    for (const label celli : addPointCellLabels_)
    {
        out = putValue(out, tf ? (*tf)[celli] : interpolatePointToCell(ptf, celli));
    }
    grid->GetPointData()->AddArray(array);
}


template<class Type>
void Vesk::vtkPV3Vesk::convertPatchField
(
    const word& name,
    const Field<Type>& values,
    patchValues where,
    vtkMultiBlockDataSet* output,
    const selectionInfo& selector,
    label datasetNo
)
{
    vtkPolyData* surface =
        vtkPolyData::SafeDownCast(GetDataSetFromBlock(output, selector, datasetNo));
    if (!surface)
    {
        return;
    }
    vtkDataSetAttributes* data = where == FACE_VALUES
        ? static_cast<vtkDataSetAttributes*>(surface->GetCellData())
        : static_cast<vtkDataSetAttributes*>(surface->GetPointData());
    data->AddArray(newFieldArray(name, values));
}


template<class Type>
void Vesk::vtkPV3Vesk::convertFaceField
(
    const volField<Type>& tf,
    vtkMultiBlockDataSet* output,
    const selectionInfo& selector,
    label datasetNo,
    const fvMesh& mesh,
    const labelList& faceLabels
)
{
    addFaceValues(GetDataSetFromBlock(output, selector, datasetNo), tf, mesh, faceLabels);
}


template<class Type>
void Vesk::vtkPV3Vesk::convertFaceField
(
    const volField<Type>& tf,
    vtkMultiBlockDataSet* output,
    const selectionInfo& selector,
    label datasetNo,
    const fvMesh& mesh,
    const faceSet& fSet
)
{
    // The set's iteration order is the order of its surface's polygons.
    addFaceValues(GetDataSetFromBlock(output, selector, datasetNo), tf, mesh, fSet);
}


// * * * * * * * * * * * * * * * * Point fields * * * * * * * * * * * * * * //

void Vesk::vtkPV3Vesk::updatePointFields(vtkMultiBlockDataSet* output)
{
    if (debug)
    {
        Info<< "entered Vesk::vtkPV3Vesk::updatePointFields" << endl;
    }

    if (!meshPtr_)
    {
        return;
    }

    const fvMesh& mesh = *meshPtr_;
    const IOobjectList objects(mesh, dbPtr_->timeName());
    vtkDataArraySelection* fieldSelection = reader_->GetPointFieldSelection();

    if (debug)
    {
        Info<< "converting Vesk point fields" << endl;
    }

    convertPointFields<scalar>(mesh, objects, fieldSelection, output);
    convertPointFields<vector>(mesh, objects, fieldSelection, output);
    convertPointFields<sphericalTensor>(mesh, objects, fieldSelection, output);
    convertPointFields<symmTensor>(mesh, objects, fieldSelection, output);
    convertPointFields<tensor>(mesh, objects, fieldSelection, output);
}


template<class Type>
void Vesk::vtkPV3Vesk::convertPointFields
(
    const fvMesh& mesh,
    const IOobjectList& objects,
    vtkDataArraySelection* fieldSelection,
    vtkMultiBlockDataSet* output
)
{
    const IOobjectList fieldObjects = objects.lookupClass(pointFieldOf<Type>::typeName());

    for (const IOobject* io : selectedObjects(fieldSelection, fieldObjects))
    {
        beginStep("Reading the point field " + io->name());
        if (debug)
        {
            Info<< "converting Vesk point field: " << io->name() << endl;
        }

        const pointMesh pMesh(mesh, false);
        const auto field = readField<pointFieldOf<Type>>(*io, mustRead(*io, mesh), pMesh);
        if (!field)
        {
            continue;
        }
        const pointFieldOf<Type>& ptf = *field;

        forEachSelected(selectedRegions_, selectInfoVolume_, [&](const selectedRegion& region)
        {
            convertPointField<Type>
            (
                ptf,
                nullptr,
                output,
                selectInfoVolume_,
                selectedRegionDatasetIds_[region.id]
            );
        });

        const polyBoundaryMesh& patches = mesh.boundaryMesh();
        forEachSelected(selectedRegions_, selectInfoPatches_, [&](const selectedRegion& region)
        {
            const label patchi = patches.findPatchID(region.name);
            if (patchi >= 0)
            {
                convertPatchField
                (
                    io->name(),
                    ptf.boundaryField()[patchi].patchInternalField(),
                    POINT_VALUES,
                    output,
                    selectInfoPatches_,
                    selectedRegionDatasetIds_[region.id]
                );
            }
        });
    }
}


// * * * * * * * * * * * * * * * Particle fields * * * * * * * * * * * * * * //

void Vesk::vtkPV3Vesk::updateLagrangianFields(vtkMultiBlockDataSet* output)
{
    if (debug)
    {
        Info<< "entered Vesk::vtkPV3Vesk::updateLagrangianFields" << endl;
    }

    if (!meshPtr_)
    {
        return;
    }

    if (debug)
    {
        Info<< "converting Vesk Lagrangian fields" << endl;
    }

    // Without a cloud there is nothing to list or read.
    if (!selectInfoLagrangian_.size())
    {
        return;
    }

    const fvMesh& mesh = *meshPtr_;
    vtkDataArraySelection* fieldSelection = reader_->GetLagrangianFieldSelection();

    // Each cloud's point set carries the selected fields that the cloud has.
    for (std::size_t cloudi = 0; cloudi < cloudNames_.size(); ++cloudi)
    {
        const IOobjectList objects
        (
            mesh, dbPtr_->timeName(), fileName("lagrangian")/cloudNames_[cloudi]
        );
        const label datasetNo = label(cloudi);

        convertLagrangianFields<label>(mesh, objects, fieldSelection, output, datasetNo);
        convertLagrangianFields<scalar>(mesh, objects, fieldSelection, output, datasetNo);
        convertLagrangianFields<vector>(mesh, objects, fieldSelection, output, datasetNo);
        convertLagrangianFields<sphericalTensor>(mesh, objects, fieldSelection, output, datasetNo);
        convertLagrangianFields<symmTensor>(mesh, objects, fieldSelection, output, datasetNo);
        convertLagrangianFields<tensor>(mesh, objects, fieldSelection, output, datasetNo);
    }
}


template<class Type>
void Vesk::vtkPV3Vesk::convertLagrangianFields
(
    const fvMesh& mesh,
    const IOobjectList& objects,
    vtkDataArraySelection* fieldSelection,
    vtkMultiBlockDataSet* output,
    label datasetNo
)
{
    const IOobjectList fieldObjects = objects.lookupClass(IOField<Type>::typeName());

    for (const IOobject* io : selectedObjects(fieldSelection, fieldObjects))
    {
        beginStep("Reading the particle field " + io->name());
        if (const auto tf = readField<IOField<Type>>(*io, mustRead(*io, mesh)))
        {
            convertLagrangianField(*tf, output, selectInfoLagrangian_, datasetNo);
        }
    }
}


template<class Type>
void Vesk::vtkPV3Vesk::convertLagrangianField
(
    const IOField<Type>& tf,
    vtkMultiBlockDataSet* output,
    const selectionInfo& selector,
    label datasetNo
)
{
    vtkPolyData* cloud =
        vtkPolyData::SafeDownCast(GetDataSetFromBlock(output, selector, datasetNo));
    if (!cloud)
    {
        return;
    }

    if (debug)
    {
        Info<< "converting Lagrangian <Type>Field: " << tf.name() << '\n'
            << "tf.size() = " << tf.size() << '\n'
            << "nComp  = " << pTraits<Type>::nComponents << endl;
    }

    // A field of another length than the cloud would pair values with the wrong particles.
    if (vtkIdType(tf.size()) != cloud->GetNumberOfPoints())
    {
        caseWarning
        (
            "Vesk::vtkPV3Vesk::convertLagrangianField",
            "The particle field " + tf.name() + " is left out: " + tf.filePath() + " holds "
          + std::to_string(tf.size()) + " values, but the cloud has "
          + std::to_string(cloud->GetNumberOfPoints()) + " particles"
        );
        return;
    }

    cloud->GetPointData()->AddArray(newFieldArray(tf.name(), tf));
}
