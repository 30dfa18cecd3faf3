// Toggles and their groups, sliders and scroll bars.
#include "Tests/ScriptingAPI/UI/Controls/SelectableTestSupport.h"

#include "ScriptingAPI/UI/Controls/CanvasImage.h"
#include "ScriptingAPI/UI/Controls/Scrollbar.h"
#include "ScriptingAPI/UI/Controls/Slider.h"
#include "ScriptingAPI/UI/Controls/Toggle.h"

#include "Runtime/ScriptingSerialization/TransferScriptFields.h"
#include "Runtime/Serialization/Transfer/MemoryCaches.h"
#include "Runtime/Serialization/Transfer/StreamReadTransfer.h"
#include "Runtime/Serialization/Transfer/StreamWriteTransfer.h"

#include "Platform/ScriptRuntime/System/Exception.h"

#include <gtest/gtest.h>

namespace selectabletest
{
namespace
{
using api::Scrollbar;
using api::Selectable;
using api::Slider;
using api::Toggle;
using api::ToggleGroup;
using Strings = std::vector<std::string>;

std::vector<std::string>& Heard()
{
    static std::vector<std::string> s_Heard;
    return s_Heard;
}
template <int N> void HeardToggle(bool on) { Heard().push_back(std::to_string(N) + (on ? " on" : " off")); }
void HeardValue(float value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", value);
    Heard().push_back(text);
}

class ValueControlTest : public SelectablesTest
{
protected:
    void SetUp() override
    {
        SelectablesTest::SetUp();
        Heard().clear();
    }
    // A toggle with a check graphic child, in the group.
    template <int N> Toggle* NewToggle(ToggleGroup* group)
    {
        Toggle* toggle = NewControl<Toggle>(("toggle " + std::to_string(N)).c_str());
        toggle->graphic = NewGraphic<api::Graphic>("check", &GameObjectOf(toggle));
        toggle->set_group(group);
        toggle->onValueChanged->AddListener(api::ToggleValueEvent::Callback::Bind(&HeardToggle<N>));
        return toggle;
    }
    static float CheckAlpha(Toggle* toggle) { return toggle->graphic->get_attachedCanvasRenderer()->GetColor().a; }
};

// --- toggles

TEST_F(ValueControlTest, AGroupWithoutSwitchOffKeepsExactlyOneOn)
{
    ToggleGroup* group = AddScript<ToggleGroup>(*NewRect("group", canvas));
    Toggle* first = NewToggle<1>(group);
    Toggle* second = NewToggle<2>(group);
    first->set_isOn(true);
    EXPECT_EQ(Heard(), (Strings{"1 on"}));
    Heard().clear();

    second->set_isOn(true);
    EXPECT_FALSE(first->get_isOn());
    EXPECT_EQ(Heard(), (Strings{"1 off", "2 on"}));
    Heard().clear();

    second->HandleClick(Pointer());
    EXPECT_TRUE(second->get_isOn());
    EXPECT_EQ(Heard(), (Strings{"2 on"}));
    Heard().clear();

    second->set_isOn(true);
    EXPECT_TRUE(Heard().empty());

    group->SetAllTogglesOff();
    EXPECT_FALSE(first->get_isOn());
    EXPECT_FALSE(second->get_isOn());
    EXPECT_FALSE(group->get_allowSwitchOff());
}

TEST_F(ValueControlTest, WithSwitchOffTheOnlyOnToggleTurnsOff)
{
    ToggleGroup* group = AddScript<ToggleGroup>(*NewRect("group", canvas));
    group->set_allowSwitchOff(true);
    Toggle* only = NewToggle<1>(group);
    only->HandleClick(Pointer());
    only->HandleClick(Pointer());
    EXPECT_FALSE(only->get_isOn());
    EXPECT_EQ(Heard(), (Strings{"1 on", "1 off"}));
    only->HandleClick(Pointer(api::PointerButton::Right));
    EXPECT_FALSE(only->get_isOn());
}

TEST_F(ValueControlTest, ADisabledToggleLeavesTheListKeepsItsGroupAndOnReturnSwitchesTheOthersOff)
{
    ToggleGroup* group = AddScript<ToggleGroup>(*NewRect("group", canvas));
    Toggle* first = NewToggle<1>(group);
    Toggle* second = NewToggle<2>(group);
    first->set_isOn(true);
    second->set_enabled(false);
    EXPECT_EQ(group->get_registeredToggles()->Count(), 1);
    EXPECT_EQ(second->get_group(), group);
    second->set_isOn(true); // outside the group while disabled
    EXPECT_TRUE(first->get_isOn());
    Heard().clear();
    second->set_enabled(true);
    EXPECT_EQ(group->get_registeredToggles()->Count(), 2);
    EXPECT_FALSE(first->get_isOn());
    EXPECT_EQ(Heard(), (Strings{"1 off"}));
}

TEST_F(ValueControlTest, NotifyingAnUnregisteredToggleRaisesAndSwitchesNothing)
{
    ToggleGroup* group = AddScript<ToggleGroup>(*NewRect("group", canvas));
    Toggle* member = NewToggle<1>(group);
    member->set_isOn(true);
    Toggle* stranger = NewToggle<2>(nullptr);
    Heard().clear();
    try
    {
        group->NotifyToggleOn(stranger);
        ADD_FAILURE() << "no error";
    }
    catch (const zelkor::Thrown<System::ArgumentException>& error)
    {
        const std::string message = error.Exception()->get_Message()->ToUtf8();
        EXPECT_NE(message.find("toggle 2"), std::string::npos) << message;
        EXPECT_NE(message.find("group"), std::string::npos) << message;
    }
    EXPECT_TRUE(member->get_isOn());
    EXPECT_TRUE(Heard().empty());
}

TEST_F(ValueControlTest, TransitionNoneSnapsTheCheckAndFadeTakesATenthOfASecond)
{
    Toggle* snapping = NewToggle<1>(nullptr);
    snapping->toggleTransition = api::ToggleTransition::None;
    Toggle* fading = NewToggle<2>(nullptr);
    ASSERT_EQ(CheckAlpha(snapping), 0.0f);
    Frame(); // frames of 1/60 s from here on
    snapping->set_isOn(true);
    fading->set_isOn(true);
    Frame(); // the zero-length fade lands on its first step
    EXPECT_EQ(CheckAlpha(snapping), 1.0f);
    EXPECT_GT(CheckAlpha(fading), 0.0f);
    EXPECT_LT(CheckAlpha(fading), 1.0f);
    for (int i = 0; i < 6; ++i)
        Frame();
    EXPECT_EQ(CheckAlpha(fading), 1.0f);
}

// --- sliders

class SliderTest : public ValueControlTest
{
protected:
    // A 200 x 20 slider with a fill area and a handle area of its size.
    Slider* NewSlider(bool withHandle = true)
    {
        Slider* slider = NewBareControl<Slider>("slider", nullptr, 200, 20);
        GameObject* root = &GameObjectOf(slider);
        fill = NewRect("fill", NewRect("fill area", root, 200, 20), 0, 0);
        slider->set_fillRect(ScriptRect(fill));
        if (withHandle)
        {
            handle = NewRect("handle", NewRect("handle area", root, 200, 20), 20, 0);
            slider->set_handleRect(ScriptRect(handle));
        }
        slider->get_onValueChanged()->AddListener(api::SliderValueEvent::Callback::Bind(&HeardValue));
        return slider;
    }
    // The screen point of x along the slider (0 at its centre): the overlay
    // canvas maps world to screen one to one.
    api::Vector2 AlongSlider(Slider* slider, float x)
    {
        api::Vector3 world = slider->get_transform()->TransformPoint(api::Vector3(x, 0, 0));
        return api::Vector2(world.x, world.y);
    }
    GameObject* fill = nullptr;
    GameObject* handle = nullptr;
};

TEST_F(SliderTest, WholeNumbersRoundHalvesToEvenAndClamp)
{
    Slider* slider = NewSlider();
    slider->set_maxValue(10);
    slider->set_wholeNumbers(true);
    struct Case
    {
        float set;
        float stored;
    };
    for (Case c : {Case{2.5f, 2}, Case{3.5f, 4}, Case{12, 10}, Case{-3, 0}})
    {
        slider->set_value(c.set);
        EXPECT_EQ(slider->get_value(), c.stored) << c.set;
    }
    EXPECT_EQ(slider->get_stepSize(), 1.0f);
}

TEST_F(SliderTest, MovesStepAlongTheAxisAndTheSameValueIsSilent)
{
    Slider* slider = NewSlider();
    slider->OnMove(Move(api::MoveDirection::Right));
    EXPECT_NEAR(slider->get_value(), 0.1f, 1e-6f);
    slider->set_value(slider->get_value());
    EXPECT_EQ(Heard(), (Strings{"0.10"}));
    slider->set_direction(api::SliderDirection::RightToLeft);
    slider->OnMove(Move(api::MoveDirection::Right));
    EXPECT_NEAR(slider->get_value(), 0.0f, 1e-6f);

    // Vertical with automatic navigation: left and right navigate instead.
    slider->set_direction(api::SliderDirection::BottomToTop);
    Selectable* neighbour = NewControl<Selectable>("neighbour", nullptr, 10, 10);
    RectOfComponent(neighbour).SetAnchoredPosition(Vector2f(300, 0));
    slider->OnMove(Move(api::MoveDirection::Right));
    EXPECT_NEAR(slider->get_value(), 0.0f, 1e-6f);
    EXPECT_EQ(system->get_currentSelectedGameObject(), neighbour->get_gameObject());
}

TEST_F(SliderTest, TheFillAndHandleAnchors)
{
    Slider* slider = NewSlider();
    slider->set_minValue(3);
    slider->set_maxValue(3);
    slider->set_value(3);
    EXPECT_EQ(slider->get_normalizedValue(), 0.0f);
    EXPECT_EQ(RectOf(*fill).GetAnchorMax().x, 0.0f);

    slider->set_maxValue(4);
    slider->set_direction(api::SliderDirection::TopToBottom);
    slider->set_normalizedValue(0.25f);
    EXPECT_FLOAT_EQ(RectOf(*fill).GetAnchorMin().y, 0.75f);
    EXPECT_FLOAT_EQ(RectOf(*fill).GetAnchorMax().y, 1.0f);
    EXPECT_FLOAT_EQ(RectOf(*handle).GetAnchorMin().y, 0.75f);
    EXPECT_FLOAT_EQ(RectOf(*handle).GetAnchorMax().y, 0.75f);
}

TEST_F(SliderTest, AFilledFillImageFollowsByItsPortionAndKeepsItsAnchors)
{
    Slider* slider = NewSlider(false);
    api::CanvasImage* image = AddScript<api::CanvasImage>(*fill);
    image->set_drawMode(api::ImageDrawMode::Filled);
    // The slider finds its fill graphic when it is given the fill rect.
    slider->set_fillRect(nullptr);
    slider->set_fillRect(ScriptRect(fill));
    slider->set_value(0.25f);
    EXPECT_FLOAT_EQ(image->get_fillPortion(), 0.25f);
    EXPECT_EQ(RectOf(*fill).GetAnchorMax().x, 1.0f);

    // A stretched image is sized by its anchors instead.
    image->set_drawMode(api::ImageDrawMode::Stretched);
    slider->set_value(0.5f);
    EXPECT_FLOAT_EQ(image->get_fillPortion(), 0.25f);
    EXPECT_FLOAT_EQ(RectOf(*fill).GetAnchorMax().x, 0.5f);
}

TEST_F(SliderTest, APressOffTheHandleJumpsAndOnTheHandleKeepsItsOffset)
{
    Slider* slider = NewSlider();
    // The handle sits at the left end (x -100) at value 0.
    api::PointerEventRecord* pointer = Pointer();
    pointer->screenPosition = AlongSlider(slider, 50);
    slider->OnPointerDown(pointer);
    EXPECT_FLOAT_EQ(slider->get_value(), 0.75f);

    slider->set_value(0);
    pointer->screenPosition = AlongSlider(slider, -95);
    slider->OnPointerDown(pointer);
    EXPECT_EQ(slider->get_value(), 0.0f);
    pointer->screenPosition = AlongSlider(slider, 5);
    slider->HandleDrag(pointer);
    EXPECT_FLOAT_EQ(slider->get_value(), 0.5f);

    // Nothing to press in without containers, and a zero-width one is refused.
    Slider* bare = NewBareControl<Slider>("bare", nullptr, 200, 20);
    pointer->screenPosition = AlongSlider(bare, 50);
    bare->OnPointerDown(pointer);
    EXPECT_EQ(bare->get_value(), 0.0f);
    RectOf(*handle->GetTransform()->GetParent()->GetGameObjectPtr()).SetSizeDelta(Vector2f(0, 20));
    slider->HandleDrag(pointer);
    EXPECT_FLOAT_EQ(slider->get_value(), 0.5f);
}

TEST_F(SliderTest, LoadedNonsenseIsRepaired)
{
    Slider* slider = NewSlider();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    slider->set_minValue(nan);
    slider->set_maxValue(nan);
    slider->set_direction(static_cast<api::SliderDirection>(9));
    slider->RepairLoadedFields();
    EXPECT_EQ(slider->get_minValue(), 0.0f);
    EXPECT_EQ(slider->get_maxValue(), 1.0f);
    EXPECT_EQ(slider->get_direction(), api::SliderDirection::LeftToRight);
}

// --- scroll bars

class ScrollbarTest : public ValueControlTest
{
protected:
    Scrollbar* NewBar(api::ScrollbarDirection direction, float width, float height)
    {
        Scrollbar* bar = NewBareControl<Scrollbar>("bar", nullptr, width, height);
        handle = NewRect("handle", NewRect("sliding area", &GameObjectOf(bar), width, height), 0, 0);
        bar->set_direction(direction);
        bar->set_handleRect(ScriptRect(handle));
        bar->get_onValueChanged()->AddListener(api::ScrollbarValueEvent::Callback::Bind(&HeardValue));
        return bar;
    }
    GameObject* handle = nullptr;
};

TEST_F(ScrollbarTest, StepsReadHalvesToEvenAndTheStoredValueDecidesAChange)
{
    Scrollbar* bar = NewBar(api::ScrollbarDirection::LeftToRight, 200, 20);
    bar->set_numberOfSteps(5);
    struct Case
    {
        float stored;
        float read;
    };
    for (Case c : {Case{0.3f, 0.25f}, Case{0.375f, 0.5f}, Case{0.625f, 0.5f}})
    {
        bar->set_value(c.stored);
        EXPECT_EQ(bar->get_value(), c.read) << c.stored;
    }
    bar->set_value(0.3f);
    RectOf(*handle).SetAnchorMin(Vector2f(0.9f, 0));
    Heard().clear();
    bar->set_value(0.25f); // stored 0.3 against stepped 0.25
    EXPECT_EQ(Heard(), (Strings{"0.25"}));
    EXPECT_FLOAT_EQ(RectOf(*handle).GetAnchorMin().x, 0.2f);
    Heard().clear();
    RectOf(*handle).SetAnchorMin(Vector2f(0.9f, 0));
    bar->set_value(0.3f); // stored 0.25 against stepped 0.25
    EXPECT_TRUE(Heard().empty());
    EXPECT_FLOAT_EQ(RectOf(*handle).GetAnchorMin().x, 0.9f);
    bar->set_numberOfSteps(0);
    EXPECT_FLOAT_EQ(bar->get_value(), 0.3f);
}

TEST_F(ScrollbarTest, TopToBottomAtZeroPutsTheHandleAtTheTop)
{
    Scrollbar* bar = NewBar(api::ScrollbarDirection::TopToBottom, 20, 200);
    bar->set_size(0.3f);
    EXPECT_FLOAT_EQ(RectOf(*handle).GetAnchorMin().y, 0.7f);
    EXPECT_FLOAT_EQ(RectOf(*handle).GetAnchorMax().y, 1.0f);
    bar->set_size(7);
    EXPECT_EQ(bar->get_size(), 1.0f);
}

TEST_F(ScrollbarTest, HoldingBelowTheHandlePagesDownEachFrameUntilItReachesThePointer)
{
    Scrollbar* bar = NewBar(api::ScrollbarDirection::BottomToTop, 20, 200);
    bar->set_value(1);
    Heard().clear();
    api::PointerEventRecord* pointer = Pointer();
    api::Vector3 low = bar->get_transform()->TransformPoint(api::Vector3(0, -90, 0));
    pointer->screenPosition = api::Vector2(low.x, low.y);
    bar->OnPointerDown(pointer);
    for (int i = 0; i < 8; ++i)
        Frame();
    EXPECT_EQ(Heard(), (Strings{"0.80", "0.60", "0.40", "0.20", "0.00"}));
    EXPECT_TRUE(bar->get_repeatingClicks());
    bar->OnPointerUp(pointer);
    EXPECT_FALSE(bar->get_repeatingClicks());
}

TEST_F(ScrollbarTest, MovesAlongTheBarChangeTheValueUnlessAnExplicitNeighbourWaits)
{
    Scrollbar* bar = NewBar(api::ScrollbarDirection::LeftToRight, 200, 20);
    Selectable* left = NewControl<Selectable>("left", nullptr, 10, 10);
    RectOfComponent(left).SetAnchoredPosition(Vector2f(-300, 0));
    bar->set_value(0.5f);
    bar->OnMove(Move(api::MoveDirection::Left));
    EXPECT_FLOAT_EQ(bar->get_value(), 0.4f);
    EXPECT_EQ(system->get_currentSelectedGameObject(), nullptr);

    api::Navigation navigation = api::Navigation::get_defaultNavigation();
    navigation.m_Mode = api::NavigationMode::Explicit;
    navigation.m_SelectOnLeft = left;
    bar->set_navigation(navigation);
    bar->OnMove(Move(api::MoveDirection::Left));
    EXPECT_FLOAT_EQ(bar->get_value(), 0.4f);
    EXPECT_EQ(system->get_currentSelectedGameObject(), left->get_gameObject());
}

TEST_F(ScrollbarTest, ADragNeedsRoomForTheHandleAndLoadedNonsenseIsRepaired)
{
    Scrollbar* bar = NewBar(api::ScrollbarDirection::LeftToRight, 200, 20);
    bar->set_size(1);
    api::PointerEventRecord* pointer = Pointer();
    api::Vector3 at = bar->get_transform()->TransformPoint(api::Vector3(50, 0, 0));
    pointer->screenPosition = api::Vector2(at.x, at.y);
    bar->HandleDragStart(pointer);
    bar->HandleDrag(pointer);
    EXPECT_EQ(bar->get_value(), 0.0f);
    bar->set_size(0);
    bar->HandleDragStart(pointer);
    bar->HandleDrag(pointer);
    EXPECT_FLOAT_EQ(bar->get_value(), 0.75f);

}

TEST_F(ScrollbarTest, LoadedNonsenseIsRepairedBeforeUse)
{
    Scrollbar* bar = NewBar(api::ScrollbarDirection::LeftToRight, 200, 20);
    bar->set_numberOfSteps(-4);
    bar->set_direction(static_cast<api::ScrollbarDirection>(-1));
    bar->set_value(std::numeric_limits<float>::quiet_NaN());
    bar->set_transition(static_cast<api::SelectableTransition>(12));
    api::Navigation navigation = api::Navigation::get_defaultNavigation();
    navigation.m_Mode = static_cast<api::NavigationMode>(-2);
    bar->set_navigation(navigation);

    // Stored and read back the way scene data loads, into a fresh bar.
    dynamic_array<uint8_t> bytes;
    MemoryCacheWriter sink(bytes);
    StreamWriteTransfer write(0);
    write.GetCachedWriter().InitWrite(sink);
    TransferScriptFields(write, ToScripting(bar), zelkor::ClassOf<Scrollbar>(), nullptr);
    write.GetCachedWriter().CompleteWriting();
    Scrollbar* loaded = NewBar(api::ScrollbarDirection::BottomToTop, 200, 20);
    MemoryCacheReader source(bytes);
    StreamReadTransfer read(0, kMemDefault);
    read.GetCachedReader().InitRead(source, 0, bytes.size());
    TransferScriptFields(read, ToScripting(loaded), zelkor::ClassOf<Scrollbar>(), nullptr);
    read.GetCachedReader().EndRead();

    EXPECT_EQ(loaded->get_numberOfSteps(), 0);
    EXPECT_EQ(loaded->get_direction(), api::ScrollbarDirection::LeftToRight);
    EXPECT_EQ(loaded->get_value(), 0.0f);
    EXPECT_EQ(loaded->get_transition(), api::SelectableTransition::ColorTint);
    EXPECT_EQ(loaded->get_navigation().m_Mode, api::NavigationMode::Automatic);
}

} // namespace
} // namespace selectabletest
