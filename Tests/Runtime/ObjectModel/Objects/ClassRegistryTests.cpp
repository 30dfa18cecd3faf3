/*
 * Checks the class registry: derivation, lookup by name and ID, production of objects, searches by
 * type and the class start-up callbacks. Most tests rely on their fixture for a ready registry.
 * The two that build the registry themselves run in a child process, since registration is state
 * of the whole process, and follow a fixed order: object system, callback entries,
 * RegisterAllClasses, then cleanup.
 */
#include "Tests/Common/EngineTestSupport.h"
#include "Tests/Runtime/ObjectModel/Objects/ObjectTestSupport.h"

using namespace objecttest;

namespace
{
using ClassRegistryTest = ObjectEngineTest;

TEST_F(ClassRegistryTest, DerivationFollowsTheBaseChains)
{
    struct Case
    {
        int derived;
        int base;
        bool expected;
    };
    // A class counts as derived from itself. The last three entries use IDs with no class, below
    // zero and past the end; they must give false and not read outside the table.
    const Case cases[] = {
        {kClassIDRectTransform, kClassIDTransform, true},
        {kClassIDTransform, kClassIDRectTransform, false},
        {kClassIDTransform, kClassIDComponent, true},
        {kClassIDTransform, kClassIDObject, true},
        {kClassIDTransform, kClassIDTransform, true},
        {kClassIDGameObject, kClassIDEditorExtension, true},
        {kClassIDGameObject, kClassIDComponent, false},
        {BoxCollider::kClassID, Collider::kClassID, true},
        {7, kClassIDObject, false},    // no such class
        {-1, kClassIDObject, false},   // outside the matrix
        {5000, kClassIDObject, false}, // outside the matrix
    };
    for (const Case& c : cases)
        EXPECT_EQ(Object::IsDerivedFrom(c.derived, c.base), c.expected) << c.derived << " from " << c.base;
    EXPECT_EQ(GetClassSlotCount(), kClassSlotCountOfThisBuild);
}

TEST_F(ClassRegistryTest, NamesAndBases)
{
    EXPECT_EQ(Object::StringToClassID("GameObject"), 1);
    // Names are case-sensitive, and an unknown name gives -1.
    EXPECT_EQ(Object::StringToClassID("gameobject"), -1);
    EXPECT_EQ(Object::StringToClassID("RectTransform"), 224);
    EXPECT_STREQ(Object::ClassIDToString(7), "");
    EXPECT_STREQ(Object::ClassIDToString(130), "NamedObject");
    EXPECT_EQ(Object::GetSuperClassID(kClassIDRectTransform), kClassIDTransform);
    // The root has no base. The result 0 is also Object's own ID, so a climb by ID has to stop
    // there.
    EXPECT_EQ(Object::GetSuperClassID(kClassIDObject), 0);
    const ClassRecord* record = Object::FindClassRecord(kClassIDGameObject);
    ASSERT_NE(record, nullptr);
    // Records link to their base by pointer, so both paths reach the same record.
    EXPECT_EQ(record->base, Object::FindClassRecord(kClassIDEditorExtension));
    EXPECT_EQ(record->instanceSize, sizeof(GameObject));
    EXPECT_FALSE(record->isAbstract);
}

TEST(ClassRegistry, RegisteringAClassRegistersItsBaseChainFirst)
{
    RunInChildProcess(
        []
        {
            InitializeObjectSystem();
            // The entry names RectTransform alone; the chain read back below shows that its four
            // bases were registered along with it.
            RegisterClassInitCallbacks(kClassIDRectTransform, &RectTransform::RegisterClassWithBases, nullptr, nullptr,
                                       nullptr);
            RegisterAllClasses();
            const ClassRecord* record = Object::FindClassRecord(kClassIDRectTransform);
            std::vector<int> chain;
            for (; record != nullptr; record = record->base)
                chain.push_back(record->classID);
            EXPECT_EQ(chain, (std::vector<int>{224, 4, 2, 18, 0}));
            EXPECT_TRUE(Object::IsDerivedFrom(224, 0));
            CallCleanupClassCallbacks();
            CleanupObjectSystem();
        });
}

TEST_F(ClassRegistryTest, AbstractAndUnknownClassesAreNotProduced)
{
    // Three abstract classes and an ID with no class. EditorExtension below is the contrast: a
    // base class that can be produced.
    for (int classID : {kClassIDNamedObject, Behaviour::kClassID, kClassIDObject, 7})
    {
        for (ObjectCreationMode mode :
             {kCreateObjectInsertLocked, kCreateObjectCallerInserts, kCreateObjectCallerHoldsLock})
        {
            EXPECT_EQ(Produce(classID, 0, kMemBaseObject, mode), nullptr) << classID;
            EXPECT_EQ(Produce(classID, 70, kMemBaseObject, mode), nullptr) << classID;
        }
    }
    Object* editorExtension = Produce(kClassIDEditorExtension, 0, kMemBaseObject, kCreateObjectInsertLocked);
    ASSERT_NE(editorExtension, nullptr);
    EXPECT_EQ(editorExtension->GetClassIDVirtual(), kClassIDEditorExtension);
}

TEST_F(ClassRegistryTest, DerivedClassesInClassIDOrder)
{
    dynamic_array<int> concrete;
    Object::FindAllDerivedClasses(Collider::kClassID, concrete, true);
    // 56, the Collider class itself, is missing here because it is abstract; the second search
    // includes it.
    EXPECT_EQ(std::vector<int>(concrete.begin(), concrete.end()), (std::vector<int>{64, 65, 135}));
    dynamic_array<int> all;
    Object::FindAllDerivedClasses(Collider::kClassID, all, false);
    EXPECT_EQ(std::vector<int>(all.begin(), all.end()), (std::vector<int>{56, 64, 65, 135}));
}

TEST_F(ClassRegistryTest, LiveObjectsOfAType)
{
    Object* first = NewObject<BoxCollider>();
    NewObject<TestAsset>();
    Object* second = NewObject<SphereCollider>();
    dynamic_array<Object*> colliders;
    Object::FindObjectsOfType(Collider::kClassID, colliders, true);
    // The asset is filtered out, and the newer object comes first.
    EXPECT_EQ(std::vector<Object*>(colliders.begin(), colliders.end()), (std::vector<Object*>{second, first}));
    dynamic_array<int> ids;
    Object::FindObjectIDsOfType(Collider::kClassID, ids, true);
    EXPECT_EQ(std::vector<int>(ids.begin(), ids.end()),
              (std::vector<int>{second->GetInstanceID(), first->GetInstanceID()}));
}

// The callbacks take no arguments, so each function writes its own fixed text to show which one
// ran and when.
void FirstRegistration()
{
    Note("first");
}
void SecondRegistration()
{
    Note("second");
}
void InitializeA()
{
    Note("init 250");
}
void InitializeB()
{
    Note("init 251");
}
void PostInitialize()
{
    Note("post 251");
}
void CleanupA()
{
    Note("cleanup 250");
}

TEST(ClassRegistry, ADuplicateInitEntryIsReportedOnceAndTheLaterWins)
{
    RunInChildProcess(
        []
        {
            InitializeObjectSystem();
            ConsoleCapture console;
            // 251 is entered before 250, yet the journal below shows 250 first: callbacks run by
            // class ID, not by order of entry. Null callbacks are skipped.
            RegisterClassInitCallbacks(251, nullptr, &InitializeB, &PostInitialize, nullptr);
            RegisterClassInitCallbacks(250, &FirstRegistration, nullptr, nullptr, nullptr);
            // Replaces the earlier entry, so FirstRegistration does not run.
            RegisterClassInitCallbacks(250, &SecondRegistration, &InitializeA, nullptr, &CleanupA);
            EXPECT_EQ(console.CountOf("ClassID: 250 is already registered. ClassID's have to be unique"), 1u);
            // Counts the message for any ID, which shows that 251 caused no report.
            EXPECT_EQ(console.CountOf("already registered"), 1u);
            RegisterAllClasses();
            CallInitializeClassCallbacks();
            CallPostInitializeClassCallbacks();
            CallCleanupClassCallbacks();
            CallCleanupClassCallbacks(); // the table is gone: nothing runs twice
            EXPECT_EQ(Journal(),
                      (std::vector<std::string>{"second", "init 250", "init 251", "post 251", "cleanup 250"}));
            CleanupObjectSystem();
        });
}
} // namespace
