// The runner's animation requests over the runner's stand-in scene: how an
// entry plays on the character and its items, the rate that follows the
// speed, pause and resume, the cheer's fade-out, and the body's tint.
#include "Game/Runner/RunnerAnimationRequests.h"

#include "Game/Runner/RunnerController.h"
#include "Game/Runner/RunnerModelSetup.h"
#include "Game/Track/RegionManager.h"
#include "Platform/ScriptRuntime/Zelkor.h"
#include "ScriptingAPI/Graphics/Material.h"
#include "ScriptingAPI/Graphics/Renderer.h"
#include "ScriptingAPI/Particles/ParticleSystem.h"
#include "Tests/Game/Runner/AnimationWorld.h"
#include "Tests/Game/Runner/RunnerWorld.h"
#include "Tests/Game/Services/Core/FakeHierarchy.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

using Lines = std::vector<std::string>;
using OrvexEngine::Color;
using Quenmoor::AnimationEntry;
using Requests = Quenmoor::RunnerAnimationRequests;

// Counted in globals because an internal call is registered as a plain function, which has no test
// object to reach.
int g_ParticlePauses = 0;
int g_ParticlePlays = 0;
void PauseParticles(OrvexEngine::ParticleSystem*)
{
    ++g_ParticlePauses;
}
void PlayParticles(OrvexEngine::ParticleSystem*)
{
    ++g_ParticlePlays;
}

class RunnerAnimationRequestTest : public runnerworld::RunnerTest
{
protected:
    void SetUp() override
    {
        // The base goes first because it makes the runner. Collecting the states then gives the
        // runner the clips whose speeds it is to set.
        RunnerTest::SetUp();
        runner->CollectAllStates();
    }
    animationworld::StateRecord& Slot(int32_t slot)
    {
        return animationworld::State(runner->characterAnimation.Get(), "slot" + std::to_string(slot));
    }
    // An item with its own animation holding the named clips.
    Quenmoor::RendererGroup* AddItem(const std::vector<std::pair<std::string, float>>& clips)
    {
        OrvexEngine::Animation* animation = animationworld::MakeAnimation(clips);
        // The renderer sits on the animation's own object, and the group ties the two together.
        // Once it is in the runner's list, the item takes part in both the clips and the tint.
        auto* renderer = animation->get_gameObject()->AddComponent<OrvexEngine::Renderer>();
        auto* group = Quenmoor::RendererGroup::New(System::Array<OrvexEngine::Renderer*>::New({renderer}),
                                                   animation->get_gameObject(), nullptr, animation);
        runner->rendererGroups->Add(group);
        return group;
    }
    static AnimationEntry* Entry(const char* clip, const char* item)
    {
        // The first name is the clip for the character, the second the one for its items. An empty
        // name plays nothing on that side.
        return AnimationEntry::New(0, System::String::New(clip), System::String::New(item));
    }
};

TEST_F(RunnerAnimationRequestTest, AnEntryPlaysOnTheCharacterAndOnItsItemsAsAsked)
{
    struct Case
    {
        bool queued, crossFade;
        Lines calls;
    };
    // Slot 3 counts as already playing. Of the four ways to ask, only the plain play rewinds it
    // first, so that it starts over; the queued and blended ones leave its time alone.
    animationworld::SetPlaying("slot3", true);
    for (const Case& c :
         {Case{true, true, {"CrossFadeQueued slot3 0.2"}}, Case{true, false, {"PlayQueued slot3"}},
          Case{false, true, {"CrossFade slot3 0.2 4"}}, Case{false, false, {"Rewind slot3", "Play slot3 4"}}})
    {
        EXPECT_TRUE(Requests::PlaySlot(runner, 3, c.queued, c.crossFade, 0.2f));
        EXPECT_EQ(animationworld::TakeCalls(), c.calls) << c.queued << c.crossFade;
    }

    // Both names empty: nothing plays, and it still counts as played; no
    // entry at all is logged.
    EXPECT_TRUE(Requests::PlayAnimation(runner, Entry("", ""), false, false, 0.0f));
    EXPECT_TRUE(animationworld::Calls().empty());
    EXPECT_TRUE(ErrorLines().empty());
    // The error count tells the two cases apart: an entry with empty names is valid and silent,
    // while a null one returns false and logs once.
    EXPECT_FALSE(Requests::PlayAnimation(runner, nullptr, false, false, 0.0f));
    EXPECT_EQ(ErrorLines().size(), 1u);

    // The items play their clip, or the default run clip when they lack it;
    // the character's clip stays on the character.
    AddItem({{"board_jump", 1.0f}, {"slot0", 1.0f}});
    AddItem({{"slot0", 1.0f}});
    // The first item has the clip and blends into it; the second lacks it and gets slot0. The
    // character's name is empty, so two calls are all there are.
    EXPECT_TRUE(Requests::PlayAnimation(runner, Entry("", "board_jump"), false, true, 0.1f));
    EXPECT_EQ(animationworld::TakeCalls(), (Lines{"CrossFade board_jump 0.1 4", "CrossFade slot0 0.1 4"}));
}

TEST_F(RunnerAnimationRequestTest, TheRateFollowsTheSpeedAndTheJumpClipPlaysAtHalfOfIt)
{
    struct Case
    {
        float speed, rate;
    };
    // The rate is 0.75 + 0.25 * speed / 20, never above 1: speed 10 gives 0.875, and 40 gives 1 as
    // 20 does. Slot 1 runs at half of that, 0.4375 at speed 10.
    for (const Case& c : {Case{20.0f, 1.0f}, Case{10.0f, 0.875f}, Case{0.0f, 0.75f}, Case{40.0f, 1.0f}})
    {
        runner->speed = c.speed;
        Requests::SyncAnimationSpeed(runner);
        EXPECT_FLOAT_EQ(Slot(0).speed, c.rate) << c.speed;
        EXPECT_FLOAT_EQ(Slot(19).speed, c.rate) << c.speed;
        EXPECT_FLOAT_EQ(Slot(1).speed, 0.5f * c.rate) << c.speed;
    }
    EXPECT_EQ(runner->halfRateState, 1);
}

TEST_F(RunnerAnimationRequestTest, PauseFreezesEveryClipWhereItIsAndResumeTakesTheRateOfTheSpeed)
{
    runner->speed = 10.0f;
    Requests::SyncAnimationSpeed(runner);
    Slot(4).time = 0.4f;
    // The speed changes after the last sync, so the clips still run at 0.875 when paused. A resume
    // that put back saved rates would give 0.875, not the 1 expected below.
    runner->speed = 20.0f;
    runner->OnGamePaused();
    EXPECT_FALSE(runner->get_enabled());
    for (int32_t slot : {0, 1, 4, 19})
        EXPECT_EQ(Slot(slot).speed, 0.0f) << slot;
    // Pausing sets the speed to 0 and does not stop the clip, so its time stays and it goes on
    // from there.
    EXPECT_EQ(Slot(4).time, 0.4f);
    runner->OnGameResumed();
    EXPECT_TRUE(runner->get_enabled());
    EXPECT_EQ(Slot(4).speed, 1.0f);
    // The jump clip gets its half rate back on resuming too.
    EXPECT_EQ(Slot(1).speed, 0.5f);
}

TEST_F(RunnerAnimationRequestTest, PauseAndResumeTakeTheEffectParticlesAlong)
{
    // The calls are registered for the whole process, so a repeated run of this test must not add
    // them again.
    static bool s_Added = false;
    if (!s_Added)
    {
        s_Added = true;
        zelkor_add_internal_call("OrvexEngine.ParticleSystem::Internal_Pause",
                                 reinterpret_cast<const void*>(&PauseParticles));
        zelkor_add_internal_call("OrvexEngine.ParticleSystem::Internal_Play",
                                 reinterpret_cast<const void*>(&PlayParticles));
    }
    ASSERT_TRUE(runner->effects);
    OrvexEngine::GameObject* extra = fakehierarchy::Make("extra effect");
    extra->AddComponent<OrvexEngine::ParticleSystem>();
    // An object in this list is enough for the runner to find its particles when it pauses and
    // resumes.
    runner->effects->extraEffectObjects->Add(extra);
    // The counters outlive a single test, so they start from 0 here.
    g_ParticlePauses = g_ParticlePlays = 0;
    runner->OnGamePaused();
    EXPECT_EQ(g_ParticlePauses, 1);
    EXPECT_EQ(g_ParticlePlays, 0);
    runner->OnGameResumed();
    EXPECT_EQ(g_ParticlePlays, 1);
}

TEST_F(RunnerAnimationRequestTest, TheCheerIsBlendedOutAfterOneAndAHalfSeconds)
{
    runner->clipFadePending = true;
    runner->clipFadeTime = 0.0f;
    gameworld::SetDeltaTime(0.5f);
    // Three steps of 0.5 make exactly 1.5 seconds, and the fade is still waiting. It takes the
    // fourth step to start it, so reaching the limit is not enough.
    for (int32_t i = 0; i < 3; ++i)
        Requests::UpdateTimers(runner);
    EXPECT_TRUE(runner->clipFadePending);
    EXPECT_TRUE(animationworld::Calls().empty());
    Requests::UpdateTimers(runner);
    EXPECT_FALSE(runner->clipFadePending);
    // The clip is blended to weight 0 over 0.2 seconds, and the pending flag is cleared so that
    // this is asked for once.
    EXPECT_EQ(animationworld::TakeCalls(), (Lines{"Blend slot16 0 0.2"}));
}

TEST_F(RunnerAnimationRequestTest, TheTintFadesTheBodyAndItemsKeepingTheBodysAlpha)
{
    Quenmoor::RendererGroup* item = AddItem({{"slot0", 1.0f}});
    OrvexEngine::Material* body = runner->mainRenderer->get_material();
    OrvexEngine::Material* itemMaterial = (*item->renderers)[0]->get_material();
    // An alpha of 0.5 differs from the 1 of the fade's target colour, so the check can tell which
    // one was kept.
    Requests::SetBodyColor(runner, Color(1.0f, 1.0f, 1.0f, 0.5f));
    gameworld::SetDeltaTime(0.1f);
    Requests::StartTintFade(runner, Color(0.0f, 0.0f, 0.0f, 1.0f), 0.5f, 1.0f);
    // The step writes the colour for the progress it starts from, halfway from white to black at
    // 0.5, and then moves on by 0.1 to 0.6. The item gets the body's alpha as well.
    Requests::TintFadeStep(runner);
    for (OrvexEngine::Material* material : {body, itemMaterial})
    {
        const Color colour = runnerworld::ColoursSetOn(material).back();
        EXPECT_FLOAT_EQ(colour.r, 0.5f);
        EXPECT_FLOAT_EQ(colour.a, 0.5f);
    }
    EXPECT_FLOAT_EQ(runner->tintProgress, 0.6f);

    // Finished fades and the boost phase leave the colours alone.
    const size_t writes = runnerworld::ColoursSetOn(body).size();
    // During the boost the fade's progress still runs, from 0.6 to 0.7, but no colour is written.
    powerups->kind4Active = true;
    powerups->kind4Distance = 1000.0f;
    Requests::TintFadeStep(runner);
    EXPECT_FLOAT_EQ(runner->tintProgress, 0.7f);
    powerups->kind4Active = false;
    runner->tintProgress = 1.0f;
    Requests::TintFadeStep(runner);
    // An unchanged number of writes covers both steps: the one during the boost and the one on a
    // fade already at 1.
    EXPECT_EQ(runnerworld::ColoursSetOn(body).size(), writes);

    // At once, the region's shadow tint goes on every renderer.
    Requests::SetShadowTint(runner, true, true);
    EXPECT_EQ(runnerworld::ColoursSetOn(itemMaterial).back(), Quenmoor::RegionManager::GetShadowTint());
}

} // namespace
