#pragma once
// A component that journals the transform messages its game object gets,
// and a fixture that builds small hierarchies of game objects.
#include "Runtime/ObjectModel/Transforms/Transform.h"
#include "Tests/Runtime/ObjectModel/Maths/MathsTestHelpers.h"
#include "Tests/Runtime/ObjectModel/Objects/ObjectTestSupport.h"

#include <cstdio>
#include <functional>

namespace transformtest
{
using namespace objecttest;

// Run by TransformListener after it journals a change, when set.
inline std::function<void(Object& receiver)>& ChangeHook()
{
    static std::function<void(Object&)> hook;
    return hook;
}

class TransformListener : public Component
{
    ORVEX_OBJECT_CLASS(TransformListener, Component, 316)
public:
    static void InitializeClass()
    {
        GameObject::RegisterMessageHandler(kClassID, kOnTransformChanged, &OnChanged, kMessageParamInt);
        GameObject::RegisterMessageHandler(kClassID, kOnTransformParentChanged, &OnParent, 0);
        GameObject::RegisterMessageHandler(kClassID, kOnBeforeTransformParentChanged, &OnBefore, 0);
        GameObject::RegisterMessageHandler(kClassID, kOnTransformChildrenChanged, &OnChildren, 0);
    }

private:
    static void OnChanged(Object* receiver, int, MessageData& data)
    {
        char mask[16];
        std::snprintf(mask, sizeof(mask), "0x%X", unsigned(data.GetInt()));
        Note("changed " + Describe(*receiver) + " " + mask);
        if (ChangeHook())
            ChangeHook()(*receiver);
    }
    static void OnParent(Object* receiver, int, MessageData&) { Note("parent " + Describe(*receiver)); }
    static void OnBefore(Object* receiver, int, MessageData&) { Note("before " + Describe(*receiver)); }
    static void OnChildren(Object* receiver, int, MessageData&) { Note("children " + Describe(*receiver)); }
};

class TransformTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::vector<ExtraClass> classes = StandardTestClasses();
        classes.push_back(ClassOf<TransformListener>(&TransformListener::InitializeClass));
        StartObjectEngine(classes);
    }
    void TearDown() override
    {
        ChangeHook() = nullptr;
        StopObjectEngine();
    }

    // A game object under parent (a root for null), journaling its messages
    // when listen is set. Pending changes are flushed and the journal cleared.
    static Transform& Node(const char* name, Transform* parent = nullptr, bool listen = false)
    {
        GameObject* gameObject = NewGameObject(name);
        if (listen)
            AddComponent<TransformListener>(*gameObject);
        Transform& transform = TransformOf(*gameObject);
        if (parent != nullptr)
            transform.SetParent(parent, kLocalValuesStay);
        transform.FlushPendingChanges();
        Journal().clear();
        return transform;
    }
};
} // namespace transformtest
