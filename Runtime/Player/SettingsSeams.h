#pragma once
// What the settings managers ask of the graphics, texture and level-of-
// detail subsystems that are not built yet. Each stands in with the answer
// "off" or keeps the value it is given without acting on it; the subsystem
// that provides the real thing replaces it here.
class Object;
struct Vector2f;

// The graphics device's capability flag that allows a linear colour space.
bool GraphicsDeviceAllowsLinearColorSpace();

// Whether a graphics device exists, and the default cursor (texture, hot
// spot) it would show.
bool IsGraphicsDeviceCreated();
void SetDefaultCursor(Object* texture, const Vector2f& hotspot);

// The global texture limits the quality levels choose: the number of top
// mip levels skipped (uploading every texture again with reload) and the
// anisotropy mode. Nothing is uploaded here.
void SetGlobalTextureLimit(int masterTextureLimit, bool reload);
void SetGlobalAnisotropyMode(int anisotropicTextures);
int GetGlobalTextureLimit();
int GetGlobalAnisotropyMode();

// The level-of-detail manager's two globals (bias 1.0, maximum level 0 at
// start); no LOD group reads them yet.
struct LODGroupManagerSettings
{
    float lodBias = 1.0f;
    int maximumLODLevel = 0;
};
LODGroupManagerSettings& GetLODGroupManagerSettings();
