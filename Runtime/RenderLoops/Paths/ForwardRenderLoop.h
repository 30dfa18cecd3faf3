#pragma once
// The forward loop: each render object is expanded into the passes its
// lighting needs, the pass entries are sorted (on the job system) and drawn
// in order, consecutive draws with the same state joining one batch.
#include "Runtime/FilesThreadsJobs/Threading/JobQueue.h"
#include "Runtime/ObjectModel/Containers/dynamic_array.h"
#include "Runtime/ObjectModel/Maths/Matrix4x4.h"
#include "Runtime/ObjectModel/Maths/Vector3.h"
#include "Runtime/RenderLoops/Paths/ForkedSort.h"
#include "Runtime/RenderLoops/Paths/ForwardLightSetup.h"
#include "Runtime/RenderLoops/Paths/RenderObjectSorting.h"
#include "Runtime/RenderLoops/Paths/RenderPathDispatch.h"

#include <atomic>
#include <cstdint>

class RenderTexture;
class ThreadSharedObject;
namespace Shading
{
class Pass;
}
// Shadow data another camera already made for a light this frame
// (ShadowData.h).
struct CachedShadowData;

// One pass to draw. passFlags: bits 0-7 the pass index in its subshader,
// bits 8-15 the pass type, kPassFlagFirstPass, kPassFlagMultiPass.
struct ForwardPassEntry
{
    Shading::Pass* pass;
    int32_t objectIndex;
    uint32_t passFlags;

    int GetPassIndex() const { return int(passFlags & kPassFlagIndexMask); }
    int GetPassType() const { return int((passFlags >> 8) & 0xFFu); }
};

// A shadowed light of one forward run: its receivers' bounds, its job and
// the map (or the screen-space texture) its receivers sample.
struct LightShadowRecord
{
    const CameraLight* light = nullptr;
    RenderTexture* shadowMap = nullptr;
    Matrix4x4f worldToShadow;
    Vector3f receiverBoundsMin{0.0f, 0.0f, 0.0f};
    Vector3f receiverBoundsMax{0.0f, 0.0f, 0.0f};
    const CachedShadowData* cachedShadowData = nullptr;
    // The light's shadow-map job header.
    ThreadSharedObject* shadowJob = nullptr;
    bool isTemporary = false;
};

// The arrays of a forward run, kept by the camera's render loop between
// runs (emptied, not freed).
struct ForwardLoopScratch
{
    dynamic_array<uint32_t> lightOffsets;
    ForwardLightsBuffer lights;
    dynamic_array<ForwardPassEntry> entries;
};

// The order of a run's entries: opaque or transparent, in the run's sort
// context.
struct ForwardEntryLess
{
    RenderObjectSortContext context;
    bool opaque = true;
    bool operator()(const ForwardPassEntry& a, const ForwardPassEntry& b) const
    {
        return opaque ? ForwardOpaqueLess(a, b, context) : ForwardTransparentLess(a, b, context);
    }
};

// The sort of a run's entries (ForkedSort.h): a range is split and halves
// of at least 32 entries go to other jobs while the budget of extra jobs
// lasts. Waits for itself when destroyed, so no job outlives the entries.
class ForwardEntrySort
{
    using Sort = ForkedSort<ForwardPassEntry, ForwardEntryLess>;

public:
    static constexpr int kMaxExtraJobs = Sort::kMaxExtraJobs;
    // Shorter lists sort on the calling thread.
    static constexpr int kInlineSortBelow = Sort::kInlineSortBelow;

    // Starts the sort: on the job system when one exists, else at once.
    void Start(ForwardPassEntry* entries, int count, const RenderObjectSortContext& context, bool opaque)
    {
        m_Sort.Start(entries, count, ForwardEntryLess{context, opaque});
    }
    void Wait() { m_Sort.Wait(); }
    // floor(log2(count)) - 5, clamped to [0, 4].
    static int ExtraJobBudget(int count) { return Sort::ExtraJobBudget(count); }
    // Extra jobs the last sort started.
    int GetExtraJobsStarted() const { return m_Sort.GetExtraJobsStarted(); }

private:
    Sort m_Sort{ForwardEntryLess{}};
};

class ForwardRenderLoop
{
public:
    ForwardRenderLoop(CameraRenderLoop& renderLoop, RenderObjectList& objects, ForwardLoopScratch& scratch);

    void Perform(const CameraLight* shadowLight, bool disableBatching, bool clearCamera, bool isOpaquePass);

    CameraRenderLoop& m_RenderLoop;
    RenderObjectList& m_Objects;
    dynamic_array<uint32_t>& m_LightOffsets;
    ForwardLightsBuffer& m_Lights;
    dynamic_array<ForwardPassEntry>& m_Entries;
    LightShadowRecord m_MainShadowRecord;
    dynamic_array<LightShadowRecord> m_OtherShadowRecords;
    float m_ShadowFadeDistance = 0.0f;
    float m_ShadowFadeRadius = 0.0f;
    ForwardEntrySort m_Sort;

    // The record of a light with a shadow map, or null.
    const LightShadowRecord* FindShadowRecord(const CameraLight* light) const;

private:
    void RenderLightShadowMap(LightShadowRecord& record, bool softAllowed, PassStateContext& context);
    RenderTexture* CollectForwardScreenSpaceShadows(LightShadowRecord& record, PassStateContext& context);
    void ReleaseShadowJobs();
    void ReleaseTemporaryShadowMaps();
};

struct ShadowCullContext;
struct AABB;

// _World2Shadow, _ShadowMapTexture, _LightPositionRange (point lights),
// _LightShadowData, orvex_LightmapFade and the four _ShadowOffsets.
void SetShadowReceiverParams(ForwardRenderLoop& run, const CameraLight& light, RenderTexture* shadowMap,
                             const Matrix4x4f& worldToShadow, PassStateContext& context);
// Grows the light's record by the bounds, or makes one unless a point or
// spot light's reach ends beyond the shadow distance.
void AccumulateShadowReceiver(const AABB& bounds, const CameraLight& light, const Matrix4x4f& worldToCamera,
                              dynamic_array<LightShadowRecord>& records, float shadowDistance);
// Starts the light's shadow-map job for the record's receivers, unless
// useCachedData finds a map an earlier camera made for it this frame.
void SetupLightShadowRecord(LightShadowRecord& record, const CameraLight& light,
                            const ShadowCullContext* shadowCullData, CameraRenderLoop& loop,
                            bool useCachedData = false);

// Draws the objects by the forward path. The dispatch calls it with
// (opaque, true, false, lights, true) for the forward opaque pass,
// (transparent, false, false, lights, false) for transparent passes and
// (remainder, true, true, lights, false) after the pre-pass or deferred loop.
void ForwardRender(CameraRenderLoop& loop, RenderObjectList& objects, bool isOpaquePass, bool disableBatching,
                   const CameraLightSet* activeLights, bool clearCamera);
