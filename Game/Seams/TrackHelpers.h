#pragma once
// Stand-ins for what the track uses of the game's settings and helpers
// (subsystem 13) until those are built: the behaviour base whose three
// settings start at 3, 1 and -1, the list helper, the publication of a
// global shader vector (journaled: TrackHelpersJournal()) and the device's
// quality flag (set by tests).
#include "Game/Seams/SeamJournal.h"

#include "Platform/ScriptRuntime/System/Collections/List.h"
#include "ScriptingAPI/Core/Behaviour.h"
#include "ScriptingAPI/Math/Vector4.h"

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

class GenericUtil final : public System::Object
{
    ZELKOR_CLASS(GenericUtil, System::Object)

    // Makes the list when it is null, else empties it.
    template <class T> static void CreateOrClearList(System::Collections::Generic::List<T>*& list)
    {
        if (!list)
            list = System::Collections::Generic::List<T>::New();
        else
            list->Clear();
    }
};

// The shader properties the game publishes as global vectors.
enum class GlobalShaderVector : int32_t
{
    ProjectedShadowColor = 0,
};

class GameSettings final : public System::Object
{
    ZELKOR_CLASS(GameSettings, System::Object)

    static void SetGlobalShaderVector(GlobalShaderVector property, const OrvexEngine::Vector4& value);
    // The device settings' quality flag (on unless a test turns it off).
    static bool IsHighQuality() { return highQuality; }

    // The lighting preset (0 or 5), the fog switch and the device quality
    // level (0 to 3), kept for the quality profiles to read.
    static void SetLightMode(int32_t mode) { lightMode = mode; }
    static int32_t GetLightMode() { return lightMode; }
    static void SetFogEnabled(bool enabled) { fogEnabled = enabled; }
    static bool IsFogEnabled() { return fogEnabled; }
    static int32_t GetQualityLevel() { return qualityLevel; }
    // The device settings' shadow quality (1 blob shadow, 2 real-time
    // shadow, anything else none) and lighting switch (the runner's sun).
    static int32_t GetShadowQuality() { return shadowQuality; }
    static bool IsLightingOn() { return lightingOn; }

    static bool highQuality;
    static int32_t lightMode;
    static bool fogEnabled;
    static int32_t qualityLevel;
    static int32_t shadowQuality;
    static bool lightingOn;
    static void ResetForTests()
    {
        shadowQuality = 1;
        lightingOn = true;
        highQuality = true;
        lightMode = 0;
        fogEnabled = false;
        qualityLevel = 3;
    }
};

} // namespace Quenmoor

ZELKOR_ENUM(Quenmoor::GlobalShaderVector);
