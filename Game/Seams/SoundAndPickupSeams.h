#pragma once
// Stand-ins for what the sound manager asks of neighbours that do not have
// it yet: the runner's flag that keeps the ride loops quiet
// (RunnerSoundState::IsLoopBlocked), and the settings' resource slots the
// data manager's hook refreshes (ResourceSlotLoader::Refresh). Journal:
// SoundJournal().
#include "Game/Seams/ContentAndSound.h"
#include "Game/Seams/UIKitParts.h"

#include "Platform/ScriptRuntime/Core/EngineObject.h"
#include "ScriptingAPI/Core/Behaviour.h"

namespace Quenmoor
{

class RunnerController;

// The settings' resource slots: "ResourceSlotLoader.Refresh".
class ResourceSlotLoader : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(ResourceSlotLoader, OrvexEngine::ZelkorBehaviour)

    void Refresh();
};

class RunnerSoundState final : public System::Object
{
    ZELKOR_CLASS(RunnerSoundState, System::Object)

    // Whether the runner keeps the state-6 and state-7 loops quiet; tests
    // set loopBlocked.
    static bool IsLoopBlocked(RunnerController* runner);
    static bool loopBlocked;
    static void ResetForTests() { loopBlocked = false; }
};

} // namespace Quenmoor
