#pragma once
// A camera's shadow maps of its current render: light instance ID to the
// temporary shadow map the render loops made for that light for the camera.
#include <map>

class RenderTexture;

using CameraShadowMapCache = std::map<int, RenderTexture*>;
