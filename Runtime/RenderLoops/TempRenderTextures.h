#pragma once
// Render textures lent out for a frame's passes (TempRenderTexturePool's
// work lives in TempRenderTextures.cpp) and the module start that makes the
// pool and fills its player steps.
#include "Runtime/ObjectModel/Memory/TempRenderTexturePool.h"

// The size of the current camera's pixel rectangle; false without a current
// camera. The camera library sits above this one, so it installs the source.
using TempRenderTextureCameraSize = bool (*)(float& width, float& height);
void SetTempRenderTextureCameraSizeSource(TempRenderTextureCameraSize source);

// The player's frame step (textures unused for 15 frames go) and its
// clean-up step (every temporary goes, then the pool itself).
void TempRenderTexturePoolFrameStep();
void ReleaseTemporaryRenderTextures();

// Makes the pool and fills the two player steps. Safe to call again.
void RegisterRenderLoopsModule();
