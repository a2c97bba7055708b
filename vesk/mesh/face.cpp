#include "face.h"

namespace Vesk
{

void face::centreAndAreaNormal(const pointField& points, point& centre, vector& areaNormal) const
{
    const std::size_t n = size();
    // A triangle is its own fan: its centroid is its points' average.
    if (n == 3)
    {
        const point& a = points[begin_[0]];
        const point& b = points[begin_[1]];
        const point& c = points[begin_[2]];
        centre = (1.0/3)*(a + b + c);
        areaNormal = 0.5*((b - a) ^ (c - a));
        return;
    }

    // Multiplications by reciprocals, and the fan in coordinates relative to the average: shorter
    // chains of dependent operations, which is what the time per face is made of.
    const scalar inverseN = 1.0/scalar(n);
    point average;
    for (const label p : *this) average += points[p];
    average *= inverseN;

    // Each fan triangle's centroid is weighted by its area; the doubled areas cancel out.
    vector doubledArea;
    vector weightedCentres;
    scalar weights = 0;
    vector a = points[begin_[n - 1]] - average;
    for (const label p : *this)
    {
        const vector b = points[p] - average;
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
