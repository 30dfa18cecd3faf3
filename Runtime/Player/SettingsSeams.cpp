#include "Runtime/Player/SettingsSeams.h"

bool GraphicsDeviceAllowsLinearColorSpace()
{
    return false;
}

void SetGlobalTextureLimit(int, bool)
{
}

void SetGlobalAnisotropyMode(int)
{
}

void SetLODSettings(float, int)
{
}

bool IsGraphicsDeviceCreated()
{
    return false;
}

void SetDefaultCursor(Object*, const Vector2f&)
{
}
