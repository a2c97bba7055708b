// Mesh regions: the regions that a case's constant/regionProperties names, each with a mesh of its
// own in constant/<region>/polyMesh and fields in <time>/<region>, listed after the default
// region's entries and converted into top-level blocks after the default region's.

#include "vtkPV3Vesk.h"

#include <algorithm>

#include "vtkPV3VeskReader.h"

#include "vtkCompositeDataSet.h"
#include "vtkDataArraySelection.h"
#include "vtkInformation.h"
#include "vtkMultiBlockDataSet.h"
#include "vtkSmartPointer.h"

namespace
{

//- The regions that regionProperties names, in its order: the lists of its entry "regions" (a
//  physics type, then the list of its regions, and so on) or, in older cases, the lists
//  fluidRegionNames and solidRegionNames.
Vesk::wordList listedRegions(const Vesk::dictionary& dict)
{
    using namespace Vesk;

    wordList names;
    if (dict.found("regions"))
    {
        Istream is = dict.lookup("regions");
        is.readPunct('(');
        while (!is.peek().isPunct(')'))
        {
            is.readWord();
            const wordList ofType = readList<word>(is);
            names.insert(names.end(), ofType.begin(), ofType.end());
        }
        is.readPunct(')');
        return names;
    }

    for (const char* key : {"fluidRegionNames", "solidRegionNames"})
    {
        if (dict.found(key))
        {
            Istream is = dict.lookup(key);
            const wordList ofType = readList<word>(is);
            names.insert(names.end(), ofType.begin(), ofType.end());
        }
    }
    return names;
}

} // namespace


Vesk::vtkPV3Vesk::meshRegion::meshRegion(const word& regionName, List<selectionInfo> blankRecords)
:
    name(regionName),
    records(std::move(blankRecords))
{}


void Vesk::vtkPV3Vesk::swapRegion(meshRegion& region)
{
    std::swap(regionName_, region.name);

    fvMesh* mesh = region.mesh.release();
    region.mesh.reset(meshPtr_);
    meshPtr_ = mesh;

    std::size_t recordi = 0;
    for (selectionInfo* info : selectionInfos())
    {
        std::swap(*info, region.records[recordi++]);
    }

    std::swap(superCells_, region.superCells);
    std::swap(addPointCellLabels_, region.addPointCellLabels);
    std::swap(superCellZonesCells_, region.superCellZonesCells);
    std::swap(superCellSetCells_, region.superCellSetCells);
    std::swap(faceSetFaces_, region.faceSetFaces);
    std::swap(shownSubsets_, region.shownSubsets);
}


Vesk::fileName Vesk::vtkPV3Vesk::meshDir() const
{
    return regionName_/polyMesh::meshSubDir;
}


Vesk::string Vesk::vtkPV3Vesk::regionPrefix() const
{
    return regionName_.empty() ? string() : regionName_ + "/";
}


Vesk::string Vesk::vtkPV3Vesk::regionText() const
{
    return "The region " + regionName_ + " (its mesh in "
        + dbPtr_->path()/dbPtr_->constant()/meshDir() + ")";
}


void Vesk::vtkPV3Vesk::updateRegions()
{
    if (debug)
    {
        Info<< "entered Vesk::vtkPV3Vesk::updateRegions" << endl;
    }

    // A broken regionProperties costs the regions only: the default region is read as usual. A
    // decomposed case keeps it in the case's constant directory, beside the processors.
    wordList names;
    const fileName properties = casePath_/"constant"/"regionProperties";
    if (isFile(properties, false))
    {
        readOrLeaveOut("Every region of the case", [&]
        {
            Istream is(properties);
            readHeader(is);
            names = listedRegions(dictionary(is));
        });
    }

    // A region's name is a directory of the case and the first part of its entries.
    List<selectionInfo> blankRecords;
    for (selectionInfo* info : selectionInfos())
    {
        blankRecords.push_back(*info);
        blankRecords.back().reset();
    }
    List<meshRegion> regions;
    for (const word& name : names)
    {
        if (name.empty() || name == "." || name == ".." || name.find('/') != string::npos)
        {
            caseWarning
            (
                "Vesk::vtkPV3Vesk::updateRegions",
                "The region " + quotedText(name) + " is left out: its name in " + properties
              + " is no directory name"
            );
            continue;
        }
        const auto named = [&name](const meshRegion& r) { return r.name == name; };
        if (std::any_of(regions.begin(), regions.end(), named))
        {
            continue;
        }

        // A region still named keeps its mesh.
        const auto kept = std::find_if(regions_.begin(), regions_.end(), named);
        if (kept != regions_.end())
        {
            regions.push_back(std::move(*kept));
        }
        else
        {
            regions.emplace_back(name, blankRecords);
        }
    }
    regions_ = std::move(regions);

    // A case of regions often has no top-level mesh; a case without regions is read as it always
    // was, a missing mesh reported by the toolkit.
    const word facesInstance =
        dbPtr_->findInstance(polyMesh::meshSubDir, "faces", IOobject::READ_IF_PRESENT);
    defaultMesh_ =
        regions_.empty()
     || isFile(dbPtr_->path()/facesInstance/polyMesh::meshSubDir/"faces");
}


void Vesk::vtkPV3Vesk::updateInformationRegions(vtkDataArraySelection* regionSelection)
{
    if (debug)
    {
        Info<< "entered Vesk::vtkPV3Vesk::updateInformationRegions" << endl;
    }

    for (meshRegion& region : regions_)
    {
        const label firstEntry = regionSelection->GetNumberOfArrays();
        regionScope scope(*this, region);
        resetCounters();
        const bool listed = readOrLeaveOut(regionText(), [&]
        {
            updateInformationInternalMesh(regionSelection);
            // Clouds belong to the default region.
            selectInfoLagrangian_ = regionSelection->GetNumberOfArrays();
            updateInformationPatches(regionSelection);
            if (reader_->GetIncludeSets())
            {
                updateInformationSets(regionSelection);
            }
            if (reader_->GetIncludeZones())
            {
                updateInformationZones(regionSelection);
            }
        });
        if (!listed)
        {
            while (regionSelection->GetNumberOfArrays() > firstEntry)
            {
                regionSelection->RemoveArrayByIndex(regionSelection->GetNumberOfArrays() - 1);
            }
            resetCounters();
        }
        region.firstEntry = firstEntry;
        region.endEntry = regionSelection->GetNumberOfArrays();
    }
}


void Vesk::vtkPV3Vesk::convertRegions(vtkMultiBlockDataSet* output)
{
    if (debug)
    {
        Info<< "entered Vesk::vtkPV3Vesk::convertRegions" << endl;
    }

    const unsigned firstBlock = unsigned(selectionInfos().size());

    for (std::size_t regioni = 0; regioni < regions_.size(); ++regioni)
    {
        meshRegion& region = regions_[regioni];

        // Only a region with a selected entry is read; the others keep a mesh only to cache it.
        const bool selected = std::any_of
        (
            selectedRegions_.begin(), selectedRegions_.end(),
            [&region](const selectedRegion& r)
            {
                return r.id >= region.firstEntry && r.id < region.endEntry;
            }
        );
        if (!selected)
        {
            if (!reader_->GetCacheMesh())
            {
                region.mesh.reset();
            }
            continue;
        }

        const word name = region.name;
        beginStep("Converting the region " + name);
        auto block = vtkSmartPointer<vtkMultiBlockDataSet>::New();
        // Anything of the region's own mesh that cannot be read costs the region alone.
        regionScope scope(*this, region);
        const bool converted = readOrLeaveOut(regionText(), [&]
        {
            updateVeskMesh();
            convertMeshVolume(block);
            convertMeshPatches(block);
            if (reader_->GetIncludeZones())
            {
                convertMeshCellZones(block);
                convertMeshFaceZones(block);
                convertMeshPointZones(block);
            }
            if (reader_->GetIncludeSets())
            {
                convertMeshCellSet(block);
                convertMeshFaceSet(block);
                convertMeshPointSet(block);
            }

            updateVolFields(block);
            updatePointFields(block);
        });
        if (!converted)
        {
            continue;
        }

        output->SetBlock(firstBlock + unsigned(regioni), block);
        output->GetMetaData(firstBlock + unsigned(regioni))
            ->Set(vtkCompositeDataSet::NAME(), name.c_str());
    }
}
