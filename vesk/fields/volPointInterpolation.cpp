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
            if (patch.type() == emptyPolyPatch::typeName)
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

} // namespace Vesk
