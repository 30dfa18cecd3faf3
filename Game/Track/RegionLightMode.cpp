/*
 * Maps a region's preset number to a light mode for the shader keywords and remembers the last
 * applied preset in a class-wide field, which Reset puts back to 0.
 */
#include "Game/Track/RegionLightMode.h"

#include "Game/Settings/Quality/ShaderKeywordController.h"
#include "Game/Settings/Support/ConfiguredBehaviour.h"
#include "Platform/ScriptRuntime/Core/Registration.h"

ZELKOR_REGISTER_CLASS(Quenmoor::RegionLightMode, "", "RegionLightMode", "Game")
{
    using Quenmoor::RegionLightMode;
    b.Sealed();
    ZELKOR_FIELD(Mode, Public);
    ZELKOR_STATIC_FIELD(CurrentMode, Public);
    ZELKOR_METHOD(Apply);
    ZELKOR_METHOD(Reset);
    ZELKOR_METHOD(GetCurrentMode);
    ZELKOR_METHOD(ToLightMode);
}

ZELKOR_REGISTER_CLASS(Quenmoor::RegionMarker, "", "RegionMarker", "Game")
{
    b.Sealed();
}

namespace Quenmoor
{

int32_t RegionLightMode::CurrentMode = 0;

// Preset 1 gives light mode 5; any other number, negative ones included, gives 0.
int32_t RegionLightMode::ToLightMode(int32_t mode)
{
    return mode == kAlternateMode ? kAlternateLightMode : kDefaultLightMode;
}

void RegionLightMode::Apply()
{
    // Holds the preset, not the mapped light mode: 1, not 5.
    CurrentMode = Mode;
    ShaderKeywordController::SetMode(ToLightMode(Mode));
}

void RegionLightMode::Reset()
{
    CurrentMode = 0;
    ShaderKeywordController::SetMode(kDefaultLightMode);
}

} // namespace Quenmoor
