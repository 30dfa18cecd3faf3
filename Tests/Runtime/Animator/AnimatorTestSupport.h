/*
 * Supplies a controller backed by two public vectors, a message recorder, and the fixture that
 * runs the object model around each test. SetUp gathers the three base classes, lets a derived
 * fixture append more through AddClasses, and only then brings the model up, so objects can be
 * made with NewObject from that point until TearDown. A recorder hears a controller or avatar
 * while its node is in that asset's user list, and each message takes the node out again.
 */
#pragma once
// A controller over a plain clip list and a user that records the messages
// an animator would get, for the controller and avatar tests.
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animator/RuntimeAnimatorController.h"
#include "Runtime/ObjectModel/Memory/MemoryLabels.h"
#include "Runtime/ObjectModel/Objects/GameObject.h"
#include "Runtime/ObjectModel/Objects/MessageIdentifier.h"
#include "Runtime/ObjectModel/Objects/ObjectOperations.h"
#include "Tests/Common/ObjectModelHarness.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace animatortest
{
class ListController : public RuntimeAnimatorController
{
    ORVEX_OBJECT_CLASS(ListController, RuntimeAnimatorController, 1093)
public:
    const animrt::ControllerConstant* GetControllerConstant() override { return nullptr; }
    animrt::AnimationSet* GetAnimationSet() override { return nullptr; }
    const AnimationClipVector& GetAnimationClips() const override { return clips; }
    EngineString StringFromID(uint32_t) const override { return EngineString(); }
    const StateMachineBehaviourVector& GetStateMachineBehaviours() const override { return behaviours; }
    const StateMachineBehaviourVectorDescription* GetStateMachineBehaviourVectorDescription() const override
    {
        return nullptr;
    }
    // Appends to out and leaves what it already holds, duplicates included.
    void CollectAnimationClips(AnimationClipVector& out) const override
    {
        for (const PPtr<AnimationClip>& clip : clips)
            out.push_back(clip);
    }

    AnimationClipVector clips;
    StateMachineBehaviourVector behaviours;
};

// Releases its link on every message, as an animator releases its bindings.
class MessageRecorder : public NamedObject
{
    ORVEX_OBJECT_CLASS(MessageRecorder, NamedObject, 1094)
public:
    MessageRecorder(MemoryLabel label, ObjectCreationMode mode) : NamedObject(label, mode), node(this) {}

    static void Received(Object* receiver, int messageID, MessageData&)
    {
        auto& self = static_cast<MessageRecorder&>(*receiver);
        self.received.push_back(GetMessageHandler()->MessageIDToName(messageID));
        // Leaving the list here means one registration yields one entry in received; a test that
        // expects a second message must add the node again.
        self.node.Clear();
    }
    static void InitializeClass()
    {
        // Both messages share one handler, so the recorded name is what tells them apart.
        for (const MessageIdentifier* message : {&kOnDidModifyAnimatorController, &kOnDidModifyAvatar})
            GameObject::RegisterMessageHandler(kClassID, *message, &Received, kMessageParamNone);
    }

    UserListNode node;
    std::vector<std::string> received;
};

// The cast is unchecked: a classID other than the default must name T or a class derived from it.
template <class T> T* NewObject(int classID = T::kClassID)
{
    return static_cast<T*>(Produce(classID, 0, kMemAnimation, kCreateObjectInsertLocked));
}

class AnimatorAssetTest : public ::testing::Test
{
protected:
    virtual void AddClasses(std::vector<ExtraClass>& /*classes*/) {}
    void SetUp() override
    {
        std::vector<ExtraClass> classes = {ClassOf<AnimationClip>(&AnimationClip::InitializeClass),
                                           ClassOf<ListController>(),
                                           ClassOf<MessageRecorder>(&MessageRecorder::InitializeClass)};
        // Must come before the bring-up, which receives the finished list.
        AddClasses(classes);
        BringUpObjectModel(classes);
    }
    void TearDown() override { TearDownObjectModel(); }
};
} // namespace animatortest
