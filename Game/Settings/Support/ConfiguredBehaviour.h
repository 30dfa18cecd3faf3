#pragma once
// Stand-ins for what the track uses of the game's settings and helpers
// (subsystem 13) until those are built: the behaviour base whose three
// settings start at 3, 1 and -1, the fog switch and the
// lighting switch (set by tests). Journal: TrackHelpersJournal().
#include "Game/Data/SeamJournal.h"

#include "Platform/ScriptRuntime/System/Collections/List.h"
#include "ScriptingAPI/Core/Behaviour.h"

namespace Quenmoor
{

SeamJournal& TrackHelpersJournal();

class ConfiguredBehaviour : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(ConfiguredBehaviour, OrvexEngine::ZelkorBehaviour)

    void Ctor();

    int32_t settingA;
    int32_t settingB;
    int32_t settingC;
};

// The fog switch and the device settings' lighting switch (the runner's
// sun): no profile value carries them.
class GameSettings final : public System::Object
{
    ZELKOR_CLASS(GameSettings, System::Object)

    static void SetFogEnabled(bool enabled) { fogEnabled = enabled; }
    static bool IsFogEnabled() { return fogEnabled; }
    static bool IsLightingOn() { return lightingOn; }

    static bool fogEnabled;
    static bool lightingOn;
    static void ResetForTests()
    {
        lightingOn = true;
        fogEnabled = false;
    }
};

} // namespace Quenmoor
