#include "fvMeshSubset.h"

#include <algorithm>
#include <iterator>

#include "Time.h"
#include "primitivePatch.h"

namespace Vesk
{

void fvMeshSubset::setLargeCellSubset(const labelHashSet& cells, label patchID, bool)
{
    static const char* const function = "fvMeshSubset::setLargeCellSubset";
    if (patchID != -1)
    {
        fatalError
        (
            function,
            "exposed faces go to a new patch (patch -1), not to patch " + std::to_string(patchID)
        );
    }

    const label nBaseCells = baseMesh_.nCells();
    cellMap_ = cells.toc();
    std::sort(cellMap_.begin(), cellMap_.end());
    labelList newCell(nBaseCells, -1);
    for (std::size_t i = 0; i < cellMap_.size(); ++i)
    {
        const label c = cellMap_[i];
        if (c < 0 || c >= nBaseCells)
        {
            fatalError
            (
                function,
                "cell " + std::to_string(c) + " is not in the mesh of "
              + std::to_string(nBaseCells) + " cells"
            );
        }
        newCell[c] = label(i);
    }

    const cellList& baseCells = baseMesh_.cells();
    const faceList& baseFaces = baseMesh_.faces();
    const labelList& baseOwner = baseMesh_.faceOwner();
    const labelList& baseNeighbour = baseMesh_.faceNeighbour();
    const label nBaseInternal = baseMesh_.nInternalFaces();
    const polyBoundaryMesh& basePatches = baseMesh_.boundaryMesh();

    // The faces of the kept cells, ascending, each once: those and no others are the subset's,
    // found without a look at every face of the mesh, which costs a case of thousands of zones
    // the mesh's size for each.
    labelList cellFaceLabels;
    for (const label c : cellMap_)
    {
        const cell cellFaces = baseCells[c];
        cellFaceLabels.insert(cellFaceLabels.end(), cellFaces.begin(), cellFaces.end());
    }
    const labelList keptCellFaces = ascendingOnce(std::move(cellFaceLabels), baseMesh_.nFaces());
    const auto boundaryFaces =
        std::lower_bound(keptCellFaces.begin(), keptCellFaces.end(), nBaseInternal);
    const auto bothKept = [&](label f)
    {
        return newCell[baseOwner[f]] >= 0 && newCell[baseNeighbour[f]] >= 0;
    };

    // Faces in their new order: internal faces between two kept cells, each patch's faces of kept
    // cells, then the faces the cut exposes. Ascending old order within each keeps the internal
    // faces upper-triangular, as cellMap is ascending.
    faceMap_.clear();
    std::copy_if(keptCellFaces.begin(), boundaryFaces, std::back_inserter(faceMap_), bothKept);
    const label nInternal = label(faceMap_.size());

    List<polyMesh::patchInfo> patches;
    patches.reserve(basePatches.size() + 1);
    auto next = boundaryFaces;
    for (label patchi = 0; patchi < basePatches.size(); ++patchi)
    {
        const polyPatch& pp = basePatches[patchi];
        const label start = label(faceMap_.size());
        for (; next != keptCellFaces.end() && *next < pp.start() + pp.size(); ++next)
        {
            faceMap_.push_back(*next);
        }
        patches.push_back
        (
            {pp.name(), pp.type(), start, label(faceMap_.size()) - start, pp.inGroups()}
        );
    }

    const label exposedStart = label(faceMap_.size());
    std::remove_copy_if
    (
        keptCellFaces.begin(), boundaryFaces, std::back_inserter(faceMap_), bothKept
    );
    patches.push_back
    (
        {"oldInternalFaces", emptyPolyPatch::typeName, exposedStart,
         label(faceMap_.size()) - exposedStart}
    );

    // The points of the kept faces, numbered in ascending order, as a patch of those faces
    // numbers its points.
    const primitivePatch keptFaces(baseFaces.subset(faceMap_), baseMesh_.points());
    pointMap_ = keptFaces.meshPoints();
    pointField points = keptFaces.localPoints();
    const faceList& localFaces = keptFaces.localFaces();

    labelList faceOffsets = localFaces.offsets();
    labelList facePoints = localFaces.labels();
    labelList owner(faceMap_.size());
    labelList neighbour(nInternal);
    for (std::size_t i = 0; i < faceMap_.size(); ++i)
    {
        const label f = faceMap_[i];
        // An exposed face whose kept cell was the neighbour turns round to point out of it: its
        // first point stays, the others go the other way.
        const bool flip = newCell[baseOwner[f]] < 0;
        if (flip)
        {
            std::reverse
            (
                facePoints.begin() + faceOffsets[i] + 1, facePoints.begin() + faceOffsets[i + 1]
            );
        }
        owner[i] = newCell[flip ? baseNeighbour[f] : baseOwner[f]];
        if (label(i) < nInternal) neighbour[i] = newCell[baseNeighbour[f]];
    }

    subMesh_ = std::make_unique<fvMesh>
    (
        IOobject
        (
            baseMesh_.name(),
            baseMesh_.facesInstance(),
            baseMesh_.time(),
            IOobject::NO_READ,
            IOobject::NO_WRITE,
            false
        ),
        std::move(points),
        faceList(std::move(faceOffsets), std::move(facePoints)),
        std::move(owner),
        std::move(neighbour),
        patches
    );
}

} // namespace Vesk
