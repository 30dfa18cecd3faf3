/*
 * Tests the script caches, which hold what the bridge looks up once per script class: its message
 * methods by slot and its script type. Caches sit in a shared map that holds a reference of its
 * own, and users add theirs on top. When the last user lets go, the entry leaves the map and the
 * cache count falls back. The tests cover the key, the slot rules, the type codes and their texts,
 * and this lifetime on one thread and on several.
 */
#include "Runtime/FilesThreadsJobs/Threading/Thread.h"
#include "Runtime/FilesThreadsJobs/Utilities/HashFunctions.h"
#include "Tests/Runtime/Zelkor/ScriptManagerTestSupport.h"

using namespace scriptmanagertest;

namespace
{
// Names the class that declares the method, which tells an override from an inherited method. An
// empty slot gives an empty string.
const char* MethodClassName(ScriptingMethodPtr method)
{
    return method ? zelkor_class_get_name(zelkor_method_get_class(method)) : "";
}
} // namespace

TEST_F(ScriptManagerTest, CacheKeyIsTheMurmurHashOfImageNamespaceAndName)
{
    // The three parts are joined by colons, and the image name carries no ".dll".
    const std::string key = "ZelkorBridgeTests:BridgeTests:Lifecycle";
    EXPECT_EQ(ScriptCacheKeyHash(TestClass("Lifecycle")), MurmurHash2A(key.data(), int(key.size()), 0xD00DD00D));
    // A null class has a fixed key text of its own, so missing classes share one key.
    const std::string missing = "ClassNotFound";
    EXPECT_EQ(ScriptCacheKeyHash(nullptr), MurmurHash2A(missing.data(), int(missing.size()), 0xD00DD00D));
}

TEST_F(ScriptManagerTest, SlotsFollowTheNamingAndParameterRules)
{
    ConsoleCapture console;
    ZelkorScriptCache* bad = GetOrBuildScriptCache(TestClass("BadMessages"), nullptr);
    // GetOrBuildScriptCache leaves taking a reference to the caller. AcquireScriptCache, used
    // further down, returns with one already taken.
    AddReference(bad);
    EXPECT_EQ(bad->Method(kSlotUpdate), nullptr);
    EXPECT_EQ(bad->Method(kSlotAwake), nullptr);
    // A method that breaks a rule leaves its slot empty and is reported once, by name and reason.
    EXPECT_EQ(console.CountOf("Script error (BadMessages): Update() can not take parameters."), 1u);
    EXPECT_EQ(console.CountOf("Script error (BadMessages): Awake() can not be a coroutine."), 1u);

    ZelkorScriptCache* coroutine = GetOrBuildScriptCache(TestClass("CoroutineStart"), nullptr);
    AddReference(coroutine);
    // A Start that is a coroutine fills only the coroutine slot, so a caller can tell the two
    // kinds apart by which slot is set.
    EXPECT_EQ(coroutine->Method(kSlotStart), nullptr);
    EXPECT_NE(coroutine->Method(kSlotCoroutineStart), nullptr);
    EXPECT_NE(coroutine->Method(kSlotMain), nullptr);
    EXPECT_NE(coroutine->Method(kSlotCoroutineMain), nullptr);

    ZelkorScriptCache* plain = GetOrBuildScriptCache(TestClass("Lifecycle"), nullptr);
    AddReference(plain);
    EXPECT_NE(plain->Method(kSlotStart), nullptr);
    // An ordinary Start fills both slots with the same method.
    EXPECT_EQ(plain->Method(kSlotStart), plain->Method(kSlotCoroutineStart));
    EXPECT_EQ(plain->scriptType, kScriptTypeZelkorBehaviour);

    ZelkorScriptCache* derived = GetOrBuildScriptCache(TestClass("DerivedLifecycle"), nullptr);
    AddReference(derived);
    // Update is overridden in the derived class and found there, while Awake is not and comes from
    // the base class.
    EXPECT_STREQ(MethodClassName(derived->Method(kSlotUpdate)), "DerivedLifecycle");
    EXPECT_STREQ(MethodClassName(derived->Method(kSlotAwake)), "Lifecycle");

    // Pairs with the four AddReference calls above.
    for (ZelkorScriptCache* cache : {bad, coroutine, plain, derived})
        ReleaseReference(cache);
}

TEST_F(ScriptManagerTest, ScriptTypesAndTheirTexts)
{
    struct Case
    {
        ScriptingClassPtr klass;
        int type;
    };
    // A null class counts as missing, while a class that exists but has neither script base counts
    // as not derived. The engine's own Object falls in the second group.
    const Case cases[] = {
        {TestClass("Lifecycle"), kScriptTypeZelkorBehaviour}, {TestClass("DataAsset"), kScriptTypeScriptableObject},
        {TestClass("Scripted"), kScriptTypeNotDerived},       {nullptr, kScriptTypeMissing},
        {EngineScriptClass("Object"), kScriptTypeNotDerived},
    };
    for (const Case& c : cases)
    {
        ZelkorScriptCache* cache = GetOrBuildScriptCache(c.klass, nullptr);
        AddReference(cache);
        EXPECT_EQ(cache->scriptType, c.type) << (c.klass ? zelkor_class_get_name(c.klass) : "null");
        ReleaseReference(cache);
    }
    // The text for a missing script does not use the name passed in. An empty name reads as
    // 'Unknown', and a code that is no error, such as 3, gives an empty text.
    EXPECT_EQ(ScriptTypeErrorText(-7, "X"), "The referenced script on this Behaviour is missing!");
    EXPECT_EQ(ScriptTypeErrorText(-4, "Mover"),
              "The class named 'Mover' is abstract. The script class can't be abstract!");
    EXPECT_EQ(ScriptTypeErrorText(-2, ""),
              "The class named 'Unknown' is not derived from ZelkorBehaviour or ScriptableObject!");
    EXPECT_EQ(ScriptTypeErrorText(3, "Mover"), "");
}

TEST_F(ScriptManagerTest, BehavioursOfOneClassShareOneCacheFreedWithTheLast)
{
    // Counts are compared with this starting value, so caches that the fixture already holds do
    // not matter.
    const size_t before = ScriptCacheCount();
    GameObject* gameObject = objecttest::NewGameObject("Player");
    ZelkorBehaviour* first = AddScript(*gameObject, "DerivedLifecycle");
    ZelkorBehaviour* second = AddScript(*gameObject, "DerivedLifecycle");
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->GetScriptCache(), second->GetScriptCache());
    // The two behaviours, the run-time script asset and the map.
    EXPECT_EQ(first->GetScriptCache()->referenceCount.load(), 4);
    EXPECT_EQ(ScriptCacheCount(), before + 1);
    // Destroying the game object drops the two behaviours' references, 4 to 2. The script asset
    // still holds the cache, so it has to be destroyed too before only the map's reference is left
    // and the entry goes.
    DestroyObjectHighLevel(gameObject);
    DestroyObjectHighLevel(manager->FindScriptByClass(TestClass("DerivedLifecycle")));
    EXPECT_EQ(ScriptCacheCount(), before);
}

namespace
{
// Has the signature that Thread::Run takes, with the class passed through the void pointer. Each
// round may drop the last user's reference, so building and freeing can meet a lookup from another
// thread.
void* AcquireAndReleaseMany(void* klass)
{
    for (int i = 0; i < 2000; ++i)
        ReleaseReference(AcquireScriptCache(static_cast<ScriptingClassPtr>(klass), nullptr));
    return nullptr;
}
} // namespace

// The loading thread takes caches while the main thread lets them go: each
// cache is built once at a time and freed only with its last reference.
TEST_F(ScriptManagerTest, CachesAreTakenAndReleasedFromSeveralThreads)
{
    const size_t before = ScriptCacheCount();
    ScriptingClassPtr klass = TestClass("Lifecycle");
    Thread threads[4];
    for (Thread& thread : threads)
        thread.Run(&AcquireAndReleaseMany, klass);
    // All four threads must have ended before the count is read, or a cache still in use would be
    // counted.
    for (Thread& thread : threads)
        thread.WaitForExit();
    EXPECT_EQ(ScriptCacheCount(), before);
    // After 8000 pairs of take and release, a fresh cache must start with exact counts; a
    // reference lost or left over would show here.
    ZelkorScriptCache* cache = AcquireScriptCache(klass, nullptr);
    EXPECT_EQ(cache->referenceCount.load(), 2) << "the caller's and the map's";
    EXPECT_EQ(ScriptCacheCount(), before + 1);
    // Drops the caller's reference, which leaves only the map's, so the cache is freed and the
    // count returns to its start.
    ReleaseReference(cache);
    EXPECT_EQ(ScriptCacheCount(), before);
}
