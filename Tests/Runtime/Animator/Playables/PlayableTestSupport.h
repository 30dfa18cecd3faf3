/*
 * Sets up three float values with the defaults 100, 101 and 102, of which ramp clips drive the
 * first two. NewRampClip lists a clip in the shared context, NewClipPlayable puts it into a node,
 * and Evaluate runs a tree into the fixture's single output, which Value and Written then read. A
 * clip must be listed before its node is first bound, because binding looks it up in the context.
 * Evaluate leaves out the end step, so tests that depend on it call it themselves. Nodes belong to
 * the director, which TearDown resets before the values go.
 */
#pragma once
// Clips with muscle clips made in code, an evaluation context over their
// float values, and a probe node that records its evaluations.
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animator/Playables/AnimationPlayable.h"
#include "Runtime/Animator/Runtime/ValueBlending.h"
#include "Runtime/Director/Director.h"
#include "Runtime/ObjectModel/Objects/ObjectOperations.h"
#include "Tests/Common/ObjectModelHarness.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

namespace playabletest
{
using namespace animator;

// Copies the list into memory of the allocator and stores its length through the reference, so an
// array and its size field are filled by one call and cannot disagree.
template <class T> T* Place(animrt::Allocator& allocator, std::initializer_list<T> values, uint32_t& count)
{
    count = uint32_t(values.size());
    T* elements = allocator.ConstructArray<T>(count);
    uint32_t i = 0;
    for (const T& v : values)
        elements[i++] = v;
    return elements;
}

// Two dense float curves over one second: curve 0 from 0 to 10, curve 1
// from 4 to 8 (one frame a second).
inline animrt::ClipMuscleConstant* MakeRampMuscleClip(animrt::Allocator& allocator)
{
    using namespace animrt;
    // All parts come from the given allocator and are linked by pointers within it; nothing here
    // is freed one by one.
    ClipMuscleConstant* constant = allocator.Construct<ClipMuscleConstant>();
    Clip* clip = allocator.Construct<Clip>();
    ValueArrayConstant* binding = allocator.Construct<ValueArrayConstant>();
    constant->m_Clip.Set(clip);
    constant->m_StartTime = 0.0f;
    constant->m_StopTime = 1.0f;
    DenseClip& dense = clip->m_DenseClip;
    dense.m_CurveCount = 2;
    dense.m_FrameCount = 2;
    dense.m_SampleRate = 1.0f;
    // Samples are stored frame by frame, not curve by curve: 0 and 4 at time 0, then 10 and 8 at
    // time 1. The count must be curves times frames, here 2 * 2 = 4.
    dense.m_SampleArray.Set(Place<float>(allocator, {0, 4, 10, 8}, dense.m_SampleArraySize));
    binding->m_ValueArray.Set(
        Place<ValueConstant>(allocator, {{101, 0, kFloatType, 0}, {102, 0, kFloatType, 1}}, binding->m_Count));
    clip->m_Binding.Set(binding);
    // The first and last value of each curve, which have to agree with the samples above.
    constant->m_ValueArrayDelta.Set(Place<ValueDelta>(allocator, {{0, 10}, {4, 8}}, constant->m_ValueArrayDeltaCount));
    return constant;
}

class PlayableTest : public ::testing::Test
{
protected:
    // Further object classes a fixture needs (players are behaviours).
    virtual void AddClasses(std::vector<ExtraClass>& /*classes*/) {}

    void SetUp() override
    {
        // The extra classes are collected before the object model comes up, since it takes the
        // full list at once.
        std::vector<ExtraClass> classes = {ClassOf<AnimationClip>(&AnimationClip::InitializeClass)};
        AddClasses(classes);
        BringUpObjectModel(classes);
        // Three float values: the two curves, and one no clip animates.
        m_Values = animrt::CreateValueArrayConstant(animrt::kFloatType, 3, m_Allocator);
        m_Defaults = animrt::CreateValueArray(m_Values, m_Allocator);
        for (uint32_t i = 0; i < 3; ++i)
            m_Defaults->m_FloatValues[i] = 100.0f + float(i);
        m_Output = animrt::CreatePlayableOutput(m_Values, false, 0, false, m_Allocator);
        context.m_Values = m_Values;
        context.m_DefaultValues = m_Defaults;
    }
    void TearDown() override
    {
        // The nodes go first, while the clips they refer to still exist. The value layout goes
        // after the output and defaults that were created from it, and the object model last.
        DirectorManager::Get().Reset();
        animrt::DestroyPlayableOutput(m_Output, m_Allocator);
        animrt::DestroyValueArray(m_Defaults, m_Allocator);
        animrt::DestroyValueArrayConstant(m_Values, m_Allocator);
        TearDownObjectModel();
    }

    AnimationClip* NewRampClip()
    {
        auto* clip =
            static_cast<AnimationClip*>(Produce(kClassIDAnimationClip, 0, kMemAnimation, kCreateObjectInsertLocked));
        clip->WakeAfterLoad(kAwakeMadeInCode);
        clip->SetMuscleClip(MakeRampMuscleClip);
        m_Entries.push_back(animrt::AnimationSetClip());
        m_Entries.back().m_Clip = clip->GetMuscleClip();
        m_Entries.back().m_Arrays[3] = const_cast<int16_t*>(kFloatList);
        // Adding an entry may move the vector's storage, so the context gets the pointer and count
        // anew each time.
        context.m_Clips = m_Entries.data();
        context.m_ClipCount = uint32_t(m_Entries.size());
        return clip;
    }
    // The clip may be null. The time set here becomes the previous time as soon as a test calls
    // SetTime again, which is how tests make a range or a displacement.
    AnimationClipPlayable* NewClipPlayable(AnimationClip* clip, double time)
    {
        auto* node = CreateAnimationPlayable<AnimationClipPlayable>();
        node->SetClip(clip);
        node->SetTime(time);
        return node;
    }
    animrt::PlayableOutput& Evaluate(AnimationPlayable* root)
    {
        AnimationPlayable::BindTree(root, context);
        // Finishing comes before beginning, because it works on what the last evaluation left in
        // the output, such as a pose to capture. The begin step then clears the written flags.
        root->FinishEvaluation(context, *m_Output);
        BeginPlayableEvaluation(context, input, *m_Output);
        root->Evaluate(context, input, *m_Output);
        return *m_Output;
    }
    // Returns whatever the storage holds, even if the last evaluation did not write it; Written
    // tells the two apart.
    float Value(uint32_t i) const { return m_Output->m_Values->m_FloatValues[i]; }
    bool Written(uint32_t i) const { return m_Output->m_Mask->m_FloatValues[i] != 0; }

    // Value i reads curve i; value 2 is not animated.
    static constexpr int16_t kFloatList[3] = {0, 1, -1};
    animrt::KinetraAllocator m_Allocator{kMemAnimation};
    animrt::ValueArrayConstant* m_Values = nullptr;
    animrt::ValueArray* m_Defaults = nullptr;
    animrt::PlayableOutput* m_Output = nullptr;
    std::vector<animrt::AnimationSetClip> m_Entries = std::vector<animrt::AnimationSetClip>(0);
    AnimationEvaluationContext context;
    AnimationEvaluationInput input;
};

// Writes its value into float 0 and records what it was handed.
class ProbePlayable : public AnimationPlayable
{
public:
    void Evaluate(const AnimationEvaluationContext&, const AnimationEvaluationInput&,
                  animrt::PlayableOutput& output) override
    {
        ++evaluations;
        lastOutput = &output;
        output.m_Values->m_FloatValues[0] = value;
        // Without the flag a mixer would take the value as not written and leave it out of the
        // blend.
        output.m_Mask->m_FloatValues[0] = 1;
    }
    float value = 0.0f;
    int evaluations = 0;
    // Kept for comparing addresses only; a mixer's separate output need not outlive the
    // evaluation.
    const animrt::PlayableOutput* lastOutput = nullptr;
};

inline ProbePlayable* NewProbe(float value)
{
    auto* probe = new ProbePlayable();
    // Queued with the director, which owns the node from here on, so tests do not delete it.
    DirectorManager::Get().QueueCreated(probe);
    probe->value = value;
    return probe;
}

// A clip node steps by time minus previous, and only if the counter differs from the last one it
// saw, so each new frame needs a new counter.
inline DirectorFrameData Frame(int32_t counter, double previous, double time)
{
    DirectorFrameData frame;
    frame.frameCounter = counter;
    frame.previousTime = previous;
    frame.time = time;
    return frame;
}
} // namespace playabletest
