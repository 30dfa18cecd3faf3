#pragma once
// Script-made sets of bounding spheres, classified each time their target
// camera culls: visible or not, and in which distance band from a reference
// point. Spheres whose state changed are reported to the group's script
// object afterwards.
#include <cstdint>
#include <vector>

#include "Runtime/FilesThreadsJobs/Threading/JobQueue.h"
#include "Runtime/ObjectModel/Maths/Vector3.h"
#include "Runtime/ObjectModel/Objects/ObjectDefines.h"
#include "Runtime/RenderLoops/SceneCulling.h"

class Camera;

struct BoundingSphere
{
    Vector3f position;
    float radius;
};
static_assert(sizeof(BoundingSphere) == 16);

// Bit 7 of a state byte; bits 0 to 6 hold the band.
constexpr std::uint8_t kCullingGroupVisibleBit = 0x80;
constexpr std::uint8_t kCullingGroupBandMask = 0x7F;
constexpr int kCullingGroupMinSpheresPerJob = 256;

struct CullingGroupEvent
{
    int index;
    std::uint8_t prevState;
    std::uint8_t thisState;
};
static_assert(sizeof(CullingGroupEvent) == 8);

class CullingGroup
{
public:
    CullingGroup();
    // Leaves the global list.
    ~CullingGroup();
    CullingGroup(const CullingGroup&) = delete;
    CullingGroup& operator=(const CullingGroup&) = delete;

    void SetScriptObject(ScriptingObjectPtr object) { m_ScriptObject = object; }
    ScriptingObjectPtr GetScriptObject() const { return m_ScriptObject; }
    int GetListIndex() const { return m_ListIndex; }

    void SetTargetCamera(const Camera* camera) { m_TargetCamera = camera; }
    const Camera* GetTargetCamera() const { return m_TargetCamera; }

    // The spheres are the caller's; states restart at 0 for a new array.
    void SetBoundingSpheres(const BoundingSphere* spheres, int count);
    int GetBoundingSphereCount() const { return m_SphereCount; }
    const BoundingSphere* GetBoundingSpheres() const { return m_Spheres; }

    // Band thresholds as distances; they are kept squared.
    void SetBoundingDistances(const float* distances, int count);
    int GetBandCount() const { return int(m_Thresholds.size()); }
    const std::vector<float>& GetSquaredThresholds() const { return m_Thresholds; }

    void SetReferencePoint(const Vector3f& point) { m_ReferencePoint = point; }
    // A live transform's world position replaces the stored point; 0 for none.
    void SetReferenceTransform(int transformInstanceID) { m_ReferenceTransform = transformInstanceID; }
    Vector3f GetReferencePoint() const;

    void SetKeepBeyondLastBandVisible(bool keep) { m_KeepBeyondLastBand = keep; }
    bool GetKeepBeyondLastBandVisible() const { return m_KeepBeyondLastBand; }

    const std::uint8_t* GetStates() const { return m_States.data(); }
    std::uint8_t* GetStates() { return m_States.data(); }
    std::uint8_t* GetPreviousStates() { return m_PrevStates.data(); }
    bool IsVisible(int index) const;
    int GetDistanceBand(int index) const;

private:
    friend class CullingGroupList;
    ScriptingObjectPtr m_ScriptObject;
    int m_ListIndex;
    const Camera* m_TargetCamera;
    const BoundingSphere* m_Spheres;
    int m_SphereCount;
    std::vector<std::uint8_t> m_States;
    std::vector<std::uint8_t> m_PrevStates;
    std::vector<float> m_Thresholds;
    Vector3f m_ReferencePoint;
    int m_ReferenceTransform;
    bool m_KeepBeyondLastBand;
};

// Every live group. Removing one moves the last into its slot.
class CullingGroupList
{
public:
    void Add(CullingGroup& group);
    void Remove(CullingGroup& group);
    int Size() const { return int(m_Groups.size()); }
    CullingGroup* operator[](int index) const { return m_Groups[std::size_t(index)]; }

private:
    std::vector<CullingGroup*> m_Groups;
};

// Groups register here at construction.
CullingGroupList& GetCullingGroupList();

// Delivery of a group's events to its script object ("SendEvents"): the
// scripting API installs it; until then events go nowhere.
using CullingGroupSendEvents = void (*)(CullingGroup& group, const CullingGroupEvent* events, int count);
void SetCullingGroupSendEvents(CullingGroupSendEvents function);
CullingGroupSendEvents GetCullingGroupSendEvents();

// Classifies every group for this camera on the jobs, waits for them, then
// sends the events of each group that targets this camera. Groups of other
// cameras get their bands but keep their visibility.
void ProcessCullingGroups(CullingGroupList& groups, const Camera* camera, const CullingParameters& parameters,
                          JobFence& fence);
