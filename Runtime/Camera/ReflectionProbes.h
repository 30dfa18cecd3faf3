#pragma once
// The reflection-probe manager: the probes of the loaded scenes, the
// scene's default reflection, the shader-ready data of every probe, the
// per-renderer choice of up to two probes and their blend, and the
// time-sliced real-time renders (a hidden camera, then the cube filters).
// Probes are added by the probe component; none exists yet, so the list
// stays empty and every renderer gets the default block. Main thread.
#include "Runtime/FilesThreadsJobs/Utilities/Hash128.h"
#include "Runtime/ObjectModel/Containers/dynamic_array.h"
#include "Runtime/ObjectModel/Maths/AABB.h"
#include "Runtime/ObjectModel/Maths/Color.h"
#include "Runtime/ObjectModel/Maths/Vector3.h"
#include "Runtime/ObjectModel/Maths/Vector4.h"

#include <cstdint>
#include <deque>

class BaseRenderer;
class Camera;
class GameObject;
class RenderTexture;
class Texture;
class Transform;

// What an object's reflections read: two probes and the weight of the
// first. Compared byte by byte by the render loops, so it holds no padding
// (every member is 4 bytes) and is value-initialised.
struct ReflectionProbeBlock
{
    struct Probe
    {
        Vector3f boxCenter;
        Vector3f boxExtents;
        int32_t textureID;
        Vector4f hdrDecode;
        Vector3f probePosition;
        float boxProjection;
    };
    Probe probes[2];
    float blend0;
};
static_assert(sizeof(ReflectionProbeBlock) == 2 * 60 + 4, "the block carries no padding");

struct ReflectionProbe
{
    enum Type
    {
        kCube = 0,
        kPlanar = 1
    };
    enum Mode
    {
        kBaked = 0,
        kRealtime = 1,
        kCustom = 2
    };
    enum TimeSlicing
    {
        kAllFacesAtOnce = 0,
        kIndividualFaces = 1,
        kNoTimeSlicing = 2
    };

    GameObject* gameObject = nullptr;
    int32_t type = kCube;
    int32_t mode = kBaked;
    int32_t refreshMode = 0;
    int32_t timeSlicingMode = kAllFacesAtOnce;
    int32_t resolution = 128;
    int32_t importance = 1;
    Vector3f boxSize{10.0f, 10.0f, 10.0f};
    Vector3f boxOffset{0.0f, 0.0f, 0.0f};
    float nearClip = 0.3f;
    float farClip = 1000.0f;
    float shadowDistance = 100.0f;
    uint32_t cullingMask = 0xFFFFFFFFu;
    int32_t clearFlags = 1;
    ColorRGBAf backgroundColor{0.192f, 0.302f, 0.475f, 0.0f};
    Texture* bakedTexture = nullptr;
    Texture* customTexture = nullptr;
    float intensity = 1.0f;
    bool hdr = true;
    bool occlusionCulling = true;
    bool boxProjection = false;
    bool renderInProgress = false;
    int32_t lastRenderFrame = -1;
    int32_t requestFrame = -1;
    int32_t index = -1;
    bool immediatePending = false;
    RenderTexture* realtimeTexture = nullptr;
    bool realtimeTextureValid = false;
    struct PoolEntry* workingTextures = nullptr;
    RenderTexture* targetTexture = nullptr;

    // The probe transform's position (the origin without a game object).
    Vector3f GetPosition() const;
    AABB GetBounds() const { return AABB(GetPosition() + boxOffset, Abs(boxSize) * 0.5f); }
};

struct PoolEntry
{
    Hash128 key;
    bool free = false;
    RenderTexture* textures[2] = {nullptr, nullptr};
    // The manager may outlive the objects at shutdown: freed by ID.
    int instanceIDs[2] = {0, 0};
};

struct ReflectionProbeRequest
{
    enum Kind
    {
        kRenderFaces = 0,
        kFilterFirstLevel = 1,
        kFilterRemainingAndFinish = 2,
        kComplete = 3
    };
    ReflectionProbe* probe;
    uint32_t faceMask;
    uint32_t kind;
};

// Texture and decode values for a probe's data entry.
struct ReflectionProbeCubeData
{
    int32_t textureID;
    Vector4f hdrDecode;
    Vector3f position;
    float boxProjection;
    int32_t importance;
};

struct ReflectionProbePlanarBounds
{
    Vector3f position;
    Vector3f forward;
};

struct ReflectionProbePlanarData
{
    Vector3f right;
    Vector3f up;
    int32_t textureID;
    Vector4f hdrDecode;
};

class ReflectionProbes
{
public:
    ReflectionProbes();
    ~ReflectionProbes();
    ReflectionProbes(const ReflectionProbes&) = delete;
    ReflectionProbes& operator=(const ReflectionProbes&) = delete;

    // The probe component's registration.
    void AddProbe(ReflectionProbe* probe);
    void RemoveProbe(ReflectionProbe* probe);
    const dynamic_array<ReflectionProbe*>& GetProbes() const { return m_Probes; }

    void SetDefaultReflection(Texture* texture, float intensity);
    // Null once the texture is gone.
    Texture* GetDefaultReflection() const;
    float GetDefaultIntensity() const { return m_DefaultIntensity; }

    // Once a frame, between the target and the screen cameras.
    void Update();
    int32_t RequestRender(ReflectionProbe& probe, int timeSlicingMode, RenderTexture* target, bool force);

    void GetBlendInfo(const AABB& worldBounds, const Transform* anchor, int usage, ReflectionProbeBlock& out) const;
    void GetDefaultBlock(ReflectionProbeBlock& out) const { out = m_DefaultBlock; }
    const ReflectionProbeBlock& GetDefaultBlock() const { return m_DefaultBlock; }

    // The probe's texture by its mode; null for an unknown mode (logged).
    Texture* GetProbeTexture(const ReflectionProbe& probe) const;
    Vector4f GetProbeDecodeValues(const ReflectionProbe& probe) const;
    Camera* GetProbeCamera();

    void RebuildProbeData();
    const dynamic_array<AABB>& GetCubeBounds() const { return m_CubeBounds; }
    const dynamic_array<ReflectionProbeCubeData>& GetCubeData() const { return m_CubeData; }
    const dynamic_array<ReflectionProbePlanarData>& GetPlanarData() const { return m_PlanarData; }
    size_t GetQueuedRequestCount() const { return m_QueuedRequests.size(); }
    size_t GetImmediateRequestCount() const { return m_ImmediateRequests.size(); }
    size_t GetPoolSize() const { return m_TexturePool.size(); }

private:
    void RebuildDefaultBlock();
    void ExecuteRequest(const ReflectionProbeRequest& request);
    void RenderFaces(ReflectionProbe& probe, uint32_t faceMask);
    void RenderCube(ReflectionProbe& probe, RenderTexture* target, uint32_t faceMask);
    void RenderPlanar(ReflectionProbe& probe, RenderTexture* target);
    void FilterFirstLevel(ReflectionProbe& probe);
    void FilterRemainingLevels(ReflectionProbe& probe);
    void Finish(ReflectionProbe& probe);
    PoolEntry* AcquireWorkingTextures(const ReflectionProbe& probe);
    bool IsRegistered(const ReflectionProbe* probe) const;
    void ClearDataTexturesForBounce();

    // By instance ID: the scene's texture may go before the manager does.
    int m_DefaultReflectionID = 0;
    float m_DefaultIntensity = 1.0f;
    Camera* m_ProbeCamera = nullptr;
    dynamic_array<ReflectionProbe*> m_Probes{kMemDynamicArray};
    int32_t m_LastRealtimeSetting = -1;
    dynamic_array<PoolEntry*> m_TexturePool{kMemDynamicArray};
    dynamic_array<ReflectionProbeRequest> m_ImmediateRequests{kMemDynamicArray};
    std::deque<ReflectionProbeRequest> m_QueuedRequests;
    dynamic_array<AABB> m_CubeBounds{kMemDynamicArray};
    dynamic_array<ReflectionProbeCubeData> m_CubeData{kMemDynamicArray};
    dynamic_array<ReflectionProbePlanarBounds> m_PlanarBounds{kMemDynamicArray};
    dynamic_array<ReflectionProbePlanarData> m_PlanarData{kMemDynamicArray};
    ReflectionProbeBlock m_DefaultBlock{};
};

ReflectionProbes& GetReflectionProbes();
// Made with the render-settings class and gone at its clean-up.
void CreateReflectionProbes();
void DestroyReflectionProbes();

// A usage above 0 selects probes; anything else gets the default block.
void GetRendererReflectionProbes(const BaseRenderer& renderer, const AABB& worldBounds,
                                 const ReflectionProbeBlock& defaultBlock, ReflectionProbeBlock& out);

// Frames with a probe render in progress draw the sky without its sun.
int GetReflectionProbeRendersInProgress();
// Counts one probe render in progress for as long as it lives.
class ReflectionProbeRenderScope
{
public:
    ReflectionProbeRenderScope();
    ~ReflectionProbeRenderScope();
    ReflectionProbeRenderScope(const ReflectionProbeRenderScope&) = delete;
    ReflectionProbeRenderScope& operator=(const ReflectionProbeRenderScope&) = delete;
};
