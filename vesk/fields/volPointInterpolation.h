#pragma once
// Cell-to-point interpolation of volume fields and the point-to-cell mean.
//
// The value at a mesh point is the inverse-distance-weighted mean of the cell values around it
// (weights 1/|point − cell centre|); at a point on non-empty boundary patches it is instead the
// inverse-distance-weighted mean of the boundary face values of those patches around it (weights
// 1/|point − face centre|). Empty patches do not count. The weights depend on the mesh alone: they
// are computed once for the mesh's files and shared by every interpolator on a mesh of them.
//
// On the merged mesh of a block of a decomposed case, processor patches are no boundary: their
// points (shared with other blocks) get the weighted means of this block's cells and faces only,
// and their partial sums, which summed over every block that shares the point give the whole
// case's value.

#include <functional>

#include "GeometricField.h"

namespace Vesk
{

class volPointInterpolation
{
public:
    //- sourcesMade is called when the weights are made rather than found kept, once what they
    //  are made of (the cells' centres and the cells around each point) is made and before the
    //  weights take their room: its caller may let go there of what no later step needs.
    volPointInterpolation
    (
        const fvMesh& mesh,
        const pointMesh& pMesh,
        const std::function<void()>& sourcesMade = {}
    );

    template<class Type>
    std::unique_ptr<pointFieldOf<Type>> interpolate(const volField<Type>& vf) const;

    //- The value at each point pointOf(i), i in [0, n), handed to put(i, value): the work is
    //  spread over threads, and each point's sum is taken in the same order on any number of
    //  them. put must be safe to call for different i at once.
    template<class Type, class PointOf, class Put>
    void interpolate(const volField<Type>& vf, std::size_t n, PointOf pointOf, Put put) const;

    //- The mesh's points shared with other blocks (reconstructedMesh::sharedPoints), ascending.
    const labelList& sharedPoints() const { return weights_->sharedPoints; }

    //- The entries of one shared point's partial sums for a value of nComponents.
    static label sumWidth(label nComponents) { return 3 + 2*nComponents; }
    //- Per shared point, sumWidth entries: this block's count of boundary faces at the point,
    //  the sums of its boundary-face and cell weights, then the weighted sums of boundary-face
    //  and of cell values, component by component.
    template<class Type>
    List<scalar> sharedPointSums(const volField<Type>& vf) const;
    //- The value at a shared point from its sums over every block that holds it.
    static void sharedPointValue(label nComponents, const scalar* sums, scalar* value);

    struct weights
    {
        //- Per point: (cell or boundary-face) sources and normalised weights, CSR layout.
        labelList offsets;
        labelList sources;          // cell label, or nCells + boundary face index
        List<scalar> weights;
        //- The patch of each boundary face.
        labelList boundaryFacePatches;

        //- The sources of the shared points, by shared point, CSR layout, weights not
        //  normalised.
        labelList sharedPoints;
        labelList sharedOffsets;
        labelList sharedSources;
        List<scalar> sharedWeights;
    };

private:
    const fvMesh& mesh_;
    const pointMesh& pMesh_;
    std::shared_ptr<const weights> weights_;
};

//- The plain mean of a point field over the distinct points of a cell.
template<class Type>
Type interpolatePointToCell(const pointFieldOf<Type>& pf, label celli);

} // namespace Vesk

#include "volPointInterpolationI.h"
