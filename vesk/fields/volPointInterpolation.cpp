#include "volPointInterpolation.h"

#include <algorithm>

namespace Vesk
{

namespace
{

// A point may coincide with a centre only on degenerate geometry; it then takes that source's value.
scalar inverseDistance(const point& a, const point& b)
{
    return 1/std::max(mag(a - b), 1e-300);
}

} // namespace


volPointInterpolation::volPointInterpolation(const fvMesh& mesh, const pointMesh& pMesh)
:
    mesh_(mesh),
    pMesh_(pMesh)
{
    const label nPoints = mesh.nPoints();
    const label nCells = mesh.nCells();
    const label nInternalFaces = mesh.nInternalFaces();
    const pointField& points = mesh.points();
    const faceList& faces = mesh.faces();
    const polyBoundaryMesh& patches = mesh.boundaryMesh();

    auto forEachBoundaryFacePoint = [&](auto&& visit)
    {
        for (label patchi = 0; patchi < patches.size(); ++patchi)
        {
            const polyPatch& patch = patches[patchi];
            if
            (
                patch.type() == emptyPolyPatch::typeName
             || patch.type() == processorPolyPatch::typeName
            )
            {
                continue;
            }
            for (label facei = patch.start(); facei < patch.start() + patch.size(); ++facei)
            {
                for (const label pointi : faces[facei])
                {
                    visit(pointi, facei);
                }
            }
        }
    };

    // A point on a non-empty patch takes its sources from the boundary alone, any other point
    // from the cells around it.
    labelList nBoundaryFaces(nPoints, 0);
    forEachBoundaryFacePoint([&](label pointi, label) { ++nBoundaryFaces[pointi]; });

    const labelListList& pointCells = mesh.pointCells();
    offsets_.assign(nPoints + 1, 0);
    for (label pointi = 0; pointi < nPoints; ++pointi)
    {
        const label nSources =
            nBoundaryFaces[pointi] ? nBoundaryFaces[pointi] : label(pointCells[pointi].size());
        offsets_[pointi + 1] = offsets_[pointi] + nSources;
    }
    sources_.resize(offsets_.back());
    weights_.resize(offsets_.back());

    labelList next(offsets_.begin(), offsets_.end() - 1);
    const vectorField& faceCentres = mesh.faceCentres();
    forEachBoundaryFacePoint
    (
        [&](label pointi, label facei)
        {
            const label k = next[pointi]++;
            sources_[k] = nCells + facei - nInternalFaces;
            weights_[k] = inverseDistance(points[pointi], faceCentres[facei]);
        }
    );

    const vectorField& cellCentres = mesh.C();
    for (label pointi = 0; pointi < nPoints; ++pointi)
    {
        if (nBoundaryFaces[pointi])
        {
            continue;
        }
        for (const label celli : pointCells[pointi])
        {
            const label k = next[pointi]++;
            sources_[k] = celli;
            weights_[k] = inverseDistance(points[pointi], cellCentres[celli]);
        }
    }

    // A shared point keeps both kinds of sources: whether it is a boundary point depends on
    // the faces of every block that holds it.
    if (const reconstructedMesh* merged = reconstructedMesh::of(mesh))
    {
        sharedPoints_ = merged->sharedPoints();
    }
    sharedOffsets_.assign(sharedPoints_.size() + 1, 0);
    for (std::size_t s = 0; s < sharedPoints_.size(); ++s)
    {
        const label pointi = sharedPoints_[s];
        sharedOffsets_[s + 1] =
            sharedOffsets_[s] + nBoundaryFaces[pointi] + label(pointCells[pointi].size());
    }
    sharedSources_.resize(sharedOffsets_.back());
    sharedWeights_.resize(sharedOffsets_.back());
    labelList nextShared(sharedOffsets_.begin(), sharedOffsets_.end() - 1);
    labelList sharedIndex(nPoints, -1);
    for (std::size_t s = 0; s < sharedPoints_.size(); ++s) sharedIndex[sharedPoints_[s]] = label(s);
    forEachBoundaryFacePoint
    (
        [&](label pointi, label facei)
        {
            const label s = sharedIndex[pointi];
            if (s < 0) return;
            const label k = nextShared[s]++;
            sharedSources_[k] = nCells + facei - nInternalFaces;
            sharedWeights_[k] = inverseDistance(points[pointi], faceCentres[facei]);
        }
    );
    for (std::size_t s = 0; s < sharedPoints_.size(); ++s)
    {
        const label pointi = sharedPoints_[s];
        for (const label celli : pointCells[pointi])
        {
            const label k = nextShared[s]++;
            sharedSources_[k] = celli;
            sharedWeights_[k] = inverseDistance(points[pointi], cellCentres[celli]);
        }
    }

    for (label pointi = 0; pointi < nPoints; ++pointi)
    {
        scalar sum = 0;
        for (label k = offsets_[pointi]; k < offsets_[pointi + 1]; ++k)
        {
            sum += weights_[k];
        }
        for (label k = offsets_[pointi]; k < offsets_[pointi + 1]; ++k)
        {
            weights_[k] /= sum;
        }
    }
}


void volPointInterpolation::sharedPointValue(label nComponents, const scalar* sums, scalar* value)
{
    const bool boundary = sums[0] > 0;
    const scalar weight = sums[boundary ? 1 : 2];
    const scalar* valueSums = sums + 3 + (boundary ? 0 : nComponents);
    for (label c = 0; c < nComponents; ++c)
    {
        value[c] = weight != 0 ? valueSums[c]/weight : 0;
    }
}

} // namespace Vesk
