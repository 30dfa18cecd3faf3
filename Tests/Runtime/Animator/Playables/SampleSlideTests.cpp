// The sample data's "Slide" muscle clip played by a clip playable in a
// director graph of its own, its values written through the generic
// bindings to the sample's "Mover" transform.
#include "PlayableTestSupport.h"
#include "Runtime/Animation/AnimationClipBindingConstant.h"
#include "Runtime/Animation/AnimatorGenericBindings.h"
#include "Runtime/ObjectModel/Objects/GameObject.h"
#include "Runtime/ObjectModel/Transforms/Transform.h"
#include "Tools/SampleData/Demo/DemoScene.h"

using namespace playabletest;

namespace
{
// Evaluates its root in the graph's phase and writes what the clip wrote.
class SlidePlayer : public DirectorPlayer
{
    // The number is the class ID by which the test produces the player later on.
    ORVEX_OBJECT_CLASS(SlidePlayer, DirectorPlayer, 350)
public:
    void GetPhaseCallbacks(std::vector<DirectorPhaseRequest>& out) override
    {
        // Phase 2 is the one the test runs by hand, so each run leads to one call of Evaluate for
        // the bound entries.
        out.push_back(DirectorPhaseRequest{&Evaluate, 2});
    }
    // The casts rest on how this test plays: the callback is registered by SlidePlayer itself, and
    // the root handed to Play is a clip playable.
    static void Evaluate(const std::vector<DirectorBindingEntry>& entries)
    {
        for (const DirectorBindingEntry& e : entries)
            static_cast<SlidePlayer*>(e.player)->EvaluateRoot(static_cast<AnimationPlayable*>(e.root));
    }
    // Runs the full sequence around one evaluation. The end step has to precede the writing,
    // because it gives defaults to values the clip left out, and the writers receive the whole
    // value array. The tree must be bound beforehand, as no binding happens here.
    void EvaluateRoot(AnimationPlayable* tree)
    {
        tree->FinishEvaluation(*context, *output);
        BeginPlayableEvaluation(*context, input, *output);
        tree->Evaluate(*context, input, *output);
        EndPlayableEvaluation(*context, input, *output);
        // The clip animates the root's own position: no root motion applied.
        animation::WriteTransformValues(*bindings, *output->m_Values, root);
        animation::WriteRootTransformValues(*bindings, *output->m_Values, *root, false);
        // Comes after both writers, so that their changes to the transform are passed on together.
        animation::FlushTransformChanges(*root);
        ++evaluations;
    }
    // The pointers are borrowed: the test fills them before Play and keeps what they point to
    // alive until the player has stopped.
    const AnimationEvaluationContext* context = nullptr;
    AnimationEvaluationInput input;
    animrt::PlayableOutput* output = nullptr;
    const animation::ControllerBindings* bindings = nullptr;
    Transform* root = nullptr;
    int evaluations = 0;
};

class SampleSlideTest : public PlayableTest
{
protected:
    // The player can be produced by its ID only if its class is registered when SetUp brings up
    // the object model.
    void AddClasses(std::vector<ExtraClass>& classes) override { classes.push_back(ClassOf<SlidePlayer>()); }

    GameObject* NewMover()
    {
        auto* go = static_cast<GameObject*>(Produce(kClassIDGameObject, 0, kMemBaseObject, kCreateObjectInsertLocked));
        go->Reset();
        go->SetName(SampleDemo::kMover);
        // The transform is added before the object is woken and activated; the test later takes it
        // as the root of the bindings.
        AddComponentToGameObject(*go, kClassIDTransform);
        go->WakeAfterLoad(kAwakeMadeInCode);
        go->Activate();
        return go;
    }
};

// Follows the values along the whole path: muscle clip, derived bindings, clip node, output, and
// the transform. The director's clock drives it, so no time is set on the node by hand.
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
    // Three float values make up one position binding, not three. Path 0 stands for the root
    // itself, so the clip moves the object it is bound to and not a child.
    ASSERT_EQ(derived.size(), 1u);
    EXPECT_EQ(derived[0].classID, kClassIDTransform);
    EXPECT_EQ(derived[0].attribute, uint32_t(kBindTransformPosition));
    EXPECT_EQ(derived[0].path, 0u);

    // The animator's bindings of its one clip on the mover.
    GameObject* mover = NewMover();
    Transform& root = *mover->GetTransform();
    AnimationClip* clips[] = {clip};
    animation::AnimationSetBindings* set = animation::CreateAnimationSetBindings(clips, 1, nullptr, m_Allocator);
    ASSERT_NE(set, nullptr);
    ASSERT_NE(set->m_AnimationSet, nullptr);
    animation::ControllerBindings* bindings =
        animation::GenerateControllerBindings(*set, root, nullptr, nullptr, false, m_Allocator);
    ASSERT_NE(bindings, nullptr);
    EXPECT_TRUE(animation::HasRootTransformBinding(*bindings, false));
    // Fills the defaults that the context below points to, so it has to run before the first
    // evaluation.
    animation::ReadDefaultValues(*bindings, nullptr, false);

    // The layout comes from the animation set and not from the clip alone, because the clip
    // entries and bindings used below were made for the set's values.
    const animrt::ValueArrayConstant* setValues = set->m_AnimationSet->m_DynamicFullValuesConstant;
    animrt::PlayableOutput* output = animrt::CreatePlayableOutput(setValues, false, 0, false, m_Allocator);
    AnimationEvaluationContext slide;
    // The context only points into the set and the bindings, so both have to stay alive as long as
    // the graph is run.
    slide.m_Values = setValues;
    slide.m_DefaultValues = bindings->m_ValueData.m_DefaultValues;
    slide.m_Clips = set->m_AnimationSet->m_ClipConstant;
    slide.m_ClipCount = set->m_AnimationSet->m_ClipCount;

    AnimationClipPlayable* node = CreateAnimationPlayable<AnimationClipPlayable>();
    node->SetClip(clip);
    // Bound once here, since the player evaluates the tree without binding it.
    AnimationPlayable::BindTree(node, slide);
    auto& player = *static_cast<SlidePlayer*>(Produce(350, 0, kMemBaseObject, kCreateObjectInsertLocked));
    player.context = &slide;
    player.output = output;
    player.bindings = bindings;
    player.root = &root;
    // Started last, when all the player's pointers are set, as the phase callback uses them
    // unchecked.
    player.Play(node, nullptr);

    DirectorManager& manager = DirectorManager::Get();
    // A quarter second a frame: 0.75 between the keys at 0 and 0.5, 1.5 on
    // the middle key, 1.75, and then the clip's last key, 2.
    for (const float x : {0.75f, 1.5f, 1.75f, 2.0f})
    {
        // The clock moves before the phase is run, so the first evaluation samples 0.25 s and not
        // 0. The keys rise by 1.5 in the first half second and by 0.5 in the second, which gives
        // steps of 0.75 and then 0.25.
        manager.AdvanceFrameGraphsBy(0.25f, 0.25f);
        manager.RunPhase(2);
        EXPECT_NEAR(root.GetLocalPosition().x, x, 1e-5f);
        EXPECT_EQ(root.GetLocalPosition().y, 0.0f);
        EXPECT_EQ(root.GetLocalPosition().z, 0.0f);
    }
    // One evaluation for each of the four frames, and four quarter seconds bring the node's clock
    // to 1.
    EXPECT_EQ(player.evaluations, 4);
    EXPECT_FLOAT_EQ(node->GetTime(), 1.0);

    // The player stops while the output and bindings it points to still exist, and the phase runs
    // once more before they are freed. The set is destroyed last, as the bindings were generated
    // from it.
    player.Stop();
    manager.RunPhase(2);
    animrt::DestroyPlayableOutput(output, m_Allocator);
    animation::DestroyControllerBindings(bindings, m_Allocator);
    animation::DestroyAnimationSetBindings(set, m_Allocator);
}
} // namespace
