#include "Runtime/RenderLoops/Shadows/ScreenSpaceShadows.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraRenderingUtilities.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/GraphicsDevices/GfxDevice/GfxDevice.h"
#include "Runtime/GraphicsDevices/GfxDevice/GfxDeviceAccess.h"
#include "Runtime/GraphicsDevices/GfxDevice/GraphicsCaps.h"
#include "Runtime/Meshes/CommandBuffer.h"
#include "Runtime/ObjectModel/Maths/FastPropertyName.h"
#include "Runtime/Player/BuiltInResourceTable.h"
#include "Runtime/RenderLoops/Shadows/ClipFootprint.h"
#include "Runtime/RenderLoops/Shadows/ShadowKeywords.h"
#include "Runtime/RenderLoops/TempRenderTextures.h"
#include "Runtime/Shaders/Assets/BuiltinShaders.h"
#include "Runtime/Shaders/Assets/Material.h"
#include "Runtime/Shaders/Assets/ScriptMapper.h"
#include "Runtime/Shaders/Assets/Shader.h"
#include "Runtime/Shaders/Shading/RuntimeShader.h"
#include "Runtime/Shaders/Shading/ShaderTags.h"
#include "Runtime/Textures/RenderTexture.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
constexpr int kLightEventBeforeScreenSpaceMask = 2;
constexpr int kLightEventAfterScreenSpaceMask = 3;
constexpr int kHiddenDontSave = 61;

PPtr<Material> g_Collector;
int64_t g_LastCollectedTexels = 0;

// The collector's pass whose tag holds the value, or 0 when none past the
// first does.
int FindCollectorPass(const Shading::SubShader& subShader, const char* tagName, const char* valueName)
{
    const int tag = Shading::GetShaderTagID(tagName);
    const int value = Shading::GetShaderTagID(valueName);
    if (tag < 0 || value < 0)
        return 0;
    for (int pass = 1; pass < subShader.GetPassCount(); ++pass)
        if (subShader.GetPass(pass)->GetTags().Find(tag) == value)
            return pass;
    return 0;
}

// Whether the receivers' matrices of cascades 2 and 3 are cascade 0's, bit
// for bit, as the shadow-map job leaves them for one or two cascades.
bool LastCascadesRepeatFirst(GfxDevice& device)
{
    const ShadowParamIndices& p = GetShadowParamIndices();
    for (int i : {p.worldToShadow[0], p.worldToShadow[2], p.worldToShadow[3]})
        if (i < 0 || i >= kBuiltinMatrixCount)
            return false;
    const Matrix4x4f* matrices = device.GetBuiltinParamValues().matrices;
    const Matrix4x4f& first = matrices[p.worldToShadow[0]];
    return std::memcmp(&matrices[p.worldToShadow[2]], &first, sizeof(Matrix4x4f)) == 0 &&
           std::memcmp(&matrices[p.worldToShadow[3]], &first, sizeof(Matrix4x4f)) == 0;
}

// Whether every collector pass gives 1 where the camera's depth texture holds
// its clear value: the point's view depth there, the nearest ray's scaled by
// the linear depth of 1 as the program computes it (less a margin for its
// rounding), lies past every split's far end, so no cascade weighs it.
bool ClearDepthBeyondSplits(GfxDevice& device, float nearestRayDepth)
{
    static const int zBufferParams = FindBuiltinVectorParam("_ZBufferParams");
    const int splitsFar = GetShadowParamIndices().splitsFar;
    if (zBufferParams < 0 || zBufferParams >= kBuiltinVectorCount || splitsFar < 0 || splitsFar >= kBuiltinVectorCount)
        return false;
    const Vector4f* vectors = device.GetBuiltinParamValues().vectors;
    const Vector4f& z = vectors[zBufferParams];
    const float depth = nearestRayDepth / (z.x + z.y) * (1.0f - 1.0e-3f);
    const Vector4f& far = vectors[splitsFar];
    return std::isfinite(depth) && depth >= far.x && depth >= far.y && depth >= far.z && depth >= far.w;
}

// The window rectangle of the full-screen quad (its positions are its
// texture coordinates) whose pixels can read the footprint's texels: the
// footprint through the quad's transform, two pixels wider, inside the
// viewport.
RectInt FootprintWindow(GfxDevice& device, const DepthTextureFootprint& footprint, const RectInt& viewport)
{
    Matrix4x4f view, transform;
    MultiplyMatrices4x4(device.GetDeviceProjectionMatrix(), device.GetViewMatrix(), view);
    MultiplyMatrices4x4(view, device.GetWorldMatrix(), transform);
    ClipFootprint quad;
    for (int corner = 0; corner < 4; ++corner)
        if (!quad.AddPoint((corner & 1) != 0 ? footprint.uMax : footprint.uMin,
                           (corner & 2) != 0 ? footprint.vMax : footprint.vMin, 0.1f, transform))
            return viewport;
    return quad.Window(viewport, 2.0, RectInt{viewport.x, viewport.y, 0, 0});
}

Shader* FindCollectorShader()
{
    if (Object* object = GetBuiltInResourceTable().Find(kClassIDShader, kCollectShadowsShaderFileName))
        return static_cast<Shader*>(object);
    ScriptMapper* mapper = GetScriptMapper();
    return mapper != nullptr ? mapper->FindShader("Hidden/Internal-PrePassCollectShadows") : nullptr;
}
} // namespace

Material* GetShadowCollectorMaterial()
{
    if (Material* material = g_Collector.Dereference())
        return material;
    Shader* shader = FindCollectorShader();
    if (shader == nullptr)
        return nullptr;
    Material* material = Material::CreateMaterial(shader, kHiddenDontSave);
    g_Collector = PPtr<Material>(material);
    return material;
}

namespace
{
// The collector's pass whose tag holds the value, or 0 without a collector.
int FindCollectorPassByTag(const char* tagName, const char* valueName)
{
    Material* material = GetShadowCollectorMaterial();
    Shader* shader = material != nullptr ? material->GetShader() : nullptr;
    const Shading::RuntimeShader* runtime = shader != nullptr ? shader->GetRuntimeShader() : nullptr;
    if (runtime == nullptr || runtime->GetSubShaderCount() == 0)
        return 0;
    return FindCollectorPass(runtime->GetSubShader(0), tagName, valueName);
}
} // namespace

int ChooseShadowCollectorPass(int shadowType)
{
    if (shadowType != 2 || !SoftShadowsEnabled() || GetGraphicsCaps().shaderCaps < 30)
        return 0;
    return FindCollectorPassByTag("ShadowmapFilter", "PCF_5x5");
}

int ChooseShadowCollectorPassForReceivers(int shadowType)
{
    const int pass = ChooseShadowCollectorPass(shadowType);
    if (pass != 0 || !LastCascadesRepeatFirst(GetGfxDevice()))
        return pass;
    // The same comparisons with half the matrix products: the last
    // cascades cannot give another result.
    return FindCollectorPassByTag("ShadowmapCascades", "RepeatFirst");
}

int64_t GetLastCollectedTexels()
{
    return g_LastCollectedTexels;
}

RenderTexture* CollectScreenSpaceShadows(Camera& camera, Light& light, RenderTexture* shadowMap, int shadowType,
                                         ShaderPassContext& passContext, const DepthTextureFootprint* depthFootprint)
{
    TempRenderTexturePool* pool = GetTempRenderTexturePool();
    Material* material = GetShadowCollectorMaterial();
    g_LastCollectedTexels = 0;
    if (pool == nullptr)
        return nullptr;
    SetLightShadowKeywords(passContext.keywords, kLightDirectional, shadowType, false, false);

    RenderTexture* texture = pool->Acquire(-1, -1, 0, kRTFormatARGB32);
    if (texture != nullptr)
    {
        texture->SetName("Screenspace ShadowMap");
        GfxDevice& device = GetGfxDevice();
        RenderTexture::SetActive(texture, 0, -1, 0);
        LoadFullScreenOrthoMatrix(-1.0f, 100.0f);

        // The view-space far-plane corners, z towards the view.
        const float farPlane = camera.GetFar();
        Matrix4x4f flipZ;
        flipZ.SetScale(Vector3f(1.0f, 1.0f, -1.0f));
        Matrix4x4f view;
        MultiplyMatrices4x4(flipZ, camera.GetWorldToCameraMatrix(), view);
        static const float corners[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        Vector3f rays[4];
        float nearestRayDepth = 0.0f;
        for (int i = 0; i < 4; ++i)
        {
            const Vector3f world = camera.ViewportToWorldPoint(Vector3f(corners[i][0], corners[i][1], farPlane));
            rays[i] = view.MultiplyPoint3(world);
            nearestRayDepth = i == 0 ? rays[i].z : std::min(nearestRayDepth, rays[i].z);
        }

        // Where the depth texture holds its clear value every pass gives
        // 1: those pixels keep a clear to 1 and the program draws only over
        // the rest, through a scissor. Light buffers drawn between the clear
        // and the quad would see the other clear, so with them (or a scissor
        // already on, or a viewport short of the target) the quad covers
        // everything.
        const RectInt viewport = device.GetViewport();
        const bool clipped = depthFootprint != nullptr && !device.IsScissorEnabled() &&
                             light.GetCommandBuffers().GetBuffers(kLightEventBeforeScreenSpaceMask).empty() &&
                             viewport == RectInt{0, 0, texture->GetWidth(), texture->GetHeight()} &&
                             ClearDepthBeyondSplits(device, nearestRayDepth);
        const RectInt drawn = clipped ? FootprintWindow(device, *depthFootprint, viewport) : viewport;
        g_LastCollectedTexels = int64_t(drawn.width) * int64_t(drawn.height);
        // What the collector leaves untouched reads as unshadowed in red.
        const float unshadowedRed[4] = {1.0f, 0.0f, 1.0f, 0.0f};
        const float unshadowed[4] = {1.0f, 1.0f, 1.0f, 1.0f};
        device.Clear(kGfxClearColor, clipped ? unshadowed : unshadowedRed, 1.0f, 0);
        static const FastPropertyName shadowMapName("_ShadowMapTexture");
        if (material != nullptr)
            material->SetTexture(shadowMapName, shadowMap);
        ExecuteCommandBufferList(&light.GetCommandBuffers(), kLightEventBeforeScreenSpaceMask, passContext);

        Shader* shader = material != nullptr ? material->GetShader() : nullptr;
        const Shading::RuntimeShader* runtime = shader != nullptr ? shader->GetRuntimeShader() : nullptr;
        if (runtime != nullptr && runtime->GetSubShaderCount() > 0)
        {
            const Shading::SubShader& subShader = runtime->GetSubShader(0);
            const int passIndex = ChooseShadowCollectorPassForReceivers(shadowType);
            if (passIndex < subShader.GetPassCount())
            {
                const VertexChannelBindings* channels =
                    material->ApplyPass(*subShader.GetPass(passIndex), passContext, *shader);
                (void)channels;
                if (clipped)
                    device.SetScissorRect(drawn);
                device.ImmediateBegin(kPrimitiveQuads);
                for (int i = 0; i < 4; ++i)
                {
                    device.ImmediateTexCoord(0, corners[i][0], corners[i][1], 0.0f);
                    device.ImmediateNormal(rays[i].x, rays[i].y, rays[i].z);
                    device.ImmediateVertex(corners[i][0], corners[i][1], 0.1f);
                }
                device.ImmediateEnd();
                if (clipped)
                    device.DisableScissor();
            }
        }
    }

    // Nothing renders a second eye here, so the map is not needed again.
    if (shadowMap != nullptr)
        pool->Release(shadowMap);
    SetLightShadowKeywords(passContext.keywords, kLightDirectional, shadowType, true, true);
    ExecuteCommandBufferList(&light.GetCommandBuffers(), kLightEventAfterScreenSpaceMask, passContext);
    return texture;
}
