/*
 * Turns cell and boundary-face values into point values by applying weights worked out beforehand,
 * and averages point values back to a cell. Interpolation for chosen points does the weighted sums
 * in parallel and hands each result to a callback; the whole-field form runs it over the mesh's
 * points and wraps the values in a point field. Partial sums for shared points take a separate
 * path with weights not yet normalised, so that blocks can add theirs before dividing. Both paths
 * read boundary values through the same lookup helper.
 */
#pragma once

#include <algorithm>

#include "parallel.h"

namespace Vesk
{

namespace interpolationDetail
{

//- The field's values on the boundary faces of the non-empty patches, by boundary face index
//  (face label − nInternalFaces), looked up where they are held rather than gathered: a pass
//  interpolates a field for the volume and for each patch, and a case may have thousands of
//  patches. A patch field without values of its own there (an empty one on a non-empty patch)
//  stands for the cells next to it.
template<class Type>
class boundaryFaceValues
{
public:
    //- facePatches: the patch of each boundary face.
    boundaryFaceValues(const volField<Type>& vf, const labelList& facePatches)
    :
        internal_(vf),
        boundaryField_(vf.boundaryField()),
        facePatches_(facePatches),
        owner_(vf.mesh().faceOwner().data() + vf.mesh().nInternalFaces()),
        nInternalFaces_(vf.mesh().nInternalFaces())
    {}

    const Type& operator[](label boundaryFacei) const
    {
        const fvPatchField<Type>& pf = boundaryField_[facePatches_[boundaryFacei]];
        const polyPatch& patch = pf.patch().patch();
        // The two sizes differ when the patch field holds no values of its own, and the owner
        // cell's value is used. Otherwise the boundary index becomes a patch-local one: with 100
        // internal faces and a patch starting at face 110, boundary face 12 is mesh face 112 and
        // reads pf[2].
        return label(pf.size()) == patch.size()
            ? pf[boundaryFacei + nInternalFaces_ - patch.start()]
            : internal_[owner_[boundaryFacei]];
    }

private:
    // References only: the volume field and the weights must outlive this object.
    const Field<Type>& internal_;
    const PtrList<fvPatchField<Type>>& boundaryField_;
    const labelList& facePatches_;
    //- The cells next to the boundary faces, by boundary face index.
    const label* owner_;
    label nInternalFaces_;
};

} // namespace interpolationDetail


// pointOf is called from the worker threads just as put is, so it too must bear concurrent calls.
// Results are keyed by i, not by point label, so a point may occur more than once.
template<class Type, class PointOf, class Put>
void volPointInterpolation::interpolate
(
    const volField<Type>& vf,
    std::size_t n,
    PointOf pointOf,
    Put put
) const
{
    const weights& w = *weights_;
    const interpolationDetail::boundaryFaceValues<Type> boundaryValues
    (
        vf, w.boundaryFacePatches
    );

    const labelList& cellOffsets = w.pointCells->offsets();
    const labelList& cells = w.pointCells->labels();
    parallelForRanges(n, 8192, [&](std::size_t begin, std::size_t end)
    {
        for (std::size_t i = begin; i < end; ++i)
        {
            const label pointi = pointOf(i);
            Type sum = Type();
            // A point without boundary faces gives the empty range (0, 0) and falls to the cells.
            // This must stay the same test that calcWeights uses, as it leaves the cell weights of
            // boundary points unwritten.
            if (const auto [first, last] = w.boundaryFacesOf(pointi); first < last)
            {
                for (label k = first; k < last; ++k)
                {
                    // The weights of a point already add up to one, so the sum needs no division.
                    sum += w.boundaryWeights[k]*boundaryValues[w.boundaryFaces[k]];
                }
            }
            else
            {
                for (label k = cellOffsets[pointi]; k < cellOffsets[pointi + 1]; ++k)
                {
                    sum += w.cellWeights[k]*vf[cells[k]];
                }
            }
            put(i, sum);
        }
    });
}


template<class Type>
std::unique_ptr<pointFieldOf<Type>> volPointInterpolation::interpolate
(
    const volField<Type>& vf
) const
{
    Field<Type> values(weights_->pointCells->size());
    interpolate
    (
        vf, values.size(),
        [](std::size_t i) { return label(i); },
        [&values](std::size_t i, const Type& v) { values[i] = v; }
    );

    return std::make_unique<pointFieldOf<Type>>
    (
        IOobject
        (
            vf.name(), vf.instance(), vf.local(), vf.db(),
            IOobject::NO_READ, IOobject::NO_WRITE, false
        ),
        pMesh_,
        std::move(values),
        "calculated"
    );
}


template<class Type>
List<scalar> volPointInterpolation::sharedPointSums(const volField<Type>& vf) const
{
    constexpr label nComp = pTraits<Type>::nComponents;
    const label nCells = mesh_.nCells();
    const interpolationDetail::boundaryFaceValues<Type> boundaryValues
    (
        vf, weights_->boundaryFacePatches
    );

    const label width = sumWidth(nComp);
    // For a vector the width is 9: entry 0 is the count, 1 and 2 the weights, 3 to 5 the boundary
    // sums, 6 to 8 the cell sums.
    List<scalar> sums(weights_->sharedPoints.size()*width, 0);
    for (std::size_t s = 0; s < weights_->sharedPoints.size(); ++s)
    {
        scalar* record = sums.data() + s*width;
        for (label k = weights_->sharedOffsets[s]; k < weights_->sharedOffsets[s + 1]; ++k)
        {
            const label source = weights_->sharedSources[k];
            const scalar w = weights_->sharedWeights[k];
            // Sources share one numbering: with 1000 cells, source 7 is cell 7 and source 1007 is
            // boundary face 7.
            const bool boundary = source >= nCells;
            const Type& v = boundary ? boundaryValues[source - nCells] : vf[source];
            // sharedPointValue drops the cell sums once the added-up count is above zero, so a
            // boundary face in one block decides for all of them.
            record[0] += boundary;
            record[boundary ? 1 : 2] += w;
            scalar* valueSums = record + 3 + (boundary ? 0 : nComp);
            for (label c = 0; c < nComp; ++c)
            {
                valueSums[c] += w*pTraits<Type>::component(v, c);
            }
        }
    }
    return sums;
}


template<class Type>
Type interpolatePointToCell(const pointFieldOf<Type>& pf, label celli)
{
    const polyMesh& mesh = pf.mesh().mesh();
    const faceList& faces = mesh.faces();

    labelList points;
    for (const label facei : mesh.cells()[celli])
    {
        points.insert(points.end(), faces[facei].begin(), faces[facei].end());
    }
    // Neighbouring faces repeat their common points, and unique drops only adjacent equals, hence
    // the sort. A hexahedron gathers 24 labels, each of its 8 points three times, and keeps 8.
    std::sort(points.begin(), points.end());
    points.erase(std::unique(points.begin(), points.end()), points.end());

    Type sum = Type();
    for (const label pointi : points)
    {
        sum += pf[pointi];
    }
    return sum/scalar(points.size());
}

} // namespace Vesk
