/*
 * Draws a list of renderers into a temporary render texture laid out in lightmap UV space and
 * returns the result as RGBA8 bytes, for albedo or emission. Both public entries run through
 * RenderMeta, which has RenderMetaToImage set up the device and draw with DrawMetaPass, then
 * passes the pixels to DilateAndDownsample or copies them straight out. Alpha carries the
 * coverage: the target is cleared to alpha 0, and dilation later takes such texels as empty. The
 * shader property names are shared static state, made before the first draw. Device matrices and
 * the wireframe state are saved before the draws and put back after them.
 */
#include "Runtime/GI/GIMetaPass.h"

#include "Runtime/FilesThreadsJobs/Utilities/Log.h"
#include "Runtime/GraphicsDevices/GfxDevice/GfxDevice.h"
#include "Runtime/GraphicsDevices/GfxDevice/GfxDeviceAccess.h"
#include "Runtime/Meshes/BuiltinShaderParamNames.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Meshes/MeshRenderer.h"
#include "Runtime/ObjectModel/Maths/FastPropertyName.h"
#include "Runtime/ObjectModel/Memory/MemoryManager.h"
#include "Runtime/ObjectModel/Memory/TempRenderTexturePool.h"
#include "Runtime/ObjectModel/Objects/PPtr.h"
#include "Runtime/Player/LightmapSettings.h"
#include "Runtime/Player/PlayerSettings.h"
#include "Runtime/Shaders/Assets/Material.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Runtime/Shaders/Shading/RuntimeShader.h"
#include "Runtime/Textures/Drawing/DrawUtil.h"
#include "Runtime/Textures/Image/Image.h"
#include "Runtime/Textures/RenderTexture.h"

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

namespace
{
// The GetRenderer value for which RenderGIAlbedo refuses to draw.
constexpr int kRendererNone = 4;
// Images up to this many texels are post-processed on the stack.
constexpr int kStackTexels = 124;

// Made once and kept for the process, so the draws don't look the names up by string. DrawMetaPass
// uses them without checking, so EnsureNames has to run first.
struct MetaPropertyNames
{
    FastPropertyName oneOverOutputBoost;
    FastPropertyName maxOutputValue;
    FastPropertyName useLinearSpace;
    bool made = false;
};
MetaPropertyNames s_Names;

// Cheap to repeat, as the flag turns later calls into a single test. There is no lock, so this
// relies on the main thread rule.
void EnsureNames()
{
    if (s_Names.made)
        return;
    s_Names.oneOverOutputBoost.Init("orvex_OneOverOutputBoost");
    s_Names.maxOutputValue.Init("orvex_MaxOutputValue");
    s_Names.useLinearSpace.Init("orvex_UseLinearSpace");
    s_Names.made = true;
}

bool LinearSpace()
{
    return PlayerSettings::ColorSpaceInUse() == 1;
}

// Needs x below width and y below height; the rounded-down division then keeps the result inside
// the grid. For a 128-wide image on a 64-wide grid, x = 127 gives 127 * 64 / 128 = 63, the last
// column. The product is taken in 64 bits so that large sizes can't overflow it.
int ChartAt(const GIChartLookup& charts, int x, int y, int width, int height)
{
    // Integer scaling of image coordinates onto the chart grid.
    const int cx = int(std::int64_t(x) * charts.width / width);
    const int cy = int(std::int64_t(y) * charts.height / height);
    return charts.values[std::size_t(cy) * std::size_t(charts.width) + std::size_t(cx)];
}

// A lookup that fails here is no error: DilateOnce then treats the whole image as one chart.
bool ChartsUsable(const GIChartLookup* charts)
{
    return charts != nullptr && charts->values != nullptr && charts->width > 0 && charts->height > 0;
}

// Draws each entry once with the device state the caller has set. The global properties are the
// same for all entries, while the scale and offset change per entry and the pass per material.
// Entries that aren't mesh renderers, or have no mesh or no materials, are skipped.
void DrawMetaPass(int flags, const GIMetaPassEntry* entries, int entryCount, int mode)
{
    GfxDevice& device = GetGfxDevice();
    Material* defaultMaterial = Material::GetDefaultStandardMaterial();
    const int defaultPass = defaultMaterial != nullptr ? FindMetaPass(*defaultMaterial) : -1;

    ShaderPassContext* context = GetShaderPassContext();
    if (context == nullptr)
        return;
    Shading::PropertySheet& globals = context->properties;
    // The flag picks the UV set by putting the 1 in x or in y.
    globals.SetVector(FastPropertyName("orvex_MetaVertexControl"),
                      (flags & kGIMetaFirstUVSet) != 0 ? Vector4f(1, 0, 0, 0) : Vector4f(0, 1, 0, 0));
    // Albedo mode turns the albedo term on even when flags is 0. The emission term depends on the
    // flags alone, whatever the mode.
    const float albedo = ((flags & kGIMetaAlbedo) != 0 || mode == kGIMetaModeAlbedo) ? 1.0f : 0.0f;
    const float emission = (flags & (kGIMetaRealtimeEmission | kGIMetaBakedEmission)) != 0 ? 1.0f : 0.0f;
    globals.SetVector(FastPropertyName("orvex_MetaFragmentControl"), Vector4f(albedo, emission, 0, 0));
    const LightmapSettings* settings = GetLightmapSettingsIfExists();
    const float boost = settings != nullptr ? settings->m_GISettings.m_AlbedoBoost : 1.0f;
    // The shader gets the reciprocal, so a boost of 2 is passed as 0.5. A boost of 0 is passed as
    // 1 to avoid dividing by zero.
    globals.SetFloat(s_Names.oneOverOutputBoost, boost != 0.0f ? 1.0f / boost : 1.0f);
    globals.SetFloat(s_Names.maxOutputValue, 0.97f);
    globals.SetFloat(s_Names.useLinearSpace, LinearSpace() ? 1.0f : 0.0f);

    // Kept across calls, so the lookup by name stops once the first index has been found.
    static int lightmapST = -1;
    static int dynamicLightmapST = -1;
    if (lightmapST < 0)
    {
        FindBuiltinVector("orvex_LightmapST", lightmapST);
        FindBuiltinVector("orvex_DynamicLightmapST", dynamicLightmapST);
    }

    // Declared outside the loop so that its storage is reused from one renderer to the next.
    std::vector<std::pair<Material*, int>> pairs;
    for (int e = 0; e < entryCount; ++e)
    {
        const GIMetaPassEntry& entry = entries[e];
        pairs.clear();
        MeshRenderer* renderer = CastToMeshRenderer(entry.object);
        Mesh* mesh = nullptr;
        if (renderer != nullptr)
        {
            // The slot number is stored with the material because it's also the mesh subset to
            // draw. A material that doesn't resolve stays in the list as null, so its subset still
            // gets the default material below.
            for (int i = 0; i < renderer->GetMaterialCount(); ++i)
                pairs.emplace_back(PPtr<Material>::FromInstanceID(renderer->GetMaterial(i)).Dereference(), i);
            mesh = renderer->GetSharedMesh().Dereference();
        }
        if (mesh == nullptr || pairs.empty())
            continue;
        BuiltinShaderParamValues& builtins = device.GetBuiltinParamValues();
        // Both vectors get the same value, so the mesh lands in the same rectangle whichever one
        // the shader reads. With scale 0.5 and offset 0.25, a UV of 1 ends up at 0.75 of the
        // image.
        if (lightmapST >= 0)
            builtins.vectors[lightmapST] = entry.lightmapST;
        if (dynamicLightmapST >= 0)
            builtins.vectors[dynamicLightmapST] = entry.lightmapST;
        for (const auto& [material, subset] : pairs)
        {
            Material* use = material;
            int pass = material != nullptr ? FindMetaPass(*material) : -1;
            // A null material and one without a Meta pass both fall back to the default. Material
            // and pass are replaced together, as a pass index only has meaning within its own
            // shader.
            if (pass < 0)
            {
                use = defaultMaterial;
                pass = defaultPass;
            }
            if (pass < 0 || use == nullptr)
            {
                PrintConsole("GI: material does not have Meta pass, and could not find default material. Object will "
                             "not be affecting GI.\n");
                continue;
            }
            if (mode == kGIMetaModeEmission)
            {
                // These are the flags of the material actually drawn, so a fallback is judged by
                // the default material's. Bit 4 rules out both kinds: with realtime emission
                // requested, lightmap flags of 1 draw the subset and 5 skip it.
                const std::uint32_t lightmapFlags = use->GetLightmapFlags();
                const bool realtime =
                    (flags & kGIMetaRealtimeEmission) != 0 && (lightmapFlags & 1) != 0 && (lightmapFlags & 4) == 0;
                const bool baked =
                    (flags & kGIMetaBakedEmission) != 0 && (lightmapFlags & 2) != 0 && (lightmapFlags & 4) == 0;
                if (!realtime && !baked)
                    continue;
            }
            Shader* shader = use->GetShader();
            // The pass index counts within the active subshader, so that subshader's index has to
            // go with it.
            const int subShader = shader != nullptr ? shader->GetActiveSubShaderIndex() : 0;
            const VertexChannelBindings* channels = use->SetPass(pass, *context, subShader);
            if (channels != nullptr)
                DrawUtil::DrawMeshRaw(*channels, *mesh, subset);
        }
    }
}

// Fills image with width * height * 4 bytes, zeroed first. Once a target has been acquired, the
// device state is restored whether or not the read-back works.
bool RenderMetaToImage(int mode, int width, int height, const GIMetaPassEntry* entries, int entryCount, int flags,
                       std::vector<std::uint8_t>& image)
{
    image.assign(std::size_t(width) * std::size_t(height) * 4, 0);
    GfxDevice& device = GetGfxDevice();
    // A frame is begun only if none is open, and only a frame begun here is ended here, so a
    // caller's own frame stays open.
    const bool beganFrame = !device.IsInsideFrame();
    if (beganFrame)
        device.BeginFrame();
    TempRenderTexturePool* pool = GetTempRenderTexturePool();
    RenderTexture* target =
        pool != nullptr ? pool->Acquire(width, height, 0, kRTFormatARGB32, 0, mode == kGIMetaModeAlbedo ? 0 : 1, 1)
                        : nullptr;
    if (target == nullptr)
    {
        if (beganFrame)
            device.EndFrame();
        return false;
    }
    RenderTexture::SetActive(target, 0, -1);
    const float clear[4] = {0, 0, 0, 0};
    // Alpha 0 has to be the background, since dilation tells empty texels from drawn ones by alpha
    // alone.
    device.Clear(kGfxClearAll, clear, 1.0f, 0);

    const Matrix4x4f view = device.GetViewMatrix();
    const Matrix4x4f world = device.GetWorldMatrix();
    const Matrix4x4f projection = device.GetProjectionMatrix();
    const bool invert = device.GetInvertProjectionMatrix();
    Matrix4x4f ortho;
    // UV 0 to 1 spans the whole target. With identity view and world matrices, the transforms of
    // the objects have no influence on where they land.
    ortho.SetOrthographic(0.0f, 1.0f, 0.0f, 1.0f, -1.0f, 1.0f);
    device.SetProjectionMatrix(ortho);
    device.SetInvertProjectionMatrix(false);
    Matrix4x4f identity;
    identity.SetIdentity();
    device.SetViewMatrix(identity);
    device.SetWorldMatrix(identity);

    DrawMetaPass(flags, entries, entryCount, mode);
    // The wireframe draw also covers triangles thinner than a texel.
    const bool wireframe = device.GetWireframe();
    // Drawn after the filled triangles with the same entries and flags, so thin triangles get
    // texels too. The earlier wireframe state is put back right after.
    device.SetWireframe(true);
    DrawMetaPass(flags, entries, entryCount, mode);
    device.SetWireframe(wireframe);

    ImageReference reference(width, height, width * 4, kTexFormatRGBA32, image.data());
    const bool read = device.ReadbackImage(reference, 0, 0, width, height, 0, 0);

    device.SetProjectionMatrix(projection);
    device.SetInvertProjectionMatrix(invert);
    device.SetViewMatrix(view);
    device.SetWorldMatrix(world);
    pool->Release(target);
    if (beganFrame)
        device.EndFrame();
    RenderTexture::SetActive(nullptr, 0, -1);
    return read;
}

// With postProcess off, both pass counts and the charts are ignored, and output must hold the full
// width * height * 4 bytes. An empty entry list is no failure; it gives an image of empty texels.
bool RenderMeta(int mode, int width, int height, const GIMetaPassEntry* entries, int entryCount, std::uint8_t* output,
                int downsample, int dilation, int flags, bool postProcess, const GIChartLookup* charts)
{
    if (width <= 0 || height <= 0 || output == nullptr)
        return false;
    std::vector<std::uint8_t> image;
    if (!RenderMetaToImage(mode, width, height, entries, entryCount, flags, image))
        return false;
    if (postProcess)
        DilateAndDownsample(image.data(), width, height, downsample, dilation, output, charts);
    else
        std::memcpy(output, image.data(), image.size());
    return true;
}
} // namespace

void InitializeGIMetaPass()
{
    EnsureNames();
}

bool RenderGIAlbedo(int width, int height, const GIMetaPassEntry* entries, int entryCount, std::uint8_t* output,
                    int downsamplePasses, int dilationPasses, int flags, bool postProcess, const GIChartLookup* charts)
{
    if (!IsGfxDevice() || GetGfxDevice().GetRenderer() == kRendererNone)
    {
        LogError("Error: Global Illumination requires a graphics device to render albedo.");
        return false;
    }
    EnsureNames();
    return RenderMeta(kGIMetaModeAlbedo, width, height, entries, entryCount, output, downsamplePasses, dilationPasses,
                      flags, postProcess, charts);
}

bool RenderGIEmission(int width, int height, const GIMetaPassEntry* entries, int entryCount, std::uint8_t* output,
                      int downsamplePasses, int dilationPasses, int flags, bool postProcess,
                      const GIChartLookup* charts)
{
    // Emission follows albedo, which has checked the device; a missing one
    // still fails here rather than crash.
    if (!IsGfxDevice())
        return false;
    EnsureNames();
    return RenderMeta(kGIMetaModeEmission, width, height, entries, entryCount, output, downsamplePasses, dilationPasses,
                      flags, postProcess, charts);
}

// The -1 also covers a material without a shader, a shader without subshaders and an active index
// out of range, so DrawMetaPass needs just one test for its fallback.
int FindMetaPass(const Material& material)
{
    const Shader* shader = material.GetShader();
    const Shading::RuntimeShader* runtime = shader != nullptr ? shader->GetRuntimeShader() : nullptr;
    if (runtime == nullptr || runtime->GetSubShaderCount() == 0)
        return -1;
    const int active = runtime->GetActiveSubShaderIndex();
    if (active < 0 || active >= runtime->GetSubShaderCount())
        return -1;
    const Shading::SubShader& subShader = runtime->GetSubShader(active);
    for (int i = subShader.GetPassCount() - 1; i >= 0; --i)
        if (subShader.GetPass(i)->GetLightMode() == Shading::kLightModeMeta)
            return i;
    return -1;
}

MeshRenderer* CastToMeshRenderer(Object* object)
{
    // The class ID must match exactly, so an object of a derived class gives null as well.
    return object != nullptr && object->GetClassID() == kClassIDMeshRenderer ? static_cast<MeshRenderer*>(object)
                                                                             : nullptr;
}

Object* GetObjectForInstanceID(int instanceID)
{
    return instanceID != 0 ? PPtr<Object>::FromInstanceID(instanceID).Dereference() : nullptr;
}

// The buffers must not overlap: neighbours are read from the unchanged source, which limits growth
// to one texel per pass. Empty texels without a usable neighbour are not written, so destination
// must already hold alpha 0 there.
void DilateOnce(const std::uint8_t* source, std::uint8_t* destination, int width, int height,
                const GIChartLookup* charts)
{
    const bool useCharts = ChartsUsable(charts);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            const std::size_t index = (std::size_t(y) * std::size_t(width) + std::size_t(x)) * 4;
            if (source[index + 3] != 0)
            {
                std::memcpy(destination + index, source + index, 4);
                continue;
            }
            const int chart = useCharts ? ChartAt(*charts, x, y, width, height) : 0;
            float a = 0, r = 0, g = 0, b = 0, n = 0;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                {
                    const int nx = x + dx, ny = y + dy;
                    if (nx < 0 || ny < 0 || nx >= width || ny >= height)
                        continue;
                    // Keeps the colour of one chart from spreading into the gap beside another.
                    if (useCharts && ChartAt(*charts, nx, ny, width, height) != chart)
                        continue;
                    const std::uint8_t* t = source + (std::size_t(ny) * std::size_t(width) + std::size_t(nx)) * 4;
                    if (t[3] == 0)
                        continue;
                    // Colour is weighted by alpha, so barely covered neighbours count for little.
                    // The centre texel never contributes, as its own alpha is 0.
                    const float alpha = float(t[3]) / 255.0f;
                    a += alpha;
                    r += float(t[0]) / 255.0f * alpha;
                    g += float(t[1]) / 255.0f * alpha;
                    b += float(t[2]) / 255.0f * alpha;
                    n += 1.0f;
                }
            // n counts whole neighbours, so this means at least one. Each has a non-zero alpha, so
            // a can't be 0 in the divisions. Two neighbours with red 200 at alpha 255 and red 100
            // at alpha 100 give red 171 (61000 / 355) and alpha 177 (355 / 2), both rounded down.
            if (n > 0.5f)
            {
                destination[index + 0] = std::uint8_t(r / a * 255.0f);
                destination[index + 1] = std::uint8_t(g / a * 255.0f);
                destination[index + 2] = std::uint8_t(b / a * 255.0f);
                destination[index + 3] = std::uint8_t(a / n * 255.0f);
            }
        }
}

void DilateAndDownsample(const std::uint8_t* image, int width, int height, int downsamplePasses, int dilationPasses,
                         std::uint8_t* output, const GIChartLookup* charts)
{
    if (image == nullptr || output == nullptr || width <= 0 || height <= 0)
        return;
    const std::size_t bytes = std::size_t(width) * std::size_t(height) * 4;
    // Two buffers are needed because dilation can't work in place. 124 texels take 496 bytes, a
    // multiple of 16, so the second buffer is aligned as well.
    alignas(16) std::uint8_t stack[2][kStackTexels * 4];
    std::uint8_t* first = stack[0];
    std::uint8_t* second = stack[1];
    void* heap = nullptr;
    if (std::size_t(width) * std::size_t(height) > std::size_t(kStackTexels))
    {
        heap = ORVEX_MALLOC_ALIGNED(kMemGI, bytes * 2, 16);
        if (heap == nullptr)
            return;
        first = static_cast<std::uint8_t*>(heap);
        second = first + bytes;
    }
    // Gives the first dilation pass an empty destination. Later passes write over the step before,
    // where a texel that is still empty now was empty too, so no further clearing is needed.
    std::memset(second, 0, bytes);
    std::memcpy(first, image, bytes);
    for (int pass = 0; pass < dilationPasses; ++pass)
    {
        DilateOnce(first, second, width, height, charts);
        std::swap(first, second);
    }
    int w = width, h = height;
    // Stops early once a side is below 2, so a 4 x 1 image isn't halved at all and 4 texels are
    // written. An odd side loses its last row or column: 5 becomes 2.
    for (int pass = 0; pass < downsamplePasses && w >= 2 && h >= 2; ++pass)
    {
        const int halfW = w / 2, halfH = h / 2;
        for (int y = 0; y < halfH; ++y)
            for (int x = 0; x < halfW; ++x)
                for (int c = 0; c < 4; ++c)
                {
                    auto at = [&](int px, int py)
                    { return int(first[(std::size_t(py) * std::size_t(w) + std::size_t(px)) * 4 + std::size_t(c)]); };
                    const int sum =
                        at(2 * x, 2 * y) + at(2 * x + 1, 2 * y) + at(2 * x, 2 * y + 1) + at(2 * x + 1, 2 * y + 1);
                    // Halving in place works because the write position never passes a texel still
                    // to be read. Empty texels enter the average as they are, which is why
                    // dilation runs first. The sum is at most 1020, so a quarter of it fits a
                    // byte.
                    first[(std::size_t(y) * std::size_t(halfW) + std::size_t(x)) * 4 + std::size_t(c)] =
                        std::uint8_t(sum / 4);
                }
        w = halfW;
        h = halfH;
    }
    std::memcpy(output, first, std::size_t(w) * std::size_t(h) * 4);
    if (heap != nullptr)
        ORVEX_FREE(kMemGI, heap);
}
