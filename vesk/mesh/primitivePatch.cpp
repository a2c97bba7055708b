/*
 * Gives a list of faces its own point numbering, points, centres and normals, and splits such a
 * list into zones connected across edges. A derived list is built by the first call that needs it
 * and then held, so later calls return the same object. The mesh points and the local faces come
 * out of one pass, and the local points build on the former. patchZones works on the local faces:
 * it sorts their edges, joins pairs of faces in a union-find forest and numbers the roots.
 */
#include "primitivePatch.h"

#include "labelHashSet.h"

#include <algorithm>
#include <cstdint>
#include <numeric>

namespace Vesk
{

primitivePatch::primitivePatch(faceList&& faces, const pointField& points)
:
    faces_(std::move(faces)),
    points_(points)
{}


void primitivePatch::calcAddressing() const
{
    labelList localLabels;
    meshPoints_ = std::make_unique<labelList>
    (
        ascendingOnce(faces_.labels(), label(points_.size()), localLabels)
    );
    // Renumbering changes no face's size, so the offsets are copied as they are. Face labels 7 3 9
    // give the mesh points 3 7 9 and the local labels 1 0 2.
    localFaces_ = std::make_unique<faceList>(labelList(faces_.offsets()), std::move(localLabels));
}


const labelList& primitivePatch::meshPoints() const
{
    if (!meshPoints_) calcAddressing();
    return *meshPoints_;
}


const faceList& primitivePatch::localFaces() const
{
    if (!localFaces_) calcAddressing();
    return *localFaces_;
}


const pointField& primitivePatch::localPoints() const
{
    if (!localPoints_)
    {
        const labelList& mp = meshPoints();
        auto localPoints = std::make_unique<pointField>(mp.size());
        for (std::size_t i = 0; i < mp.size(); ++i) (*localPoints)[i] = points_[mp[i]];
        localPoints_ = std::move(localPoints);
    }
    return *localPoints_;
}


const vectorField& primitivePatch::faceCentres() const
{
    if (!faceCentres_)
    {
        auto centres = std::make_unique<vectorField>(faces_.size());
        for (std::size_t i = 0; i < faces_.size(); ++i) (*centres)[i] = faces_[i].centre(points_);
        faceCentres_ = std::move(centres);
    }
    return *faceCentres_;
}


const vectorField& primitivePatch::faceNormals() const
{
    if (!faceNormals_)
    {
        auto normals = std::make_unique<vectorField>(faces_.size());
        for (std::size_t i = 0; i < faces_.size(); ++i) (*normals)[i] = faces_[i].unitNormal(points_);
        faceNormals_ = std::move(normals);
    }
    return *faceNormals_;
}


namespace
{

//- Root of a face in a union-find forest, halving the path on the way.
label findRoot(labelList& parent, label facei)
{
    while (parent[facei] != facei)
    {
        parent[facei] = parent[parent[facei]];
        facei = parent[facei];
    }
    return facei;
}

} // namespace


labelList patchZones
(
    const primitivePatch& patch,
    const std::function<bool(label a, label b)>& joined,
    label& nZones
)
{
    const faceList& localFaces = patch.localFaces();
    const label nFaces = patch.size();

    // Every edge use, keyed by its two local points; equal keys are the faces sharing the edge.
    struct edgeUse { std::uint64_t key; label facei; };
    List<edgeUse> uses;
    // A face has as many edges as points, so the number of labels is the number of edge uses.
    uses.reserve(localFaces.labels().size());
    for (label facei = 0; facei < nFaces; ++facei)
    {
        const face f = localFaces[facei];
        for (std::size_t i = 0; i < f.size(); ++i)
        {
            const std::uint64_t a = std::uint32_t(f[i]);
            const std::uint64_t b = std::uint32_t(f[(i + 1) % f.size()]);
            // The smaller point goes into the upper 32 bits, so the direction of travel does not
            // matter: 5 to 2 and 2 to 5 give the same key.
            uses.push_back({std::min(a, b) << 32 | std::max(a, b), facei});
        }
    }
    std::sort
    (
        uses.begin(), uses.end(),
        [](const edgeUse& x, const edgeUse& y) { return x.key < y.key; }
    );

    labelList parent(nFaces);
    std::iota(parent.begin(), parent.end(), 0);
    for (std::size_t i = 0; i < uses.size();)
    {
        std::size_t j = i + 1;
        while (j < uses.size() && uses[j].key == uses[i].key)
        {
            ++j;
        }
        // Edges used once, or by three or more faces, join nothing. The sort leaves equal keys in
        // no set order, so joined must give the same answer for (a, b) as for (b, a).
        if (j - i == 2 && joined(uses[i].facei, uses[i + 1].facei))
        {
            const label ra = findRoot(parent, uses[i].facei);
            const label rb = findRoot(parent, uses[i + 1].facei);
            // The lower root stays a root, which the numbering below relies on; equal roots are
            // left as they are.
            parent[std::max(ra, rb)] = std::min(ra, rb);
        }
        i = j;
    }

    // Roots are the lowest faces of their zones, so numbering at the roots in face order
    // numbers the zones by their lowest face.
    labelList zone(nFaces, -1);
    nZones = 0;
    for (label facei = 0; facei < nFaces; ++facei)
    {
        const label root = findRoot(parent, facei);
        // A root comes before the other faces of its zone, so its number is set when they read it.
        // Roots 0 0 2 0 2 give zones 0 0 1 0 1.
        zone[facei] = (root == facei) ? nZones++ : zone[root];
    }
    return zone;
}

} // namespace Vesk
