/*
 * Holds the texture limit, anisotropy mode and level-of-detail settings in file-local variables,
 * which the setters only store into; just the colour space question goes on to the player's
 * graphics device.
 */
#include "Runtime/Player/SettingsSeams.h"

#include "Runtime/Player/PlayerServices.h"

namespace
{
int s_GlobalTextureLimit = 0;
int s_GlobalAnisotropyMode = 0;
LODGroupManagerSettings s_LODSettings;
} // namespace

bool GraphicsDeviceAllowsLinearColorSpace()
{
    return GetPlayerGraphicsDevice().AllowsLinearColorSpace();
}

bool IsGraphicsDeviceCreated()
{
    return false;
}

void SetDefaultCursor(Object*, const Vector2f&) {}

void SetGlobalTextureLimit(int masterTextureLimit, bool)
{
    s_GlobalTextureLimit = masterTextureLimit;
}

void SetGlobalAnisotropyMode(int anisotropicTextures)
{
    s_GlobalAnisotropyMode = anisotropicTextures;
}

int GetGlobalTextureLimit()
{
    return s_GlobalTextureLimit;
}

int GetGlobalAnisotropyMode()
{
    return s_GlobalAnisotropyMode;
}

// Returns the variable itself, so a caller's writes are seen by later callers.
LODGroupManagerSettings& GetLODGroupManagerSettings()
{
    return s_LODSettings;
}
