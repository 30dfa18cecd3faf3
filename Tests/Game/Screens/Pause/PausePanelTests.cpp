// The pause panels' focus rule over the stand-in scene: shown at once or
// over 0.25 s (the covers going and refusing touches), hidden over 0.75 s
// for the content and 1 s for the covers (which take touches again), the
// refresh that only the current panel answers, and one scroll view found
// for every frame of the row.
#include "Game/Screens/Pause/PausePanel.h"
#include "Game/UIKit/Interaction/DragScrollView.h"
#include "Game/UIKit/Interaction/UIPressButton.h"
#include "Game/UIKit/Interaction/UIScroller.h"
#include "Game/UIKit/Tween/Tweens.h"
#include "Game/UIKit/UI/UILabel.h"
#include "Tests/Game/Screens/PopupFixture.h"
#include "Tests/Game/Services/Core/FakeHierarchy.h"

#include "Platform/ScriptRuntime/Zelkor.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Transform.h"
#include "ScriptingAPI/Physics/Physics.h"

#include <map>

#include <gtest/gtest.h>

namespace
{

using OrvexEngine::GameObject;
using Quenmoor::PausePanel;
using Quenmoor::PausePanelFrame;
using Quenmoor::TweenAlpha;
using Quenmoor::UILabel;

// Plain pointers into the made scene, which they do not own. The cover and the collider are the
// first cover's; the second is reached through the panel's frame.
struct Built
{
    PausePanel* panel;
    UILabel* content;
    UILabel* cover;
    OrvexEngine::Collider* collider;
};

// A cover carries a button, a collider and a drag component besides its label: the tests read the
// collider's state and the drag component's scroll view.
UILabel* Cover(const char* name, GameObject* parent)
{
    UILabel* cover = popuptests::MakeLabel(name, parent);
    cover->get_gameObject()->AddComponent<Quenmoor::UIPressButton>();
    cover->get_gameObject()->AddComponent<OrvexEngine::Collider>();
    cover->get_gameObject()->AddComponent<Quenmoor::DragScrollView>();
    return cover;
}

// A panel with its frame made in place of the prefab's, under parent.
Built MakePanel(const char* name, GameObject* parent)
{
    GameObject* root = fakehierarchy::Make(name, parent);
    auto* panel = root->AddComponent<PausePanel>();
    panel->contentRoot = popuptests::MakeLabel("Content", root)->get_gameObject();
    GameObject* frameObject = fakehierarchy::Make("Frame", root);
    auto* frame = frameObject->AddComponent<PausePanelFrame>();
    frame->titleLabel = popuptests::MakeLabel("Title", frameObject);
    frame->firstCover = Cover("CoverA", frameObject);
    frame->secondCover = Cover("CoverB", frameObject);
    // Called once both covers are set and carry their components. The first cover's collider is
    // not assigned by hand here, yet it is read for the result below, so it has to be known by
    // then.
    frame->CacheParts();
    // The title is put in capitals, "Run stats" becoming "RUN STATS", while the cover text "Tap"
    // keeps its case.
    frame->SetTexts(ZSTR("Run stats"), ZSTR("Tap"));
    // Assigned by hand, so these panels need neither Initialize nor a frame prefab.
    panel->frame = frame;
    return {panel, panel->contentRoot->GetComponent<UILabel>(), frame->firstCover.Get(),
            frame->firstCoverCollider.Get()};
}

// The stand-in scene keeps no collider state: a map of our own does.
std::map<int32_t, bool>& ColliderStates()
{
    // Keyed by instance id and kept for the whole process, which is why SetUp empties it before
    // each test.
    static std::map<int32_t, bool> s_States;
    return s_States;
}
bool GetColliderEnabled(OrvexEngine::Collider* self)
{
    auto found = ColliderStates().find(self->GetInstanceID());
    // A collider with no entry counts as enabled, so a new one takes touches until something
    // switches it off.
    return found == ColliderStates().end() || found->second;
}
void SetColliderEnabled(OrvexEngine::Collider* self, bool value)
{
    ColliderStates()[self->GetInstanceID()] = value;
}

// Gives the length the fade was started with, not the time passed. Without a tween it gives -1,
// which matches none of the expected durations.
float Seconds(UILabel* label)
{
    auto* tween = label->get_gameObject()->GetComponent<TweenAlpha>();
    return tween ? tween->duration : -1.0f;
}

class PausePanelTest : public popuptests::PopupTest
{
protected:
    void SetUp() override
    {
        PopupTest::SetUp();
        // The internal calls are registered for the process and not per test, so the flag keeps
        // later tests from adding them again; the map behind them is what gets reset each time.
        static bool s_Installed = false;
        if (!s_Installed)
        {
            s_Installed = true;
            zelkor_add_internal_call("OrvexEngine.Collider::get_enabled",
                                     reinterpret_cast<const void*>(&GetColliderEnabled));
            zelkor_add_internal_call("OrvexEngine.Collider::set_enabled",
                                     reinterpret_cast<const void*>(&SetColliderEnabled));
        }
        ColliderStates().clear();
        Forget();
    }
    void TearDown() override
    {
        Forget();
        PopupTest::TearDown();
    }
    // Both are static. A panel or scroll view left over from one test would otherwise change which
    // panel answers a refresh, or which view a frame finds, in the next.
    static void Forget()
    {
        PausePanel::SetCurrent(nullptr);
        PausePanelFrame::s_Scroller = nullptr;
    }
};

TEST_F(PausePanelTest, ShowAndHideTakeTheirTimesAndTheCoversFollow)
{
    Built built = MakePanel("Panel", nullptr);
    EXPECT_EQ(built.panel->frame->titleLabel->get_text()->ToUtf8(), "RUN STATS");
    EXPECT_EQ(built.panel->frame->secondCover->get_text()->ToUtf8(), "Tap");

    // Hiding at once gives a known start: content at 0, cover at 1, collider on. The instant show
    // that follows then has to change all three.
    built.panel->HidePanel(true);
    EXPECT_FLOAT_EQ(built.content->get_alpha(), 0.0f);
    EXPECT_FLOAT_EQ(built.cover->get_alpha(), 1.0f);
    EXPECT_TRUE(built.collider->get_enabled());

    built.panel->ShowPanel(true);
    EXPECT_FLOAT_EQ(built.content->get_alpha(), 1.0f) << "at once";
    EXPECT_FLOAT_EQ(built.cover->get_alpha(), 0.0f);
    EXPECT_FALSE(built.collider->get_enabled()) << "an uncovered panel takes no cover taps";

    // The expected fade lengths in seconds for one direction, and whether the covers take touches
    // after the call.
    struct Case
    {
        bool show;
        float content, cover;
        bool coverTouches;
    };
    // The hide comes first because the panel was left shown above, so each case really changes the
    // state. No time is advanced before the checks, so the collider has to switch when the fade
    // starts and not when it ends.
    for (const Case& each : {Case{false, 0.75f, 1.0f, true}, Case{true, 0.25f, 0.25f, false}})
    {
        if (each.show)
            built.panel->ShowPanel(false);
        else
            built.panel->HidePanel(false);
        EXPECT_FLOAT_EQ(Seconds(built.content), each.content) << each.show;
        EXPECT_FLOAT_EQ(Seconds(built.panel->frame->titleLabel.Get()), each.content) << each.show;
        EXPECT_FLOAT_EQ(Seconds(built.cover), each.cover) << each.show;
        EXPECT_EQ(built.collider->get_enabled(), each.coverTouches) << each.show;
    }
}

TEST_F(PausePanelTest, OnlyTheCurrentPanelAnswersRefresh)
{
    Built current = MakePanel("Current", nullptr);
    Built other = MakePanel("Other", nullptr);
    // Both start hidden, so a content alpha of 1 can come from nothing but the refresh.
    current.panel->HidePanel(true);
    other.panel->HidePanel(true);
    PausePanel::SetCurrent(current.panel);
    current.panel->Refresh();
    other.panel->Refresh();
    EXPECT_FLOAT_EQ(current.content->get_alpha(), 1.0f);
    EXPECT_FLOAT_EQ(other.content->get_alpha(), 0.0f);
    EXPECT_TRUE(other.collider->get_enabled());
}

TEST_F(PausePanelTest, FramesUnderOneScrollViewShareItAndAFrameOutsideFindsNone)
{
    GameObject* row = fakehierarchy::Make("Row");
    auto* scroller = row->AddComponent<Quenmoor::UIScroller>();
    GameObject* container = fakehierarchy::Make("Container", row);
    Built first = MakePanel("First", container);
    Built second = MakePanel("Second", container);
    // Both panels hang under the same row, so the two lookups must lead to one view: it is kept in
    // the static and handed to the drag component on the second panel's cover too.
    ASSERT_TRUE(first.panel->frame->FindScroller());
    ASSERT_TRUE(second.panel->frame->FindScroller());
    EXPECT_EQ(PausePanelFrame::s_Scroller.Get(), scroller);
    EXPECT_EQ(second.cover->GetComponent<Quenmoor::DragScrollView>()->scrollView.Get(), scroller);

    // A frame outside any scroll view finds none.
    PausePanelFrame::s_Scroller = nullptr;
    // There is no parent above this panel and the shared view was cleared just before, so neither
    // place can supply a scroll view.
    Built alone = MakePanel("Alone", nullptr);
    EXPECT_FALSE(alone.panel->frame->FindScroller());
    EXPECT_EQ(alone.cover->GetComponent<Quenmoor::DragScrollView>()->scrollView.Get(), nullptr);
}

TEST_F(PausePanelTest, AMissingFramePrefabLeavesThePanelWithoutAFrame)
{
    GameObject* root = fakehierarchy::Make("NoFrame");
    auto* panel = root->AddComponent<PausePanel>();
    panel->framePrefabPath = ZSTR("UI/Pause/NoSuchFrame");
    // No resource is registered under that path. Initialize has to carry on with a null frame, and
    // the calls after it must cope with both the frame and the content missing.
    panel->Initialize();
    EXPECT_EQ(panel->frame.Get(), nullptr);
    panel->ShowPanel(false); // no content, no frame: nothing to fade, no fault
    panel->HidePanel(true);
}

} // namespace
