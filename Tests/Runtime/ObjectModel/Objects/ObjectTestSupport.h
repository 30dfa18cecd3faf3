#pragma once
// Engine start-up and shut-down of the object model for tests, and small
// test classes that stand for classes of later subsystems by their class
// IDs. Header-only: the serialization tests use it too.
#include "Runtime/ObjectModel/Containers/dynamic_array.h"
#include "Runtime/ObjectModel/Objects/Behaviour.h"
#include "Runtime/ObjectModel/Objects/ClassRegistry.h"
#include "Runtime/ObjectModel/Objects/GameManager.h"
#include "Runtime/ObjectModel/Objects/GameObject.h"
#include "Runtime/ObjectModel/Objects/MessageHandler.h"
#include "Runtime/ObjectModel/Objects/ObjectOperations.h"
#include "Runtime/ObjectModel/Objects/ScriptBridgeHooks.h"
#include "Runtime/ObjectModel/Transforms/RectTransform.h"
#include "Tests/Common/ObjectModelHarness.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

namespace objecttest
{
// What the test classes report, in order.
inline std::vector<std::string>& Journal()
{
    static std::vector<std::string> journal;
    return journal;
}

inline void Note(const std::string& entry)
{
    Journal().push_back(entry);
}

inline std::string Describe(const Object& object)
{
    return object.GetName()[0] != '\0' ? std::string(object.GetName()) : std::string(object.GetClassName());
}

// A component that reports its wake-ups, deactivations and clean-up. Its
// reaction hooks let a test act from inside those calls.
class Probe : public Component
{
    ORVEX_OBJECT_CLASS(Probe, Component, 310)
public:
    void WakeAfterLoad(AwakeFromLoadMode mode) override
    {
        Note("wake " + Describe(*this) + " " + std::to_string(int(mode)));
        if (onWake != nullptr)
            onWake(*this, mode);
    }
    void Deactivate(DeactivateOperation operation) override
    {
        Note("deactivate " + Describe(*this) + " " + std::to_string(int(operation)));
        if (onDeactivate != nullptr)
            onDeactivate(*this);
    }
    void MainThreadCleanup() override { Note("cleanup " + std::to_string(GetInstanceID())); }
    void WillDestroyComponent() override { Note("will destroy " + Describe(*this)); }
    uint32_t GetSupportedMessages() override { return supported; }
    void SupportedMessagesDidChange(uint32_t mask) override { Note("mask " + std::to_string(mask)); }

    void (*onWake)(Probe& probe, AwakeFromLoadMode mode) = nullptr;
    void (*onDeactivate)(Probe& probe) = nullptr;
    uint32_t supported = 0;
};

// A concrete named object (an asset).
class TestAsset : public NamedObject
{
    ORVEX_OBJECT_CLASS(TestAsset, NamedObject, 311)
public:
    void WakeAfterLoad(AwakeFromLoadMode mode) override
    {
        Note("wake " + Describe(*this) + " " + std::to_string(int(mode)));
    }
    void CheckConsistency() override { Note("check " + Describe(*this)); }
};

class TestManager : public GameManager
{
    ORVEX_OBJECT_CLASS(TestManager, GameManager, 312)
public:
    void WakeAfterLoad(AwakeFromLoadMode mode) override { Note("wake manager " + std::to_string(int(mode))); }
};

// A transform that reports its wake-ups.
class TestTransform : public Transform
{
    ORVEX_OBJECT_CLASS(TestTransform, Transform, 313)
public:
    void WakeAfterLoad(AwakeFromLoadMode mode) override
    {
        Note("wake " + std::string(GetParent() == nullptr ? "root" : "child") + " transform " +
             std::to_string(int(mode)));
    }
};

// The script behaviour as the wake queue and the forwarder see it; it joins
// no manager.
class ZelkorBehaviour : public Behaviour
{
    ORVEX_OBJECT_CLASS(ZelkorBehaviour, Behaviour, 114)
public:
    void WakeAfterLoad(AwakeFromLoadMode mode) override
    {
        Note("wake script " + std::to_string(executionOrder) + " " + std::to_string(int(mode)));
    }
    void AddToManager() override {}
    void RemoveFromManager() override {}
    int executionOrder = 0;
};

inline int ExecutionOrderOf(Object* behaviour)
{
    return static_cast<ZelkorBehaviour*>(behaviour)->executionOrder;
}

// Collider (56, abstract) and three concrete colliders.
class Collider : public Component
{
    ORVEX_ABSTRACT_OBJECT_CLASS(Collider, Component, 56)
};
class MeshCollider : public Collider
{
    ORVEX_OBJECT_CLASS(MeshCollider, Collider, 64)
};
class BoxCollider : public Collider
{
    ORVEX_OBJECT_CLASS(BoxCollider, Collider, 65)
};
class SphereCollider : public Collider
{
    ORVEX_OBJECT_CLASS(SphereCollider, Collider, 135)
};

// The test classes every fixture registers besides the engine's list.
inline std::vector<ExtraClass> StandardTestClasses()
{
    return {ClassOf<Probe>(),           ClassOf<TestAsset>(),    ClassOf<TestManager>(), ClassOf<TestTransform>(),
            ClassOf<ZelkorBehaviour>(), ClassOf<MeshCollider>(), ClassOf<BoxCollider>(), ClassOf<SphereCollider>()};
}

inline void StartObjectEngine(const std::vector<ExtraClass>& extra)
{
    Journal().clear();
    BringUpObjectModel(extra);
}

inline void StopObjectEngine()
{
    TearDownObjectModel();
    Journal().clear();
}

template <class T> T* NewObject()
{
    return static_cast<T*>(Produce(T::kClassID, 0, kMemBaseObject, kCreateObjectInsertLocked));
}

// A game object made in code with a transform.
inline GameObject* NewGameObject(const char* name, bool active = true)
{
    GameObject* gameObject = NewObject<GameObject>();
    gameObject->Reset();
    gameObject->SetName(name);
    AddComponentToGameObject(*gameObject, kClassIDTransform);
    gameObject->WakeAfterLoad(kAwakeMadeInCode);
    if (active)
        gameObject->Activate();
    return gameObject;
}

template <class T> T* AddComponent(GameObject& gameObject)
{
    return static_cast<T*>(AddComponentToGameObject(gameObject, T::kClassID));
}

inline Transform& TransformOf(GameObject& gameObject)
{
    return *gameObject.GetTransform();
}

class ObjectEngineTest : public ::testing::Test
{
protected:
    void SetUp() override { StartObjectEngine(StandardTestClasses()); }
    void TearDown() override { StopObjectEngine(); }
};
} // namespace objecttest
