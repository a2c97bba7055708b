#include "cellCentres.h"

#include "lanes.h"

namespace Vesk
{

point cellCentre(const cellFace* faces, std::size_t n)
{
    // The apex shared by the cell's pyramids: the average of its face centres.
    vector apex;
    for (std::size_t i = 0; i < n; ++i) apex += faces[i].centre;
    apex /= scalar(n);

    // Pyramid centroids lie a quarter of the way from the base centre to the apex; the factor 1/3
    // of the pyramid volumes cancels out.
    vector centre;
    scalar volume = 0;
    for (std::size_t i = 0; i < n; ++i)
    {
        const cellFace& f = faces[i];
        const vector toApex = f.out ? f.centre - apex : apex - f.centre;
        const scalar tripleVolume = f.area & toApex;
        centre += tripleVolume*(0.75*f.centre + 0.25*apex);
        volume += tripleVolume;
    }
    return volume != 0 ? centre/volume : apex;
}


#ifdef VESK_HAVE_LANES

namespace
{

using lanes::vectors;

//- The i-th faces of four cells.
using laneFaces = const cellFace* const (&)[lanes::n];

VESK_LANES inline vectors centresAt(laneFaces faces, std::size_t i)
{
    return lanes::at
    ({&faces[0][i].centre, &faces[1][i].centre, &faces[2][i].centre, &faces[3][i].centre});
}

VESK_LANES inline vectors areasAt(laneFaces faces, std::size_t i)
{
    return lanes::at({&faces[0][i].area, &faces[1][i].area, &faces[2][i].area, &faces[3][i].area});
}

//- Set where the face points out of its cell.
VESK_LANES inline __m256d outAt(laneFaces faces, std::size_t i)
{
    return _mm256_castsi256_pd
    (
        _mm256_setr_epi64x(-faces[0][i].out, -faces[1][i].out, -faces[2][i].out, -faces[3][i].out)
    );
}

VESK_LANES inline vectors dividedBy(const vectors& a, __m256d s)
{
    return {_mm256_div_pd(a.x, s), _mm256_div_pd(a.y, s), _mm256_div_pd(a.z, s)};
}

//- cellCentre() of four cells of n faces each.
VESK_LANES void centresInLanes(laneFaces faces, std::size_t n, point* const (&centres)[lanes::n])
{
    vectors apex = lanes::zero();
    for (std::size_t i = 0; i < n; ++i) apex = apex + centresAt(faces, i);
    apex = dividedBy(apex, _mm256_set1_pd(scalar(n)));

    const __m256d threeQuarters = _mm256_set1_pd(0.75);
    const __m256d quarter = _mm256_set1_pd(0.25);
    vectors centre = lanes::zero();
    __m256d volume = _mm256_setzero_pd();
    for (std::size_t i = 0; i < n; ++i)
    {
        const vectors c = centresAt(faces, i);
        const vectors a = areasAt(faces, i);
        const vectors toApex = lanes::select(outAt(faces, i), c - apex, apex - c);
        const __m256d tripleVolume = _mm256_add_pd
        (
            _mm256_add_pd(_mm256_mul_pd(a.x, toApex.x), _mm256_mul_pd(a.y, toApex.y)),
            _mm256_mul_pd(a.z, toApex.z)
        );
        centre = centre + tripleVolume*(threeQuarters*c + quarter*apex);
        volume = _mm256_add_pd(volume, tripleVolume);
    }
    // Unordered counts as not equal, as it does for scalars.
    const __m256d nonZero = _mm256_cmp_pd(volume, _mm256_setzero_pd(), _CMP_NEQ_UQ);
    lanes::store(lanes::select(nonZero, dividedBy(centre, volume), apex), centres);
}

} // namespace

#endif


cellFace* cellCentreBatches::next(label celli, std::size_t n)
{
    finishLast();
    lastCell_ = celli;
#ifdef VESK_HAVE_LANES
    if (n <= maxBatchFaces && lanes::available())
    {
        if (batch* const b = lanes::openBatchFor(open_, n))
        {
            b->size = n;
            b->cells[b->count] = celli;
            last_ = b;
            return b->faces[b->count++];
        }
    }
#endif
    alone_.resize(n);
    return alone_.data();
}


void cellCentreBatches::flush()
{
    finishLast();
    for (batch& b : open_)
    {
        if (b.count > 0) run(b);
    }
}


void cellCentreBatches::finishLast()
{
    if (lastCell_ < 0) return;
    if (!last_)
    {
        centres_[lastCell_] = cellCentre(alone_.data(), alone_.size());
    }
    else if (last_->count == nLanes)
    {
        run(*last_);
    }
    last_ = nullptr;
    lastCell_ = -1;
}


void cellCentreBatches::run(batch& b)
{
#ifdef VESK_HAVE_LANES
    static_assert(nLanes == lanes::n);
    // Lanes without a cell of their own work out the first cell again, into scratch.
    point spare;
    const cellFace* faces[nLanes];
    point* centres[nLanes];
    for (int l = 0; l < nLanes; ++l)
    {
        const bool own = l < b.count;
        faces[l] = b.faces[own ? l : 0];
        centres[l] = own ? centres_ + b.cells[l] : &spare;
    }
    centresInLanes(faces, b.size, centres);
#endif
    b.count = 0;
}

} // namespace Vesk
