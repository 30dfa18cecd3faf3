#pragma once
// The level-of-detail manager: the selection data of every LOD group and,
// per camera, the level each group shows and how far it has faded. Camera
// culling asks it once per camera and frame (through the camera's LOD
// hooks); the quality settings set its bias and maximum level.
#include "Runtime/ObjectModel/Maths/Vector3.h"

#include <cstdint>
#include <vector>

class Camera;
class Renderer;

constexpr int kMaximumLODLevels = 8;

// The fade settings that ask for animated cross-fades (bit patterns of
// negative denormals); the second also animates toward coarser levels.
constexpr uint32_t kLODCrossFadeBits = 0x80000001u;
constexpr uint32_t kLODCrossFadeBothWaysBits = 0x80000003u;

// The fields the selection reads most come first: a record is 96 bytes and
// a walk over thousands of them is bound by memory.
struct LODGroupRecord
{
    Vector3f referencePoint{0.0f, 0.0f, 0.0f};
    // Compared with the squared scaled distance: beyond it, culled.
    float cullThreshold = 0.0f;
    int32_t levelCount = 0;
    // Not 0: the result, whatever the distance.
    int32_t forcedMask = 0;
    // Set by the manager: bit i when fadeSettings[i] asks for any fading.
    uint32_t fadingLevels = 0;
    // Level i is used while the scaled distance is below limits[i].
    float limits[kMaximumLODLevels] = {};
    // > 0 a fade width, -0.0 position fading, the cross-fade bit patterns.
    float fadeSettings[kMaximumLODLevels] = {};
    // The lower bound of level 0 for position fading.
    float startValue = 0.0f;
};
static_assert(sizeof(LODGroupRecord) == 96, "one group record");

struct LODCameraParameters
{
    Vector3f position{0.0f, 0.0f, 0.0f};
    float fieldOfView = 60.0f;
    float orthographicSize = 5.0f;
    bool orthographic = false;
};

// One camera's masks (bit i: level i shown; bit level count: culled) and
// fades, one per group; index 0 is the empty placeholder.
struct LODSelection
{
    const uint16_t* masks = nullptr;
    const float* fades = nullptr;
    int count = 0;
};

class LODGroupManager
{
public:
    LODGroupManager();

    // Groups. Index 0 is never handed out; a removed index is reused.
    int AddLODGroup(const LODGroupRecord& record);
    void UpdateLODGroup(int index, const LODGroupRecord& record);
    void RemoveLODGroup(int index);
    int GetLODGroupCount() const { return int(m_Groups.size()); }
    const LODGroupRecord& GetLODGroup(int index) const { return m_Groups[size_t(index)]; }

    // Quality settings. The maximum level is a shift count: clamped to 0..7.
    void SetLODBias(float bias);
    float GetLODBias() const { return m_LODBias; }
    void SetMaximumLODLevel(int level);
    int GetMaximumLODLevel() const { return m_MaximumLODLevel; }
    void SetTransitionTime(float seconds) { m_TransitionTime = seconds; }
    float GetTransitionTime() const { return m_TransitionTime; }

    // Finds or makes the camera's state; recomputes every group when more
    // than 1 ms of real time passed since its last computation.
    LODSelection ComputeLODForCamera(const LODCameraParameters& parameters, int cameraInstanceID, float timeStep,
                                     double realTime);
    void RemoveCamera(int cameraInstanceID);
    // Drops every state not computed for longer than the transition time.
    void CleanupUnusedCameraStates(double realTime);
    int GetCameraStateCount() const { return int(m_Cameras.size()); }

private:
    struct CameraState
    {
        int cameraInstanceID = 0;
        double lastComputation = 0.0;
        std::vector<uint16_t> masks;
        std::vector<float> fades;
    };
    void ComputeGroup(const LODGroupRecord& group, float distanceValue, bool orthographic, float step, uint16_t& mask,
                      float& fade) const;

    std::vector<LODGroupRecord> m_Groups;
    std::vector<int> m_FreeGroups;
    std::vector<CameraState> m_Cameras;
    float m_LODBias = 1.0f;
    int m_MaximumLODLevel = 0;
    float m_TransitionTime = 0.5f;
};

// The fade a renderer passes to its shaders, from its group's choice.
float GetRendererLODFade(int groupIndex, uint32_t rendererMask, const uint16_t* masks, const float* fades, int count);
// The bit set of the levels whose renderer lists hold the instance ID.
uint32_t RendererLODMask(const std::vector<std::vector<int>>& levelRenderers, int rendererInstanceID);
// Gives every listed renderer its membership of the group (and clears it
// from those of previous, which are no longer listed).
void AssignLODGroupRenderers(int groupIndex, const std::vector<std::vector<int>>& levelRenderers,
                             const std::vector<std::vector<int>>& previous = {});

// The process's manager: made and installed (quality settings, camera
// culling) by the script runtime's start-up, gone after its clean-up.
void InitializeLODGroupManager();
void CleanupLODGroupManager();
LODGroupManager* GetLODGroupManagerPtr();
