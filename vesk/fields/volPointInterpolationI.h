#pragma once

#include <algorithm>

#include "parallel.h"

namespace Vesk
{

namespace interpolationDetail
{

//- The field's values on the boundary faces of the non-empty patches, by boundary face index
//  (face label − nInternalFaces). A patch field without values of its own there (an empty one on
//  a non-empty patch) stands for the cells next to it.
template<class Type>
Field<Type> boundaryFaceValues(const volField<Type>& vf)
{
    const fvMesh& mesh = vf.mesh();
    Field<Type> values(mesh.nFaces() - mesh.nInternalFaces());
    for (label patchi = 0; patchi < vf.boundaryField().size(); ++patchi)
    {
        const fvPatchField<Type>& pf = vf.boundaryField()[patchi];
        const polyPatch& patch = pf.patch().patch();
        if (patch.type() == emptyPolyPatch::typeName || patch.type() == processorPolyPatch::typeName)
        {
            continue;
        }
        const auto start = values.begin() + (patch.start() - mesh.nInternalFaces());
        if (label(pf.size()) == patch.size())
        {
            std::copy(pf.begin(), pf.end(), start);
        }
        else
        {
            const Field<Type> cellValues = pf.patchInternalField();
            std::copy(cellValues.begin(), cellValues.end(), start);
        }
    }
    return values;
}

} // namespace interpolationDetail


template<class Type, class PointOf, class Put>
void volPointInterpolation::interpolate
(
    const volField<Type>& vf,
    std::size_t n,
    PointOf pointOf,
    Put put
) const
{
    const label nCells = mesh_.nCells();
    const Field<Type> boundaryValues = interpolationDetail::boundaryFaceValues(vf);

    const labelList& offsets = weights_->offsets;
    const labelList& sources = weights_->sources;
    const List<scalar>& factors = weights_->weights;
    parallelForRanges(n, 8192, [&](std::size_t begin, std::size_t end)
    {
        for (std::size_t i = begin; i < end; ++i)
        {
            const label pointi = pointOf(i);
            Type sum = Type();
            for (label k = offsets[pointi]; k < offsets[pointi + 1]; ++k)
            {
                const label source = sources[k];
                sum += factors[k]*(source < nCells ? vf[source] : boundaryValues[source - nCells]);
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
    Field<Type> values(weights_->offsets.size() - 1);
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
    const Field<Type> boundaryValues = interpolationDetail::boundaryFaceValues(vf);

    const label width = sumWidth(nComp);
    List<scalar> sums(weights_->sharedPoints.size()*width, 0);
    for (std::size_t s = 0; s < weights_->sharedPoints.size(); ++s)
    {
        scalar* record = sums.data() + s*width;
        for (label k = weights_->sharedOffsets[s]; k < weights_->sharedOffsets[s + 1]; ++k)
        {
            const label source = weights_->sharedSources[k];
            const scalar w = weights_->sharedWeights[k];
            const bool boundary = source >= nCells;
            const Type& v = boundary ? boundaryValues[source - nCells] : vf[source];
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
