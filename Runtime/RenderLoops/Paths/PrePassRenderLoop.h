#pragma once
// The light pre-pass (rendering path 2): a base pass draws normals into a
// screen-sized buffer and depth into the camera's, the lights accumulate
// into a light buffer as screen-space shapes, and a final pass draws every
// object again with its material over the light buffer. Objects without a
// pre-pass base pass are left to the forward loop.
#include "Runtime/RenderLoops/Paths/RenderPathDispatch.h"

struct CameraLightSet;

// The light buffer's value where no light fell: 1 without HDR, 0 with it.
float GetNoLightValue(bool hdr);

// The whole path-2 opaque stage.
void RenderPrePass(CameraRenderLoop& loop, RenderObjectList& objects, const CameraLightSet* lights,
                   RenderObjectList& remainder, RenderTexture*& depthTextureOut, RenderTexture*& depthNormalsTextureOut,
                   bool& depthResolvedOut);
