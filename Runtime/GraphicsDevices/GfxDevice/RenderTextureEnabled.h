#pragma once
// Whether render textures can be used: the device supports one render
// texture format or more, and they are switched on. Stands in for the
// render texture's own IsEnabled until render textures exist; they
// replace it.
bool RenderTextureIsEnabled();
// On by default.
void RenderTextureSetSwitchedOn(bool on);
