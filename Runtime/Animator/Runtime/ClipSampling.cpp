/*
 * Turns a clip and a time into floats, one per curve, and spreads them over the typed arrays of a
 * ValueArray. Curves share one index space, streamed first, then dense, then constant, so a curve
 * index is resolved by subtracting the counts before it. Streamed curves depend on a caller-owned
 * ClipMemory holding the last key applied per curve; the dense and constant parts keep no state.
 * EvaluateClip fills a ClipOutput, which WriteClipValues then reads through the bindings. Start
 * and stop values come from the clip's delta table instead, and feed the loop blend, which runs on
 * values already written.
 */
#include "Runtime/Animator/Runtime/ClipSampling.h"

#include <cstring>

#include "Runtime/Animator/Runtime/ClipHumanPose.h"
#include "Runtime/Animator/Runtime/HumanMaths.h"
#include "Runtime/ObjectModel/Maths/Simd/Float4.h"

namespace animrt
{
using namespace humanmaths;

namespace
{
// Layout of m_IndexArray: motion takes slots 0 to 6, root 7 to 13, and goal g the seven from 14 +
// 7 * g, so goal 2 reads 28 to 34. Within a group the order is t.xyz, then q.xyzw.
constexpr int kMotionSlot = 0;
constexpr int kRootSlot = 7;
constexpr int kFirstGoalSlot = 14;
constexpr int kSlotsPerTransform = 7;

// The streamed data is an array of 32-bit words mixing integers and floats; copying the bytes
// reinterprets a word without breaking the aliasing rules.
float WordAsFloat(uint32_t word)
{
    float value;
    std::memcpy(&value, &word, sizeof(value));
    return value;
}

float Cubic(const StreamedCacheKey& key, float time)
{
    // The polynomial runs on time since the key, not clip time, so c3 is the value at the key
    // itself. With c0 = c1 = 0, c2 = 2, c3 = 1 and a key at 1.0, time 1.5 gives 2 * 0.5 + 1 = 2.
    const float u = time - key.time;
    return ((key.c0 * u + key.c1) * u + key.c2) * u + key.c3;
}

// Seven slots from first: t from three, q from four (unbound w is 1),
// normalised.
template <class Read> xform ReadXform(const ClipMuscleConstant& constant, int first, Read read)
{
    float v[7];
    for (int i = 0; i < 7; ++i)
    {
        const int32_t curve = constant.m_IndexArray[first + i];
        // Only an index of -1 counts as unbound; any other goes to the callback, which has to cope
        // with out-of-range curves. With nothing bound the result is no translation and the
        // identity rotation.
        v[i] = curve == -1 ? (i == 6 ? 1.0f : 0.0f) : read(curve);
    }
    xform x;
    x.t = MakeFloat4(v[0], v[1], v[2], 0);
    // The four components are read as independent curves, so an interpolated quaternion generally
    // isn't of unit length until this.
    x.q = QNormalize(MakeFloat4(v[3], v[4], v[5], v[6]));
    return x;
}

float DeltaValue(const ClipMuscleConstant& constant, int32_t curve, bool stop)
{
    // The sign is tested before the cast, as a negative index would turn into a huge unsigned one.
    // A curve without an entry in the delta table reads as 0.
    if (curve < 0 || uint32_t(curve) >= constant.m_ValueArrayDeltaCount || constant.m_ValueArrayDelta.IsNull())
        return 0.0f;
    const ValueDelta& delta = constant.m_ValueArrayDelta[curve];
    return stop ? delta.m_Stop : delta.m_Start;
}

bool AnySlot(const ClipMuscleConstant& constant, int first)
{
    // One bound component is enough: the others then take the identity's values in ReadXform.
    for (int i = 0; i < kSlotsPerTransform; ++i)
        if (constant.m_IndexArray[first + i] != -1)
            return true;
    return false;
}

// The curve index of value i of a list, or -1 when unbound or when its
// components would run past the clip's curves.
int32_t BoundIndex(const int16_t* list, uint32_t i, uint32_t components, uint32_t curveCount)
{
    if (list == nullptr)
        return -1;
    const int32_t index = list[i];
    // All components must fit: with 10 curves a quaternion at index 6 uses 6 to 9 and passes,
    // while 7 would need curve 10 and is refused. A curveCount of 0 refuses every index, which
    // WriteClipValues relies on when it has no output.
    if (index < 0 || uint32_t(index) + components > curveCount)
        return -1;
    return index;
}

bool Flag(const OffsetPtr<uint8_t>& flags, uint32_t count, uint32_t i)
{
    // Values beyond the mask, or a mask without an array, count as not selected.
    return i < count && !flags.IsNull() && flags[i] != 0;
}

void SetFlag(OffsetPtr<uint8_t>& flags, uint32_t count, uint32_t i, bool value)
{
    if (i < count && !flags.IsNull())
        flags[i] = value ? 1 : 0;
}

// The count of a list's values that both arrays and the mask hold.
uint32_t Common(uint32_t a, uint32_t b, uint32_t c)
{
    return a < b ? (a < c ? a : c) : (b < c ? b : c);
}
uint32_t Common(uint32_t a, uint32_t b, uint32_t c, uint32_t d)
{
    const uint32_t ab = a < b ? a : b;
    return Common(ab, c, d);
}
} // namespace

ClipMemory* CreateClipMemory(const Clip& clip, uint32_t totalCurveCount, Allocator& allocator)
{
    // Null is returned only when the ClipMemory itself can't be made. If just the key array fails,
    // m_KeyCount stays 0 and streamed curves evaluate to 0.
    ClipMemory* memory = allocator.Construct<ClipMemory>();
    if (memory == nullptr)
        return nullptr;
    const uint32_t streamed = clip.m_StreamedClip.curveCount;
    memory->m_StreamedCache.m_Keys = allocator.ConstructArray<StreamedCacheKey>(streamed);
    if (memory->m_StreamedCache.m_Keys != nullptr)
    {
        // Zeroed coefficients make a curve evaluate to 0 until its first key has been applied.
        std::memset(static_cast<void*>(memory->m_StreamedCache.m_Keys), 0, size_t(streamed) * sizeof(StreamedCacheKey));
        memory->m_StreamedCache.m_KeyCount = streamed;
    }
    const uint32_t used = streamed + clip.m_DenseClip.m_CurveCount;
    // The remainder after the streamed and dense curves: a total of 10 with 4 streamed and 3 dense
    // leaves 3. The comparison keeps a smaller total from wrapping round to a huge count.
    memory->m_ConstantCount = totalCurveCount > used ? totalCurveCount - used : 0;
    return memory;
}

void DestroyClipMemory(ClipMemory* memory, Allocator& allocator)
{
    if (memory == nullptr)
        return;
    // The keys go first, since the pointer to them lives in the memory freed below.
    if (memory->m_StreamedCache.m_Keys != nullptr)
        allocator.Deallocate(memory->m_StreamedCache.m_Keys);
    allocator.Deallocate(memory);
}

ClipOutput* CreateClipOutput(const Clip& clip, Allocator& allocator)
{
    // As with ClipMemory, a failed inner array still returns an object; EvaluateClip and
    // WriteClipValues both test m_Values for null.
    ClipOutput* output = allocator.Construct<ClipOutput>();
    if (output == nullptr)
        return nullptr;
    output->m_Values = allocator.ConstructArray<float>(GetClipCurveCount(clip));
    // Evaluation doesn't write every value in every case: CopyConstantClip leaves its range alone
    // when the clip has no constant data, and those curves then read as this 0.
    if (output->m_Values != nullptr)
        std::memset(output->m_Values, 0, size_t(GetClipCurveCount(clip)) * sizeof(float));
    return output;
}

void DestroyClipOutput(ClipOutput* output, Allocator& allocator)
{
    if (output == nullptr)
        return;
    if (output->m_Values != nullptr)
        allocator.Deallocate(output->m_Values);
    allocator.Deallocate(output);
}

// Brings the cache to the given time by applying each frame up to it. A frame is a time word, a
// key count and five words per key: curve index, then c0 to c3. Later keys overwrite earlier ones,
// so each slot ends up with the last key at or before time.
void SeekStreamedClip(const StreamedClip& clip, StreamedClipCache& cache, float time)
{
    // Reading many curves at one time, as the xform getters do, therefore walks the stream only
    // once.
    if (cache.m_Time == time)
        return;
    // The stream can only be read forwards, so going back in time restarts from the first frame.
    // Calls that alternate between an early and a late time on one cache pay for this walk again
    // and again.
    if (cache.m_Time > time)
    {
        cache.m_Time = -HUGE_VALF;
        cache.m_Cursor = 0;
    }
    const uint32_t words = clip.data.IsNull() ? 0u : clip.dataSize;
    const uint32_t* data = clip.data.Get();
    // The cursor is kept in bytes and the walk counts words. 64 bits are needed because the key
    // count comes from the data, and times five it could exceed 32 bits.
    uint64_t word = cache.m_Cursor / 4;
    // A frame cut short by the end of the data ends the walk there.
    while (word + 2 <= words)
    {
        const float frameTime = WordAsFloat(data[word]);
        // Written as a negation so that an undefined frame time also ends the walk. A frame
        // exactly at time is applied.
        if (!(frameTime <= time))
            break;
        const uint64_t keys = data[word + 1];
        // A frame with 2 keys starting at word 0 takes 2 + 2 * 5 = 12 words, so the next starts at
        // word 12 and the cursor becomes 48.
        const uint64_t end = word + 2 + keys * 5;
        if (end > words)
            break;
        // Fetches eight keys ahead of the frame's first key; the test keeps the address inside the
        // data.
        if (word + 2 + 5 * 8 < words)
            __builtin_prefetch(data + word + 2 + 5 * 8);
        for (uint64_t k = 0; k < keys; ++k)
        {
            const uint32_t* key = data + word + 2 + k * 5;
            // Skips a key for a curve the cache has no slot for. This also covers a null m_Keys,
            // whose count is 0.
            if (key[0] >= cache.m_KeyCount)
                continue;
            StreamedCacheKey& slot = cache.m_Keys[key[0]];
            slot.time = frameTime;
            slot.c0 = WordAsFloat(key[1]);
            slot.c1 = WordAsFloat(key[2]);
            slot.c2 = WordAsFloat(key[3]);
            slot.c3 = WordAsFloat(key[4]);
        }
        word = end;
    }
    // The cursor stays on the first frame not applied, so the next forward seek tests that frame
    // again.
    cache.m_Cursor = uint32_t(word * 4);
    cache.m_Time = time;
}

void EvaluateStreamedClip(const StreamedClip& clip, StreamedClipCache& cache, float time, float* out)
{
    // Must come before the cubics, which read whatever keys the cache holds. Afterwards out
    // receives exactly clip.curveCount values.
    SeekStreamedClip(clip, cache, time);
    const uint32_t count = clip.curveCount < cache.m_KeyCount ? clip.curveCount : cache.m_KeyCount;
    const StreamedCacheKey* keys = cache.m_Keys;
    uint32_t i = 0;
    for (; i + 4 <= count; i += 4)
    {
        out[i] = Cubic(keys[i], time);
        out[i + 1] = Cubic(keys[i + 1], time);
        out[i + 2] = Cubic(keys[i + 2], time);
        out[i + 3] = Cubic(keys[i + 3], time);
    }
    for (; i < count; ++i)
        out[i] = Cubic(keys[i], time);
    // Curves without a cache slot still get a value, so out holds nothing left over from an
    // earlier evaluation.
    for (; i < clip.curveCount; ++i)
        out[i] = 0.0f;
}

DenseFrames GetDenseFrames(const DenseClip& clip, float time)
{
    DenseFrames frames;
    // The product is taken in 64 bits so that large counts can't wrap and pass the size test. The
    // frames returned here are null, and callers must test frame0 before reading.
    if (clip.m_FrameCount < 1 || clip.m_SampleArray.IsNull() ||
        uint64_t(clip.m_FrameCount) * clip.m_CurveCount > clip.m_SampleArraySize)
        return frames;
    // Position in frames: with begin time 0 and rate 10, time 0.25 gives 2.5, so frames 2 and 3
    // are mixed half and half.
    const float x = (time - clip.m_BeginTime) * clip.m_SampleRate;
    float whole = 0;
    frames.fraction = std::modf(x, &whole);
    // Clamped before the conversion, which far or undefined times would
    // overflow.
    const int32_t last = clip.m_FrameCount - 1;
    int32_t i;
    // The negated test also sends an undefined time to -2, from which both i and i + 1 clamp to
    // frame 0.
    if (!(whole > -2.0f))
        i = -2;
    else if (whole > float(last))
        i = last;
    else
        i = int32_t(whole);
    // Each index is clamped by itself, so past the end both frames are the same and the last
    // sample is held: with last = 9, a whole part of 12 gives frames 9 and 9.
    const int32_t f0 = i < 0 ? 0 : (i > last ? last : i);
    const int32_t f1 = i + 1 < 0 ? 0 : (i + 1 > last ? last : i + 1);
    const float* samples = clip.m_SampleArray.Get();
    // Samples are stored frame by frame, one float per dense curve, so curve j is at frame0[j] and
    // frame1[j].
    frames.frame0 = samples + size_t(f0) * clip.m_CurveCount;
    frames.frame1 = samples + size_t(f1) * clip.m_CurveCount;
    return frames;
}

void EvaluateDenseClip(const DenseClip& clip, float time, float* out)
{
    const DenseFrames frames = GetDenseFrames(clip, time);
    const uint32_t count = clip.m_CurveCount;
    if (frames.frame0 == nullptr)
    {
        for (uint32_t j = 0; j < count; ++j)
            out[j] = 0.0f;
        return;
    }
    const float* a = frames.frame0;
    const float* b = frames.frame1;
    const float f = frames.fraction;
    // Four lanes of the same IEEE operations give the scalar bits; the
    // scalar loop alone ran at the speed its code's placement allowed.
    uint32_t j = 0;
    // The vector expression, the scalar remainder and the one in EvaluateClipCurve have the same
    // form; change them together, or a curve's value would depend on its position or on the way it
    // is read.
    const math::float4 fraction = math::Splat(f);
    for (; j + 4 <= count; j += 4)
    {
        const math::float4 from = math::Load4(a + j);
        math::Store4(out + j, from + fraction * (math::Load4(b + j) - from));
    }
    for (; j < count; ++j)
        out[j] = a[j] + f * (b[j] - a[j]);
}

void CopyConstantClip(const ConstantClip& clip, float* out)
{
    // The length comes from the clip alone, so out needs room for dataSize floats.
    if (!clip.data.IsNull() && clip.dataSize != 0)
        std::memcpy(out, clip.data.Get(), size_t(clip.dataSize) * sizeof(float));
}

void EvaluateClip(const Clip& clip, float time, ClipMemory& memory, ClipOutput& output)
{
    if (output.m_Values == nullptr)
        return;
    // The pointer advances by each part's curve count even when that part wrote nothing. With 5
    // streamed and 3 dense curves, dense values start at out[5] and constants at out[8].
    float* out = output.m_Values;
    if (clip.m_StreamedClip.curveCount != 0)
        EvaluateStreamedClip(clip.m_StreamedClip, memory.m_StreamedCache, time, out);
    out += clip.m_StreamedClip.curveCount;
    if (clip.m_DenseClip.m_CurveCount != 0)
        EvaluateDenseClip(clip.m_DenseClip, time, out);
    out += clip.m_DenseClip.m_CurveCount;
    CopyConstantClip(clip.m_ConstantClip, out);
}

float EvaluateClipCurve(const Clip& clip, ClipMemory& memory, float time, int32_t curve)
{
    if (curve < 0)
        return 0.0f;
    // Rebased past each part in turn: with 5 streamed and 3 dense curves, curve 9 becomes 4, then
    // 1, and reads constant 1.
    uint32_t i = uint32_t(curve);
    const uint32_t streamed = clip.m_StreamedClip.curveCount;
    if (i < streamed)
    {
        // Uses and moves the same cache as EvaluateClip, so even a single-curve read changes the
        // state of memory.
        SeekStreamedClip(clip.m_StreamedClip, memory.m_StreamedCache, time);
        return i < memory.m_StreamedCache.m_KeyCount ? Cubic(memory.m_StreamedCache.m_Keys[i], time) : 0.0f;
    }
    i -= streamed;
    const DenseClip& dense = clip.m_DenseClip;
    if (i < dense.m_CurveCount)
    {
        const DenseFrames frames = GetDenseFrames(dense, time);
        if (frames.frame0 == nullptr)
            return 0.0f;
        const float a = frames.frame0[i];
        return a + frames.fraction * (frames.frame1[i] - a);
    }
    i -= dense.m_CurveCount;
    if (clip.m_ConstantClip.data.IsNull() || i >= clip.m_ConstantClip.dataSize)
        return 0.0f;
    return clip.m_ConstantClip.data[i];
}

float ComputeClipTime(float n, float startTime, float stopTime, float cycleOffset, bool loop, float direction, float& p,
                      float& whole, bool negative)
{
    // Without looping, the cycle offset has no effect on the clip time, only on whole.
    const float clamped = Clamp(n, 0.0f, 1.0f);
    // For a loop with n = 1.25 and offset 0.5 the sum 1.75 gives whole 1 and f 0.75; in a clip
    // from 2 to 6 that is time 5. The fraction keeps the sum's sign, so -0.25 has to be raised to
    // 0.75 when negative is set.
    float f = std::modf(n + cycleOffset, &whole);
    if (!loop)
        f = clamped;
    else if (negative)
        f = f + 1.0f;
    // Reverse play mirrors the fraction, so 0.75 becomes 0.25. The sign bit is tested rather than
    // direction < 0, so -0.0 counts as reverse too.
    if (std::signbit(direction))
        f = 1.0f - f;
    p = f;
    return startTime + f * (stopTime - startTime);
}

xform EvaluateMotionX(const ClipMuscleConstant& constant, ClipMemory& memory, float time)
{
    const Clip* clip = constant.m_Clip.Get();
    if (clip == nullptr)
        return xform();
    // The lambda lets ReadXform stay unaware of where values come from: here they are sampled at
    // time, in GetMotionStartX they are looked up in the delta table.
    return ReadXform(constant, kMotionSlot,
                     [&](int32_t curve) { return EvaluateClipCurve(*clip, memory, time, curve); });
}

xform EvaluateRootX(const ClipMuscleConstant& constant, ClipMemory& memory, float time)
{
    const Clip* clip = constant.m_Clip.Get();
    if (clip == nullptr)
        return xform();
    return ReadXform(constant, kRootSlot, [&](int32_t curve) { return EvaluateClipCurve(*clip, memory, time, curve); });
}

xform EvaluateGoalX(const ClipMuscleConstant& constant, ClipMemory& memory, float time, int goal)
{
    const Clip* clip = constant.m_Clip.Get();
    // The goal is checked here because it is used to compute a position in m_IndexArray.
    if (clip == nullptr || goal < 0 || goal >= kGoalCount)
        return xform();
    return ReadXform(constant, kFirstGoalSlot + kSlotsPerTransform * goal,
                     [&](int32_t curve) { return EvaluateClipCurve(*clip, memory, time, curve); });
}

xform GetMotionStartX(const ClipMuscleConstant& constant)
{
    // Needs neither a clip nor a ClipMemory, as the start values are stored with the constant.
    return ReadXform(constant, kMotionSlot, [&](int32_t curve) { return DeltaValue(constant, curve, false); });
}

xform GetMotionStopX(const ClipMuscleConstant& constant)
{
    return ReadXform(constant, kMotionSlot, [&](int32_t curve) { return DeltaValue(constant, curve, true); });
}

xform GetRootStartX(const ClipMuscleConstant& constant)
{
    return ReadXform(constant, kRootSlot, [&](int32_t curve) { return DeltaValue(constant, curve, false); });
}

xform GetRootStopX(const ClipMuscleConstant& constant)
{
    return ReadXform(constant, kRootSlot, [&](int32_t curve) { return DeltaValue(constant, curve, true); });
}

bool HasMotionCurves(const ClipMuscleConstant& constant)
{
    // Tells whether curves are bound, not whether they move; a bound curve of constant value
    // counts.
    return AnySlot(constant, kMotionSlot);
}

bool HasRootCurves(const ClipMuscleConstant& constant)
{
    return AnySlot(constant, kRootSlot);
}

void GetClipStartHumanPose(const ClipMuscleConstant& constant, const ValueDelta* startValues, HumanPose* pose)
{
    HumanPoseFromClipStartValues(constant, startValues, pose);
}

void WriteClipValues(const ValueArray& defaults, const ClipMuscleConstant& constant, const ClipOutput& output,
                     const ClipBindings& bindings, const ClipReferenceTable& references, ValueArray& values,
                     ValueArrayMask& written, bool writeDefaults)
{
    // Without output the count is 0, BoundIndex refuses every index, and the values fall back to
    // their defaults.
    const uint32_t curves = output.m_Values != nullptr ? GetClipCurveCount(constant) : 0u;
    const float* out = output.m_Values;

    // Shared by positions, quaternions and scales. w fills the fourth lane of three-component
    // values only; for a quaternion it comes from the curve.
    auto vectors = [&](uint32_t count, OffsetPtr<float4>& destination, const OffsetPtr<float4>& fallback,
                       uint32_t fallbackCount, const int16_t* list, uint32_t components, float w,
                       OffsetPtr<uint8_t>& flags, uint32_t flagCount)
    {
        if (destination.IsNull())
            return;
        for (uint32_t i = 0; i < count; ++i)
        {
            const int32_t index = BoundIndex(list, i, components, curves);
            if (index == -1)
            {
                // A value that has no default either keeps what it held, yet its flag is still set
                // below.
                if (i < fallbackCount && !fallback.IsNull())
                    destination[i] = fallback[i];
                // Writes the flag in both cases, so a mark left from an earlier clip is cleared
                // when writeDefaults is false.
                SetFlag(flags, flagCount, i, writeDefaults);
                continue;
            }
            destination[i] =
                MakeFloat4(out[index], out[index + 1], out[index + 2], components == 4 ? out[index + 3] : w);
            SetFlag(flags, flagCount, i, true);
        }
    };
    vectors(values.m_PositionCount, values.m_PositionValues, defaults.m_PositionValues, defaults.m_PositionCount,
            bindings.m_PositionIndex, 3, 0.0f, written.m_PositionValues, written.m_PositionCount);
    vectors(values.m_QuaternionCount, values.m_QuaternionValues, defaults.m_QuaternionValues,
            defaults.m_QuaternionCount, bindings.m_QuaternionIndex, 4, 0.0f, written.m_QuaternionValues,
            written.m_QuaternionCount);
    vectors(values.m_ScaleCount, values.m_ScaleValues, defaults.m_ScaleValues, defaults.m_ScaleCount,
            bindings.m_ScaleIndex, 3, 1.0f, written.m_ScaleValues, written.m_ScaleCount);

    if (!values.m_FloatValues.IsNull())
        for (uint32_t i = 0; i < values.m_FloatCount; ++i)
        {
            const int32_t index = BoundIndex(bindings.m_FloatIndex, i, 1, curves);
            if (index == -1)
            {
                if (i < defaults.m_FloatCount && !defaults.m_FloatValues.IsNull())
                    values.m_FloatValues[i] = defaults.m_FloatValues[i];
                SetFlag(written.m_FloatValues, written.m_FloatCount, i, writeDefaults);
                continue;
            }
            values.m_FloatValues[i] = out[index];
            SetFlag(written.m_FloatValues, written.m_FloatCount, i, true);
        }

    if (!values.m_IntValues.IsNull())
        for (uint32_t i = 0; i < values.m_IntCount; ++i)
        {
            // The curve holds an entry number, not the int itself, so it takes a second lookup
            // that can fail even when the curve is bound.
            const int32_t index = BoundIndex(bindings.m_IntIndex, i, 1, curves);
            bool found = false;
            if (index != -1 && references.m_Entries != nullptr)
            {
                const float value = out[index];
                // Truncation of a negative or undefined value names no entry.
                if (value >= 0.0f && value < float(references.m_Count))
                {
                    // With 3 entries, 2.7 picks entry 2, while 3.0 fails the test above and takes
                    // the default.
                    const uint32_t entry = uint32_t(value);
                    int32_t word;
                    // Copies the entry's first four bytes; memcpy makes no demand on the table's
                    // alignment.
                    std::memcpy(&word,
                                static_cast<const uint8_t*>(references.m_Entries) + size_t(entry) * references.m_Stride,
                                sizeof(word));
                    values.m_IntValues[i] = word;
                    found = true;
                }
            }
            // A reference that names no entry is handled just like an unbound value.
            if (!found)
            {
                if (i < defaults.m_IntCount && !defaults.m_IntValues.IsNull())
                    values.m_IntValues[i] = defaults.m_IntValues[i];
                SetFlag(written.m_IntValues, written.m_IntCount, i, writeDefaults);
                continue;
            }
            SetFlag(written.m_IntValues, written.m_IntCount, i, true);
        }
}

void GetClipStartStopValues(const ClipMuscleConstant& constant, const ClipBindings& bindings,
                            const ValueArrayMask& mask, ValueArray& start, ValueArray& stop)
{
    const uint32_t curves = GetClipCurveCount(constant);
    auto vectors = [&](uint32_t maskCount, const OffsetPtr<uint8_t>& flags, uint32_t startCount,
                       OffsetPtr<float4>& startValues, uint32_t stopCount, OffsetPtr<float4>& stopValues,
                       const int16_t* list, uint32_t components, float w)
    {
        // The three lists may differ in length, and only the part they share is visited. Values
        // skipped in the loop keep what start and stop already held, so later steps should use the
        // same mask.
        const uint32_t n = Common(maskCount, startCount, stopCount);
        if (startValues.IsNull() || stopValues.IsNull())
            return;
        for (uint32_t i = 0; i < n; ++i)
        {
            const int32_t index = BoundIndex(list, i, components, curves);
            if (!Flag(flags, maskCount, i) || index == -1)
                continue;
            // Presets the fourth lane, since the loop fills only three for positions and scales.
            float a[4] = {0, 0, 0, w}, b[4] = {0, 0, 0, w};
            for (uint32_t c = 0; c < components; ++c)
            {
                // Components are looked up separately. BoundIndex has checked them against the
                // clip's curves, and DeltaValue checks them again against the delta table.
                a[c] = DeltaValue(constant, index + int32_t(c), false);
                b[c] = DeltaValue(constant, index + int32_t(c), true);
            }
            startValues[i] = MakeFloat4(a[0], a[1], a[2], a[3]);
            stopValues[i] = MakeFloat4(b[0], b[1], b[2], b[3]);
        }
    };
    vectors(mask.m_PositionCount, mask.m_PositionValues, start.m_PositionCount, start.m_PositionValues,
            stop.m_PositionCount, stop.m_PositionValues, bindings.m_PositionIndex, 3, 0.0f);
    vectors(mask.m_QuaternionCount, mask.m_QuaternionValues, start.m_QuaternionCount, start.m_QuaternionValues,
            stop.m_QuaternionCount, stop.m_QuaternionValues, bindings.m_QuaternionIndex, 4, 0.0f);
    vectors(mask.m_ScaleCount, mask.m_ScaleValues, start.m_ScaleCount, start.m_ScaleValues, stop.m_ScaleCount,
            stop.m_ScaleValues, bindings.m_ScaleIndex, 3, 1.0f);
    const uint32_t n = Common(mask.m_FloatCount, start.m_FloatCount, stop.m_FloatCount);
    if (!start.m_FloatValues.IsNull() && !stop.m_FloatValues.IsNull())
        for (uint32_t i = 0; i < n; ++i)
        {
            const int32_t index = BoundIndex(bindings.m_FloatIndex, i, 1, curves);
            if (!Flag(mask.m_FloatValues, mask.m_FloatCount, i) || index == -1)
                continue;
            start.m_FloatValues[i] = DeltaValue(constant, index, false);
            stop.m_FloatValues[i] = DeltaValue(constant, index, true);
        }
}

void SubtractReferenceValues(const ValueArray& reference, ValueArray& values, const ValueArrayMask& mask)
{
    auto vectors = [&](uint32_t refCount, const OffsetPtr<float4>& ref, uint32_t count, OffsetPtr<float4>& v,
                       uint32_t maskCount, const OffsetPtr<uint8_t>& flags, bool rotation)
    {
        if (ref.IsNull() || v.IsNull() || flags.IsNull())
            return;
        const uint32_t n = Common(refCount, count, maskCount);
        for (uint32_t i = 0; i < n; ++i)
        {
            if (flags[i] == 0)
                continue;
            // A rotation becomes the turn that leads from the reference to the value, so ref times
            // the result gives the value back. The rest are plain differences, scales too: a scale
            // of 1.5 against a reference of 1 becomes 0.5, not a ratio.
            v[i] = rotation ? QNormalize(QMul(QConj(ref[i]), v[i])) : v[i] - ref[i];
        }
    };
    vectors(reference.m_PositionCount, reference.m_PositionValues, values.m_PositionCount, values.m_PositionValues,
            mask.m_PositionCount, mask.m_PositionValues, false);
    vectors(reference.m_QuaternionCount, reference.m_QuaternionValues, values.m_QuaternionCount,
            values.m_QuaternionValues, mask.m_QuaternionCount, mask.m_QuaternionValues, true);
    vectors(reference.m_ScaleCount, reference.m_ScaleValues, values.m_ScaleCount, values.m_ScaleValues,
            mask.m_ScaleCount, mask.m_ScaleValues, false);
    // Floats follow the same rule as the vectors; int values are left as they are, having no
    // meaningful difference.
    if (!reference.m_FloatValues.IsNull() && !values.m_FloatValues.IsNull() && !mask.m_FloatValues.IsNull())
    {
        const uint32_t n = Common(reference.m_FloatCount, values.m_FloatCount, mask.m_FloatCount);
        for (uint32_t i = 0; i < n; ++i)
            if (mask.m_FloatValues[i] != 0)
                values.m_FloatValues[i] -= reference.m_FloatValues[i];
    }
}

void ApplyLoopBlendValues(const ValueArray& start, const ValueArray& stop, ValueArray& values, float weight,
                          const ValueArrayMask& mask)
{
    auto vectors = [&](uint32_t startCount, const OffsetPtr<float4>& a, uint32_t stopCount, const OffsetPtr<float4>& b,
                       uint32_t count, OffsetPtr<float4>& v, uint32_t maskCount, const OffsetPtr<uint8_t>& flags,
                       bool rotation)
    {
        if (a.IsNull() || b.IsNull() || v.IsNull() || flags.IsNull())
            return;
        const uint32_t n = Common(startCount, stopCount, count, maskCount);
        for (uint32_t i = 0; i < n; ++i)
        {
            if (flags[i] == 0)
                continue;
            if (rotation)
            {
                // The turn from stop to start. Scaled by weight and multiplied on the right of v,
                // it takes a v equal to stop exactly to start at weight 1.
                const float4 d = QMul(QConj(b[i]), a[i]);
                v[i] = QNormalize(QMul(v[i], QScale(d, weight)));
            }
            else
                v[i] = v[i] + weight * (a[i] - b[i]);
        }
    };
    vectors(start.m_PositionCount, start.m_PositionValues, stop.m_PositionCount, stop.m_PositionValues,
            values.m_PositionCount, values.m_PositionValues, mask.m_PositionCount, mask.m_PositionValues, false);
    vectors(start.m_QuaternionCount, start.m_QuaternionValues, stop.m_QuaternionCount, stop.m_QuaternionValues,
            values.m_QuaternionCount, values.m_QuaternionValues, mask.m_QuaternionCount, mask.m_QuaternionValues, true);
    vectors(start.m_ScaleCount, start.m_ScaleValues, stop.m_ScaleCount, stop.m_ScaleValues, values.m_ScaleCount,
            values.m_ScaleValues, mask.m_ScaleCount, mask.m_ScaleValues, false);
    if (!start.m_FloatValues.IsNull() && !stop.m_FloatValues.IsNull() && !values.m_FloatValues.IsNull() &&
        !mask.m_FloatValues.IsNull())
    {
        const uint32_t n = Common(start.m_FloatCount, stop.m_FloatCount, values.m_FloatCount, mask.m_FloatCount);
        // With start 1, stop 5 and weight 0.5, a value of 4 becomes 4 + 0.5 * (1 - 5) = 2. The
        // correction is added in place, so it must be applied once per evaluation.
        for (uint32_t i = 0; i < n; ++i)
            if (mask.m_FloatValues[i] != 0)
                values.m_FloatValues[i] += weight * (start.m_FloatValues[i] - stop.m_FloatValues[i]);
    }
}
} // namespace animrt
