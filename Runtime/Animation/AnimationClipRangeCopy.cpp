/*
 * Cuts a time window out of a clip's rotation, position, scale and float curves and appends the
 * pieces to the matching lists of another clip. Each curve passes through CopyCurveKeyRange, which
 * clamps the window to the curve, takes or cuts a key at both ends, copies the keys between and
 * subtracts the window's begin. For a loop, AddLoopFrame then appends the first value again and
 * smooths both ends, and rotations get a last sign correction. Values are handled as arrays of
 * float lanes, so one template body serves floats, vectors and quaternions.
 */
#include "Runtime/Animation/AnimationClipRangeCopy.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Runtime/Animation/AnimationClip.h"

namespace
{
// As a slope, this marks a stepped segment that holds its left value.
constexpr float kInfinity = HUGE_VALF;

template <class T> constexpr int kLanes = int(sizeof(T) / sizeof(float));

template <class T> void ToLanes(const T& value, float* lanes)
{
    std::memcpy(lanes, &value, sizeof(T));
}

template <class T> T FromLanes(const float* lanes)
{
    T value;
    std::memcpy(&value, lanes, sizeof(T));
    return value;
}

// The segment index holding time strictly inside the keys, clamped to the
// key pairs; -1 at or beyond the ends.
template <class T> int SegmentFor(const AnimationCurveTpl<T>& curve, float time)
{
    const int count = curve.GetKeyCount();
    // Written as negated comparisons so that a NaN time also gives -1.
    if (count < 2 || !(time > curve.GetKey(0).time) || !(time < curve.GetKey(count - 1).time))
        return -1;
    const auto& keys = curve.m_Curve;
    const auto upper = std::upper_bound(keys.begin(), keys.end(), time,
                                        [](float t, const KeyframeTpl<T>& key) { return t < key.time; });
    // upper is the first key later than time, so the segment starts one key earlier: with keys at
    // 0, 1 and 2, time 1 gives segment 1.
    return std::clamp(int(upper - keys.begin()) - 1, 0, count - 2);
}

template <class T> KeyframeTpl<T> CutKey(const AnimationCurveTpl<T>& source, float time)
{
    int segment = SegmentFor(source, time);
    // At or beyond the ends the closest key stands in, held back from the last index so that a
    // right neighbour exists; a single key pairs with itself and forms a zero-length segment.
    if (segment < 0)
        segment = std::clamp(FindClosestKey(source, time), 0, std::max(source.GetKeyCount() - 2, 0));
    const int next = std::min(segment + 1, source.GetKeyCount() - 1);
    return EvaluateKeyOnSegment(source.GetKey(segment), source.GetKey(next), time);
}

template <class Records>
void CopyRecordRange(const Records& source, float begin, float end, float sampleRate, bool loop, Records& destination)
{
    using Record = typename Records::value_type;
    for (const Record& record : source)
    {
        Record copy;
        if (!CopyCurveKeyRange(record.curve, copy.curve, begin, end))
            continue;
        copy.path = record.path;
        copy.hash = record.hash;
        if constexpr (std::is_same_v<Record, FloatCurve>)
        {
            copy.attribute = record.attribute;
            copy.classID = record.classID;
            copy.script = record.script;
        }
        copy.curve.SetPreInfinity(1);
        copy.curve.SetPostInfinity(1);
        if (loop)
        {
            // Keys already start from 0 here, so a range of 1 to 3 at 30 samples per second closes
            // at about 2.033.
            AddLoopFrame(copy.curve, (end - begin) + 1.0f / sampleRate);
            if constexpr (std::is_same_v<Record, QuaternionCurve>)
                FixLastQuaternionHemisphere(copy.curve);
        }
        destination.push_back(copy);
    }
}
} // namespace

// lower_bound finds the first key not earlier than time, and the key before it wins a tie: keys at
// 0 and 1 with time 0.5 give 0. An empty curve gives -1.
template <class T> int FindClosestKey(const AnimationCurveTpl<T>& curve, float time)
{
    const auto& keys = curve.m_Curve;
    const auto first = std::lower_bound(keys.begin(), keys.end(), time,
                                        [](const KeyframeTpl<T>& key, float t) { return key.time < t; });
    if (first == keys.end())
        return int(keys.size()) - 1;
    const int j = int(first - keys.begin());
    const int before = std::max(j - 1, 0);
    return std::fabs(keys[j].time - time) < std::fabs(keys[before].time - time) ? j : before;
}

template <class T> KeyframeTpl<T> EvaluateKeyOnSegment(const KeyframeTpl<T>& k0, const KeyframeTpl<T>& k1, float x)
{
    constexpr int lanes = kLanes<T>;
    const float dt = k1.time - k0.time;
    // A zero-length segment has no inside: it gives the left key's value.
    const float u = dt != 0.0f ? (x - k0.time) / dt : 0.0f;
    float p0[lanes], m0[lanes], p1[lanes], m1[lanes], value[lanes], slope[lanes];
    ToLanes(k0.value, p0);
    ToLanes(k0.outSlope, m0);
    ToLanes(k1.value, p1);
    ToLanes(k1.inSlope, m1);
    KeyframeTpl<T> key;
    key.time = x;
    if (u < -0.00001f || u > 1.00001f)
    {
        key.value = u < 0.0f ? k0.value : k1.value;
        float zero[lanes] = {};
        key.inSlope = key.outSlope = FromLanes<T>(zero);
        return key;
    }
    const float u2 = u * u, u3 = u2 * u;
    const float h00 = 2 * u3 - 3 * u2 + 1, h10 = u3 - 2 * u2 + u, h01 = -2 * u3 + 3 * u2, h11 = u3 - u2;
    const float d00 = 6 * u2 - 6 * u, d10 = 3 * u2 - 4 * u + 1, d01 = 6 * u - 6 * u2, d11 = 3 * u2 - 2 * u;
    bool anyStepped = false;
    for (int i = 0; i < lanes; ++i)
    {
        // Hermite blend: slopes are per second while u runs from 0 to 1, so dt scales them here
        // and divides the derivative below. Values 0 and 1 with flat slopes, dt 2 and u 0.5 give
        // value 0.5 and slope 0.75.
        value[i] = h00 * p0[i] + h10 * dt * m0[i] + h01 * p1[i] + h11 * dt * m1[i];
        const float derivative = d00 * p0[i] + d10 * dt * m0[i] + d01 * p1[i] + d11 * dt * m1[i];
        slope[i] = dt > 1.74532929e-07f ? derivative / dt : 5729578.0f;
        if (m0[i] == kInfinity || m1[i] == kInfinity)
        {
            anyStepped = true;
            slope[i] = kInfinity;
            value[i] = p0[i];
        }
    }
    // One stepped component holds the whole rotation; mixing held and blended components would
    // give a rotation that belongs to neither key.
    if (std::is_same_v<T, Quaternionf> && anyStepped)
        std::memcpy(value, p0, sizeof(value));
    key.value = FromLanes<T>(value);
    key.inSlope = key.outSlope = FromLanes<T>(slope);
    return key;
}

template <class T>
bool CopyCurveKeyRange(const AnimationCurveTpl<T>& source, AnimationCurveTpl<T>& destination, float begin, float end)
{
    const int count = source.GetKeyCount();
    if (count == 0)
        return false;
    const auto [first, last] = source.GetRange();
    // std::clamp needs its low bound not above its high one, hence the max. A window of 2 to 6 on
    // a curve from 1 to 4 becomes 2 to 4; one wholly outside collapses and is refused below.
    const float w = std::clamp(begin, first, std::max(first, last));
    const float t = std::clamp(end, first, std::max(first, last));
    const int b = FindClosestKey(source, w);
    const int c = FindClosestKey(source, t);
    if (!(std::fabs(t - w) > 0.001f))
        return false;

    typename AnimationCurveTpl<T>::KeyArray keys;
    keys.reserve(uint32_t(std::max(c - b, 0) + 3));
    int innerFirst, innerEnd;
    if (std::fabs(source.GetKey(b).time - w) <= 0.001f)
    {
        // A key this close is copied with its own slopes instead of being cut, and the inner keys
        // start after it to avoid a duplicate.
        keys.push_back(source.GetKey(b));
        innerFirst = b + 1;
    }
    else
    {
        keys.push_back(CutKey(source, w));
        // The closest key can lie on either side of the cut. With keys at 0, 1 and 2, w 0.7 picks
        // key 1 and keeps it as inner; w 0.3 picks key 0 and starts at key 1.
        innerFirst = w > source.GetKey(b).time ? b + 1 : b;
    }
    KeyframeTpl<T> endKey;
    if (std::fabs(t - source.GetKey(c).time) <= 0.001f)
    {
        endKey = source.GetKey(c);
        innerEnd = c;
    }
    else
    {
        endKey = CutKey(source, t);
        innerEnd = t > source.GetKey(c).time ? c + 1 : c;
    }
    for (int i = std::max(innerFirst, 0); i < std::min(innerEnd, count); ++i)
        keys.push_back(source.GetKey(i));
    keys.push_back(endKey);
    // The unclamped begin is subtracted, so a curve that starts at 2 in a window from 1 keeps its
    // delay of 1.
    for (KeyframeTpl<T>& key : keys)
        key.time -= begin;
    destination.m_Curve = keys;
    destination.InvalidateCache();
    return true;
}

template <class T> void SmoothLoopTangents(AnimationCurveTpl<T>& curve, int index)
{
    const int count = curve.GetKeyCount();
    if (count < 2 || index < 0 || index >= count)
        return;
    // The last key repeats the first, so the neighbour across the seam skips that duplicate: of 5
    // keys, index 0 looks back to 3 and index 4 ahead to 1. With two keys that neighbour is the
    // key itself, and the zero gap counts as slope 0.
    const int previous = index == 0 ? count - 2 : index - 1;
    const int next = index == count - 1 ? 1 : index + 1;
    auto& keys = curve.m_Curve;
    constexpr int lanes = kLanes<T>;
    float here[lanes], before[lanes], after[lanes], slope[lanes];
    ToLanes(keys[index].value, here);
    ToLanes(keys[previous].value, before);
    ToLanes(keys[next].value, after);
    const float toPrevious = keys[index].time - keys[previous].time;
    const float toNext = keys[next].time - keys[index].time;
    for (int i = 0; i < lanes; ++i)
    {
        const float slopePrevious = std::fabs(toPrevious) <= 0.00001f ? 0.0f : (here[i] - before[i]) / toPrevious;
        const float slopeNext = std::fabs(toNext) <= 0.00001f ? 0.0f : (after[i] - here[i]) / toNext;
        slope[i] = 0.5f * slopePrevious + 0.5f * slopeNext;
    }
    keys[index].inSlope = keys[index].outSlope = FromLanes<T>(slope);
    curve.InvalidateCache();
}

template <class T> void AddLoopFrame(AnimationCurveTpl<T>& curve, float loopTime)
{
    if (curve.GetKeyCount() == 0)
        return;
    KeyframeTpl<T> key(loopTime, curve.GetKey(0).value);
    key.inSlope = key.outSlope = curve.GetKey(0).outSlope;
    // The closing key must be in place before smoothing, which relies on the last key repeating
    // the first.
    curve.AddKey(key);
    SmoothLoopTangents(curve, 0);
    SmoothLoopTangents(curve, curve.GetKeyCount() - 1);
}

void FixLastQuaternionHemisphere(AnimationCurveQuat& curve)
{
    const int count = curve.GetKeyCount();
    if (count < 2)
        return;
    Quaternionf& last = curve.m_Curve[count - 1].value;
    const Quaternionf& before = curve.m_Curve[count - 2].value;
    // q and -q are the same rotation, but blending between opposite signs takes the long way
    // round, so the last key follows the sign of the one before.
    if (last.x * before.x + last.y * before.y + last.z * before.z + last.w * before.w < 0.0f)
        last = Quaternionf(-last.x, -last.y, -last.z, -last.w);
    // The slope was computed from the old sign.
    SmoothLoopTangents(curve, count - 1);
}

void CopyAnimationClipRange(AnimationClip& source, AnimationClip& destination, float timeA, float timeB,
                            bool addLoopFrame)
{
    const float begin = std::min(timeA, timeB), end = std::max(timeA, timeB);
    const float rate = source.GetUsableSampleRate();
    CopyRecordRange(source.GetRotationCurves(), begin, end, rate, addLoopFrame, destination.GetRotationCurves());
    CopyRecordRange(source.GetPositionCurves(), begin, end, rate, addLoopFrame, destination.GetPositionCurves());
    CopyRecordRange(source.GetScaleCurves(), begin, end, rate, addLoopFrame, destination.GetScaleCurves());
    CopyRecordRange(source.GetFloatCurves(), begin, end, rate, addLoopFrame, destination.GetFloatCurves());
}

// The template bodies live in this source file, so other files can link against them just for the
// key types instantiated here.
#define ORVEX_RANGE_COPY_KEY_TYPE(T)                                                                                   \
    template bool CopyCurveKeyRange<T>(const AnimationCurveTpl<T>&, AnimationCurveTpl<T>&, float, float);              \
    template int FindClosestKey<T>(const AnimationCurveTpl<T>&, float);                                                \
    template KeyframeTpl<T> EvaluateKeyOnSegment<T>(const KeyframeTpl<T>&, const KeyframeTpl<T>&, float);              \
    template void AddLoopFrame<T>(AnimationCurveTpl<T>&, float);                                                       \
    template void SmoothLoopTangents<T>(AnimationCurveTpl<T>&, int);
ORVEX_RANGE_COPY_KEY_TYPE(float)
ORVEX_RANGE_COPY_KEY_TYPE(Vector3f)
ORVEX_RANGE_COPY_KEY_TYPE(Quaternionf)
#undef ORVEX_RANGE_COPY_KEY_TYPE
