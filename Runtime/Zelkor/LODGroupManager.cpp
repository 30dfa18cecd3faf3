/*
 * Chooses, for each camera, which level of every LOD group shows and how far a fade between two
 * levels has gone. Camera culling enters through hooks: ComputeLODForCulling passes the view on,
 * ComputeGroup turns each group's scaled distance into a mask and a fade, and GetRendererLODFade
 * turns those into one renderer's value. Results are kept per camera because animated fades
 * continue from the previous one. The hooks work between InitializeLODGroupManager and
 * CleanupLODGroupManager.
 */
#include "Runtime/Zelkor/LODGroupManager.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraModuleHooks.h"
#include "Runtime/FilesThreadsJobs/Threading/Time.h"
#include "Runtime/Meshes/Renderer.h"
#include "Runtime/ObjectModel/Objects/Object.h"
#include "Runtime/Player/PlayerServices.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/RenderLoops/SceneCulling.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <memory>

namespace
{
constexpr float kPi = 3.14159274f;
// A state is recomputed at most once per millisecond of real time.
constexpr double kRecomputeInterval = 0.001;

bool IsCrossFade(float setting, bool& bothWays)
{
    // Compared by bits, since float arithmetic may flush such denormals to zero. bothWays is
    // written on every call, also when the result is false.
    const uint32_t bits = std::bit_cast<uint32_t>(setting);
    bothWays = bits == kLODCrossFadeBothWaysBits;
    return bits == kLODCrossFadeBits || bothWays;
}

bool IsPositionFade(float setting)
{
    // The pattern of -0.0f. A float comparison would not do: -0.0f == 0.0f is true, and +0.0f
    // means no fading.
    return std::bit_cast<uint32_t>(setting) == 0x80000000u;
}

uint16_t Bit(int level)
{
    // Level 8 is a legal argument: it gives 256, the culled bit of a group with eight levels, so a
    // mask needs more than 8 bits.
    return uint16_t(1u << level);
}

int ClampedLevelCount(const LODGroupRecord& group)
{
    return std::clamp(int(group.levelCount), 0, kMaximumLODLevels);
}

LODGroupRecord WithFadingLevels(LODGroupRecord record)
{
    // Rebuilt from the settings, so whatever the caller left here is discarded. The bit test
    // counts -0.0 as fading, which a comparison with 0.0f would miss.
    record.fadingLevels = 0;
    for (int level = 0; level < kMaximumLODLevels; ++level)
        if (std::bit_cast<uint32_t>(record.fadeSettings[level]) != 0u)
            record.fadingLevels |= 1u << level;
    return record;
}
} // namespace

LODGroupManager::LODGroupManager()
{
    // Fills slot 0 with the placeholder, so that group index 0 can mean no group for a renderer.
    m_Groups.resize(1);
}

int LODGroupManager::AddLODGroup(const LODGroupRecord& record)
{
    if (!m_FreeGroups.empty())
    {
        const int index = m_FreeGroups.back();
        m_FreeGroups.pop_back();
        m_Groups[size_t(index)] = WithFadingLevels(record);
        return index;
    }
    m_Groups.push_back(WithFadingLevels(record));
    return int(m_Groups.size()) - 1;
}

void LODGroupManager::UpdateLODGroup(int index, const LODGroupRecord& record)
{
    if (index > 0 && index < int(m_Groups.size()))
        m_Groups[size_t(index)] = WithFadingLevels(record);
}

void LODGroupManager::RemoveLODGroup(int index)
{
    if (index <= 0 || index >= int(m_Groups.size()))
        return;
    // The slot stays in the vector, so the indices of the other groups keep their meaning.
    m_Groups[size_t(index)] = LODGroupRecord();
    m_FreeGroups.push_back(index);
    // The camera states keep their slot; a reused index starts unfaded.
    for (CameraState& state : m_Cameras)
        if (size_t(index) < state.masks.size())
        {
            state.masks[size_t(index)] = 0;
            state.fades[size_t(index)] = 0.0f;
        }
}

void LODGroupManager::SetLODBias(float bias)
{
    m_LODBias = bias;
}

void LODGroupManager::SetMaximumLODLevel(int level)
{
    // A shift count: anything past the eighth level would shift out of the mask.
    m_MaximumLODLevel = std::clamp(level, 0, kMaximumLODLevels - 1);
}

// mask and fade are in-out: they hold this camera's previous result, which the cross-fades read to
// tell where the group came from. Clearing them between calls would stop those fades.
void LODGroupManager::ComputeGroup(const LODGroupRecord& group, float value, bool orthographic, float step,
                                   uint16_t& mask, float& fade) const
{
    if (group.forcedMask != 0)
    {
        mask = uint16_t(group.forcedMask);
        fade = 0.0f;
        return;
    }
    const int levelCount = ClampedLevelCount(group);
    const uint16_t culled = Bit(levelCount);
    // Perspective values are squared distances, orthographic ones plain.
    const auto below = [&](int level)
    {
        const float limit = group.limits[level];
        return orthographic ? value < limit : value < limit * limit;
    };
    // Ends in the culled bit, after fading out the last level if that asks for a cross-fade. With
    // a step of 0.25, successive calls give last and culled together at 1, 0.75, 0.5 and 0.25,
    // then culled alone. Any other previous mask is culled at once.
    const auto cull = [&]()
    {
        bool bothWays = false;
        const int last = levelCount - 1;
        if (last >= 0 && step > 0.0f && IsCrossFade(group.fadeSettings[last], bothWays))
        {
            const uint16_t pair = uint16_t(Bit(last) | culled);
            if (mask == Bit(last))
            {
                mask = pair;
                fade = 1.0f;
                return;
            }
            if (mask == pair)
            {
                fade -= step;
                if (fade <= 0.0f)
                {
                    mask = culled;
                    fade = 0.0f;
                }
                return;
            }
        }
        mask = culled;
        fade = 0.0f;
    };

    if (!orthographic && group.cullThreshold < value)
    {
        cull();
        return;
    }
    int level = m_MaximumLODLevel;
    while (level < levelCount && !below(level))
        ++level;
    // Past the last limit but within the cull threshold, a perspective group gets mask 0, with no
    // level and no culled bit. The threshold is not tested for orthographic views, so they cull
    // here.
    if (level >= levelCount)
    {
        if (orthographic)
            cull();
        else
        {
            mask = 0;
            fade = 0.0f;
        }
        return;
    }

    const float setting = group.fadeSettings[level];
    const uint16_t own = Bit(level);
    // The common case: no fading at this level.
    if (std::bit_cast<uint32_t>(setting) == 0u)
    {
        mask = own;
        fade = 0.0f;
        return;
    }
    const float limit = group.limits[level];
    const float distance = orthographic ? value : std::sqrt(value);
    const uint16_t withCoarser = uint16_t(own | Bit(level + 1));
    bool bothWays = false;
    if (setting > 0.0f)
    {
        // Over the last setting units before the limit both levels show. With limit 20 and setting
        // 4, distance 18 gives t = 2 and a fade of 0.5; at 16 or nearer only this level shows.
        const float t = limit - distance;
        if (t < setting)
        {
            mask = withCoarser;
            fade = t / setting;
        }
        else
        {
            mask = own;
            fade = 0.0f;
        }
    }
    else if (IsPositionFade(setting))
    {
        // One level shows, and fade tells where the distance lies between its bounds: for level 1
        // with limits 10 and 20, distance 15 gives 0.5.
        const float previous = level == 0 ? (orthographic ? 0.0f : group.startValue) : group.limits[level - 1];
        mask = own;
        fade = (distance - previous) / (limit - previous);
    }
    else if (step > 0.0f && IsCrossFade(setting, bothWays))
    {
        // fade is the finer level's share, so it rises from 0 when the group comes from a coarser
        // level and falls from 1 when it comes from a finer one. A camera that turns back midway
        // finds the same pair in mask, and fade runs on from its value if the new level's setting
        // allows that direction. On level 0 withFiner equals own, so the level > 0 tests keep it
        // out of the falling branch.
        const uint16_t withFiner = level > 0 ? uint16_t(own | Bit(level - 1)) : own;
        if (bothWays && level > 0 && mask == Bit(level - 1))
        {
            mask = withFiner;
            fade = 1.0f;
        }
        else if (mask == Bit(level + 1))
        {
            // For the last level the coarser bit is the culled bit, so a group coming back into
            // range fades in too.
            mask = withCoarser;
            fade = 0.0f;
        }
        else if (bothWays && level > 0 && mask == withFiner)
        {
            fade -= step;
            if (fade <= 0.0f)
            {
                mask = own;
                fade = 0.0f;
            }
        }
        else if (mask == withCoarser)
        {
            fade += step;
            if (fade >= 1.0f)
            {
                mask = own;
                fade = 0.0f;
            }
        }
        else
        {
            // The level already shown alone, a first computation with mask 0, or a jump over
            // several levels: there is no pair to animate.
            mask = own;
            fade = 0.0f;
        }
    }
    else
    {
        mask = own;
        fade = 0.0f;
    }
}

// Returns pointers into the camera's state, not a copy. They hold until that state is removed or a
// later call resizes its arrays because groups were added.
LODSelection LODGroupManager::ComputeLODForCamera(const LODCameraParameters& parameters, int cameraInstanceID,
                                                  float timeStep, double realTime)
{
    auto found = std::find_if(m_Cameras.begin(), m_Cameras.end(),
                              [&](const CameraState& state) { return state.cameraInstanceID == cameraInstanceID; });
    if (found == m_Cameras.end())
    {
        CameraState state;
        state.cameraInstanceID = cameraInstanceID;
        state.lastComputation = -INFINITY;
        m_Cameras.push_back(std::move(state));
        found = m_Cameras.end() - 1;
    }
    CameraState& state = *found;
    const size_t count = m_Groups.size();
    const bool grown = state.masks.size() != count;
    state.masks.resize(count, 0);
    state.fades.resize(count, 0.0f);

    // Repeated calls within the interval share one result, so fades do not advance again. Added
    // groups force a computation, or their initial zeros would be returned as a choice.
    if (grown || realTime - state.lastComputation > kRecomputeInterval)
    {
        state.lastComputation = realTime;
        const bool orthographic = parameters.orthographic;
        // Turns a distance into the height of the view there, divided by the bias. At 60 degrees
        // and bias 1 the scale is about 1.155, so distance 100 is compared with the limits as
        // 115.5; bias 2 halves that and keeps finer levels longer.
        const float scale = 2.0f * std::tan(parameters.fieldOfView * 0.5f * (kPi / 180.0f)) / m_LODBias;
        const float orthographicValue = 2.0f * parameters.orthographicSize / m_LODBias;
        // The share of a transition this call covers: 0.1 s of 0.5 s gives 0.2. A transition time
        // of 0 gives 0, which turns animated fades off.
        const float step = m_TransitionTime > 0.0f ? timeStep / m_TransitionTime : 0.0f;
        const Vector3f position = parameters.position;
        const float scale2 = scale * scale;
        const int firstLevel = m_MaximumLODLevel;
        uint16_t* masks = state.masks.data();
        float* fades = state.fades.data();
        for (size_t g = 1; g < count; ++g)
        {
            const LODGroupRecord& group = m_Groups[g];
            if (orthographic)
            {
                ComputeGroup(group, orthographicValue, true, step, masks[g], fades[g]);
                continue;
            }
            const Vector3f d = group.referencePoint - position;
            const float value = (d.x * d.x + d.y * d.y + d.z * d.z) * scale2;
            // The common case inline: not forced, not culled, a level
            // without fading; everything else takes the full rules.
            if (group.forcedMask == 0 && unsigned(group.levelCount) <= 8u)
            {
                if (group.cullThreshold < value)
                {
                    // Culled without a fade-out of the last level.
                    if (group.levelCount > 0 && (group.fadingLevels & (1u << (group.levelCount - 1))) == 0)
                    {
                        masks[g] = Bit(group.levelCount);
                        fades[g] = 0.0f;
                        continue;
                    }
                    ComputeGroup(group, value, false, step, masks[g], fades[g]);
                    continue;
                }
                int level = firstLevel;
                // Must stay the same test as below in ComputeGroup, or the two paths would choose
                // different levels.
                while (level < group.levelCount && !(value < group.limits[level] * group.limits[level]))
                    ++level;
                if (level < group.levelCount && (group.fadingLevels & (1u << level)) == 0)
                {
                    masks[g] = Bit(level);
                    fades[g] = 0.0f;
                    continue;
                }
            }
            ComputeGroup(group, value, false, step, masks[g], fades[g]);
        }
    }
    return LODSelection{state.masks.data(), state.fades.data(), int(count)};
}

void LODGroupManager::RemoveCamera(int cameraInstanceID)
{
    std::erase_if(m_Cameras, [&](const CameraState& state) { return state.cameraInstanceID == cameraInstanceID; });
}

void LODGroupManager::CleanupUnusedCameraStates(double realTime)
{
    std::erase_if(m_Cameras,
                  [&](const CameraState& state) { return realTime - state.lastComputation > m_TransitionTime; });
}

float GetRendererLODFade(int groupIndex, uint32_t rendererMask, const uint16_t* masks, const float* fades, int count)
{
    if (groupIndex <= 0 || groupIndex >= count || masks == nullptr || fades == nullptr)
        return 0.0f;
    const uint32_t shown = masks[groupIndex];
    // A renderer listed in both levels of a fading pair gets no fade, as it stays through the
    // change. A mask of 0 ends here too.
    if ((rendererMask & shown) == shown)
        return 0.0f;
    const float fade = fades[groupIndex];
    const int shownCount = std::popcount(shown);
    if (shownCount == 1)
        return fade < 0.0f ? 0.0f : -fade;
    if (shownCount != 2 || (rendererMask & shown) == 0)
        return 0.0f;
    // Isolates the lowest bit: 0b0110 gives 0b0010. The finer level takes fade and the coarser the
    // rest, so a fade of 0.3 gives 0.3 and 0.7.
    const uint32_t finer = shown & (~shown + 1u);
    const float result = (rendererMask & finer) != 0 ? fade : 1.0f - fade;
    // The two halves stay apart so the shader tells which side it draws.
    if (result <= 0.5f)
        return std::clamp(result, 0.0001f, 0.49999f);
    // Neither clamp lets 0 or 1 through, so a fading renderer is not mistaken for one that
    // returned 0 above.
    return std::clamp(result, 0.50001f, 0.9999f);
}

// Lists {5} and {5, 7} give ID 5 the mask 0b11 and ID 7 the mask 0b10; an ID in no list gives 0.
// Lists past the eighth are ignored.
uint32_t RendererLODMask(const std::vector<std::vector<int>>& levelRenderers, int rendererInstanceID)
{
    uint32_t mask = 0;
    const size_t levels = std::min(levelRenderers.size(), size_t(kMaximumLODLevels));
    for (size_t level = 0; level < levels; ++level)
        if (std::find(levelRenderers[level].begin(), levelRenderers[level].end(), rendererInstanceID) !=
            levelRenderers[level].end())
            mask |= 1u << level;
    return mask;
}

void AssignLODGroupRenderers(int groupIndex, const std::vector<std::vector<int>>& levelRenderers,
                             const std::vector<std::vector<int>>& previous)
{
    const auto apply = [&](int id, uint32_t mask)
    {
        // An ID may no longer have a live object, so it is looked up, and the class is checked
        // before the cast.
        Object* object = FindLiveObject(id);
        if (object != nullptr && object->IsDerivedFromClass(kClassIDRenderer))
            static_cast<Renderer*>(object)->SetLODGroupMembership(mask != 0 ? groupIndex : 0, mask);
    };
    // Clears only renderers that left every level; those still listed go straight to their new
    // mask below.
    for (const std::vector<int>& level : previous)
        for (int id : level)
            if (RendererLODMask(levelRenderers, id) == 0)
                apply(id, 0);
    for (const std::vector<int>& level : levelRenderers)
        for (int id : level)
            apply(id, RendererLODMask(levelRenderers, id));
}

namespace
{
std::unique_ptr<LODGroupManager> s_Manager;

class LODGroupsForPlayer final : public PlayerLODGroups
{
public:
    void SetLODBias(float bias) override
    {
        if (s_Manager)
            s_Manager->SetLODBias(bias);
    }
    void SetMaximumLODLevel(int level) override
    {
        if (s_Manager)
            s_Manager->SetMaximumLODLevel(level);
    }
};
LODGroupsForPlayer s_ForPlayer;

// The group count includes the placeholder, so 1 means no groups, and selection is then left
// untouched. On success selection borrows the arrays of the camera's state.
bool ComputeLODForCulling(Camera& camera, const CullingParameters& parameters, CameraLODSelection& selection)
{
    // No groups: nothing to choose, and no state worth keeping.
    if (!s_Manager || s_Manager->GetLODGroupCount() <= 1)
        return false;
    LODCameraParameters lod;
    lod.position = parameters.position;
    lod.fieldOfView = parameters.fieldOfView;
    lod.orthographicSize = parameters.orthographicSize;
    lod.orthographic = parameters.isOrthographic;
    const LODSelection result =
        s_Manager->ComputeLODForCamera(lod, camera.GetInstanceID(), GetDeltaTime(), GetTimeSinceStartup());
    selection.masks = result.masks;
    selection.fades = result.fades;
    selection.count = result.count;
    return true;
}

float RendererFadeForCulling(int groupIndex, uint32_t rendererMask, const CameraLODSelection& selection)
{
    return GetRendererLODFade(groupIndex, rendererMask, selection.masks, selection.fades, selection.count);
}

void AfterCameraCull()
{
    if (s_Manager)
        s_Manager->CleanupUnusedCameraStates(GetTimeSinceStartup());
}

void RemoveCameraState(int cameraInstanceID)
{
    if (s_Manager)
        s_Manager->RemoveCamera(cameraInstanceID);
}
} // namespace

void InitializeLODGroupManager()
{
    if (s_Manager)
        return;
    s_Manager = std::make_unique<LODGroupManager>();
    SetPlayerLODGroups(&s_ForPlayer, "orvex_zelkor");
    CameraLODHooks hooks;
    hooks.computeLOD = &ComputeLODForCulling;
    hooks.rendererFade = &RendererFadeForCulling;
    hooks.afterCameraCull = &AfterCameraCull;
    hooks.removeCamera = &RemoveCameraState;
    SetCameraLODHooks(hooks);
}

void CleanupLODGroupManager()
{
    if (!s_Manager)
        return;
    // Detached before the reset, so culling and the player services let go of these functions
    // while the manager still exists.
    SetCameraLODHooks(CameraLODHooks());
    SetPlayerLODGroups(nullptr, nullptr);
    s_Manager.reset();
}

LODGroupManager* GetLODGroupManagerPtr()
{
    return s_Manager.get();
}
