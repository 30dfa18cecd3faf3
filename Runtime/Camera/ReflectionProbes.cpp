/*
 * Keeps the registered reflection probes, renders the realtime ones and picks up to two cube
 * probes for a renderer's bounds. RebuildProbeData flattens the probe list into parallel bounds
 * and data arrays, which GetBlendInfo reads. RequestRender only queues work; Update runs it,
 * immediate requests in full and sliced ones one step per call, through RenderFaces, the two
 * filter steps and Finish, in that order. The steps share the probe's pooled working textures,
 * which RenderFaces acquires and Finish gives back. Cube and planar renders use one hidden camera,
 * so each sets it up again.
 */
#include "Runtime/Camera/ReflectionProbes.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CubemapFilter.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/FilesThreadsJobs/Utilities/Log.h"
#include "Runtime/GraphicsDevices/GfxDevice/GfxDevice.h"
#include "Runtime/GraphicsDevices/GfxDevice/GfxDeviceAccess.h"
#include "Runtime/GraphicsDevices/GfxDevice/GraphicsCaps.h"
#include "Runtime/ObjectModel/Maths/BaseRenderer.h"
#include "Runtime/ObjectModel/Maths/Matrix4x4.h"
#include "Runtime/ObjectModel/Maths/Quaternion.h"
#include "Runtime/ObjectModel/Maths/Rotation.h"
#include "Runtime/ObjectModel/Maths/SpookyHash.h"
#include "Runtime/ObjectModel/Maths/TextureDecodeValues.h"
#include "Runtime/ObjectModel/Objects/ClassRegistry.h"
#include "Runtime/ObjectModel/Objects/GameObject.h"
#include "Runtime/ObjectModel/Objects/ObjectOperations.h"
#include "Runtime/ObjectModel/Objects/PPtr.h"
#include "Runtime/ObjectModel/Transforms/Transform.h"
#include "Runtime/Player/AddComponent.h"
#include "Runtime/Player/PlayerSettings.h"
#include "Runtime/Player/QualitySettings.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Shaders/TexEnv.h"
#include "Runtime/Textures/BuiltinTextures.h"
#include "Runtime/Textures/Cubemap.h"
#include "Runtime/Textures/RenderTexture.h"
#include "Runtime/Textures/Texture.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

namespace
{
constexpr int kHideAndDontSave = 61;
// One bit per cube face, 1u << 0 to 1u << 5.
constexpr uint32_t kAllFaces = 63;

ReflectionProbes* g_ReflectionProbes = nullptr;
// A count instead of a flag, so that a scope closing inside another doesn't end the outer one.
int g_ProbeRendersInProgress = 0;

bool LinearColorSpace()
{
    return PlayerSettings::ColorSpaceInUse() == 1;
}

// A texture decodes as linear only when the project is in linear space and the texture's stored
// colour space is nonzero. For a null texture, which callers replace by a black one, the project's
// colour space alone decides.
Vector4f DecodeValues(const Texture* texture, float intensity)
{
    if (texture == nullptr)
        return GetTextureDecodeValuesWithIntensity(0, LinearColorSpace(), intensity);
    const bool linear = LinearColorSpace() && texture->GetStoredColorSpace() != 0;
    return GetTextureDecodeValuesWithIntensity(texture->GetUsageMode(), linear, intensity);
}

// Infinite extents leave the default reflection without a box limit. A null texture becomes the
// black cube, so the entry still names a texture to bind.
ReflectionProbeBlock::Probe DefaultEntry(Texture* texture, float intensity)
{
    const float inf = std::numeric_limits<float>::infinity();
    ReflectionProbeBlock::Probe entry{};
    entry.boxExtents = Vector3f(inf, inf, inf);
    entry.textureID = texture != nullptr ? texture->GetTextureID() : GetBlackCubeTextureID();
    entry.hdrDecode = DecodeValues(texture, intensity);
    return entry;
}

// Extents are half sizes, hence the factor 2 × 2 × 2: extents (1, 2, 3) give 48.
float Volume(const AABB& box)
{
    return 8.0f * box.m_Extent.x * box.m_Extent.y * box.m_Extent.z;
}

// The overlap's volume, or -1 when the boxes are apart.
float IntersectionVolume(const AABB& a, const AABB& b)
{
    const Vector3f lo = Max(a.GetMin(), b.GetMin());
    const Vector3f hi = Min(a.GetMax(), b.GetMax());
    const Vector3f size = hi - lo;
    // Boxes that merely touch have a zero size and return 0, which GetBlendInfo still accepts. The
    // negated test also sends a NaN size to -1.
    if (!(size.x >= 0.0f && size.y >= 0.0f && size.z >= 0.0f))
        return -1.0f;
    return size.x * size.y * size.z;
}

bool Contains(const AABB& outer, const AABB& inner)
{
    const Vector3f omin = outer.GetMin(), omax = outer.GetMax(), imin = inner.GetMin(), imax = inner.GetMax();
    return omin.x <= imin.x && omin.y <= imin.y && omin.z <= imin.z && omax.x >= imax.x && omax.y >= imax.y &&
           omax.z >= imax.z;
}

// Works on corners and converts back to centre and half size: -5 to 5 joined with 3 to 7 is -5 to
// 7, so centre 1 and extent 6.
AABB Union(const AABB& a, const AABB& b)
{
    const Vector3f lo = Min(a.GetMin(), b.GetMin());
    const Vector3f hi = Max(a.GetMax(), b.GetMax());
    return AABB((lo + hi) * 0.5f, (hi - lo) * 0.5f);
}

// Left squared because the caller only compares two distances.
float SqrDistance(const Vector3f& a, const Vector3f& b)
{
    const Vector3f d = a - b;
    return d.x * d.x + d.y * d.y + d.z * d.z;
}

struct Candidate
{
    // Row in m_CubeBounds and m_CubeData, which share their indices.
    int entry;
    // Overlap volume with the queried bounds, raised to at least 0.00001; a probe taken from the
    // anchor gets 1.
    float weight;
};

// Never below 1, so a complete request renders at least once even with the setting at 0 or no
// settings at all.
int ReflectionBounces()
{
    const RenderSettings* settings = GetRenderSettings();
    return settings != nullptr ? std::max(settings->m_ReflectionBounces, 1) : 1;
}

// Missing quality settings count as switched off.
bool RealtimeProbesEnabled()
{
    const QualitySettings* quality = GetQualitySettingsIfExists();
    return quality != nullptr && quality->GetCurrentLevel().realtimeReflectionProbes;
}

int ShaderLevel()
{
    return GetGraphicsCaps().shaderCaps;
}

// Makes a texture of the probe's size, format and shape, for the working pair and for the probe's
// own result. Whatever sets two probes' textures apart here has to be part of PoolKey too, or a
// probe could be given a working texture of the wrong kind.
RenderTexture* CreateProbeTexture(const ReflectionProbe& probe, bool mipMaps)
{
    auto* texture =
        static_cast<RenderTexture*>(Produce(kClassIDRenderTexture, 0, kMemTexture, kCreateObjectInsertLocked));
    if (texture == nullptr)
        return nullptr;
    texture->Reset();
    texture->SetHideFlags(kHideAndDontSave);
    const GameObject* gameObject = probe.gameObject;
    texture->SetName(gameObject != nullptr ? gameObject->GetName() : "Reflection Probe");
    texture->SetWidth(probe.resolution);
    texture->SetHeight(probe.resolution);
    texture->SetColorFormat(probe.hdr ? kRTFormatDefaultHDR : kRTFormatDefault);
    texture->SetDepthFormat(0);
    texture->SetDimension(probe.type == ReflectionProbe::kCube ? Shading::kTexDimCube : Shading::kTexDim2D);
    // Only 8-bit colour in a linear project needs the sRGB conversion; an HDR probe stores its
    // values as they are.
    texture->SetSRGBReadWrite(LinearColorSpace() && !probe.hdr);
    texture->SetMipMap(mipMaps);
    // The filter steps write the lower levels, so automatic generation would put plain downsampled
    // images there.
    texture->SetGenerateMips(false);
    texture->Create();
    return texture;
}

// Takes the pointer by reference and clears it, so the owner isn't left with a dangling one; null
// is accepted.
void DestroyTexture(RenderTexture*& texture)
{
    if (texture != nullptr)
        DestroyOneObject(texture);
    texture = nullptr;
}

// Probes with equal keys can share working textures. The values are packed into a byte array,
// because hashing a struct would take in its padding bytes, whose content isn't fixed, and equal
// probes could then differ.
Hash128 PoolKey(const ReflectionProbe& probe)
{
    const GfxDevice* device = GetUncheckedGfxDevice();
    const int32_t values[3] = {device != nullptr ? device->GetRenderer() : 0, probe.type, probe.resolution};
    const int32_t colorSpace = PlayerSettings::ColorSpaceInUse();
    unsigned char bytes[sizeof(values) + 1 + sizeof(colorSpace) + 1];
    std::memcpy(bytes, values, sizeof(values));
    bytes[sizeof(values)] = probe.hdr ? 1 : 0;
    std::memcpy(bytes + sizeof(values) + 1, &colorSpace, sizeof(colorSpace));
    // The same condition as the sRGB setting in CreateProbeTexture.
    bytes[sizeof(bytes) - 1] = colorSpace == 1 && !probe.hdr ? 1 : 0;
    Hash128 key;
    HashBytesInto(bytes, sizeof(bytes), key);
    return key;
}

// Swaps the global shadow distance for the probe's while one render lasts. The destructor puts it
// back on each way out of the block; without quality settings both ends do nothing.
struct ShadowDistanceScope
{
    explicit ShadowDistanceScope(float distance) : m_Quality(GetQualitySettingsIfExists())
    {
        if (m_Quality == nullptr)
            return;
        m_Saved = m_Quality->GetShadowDistance();
        m_Quality->SetShadowDistance(distance);
    }
    ~ShadowDistanceScope()
    {
        if (m_Quality != nullptr)
            m_Quality->SetShadowDistance(m_Saved);
    }
    QualitySettings* m_Quality;
    float m_Saved = 0.0f;
};

// For example 0.5 becomes int(128.0) = 128 and then 128 / 255, about 0.502, while 1.7 is clamped
// to 1.
ColorRGBAf ProbeBackground(const ColorRGBAf& color)
{
    // Through 8 bits per channel, alpha opaque.
    const auto quantise = [](float v) { return float(int(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f)) / 255.0f; };
    return ColorRGBAf(quantise(color.r), quantise(color.g), quantise(color.b), 1.0f);
}
} // namespace

// A probe without a game object or transform counts as standing at the world origin.
Vector3f ReflectionProbe::GetPosition() const
{
    const Transform* transform = gameObject != nullptr ? gameObject->GetTransform() : nullptr;
    return transform != nullptr ? transform->GetPosition() : Vector3f(0.0f, 0.0f, 0.0f);
}

ReflectionProbes::ReflectionProbes()
{
    RebuildDefaultBlock();
}

// The pool owns its entries and their textures. The probes are not owned, but their working
// pointers lead into the pool and have to be cleared once it's gone.
ReflectionProbes::~ReflectionProbes()
{
    for (PoolEntry* entry : m_TexturePool)
    {
        // Looked up by ID instead of through the stored pointers, so a texture that was already
        // destroyed is skipped and not destroyed twice.
        for (int id : entry->instanceIDs)
            if (Object* texture = id != 0 ? InstanceIDToObject(id) : nullptr)
                DestroyOneObject(texture);
        delete entry;
    }
    for (ReflectionProbe* probe : m_Probes)
        probe->workingTextures = nullptr;
}

// Null and repeated adds are ignored. The probe gets its row in the data arrays at the next
// RebuildProbeData, for instance in Update.
void ReflectionProbes::AddProbe(ReflectionProbe* probe)
{
    if (probe != nullptr && !IsRegistered(probe))
        m_Probes.push_back(probe);
}

// Pending requests hold raw probe pointers, so they have to leave both queues together with the
// probe. Removing a probe that isn't registered does nothing.
void ReflectionProbes::RemoveProbe(ReflectionProbe* probe)
{
    const auto it = std::find(m_Probes.begin(), m_Probes.end(), probe);
    if (it == m_Probes.end())
        return;
    m_Probes.erase(it);
    const auto pending = [probe](const ReflectionProbeRequest& r) { return r.probe == probe; };
    m_ImmediateRequests.erase(std::remove_if(m_ImmediateRequests.begin(), m_ImmediateRequests.end(), pending),
                              m_ImmediateRequests.end());
    m_QueuedRequests.erase(std::remove_if(m_QueuedRequests.begin(), m_QueuedRequests.end(), pending),
                           m_QueuedRequests.end());
    // Gives the pair back to the pool, as Finish will no longer run for this probe.
    if (probe->workingTextures != nullptr)
        probe->workingTextures->free = true;
    probe->workingTextures = nullptr;
    probe->index = -1;
    // The rows behind the removed one move up, so the remaining probes need new indices.
    RebuildProbeData();
}

// Compares addresses and never reads through the pointer, which lets Update test a probe that may
// have been removed meanwhile.
bool ReflectionProbes::IsRegistered(const ReflectionProbe* probe) const
{
    return std::find(m_Probes.begin(), m_Probes.end(), probe) != m_Probes.end();
}

void ReflectionProbes::SetDefaultReflection(Texture* texture, float intensity)
{
    // Kept as an instance ID and resolved at each use, so no pointer to the texture is held in
    // between.
    m_DefaultReflectionID = texture != nullptr ? texture->GetInstanceID() : 0;
    m_DefaultIntensity = intensity;
    RebuildProbeData();
}

Texture* ReflectionProbes::GetDefaultReflection() const
{
    return m_DefaultReflectionID != 0 ? dynamic_cast<Texture*>(InstanceIDToObject(m_DefaultReflectionID)) : nullptr;
}

void ReflectionProbes::RebuildDefaultBlock()
{
    m_DefaultBlock = ReflectionProbeBlock{};
    m_DefaultBlock.probes[0] = DefaultEntry(GetDefaultReflection(), m_DefaultIntensity);
    // Both slots hold the same entry, so the blend value makes no difference until GetBlendInfo
    // overwrites one.
    m_DefaultBlock.probes[1] = m_DefaultBlock.probes[0];
    m_DefaultBlock.blend0 = 0.0f;
}

// A realtime probe shows black until Finish has marked its first result valid. Baked and custom
// textures may be null, as is the result for an unknown mode, and RebuildProbeData then puts in a
// black texture.
Texture* ReflectionProbes::GetProbeTexture(const ReflectionProbe& probe) const
{
    switch (probe.mode)
    {
    case ReflectionProbe::kBaked:
        return probe.bakedTexture;
    case ReflectionProbe::kCustom:
        return probe.customTexture;
    case ReflectionProbe::kRealtime:
        if (probe.realtimeTexture != nullptr && probe.realtimeTextureValid)
            return probe.realtimeTexture;
        return GetBlackCubeTexture();
    default:
        LogError(("Unknown probe mode: " + std::to_string(probe.mode)).c_str());
        return nullptr;
    }
}

Vector4f ReflectionProbes::GetProbeDecodeValues(const ReflectionProbe& probe) const
{
    return DecodeValues(GetProbeTexture(probe), probe.intensity);
}

// Rebuilds the arrays from the probe list and gives each probe its row. Anything that changes a
// probe's texture, position or place in the list shows up in lookups only after this has run.
void ReflectionProbes::RebuildProbeData()
{
    const size_t count = m_Probes.size();
    m_CubeBounds.reserve(count);
    m_CubeData.reserve(count);
    m_PlanarBounds.reserve(count);
    m_PlanarData.reserve(count);
    m_CubeBounds.clear();
    m_CubeData.clear();
    m_PlanarBounds.clear();
    m_PlanarData.clear();
    RebuildDefaultBlock();

    for (ReflectionProbe* probe : m_Probes)
    {
        Texture* texture = GetProbeTexture(*probe);
        const Vector4f decode = DecodeValues(texture, probe->intensity);
        if (probe->type == ReflectionProbe::kCube)
        {
            // Cube and planar probes are numbered separately, so an index means something only
            // together with the probe's type.
            probe->index = int(m_CubeBounds.size());
            m_CubeBounds.push_back(probe->GetBounds());
            m_CubeData.push_back(
                ReflectionProbeCubeData{texture != nullptr ? texture->GetTextureID() : GetBlackCubeTextureID(), decode,
                                        probe->GetPosition(), probe->boxProjection ? 1.0f : 0.0f, probe->importance});
            continue;
        }
        probe->index = int(m_PlanarBounds.size());
        Matrix4x4f matrix;
        matrix.SetIdentity();
        Vector3f scale(1.0f, 1.0f, 1.0f);
        if (Transform* transform = probe->gameObject != nullptr ? probe->gameObject->GetTransform() : nullptr)
        {
            transform->GetLocalToWorldMatrixNoScale(matrix);
            scale = transform->GetLossyScale();
        }
        // Dividing an axis by its scale makes the offset along it run from -1 to 1 across the area
        // RenderPlanar captures. With a scale of 2, a point 2 units to the right gives 1. The
        // floor of 0.01 prevents a division by zero.
        const Vector3f right = matrix.GetAxis(0), up = matrix.GetAxis(1), forward = matrix.GetAxis(2);
        m_PlanarBounds.push_back(ReflectionProbePlanarBounds{matrix.GetPosition(), forward});
        m_PlanarData.push_back(
            ReflectionProbePlanarData{right / std::max(0.01f, scale.x), up / std::max(0.01f, scale.y),
                                      texture != nullptr ? texture->GetTextureID() : GetBlackTextureID(), decode});
    }
}

// Fills out with the one or two cube probes that matter most for the bounds and the share of the
// first. Unused slots keep the default reflection. It reads the arrays of the last rebuild, and
// planar probes take no part.
void ReflectionProbes::GetBlendInfo(const AABB& worldBounds, const Transform* anchor, int usage,
                                    ReflectionProbeBlock& out) const
{
    if (m_CubeBounds.empty())
    {
        out = m_DefaultBlock;
        return;
    }
    AABB query = worldBounds;
    Candidate candidates[2];
    int candidateCount = 0;
    bool forced = false;
    if (anchor != nullptr)
    {
        // A cube probe on the anchor's own game object wins outright, whatever its bounds. The
        // index test passes over a probe that has no row yet.
        const GameObject* anchorObject = anchor->GetGameObjectPtr();
        for (const ReflectionProbe* probe : m_Probes)
            if (anchorObject != nullptr && probe->gameObject == anchorObject && probe->type == ReflectionProbe::kCube &&
                probe->index >= 0 && size_t(probe->index) < m_CubeBounds.size())
            {
                candidates[0] = Candidate{probe->index, 1.0f};
                candidateCount = 1;
                forced = true;
                // Makes the blend code below leave the first slot at full weight.
                usage = 3;
                break;
            }
        // Only the centre moves to the anchor; the renderer's size still decides how much the
        // probes overlap it.
        if (!forced)
            query.m_Center = anchor->GetPosition();
    }

    if (!forced)
    {
        // Keep the two best under the ordering; everything else is never read.
        const auto better = [&](const Candidate& a, const Candidate& b)
        {
            // Importance decides first, then the overlap, then the nearer box centre.
            const int ia = m_CubeData[size_t(a.entry)].importance, ib = m_CubeData[size_t(b.entry)].importance;
            if (ia != ib)
                return ia > ib;
            // Squaring drops the sign, so overlaps that differ by less than about 0.003 count as
            // equal and the distance decides.
            const float dw = a.weight - b.weight;
            if (dw * dw > 0.00001f)
                return a.weight > b.weight;
            return SqrDistance(m_CubeBounds[size_t(a.entry)].m_Center, query.m_Center) <
                   SqrDistance(m_CubeBounds[size_t(b.entry)].m_Center, query.m_Center);
        };
        for (size_t i = 0; i < m_CubeBounds.size(); ++i)
        {
            const float volume = IntersectionVolume(m_CubeBounds[i], query);
            if (volume < 0.0f)
                continue;
            // A box that only touches has volume 0; the small floor keeps it as a candidate and
            // keeps w0 + w1 above zero for the division further down.
            Candidate c{int(i), std::max(volume, 0.00001f)};
            if (candidateCount < 2)
                candidates[candidateCount++] = c;
            else if (better(c, candidates[1]))
                candidates[1] = c;
            // Restores the order after each insertion, so slot 1 is always the weaker one and the
            // only one a newcomer has to beat.
            if (candidateCount == 2 && better(candidates[1], candidates[0]))
                std::swap(candidates[0], candidates[1]);
        }
    }
    if (candidateCount == 0)
    {
        out = m_DefaultBlock;
        return;
    }

    // Copied whole first, so with a single candidate the second slot holds the default reflection
    // to blend with.
    out = m_DefaultBlock;
    for (int i = 0; i < candidateCount; ++i)
    {
        const AABB& box = m_CubeBounds[size_t(candidates[i].entry)];
        const ReflectionProbeCubeData& data = m_CubeData[size_t(candidates[i].entry)];
        ReflectionProbeBlock::Probe& entry = out.probes[i];
        entry.boxCenter = box.m_Center;
        entry.boxExtents = box.m_Extent;
        entry.textureID = data.textureID;
        entry.hdrDecode = data.hdrDecode;
        entry.probePosition = data.position;
        entry.boxProjection = data.boxProjection;
    }

    float blend = 1.0f;
    if (usage != 3)
    {
        // Flat bounds have volume 0, and the floor avoids dividing by it. For a quad inside a
        // probe both the overlap and V are 0.00001, which gives a share of 1.
        const float V = std::max(0.00001f, Volume(query));
        const float w0 = candidates[0].weight;
        if (candidateCount == 2)
        {
            // When the first probe is more important it takes the part of the bounds it covers:
            // overlap 6 of volume 8 gives 0.75 and leaves 0.25 to the second. Equally important
            // boxes, neither containing the other, share by overlap: 3 and 1 give 3 / 4 = 0.75.
            const float w1 = candidates[1].weight;
            const int i0 = m_CubeData[size_t(candidates[0].entry)].importance;
            const int i1 = m_CubeData[size_t(candidates[1].entry)].importance;
            const AABB& b0 = m_CubeBounds[size_t(candidates[0].entry)];
            const AABB& b1 = m_CubeBounds[size_t(candidates[1].entry)];
            if (i0 > i1)
                blend = w0 / V;
            else if (i1 > i0)
                blend = 1.0f - w1 / V;
            else if (Contains(b0, b1))
                blend = w0 / V;
            else if (Contains(b1, b0))
                blend = 1.0f - w1 / V;
            else
                blend = w0 / (w0 + w1);
        }
        else if (usage == 2)
        {
            // Fades to the default reflection as the renderer leaves the box: overlap 2 of volume
            // 8 leaves the probe 0.25. With usage 1 a lone probe keeps its full share.
            blend = std::clamp(w0 / V, 0.0f, 1.0f);
        }
    }
    out.blend0 = blend;

    for (int i = 0; i < 2; ++i)
        if (out.probes[i].boxProjection > 0.0f)
        {
            // Grows the projection box until it encloses the queried bounds, so that surface
            // points reaching beyond the probe's box still lie inside the one the shader projects
            // onto.
            const AABB u = Union(AABB(out.probes[i].boxCenter, out.probes[i].boxExtents), query);
            out.probes[i].boxCenter = u.m_Center;
            out.probes[i].boxExtents = u.m_Extent;
        }
}

// Queues the work and returns the frame of the request; no rendering happens here. Unless forced,
// a request during a running render returns the earlier frame and changes nothing. An unregistered
// probe gets no queue entry.
int32_t ReflectionProbes::RequestRender(ReflectionProbe& probe, int timeSlicingMode, RenderTexture* target, bool force)
{
    if (probe.renderInProgress && !force)
        return probe.requestFrame;
    // The request starts over, so a pair still held goes back to the pool; RenderFaces acquires
    // one again.
    if (probe.workingTextures != nullptr)
        probe.workingTextures->free = true;
    probe.workingTextures = nullptr;
    probe.targetTexture = target;
    const bool registered = IsRegistered(&probe);
    if (timeSlicingMode == ReflectionProbe::kNoTimeSlicing)
    {
        probe.immediatePending = true;
        if (registered && probe.mode == ReflectionProbe::kRealtime)
        {
            // One complete request covers the whole render, so a second one for the same probe
            // would only repeat it.
            const bool queued = std::any_of(m_ImmediateRequests.begin(), m_ImmediateRequests.end(),
                                            [&probe](const ReflectionProbeRequest& r) { return r.probe == &probe; });
            if (!queued)
                m_ImmediateRequests.push_back(
                    ReflectionProbeRequest{&probe, kAllFaces, ReflectionProbeRequest::kComplete});
            probe.renderInProgress = true;
        }
    }
    else if (registered)
    {
        // Update takes one entry per call, so individual faces need 6 + 2 = 8 updates and all
        // faces at once 1 + 2 = 3. The filter entries must follow the faces they read.
        if (timeSlicingMode == ReflectionProbe::kIndividualFaces)
            for (uint32_t face = 0; face < 6; ++face)
                m_QueuedRequests.push_back(
                    ReflectionProbeRequest{&probe, 1u << face, ReflectionProbeRequest::kRenderFaces});
        else
            m_QueuedRequests.push_back(ReflectionProbeRequest{&probe, kAllFaces, ReflectionProbeRequest::kRenderFaces});
        m_QueuedRequests.push_back(
            ReflectionProbeRequest{&probe, kAllFaces, ReflectionProbeRequest::kFilterFirstLevel});
        m_QueuedRequests.push_back(
            ReflectionProbeRequest{&probe, kAllFaces, ReflectionProbeRequest::kFilterRemainingAndFinish});
        probe.renderInProgress = true;
    }
    probe.requestFrame = GetFrameCount();
    return probe.requestFrame;
}

// Requests the probes that refresh every frame, then rebuilds the data even when realtime probes
// are off, so moved probes are still found in the right place.
void ReflectionProbes::Update()
{
    for (ReflectionProbe* probe : m_Probes)
        if (probe->mode == ReflectionProbe::kRealtime && probe->refreshMode == 1)
            RequestRender(*probe, probe->timeSlicingMode, nullptr, false);
    RebuildProbeData();

    const bool enabled = RealtimeProbesEnabled();
    m_LastRealtimeSetting = enabled ? 1 : 0;
    if (!enabled)
        return;
    // Executing may queue no more requests, but copy: a request's render can
    // reach script code that removes a probe.
    dynamic_array<ReflectionProbeRequest> immediate = m_ImmediateRequests;
    // Emptied before anything runs, so a request made during these renders stays queued for the
    // next Update.
    m_ImmediateRequests.clear();
    // Tests the list again before each one, as an earlier render in this loop may have removed the
    // probe.
    for (const ReflectionProbeRequest& request : immediate)
        if (IsRegistered(request.probe))
            ExecuteRequest(request);
    if (!m_QueuedRequests.empty())
    {
        const ReflectionProbeRequest request = m_QueuedRequests.front();
        // Taken off before it runs, because the render may lead to RemoveProbe, which edits this
        // same queue.
        m_QueuedRequests.pop_front();
        ExecuteRequest(request);
    }
}

void ReflectionProbes::ExecuteRequest(const ReflectionProbeRequest& request)
{
    ReflectionProbe& probe = *request.probe;
    switch (request.kind)
    {
    case ReflectionProbeRequest::kRenderFaces:
        RenderFaces(probe, request.faceMask);
        break;
    case ReflectionProbeRequest::kFilterFirstLevel:
        FilterFirstLevel(probe);
        break;
    case ReflectionProbeRequest::kFilterRemainingAndFinish:
        FilterRemainingLevels(probe);
        Finish(probe);
        break;
    case ReflectionProbeRequest::kComplete:
        // Each Finish publishes its result, so the next pass shows the reflections of the one
        // before. With 2 bounces the second pass sees the first in reflective surfaces. Finish
        // also drops the working textures, so RenderFaces acquires them anew each time.
        for (int bounce = ReflectionBounces(); bounce > 0; --bounce)
        {
            RenderFaces(probe, kAllFaces);
            FilterFirstLevel(probe);
            FilterRemainingLevels(probe);
            Finish(probe);
        }
        break;
    default:
        break;
    }
}

// Blacks out the probe textures in the data arrays only, leaving bounds and indices valid, so that
// objects drawn into a probe don't reflect other probes. RebuildProbeData undoes it.
void ReflectionProbes::ClearDataTexturesForBounce()
{
    const Vector4f decode = DecodeValues(nullptr, 1.0f);
    for (ReflectionProbeCubeData& data : m_CubeData)
    {
        data.textureID = GetBlackCubeTextureID();
        data.hdrDecode = decode;
    }
    for (ReflectionProbePlanarData& data : m_PlanarData)
    {
        data.textureID = GetBlackTextureID();
        data.hdrDecode = decode;
    }
}

// Hands out a free pair with the same key or makes a new one. The pair belongs to one probe until
// its free mark is set again; the pool keeps it until the destructor runs.
PoolEntry* ReflectionProbes::AcquireWorkingTextures(const ReflectionProbe& probe)
{
    const Hash128 key = PoolKey(probe);
    for (PoolEntry* entry : m_TexturePool)
        if (entry->free && entry->key == key)
        {
            entry->free = false;
            return entry;
        }
    auto* entry = new PoolEntry;
    entry->key = key;
    // Without mip levels both filter steps return at once, and the probe keeps only its sharp
    // image.
    const bool mips = ShaderLevel() > 20;
    entry->textures[0] = CreateProbeTexture(probe, mips);
    entry->textures[1] = CreateProbeTexture(probe, mips);
    for (int i = 0; i < 2; ++i)
        entry->instanceIDs[i] = entry->textures[i] != nullptr ? entry->textures[i]->GetInstanceID() : 0;
    m_TexturePool.push_back(entry);
    return entry;
}

void ReflectionProbes::RenderFaces(ReflectionProbe& probe, uint32_t faceMask)
{
    const bool oneBounce = ReflectionBounces() == 1;
    if (oneBounce)
        ClearDataTexturesForBounce();
    // Sliced requests render their faces over several calls, so a pair acquired earlier has to be
    // kept or the finished faces would be lost.
    if (probe.workingTextures == nullptr)
        probe.workingTextures = AcquireWorkingTextures(probe);
    RenderTexture* target = probe.workingTextures->textures[0];
    if (target != nullptr)
    {
        if (probe.type == ReflectionProbe::kCube)
            RenderCube(probe, target, faceMask);
        else
            RenderPlanar(probe, target);
    }
    // Brings back the textures blacked out above, so that ordinary renderers get their reflections
    // again.
    if (oneBounce)
        RebuildProbeData();
}

// Made on first use and kept. Returns null when the object or its camera component is missing, and
// the render functions then draw nothing.
Camera* ReflectionProbes::GetProbeCamera()
{
    if (m_ProbeCamera != nullptr)
        return m_ProbeCamera;
    GameObject* gameObject =
        CreateGameObjectWithHideFlags("Reflection Probes Camera", true, kHideAndDontSave, "Camera", nullptr);
    if (gameObject == nullptr)
        return nullptr;
    for (uint32_t i = 0; i < gameObject->GetComponentCount() && m_ProbeCamera == nullptr; ++i)
        if (gameObject->GetComponentClassIDAtIndex(i) == kClassIDCamera)
            m_ProbeCamera = static_cast<Camera*>(gameObject->GetComponentPtrAtIndex(i));
    // Disabled, because probe renders call it explicitly.
    if (m_ProbeCamera != nullptr)
        m_ProbeCamera->SetEnabled(false);
    return m_ProbeCamera;
}

void ReflectionProbes::RenderCube(ReflectionProbe& probe, RenderTexture* target, uint32_t faceMask)
{
    Camera* camera = GetProbeCamera();
    if (camera == nullptr)
        return;
    // The colour may be dropped only when all six faces are about to be drawn; with a partial mask
    // it holds the faces of earlier slices.
    target->DiscardContents((faceMask & kAllFaces) == kAllFaces, true);
    Transform* transform = camera->GetGameObject().GetTransform();
    transform->SetRotation(Quaternionf::identity);
    // RenderPlanar leaves this camera orthographic, so it's reset before the probe's settings go
    // on; a reset further down would wipe them.
    camera->Reset();
    ReflectionProbeRenderScope scope;
    transform->SetPosition(probe.GetPosition());
    ShadowDistanceScope shadows(probe.shadowDistance);
    camera->SetBackgroundColor(ProbeBackground(probe.backgroundColor));
    camera->SetNear(probe.nearClip);
    camera->SetFar(probe.farClip);
    camera->SetClearFlags(unsigned(probe.clearFlags));
    camera->SetCullingMask(probe.cullingMask);
    camera->SetUseOcclusionCulling(probe.occlusionCulling);
    // Cube faces are square.
    camera->SetAspect(1.0f);
    camera->RenderToCubemap(target, int(faceMask));
}

// Captures what lies behind the probe's plane with an orthographic view that looks back through
// it. A probe without a game object has no plane and is skipped.
void ReflectionProbes::RenderPlanar(ReflectionProbe& probe, RenderTexture* target)
{
    Camera* camera = GetProbeCamera();
    if (camera == nullptr || probe.gameObject == nullptr)
        return;
    Transform* probeTransform = probe.gameObject->GetTransform();
    Matrix4x4f matrix;
    probeTransform->GetLocalToWorldMatrixNoScale(matrix);
    const Vector3f scale = probeTransform->GetLossyScale();
    const Vector3f forward = matrix.GetAxis(2), up = matrix.GetAxis(1);
    Transform* transform = camera->GetGameObject().GetTransform();
    ReflectionProbeRenderScope scope;
    // The camera looks along -forward, so standing nearClip in front puts its near plane exactly
    // on the probe: with 0.3 it stands 0.3 ahead and starts drawing 0.3 further back.
    transform->SetPosition(matrix.GetPosition() + forward * probe.nearClip);
    Quaternionf rotation;
    LookRotationToQuaternion(-forward, -up, rotation);
    transform->SetRotation(rotation);
    // The orthographic size is half the height, so a scale of (2, 1) gives size 1 and aspect 2 and
    // captures -2 to 2 by -1 to 1. The floor of 0.01 matches the one in RebuildProbeData, which
    // has to map the same area.
    const float sx = std::max(0.01f, scale.x), sy = std::max(0.01f, scale.y);
    camera->SetOrthographic(true);
    camera->SetOrthographicSize(sy);
    camera->SetAspect(sx / sy);
    camera->SetNormalizedViewportRect(Rectf(0.0f, 0.0f, 1.0f, 1.0f));
    camera->SetNear(probe.nearClip);
    camera->SetFar(probe.farClip);
    camera->SetClearFlags(unsigned(probe.clearFlags));
    camera->SetCullingMask(probe.cullingMask);
    camera->SetUseOcclusionCulling(probe.occlusionCulling);
    camera->SetBackgroundColor(ProbeBackground(probe.backgroundColor));
    ShadowDistanceScope shadows(probe.shadowDistance);
    camera->SetTargetTexture(target);
    camera->RenderOutsideManager(1, nullptr, std::string());
    // The camera outlives this render, so it must not go on pointing at a pooled texture.
    camera->SetTargetTexture(nullptr);
}

// Runs after the faces are drawn and before FilterRemainingLevels. It's a step of its own, so a
// sliced probe spreads the filtering over two updates.
void ReflectionProbes::FilterFirstLevel(ReflectionProbe& probe)
{
    PoolEntry* entry = probe.workingTextures;
    if (entry == nullptr || entry->textures[0] == nullptr || !entry->textures[0]->GetMipMap())
        return;
    ConvolveCubemap(entry->textures[0], entry->textures[1], true, kAllFaces, 1, 1, false);
}

void ReflectionProbes::FilterRemainingLevels(ReflectionProbe& probe)
{
    PoolEntry* entry = probe.workingTextures;
    if (entry == nullptr || entry->textures[0] == nullptr || !entry->textures[0]->GetMipMap())
        return;
    ConvolveCubemap(entry->textures[0], entry->textures[1], true, kAllFaces, 2, -1, true);
}

// Moves the result out of the working pair, into the requested target or else into the probe's own
// texture, and ends the request.
void ReflectionProbes::Finish(ReflectionProbe& probe)
{
    PoolEntry* entry = probe.workingTextures;
    RenderTexture* result = entry != nullptr ? entry->textures[0] : nullptr;
    if (probe.targetTexture != nullptr)
    {
        // Blending a texture with itself yields the same image, so this serves as a copy.
        BlendCubemap(result, result, 1.0f, probe.targetTexture);
        DestroyTexture(probe.realtimeTexture);
        probe.realtimeTextureValid = false;
    }
    else
    {
        // Created at the first result and reused by later ones.
        if (probe.realtimeTexture == nullptr)
            probe.realtimeTexture = CreateProbeTexture(probe, ShaderLevel() > 20);
        BlendCubemap(result, result, 1.0f, probe.realtimeTexture);
        probe.realtimeTextureValid = true;
        probe.renderInProgress = false;
        probe.lastRenderFrame = GetFrameCount();
    }
    // Comes after the valid flag is set, because GetProbeTexture returns black without it.
    RebuildProbeData();
    probe.immediatePending = false;
    // Freed only after the copy, since the next probe to acquire the pair draws over it.
    if (entry != nullptr)
        entry->free = true;
    probe.workingTextures = nullptr;
}

// Created on first use, so a call after DestroyReflectionProbes starts again with an empty set.
ReflectionProbes& GetReflectionProbes()
{
    if (g_ReflectionProbes == nullptr)
        g_ReflectionProbes = new ReflectionProbes;
    return *g_ReflectionProbes;
}

void CreateReflectionProbes()
{
    GetReflectionProbes();
}

void DestroyReflectionProbes()
{
    delete g_ReflectionProbes;
    g_ReflectionProbes = nullptr;
}

// A usage of 0 or less turns probes off for the renderer, and the caller's default block is copied
// without a search. Otherwise the renderer's anchor, when set, steers the choice.
void GetRendererReflectionProbes(const BaseRenderer& renderer, const AABB& worldBounds,
                                 const ReflectionProbeBlock& defaultBlock, ReflectionProbeBlock& out)
{
    if (renderer.m_ReflectionProbeUsage <= 0)
    {
        out = defaultBlock;
        return;
    }
    const Transform* anchor = PPtr<Transform>::FromInstanceID(renderer.m_ProbeAnchorInstanceID);
    GetReflectionProbes().GetBlendInfo(worldBounds, anchor, renderer.m_ReflectionProbeUsage, out);
}

// Marks a probe render for as long as the object lives; GetReflectionProbeRendersInProgress is
// above zero meanwhile.
ReflectionProbeRenderScope::ReflectionProbeRenderScope()
{
    ++g_ProbeRendersInProgress;
}

ReflectionProbeRenderScope::~ReflectionProbeRenderScope()
{
    --g_ProbeRendersInProgress;
}

int GetReflectionProbeRendersInProgress()
{
    return g_ProbeRendersInProgress;
}
