// Mesh update and field conversion of the data pass.

#include "vtkPV3Vesk.h"

#include <memory>
#include <utility>
#include <typeinfo>

#include "vtkPV3VeskArrays.h"
#include "vtkPV3VeskReader.h"
#include "parallel.h"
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

//- Tuples are filled on threads in ranges of this many: enough to be worth a thread.
constexpr std::size_t tupleGrain = 16384;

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
    auto array = newArray<vtkFloatArray>(vtkIdType(nTuples), pTraits<Type>::nComponents);
    array->SetName(name.c_str());
    return array;
}

//- Fills the n tuples from out on, tuple i with valueOf(i), on threads: valueOf only reads.
template<class Type, class ValueOf>
void fillTuples(float* out, std::size_t n, ValueOf valueOf)
{
    parallelForRanges(n, tupleGrain, [&](std::size_t begin, std::size_t end)
    {
        float* tuple = out + begin*pTraits<Type>::nComponents;
        for (std::size_t i = begin; i < end; ++i)
        {
            tuple = putValue(tuple, valueOf(i));
        }
    });
}

//- A field array of nTuples tuples, tuple i holding valueOf(i).
template<class Type, class ValueOf>
vtkSmartPointer<vtkFloatArray> newFieldArray
(
    const string& name,
    std::size_t nTuples,
    ValueOf valueOf
)
{
    auto array = newFieldArray<Type>(name, nTuples);
    fillTuples<Type>(array->GetPointer(0), nTuples, valueOf);
    return array;
}

//- The values at the given mesh points, interpolated from the cells (and boundary faces).
template<class Type>
vtkSmartPointer<vtkFloatArray> interpolatedArray
(
    const volField<Type>& tf,
    const volPointInterpolation& interpolation,
    const labelList& meshPoints
)
{
    auto array = newFieldArray<Type>(tf.name(), meshPoints.size());
    float* out = array->GetPointer(0);
    interpolation.interpolate
    (
        tf, meshPoints.size(),
        [&meshPoints](std::size_t i) { return meshPoints[i]; },
        [out](std::size_t i, const Type& v) { putValue(out + i*pTraits<Type>::nComponents, v); }
    );
    return array;
}

//- The point values of a volume grid: the mesh's points' from pointValues, which fills the
//  first nPoints tuples from the array's pointer on, then the added points' (each at the centre
//  of its cell) from addedValue(celli).
template<class Type, class PointValues, class AddedValue>
vtkSmartPointer<vtkFloatArray> volumePointArray
(
    const word& name,
    std::size_t nPoints,
    const labelList& addPointCellLabels,
    PointValues pointValues,
    AddedValue addedValue
)
{
    auto array = newFieldArray<Type>(name, nPoints + addPointCellLabels.size());
    float* out = array->GetPointer(0);
    pointValues(out);
    fillTuples<Type>
    (
        out + nPoints*pTraits<Type>::nComponents, addPointCellLabels.size(),
        [&](std::size_t i) { return addedValue(addPointCellLabels[i]); }
    );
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
template<class Type>
void addFaceValues(vtkDataSet* target, const volField<Type>& tf, const labelList& faceLabels)
{
    vtkPolyData* surface = vtkPolyData::SafeDownCast(target);
    if (!surface)
    {
        return;
    }

    const fvMesh& mesh = tf.mesh();
    const label nInternalFaces = mesh.nInternalFaces();
    const labelList& own = mesh.faceOwner();
    const labelList& nei = mesh.faceNeighbour();

    surface->GetCellData()->AddArray
    (
        newFieldArray<Type>(tf.name(), faceLabels.size(), [&](std::size_t i) -> Type
        {
            const label facei = faceLabels[i];
            return facei < nInternalFaces
              ? Type(0.5*(tf[own[facei]] + tf[nei[facei]]))
              : tf[own[facei]];
        })
    );
}

//- The names the arrays of a field are kept under.
std::string patchKey(const word& patchName, const char* what)
{
    return "patch " + patchName + ' ' + what;
}

} // namespace


// * * * * * * * * * * * * * * * * Kept fields * * * * * * * * * * * * * * * //

template<class FieldType>
class Vesk::vtkPV3Vesk::fieldConversion
{
public:
    using reader = std::function<std::unique_ptr<const FieldType>()>;

    //- Kept arrays stand in for the field, and the warnings its reading gave are given again;
    //  without any, it is read now, as before every conversion of a field.
    fieldConversion(vtkPV3Vesk& converter, keptField& kept, const word& name, reader read)
    :
        converter_(converter),
        kept_(kept),
        name_(name),
        read_(std::move(read))
    {
        if (kept_.files.empty())
        {
            field();
            return;
        }
        for (const std::string& message : kept_.warnings)
        {
            converter_.warning(message);
        }
    }

    const word& name() const { return name_; }
    //- Whether its arrays can be had: kept ones stand in for it, or it has been read.
    bool available() const { return !kept_.files.empty(); }

    //- The field, read on first use; null when it cannot be read.
    const FieldType* field()
    {
        if (!tried_)
        {
            tried_ = true;
            List<std::string> warnings;
            const caseWarningHandler recording([&](const std::string& message)
            {
                warnings.push_back(message);
                converter_.warning(message);
            });
            field_ = read_();
            if (field_)
            {
                kept_.files = field_->sourceFiles();
                kept_.warnings = std::move(warnings);
            }
        }
        return field_.get();
    }

    //- The array kept as key, or the one make(field) makes, kept from now on; null when the
    //  field cannot be read.
    template<class Make>
    vtkFloatArray* array(const std::string& key, Make make)
    {
        keptField::array& kept = kept_.arrays[key];
        if (!kept.values)
        {
            const FieldType* f = field();
            if (!f)
            {
                kept_.arrays.erase(key);
                return nullptr;
            }
            kept.values = make(*f);
        }
        kept.used = true;
        return kept.values;
    }

private:
    vtkPV3Vesk& converter_;
    keptField& kept_;
    word name_;
    reader read_;
    bool tried_ = false;
    std::unique_ptr<const FieldType> field_;
};


Vesk::vtkPV3Vesk::keptField& Vesk::vtkPV3Vesk::keptFieldOf
(
    const std::string& key,
    const IOobject& object,
    const std::shared_ptr<const void>& mesh
)
{
    keptField& kept = keptFields_[regionName_ + '/' + key];
    const fileName path = object.objectPath();
    if (kept.mesh != mesh || kept.object != path || !unchanged(kept.files))
    {
        // The old arrays go before the field is read again: they may be as large.
        kept = keptField();
        kept.mesh = mesh;
        kept.object = path;
    }
    kept.used = true;
    return kept;
}


void Vesk::vtkPV3Vesk::dropUnusedFields()
{
    for (auto field = keptFields_.begin(); field != keptFields_.end();)
    {
        keptField& kept = field->second;
        if (!kept.used)
        {
            field = keptFields_.erase(field);
            continue;
        }
        kept.used = false;
        for (auto array = kept.arrays.begin(); array != kept.arrays.end();)
        {
            if (!array->second.used)
            {
                array = kept.arrays.erase(array);
                continue;
            }
            array->second.used = false;
            ++array;
        }
        ++field;
    }
}


std::shared_ptr<const void> Vesk::vtkPV3Vesk::keptFieldsMesh() const
{
    // The volume grid's cells and added points differ as polyhedra are kept or not.
    struct meshMark {};
    return meshPtr_->geometryDerived<meshMark>
    (
        "vtkFieldArrays", [] { return meshMark(); }, reader_->GetKeepPolyhedra()
    );
}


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

    vtkDataArraySelection* fieldSelection = reader_->GetVolFieldSelection();
    if (!fieldSelection->GetNumberOfArraysEnabled())
    {
        return;
    }

    const fvMesh& mesh = *meshPtr_;
    const pointMesh pMesh(mesh, false);
    const IOobjectList objects(mesh, dbPtr_->timeName());
    // The interpolator's weights cost a walk over the whole mesh: not worth it for fields
    // whose point values are kept.
    std::unique_ptr<const volPointInterpolation> pInterp;
    const interpolationOf interpolation = [&]() -> const volPointInterpolation&
    {
        if (!pInterp)
        {
            // The weights are the last step of the pass to need the cells and their shapes,
            // centres and point cells: the room of each goes to the weights and the fields as
            // soon as the weights no longer need it.
            pInterp = std::make_unique<const volPointInterpolation>
            (
                mesh, pMesh, [&] { mesh.releaseCellsAndShapes(); }
            );
            mesh.releaseCentresAndPointCells();
        }
        return *pInterp;
    };

    convertVolFields<scalar>(mesh, interpolation, objects, fieldSelection, output);
    convertVolFields<vector>(mesh, interpolation, objects, fieldSelection, output);
    convertVolFields<sphericalTensor>(mesh, interpolation, objects, fieldSelection, output);
    convertVolFields<symmTensor>(mesh, interpolation, objects, fieldSelection, output);
    convertVolFields<tensor>(mesh, interpolation, objects, fieldSelection, output);
}


template<class Type>
void Vesk::vtkPV3Vesk::convertVolFields
(
    const fvMesh& mesh,
    const interpolationOf& interpolation,
    const IOobjectList& objects,
    vtkDataArraySelection* fieldSelection,
    vtkMultiBlockDataSet* output
)
{
    const IOobjectList fieldObjects = objects.lookupClass(volField<Type>::typeName());
    // A piece of a decomposed case completes the point values at the points it shares with
    // other pieces in its own output's arrays, from sums of this pass: none are kept.
    const reconstructedMesh* merged = reconstructedMesh::of(mesh);
    const bool shared = merged && !merged->sharedPoints().empty();
    const std::shared_ptr<const void> meshMark = keptFieldsMesh();

    for (const IOobject* io : selectedObjects(fieldSelection, fieldObjects))
    {
        beginStep("Reading the field " + io->name());
        if (debug)
        {
            Info<< "converting Vesk volume field: " << io->name() << endl;
        }

        keptField unkept;
        fieldConversion<volField<Type>> conversion
        (
            *this,
            shared ? unkept : keptFieldOf("vol " + io->name(), *io, meshMark),
            io->name(),
            [&] { return readField<volField<Type>>(*io, mustRead(*io, mesh), mesh); }
        );
        if (!conversion.available())
        {
            continue;
        }
        if (shared)
        {
            interfaceSums_.push_back
            (
                {
                    fieldSelection->GetArrayIndex(io->name().c_str()),
                    pTraits<Type>::nComponents,
                    interpolation().sharedPointSums(*conversion.field())
                }
            );
        }

        convertVolFieldOnVolume(conversion, interpolation, output);
        convertVolFieldOnPatches(conversion, interpolation, output);
        convertVolFieldOnSubsets
        (
            conversion, selectInfoCellZones_, superCellZonesCells_, "cellzone", output
        );
        convertVolFieldOnSubsets
        (
            conversion, selectInfoCellSets_, superCellSetCells_, "cellset", output
        );
        convertVolFieldOnFaceZones(conversion, output);
        convertVolFieldOnFaceSets(conversion, output);
    }
}


template<class Type>
void Vesk::vtkPV3Vesk::convertVolFieldOnVolume
(
    fieldConversion<volField<Type>>& conversion,
    const interpolationOf& interpolation,
    vtkMultiBlockDataSet* output
)
{
    forEachSelected(selectedRegions_, selectInfoVolume_, [&](const selectedRegion& region)
    {
        const label datasetNo = selectedRegionDatasetIds_[region.id];
        convertVolField(conversion, output, selectInfoVolume_, datasetNo, superCells_, "cells");

        vtkUnstructuredGrid* grid = vtkUnstructuredGrid::SafeDownCast
        (
            GetDataSetFromBlock(output, selectInfoVolume_, datasetNo)
        );
        if (!grid)
        {
            return;
        }
        const auto points = conversion.array("points", [&](const volField<Type>& tf)
        {
            const volPointInterpolation& interp = interpolation();
            return volumePointArray<Type>
            (
                tf.name(), std::size_t(tf.mesh().nPoints()), addPointCellLabels_,
                [&](float* out)
                {
                    interp.interpolate
                    (
                        tf, std::size_t(tf.mesh().nPoints()),
                        [](std::size_t i) { return label(i); },
                        [out](std::size_t i, const Type& v)
                        {
                            putValue(out + i*pTraits<Type>::nComponents, v);
                        }
                    );
                },
                [&tf](label celli) -> const Type& { return tf[celli]; }
            );
        });
        if (points)
        {
            grid->GetPointData()->AddArray(points);
        }
    });
}


template<class Type>
void Vesk::vtkPV3Vesk::convertVolFieldOnPatches
(
    fieldConversion<volField<Type>>& conversion,
    const interpolationOf& interpolation,
    vtkMultiBlockDataSet* output
)
{
    const polyBoundaryMesh& patches = meshPtr_->boundaryMesh();

    forEachSelected(selectedRegions_, selectInfoPatches_, [&](const selectedRegion& region)
    {
        const label patchi = patches.findPatchID(region.name);
        if (patchi < 0)
        {
            return;
        }
        vtkPolyData* surface = vtkPolyData::SafeDownCast
        (
            GetDataSetFromBlock(output, selectInfoPatches_, selectedRegionDatasetIds_[region.id])
        );
        if (!surface)
        {
            return;
        }

        // An empty patch holds no values of its own; a wall may be asked to show the cells
        // next to it. Only the exact types count: a type derived from wall is not a wall.
        const polyPatch& patch = patches[patchi];
        const bool wallShowsCells =
            typeid(patch) == typeid(wallPolyPatch) && reader_->GetExtrapolateWalls();
        const auto faces = conversion.array
        (
            patchKey(patch.name(), wallShowsCells ? "cell values" : "face values"),
            [&](const volField<Type>& tf)
            {
                const fvPatchField<Type>& patchField = tf.boundaryField()[patchi];
                const labelList& faceCells = patch.faceCells();
                if (wallShowsCells || typeid(patchField) == typeid(emptyFvPatchField<Type>))
                {
                    return newFieldArray<Type>
                    (
                        tf.name(), faceCells.size(),
                        [&](std::size_t i) -> const Type& { return tf[faceCells[i]]; }
                    );
                }
                return newFieldArray<Type>
                (
                    tf.name(), patchField.size(),
                    [&](std::size_t i) -> const Type& { return patchField[i]; }
                );
            }
        );
        if (faces)
        {
            surface->GetCellData()->AddArray(faces);
        }

        const auto points = conversion.array
        (
            patchKey(patch.name(), "point values"),
            [&](const volField<Type>& tf)
            {
                return interpolatedArray(tf, interpolation(), patch.meshPoints());
            }
        );
        if (points)
        {
            surface->GetPointData()->AddArray(points);
        }
    });
}


template<class Type>
void Vesk::vtkPV3Vesk::convertVolFieldOnSubsets
(
    fieldConversion<volField<Type>>& conversion,
    const selectionInfo& selector,
    const List<labelList>& cellMaps,
    const char* category,
    vtkMultiBlockDataSet* output
)
{
    // A zone or set not converted in this pass has no cell map to go through.
    forEachSelected(selectedRegions_, selector, [&](const selectedRegion& region)
    {
        traceWish(category, region, conversion.name());
        const label datasetNo = selectedRegionDatasetIds_[region.id];
        if (datasetNo >= 0 && datasetNo < label(cellMaps.size()))
        {
            convertVolField(conversion, output, selector, datasetNo, cellMaps[datasetNo], nullptr);
        }
    });
}


template<class Type>
void Vesk::vtkPV3Vesk::convertVolFieldOnFaceZones
(
    fieldConversion<volField<Type>>& conversion,
    vtkMultiBlockDataSet* output
)
{
    const fvMesh& mesh = *meshPtr_;

    forEachSelected(selectedRegions_, selectInfoFaceZones_, [&](const selectedRegion& region)
    {
        traceWish("facezone", region, conversion.name());
        // The region list comes from the zone file of the current time, which a kept mesh
        // may not have.
        const label zonei = region.id - selectInfoFaceZones_.start();
        if (zonei >= label(mesh.faceZones().size()))
        {
            return;
        }
        if (const volField<Type>* tf = conversion.field())
        {
            addFaceValues
            (
                GetDataSetFromBlock
                (
                    output, selectInfoFaceZones_, selectedRegionDatasetIds_[region.id]
                ),
                *tf,
                mesh.faceZones()[zonei]
            );
        }
    });
}


template<class Type>
void Vesk::vtkPV3Vesk::convertVolFieldOnFaceSets
(
    fieldConversion<volField<Type>>& conversion,
    vtkMultiBlockDataSet* output
)
{
    forEachSelected(selectedRegions_, selectInfoFaceSets_, [&](const selectedRegion& region)
    {
        traceWish("faceset", region, conversion.name());
        // A set left out of this pass's mesh conversion has no surface to take values.
        const label datasetNo = selectedRegionDatasetIds_[region.id];
        if (datasetNo < 0)
        {
            return;
        }
        if (const volField<Type>* tf = conversion.field())
        {
            addFaceValues
            (
                GetDataSetFromBlock(output, selectInfoFaceSets_, datasetNo), *tf,
                faceSetFaces_[datasetNo]
            );
        }
    });
}


template<class Type>
void Vesk::vtkPV3Vesk::convertVolField
(
    fieldConversion<volField<Type>>& conversion,
    vtkMultiBlockDataSet* output,
    const selectionInfo& selector,
    label datasetNo,
    const labelList& superCells,
    const char* keptAs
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
        // A field read holds a value per cell of the mesh.
        Info<< "converting vol<Type>Field: " << conversion.name() << '\n'
            << "field size = " << meshPtr_->nCells() << '\n'
            << "nTuples = " << superCells.size() << '\n'
            << "nComp  = " << nComp << endl;
    }

    const auto make = [&](const volField<Type>& tf)
    {
        return newFieldArray<Type>
        (
            tf.name(), superCells.size(),
            [&](std::size_t i) -> const Type& { return tf[superCells[i]]; }
        );
    };
    vtkSmartPointer<vtkFloatArray> array;
    if (keptAs)
    {
        array = conversion.array(keptAs, make);
    }
    else if (const volField<Type>* tf = conversion.field())
    {
        array = make(*tf);
    }
    if (array)
    {
        grid->GetCellData()->AddArray(array);
    }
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
    const std::shared_ptr<const void> meshMark = keptFieldsMesh();
    const polyBoundaryMesh& patches = mesh.boundaryMesh();

    for (const IOobject* io : selectedObjects(fieldSelection, fieldObjects))
    {
        beginStep("Reading the point field " + io->name());
        if (debug)
        {
            Info<< "converting Vesk point field: " << io->name() << endl;
        }

        const pointMesh pMesh(mesh, false);
        fieldConversion<pointFieldOf<Type>> conversion
        (
            *this,
            keptFieldOf("point " + io->name(), *io, meshMark),
            io->name(),
            [&] { return readField<pointFieldOf<Type>>(*io, mustRead(*io, mesh), pMesh); }
        );
        if (!conversion.available())
        {
            continue;
        }

        forEachSelected(selectedRegions_, selectInfoVolume_, [&](const selectedRegion& region)
        {
            vtkUnstructuredGrid* grid = vtkUnstructuredGrid::SafeDownCast
            (
                GetDataSetFromBlock(output, selectInfoVolume_, selectedRegionDatasetIds_[region.id])
            );
            if (!grid)
            {
                return;
            }
            const auto points = conversion.array("points", [&](const pointFieldOf<Type>& ptf)
            {
                // Made on first use, which must not be on several threads at once.
                mesh.cells();
                return volumePointArray<Type>
                (
                    io->name(), ptf.size(), addPointCellLabels_,
                    [&](float* out)
                    {
                        fillTuples<Type>
                        (
                            out, ptf.size(), [&](std::size_t i) -> const Type& { return ptf[i]; }
                        );
                    },
                    [&ptf](label celli) { return interpolatePointToCell(ptf, celli); }
                );
            });
            if (points)
            {
                grid->GetPointData()->AddArray(points);
            }
        });

        forEachSelected(selectedRegions_, selectInfoPatches_, [&](const selectedRegion& region)
        {
            const label patchi = patches.findPatchID(region.name);
            const label datasetNo = selectedRegionDatasetIds_[region.id];
            vtkPolyData* surface = vtkPolyData::SafeDownCast
            (
                GetDataSetFromBlock(output, selectInfoPatches_, datasetNo)
            );
            if (patchi < 0 || !surface)
            {
                return;
            }
            const labelList& meshPoints = patches[patchi].meshPoints();
            const auto points = conversion.array
            (
                patchKey(region.name, "point values"),
                [&](const pointFieldOf<Type>& ptf)
                {
                    return newFieldArray<Type>
                    (
                        io->name(), meshPoints.size(),
                        [&](std::size_t i) -> const Type& { return ptf[meshPoints[i]]; }
                    );
                }
            );
            if (points)
            {
                surface->GetPointData()->AddArray(points);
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
    // The parts of a decomposed case's particles are the mesh's.
    const std::shared_ptr<const void> meshMark = keptFieldsMesh();

    for (const IOobject* io : selectedObjects(fieldSelection, fieldObjects))
    {
        beginStep("Reading the particle field " + io->name());
        const IOobject fieldIo = mustRead(*io, mesh);
        fieldConversion<IOField<Type>> conversion
        (
            *this,
            keptFieldOf
            (
                "cloud " + cloudNames_[datasetNo] + ' ' + io->name(), *io, meshMark
            ),
            io->name(),
            [&] { return readField<IOField<Type>>(*io, fieldIo); }
        );
        vtkPolyData* cloud = vtkPolyData::SafeDownCast
        (
            GetDataSetFromBlock(output, selectInfoLagrangian_, datasetNo)
        );
        if (!conversion.available() || !cloud)
        {
            continue;
        }

        vtkFloatArray* values = conversion.array("points", [](const IOField<Type>& tf)
        {
            return newFieldArray<Type>
            (
                tf.name(), tf.size(), [&tf](std::size_t i) -> const Type& { return tf[i]; }
            );
        });
        if (!values)
        {
            continue;
        }
        const vtkIdType nValues = values->GetNumberOfTuples();

        if (debug)
        {
            Info<< "converting Lagrangian <Type>Field: " << io->name() << '\n'
                << "tf.size() = " << nValues << '\n'
                << "nComp  = " << pTraits<Type>::nComponents << endl;
        }

        // A field of another length than the cloud would pair values with the wrong particles.
        if (nValues != cloud->GetNumberOfPoints())
        {
            caseWarning
            (
                "Vesk::vtkPV3Vesk::convertLagrangianFields",
                "The particle field " + io->name() + " is left out: " + fieldIo.filePath()
              + " holds " + std::to_string(nValues) + " values, but the cloud has "
              + std::to_string(cloud->GetNumberOfPoints()) + " particles"
            );
            continue;
        }

        cloud->GetPointData()->AddArray(values);
    }
}
