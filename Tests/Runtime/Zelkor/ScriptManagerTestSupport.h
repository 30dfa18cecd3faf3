#pragma once
// The object model with the script bridge's own classes, the script manager
// in slot 5 (opening the engine's and the tests' assemblies), the
// delayed-call manager and a virtual frame clock; Frame() runs one frame in
// the player loop's order.
#include "Runtime/ObjectModel/Objects/BehaviourManager.h"
#include "Runtime/ObjectModel/Objects/DelayedCallManager.h"
#include "Runtime/Zelkor/ScriptingBindings.h"
#include "Runtime/Zelkor/ZelkorBehaviour.h"
#include "Runtime/Zelkor/ZelkorClasses.h"
#include "Runtime/Zelkor/ZelkorManager.h"
#include "Runtime/Zelkor/ZelkorScript.h"
#include "Tests/Common/EngineTestSupport.h"
#include "Tests/Common/VirtualFrameClock.h"
#include "Tests/Runtime/ObjectModel/Objects/ObjectTestSupport.h"
#include "Tests/Runtime/Zelkor/BehaviourScripts.h"

#include "Platform/ScriptRuntime/System/Boxed.h"
#include "ScriptingAPI/Core/Application.h"

namespace scriptmanagertest
{

// Takes back the exception catcher a script manager's wake-up subscribed.
inline void RemoveExceptionCatcher()
{
    System::AppDomain::get_CurrentDomain()->remove_UnhandledException(System::UnhandledExceptionEventHandler::Bind(
        &OrvexEngine::UnhandledExceptionHandler::NativeUnhandledExceptionHandlerOverload2));
}

// A behaviour (class 8 derived) that is no script behaviour.
class PlainBehaviour : public Behaviour
{
    ORVEX_OBJECT_CLASS(PlainBehaviour, Behaviour, 341)
public:
    void AddToManager() override {}
    void RemoveFromManager() override {}
};

class ScriptManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::vector<ExtraClass> classes;
        for (const ExtraClass& entry : objecttest::StandardTestClasses())
            if (entry.classID != ZelkorBehaviour::kClassID)
                classes.push_back(entry);
        classes.push_back(ClassOf<PlainBehaviour>());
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
        manager->SetAssemblyNames({"OrvexEngine.dll", "ZelkorBridgeTests.dll"});
        {
            ConsoleCapture quiet; // the table's reports of classes the scripting API lacks
            manager->WakeAfterLoad(kAwakeMadeInCode);
        }
        // The wake-up subscribed the exception catcher. These tests count the
        // invocations' own reports; the catcher's lines are tested on their own.
        EXPECT_TRUE(zelkor_unhandled_exception_has_listeners());
        RemoveExceptionCatcher();
        SetGameManager(kZelkorManager, manager);
        BridgeTests::ScriptJournal().clear();
    }
    void TearDown() override
    {
        if (DelayedCallManager* delayed = GetDelayedCallManager())
            delayed->ClearAll();
        objecttest::StopObjectEngine();
        clock.Stop();
        BridgeTests::ScriptJournal().clear();
    }

    // Engine classes a fixture needs besides the bridge's.
    virtual void AddMoreClasses(std::vector<ExtraClass>&) {}

    static ScriptingClassPtr TestClass(const char* name)
    {
        return zelkor_class_from_name(nullptr, "BridgeTests", name);
    }

    // A game object with a behaviour running the script class.
    ZelkorBehaviour* AddScript(GameObject& gameObject, const char* className)
    {
        ScriptingObjectPtr type = ToScripting(
            reinterpret_cast<ZelkorObject*>(zelkor_type_get_object(zelkor_class_get_type(TestClass(className)))));
        ScriptingObjectPtr added = AddComponentByScriptType(gameObject, type);
        return added ? static_cast<ZelkorBehaviour*>(ScriptingObjectGetCachedPtr(added)) : nullptr;
    }

    // Frame start, the fixed steps, Update, the passes after it, LateUpdate,
    // rendering, end of frame.
    void Frame(double seconds = 1.0 / 60.0)
    {
        DelayedCallManager& delayed = *GetDelayedCallManager();
        bool started = false;
        auto frameStart = [&]
        {
            if (!started)
                delayed.Update(kModeFrameStart);
            started = true;
        };
        clock.Frame(seconds,
                    [&]
                    {
                        frameStart();
                        GetFixedBehaviourManager()->Update();
                        delayed.Update(kModeFixedStep);
                    });
        frameStart();
        GetBehaviourManager()->Update();
        delayed.Update(kModeDynamicFrame);
        GetLateBehaviourManager()->Update();
        delayed.Update(kModeDynamicFrame);
        BridgeTests::Report("render");
        delayed.Update(kModeEndOfFrame);
    }

    static std::vector<std::string>& Journal() { return BridgeTests::ScriptJournal(); }

    VirtualFrameClock clock;
    ZelkorManager* manager = nullptr;
};

} // namespace scriptmanagertest
