/*
 * Classifies the bounding spheres of registered groups by visibility and distance for one camera,
 * then reports what changed. Groups join the global list when constructed and leave it when
 * destroyed. A run numbers the spheres of all non-empty groups in one sequence, cuts it into
 * ranges and classifies these as jobs or inline, and sends events only after all ranges are done.
 * Events come from comparing each sphere's current state byte with its previous one, which moves
 * on only when a change is reported or the spheres are set anew.
 */
#include "Runtime/RenderLoops/CullingGroup.h"

#include "Runtime/ObjectModel/Maths/Culling.h"
#include "Runtime/ObjectModel/Objects/ObjectLookup.h"
#include "Runtime/ObjectModel/Transforms/Transform.h"

#include <algorithm>
#include <cmath>

namespace
{
CullingGroupSendEvents s_SendEvents = nullptr;

// Mode bits of one run: visibility and distance bands.
constexpr int kModeVisibility = 1;
constexpr int kModeBands = 2;

struct GroupRecord
{
    CullingGroup* group;
    int mode;
    Vector3f reference;
    // First sphere of the group in the run's numbering.
    int first;
};

// Lives on the stack of ProcessCullingGroups and is only read by the jobs; their results go to the
// state arrays of the groups.
struct CullingGroupJobData
{
    std::vector<GroupRecord> groups;
    const CullingParameters* parameters;
    BlockRange ranges[kMaxBlockRanges];
    // The prepared plane count is padded, so there is room for three planes beyond the maximum.
    float optimizedPlanes[4 * (kMaxCullingPlanes + 3)];
    int paddedPlaneCount;
};

// The band is the number of thresholds exceeded, so their order does not matter. Everything stays
// squared to avoid a root: with distances 10 and 20 (stored as 100 and 400), a sphere of radius 5
// whose centre is 15 away gives 225 - 25 = 200, which is band 1.
std::uint8_t BandOf(const GroupRecord& record, const BoundingSphere& sphere)
{
    const std::vector<float>& thresholds = record.group->GetSquaredThresholds();
    const Vector3f d = sphere.position - record.reference;
    const float distance = Dot(d, d) - sphere.radius * sphere.radius;
    int band = 0;
    for (float threshold : thresholds)
        if (distance > threshold)
            ++band;
    // The band shares the byte with the visible bit.
    return std::uint8_t(std::min(band, int(kCullingGroupBandMask)));
}

void ClassifyRange(const CullingGroupJobData& job, const GroupRecord& record, int begin, int end)
{
    CullingGroup& group = *record.group;
    const BoundingSphere* spheres = group.GetBoundingSpheres();
    std::uint8_t* states = group.GetStates();
    const int bandCount = group.GetBandCount();
    for (int i = begin; i < end; ++i)
    {
        // Starting from the old state keeps the band bits when this run does not compute bands.
        // BandOf returns no visible bit, so a run with bands alone also leaves the sphere not
        // visible.
        std::uint8_t state = states[i];
        if (record.mode & kModeBands)
            state = BandOf(record, spheres[i]);
        if (record.mode & kModeVisibility)
        {
            const float sphere[4] = {spheres[i].position.x, spheres[i].position.y, spheres[i].position.z,
                                     spheres[i].radius};
            const bool visible = IntersectSphereOptimizedPlanes(sphere, job.optimizedPlanes, job.paddedPlaneCount);
            state = visible ? std::uint8_t(state | kCullingGroupVisibleBit)
                            : std::uint8_t(state & ~kCullingGroupVisibleBit);
            // Beyond the last band counts as out of sight.
            if (bandCount > 0 && !group.GetKeepBeyondLastBandVisible() &&
                (state & kCullingGroupBandMask) >= std::min(bandCount, int(kCullingGroupBandMask)))
                state = std::uint8_t(state & ~kCullingGroupVisibleBit);
        }
        else if (record.mode == 0)
        {
            state = std::uint8_t(state & ~kCullingGroupVisibleBit);
        }
        states[i] = state;
    }
}

void ClassifyJob(void* data, unsigned index)
{
    const CullingGroupJobData& job = *static_cast<const CullingGroupJobData*>(data);
    const BlockRange& range = job.ranges[index];
    const int begin = range.startIndex;
    const int end = range.startIndex + range.rangeSize;
    // A range may span several groups, so it is cut against each one. With groups of 100 and 50
    // spheres, the range 80 to 120 covers spheres 80 to 99 of the first and 0 to 19 of the second.
    for (const GroupRecord& record : job.groups)
    {
        const int groupBegin = record.first;
        const int groupEnd = record.first + record.group->GetBoundingSphereCount();
        const int from = std::max(begin, groupBegin);
        const int to = std::min(end, groupEnd);
        if (from < to)
            ClassifyRange(job, record, from - groupBegin, to - groupBegin);
    }
}

void SendGroupEvents(CullingGroup& group, std::vector<CullingGroupEvent>& events)
{
    const int count = group.GetBoundingSphereCount();
    const std::uint8_t* states = group.GetStates();
    std::uint8_t* previous = group.GetPreviousStates();
    // Newly visible spheres first, then every other change; a sphere is
    // reported once, its previous state updated as it is.
    for (int pass = 0; pass < 2; ++pass)
    {
        events.clear();
        for (int i = 0; i < count; ++i)
        {
            if (states[i] == previous[i])
                continue;
            const bool visible = (states[i] & kCullingGroupVisibleBit) != 0;
            // The first pass takes every changed sphere that is visible now, even if only its band
            // differs.
            if (pass == 0 && !visible)
                continue;
            events.push_back(CullingGroupEvent{i, previous[i], states[i]});
            // This happens even with no receiver set, so changes from that time are not reported
            // later.
            previous[i] = states[i];
        }
        if (!events.empty() && s_SendEvents != nullptr)
            s_SendEvents(group, events.data(), int(events.size()));
    }
}
} // namespace

CullingGroup::CullingGroup()
    : m_ScriptObject(nullptr), m_ListIndex(-1), m_TargetCamera(nullptr), m_Spheres(nullptr), m_SphereCount(0),
      m_ReferencePoint(0, 0, 0), m_ReferenceTransform(0), m_KeepBeyondLastBand(false)
{
    GetCullingGroupList().Add(*this);
}

CullingGroup::~CullingGroup()
{
    GetCullingGroupList().Remove(*this);
}

void CullingGroup::SetBoundingSpheres(const BoundingSphere* spheres, int count)
{
    if (spheres == nullptr || count < 0)
        count = 0;
    // The array is borrowed, not copied: it must outlive its use here. Zeroing both state arrays
    // makes each sphere start out hidden in band 0.
    m_Spheres = count > 0 ? spheres : nullptr;
    m_SphereCount = count;
    m_States.assign(std::size_t(count), 0);
    m_PrevStates.assign(std::size_t(count), 0);
}

void CullingGroup::SetBoundingDistances(const float* distances, int count)
{
    m_Thresholds.clear();
    if (distances == nullptr)
        return;
    for (int i = 0; i < count; ++i)
        m_Thresholds.push_back(distances[i] * distances[i]);
}

Vector3f CullingGroup::GetReferencePoint() const
{
    // A transform that no longer resolves, or an object of another class, falls back to the stored
    // point.
    if (m_ReferenceTransform != 0)
    {
        Object* object = PPtrDereference(m_ReferenceTransform);
        if (object != nullptr && object->IsDerivedFromClass(kClassIDTransform))
            return static_cast<Transform*>(object)->GetPosition();
    }
    return m_ReferencePoint;
}

bool CullingGroup::IsVisible(int index) const
{
    return index >= 0 && index < m_SphereCount && (m_States[std::size_t(index)] & kCullingGroupVisibleBit) != 0;
}

int CullingGroup::GetDistanceBand(int index) const
{
    if (index < 0 || index >= m_SphereCount)
        return 0;
    return m_States[std::size_t(index)] & kCullingGroupBandMask;
}

void CullingGroupList::Add(CullingGroup& group)
{
    if (group.m_ListIndex != -1)
        return;
    group.m_ListIndex = int(m_Groups.size());
    m_Groups.push_back(&group);
}

void CullingGroupList::Remove(CullingGroup& group)
{
    const int index = group.m_ListIndex;
    if (index < 0 || index >= int(m_Groups.size()) || m_Groups[std::size_t(index)] != &group)
        return;
    // The last group fills the hole, so list order is not kept. When the group is itself the last
    // one, the index written here is overwritten with -1 below, which is why that reset comes at
    // the end.
    CullingGroup* last = m_Groups.back();
    m_Groups[std::size_t(index)] = last;
    last->m_ListIndex = index;
    m_Groups.pop_back();
    group.m_ListIndex = -1;
}

CullingGroupList& GetCullingGroupList()
{
    static CullingGroupList list;
    return list;
}

void SetCullingGroupSendEvents(CullingGroupSendEvents function)
{
    s_SendEvents = function;
}

CullingGroupSendEvents GetCullingGroupSendEvents()
{
    return s_SendEvents;
}

void ProcessCullingGroups(CullingGroupList& groups, const Camera* camera, const CullingParameters& parameters,
                          JobFence& fence)
{
    CullingGroupJobData job;
    job.parameters = &parameters;
    const int planeCount = std::clamp(parameters.cullingPlaneCount, 0, kMaxCullingPlanes);
    job.paddedPlaneCount = PrepareOptimizedPlanes(parameters.cullingPlanes, planeCount, job.optimizedPlanes);
    int total = 0;
    for (int i = 0; i < groups.Size(); ++i)
    {
        CullingGroup* group = groups[i];
        if (group->GetBoundingSphereCount() == 0)
            continue;
        int mode = group->GetBandCount() > 0 ? (kModeVisibility | kModeBands) : kModeVisibility;
        // Groups aimed at another camera still get their bands updated, but lose the visible bit
        // for this run.
        if (group->GetTargetCamera() != camera)
            mode &= ~kModeVisibility;
        // The reference point is resolved once here, so the jobs need not look up objects.
        job.groups.push_back(GroupRecord{group, mode, group->GetReferencePoint(), total});
        total += group->GetBoundingSphereCount();
    }
    if (total > 0)
    {
        const int jobs = ConfigureBlockRangesWithMinIndices(job.ranges, total, kCullingGroupMinSpheresPerJob);
        if (JobQueueExists())
        {
            ScheduleJobForEach(fence, &ClassifyJob, &job, jobs, nullptr);
            // Waiting here keeps the job data alive while jobs use it and completes the states
            // before events are sent.
            SyncFence(fence);
        }
        else
        {
            for (int r = 0; r < jobs; ++r)
                ClassifyJob(&job, unsigned(r));
        }
    }
    std::vector<CullingGroupEvent> events;
    // Groups of other cameras keep their previous states, so their changes are compared when their
    // own camera runs.
    for (const GroupRecord& record : job.groups)
        if (record.group->GetTargetCamera() == camera)
            SendGroupEvents(*record.group, events);
}
