#include "primitivePatch.h"

#include <algorithm>

namespace Vesk
{

primitivePatch::primitivePatch(faceList&& faces, const pointField& points)
:
    faces_(std::move(faces)),
    points_(points)
{}


void primitivePatch::calcAddressing() const
{
    std::size_t nLabels = 0;
    for (const face& f : faces_) nLabels += f.size();

    auto meshPoints = std::make_unique<labelList>();
    meshPoints->reserve(nLabels);
    for (const face& f : faces_) meshPoints->insert(meshPoints->end(), f.begin(), f.end());
    std::sort(meshPoints->begin(), meshPoints->end());
    meshPoints->erase(std::unique(meshPoints->begin(), meshPoints->end()), meshPoints->end());
    meshPoints->shrink_to_fit();

    auto localFaces = std::make_unique<faceList>();
    localFaces->reserve(faces_.size());
    for (const face& f : faces_)
    {
        face& local = localFaces->emplace_back(f.size());
        for (std::size_t i = 0; i < f.size(); ++i)
        {
            local[i] = label
            (
                std::lower_bound(meshPoints->begin(), meshPoints->end(), f[i]) - meshPoints->begin()
            );
        }
    }

    meshPoints_ = std::move(meshPoints);
    localFaces_ = std::move(localFaces);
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

} // namespace Vesk
