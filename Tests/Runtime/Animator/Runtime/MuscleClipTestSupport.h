/*
 * Builds a complete muscle clip block in memory from plain vectors. A test packs its streamed keys
 * into words with AppendFrame, fills a DenseCurves and passes both with the constants to
 * MakeMuscleClip, which copies them into the allocator through PlaceArray. The finished block
 * therefore does not depend on the vectors it was made from.
 */
#pragma once
// Muscle clips made in code: streamed, dense and constant curves, the value
// list and the start/stop deltas, placed in an allocator as a read would.
#include <cstring>
#include <initializer_list>
#include <vector>

#include "Runtime/Animator/Runtime/BuiltInValueNames.h"
#include "Runtime/Animator/Runtime/ClipMuscleConstant.h"

namespace muscletest
{
struct DenseCurves
{
    // The counts are copied as given and not compared with samples, whose own length becomes
    // m_SampleArraySize.
    uint32_t curveCount = 0;
    int32_t frameCount = 0;
    float sampleRate = 0;
    float beginTime = 0;
    std::vector<float> samples;
};

// One streamed key frame: time and (curve, c0, c1, c2, c3) keys.
struct StreamKey
{
    uint32_t curve;
    float c0, c1, c2, c3;
};

// A frame takes 2 + 5 * keys words: the time, the key count, then the curve index and four
// coefficients of each key. Two keys make 12 words. Frames lie in the order of the calls.
inline void AppendFrame(std::vector<uint32_t>& words, float time, std::initializer_list<StreamKey> keys)
{
    auto bits = [](float value)
    {
        uint32_t word;
        // Keeps the bit pattern, where a cast would convert the value: 1.0f becomes 0x3F800000,
        // not 1.
        std::memcpy(&word, &value, 4);
        return word;
    };
    words.push_back(bits(time));
    words.push_back(uint32_t(keys.size()));
    for (const StreamKey& key : keys)
    {
        words.push_back(key.curve);
        words.push_back(bits(key.c0));
        words.push_back(bits(key.c1));
        words.push_back(bits(key.c2));
        words.push_back(bits(key.c3));
    }
}

template <class T>
void PlaceArray(animrt::Allocator& allocator, const std::vector<T>& values, uint32_t& count,
                animrt::OffsetPtr<T>& pointer)
{
    // Count and pointer are set together from the same vector, so they cannot disagree.
    count = uint32_t(values.size());
    T* elements = allocator.ConstructArray<T>(count);
    for (uint32_t i = 0; i < count; ++i)
        elements[i] = values[i];
    pointer.Set(elements);
}

// A block with every part set; bindings default to one float value per
// curve (ID 1000 + curve) and deltas to zeros.
inline animrt::ClipMuscleConstant* MakeMuscleClip(animrt::Allocator& allocator, const std::vector<uint32_t>& stream,
                                                  uint32_t streamedCurves, const DenseCurves& dense,
                                                  const std::vector<float>& constants,
                                                  std::vector<animrt::ValueConstant> values = {},
                                                  std::vector<animrt::ValueDelta> deltas = {})
{
    using namespace animrt;
    ClipMuscleConstant* constant = allocator.Construct<ClipMuscleConstant>();
    Clip* clip = allocator.Construct<Clip>();
    constant->m_Clip.Set(clip);
    PlaceArray(allocator, stream, clip->m_StreamedClip.dataSize, clip->m_StreamedClip.data);
    clip->m_StreamedClip.curveCount = streamedCurves;
    clip->m_DenseClip.m_CurveCount = dense.curveCount;
    clip->m_DenseClip.m_FrameCount = dense.frameCount;
    clip->m_DenseClip.m_SampleRate = dense.sampleRate;
    clip->m_DenseClip.m_BeginTime = dense.beginTime;
    PlaceArray(allocator, dense.samples, clip->m_DenseClip.m_SampleArraySize, clip->m_DenseClip.m_SampleArray);
    PlaceArray(allocator, constants, clip->m_ConstantClip.dataSize, clip->m_ConstantClip.data);
    // Curves are numbered streamed first, then dense, then constant: 2 + 3 + 1 curves give the
    // default IDs 1000 to 1005.
    const uint32_t total = streamedCurves + dense.curveCount + uint32_t(constants.size());
    if (values.empty())
        for (uint32_t i = 0; i < total; ++i)
            values.push_back(ValueConstant{1000 + i, ValueNameID("Value"), kFloatType, i});
    // An empty list means "use the default", so a caller cannot ask for zero deltas while the clip
    // has curves.
    if (deltas.empty())
        deltas.resize(total);
    ValueArrayConstant* binding = allocator.Construct<ValueArrayConstant>();
    PlaceArray(allocator, values, binding->m_Count, binding->m_ValueArray);
    clip->m_Binding.Set(binding);
    PlaceArray(allocator, deltas, constant->m_ValueArrayDeltaCount, constant->m_ValueArrayDelta);
    return constant;
}
} // namespace muscletest
