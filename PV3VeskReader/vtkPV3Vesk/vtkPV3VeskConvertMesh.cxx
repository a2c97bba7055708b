// The mesh drivers of the data pass: each converts the selected regions of one category into
// data sets of that category's output block.

#include "vtkPV3Vesk.h"

#include "fvMeshSubset.h"
#include "vtkPV3VeskReader.h"

#include <algorithm>
#include <numeric>

#include "vtkPolyData.h"
#include "vtkSmartPointer.h"
#include "vtkUnstructuredGrid.h"

namespace
{

using selectedRegion = Vesk::vtkPV3Vesk::selectedRegion;

//- The grid of a cell zone or set, with the full mesh's cell of each of its cells and the number
//  of points of its mesh: kept for the mesh's files and the cells it was made of.
struct subsetGrid
{
    Vesk::labelList members;
    vtkSmartPointer<vtkUnstructuredGrid> grid;
    Vesk::labelList cellMap;
    Vesk::label nPoints;
};

//- The surface of a patch, face zone or face set, and the mesh faces it was made of: kept for
//  the mesh's files and those faces.
struct facesSurface
{
    Vesk::labelList members;
    vtkSmartPointer<vtkPolyData> surface;
};

//- What the grid or surface of the zone, set or patch of the data set name is kept under.
std::string subsetKey(const std::string& datasetName)
{
    return "vtkSubset:" + datasetName;
}

//- The grid or surface kept under what for the mesh's files (and variant) and for the members
//  it was made of, or else made by make() now, which made then tells.
template<class Kept, class Make>
std::shared_ptr<const Kept> keptFor
(
    const Vesk::fvMesh& mesh,
    const std::string& what,
    const Vesk::labelList& members,
    bool variant,
    bool& made,
    Make make
)
{
    made = false;
    const auto making = [&]
    {
        made = true;
        return make();
    };
    std::shared_ptr<const Kept> kept = mesh.geometryDerived<Kept>(what, making, variant);
    if (!made && kept->members != members)
    {
        // Kept for other members: the zone or set file changed.
        kept.reset();
        mesh.releaseDerived(what);
        kept = mesh.geometryDerived<Kept>(what, making, variant);
    }
    return kept;
}

//- Calls convert(regionId, zone) for every selected zone of the category. Zones are found by
//  position; the mesh may hold fewer than the catalogued file.
template<class ZoneMesh, class Convert>
void forEachSelectedZone
(
    const Vesk::List<selectedRegion>& selected,
    const Vesk::vtkPV3Vesk::selectionInfo& selector,
    const ZoneMesh& zones,
    const char* kind,
    Convert convert
)
{
    Vesk::forEachSelected(selected, selector, [&](const selectedRegion& region)
    {
        const Vesk::label zoneId = region.id - selector.start();
        if (zoneId >= Vesk::label(zones.size()))
        {
            return;
        }

        if (Vesk::vtkPV3Vesk::debug)
        {
            Vesk::Info<< "Creating VTK mesh for " << kind << ": " << zoneId << Vesk::endl;
        }

        convert(region.id, zones[zoneId]);
    });
}

//- Calls convert(regionId, setName) for every selected set of the category; a set is found by
//  the first word of its entry. A set that cannot be read, or holds labels past the end of the
//  mesh (written for it before cells were removed), is left out with a warning: it gets no data
//  set, so the fields pass it by.
template<class Convert>
void forEachSelectedSet
(
    const Vesk::List<selectedRegion>& selected,
    const Vesk::vtkPV3Vesk::selectionInfo& selector,
    const char* kind,
    Convert convert
)
{
    Vesk::forEachSelected(selected, selector, [&](const selectedRegion& region)
    {
        if (Vesk::vtkPV3Vesk::debug)
        {
            Vesk::Info<< "Creating VTK mesh for " << kind << ": " << region.name
                << " region index: " << region.id << Vesk::endl;
        }

        Vesk::readOrLeaveOut
        (
            std::string("The ") + kind + " " + region.name,
            [&] { convert(region.id, region.name); }
        );
    });
}

} // namespace


void Vesk::vtkPV3Vesk::appendToBlock
(
    vtkMultiBlockDataSet* output,
    const selectionInfo& selector,
    label regionId,
    vtkDataSet* dataset,
    const string& datasetName
)
{
    const label datasetNo = GetNumberOfDataSets(output, selector);
    AddToBlock(output, selector, datasetNo, dataset, datasetName);
    selectedRegionDatasetIds_[regionId] = datasetNo;
}


void Vesk::vtkPV3Vesk::addSubsetMesh
(
    vtkMultiBlockDataSet* output,
    const selectionInfo& selector,
    label regionId,
    const labelHashSet& cells,
    List<labelList>& cellMaps,
    const string& datasetName
)
{
    labelList members = cells.toc();
    std::sort(members.begin(), members.end());

    bool made;
    const auto make = [&]
    {
        fvMeshSubset subsetter(*meshPtr_);
        subsetter.setLargeCellSubset(cells, -1, true);

        subsetGrid kept{members, vtkSmartPointer<vtkUnstructuredGrid>::New(), {}, 0};
        addVolumeMesh(subsetter.subMesh(), kept.grid, kept.cellMap, nullptr);
        kept.nPoints = subsetter.subMesh().nPoints();

        // The grid's cells name subset cells; the fields need the full mesh's.
        const labelList& fullMeshCell = subsetter.cellMap();
        for (label& celli : kept.cellMap)
        {
            celli = fullMeshCell[celli];
        }
        return kept;
    };
    const std::shared_ptr<const subsetGrid> kept = keptFor<subsetGrid>
    (
        *meshPtr_, subsetKey(datasetName), members, reader_->GetKeepPolyhedra(), made, make
    );
    if (!made)
    {
        traceVolumeMesh
        (
            label(kept->members.size()), kept->nPoints, label(kept->cellMap.size()),
            label(kept->grid->GetNumberOfPoints()) - kept->nPoints
        );
    }
    shownSubsets_.insert(datasetName);

    auto vtkmesh = vtkSmartPointer<vtkUnstructuredGrid>::New();
    vtkmesh->ShallowCopy(kept->grid);
    appendToBlock(output, selector, regionId, vtkmesh, datasetName);

    const std::size_t datasetNo = selectedRegionDatasetIds_[regionId];
    if (cellMaps.size() <= datasetNo)
    {
        cellMaps.setSize(datasetNo + 1);
    }
    cellMaps[datasetNo] = kept->cellMap;
}


vtkSmartPointer<vtkPolyData> Vesk::vtkPV3Vesk::keptSurface
(
    const string& datasetName,
    const labelList& faces,
    const std::function<void(vtkPolyData*)>& make,
    const std::function<void()>& trace
)
{
    bool made;
    const std::shared_ptr<const facesSurface> kept = keptFor<facesSurface>
    (
        *meshPtr_, subsetKey(datasetName), faces, false, made, [&]
        {
            facesSurface surface{faces, vtkSmartPointer<vtkPolyData>::New()};
            make(surface.surface);
            return surface;
        }
    );
    if (!made)
    {
        trace();
    }
    shownSubsets_.insert(datasetName);

    auto surface = vtkSmartPointer<vtkPolyData>::New();
    surface->ShallowCopy(kept->surface);
    return surface;
}


void Vesk::vtkPV3Vesk::releaseHiddenSubsets(const std::set<string>& shownBefore)
{
    for (const string& name : shownBefore)
    {
        if (!shownSubsets_.count(name))
        {
            meshPtr_->releaseDerived(subsetKey(name));
        }
    }
}


// * * * * * * * * * * * * * * * * Volume meshes * * * * * * * * * * * * * * //

void Vesk::vtkPV3Vesk::convertMeshVolume(vtkMultiBlockDataSet* output)
{
    if (debug)
    {
        Info<< "entered Vesk::vtkPV3Vesk::convertMeshVolume" << endl;
    }

    bool converted = false;
    forEachSelected(selectedRegions_, selectInfoVolume_, [&](const selectedRegion& region)
    {
        if (debug)
        {
            Info<< "Creating VTK internal mesh" << endl;
        }
        converted = true;

        auto vtkmesh = vtkSmartPointer<vtkUnstructuredGrid>::New();
        addVolumeMesh(*meshPtr_, vtkmesh, superCells_, &addPointCellLabels_);

        AddToBlock(output, selectInfoVolume_, 0, vtkmesh, "internalMesh");
        selectedRegionDatasetIds_[region.id] = 0;
    });

    // The grid's cells and points are kept for the next pass only while an output shows them.
    if (!converted)
    {
        meshPtr_->releaseDerived("vtkVolume");
    }
}


void Vesk::vtkPV3Vesk::convertMeshCellZones(vtkMultiBlockDataSet* output)
{
    if (debug)
    {
        Info<< "entered Vesk::vtkPV3Vesk::convertMeshCellZones" << endl;
    }

    forEachSelectedZone
    (
        selectedRegions_, selectInfoCellZones_, meshPtr_->cellZones(), "cellZone",
        [&](label regionId, const cellZone& zone)
        {
            addSubsetMesh
            (
                output,
                selectInfoCellZones_,
                regionId,
                labelHashSet(zone),
                superCellZonesCells_,
                zone.name() + ":cellZone"
            );
        }
    );
}


void Vesk::vtkPV3Vesk::convertMeshCellSet(vtkMultiBlockDataSet* output)
{
    if (debug)
    {
        Info<< "entered Vesk::vtkPV3Vesk::convertMeshCellSet" << endl;
    }

    forEachSelectedSet
    (
        selectedRegions_, selectInfoCellSets_,
        "cellSet",
        [&](label regionId, const word& setName)
        {
            addSubsetMesh
            (
                output,
                selectInfoCellSets_,
                regionId,
                cellSet(*meshPtr_, setName),
                superCellSetCells_,
                setName + ":cellSet"
            );
        }
    );
}


// * * * * * * * * * * * * * * * * * * Surfaces * * * * * * * * * * * * * * //

void Vesk::vtkPV3Vesk::convertMeshPatches(vtkMultiBlockDataSet* output)
{
    if (debug)
    {
        Info<< "entered Vesk::vtkPV3Vesk::convertMeshPatches" << endl;
    }

    const polyBoundaryMesh& patches = meshPtr_->boundaryMesh();

    forEachSelected(selectedRegions_, selectInfoPatches_, [&](const selectedRegion& region)
    {
        const word& patchName = region.name;

        // An entry of a patch the current mesh does not have gets no data set.
        const label patchId = patches.findPatchID(patchName);
        if (patchId < 0)
        {
            return;
        }

        if (debug)
        {
            Info<< "Creating VTK mesh for patch: " << patchName
                << " region index: " << region.id << endl;
        }

        const polyPatch& patch = patches[patchId];
        labelList faces(patch.size());
        std::iota(faces.begin(), faces.end(), patch.start());
        const auto vtkmesh = keptSurface
        (
            patchName + ":patch", faces,
            [&](vtkPolyData* surface) { addPatchMesh(patch, surface); },
            [&] { tracePatchMesh(patchName); }
        );
        appendToBlock(output, selectInfoPatches_, region.id, vtkmesh, patchName + ":patch");
    });
}


void Vesk::vtkPV3Vesk::convertMeshFaceZones(vtkMultiBlockDataSet* output)
{
    if (debug)
    {
        Info<< "entered Vesk::vtkPV3Vesk::convertMeshFaceZones" << endl;
    }

    forEachSelectedZone
    (
        selectedRegions_, selectInfoFaceZones_, meshPtr_->faceZones(), "faceZone",
        [&](label regionId, const faceZone& zone)
        {
            const auto vtkmesh = keptSurface
            (
                zone.name() + ":faceZone", zone,
                [&](vtkPolyData* surface) { addFaceZoneMesh(*meshPtr_, zone, surface); },
                traceFaceZoneMesh
            );
            appendToBlock
            (
                output, selectInfoFaceZones_, regionId, vtkmesh, zone.name() + ":faceZone"
            );
        }
    );
}


void Vesk::vtkPV3Vesk::convertMeshFaceSet(vtkMultiBlockDataSet* output)
{
    if (debug)
    {
        Info<< "entered Vesk::vtkPV3Vesk::convertMeshFaceSet" << endl;
    }

    forEachSelectedSet
    (
        selectedRegions_, selectInfoFaceSets_,
        "faceSet",
        [&](label regionId, const word& setName)
        {
            const faceSet fSet(*meshPtr_, setName);
            const auto vtkmesh = keptSurface
            (
                setName + ":faceSet", fSet.toc(),
                [&](vtkPolyData* surface) { addFaceSetMesh(*meshPtr_, fSet, surface); },
                traceFaceSetMesh
            );
            appendToBlock(output, selectInfoFaceSets_, regionId, vtkmesh, setName + ":faceSet");
            faceSetFaces_[selectedRegionDatasetIds_[regionId]] = fSet.toc();
        }
    );
}


// * * * * * * * * * * * * * * * * * Point sets * * * * * * * * * * * * * * //

void Vesk::vtkPV3Vesk::convertMeshLagrangian(vtkMultiBlockDataSet* output)
{
    if (debug)
    {
        Info<< "entered Vesk::vtkPV3Vesk::convertMeshLagrangian" << endl;
    }

    // The one entry stands for every cloud: data set k is cloud k, at every time.
    forEachSelected(selectedRegions_, selectInfoLagrangian_, [&](const selectedRegion& region)
    {
        for (std::size_t cloudi = 0; cloudi < cloudNames_.size(); ++cloudi)
        {
            if (debug)
            {
                Info<< "Creating VTK Lagrangian mesh" << endl;
            }

            // A cloud whose positions cannot be read keeps its named slot without a data set,
            // which leaves its fields out too; the other clouds keep their numbers.
            const word& cloudName = cloudNames_[cloudi];
            auto vtkmesh = vtkSmartPointer<vtkPolyData>::New();
            const bool read = readOrLeaveOut
            (
                "The particle cloud " + cloudName,
                [&] { addLagrangianMesh(*meshPtr_, cloudName, vtkmesh); }
            );
            AddToBlock
            (
                output, selectInfoLagrangian_, label(cloudi), read ? vtkmesh : nullptr, cloudName
            );
        }
        selectedRegionDatasetIds_[region.id] = 0;
    });
}


void Vesk::vtkPV3Vesk::convertMeshPointZones(vtkMultiBlockDataSet* output)
{
    if (debug)
    {
        Info<< "entered Vesk::vtkPV3Vesk::convertMeshPointZones" << endl;
    }

    forEachSelectedZone
    (
        selectedRegions_, selectInfoPointZones_, meshPtr_->pointZones(), "pointZone",
        [&](label regionId, const pointZone& zone)
        {
            auto vtkmesh = vtkSmartPointer<vtkPolyData>::New();
            addPointZoneMesh(*meshPtr_, zone, vtkmesh);
            appendToBlock
            (
                output, selectInfoPointZones_, regionId, vtkmesh, zone.name() + ":pointZone"
            );
        }
    );
}


void Vesk::vtkPV3Vesk::convertMeshPointSet(vtkMultiBlockDataSet* output)
{
    if (debug)
    {
        Info<< "entered Vesk::vtkPV3Vesk::convertMeshPointSet" << endl;
    }

    forEachSelectedSet
    (
        selectedRegions_, selectInfoPointSets_,
        "pointSet",
        [&](label regionId, const word& setName)
        {
            auto vtkmesh = vtkSmartPointer<vtkPolyData>::New();
            addPointSetMesh(*meshPtr_, pointSet(*meshPtr_, setName), vtkmesh);
            appendToBlock(output, selectInfoPointSets_, regionId, vtkmesh, setName + ":pointSet");
        }
    );
}
