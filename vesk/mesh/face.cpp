#include "face.h"

namespace Vesk
{

void face::centreAndAreaNormal(const pointField& points, point& centre, vector& areaNormal) const
{
    const label n = label(size());
    point average;
    for (const label p : *this) average += points[p];
    average /= scalar(n);

    // Each fan triangle's centroid is weighted by its area; the doubled areas cancel out.
    vector doubledArea;
    point weightedCentres;
    scalar weights = 0;
    for (label i = 0; i < n; ++i)
    {
        const point& a = points[begin_[i]];
        const point& b = points[begin_[i + 1 < n ? i + 1 : 0]];
        const vector triangle = (a - average) ^ (b - average);
        const scalar weight = mag(triangle);
        doubledArea += triangle;
        weightedCentres += weight*(a + b + average);
        weights += weight;
    }

    centre = weights > 0 ? weightedCentres/(3*weights) : average;
    areaNormal = 0.5*doubledArea;
}

point face::centre(const pointField& points) const
{
    point c;
    vector a;
    centreAndAreaNormal(points, c, a);
    return c;
}

vector face::areaNormal(const pointField& points) const
{
    point c;
    vector a;
    centreAndAreaNormal(points, c, a);
    return a;
}

vector face::unitNormal(const pointField& points) const
{
    const vector a = areaNormal(points);
    const scalar m = mag(a);
    return m > 0 ? a/m : vector();
}


faceList::faceList(std::initializer_list<labelList> faces)
{
    for (const labelList& f : faces) append(f.begin(), f.end());
}

} // namespace Vesk
