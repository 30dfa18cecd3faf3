/*
 * Checks object lifetime calls made from scripts, the attaching of native threads to the script
 * runtime, and the registration of internal calls. The object tests create engine objects, fetch
 * their script counterparts, call the binding and then look at the engine side, using the instance
 * ID to tell whether an object is still alive. The thread and registration tests use no fixture
 * and drive the runtime entry points directly.
 */
#include "Runtime/ObjectModel/Objects/Scenes/SceneRegistry.h"
#include "Runtime/Zelkor/ObjectBindings.h"
#include "Runtime/Zelkor/ScriptingBindings.h"
#include "Runtime/Zelkor/ScriptingObjects.h"
#include "ScriptingAPI/Core/Object.h"
#include "Tests/Runtime/Zelkor/BridgeTestSupport.h"

#include "Platform/ScriptRuntime/Core/InternalCall.h"
#include "Platform/ScriptRuntime/System/Exception.h"

#include <algorithm>
#include <condition_variable>
#include <set>
#include <thread>

using namespace bridgetest;
using namespace objecttest;

// Disabling takes effect at once while the destruction waits. It reaches the object and one level
// of children, which is why the hierarchy here is three levels deep.
TEST_F(BridgeTest, DestroyWithNoDelayDisablesTheBehavioursOfTheObjectAndItsDirectChildren)
{
    GameObject* parent = NewGameObject("Parent");
    GameObject* child = NewGameObject("Child");
    GameObject* grandchild = NewGameObject("Grandchild");
    // Parent, child and grandchild form a chain, so the grandchild is not a direct child of the
    // destroyed object and its behaviour must stay enabled.
    TransformOf(*child).SetParent(&TransformOf(*parent));
    TransformOf(*grandchild).SetParent(&TransformOf(*child));
    TestBehaviour* own = AddComponent<TestBehaviour>(*parent);
    TestBehaviour* childs = AddComponent<TestBehaviour>(*child);
    TestBehaviour* grandchilds = AddComponent<TestBehaviour>(*grandchild);
    auto* script = static_cast<OrvexEngine::Object*>(ToZelkor(GetOrCreateScriptObject(parent)));

    OrvexEngine::Object::Destroy(nullptr, 0.0f); // nothing
    OrvexEngine::Object::DestroyNow(script);
    EXPECT_FALSE(own->GetEnabled());
    EXPECT_FALSE(childs->GetEnabled());
    EXPECT_TRUE(grandchilds->GetEnabled());
    EXPECT_NE(FindLiveObject(parent->GetInstanceID()), nullptr); // the destruction itself is delayed
}

// UnloadAsset destroys an individual asset immediately, but for a game object or a component it
// logs an error and leaves the object alone.
TEST_F(BridgeTest, UnloadAssetRefusesGameObjectsAndComponents)
{
    GameObject* gameObject = NewGameObject("Kept");
    const int id = gameObject->GetInstanceID();
    ConsoleCapture console;
    UnloadAssetSingle(GetOrCreateScriptObject(gameObject));
    // The transform stands for the component case. Together with the game object above it accounts
    // for the two logged messages.
    UnloadAssetSingle(GetOrCreateScriptObject(gameObject->GetTransform()));
    EXPECT_EQ(console.CountOf("UnloadAsset may only be used on individual assets"), 2u);
    EXPECT_EQ(FindLiveObject(id), gameObject);

    TestAsset* asset = NewObject<TestAsset>();
    // The ID is read before unloading, because the asset pointer must not be used once the object
    // is gone.
    const int assetID = asset->GetInstanceID();
    UnloadAssetSingle(GetOrCreateScriptObject(asset));
    EXPECT_EQ(FindLiveObject(assetID), nullptr);
}

// Four native threads can be attached at a time. The test keeps four attached while a fifth tries,
// then lets them go and attaches once more.
TEST(ScriptThreads, AFifthAttachingNativeThreadGetsNull)
{
    std::mutex mutex;
    std::condition_variable changed;
    int attached = 0;
    bool release = false;
    // Each thread writes its own element, and the elements are read after the threads are joined,
    // so the vector needs no lock. It has its full size from the start, so no write can move it.
    std::vector<ZelkorThread*> results(5, nullptr);
    std::vector<std::thread> threads;
    for (int i = 0; i < 4; ++i)
        threads.emplace_back(
            [&, i]
            {
                results[size_t(i)] = AttachScriptThread();
                // Attaching again on the same thread returns the same object and takes no further
                // slot. It does add a level that has to be detached.
                EXPECT_EQ(AttachScriptThread(), results[size_t(i)]); // nested
                std::unique_lock lock(mutex);
                ++attached;
                changed.notify_all();
                // Holds the thread attached until the fifth has had its turn. The predicate guards
                // against spurious wakeups and against a release that comes before the wait.
                changed.wait(lock, [&] { return release; });
                lock.unlock();
                // Two attaches need two detaches. The third finds nothing attached and reports
                // false.
                EXPECT_TRUE(DetachScriptThread());
                EXPECT_TRUE(DetachScriptThread());
                EXPECT_FALSE(DetachScriptThread());
            });
    {
        std::unique_lock lock(mutex);
        // The fifth thread must not start until all four slots are taken, or it could get one and
        // the result would depend on timing.
        changed.wait(lock, [&] { return attached == 4; });
    }
    std::thread fifth([&] { results[4] = AttachScriptThread(); });
    fifth.join();
    {
        std::lock_guard lock(mutex);
        // Set under the mutex so that a thread between its predicate check and its wait cannot
        // miss the notification.
        release = true;
    }
    changed.notify_all();
    for (std::thread& thread : threads)
        thread.join();
    for (int i = 0; i < 4; ++i)
        EXPECT_NE(results[size_t(i)], nullptr);
    EXPECT_EQ(results[4], nullptr);
    std::thread later(
        []
        {
            EXPECT_NE(AttachScriptThread(), nullptr); // the slots are free again
            EXPECT_TRUE(DetachScriptThread());
        });
    later.join();
}

TEST(InternalCalls, EachNameIsRegisteredOnceAndAnUnregisteredOneRaisesNamingIt)
{
    std::vector<std::string> names;
    // The journal points at a local vector, so it is taken away again right after registration;
    // later registrations would otherwise write through a dangling pointer.
    SetInternalCallJournal(&names);
    RegisterAllInternalCalls();
    SetInternalCallJournal(nullptr);
    EXPECT_FALSE(names.empty());
    // A set drops duplicates, so equal sizes mean that no name was registered twice.
    EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), names.size());

    // Declaring the call raises nothing; the failed lookup shows when it is invoked. The message
    // adds the parameter list to the name, with int32_t written as System.Int32.
    static zelkor::InternalCall<void(int32_t)> s_Missing("OrvexEngine.Object::NobodyRegisteredThis",
                                                         zelkor::kStaticCall);
    try
    {
        s_Missing(1);
        FAIL();
    }
    catch (const zelkor::Thrown<System::Exception>& raised)
    {
        EXPECT_EQ(ScriptingClassFullName(zelkor_object_get_class(raised.Exception())), "OrvexEngine.OrvexException");
        EXPECT_NE(ScriptingStringToCpp(raised.Exception()->get_Message())
                      .find("OrvexEngine.Object::NobodyRegisteredThis(System.Int32)"),
                  std::string::npos);
    }
}

// The object is recorded by instance ID in the registry's pending roots. The registry must exist
// before the call, so it is created here and destroyed at the end.
TEST_F(BridgeTest, DontDestroyOnLoadKeepsTheObjectInTheSceneRegistrysList)
{
    GameObject* kept = NewGameObject("Kept");
    auto* script = static_cast<OrvexEngine::Object*>(ToZelkor(GetOrCreateScriptObject(kept)));
    CreateSceneRegistry();
    OrvexEngine::Object::DontDestroyOnLoad(nullptr); // nothing, no exception
    OrvexEngine::Object::DontDestroyOnLoad(script);
    const dynamic_array<int>& list = GetSceneRegistry()->GetPendingRoots();
    // Comparing the whole list also shows that the null call before it added no entry.
    EXPECT_EQ(std::vector<int>(list.begin(), list.end()), std::vector<int>{kept->GetInstanceID()});
    DestroySceneRegistry();
}
