// What works beside labels, over the real engine: the scrolling line list
// (paragraph limit, visible window, scroll value, a zero line height), the
// localizer (its key, empty values, language changes) and the stretcher
// (camera share, keep-ratio styles, run once, a zero initial size).
#include "Game/UIKit/Interaction/UIFillBar.h"
#include "Game/UIKit/Internal/Localization.h"
#include "Game/UIKit/UI/UIAtlasSprite.h"
#include "Game/UIKit/UI/UICamera.h"
#include "Game/UIKit/UI/UIFont.h"
#include "Game/UIKit/UI/UILabel.h"
#include "Game/UIKit/UI/UILineList.h"
#include "Game/UIKit/UI/UILocalizer.h"
#include "Game/UIKit/UI/UIPanel.h"
#include "Game/UIKit/UI/UIRootScaler.h"
#include "Game/UIKit/UI/UIStretcher.h"
#include "Runtime/Platform/iOS/ScreenManagerIPhone.h"
#include "Runtime/Textures/ScreenManager.h"
#include "ScriptingAPI/Graphics/Camera.h"
#include "Tests/Game/Engine/UIKit/UIKitEngineSuite.h"
#include "Tests/Game/UIKit/GeneratedBitmapFont.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

namespace api = OrvexEngine;
using api::Vector2;
using api::Vector3;
using Quenmoor::LineListStyle;
using Quenmoor::Localization;
using Quenmoor::StretchStyle;
using Quenmoor::UIFont;
using Quenmoor::UILabel;
using Quenmoor::UILineList;
using Quenmoor::UILocalizer;
using Quenmoor::UIStretcher;
using Quenmoor::UIText;
using System::String;

// Saves the screen size before a test and puts it back afterwards, because the stretcher tests
// built on this class change it for the whole process. Label statics are reset on both sides, so
// nothing carries over from or to another suite.
class LabelCompanionsTest : public uikitengine::Suite
{
protected:
    void SetUp() override
    {
        Suite::SetUp();
        UILabel::ResetForTests();
        screenWidth = GetScreenManager().GetWidth();
        screenHeight = GetScreenManager().GetHeight();
    }
    void TearDown() override
    {
        // The size is restored while the suite is still up; the label statics are reset after the
        // suite has taken its objects down.
        SetCurrentRenderingSize(screenWidth, screenHeight);
        Suite::TearDown();
        UILabel::ResetForTests();
    }
    // Widgets live under a panel of the test's own: none is created at the
    // scene's root to outlive the test.
    api::GameObject* Widget(const char* name)
    {
        // Created at the first call and shared by the later ones. GoogleTest builds a new fixture
        // object for each test, so the pointer starts at null every time.
        if (!holder)
        {
            holder = Make("Panel");
            holder->AddComponent<Quenmoor::UIPanel>();
        }
        return Make(name, holder);
    }
    UILabel* FontLabel(api::GameObject* object, int32_t size, int32_t height)
    {
        auto* font = Make("Font")->AddComponent<UIFont>();
        textfont::Fill(font->get_fontData());
        // This static could still hold the font of an earlier label, so it is emptied before a new
        // label gets its own.
        UIText::currentBitmapFont = nullptr;
        auto* label = object->AddComponent<UILabel>();
        label->set_bitmapFont(font);
        // The height decides how many lines fit: 100 with font size 20 gives the five visible
        // lines the list tests count on. The width of 400 leaves room for the short test words on
        // one line.
        label->SetSize(400, height);
        label->set_fontSize(size);
        return label;
    }
    UILineList* List(int32_t fontSize, int32_t height)
    {
        api::GameObject* object = Widget("List");
        auto* list = object->AddComponent<UILineList>();
        // The label sits on a child object and is assigned before the frame runs, so the list has
        // it from its first update.
        list->textLabel = FontLabel(Make("Text", object), fontSize, height);
        Frame();
        return list;
    }
    static std::string Text(UILabel* label) { return label->get_text()->ToUtf8(); }

    api::GameObject* holder = nullptr;
    int screenWidth = 0;
    int screenHeight = 0;
};

TEST_F(LabelCompanionsTest, ALineListKeepsTheNewestParagraphsAndEmptiesTheLabelWhenCleared)
{
    UILineList* list = List(20, 100);
    // One more than the limit of 50: p0 has to drop out, which moves p1 to index 0 and p50 to
    // index 49.
    for (int i = 0; i < 51; ++i)
        list->Add(String::New("p" + std::to_string(i)));
    ASSERT_EQ(list->paragraphs->count, 50);
    EXPECT_EQ((*list->paragraphs)[0]->text->ToUtf8(), "p1") << "the first one added is gone";
    EXPECT_EQ((*list->paragraphs)[49]->text->ToUtf8(), "p50");
    list->Clear();
    EXPECT_EQ(Text(list->textLabel.Get()), "");
}

TEST_F(LabelCompanionsTest, ALineListShowsTheWindowOfLinesItsScrollValueSelects)
{
    UILineList* list = List(20, 100);
    // Twelve one-line paragraphs against five visible lines leave seven hidden, and the scroll
    // value runs over those seven. At 0 the window starts at p0.
    for (int i = 0; i < 12; ++i)
        list->Add(String::New("p" + std::to_string(i)));
    EXPECT_EQ(list->totalLines, 12);
    EXPECT_EQ(list->get_visibleLines(), 5);
    EXPECT_EQ(Text(list->textLabel.Get()), "p0\np1\np2\np3\np4");
    // A value above 1 is clamped to 1, the far end, where 12 - 5 = 7 lines are skipped and p7 to
    // p11 remain.
    list->set_scrollValue(2.0f);
    EXPECT_FLOAT_EQ(list->get_scrollValue(), 1.0f);
    EXPECT_EQ(Text(list->textLabel.Get()), "p7\np8\np9\np10\np11") << "seven lines skipped";

    auto* bare = Widget("Bare")->AddComponent<UILineList>();
    bare->set_scrollValue(0.5f);
    EXPECT_FLOAT_EQ(bare->get_scrollValue(), 0.0f) << "nothing changes without a label";
}

TEST_F(LabelCompanionsTest, AScrollBarDrivesTheListAndItsBarSizeIsTheVisibleShare)
{
    api::GameObject* object = Widget("List");
    auto* list = object->AddComponent<UILineList>();
    list->textLabel = FontLabel(Make("Text", object), 20, 100);
    auto* bar = Make("Bar", object)->AddComponent<Quenmoor::UIScrollerBar>();
    list->scrollBar = bar;
    Frame();
    // Ten lines with room for five: the bar covers 5 / 10 = 0.5, and at scroll value 1 the first
    // 10 - 5 = 5 lines are skipped, so the text starts at p5.
    for (int i = 0; i < 10; ++i)
        list->Add(String::New("p" + std::to_string(i)));
    EXPECT_FLOAT_EQ(bar->get_spanFraction(), 0.5f) << "5 of 10 lines shown";
    list->set_scrollValue(1.0f);
    EXPECT_FLOAT_EQ(bar->get_value(), 1.0f);
    EXPECT_FLOAT_EQ(list->get_scrollValue(), 1.0f) << "the bar's change callback moved the list";
    EXPECT_EQ(Text(list->textLabel.Get()), "p5\np6\np7\np8\np9");
}

TEST_F(LabelCompanionsTest, ALineListWithALineHeightOfZeroShowsNoLinesAndKeepsItsParagraphs)
{
    // Font size 0 makes the line height 0, and the number of visible lines can't come from
    // dividing by that. The assertion makes sure the test really has this case before it goes on.
    UILineList* list = List(0, 100);
    ASSERT_FLOAT_EQ(list->get_lineHeight(), 0.0f);
    list->Add(ZSTR("first"));
    list->Add(ZSTR("second"));
    EXPECT_EQ(list->paragraphs->count, 2);
    EXPECT_EQ(list->get_visibleLines(), 0);
    EXPECT_EQ(Text(list->textLabel.Get()), "");
    // Drag and wheel input must leave the value at exactly 0. A NaN from a division by zero would
    // fail the comparison as well.
    list->OnDrag(Vector2(0, 40));
    list->OnScroll(1.0f);
    EXPECT_FLOAT_EQ(list->get_scrollValue(), 0.0f);
}

TEST_F(LabelCompanionsTest, ALocalizerTakesTheLabelTextAsKeyIgnoresEmptyValuesAndFollowsTheLanguage)
{
    auto* english = Localization::SingleTable::New();
    english->set_Item(ZSTR("menu.play"), ZSTR("Play"));
    Localization::SetLanguageTable(ZSTR("English"), english);
    api::GameObject* root = Make("Root");
    root->AddComponent<Quenmoor::UIRootScaler>();
    api::GameObject* object = Make("Button", root);
    auto* label = object->AddComponent<UILabel>();
    // The text is set before the first frame and no key is given, so the localizer finds
    // "menu.play" on the label, keeps it as its key and then replaces the text with the
    // translation.
    label->set_text(ZSTR("menu.play"));
    auto* localizer = object->AddComponent<UILocalizer>();
    Frame();
    ASSERT_NE(localizer->key, nullptr);
    EXPECT_EQ(localizer->key->ToUtf8(), "menu.play");
    EXPECT_EQ(Text(label), "Play");

    // Both an empty and a null value are ignored; otherwise a missing translation would blank the
    // label.
    localizer->set_value(String::Empty());
    localizer->set_value(nullptr);
    EXPECT_EQ(Text(label), "Play");

    // No frame runs between setting the French table and reading the label, so the new text has to
    // arrive during the call itself. It also shows that the key was kept, since the label's text
    // was "Play" by then.
    auto* french = Localization::SingleTable::New();
    french->set_Item(ZSTR("menu.play"), ZSTR("Jouer"));
    Localization::SetLanguageTable(ZSTR("French"), french);
    EXPECT_EQ(Text(label), "Jouer");
}

// Inherits the saving and restoring of the screen size, which ScreenCamera depends on to leave no
// trace in later tests.
class StretcherTest : public LabelCompanionsTest
{
protected:
    api::Camera* ScreenCamera(int w, int h)
    {
        // The size is set before the camera is made, so the camera covers the wanted area from the
        // start.
        SetCurrentRenderingSize(w, h);
        return Make("Camera")->AddComponent<api::Camera>();
    }
    UIStretcher* Stretcher(api::GameObject* object, api::Camera* camera, StretchStyle style)
    {
        auto* stretcher = object->AddComponent<UIStretcher>();
        // Camera and style are filled in before the caller runs a frame, so the first stretch
        // already uses them. runOnce is left at its default, which is on, as the run-once test
        // shows.
        stretcher->uiCamera = camera;
        stretcher->style = style;
        return stretcher;
    }
};

TEST_F(StretcherTest, HorizontalTakesItsShareOfTheCameraWidthAndKeepsTheHeight)
{
    api::Camera* camera = ScreenCamera(1024, 768);
    api::GameObject* object = Widget("Backdrop");
    auto* sprite = object->AddComponent<Quenmoor::UIAtlasSprite>();
    sprite->SetSize(100, 40);
    UIStretcher* stretcher = Stretcher(object, camera, StretchStyle::Horizontal);
    // Half of 1024 is 512. The y share of 0.5 would give 384, so an unchanged height of 40 proves
    // that the horizontal style ignores it.
    stretcher->relativeSize = Vector2(0.5f, 0.5f);
    Frame();
    EXPECT_EQ(sprite->get_width(), 512);
    EXPECT_EQ(sprite->get_height(), 40);
}

TEST_F(StretcherTest, TheKeepRatioStylesFitInsideOrCoverTheReference)
{
    // The reference is 1000 by 500 and the initial size 4 by 3, so the possible factors are 1000 /
    // 4 = 250 and 500 / 3 = 166.67. Fitting takes the smaller, giving 666.67 by 500; filling takes
    // the larger, giving 1000 by 750.
    api::Camera* camera = ScreenCamera(1000, 500);
    const struct
    {
        StretchStyle style;
        Vector2 size;
    } cases[] = {{StretchStyle::FitKeepRatio, Vector2(2000.0f / 3.0f, 500)},
                 {StretchStyle::FillKeepRatio, Vector2(1000, 750)}};
    for (const auto& c : cases)
    {
        // This object has no widget, so the stretched size ends up in the local scale, where the
        // test reads it.
        api::GameObject* object = Make("Scaled");
        UIStretcher* stretcher = Stretcher(object, camera, c.style);
        stretcher->initialSize = Vector2(4, 3);
        Frame();
        const Vector3 scale = object->get_transform()->get_localScale();
        EXPECT_NEAR(scale.x, c.size.x, 0.01f) << int(c.style);
        EXPECT_NEAR(scale.y, c.size.y, 0.01f) << int(c.style);
    }
}

TEST_F(StretcherTest, RunOnceDisablesAfterOneStretchAndStretchesAgainOnAScreenResize)
{
    api::Camera* camera = ScreenCamera(800, 600);
    api::GameObject* object = Make("Scaled");
    UIStretcher* stretcher = Stretcher(object, camera, StretchStyle::Both);
    Frame();
    EXPECT_FALSE(stretcher->get_enabled());
    EXPECT_FLOAT_EQ(object->get_transform()->get_localScale().x, 800.0f);
    // The smaller screen alone changes nothing: the stretcher has switched itself off, so the next
    // frame passes it by and the scale stays at 800.
    SetCurrentRenderingSize(400, 300);
    Frame();
    EXPECT_FLOAT_EQ(object->get_transform()->get_localScale().x, 800.0f) << "disabled: no frame stretch";
    // Raised by hand in place of a real resize. The handler has to work on a disabled component,
    // since run once has already turned it off.
    Quenmoor::UICamera::onScreenResized->Invoke();
    EXPECT_FLOAT_EQ(object->get_transform()->get_localScale().x, 400.0f);
}

TEST_F(StretcherTest, AZeroInitialAxisKeepsTheSizeInTheKeepRatioStylesAndLogsOnce)
{
    api::Camera* camera = ScreenCamera(1000, 500);
    api::GameObject* object = Make("Scaled");
    // A scale that differs from the default on both axes, so a stretch or a reset to 1 would show.
    object->get_transform()->set_localScale(Vector3(2, 3, 1));
    UIStretcher* stretcher = Stretcher(object, camera, StretchStyle::FitKeepRatio);
    // Keeps the stretcher active over both frames. With run once on, a single log line would prove
    // nothing about repeated messages.
    stretcher->runOnce = false;
    // A width of 0 gives no usable ratio to keep, so there is no factor to scale by and the
    // current scale has to stay as it is.
    stretcher->initialSize = Vector2(0, 3);
    Frame();
    Frame();
    const Vector3 scale = object->get_transform()->get_localScale();
    EXPECT_FLOAT_EQ(scale.x, 2.0f);
    EXPECT_FLOAT_EQ(scale.y, 3.0f);
    EXPECT_EQ(CountLogLines("UIStretcher: a keep-ratio style needs"), 1);
}

} // namespace
