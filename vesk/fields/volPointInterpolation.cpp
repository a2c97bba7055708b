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


namespace
{

volPointInterpolation::weights calcWeights(const fvMesh& mesh)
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
                const face f = faces[facei];
                const point centre = f.centre(points);
                for (const label pointi : f)
                {
                    visit(pointi, facei, centre);
                }
            }
        }
    };

    // A point on a non-empty patch takes its sources from the boundary alone, any other point
    // from the cells around it.
    labelList nBoundaryFaces(nPoints, 0);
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
                ++nBoundaryFaces[pointi];
            }
        }
    }

    volPointInterpolation::weights w;
    const labelListList& pointCells = mesh.pointCells();
    w.offsets.assign(nPoints + 1, 0);
    for (label pointi = 0; pointi < nPoints; ++pointi)
    {
        const label nSources =
            nBoundaryFaces[pointi] ? nBoundaryFaces[pointi] : label(pointCells[pointi].size());
        w.offsets[pointi + 1] = w.offsets[pointi] + nSources;
    }
    w.sources.resize(w.offsets.back());
    w.weights.resize(w.offsets.back());

    labelList next(w.offsets.begin(), w.offsets.end() - 1);
    forEachBoundaryFacePoint
    (
        [&](label pointi, label facei, const point& centre)
        {
            const label k = next[pointi]++;
            w.sources[k] = nCells + facei - nInternalFaces;
            w.weights[k] = inverseDistance(points[pointi], centre);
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
            w.sources[k] = celli;
            w.weights[k] = inverseDistance(points[pointi], cellCentres[celli]);
        }
    }

    for (label pointi = 0; pointi < nPoints; ++pointi)
    {
        scalar sum = 0;
        for (label k = w.offsets[pointi]; k < w.offsets[pointi + 1]; ++k)
        {
            sum += w.weights[k];
        }
        for (label k = w.offsets[pointi]; k < w.offsets[pointi + 1]; ++k)
        {
            w.weights[k] /= sum;
        }
    }
    return w;
}

} // namespace


volPointInterpolation::volPointInterpolation(const fvMesh& mesh, const pointMesh& pMesh)
:
    mesh_(mesh),
    pMesh_(pMesh),
    weights_(mesh.geometryDerived<weights>("volPointInterpolation", [&] { return calcWeights(mesh); }))
{}

} // namespace Vesk
