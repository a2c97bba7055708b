#pragma once
// The mesh: points, faces, owner, neighbour, boundary patches and zones, with derived addressing
// and geometry computed on first use and kept.

#include "IOobject.h"
#include "cellModel.h"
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
    struct patchInfo { word name; word type; label start; label size; };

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

    const pointField& points() const { return points_; }
    const faceList& faces() const { return faces_; }
    const labelList& faceOwner() const { return owner_; }
    const labelList& faceNeighbour() const { return neighbour_; }

    label nPoints() const { return label(points_.size()); }
    label nFaces() const { return label(faces_.size()); }
    label nInternalFaces() const { return label(neighbour_.size()); }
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
    //- Cells around each point.
    const labelListList& pointCells() const;

private:
    //- The files that errors in the mesh's parts are reported against.
    struct sourceFiles { fileName owner, neighbour, boundary; };

    //- Reads points, faces (checking them), owner and neighbour; returns the patches of the
    //  boundary file.
    List<patchInfo> readMesh(sourceFiles& files);
    //- Checks owner, neighbour and patches, counts the cells and makes the patches.
    void setAddressing(const List<patchInfo>& patches, const sourceFiles& files);
    void readZones();
    void calcFaceGeometry() const;

    pointField points_;
    faceList faces_;
    labelList owner_;
    labelList neighbour_;
    label nCells_ = 0;
    polyBoundaryMesh boundary_;
    cellZoneMesh cellZones_;
    faceZoneMesh faceZones_;
    pointZoneMesh pointZones_;
    word pointsInstance_;
    word facesInstance_;

    mutable std::unique_ptr<cellList> cells_;
    mutable std::unique_ptr<cellShapeList> cellShapes_;
    mutable std::unique_ptr<vectorField> faceCentres_;
    mutable std::unique_ptr<vectorField> faceAreas_;
    mutable std::unique_ptr<vectorField> cellCentres_;
    mutable std::unique_ptr<labelListList> pointCells_;
};

} // namespace Vesk
