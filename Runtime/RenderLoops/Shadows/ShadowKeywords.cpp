/*
 * Decides whether shadows are drawn and turns the quality level, device capabilities, light and
 * camera into shader keywords and built-in shader values. The functions that need the quality
 * level fetch it on each call, and a missing one counts as shadows off, distance 0 or close fit.
 * Keyword and parameter indices are looked up once and kept in function-local statics. The fade
 * functions build on each other: distance and sphere factor give the sphere, and the sphere gives
 * the fade parameters.
 */
#include "Runtime/RenderLoops/Shadows/ShadowKeywords.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/GraphicsDevices/GfxDevice/GfxDevice.h"
#include "Runtime/GraphicsDevices/GfxDevice/GraphicsCaps.h"
#include "Runtime/Meshes/BuiltinShaderParamNames.h"
#include "Runtime/Player/QualitySettings.h"
#include "Runtime/RenderLoops/Shadows/ShadowData.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Textures/RenderTexture.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
constexpr int kLightDirectional = 1;
constexpr int kLightPoint = 2;

struct ShadowKeywordIndices
{
    int off, depth, screen, cube, soft, splitSpheres, native, singleCascade;
};

const ShadowKeywordIndices& Keywords()
{
    // The initialisers fill the struct by position, so their order has to match the fields of
    // ShadowKeywordIndices; two swapped entries would still compile and toggle the wrong keyword.
    static const ShadowKeywordIndices keywords = {
        GetShaderKeywordIndex("SHADOWS_OFF"),    GetShaderKeywordIndex("SHADOWS_DEPTH"),
        GetShaderKeywordIndex("SHADOWS_SCREEN"), GetShaderKeywordIndex("SHADOWS_CUBE"),
        GetShaderKeywordIndex("SHADOWS_SOFT"),   GetShaderKeywordIndex("SHADOWS_SPLIT_SPHERES"),
        GetShaderKeywordIndex("SHADOWS_NATIVE"), GetShaderKeywordIndex("SHADOWS_SINGLE_CASCADE"),
    };
    return keywords;
}

void Toggle(ShaderKeywordSet& keywords, int index, bool on)
{
    if (on)
        keywords.Enable(index);
    else
        keywords.Disable(index);
}

const QualitySetting* CurrentQuality()
{
    const QualitySettings* quality = GetQualitySettingsIfExists();
    return quality != nullptr ? &quality->GetCurrentLevel() : nullptr;
}

int Vector(const char* name)
{
    int index = -1;
    FindBuiltinVector(name, index);
    return index;
}

int Matrix(const char* name)
{
    int index = -1;
    FindBuiltinGlobalMatrix(name, index);
    return index;
}

Vector3f CameraForward(Camera& camera)
{
    const Matrix4x4f cameraToWorld = camera.GetCameraToWorldMatrix();
    // Column 2 is the camera's z axis in world space and the view looks down -z, so an identity
    // matrix gives (0, 0, -1).
    return -Vector3f(cameraToWorld.Get(0, 2), cameraToWorld.Get(1, 2), cameraToWorld.Get(2, 2));
}
} // namespace

const ShadowParamIndices& GetShadowParamIndices()
{
    static const ShadowParamIndices indices = []
    {
        // The braces zero each field, and 0 is a valid slot, so a field added to the struct needs
        // its own lookup here or its writes land in slot 0.
        ShadowParamIndices result{};
        result.lightShadowData = Vector("_LightShadowData");
        result.fadeCenterAndType = Vector("orvex_ShadowFadeCenterAndType");
        result.lightmapFade = Vector("orvex_LightmapFade");
        result.lightShadowBias = Vector("orvex_LightShadowBias");
        result.lightPositionRange = Vector("_LightPositionRange");
        result.worldSpaceLightPos = Vector("_WorldSpaceLightPos0");
        result.splitsNear = Vector("_LightSplitsNear");
        result.splitsFar = Vector("_LightSplitsFar");
        result.splitSpheres[0] = Vector("orvex_ShadowSplitSpheres0");
        result.splitSpheres[1] = Vector("orvex_ShadowSplitSpheres1");
        result.splitSpheres[2] = Vector("orvex_ShadowSplitSpheres2");
        result.splitSpheres[3] = Vector("orvex_ShadowSplitSpheres3");
        result.splitSqRadii = Vector("orvex_ShadowSplitSqRadii");
        result.cascadeScales = Vector("orvex_ShadowCascadeScales");
        result.shadowOffsets[0] = Vector("_ShadowOffsets0");
        result.shadowOffsets[1] = Vector("_ShadowOffsets1");
        result.shadowOffsets[2] = Vector("_ShadowOffsets2");
        result.shadowOffsets[3] = Vector("_ShadowOffsets3");
        result.worldToShadow[0] = Matrix("_World2Shadow");
        result.worldToShadow[1] = Matrix("_World2Shadow1");
        result.worldToShadow[2] = Matrix("_World2Shadow2");
        result.worldToShadow[3] = Matrix("_World2Shadow3");
        return result;
    }();
    return indices;
}

void SetBuiltinVectorAt(GfxDevice& device, int index, const Vector4f& value)
{
    if (index >= 0 && index < kBuiltinVectorCount)
        device.GetBuiltinParamValues().vectors[index] = value;
}

void SetBuiltinMatrixAt(GfxDevice& device, int index, const Matrix4x4f& value)
{
    if (index >= 0 && index < kBuiltinMatrixCount)
        device.GetBuiltinParamValues().matrices[index] = value;
}

bool ShadowsEnabled(bool requireDistance)
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    if (caps.maxMRTs == 0 || !RenderTexture::IsEnabled() || !caps.supportsShadowRenderTextures ||
        !caps.hasShadowSamplers)
        return false;
    const QualitySetting* quality = CurrentQuality();
    if (quality == nullptr || quality->shadows == 0)
        return false;
    return !requireDistance || quality->shadowDistance > 0.0f;
}

// Does not repeat the device checks of ShadowsEnabled, so true alone does not mean that shadows
// can be drawn.
bool SoftShadowsEnabled()
{
    if (GetGraphicsCaps().disableSoftShadows)
        return false;
    const QualitySetting* quality = CurrentQuality();
    return quality != nullptr && quality->shadows >= 2 && quality->shadowDistance > 0.0f;
}

// Leaves exactly one of depth, screen and cube enabled, whatever the set held before, and
// screenSpace wins over the light type. SHADOWS_SINGLE_CASCADE is not touched;
// SetCascadedShadowReceiverParams sets it.
void SetLightShadowKeywords(ShaderKeywordSet& keywords, int lightType, int shadowType, bool screenSpace,
                            bool softAllowed)
{
    const ShadowKeywordIndices& k = Keywords();
    const GraphicsCaps& caps = GetGraphicsCaps();
    // Cleared first because only some branches below turn native on; a set reused from another
    // light would otherwise keep it.
    keywords.Disable(k.off);
    keywords.Disable(k.native);
    Toggle(keywords, k.soft, softAllowed && shadowType == 2);

    const QualitySetting* quality = CurrentQuality();
    const bool stableFit = quality != nullptr && quality->shadowProjection == 1;
    Toggle(keywords, k.splitSpheres, lightType == kLightDirectional && shadowType != 0 && stableFit);

    keywords.Disable(k.depth);
    keywords.Disable(k.screen);
    keywords.Disable(k.cube);
    if (screenSpace)
    {
        keywords.Enable(k.screen);
        if (caps.hasNativeShadowMap && !caps.supportsScreenSpaceShadows)
            keywords.Enable(k.native);
    }
    else if (lightType == kLightPoint)
    {
        keywords.Enable(k.cube);
    }
    else
    {
        keywords.Enable(k.depth);
        if (caps.hasNativeShadowMap)
            keywords.Enable(k.native);
    }
}

void SetShadowsOffKeyword(ShaderKeywordSet& keywords)
{
    const ShadowKeywordIndices& k = Keywords();
    for (int index : {k.depth, k.screen, k.cube, k.soft, k.splitSpheres, k.native, k.singleCascade})
        keywords.Disable(index);
    keywords.Enable(k.off);
}

float GetCameraShadowDistance(Camera& camera)
{
    const QualitySetting* quality = CurrentQuality();
    if (quality == nullptr)
        return 0.0f;
    return std::min(quality->shadowDistance, camera.GetFar());
}

float ShadowSphereFactor(const Camera& camera)
{
    if (camera.GetOrthographic())
        return 0.4f;
    // A field of view of 60 gives v = 0.667 and a factor of 0.267, and 90 gives 0.2, so a wider
    // view keeps the sphere's centre nearer to the camera.
    const float v = 1.0f - camera.GetFov() / 180.0f;
    if (v < 0.0f)
        return 0.0f;
    if (v > 1.0f)
        return 0.4f;
    return 0.4f * v;
}

int CalculateShadowFadeSphere(Camera& camera, Vector3f& centre, float& radius)
{
    const QualitySetting* quality = CurrentQuality();
    if (quality == nullptr || quality->shadowProjection == 0)
        return 0;
    const float k = ShadowSphereFactor(camera);
    const float distance = GetCameraShadowDistance(camera);
    // On the view axis the sphere ends at the shadow distance, as k * distance + (1 - k) *
    // distance = distance. With distance 100 and k = 0.2 the centre is 20 ahead and the radius 80,
    // so it also reaches 60 behind the camera.
    centre = camera.GetPosition() + CameraForward(camera) * (k * distance);
    radius = (1.0f - k) * distance;
    return 1;
}

void CalculateShadowFadeParams(Camera& camera, Vector4f& centreAndType, float& shadowDistance, float& fadeRadius)
{
    shadowDistance = GetCameraShadowDistance(camera);
    // Radius and centre need their defaults before CalculateShadowFadeSphere runs, because close
    // fit leaves both as they are.
    fadeRadius = shadowDistance;
    Vector3f centre = camera.GetPosition();
    const int type = CalculateShadowFadeSphere(camera, centre, fadeRadius);
    centreAndType = Vector4f(centre.x, centre.y, centre.z, float(type));
}

void CalculateLightShadowData(const Camera& camera, float strength, float fadeRadius, float fadeDistance, Vector4f& out)
{
    out.x = 1.0f - strength;
    if (fadeDistance > 0.0f)
    {
        out.y = camera.GetFar() / fadeRadius;
        out.z = 1.0f / (0.2f * fadeRadius);
        // z and w form a ramp, d * z + w, over the last fifth of the radius. With fadeRadius and
        // fadeDistance both 100, z = 0.05 and w = -4, so d = 80 gives 0 and d = 100 gives 1.
        out.w = -(fadeDistance - 0.2f * fadeRadius) * out.z;
    }
    else
    {
        // Without a distance the ramp is flat: z = 0 and w = 1 give 1 at any finite d.
        out.y = std::numeric_limits<float>::infinity();
        out.z = 0.0f;
        out.w = 1.0f;
    }
}

void SetCascadedShadowReceiverParams(GfxDevice& device, const Matrix4x4f worldToShadow[4], int cascadeCount,
                                     const float splitDistances[5], const Vector4f splitSpheres[4],
                                     ShaderKeywordSet& keywords)
{
    const ShadowParamIndices& p = GetShadowParamIndices();
    // Starts at 1, so the slot of cascade 0's matrix keeps what was set there before.
    for (int i = 1; i < 4; ++i)
        SetBuiltinMatrixAt(device, p.worldToShadow[i], worldToShadow[i]);
    // Near and far are the same five distances shifted by one, so component i of both bounds
    // cascade i. Distances 0, 10, 30, 60, 100 give near (0, 10, 30, 60) and far (10, 30, 60, 100).
    SetBuiltinVectorAt(device, p.splitsNear,
                       Vector4f(splitDistances[0], splitDistances[1], splitDistances[2], splitDistances[3]));
    SetBuiltinVectorAt(device, p.splitsFar,
                       Vector4f(splitDistances[1], splitDistances[2], splitDistances[3], splitDistances[4]));
    for (int i = 0; i < 4; ++i)
        SetBuiltinVectorAt(device, p.splitSpheres[i], splitSpheres[i]);
    SetBuiltinVectorAt(device, p.splitSqRadii,
                       Vector4f(splitSpheres[0].w, splitSpheres[1].w, splitSpheres[2].w, splitSpheres[3].w));
    float lengths[4];
    for (int i = 0; i < 4; ++i)
    {
        const Matrix4x4f& m = worldToShadow[i];
        // The length of the first column tells how far one world unit along x moves in shadow
        // space. The small term keeps the divisions below defined for a zero column.
        lengths[i] =
            std::sqrt(m.Get(0, 0) * m.Get(0, 0) + m.Get(1, 0) * m.Get(1, 0) + m.Get(2, 0) * m.Get(2, 0)) + 1e-6f;
    }
    // Scales are relative to cascade 0: lengths of 0.1 and 0.05 give 2 for cascade 1, where a
    // world distance covers half as much of the map.
    SetBuiltinVectorAt(device, p.cascadeScales,
                       Vector4f(1.0f, lengths[0] / lengths[1], lengths[0] / lengths[2], lengths[0] / lengths[3]));
    Toggle(keywords, Keywords().singleCascade, cascadeCount <= 1);
}

bool IsInShadowRange(const ShadowCullContext& shadowCullData, const AABB& bounds)
{
    const Vector3f& c = bounds.m_Center;
    const Vector3f& e = bounds.m_Extent;
    if (shadowCullData.useShadowFadeSphere)
    {
        const Vector3f& s = shadowCullData.shadowFadeCenter;
        const float r2 = shadowCullData.shadowFadeRadiusSq;
        if (SqrMagnitude(c - s) < r2)
            return true;
        // The box's nearest point to the sphere's centre.
        float d2 = 0.0f;
        const float centre[3] = {s.x, s.y, s.z};
        const float low[3] = {c.x - e.x, c.y - e.y, c.z - e.z};
        const float high[3] = {c.x + e.x, c.y + e.y, c.z + e.z};
        for (int i = 0; i < 3; ++i)
        {
            // Clamping the sphere's centre to the box finds the nearest point axis by axis. For a
            // sphere at the origin with r2 = 25 and a box from x = 4 to 12 on the x axis, d2 = 16:
            // in range, although the box's centre is 8 away. Extents must not be negative, since
            // std::clamp needs low <= high.
            const float v = std::clamp(centre[i], low[i], high[i]) - centre[i];
            d2 += v * v;
        }
        return d2 <= r2;
    }
    // The far culling plane sits at the shadow distance.
    const Plane& farPlane = shadowCullData.shadowCullPlanes[5];
    // Half the box's size along the plane normal. A centre 3 behind the plane with a reach of 4
    // gives 1, so the box still counts as in range.
    const float reach =
        std::fabs(farPlane.normal.x) * e.x + std::fabs(farPlane.normal.y) * e.y + std::fabs(farPlane.normal.z) * e.z;
    return farPlane.GetDistanceToPoint(c) + reach >= 0.0f;
}
