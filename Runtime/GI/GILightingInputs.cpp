#include "Runtime/GI/GILightingInputs.h"

#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/FilesThreadsJobs/Utilities/Log.h"
#include "Runtime/FilesThreadsJobs/Utilities/StringUtilities.h"
#include "Runtime/GI/GILightTracking.h"
#include "Runtime/GI/GIMetaPass.h"
#include "Runtime/GI/GIRuntimeManager.h"
#include "Runtime/GraphicsDevices/GfxDevice/GfxDevice.h"
#include "Runtime/GraphicsDevices/GfxDevice/GfxDeviceAccess.h"
#include "Runtime/GraphicsDevices/GfxDevice/GraphicsCaps.h"
#include "Runtime/Meshes/BuiltinShaderParamNames.h"
#include "Runtime/ObjectModel/Maths/ColorSpace.h"
#include "Runtime/ObjectModel/Memory/MemoryManager.h"
#include "Runtime/ObjectModel/Memory/TempRenderTexturePool.h"
#include "Runtime/ObjectModel/Objects/GameObject.h"
#include "Runtime/ObjectModel/Transforms/Transform.h"
#include "Runtime/Player/LightmapSettings.h"
#include "Runtime/Player/PlayerSettings.h"
#include "Runtime/RenderLoops/Paths/Skybox.h"
#include "Runtime/Shaders/Assets/Material.h"
#include "Runtime/Shaders/Shading/RuntimeShader.h"
#include "Runtime/Textures/Image/Image.h"
#include "Runtime/Textures/RenderTexture.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace
{
constexpr float kPi = 3.14159265358979323846f;
constexpr int kRTFormatARGBHalf = 2;

// Rows of each face's view basis.
const float kFaceAxes[6][3][3] = {
    {{0, 0, -1}, {0, -1, 0}, {-1, 0, 0}}, {{0, 0, 1}, {0, -1, 0}, {1, 0, 0}},  {{1, 0, 0}, {0, 0, 1}, {0, -1, 0}},
    {{1, 0, 0}, {0, 0, -1}, {0, 1, 0}},   {{1, 0, 0}, {0, -1, 0}, {0, 0, -1}}, {{-1, 0, 0}, {0, -1, 0}, {0, 0, 1}},
};
// The skybox pass of each face when its shader has six.
const int kFacePass[6] = {2, 3, 4, 5, 0, 1};

bool LinearSpace()
{
    return PlayerSettings::ColorSpaceInUse() == 1;
}

std::uint8_t Quantise(float value)
{
    if (value < 0.0f)
        return 0;
    if (value > 1.0f)
        return 255;
    return std::uint8_t(value * 255.0f);
}

void FillFaceFlat(float* output, int edge, int face, const float texel[4])
{
    float* start = output + std::size_t(face) * std::size_t(edge) * std::size_t(edge) * 4;
    for (int t = 0; t < edge * edge; ++t)
        std::memcpy(start + std::size_t(t) * 4, texel, sizeof(float) * 4);
}

Vector3f SunDirection(const RenderSettings& settings)
{
    Light* sun = settings.GetSun();
    if (sun != nullptr)
        if (GameObject* gameObject = sun->GetGameObjectPtr())
            if (Transform* transform = gameObject->GetTransform())
                return transform->TransformDirection(Vector3f(0.0f, 0.0f, -1.0f));
    return Vector3f(0.0f, 0.0f, -1.0f);
}

bool CaptureSkybox(int edge, float* output, Material& skybox, float intensity)
{
    if (!RenderTexture::IsEnabled() || !IsGfxDevice())
        return false;
    GfxDevice& device = GetGfxDevice();
    const bool beganFrame = !device.IsInsideFrame();
    if (beganFrame)
        device.BeginFrame();
    TempRenderTexturePool* pool = GetTempRenderTexturePool();
    const bool half = GetGraphicsCaps().supportsRenderTextureFormat[kRTFormatARGBHalf] != 0;
    RenderTexture* target =
        pool != nullptr ? pool->Acquire(edge, edge, 1, half ? kRTFormatARGBHalf : kRTFormatARGB32, 0, 0, 1) : nullptr;
    if (target == nullptr)
    {
        if (beganFrame)
            device.EndFrame();
        return false;
    }
    const Matrix4x4f view = device.GetViewMatrix();
    const Matrix4x4f world = device.GetWorldMatrix();
    const Matrix4x4f projection = device.GetProjectionMatrix();
    const bool invertCulling = device.GetInvertCulling();
    const RectInt viewport = device.GetViewport();
    RenderTexture::SetActive(target, 0, -1);
    device.SetInvertCulling(true);
    Matrix4x4f perspective;
    perspective.SetPerspective(90.0f, 1.0f, 0.1f, 10.0f);
    device.SetProjectionMatrix(perspective);

    static int lightPosition = -1;
    static int lightColor = -1;
    if (lightPosition < 0)
    {
        FindBuiltinVector("_WorldSpaceLightPos0", lightPosition);
        FindBuiltinVector("_LightColor0", lightColor);
    }
    const RenderSettings* settings = GetRenderSettings();
    const Vector3f sun = settings != nullptr ? SunDirection(*settings) : Vector3f(0, 0, -1);
    BuiltinShaderParamValues& builtins = device.GetBuiltinParamValues();
    if (lightPosition >= 0)
        builtins.vectors[lightPosition] = Vector4f(sun.x, sun.y, sun.z, 0.0f);
    if (lightColor >= 0)
        builtins.vectors[lightColor] = Vector4f(0, 0, 0, 0);

    Shader* shader = skybox.GetShader();
    const Shading::RuntimeShader* runtime = shader != nullptr ? shader->GetRuntimeShader() : nullptr;
    const bool sixPasses = runtime != nullptr && runtime->GetSubShaderCount() > 0 &&
                           runtime->GetSubShader(std::max(0, runtime->GetActiveSubShaderIndex())).GetPassCount() == 6;
    Matrix4x4f identity;
    identity.SetIdentity();
    const TextureFormat readFormat = half ? kTexFormatARGBFloat : kTexFormatARGB32;
    Image image(edge, edge, readFormat);
    bool ok = true;
    for (int face = 0; face < 6 && ok; ++face)
    {
        Matrix4x4f faceView;
        faceView.SetIdentity();
        for (int row = 0; row < 3; ++row)
            for (int column = 0; column < 3; ++column)
                faceView.Get(row, column) = kFaceAxes[face][row][column];
        device.SetViewMatrix(faceView);
        device.SetWorldMatrix(identity);
        const float clear[4] = {0, 0, 0, 0};
        device.Clear(kGfxClearAll, clear, 1.0f, 0);
        if (sixPasses)
            DrawSkyboxFace(skybox, kFacePass[face]);
        else
            DrawSkyboxSphere(skybox);
        ok = device.ReadbackImage(image, 0, 0, edge, edge, 0, 0);
        if (ok)
            ConvertGIEnvironmentFace(image, face, intensity, output);
    }
    device.SetInvertCulling(invertCulling);
    device.SetViewMatrix(view);
    device.SetWorldMatrix(world);
    device.SetProjectionMatrix(projection);
    pool->Release(target);
    RenderTexture::SetActive(nullptr, 0, -1);
    device.SetViewport(viewport);
    if (beganFrame)
        device.EndFrame();
    return ok;
}
} // namespace

void ConvertGIEnvironmentFace(const ImageReference& image, int face, float scale, float* output)
{
    const TextureFormat format = image.GetFormat();
    if (format != kTexFormatARGB32 && format != kTexFormatARGBFloat)
        return;
    const int width = image.GetWidth();
    const float k = GammaToLinearSpace(scale);
    const bool linear = LinearSpace();
    float* start = output + std::size_t(face) * std::size_t(width) * std::size_t(width) * 4;
    for (int y = 0; y < image.GetHeight() && y < width; ++y)
    {
        const std::uint8_t* row = image.GetRowPtr(y);
        for (int x = 0; x < width; ++x)
        {
            float* texel = start + (std::size_t(y) * std::size_t(width) + std::size_t(x)) * 4;
            for (int c = 0; c < 3; ++c)
            {
                if (format == kTexFormatARGB32)
                    texel[c] = GammaToLinearSpace(float(row[x * 4 + 1 + c]) / 255.0f) * k;
                else
                {
                    float value;
                    std::memcpy(&value, row + std::size_t(x) * 16 + std::size_t(1 + c) * 4, 4);
                    texel[c] = (linear ? value : GammaToLinearSpace(value)) * k;
                }
            }
            texel[3] = 1.0f;
        }
    }
}

bool CaptureGIEnvironment(int edge, float* output)
{
    if (output == nullptr || edge <= 0)
        return false;
    const RenderSettings* settings = GetRenderSettings();
    if (settings == nullptr)
        return false;
    const float intensity = settings->m_AmbientIntensity;
    auto scaled = [intensity](const ColorRGBAf& c)
    { return ColorRGBAf(c.r * intensity, c.g * intensity, c.b * intensity, c.a * intensity); };
    const ColorRGBAf sky = scaled(settings->m_AmbientSkyColor);
    Material* skybox = settings->m_SkyboxMaterial.Dereference();
    if (settings->m_AmbientMode == 0 && skybox != nullptr)
        return CaptureSkybox(edge, output, *skybox, intensity);
    if (settings->m_AmbientMode == 1)
    {
        const ColorRGBAf equator = scaled(settings->m_AmbientEquatorColor);
        const ColorRGBAf ground = scaled(settings->m_AmbientGroundColor);
        const ColorRGBAf* faces[6] = {&equator, &equator, &sky, &ground, &equator, &equator};
        std::vector<std::uint8_t> pixels(std::size_t(edge) * std::size_t(edge) * 4);
        for (int face = 0; face < 6; ++face)
        {
            const ColorRGBAf& c = *faces[face];
            const std::uint8_t argb[4] = {Quantise(c.a), Quantise(c.r), Quantise(c.g), Quantise(c.b)};
            for (std::size_t t = 0; t < pixels.size(); t += 4)
                std::memcpy(&pixels[t], argb, 4);
            ImageReference image(edge, edge, edge * 4, kTexFormatARGB32, pixels.data());
            ConvertGIEnvironmentFace(image, face, 1.0f, output);
        }
        return true;
    }
    const float texel[4] = {GammaToLinearSpace(sky.r), GammaToLinearSpace(sky.g), GammaToLinearSpace(sky.b), sky.a};
    for (int face = 0; face < 6; ++face)
        FillFaceFlat(output, edge, face, texel);
    return true;
}

bool ConvertLightToInputLight(Light& light, GIKit::InputLight& record)
{
    const int type = light.GetType();
    switch (type)
    {
    case kLightSpot:
        record.type = GIKit::kInputLightSpot;
        break;
    case kLightDirectional:
        record.type = GIKit::kInputLightDirectional;
        break;
    case kLightPoint:
        record.type = GIKit::kInputLightPoint;
        break;
    default:
        record.type = -1;
        return false;
    }
    const float bounce = light.GetBounceIntensity();
    if (bounce == 0.0f)
        return false;
    Vector3f position(0, 0, 0);
    Vector3f direction(0, 0, 1);
    if (GameObject* gameObject = light.GetGameObjectPtr())
        if (Transform* transform = gameObject->GetTransform())
        {
            position = transform->GetPosition();
            direction = transform->TransformDirection(Vector3f(0, 0, 1));
        }
    if (type == kLightPoint)
        direction = Vector3f(0, 0, 0);
    const float position4[4] = {position.x, position.y, position.z, 1.0f};
    const float direction4[4] = {direction.x, direction.y, direction.z, 0.0f};
    std::memcpy(record.position, position4, sizeof(position4));
    std::memcpy(record.direction, direction4, sizeof(direction4));
    const ColorRGBAf& colour = light.GetColor();
    const float scale = light.GetIntensity() * bounce;
    record.colour[0] = GammaToLinearSpace(colour.r * scale);
    record.colour[1] = GammaToLinearSpace(colour.g * scale);
    record.colour[2] = GammaToLinearSpace(colour.b * scale);
    record.colour[3] = colour.a * scale;
    record.zero = 0;
    record.range = light.GetRange();
    if (type == kLightSpot)
    {
        record.outerAngle = light.GetSpotAngle() / 360.0f * 2.0f * kPi;
        record.innerAngle = 2.0f * std::atan(0.71875f * std::tan(record.outerAngle / 2.0f));
    }
    else
    {
        record.outerAngle = 0.0f;
        record.innerAngle = 0.0f;
    }
    GIRuntimeManager* manager = GetGIRuntimeManager();
    record.falloff = manager != nullptr ? GetLightFalloffTable(*manager) : nullptr;
    return true;
}

bool CaptureSystemAlbedo(const Hash128& systemGuid, bool withEmission, bool emissionMode)
{
    GIRuntimeManager* manager = GetGIRuntimeManager();
    if (manager == nullptr)
        return false;
    Hash128 dataKey;
    if (!manager->FindDataKey(systemGuid, dataKey))
        return false;
    GIDataStore& store = manager->GetDataStore();
    GISystemRecord* record = store.FindSystem(dataKey);
    if (record == nullptr)
        return false;
    std::uint8_t* albedo = store.GetAlbedoBuffer(*record);
    std::uint8_t* emission = store.GetEmissionBuffer(*record);
    int width = 0, height = 0;
    if (albedo == nullptr || emission == nullptr || !GIDataStore::GetOutputSize(*record, width, height))
        return false;
    const std::size_t bytes = std::size_t(width) * std::size_t(height) * 4;
    auto* scratch = static_cast<std::uint8_t*>(ORVEX_MALLOC_ALIGNED(kMemGI, bytes, 16));
    if (scratch == nullptr)
        return false;

    std::vector<GIMetaPassEntry> entries;
    if (LightmapSettings* settings = GetLightmapSettingsIfExists())
    {
        const EnlightenSceneMapping& mapping = settings->GetSceneMapping();
        const int systemIndex = mapping.FindSystemIndex(systemGuid);
        const EnlightenRendererInformation* renderers =
            systemIndex >= 0 ? mapping.GetSystemRenderers(systemIndex) : nullptr;
        const int count = systemIndex >= 0 ? mapping.GetSystemRendererCount(systemIndex) : 0;
        for (int i = 0; renderers != nullptr && i < count; ++i)
        {
            GIMetaPassEntry entry;
            entry.object = renderers[i].renderer.Dereference();
            entry.lightmapST = renderers[i].dynamicLightmapSTInSystem;
            entries.push_back(entry);
        }
    }

    // Dilation reads the chart map at the image's coordinates: one of
    // another size than the output would be read outside its values.
    GIChartLookup charts;
    const GIChartLookup* chartsToUse = nullptr;
    if (record->chartMap != nullptr && record->chartMap->values != nullptr)
    {
        if (record->chartMap->width == width && record->chartMap->height == height)
        {
            charts = GIChartLookup{record->chartMap->values, width, height};
            chartsToUse = &charts;
        }
        else
            LogWarning(Format("GI: the chart map of system 0x%s is %dx%d, not the output's %dx%d; it is not used.",
                              Hash128ToString(systemGuid).c_str(), record->chartMap->width, record->chartMap->height,
                              width, height));
    }

    const int count = int(entries.size());
    const GIMetaPassEntry* list = entries.empty() ? nullptr : entries.data();
    if (!RenderGIAlbedo(2 * width, 2 * height, list, count, scratch, 1, 1, 1, true, chartsToUse))
    {
        ORVEX_FREE(kMemGI, scratch);
        return false;
    }
    std::memcpy(albedo, scratch, bytes);
    if (withEmission)
    {
        if (!RenderGIEmission(2 * width, 2 * height, list, count, scratch, 1, 1, emissionMode ? 6 : 2, true,
                              chartsToUse))
        {
            ORVEX_FREE(kMemGI, scratch);
            return false;
        }
        std::memcpy(emission, scratch, bytes);
    }
    else
        std::memset(emission, 0, bytes);
    ORVEX_FREE(kMemGI, scratch);
    return true;
}

bool UpdateMaterialEmission(std::uint32_t materialId, GISystemRecord& system, const ColorRGBAf& colour)
{
    int width = 0, height = 0;
    if (!GIDataStore::GetOutputSize(system, width, height) || system.albedoWorkspace == nullptr)
        return false;
    GIRuntimeManager* manager = GetGIRuntimeManager();
    std::uint8_t* emission = system.emissionBuffer;
    if (emission == nullptr && manager != nullptr)
        emission = manager->GetDataStore().GetEmissionBuffer(system);
    if (emission == nullptr)
        return false;
    const float linear[4] = {GammaToLinearSpace(colour.r), GammaToLinearSpace(colour.g), GammaToLinearSpace(colour.b),
                             colour.a};
    const std::size_t size = GIKit::MaterialUpdateScratchSize(width, height);
    void* scratch = ORVEX_MALLOC_ALIGNED(kMemGI, std::max<std::size_t>(size, 8), 8);
    if (scratch == nullptr)
        return false;
    const float scale[4] = {97.0f, 97.0f, 97.0f, 97.0f};
    const bool ok =
        GIKit::UpdateMaterialInAlbedoTextures(system.albedoWorkspace, nullptr, emission, scale, width, height,
                                              materialId, ~std::uint64_t(0), ~std::uint64_t(0), linear, scratch, size);
    ORVEX_FREE(kMemGI, scratch);
    return ok;
}
