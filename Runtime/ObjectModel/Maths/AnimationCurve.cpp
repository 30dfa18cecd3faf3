/*
 * Turns a time into a curve value. Evaluate and EvaluateClamp first try a cached cubic; on a miss
 * they find the two keys around the time, convert them to coefficients and store these with the
 * interval they hold for. Each of the two writes its own cache, so even an evaluation changes the
 * curve object, while EvaluateWithoutCache writes neither. The searches need m_Curve sorted by
 * time, an order AddKey keeps. Members that change keys or wrap modes drop both caches, since old
 * coefficients would otherwise still be returned.
 */
#include "Runtime/ObjectModel/Maths/AnimationCurve.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
// Curves work on their values one float component at a time.
template <class T> constexpr int kComponents = int(sizeof(T) / sizeof(float));

// The four components of a quaternion form one rotation, so holding some while others move would
// blend into a rotation belonging to neither key.
template <class T> constexpr bool kStepsWhole = std::is_same_v<T, Quaternionf>;

// Copies a value to and from a plain float array with memcpy, which avoids aliasing trouble. T
// must be trivially copyable and made of floats alone.
template <class T> struct Floats
{
    float c[kComponents<T>];

    Floats() = default;
    explicit Floats(const T& v) { std::memcpy(c, &v, sizeof(T)); }
    T Get() const
    {
        T v;
        std::memcpy(&v, c, sizeof(T));
        return v;
    }
};

constexpr float kInfinity = HUGE_VALF;

// Which components of the segment left-right are stepped; all of them for a
// quaternion with one stepped component.
template <class T>
void SteppedComponents(const KeyframeTpl<T>& left, const KeyframeTpl<T>& right, bool (&stepped)[kComponents<T>])
{
    const Floats<T> out(left.outSlope), in(right.inSlope);
    bool any = false;
    for (int i = 0; i < kComponents<T>; ++i)
    {
        // Only +infinity matches; a slope of -infinity does not count as stepped.
        stepped[i] = out.c[i] == kInfinity || in.c[i] == kInfinity;
        any = any || stepped[i];
    }
    if (kStepsWhole<T>)
    {
        for (bool& s : stepped)
            s = any;
    }
}

// Evaluates the cubic in nested form from the distance to cache.time, so dt must be finite: even a
// zero coefficient times infinity gives NaN.
template <class T> T EvaluateCache(const CurveCache<T>& cache, float time)
{
    const float dt = time - cache.time;
    const Floats<T> c0(cache.coeff[0]), c1(cache.coeff[1]), c2(cache.coeff[2]), c3(cache.coeff[3]);
    Floats<T> result;
    for (int i = 0; i < kComponents<T>; ++i)
        result.c[i] = ((c0.c[i] * dt + c1.c[i]) * dt + c2.c[i]) * dt + c3.c[i];
    return result.Get();
}

// Makes a cubic whose value is the same at every finite dt. The index is left alone, so the next
// search still starts at the last segment used.
template <class T> void SetConstantCache(CurveCache<T>& cache, float time, float timeEnd, const T& value)
{
    cache.time = time;
    cache.timeEnd = timeEnd;
    cache.coeff[0] = cache.coeff[1] = cache.coeff[2] = T();
    cache.coeff[3] = value;
}

template <class Keys> auto LowerBound(const Keys& keys, float time)
{
    return std::lower_bound(keys.begin(), keys.end(), time, [](const auto& key, float t) { return key.time < t; });
}
} // namespace

template <class T>
AnimationCurveTpl<T>::AnimationCurveTpl() : m_PreInfinity(CurveWrapClamp), m_PostInfinity(CurveWrapClamp)
{
    InvalidateCache();
}

template <class T> void AnimationCurveTpl<T>::InvalidateCache()
{
    for (Cache* cache : {&m_Cache, &m_ClampCache})
    {
        // With the start at +infinity and the end at -infinity, the test time <= t < timeEnd fails
        // for every t, which forces a refill on the next evaluation.
        SetConstantCache(*cache, kInfinity, -kInfinity, T());
        cache->index = 0;
    }
}

template <class T> void AnimationCurveTpl<T>::FindSegment(const Cache& cache, float time, int& left, int& right) const
{
    const int count = GetKeyCount();
    // The index is only a hint. The range check keeps an index beyond the current keys, or any
    // index on an empty curve, from being read.
    const int h = (cache.index >= 0 && cache.index < count) ? cache.index : -1;
    if (h != -1)
    {
        // Try the few keys next to the last segment first.
        if (m_Curve[h].time < time)
        {
            // Suits time that moves forward in small steps. With keys at 0, 1, 2, 3, 4 and h = 2,
            // time 3.5 fails against key 3, then stops at key 4, giving left 3 and right 4.
            for (int i = 0; i < 3; ++i)
            {
                const int c = h + i + 1;
                if (c < count && m_Curve[c].time > time)
                {
                    left = h + i;
                    right = std::min(c, count - 1);
                    return;
                }
            }
        }
        else
        {
            // Covers time at or before the hinted key. Starting with i = 0 lets a time equal to
            // that key's own select it as the left key.
            for (int i = 0; i < 3; ++i)
            {
                const int n = h - i;
                if (n >= 0 && m_Curve[n].time <= time)
                {
                    left = n;
                    right = std::min(n + 1, count - 1);
                    return;
                }
            }
        }
    }
    // The first key later than time becomes the right one. Before the first key this gives left
    // -1; at or after the last key both indices name the last key.
    const auto upper =
        std::upper_bound(m_Curve.begin(), m_Curve.end(), time, [](float t, const Key& key) { return t < key.time; });
    const int p = int(upper - m_Curve.begin());
    left = p - 1;
    right = std::min(p, count - 1);
}

// Converts the Hermite segment to powers of dt. For keys (0, 0) and (2, 4) with zero slopes, dx =
// 2 and dy = 4 give coefficients -1, 3, 0, 0; dt = 1 then yields 2 and dt = 2 yields 4. The offset
// moves only the interval, not the shape, so a repeated period can reuse the segment.
template <class T> void AnimationCurveTpl<T>::FillCache(Cache& cache, int left, int right, float timeOffset) const
{
    // Callers keep time inside the key range, so left is never -1 in use.
    left = std::max(left, 0);
    const Key& l = m_Curve[left];
    const Key& r = m_Curve[right];
    cache.index = left;
    cache.time = l.time + timeOffset;
    cache.timeEnd = r.time + timeOffset;

    // The lower bound avoids dividing by zero when both indices name the same key. The interval
    // above keeps the real times, so it is then empty and the cache is not hit again.
    const float dx = std::max(r.time - l.time, 0.0001f);
    const float invDxSq = 1.0f / (dx * dx);
    const Floats<T> lValue(l.value), rValue(r.value), lOut(l.outSlope), rIn(r.inSlope);
    bool stepped[kComponents<T>];
    SteppedComponents(l, r, stepped);
    Floats<T> c0, c1, c2, c3;
    for (int i = 0; i < kComponents<T>; ++i)
    {
        // An infinite slope would turn the coefficients into infinities or NaN, so a stepped
        // component becomes the constant left value.
        if (stepped[i])
        {
            c0.c[i] = c1.c[i] = c2.c[i] = 0.0f;
            c3.c[i] = lValue.c[i];
            continue;
        }
        const float dy = rValue.c[i] - lValue.c[i];
        const float m1 = lOut.c[i] * dx;
        const float m2 = rIn.c[i] * dx;
        c0.c[i] = ((m1 + m2 - dy - dy) * invDxSq) / dx;
        c1.c[i] = (3.0f * dy - 2.0f * m1 - m2) * invDxSq;
        c2.c[i] = lOut.c[i];
        c3.c[i] = lValue.c[i];
    }
    cache.coeff[0] = c0.Get();
    cache.coeff[1] = c1.Get();
    cache.coeff[2] = c2.Get();
    cache.coeff[3] = c3.Get();
}

template <class T> float AnimationCurveTpl<T>::WrapTime(float time) const requires std::is_same_v<T, float>
{
    // Float curves only; the discarded branch keeps compilers that
    // instantiate every member of an explicitly instantiated class
    // (clang before 15) from compiling float arithmetic on other types.
    if constexpr (!std::is_same_v<T, float>)
    {
        return time;
    }
    else
    {
        if (m_Curve.empty())
            return time;
        const float begin = m_Curve.front().time;
        const float end = m_Curve.back().time;
        int mode;
        if (time < begin)
            mode = m_PreInfinity;
        else if (time > end)
            mode = m_PostInfinity;
        else
            return time;

        const float length = end - begin;
        // A zero period cannot repeat: it clamps.
        if (mode == CurveWrapClamp || !(length > 0.0f))
            return time < begin ? begin : end;
        const float t = time - begin;
        if (mode == CurveWrapPingPong)
        {
            // One full cycle runs forward and back. With begin 1, end 3 and time 6, t = 5, doubled
            // = 4 and r = 1, so the result is 1 + 2 - |1 - 2| = 2.
            const float doubled = 2.0f * length;
            const float r = t - doubled * std::floor(t / doubled);
            return begin + length - std::fabs(r - length);
        }
        // floor rounds downwards, so times before the first key wrap forward too: with begin 1,
        // end 3 and time 0, t = -1 becomes -1 + 2 = 1 and the result is 2.
        return begin + (t - length * std::floor(t / length));
    }
}

template <class T>
void AnimationCurveTpl<T>::EvaluateWithoutCache(float time, T& out) const requires std::is_same_v<T, float>
{
    // Float curves only; the discarded branch keeps compilers that
    // instantiate every member of an explicitly instantiated class
    // (clang before 15) from compiling float arithmetic on other types.
    if constexpr (!std::is_same_v<T, float>)
    {
        return;
    }
    else
    {
        if (m_Curve.size() <= 1)
        {
            out = m_Curve.empty() ? 0.0f : m_Curve[0].value;
            return;
        }
        const float t = WrapTime(time);
        int left, right;
        // m_Cache serves here only as a starting point for the search.
        FindSegment(m_Cache, t, left, right);
        left = std::max(left, 0);
        const Key& l = m_Curve[left];
        const Key& r = m_Curve[right];
        const float dx = r.time - l.time;
        float u = 0.0f, m1 = 0.0f, m2 = 0.0f;
        // With coincident keys u stays 0, so the result is the left value and no infinite slope is
        // multiplied by zero.
        if (dx != 0.0f)
        {
            u = (t - l.time) / dx;
            m1 = l.outSlope * dx;
            m2 = r.inSlope * dx;
        }
        const float u2 = u * u;
        const float u3 = u2 * u;
        // Hermite weights: a and d scale the two values, b and c the two tangents. At u = 0.5 they
        // are 0.5, 0.5, 0.125 and -0.125.
        const float a = 2.0f * u3 - 3.0f * u2 + 1.0f;
        const float b = u3 - 2.0f * u2 + u;
        const float c = u3 - u2;
        const float d = 3.0f * u2 - 2.0f * u3;
        out = a * l.value + b * m1 + c * m2 + d * r.value;
        // Has to come last: infinite slopes have made out infinite or NaN by now, and this
        // replaces it with the held value.
        ApplySteppedValue(l, r, out);
    }
}

template <class T> T AnimationCurveTpl<T>::Evaluate(float time) requires std::is_same_v<T, float>
{
    // Float curves only; the discarded branch keeps compilers that
    // instantiate every member of an explicitly instantiated class
    // (clang before 15) from compiling float arithmetic on other types.
    if constexpr (!std::is_same_v<T, float>)
    {
        return T();
    }
    else
    {
        const int count = GetKeyCount();
        if (count == 1)
            return m_Curve[0].value;
        // Tested before the empty case to keep the common path short. This relies on the cache
        // being invalidated whenever keys are removed.
        if (m_Cache.time <= time && time < m_Cache.timeEnd)
            return EvaluateCache(m_Cache, time);
        if (count == 0)
            return 0.0f;

        const float begin = m_Curve.front().time;
        const float end = m_Curve.back().time;
        int mode;
        // The last key's time already counts as past the end here, unlike in WrapTime, so a
        // repeating curve gives its first key's value there.
        if (time >= end)
            mode = m_PostInfinity;
        else if (time < begin)
            mode = m_PreInfinity;
        else
        {
            int left, right;
            FindSegment(m_Cache, time, left, right);
            FillCache(m_Cache, left, right, 0.0f);
            return EvaluateCache(m_Cache, time);
        }

        const float length = end - begin;
        const bool zeroPeriod = !(length > 0.0f);
        if (mode == CurveWrapRepeat && !zeroPeriod)
        {
            float wrapped = begin + ((time - begin) - length * std::floor((time - begin) / length));
            // Rounding at large times can push the wrapped time slightly outside the key range,
            // where no segment exists.
            if (time >= end)
                wrapped = std::clamp(wrapped, begin, end);
            int left, right;
            FindSegment(m_Cache, wrapped, left, right);
            // The cached interval lies in the period of time itself.
            FillCache(m_Cache, left, right, time - wrapped);
            return EvaluateCache(m_Cache, time);
        }
        if (mode == CurveWrapClamp || zeroPeriod)
        {
            if (time >= end)
                SetConstantCache(m_Cache, end, kInfinity, m_Curve.back().value);
            else
                SetConstantCache(m_Cache, time - 1000.0f, begin, m_Curve.front().value);
            return EvaluateCache(m_Cache, time);
        }
        // Ping-pong is evaluated afresh on each call, as its backward half runs against the
        // direction of the cached cubic.
        float value;
        EvaluateWithoutCache(time, value);
        return value;
    }
}

template <class T> T AnimationCurveTpl<T>::EvaluateClamp(float time)
{
    const int count = GetKeyCount();
    if (count <= 1)
        return count == 0 ? T() : m_Curve[0].value;
    if (m_ClampCache.time <= time && time < m_ClampCache.timeEnd)
        return EvaluateCache(m_ClampCache, time);

    const float begin = m_Curve.front().time;
    const float end = m_Curve.back().time;
    // A time equal to the last key goes to the segment search instead, which returns that key's
    // value through an empty interval.
    if (time > end)
        SetConstantCache(m_ClampCache, end, kInfinity, m_Curve.back().value);
    else if (time < begin)
        SetConstantCache(m_ClampCache, time - 1000.0f, begin, m_Curve.front().value);
    else
    {
        int left, right;
        FindSegment(m_ClampCache, time, left, right);
        FillCache(m_ClampCache, left, right, 0.0f);
    }
    return EvaluateCache(m_ClampCache, time);
}

template <class T> std::pair<float, float> AnimationCurveTpl<T>::GetRange() const
{
    if (m_Curve.empty())
        return {kInfinity, -kInfinity};
    return {m_Curve.front().time, m_Curve.back().time};
}

// Inserting at the first key not earlier than the new one keeps the order the searches need. With
// keys at 0, 1, 2, a key at 1.5 gets index 2, while one at 1 is refused and the curve keeps its
// keys.
template <class T> int AnimationCurveTpl<T>::AddKey(const Key& key)
{
    InvalidateCache();
    const auto position = LowerBound(m_Curve, key.time);
    if (position != m_Curve.end() && !(position->time > key.time))
        return -1;
    const int index = int(position - m_Curve.begin());
    m_Curve.insert(position, key);
    return index;
}

template <class T> int AnimationCurveTpl<T>::FindInteriorSegment(float time) const
{
    const int count = GetKeyCount();
    if (count == 0 || time >= m_Curve.back().time || time <= m_Curve.front().time)
        return -1;
    // A time equal to an inner key belongs to the segment ending there, the opposite of
    // FindSegment: with keys at 0, 1, 2, time 1 gives 0.
    const int index = int(LowerBound(m_Curve, time) - m_Curve.begin()) - 1;
    return std::clamp(index, 0, count - 2);
}

namespace
{
// Script numbers differ from the stored ones: 2 means repeat here but is CurveWrapClamp in the
// fields. Convert exactly once, as a stored clamp passed through again would become repeat.
std::int32_t CurveWrapFromScriptMode(int wrapMode)
{
    if (wrapMode == 2)
        return CurveWrapRepeat;
    if (wrapMode == 4)
        return CurveWrapPingPong;
    return CurveWrapClamp;
}
} // namespace

template <class T> void AnimationCurveTpl<T>::SetPreInfinity(int wrapMode)
{
    m_PreInfinity = CurveWrapFromScriptMode(wrapMode);
    // Cached intervals outside the key range were built under the old wrap mode.
    InvalidateCache();
}

template <class T> void AnimationCurveTpl<T>::SetPostInfinity(int wrapMode)
{
    m_PostInfinity = CurveWrapFromScriptMode(wrapMode);
    InvalidateCache();
}

template <class T> void AnimationCurveTpl<T>::RemoveKeys(int first, int last) requires std::is_same_v<T, float>
{
    const int count = GetKeyCount();
    // Out-of-range bounds are cut to the keys present: with five keys, (-1, 2) removes the first
    // two. An empty or reversed range removes nothing.
    first = std::clamp(first, 0, count);
    last = std::clamp(last, 0, count);
    if (first < last)
        m_Curve.erase(m_Curve.begin() + first, m_Curve.begin() + last);
    InvalidateCache();
}

// Slopes are value per time, so they shrink as time stretches: scale 2 moves a key from 2 to 4 and
// turns slope 3 into 1.5, keeping the curve's shape. Expects a positive, finite scale, which
// preserves key order and leaves infinite slopes stepped.
template <class T> void AnimationCurveTpl<T>::ScaleTime(float scale) requires std::is_same_v<T, float>
{
    // Float curves only; the discarded branch keeps compilers that
    // instantiate every member of an explicitly instantiated class
    // (clang before 15) from compiling float arithmetic on other types.
    if constexpr (!std::is_same_v<T, float>)
    {
        return;
    }
    else
    {
        for (Key& key : m_Curve)
        {
            key.time *= scale;
            key.inSlope /= scale;
            key.outSlope /= scale;
        }
        InvalidateCache();
    }
}

template <class T> void ApplySteppedValue(const KeyframeTpl<T>& left, const KeyframeTpl<T>& right, T& value)
{
    bool stepped[kComponents<T>];
    SteppedComponents(left, right, stepped);
    Floats<T> v(value);
    const Floats<T> held(left.value);
    for (int i = 0; i < kComponents<T>; ++i)
    {
        if (stepped[i])
            v.c[i] = held.c[i];
    }
    value = v.Get();
}

template <class T> void ApplySteppedTangent(const KeyframeTpl<T>& left, const KeyframeTpl<T>& right, T& tangent)
{
    // Per component for every value type.
    const Floats<T> out(left.outSlope), in(right.inSlope);
    Floats<T> t(tangent);
    for (int i = 0; i < kComponents<T>; ++i)
    {
        // A quaternion with one stepped component gets infinity in that component alone, whereas
        // ApplySteppedValue holds all four.
        if (out.c[i] == kInfinity || in.c[i] == kInfinity)
            t.c[i] = kInfinity;
    }
    tangent = t.Get();
}

// The member definitions live in this source file, so another value type needs its own line here
// to link. Members whose requires clause fails are left out for the vector and quaternion curves.
template class AnimationCurveTpl<float>;
template class AnimationCurveTpl<Vector3f>;
template class AnimationCurveTpl<Quaternionf>;

// Free function templates are not covered by the class instantiations, so each value type is
// listed again.
template void ApplySteppedValue(const Keyframe&, const Keyframe&, float&);
template void ApplySteppedValue(const Vector3Keyframe&, const Vector3Keyframe&, Vector3f&);
template void ApplySteppedValue(const QuaternionKeyframe&, const QuaternionKeyframe&, Quaternionf&);
template void ApplySteppedTangent(const Keyframe&, const Keyframe&, float&);
template void ApplySteppedTangent(const Vector3Keyframe&, const Vector3Keyframe&, Vector3f&);
template void ApplySteppedTangent(const QuaternionKeyframe&, const QuaternionKeyframe&, Quaternionf&);
