#include "face.h"

#include <algorithm>
#include <type_traits>

#include "lanes.h"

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


#ifdef VESK_HAVE_LANES

// Four faces at a time, a face a lane, by the operations of the code above in the same order: a
// face gets the same centre and area whichever way it is worked out and whatever it is batched
// with.

using lanes::vectors;

//- The k-th points of four faces.
VESK_LANES inline vectors pointsAt
(
    const pointField& points,
    const label* const (&labels)[lanes::n],
    std::size_t k
)
{
    return lanes::at
    ({
        &points[labels[0][k]], &points[labels[1][k]], &points[labels[2][k]], &points[labels[3][k]]
    });
}

VESK_LANES void triangleLanes
(
    const label* const (&labels)[lanes::n],
    const pointField& points,
    point* const (&centres)[lanes::n],
    vector* const (&areaNormals)[lanes::n]
)
{
    const vectors a = pointsAt(points, labels, 0);
    const vectors b = pointsAt(points, labels, 1);
    const vectors c = pointsAt(points, labels, 2);
    lanes::store(_mm256_set1_pd(1.0/3)*(a + b + c), centres);
    lanes::store(_mm256_set1_pd(0.5)*lanes::cross(b - a, c - a), areaNormals);
}

template<class Size>
VESK_LANES void fanLanes
(
    const label* const (&labels)[lanes::n],
    Size n,
    const pointField& points,
    point* const (&centres)[lanes::n],
    vector* const (&areaNormals)[lanes::n]
)
{
    vectors average = lanes::zero();
    for (std::size_t i = 0; i < n; ++i) average = average + pointsAt(points, labels, i);
    average = _mm256_set1_pd(1.0/scalar(n))*average;

    vectors doubledArea = lanes::zero();
    vectors weightedCentres = lanes::zero();
    __m256d weights = _mm256_setzero_pd();
    vectors a = pointsAt(points, labels, n - 1) - average;
    for (std::size_t i = 0; i < n; ++i)
    {
        const vectors b = pointsAt(points, labels, i) - average;
        const vectors triangle = lanes::cross(a, b);
        const __m256d weight = lanes::magnitude(triangle);
        doubledArea = doubledArea + triangle;
        weightedCentres = weightedCentres + weight*(a + b);
        weights = _mm256_add_pd(weights, weight);
        a = b;
    }

    const __m256d scale =
        _mm256_div_pd(_mm256_set1_pd(1.0), _mm256_mul_pd(_mm256_set1_pd(3.0), weights));
    const __m256d positive = _mm256_cmp_pd(weights, _mm256_setzero_pd(), _CMP_GT_OQ);
    lanes::store(lanes::select(positive, average + scale*weightedCentres, average), centres);
    lanes::store(_mm256_set1_pd(0.5)*doubledArea, areaNormals);
}

//- Faces of one size waiting for a batch: their places in the lists of labels and results.
struct laneBatch
{
    std::size_t size = 0;
    int count = 0;
    std::size_t at[lanes::n];
};

VESK_LANES void runBatch
(
    const laneBatch& batch,
    const faceList& faces,
    const label* faceLabels,
    const pointField& points,
    point* centres,
    vector* areaNormals
)
{
    // Lanes without a face of their own work out the first face again, into scratch.
    point spareCentre;
    vector spareArea;
    const label* labels[lanes::n];
    point* laneCentres[lanes::n];
    vector* laneAreas[lanes::n];
    for (int l = 0; l < lanes::n; ++l)
    {
        const bool own = l < batch.count;
        const std::size_t i = batch.at[own ? l : 0];
        labels[l] = faces[faceLabels[i]].begin();
        laneCentres[l] = own ? centres + i : &spareCentre;
        laneAreas[l] = own ? areaNormals + i : &spareArea;
    }
    if (batch.size == 3)
    {
        triangleLanes(labels, points, laneCentres, laneAreas);
    }
    else if (batch.size == 4)
    {
        fanLanes(labels, std::integral_constant<std::size_t, 4>(), points, laneCentres, laneAreas);
    }
    else
    {
        fanLanes(labels, batch.size, points, laneCentres, laneAreas);
    }
}

VESK_LANES void centresAndAreaNormalsInLanes
(
    const faceList& faces,
    const label* faceLabels,
    std::size_t n,
    const pointField& points,
    point* centres,
    vector* areaNormals
)
{
    // A batch is open for each of a few face sizes at a time; a face of yet another size, and a
    // batch left with one face, are worked out alone.
    constexpr int nOpen = 4;
    laneBatch open[nOpen];
    for (std::size_t i = 0; i < n; ++i)
    {
        const face f = faces[faceLabels[i]];
        laneBatch* const batch = lanes::openBatchFor(open, f.size());
        if (f.size() < 3 || !batch)
        {
            f.centreAndAreaNormal(points, centres[i], areaNormals[i]);
            continue;
        }
        batch->size = f.size();
        batch->at[batch->count++] = i;
        if (batch->count == lanes::n)
        {
            runBatch(*batch, faces, faceLabels, points, centres, areaNormals);
            batch->count = 0;
        }
    }
    for (const laneBatch& b : open)
    {
        if (b.count == 1)
        {
            faces[faceLabels[b.at[0]]].centreAndAreaNormal
            (
                points, centres[b.at[0]], areaNormals[b.at[0]]
            );
        }
        else if (b.count > 1)
        {
            runBatch(b, faces, faceLabels, points, centres, areaNormals);
        }
    }
}

#endif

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


void faceList::centresAndAreaNormals
(
    const label* faceLabels,
    std::size_t n,
    const pointField& points,
    point* centres,
    vector* areaNormals
) const
{
#ifdef VESK_HAVE_LANES
    if (lanes::available())
    {
        centresAndAreaNormalsInLanes(*this, faceLabels, n, points, centres, areaNormals);
        return;
    }
#endif
    for (std::size_t i = 0; i < n; ++i)
    {
        (*this)[faceLabels[i]].centreAndAreaNormal(points, centres[i], areaNormals[i]);
    }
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
