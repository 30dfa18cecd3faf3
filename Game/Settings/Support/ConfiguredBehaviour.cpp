/*
 * Registers a behaviour with three whole-number settings and a class of two static switches, and
 * gives them their starting values. The settings belong to each object and are set in its Ctor;
 * the switches are shared by the whole process.
 */
#include "Game/Settings/Support/ConfiguredBehaviour.h"

#include "Platform/ScriptRuntime/Core/Registration.h"

ZELKOR_REGISTER_CLASS(Quenmoor::ConfiguredBehaviour, "", "ConfiguredBehaviour", "Game")
{
    using Quenmoor::ConfiguredBehaviour;
    ZELKOR_FIELD(settingA, Public);
    ZELKOR_FIELD(settingB, Public);
    ZELKOR_FIELD(settingC, Public);
}

ZELKOR_REGISTER_CLASS(Quenmoor::GameSettings, "", "GameSettings", "Game")
{
    using Quenmoor::GameSettings;
    b.Sealed();
    ZELKOR_STATIC_FIELD(fogEnabled, Public);
    ZELKOR_STATIC_FIELD(lightingOn, Public);
    ZELKOR_METHOD(SetFogEnabled);
    ZELKOR_METHOD(IsFogEnabled);
    ZELKOR_METHOD(IsLightingOn);
}

namespace Quenmoor
{

// ResetForTests writes these same two values, so a changed default has to be changed there too.
bool GameSettings::fogEnabled = false;
bool GameSettings::lightingOn = true;

SeamJournal& TrackHelpersJournal()
{
    static SeamJournal s_Journal;
    return s_Journal;
}

void ConfiguredBehaviour::Ctor()
{
    ZelkorBehaviour::Ctor();
    settingA = 3;
    settingB = 1;
    settingC = -1;
}

} // namespace Quenmoor
