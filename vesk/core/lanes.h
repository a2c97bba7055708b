#pragma once
// Four doubles at a time, in the lanes of the processor's 256-bit registers, for the geometry
// that mesh-sized work spends its time on. Each operation here is the IEEE operation scalar code
// does, rounded the same way in each lane: code that does in lanes what scalar code does, in the
// same order, gets the same bits for each element. Functions that work in lanes are marked
// VESK_LANES and called only where lanes::available().

#include "primitives.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>

#define VESK_HAVE_LANES 1
#define VESK_LANES __attribute__((target("avx")))

namespace Vesk
{
namespace lanes
{

constexpr int n = 4;

//- Whether the processor (and the system, which saves the registers) has them.
inline bool available()
{
    static const bool avx = __builtin_cpu_supports("avx");
    return avx;
}

//- Four vectors, a component a register.
struct vectors
{
    __m256d x, y, z;
};

//- The x and y of a and of b, in that order.
VESK_LANES inline __m256d xyOf(const vector& a, const vector& b)
{
    return _mm256_insertf128_pd(_mm256_castpd128_pd256(_mm_loadu_pd(&a[0])), _mm_loadu_pd(&b[0]), 1);
}

VESK_LANES inline vectors at(const vector* const (&v)[n])
{
    // x and y a load for each vector, interleaved: fewer loads and shuffles than a lane each.
    const __m256d xy02 = xyOf(*v[0], *v[2]);
    const __m256d xy13 = xyOf(*v[1], *v[3]);
    return
    {
        _mm256_unpacklo_pd(xy02, xy13),
        _mm256_unpackhi_pd(xy02, xy13),
        _mm256_setr_pd(v[0]->z(), v[1]->z(), v[2]->z(), v[3]->z())
    };
}

//- The same vector in every lane.
VESK_LANES inline vectors all(const vector& v)
{
    return {_mm256_set1_pd(v.x()), _mm256_set1_pd(v.y()), _mm256_set1_pd(v.z())};
}

VESK_LANES inline vectors zero()
{
    return {_mm256_setzero_pd(), _mm256_setzero_pd(), _mm256_setzero_pd()};
}

VESK_LANES inline vectors operator+(const vectors& a, const vectors& b)
{
    return {_mm256_add_pd(a.x, b.x), _mm256_add_pd(a.y, b.y), _mm256_add_pd(a.z, b.z)};
}

VESK_LANES inline vectors operator-(const vectors& a, const vectors& b)
{
    return {_mm256_sub_pd(a.x, b.x), _mm256_sub_pd(a.y, b.y), _mm256_sub_pd(a.z, b.z)};
}

//- s*a, as scalar times vector.
VESK_LANES inline vectors operator*(__m256d s, const vectors& a)
{
    return {_mm256_mul_pd(s, a.x), _mm256_mul_pd(s, a.y), _mm256_mul_pd(s, a.z)};
}

//- a ^ b.
VESK_LANES inline vectors cross(const vectors& a, const vectors& b)
{
    return
    {
        _mm256_sub_pd(_mm256_mul_pd(a.y, b.z), _mm256_mul_pd(a.z, b.y)),
        _mm256_sub_pd(_mm256_mul_pd(a.z, b.x), _mm256_mul_pd(a.x, b.z)),
        _mm256_sub_pd(_mm256_mul_pd(a.x, b.y), _mm256_mul_pd(a.y, b.x))
    };
}

//- mag(a).
VESK_LANES inline __m256d magnitude(const vectors& a)
{
    return _mm256_sqrt_pd
    (
        _mm256_add_pd
        (
            _mm256_add_pd(_mm256_mul_pd(a.x, a.x), _mm256_mul_pd(a.y, a.y)),
            _mm256_mul_pd(a.z, a.z)
        )
    );
}

//- Each lane where mask is set from a, the others from b.
VESK_LANES inline vectors select(__m256d mask, const vectors& a, const vectors& b)
{
    return
    {
        _mm256_blendv_pd(b.x, a.x, mask),
        _mm256_blendv_pd(b.y, a.y, mask),
        _mm256_blendv_pd(b.z, a.z, mask)
    };
}

VESK_LANES inline void store(const vectors& a, vector* const (&to)[n])
{
    alignas(32) double x[n], y[n], z[n];
    _mm256_store_pd(x, a.x);
    _mm256_store_pd(y, a.y);
    _mm256_store_pd(z, a.z);
    for (int l = 0; l < n; ++l) *to[l] = vector(x[l], y[l], z[l]);
}

//- Of batches of items, each open for items of one size (its size, with count of them so far),
//  the one open for that size, else an empty one; null when each is open for another size.
template<class Batch, std::size_t N>
Batch* openBatchFor(Batch (&open)[N], std::size_t size)
{
    Batch* batch = nullptr;
    for (Batch& b : open)
    {
        if (b.count > 0 ? b.size == size : !batch) batch = &b;
    }
    return batch;
}

} // namespace lanes
} // namespace Vesk

#endif
