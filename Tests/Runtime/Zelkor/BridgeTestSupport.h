#pragma once
// The script runtime runs once for the whole program (internal calls
// registered first); each test brings the object model and the bridge up
// and down around it.
#include "Runtime/ObjectModel/Objects/DelayedCallManager.h"
#include "Runtime/Zelkor/ScriptingBridge.h"
#include "Runtime/Zelkor/ScriptingManager.h"
#include "Tests/Common/EngineTestSupport.h"
#include "Tests/Runtime/ObjectModel/Objects/ObjectTestSupport.h"

#include "Platform/ScriptRuntime/System/Exception.h"
#include "Platform/ScriptRuntime/System/String.h"

#include <memory>
#include <string>

namespace bridgetest
{

// A behaviour (class 8 derived) that joins no manager.
class TestBehaviour : public Behaviour
{
    ORVEX_OBJECT_CLASS(TestBehaviour, Behaviour, 340)
public:
    void AddToManager() override {}
    void RemoveFromManager() override {}
};

class BridgeTest : public ::testing::Test
{
protected:
    // The engine classes a suite adds to the standard test classes, before
    // the bridge builds its class table.
    virtual void AddClasses(std::vector<ExtraClass>& /*classes*/) {}

    void SetUp() override
    {
        std::vector<ExtraClass> classes = objecttest::StandardTestClasses();
        classes.push_back(ClassOf<TestBehaviour>());
        AddClasses(classes);
        objecttest::StartObjectEngine(classes);
        SetGameManager(kDelayedCallManager, CreateGameManager(kClassIDDelayedCallManager));
        manager = std::make_unique<ScriptingManager>();
        {
            ConsoleCapture quiet; // the engine's full table misses most classes here
            StartScriptBridge(*manager);
        }
    }
    void TearDown() override
    {
        // Pending delayed destructions run first, while every object they
        // reach is still whole; the teardown's own order is arbitrary.
        if (DelayedCallManager* delayed = GetDelayedCallManager())
            delayed->ClearAll();
        // Objects left over go with the bridge's hooks in: their script
        // objects are unlinked and their handles freed.
        objecttest::StopObjectEngine();
        StopScriptBridge();
        manager.reset();
    }

    std::unique_ptr<ScriptingManager> manager;
};

// The message of the script exception of class E that call raises, or
// "<nothing raised>".
template <class E, class F> std::string RaisedMessage(F&& call)
{
    try
    {
        call();
    }
    catch (const zelkor::Thrown<E>& raised)
    {
        System::String* message = raised.Exception()->get_Message();
        return message != nullptr ? message->ToUtf8() : std::string();
    }
    return "<nothing raised>";
}

} // namespace bridgetest
