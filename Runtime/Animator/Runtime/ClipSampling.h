#pragma once
// Sampling a muscle clip: the clip time of a playable's normalised time,
// the streamed key stream with its per-instance cache (forward playback
// reads only the keys it passes), dense interpolation, constants, the copy
// into a ValueArray, the motion, root and goal transforms, and the additive
// and loop-blend corrections.
#include <cmath>

#include "Runtime/Animator/Runtime/ClipMuscleConstant.h"
#include "Runtime/Animator/Runtime/ValueArrayMask.h"

namespace animrt
{
struct StreamedCacheKey
{
    float time, c0, c1, c2, c3;
};

struct StreamedClipCache
{
    StreamedCacheKey* m_Keys = nullptr; // one per streamed curve
    uint32_t m_KeyCount = 0;
    float m_Time = -HUGE_VALF;
    uint32_t m_Cursor = 0; // byte offset of the first frame not applied
};

struct ClipMemory
{
    StreamedClipCache m_StreamedCache;
    uint32_t m_ConstantCount = 0;
};

struct ClipOutput
{
    float* m_Values = nullptr; // one per curve of the clip
};

// Per destination list, the clip curve each value reads (-1: not animated);
// a position or scale reads three curves, a quaternion four.
struct ClipBindings
{
    const int16_t* m_PositionIndex = nullptr;
    const int16_t* m_QuaternionIndex = nullptr;
    const int16_t* m_ScaleIndex = nullptr;
    const int16_t* m_FloatIndex = nullptr;
    const int16_t* m_IntIndex = nullptr;
};

// What int values of object-reference curves read: entry n (n the curve
// value truncated) of a table of count entries, stride bytes apart.
struct ClipReferenceTable
{
    const void* m_Entries = nullptr;
    uint32_t m_Stride = 0;
    uint32_t m_Count = 0;
};

ClipMemory* CreateClipMemory(const Clip& clip, uint32_t totalCurveCount, Allocator& allocator);
void DestroyClipMemory(ClipMemory* memory, Allocator& allocator);
ClipOutput* CreateClipOutput(const Clip& clip, Allocator& allocator);
void DestroyClipOutput(ClipOutput* output, Allocator& allocator);

void SeekStreamedClip(const StreamedClip& clip, StreamedClipCache& cache, float time);
void EvaluateStreamedClip(const StreamedClip& clip, StreamedClipCache& cache, float time, float* out);

struct DenseFrames
{
    const float* frame0 = nullptr;
    const float* frame1 = nullptr;
    float fraction = 0;
};
// Null frames for a clip without samples.
DenseFrames GetDenseFrames(const DenseClip& clip, float time);
void EvaluateDenseClip(const DenseClip& clip, float time, float* out);
void CopyConstantClip(const ConstantClip& clip, float* out);

// All curves into output: streamed, dense, then constant.
void EvaluateClip(const Clip& clip, float time, ClipMemory& memory, ClipOutput& output);
// One curve; 0 for an index past the clip's curves.
float EvaluateClipCurve(const Clip& clip, ClipMemory& memory, float time, int32_t curve);

// The clip time of normalised time n; p gets the normalised time within the
// cycle, whole the integer part of n + cycleOffset. Only the sign of
// direction counts; negative is set when the playable's time is below 0.
float ComputeClipTime(float n, float startTime, float stopTime, float cycleOffset, bool loop, float direction, float& p,
                      float& whole, bool negative);

xform EvaluateMotionX(const ClipMuscleConstant& constant, ClipMemory& memory, float time);
xform EvaluateRootX(const ClipMuscleConstant& constant, ClipMemory& memory, float time);
xform EvaluateGoalX(const ClipMuscleConstant& constant, ClipMemory& memory, float time, int goal);
xform GetMotionStartX(const ClipMuscleConstant& constant);
xform GetMotionStopX(const ClipMuscleConstant& constant);
xform GetRootStartX(const ClipMuscleConstant& constant);
xform GetRootStopX(const ClipMuscleConstant& constant);
bool HasMotionCurves(const ClipMuscleConstant& constant);
// The human pose at the clip's start (from its start values): the reference
// of additive humanoid clips.
void GetClipStartHumanPose(const ClipMuscleConstant& constant, const ValueDelta* startValues, HumanPose* pose);
bool HasRootCurves(const ClipMuscleConstant& constant);

// Copies the animated values into values and marks them in written;
// unanimated ones take their defaults, marked only when writeDefaults is set.
void WriteClipValues(const ValueArray& defaults, const ClipMuscleConstant& constant, const ClipOutput& output,
                     const ClipBindings& bindings, const ClipReferenceTable& references, ValueArray& values,
                     ValueArrayMask& written, bool writeDefaults);
// The start and stop values of the masked positions, quaternions, scales and
// floats, read as WriteClipValues reads the curves.
void GetClipStartStopValues(const ClipMuscleConstant& constant, const ClipBindings& bindings,
                            const ValueArrayMask& mask, ValueArray& start, ValueArray& stop);
// Additive clips: the masked values relative to the reference.
void SubtractReferenceValues(const ValueArray& reference, ValueArray& values, const ValueArrayMask& mask);
// Brings the end of a cycle onto its start: weight 0 changes nothing,
// weight 1 turns stop values into start values.
void ApplyLoopBlendValues(const ValueArray& start, const ValueArray& stop, ValueArray& values, float weight,
                          const ValueArrayMask& mask);
} // namespace animrt
