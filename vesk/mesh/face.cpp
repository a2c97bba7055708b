#include "face.h"

#include <algorithm>
#include <type_traits>

namespace Vesk
{

namespace
{

//- The area-weighted fan around the points' average, in coordinates relative to it, with
//  reciprocals multiplied: shorter chains of dependent operations, which is what the time per
//  face is made of. Quadrilaterals, the commonest faces, come with their size as a constant,
//  which lets the compiler unroll the loops.
template<class Size>
void fanCentreAndAreaNormal
(
    const label* labels,
    Size n,
    const pointField& points,
    point& centre,
    vector& areaNormal
)
{
    point average;
    for (std::size_t i = 0; i < n; ++i) average += points[labels[i]];
    average *= 1.0/scalar(n);

    // Each fan triangle's centroid is weighted by its area; the doubled areas cancel out.
    vector doubledArea;
    vector weightedCentres;
    scalar weights = 0;
    vector a = points[labels[n - 1]] - average;
    for (std::size_t i = 0; i < n; ++i)
    {
        const vector b = points[labels[i]] - average;
        const vector triangle = a ^ b;
        const scalar weight = mag(triangle);
        doubledArea += triangle;
        weightedCentres += weight*(a + b);
        weights += weight;
        a = b;
    }

    centre = weights > 0 ? average + (1/(3*weights))*weightedCentres : average;
    areaNormal = 0.5*doubledArea;
}

} // namespace


void face::centreAndAreaNormal(const pointField& points, point& centre, vector& areaNormal) const
{
    const std::size_t n = size();
    if (n == 3)
    {
        // A triangle is its own fan: its centroid is its points' average.
        const point& a = points[begin()[0]];
        const point& b = points[begin()[1]];
        const point& c = points[begin()[2]];
        centre = (1.0/3)*(a + b + c);
        areaNormal = 0.5*((b - a) ^ (c - a));
    }
    else if (n == 4)
    {
        const std::integral_constant<std::size_t, 4> four;
        fanCentreAndAreaNormal(begin(), four, points, centre, areaNormal);
    }
    else
    {
        fanCentreAndAreaNormal(begin(), n, points, centre, areaNormal);
    }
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


faceList faceList::subset(const labelList& faceLabels) const
{
    labelList offsets(faceLabels.size() + 1, 0);
    for (std::size_t i = 0; i < faceLabels.size(); ++i)
    {
        offsets[i + 1] = offsets[i] + label((*this)[faceLabels[i]].size());
    }
    labelList labels(offsets.back());
    for (std::size_t i = 0; i < faceLabels.size(); ++i)
    {
        const face f = (*this)[faceLabels[i]];
        std::copy(f.begin(), f.end(), labels.begin() + offsets[i]);
    }
    return faceList(std::move(offsets), std::move(labels));
}

} // namespace Vesk
