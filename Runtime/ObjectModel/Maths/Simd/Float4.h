#pragma once

// Four-lane float vector for the few kernels where a measurement shows that
// SSE2 pays. Every operation is the exact IEEE operation of its scalar form
// (no estimates, no fused multiply-add), so both paths give the same bits.
// ORVEX_MATHS_SCALAR forces the portable path (the scalar-path test builds
// the kernels a second time with it).

#if defined(__SSE2__) && !defined(ORVEX_MATHS_SCALAR)
#include <emmintrin.h>
#define ORVEX_MATHS_SSE2 1
#else
#include <cmath>
#include <cstdint>
#include <cstring>
#define ORVEX_MATHS_SSE2 0
#endif

namespace math
{
#if ORVEX_MATHS_SSE2

struct float4
{
    __m128 v;
};

inline float4 Load4(const float* p)
{
    return {_mm_loadu_ps(p)};
}
inline void Store4(float* p, float4 a)
{
    _mm_storeu_ps(p, a.v);
}
// x, y, z from p; w = 0. Reads exactly three floats.
inline float4 Load3(const float* p)
{
    // The 64-bit integer moves take unaligned addresses; the double ones
    // assume an 8-byte-aligned double.
    __m128 xy = _mm_castsi128_ps(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)));
    return {_mm_movelh_ps(xy, _mm_load_ss(p + 2))};
}
// Writes exactly three floats.
inline void Store3(float* p, float4 a)
{
    _mm_storel_epi64(reinterpret_cast<__m128i*>(p), _mm_castps_si128(a.v));
    _mm_store_ss(p + 2, _mm_movehl_ps(a.v, a.v));
}
inline float4 Splat(float s)
{
    return {_mm_set1_ps(s)};
}
inline float4 Set(float x, float y, float z, float w)
{
    return {_mm_setr_ps(x, y, z, w)};
}
inline float4 operator+(float4 a, float4 b)
{
    return {_mm_add_ps(a.v, b.v)};
}
inline float4 operator-(float4 a, float4 b)
{
    return {_mm_sub_ps(a.v, b.v)};
}
inline float4 operator*(float4 a, float4 b)
{
    return {_mm_mul_ps(a.v, b.v)};
}
inline float4 operator/(float4 a, float4 b)
{
    return {_mm_div_ps(a.v, b.v)};
}
inline float4 operator-(float4 a)
{
    return {_mm_xor_ps(a.v, _mm_set1_ps(-0.0f))};
}
inline float4 Abs(float4 a)
{
    return {_mm_and_ps(a.v, _mm_castsi128_ps(_mm_set1_epi32(0x7fffffff)))};
}
// Lane-wise a < b ? a : b, as the scalar comparison picks it.
inline float4 Min(float4 a, float4 b)
{
    return {_mm_min_ps(a.v, b.v)};
}
// Lane-wise a > b ? a : b.
inline float4 Max(float4 a, float4 b)
{
    return {_mm_max_ps(a.v, b.v)};
}
// Comparisons give lanes of all one bits (true) or all zero bits; a NaN
// lane is not equal to anything and not greater or equal.
inline float4 NotEqual(float4 a, float4 b)
{
    return {_mm_cmpneq_ps(a.v, b.v)};
}
inline float4 GreaterEqual(float4 a, float4 b)
{
    return {_mm_cmpge_ps(a.v, b.v)};
}
// Lane-wise mask ? x : y.
inline float4 Select(float4 mask, float4 x, float4 y)
{
    return {_mm_or_ps(_mm_and_ps(mask.v, x.v), _mm_andnot_ps(mask.v, y.v))};
}
// Bit i set when a < b in lane i (a NaN lane never counts).
inline int LessThanBits(float4 a, float4 b)
{
    return _mm_movemask_ps(_mm_cmplt_ps(a.v, b.v));
}
// True when a < b in some lane (a NaN lane never counts).
inline bool AnyLessThan(float4 a, float4 b)
{
    return LessThanBits(a, b) != 0;
}
template <int Lane> inline float4 Broadcast(float4 a)
{
    return {_mm_shuffle_ps(a.v, a.v, _MM_SHUFFLE(Lane, Lane, Lane, Lane))};
}
inline void Transpose(float4& a, float4& b, float4& c, float4& d)
{
    _MM_TRANSPOSE4_PS(a.v, b.v, c.v, d.v);
}
// Transposes rows a, b, c and a zero row; lane 3 of the inputs is dropped.
inline void Transpose3(float4& a, float4& b, float4& c)
{
    const __m128 zero = _mm_setzero_ps();
    const __m128 ab01 = _mm_unpacklo_ps(a.v, b.v), c01 = _mm_unpacklo_ps(c.v, zero);
    const __m128 ab23 = _mm_unpackhi_ps(a.v, b.v), c23 = _mm_unpackhi_ps(c.v, zero);
    a.v = _mm_movelh_ps(ab01, c01);
    b.v = _mm_movehl_ps(c01, ab01);
    c.v = _mm_movelh_ps(ab23, c23);
}
// (a[X], a[Y], a[Z], a[W]).
template <int X, int Y, int Z, int W> inline float4 Shuffle(float4 a)
{
    return {_mm_shuffle_ps(a.v, a.v, _MM_SHUFFLE(W, Z, Y, X))};
}
// (a0, b0, a1, b1) and (a2, b2, a3, b3).
inline float4 InterleaveLow(float4 a, float4 b)
{
    return {_mm_unpacklo_ps(a.v, b.v)};
}
inline float4 InterleaveHigh(float4 a, float4 b)
{
    return {_mm_unpackhi_ps(a.v, b.v)};
}
inline float GetX(float4 a)
{
    return _mm_cvtss_f32(a.v);
}

#else

struct float4
{
    float v[4];
};

inline float4 Load4(const float* p)
{
    float4 r;
    std::memcpy(r.v, p, 16);
    return r;
}
inline void Store4(float* p, float4 a)
{
    std::memcpy(p, a.v, 16);
}
inline float4 Load3(const float* p)
{
    return {{p[0], p[1], p[2], 0.0f}};
}
inline void Store3(float* p, float4 a)
{
    p[0] = a.v[0];
    p[1] = a.v[1];
    p[2] = a.v[2];
}
inline float4 Splat(float s)
{
    return {{s, s, s, s}};
}
inline float4 Set(float x, float y, float z, float w)
{
    return {{x, y, z, w}};
}
#define ORVEX_FLOAT4_LANES(expr)                                                                                       \
    float4 r;                                                                                                          \
    for (int i = 0; i < 4; ++i)                                                                                        \
        r.v[i] = (expr);                                                                                               \
    return r
inline float4 operator+(float4 a, float4 b)
{
    ORVEX_FLOAT4_LANES(a.v[i] + b.v[i]);
}
inline float4 operator-(float4 a, float4 b)
{
    ORVEX_FLOAT4_LANES(a.v[i] - b.v[i]);
}
inline float4 operator*(float4 a, float4 b)
{
    ORVEX_FLOAT4_LANES(a.v[i] * b.v[i]);
}
inline float4 operator/(float4 a, float4 b)
{
    ORVEX_FLOAT4_LANES(a.v[i] / b.v[i]);
}
inline float4 operator-(float4 a)
{
    ORVEX_FLOAT4_LANES(-a.v[i]);
}
inline float4 Abs(float4 a)
{
    ORVEX_FLOAT4_LANES(std::fabs(a.v[i]));
}
inline float4 Min(float4 a, float4 b)
{
    ORVEX_FLOAT4_LANES(a.v[i] < b.v[i] ? a.v[i] : b.v[i]);
}
inline float4 Max(float4 a, float4 b)
{
    ORVEX_FLOAT4_LANES(a.v[i] > b.v[i] ? a.v[i] : b.v[i]);
}
inline float MaskLane(bool on)
{
    const std::uint32_t bits = on ? 0xFFFFFFFFu : 0u;
    float f;
    std::memcpy(&f, &bits, 4);
    return f;
}
inline bool MaskIsOn(float lane)
{
    std::uint32_t bits;
    std::memcpy(&bits, &lane, 4);
    return bits != 0;
}
inline float4 NotEqual(float4 a, float4 b)
{
    ORVEX_FLOAT4_LANES(MaskLane(a.v[i] != b.v[i]));
}
inline float4 GreaterEqual(float4 a, float4 b)
{
    ORVEX_FLOAT4_LANES(MaskLane(a.v[i] >= b.v[i]));
}
inline float4 Select(float4 mask, float4 x, float4 y)
{
    ORVEX_FLOAT4_LANES(MaskIsOn(mask.v[i]) ? x.v[i] : y.v[i]);
}
#undef ORVEX_FLOAT4_LANES
inline int LessThanBits(float4 a, float4 b)
{
    return (a.v[0] < b.v[0] ? 1 : 0) | (a.v[1] < b.v[1] ? 2 : 0) | (a.v[2] < b.v[2] ? 4 : 0) |
           (a.v[3] < b.v[3] ? 8 : 0);
}
inline bool AnyLessThan(float4 a, float4 b)
{
    return LessThanBits(a, b) != 0;
}
template <int Lane> inline float4 Broadcast(float4 a)
{
    return Splat(a.v[Lane]);
}
inline void Transpose(float4& a, float4& b, float4& c, float4& d)
{
    float4* rows[4] = {&a, &b, &c, &d};
    float4 t[4] = {a, b, c, d};
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            rows[r]->v[c] = t[c].v[r];
}
inline void Transpose3(float4& a, float4& b, float4& c)
{
    float4 d = Splat(0.0f);
    Transpose(a, b, c, d);
}
template <int X, int Y, int Z, int W> inline float4 Shuffle(float4 a)
{
    return {{a.v[X], a.v[Y], a.v[Z], a.v[W]}};
}
inline float4 InterleaveLow(float4 a, float4 b)
{
    return {{a.v[0], b.v[0], a.v[1], b.v[1]}};
}
inline float4 InterleaveHigh(float4 a, float4 b)
{
    return {{a.v[2], b.v[2], a.v[3], b.v[3]}};
}
inline float GetX(float4 a)
{
    return a.v[0];
}

#endif
} // namespace math
