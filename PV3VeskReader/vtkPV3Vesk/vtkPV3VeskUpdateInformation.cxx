// The catalogue of the information pass: the region list and the field lists, built from file
// headers and directory listings without constructing the mesh.

#include "vtkPV3Vesk.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <type_traits>

#include "vtkPV3VeskReader.h"
#include "zonesEntries.h"

#include "Cloud.h"
#include "polyBoundaryMeshEntries.h"

#include "vtkDataArraySelection.h"

namespace
{

//- The toolkit type name of a class: a static member of sets, a static function of fields.
template<class Type>
const Vesk::word& typeNameOf()
{
    if constexpr (std::is_function_v<std::remove_pointer_t<decltype(&Type::typeName)>>)
    {
        return Type::typeName();
    }
    else
    {
        return Type::typeName;
    }
}

//- Adds the entry of a patch or zone to the region list. The list holds a name once: a name the
//  file uses twice is reported and not counted, so that the category ends where its entries do.
int addRegion(vtkDataArraySelection* regions, const std::string& name, const Vesk::fileName& file)
{
    if (regions->ArrayExists(name.c_str()))
    {
        Vesk::caseWarning
        (
            "void Vesk::vtkPV3Vesk::UpdateInformation()",
            "The region " + name + " is listed once only: " + file + " uses its name twice"
        );
        return 0;
    }
    regions->AddArray(name.c_str());
    return 1;
}

} // namespace


// * * * * * * * * * * * * * * * * Region catalogue * * * * * * * * * * * * //

template<class SetType>
int Vesk::vtkPV3Vesk::addFields
(
    vtkDataArraySelection* select,
    const List<IOobjectList>& objectLists,
    const string& suffix,
    const string& prefix
)
{
    const word& className = typeNameOf<SetType>();

    // Listings name their objects in ascending byte order; a name found in several lists is
    // listed once, in the order of the union.
    wordList names;
    for (const IOobjectList& objects : objectLists)
    {
        const wordList listed = objects.lookupClass(className).names();
        wordList merged;
        merged.reserve(names.size() + listed.size());
        std::set_union
        (
            names.begin(), names.end(), listed.begin(), listed.end(), std::back_inserter(merged)
        );
        names = std::move(merged);
    }

    for (const word& name : names)
    {
        if (debug)
        {
            Info<< "add region " << className << ":" << name << endl;
        }
        select->AddArray((prefix + name + suffix).c_str());
    }

    return int(names.size());
}


template<class SetType>
int Vesk::vtkPV3Vesk::addFields
(
    vtkDataArraySelection* select,
    const IOobjectList& objects,
    const string& suffix,
    const string& prefix
)
{
    return addFields<SetType>(select, List<IOobjectList>{objects}, suffix, prefix);
}


void Vesk::vtkPV3Vesk::updateInformationInternalMesh(vtkDataArraySelection* regionSelection)
{
    if (debug)
    {
        Info<< "entered Vesk::vtkPV3Vesk::updateInformationInternalMesh" << endl;
    }

    nMesh_ = int(dbPtr_->names(fvMesh::typeName).size());

    selectInfoVolume_ = regionSelection->GetNumberOfArrays();
    regionSelection->AddArray((regionPrefix() + "internalMesh").c_str());
    selectInfoVolume_ += 1;
}


void Vesk::vtkPV3Vesk::updateInformationLagrangian(vtkDataArraySelection* regionSelection)
{
    if (debug)
    {
        Info<< "entered Vesk::vtkPV3Vesk::updateInformationLagrangian" << endl;
    }

    // Particles often first appear well after the start: every time directory counts, so that
    // the entry is there when the case opens, and every processor of a decomposed case. A cloud
    // found once is not looked at again.
    const List<const objectRegistry*> databases = catalogueDatabases();
    wordList clouds;
    for (const instant& t : dbPtr_->times())
    {
        if (t.name() == dbPtr_->constant())
        {
            continue;
        }
        for (const objectRegistry* db : databases)
        {
            for (const word& cloudDir : readDir(db->time().path()/t.name()/"lagrangian"))
            {
                const auto pos = std::lower_bound(clouds.begin(), clouds.end(), cloudDir);
                if ((pos == clouds.end() || *pos != cloudDir) && hasPositions(*db, t.name(), cloudDir))
                {
                    clouds.insert(pos, cloudDir);
                }
            }
        }
    }
    cloudNames_ = std::move(clouds);

    selectInfoLagrangian_ = regionSelection->GetNumberOfArrays();

    if (cloudNames_.empty())
    {
        if (debug)
        {
            Info<< "no clouds identified in " << dbPtr_->path() << endl;
        }
        return;
    }

    regionSelection->AddArray("lagrangian");
    selectInfoLagrangian_ += 1;

    Info<< "added cloudDirs" << endl;
}


void Vesk::vtkPV3Vesk::updateInformationPatches(vtkDataArraySelection* regionSelection)
{
    if (debug)
    {
        Info<< "entered Vesk::vtkPV3Vesk::updateInformationPatches" << endl;
    }

    // A decomposed case's processors list the same patches, each with its share of the faces,
    // and their interfaces to each other, which are no regions.
    struct listedPatch
    {
        word name;
        label nFaces;
        fileName file;
    };
    List<listedPatch> listed;
    const List<const objectRegistry*> databases = catalogueDatabases();
    for (std::size_t dbi = 0; dbi < databases.size(); ++dbi)
    {
        const Time& db = databases[dbi]->time();
        const polyBoundaryMeshEntries patchEntries
        (
            IOobject
            (
                "boundary",
                db.findInstance(meshDir(), "boundary", IOobject::MUST_READ),
                meshDir(),
                db,
                IOobject::MUST_READ,
                IOobject::NO_WRITE,
                false
            )
        );
        const std::size_t nListedBefore = listed.size();
        for (const entry& patchEntry : patchEntries)
        {
            const label nFaces = patchEntry.dict().get<label>("nFaces");
            if (decomposedPtr_ && patchEntry.dict().get<word>("type") == "processor")
            {
                continue;
            }
            const auto before = std::find_if
            (
                listed.begin(), listed.begin() + nListedBefore,
                [&](const listedPatch& p) { return p.name == patchEntry.keyword(); }
            );
            if (before != listed.begin() + nListedBefore)
            {
                before->nFaces += nFaces;
            }
            else
            {
                listed.push_back({patchEntry.keyword(), nFaces, patchEntries.objectPath()});
            }
        }
    }

    selectInfoPatches_ = regionSelection->GetNumberOfArrays();

    int nPatches = 0;
    for (const listedPatch& patch : listed)
    {
        if (patch.nFaces != 0)
        {
            nPatches += addRegion
            (
                regionSelection, regionPrefix() + patch.name + " - patch", patch.file
            );
        }
    }
    selectInfoPatches_ += nPatches;
}


void Vesk::vtkPV3Vesk::updateInformationSets(vtkDataArraySelection* regionSelection)
{
    if (debug)
    {
        Info<< "entered Vesk::vtkPV3Vesk::updateInformationSets" << endl;
    }

    // The sets of any processor of a decomposed case.
    List<IOobjectList> objects;
    for (const objectRegistry* db : catalogueDatabases())
    {
        const word instance =
            db->time().findInstance(meshDir(), "faces", IOobject::MUST_READ);
        objects.emplace_back(*db, instance, meshDir()/"sets");
    }
    const string prefix = regionPrefix();

    selectInfoCellSets_ = regionSelection->GetNumberOfArrays();
    selectInfoCellSets_ += addFields<cellSet>(regionSelection, objects, " - cellSet", prefix);
    superCellSetCells_.setSize(selectInfoCellSets_.size());

    selectInfoFaceSets_ = regionSelection->GetNumberOfArrays();
    selectInfoFaceSets_ += addFields<faceSet>(regionSelection, objects, " - faceSet", prefix);
    faceSetFaces_.setSize(selectInfoFaceSets_.size());

    selectInfoPointSets_ = regionSelection->GetNumberOfArrays();
    selectInfoPointSets_ += addFields<pointSet>(regionSelection, objects, " - pointSet", prefix);
}


void Vesk::vtkPV3Vesk::updateInformationZones(vtkDataArraySelection* regionSelection)
{
    if (debug)
    {
        Info<< "entered Vesk::vtkPV3Vesk::updateInformationZones" << endl;
    }

    struct zoneCategory
    {
        const char* fileName;
        const char* suffix;
        selectionInfo& selector;
    };
    const zoneCategory categories[] =
    {
        {"cellZones", " - cellZone", selectInfoCellZones_},
        {"faceZones", " - faceZone", selectInfoFaceZones_},
        {"pointZones", " - pointZone", selectInfoPointZones_}
    };

    // A decomposed case's processors list the same zones by name.
    const List<const objectRegistry*> databases = catalogueDatabases();
    for (const zoneCategory& category : categories)
    {
        category.selector = regionSelection->GetNumberOfArrays();
        int nZones = 0;
        for (const objectRegistry* db : databases)
        {
            const word instance = db->time().findInstance
            (
                meshDir(),
                category.fileName,
                IOobject::READ_IF_PRESENT
            );

            // A zone file that cannot be read lists no zones (the mesh reads none of it either,
            // with the same warning); the other zone files are listed.
            readOrLeaveOut("A zone file", [&]
            {
                const zonesEntries zones
                (
                    IOobject
                    (
                        category.fileName,
                        instance,
                        meshDir(),
                        *db,
                        IOobject::READ_IF_PRESENT,
                        IOobject::NO_WRITE,
                        false
                    )
                );

                const int nListedBefore = regionSelection->GetNumberOfArrays();
                for (label zonei = 0; zonei < zones.size(); ++zonei)
                {
                    const std::string name =
                        regionPrefix() + zones[zonei].keyword() + category.suffix;
                    const int listedAt = regionSelection->GetArrayIndex(name.c_str());
                    if (listedAt < 0 || listedAt >= nListedBefore || db == databases.front())
                    {
                        nZones += addRegion(regionSelection, name, zones.objectPath());
                    }
                }
            });
        }
        category.selector += nZones;
    }

    superCellZonesCells_.setSize(selectInfoCellZones_.size());
}


void Vesk::vtkPV3Vesk::updateSelectedRegions()
{
    if (debug)
    {
        Info<< "entered Vesk::vtkPV3Vesk::updateSelectedRegions" << endl;
    }

    vtkDataArraySelection* regionSelection = reader_->GetRegionSelection();
    const int nEntries = regionSelection->GetNumberOfArrays();

    selectedRegions_.clear();
    selectedRegionDatasetIds_.assign(nEntries, -1);

    for (int regionId = 0; regionId < nEntries; ++regionId)
    {
        const bool selected = regionSelection->GetArraySetting(regionId) != 0;
        if (selected)
        {
            // The entries of a named region start with its name and a slash, which no name of
            // a patch, zone or set holds.
            const char* text = regionSelection->GetArrayName(regionId);
            const char* slash = std::strchr(text, '/');
            selectedRegions_.push_back({regionId, getFirstWord(slash ? slash + 1 : text)});
        }

        if (debug)
        {
            Info<< "region " << regionId << " = " << selected << endl;
        }
    }
}


// * * * * * * * * * * * * * * * * Field catalogue * * * * * * * * * * * * * //

template<template<class> class PatchField, class GeoMesh>
void Vesk::vtkPV3Vesk::updateInformationFields(vtkDataArraySelection* select)
{
    if (debug)
    {
        Info<< "entered Vesk::vtkPV3Vesk::updateInformationFields" << endl;
    }

    const stringList enabledEntries = getSelectedArrayEntries(select);
    select->RemoveAllArrays();

    // A field is listed once by name, whichever regions have it.
    List<IOobjectList> objects;
    if (defaultMesh_)
    {
        objects.emplace_back(*dbPtr_, dbPtr_->timeName());
    }
    for (const meshRegion& region : regions_)
    {
        if (region.endEntry > region.firstEntry)
        {
            objects.emplace_back(*dbPtr_, dbPtr_->timeName(), region.name);
        }
    }

    addFields<GeometricField<scalar, PatchField, GeoMesh>>(select, objects, "");
    addFields<GeometricField<vector, PatchField, GeoMesh>>(select, objects, "");
    addFields<GeometricField<sphericalTensor, PatchField, GeoMesh>>(select, objects, "");
    addFields<GeometricField<symmTensor, PatchField, GeoMesh>>(select, objects, "");
    addFields<GeometricField<tensor, PatchField, GeoMesh>>(select, objects, "");

    setSelectedArrayEntries(select, enabledEntries);
}

template void Vesk::vtkPV3Vesk::updateInformationFields<Vesk::fvPatchField, Vesk::volMesh>
(
    vtkDataArraySelection*
);
template void Vesk::vtkPV3Vesk::updateInformationFields<Vesk::pointPatchField, Vesk::pointMesh>
(
    vtkDataArraySelection*
);


void Vesk::vtkPV3Vesk::updateInformationLagrangianFields()
{
    if (debug)
    {
        Info<< "entered Vesk::vtkPV3Vesk::updateInformationLagrangianFields" << endl;
    }

    vtkDataArraySelection* select = reader_->GetLagrangianFieldSelection();

    const stringList enabledEntries = getSelectedArrayEntries(select);
    select->RemoveAllArrays();

    // The union over the clouds at the current time, in every processor of a decomposed case.
    const List<const objectRegistry*> databases = catalogueDatabases();
    List<IOobjectList> objects;
    for (const word& cloudName : cloudNames_)
    {
        for (const objectRegistry* db : databases)
        {
            objects.emplace_back(*db, dbPtr_->timeName(), fileName("lagrangian")/cloudName);
        }
    }

    addFields<IOField<label>>(select, objects, "");
    addFields<IOField<scalar>>(select, objects, "");
    addFields<IOField<vector>>(select, objects, "");
    addFields<IOField<sphericalTensor>>(select, objects, "");
    addFields<IOField<symmTensor>>(select, objects, "");
    addFields<IOField<tensor>>(select, objects, "");

    setSelectedArrayEntries(select, enabledEntries);
}
