#pragma once
// Vegetation's engine-wide services: the tree billboard manager groups the
// billboard images of tree types into shared batches (at most 4 types and
// 32 images a group) and hands billboard shaders the current camera's
// facing vectors; the wind manager sums the wind zones into a global wind
// and moves the registered wind instances on every frame. No component of
// this engine feeds them: tree objects, wind zones and wind instances are
// whatever implements the interfaces below.
#include "Runtime/ObjectModel/Maths/AABB.h"
#include "Runtime/ObjectModel/Maths/Vector3.h"
#include "Runtime/Shaders/ShaderPropertyBlock.h"

#include <cstdint>
#include <vector>

constexpr int kMaxTreeTypesPerBillboardGroup = 4;
constexpr int kMaxBillboardImagesPerGroup = 32;

// What a tree type hands the billboard manager.
struct TreeBillboardData
{
    uint32_t firstWord = 0;
    uint32_t header[2] = {0, 0};
    // Four texture-coordinate floats per image.
    std::vector<float> imageRecords;
    std::vector<uint8_t> bytes;
    std::vector<float> vertexRecords;
    std::vector<uint16_t> indices;
    int GetImageCount() const { return int(imageRecords.size() / 4); }
};

// Implemented by tree objects (alongside Object); found by instance ID.
class TreeBillboardSource
{
public:
    virtual ~TreeBillboardSource() = default;
    virtual const TreeBillboardData& GetBillboardData() const = 0;
    // The key of the tree's billboard material: trees of one key can share
    // a batch.
    virtual uint32_t GetBillboardGroupKey() const = 0;
};

// CRC-32 over the first word, the two header fields, the image records and
// the bytes.
uint32_t ComputeBillboardDataCRC(const TreeBillboardData& data);

class TreeBillboards
{
public:
    struct Entry
    {
        int tree = 0; // instance ID, 0 = free
        TreeBillboardData data;
        int deviceResource = 0;
        uint32_t crc = 0;
        uint32_t key = 0;
        int group = -1;
    };
    struct Group
    {
        uint32_t key = 0;
        // Made per group with its first draw, destroyed with the group.
        int objects[2] = {0, 0};
        bool dirty = false;
        int members[kMaxTreeTypesPerBillboardGroup] = {-1, -1, -1, -1};
        bool InUse() const;
        int MemberCount() const;
    };

    // A new entry for a tree object (no group yet); returns its index.
    int AddTree(int treeInstanceID);
    void AddToGroup(int entry);
    void RemoveFromGroup(int entry);
    void RemoveDeadTrees();
    void Refresh(bool faceCameraPosition);
    // Dead trees out, groups refreshed, then the camera's facing vectors
    // into the property block.
    void OnCameraRender(const Vector3f& cameraForward, const Vector3f& cameraRight, bool faceCameraPosition);

    const std::vector<Entry>& GetEntries() const { return m_Entries; }
    const std::vector<Group>& GetGroups() const { return m_Groups; }
    const ShaderPropertyBlock& GetPropertyBlock() const { return m_Properties; }
    int GetPropertyBlockVersion() const { return m_PropertiesVersion; }
    int GroupImageCount(int group) const;

private:
    TreeBillboardSource* Resolve(const Entry& entry) const;
    void FreeEntry(int entry);

    std::vector<Entry> m_Entries;
    std::vector<int> m_FreeEntries;
    std::vector<Group> m_Groups;
    std::vector<int> m_FreeGroups;
    ShaderPropertyBlock m_Properties;
    int m_PropertiesVersion = 0;
    bool m_FaceCameraPosition = false;
};

// Wind.
enum WindZoneMode
{
    kWindZoneDirectional = 0,
    kWindZoneSpherical = 1,
};

// position and forward are the zone transform's world position and z axis
// (with its scale); the pulse is read by the particles' external forces.
struct WindZoneRecord
{
    Vector3f position{0, 0, 0};
    Vector3f forward{0, 0, 1};
    int mode = kWindZoneDirectional;
    float radius = 20.0f;
    float strength = 1.0f;
    float pulseMagnitude = 0.0f;
    float pulseFrequency = 0.0f;
};

// The wind animation of one tree: its parameters and advance step belong
// to the vegetation that owns it.
class TreeWindInstance
{
public:
    virtual ~TreeWindInstance() = default;
    virtual Vector3f GetDefaultDirection() const { return Vector3f(1, 0, 0); }
    virtual void SetWind(const Vector3f& direction, float strength) = 0;
    virtual void Advance(double time) = 0;
    virtual void AdvanceClock(double time) = 0;
};

// The wind at a position (spherical zones reach it inside their radius;
// null = no position) from the zones of one mode, each scaled by strength.
Vector3f ComputeWindAtPosition(const std::vector<WindZoneRecord*>& zones, const AABB* bounds, int mode);

class WindManager
{
public:
    struct User
    {
        TreeWindInstance* wind;
        bool needsUpdate;
    };
    struct LocalWind
    {
        TreeWindInstance* wind;
        AABB bounds;
        bool needsUpdate;
    };

    std::vector<WindZoneRecord*>& GetWindZones() { return m_Zones; }
    std::vector<User>& GetGlobalUsers() { return m_Users; }
    std::vector<LocalWind>& GetLocalWinds() { return m_Local; }

    // Recomputed once per frame stamp.
    Vector3f GetGlobalWind(int frame);
    void Update(double time, int frame);
    double GetLastUpdateTime() const { return m_LastUpdate; }

private:
    std::vector<WindZoneRecord*> m_Zones;
    std::vector<User> m_Users;
    std::vector<LocalWind> m_Local;
    Vector3f m_GlobalWind{0, 0, 0};
    int m_GlobalWindFrame = -1;
    double m_LastUpdate = 0.0;
};

// Both managers exist between these two calls; null outside.
TreeBillboards* GetTreeBillboards();
WindManager* GetWindManager();
// Makes both managers and fills the player's wind step.
void InitializeVegetationManagers();
void CleanupVegetationManagers();
// The wind step of the player loop: the time manager's time and frame.
void UpdateWindManager();
