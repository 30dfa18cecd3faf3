// Stands in for the shadow-map set-up and job until they are built: no
// light gets a shadow map, so every receiver draws unshadowed.
#include "Runtime/RenderLoops/Shadows/ShadowData.h"

ShadowMapJobHeader* BeginLightShadowMap(void*, const ShadowCullContext&, const CameraLight&, const MinMaxAABB&)
{
    return nullptr;
}

void ShadowMapJob(void*, unsigned) {}
