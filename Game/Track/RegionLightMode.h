#pragma once
// The lighting preset of a region prefab, applied and reset by the region
// manager with the region's environment, and the empty marker component a
// region prefab carries.
#include "ScriptingAPI/Core/Behaviour.h"

namespace Quenmoor
{

class RegionLightMode final : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(RegionLightMode, OrvexEngine::ZelkorBehaviour)

    // The preset that switches the game's lighting to its alternate mode.
    static constexpr int32_t kAlternateMode = 1;
    static constexpr int32_t kAlternateLightMode = 5;
    static constexpr int32_t kDefaultLightMode = 0;

    void Apply();
    // Touches only the class-wide mode, so the region manager can reset it
    // whether or not the region carried a preset.
    static void Reset();
    static int32_t GetCurrentMode() { return CurrentMode; }
    static int32_t ToLightMode(int32_t mode);

    int32_t Mode;

    static int32_t CurrentMode;
    static void ResetForTests() { CurrentMode = 0; }
};

class RegionMarker final : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(RegionMarker, OrvexEngine::ZelkorBehaviour)
};

} // namespace Quenmoor
