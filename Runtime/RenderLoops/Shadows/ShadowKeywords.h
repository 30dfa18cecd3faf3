#pragma once
// Whether shadows are on at all, the shadow keywords of a light's pass and
// the receiver parameters: the fade towards the shadow distance, the
// strength and, for cascaded directional shadows, the split distances,
// spheres, cascade scales and world-to-shadow matrices.
#include "Runtime/ObjectModel/Maths/AABB.h"
#include "Runtime/ObjectModel/Maths/Matrix4x4.h"
#include "Runtime/ObjectModel/Maths/Vector3.h"
#include "Runtime/ObjectModel/Maths/Vector4.h"

class Camera;
class GfxDevice;
struct ShaderKeywordSet;
struct ShadowCullContext;

// The device meets the shadow prerequisites and the quality level's
// shadows are on (and its shadow distance above 0 when asked).
bool ShadowsEnabled(bool requireDistance);
// Quality shadows 2 or more with a shadow distance, unless the device
// disables soft shadows.
bool SoftShadowsEnabled();

// Edits the shadow keywords (SHADOWS_OFF ... SHADOWS_SINGLE_CASCADE) of a
// light's pass. lightType: 0 spot, 1 directional, 2 point; shadowType the
// light's m_Type.
void SetLightShadowKeywords(ShaderKeywordSet& keywords, int lightType, int shadowType, bool screenSpace,
                            bool softAllowed);
// Clears the other shadow keywords and sets "SHADOWS_OFF".
void SetShadowsOffKeyword(ShaderKeywordSet& keywords);

// min(quality shadowDistance, camera far plane); 0 without quality settings.
float GetCameraShadowDistance(Camera& camera);
// Where the stable-fit sphere sits: 0.4 for an orthographic camera, else
// 0.4 * (1 - fov / 180) kept in [0, 0.4].
float ShadowSphereFactor(const Camera& camera);
// 0 with close fit (nothing changed); else the sphere around the camera's
// shadow range, and 1.
int CalculateShadowFadeSphere(Camera& camera, Vector3f& centre, float& radius);
// orvex_ShadowFadeCenterAndType and the loops' fade distance and radius.
void CalculateShadowFadeParams(Camera& camera, Vector4f& centreAndType, float& shadowDistance, float& fadeRadius);
// The four floats of _LightShadowData.
void CalculateLightShadowData(const Camera& camera, float strength, float fadeRadius, float fadeDistance,
                              Vector4f& out);
// The box lies within the camera's shadow range (fade sphere or far plane).
bool IsInShadowRange(const ShadowCullContext& shadowCullData, const AABB& bounds);

// _World2Shadow1..3, the split distances and spheres, the cascade scales
// and "SHADOWS_SINGLE_CASCADE".
void SetCascadedShadowReceiverParams(GfxDevice& device, const Matrix4x4f worldToShadow[4], int cascadeCount,
                                     const float splitDistances[5], const Vector4f splitSpheres[4],
                                     ShaderKeywordSet& keywords);

// The device's built-in slots of the shadow values, looked up once.
struct ShadowParamIndices
{
    int lightShadowData, fadeCenterAndType, lightmapFade, lightShadowBias, lightPositionRange, worldSpaceLightPos;
    int splitsNear, splitsFar, splitSpheres[4], splitSqRadii, cascadeScales, shadowOffsets[4];
    // Matrices: _World2Shadow, then cascades 1 to 3.
    int worldToShadow[4];
};
const ShadowParamIndices& GetShadowParamIndices();
// Writes a built-in vector or matrix slot; -1 is ignored.
void SetBuiltinVectorAt(GfxDevice& device, int index, const Vector4f& value);
void SetBuiltinMatrixAt(GfxDevice& device, int index, const Matrix4x4f& value);
