// Sampling a muscle clip: streamed keys and their cache, dense frames,
// constants, clip time, the clip's transforms, the copy into value sets and
// the additive and loop-blend corrections.
#include "Runtime/Animator/Runtime/ClipSampling.h"
#include "Tests/Runtime/Animator/Runtime/ClipTestValues.h"
#include "Tests/Runtime/Animator/Runtime/MuscleClipTestSupport.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <vector>

using namespace animrt;
using muscletest::AppendFrame;

namespace
{
// Builds a clip with everything needed to evaluate it. Clip, memory and output are allocated from
// the member allocator, so the pointers are good only as long as this object. Curves are numbered
// streamed first, then dense, then constant.
struct Sampled
{
    ChainedAllocator allocator;
    ClipMuscleConstant* constant = nullptr;
    ClipMemory* memory = nullptr;
    ClipOutput* output = nullptr;

    Sampled(const std::vector<uint32_t>& stream, uint32_t streamed, const muscletest::DenseCurves& dense,
            const std::vector<float>& constants)
    {
        constant = muscletest::MakeMuscleClip(allocator, stream, streamed, dense, constants);
        memory = CreateClipMemory(*constant->m_Clip, GetClipCurveCount(*constant), allocator);
        output = CreateClipOutput(*constant->m_Clip, allocator);
    }
    const Clip& clip() const { return *constant->m_Clip; }
    // Returned by reference so that tests can overwrite cached keys and see which ones a seek
    // replaces.
    StreamedClipCache& cache() { return memory->m_StreamedCache; }
    // Moves the shared stream cache to the given time and refreshes the output for all curves, so
    // a test can read the other curves from m_Values after a single call.
    float Evaluate(float time, uint32_t curve)
    {
        EvaluateClip(clip(), time, *memory, *output);
        return output->m_Values[curve];
    }
};
} // namespace

TEST(ClipSampling, StreamedDenseAndConstantCurvesFillOneOutput)
{
    std::vector<uint32_t> stream;
    // A key is a curve index and four coefficients, highest power first, applied to the time since
    // its frame. At 1.5 s curve 0 is 2 * 0.5 + 5 = 6 and curve 1 is 0.5 squared, 0.25.
    AppendFrame(stream, 1.0f, {{0, 0, 0, 2, 5}, {1, 0, 1, 0, 0}});
    // A closing frame later than any time sampled here, so its zero key never replaces the first
    // one.
    AppendFrame(stream, 1e30f, {{0, 0, 0, 0, 0}});
    Sampled clip(stream, 2, {}, {7.5f});
    ASSERT_EQ(3u, GetClipCurveCount(*clip.constant));
    EXPECT_EQ(0.0f, clip.Evaluate(0.5f, 0)); // before the first frame nothing applies
    EXPECT_EQ(7.5f, clip.output->m_Values[2]);
    // A frame applies from its own time on, not only after it: at exactly 1.0 the key already
    // gives its constant term.
    EXPECT_EQ(5.0f, clip.Evaluate(1.0f, 0));
    EXPECT_EQ(6.0f, clip.Evaluate(1.5f, 0));
    EXPECT_EQ(0.25f, clip.output->m_Values[1]);
    EXPECT_EQ(7.5f, clip.output->m_Values[2]);
    EXPECT_EQ(6.0f, EvaluateClipCurve(clip.clip(), *clip.memory, 1.5f, 0));
    EXPECT_EQ(7.5f, EvaluateClipCurve(clip.clip(), *clip.memory, 1.5f, 2));
    // Curve 3 is one past the last of the three curves and reads as 0.
    EXPECT_EQ(0.0f, EvaluateClipCurve(clip.clip(), *clip.memory, 1.5f, 3));
}

TEST(ClipSampling, SeekAppliesOnlyTheFramesPassedAndRewindsBackwards)
{
    std::vector<uint32_t> stream;
    AppendFrame(stream, 0.1f, {{0, 0, 0, 0, 1}});
    AppendFrame(stream, 0.6f, {{0, 0, 0, 0, 2}});
    AppendFrame(stream, 0.65f, {{1, 0, 0, 0, 3}});
    AppendFrame(stream, 0.9f, {{0, 0, 0, 0, 4}});
    AppendFrame(stream, 100.0f, {{0, 0, 0, 0, 0}});
    Sampled clip(stream, 2, {}, {});
    StreamedClipCache& cache = clip.cache();
    const StreamedClip& streamed = clip.clip().m_StreamedClip;

    // Passes the frame at 0.1 only, so curve 0 holds 1 and curve 1 has no key yet.
    SeekStreamedClip(streamed, cache, 0.5f);
    EXPECT_EQ(1.0f, cache.m_Keys[0].c3);
    // Marks that only a frame passed by the next seek can overwrite.
    cache.m_Keys[0].c3 = 99.0f;
    cache.m_Keys[1].c3 = 77.0f;
    SeekStreamedClip(streamed, cache, 0.7f);
    // Both marks are gone because the frames at 0.6 and 0.65 were passed. The key keeps its
    // frame's time, 0.6, not the time sought.
    EXPECT_EQ(2.0f, cache.m_Keys[0].c3);
    EXPECT_EQ(3.0f, cache.m_Keys[1].c3);
    EXPECT_EQ(0.6f, cache.m_Keys[0].time);
    // A second seek to the same time passes no frame, so this mark must survive it.
    cache.m_Keys[0].c3 = 55.0f;
    SeekStreamedClip(streamed, cache, 0.7f);
    EXPECT_EQ(55.0f, cache.m_Keys[0].c3);
    // Backwards: replays from the start; slots of frames not replayed keep
    // their keys.
    SeekStreamedClip(streamed, cache, 0.2f);
    EXPECT_EQ(1.0f, cache.m_Keys[0].c3);
    // Curve 1's only key is at 0.65, which the replay up to 0.2 does not reach.
    EXPECT_EQ(3.0f, cache.m_Keys[1].c3);
    // The cache remembers the time sought, not that of the last frame applied. The cursor is in
    // bytes and stands after one frame of seven 4-byte words: two of header and five for its
    // single key.
    EXPECT_EQ(0.2f, cache.m_Time);
    EXPECT_EQ(7u * 4, cache.m_Cursor);
}

TEST(ClipSampling, SeekStopsAtTheEndOfTheKeyData)
{
    std::vector<uint32_t> stream;
    AppendFrame(stream, 0.0f, {{0, 0, 0, 0, 1}});
    AppendFrame(stream, 0.5f, {{0, 0, 0, 0, 2}, {0, 0, 0, 0, 3}});
    // The frame had 12 words and keeps 9. Its first key is still whole, yet the frame is applied
    // entirely or not at all: the value stays 1 and the cursor stays at the frame's beginning,
    // byte 28.
    stream.resize(stream.size() - 3); // the last frame is cut short
    Sampled clip(stream, 1, {}, {});
    SeekStreamedClip(clip.clip().m_StreamedClip, clip.cache(), 1e9f);
    EXPECT_EQ(1.0f, clip.cache().m_Keys[0].c3);
    EXPECT_EQ(7u * 4, clip.cache().m_Cursor);
    // No frame beyond the time at all: the walk ends with the data.
    std::vector<uint32_t> open;
    AppendFrame(open, 0.0f, {{0, 0, 0, 0, 4}});
    Sampled last(open, 1, {}, {});
    EXPECT_EQ(4.0f, last.Evaluate(10.0f, 0));
    // With no later frame to stop at, the cursor ends exactly at the size of the data in bytes.
    EXPECT_EQ(uint32_t(open.size() * 4), last.cache().m_Cursor);
}

TEST(ClipSampling, DenseFramesInterpolateAndHoldTheirEnds)
{
    // Samples are stored frame by frame: (0, 100), (10, 200), (20, 300) at 30 frames per second. A
    // time of 1/60 s is half a frame in and gives 5 and 150.
    muscletest::DenseCurves dense{2, 3, 30.0f, 0.0f, {0, 100, 10, 200, 20, 300}};
    Sampled clip({}, 0, dense, {});
    struct Case
    {
        float time, first, second;
    };
    const Case cases[] = {
        {1.0f / 60.0f, 5, 150}, {10.0f, 20, 300}, {-1.0f, 0, 100}, {1.0f / 30.0f, 10, 200}, {-1.0f / 60.0f, -5, 50}};
    // Times far outside hold the first or last frame, but half a frame before the start the first
    // two frames are extended backwards, giving -5 and 50. The single-curve path must agree with
    // the full evaluation.
    for (const Case& c : cases)
    {
        EXPECT_NEAR(c.first, clip.Evaluate(c.time, 0), 1e-4f) << c.time;
        EXPECT_NEAR(c.second, clip.output->m_Values[1], 1e-3f) << c.time;
        EXPECT_NEAR(c.second, EvaluateClipCurve(clip.clip(), *clip.memory, c.time, 1), 1e-3f) << c.time;
    }
    clip.Evaluate(NAN, 0); // an undefined time reads inside the table
    // 1e30 s is a frame number far beyond any integer type, and it must still end at the last
    // frame.
    EXPECT_NEAR(20.0f, clip.Evaluate(1e30f, 0), 1e-4f);
}

TEST(ClipSampling, DenseFramesOfEveryWidthGiveTheScalarLerpsBits)
{
    // Widths around the four-lane steps, and values whose sums round.
    for (int curves : {1, 3, 4, 5, 7, 8, 9, 300})
    {
        // Two frames are enough: 0.0123 s at 30 frames per second is 0.369 of the way from the
        // first to the second.
        muscletest::DenseCurves dense{uint32_t(curves), 2, 30.0f, 0.0f, {}};
        for (int f = 0; f < 2; ++f)
            for (int j = 0; j < curves; ++j)
                dense.samples.push_back(std::sin(0.7f * float(f) + 0.13f * float(j)) * 1000.0f + 1e-3f * float(j));
        Sampled clip({}, 0, dense, {});
        const DenseFrames frames = GetDenseFrames(clip.clip().m_DenseClip, 0.0123f);
        ASSERT_NE(nullptr, frames.frame0);
        // One extra slot holds a marker, so a write by a four-lane step past the last curve shows
        // up.
        std::vector<float> out(std::size_t(curves) + 1, -7.0f);
        EvaluateDenseClip(clip.clip().m_DenseClip, 0.0123f, out.data());
        for (int j = 0; j < curves; ++j)
        {
            // The form of this expression matters. Weighting both frames, as in a * (1 - f) + b *
            // f, is equal on paper but rounds differently and would fail the comparison of bits.
            const float expected = frames.frame0[j] + frames.fraction * (frames.frame1[j] - frames.frame0[j]);
            EXPECT_EQ(std::bit_cast<uint32_t>(expected), std::bit_cast<uint32_t>(out[std::size_t(j)]))
                << curves << " curves, curve " << j;
        }
        EXPECT_EQ(-7.0f, out[std::size_t(curves)]) << curves << " curves: written past the last";
    }
}

TEST(ClipSampling, ClipTimeLoopsHoldsAndReverses)
{
    struct Case
    {
        float n;
        bool loop;
        float direction;
        bool negative;
        float time, p;
    };
    // When looping, the fraction counts: 1.25 gives 0.25, or 0.5 s, and -0.25 wraps to 0.75, or
    // 1.5 s. Otherwise the time is held at an end. A negative direction reads the clip from its
    // stop, so 1.25 held at 1 becomes 0.
    const Case cases[] = {
        {1.25f, true, 1, false, 0.5f, 0.25f},  {1.25f, false, 1, false, 2.0f, 1.0f},
        {1.25f, false, -1, false, 0.0f, 0.0f}, {-0.25f, true, 1, true, 1.5f, 0.75f},
        {0.5f, true, -1, false, 1.0f, 0.5f},   {-0.5f, false, 1, true, 0.0f, 0.0f},
    };
    for (const Case& c : cases)
    {
        // Set to -1, outside the range of a normalised time, so a p that was never written cannot
        // match.
        float p = -1, whole = -1;
        EXPECT_FLOAT_EQ(c.time, ComputeClipTime(c.n, 0, 2, 0, c.loop, c.direction, p, whole, c.negative)) << c.n;
        EXPECT_FLOAT_EQ(c.p, p) << c.n;
    }
    float p = 0, whole = 0;
    // The offset is added before the split: 2.75 + 0.5 = 3.25, which is 3 whole cycles and 0.25.
    ComputeClipTime(2.75f, 0, 2, 0.5f, true, 1, p, whole, false);
    EXPECT_EQ(3.0f, whole);
    EXPECT_FLOAT_EQ(0.25f, p);
}

TEST(ClipSampling, TransformsReadTheirSlotsOrTheIdentity)
{
    // Seven constants for one transform: translation (3, 4, 5) and a rotation (0, 0, 0, 2),
    // deliberately not of unit length, which must come back with w = 1.
    Sampled clip({}, 0, {}, {3, 4, 5, 0, 0, 0, 2});
    for (int i = 0; i < 7; ++i)
        clip.constant->m_IndexArray[7 + i] = i;
    // Start and stop differ from the constant 3, so the checks show that GetRootStartX and
    // GetRootStopX read the deltas and not the curves.
    clip.constant->m_ValueArrayDelta[0].m_Start = 1;
    clip.constant->m_ValueArrayDelta[0].m_Stop = 9;
    const xform motion = EvaluateMotionX(*clip.constant, *clip.memory, 0.5f);
    EXPECT_EQ(0.0f, motion.t.x);
    EXPECT_EQ(1.0f, motion.q.w);
    EXPECT_FALSE(HasMotionCurves(*clip.constant));
    EXPECT_TRUE(HasRootCurves(*clip.constant));
    const xform root = EvaluateRootX(*clip.constant, *clip.memory, 0.5f);
    EXPECT_EQ(3.0f, root.t.x);
    EXPECT_EQ(5.0f, root.t.z);
    EXPECT_EQ(0.0f, root.t.w);
    EXPECT_FLOAT_EQ(1.0f, root.q.w);
    EXPECT_EQ(1.0f, root.s.y);
    EXPECT_EQ(1.0f, GetRootStartX(*clip.constant).t.x);
    EXPECT_EQ(9.0f, GetRootStopX(*clip.constant).t.x);
    EXPECT_EQ(1.0f, GetRootStopX(*clip.constant).q.w); // zero deltas normalise to the identity
    EXPECT_EQ(0.0f, EvaluateGoalX(*clip.constant, *clip.memory, 0.5f, 2).t.x);
}

TEST(ClipSampling, ClipValuesGoToTheirListsAndMarkWhatTheClipSet)
{
    // Curves: position x y z, rotation x y z w, float, object-reference index.
    Sampled clip({}, 0, {}, {1, 2, 3, 0, 0, 0, 1, 8, 1});
    cliptest::Values set({kPositionType, kPositionType, kQuaternionType, kFloatType, kFloatType, kIntType});
    // The defaults differ from what the clip writes, so each slot shows where its value came from.
    ValueArray* defaults = set.Another();
    defaults->m_PositionValues[1] = MakeFloat4(-1, -1, -1, 0);
    defaults->m_FloatValues[1] = 42;
    defaults->m_QuaternionValues[0] = MakeFloat4(0, 0, 0, 1);
    // A binding names the first curve of its value: a position takes three curves from there, a
    // quaternion four. -1 marks a slot the clip does not drive.
    const int16_t positions[] = {0, -1}, quaternions[] = {3}, floats[] = {7, -1}, ints[] = {8};
    ClipBindings bindings;
    bindings.m_PositionIndex = positions;
    bindings.m_QuaternionIndex = quaternions;
    bindings.m_FloatIndex = floats;
    bindings.m_IntIndex = ints;
    struct Entry
    {
        int32_t id, pad;
    };
    // The integer curve holds an index into this table, not the value itself: curve 8 is 1, which
    // selects the second entry and its id 20. The padding makes the stride differ from the size of
    // an id.
    const Entry table[] = {{10, 0}, {20, 0}};
    const ClipReferenceTable references{table, sizeof(Entry), 2};
    EvaluateClip(clip.clip(), 0, *clip.memory, *clip.output);

    for (bool writeDefaults : {false, true})
    {
        ClearValueArrayMask(*set.mask);
        WriteClipValues(*defaults, *clip.constant, *clip.output, bindings, references, *set.values, *set.mask,
                        writeDefaults);
        const ValueArray& v = *set.values;
        EXPECT_EQ(3.0f, v.m_PositionValues[0].z);
        EXPECT_EQ(0.0f, v.m_PositionValues[0].w);
        // Slots without a binding read as the default in both passes; writeDefaults decides just
        // whether the mask also marks them as set.
        EXPECT_EQ(-1.0f, v.m_PositionValues[1].x);
        EXPECT_EQ(1.0f, v.m_QuaternionValues[0].w);
        EXPECT_EQ(8.0f, v.m_FloatValues[0]);
        EXPECT_EQ(42.0f, v.m_FloatValues[1]);
        EXPECT_EQ(20, v.m_IntValues[0]);
        EXPECT_EQ(1, set.mask->m_PositionValues[0]);
        EXPECT_EQ(writeDefaults ? 1 : 0, set.mask->m_PositionValues[1]);
        EXPECT_EQ(writeDefaults ? 1 : 0, set.mask->m_FloatValues[1]);
        EXPECT_EQ(1, set.mask->m_IntValues[0]);
    }
    // A binding whose components run past the clip's curves reads nothing.
    const int16_t past[] = {7, -1};
    // Starting at curve 7, a position would need curves 7, 8 and 9, but the clip ends at 8.
    bindings.m_PositionIndex = past;
    ClearValueArrayMask(*set.mask);
    WriteClipValues(*defaults, *clip.constant, *clip.output, bindings, references, *set.values, *set.mask, false);
    EXPECT_EQ(0, set.mask->m_PositionValues[0]);
}

TEST(ClipSampling, ReferenceAndLoopBlendTouchOnlyMaskedValuesInsideBothArrays)
{
    cliptest::Values set({kPositionType, kPositionType, kQuaternionType, kFloatType});
    ValueArray* start = set.Another();
    ValueArray* stop = set.Another();
    start->m_PositionValues[0] = MakeFloat4(1, 0, 0, 0);
    stop->m_PositionValues[0] = MakeFloat4(3, 0, 0, 0);
    start->m_QuaternionValues[0] = MakeFloat4(0, 0, 0, 1);
    // The sine and cosine of 45 degrees, which make the stop rotation a quarter turn about y.
    const float h = std::sqrt(0.5f);
    stop->m_QuaternionValues[0] = MakeFloat4(0, h, 0, h);
    start->m_FloatValues[0] = 2;
    stop->m_FloatValues[0] = 6;
    FillValueArrayMask(*set.mask, 1);
    set.mask->m_PositionValues[1] = 0;

    ValueArray& v = *set.values;
    v.m_PositionValues[0] = MakeFloat4(3, 0, 0, 0);
    v.m_PositionValues[1] = MakeFloat4(5, 5, 5, 0);
    v.m_QuaternionValues[0] = MakeFloat4(0, h, 0, h);
    v.m_FloatValues[0] = 6;
    // Weight 0 must leave the values as they are.
    ApplyLoopBlendValues(*start, *stop, v, 0.0f, *set.mask);
    EXPECT_EQ(3.0f, v.m_PositionValues[0].x);
    // At full weight the start-to-stop difference is taken out, so a value at the stop lands on
    // the start: 3 + (1 - 3) = 1 and 6 + (2 - 6) = 2. The quarter turn is undone likewise, and the
    // masked-out position stays at 5.
    ApplyLoopBlendValues(*start, *stop, v, 1.0f, *set.mask);
    EXPECT_FLOAT_EQ(1.0f, v.m_PositionValues[0].x);
    EXPECT_EQ(5.0f, v.m_PositionValues[1].x);
    EXPECT_NEAR(1.0f, v.m_QuaternionValues[0].w, 1e-6f);
    EXPECT_FLOAT_EQ(2.0f, v.m_FloatValues[0]);

    v.m_PositionValues[0] = MakeFloat4(4, 1, 0, 0);
    v.m_QuaternionValues[0] = MakeFloat4(0, h, 0, h);
    SubtractReferenceValues(*stop, v, *set.mask);
    EXPECT_EQ(1.0f, v.m_PositionValues[0].x);
    EXPECT_EQ(5.0f, v.m_PositionValues[1].x);
    EXPECT_NEAR(1.0f, v.m_QuaternionValues[0].w, 1e-6f);
    // The float was not set again, so it still holds the 2 left by the loop blend: 2 - 6 = -4.
    EXPECT_EQ(-4.0f, v.m_FloatValues[0]);

    // A mask longer than the arrays walks only what both arrays hold.
    cliptest::Values wide({kPositionType, kPositionType, kPositionType, kPositionType});
    FillValueArrayMask(*wide.mask, 1);
    cliptest::Values narrow({kPositionType});
    narrow.values->m_PositionValues[0] = MakeFloat4(2, 0, 0, 0);
    // The mask covers four positions but the reference holds one, so only the first is changed.
    SubtractReferenceValues(*narrow.values, *wide.values, *wide.mask);
    // Here the shorter array is both start and target, and the longer one is the stop, which is
    // only read: its first value is still -2 below.
    ApplyLoopBlendValues(*narrow.values, *wide.values, *narrow.values, 1.0f, *wide.mask);
    EXPECT_EQ(-2.0f, wide.values->m_PositionValues[0].x);
    EXPECT_EQ(0.0f, wide.values->m_PositionValues[1].x);
}

TEST(ClipSampling, StartAndStopValuesComeFromTheDeltasOfMaskedValues)
{
    ChainedAllocator allocator;
    // One start and stop pair for each curve. The scale takes curves 0 to 2, so it starts at (1,
    // 3, 5) and stops at (2, 4, 6).
    std::vector<ValueDelta> deltas = {{1, 2}, {3, 4}, {5, 6}, {7, 8}};
    const ClipMuscleConstant* clip = muscletest::MakeMuscleClip(allocator, {}, 0, {}, {0, 0, 0, 0}, {}, deltas);
    cliptest::Values set({kScaleType, kFloatType, kFloatType});
    ValueArray* start = set.Another();
    ValueArray* stop = set.Another();
    const int16_t scales[] = {0}, floats[] = {3, 2};
    ClipBindings bindings;
    bindings.m_ScaleIndex = scales;
    bindings.m_FloatIndex = floats;
    FillValueArrayMask(*set.mask, 1);
    // The second float is bound to curve 2 but masked out, so the binding alone must not cause a
    // write.
    set.mask->m_FloatValues[1] = 0;
    stop->m_FloatValues[1] = -9;
    GetClipStartStopValues(*clip, bindings, *set.mask, *start, *stop);
    EXPECT_EQ(1.0f, start->m_ScaleValues[0].x);
    EXPECT_EQ(5.0f, start->m_ScaleValues[0].z);
    // A scale's unused fourth component is 1, where a position's is 0.
    EXPECT_EQ(1.0f, start->m_ScaleValues[0].w);
    EXPECT_EQ(6.0f, stop->m_ScaleValues[0].z);
    EXPECT_EQ(7.0f, start->m_FloatValues[0]);
    EXPECT_EQ(8.0f, stop->m_FloatValues[0]);
    EXPECT_EQ(-9.0f, stop->m_FloatValues[1]); // unmasked: left alone
}
