// A touch input frame with ten moving touches, two handlers and four block
// zones beside a loop reading the same ten touches from the engine's table;
// and 200 sound faders stepped, in the middle of their fades and holding
// their volume, beside 200 volume writes. The touches go through the touch pool as the shell feeds
// them, once; the engine comes from the track benchmarks' rig (one engine
// a program). Targets: the touch frame within 4x of the reads, the faders
// within 2x of the writes.
#include "Game/Settings/Input/TouchInput.h"
#include "Game/Settings/Sounds/SoundFader.h"
#include "Game/Settings/Support/NamedPrefabPool.h"

#include "Runtime/Platform/iOS/TouchPool.h"
#include "ScriptingAPI/Audio/Audio.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Input.h"
#include "Tests/Common/TouchFeed.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace benchgame
{
bool EnsureTrackEngine();
} // namespace benchgame

namespace
{

namespace api = OrvexEngine;
using api::Vector2;
using Quenmoor::TouchInput;
using Quenmoor::TouchResponse;

constexpr int32_t kTouches = 10;
constexpr int32_t kZones = 4;
constexpr int32_t kFaders = 200;

TouchResponse PassOn(int32_t, Vector2, int32_t)
{
    return TouchResponse::Continue;
}
TouchResponse AlsoPassOn(int32_t, Vector2, int32_t)
{
    return TouchResponse::Continue;
}

TouchInput* MakeTouches()
{
    static TouchInput* s_Input = nullptr;
    if (s_Input)
        return s_Input;
    if (!benchgame::EnsureTrackEngine())
        return nullptr;
    auto* input = zelkor::New<api::GameObject>(ZSTR("BenchTouch"))->AddComponent<TouchInput>();
    input->maxTouches = kTouches;
    input->Initialize();
    input->SetTouchEnabled(true);
    input->AddTouchHandler(TouchInput::TouchHandler::Bind(&PassOn));
    input->AddTouchHandler(TouchInput::TouchHandler::Bind(&AlsoPassOn));
    for (int32_t i = 0; i < kZones; ++i)
    {
        auto* zone = zelkor::New<api::GameObject>(ZSTR("BenchZone"))->AddComponent<Quenmoor::InputBlockZone>();
        // Off, so that no frame starts it: its rectangle is set here.
        zone->set_enabled(false);
        const float left = 1000.0f + 100.0f * static_cast<float>(i);
        zone->bottomLeft = api::Vector3(left, 0.0f, 0.0f);
        zone->bottomRight = api::Vector3(left + 50.0f, 0.0f, 0.0f);
        zone->topLeft = api::Vector3(left, 50.0f, 0.0f);
        input->RegisterBlockZone(zone);
    }
    // Ten fingers down and moving in the published table.
    ResetTouchPool();
    static TouchFeed* s_Feed = new TouchFeed(320.0f, 480.0f);
    for (int32_t finger = 0; finger < kTouches; ++finger)
        s_Feed->Begin(finger, 20.0f + 25.0f * static_cast<float>(finger), 100.0f);
    s_Feed->Frame();
    input->ProcessInput();
    for (int32_t finger = 0; finger < kTouches; ++finger)
        s_Feed->Move(finger, 20.0f + 25.0f * static_cast<float>(finger), 104.0f);
    s_Feed->Frame();
    if (api::Input::get_touchCount() != kTouches)
        return nullptr;
    s_Input = input;
    return input;
}

void TouchInput_FrameOfTenMovingTouchesTwoHandlersFourZones(benchmark::State& state)
{
    TouchInput* input = MakeTouches();
    if (!input)
    {
        state.SkipWithError("no engine or no touches");
        return;
    }
    for (auto _ : state)
        input->ProcessInput();
    state.SetItemsProcessed(state.iterations() * kTouches);
}
BENCHMARK(TouchInput_FrameOfTenMovingTouchesTwoHandlersFourZones);

void TouchInput_BareReadsOfTheSameTenTouches(benchmark::State& state)
{
    if (!MakeTouches())
    {
        state.SkipWithError("no engine or no touches");
        return;
    }
    for (auto _ : state)
        for (int32_t i = 0; i < api::Input::get_touchCount(); ++i)
        {
            api::Touch touch = api::Input::GetTouch(i);
            benchmark::DoNotOptimize(touch);
        }
    state.SetItemsProcessed(state.iterations() * kTouches);
}
BENCHMARK(TouchInput_BareReadsOfTheSameTenTouches);

struct Faders
{
    std::vector<Quenmoor::SoundFader*> faders;
    std::vector<api::AudioSource*> sources;
};

// Mid-fade (every step reads the clock and moves the volume) or holding
// their volume (every step writes it again).
Faders* MakeFaders(bool fading)
{
    static Faders* s_Faders[2] = {nullptr, nullptr};
    if (s_Faders[fading])
        return s_Faders[fading];
    if (!benchgame::EnsureTrackEngine())
        return nullptr;
    auto* made = new Faders();
    for (int32_t i = 0; i < kFaders; ++i)
    {
        auto* object = zelkor::New<api::GameObject>(ZSTR("BenchSound"));
        auto* item = object->AddComponent<Quenmoor::PooledItem>();
        item->inUse = true;
        made->sources.push_back(object->AddComponent<api::AudioSource>());
        auto* fader = object->AddComponent<Quenmoor::SoundFader>();
        fader->set_enabled(false); // stepped here, not by the frames
        fader->Init();
        fader->Restart();
        fader->currentVolume = 1.0f;
        // A fade that lasts the whole run, or one at its end already.
        fader->FadeTo(fading ? 0.0f : 1.0f, 1.0e6f, false);
        made->faders.push_back(fader);
    }
    s_Faders[fading] = made;
    return made;
}

// The 200 faders stepped once an iteration, mid-fade or holding their volume.
void StepFaders(benchmark::State& state, bool fading)
{
    Faders* made = MakeFaders(fading);
    if (!made)
    {
        state.SkipWithError("no engine");
        return;
    }
    for (auto _ : state)
        for (Quenmoor::SoundFader* fader : made->faders)
            fader->Update();
    state.SetItemsProcessed(state.iterations() * kFaders);
}

void SoundFader_Step200FadingFaders(benchmark::State& state)
{
    StepFaders(state, true);
}
BENCHMARK(SoundFader_Step200FadingFaders);

void SoundFader_Step200HoldingFaders(benchmark::State& state)
{
    StepFaders(state, false);
}
BENCHMARK(SoundFader_Step200HoldingFaders);

void SoundFader_Bare200VolumeWrites(benchmark::State& state)
{
    Faders* made = MakeFaders(true);
    if (!made)
    {
        state.SkipWithError("no engine");
        return;
    }
    float volume = 0.5f;
    for (auto _ : state)
    {
        for (api::AudioSource* source : made->sources)
            source->set_volume(volume);
        volume = volume > 0.9f ? 0.1f : volume + 0.001f;
    }
    state.SetItemsProcessed(state.iterations() * kFaders);
}
BENCHMARK(SoundFader_Bare200VolumeWrites);

} // namespace
