#pragma once
// The mesh of a contiguous block of processor directories of a decomposed case, merged into one
// through the addressing files that decomposition tools write in each processor's mesh directory:
//   pointProcAddressing, cellProcAddressing   the whole case's point and cell of each
//   faceProcAddressing                        the whole case's face + 1, negative where reversed
//   boundaryProcAddressing                    the whole case's patch, -1 for a processor patch
// Cells, points and faces are numbered in the whole case's order, and faces are oriented as the
// whole case orients them, so a block of all processors is the whole (reconstructed) mesh itself.
// Faces between two processors of the block are internal faces; those to processors outside the
// block stay on patches of type processor, after the whole case's patches.
//
// Fields, sets and clouds read on this mesh (GeometricField, topoSet, Cloud, IOField, IOobjectList)
// are read in every processor directory of the block and merged the same way.

#include "decomposedCase.h"
#include "fvMesh.h"

namespace Vesk
{

class reconstructedMesh : public fvMesh
{
public:
    //- One processor's mesh and where its elements went in the merged mesh.
    struct part
    {
        label proci = -1;
        std::unique_ptr<fvMesh> mesh;
        labelList cellMap;
        labelList pointMap;
        labelList faceMap;
        //- Per face: the merged face has the opposite orientation.
        boolList faceFlipped;
        //- Per patch: its merged patch, −1 where all its faces became internal.
        labelList patchMap;
    };

    //- Reads the processors [first, last) of the region (several on threads) at the current
    //  time of their databases and merges them, registered in the first one's database. The
    //  parts of previous whose mesh files are still current are taken over instead of read.
    static std::unique_ptr<reconstructedMesh> New
    (
        const word& region,
        decomposedCase& processors,
        label first,
        label last,
        reconstructedMesh* previous = nullptr
    );

    //- The merged mesh of a mesh, or null for any other mesh.
    static const reconstructedMesh* of(const polyMesh& mesh)
    {
        return dynamic_cast<const reconstructedMesh*>(&mesh);
    }
    static reconstructedMesh* of(polyMesh& mesh)
    {
        return dynamic_cast<reconstructedMesh*>(&mesh);
    }

    const List<part>& parts() const { return parts_; }
    List<const objectRegistry*> partRegistries() const override;

    //- False when the current time of a part's database has mesh files of another instance.
    bool upToDate() const;

    //- The points on processor patches (shared with processors outside the block), ascending,
    //  and the whole case's label of each.
    const labelList& sharedPoints() const { return sharedPoints_; }
    const labelList& sharedPointLabels() const { return sharedPointLabels_; }

    reconstructedMesh
    (
        const IOobject& io,
        pointField&& points,
        faceList&& faces,
        labelList&& owner,
        labelList&& neighbour,
        const List<patchInfo>& patches,
        List<part>&& parts
    );

private:
    List<part> parts_;
    labelList sharedPoints_;
    labelList sharedPointLabels_;
};

} // namespace Vesk
