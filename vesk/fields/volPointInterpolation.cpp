#include "volPointInterpolation.h"

#include <algorithm>
#include <numeric>

#include "lanes.h"
#include "parallel.h"

namespace Vesk
{

namespace
{

// A point may coincide with a centre only on degenerate geometry; it then takes that source's value.
scalar inverseDistance(const point& a, const point& b)
{
    return 1/std::max(mag(a - b), 1e-300);
}

#ifdef VESK_HAVE_LANES
//- The inverse distances of four sources at a time, as inverseDistance() works them out.
VESK_LANES void inverseDistancesInLanes
(
    const point& p,
    const point* const* sources,
    std::size_t n,
    scalar* weights
)
{
    const lanes::vectors at = lanes::all(p);
    const __m256d closest = _mm256_set1_pd(1e-300);
    const __m256d one = _mm256_set1_pd(1.0);
    std::size_t k = 0;
    for (; k + lanes::n <= n; k += lanes::n)
    {
        const lanes::vectors from = lanes::at({sources[k], sources[k + 1], sources[k + 2], sources[k + 3]});
        // The larger of the two, or the distance where it is not a number, as std::max gives.
        const __m256d distance = _mm256_max_pd(closest, lanes::magnitude(at - from));
        _mm256_storeu_pd(weights + k, _mm256_div_pd(one, distance));
    }
    for (; k < n; ++k) weights[k] = inverseDistance(p, *sources[k]);
}
#endif

//- The weights of the point p's n sources, at those places: their inverse distances, normalised.
void normalisedWeights(const point& p, const point* const* sources, std::size_t n, scalar* weights)
{
#ifdef VESK_HAVE_LANES
    if (lanes::available())
    {
        inverseDistancesInLanes(p, sources, n, weights);
    }
    else
#endif
    {
        for (std::size_t k = 0; k < n; ++k) weights[k] = inverseDistance(p, *sources[k]);
    }

    scalar sum = 0;
    for (std::size_t k = 0; k < n; ++k) sum += weights[k];
    for (std::size_t k = 0; k < n; ++k) weights[k] /= sum;
}

// Points per range of parallel work.
constexpr std::size_t pointGrain = 8192;

} // namespace


namespace
{

volPointInterpolation::weights calcWeights
(
    const fvMesh& mesh,
    const std::function<void()>& sourcesMade
)
{
    volPointInterpolation::weights w;

    const label nPoints = mesh.nPoints();
    const label nCells = mesh.nCells();
    const label nInternalFaces = mesh.nInternalFaces();
    const pointField& points = mesh.points();
    const faceList& faces = mesh.faces();
    const polyBoundaryMesh& patches = mesh.boundaryMesh();
    // The centres and the cells around the points first, before the weights take their room.
    const vectorField& cellCentres = mesh.C();
    w.pointCells = mesh.sharedPointCells();
    const labelRangeList& pointCells = *w.pointCells;
    if (sourcesMade) sourcesMade();

    // The faces of the non-empty patches, in patch order.
    auto forEachBoundaryFace = [&](auto&& visit)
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
                visit(facei);
            }
        }
    };

    // A point on a non-empty patch takes its sources from the boundary alone, any other point
    // from the cells around it. The points with boundary faces, and the boundary faces around
    // each of them, CSR layout by its rank, in the order of the faces.
    w.boundaryPointBits.assign((std::size_t(nPoints) + 63)/64, 0);
    forEachBoundaryFace([&](label facei)
    {
        for (const label pointi : faces[facei])
        {
            w.boundaryPointBits[std::size_t(pointi) >> 6] |= std::uint64_t(1) << (pointi & 63);
        }
    });
    w.boundaryPointsBefore.resizeForOverwrite(w.boundaryPointBits.size());
    label nBoundaryPoints = 0;
    for (std::size_t word = 0; word < w.boundaryPointBits.size(); ++word)
    {
        w.boundaryPointsBefore[word] = nBoundaryPoints;
        nBoundaryPoints += label(__builtin_popcountll(w.boundaryPointBits[word]));
    }
    labelList& boundaryOffsets = w.boundaryOffsets;
    boundaryOffsets.assign(nBoundaryPoints + 1, 0);
    forEachBoundaryFace([&](label facei)
    {
        for (const label pointi : faces[facei]) ++boundaryOffsets[w.boundaryRank(pointi) + 1];
    });
    std::partial_sum(boundaryOffsets.begin(), boundaryOffsets.end(), boundaryOffsets.begin());
    labelList& boundaryFaces = w.boundaryFaces;
    boundaryFaces.resizeForOverwrite(boundaryOffsets.back());
    {
        labelList next(boundaryOffsets.begin(), boundaryOffsets.end() - 1);
        forEachBoundaryFace([&](label facei)
        {
            for (const label pointi : faces[facei])
            {
                boundaryFaces[next[w.boundaryRank(pointi)]++] = facei - nInternalFaces;
            }
        });
    }

    // Only the boundary faces' centres are needed: those of all faces are not kept for them.
    vectorField faceCentres(mesh.nFaces() - nInternalFaces);
    forEachBoundaryFace([&](label facei)
    {
        faceCentres[facei - nInternalFaces] = faces[facei].centre(points);
    });

    // Every weight is written once below, on the threads: the pages of these, the largest
    // lists of the mesh, are then faulted in by the threads that fill them, and never
    // zero-filled. Those of the cells at boundary points are never written.
    w.cellWeights.resizeForOverwrite(pointCells.labels().size());
    w.boundaryWeights.resizeForOverwrite(boundaryFaces.size());

    // Each point's weights, over the boundary faces or the cells around it, normalised.
    parallelForRanges(std::size_t(nPoints), pointGrain, [&](std::size_t begin, std::size_t end)
    {
        List<const point*> sourceCentres;
        for (std::size_t pointi = begin; pointi < end; ++pointi)
        {
            sourceCentres.clear();
            scalar* weights;
            if (const auto [first, last] = w.boundaryFacesOf(label(pointi)); first < last)
            {
                for (label j = first; j < last; ++j)
                {
                    sourceCentres.push_back(&faceCentres[boundaryFaces[j]]);
                }
                weights = w.boundaryWeights.data() + first;
            }
            else
            {
                for (const label celli : pointCells[pointi])
                {
                    sourceCentres.push_back(&cellCentres[celli]);
                }
                weights = w.cellWeights.data() + pointCells.offsets()[pointi];
            }
            normalisedWeights(points[pointi], sourceCentres.data(), sourceCentres.size(), weights);
        }
    });

    w.boundaryFacePatches.resizeForOverwrite(mesh.nFaces() - nInternalFaces);
    for (label patchi = 0; patchi < patches.size(); ++patchi)
    {
        const polyPatch& patch = patches[patchi];
        const auto first = w.boundaryFacePatches.begin() + (patch.start() - nInternalFaces);
        std::fill(first, first + patch.size(), patchi);
    }

    // A shared point keeps both kinds of sources: whether it is a boundary point depends on
    // the faces of every block that holds it.
    if (const reconstructedMesh* merged = reconstructedMesh::of(mesh))
    {
        w.sharedPoints = merged->sharedPoints();
    }
    w.sharedOffsets.assign(w.sharedPoints.size() + 1, 0);
    for (std::size_t s = 0; s < w.sharedPoints.size(); ++s)
    {
        const label pointi = w.sharedPoints[s];
        const auto [first, last] = w.boundaryFacesOf(pointi);
        w.sharedOffsets[s + 1] = w.sharedOffsets[s] + last - first + label(pointCells[pointi].size());
    }
    w.sharedSources.resize(w.sharedOffsets.back());
    w.sharedWeights.resize(w.sharedOffsets.back());
    for (std::size_t s = 0; s < w.sharedPoints.size(); ++s)
    {
        const label pointi = w.sharedPoints[s];
        label k = w.sharedOffsets[s];
        const auto [first, last] = w.boundaryFacesOf(pointi);
        for (label j = first; j < last; ++j)
        {
            const label b = boundaryFaces[j];
            w.sharedSources[k] = nCells + b;
            w.sharedWeights[k++] = inverseDistance(points[pointi], faceCentres[b]);
        }
        for (const label celli : pointCells[pointi])
        {
            w.sharedSources[k] = celli;
            w.sharedWeights[k++] = inverseDistance(points[pointi], cellCentres[celli]);
        }
    }

    return w;
}

} // namespace


volPointInterpolation::volPointInterpolation
(
    const fvMesh& mesh,
    const pointMesh& pMesh,
    const std::function<void()>& sourcesMade
)
:
    mesh_(mesh),
    pMesh_(pMesh),
    weights_
    (
        mesh.geometryDerived<weights>
        (
            "volPointInterpolation", [&] { return calcWeights(mesh, sourcesMade); }
        )
    )
{}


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
