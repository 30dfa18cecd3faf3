// Fill bars, sliders and scroll bars over the real engine: stepped values
// and when they fire, clamping and non-numbers, the fill region and the
// hidden fill, the scroll handle's span, key steps, nested change lists
// and a pointer mapped through a collapsed widget.
#include "Game/UIKit/Interaction/UIFillBar.h"
#include "Game/UIKit/UI/UIAtlasSprite.h"
#include "Game/UIKit/UI/UILabel.h"
#include "Game/UIKit/UI/UILineList.h"
#include "Tests/Game/Engine/UIKit/UIKitEngineSuite.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{

namespace api = OrvexEngine;
using api::Vector4;
using Quenmoor::EventDelegate;
using Quenmoor::UIAtlasSprite;
using Quenmoor::UIFillBar;
using Quenmoor::UIScrollerBar;
using Quenmoor::UISliderBar;

// Builds bars with a fill widget, sets their values or sends them keys, and checks the stored
// value, the reported value, the fill's region and how often the change list ran. A new value is
// clamped and stored first, then rounded to a step when read, and the fill and the listeners
// follow the rounded result. The bar whose list is running is published through a static current
// pointer, which labels read and which keeps other bars from firing meanwhile.
class BarTest : public uikitengine::Suite
{
protected:
    // Makes a bar with a 100-unit fill as its child. The counter is attached last, so nothing
    // during construction is counted, and it is held by pointer, so the caller's int must outlive
    // every change to the bar.
    template <class Bar> Bar* MakeBar(const char* name, int* fires = nullptr)
    {
        api::GameObject* object = Make(name);
        auto* bar = object->AddComponent<Bar>();
        auto* fill = Make("Fill", object)->AddComponent<UIAtlasSprite>();
        fill->set_width(100);
        bar->set_fillWidget(fill);
        if (fires)
            EventDelegate::Add(bar->onValueChanged, EventDelegate::Callback::Create([fires] { ++*fires; }));
        return bar;
    }
};

TEST_F(BarTest, ASteppedBarRoundsToItsStepsAndFiresOnlyWhenTheSteppedValueChanges)
{
    int fires = 0;
    auto* bar = MakeBar<UIFillBar>("Steps", &fires);
    // Five steps leave four intervals, so the possible values are 0, 0.25, 0.5, 0.75 and 1. Here
    // 0.3 * 4 = 1.2 rounds to step 1, which is 0.25.
    bar->stepCount = 5;
    bar->set_value(0.3f);
    EXPECT_FLOAT_EQ(bar->get_value(), 0.25f);
    EXPECT_EQ(fires, 1);
    EXPECT_EQ(bar->get_fillWidget()->get_visibleRegion(), Vector4(0, 0, 0.25f, 1));
    // 0.35 * 4 = 1.4 still rounds to step 1: the raw value is stored, but listeners hear nothing
    // because the reported value has not moved.
    bar->set_value(0.35f);
    EXPECT_FLOAT_EQ(bar->storedValue, 0.35f);
    EXPECT_FLOAT_EQ(bar->get_value(), 0.25f);
    EXPECT_EQ(fires, 1);
    // 0.4 * 4 = 1.6 rounds to step 2, so the reported value jumps to 0.5 and the list runs.
    bar->set_value(0.4f);
    EXPECT_FLOAT_EQ(bar->get_value(), 0.5f);
    EXPECT_EQ(fires, 2);
    bar->set_value(0.4f);
    EXPECT_EQ(fires, 2);
}

TEST_F(BarTest, ValuesClampToTheUnitRangeAndANonNumberIsRefused)
{
    int fires = 0;
    auto* bar = MakeBar<UIFillBar>("Clamp", &fires);
    bar->set_value(-1.0f);
    EXPECT_FLOAT_EQ(bar->storedValue, 0.0f);
    bar->set_value(2.0f);
    EXPECT_FLOAT_EQ(bar->storedValue, 1.0f);
    EXPECT_EQ(fires, 2);
    // NaN fails every ordered comparison, so a clamp built on comparisons could let it through.
    // The bar has to keep its last good value and stay silent.
    bar->set_value(std::numeric_limits<float>::quiet_NaN());
    EXPECT_FLOAT_EQ(bar->storedValue, 1.0f);
    EXPECT_EQ(fires, 2);
}

TEST_F(BarTest, APlainFillBelowAThousandthIsDrawnWithItsRegionThenHidden)
{
    struct Case
    {
        float value;
        bool shown;
    };
    // The limit itself counts as visible: 0.001 is shown and only smaller values are hidden. The
    // region is written in both cases.
    for (const Case& c : {Case{0.0005f, false}, Case{0.001f, true}})
    {
        auto* bar = MakeBar<UIFillBar>("Thin");
        bar->set_value(c.value);
        EXPECT_EQ(bar->get_fillWidget()->get_visibleRegion(), Vector4(0, 0, c.value, 1)) << c.value;
        EXPECT_EQ(bar->get_fillWidget()->get_enabled(), c.shown) << c.value;
    }
}

TEST_F(BarTest, AFilledSpriteTakesTheBarsDirectionAndAmount)
{
    auto* bar = MakeBar<UIFillBar>("Filled");
    auto* sprite = static_cast<UIAtlasSprite*>(bar->get_fillWidget());
    sprite->set_type(Quenmoor::SpriteType::Filled);
    // Starts on the other axis, so the Vertical result below can only come from the bar.
    sprite->set_fillDirection(Quenmoor::FillDirection::Horizontal);
    // FromTop becomes two settings on the sprite, a vertical axis and an inverted fill. The amount
    // then goes to fillAmount.
    bar->set_fillDirection(Quenmoor::FillStart::FromTop);
    bar->set_value(0.4f);
    EXPECT_EQ(sprite->get_fillDirection(), Quenmoor::FillDirection::Vertical);
    EXPECT_TRUE(sprite->get_invert());
    EXPECT_FLOAT_EQ(sprite->get_fillAmount(), 0.4f);
}

TEST_F(BarTest, AScrollHandleSpansItsFractionAroundTheValue)
{
    auto* bar = MakeBar<UIScrollerBar>("Scroll");
    // No span has been set yet, and the handle covers the whole track wherever the value lies.
    for (float v : {0.0f, 0.5f, 1.0f})
    {
        bar->set_value(v);
        bar->Refresh();
        EXPECT_EQ(bar->get_fillWidget()->get_visibleRegion(), Vector4(0, 0, 1, 1)) << v;
    }
    bar->set_value(0.5f);
    // A handle 0.2 long around 0.5 runs from 0.5 - 0.1 to 0.5 + 0.1.
    bar->set_spanFraction(0.2f);
    const Vector4 region = bar->get_fillWidget()->get_visibleRegion();
    EXPECT_NEAR(region.x, 0.4f, 1e-6f);
    EXPECT_NEAR(region.z, 0.6f, 1e-6f);
}

TEST_F(BarTest, KeysStepAContinuousSliderByAnEighthInTheFillsDirection)
{
    auto* slider = MakeBar<UISliderBar>("Keys");
    slider->set_value(0.5f);
    slider->OnKeyPressed(api::KeyCode::RightArrow);
    EXPECT_FLOAT_EQ(slider->get_value(), 0.625f);
    // The slider fills sideways here, so a vertical key leaves the value alone.
    slider->OnKeyPressed(api::KeyCode::UpArrow);
    EXPECT_FLOAT_EQ(slider->get_value(), 0.625f);
    // From the top, the fill grows downwards, so Down now adds the eighth: 0.625 + 0.125 = 0.75.
    slider->set_fillDirection(Quenmoor::FillStart::FromTop);
    slider->OnKeyPressed(api::KeyCode::DownArrow);
    EXPECT_FLOAT_EQ(slider->get_value(), 0.75f);
    // Three steps move by a half: 0.75 down to 0.25, which rounds to the
    // even step 0.
    slider->stepCount = 3;
    slider->OnKeyPressed(api::KeyCode::UpArrow);
    EXPECT_FLOAT_EQ(slider->storedValue, 0.25f);
    EXPECT_FLOAT_EQ(slider->get_value(), 0.0f);
}

TEST_F(BarTest, WhileOneBarsChangeListRunsAnotherBarChangesWithoutFiring)
{
    int otherFires = 0;
    auto* other = MakeBar<UIFillBar>("Other", &otherFires);
    auto* bar = MakeBar<UIFillBar>("First");
    UIFillBar* seen = nullptr;
    EventDelegate::Add(bar->onValueChanged, EventDelegate::Callback::Create(
                                                [&]
                                                {
                                                    // The current bar is set only while its list runs,
                                                    // so it has to be read inside the callback.
                                                    seen = UIFillBar::get_current();
                                                    other->set_value(0.2f);
                                                }));
    bar->set_value(0.5f);
    EXPECT_EQ(seen, bar);
    // Only the notification is dropped. The other bar still takes its new value.
    EXPECT_FLOAT_EQ(other->get_value(), 0.2f);
    EXPECT_EQ(otherFires, 0);
    EXPECT_EQ(UIFillBar::get_current(), nullptr);
}

// A fill widget collapsed to no width divided the pointer's offset by zero
// and moved the slider to an end.
TEST_F(BarTest, APointerMappedThroughACollapsedFillKeepsTheValue)
{
    auto* slider = MakeBar<UISliderBar>("Collapsed");
    slider->set_value(0.3f);
    // Written straight to the field to force the degenerate width.
    slider->get_fillWidget()->width = 0;
    const float mapped = slider->ValueAtLocalPoint(api::Vector2(40, 0));
    EXPECT_FLOAT_EQ(mapped, 0.3f);
    slider->get_fillWidget()->width = 100;
    // Local x = 0 is the middle of the restored 100-unit fill, hence 0.5. Getting something other
    // than 0.3 shows that mapping works again and does not just return the old value.
    EXPECT_NEAR(slider->ValueAtLocalPoint(api::Vector2(0, 0)), 0.5f, 1e-6f);
}

TEST_F(BarTest, ALabelShowsTheBarWhoseChangeListRunsAndALineListFollowsAScrollBarsHandle)
{
    auto* bar = MakeBar<UIFillBar>("Shown");
    auto* label = Make("Readout", bar->get_gameObject())->AddComponent<Quenmoor::UILabel>();
    // The label has no link to the bar. It asks for the current one, so this call has to come from
    // within a change list.
    EventDelegate::Add(bar->onValueChanged, EventDelegate::Callback::Create([label] { label->ShowCurrentBarValue(); }));
    bar->set_value(0.25f);
    EXPECT_EQ(label->get_text()->ToUtf8(), "0.25");

    // A line list sizes its scroll bar's handle to the visible share and
    // follows the handle through the bar's change list.
    auto* scroller = MakeBar<UIScrollerBar>("Scroller");
    auto* list = scroller->get_gameObject()->AddComponent<Quenmoor::UILineList>();
    list->scrollBar = scroller;
    // Called by hand because no frame runs here, and only after scrollBar is assigned, since this
    // is where the list hooks onto its bar.
    list->Start();
    int heard = 0;
    // Attached after Start, so changes made while hooking up are not counted.
    EventDelegate::Add(scroller->onValueChanged, EventDelegate::Callback::Create([&heard] { ++heard; }));
    scroller->set_value(0.5f);
    EXPECT_EQ(heard, 1);
    EXPECT_FLOAT_EQ(list->get_scrollValue(), 0.5f);
}

} // namespace
