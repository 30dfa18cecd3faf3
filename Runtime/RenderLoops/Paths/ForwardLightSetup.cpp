#include "Runtime/RenderLoops/Paths/ForwardLightSetup.h"

#include "Runtime/GraphicsDevices/GfxDevice/GfxDevice.h"
#include "Runtime/Meshes/BuiltinShaderParamNames.h"
#include "Runtime/ObjectModel/Maths/Vector4.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace
{
constexpr int kMaxVertexLights = 8;

struct LightValueIndices
{
    int lightColor[kMaxVertexLights];
    int lightPosition[kMaxVertexLights];
    int fourLightPosX, fourLightPosY, fourLightPosZ, fourLightAtten;
    int vertexLightParams;
    int mainLightColor;
};

int VectorIndex(const char* name)
{
    int index = -1;
    FindBuiltinVector(name, index);
    return index;
}

const LightValueIndices& Indices()
{
    static const LightValueIndices indices = []
    {
        LightValueIndices result{};
        char name[32];
        for (int i = 0; i < kMaxVertexLights; ++i)
        {
            std::snprintf(name, sizeof(name), "orvex_LightColor%d", i);
            result.lightColor[i] = VectorIndex(name);
            std::snprintf(name, sizeof(name), "orvex_LightPosition%d", i);
            result.lightPosition[i] = VectorIndex(name);
        }
        result.fourLightPosX = VectorIndex("orvex_4LightPosX0");
        result.fourLightPosY = VectorIndex("orvex_4LightPosY0");
        result.fourLightPosZ = VectorIndex("orvex_4LightPosZ0");
        result.fourLightAtten = VectorIndex("orvex_4LightAtten0");
        result.vertexLightParams = VectorIndex("orvex_VertexLightParams");
        result.mainLightColor = VectorIndex("_LightColor0");
        return result;
    }();
    return indices;
}

void SetVector(GfxDevice& device, int index, const Vector4f& value)
{
    if (index >= 0 && index < kBuiltinVectorCount)
        device.GetBuiltinParamValues().vectors[index] = value;
}

struct LightKeywords
{
    int lights[5];
    int vertexLightOn;
    int shadowsOff;
    int shadowBits[7];
};

const LightKeywords& Keywords()
{
    static const LightKeywords keywords = {
        {GetShaderKeywordIndex("SPOT"), GetShaderKeywordIndex("DIRECTIONAL"),
         GetShaderKeywordIndex("DIRECTIONAL_COOKIE"), GetShaderKeywordIndex("POINT"),
         GetShaderKeywordIndex("POINT_COOKIE")},
        GetShaderKeywordIndex("VERTEXLIGHT_ON"),
        GetShaderKeywordIndex("SHADOWS_OFF"),
        {GetShaderKeywordIndex("SHADOWS_DEPTH"), GetShaderKeywordIndex("SHADOWS_SCREEN"),
         GetShaderKeywordIndex("SHADOWS_CUBE"), GetShaderKeywordIndex("SHADOWS_SOFT"),
         GetShaderKeywordIndex("SHADOWS_SPLIT_SPHERES"), GetShaderKeywordIndex("SHADOWS_NATIVE"),
         GetShaderKeywordIndex("SHADOWS_SINGLE_CASCADE")},
    };
    return keywords;
}
} // namespace

void AddObjectLights(ForwardLightsBuffer& buffer, const ObjectLightEntry*, int, const CameraLightSet*,
                     const VisibleNode&, const ForwardLightParameters& parameters)
{
    // Candidates need light culling; until it exists every object is lit
    // by the ambient light alone. Light probes do not exist either, so the
    // block starts from the ambient SH.
    const uint32_t offset = buffer.size();
    buffer.resize_uninitialized(offset + uint32_t(sizeof(ObjectForwardLights)));
    ObjectForwardLights& block = *reinterpret_cast<ObjectForwardLights*>(buffer.data() + offset);
    block.mainLight = nullptr;
    block.pixelLightCount = 0;
    block.vertexLightCount = 0;
    block.pixelFade = 1.0f;
    block.vertexFade = 1.0f;
    if ((parameters.flags & kObjectVertexLitFallback) != 0 || parameters.ambientSH == nullptr)
        std::memset(block.sh, 0, sizeof(block.sh));
    else
        std::memcpy(block.sh, parameters.ambientSH->sh, sizeof(block.sh));
}

bool SameForwardLights(const ObjectForwardLights& a, const ObjectForwardLights& b)
{
    if (a.mainLight != b.mainLight || a.pixelLightCount != b.pixelLightCount ||
        a.vertexLightCount != b.vertexLightCount)
        return false;
    if (std::fabs(a.pixelFade - b.pixelFade) > 1e-6f || std::fabs(a.vertexFade - b.vertexFade) > 1e-6f)
        return false;
    const int count = a.pixelLightCount + a.vertexLightCount;
    return count == 0 || std::memcmp(a.GetLights(), b.GetLights(), sizeof(const CameraLight*) * size_t(count)) == 0;
}

void SetupForwardBaseLights(const ObjectForwardLights& block, GfxDevice& device, ShaderKeywordSet& keywords)
{
    const LightValueIndices& k = Indices();
    // No vertex lights: every lane at position 0, attenuation 1, colour 0.
    const Vector4f zero(0.0f, 0.0f, 0.0f, 0.0f);
    SetVector(device, k.fourLightPosX, zero);
    SetVector(device, k.fourLightPosY, zero);
    SetVector(device, k.fourLightPosZ, zero);
    SetVector(device, k.fourLightAtten, Vector4f(1.0f, 1.0f, 1.0f, 1.0f));
    for (int i = 0; i < 4; ++i)
        SetVector(device, k.lightColor[i], zero);
    keywords.Disable(Keywords().vertexLightOn);
    // Main lights arrive with light culling.
    (void)block;
    SetVector(device, k.mainLightColor, zero);
}

void SetupVertexLights(int, const VertexLightData*, GfxDevice& device, ShaderKeywordSet& keywords)
{
    // Light records do not exist yet: every call has none.
    const LightValueIndices& k = Indices();
    for (int i = 0; i < kMaxVertexLights; ++i)
    {
        SetVector(device, k.lightColor[i], Vector4f(0.0f, 0.0f, 0.0f, 0.0f));
        SetVector(device, k.lightPosition[i], Vector4f(0.0f, 0.0f, 1.0f, 0.0f));
    }
    SetVector(device, k.vertexLightParams, Vector4f(0.0f, 0.0f, 1.0f, 0.0f));
    for (int keyword : Keywords().lights)
        keywords.Disable(keyword);
}

void SetupVertexLightsFromActiveLights(const CameraLight* const*, int, GfxDevice& device, ShaderKeywordSet& keywords)
{
    SetupVertexLights(0, nullptr, device, keywords);
}

void SetupPixelLight(const CameraLight&, float, GfxDevice&, ShaderKeywordSet&)
{
    // No block has pixel lights until light culling exists.
}

void SetShadowsOffKeyword(ShaderKeywordSet& keywords)
{
    const LightKeywords& k = Keywords();
    for (int keyword : k.shadowBits)
        keywords.Disable(keyword);
    keywords.Enable(k.shadowsOff);
}
