// The tooltip over the real engine: shown beside the pointer and kept on
// screen, hidden by an empty text or a new hovered object, faded on the
// unscaled clock to a snap at the end.
#include "Game/UIKit/UI/UIAtlasSprite.h"
#include "Game/UIKit/UI/UICamera.h"
#include "Game/UIKit/UI/UILabel.h"
#include "Game/UIKit/UI/UIPanel.h"
#include "Game/UIKit/UI/UITooltip.h"
#include "Runtime/Platform/iOS/ScreenManagerIPhone.h"
#include "Runtime/Textures/ScreenManager.h"
#include "ScriptingAPI/Core/Time.h"
#include "ScriptingAPI/Graphics/Graphics.h"
#include "Tests/Game/Engine/UIKit/UIKitEngineSuite.h"

#include <gtest/gtest.h>

namespace
{

namespace api = OrvexEngine;
using Quenmoor::UITooltip;

class TooltipTest : public uikitengine::Suite
{
protected:
    void SetUp() override
    {
        Suite::SetUp();
        screenWidth = GetScreenManager().GetWidth();
        screenHeight = GetScreenManager().GetHeight();
        SetCurrentRenderingSize(800, 600);
        Quenmoor::UICamera::hoverTarget = nullptr;
        Quenmoor::UICamera::lastPointerPosition = api::Vector2(0, 0);
        // Under a panel of its own: the widgets outside every panel would
        // make a UI root whose event camera polls the pointer in Frame() and
        // hovers whatever lies under the mouse an earlier test left behind.
        api::GameObject* holder = Make("Panel");
        holder->AddComponent<Quenmoor::UIPanel>();
        api::GameObject* object = Make("Tooltip", holder);
        tooltip = object->AddComponent<UITooltip>();
        label = Make("Label", object)->AddComponent<Quenmoor::UILabel>();
        background = Make("Background", object)->AddComponent<Quenmoor::UIAtlasSprite>();
        tooltip->text = label;
        tooltip->background = background;
        hovered = Make("Button");
        Quenmoor::UICamera::hoverTarget = hovered;
        // Without a font the label keeps the printed size it is given.
        label->measuredSize = api::Vector2(100, 20);
        Frame();
        ASSERT_EQ(Quenmoor::UICamera::hoverTarget, hovered) << "an event camera polled the pointer";
        // Seen by no camera: placed in screen pixels about the centre.
        tooltip->uiCamera = nullptr;
    }
    void TearDown() override
    {
        Quenmoor::UICamera::hoverTarget = nullptr;
        Quenmoor::UICamera::lastPointerPosition = api::Vector2(0, 0);
        api::Time::set_timeScale(1.0f);
        SetCurrentRenderingSize(screenWidth, screenHeight);
        Suite::TearDown();
    }

    UITooltip* tooltip = nullptr;
    Quenmoor::UILabel* label = nullptr;
    Quenmoor::UIAtlasSprite* background = nullptr;
    api::GameObject* hovered = nullptr;
    int screenWidth = 0;
    int screenHeight = 0;
};

TEST_F(TooltipTest, ShowingATextSetsItBesideThePointerAndAnEmptyTextHidesIt)
{
    const float width = float(api::Screen::get_width());
    const float height = float(api::Screen::get_height());
    ASSERT_GT(width, 200.0f);
    Quenmoor::UICamera::lastPointerPosition = api::Vector2(50, height - 50);
    UITooltip::Show(ZSTR("Jump"));
    EXPECT_TRUE(UITooltip::get_isVisible());
    EXPECT_STREQ(label->get_text()->ToUtf8().c_str(), "Jump");
    EXPECT_EQ(tooltip->hoverObject.Get(), hovered);
    EXPECT_EQ(background->get_width(), 100);
    EXPECT_EQ(background->get_height(), 20);
    EXPECT_FLOAT_EQ(tooltip->restPosition.x, 50 - width * 0.5f);
    EXPECT_FLOAT_EQ(tooltip->restPosition.y, height * 0.5f - 50);

    UITooltip::Show(ZSTR(""));
    EXPECT_FALSE(UITooltip::get_isVisible());
    EXPECT_EQ(tooltip->hoverObject.Get(), nullptr);
}

TEST_F(TooltipTest, NearTheRightAndBottomEdgesTheWindowMovesBackOnScreen)
{
    const float width = float(api::Screen::get_width());
    const float height = float(api::Screen::get_height());
    Quenmoor::UICamera::lastPointerPosition = api::Vector2(width - 10, 5);
    UITooltip::Show(ZSTR("Far right"));
    EXPECT_FLOAT_EQ(tooltip->restPosition.x, width - 100 - width * 0.5f);
    EXPECT_FLOAT_EQ(tooltip->restPosition.y, 20 - height * 0.5f);
}

TEST_F(TooltipTest, AnotherHoveredObjectHidesTheTooltipOnTheNextUpdate)
{
    UITooltip::Show(ZSTR("Jump"));
    ASSERT_TRUE(UITooltip::get_isVisible());
    Frame();
    EXPECT_TRUE(UITooltip::get_isVisible());
    Quenmoor::UICamera::hoverTarget = Make("Other");
    Frame();
    EXPECT_FALSE(UITooltip::get_isVisible());
}

TEST_F(TooltipTest, TheFadeRunsWhileTheGameIsPausedAndSnapsWithinAThousandth)
{
    api::Time::set_timeScale(0.0f);
    UITooltip::Show(ZSTR("Jump"));
    Frame();
    EXPECT_GT(tooltip->current, 0.0f);
    EXPECT_LT(tooltip->current, 1.0f);
    EXPECT_GT(background->get_alpha(), 0.0f);
    EXPECT_GT(tooltip->get_transform()->get_localScale().x, 1.0f);
    tooltip->current = 0.9995f;
    Frame();
    EXPECT_EQ(tooltip->current, 1.0f);
    EXPECT_FLOAT_EQ(background->get_alpha(), 1.0f);
    EXPECT_FLOAT_EQ(tooltip->get_transform()->get_localScale().x, 1.0f);
    EXPECT_FLOAT_EQ(tooltip->get_transform()->get_localPosition().x, tooltip->restPosition.x);
}

} // namespace
