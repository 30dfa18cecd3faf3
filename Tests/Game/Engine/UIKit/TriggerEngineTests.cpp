// Event triggers, forwarding and the image button over the real engine:
// nested trigger lists, forwarding without a target, sprite names the
// atlas lacks and switching the image button off with and without a
// collider.
#include "Game/UIKit/Interaction/EventTrigger.h"
#include "Game/UIKit/UI/UIAtlasSprite.h"
#include "ScriptingAPI/Physics/Physics.h"
#include "Tests/Game/Engine/UIKit/SpriteEngineSupport.h"

#include <gtest/gtest.h>

namespace
{

namespace api = OrvexEngine;
using Quenmoor::EventDelegate;
using Quenmoor::EventTrigger;
using Quenmoor::ImageButton;
using Quenmoor::UIAtlasSprite;

class TriggerTest : public spriteengine::Suite
{
protected:
    // The counter is captured by reference, so it has to outlive every message sent to the
    // trigger.
    static void Count(EventDelegate::EntryList* list, int& runs)
    {
        EventDelegate::Add(list, EventDelegate::Callback::Create([&runs] { ++runs; }));
    }
    // An image button over a sprite of an atlas that holds "rest", "hover"
    // and "off" but no "press".
    ImageButton* Image(const char* name, bool collider)
    {
        Quenmoor::UIAtlas* atlas =
            Atlas("Atlas", 64, 64,
                  {spriteengine::Record("rest", 0, 0, 8, 8), spriteengine::Record("hover", 8, 0, 8, 8),
                   spriteengine::Record("off", 16, 0, 8, 8)});
        api::GameObject* object = Make(name);
        // Inactive while it is built, so that the button finds its collider, sprite and names in
        // place when it is activated.
        object->SetActive(false);
        // The collider decides whether the button can be interactive at all.
        if (collider)
            object->AddComponent<api::BoxCollider>();
        auto* sprite = object->AddComponent<UIAtlasSprite>();
        sprite->set_atlas(atlas);
        sprite->set_spriteName(ZSTR("rest"));
        auto* button = object->AddComponent<ImageButton>();
        button->snapToPixels = false;
        button->restName = ZSTR("rest");
        button->hoverName = ZSTR("hover");
        button->pressName = ZSTR("press");
        button->inactiveName = ZSTR("off");
        object->SetActive(true);
        return button;
    }
    static std::string Shown(ImageButton* button) { return button->spriteTarget->get_spriteName()->ToUtf8(); }
};

TEST_F(TriggerTest, ATriggerCallbackCausingAnotherTriggersMessageRunsNothingThere)
{
    auto* first = Make("First")->AddComponent<EventTrigger>();
    auto* second = Make("Second")->AddComponent<EventTrigger>();
    int secondRuns = 0;
    EventTrigger* seen = nullptr;
    Count(second->onClickEvent, secondRuns);
    Count(second->onHoverEnter, secondRuns);
    EventDelegate::Add(first->onClickEvent, EventDelegate::Callback::Create(
                                                [&]
                                                {
                                                    // The first trigger is still running its list, so
                                                    // both messages to the second are dropped. They are
                                                    // not queued either: the count is still 0 once the
                                                    // first has finished.
                                                    seen = EventTrigger::get_current();
                                                    second->OnClicked();
                                                    second->OnHovered(true);
                                                }));
    first->OnClicked();
    EXPECT_EQ(seen, first);
    EXPECT_EQ(secondRuns, 0);
    EXPECT_EQ(EventTrigger::get_current(), nullptr);
    // Outside a callback the same message does run. Leaving again adds nothing, as the counter
    // hangs on the enter list and not on the exit.
    second->OnHovered(true);
    second->OnHovered(false);
    EXPECT_EQ(secondRuns, 1);
}

TEST_F(TriggerTest, ForwardingWithoutATargetSendsNothingAndWithOneSendsOnlyTheFlaggedMessages)
{
    auto* forward = Make("Forward")->AddComponent<Quenmoor::ForwardEvents>();
    auto* target = Make("Target")->AddComponent<EventTrigger>();
    int clicks = 0;
    int hovers = 0;
    Count(target->onClickEvent, clicks);
    Count(target->onHoverEnter, hovers);
    // With every flag set, the missing target alone accounts for nothing being sent.
    forward->forwardHover = forward->forwardPress = forward->forwardClick = forward->forwardDoubleClick = true;
    forward->forwardSelect = forward->forwardDrag = forward->forwardDrop = forward->forwardSubmit = true;
    forward->forwardScroll = true;
    forward->OnClicked();
    forward->OnHovered(true);
    EXPECT_EQ(clicks + hovers, 0);
    // One click is counted from here on, so the click sent without a target was lost and not kept
    // for later.
    forward->forwardTarget = target->get_gameObject();
    forward->forwardHover = false;
    forward->OnClicked();
    forward->OnHovered(true);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(hovers, 0);
    forward->forwardHover = true;
    forward->OnHovered(true);
    EXPECT_EQ(hovers, 1);
}

TEST_F(TriggerTest, AnImageButtonKeepsItsSpriteForANameTheAtlasLacks)
{
    ImageButton* button = Image("Image", true);
    button->OnHovered(true);
    EXPECT_EQ(Shown(button), "hover");
    // The atlas has no "press", so the sprite stays on "hover" and is not blanked.
    button->OnTouchPressed(true);
    EXPECT_EQ(Shown(button), "hover");
    button->OnTouchPressed(false);
    // No OnHovered(false) was sent, yet the release shows "rest": the earlier hover message does
    // not decide the sprite.
    EXPECT_EQ(Shown(button), "rest");
}

TEST_F(TriggerTest, SwitchingAnImageButtonOffShowsItsInactiveSpriteAtOnceButWithoutAColliderDoesNothing)
{
    ImageButton* button = Image("Switched", true);
    // The sprite is checked without a frame in between, so the change has to happen within the
    // call.
    button->set_interactive(false);
    EXPECT_EQ(Shown(button), "off");
    EXPECT_FALSE(button->get_interactive());
    button->set_interactive(true);
    EXPECT_EQ(Shown(button), "rest");

    // Without a collider the button counts as not interactive and shows "off" as soon as it is
    // activated.
    ImageButton* loose = Image("Loose", false);
    EXPECT_EQ(Shown(loose), "off");
    // Put back to "rest" by hand, so that a sprite change made by set_interactive would be
    // noticed.
    loose->spriteTarget->set_spriteName(ZSTR("rest"));
    loose->set_interactive(false);
    EXPECT_EQ(Shown(loose), "rest");
}

} // namespace
