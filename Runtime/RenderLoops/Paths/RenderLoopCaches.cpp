/*
 * Sends per-object shader constants to the batcher or the device and remembers what went last, so
 * that neighbouring objects with the same state can share a batch. A cache's Init must run before
 * its Apply: it stores the batcher and sends a known start value. Pending draws still rely on the
 * old constants, so Apply gets them flushed before new ones go out. DrawStateKey sends nothing;
 * Fill gathers one object's state and Differs tells whether two such states must be drawn apart.
 */
#include "Runtime/RenderLoops/Paths/RenderLoopCaches.h"

#include "Runtime/GraphicsDevices/GfxDevice/GfxDevice.h"
#include "Runtime/GraphicsDevices/GfxDevice/GfxDeviceAccess.h"
#include "Runtime/Meshes/BuiltinShaderParamNames.h"
#include "Runtime/ObjectModel/Maths/BaseRenderer.h"
#include "Runtime/RenderLoops/Paths/DrawBatcher.h"
#include "Runtime/Shaders/ShaderPropertyBlock.h"
#include "Runtime/Shaders/Shading/PropertyLookup.h"

#include <cmath>
#include <cstring>

namespace
{
const Vector4f kIdentityST(1.0f, 1.0f, 0.0f, 0.0f);

// -1, 0 or 1.
int SignClass(float value)
{
    return value < 0.0f ? -1 : value > 0.0f ? 1 : 0;
}

// Close fades count as equal, so they don't split a batch. 0.50 and 0.55 both truncate to 8 and
// match, while 0.57 gives 9 and differs. 0 and 0.01 differ by sign class although both truncate to
// 0. Negative fades get almost no slack: -0.50 and -0.51 differ.
bool LODFadesDiffer(float a, float b)
{
    const int sign = SignClass(a);
    if (sign != SignClass(b))
        return true;
    if (sign < 0)
        return std::fabs(a - b) > 1e-6f;
    // Compared in sixteenths.
    return std::trunc(16.0f * a) != std::trunc(16.0f * b);
}

// Both 0xFFFE and 0xFFFF stand for no lightmap. One real index, static or dynamic, is enough to
// make this false.
bool HasNoLightmap(const BaseRenderer& renderer)
{
    return renderer.m_LightmapIndex >= 0xFFFE && renderer.m_LightmapIndexDynamic >= 0xFFFE;
}

// The index stays -1 if the lookup doesn't write it. Callers keep the result in function statics,
// so the search by name runs once per constant.
int BuiltinVectorIndex(const char* name)
{
    int index = -1;
    FindBuiltinVector(name, index);
    return index;
}

// Writes straight into the device's values, past the batcher, so the caller has to flush first.
// Without a device, or with a name that gives no index in range, nothing is bound. Texture ID 0
// passes null instead of a texture.
void BindBuiltinCube(const char* name, int textureID)
{
    int index = -1;
    GfxDevice* device = GetUncheckedGfxDevice();
    if (device == nullptr || !FindBuiltinTexture(name, index) || index < 0 || index >= kBuiltinTexEnvCount)
        return;
    Shading::SheetTexture texture;
    texture.textureID = textureID;
    texture.dimension = Shading::kTexDimCube;
    Shading::SetBuiltinTexEnv(device->GetBuiltinParamValues().texEnvs[index], textureID != 0 ? &texture : nullptr);
}
} // namespace

void DrawStateKey::Fill(DrawStateKey& key, const Material* material, const Shader* shader, uint16_t subShaderWord,
                        LightmapIndices lightmapIndices, const BaseRenderer* renderer, float lodFade)
{
    key.material = material;
    key.shader = shader;
    key.subShaderWord = subShaderWord;
    key.lightmapIndices = lightmapIndices;
    // Reset on every Fill, so a caller that wants flags must set them afterwards.
    key.drawFlags = 0;
    key.lodFade = lodFade;
    ShaderPropertyBlock* block = renderer != nullptr ? renderer->GetCustomPropertiesIfAny() : nullptr;
    // The key holds a hash of the block, not its address, so separate blocks with equal hashes
    // don't split a batch. No renderer or no block gives 0.
    key.propertyBlockKey = block != nullptr ? block->ComputeHash() : 0;
}

bool DrawStateKey::Differs(const DrawStateKey& a, const DrawStateKey& b)
{
    return a.material != b.material || a.shader != b.shader || a.propertyBlockKey != b.propertyBlockKey ||
           a.subShaderWord != b.subShaderWord || a.drawFlags != b.drawFlags ||
           !(a.lightmapIndices == b.lightmapIndices) || LODFadesDiffer(a.lodFade, b.lodFade);
}

void LightmapSTCache::Init(LightmapSTCache& cache, DrawBatcher& batcher)
{
    cache.batcher = &batcher;
    cache.identitySet = false;
    // Draws queued before the reset must go out with the lightmap values they were queued under.
    batcher.Flush();
    batcher.SetBuiltinVector("orvex_LightmapST", kIdentityST);
    batcher.SetBuiltinVector("orvex_DynamicLightmapST", kIdentityST);
    cache.identitySet = true;
}

// Only the identity value is remembered. A run of objects without lightmaps costs one flush at
// most, while a lightmapped object that isn't static batched flushes and sends its own values on
// every call, even if they equal the last ones.
void LightmapSTCache::Apply(LightmapSTCache& cache, const BaseRenderer& renderer, bool isStaticBatched)
{
    static const int staticIndex = BuiltinVectorIndex("orvex_LightmapST");
    static const int dynamicIndex = BuiltinVectorIndex("orvex_DynamicLightmapST");
    DrawBatcher& batcher = *cache.batcher;
    if (isStaticBatched || HasNoLightmap(renderer))
    {
        if (cache.identitySet)
            return;
        batcher.Flush();
        batcher.SetBuiltinVector(staticIndex, kIdentityST);
        batcher.SetBuiltinVector(dynamicIndex, kIdentityST);
        cache.identitySet = true;
        return;
    }
    batcher.Flush();
    batcher.SetBuiltinVector(staticIndex, renderer.m_LightmapTilingOffset);
    batcher.SetBuiltinVector(dynamicIndex, renderer.m_LightmapTilingOffsetDynamic);
    cache.identitySet = false;
}

// Puts the scale on the diagonal and the offset in the fourth column. With scale 0.5 and offset
// 0.25, a u of 0.6 becomes 0.5 * 0.6 + 0.25 = 0.55. Only the static lightmap's tiling is used, and
// nothing is flushed here.
void SetLightmapTextureMatrix(const BaseRenderer& renderer, GfxDevice& device, bool isStaticBatched)
{
    int index = -1;
    if (!FindBuiltinGlobalMatrix("orvex_LightmapMatrix", index) || index < 0 || index >= kBuiltinMatrixCount)
        return;
    const Vector4f st = isStaticBatched || HasNoLightmap(renderer) ? kIdentityST : renderer.m_LightmapTilingOffset;
    Matrix4x4f& matrix = device.GetBuiltinParamValues().matrices[index];
    matrix.SetIdentity();
    matrix.Get(0, 0) = st.x;
    matrix.Get(1, 1) = st.y;
    matrix.Get(0, 3) = st.z;
    matrix.Get(1, 3) = st.w;
}

void SHCache::Init(SHCache& cache, DrawBatcher& batcher)
{
    cache.batcher = &batcher;
    std::memset(cache.zero, 0, sizeof(cache.zero));
    // Must match the zeros sent below, or Apply would skip a first object whose values the device
    // doesn't have.
    std::memset(cache.last, 0, sizeof(cache.last));
    SetSHConstants(batcher, cache.zero);
}

void SHCache::Apply(SHCache& cache, const float values[kSHFloatCount])
{
    bool same = true;
    for (int i = 0; i < kSHFloatCount; ++i)
        same &= values[i] == cache.last[i];
    if (same)
        return;
    std::memcpy(cache.last, values, sizeof(cache.last));
    // SetSHConstants doesn't flush by itself, so this has to come before it.
    cache.batcher->Flush();
    SetSHConstants(*cache.batcher, values);
}

void SetSHConstants(DrawBatcher& batcher, const float values[kSHFloatCount])
{
    static const char* const kA[3] = {"orvex_SHAr", "orvex_SHAg", "orvex_SHAb"};
    static const char* const kB[3] = {"orvex_SHBr", "orvex_SHBg", "orvex_SHBb"};
    static const int a[3] = {BuiltinVectorIndex(kA[0]), BuiltinVectorIndex(kA[1]), BuiltinVectorIndex(kA[2])};
    static const int b[3] = {BuiltinVectorIndex(kB[0]), BuiltinVectorIndex(kB[1]), BuiltinVectorIndex(kB[2])};
    static const int c = BuiltinVectorIndex("orvex_SHC");
    for (int channel = 0; channel < 3; ++channel)
    {
        const float* k = values + channel * 9;
        // The quadratic z term has the form k[6] * (3z² - 1): its -1 part is folded into the
        // constant here and its factor 3 goes into the B vector below. With k[0] = 1 and k[6] =
        // 0.2 the constant is 0.8 and the z² factor 0.6, which at z = 1 add up to 1.4.
        batcher.SetBuiltinVector(a[channel], Vector4f(k[3], k[1], k[2], k[0] - k[6]));
        batcher.SetBuiltinVector(b[channel], Vector4f(k[4], k[5], 3.0f * k[6], k[7]));
    }
    // The ninth coefficient of red, green and blue, packed into one vector.
    batcher.SetBuiltinVector(c, Vector4f(values[8], values[17], values[26], 1.0f));
}

const ReflectionProbeBlock& GetZeroReflectionProbeBlock()
{
    static const ReflectionProbeBlock zero = []
    {
        ReflectionProbeBlock block;
        std::memset(&block, 0, sizeof(block));
        return block;
    }();
    return zero;
}

void ReflectionProbeCache::Init(ReflectionProbeCache& cache, DrawBatcher& batcher)
{
    cache.batcher = &batcher;
    std::memcpy(&cache.last, &GetZeroReflectionProbeBlock(), sizeof(cache.last));
    SetReflectionProbeConstants(batcher, cache.last);
}

void ReflectionProbeCache::Apply(ReflectionProbeCache& cache, const ReflectionProbeBlock& block)
{
    // A comparison of raw bytes, so padding and the sign of a zero count too. A false mismatch
    // costs only a flush and a resend.
    if (std::memcmp(&block, &cache.last, sizeof(block)) == 0)
        return;
    std::memcpy(&cache.last, &block, sizeof(block));
    SetReflectionProbeConstants(*cache.batcher, block);
}

void SetReflectionProbeConstants(DrawBatcher& batcher, const ReflectionProbeBlock& block)
{
    struct Names
    {
        const char* cube;
        int hdr, boxMax, boxMin, position;
    };
    static const Names names[2] = {
        {"orvex_SpecCube0", BuiltinVectorIndex("orvex_SpecCube0_HDR"), BuiltinVectorIndex("orvex_SpecCube0_BoxMax"),
         BuiltinVectorIndex("orvex_SpecCube0_BoxMin"), BuiltinVectorIndex("orvex_SpecCube0_ProbePosition")},
        {"orvex_SpecCube1", BuiltinVectorIndex("orvex_SpecCube1_HDR"), BuiltinVectorIndex("orvex_SpecCube1_BoxMax"),
         BuiltinVectorIndex("orvex_SpecCube1_BoxMin"), BuiltinVectorIndex("orvex_SpecCube1_ProbePosition")},
    };
    // Needed before the loop, since BindBuiltinCube changes the device's textures at once. Callers
    // therefore don't flush themselves.
    batcher.Flush();
    for (int i = 0; i < 2; ++i)
    {
        const ReflectionProbeBlock::Probe& probe = block.probes[i];
        // The box arrives as centre and half size: centre (0, 2, 0) with extents (5, 2, 5) gives
        // max (5, 4, 5) and min (-5, 0, -5).
        const Vector3f max = probe.boxCenter + probe.boxExtents;
        const Vector3f min = probe.boxCenter - probe.boxExtents;
        BindBuiltinCube(names[i].cube, probe.textureID);
        batcher.SetBuiltinVector(names[i].hdr, probe.hdrDecode);
        batcher.SetBuiltinVector(names[i].boxMax, Vector4f(max.x, max.y, max.z, 1.0f));
        // The blend weight rides in probe 0's box, the box-projection flag
        // in the position.
        batcher.SetBuiltinVector(names[i].boxMin, Vector4f(min.x, min.y, min.z, i == 0 ? block.blend0 : 1.0f));
        batcher.SetBuiltinVector(names[i].position, Vector4f(probe.probePosition.x, probe.probePosition.y,
                                                             probe.probePosition.z, probe.boxProjection));
    }
}
