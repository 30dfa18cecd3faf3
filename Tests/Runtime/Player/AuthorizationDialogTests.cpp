#include "Runtime/Player/AuthorizationDialog.h"

#include "Tests/Runtime/Player/ObjectLifetimeTestSupport.h"

namespace
{
using namespace lifetimetest;
using AuthorizationDialogTest = LifetimeTest;

TEST_F(AuthorizationDialogTest, TheDialogObjectLivesWhileTheRecordAsksToShowIt)
{
    AuthorizationDialogState state;
    EXPECT_EQ(state.kind, 3);
    EXPECT_EQ(UpdateAuthorizationDialog(state), nullptr) << "nothing to hide, nothing made";
    EXPECT_EQ(state.dialogInstanceID, 0);

    state.show = 1;
    ConsoleCapture console;
    // The dialog's script class is not part of this build: the object is
    // made without it, and there is no behaviour to answer.
    EXPECT_EQ(UpdateAuthorizationDialog(state), nullptr);
    auto* dialog = static_cast<GameObject*>(InstanceIDToObject(state.dialogInstanceID));
    ASSERT_NE(dialog, nullptr);
    EXPECT_STREQ(dialog->GetName(), "");
    EXPECT_EQ(dialog->GetHideFlags(), 1);
    EXPECT_NE(dialog->GetTransform(), nullptr);
    const int first = state.dialogInstanceID;
    UpdateAuthorizationDialog(state);
    EXPECT_EQ(state.dialogInstanceID, first) << "an existing dialog is kept";

    state.show = 0;
    EXPECT_EQ(UpdateAuthorizationDialog(state), nullptr);
    EXPECT_EQ(InstanceIDToObject(first), nullptr) << "destroyed at once";
}
} // namespace
