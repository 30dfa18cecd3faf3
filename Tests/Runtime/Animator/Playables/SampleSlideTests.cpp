// The sample data's "Slide" muscle clip played by a clip playable in a
// director graph of its own, its values written through the generic
// bindings to the sample's "Mover" transform.
#include "PlayableTestSupport.h"
#include "Runtime/Animation/AnimationClipBindingConstant.h"
#include "Runtime/Animation/GenericAnimationBindingCache.h"
#include "Runtime/ObjectModel/Objects/GameObject.h"
#include "Runtime/ObjectModel/Transforms/Transform.h"
#include "Tools/SampleData/Demo/DemoScene.h"

using namespace playabletest;

namespace
{
// Evaluates its root in the graph's phase and writes what the clip wrote.
class SlidePlayer : public DirectorPlayer
{
public:
    void GetPhaseCallbacks(std::vector<DirectorPhaseRequest>& out) override
    {
        out.push_back(DirectorPhaseRequest{&Evaluate, 2});
    }
    static void Evaluate(const std::vector<DirectorBindingEntry>& entries)
    {
        for (const DirectorBindingEntry& e : entries)
            static_cast<SlidePlayer*>(e.player)->EvaluateRoot(static_cast<AnimationPlayable*>(e.root));
    }
    void EvaluateRoot(AnimationPlayable* root)
    {
        root->FinishEvaluation(*context, *output);
        BeginPlayableEvaluation(*context, input, *output);
        root->Evaluate(*context, input, *output);
        EndPlayableEvaluation(*context, input, *output);
        animation::WriteFloatValues(bounds->data(), uint32_t(bounds->size()), output->m_Values->m_FloatValues.Get());
        ++evaluations;
    }
    const AnimationEvaluationContext* context = nullptr;
    AnimationEvaluationInput input;
    animrt::PlayableOutput* output = nullptr;
    std::vector<animation::BoundValue>* bounds = nullptr;
    int evaluations = 0;
};

class SampleSlideTest : public PlayableTest
{
protected:
    GameObject* NewMover()
    {
        auto* go = static_cast<GameObject*>(Produce(kClassIDGameObject, 0, kMemBaseObject, kCreateObjectInsertLocked));
        go->Reset();
        go->SetName(SampleDemo::kMover);
        AddComponentToGameObject(*go, kClassIDTransform);
        go->WakeAfterLoad(kAwakeMadeInCode);
        go->Activate();
        return go;
    }
};

TEST_F(SampleSlideTest, SlidePlaysThroughAClipPlayableOntoTheMoverTransform)
{
    auto* clip =
        static_cast<AnimationClip*>(Produce(kClassIDAnimationClip, 0, kMemAnimation, kCreateObjectInsertLocked));
    clip->SetName(SampleDemo::kSlideClip);
    clip->WakeAfterLoad(kAwakeMadeInCode);
    clip->SetMuscleClip(SampleDemo::MakeSlideMuscleClip);
    const animrt::ClipMuscleConstant* muscle = clip->GetMuscleClip();
    ASSERT_NE(muscle, nullptr);
    const animrt::ValueArrayConstant* values = muscle->m_Clip->m_Binding.Get();
    ASSERT_NE(values, nullptr);
    ASSERT_EQ(values->m_Count, 3u);

    // The clip's values are the three position components of its root.
    const dynamic_array<GenericBinding>& derived = clip->GetBindingConstant().genericBindings;
    ASSERT_EQ(derived.size(), 1u);
    EXPECT_EQ(derived[0].classID, kClassIDTransform);
    EXPECT_EQ(derived[0].attribute, uint32_t(kBindTransformPosition));
    EXPECT_EQ(derived[0].path, 0u);

    GameObject* mover = NewMover();
    animation::GenericAnimationBindingCache& cache = animation::GenericAnimationBindingCache::Get();
    cache.Reset();
    std::vector<animation::BoundValue> bounds(3);
    const char* const fields[] = {"m_LocalPosition.x", "m_LocalPosition.y", "m_LocalPosition.z"};
    for (int i = 0; i < 3; ++i)
    {
        GenericBinding binding = derived[0];
        binding.attribute = animation::BindingPathHash(fields[i]);
        ASSERT_EQ(animation::BindGenericBinding(cache, binding, *mover->GetTransform(), bounds[size_t(i)]),
                  animation::kBindResultFloat)
            << fields[i];
    }

    // The animator's context over the clip's own value set.
    static const int16_t kCurves[3] = {0, 1, 2};
    animrt::AnimationSetClip entry;
    entry.m_Clip = muscle;
    entry.m_Arrays[3] = const_cast<int16_t*>(kCurves);
    animrt::ValueArray* defaults = animrt::CreateValueArray(values, m_Allocator);
    animrt::PlayableOutput* output = animrt::CreatePlayableOutput(values, false, 0, false, m_Allocator);
    AnimationEvaluationContext slide;
    slide.m_Values = values;
    slide.m_DefaultValues = defaults;
    slide.m_Clips = &entry;
    slide.m_ClipCount = 1;

    AnimationClipPlayable* node = CreateAnimationPlayable<AnimationClipPlayable>();
    node->SetClip(clip);
    AnimationPlayable::BindTree(node, slide);
    SlidePlayer player;
    player.context = &slide;
    player.output = output;
    player.bounds = &bounds;
    player.Play(node, nullptr);

    DirectorManager& manager = DirectorManager::Get();
    struct Step
    {
        float x;
    };
    // A quarter second a frame: 0.75 between the keys at 0 and 0.5, 1.5 on
    // the middle key, 1.75 and then the clip's last key, 2.
    const Step steps[] = {{0.75f}, {1.5f}, {1.75f}, {2.0f}};
    for (const Step& step : steps)
    {
        manager.AdvanceFrameGraphsBy(0.25f, 0.25f);
        manager.RunPhase(2);
        EXPECT_NEAR(mover->GetTransform()->GetLocalPosition().x, step.x, 1e-5f);
        EXPECT_EQ(mover->GetTransform()->GetLocalPosition().y, 0.0f);
    }
    EXPECT_EQ(player.evaluations, 4);
    EXPECT_FLOAT_EQ(node->GetTime(), 1.0);

    player.Stop();
    manager.RunPhase(2);
    animrt::DestroyPlayableOutput(output, m_Allocator);
    animrt::DestroyValueArray(defaults, m_Allocator);
    cache.Reset();
}
} // namespace
