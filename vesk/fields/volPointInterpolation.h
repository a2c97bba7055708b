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

#include <cstdint>
#include <functional>
#include <utility>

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

    //- Per point, its sources and their normalised weights: the boundary faces around it on
    //  non-empty patches, or where it has none, the cells around it. The mesh's own lists of the
    //  cells around each point are shared, not copied.
    struct weights
    {
        std::shared_ptr<const labelRangeList> pointCells;
        //- In the layout of pointCells' labels; those of points with boundary faces are unused.
        List<scalar> cellWeights;
        //- The points with boundary faces, a bit each, and before each word of 64 of them the
        //  number of such points in the words before it: the boundary faces take no list entry
        //  for every point of the mesh.
        List<std::uint64_t> boundaryPointBits;
        labelList boundaryPointsBefore;
        //- Per point with boundary faces, by its rank, CSR layout: boundary face indices (face
        //  label − nInternalFaces).
        labelList boundaryOffsets;
        labelList boundaryFaces;
        List<scalar> boundaryWeights;
        //- The patch of each boundary face.
        labelList boundaryFacePatches;

        //- The sources of the shared points, by shared point, CSR layout, weights not
        //  normalised.
        labelList sharedPoints;
        labelList sharedOffsets;
        labelList sharedSources;
        List<scalar> sharedWeights;

        //- The rank of the point among those with boundary faces; -1 for one without.
        label boundaryRank(label pointi) const
        {
            const std::uint64_t word = boundaryPointBits[std::size_t(pointi) >> 6];
            const std::uint64_t bit = std::uint64_t(1) << (pointi & 63);
            return word & bit
              ? boundaryPointsBefore[std::size_t(pointi) >> 6]
              + label(__builtin_popcountll(word & (bit - 1)))
              : -1;
        }
        //- The point's boundary faces: [first, last) of boundaryFaces, empty for none.
        std::pair<label, label> boundaryFacesOf(label pointi) const
        {
            const label b = boundaryRank(pointi);
            return b < 0 ? std::pair<label, label>(0, 0)
                         : std::pair<label, label>(boundaryOffsets[b], boundaryOffsets[b + 1]);
        }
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
