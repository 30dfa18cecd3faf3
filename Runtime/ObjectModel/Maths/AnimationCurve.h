#pragma once

#include "Runtime/ObjectModel/Containers/dynamic_array.h"
#include <cstdint>
#include <utility>

#include "Runtime/ObjectModel/Maths/Quaternion.h"
#include "Runtime/ObjectModel/Maths/Vector3.h"

// Keyframed curves evaluated by cubic Hermite segments, with wrap rules
// before the first and after the last key and a one-segment cache. The
// same code serves float, Vector3f and Quaternionf values.

// Values of m_PreInfinity and m_PostInfinity.
enum CurveWrap
{
    CurveWrapPingPong = 0,
    CurveWrapRepeat = 1,
    CurveWrapClamp = 2,
};

// A slope of +infinity marks a stepped side: the value holds until the next
// key.
template <class T> struct KeyframeTpl
{
    float time;
    T value;
    T inSlope;
    T outSlope;

    KeyframeTpl() = default;
    KeyframeTpl(float inTime, const T& inValue) : time(inTime), value(inValue), inSlope(), outSlope() {}

    // Stored form: AnimationCurveTransfer.h.
    static const char* GetTypeString() { return "Keyframe"; }
    static constexpr bool kMightContainReferences = false;
    static constexpr bool kStoredAsMemory = true; // key arrays move as one copy
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
};

using Keyframe = KeyframeTpl<float>;
using Vector3Keyframe = KeyframeTpl<Vector3f>;
using QuaternionKeyframe = KeyframeTpl<Quaternionf>;

static_assert(sizeof(Keyframe) == 16 && std::is_trivially_copyable_v<Keyframe> && std::is_standard_layout_v<Keyframe>);
static_assert(sizeof(Vector3Keyframe) == 40 && std::is_trivially_copyable_v<Vector3Keyframe>);
static_assert(sizeof(QuaternionKeyframe) == 52 && std::is_trivially_copyable_v<QuaternionKeyframe>);

// Inside [time, timeEnd) the curve is ((coeff[0] dt + coeff[1]) dt +
// coeff[2]) dt + coeff[3] with dt = t - time. index is the segment's left
// key and where the next segment search starts.
template <class T> struct CurveCache
{
    std::int32_t index;
    float time;
    float timeEnd;
    T coeff[4];
};

// The key storage of a curve.
template <class T> using CurveKeyArray = dynamic_array<KeyframeTpl<T>>;

template <class T> class AnimationCurveTpl
{
public:
    using Key = KeyframeTpl<T>;
    using Cache = CurveCache<T>;
    using KeyArray = CurveKeyArray<T>;

    // Fields in their stored order. Whoever changes m_Curve, m_PreInfinity
    // or m_PostInfinity directly (the serialized-form reader) calls
    // InvalidateCache afterwards.
    Cache m_Cache;
    Cache m_ClampCache;
    KeyArray m_Curve;
    std::int32_t m_PreInfinity;
    std::int32_t m_PostInfinity;

    AnimationCurveTpl();

    // Stored form (version 2): defined in AnimationCurveTransfer.h, which
    // every routine that stores a curve includes.
    static const char* GetTypeString() { return "AnimationCurve"; }
    static constexpr bool kMightContainReferences = false;
    template <class TransferFunction> void Transfer(TransferFunction& transfer);

    // With the wrap modes and the evaluation cache; 0 for no key.
    T Evaluate(float time) requires std::is_same_v<T, float>;
    // With the wrap modes, leaving the caches alone.
    void EvaluateWithoutCache(float time, T& out) const requires std::is_same_v<T, float>;
    float WrapTime(float time) const requires std::is_same_v<T, float>;
    // Clamped to the first and last key whatever the wrap modes; the
    // quaternion result is not normalised.
    T EvaluateClamp(float time);

    // Keys left.time <= time < right.time, searched from cache.index.
    void FindSegment(const Cache& cache, float time, int& left, int& right) const;
    void FillCache(Cache& cache, int left, int right, float timeOffset) const;
    void InvalidateCache();

    // (first key time, last key time), or (+inf, -inf) without keys.
    std::pair<float, float> GetRange() const;
    // The new key's index, or -1 when a key has the same time.
    int AddKey(const Key& key);
    // The left key of the segment strictly inside the key range holding
    // time, or -1.
    int FindInteriorSegment(float time) const;
    // Script wrap modes: 2 repeats, 4 ping-pongs, anything else clamps.
    void SetPreInfinity(int wrapMode);
    void SetPostInfinity(int wrapMode);

    // Removes keys [first, last).
    void RemoveKeys(int first, int last) requires std::is_same_v<T, float>;
    void ScaleTime(float scale) requires std::is_same_v<T, float>;

    int GetKeyCount() const { return int(m_Curve.size()); }
    const Key& GetKey(int index) const { return m_Curve[index]; }
};

using AnimationCurve = AnimationCurveTpl<float>;
using AnimationCurveVec3 = AnimationCurveTpl<Vector3f>;
using AnimationCurveQuat = AnimationCurveTpl<Quaternionf>;

extern template class AnimationCurveTpl<float>;
extern template class AnimationCurveTpl<Vector3f>;
extern template class AnimationCurveTpl<Quaternionf>;

// The stepped rule: value becomes left.value where left.outSlope or
// right.inSlope is +infinity; per component, except that a quaternion is
// held whole when any component is stepped.
template <class T> void ApplySteppedValue(const KeyframeTpl<T>& left, const KeyframeTpl<T>& right, T& value);
// Sets each stepped component of tangent to +infinity.
template <class T> void ApplySteppedTangent(const KeyframeTpl<T>& left, const KeyframeTpl<T>& right, T& tangent);
