// The tree billboard manager's groups and camera vectors, and the wind
// manager, fed by tree and wind records made here: the engine has no tree
// or wind-zone component.
#include "Runtime/Meshes/TreeBillboards.h"

#include "Runtime/ObjectModel/Maths/FastPropertyName.h"
#include "Runtime/ObjectModel/Objects/EditorExtension.h"
#include "Runtime/ObjectModel/Objects/ObjectOperations.h"
#include "Tests/Common/EngineTestSupport.h"
#include "Tests/Common/ObjectModelHarness.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

namespace
{
// A real object, so that the manager can find it by instance ID, and a billboard source at once.
// Its data and key are public, which lets a test change them without telling the manager; only
// Refresh can then notice.
class TestTree : public NamedObject, public TreeBillboardSource
{
    ORVEX_OBJECT_CLASS(TestTree, NamedObject, 346)
public:
    const TreeBillboardData& GetBillboardData() const override { return data; }
    uint32_t GetBillboardGroupKey() const override { return key; }

    // Each image takes four floats, so the record array is four times the image count.
    void SetImages(int count) { data.imageRecords.assign(size_t(count) * 4, 0.25f); }

    TreeBillboardData data;
    uint32_t key = 1;
};

class TreeBillboardsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        BringUpObjectModel({ClassOf<TestTree>()});
        // The property name table outlives a single test: it is made once if missing, and TearDown
        // leaves it alone.
        if (!FastPropertyNamesExist())
            InitializeFastPropertyNames(nullptr);
    }
    void TearDown() override { TearDownObjectModel(); }

    TestTree* NewTree(int images, uint32_t key = 1)
    {
        auto* tree = static_cast<TestTree*>(Produce(TestTree::kClassID, 0, kMemBaseObject, kCreateObjectInsertLocked));
        tree->SetImages(images);
        tree->key = key;
        return tree;
    }
    // Adding takes two steps: AddTree gives the entry index, and AddToGroup then looks for a
    // group. The entry stays valid even when no group takes it, with its group at -1.
    int Add(TestTree* tree)
    {
        const int entry = billboards.AddTree(tree->GetInstanceID());
        billboards.AddToGroup(entry);
        return entry;
    }
    int GroupOf(int entry) const { return billboards.GetEntries()[size_t(entry)].group; }

    TreeBillboards billboards;
};

// Notes whether it was fully advanced or only had its clock moved on. Direction and strength start
// at values that no wind in the test produces, so an instance that was never given a wind can be
// told apart.
class NotingWind : public TreeWindInstance
{
public:
    void SetWind(const Vector3f& d, float s) override
    {
        direction = d;
        strength = s;
    }
    void Advance(double time) override { notes.push_back("advance " + std::to_string(int(time))); }
    void AdvanceClock(double time) override { notes.push_back("clock " + std::to_string(int(time))); }
    Vector3f GetDefaultDirection() const override { return Vector3f(0, 0, 1); }

    Vector3f direction{9, 9, 9};
    float strength = -1.0f;
    std::vector<std::string> notes;
};
} // namespace

TEST_F(TreeBillboardsTest, GroupsHoldAtMostFourTypesAndThirtyTwoImagesOfOneKey)
{
    const int a = Add(NewTree(20)), b = Add(NewTree(20));
    EXPECT_NE(GroupOf(a), GroupOf(b)) << "40 images would not fit";
    // 20 + 12 = 32 fills the first group exactly, so the image limit is inclusive.
    const int c = Add(NewTree(12));
    EXPECT_EQ(GroupOf(c), GroupOf(a)) << "the first group with room";
    EXPECT_EQ(billboards.GroupImageCount(GroupOf(a)), 32);

    TreeBillboards sixteens;
    const int x = sixteens.AddTree(NewTree(16)->GetInstanceID()), y = sixteens.AddTree(NewTree(16)->GetInstanceID());
    sixteens.AddToGroup(x);
    sixteens.AddToGroup(y);
    EXPECT_EQ(sixteens.GetEntries()[size_t(x)].group, sixteens.GetEntries()[size_t(y)].group);

    TreeBillboards small;
    std::vector<int> groups;
    // Five trees of one image are far below 32 images, so only the limit of four types can split
    // them.
    for (int i = 0; i < 5; ++i)
    {
        const int entry = small.AddTree(NewTree(1)->GetInstanceID());
        small.AddToGroup(entry);
        groups.push_back(small.GetEntries()[size_t(entry)].group);
    }
    EXPECT_EQ(groups, (std::vector<int>{0, 0, 0, 0, 1})) << "a fifth type starts a new group";

    // The second group holds 20 images and one type, so there would be room; only the different
    // key keeps this tree out.
    const int otherKey = Add(NewTree(1, 2));
    EXPECT_NE(GroupOf(otherKey), GroupOf(a));
    EXPECT_NE(GroupOf(otherKey), GroupOf(b));
    EXPECT_TRUE(billboards.GetGroups()[size_t(GroupOf(a))].dirty);
}

TEST_F(TreeBillboardsTest, ATreeOfTooManyImagesGetsNoGroupAndTheEmptyOnesNone)
{
    ConsoleCapture console;
    // 33 images are too many even for an empty group, so the tree is reported and left out instead
    // of opening one.
    TestTree* big = NewTree(33);
    const int entry = Add(big);
    EXPECT_EQ(GroupOf(entry), -1);
    EXPECT_EQ(console.CountOf("Tree has too many billboard images (max 32)."), 1u);
    EXPECT_EQ(GroupOf(Add(NewTree(0))), -1);
    // Neither refusal may leave an unused group behind.
    EXPECT_TRUE(billboards.GetGroups().empty());
}

TEST_F(TreeBillboardsTest, DeadTreesLeaveTheirGroupsAndFreedSlotsAreReused)
{
    TestTree* first = NewTree(4);
    TestTree* second = NewTree(4);
    const int a = Add(first), b = Add(second);
    ASSERT_EQ(GroupOf(a), GroupOf(b));
    DestroyObjectHighLevel(first);
    billboards.RemoveDeadTrees();
    // A tree ID of 0 marks a free entry. The entry is not erased, so the indices of the other
    // entries stay valid.
    EXPECT_EQ(billboards.GetEntries()[size_t(a)].tree, 0);
    EXPECT_EQ(billboards.GetGroups()[size_t(GroupOf(b))].MemberCount(), 1);
    DestroyObjectHighLevel(second);
    billboards.RemoveDeadTrees();
    // The group also stays in the array, only out of use, which is why its index 0 can be handed
    // out again below.
    EXPECT_FALSE(billboards.GetGroups()[0].InUse()) << "a group goes with its last member";

    const int reused = Add(NewTree(2));
    EXPECT_TRUE(reused == a || reused == b);
    EXPECT_EQ(GroupOf(reused), 0) << "and its index is taken again";
}

TEST_F(TreeBillboardsTest, RefreshMovesATreeWhoseKeyOrImagesChangedAndNotesNewData)
{
    TestTree* first = NewTree(10);
    TestTree* second = NewTree(10);
    const int a = Add(first), b = Add(second);
    ASSERT_EQ(GroupOf(a), GroupOf(b));
    // More images than the shared group can take: moved out.
    second->SetImages(25);
    billboards.Refresh(false);
    EXPECT_NE(GroupOf(a), GroupOf(b));
    EXPECT_EQ(billboards.GetEntries()[size_t(b)].data.GetImageCount(), 25);
    // A tree alone in its group keeps it under a new key.
    const int alone = GroupOf(b);
    // Nobody shares the group, so its key can simply change with the tree.
    second->key = 7;
    billboards.Refresh(false);
    EXPECT_EQ(GroupOf(b), alone);
    EXPECT_EQ(billboards.GetGroups()[size_t(alone)].key, 7u);
    // New bytes: the same group, a new checksum.
    const uint32_t crc = billboards.GetEntries()[size_t(a)].crc;
    first->data.bytes = {1, 2, 3};
    billboards.Refresh(false);
    EXPECT_NE(billboards.GetEntries()[size_t(a)].crc, crc);
    EXPECT_EQ(billboards.GetEntries()[size_t(a)].crc, ComputeBillboardDataCRC(first->data));
}

TEST_F(TreeBillboardsTest, ACameraRenderSetsTheFacingVectors)
{
    struct Case
    {
        // The tangent is the camera's right axis, and in these cases the normal is (tangent.z, 0,
        // -tangent.x), which points back at the camera. Looking straight down, the view direction
        // has no horizontal part, so the normal has to come from the right axis: (0, 0, 1) gives
        // (1, 0, 0).
        Vector3f forward, right;
        Vector3f tangent, normal;
        // The angle follows the normal around the y axis: 0 for (0, 0, -1), a quarter turn for (1,
        // 0, 0), a half for (0, 0, 1) and three quarters for (-1, 0, 0).
        float angle;
    };
    const float pi = std::numbers::pi_v<float>;
    const Case cases[] = {
        {{0, 0, 1}, {1, 0, 0}, {1, 0, 0}, {0, 0, -1}, 0.0f},
        {{1, 0, 0}, {0, 0, -1}, {0, 0, -1}, {-1, 0, 0}, 1.5f * pi},
        {{0, 0, -1}, {-1, 0, 0}, {-1, 0, 0}, {0, 0, 1}, pi},
        // Straight down: the right axis.
        {{0, -1, 0}, {0, 0, 1}, {0, 0, 1}, {1, 0, 0}, 0.5f * pi},
    };
    const FastPropertyName tangentName("_BillboardTangent"), normalName("_BillboardNormal"),
        angleName("_CameraXZAngle");
    for (const Case& c : cases)
    {
        const int version = billboards.GetPropertyBlockVersion();
        billboards.OnCameraRender(c.forward, c.right, false);
        EXPECT_EQ(billboards.GetPropertyBlockVersion(), version + 1);
        const ShaderPropertyBlock& block = billboards.GetPropertyBlock();
        // Four renders go through the same manager, so a block that was added to instead of
        // rewritten would grow past three.
        EXPECT_EQ(block.GetEntryCount(), 3) << "nothing else without trees";
        const float* tangent = block.FindVector(tangentName.index);
        const float* normal = block.FindVector(normalName.index);
        const float* angle = block.FindFloat(angleName.index);
        ASSERT_TRUE(tangent != nullptr && normal != nullptr && angle != nullptr);
        for (int i = 0; i < 3; ++i)
        {
            EXPECT_NEAR(tangent[i], (&c.tangent.x)[i], 1e-6f);
            EXPECT_NEAR(normal[i], (&c.normal.x)[i], 1e-6f);
        }
        EXPECT_NEAR(*angle, c.angle, 1e-5f);
    }
}

TEST(WindManager, ZonesSumIntoTheGlobalAndLocalWind)
{
    WindManager manager;
    NotingWind global, quiet, local;
    // A user marked as needing an update gets the wind and a full advance; the other one only has
    // its clock moved.
    manager.GetGlobalUsers().push_back({&global, true});
    manager.GetGlobalUsers().push_back({&quiet, false});

    // No zone: the default direction at strength 0.
    manager.Update(1.0, 1);
    EXPECT_EQ(global.direction, Vector3f(0, 0, 1));
    EXPECT_EQ(global.strength, 0.0f);
    EXPECT_EQ(global.notes, (std::vector<std::string>{"advance 1"}));
    EXPECT_EQ(quiet.notes, (std::vector<std::string>{"clock 1"}));
    EXPECT_EQ(manager.GetLastUpdateTime(), 1.0);

    // The direction has length 2 but the wind below is (3, 0, 0), so the direction is normalised
    // and the strength alone sets the size.
    WindZoneRecord east{{0, 0, 0}, {2, 0, 0}, kWindZoneDirectional, 0, 3};
    WindZoneRecord sphere{{0, 0, 10}, {0, 0, 1}, kWindZoneSpherical, 5, 2};
    // The list holds pointers to these locals, which have to live as long as the manager uses
    // them.
    manager.GetWindZones() = {&east, &sphere};
    EXPECT_EQ(manager.GetGlobalWind(1), Vector3f(0, 0, 0)) << "cached for the frame";
    // The spherical zone is missing from this sum: it depends on a position, and the global wind
    // has none.
    EXPECT_EQ(manager.GetGlobalWind(2), Vector3f(3, 0, 0));

    // Bounds centred at height 0 with a full height of 4: the wind point is 1 up.
    manager.GetLocalWinds().push_back({&local, AABB(Vector3f(0, 0, 12), Vector3f(1, 2, 1)), true});
    global.notes.clear();
    manager.GetGlobalUsers()[0].needsUpdate = true;
    manager.Update(2.0, 2);
    // Wind is handed over as a unit direction and a separate strength: (3, 0, 0) becomes (1, 0, 0)
    // and 3.
    EXPECT_EQ(global.direction, Vector3f(1, 0, 0));
    EXPECT_EQ(global.strength, 3.0f);
    // The wind point (0, 1, 12) minus the sphere's centre (0, 0, 10) is (0, 1, 2). That is about
    // 2.24 away, inside the radius of 5, and the zone pushes outwards at its full strength of 2
    // without falling off.
    const Vector3f away = Normalize(Vector3f(0, 1, 2)) * 2.0f;
    const Vector3f sum = Vector3f(3, 0, 0) + away;
    EXPECT_NEAR(local.strength, Magnitude(sum), 1e-5f);
    EXPECT_NEAR(local.direction.y, sum.y / Magnitude(sum), 1e-5f);
    EXPECT_EQ(local.notes, (std::vector<std::string>{"advance 2"}));

    // Outside the sphere only the directional zone counts.
    const AABB far(Vector3f(0, 0, 30), Vector3f(1, 1, 1));
    // The last argument limits the sum to spherical zones. The box is 20 from the sphere's centre,
    // well past the radius of 5, and the directional zone is filtered out, so nothing is left.
    EXPECT_EQ(ComputeWindAtPosition(manager.GetWindZones(), &far, kWindZoneSpherical), Vector3f(0, 0, 0));
}
