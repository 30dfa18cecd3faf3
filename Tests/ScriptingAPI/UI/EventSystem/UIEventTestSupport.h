/*
 * Fixtures that start an engine inside the test process for the UI event tests and take it down
 * again. SetUp completes the class table first, because the object engine starts from it, then
 * adds the delayed call manager, the clock and the script manager; TearDown stops the engine
 * before the clock. A derived fixture changes the class table through AddMoreClasses, which runs
 * inside the base SetUp, and creates its own managers after that SetUp returns. Test scripts
 * report through Note into one shared journal, which is emptied around each test.
 */
#pragma once
// The object model with the script bridge, the script manager opening the
// engine's assembly and this program's ("UIEventTests"), and a virtual frame
// clock. Script classes of the tests live in namespace UIEventTests.
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/ObjectModel/Objects/BehaviourManager.h"
#include "Runtime/ObjectModel/Objects/DelayedCallManager.h"
#include "Runtime/Physics/Collider.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics/Rigidbody.h"
#include "Runtime/Player/InputManager.h"
#include "Runtime/Textures/DisplayScreenManager.h"
#include "Runtime/Textures/RenderTexture.h"
#include "Runtime/Zelkor/ScriptingBindings.h"
#include "Runtime/Zelkor/ScriptingObjects.h"
#include "Runtime/Zelkor/ZelkorBehaviour.h"
#include "Runtime/Zelkor/ZelkorClasses.h"
#include "Runtime/Zelkor/ZelkorManager.h"
#include "Runtime/Zelkor/ZelkorScript.h"
#include "Tests/Common/EngineTestSupport.h"
#include "Tests/Common/VirtualFrameClock.h"
#include "Tests/Runtime/ObjectModel/Objects/ObjectTestSupport.h"

#include "Platform/ScriptRuntime/System/AppDomain.h"
#include "ScriptingAPI/Core/Application.h"
#include "ScriptingAPI/Core/GameObject.h"

#include <string>
#include <vector>

namespace uieventtest
{

// What the test scripts heard, in order.
inline std::vector<std::string>& Journal()
{
    // A static local of an inline function is one object for the whole program, so an entry noted
    // in one source file is seen in another. It also outlives the single test, which is why SetUp
    // and TearDown both clear it.
    static std::vector<std::string> s_Journal;
    return s_Journal;
}
inline void Note(std::string entry) { Journal().push_back(std::move(entry)); }

class UIEventTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::vector<ExtraClass> classes;
        // The stock entry for ZelkorBehaviour is left out because the class is added below with
        // its own initialize and cleanup functions; keeping both would list one class ID twice.
        for (const ExtraClass& entry : objecttest::StandardTestClasses())
            if (entry.classID != ZelkorBehaviour::kClassID)
                classes.push_back(entry);
        classes.push_back(ClassOf<TextAsset>());
        classes.push_back(ClassOf<ZelkorScript>());
        classes.push_back(ClassOf<ZelkorBehaviour>(&ZelkorBehaviour::InitializeClass, &ZelkorBehaviour::CleanupClass));
        classes.push_back(ClassOf<ZelkorManager>());
        AddMoreClasses(classes);
        objecttest::StartObjectEngine(classes);
        SetGameManager(kDelayedCallManager, CreateGameManager(kClassIDDelayedCallManager));
        clock.Start();
        manager =
            static_cast<ZelkorManager*>(Produce(ZelkorManager::kClassID, 0, kMemBaseObject, kCreateObjectInsertLocked));
        manager->Reset();
        // Set before the wake-up below, so both assembly names are in place when it runs.
        manager->SetAssemblyNames({"OrvexEngine.dll", "UIEventTests.dll"});
        {
            ConsoleCapture quiet; // most of the engine's common table is not built here
            manager->WakeAfterLoad(kAwakeMadeInCode);
        }
        // The wake-up subscribed the engine's exception catcher; the tests
        // read the exception log through the console instead.
        System::AppDomain::get_CurrentDomain()->remove_UnhandledException(
            System::UnhandledExceptionEventHandler::Bind(
                &OrvexEngine::UnhandledExceptionHandler::NativeUnhandledExceptionHandlerOverload2));
        SetGameManager(kZelkorManager, manager);
        Journal().clear();
    }
    void TearDown() override
    {
        // Pending calls are dropped while the engine still runs, so none is left to fire into
        // objects that StopObjectEngine takes away.
        if (DelayedCallManager* delayed = GetDelayedCallManager())
            delayed->ClearAll();
        objecttest::StopObjectEngine();
        clock.Stop();
        Journal().clear();
    }

    virtual void AddMoreClasses(std::vector<ExtraClass>&) {}

    // A behaviour running the script class T on the game object; its script
    // object.
    template <class T> T* AddScript(GameObject& gameObject)
    {
        // Goes from the C++ class to its runtime class, then its type, then the type object, which
        // is the form AddComponentByScriptType takes.
        ScriptingObjectPtr type =
            ToScripting(reinterpret_cast<ZelkorObject*>(zelkor_type_get_object(zelkor_class_get_type(zelkor::ClassOf<T>()))));
        ScriptingObjectPtr added = AddComponentByScriptType(gameObject, type);
        return added ? reinterpret_cast<T*>(ToZelkor(added)) : nullptr;
    }
    template <class T> static T* ScriptOf(Object* object)
    {
        // The cast is unchecked: T has to be the script class that really belongs to the object,
        // or the caller gets a pointer of the wrong type with no error.
        return reinterpret_cast<T*>(ToZelkor(GetOrCreateScriptObjectOf(object)));
    }
    static OrvexEngine::GameObject* ScriptGameObject(GameObject* gameObject)
    {
        return ScriptOf<OrvexEngine::GameObject>(gameObject);
    }

    VirtualFrameClock clock;
    ZelkorManager* manager = nullptr;
};

// Adds an 800 x 600 screen, cameras, the physics manager with real box
// colliders, and the input manager.
class UIWorldTest : public UIEventTest
{
protected:
    void AddMoreClasses(std::vector<ExtraClass>& classes) override
    {
        // Entries under these four class IDs leave the table first, so none of them stays beside
        // the classes appended below.
        std::erase_if(
            classes, [](const ExtraClass& entry)
            { return entry.classID == 56 || entry.classID == 64 || entry.classID == 65 || entry.classID == 135; });
        for (const ExtraClass& extra :
             {ClassOf<Texture>(&Texture::InitializeClass, &Texture::CleanupClass), ClassOf<RenderTexture>(),
              ClassOf<Camera>(&Camera::InitializeClass),
              ClassOf<PhysicsManager>(&PhysicsManager::InitializeClass, &PhysicsManager::CleanupClass),
              ClassOf<Collider>(&Collider::InitializeClass), ClassOf<BoxCollider>(),
              ClassOf<Rigidbody>(&Rigidbody::InitializeClass)})
            classes.push_back(extra);
    }
    void SetUp() override
    {
        // Comes before the base SetUp, so the engine starts with the screen size already known.
        SetScreenViewSize(800, 600);
        UIEventTest::SetUp();
        InitializeRenderManager();
        // Needs the PhysicsManager class that AddMoreClasses put in the table, so it has to follow
        // the base SetUp.
        auto* physics = static_cast<PhysicsManager*>(CreateGameManager(kClassIDPhysicsManager));
        SetGameManager(kPhysicsManager, physics);
        physics->WakeAfterLoad(kAwakeFromLoader);
        SetGameManager(kInputManager, CreateGameManager(InputManager::kClassID));
        input = GetInputManager();
    }
    void TearDown() override
    {
        // The base stops the object engine first, so the cameras are gone before the render
        // manager is cleaned up.
        UIEventTest::TearDown();
        CleanupRenderManager();
        SetScreenViewSize(0, 0);
    }

    // A camera at the origin looking down +z.
    GameObject* NewCamera(const char* name = "camera")
    {
        // The object is activated after the camera is added, so activation already finds the
        // component.
        GameObject* viewer = objecttest::NewGameObject(name, false);
        AddComponentToGameObject(*viewer, kClassIDCamera);
        viewer->Activate();
        return viewer;
    }
    // A unit box collider at (0, 0, z).
    GameObject* NewBox(const char* name, float z, GameObject* parent = nullptr)
    {
        GameObject* box = objecttest::NewGameObject(name);
        if (parent)
            box->GetTransform()->SetParent(parent->GetTransform());
        // Follows the parenting, so z has the last word on where the box lands.
        box->GetTransform()->SetPosition(Vector3f(0, 0, z));
        AddComponentToGameObject(*box, kClassIDBoxCollider)->WakeAfterLoad(kAwakeMadeInCode);
        return box;
    }

    InputManager* input = nullptr;
};

} // namespace uieventtest
