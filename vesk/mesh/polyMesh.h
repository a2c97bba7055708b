#pragma once
// The mesh: points, faces, owner, neighbour, boundary patches and zones, with derived addressing
// and geometry computed on first use and kept.
//
// A mesh read from files shares its lists, and what is derived from them, with every other mesh
// made of the same unchanged files: they are kept in the time database's cache. A mesh made of
// components keeps its own.

#include "IOobject.h"
#include "cellModel.h"
#include "fileCache.h"
#include "polyPatch.h"
#include "zones.h"

namespace Vesk
{

class polyMesh : public objectRegistry, public regIOobject
{
public:
    static const word defaultRegion;   // "region0"
    static const word meshSubDir;      // "polyMesh"

    //- A patch of a mesh built from components.
    struct patchInfo { word name; word type; label start; label size; wordList inGroups = {}; };

    //- Reads the mesh files (points, faces, owner, neighbour, boundary; cellZones, faceZones and
    //  pointZones when present), each from the newest instance at or before the current time of
    //  the registry's time database that holds it. Inconsistent files are errors naming the file.
    explicit polyMesh(const IOobject& io);

    //- A mesh from components, in the toolkit's face order (internal faces, then patch by patch).
    polyMesh
    (
        const IOobject& io,
        pointField&& points,
        faceList&& faces,
        labelList&& owner,
        labelList&& neighbour,
        const List<patchInfo>& patches
    );

    ~polyMesh() override;

    //- Both bases know the time database; they agree.
    using objectRegistry::time;

    const word& type() const override;

    const pointField& points() const { return *points_; }
    const faceList& faces() const { return *faces_; }
    const labelList& faceOwner() const { return *owner_; }
    const labelList& faceNeighbour() const { return *neighbour_; }

    label nPoints() const { return label(points_->size()); }
    label nFaces() const { return label(faces_->size()); }
    label nInternalFaces() const { return label(neighbour_->size()); }
    label nCells() const { return nCells_; }

    const polyBoundaryMesh& boundaryMesh() const { return boundary_; }
    const cellZoneMesh& cellZones() const { return cellZones_; }
    const faceZoneMesh& faceZones() const { return faceZones_; }
    const pointZoneMesh& pointZones() const { return pointZones_; }
    //- Gives a mesh built from components its zones.
    void setZones(cellZoneMesh&& cellZones, faceZoneMesh&& faceZones, pointZoneMesh&& pointZones);

    //- The instances the points and the faces were read from.
    const word& pointsInstance() const { return pointsInstance_; }
    const word& facesInstance() const { return facesInstance_; }

    //- Face labels of each cell (ascending).
    const cellList& cells() const;
    //- One shape per cell; general polyhedra have a null model.
    const cellShapeList& cellShapes() const;
    const vectorField& faceCentres() const;
    //- Area vectors.
    const vectorField& faceAreas() const;
    const vectorField& cellCentres() const;
    //- Cells around each point, ascending.
    const labelRangeList& pointCells() const { return *sharedPointCells(); }
    //- The same, for what keeps them for as long as it lives.
    const std::shared_ptr<const labelRangeList>& sharedPointCells() const;

    //- What compute() derives from the mesh's topology alone (faces, owner, neighbour, patches and
    //  the number of points), shared with every mesh of the same topology; what names it, and
    //  variant tells apart what is derived in several ways (one of them is kept).
    template<class T, class Compute>
    std::shared_ptr<const T> topologyDerived
    (
        const std::string& what,
        Compute&& compute,
        bool variant = false
    ) const
    {
        return cache_->derived<T>(cacheKey(what), topologySources(), tag(variant), compute);
    }
    //- The same for what derives from the points as well.
    template<class T, class Compute>
    std::shared_ptr<const T> geometryDerived
    (
        const std::string& what,
        Compute&& compute,
        bool variant = false
    ) const
    {
        auto sources = topologySources();
        sources.push_back(points_);
        return cache_->derived<T>(cacheKey(what), std::move(sources), tag(variant), compute);
    }

    //- Lets go of what was derived under names that start with what, which no later step may
    //  need.
    void releaseDerived(const std::string& what) const { cache_->release(cacheKey(what)); }
    //- Lets go of the cells, their shapes and centres and the cells around each point, here and in
    //  the cache: for a caller that keeps all it made of them. They are made again when asked for.
    void releaseCellData() const;
    //- The same for the cells and their shapes alone.
    void releaseCellsAndShapes() const;
    //- The same for the cells' centres and the cells around each point alone.
    void releaseCentresAndPointCells() const;

private:
    //- The files that errors in the mesh's parts are reported against.
    struct sourceFiles { fileName points, faces, owner, neighbour, boundary; };

    //- Takes points, faces, owner, neighbour and the patches of the boundary file from the cache,
    //  which reads those that changed.
    void readMesh(sourceFiles& files);
    //- Checks faces, owner, neighbour and patches and counts the cells (once for the lists of the
    //  cache), and makes the patches. The cells of a mesh from files must be closed.
    void setAddressing(const sourceFiles& files, bool fromFiles);
    void readZones();
    //- Face centres and area vectors.
    const std::pair<vectorField, vectorField>& faceGeometry() const;

    std::vector<std::shared_ptr<const void>> topologySources() const
    {
        return {faces_, owner_, neighbour_, patches_};
    }
    std::int64_t tag(bool variant) const { return 2*std::int64_t(nPoints()) + variant; }
    //- Names in the time database's cache are the mesh's own.
    std::string cacheKey(const std::string& what) const { return dbDir() + ':' + what; }

    //- The time database's cache, or ownCache_ for a mesh of components.
    fileCache ownCache_;
    fileCache* cache_;

    std::shared_ptr<const pointField> points_;
    std::shared_ptr<const faceList> faces_;
    std::shared_ptr<const labelList> owner_;
    std::shared_ptr<const labelList> neighbour_;
    std::shared_ptr<const List<patchInfo>> patches_;
    label nCells_ = 0;
    polyBoundaryMesh boundary_;
    cellZoneMesh cellZones_;
    faceZoneMesh faceZones_;
    pointZoneMesh pointZones_;
    word pointsInstance_;
    word facesInstance_;

    // Taken from the cache on first use; held here, since the cache keeps only the latest.
    mutable std::shared_ptr<const cellList> cells_;
    mutable std::shared_ptr<const cellShapeList> cellShapes_;
    mutable std::shared_ptr<const std::pair<vectorField, vectorField>> faceGeometry_;
    mutable std::shared_ptr<const vectorField> cellCentres_;
    mutable std::shared_ptr<const labelRangeList> pointCells_;
};

} // namespace Vesk
