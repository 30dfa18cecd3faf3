// 10,000 frames of the sound manager's Update with every loop source playing
// (the ride loops forced, the runner holding effects 3, 4, 7 and 8) and six
// fades running (the four loop channels and the two ambient channels, their
// fades too long to end), beside 10,000 frames of the same number of bare
// audio-source volume sets (the six fades' and the two boost loops').
// The engine comes from the track benchmarks' rig (one engine a program).
// Target: the Update within 2x of the bare sets.
#include "Game/Content/Sound/GameSoundManager.h"
#include "Game/Data/SeamJournal.h"
#include "Game/Flow/QMGameRunner.h"
#include "Game/Runner/RunnerController.h"
#include "Game/Runner/RunnerPowerupState.h"
#include "Game/Settings/Session/GameRegistry.h"

#include "ScriptingAPI/Audio/Audio.h"
#include "ScriptingAPI/Core/GameObject.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace benchgame
{
bool EnsureTrackEngine();
} // namespace benchgame

namespace
{

namespace api = OrvexEngine;
using Quenmoor::GameSoundManager;

constexpr int32_t kFrames = 10000;
constexpr int32_t kVolumeSetsPerFrame = 8;

// The eight sources whose volumes Update sets each frame: the six faded
// channels' and the two boost loops'.
std::vector<api::AudioSource*> g_VolumeSources;

GameSoundManager* MakeManager()
{
    static GameSoundManager* s_Sound = nullptr;
    if (s_Sound)
        return s_Sound;
    if (!benchgame::EnsureTrackEngine())
        return nullptr;
    Quenmoor::SeamJournal::SetRecording(false);
    auto* game = zelkor::New<api::GameObject>(ZSTR("Game"))->AddComponent<Quenmoor::QMGameRunner>();
    auto* body = zelkor::New<api::GameObject>(ZSTR("Runner"));
    auto* powerups = body->AddComponent<Quenmoor::RunnerPowerupState>();
    auto* runner = body->AddComponent<Quenmoor::RunnerController>();
    runner->set_enabled(false);
    runner->powerups = powerups;
    powerups->kind3Active = powerups->kind4Active = powerups->kind7Active = powerups->kind8Active = true;
    game->runner = runner;
    Quenmoor::GameRegistry::gameController = game;
    game->runEnding = false;

    auto* object = zelkor::New<api::GameObject>(ZSTR("Sounds"));
    auto* sound = object->AddComponent<GameSoundManager>();
    sound->set_enabled(false); // the benchmark calls Update itself
    for (GameSoundManager::Source* source :
         {&sound->musicSource, &sound->effectSource, &sound->voiceSource, &sound->effect4LoopSource,
          &sound->effect8LoopSource, &sound->comboSource, &sound->effect3LoopSource, &sound->extraEffectSourceA,
          &sound->effect7LoopSource, &sound->state2LoopSource, &sound->ambientSourceA, &sound->ambientSourceB,
          &sound->switchSourceA, &sound->switchSourceB, &sound->switchSourceC, &sound->switchSourceD,
          &sound->state6LoopSource, &sound->extraEffectSourceB, &sound->state7LoopSource})
        *source = object->AddComponent<api::AudioSource>();
    sound->Start();
    sound->SetState2Loop(true, 1.0f, 1.0f);
    sound->SetState6LoopForced(true);
    sound->SetState7LoopForced(true);
    api::AudioClip* clip = api::AudioClip::Create(ZSTR("BenchLoop"), 44100, 1, 44100, false);
    // Every loop source has a clip, so a source told to play does play.
    for (GameSoundManager::Source* source :
         {&sound->ambientSourceA, &sound->ambientSourceB, &sound->effect3LoopSource, &sound->effect7LoopSource,
          &sound->state2LoopSource, &sound->state6LoopSource, &sound->state7LoopSource, &sound->effect4LoopSource,
          &sound->effect8LoopSource})
    {
        (*source)->set_clip(clip);
        (*source)->set_loop(true);
    }
    // Each fade gets its source playing before the next start looks for a
    // free channel; none is long enough through to end while timed.
    for (int32_t i = 0; i < 4; ++i)
    {
        sound->SetLoop(clip, zelkor::New<api::GameObject>(ZSTR("Owner")), true, 1.0f, 1.0f, 1.0e7f);
        sound->UpdateFades(1.0e4f);
    }
    for (int32_t i = 0; i < 2; ++i)
    {
        sound->SetAmbient(zelkor::New<api::GameObject>(ZSTR("Ambient")), true, 1.0f, 1.0f, 1.0e7f);
        sound->UpdateFades(1.0e4f);
    }
    if (sound->fadeIns->get_Count() != 6)
        return nullptr;
    for (Quenmoor::VolumeFade* fade : *sound->fadeIns)
        g_VolumeSources.push_back(fade->channel->source.Get());
    g_VolumeSources.push_back(sound->effect4LoopSource.Get());
    g_VolumeSources.push_back(sound->effect8LoopSource.Get());
    s_Sound = sound;
    return s_Sound;
}

void SoundManager_Update10000FramesAllLoopsSixFades(benchmark::State& state)
{
    GameSoundManager* sound = MakeManager();
    if (!sound)
    {
        state.SkipWithError("no engine or no six fades");
        return;
    }
    for (auto _ : state)
    {
        for (int32_t frame = 0; frame < kFrames; ++frame)
            sound->Update();
        benchmark::DoNotOptimize(sound->comboTimer);
        if (sound->fadeIns->get_Count() != 6)
        {
            state.SkipWithError("a fade ended");
            return;
        }
    }
    state.SetItemsProcessed(state.iterations() * kFrames);
}
BENCHMARK(SoundManager_Update10000FramesAllLoopsSixFades)->Unit(benchmark::kMillisecond);

void SoundManager_BareVolumeSets10000Frames(benchmark::State& state)
{
    GameSoundManager* sound = MakeManager();
    if (!sound)
    {
        state.SkipWithError("no engine or no six fades");
        return;
    }
    const std::vector<api::AudioSource*>& sources = g_VolumeSources;
    if (static_cast<int32_t>(sources.size()) != kVolumeSetsPerFrame)
    {
        state.SkipWithError("not eight sources");
        return;
    }
    float volume = 0.0f;
    for (auto _ : state)
    {
        for (int32_t frame = 0; frame < kFrames; ++frame)
        {
            volume = volume > 1.0f ? 0.0f : volume + 1.0e-4f;
            for (api::AudioSource* source : sources)
                source->set_volume(volume);
        }
        benchmark::DoNotOptimize(volume);
    }
    state.SetItemsProcessed(state.iterations() * kFrames);
}
BENCHMARK(SoundManager_BareVolumeSets10000Frames)->Unit(benchmark::kMillisecond);

} // namespace
