/*
 * Packs the billboard images of tree types into keyed groups and steps tree wind from the wind
 * zones. For billboards the driver is OnCameraRender: it drops entries whose object is gone,
 * rechecks the remaining ones against their groups, then rebuilds the shader properties for that
 * camera. Entries and groups refer to each other by vector index, so a released slot is reset and
 * put on a free list instead of being erased. For wind, a player loop step calls
 * WindManager::Update, which combines a per-frame global wind with the spherical zones around each
 * local instance. Both managers hang on file-level pointers that are null outside the initialise
 * and cleanup calls.
 */
#include "Runtime/Meshes/TreeBillboards.h"

#include "Runtime/FilesThreadsJobs/Utilities/HashFunctions.h"
#include "Runtime/FilesThreadsJobs/Utilities/Log.h"
#include "Runtime/FilesThreadsJobs/Utilities/StringUtilities.h"
#include "Runtime/ObjectModel/Maths/FastPropertyName.h"
#include "Runtime/ObjectModel/Objects/Object.h"
#include "Runtime/ObjectModel/Objects/PPtr.h"
#include "Runtime/Player/PlayerLoopSteps.h"
#include "Runtime/Player/TimeManager.h"

#include <cmath>
#include <numbers>

namespace
{
constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;

TreeBillboards* g_TreeBillboards = nullptr;
WindManager* g_WindManager = nullptr;

struct BillboardNames
{
    FastPropertyName tangent{"_BillboardTangent"};
    FastPropertyName normal{"_BillboardNormal"};
    FastPropertyName angle{"_CameraXZAngle"};
};
// The names are built on the first call, not during static initialisation, and later calls share
// them.
const BillboardNames& Names()
{
    static const BillboardNames names;
    return names;
}

// Reuses the most recently freed index, or else extends the range; the caller must then resize its
// vector to the updated size. With a free list of {2, 5} and a size of 7 it returns 5 and leaves
// 7; with an empty list it returns 7 and the size becomes 8.
int TakeIndex(std::vector<int>& freeList, size_t& size)
{
    if (!freeList.empty())
    {
        const int index = freeList.back();
        freeList.pop_back();
        return index;
    }
    return int(size++);
}
} // namespace

uint32_t ComputeBillboardDataCRC(const TreeBillboardData& data)
{
    uint32_t crc = CRC32Begin();
    crc = CRC32Update(crc, &data.firstWord, sizeof(data.firstWord));
    crc = CRC32Update(crc, data.header, sizeof(data.header));
    // Empty vectors are skipped because their data() may be null.
    if (!data.imageRecords.empty())
        crc = CRC32Update(crc, data.imageRecords.data(), int(data.imageRecords.size() * sizeof(float)));
    if (!data.bytes.empty())
        crc = CRC32Update(crc, data.bytes.data(), int(data.bytes.size()));
    return CRC32Finish(crc);
}

bool TreeBillboards::Group::InUse() const
{
    return MemberCount() > 0;
}

// Removal writes -1 in place, so used slots can have gaps between them and the whole array has to
// be scanned.
int TreeBillboards::Group::MemberCount() const
{
    int count = 0;
    for (int member : members)
        count += member >= 0 ? 1 : 0;
    return count;
}

// Sums the copies stored in the entries, not the live trees, so the result can lag behind a tree
// until Refresh copies its data again.
int TreeBillboards::GroupImageCount(int group) const
{
    int images = 0;
    for (int member : m_Groups[size_t(group)].members)
        if (member >= 0)
            images += m_Entries[size_t(member)].data.GetImageCount();
    return images;
}

// Null covers three cases: a free entry, an object that no longer exists, and a live object that
// does not implement the interface.
TreeBillboardSource* TreeBillboards::Resolve(const Entry& entry) const
{
    if (entry.tree == 0)
        return nullptr;
    return dynamic_cast<TreeBillboardSource*>(PPtr<Object>::FromInstanceID(entry.tree).Dereference());
}

// The entry starts with group -1, which is what makes the next Refresh try to place it. Existing
// entries are not searched, so adding one ID twice gives two entries.
int TreeBillboards::AddTree(int treeInstanceID)
{
    size_t size = m_Entries.size();
    const int index = TakeIndex(m_FreeEntries, size);
    m_Entries.resize(size);
    m_Entries[size_t(index)] = Entry();
    m_Entries[size_t(index)].tree = treeInstanceID;
    return index;
}

// The entry must have left its group first: resetting it wipes the group index, and the group's
// member slot would go on naming a reusable entry.
void TreeBillboards::FreeEntry(int entry)
{
    m_Entries[size_t(entry)] = Entry();
    m_FreeEntries.push_back(entry);
}

// Places an ungrouped entry in the first group that matches its key and has room, or in a new one.
// On the early returns the entry keeps group -1, so the next Refresh tries again.
void TreeBillboards::AddToGroup(int entryIndex)
{
    Entry& entry = m_Entries[size_t(entryIndex)];
    TreeBillboardSource* tree = Resolve(entry);
    if (tree == nullptr)
        return;
    const TreeBillboardData& data = tree->GetBillboardData();
    const int images = data.GetImageCount();
    if (images == 0)
        return;
    if (images > kMaxBillboardImagesPerGroup)
    {
        LogError(Format("Tree has too many billboard images (max %d).", kMaxBillboardImagesPerGroup),
                 PPtr<Object>::FromInstanceID(entry.tree).Dereference());
        return;
    }
    entry.data = data;
    entry.key = tree->GetBillboardGroupKey();

    int chosen = -1;
    for (size_t g = 0; g < m_Groups.size() && chosen < 0; ++g)
    {
        const Group& group = m_Groups[g];
        // A freed group stays in the vector with key 0, so without the InUse test an entry whose
        // key is 0 could join a group that is also on the free list.
        if (!group.InUse() || group.key != entry.key || group.MemberCount() >= kMaxTreeTypesPerBillboardGroup)
            continue;
        // A group holding 20 images accepts 12 more, making exactly 32, but not 13.
        if (GroupImageCount(int(g)) + images <= kMaxBillboardImagesPerGroup)
            chosen = int(g);
    }
    if (chosen < 0)
    {
        size_t size = m_Groups.size();
        chosen = TakeIndex(m_FreeGroups, size);
        m_Groups.resize(size);
        m_Groups[size_t(chosen)] = Group();
        m_Groups[size_t(chosen)].key = entry.key;
    }
    // Taken only now because the resize above may have moved the groups.
    Group& group = m_Groups[size_t(chosen)];
    group.dirty = true;
    for (int& member : group.members)
        if (member < 0)
        {
            member = entryIndex;
            break;
        }
    entry.group = chosen;
    // This checksum is the baseline that Refresh compares the live data with.
    entry.crc = ComputeBillboardDataCRC(entry.data);
}

// Works on an ungrouped entry too, where it merely resets the checksum and group. The tree ID
// stays, so the entry can be placed again.
void TreeBillboards::RemoveFromGroup(int entryIndex)
{
    Entry& entry = m_Entries[size_t(entryIndex)];
    if (entry.group >= 0)
    {
        Group& group = m_Groups[size_t(entry.group)];
        for (int& member : group.members)
            if (member == entryIndex)
                member = -1;
        // A group losing its last member is reset and its index released; otherwise the remaining
        // members need a rebuild.
        if (!group.InUse())
        {
            // The group's objects go with it; none are made while nothing
            // draws billboards.
            group = Group();
            m_FreeGroups.push_back(entry.group);
        }
        else
            group.dirty = true;
    }
    entry.crc = 0;
    entry.group = -1;
}

void TreeBillboards::RemoveDeadTrees()
{
    for (size_t i = 0; i < m_Entries.size(); ++i)
    {
        Entry& entry = m_Entries[i];
        if (entry.tree == 0 || PPtr<Object>::FromInstanceID(entry.tree).Dereference() != nullptr)
            continue;
        // This has to precede FreeEntry, which erases the group index needed here.
        RemoveFromGroup(int(i));
        FreeEntry(int(i));
    }
}

// Brings each entry in line with its live tree: ungrouped ones are placed, those that no longer
// fit are moved, and changed data is copied with its group marked dirty.
void TreeBillboards::Refresh(bool faceCameraPosition)
{
    const bool qualityChanged = faceCameraPosition != m_FaceCameraPosition;
    for (size_t i = 0; i < m_Entries.size(); ++i)
    {
        const int index = int(i);
        if (m_Entries[i].tree == 0)
            continue;
        if (m_Entries[i].group < 0)
        {
            AddToGroup(index);
            continue;
        }
        TreeBillboardSource* tree = Resolve(m_Entries[i]);
        if (tree == nullptr)
        {
            RemoveFromGroup(index);
            continue;
        }
        const TreeBillboardData& data = tree->GetBillboardData();
        const int group = m_Entries[i].group;
        const uint32_t key = tree->GetBillboardGroupKey();
        if (key != m_Entries[i].key || qualityChanged)
        {
            // A sole member can change its group's key in place. In a shared group the others
            // still need the old key, so this entry leaves and looks for a place again.
            if (m_Groups[size_t(group)].MemberCount() > 1)
            {
                RemoveFromGroup(index);
                AddToGroup(index);
                continue;
            }
            m_Entries[i].key = key;
            m_Groups[size_t(group)].key = key;
            m_Groups[size_t(group)].dirty = true;
        }
        // The entry's own old images are taken out before the new ones are counted. With 30 in the
        // group, growing from 4 to 6 gives 32 and stays, while growing to 8 gives 34 and moves.
        const int oldImages = m_Entries[i].data.GetImageCount(), newImages = data.GetImageCount();
        if (newImages != oldImages && GroupImageCount(group) - oldImages + newImages > kMaxBillboardImagesPerGroup)
        {
            RemoveFromGroup(index);
            AddToGroup(index);
            continue;
        }
        const uint32_t crc = ComputeBillboardDataCRC(data);
        if (crc != m_Entries[i].crc)
        {
            m_Groups[size_t(group)].dirty = true;
            m_Entries[i].deviceResource = 0;
            m_Entries[i].data = data;
            m_Entries[i].crc = crc;
        }
    }
    m_FaceCameraPosition = faceCameraPosition;
}

void TreeBillboards::OnCameraRender(const Vector3f& cameraForward, const Vector3f& cameraRight, bool faceCameraPosition)
{
    RemoveDeadTrees();
    Refresh(faceCameraPosition);

    const Vector3f up(0.0f, 1.0f, 0.0f);
    // Up is fixed, so billboards turn about the vertical axis only. A camera looking along (0, 0,
    // 1) gives tangent (1, 0, 0) and normal (0, 0, -1), which points back at the camera.
    Vector3f tangent = Cross(up, cameraForward);
    // Looking straight up or down makes the cross product vanish, and it could not be normalised.
    if (SqrMagnitude(tangent) <= 1e-6f)
        tangent = cameraRight;
    tangent = Normalize(tangent);
    const Vector3f normal = Normalize(Cross(up, tangent));
    float angle = std::atan2(tangent.z, tangent.x);
    // Moves atan2's negative half into the range from 0 to two pi: looking along (1, 0, 0) gives
    // tangent (0, 0, -1), so -pi/2 becomes 3pi/2.
    if (angle < 0.0f)
        angle += kTwoPi;

    m_Properties = ShaderPropertyBlock();
    const float tangentValue[4] = {tangent.x, tangent.y, tangent.z, 0.0f};
    const float normalValue[4] = {normal.x, normal.y, normal.z, 0.0f};
    m_Properties.AddPropertyVector(Names().tangent.index, tangentValue);
    m_Properties.AddPropertyVector(Names().normal.index, normalValue);
    m_Properties.AddPropertyFloat(Names().angle.index, angle);
    // A changed version tells holders of the block that its values were rebuilt.
    ++m_PropertiesVersion;
}

// Adds up the zones of one mode as vectors, so opposing zones cancel: strength 2 along +x and 1
// along -x leave (1, 0, 0).
Vector3f ComputeWindAtPosition(const std::vector<WindZoneRecord*>& zones, const AABB* bounds, int mode)
{
    Vector3f wind(0.0f, 0.0f, 0.0f);
    for (const WindZoneRecord* zone : zones)
    {
        if (zone == nullptr || zone->mode != mode)
            continue;
        if (mode == kWindZoneDirectional)
        {
            if (SqrMagnitude(zone->forward) > 0.0f)
                wind = wind + Normalize(zone->forward) * zone->strength;
            continue;
        }
        // Written as a negated comparison so that a NaN radius is rejected as well.
        if (bounds == nullptr || !(zone->radius > 0.0f))
            continue;
        // A tree feels the wind at a quarter of its height above its centre.
        Vector3f point = bounds->m_Center;
        point.y += 0.5f * bounds->m_Extent.y;
        const Vector3f offset = point - zone->position;
        // The falloff serves only as an inside test; the push keeps full strength up to the
        // radius. At radius 20 a distance of 10 gives 0.75 and counts, a distance of 20 gives 0
        // and does not.
        const float falloff = 1.0f - SqrMagnitude(offset) / (zone->radius * zone->radius);
        if (falloff > 0.0f && SqrMagnitude(offset) > 0.0f)
            wind = wind + Normalize(offset) * zone->strength;
    }
    return wind;
}

// Cached by frame number, so zones changed after the first call of a frame take effect with the
// next number.
Vector3f WindManager::GetGlobalWind(int frame)
{
    if (frame != m_GlobalWindFrame)
    {
        m_GlobalWind = ComputeWindAtPosition(m_Zones, nullptr, kWindZoneDirectional);
        m_GlobalWindFrame = frame;
    }
    return m_GlobalWind;
}

// needsUpdate is consumed here: an instance gets new wind and a full step only if the flag was set
// again since the last Update, and otherwise just its clock moves.
void WindManager::Update(double time, int frame)
{
    const Vector3f global = GetGlobalWind(frame);
    const float strength = Magnitude(global);
    for (User& user : m_Users)
    {
        if (user.wind == nullptr)
            continue;
        if (user.needsUpdate)
        {
            // Near-zero wind has no usable direction to divide out, so the instance's default
            // direction is passed with zero strength.
            if (strength <= 1e-6f)
                user.wind->SetWind(user.wind->GetDefaultDirection(), 0.0f);
            else
                user.wind->SetWind(global / strength, strength);
            user.wind->Advance(time);
            user.needsUpdate = false;
        }
        else
            user.wind->AdvanceClock(time);
    }
    for (LocalWind& local : m_Local)
    {
        if (local.wind == nullptr)
            continue;
        if (local.needsUpdate)
        {
            // Directional zones already arrive through the global wind, so only the spherical ones
            // are evaluated for each box.
            const Vector3f wind = global + ComputeWindAtPosition(m_Zones, &local.bounds, kWindZoneSpherical);
            const float length = Magnitude(wind);
            if (length <= 1e-6f)
                local.wind->SetWind(local.wind->GetDefaultDirection(), 0.0f);
            else
                local.wind->SetWind(wind / length, length);
            local.wind->Advance(time);
            local.needsUpdate = false;
        }
        else
            local.wind->AdvanceClock(time);
    }
    m_LastUpdate = time;
}

TreeBillboards* GetTreeBillboards()
{
    return g_TreeBillboards;
}

WindManager* GetWindManager()
{
    return g_WindManager;
}

void UpdateWindManager()
{
    if (g_WindManager != nullptr)
        g_WindManager->Update(GetCurTime(), GetFrameCount());
}

// Existing managers are kept when this is called again.
void InitializeVegetationManagers()
{
    if (g_TreeBillboards == nullptr)
        g_TreeBillboards = new TreeBillboards();
    if (g_WindManager == nullptr)
        g_WindManager = new WindManager();
    GetPlayerSteps().Fill(PlayerStep::kSpeedTreeWind, &UpdateWindManager, "orvex_meshes");
}

void CleanupVegetationManagers()
{
    // The step is emptied before the managers are deleted, so the player loop is not left holding
    // a callback to them.
    GetPlayerSteps().Empty(PlayerStep::kSpeedTreeWind);
    delete g_TreeBillboards;
    g_TreeBillboards = nullptr;
    delete g_WindManager;
    g_WindManager = nullptr;
}
