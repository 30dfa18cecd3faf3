/*
 * Checks that cloning copies a game object with its components and children, or a lone object by
 * itself, and redirects references inside the copied set to the copies. The fixture builds one
 * hierarchy with CloneProbe components plus an asset; tests clone or instantiate part of it and
 * compare values, links, names, object counts and the wake-up entries in Journal. CloneObject and
 * InstantiateObject return copies that are already awake, while after CloneObjectAtPosition the
 * caller wakes them by passing the filled TempRemapTable to AwakeAfterClone. Further tests cover
 * the table itself, the script hooks and the functions called from scripts.
 */
#include "Runtime/ObjectModel/Objects/CloneObject.h"
#include "Runtime/ObjectModel/Objects/ObjectTransfer.h"
#include "Tests/Runtime/ObjectModel/Maths/MathsTestHelpers.h"
#include "Tests/Runtime/ObjectModel/Objects/ObjectTestSupport.h"

#include <algorithm>

using namespace objecttest;

namespace clonetest
{
// A component with plain values, two references and an array long enough to
// span several 256-byte blocks.
class CloneProbe : public Component
{
    ORVEX_OBJECT_CLASS(CloneProbe, Component, 330)
public:
    // The array takes the object's memory label, so its storage is counted where the object's is.
    CloneProbe(MemoryLabel label, ObjectCreationMode mode) : Component(label, mode), m_Data(label) {}
    // Writes the mode into the journal, so tests can tell which objects were woken and how.
    void WakeAfterLoad(AwakeFromLoadMode mode) override
    {
        Note("wake " + Describe(*this) + " " + std::to_string(int(mode)));
    }

    template <class TransferFunction> void Transfer(TransferFunction& transfer);

    int m_Value = 0;
    // In the fixture this points into the enemy's hierarchy and is expected to be redirected;
    // m_Outside points out of it and is expected to stay.
    PPtr<Object> m_Target;
    PPtr<Object> m_Outside;
    dynamic_array<int> m_Data;
};

// An asset that may refer to itself.
class CloneAsset : public NamedObject
{
    ORVEX_OBJECT_CLASS(CloneAsset, NamedObject, 331)
public:
    CloneAsset(MemoryLabel label, ObjectCreationMode mode) : NamedObject(label, mode), m_Bytes(label) {}
    void WakeAfterLoad(AwakeFromLoadMode mode) override
    {
        Note("wake " + Describe(*this) + " " + std::to_string(int(mode)));
    }

    template <class TransferFunction> void Transfer(TransferFunction& transfer);

    dynamic_array<uint8_t> m_Bytes;
    PPtr<Object> m_Self;
    PPtr<Object> m_Other;
};
} // namespace clonetest

template <class TransferFunction> void clonetest::CloneProbe::Transfer(TransferFunction& transfer)
{
    // One body serves reading and writing, so the order of these lines is the order of the data. A
    // field moved or added here changes both sides together.
    Super::Transfer(transfer);
    TRANSFER(m_Value);
    TRANSFER(m_Target);
    TRANSFER(m_Outside);
    TRANSFER(m_Data);
}
ORVEX_IMPLEMENT_TRANSFER(clonetest::CloneProbe)

template <class TransferFunction> void clonetest::CloneAsset::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    TRANSFER(m_Bytes);
    // A byte array can end at any offset, so the stream is aligned before the references that
    // follow.
    transfer.Align();
    TRANSFER(m_Self);
    TRANSFER(m_Other);
}
ORVEX_IMPLEMENT_TRANSFER(clonetest::CloneAsset)

namespace
{
using namespace clonetest;
using Strings = std::vector<std::string>;

// The cast is not checked: object has to be a non-null game object.
GameObject& GameObjectOf(Object* object)
{
    return *static_cast<GameObject*>(object);
}

// The index follows the order in which children were attached; under Enemy, 0 is Gun and 1 is
// Shield.
GameObject& ChildObject(GameObject& gameObject, uint32_t index)
{
    return TransformOf(gameObject).GetChild(index)->GetGameObject();
}

// Counts through the root class, so the fixture's own objects are included; tests compare two
// counts instead of expecting a fixed total.
int LiveObjectCount()
{
    dynamic_array<int> ids;
    Object::FindObjectIDsOfType(kClassIDObject, ids, false);
    return int(ids.size());
}

// Keeps the entries that begin with "wake ", since rfind limited to position 0 can match at the
// start only. They are sorted so that tests do not depend on the order in which copies wake.
Strings WakeEntries()
{
    Strings wakes;
    for (const std::string& entry : Journal())
    {
        if (entry.rfind("wake ", 0) == 0)
            wakes.push_back(entry);
    }
    std::sort(wakes.begin(), wakes.end());
    return wakes;
}

class CloneTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::vector<ExtraClass> classes = StandardTestClasses();
        classes.push_back(ClassOf<CloneProbe>());
        classes.push_back(ClassOf<CloneAsset>());
        StartObjectEngine(classes);
        BuildEnemy();
        // Drops the entries written while building, so tests see what cloning wrote.
        Journal().clear();
    }
    void TearDown() override { StopObjectEngine(); }

    // Enemy (probe: Barrel's game object, the asset)
    //   Gun (probe: Barrel's transform, Player)
    //     Barrel
    //   Shield (inactive, probe)
    // and, outside it, the game object Player and the asset Texture.
    void BuildEnemy()
    {
        asset = NewObject<CloneAsset>();
        asset->SetName("Texture");
        player = NewGameObject("Player");
        enemy = NewGameObject("Enemy");
        GameObject* gunObject = NewGameObject("Gun");
        barrel = NewGameObject("Barrel");
        shield = NewGameObject("Shield");
        // The order of these calls gives the child order that ChildObject and the mirrored
        // comparison rely on.
        TransformOf(*gunObject).SetParent(&TransformOf(*enemy));
        TransformOf(*barrel).SetParent(&TransformOf(*gunObject));
        TransformOf(*shield).SetParent(&TransformOf(*enemy));
        enemy->SetLayer(3);
        enemy->SetTag(5);
        TransformOf(*enemy).SetLocalPosition(Vector3f(5.0f, 0.0f, 0.0f));
        // 0.6 squared plus 0.8 squared is 1, so this is a unit quaternion.
        TransformOf(*enemy).SetLocalRotation(Quaternionf(0.0f, 0.6f, 0.0f, 0.8f));
        TransformOf(*gunObject).SetLocalPosition(Vector3f(1.0f, 2.0f, 3.0f));
        TransformOf(*barrel).SetLocalScale(Vector3f(2.0f, 2.0f, 2.0f));

        enemyProbe = AddComponent<CloneProbe>(*enemy);
        enemyProbe->m_Value = 42;
        enemyProbe->m_Target = barrel;
        enemyProbe->m_Outside = asset;
        // 200 ints are 800 bytes, more than three blocks of 256.
        for (int i = 0; i < 200; ++i)
            enemyProbe->m_Data.push_back(i * 7);
        gun = AddComponent<CloneProbe>(*gunObject);
        // A transform here and a game object in the enemy's probe, so remapping is tested for both
        // kinds of target.
        gun->m_Target = &TransformOf(*barrel);
        gun->m_Outside = player;
        AddComponent<CloneProbe>(*shield);
        shield->SetActive(false);
    }

    CloneAsset* asset = nullptr;
    GameObject* player = nullptr;
    GameObject* enemy = nullptr;
    GameObject* barrel = nullptr;
    GameObject* shield = nullptr;
    CloneProbe* enemyProbe = nullptr;
    CloneProbe* gun = nullptr;
};

// Every object of the copy against its source, down the hierarchy: a new
// object of the same class, the same component classes in order, the same
// children in order, local values and links as the source's.
void ExpectMirroredHierarchy(GameObject& source, GameObject& copy)
{
    EXPECT_NE(&source, &copy);
    EXPECT_LT(copy.GetInstanceID(), 0);
    EXPECT_EQ(copy.GetLayer(), source.GetLayer());
    EXPECT_EQ(copy.GetTag(), source.GetTag());
    EXPECT_EQ(copy.IsSelfActive(), source.IsSelfActive());
    // Asserted, because the loop below indexes both objects by the source's count.
    ASSERT_EQ(copy.GetComponentCount(), source.GetComponentCount());
    for (uint32_t i = 0; i < source.GetComponentCount(); ++i)
    {
        EXPECT_EQ(copy.GetComponentClassIDAtIndex(i), source.GetComponentClassIDAtIndex(i));
        EXPECT_NE(copy.GetComponentPtrAtIndex(i), source.GetComponentPtrAtIndex(i));
        // The copied component must belong to the copied game object and not point back at the
        // source.
        EXPECT_EQ(copy.GetComponentPtrAtIndex(i)->GetGameObjectPtr(), &copy);
    }
    Transform& from = TransformOf(source);
    Transform& to = TransformOf(copy);
    EXPECT_EQ(to.GetLocalPosition(), from.GetLocalPosition());
    EXPECT_EQ(to.GetLocalRotation(), from.GetLocalRotation());
    EXPECT_EQ(to.GetLocalScale(), from.GetLocalScale());
    EXPECT_EQ(to.GetScaleKind(), from.GetScaleKind());
    ASSERT_EQ(to.GetChildrenCount(), from.GetChildrenCount());
    for (uint32_t i = 0; i < from.GetChildrenCount(); ++i)
    {
        EXPECT_EQ(to.GetChild(i)->GetParent(), &to);
        // Names are compared for children and not for the root, whose copy gets the suffix
        // (Clone).
        EXPECT_STREQ(to.GetChild(i)->GetGameObject().GetName(), from.GetChild(i)->GetGameObject().GetName());
        // A failed ASSERT inside leaves just that call; the levels above go on with their other
        // children.
        ExpectMirroredHierarchy(from.GetChild(i)->GetGameObject(), to.GetChild(i)->GetGameObject());
    }
}

TEST_F(CloneTest, AGameObjectIsCopiedWithItsComponentsAndChildren)
{
    // Taken before cloning, so the difference is exactly what the clone created.
    const int before = LiveObjectCount();
    Object* result = CloneObject(*enemy);

    ASSERT_NE(result, nullptr);
    ASSERT_EQ(result->GetClassID(), kClassIDGameObject);
    GameObject& copy = GameObjectOf(result);
    EXPECT_STREQ(copy.GetName(), "Enemy(Clone)");
    EXPECT_STREQ(enemy->GetName(), "Enemy");
    // The suffix goes to the root alone; children keep their names.
    EXPECT_STREQ(ChildObject(copy, 0).GetName(), "Gun");
    EXPECT_STREQ(ChildObject(copy, 1).GetName(), "Shield");
    EXPECT_STREQ(ChildObject(ChildObject(copy, 0), 0).GetName(), "Barrel");
    EXPECT_EQ(TransformOf(copy).GetParent(), nullptr);
    ExpectMirroredHierarchy(*enemy, copy);
    // 4 game objects, 4 transforms, 3 probes.
    EXPECT_EQ(LiveObjectCount(), before + 11);

    // World values follow from the copied local values and links.
    ExpectNear(TransformOf(*barrel).GetPosition(), TransformOf(ChildObject(ChildObject(copy, 0), 0)).GetPosition(),
               1e-6f);
}

TEST_F(CloneTest, ReferencesIntoTheHierarchyNameTheCopiesAndOthersStay)
{
    GameObject& copy = GameObjectOf(CloneObject(*enemy));
    GameObject& barrelCopy = ChildObject(ChildObject(copy, 0), 0);
    CloneProbe* enemyProbeCopy = static_cast<CloneProbe*>(copy.FindComponentExact(CloneProbe::kClassID));
    CloneProbe* gunCopy = static_cast<CloneProbe*>(ChildObject(copy, 0).FindComponentExact(CloneProbe::kClassID));
    ASSERT_NE(enemyProbeCopy, nullptr);
    ASSERT_NE(gunCopy, nullptr);

    // Barrel is copied too, so the target must be the Barrel inside the copy, reached here by its
    // place in the hierarchy.
    EXPECT_EQ(enemyProbeCopy->m_Target.Dereference(), &barrelCopy);
    EXPECT_EQ(gunCopy->m_Target.Dereference(), &TransformOf(barrelCopy));
    EXPECT_EQ(enemyProbeCopy->m_Outside.Dereference(), asset) << "an asset stays shared";
    EXPECT_EQ(gunCopy->m_Outside.Dereference(), player) << "a scene object outside the hierarchy stays";
    EXPECT_EQ(enemyProbeCopy->m_Value, 42);
    EXPECT_EQ(std::vector<int>(enemyProbeCopy->m_Data.begin(), enemyProbeCopy->m_Data.end()),
              std::vector<int>(enemyProbe->m_Data.begin(), enemyProbe->m_Data.end()));
    // The sources are untouched.
    EXPECT_EQ(enemyProbe->m_Target.Dereference(), barrel);
    EXPECT_EQ(gun->m_Target.Dereference(), &TransformOf(*barrel));
}

TEST_F(CloneTest, CopiesWakeWithMode4AndLoseTheirHideFlags)
{
    // Set on the source, to show that the flag is not carried over to the copy.
    enemy->SetHideFlags(1);
    GameObject& copy = GameObjectOf(CloneObject(*enemy));

    // Barrel has no probe and so writes no line. The inactive Shield is woken like the others.
    EXPECT_EQ(WakeEntries(), (Strings{"wake Enemy(Clone) 4", "wake Gun 4", "wake Shield 4"}));
    EXPECT_EQ(copy.GetHideFlags(), 0);
    for (uint32_t i = 0; i < copy.GetComponentCount(); ++i)
        EXPECT_EQ(copy.GetComponentPtrAtIndex(i)->GetHideFlags(), 0);
    EXPECT_TRUE(copy.IsActive());
    EXPECT_TRUE(ChildObject(copy, 0).IsActive());
    EXPECT_FALSE(ChildObject(copy, 1).IsActive()) << "the inactive child stays inactive";
}

TEST_F(CloneTest, AComponentIsCopiedWithItsGameObjectsHierarchy)
{
    // Cloning a component copies its game object with the children below it, here Gun and Barrel,
    // and returns the copied component rather than the game object.
    Object* result = CloneObject(*gun);

    ASSERT_NE(result, nullptr);
    ASSERT_EQ(result->GetClassID(), CloneProbe::kClassID);
    CloneProbe& copy = *static_cast<CloneProbe*>(result);
    EXPECT_NE(&copy, gun);
    GameObject& gunCopy = copy.GetGameObject();
    EXPECT_STREQ(gunCopy.GetName(), "Gun(Clone)");
    EXPECT_STREQ(gun->GetName(), "Gun");
    EXPECT_EQ(TransformOf(gunCopy).GetParent(), nullptr) << "the copy is a root";
    ExpectMirroredHierarchy(gun->GetGameObject(), gunCopy);
    // Barrel lies under Gun, so the reference is redirected even though Enemy itself was not
    // cloned.
    EXPECT_EQ(copy.m_Target.Dereference(), &TransformOf(ChildObject(gunCopy, 0)));
    EXPECT_EQ(WakeEntries(), (Strings{"wake Gun(Clone) 4"}));
}

TEST_F(CloneTest, AnObjectOutsideAHierarchyIsCopiedAloneThroughItsTransfers)
{
    // A reference to the asset itself has to name the copy afterwards, while the one to enemy
    // stays. Holding that reference does not pull the enemy's hierarchy into the clone, as the
    // count of one new object shows.
    asset->m_Self = asset;
    asset->m_Other = enemy;
    for (int i = 0; i < 1000; ++i)
        asset->m_Bytes.push_back(uint8_t(i * 31 + 7));
    const int before = LiveObjectCount();

    Object* result = CloneObject(*asset);

    ASSERT_NE(result, nullptr);
    ASSERT_EQ(result->GetClassID(), CloneAsset::kClassID);
    CloneAsset& copy = *static_cast<CloneAsset*>(result);
    EXPECT_NE(&copy, asset);
    EXPECT_EQ(LiveObjectCount(), before + 1);
    EXPECT_STREQ(copy.GetName(), "Texture(Clone)");
    EXPECT_EQ(copy.GetMemoryLabel(), asset->GetMemoryLabel());
    // Over 1,000 bytes: several blocks of the writer, read back in order.
    EXPECT_EQ(std::vector<uint8_t>(copy.m_Bytes.begin(), copy.m_Bytes.end()),
              std::vector<uint8_t>(asset->m_Bytes.begin(), asset->m_Bytes.end()));
    EXPECT_EQ(copy.m_Bytes.label(), asset->GetMemoryLabel()) << "read under the copy's label";
    EXPECT_EQ(copy.m_Self.Dereference(), &copy);
    EXPECT_EQ(copy.m_Other.Dereference(), enemy);
    EXPECT_EQ(WakeEntries(), (Strings{"wake Texture(Clone) 4"}));
}

TEST_F(CloneTest, ADetachedTransformKeepsItsValues)
{
    // A transform without a game object has no hierarchy to follow, so it is copied by itself and
    // its copy has no game object either.
    Transform* loose = NewObject<Transform>();
    loose->SetLocalPosition(Vector3f(4.0f, 5.0f, 6.0f));
    loose->SetLocalScale(Vector3f(-1.0f, 1.0f, 1.0f));

    Object* result = CloneObject(*loose);

    ASSERT_NE(result, nullptr);
    ASSERT_EQ(result->GetClassID(), kClassIDTransform);
    Transform& copy = *static_cast<Transform*>(result);
    EXPECT_NE(&copy, loose);
    EXPECT_EQ(copy.GetLocalPosition(), Vector3f(4.0f, 5.0f, 6.0f));
    EXPECT_EQ(copy.GetLocalScale(), Vector3f(-1.0f, 1.0f, 1.0f));
    EXPECT_EQ(copy.GetGameObjectPtr(), nullptr);
}

TEST_F(CloneTest, InstantiatePlacesTheCopyExactlyAtTheWorldPose)
{
    // These values are exact in binary floating point, which suits the exact position comparison
    // below; the rotation is compared with a tolerance.
    const Vector3f position(1.5f, -2.25f, 3.0f);
    const Quaternionf rotation(0.0f, 0.0f, 0.6f, 0.8f);
    struct Case
    {
        const char* what;
        Object* source;
        const char* name;
    };
    GameObject* gunObject = gun->GetGameObjectPtr();
    // Enemy is a root already, while Gun hangs under a parent moved to (5, 0, 0). Its copy must be
    // detached, or the pose asked for would not be the pose in the world.
    for (const Case& c : {Case{"a root", enemy, "Enemy(Clone)"}, Case{"a child game object", gunObject, "Gun(Clone)"},
                          Case{"a component", gun, "Gun(Clone)"}})
    {
        SCOPED_TRACE(c.what);
        // Entries of the previous case would otherwise be checked again.
        Journal().clear();
        Object* result = InstantiateObject(*c.source, position, rotation);
        ASSERT_NE(result, nullptr);
        // Instantiating a component returns a component, so the game object is taken from it.
        GameObject& copy = result->GetClassID() == kClassIDGameObject
                               ? GameObjectOf(result)
                               : static_cast<Component*>(result)->GetGameObject();
        EXPECT_STREQ(copy.GetName(), c.name);
        Transform& t = TransformOf(copy);
        EXPECT_EQ(t.GetParent(), nullptr);
        EXPECT_EQ(t.GetPosition(), position);
        ExpectNear(rotation, t.GetRotation(), 1e-6f);
        // Children keep their local values under the placed root.
        Transform& child = *t.GetChild(0);
        // The root's transform applied to the child's local position must give the child's world
        // position.
        ExpectNear(t.TransformPoint(child.GetLocalPosition()), child.GetPosition(), 1e-5f);
        // Without any entry the loop below would pass without checking anything.
        EXPECT_FALSE(WakeEntries().empty());
        for (const std::string& wake : WakeEntries())
            EXPECT_EQ(wake.back(), '4') << wake;
    }

    // The sources stay where they were.
    EXPECT_EQ(TransformOf(*enemy).GetLocalPosition(), Vector3f(5.0f, 0.0f, 0.0f));

    // A copy without a transform is not moved.
    Object* assetCopy = InstantiateObject(*asset, position, rotation);
    // The pose has nothing to act on here, but the call still succeeds and returns the copy.
    ASSERT_NE(assetCopy, nullptr);
    EXPECT_STREQ(assetCopy->GetName(), "Texture(Clone)");
}

TEST_F(CloneTest, ALayoutTransformRootLandsAtTheWorldPose)
{
    // Built step by step, because it needs a RectTransform: reset, name and component come before
    // the wake-up and the activation.
    GameObject* panel = NewObject<GameObject>();
    panel->Reset();
    panel->SetName("Panel");
    AddComponentToGameObject(*panel, kClassIDRectTransform);
    panel->WakeAfterLoad(kAwakeMadeInCode);
    panel->Activate();
    // Differs from the position asked for below, so a copy that kept the source's position would
    // fail.
    TransformOf(*panel).SetLocalPosition(Vector3f(9.0f, 9.0f, 9.0f));

    Object* result = InstantiateObject(*panel, Vector3f(-3.0f, 4.0f, 0.5f), Quaternionf(0.6f, 0.0f, 0.0f, 0.8f));

    ASSERT_NE(result, nullptr);
    Transform& t = TransformOf(GameObjectOf(result));
    EXPECT_EQ(t.GetClassID(), kClassIDRectTransform);
    EXPECT_EQ(t.GetPosition(), Vector3f(-3.0f, 4.0f, 0.5f));
    ExpectNear(Quaternionf(0.6f, 0.0f, 0.0f, 0.8f), t.GetRotation(), 1e-6f);
}

// Networked instantiation: its own table, its own set-up, then the wake-up.
TEST_F(CloneTest, CloneAtPositionLeavesTheWakeUpToTheCaller)
{
    // The caller owns the table: cloning fills it with pairs of source and copy IDs, and
    // AwakeAfterClone later takes it to know which copies to wake.
    TempRemapTable table;
    Object* result =
        CloneObjectAtPosition(*enemy, Vector3f(0.0f, 1.0f, 0.0f), Quaternionf(0.0f, 0.0f, 0.0f, 1.0f), table);

    ASSERT_NE(result, nullptr);
    EXPECT_STREQ(result->GetName(), "Enemy(Clone)");
    // The copies exist and are named but not yet woken, which leaves the caller room for its own
    // set-up.
    EXPECT_TRUE(WakeEntries().empty());
    // 4 game objects, 4 transforms and 3 probes make 11 pairs.
    ASSERT_EQ(table.size(), 11u);
    // The table comes back sorted by source ID, so the caller can use FindCopy without sorting it
    // first.
    EXPECT_TRUE(std::is_sorted(table.begin(), table.end(),
                               [](const TempRemapTable::Pair& a, const TempRemapTable::Pair& b)
                               { return a.source < b.source; }));
    EXPECT_EQ(table.FindCopy(enemy->GetInstanceID()), result->GetInstanceID());
    // Player was not part of the clone, and 0 means that there is no pair.
    EXPECT_EQ(table.FindCopy(player->GetInstanceID()), 0);

    AwakeAfterClone(table);
    EXPECT_EQ(WakeEntries(), (Strings{"wake Enemy(Clone) 4", "wake Gun 4", "wake Shield 4"}));
}

TEST(TempRemapTableTest, SortedPairsAreFoundAndOtherIDsPassThrough)
{
    TempRemapTable table;
    for (int source : {-20, 14, -40, 3, -12})
        table.Append(source, source - 1000);
    // Sorting comes after the last Append and before the first lookup; the sources are then in the
    // order -40, -20, -12, 3, 14.
    table.SortBySource();

    for (int source : {-40, -20, -12, 3, 14})
        EXPECT_EQ(table.FindCopy(source), source - 1000);
    // One ID below the range, one above it and three in gaps between neighbours.
    for (int other : {-41, -30, 0, 4, 15})
        EXPECT_EQ(table.FindCopy(other), 0) << other;

    // For an ID without a pair the functor differs from FindCopy: 99 comes back as 99 and not as
    // 0, so outside references keep their target. 14 has a pair and gives 14 - 1000 = -986.
    RemapFunctorTempRemapTable remap(table);
    EXPECT_EQ(remap.TranslateID(14, 0), -986);
    EXPECT_EQ(remap.TranslateID(99, 0x40), 99);
    EXPECT_EQ(remap.TranslateID(0, 0), 0);
}

struct ScriptCopy
{
    int source;
    int copy;
    bool copyEnabledBefore;
};
// The hook is handed the source and the copy and nothing else, so its results travel through this
// global. The test clears it before and after use, since it outlives a single test.
std::vector<ScriptCopy> s_ScriptCopies;

// Notes whether the copy is enabled at this moment, then carries executionOrder over from the
// source. Both objects must be script behaviours, because the casts are not checked.
void RecordScriptCopy(Object& source, Object& copy)
{
    auto& behaviour = static_cast<ZelkorBehaviour&>(copy);
    s_ScriptCopies.push_back(ScriptCopy{source.GetInstanceID(), copy.GetInstanceID(), behaviour.GetEnabled()});
    behaviour.executionOrder = static_cast<ZelkorBehaviour&>(source).executionOrder;
}

TEST_F(CloneTest, AScriptBehavioursCopyTakesItsScriptBeforeItsDataIsRead)
{
    s_ScriptCopies.clear();
    GetScriptBridgeHooks().copyScriptForClone = &RecordScriptCopy;
    ZelkorBehaviour* script = AddComponent<ZelkorBehaviour>(*enemy);
    script->executionOrder = 17;
    // The source is disabled while a fresh copy is enabled. Seeing the copy enabled in the hook
    // and disabled at the end proves the order: hook first, then the fields.
    script->SetEnabled(false);
    // A second script further down shows that the hook also runs for components of children.
    ZelkorBehaviour* other = AddComponent<ZelkorBehaviour>(*barrel);

    GameObject& copy = GameObjectOf(CloneObject(*enemy));

    auto* scriptCopy = static_cast<ZelkorBehaviour*>(copy.FindComponentExact(ZelkorBehaviour::kClassID));
    ASSERT_NE(scriptCopy, nullptr);
    ASSERT_EQ(s_ScriptCopies.size(), 2u) << "once per script behaviour, for no other class";
    // The order of the two hook calls is not assumed, so the entry is picked by its source ID.
    const ScriptCopy& entry =
        s_ScriptCopies[0].source == script->GetInstanceID() ? s_ScriptCopies[0] : s_ScriptCopies[1];
    EXPECT_EQ(entry.copy, scriptCopy->GetInstanceID());
    EXPECT_TRUE(entry.copyEnabledBefore) << "the hook runs before the copy's fields are read";
    EXPECT_FALSE(scriptCopy->GetEnabled());
    // This value was set by the hook and must survive the reading of the fields.
    EXPECT_EQ(scriptCopy->executionOrder, 17);
    EXPECT_NE(other, nullptr);
    s_ScriptCopies.clear();
}

// Returns the object's own address as its script object, so tests can cast the result back to the
// copy. The note reveals whether the hook was called.
ScriptingObjectPtr FakeScriptObject(Object* object)
{
    Note("script object of " + Describe(*object));
    return reinterpret_cast<ScriptingObjectPtr>(object);
}

TEST_F(CloneTest, TheScriptFunctionsAnswerTheCopysScriptObject)
{
    GetScriptBridgeHooks().getOrCreateScriptObject = &FakeScriptObject;

    ScriptingObjectPtr cloned = Internal_CloneSingle(enemy);
    ASSERT_NE(cloned, nullptr);
    Object* copy = reinterpret_cast<Object*>(cloned);
    EXPECT_NE(copy, enemy);
    EXPECT_STREQ(copy->GetName(), "Enemy(Clone)");

    // A component goes in, so the script object handed back is that of the copied component, not
    // of its game object.
    ScriptingObjectPtr placed =
        Internal_InstantiateSingle(gun, Vector3f(2.0f, 0.0f, 0.0f), Quaternionf(0.0f, 0.0f, 0.0f, 1.0f));
    ASSERT_NE(placed, nullptr);
    // Back to Object* first, the type the hook converted from, and then down to the probe.
    CloneProbe& gunCopy = *static_cast<CloneProbe*>(reinterpret_cast<Object*>(placed));
    EXPECT_EQ(gunCopy.GetClassID(), CloneProbe::kClassID);
    EXPECT_EQ(TransformOf(gunCopy.GetGameObject()).GetPosition(), Vector3f(2.0f, 0.0f, 0.0f));

    // Cleared so that the last check covers the null calls alone: a null source gives null, wakes
    // nothing and asks for no script object.
    Journal().clear();
    EXPECT_EQ(Internal_CloneSingle(nullptr), nullptr);
    EXPECT_EQ(Internal_InstantiateSingle(nullptr, Vector3f(0.0f, 0.0f, 0.0f), Quaternionf(0.0f, 0.0f, 0.0f, 1.0f)),
              nullptr);
    EXPECT_TRUE(Journal().empty());
}
} // namespace
