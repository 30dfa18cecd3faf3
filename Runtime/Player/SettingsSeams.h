#pragma once
// What the settings managers ask of the graphics and texture subsystems
// that are not built yet. Each stands in with the answer "off" or does
// nothing; the subsystem that provides the real thing replaces it here.

// The graphics device's capability flag that allows a linear colour space.
bool GraphicsDeviceAllowsLinearColorSpace();

// The global texture limits the quality levels choose: the number of top
// mip levels skipped (uploading every texture again with reload) and the
// anisotropy mode.
void SetGlobalTextureLimit(int masterTextureLimit, bool reload);
void SetGlobalAnisotropyMode(int anisotropicTextures);

// The LOD manager's bias and maximum level.
void SetLODSettings(float lodBias, int maximumLODLevel);

// The default cursor (texture, hot spot) and whether a graphics device
// exists to show it; until the texture and screen subsystems exist there
// is no device here and setting the cursor does nothing.
class Object;
struct Vector2f;
bool IsGraphicsDeviceCreated();
void SetDefaultCursor(Object* texture, const Vector2f& hotspot);
