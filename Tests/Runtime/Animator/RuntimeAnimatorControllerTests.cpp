/*
 * Checks the links between a controller, the clips it plays and the objects that use it. A refresh
 * turns each clip reference that resolves into a link seen from both ends, in the controller's
 * dependency list and in the clip's user list. Users hang on the controller through list nodes and
 * get a message when it changes or is destroyed, and destruction then leaves no link on either
 * side.
 */
#include "Tests/Runtime/Animator/AnimatorTestSupport.h"

using namespace animatortest;

namespace
{
class RuntimeAnimatorControllerTest : public AnimatorAssetTest
{
};
} // namespace

TEST_F(RuntimeAnimatorControllerTest, RefreshLinksOnlyTheClipsThatResolve)
{
    auto* controller = NewObject<ListController>();
    auto* walk = NewObject<AnimationClip>();
    auto* run = NewObject<AnimationClip>();
    controller->clips.push_back(PPtr<AnimationClip>(walk));
    controller->clips.push_back(PPtr<AnimationClip>::FromInstanceID(123456)); // never existed
    controller->clips.push_back(PPtr<AnimationClip>(run));
    controller->clips.push_back(PPtr<AnimationClip>(walk)); // listed twice: linked twice

    controller->RefreshDependencies();
    // Of the four entries only the unknown ID is dropped. The repeated clip counts twice here and
    // twice among the clip's users.
    EXPECT_EQ(controller->GetDependencyList().size(), 3u);
    EXPECT_EQ(walk->GetUsers().size(), 2u);
    EXPECT_EQ(run->GetUsers().size(), 1u);

    // A second refresh rebuilds rather than adds.
    controller->clips.pop_back();
    // Dropping the second "walk" leaves two links; adding to the old ones would have given five.
    controller->RefreshDependencies();
    EXPECT_EQ(controller->GetDependencyList().size(), 2u);
    EXPECT_EQ(walk->GetUsers().size(), 1u);

    // A destroyed clip leaves the controller's list by its own clean-up.
    DestroyObjectHighLevel(run);
    EXPECT_EQ(controller->GetDependencyList().size(), 1u);
    // This controller has no overrides, which is reported as null.
    EXPECT_EQ(controller->GetAnimationClipOverrides(), nullptr);
}

TEST_F(RuntimeAnimatorControllerTest, CleanUpTellsUsersThenLeavesNoLinks)
{
    auto* controller = NewObject<ListController>();
    auto* clip = NewObject<AnimationClip>();
    auto* first = NewObject<MessageRecorder>();
    auto* second = NewObject<MessageRecorder>();
    controller->clips.push_back(PPtr<AnimationClip>(clip));
    controller->RefreshDependencies();
    controller->GetUserList().AddUser(first->node);
    controller->GetUserList().AddUser(second->node);

    controller->NotifyControllerUsers(kOnDidModifyAnimatorController);
    EXPECT_EQ(first->received, std::vector<std::string>{"OnDidModifyAnimatorController"});
    // A notified recorder is out of the list, so it has to be added again below before it can hear
    // of the destruction.
    EXPECT_FALSE(first->node.IsInList());

    first->received.clear();
    second->received.clear();
    controller->GetUserList().AddUser(first->node);
    controller->GetUserList().AddUser(second->node);
    // A user that keeps its link still loses it.
    second->node.Clear();
    // A second node with the same owner. The recorder's own node is cleared below, so the message
    // at destruction can only arrive through this one.
    UserListNode stubborn(first);
    controller->GetUserList().AddUser(stubborn);
    first->node.Clear();

    DestroyObjectHighLevel(controller);
    EXPECT_EQ(first->received, std::vector<std::string>{"OnDidModifyAnimatorController"});
    EXPECT_FALSE(stubborn.IsInList());
    // The controller also removes itself from the user lists of its clips.
    EXPECT_EQ(clip->GetUsers().size(), 0u);
}

TEST_F(RuntimeAnimatorControllerTest, IsAnAbstractNamedObject)
{
    const ClassRecord* record = Object::FindClassRecord(kClassIDRuntimeAnimatorController);
    ASSERT_NE(record, nullptr);
    EXPECT_STREQ(record->name, "RuntimeAnimatorController");
    EXPECT_TRUE(record->isAbstract);
    // An abstract class is registered without a factory, since no instance of it can be made.
    EXPECT_EQ(record->factory, nullptr);
    EXPECT_TRUE(Object::IsDerivedFrom(kClassIDRuntimeAnimatorController, kClassIDNamedObject));
}
