/*
 * Stands in for the engine's coroutine scheduler, so tests can run coroutines frame by frame.
 * Reset registers the internal calls through which behaviours start and stop routines and read the
 * streaming-assets path, so it has to run before a test relies on them. A started routine runs at
 * once to its first yield and is then resumed by Step until its body ends or its owner stops it.
 * All of this works on one static state that lasts across tests.
 */
#include "Tests/Game/Data/RoutineStepper.h"

#include "Platform/ScriptRuntime/Core/Handle.h"
#include "Platform/ScriptRuntime/System/Collections/Interfaces.h"
#include "Platform/ScriptRuntime/System/String.h"
#include "Platform/ScriptRuntime/Zelkor.h"
#include "ScriptingAPI/Core/Behaviour.h"
#include "ScriptingAPI/Core/Coroutine.h"
#include "Tests/Game/Services/Platform/FakeScene.h"

#include <memory>
#include <vector>

namespace routinestepper
{
namespace
{

using System::Collections::IEnumerator;

struct Routine
{
    std::unique_ptr<zelkor::Handle<System::Object>> routine;
    float waitLeft = 0.0f;
    // Cleared when the body ends or the owner stops it. The entry itself stays in the list until
    // Reset, so indexes hold during a step.
    bool running = true;
    OrvexEngine::ZelkorBehaviour* owner = nullptr;
};

struct State
{
    // Held by pointer because a body may start another routine while it runs: the vector can then
    // grow without moving the Routine that is being advanced.
    std::vector<std::unique_ptr<Routine>> routines;
    std::string streamingAssets;
};

State& S()
{
    static State s_State;
    return s_State;
}

void Advance(Routine& routine)
{
    auto* enumerator = zelkor::As<IEnumerator>(routine.routine->Get());
    if (!enumerator->MoveNext())
    {
        routine.running = false;
        return;
    }
    // Any other yield, null included, leaves waitLeft at 0, so the body goes on at the next step.
    if (auto* wait = zelkor::As<OrvexEngine::WaitForSeconds>(enumerator->get_Current()))
        routine.waitLeft = wait->m_Seconds;
}

OrvexEngine::Coroutine* StartRoutine(OrvexEngine::ZelkorBehaviour* owner, System::Object* routine)
{
    if (!zelkor::As<IEnumerator>(routine))
        return nullptr;
    auto entry = std::make_unique<Routine>();
    entry->owner = owner;
    entry->routine = std::make_unique<zelkor::Handle<System::Object>>(routine);
    Routine& started = *entry;
    // Listed before its first advance, so a body that stops its owner's routines right away also
    // finds itself.
    S().routines.push_back(std::move(entry));
    Advance(started);
    return nullptr;
}

void StopAllRoutines(OrvexEngine::ZelkorBehaviour* owner)
{
    for (auto& routine : S().routines)
        if (routine->owner == owner)
            routine->running = false;
}

System::String* StreamingAssetsPath()
{
    return System::String::New(S().streamingAssets);
}

} // namespace

void Reset()
{
    static bool s_Installed = false;
    if (!s_Installed)
    {
        s_Installed = true;
        zelkor_add_internal_call("OrvexEngine.ZelkorBehaviour::StartCoroutine_Auto",
                                 reinterpret_cast<const void*>(&StartRoutine));
        zelkor_add_internal_call("OrvexEngine.ZelkorBehaviour::StopAllCoroutines",
                                 reinterpret_cast<const void*>(&StopAllRoutines));
        zelkor_add_internal_call("OrvexEngine.Application::get_streamingAssetsPath",
                                 reinterpret_cast<const void*>(&StreamingAssetsPath));
    }
    // The installed calls and the streaming-assets path stay; only the routines go.
    S().routines.clear();
}

void Step(float deltaTime)
{
    fakescene::Get().unscaledDeltaTime = deltaTime;
    // Routines started during the step run from the next one.
    const size_t count = S().routines.size();
    for (size_t i = 0; i < count; ++i)
    {
        Routine& routine = *S().routines[i];
        if (!routine.running)
            continue;
        if (routine.waitLeft > 0.0f)
        {
            routine.waitLeft -= deltaTime;
            // Allows for float rounding: a wait of 0.3 seconds ends on the third step of 0.1 even
            // if a tiny remainder is left. The body then resumes within that same step.
            if (routine.waitLeft > 1e-4f)
                continue;
            routine.waitLeft = 0.0f;
        }
        Advance(routine);
    }
}

int32_t Running()
{
    int32_t count = 0;
    for (const auto& routine : S().routines)
        count += routine->running ? 1 : 0;
    return count;
}

void SetStreamingAssetsPath(const std::string& path)
{
    S().streamingAssets = path;
}

} // namespace routinestepper
