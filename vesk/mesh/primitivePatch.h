#pragma once
// A list of faces over a point field with its local addressing: the points the faces use, sorted by
// increasing point label, and the faces renumbered onto them. Computed on first use and kept.

#include <functional>

#include "face.h"

namespace Vesk
{

class primitivePatch
{
public:
    primitivePatch(faceList&& faces, const pointField& points);
    virtual ~primitivePatch() = default;

    label size() const { return label(faces_.size()); }
    face operator[](label i) const { return faces_[i]; }
    const faceList& faces() const { return faces_; }
    const pointField& points() const { return points_; }

    //- Labels (into points()) of the points the faces use, ascending.
    const labelList& meshPoints() const;
    const pointField& localPoints() const;
    const faceList& localFaces() const;
    label nPoints() const { return label(meshPoints().size()); }

    const vectorField& faceCentres() const;
    //- Unit normals.
    const vectorField& faceNormals() const;

private:
    void calcAddressing() const;

    faceList faces_;
    const pointField& points_;
    mutable std::unique_ptr<labelList> meshPoints_;
    mutable std::unique_ptr<pointField> localPoints_;
    mutable std::unique_ptr<faceList> localFaces_;
    mutable std::unique_ptr<vectorField> faceCentres_;
    mutable std::unique_ptr<vectorField> faceNormals_;
};


//- Splits the faces of a patch into zones of faces joined across edges: faces a and b that share an
//  edge used by no other face of the patch are joined when joined(a, b) says so. The zone of each
//  face; zones are numbered by their lowest face, nZones set to their number.
labelList patchZones
(
    const primitivePatch& patch,
    const std::function<bool(label a, label b)>& joined,
    label& nZones
);

} // namespace Vesk
