// The character's animation table comes from its bundle's catalogue record.
// Any bytes are read as a table of up to 32 entries (a slot as a signed
// byte, a clip name from a pool of the animation's twenty clips, an empty
// name, a name it lacks, or no entry at all), taken either through the
// table's slot check or raw as the controller's list; the character
// animation controller is initialised with it on the runner tests'
// stand-in scene, runs its blend with a lean from the bytes (any float) for
// a few frames, then plays and steps one one-shot (any slot, blended in or
// not). No failure out of the controller; every weight it writes lies in
// [0, 1].
#include "Game/GameRegistration.h"
#include "Game/Runner/AnimationTable.h"
#include "Game/Runner/CharacterAnimationController.h"
#include "Tests/Fuzz/Common/CompiledContentSeeds.h"
#include "Tests/Fuzz/Common/FuzzSupport.h"
#include "Tests/Game/Data/RoutineStepper.h"
#include "Tests/Game/Runner/AnimationWorld.h"
#include "Tests/Game/Runner/RunnerWorld.h"
#include "Tests/Game/Services/Core/FakeHierarchy.h"
#include "Tests/Game/Support/GameWorld.h"
#include "Tests/Game/Track/TrackWorld.h"

#include "Libraries/Plugins/iOS/DravikUtilities/DravikUtilities.h"
#include "Platform/ScriptRuntime/Zelkor.h"
#include "Runtime/Zelkor/ScriptingBindings.h"
#include "Tests/Fuzz/Common/GameRuntimeFuzzing.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

using Quenmoor::AnimationEntry;
using Quenmoor::AnimationTable;
using Quenmoor::CharacterAnimationController;

namespace
{

constexpr size_t kMaxEntries = 32;
constexpr int32_t kClips = 20;
constexpr float kFrame = 1.0f / 30.0f;

struct Reader
{
    const uint8_t* data;
    size_t size;
    size_t at = 0;

    uint8_t Byte() { return at < size ? data[at++] : 0; }
    float Float()
    {
        uint8_t bytes[4] = {Byte(), Byte(), Byte(), Byte()};
        float value;
        std::memcpy(&value, bytes, sizeof value);
        return value;
    }
};

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

// 0 no entry, 1 an empty name, 2 a name the animation lacks, else a clip.
System::String* NameOf(uint8_t pick)
{
    switch (pick % 24)
    {
    case 1:
        return System::String::New("");
    case 2:
        return System::String::New("missing");
    default:
        return System::String::New("clip" + std::to_string(pick % kClips));
    }
}

void CheckWeights(OrvexEngine::Animation* animation)
{
    for (int32_t clip = 0; clip < kClips; ++clip)
    {
        const float weight = animationworld::State(animation, "clip" + std::to_string(clip)).weight;
        Check(weight >= 0.0f && weight <= 1.0f);
    }
}

void Run(const uint8_t* data, size_t size)
{
    gameworld::Reset();
    Quenmoor::ResetGameStatics();
    trackworld::Install();
    runnerworld::Install();
    animationworld::Install();
    routinestepper::Reset();
    gameworld::SetDeltaTime(kFrame);

    std::vector<std::pair<std::string, float>> clips;
    for (int32_t clip = 0; clip < kClips; ++clip)
        clips.emplace_back("clip" + std::to_string(clip), 0.05f + 0.1f * static_cast<float>(clip % 7));
    OrvexEngine::Animation* animation = animationworld::MakeAnimation(clips);

    Reader in{data, size};
    const uint8_t shape = in.Byte();
    const size_t count = in.Byte() % (kMaxEntries + 1);
    auto* entries = AnimationTable::EntryList::New();
    for (size_t i = 0; i < count; ++i)
    {
        const auto slot = static_cast<int8_t>(in.Byte());
        const uint8_t pick = in.Byte();
        entries->Add(pick % 24 == 0 ? nullptr : AnimationEntry::New(slot, NameOf(pick), nullptr));
    }
    // Through the table's check (by slot), or as the list itself.
    auto* list = (shape & 1) ? AnimationTable::FromEntries(entries)->BySlot() : entries;
    auto* controller = fakehierarchy::Make("blender")->AddComponent<CharacterAnimationController>();
    controller->Initialise(animation, list);

    controller->SetLean(in.Float());
    controller->StartRunning();
    for (int32_t frame = 0; frame < 8; ++frame)
    {
        routinestepper::Step(kFrame);
        controller->LateUpdate();
    }
    CheckWeights(animation);

    const auto slot = static_cast<int8_t>(in.Byte());
    controller->PlayOneShot(slot, (shape & 2) != 0);
    for (int32_t frame = 0; frame < 30; ++frame)
    {
        routinestepper::Step(kFrame);
        controller->LateUpdate();
    }
    CheckWeights(animation);
    controller->CancelOneShot(slot);
    routinestepper::Reset();
}

struct Writer
{
    std::vector<uint8_t> bytes;
    void Byte(uint8_t value) { bytes.push_back(value); }
    void Float(float value)
    {
        uint8_t raw[4];
        std::memcpy(raw, &value, sizeof raw);
        bytes.insert(bytes.end(), raw, raw + 4);
    }
};

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzgame::StartGameRuntime("CharacterRecordFuzz");
    return 0;
}

extern "C" void OrvexFuzzSeeds(OrvexFuzzCorpus* corpus)
{
    if (zelkor_domain_get() == nullptr)
        LLVMFuzzerInitialize(nullptr, nullptr);
    for (uint8_t shape : {0, 1, 2, 3})
    {
        // A full table, slot i naming clip i; a lean to the left; the slide.
        Writer w;
        w.Byte(shape);
        w.Byte(20);
        for (uint8_t slot = 0; slot < 20; ++slot)
        {
            w.Byte(slot);
            w.Byte(static_cast<uint8_t>(slot < 3 ? slot + 20 : slot));
        }
        w.Float(-0.3f);
        w.Byte(2);
        OrvexFuzzAddSeed(corpus, w.bytes);
    }
    {
        // Too short for the lean pair, a slot out of range, a lean off the
        // numbers and a one-shot of a slot the list lacks.
        Writer w;
        w.Byte(0);
        w.Byte(4);
        for (uint8_t pick : {3, 1, 2, 0})
        {
            w.Byte(static_cast<uint8_t>(-7));
            w.Byte(pick);
        }
        w.Float(NAN);
        w.Byte(13);
        OrvexFuzzAddSeed(corpus, w.bytes);
    }
    // The slot clips a compiled character bundle holds ("slot<N>"), each
    // slot naming its own clip.
    for (const std::vector<uint8_t>& archive : fuzzcontent::BundleArchives())
    {
        const std::string bytes(archive.begin(), archive.end());
        std::vector<uint8_t> slots;
        for (uint8_t slot = 0; slot < 20; ++slot)
            if (bytes.find("slot" + std::to_string(slot) + std::string(1, '\0')) != std::string::npos ||
                bytes.find("slot" + std::to_string(slot) + "\"") != std::string::npos)
                slots.push_back(slot);
        if (slots.empty())
            continue;
        Writer w;
        w.Byte(0);
        w.Byte(static_cast<uint8_t>(slots.size()));
        for (uint8_t slot : slots)
        {
            w.Byte(slot);
            w.Byte(slot);
        }
        w.Float(0.0f);
        w.Byte(8);
        OrvexFuzzAddSeed(corpus, w.bytes);
    }
    OrvexFuzzAddSeed(corpus, "", 0);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (zelkor_domain_get() == nullptr)
        LLVMFuzzerInitialize(nullptr, nullptr);
    // The controller throwing on a table is a finding: nothing is caught.
    Run(data, size);
    DravikPlugins::TakeSystemLogEntries();
    return 0;
}

extern "C" size_t OrvexFuzzMutationCount()
{
    return 2000;
}
