/*
 * Registers the settings and helper types with the script runtime and defines their shared state.
 * The values in GameSettings are statics, so callers in the whole process see one set. The shader
 * vector setter changes no rendering state here; it turns its arguments into one line of text in
 * the journal.
 */
#include "Game/Seams/TrackHelpers.h"

#include "Platform/ScriptRuntime/Core/Registration.h"

#include <string>

ZELKOR_REGISTER_ENUM(Quenmoor::GlobalShaderVector, "", "GlobalShaderVector", "Game")
{
    b.Value("ProjectedShadowColor", Quenmoor::GlobalShaderVector::ProjectedShadowColor);
}

ZELKOR_REGISTER_CLASS(Quenmoor::ConfiguredBehaviour, "", "ConfiguredBehaviour", "Game")
{
    using Quenmoor::ConfiguredBehaviour;
    ZELKOR_FIELD(settingA, Public);
    ZELKOR_FIELD(settingB, Public);
    ZELKOR_FIELD(settingC, Public);
}

ZELKOR_REGISTER_CLASS(Quenmoor::GenericUtil, "", "GenericUtil", "Game")
{
    b.Sealed();
}

ZELKOR_REGISTER_CLASS(Quenmoor::GameSettings, "", "GameSettings", "Game")
{
    using Quenmoor::GameSettings;
    b.Sealed();
    ZELKOR_STATIC_FIELD(highQuality, Public);
    ZELKOR_STATIC_FIELD(lightMode, Public);
    ZELKOR_STATIC_FIELD(fogEnabled, Public);
    ZELKOR_STATIC_FIELD(qualityLevel, Public);
    ZELKOR_STATIC_FIELD(shadowQuality, Public);
    ZELKOR_STATIC_FIELD(lightingOn, Public);
    ZELKOR_METHOD(SetGlobalShaderVector);
    ZELKOR_METHOD(IsHighQuality);
    ZELKOR_METHOD(SetLightMode);
    ZELKOR_METHOD(GetLightMode);
    ZELKOR_METHOD(SetFogEnabled);
    ZELKOR_METHOD(IsFogEnabled);
    ZELKOR_METHOD(GetQualityLevel);
    ZELKOR_METHOD(GetShadowQuality);
    ZELKOR_METHOD(IsLightingOn);
}

namespace Quenmoor
{

// These starting values are repeated in ResetForTests, so a changed default has to be changed in
// both places.
bool GameSettings::highQuality = true;
int32_t GameSettings::lightMode = 0;
bool GameSettings::fogEnabled = false;
int32_t GameSettings::qualityLevel = 3;
int32_t GameSettings::shadowQuality = 1;
bool GameSettings::lightingOn = true;

SeamJournal& TrackHelpersJournal()
{
    // Built on the first call, so code that runs during static initialisation can already record
    // into it.
    static SeamJournal s_Journal;
    return s_Journal;
}

void ConfiguredBehaviour::Ctor()
{
    // The base is constructed first, then the three settings get their non-zero starting values.
    ZelkorBehaviour::Ctor();
    settingA = 3;
    settingB = 1;
    settingC = -1;
}

void GameSettings::SetGlobalShaderVector(GlobalShaderVector property, const OrvexEngine::Vector4& value)
{
    // The property is written as its number and the components with six decimals:
    // ProjectedShadowColor with (1, 0, 0, 0.5) gives "GameSettings.SetGlobalShaderVector 0
    // 1.000000 0.000000 0.000000 0.500000".
    TrackHelpersJournal().Record("GameSettings.SetGlobalShaderVector " +
                                 std::to_string(static_cast<int32_t>(property)) + " " + std::to_string(value.x) + " " +
                                 std::to_string(value.y) + " " + std::to_string(value.z) + " " +
                                 std::to_string(value.w));
}

} // namespace Quenmoor
