// The GI inputs beside plain references, each pair timed back to back in
// one run, reported as a ratio (below 1: ours is faster).
//   MetaPass: the albedo meta pass of 100 plane renderers, each in its own
//   tile of a 256 x 256 lightmap, on the GLES device over Mesa, beside the
//   same draws issued directly into the same kind of temporary target (the
//   Meta pass applied, the plane drawn, once filled and once in wireframe,
//   then read back).
//   LightHashes: the content hashes of 1,000 lights beside one 128-bit hash
//   over the same bytes per light, copied out of the light.
#include "Runtime/GI/GILightTracking.h"
#include "Runtime/GI/GIMetaPass.h"
#include "Runtime/Meshes/BuiltinShaderParamNames.h"
#include "Runtime/ObjectModel/Maths/SpookyHash.h"
#include "Runtime/Textures/Drawing/DrawUtil.h"
#include "Runtime/Textures/Image/Image.h"
#include "Tests/Runtime/GI/GIMetaColorMaterial.h"
#include "Tests/Runtime/RenderLoops/Paths/DeviceSceneSupport.h"
#include "Tools/SampleData/Demo/SampleMeshes.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace
{
using Clock = std::chrono::steady_clock;

// Wall time since start, read right after each side's work and before the results are compared.
double Seconds(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}


constexpr int kSide = 256;
// The tiles lie ten to a row and ten rows high, so 100 fills the lightmap exactly; a larger count
// would place tiles outside it.
constexpr int kRenderers = 100;

// The reference for RenderGIAlbedo: it draws the same entries by hand and leaves the result in
// pixels, which must already hold kSide * kSide * 4 = 262,144 bytes.
void DirectDraws(GfxDevice& device, const std::vector<GIMetaPassEntry>& entries, Material& material, Mesh& mesh,
                 std::vector<std::uint8_t>& pixels)
{
    // The slot index is looked up by name once and kept, so later calls don't pay for the search.
    static int lightmapST = -1;
    if (lightmapST < 0)
        FindBuiltinVector("orvex_LightmapST", lightmapST);
    RenderTexture* target = GetTempRenderTexturePool()->Acquire(kSide, kSide, 0, kRTFormatARGB32, 0, 0, 1);
    RenderTexture::SetActive(target, 0, -1);
    const float clear[4] = {0, 0, 0, 0};
    device.Clear(kGfxClearAll, clear, 1.0f, 0);
    Matrix4x4f ortho, identity;
    // Maps 0 to 1 on both axes to the whole target, so lightmap coordinates can serve directly as
    // positions.
    ortho.SetOrthographic(0.0f, 1.0f, 0.0f, 1.0f, -1.0f, 1.0f);
    identity.SetIdentity();
    device.SetProjectionMatrix(ortho);
    device.SetViewMatrix(identity);
    device.SetWorldMatrix(identity);
    // The filled pass comes first, then the outlines, which can reach edge texels whose centres
    // the filled triangles miss.
    for (int pass = 0; pass < 2; ++pass)
    {
        device.SetWireframe(pass == 1);
        for (const GIMetaPassEntry& entry : entries)
        {
            // Set before SetPass, so the pass is applied with this entry's tile.
            device.GetBuiltinParamValues().vectors[lightmapST] = entry.lightmapST;
            // Without channel bindings there's nothing to draw with, so the entry is skipped.
            if (const VertexChannelBindings* channels = material.SetPass(0, *GetShaderPassContext()))
                DrawUtil::DrawMeshRaw(*channels, mesh, 0);
        }
    }
    device.SetWireframe(false);
    ImageReference image(kSide, kSide, kSide * 4, kTexFormatRGBA32, pixels.data());
    // Reads from the active target, so it has to come before the target goes back to the pool. The
    // image wraps pixels with rows of 256 * 4 = 1,024 bytes.
    device.ReadbackImage(image, 0, 0, kSide, kSide, 0, 0);
    GetTempRenderTexturePool()->Release(target);
    RenderTexture::SetActive(nullptr, 0, -1);
}

void MetaPass(benchmark::State& state)
{
    devicescene::DeviceScene scene(3, 64, 64);
    if (!scene.Ready())
    {
        state.SkipWithError("no GLES device");
        return;
    }
    Material* material = gitest::MakeMetaColorMaterial(ColorRGBAf(1, 0, 0, 1));
    Mesh* mesh = SampleDemo::MakePlaneMesh("Plane", 2, 1.0f);
    std::vector<GIMetaPassEntry> entries;
    for (int i = 0; i < kRenderers; ++i)
    {
        MeshRenderer& renderer =
            scene.NewMeshObject("Plane", *mesh, material, Vector3f(0, 0, 0), Quaternionf::identity);
        GIMetaPassEntry entry;
        entry.object = &renderer;
        // Scale in the first two values, offset in the last two. Renderer 37 gets the offset 0.7,
        // 0.3, and each tile is 25.6 texels wide.
        entry.lightmapST = Vector4f(0.1f, 0.1f, float(i % 10) * 0.1f, float(i / 10) * 0.1f);
        entries.push_back(entry);
    }
    GfxDevice& device = scene.Device();
    device.BeginFrame();
    std::vector<std::uint8_t> ours(kSide * kSide * 4), direct(kSide * kSide * 4);
    double oursTime = 0.0, reference = 0.0;
    for (auto _ : state)
    {
        Clock::time_point start = Clock::now();
        if (!RenderGIAlbedo(kSide, kSide, entries.data(), kRenderers, ours.data(), 0, 0, kGIMetaAlbedo, false, nullptr))
            std::abort();
        oursTime += Seconds(start);
        start = Clock::now();
        DirectDraws(device, entries, *material, *mesh, direct);
        reference += Seconds(start);
        // Both sides must give the same bytes, or the ratio would compare different work. The
        // check runs outside both clocks.
        if (ours != direct)
            std::abort();
    }
    device.EndFrame();
    state.counters["meta_pass_ms"] = oursTime / double(state.iterations()) * 1e3;
    state.counters["direct_ms"] = reference / double(state.iterations()) * 1e3;
    state.counters["meta_vs_direct"] = oursTime / reference;
}
BENCHMARK(MetaPass)->Unit(benchmark::kMillisecond);

void LightHashes(benchmark::State& state)
{
    devicescene::DeviceScene scene(3, 16, 16);
    if (!scene.Ready())
    {
        state.SkipWithError("no GLES device");
        return;
    }
    std::vector<Light*> lights;
    // Every third light is directional, which makes 334 of them and 666 point lights. The
    // positions differ in x, so no two lights have the same matrix.
    for (int i = 0; i < 1000; ++i)
        lights.push_back(&scene.NewLight(i % 3 == 0 ? kLightDirectional : kLightPoint,
                                         Vector3f(float(i), float(i % 7), 1.0f), Quaternionf::identity,
                                         ColorRGBAf(1, 1, 1, 1), 1.0f));
    double ours = 0.0, reference = 0.0;
    // Collects part of every hash from both sides and is used once after the loop, so none of the
    // hashing can be optimised away.
    std::uint64_t sink = 0;
    for (auto _ : state)
    {
        Clock::time_point start = Clock::now();
        for (Light* light : lights)
            sink += ComputeLightHash(*light).hashData.u64[0];
        ours += Seconds(start);
        start = Clock::now();
        for (Light* light : lights)
        {
            // The same inputs, laid out once and hashed once.
            std::uint8_t bytes[104];
            Matrix4x4f matrix;
            // Fetched inside the timed loop, so the reference also pays for reading the light's
            // inputs and not for hashing alone.
            light->GetGameObjectPtr()->GetTransform()->GetLocalToWorldMatrix(matrix);
            const int type = light->GetType();
            const float values[4] = {light->GetRange(), light->GetSpotAngle(), light->GetIntensity(),
                                     light->GetBounceIntensity()};
            const int shadows = light->GetShadows();
            // The fields are packed without gaps: 4 bytes of type, 64 of matrix, 16 of values, 16
            // of colour and 4 of shadows make 104. Every byte of the array is written before it is
            // hashed.
            std::memcpy(bytes, &type, 4);
            std::memcpy(bytes + 4, matrix.m_Data, 64);
            std::memcpy(bytes + 68, values, 16);
            std::memcpy(bytes + 84, &light->GetColor(), 16);
            std::memcpy(bytes + 100, &shadows, 4);
            std::uint64_t h1 = 0, h2 = 0;
            // h1 and h2 carry the seeds in and the hash out, so they're set to zero afresh for
            // each light.
            SpookyHash::Hash128(bytes, sizeof(bytes), h1, h2);
            sink += h1;
        }
        reference += Seconds(start);
    }
    benchmark::DoNotOptimize(sink);
    state.counters["light_hashes_us"] = ours / double(state.iterations()) * 1e6;
    state.counters["plain_hash_us"] = reference / double(state.iterations()) * 1e6;
    // Both sums cover the same iterations, so the ratio needs no averaging: 90 us against 60 us a
    // pass gives 1.5.
    state.counters["hashes_vs_plain"] = ours / reference;
}
BENCHMARK(LightHashes)->Unit(benchmark::kMicrosecond);
} // namespace
