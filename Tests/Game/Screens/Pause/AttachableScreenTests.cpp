// The attachable screen base: its panel follows the object the screen sits
// under on all four edges, a root screen anchors nothing, and the default
// hooks answer true.
#include "Game/Screens/Pause/AttachableScreenBase.h"
#include "Game/UIKit/Internal/UIAnchoredRect.h"
#include "Game/UIKit/UI/UILabel.h"
#include "Tests/Game/Screens/PopupFixture.h"
#include "Tests/Game/Services/Core/FakeHierarchy.h"

#include "Platform/ScriptRuntime/Zelkor.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Transform.h"

#include <gtest/gtest.h>

namespace
{

using Quenmoor::AttachableScreenBase;
using Quenmoor::UIAnchoredRect;
using AttachableScreenBaseTest = popuptests::PopupTest;

TEST_F(AttachableScreenBaseTest, AnchorsItsPanelToTheHostOnAllEdgesAndNothingAtTheRoot)
{
    // The screen component will sit on hosted, whose parent is host, so the anchors must take
    // host's transform and not that of the screen's own object.
    OrvexEngine::GameObject* host = fakehierarchy::Make("Host");
    OrvexEngine::GameObject* hosted = fakehierarchy::Make("Hosted", host);
    auto* screen = hosted->AddComponent<AttachableScreenBase>();
    OrvexEngine::GameObject* panel = fakehierarchy::Make("Panel", hosted);
    auto* rect = panel->AddComponent<Quenmoor::UILabel>();
    // AnchorToParent takes no argument and works on attachedPanel, so the panel and its label,
    // which carries the edges, are in place before the call.
    screen->attachedPanel = panel;
    screen->AnchorToParent();
    for (int32_t side = 0; side < UIAnchoredRect::kSides; ++side)
        EXPECT_EQ(rect->Edge(side)->targetTransform.Get(), host->get_transform()) << "side " << side;

    // The same arrangement with nothing above the screen's object: with no parent to follow, the
    // edges must keep a null target.
    OrvexEngine::GameObject* root = fakehierarchy::Make("Root");
    auto* rootScreen = root->AddComponent<AttachableScreenBase>();
    OrvexEngine::GameObject* rootPanel = fakehierarchy::Make("RootPanel", root);
    auto* rootRect = rootPanel->AddComponent<Quenmoor::UILabel>();
    rootScreen->attachedPanel = rootPanel;
    rootScreen->AnchorToParent();
    for (int32_t side = 0; side < UIAnchoredRect::kSides; ++side)
        EXPECT_EQ(rootRect->Edge(side)->targetTransform.Get(), nullptr) << "side " << side;

    // No panel, or a panel without a rect: nothing to anchor, no fault.
    screen->attachedPanel = fakehierarchy::Make("Bare", hosted);
    // No expectation follows this call or the next one; the two cases pass by returning normally.
    screen->AnchorToParent();
    screen->attachedPanel = nullptr;
    screen->AnchorToParent();
}

TEST_F(AttachableScreenBaseTest, DefaultQueriesAnswerTrueAndTheKeyIsOneCachedText)
{
    auto* screen = fakehierarchy::Make("Screen")->AddComponent<AttachableScreenBase>();
    EXPECT_TRUE(screen->QueryA());
    EXPECT_TRUE(screen->QueryB());
    // The null argument is deliberate: the default answer must not depend on what is passed in.
    EXPECT_TRUE(screen->QueryC(nullptr));
    System::String* key = AttachableScreenBase::DefaultKey();
    ASSERT_NE(key, nullptr);
    EXPECT_FALSE(key->ToUtf8().empty());
    // This compares pointers, not text, so a second string with equal characters would fail.
    EXPECT_EQ(AttachableScreenBase::DefaultKey(), key);
}

} // namespace
