/*
 * Brings up the object model for each test and offers helpers that make game objects, components
 * and clips in code, awake and ready to use. Events sent to script behaviours pass through a
 * global hook to the one live EventJournal, which notes each as text and then lets the test react.
 * A journal installs the hook when it is made and takes it away when it goes, so it must live for
 * as long as events are fired.
 */
#pragma once
// The object model with the animation classes, clips made in code, and a
// test hook standing in for script behaviours that receive events.
#include "Runtime/Animation/Animation.h"
#include "Tests/Common/EngineTestSupport.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationManager.h"
#include "Runtime/FilesThreadsJobs/Utilities/Log.h"
#include "Runtime/ObjectModel/Objects/Behaviour.h"
#include "Runtime/ObjectModel/Objects/ClassRegistry.h"
#include "Runtime/ObjectModel/Objects/GameObject.h"
#include "Runtime/ObjectModel/Objects/ObjectOperations.h"
#include "Runtime/ObjectModel/Transforms/Transform.h"
#include "Tests/Common/ObjectModelHarness.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace animtest
{
// Stands in for a script behaviour: the events reach it through the test
// hook below.
class TestScriptBehaviour : public Behaviour
{
    ORVEX_OBJECT_CLASS(TestScriptBehaviour, Behaviour, 114)
public:
    void AddToManager() override {}
    void RemoveFromManager() override {}
    float m_Value = 0.0f;
    bool m_Flag = false;
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        TRANSFER(m_Value);
        TRANSFER(m_Flag);
        // Padding after the one-byte bool, so that whatever is transferred next starts on an
        // aligned offset.
        transfer.Align();
    }
};

using ::MessageLog;

// Events delivered to script behaviours, by method name and time; the test
// may react to each.
struct EventJournal
{
    // Holds the live journal, or null when there is none. A second journal would take the place of
    // the first, so a test keeps one at a time.
    static EventJournal*& Current()
    {
        static EventJournal* current = nullptr;
        return current;
    }
    std::vector<std::string> calls;
    std::function<void(AnimationEvent&)> onCall;

    EventJournal()
    {
        Current() = this;
        // The lambda captures nothing and finds its journal through Current(), so it holds no
        // pointer that could outlast the journal.
        GetScriptBridgeHooks().invokeAnimationEventMethod = [](Object*, AnimationEvent& event)
        {
            EventJournal* journal = Current();
            if (journal == nullptr)
                return;
            char text[64];
            std::snprintf(text, sizeof(text), "%s@%g", event.functionName.c_str(), double(event.time));
            // The call is noted before the test reacts, so it stays in the list even when the
            // reaction retimes or reverses the state.
            journal->calls.push_back(text);
            if (journal->onCall)
                journal->onCall(event);
        };
    }
    ~EventJournal()
    {
        Current() = nullptr;
        ResetScriptBridgeHooks();
    }
};

class AnimationTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        BringUpObjectModel({ClassOf<AnimationClip>(&AnimationClip::InitializeClass),
                            ClassOf<Animation>(&Animation::InitializeClass, &Animation::CleanupClass),
                            ClassOf<TestScriptBehaviour>()});
        Animation::PostInitializeClass();
    }
    void TearDown() override { TearDownObjectModel(); }

    GameObject* NewObject(const char* name, GameObject* parent = nullptr)
    {
        // The object is made as loading would make it: reset, named, given its transform and woken
        // before it is parented and activated. The transform must be there before SetParent can
        // use it.
        auto* go = static_cast<GameObject*>(Produce(kClassIDGameObject, 0, kMemBaseObject, kCreateObjectInsertLocked));
        go->Reset();
        go->SetName(name);
        AddComponentToGameObject(*go, kClassIDTransform);
        go->WakeAfterLoad(kAwakeMadeInCode);
        if (parent)
            go->GetTransform()->SetParent(parent->GetTransform());
        go->Activate();
        return go;
    }
    template <class T> T* Add(GameObject& go)
    {
        // The class of T must be among those registered in the fixture's SetUp.
        T* c = static_cast<T*>(AddComponentToGameObject(go, T::kClassID));
        c->WakeAfterLoad(kAwakeMadeInCode);
        return c;
    }
};

inline AnimationClip* NewClip(const char* name, bool legacy = true)
{
    auto* clip =
        static_cast<AnimationClip*>(Produce(kClassIDAnimationClip, 0, kMemAnimation, kCreateObjectInsertLocked));
    clip->SetName(name);
    // Set before the clip is woken. Tests that give a clip muscle data pass false here.
    clip->m_Legacy = legacy;
    clip->WakeAfterLoad(kAwakeMadeInCode);
    return clip;
}

inline AnimationEvent Event(float time, const char* function)
{
    AnimationEvent event;
    event.time = time;
    event.functionName = function;
    return event;
}

inline AnimationCurve LinearCurve(float t0, float v0, float t1, float v1)
{
    AnimationCurve curve;
    // The same slope on both sides of both keys makes the curve a straight line: (0, 0) to (1, 1)
    // gives slope 1. The two times must differ, since their difference is the divisor.
    const float slope = (v1 - v0) / (t1 - t0);
    Keyframe a(t0, v0), b(t1, v1);
    a.inSlope = a.outSlope = b.inSlope = b.outSlope = slope;
    curve.AddKey(a);
    curve.AddKey(b);
    return curve;
}
} // namespace animtest
