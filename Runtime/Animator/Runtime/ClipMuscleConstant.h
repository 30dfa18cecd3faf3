#pragma once
// The clip's run-time form for the Animator: its curves sampled into
// streamed, dense and constant parts with the declaration of the values they
// produce, the humanoid deltas and start transforms, timing and looping
// settings, and the table from humanoid names to curves. A relocatable block
// kept in the clip's ChainedAllocator and read-only once read. The records
// and their inline helpers serve the Animator's sampling too; the transfers
// and checks serve the clip that owns the block.
#include <cstdint>
#include <string>

#include "Runtime/Animator/Runtime/BlobData.h"
#include "Runtime/Animator/Runtime/HumanPose.h"
#include "Runtime/Animator/Runtime/ValueArray.h"

namespace animrt
{
constexpr int kClipIndexSlotCount = 155;

// Key frames of words: time, key count k, then k keys of (curve, c0..c3).
struct StreamedClip
{
    uint32_t dataSize = 0;
    OffsetPtr<uint32_t> data;
    uint32_t curveCount = 0;
    static const char* GetTypeString() { return "StreamedClip"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
};

// m_FrameCount frames of m_CurveCount floats, frame after frame.
struct DenseClip
{
    int32_t m_FrameCount = 0;
    uint32_t m_CurveCount = 0;
    float m_SampleRate = 0;
    float m_BeginTime = 0;
    uint32_t m_SampleArraySize = 0;
    OffsetPtr<float> m_SampleArray;
    static const char* GetTypeString() { return "DenseClip"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
};

struct ConstantClip
{
    uint32_t dataSize = 0;
    OffsetPtr<float> data;
    static const char* GetTypeString() { return "ConstantClip"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
};

// Curves are numbered streamed first, then dense, then constant.
struct Clip
{
    StreamedClip m_StreamedClip;
    DenseClip m_DenseClip;
    ConstantClip m_ConstantClip;
    OffsetPtr<ValueArrayConstant> m_Binding;
    static const char* GetTypeString() { return "Clip"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
};

struct ValueDelta
{
    float m_Start = 0;
    float m_Stop = 0;
    static const char* GetTypeString() { return "ValueDelta"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
};

struct alignas(16) ClipMuscleConstant
{
    ClipMuscleConstant()
    {
        HumanPoseInit(&m_DeltaPose);
        for (int32_t& entry : m_IndexArray.m_Data)
            entry = -1;
    }

    HumanPose m_DeltaPose;
    xform m_StartX;
    xform m_LeftFootStartX;
    xform m_RightFootStartX;
    float4 m_AverageSpeed;
    OffsetPtr<Clip> m_Clip;
    float m_StartTime = 0;
    float m_StopTime = 1;
    float m_OrientationOffsetY = 0;
    float m_Level = 0;
    float m_CycleOffset = 0;
    float m_AverageAngularSpeed = 0;
    staticvector<int32_t, kClipIndexSlotCount> m_IndexArray;
    uint32_t m_ValueArrayDeltaCount = 0;
    OffsetPtr<ValueDelta> m_ValueArrayDelta;
    bool m_Mirror = false;
    bool m_LoopTime = false;
    bool m_LoopBlend = false;
    bool m_LoopBlendOrientation = false;
    bool m_LoopBlendPositionY = false;
    bool m_LoopBlendPositionXZ = false;
    bool m_KeepOriginalOrientation = false;
    bool m_KeepOriginalPositionY = true;
    bool m_KeepOriginalPositionXZ = false;
    bool m_HeightFromFeet = false;

    static const char* GetTypeString() { return "ClipMuscleConstant"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
};

// Streamed + dense + constant curves; 0 without a Clip.
inline uint32_t GetClipCurveCount(const Clip& clip)
{
    return clip.m_StreamedClip.curveCount + clip.m_DenseClip.m_CurveCount +
           (clip.m_ConstantClip.data.IsNull() ? 0u : clip.m_ConstantClip.dataSize);
}
inline uint32_t GetClipCurveCount(const ClipMuscleConstant& constant)
{
    const Clip* clip = constant.m_Clip.Get();
    return clip == nullptr ? 0u : GetClipCurveCount(*clip);
}

// Refuses what sampling would read out of bounds: index entries at or past
// the curve count, deltas or bindings of another count than the curves, a
// dense table shorter than its frames, streamed keys naming no streamed
// curve. The reason in error.
bool ValidateClipMuscleConstant(const ClipMuscleConstant& constant, std::string* error);

// The owner's "m_MuscleClipSize" and "m_MuscleClip". A read reserves the
// stored size, places the block in allocator and refuses bad data: then
// constant is null, the chain released and one error naming owner logged.
// A write of a null constant writes the defaults.
template <class TransferFunction>
bool TransferClipMuscleBlock(TransferFunction& transfer, uint32_t& size, ClipMuscleConstant*& constant,
                             ChainedAllocator& allocator, const char* owner);

// The bytes the block takes when read into a fresh ChainedAllocator: what
// an owner stores in "m_MuscleClipSize".
uint32_t MeasureClipMuscleConstantBlock(ClipMuscleConstant& constant);
} // namespace animrt
