/*
 * Shows a system's GI data for debugging, as textures, as a screen overlay and as wire boxes. A
 * system guid is first turned into a data key and that into a store record; the size comes from
 * the record or the input sample count, and GetGIDebugTexture then fills RGBA texels from the
 * store's buffers, the shared atlas or a copy made by the GI worker. ComputeGIDebugTextureHash
 * tells when such a texture is out of date. The drawing functions share cached materials and put
 * back the device matrices they change.
 */
#include "Runtime/GI/GIDebugViews.h"

#include "Runtime/FilesThreadsJobs/Utilities/StringUtilities.h"
#include "Runtime/GI/AtlasedSystem.h"
#include "Runtime/GI/GIAtlas.h"
#include "Runtime/GI/GILightTracking.h"
#include "Runtime/GI/GIMetaPass.h"
#include "Runtime/GI/GIRuntimeManager.h"
#include "Runtime/GraphicsDevices/GfxDevice/GfxDevice.h"
#include "Runtime/GraphicsDevices/GfxDevice/GfxDeviceAccess.h"
#include "Runtime/GraphicsDevices/GfxDevice/GpuProgramParameters.h"
#include "Runtime/Meshes/BuiltinShaderParamNames.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Meshes/MeshRenderer.h"
#include "Runtime/ObjectModel/Maths/AABB.h"
#include "Runtime/Player/LightmapSettings.h"
#include "Runtime/Player/PlayerSettings.h"
#include "Runtime/Shaders/Assets/Material.h"
#include "Runtime/Shaders/Assets/ScriptMapper.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Runtime/Textures/Drawing/DrawUtil.h"
#include "Runtime/Textures/Drawing/GraphicsHelper.h"
#include "Runtime/Textures/SharedTextureData.h"
#include "Runtime/Textures/Texture2D.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
// Used for both the UV layout and the wire bounds.
const Vector4f kLayoutColour(0.490196f, 0.690196f, 0.980392f, 0.372549f);

// Slots filled through GetHiddenShaderMaterial. Both drawing functions use s_UnlitColor, so each
// sets _Color before applying the pass.
Material* s_TextureUV = nullptr;
Material* s_UnlitColor = nullptr;
Material* s_UVPositions = nullptr;

// Two lookups, guid to data key and key to record; record is null if either fails. It points into
// the data store and must not be kept past the system's unload.
bool FindSystemRecord(GIRuntimeManager& manager, const Hash128& guid, GISystemRecord*& record)
{
    Hash128 key;
    record = manager.FindDataKey(guid, key) ? manager.GetDataStore().FindSystem(key) : nullptr;
    return record != nullptr;
}

const EnlightenSystemInformation* FindSystemInformation(const Hash128& guid)
{
    LightmapSettings* settings = GetLightmapSettingsIfExists();
    return settings != nullptr ? settings->GetSceneMapping().FindSystem(guid) : nullptr;
}

void SetLightmapVectors(GfxDevice& device, const Vector4f& value)
{
    static int lightmapST = -1, dynamicST = -1;
    // Both indices are looked up together and kept for later calls. While lightmapST stays
    // negative, the lookup is made again each time.
    if (lightmapST < 0)
    {
        FindBuiltinVector("orvex_LightmapST", lightmapST);
        FindBuiltinVector("orvex_DynamicLightmapST", dynamicST);
    }
    BuiltinShaderParamValues& builtins = device.GetBuiltinParamValues();
    // A negative index means the vector was not found, and writing through it would land outside
    // the array.
    if (lightmapST >= 0)
        builtins.vectors[lightmapST] = value;
    if (dynamicST >= 0)
        builtins.vectors[dynamicST] = value;
}

// Null when there is no pass context or SetPass yields nothing, so callers that use the channels
// themselves have to test for it.
const VertexChannelBindings* ApplyFirstPass(Material& material)
{
    ShaderPassContext* context = GetShaderPassContext();
    return context != nullptr ? material.SetPass(0, *context) : nullptr;
}
} // namespace

bool GetGIDebugTextureSize(GIRuntimeManager& manager, const Hash128& systemGuid, int type, int& width, int& height)
{
    GISystemRecord* record = nullptr;
    if (!FindSystemRecord(manager, systemGuid, record))
        return false;
    switch (type)
    {
    case kGIDebugAlbedo:
    case kGIDebugEmission:
    case kGIDebugIrradiance:
    case kGIDebugDirectionality:
        // These four kinds share the system's output size, one texel per output texel.
        return GIDataStore::GetOutputSize(*record, width, height);
    case kGIDebugInputLighting:
    {
        const AtlasedSystem* system = manager.FindSystem(systemGuid);
        if (system == nullptr)
            return false;
        const int n = GIKit::GetInputSampleCount(*system);
        // Makes a nearly square grid with room for every sample: 10 samples give width 3 and
        // height floor(10 / 3 + 1) = 4, so 12 texels. No samples still give 1 x 1, because width
        // is kept at 1 or more, which also rules out a division by zero.
        width = std::max(1, int(std::sqrt(double(n))));
        height = int(std::floor(double(n) / double(width) + 1.0));
        return true;
    }
    default:
        return false;
    }
}

bool ReadInputLighting(GIRuntimeManager& manager, const Hash128& systemGuid,
                       std::vector<GIInputLightingSample>& samples)
{
    GISystemRecord* record = nullptr;
    GIUpdateManager* updates = manager.GetUpdateManager();
    if (!FindSystemRecord(manager, systemGuid, record) || updates == nullptr)
        return false;
    GIKit::InputSampleCopy copy;
    // The command carries the address of the local copy, so it has to run before this function
    // returns.
    updates->Enqueue(GIKit::WorkerFunctionParameterCommand<GIKit::CopyInputSamplesInfo>(
        &GIKit::Worker::CopyInputSamples, GIKit::CopyInputSamplesInfo{GIHashToGuid(systemGuid), &copy}));
    // Runs the queued command; copy may be read only after this.
    updates->FlushCommands();
    // Null samples mean that the worker delivered no copy. A copy with a count of zero still
    // succeeds and appends nothing.
    if (copy.samples == nullptr)
        return false;
    for (int i = 0; i < copy.count; ++i)
    {
        GIInputLightingSample sample;
        sample.tag = 1u << 24;
        std::memcpy(sample.lighting, copy.samples[i].lighting, sizeof(float) * 3);
        // The worker's lighting has three channels; the fourth is set to one so that the texture
        // made from it is opaque.
        sample.lighting[3] = 1.0f;
        std::memcpy(sample.position, copy.samples[i].position, sizeof(sample.position));
        std::memcpy(sample.extra, copy.samples[i].extra, sizeof(sample.extra));
        // Samples are appended, and whatever the caller's vector already held stays in front.
        samples.push_back(sample);
    }
    // The copy's memory came from the kit's allocator and is released here, once every sample has
    // been taken over.
    GIKit::AlignedFree(copy.samples);
    return true;
}

Texture2D* GetGIDebugTexture(GIRuntimeManager& manager, const Hash128& systemGuid, int type)
{
    int width = 0, height = 0;
    // Also rejects unknown types and systems without a record, before any memory is taken.
    if (!GetGIDebugTextureSize(manager, systemGuid, type, width, height))
        return nullptr;
    GISystemRecord* record = nullptr;
    if (!FindSystemRecord(manager, systemGuid, record))
        return nullptr;
    const std::size_t bytes = std::size_t(width) * std::size_t(height) * 4;
    // Zero-filled, so grid cells beyond the last input sample stay transparent black.
    std::vector<std::uint8_t> texels(bytes, 0);
    switch (type)
    {
    case kGIDebugAlbedo:
    case kGIDebugEmission:
    {
        // Not made before the first albedo capture.
        const std::uint8_t* buffer = type == kGIDebugAlbedo ? record->albedoBuffer : record->emissionBuffer;
        if (buffer == nullptr)
            return nullptr;
        // The store sized this buffer from the same output size, at 4 bytes per texel, so the
        // lengths agree.
        std::memcpy(texels.data(), buffer, bytes);
        break;
    }
    case kGIDebugIrradiance:
    case kGIDebugDirectionality:
    {
        const EnlightenSystemInformation* information = FindSystemInformation(systemGuid);
        // Index 0 picks the irradiance atlas and 1 the directionality atlas of the radiosity
        // system that this system belongs to.
        Texture2D* atlas = information != nullptr ? GetSystemAtlasTexture(manager, information->radiositySystemHash,
                                                                          type == kGIDebugIrradiance ? 0 : 1)
                                                  : nullptr;
        const SharedTextureData* data = atlas != nullptr ? atlas->GetSharedTextureData() : nullptr;
        if (data == nullptr)
            return nullptr;
        const int atlasWidth = data->GetWidth();
        const int atlasHeight = data->GetHeight();
        // The system's rectangle must lie wholly inside the atlas, or the row copies below would
        // read past its data.
        if (information->atlasOffsetX < 0 || information->atlasOffsetY < 0 ||
            information->atlasOffsetX + width > atlasWidth || information->atlasOffsetY + height > atlasHeight)
            return nullptr;
        // Copied row by row, because atlas rows are longer than the system's. In an atlas 64 wide
        // with offset (8, 4), row 1 starts at byte ((4 + 1) * 64 + 8) * 4 = 1312.
        for (int y = 0; y < height; ++y)
            std::memcpy(&texels[std::size_t(y) * std::size_t(width) * 4],
                        data->GetData() +
                            ((std::size_t(information->atlasOffsetY) + std::size_t(y)) * std::size_t(atlasWidth) +
                             std::size_t(information->atlasOffsetX)) *
                                4,
                        std::size_t(width) * 4);
        break;
    }
    case kGIDebugInputLighting:
    {
        std::vector<GIInputLightingSample> samples;
        if (!ReadInputLighting(manager, systemGuid, samples))
            return nullptr;
        // The byte test stops the loop if the worker delivers more samples than the grid was sized
        // for.
        for (std::size_t i = 0; i < samples.size() && i * 4 < bytes; ++i)
            for (int c = 0; c < 4; ++c)
                texels[i * 4 + std::size_t(c)] =
                    std::uint8_t(std::clamp(samples[i].lighting[c], 0.0f, 1.0f) * 255.0f + 0.5f);
        break;
    }
    default:
        return nullptr;
    }
    const std::string name = Format("Orvex GI textype:%d (%dx%d)", type, width, height);
    const bool hdrUsage = type == kGIDebugEmission || type == kGIDebugIrradiance;
    // Created last, after every failure exit above, so none of them has a texture to release.
    Texture2D* texture = CreateGITexture(width, height, kTexFormatRGBA32, hdrUsage ? 2 : 0, name.c_str());
    if (texture == nullptr)
        return nullptr;
    if (!hdrUsage)
        texture->SetStoredColorSpace(0);
    if (SharedTextureData* data = texture->GetSharedTextureData())
        std::memcpy(data->GetData(), texels.data(), bytes);
    // Has to follow the copy, since it passes on the texels now in the shared data.
    texture->UpdateImageDataDontTouchMipmap();
    if (type == kGIDebugAlbedo || type == kGIDebugEmission || type == kGIDebugInputLighting)
        texture->SetFilterMode(0);
    return texture;
}

// Mixes the guid and type with the generation of the data that the type shows, so the hash changes
// when that data does. Albedo and emission follow the albedo generation, the other three kinds the
// output generation; for an unknown type only guid and type count.
Hash128 ComputeGIDebugTextureHash(GIRuntimeManager& manager, const Hash128& systemGuid, int type)
{
    GIContentHash hash(systemGuid);
    hash.AddValue(std::int32_t(type));
    if (type == kGIDebugAlbedo || type == kGIDebugEmission)
        hash.AddValue(manager.GetAlbedoGeneration());
    else if (type == kGIDebugIrradiance || type == kGIDebugDirectionality || type == kGIDebugInputLighting)
        hash.AddValue(manager.GetOutputGeneration());
    return hash.Finish();
}

void GetGIDebugDrawSize(int textureWidth, int textureHeight, int screenWidth, int screenHeight, float fraction,
                        int& width, int& height)
{
    // A fraction of zero or less asks for the texture's own size. The same exit keeps empty
    // textures out of the divisions below.
    if (fraction <= 0.0f || textureWidth <= 0 || textureHeight <= 0)
    {
        width = textureWidth;
        height = textureHeight;
        return;
    }
    const int limitX = int(fraction * float(screenWidth - 10));
    const int limitY = int(fraction * float(screenHeight - 10));
    // The smaller ratio keeps the aspect and fits both limits. A 64 x 32 texture at fraction 0.25
    // on a 1290 x 730 target has limits 320 and 180, ratios 5 and 5.625, and is drawn at 320 x
    // 160.
    const float scale = std::min(float(limitX) / float(textureWidth), float(limitY) / float(textureHeight));
    // A target less than 10 pixels wide or high gives a negative limit, which ends as zero here.
    width = std::max(0, int(float(textureWidth) * scale));
    height = std::max(0, int(float(textureHeight) * scale));
}

bool DrawGIDebugTexture(Texture2D& texture, int uvKind, Object* object, int type, float fraction)
{
    if (!IsGfxDevice())
        return false;
    GfxDevice& device = GetGfxDevice();
    // Viewport and matrices are saved before the first change and put back at the end.
    const RectInt viewport = device.GetViewport();
    const Matrix4x4f world = device.GetWorldMatrix();
    const Matrix4x4f view = device.GetViewMatrix();
    const Matrix4x4f projection = device.GetProjectionMatrix();

    int width = 0, height = 0;
    GetGIDebugDrawSize(texture.GetDataWidth(), texture.GetDataHeight(), device.GetCurrentTargetWidth(),
                       device.GetCurrentTargetHeight(), fraction, width, height);
    Matrix4x4f ortho, identity;
    // Maps 0 to 1 on both axes onto the viewport, so quad and UV layout positions fill exactly the
    // rectangle set below.
    ortho.SetOrthographic(0.0f, 1.0f, 0.0f, 1.0f, -1.0f, 1.0f);
    identity.SetIdentity();
    device.SetProjectionMatrix(ortho);
    device.SetViewMatrix(identity);
    device.SetWorldMatrix(identity);

    Material* unlit = GetHiddenShaderMaterial(s_UnlitColor, "Unlit/Color");
    Material* textured = GetHiddenShaderMaterial(s_TextureUV, "Hidden/GIDebug/TextureUV");
    if (unlit != nullptr)
    {
        // One pixel larger on each side than the texture: for 320 x 160 the frame is 322 x 162 at
        // (4, 4). It has to be drawn first, as the texture then covers all but the border.
        device.SetViewport(RectInt{4, 4, width + 2, height + 2});
        unlit->SetColor(FastPropertyName("_Color"),
                        fraction > 0.0f ? ColorRGBAf(1, 1, 1, 1) : ColorRGBAf(0.94902f, 0.721569f, 0.266667f, 1));
        DrawFullscreenTexturedQuad(device, ApplyFirstPass(*unlit), false, 1.0f, 1.0f);
    }
    if (textured != nullptr)
    {
        device.SetViewport(RectInt{5, 5, width, height});
        textured->SetTexture(FastPropertyName("_MainTex"), &texture);
        textured->SetFloat(FastPropertyName("_StaticUV1"), type == 5 || type == 6 ? 1.0f : 0.0f);
        const float decode = type == kGIDebugEmission ? 97.0f : (type == 3 || type == 5) ? 5.0f : -1.0f;
        textured->SetColor(FastPropertyName("_Decode_HDR"), ColorRGBAf(decode, 1, 0, 0));
        const bool gamma = PlayerSettings::ColorSpaceInUse() != 1;
        textured->SetFloat(FastPropertyName("_ConvertToLinearSpace"),
                           (type == kGIDebugEmission || type == kGIDebugIrradiance) && gamma ? 1.0f : 0.0f);
        // Scale 1 and offset 0, so the quad shows the whole texture whatever the last draw left in
        // these vectors.
        SetLightmapVectors(device, Vector4f(1, 1, 0, 0));
        DrawFullscreenTexturedQuad(device, ApplyFirstPass(*textured), false, 1.0f, 1.0f);
    }

    bool drewLayout = false;
    MeshRenderer* renderer = CastToMeshRenderer(object);
    Material* layout = GetHiddenShaderMaterial(s_UVPositions, "Hidden/GIDebug/UV1sAsPositions");
    Mesh* mesh = renderer != nullptr ? renderer->GetSharedMesh().Dereference() : nullptr;
    // The layout is drawn only over a scaled overlay, with all three materials and a renderer that
    // has a mesh. The viewport is still the texture's, so the UV lines fall on the texels they
    // address.
    if (fraction > 0.0f && unlit != nullptr && textured != nullptr && layout != nullptr && mesh != nullptr)
    {
        layout->SetColor(FastPropertyName("_Color"),
                         ColorRGBAf(kLayoutColour.x, kLayoutColour.y, kLayoutColour.z, kLayoutColour.w));
        layout->SetFloat(FastPropertyName("_StaticUV1"), uvKind == 0 ? 1.0f : 0.0f);
        // Kind 1 uses the dynamic tiling and offset, kind 0 the static one unless the renderer is
        // static batched; all other cases keep the plain 0 to 1 mapping.
        Vector4f st(1, 1, 0, 0);
        if (uvKind == 1)
            st = renderer->m_LightmapTilingOffsetDynamic;
        else if (uvKind == 0 && !renderer->IsStaticBatched())
            st = renderer->m_LightmapTilingOffset;
        SetLightmapVectors(device, st);
        // Saved so that a caller already drawing in wireframe gets its mode back.
        const bool wireframe = device.GetWireframe();
        device.SetWireframe(true);
        if (const VertexChannelBindings* channels = ApplyFirstPass(*layout))
            for (int subMesh = 0; subMesh < int(mesh->GetSubMeshCount()); ++subMesh)
                DrawUtil::DrawMeshRaw(*channels, *mesh, subMesh);
        device.SetWireframe(wireframe);
        // The result says that the layout step was reached; the texture may have been drawn even
        // when it is false.
        drewLayout = true;
    }

    device.SetViewport(viewport);
    device.SetWorldMatrix(world);
    device.SetViewMatrix(view);
    device.SetProjectionMatrix(projection);
    return drewLayout;
}

void DrawWireBounds(const AABB& bounds)
{
    if (!IsGfxDevice())
        return;
    Material* unlit = GetHiddenShaderMaterial(s_UnlitColor, "Unlit/Color");
    if (unlit == nullptr)
        return;
    // Only the world matrix is replaced, because the bounds are taken as world positions; the
    // current view and projection stay in use.
    GfxDevice& device = GetGfxDevice();
    const Matrix4x4f world = device.GetWorldMatrix();
    Matrix4x4f identity;
    identity.SetIdentity();
    device.SetWorldMatrix(identity);
    unlit->SetColor(FastPropertyName("_Color"),
                    ColorRGBAf(kLayoutColour.x, kLayoutColour.y, kLayoutColour.z, kLayoutColour.w));
    const VertexChannelBindings* channels = ApplyFirstPass(*unlit);
    ShaderInputMap inputs;
    if (channels != nullptr)
        inputs = channels->ToInputMap();
    // One percent larger, so that the lines do not coincide with faces lying exactly on the
    // bounds; an extent of 2 becomes 2.02.
    const Vector3f e = bounds.m_Extent * 1.01f;
    const Vector3f c = bounds.m_Center;
    // Each bit of the index picks a side: 1 for x, 2 for y, 4 for z. Corner 5 is therefore at +x,
    // -y, +z.
    auto corner = [&](int i)
    { return Vector3f(c.x + ((i & 1) ? e.x : -e.x), c.y + ((i & 2) ? e.y : -e.y), c.z + ((i & 4) ? e.z : -e.z)); };
    auto batch = [&](std::initializer_list<int> indices, int topology)
    {
        // The input map is passed only when the pass gave channels; otherwise it is empty and null
        // is passed instead.
        device.ImmediateBegin(topology, channels != nullptr ? &inputs : nullptr);
        for (int i : indices)
        {
            const Vector3f p = corner(i);
            device.ImmediateVertex(p.x, p.y, p.z);
        }
        device.ImmediateEnd();
    };
    batch({0, 1, 5, 4, 0}, kPrimitiveLineStrip); // bottom
    batch({2, 3, 7, 6, 2}, kPrimitiveLineStrip); // top
    // The four corners without the y bit are each joined to the one above, i + 2. With the two
    // closed loops this makes the box's 12 edges.
    for (int i : {0, 1, 4, 5})
        batch({i, i + 2}, kPrimitiveLines);
    device.SetWorldMatrix(world);
}
