#pragma once

// Four-lane float vector for the few kernels where a measurement shows that
// SSE2 pays. Every operation is the exact IEEE operation of its scalar form
// (no estimates, no fused multiply-add), so both paths give the same bits.

#if defined(__SSE2__)
#include <emmintrin.h>
#define ORVEX_MATHS_SSE2 1
#else
#include <cmath>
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

inline float4 Load4(const float* p) { return {_mm_loadu_ps(p)}; }
inline void Store4(float* p, float4 a) { _mm_storeu_ps(p, a.v); }
// x, y, z from p; w = 0. Reads exactly three floats.
inline float4 Load3(const float* p)
{
    __m128 xy = _mm_castpd_ps(_mm_load_sd(reinterpret_cast<const double*>(p)));
    return {_mm_movelh_ps(xy, _mm_load_ss(p + 2))};
}
// Writes exactly three floats.
inline void Store3(float* p, float4 a)
{
    _mm_store_sd(reinterpret_cast<double*>(p), _mm_castps_pd(a.v));
    _mm_store_ss(p + 2, _mm_movehl_ps(a.v, a.v));
}
inline float4 Splat(float s) { return {_mm_set1_ps(s)}; }
inline float4 Set(float x, float y, float z, float w) { return {_mm_setr_ps(x, y, z, w)}; }
inline float4 operator+(float4 a, float4 b) { return {_mm_add_ps(a.v, b.v)}; }
inline float4 operator-(float4 a, float4 b) { return {_mm_sub_ps(a.v, b.v)}; }
inline float4 operator*(float4 a, float4 b) { return {_mm_mul_ps(a.v, b.v)}; }
inline float4 operator/(float4 a, float4 b) { return {_mm_div_ps(a.v, b.v)}; }
inline float4 Abs(float4 a) { return {_mm_and_ps(a.v, _mm_castsi128_ps(_mm_set1_epi32(0x7fffffff)))}; }
// Lane-wise a < b ? a : b, as the scalar comparison picks it.
inline float4 Min(float4 a, float4 b) { return {_mm_min_ps(a.v, b.v)}; }
// Lane-wise a != b ? x : y (NaN lanes count as not equal).
inline float4 SelectNotEqual(float4 a, float4 b, float4 x, float4 y)
{
    __m128 mask = _mm_cmpneq_ps(a.v, b.v);
    return {_mm_or_ps(_mm_and_ps(mask, x.v), _mm_andnot_ps(mask, y.v))};
}
// True when a < b in some lane (a NaN lane never counts).
inline bool AnyLessThan(float4 a, float4 b) { return _mm_movemask_ps(_mm_cmplt_ps(a.v, b.v)) != 0; }
template <int Lane>
inline float4 Broadcast(float4 a) { return {_mm_shuffle_ps(a.v, a.v, _MM_SHUFFLE(Lane, Lane, Lane, Lane))}; }

#else

struct float4
{
    float v[4];
};

inline float4 Load4(const float* p) { float4 r; std::memcpy(r.v, p, 16); return r; }
inline void Store4(float* p, float4 a) { std::memcpy(p, a.v, 16); }
inline float4 Load3(const float* p) { return {{p[0], p[1], p[2], 0.0f}}; }
inline void Store3(float* p, float4 a) { p[0] = a.v[0]; p[1] = a.v[1]; p[2] = a.v[2]; }
inline float4 Splat(float s) { return {{s, s, s, s}}; }
inline float4 Set(float x, float y, float z, float w) { return {{x, y, z, w}}; }
#define ORVEX_FLOAT4_LANES(expr) float4 r; for (int i = 0; i < 4; ++i) r.v[i] = (expr); return r
inline float4 operator+(float4 a, float4 b) { ORVEX_FLOAT4_LANES(a.v[i] + b.v[i]); }
inline float4 operator-(float4 a, float4 b) { ORVEX_FLOAT4_LANES(a.v[i] - b.v[i]); }
inline float4 operator*(float4 a, float4 b) { ORVEX_FLOAT4_LANES(a.v[i] * b.v[i]); }
inline float4 operator/(float4 a, float4 b) { ORVEX_FLOAT4_LANES(a.v[i] / b.v[i]); }
inline float4 Abs(float4 a) { ORVEX_FLOAT4_LANES(std::fabs(a.v[i])); }
inline float4 Min(float4 a, float4 b) { ORVEX_FLOAT4_LANES(a.v[i] < b.v[i] ? a.v[i] : b.v[i]); }
inline float4 SelectNotEqual(float4 a, float4 b, float4 x, float4 y) { ORVEX_FLOAT4_LANES(a.v[i] != b.v[i] ? x.v[i] : y.v[i]); }
#undef ORVEX_FLOAT4_LANES
inline bool AnyLessThan(float4 a, float4 b) { return a.v[0] < b.v[0] || a.v[1] < b.v[1] || a.v[2] < b.v[2] || a.v[3] < b.v[3]; }
template <int Lane>
inline float4 Broadcast(float4 a) { return Splat(a.v[Lane]); }

#endif
} // namespace math
