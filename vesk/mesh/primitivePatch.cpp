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
    const labelList& labels = faces_.labels();
    auto meshPoints = std::make_unique<labelList>(labels);
    std::sort(meshPoints->begin(), meshPoints->end());
    meshPoints->erase(std::unique(meshPoints->begin(), meshPoints->end()), meshPoints->end());
    meshPoints->shrink_to_fit();

    labelList localLabels(labels.size());
    for (std::size_t i = 0; i < labels.size(); ++i)
    {
        localLabels[i] = label
        (
            std::lower_bound(meshPoints->begin(), meshPoints->end(), labels[i]) - meshPoints->begin()
        );
    }

    meshPoints_ = std::move(meshPoints);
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

} // namespace Vesk
