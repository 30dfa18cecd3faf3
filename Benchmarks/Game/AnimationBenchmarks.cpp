// 100,000 frames of the character animation controller's running blend (the
// run cycle among four run clips and the lean pair, the lean swinging from
// left to right) on an animation of 20 slot states, beside the same
// AnimationState weight and enabled writes done directly: three states a
// frame. The engine comes from the track benchmarks' rig (one engine a
// program); its fixture's one clip is added under the 20 slot names.
// Target: the blend within 2x of the direct writes.
#include "Game/Runner/CharacterAnimationController.h"

#include "ScriptingAPI/Animation/Animation.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Resources.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <vector>

namespace benchgame
{
bool EnsureTrackEngine();
} // namespace benchgame

namespace
{

namespace api = OrvexEngine;
using Quenmoor::AnimationEntry;
using Quenmoor::CharacterAnimationController;

constexpr int32_t kFrames = 100000;
constexpr int32_t kSlots = 20;

struct Blend
{
    api::Animation* animation = nullptr;
    CharacterAnimationController* controller = nullptr;
    std::vector<api::AnimationState*> states;
};

Blend* MakeBlend()
{
    static Blend* s_Blend = nullptr;
    if (s_Blend)
        return s_Blend;
    if (!benchgame::EnsureTrackEngine())
        return nullptr;
    auto* clip = zelkor::As<api::AnimationClip>(api::Resources::LoadByPath(ZSTR("Clips/Run")));
    if (!clip)
        return nullptr;
    auto* object = zelkor::New<api::GameObject>(ZSTR("Character"));
    auto* blend = new Blend();
    blend->animation = object->AddComponent<api::Animation>();
    auto* list = System::Collections::Generic::List<AnimationEntry*>::New();
    for (int32_t slot = 0; slot < kSlots; ++slot)
    {
        System::String* name = System::String::New("slot" + std::to_string(slot));
        blend->animation->AddClip(clip, name);
        list->Add(AnimationEntry::New(slot, name, nullptr));
        blend->states.push_back(blend->animation->get_Item(name));
    }
    blend->controller = object->AddComponent<CharacterAnimationController>();
    blend->controller->Initialise(blend->animation, list);
    if (blend->controller->runCount != 4)
        return nullptr;
    s_Blend = blend;
    return s_Blend;
}

float LeanAt(int32_t frame)
{
    return std::sin(static_cast<float>(frame) * 0.01f);
}

void CharacterAnimation_RunBlend100000Frames(benchmark::State& state)
{
    Blend* blend = MakeBlend();
    if (!blend)
    {
        state.SkipWithError("no engine or clip");
        return;
    }
    CharacterAnimationController* controller = blend->controller;
    controller->StartRunning();
    for (auto _ : state)
    {
        for (int32_t frame = 0; frame < kFrames; ++frame)
        {
            controller->SetLean(LeanAt(frame));
            controller->LateUpdate();
        }
        benchmark::DoNotOptimize(controller->runTimer);
    }
    state.SetItemsProcessed(state.iterations() * kFrames);
}
BENCHMARK(CharacterAnimation_RunBlend100000Frames)->Unit(benchmark::kMillisecond);

void CharacterAnimation_DirectWeightWrites100000Frames(benchmark::State& state)
{
    Blend* blend = MakeBlend();
    if (!blend)
    {
        state.SkipWithError("no engine or clip");
        return;
    }
    api::AnimationState* left = blend->states[11];
    api::AnimationState* right = blend->states[12];
    api::AnimationState* centre = blend->states[0];
    for (auto _ : state)
    {
        for (int32_t frame = 0; frame < kFrames; ++frame)
        {
            const float lean = LeanAt(frame);
            const float l = lean < 0.0f ? -lean : 0.0f;
            const float r = lean > 0.0f ? lean : 0.0f;
            left->set_weight(l);
            left->set_enabled(l > 0.0f);
            right->set_weight(r);
            right->set_enabled(r > 0.0f);
            centre->set_weight(1.0f - l - r);
            centre->set_enabled(true);
        }
    }
    state.SetItemsProcessed(state.iterations() * kFrames);
}
BENCHMARK(CharacterAnimation_DirectWeightWrites100000Frames)->Unit(benchmark::kMillisecond);

} // namespace
