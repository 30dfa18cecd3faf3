// The label over the real engine with a generated bitmap font (every glyph
// 10 wide, 16 high): its text setter, overflow rules, effect copies, caret
// overlay, hit queries, the font's change walk and font-texture rebuilds.
#include "Game/UIKit/Interaction/UIFillBar.h"
#include "Game/UIKit/Interaction/UIPopupList.h"
#include "Game/UIKit/Internal/Localization.h"
#include "Game/UIKit/Internal/UITools.h"
#include "Game/UIKit/Internal/WidgetGeometry.h"
#include "Game/UIKit/UI/UIAtlas.h"
#include "Game/UIKit/UI/UIFont.h"
#include "Game/UIKit/UI/UILabel.h"
#include "Game/UIKit/UI/UIPanel.h"
#include "Tests/Game/Engine/UIKit/SpriteEngineSupport.h"
#include "Tests/Game/UIKit/GeneratedBitmapFont.h"

#include "ScriptingAPI/Physics/Physics.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

namespace api = OrvexEngine;
using api::Vector2;
using api::Vector3;
using Quenmoor::LabelEffect;
using Quenmoor::LabelOverflow;
using Quenmoor::LineAlignment;
using Quenmoor::UIFont;
using Quenmoor::UILabel;
using Quenmoor::UIText;
using Quenmoor::WidgetGeometry;
using System::String;

// Widens the four byte channels to ints, so one EXPECT_EQ compares the whole colour and a failure
// prints it as four numbers.
std::vector<int> Rgba(api::Color32 c)
{
    return {c.r, c.g, c.b, c.a};
}

// Fixture for labels laid out with a generated font. A test makes a font with Font(), hands it to
// Label() and then reads the label's public state or has it fill the three lists.
class LabelTest : public uikitengine::Suite
{
protected:
    void SetUp() override
    {
        Suite::SetUp();
        // UILabel's static members outlive a test's objects. The rebuild test below replaces
        // requestCharacters and does not put the old value back, so it relies on the fixture's
        // resets.
        UILabel::ResetForTests();
    }
    void TearDown() override
    {
        Suite::TearDown();
        // Comes after the base class's teardown, so static label state touched while the suite
        // takes its objects down is reset as well.
        UILabel::ResetForTests();
    }
    // Widgets live under a panel of the test's own: none is created at the
    // scene's root to outlive the test.
    api::GameObject* Widget(const char* name)
    {
        // The first widget of a test makes the panel and later ones share it. GoogleTest builds a
        // new fixture for each test, so holder starts out null again.
        if (!holder)
        {
            holder = Make("Panel");
            holder->AddComponent<Quenmoor::UIPanel>();
        }
        return Make(name, holder);
    }
    UIFont* Font(int32_t defaultSize = textfont::kGlyphHeight)
    {
        auto* font = Make("Font")->AddComponent<UIFont>();
        textfont::Fill(font->get_fontData());
        // Written after Fill, so the requested size stands whatever Fill stored there.
        font->get_fontData()->charSize = defaultSize;
        // A static of UIText: left alone, it would carry the font of an earlier label or test into
        // this one.
        UIText::currentBitmapFont = nullptr;
        return font;
    }
    // The font and size are in place before the text arrives. At the font's own size the default
    // width of 200 has room for twenty glyphs of 10.
    UILabel* Label(UIFont* font, const char* text, int32_t w = 200, int32_t h = 100)
    {
        auto* label = Widget("Label")->AddComponent<UILabel>();
        label->set_bitmapFont(font);
        label->SetSize(w, h);
        label->set_text(String::New(text));
        return label;
    }
    // Shared by all fills of a test. count() covers whatever the lists hold, so a test clears them
    // between two fills it wants to count apart.
    spriteengine::Lists lists;
    api::GameObject* holder = nullptr;
};

TEST_F(LabelTest, NullTextOnAnEmptyLabelOnlyFitsTheColliderAndOnAFilledOneStoresTheEmptyString)
{
    auto* label = Widget("Label")->AddComponent<UILabel>();
    auto* box = label->get_gameObject()->AddComponent<api::BoxCollider>();
    Frame();
    label->fitColliderToSize = true;
    // Width and height are written as plain fields, not through SetSize, so the 60 that the
    // collider shows below comes from the set_text(nullptr) call.
    label->width = 60;
    label->height = 30;
    label->needsProcessing = false;
    label->set_text(nullptr);
    EXPECT_FALSE(label->needsProcessing) << "an empty label stays unchanged";
    EXPECT_EQ(label->get_text()->ToUtf8(), "");
    EXPECT_FLOAT_EQ(box->get_size().x, 60.0f) << "the collider still follows the widget";

    label->set_text(ZSTR("Run"));
    // Lowered by hand between the two equal writes: a setter that did not compare with the stored
    // text would raise the flag again.
    label->needsProcessing = false;
    label->set_text(ZSTR("Run"));
    EXPECT_FALSE(label->needsProcessing) << "the same text marks the label once";
    label->set_text(nullptr);
    ASSERT_NE(label->get_text(), nullptr) << "never null";
    EXPECT_EQ(label->get_text()->ToUtf8(), "");
    EXPECT_TRUE(label->needsProcessing);
}

TEST_F(LabelTest, AnAlignmentChangeWithoutAFontStoresAndFlagsButDoesNotProcess)
{
    auto* label = Widget("Label")->AddComponent<UILabel>();
    Frame();
    // Both flags are lowered after the frame, so finding them raised below proves that the
    // alignment setter did it.
    label->changed = false;
    label->needsProcessing = false;
    label->set_lineAlignment(LineAlignment::Right);
    EXPECT_EQ(label->get_lineAlignment(), LineAlignment::Right);
    EXPECT_TRUE(label->changed);
    EXPECT_TRUE(label->needsProcessing);
    EXPECT_EQ(label->wrappedText, nullptr) << "nothing was laid out";
}

TEST_F(LabelTest, FontSizeIsClampedAndALabelWithoutFontHasBaseSizeSixteen)
{
    auto* label = Widget("Label")->AddComponent<UILabel>();
    // The stored size is kept within 0 and 256: 300 becomes 256, -5 becomes 0 and 24 passes
    // through unchanged.
    for (auto [written, stored] : {std::pair{300, 256}, {-5, 0}, {24, 24}})
    {
        label->set_fontSize(written);
        EXPECT_EQ(label->get_fontSize(), stored) << written;
    }
    EXPECT_EQ(label->get_baseFontSize(), 16);
    EXPECT_EQ(Label(Font(20), "x")->get_baseFontSize(), 20) << "a bitmap font's default size";
}

TEST_F(LabelTest, ShrinkContentStepsTwoPointsDownAndKeepsTheLastWrapWhenNothingFits)
{
    UIFont* font = Font(20);
    const struct
    {
        int32_t size;
        // From 20 the sizes run 20, 18 and so on down to 2, which leaves a scale of 2/20. From the
        // odd 3 they run 3, 1, which leaves 1/3.
        float lastScale;
    } cases[] = {{20, 2.0f / 20.0f}, {3, 1.0f / 3.0f}};
    for (const auto& c : cases)
    {
        font->get_fontData()->charSize = c.size;
        // A word wider than the label at every size never fits.
        UILabel* label = Label(font, "abcdefghij", 5, 100);
        // With a single line allowed, breaking the word over further lines cannot make it fit, so
        // the search runs down to the last size.
        label->maxLines = 1;
        label->LayoutText();
        EXPECT_FLOAT_EQ(label->fitScale, c.lastScale) << c.size;
        ASSERT_NE(label->wrappedText, nullptr);
        String* atLastSize = nullptr;
        // Repeats the last wrap by hand. Wrap takes no size or width as an argument; it works from
        // UIText's static settings, so the label has to load them first.
        label->UpdateTextSettings();
        UIText::Wrap(label->text, atLastSize, true);
        UIText::currentBitmapFont = nullptr;
        EXPECT_EQ(label->wrappedText->ToUtf8(), atLastSize->ToUtf8()) << c.size;
        // The word has ten characters, so a shorter result shows that the kept wrap is the cut one
        // and not the whole text.
        EXPECT_LT(label->wrappedText->Length(), 10) << c.size;
    }
}

TEST_F(LabelTest, TextsThatWrapAndTextsThatFitAfterEachOtherLayOutAsOnAFreshLabel)
{
    // A label whose last text wrapped wraps the next one first; one whose
    // last text fitted checks the line first: the text and size are those a
    // fresh label gives either way.
    UIFont* font = Font();
    // The order alternates texts that fit with texts that wrap, and adds an empty text and the
    // same text twice running. At 120 wide a full-size line holds twelve glyphs: "one line" has 8
    // characters, while the second text has 36.
    const char* texts[] = {"one line", "a text long enough to take two lines", "fits", "",
                           "again two lines of text here", "again two lines of text here", "short"};
    UILabel* label = Label(font, "start", 120, 40);
    for (const char* text : texts)
    {
        label->set_text(String::New(text));
        label->LayoutText();
        // A label made for this text alone has no earlier layout to be influenced by, which makes
        // it the reference.
        UILabel* fresh = Label(font, text, 120, 40);
        fresh->LayoutText();
        EXPECT_EQ(label->wrappedText->ToUtf8(), fresh->wrappedText->ToUtf8()) << text;
        EXPECT_EQ(label->measuredSize, fresh->measuredSize) << text;
    }
}

TEST_F(LabelTest, GrowBothRoundsTheMeasuredSizeUpToEvenPixels)
{
    // A 15-pixel font whose three glyphs with 3.7 spacing measure 37.4 wide.
    UIFont* font = Font(15);
    UILabel* label = Label(font, "abc", 10, 10);
    // Equal to the font's own size, so the glyphs are not scaled and stay 10 wide: 3 * 10 + 2 *
    // 3.7 = 37.4.
    label->set_fontSize(15);
    label->fractionalSpacing = true;
    label->fractionalSpacingX = 3.7f;
    label->set_overflowMethod(LabelOverflow::GrowBoth);
    label->LayoutText();
    ASSERT_NEAR(label->measuredSize.x, 37.4f, 1e-3f) << label->measuredSize.y;
    ASSERT_FLOAT_EQ(label->measuredSize.y, 15.0f);
    // The width 37.4 goes up to 38, which is even already. The height 15 is whole but odd, so it
    // goes up to 16.
    EXPECT_EQ(label->get_width(), 38);
    EXPECT_EQ(label->get_height(), 16);
}

TEST_F(LabelTest, EffectsAddShadowedCopiesOfTheGlyphBlockExceptWithAPackedFont)
{
    UIFont* font = Font();
    UILabel* plain = Label(font, "ab");
    plain->Fill(lists.verts, lists.uvs, lists.cols);
    const int32_t block = lists.count();
    // Two glyphs with four corners each give 8 vertices, the unit in which the cases below count.
    ASSERT_EQ(block, 8);
    const struct
    {
        LabelEffect effect;
        // Copies plus the text itself: one copy for the shadow, four for the outline and eight for
        // the larger outline. Outline thus yields 5 * 8 = 40 vertices.
        int32_t blocks;
    } cases[] = {{LabelEffect::Shadow, 2}, {LabelEffect::Outline, 5}, {LabelEffect::OutlineEight, 9}};
    for (const auto& c : cases)
    {
        UILabel* label = Label(font, "ab");
        label->set_effect(c.effect);
        lists.Clear();
        label->Fill(lists.verts, lists.uvs, lists.cols);
        EXPECT_EQ(lists.count(), c.blocks * block) << int(c.effect);
        EXPECT_EQ(Rgba((*lists.cols)[0]), (std::vector<int>{0, 0, 0, 255})) << "the first copy is the shadow";
        EXPECT_EQ(Rgba((*lists.cols)[lists.count() - 1]), (std::vector<int>{255, 255, 255, 255}))
            << "the text is drawn last";
    }
    // The font counts as packed from here on. The label made next asks for the largest effect and
    // still gets the single block of 8 vertices.
    font->packedState = 1;
    UILabel* packed = Label(font, "ab");
    packed->set_effect(LabelEffect::OutlineEight);
    lists.Clear();
    packed->Fill(lists.verts, lists.uvs, lists.cols);
    EXPECT_EQ(lists.count(), block);
}

TEST_F(LabelTest, ACaretOverlayWithoutFontsLeavesBothGeometriesEmpty)
{
    auto* label = Widget("Label")->AddComponent<UILabel>();
    auto* caret = zelkor::New<WidgetGeometry>();
    auto* highlight = zelkor::New<WidgetGeometry>();
    // Both geometries start with one vertex, so the zero counts below prove that the call emptied
    // them even though it had nothing to draw.
    caret->positions->Add(Vector3(1, 1, 0));
    highlight->positions->Add(Vector3(1, 1, 0));
    label->PrintCaretOverlay(0, 2, caret, highlight, api::Color(1, 1, 1, 1), api::Color(0, 0, 1, 1));
    EXPECT_EQ(caret->positions->count, 0);
    EXPECT_EQ(highlight->positions->count, 0);

    UILabel* shown = Label(Font(), "abcd");
    // Start and end differ, so there is a range to highlight besides the caret.
    shown->PrintCaretOverlay(1, 3, caret, highlight, api::Color(1, 0, 0, 1), api::Color(0, 0, 1, 0.5f));
    ASSERT_GT(caret->positions->count, 0);
    ASSERT_GT(highlight->positions->count, 0);
    EXPECT_EQ(caret->texCoords->count, caret->positions->count);
    EXPECT_EQ(Rgba((*caret->colours)[0]), (std::vector<int>{255, 0, 0, 255}));
    // Half of 255 is 127.5, which may end up as 127 or 128, hence the tolerance of one.
    EXPECT_NEAR((*highlight->colours)[0].a, 128, 1);
    EXPECT_EQ((*highlight->texCoords)[0], Vector2(0.5f, 0.5f));
}

TEST_F(LabelTest, HitQueriesAnswerSafelyForMissingFontsEmptyTextsAndTrailingLinks)
{
    auto* bare = Widget("Label")->AddComponent<UILabel>();
    bare->set_text(ZSTR("abc"));
    EXPECT_EQ(bare->CharacterIndexAfterKey(2, 274), 2) << "without font: the current index";
    EXPECT_EQ(bare->CharacterIndexAt(Vector2(5, 5), true), 0);

    UIFont* font = Font();
    UILabel* empty = Label(font, "");
    EXPECT_EQ(empty->CharacterIndexAfterKey(3, 274), 0);
    // One point near the label and two far off on different sides all give 0, the one index an
    // empty text has.
    for (Vector2 point : {Vector2(0, 0), Vector2(-500, 40), Vector2(90, -90)})
        EXPECT_EQ(empty->CharacterIndexAt(point, false), 0);

    // Indices count the raw text, tags included: "[url=home]" takes 3 to 12, "here" 13 to 16 and
    // "[/url]" 17 to 22.
    UILabel* linked = Label(font, "go [url=home]here[/url] now", 400, 40);
    EXPECT_EQ(linked->LinkAtIndex(14)->ToUtf8(), "home");
    EXPECT_EQ(linked->LinkAtIndex(3)->ToUtf8(), "home") << "the opening tag itself";
    EXPECT_EQ(linked->LinkAtIndex(1), nullptr);
    const int32_t length = linked->get_text()->Length();
    // Runs from 21, the l of the closing tag, to 26, the last character. The tail of the closing
    // tag no longer belongs to the link, and the search must not run past the text's end.
    for (int32_t i = length - 6; i < length; ++i)
        EXPECT_EQ(linked->LinkAtIndex(i), nullptr) << i;
    EXPECT_EQ(linked->WordAtIndex(0)->ToUtf8(), "go");
    EXPECT_EQ(linked->WordAtIndex(-1), nullptr);

    UILabel* line = Label(font, "abcd", 400, 40);
    line->set_pivot(Quenmoor::PivotPoint::TopLeft);
    EXPECT_EQ(line->CharacterIndexAfterKey(2, 279), 4) << "end moves to the line's end";
    EXPECT_EQ(line->CharacterIndexAfterKey(2, 278), 0) << "home to its start";
}

TEST_F(LabelTest, AChangedFontMarksTheLabelsDrawingFromItAndLeavesOthersAlone)
{
    UIFont* font = Font();
    UILabel* user = Label(font, "a");
    UILabel* other = Label(Font(), "b");
    // Lets both new labels finish their first layout before the flags are lowered, so a raised
    // flag below can be put down to the notice.
    Frame();
    user->needsProcessing = false;
    other->needsProcessing = false;
    font->NotifyChanged();
    EXPECT_TRUE(user->needsProcessing);
    EXPECT_FALSE(other->needsProcessing);
}

TEST_F(LabelTest, AnAtlasChangeMarksTheLabelsWhoseFontDrawsFromIt)
{
    auto* atlas = Make("Atlas")->AddComponent<Quenmoor::UIAtlas>();
    UIFont* font = Font();
    // The label never names the atlas itself; it is reached through the label's font, and the
    // second font has no part in it.
    font->set_sourceAtlas(atlas);
    UILabel* user = Label(font, "a");
    UILabel* other = Label(Font(), "b");
    Frame();
    user->needsProcessing = false;
    other->needsProcessing = false;
    UILabel::RefreshLabelsUsingAtlas(atlas);
    EXPECT_TRUE(user->needsProcessing);
    EXPECT_FALSE(other->needsProcessing);
}

TEST_F(LabelTest, TheWidgetCallbacksShowTheCurrentBarOrChoiceAndDoNothingWithoutOne)
{
    UILabel* label = Label(Font(), "kept");
    label->ShowCurrentBarValue();
    label->ShowCurrentBarPercent();
    label->ShowCurrentChoice();
    EXPECT_EQ(label->get_text()->ToUtf8(), "kept");

    // The bar is current while its change list runs.
    auto* bar = Make("Bar")->AddComponent<Quenmoor::UIFillBar>();
    // The returned delegate is kept so that it can be removed before the percent callback is
    // added; with both in the list, both would write the label.
    auto* shown = Quenmoor::EventDelegate::Add(
        bar->onValueChanged, Quenmoor::EventDelegate::Callback::Create([label] { label->ShowCurrentBarValue(); }));
    // The value is shown with two decimals, so 0.256 reads 0.26.
    bar->set_value(0.256f);
    EXPECT_EQ(label->get_text()->ToUtf8(), "0.26");
    Quenmoor::EventDelegate::Remove(bar->onValueChanged, shown);
    Quenmoor::EventDelegate::Add(
        bar->onValueChanged, Quenmoor::EventDelegate::Callback::Create([label] { label->ShowCurrentBarPercent(); }));
    // A slightly different number, so this write is a change too. 25.61 percent rounds to 26.
    bar->set_value(0.2561f);
    EXPECT_EQ(label->get_text()->ToUtf8(), "26%");
    label->set_text(ZSTR("after"));
    label->ShowCurrentBarValue();
    EXPECT_EQ(label->get_text()->ToUtf8(), "after") << "no bar is current outside its list";

    auto* english = Quenmoor::Localization::SingleTable::New();
    english->set_Item(ZSTR("choice.fast"), ZSTR("Fast"));
    Quenmoor::Localization::SetLanguageTable(ZSTR("English"), english);
    // The choice shows while the list's change list runs, localised when the
    // list localises its entries.
    auto* list = Widget("Choices")->AddComponent<Quenmoor::UIPopupList>();
    Quenmoor::EventDelegate::Add(list->onValueChanged,
                                 Quenmoor::EventDelegate::Callback::Create([label] { label->ShowCurrentChoice(); }));
    list->localizeEntries = true;
    list->set_value(ZSTR("choice.fast"));
    EXPECT_EQ(label->get_text()->ToUtf8(), "Fast");
    list->localizeEntries = false;
    // Writes the value the list already holds. The change list still runs, or the label could not
    // turn from "Fast" into the raw key.
    list->set_value(ZSTR("choice.fast"));
    EXPECT_EQ(label->get_text()->ToUtf8(), "choice.fast");
    label->set_text(ZSTR("kept"));
    label->ShowCurrentChoice();
    EXPECT_EQ(label->get_text()->ToUtf8(), "kept") << "outside the list's callbacks nothing is current";
}

// Plain globals, because the request hook is a bare function that can capture nothing. The test
// sets the counters to zero itself.
api::Font* g_RebuildFont = nullptr;
int g_Requests = 0;
int g_Depth = 0;
int g_MaxDepth = 0;

void RequestThatRebuildsOnce(api::Font* font, String*, int32_t, api::FontStyle)
{
    ++g_Requests;
    ++g_Depth;
    // Keeps the highest number of calls open at once. A notice answered on the spot would enter
    // this function a second time and leave 2 here.
    g_MaxDepth = std::max(g_MaxDepth, g_Depth);
    // The first request grows the texture: the engine raises the notice
    // again from inside the handler.
    if (g_Requests == 1)
        api::Font::InvokeTextureRebuilt_Internal(font);
    // Lowered after the nested notice has returned, so the first call still counts as open while
    // that notice is handled.
    --g_Depth;
}

TEST_F(LabelTest, ARebuildNoticeRaisedDuringTheRebuildIsTakenOnceAfterItNotRecursively)
{
    g_RebuildFont = zelkor::New<api::Font>();
    g_Requests = g_Depth = g_MaxDepth = 0;
    auto* label = Widget("Label")->AddComponent<UILabel>();
    label->set_engineFont(g_RebuildFont);
    label->set_text(ZSTR("abc"));
    // The label settles with the normal request hook in place, so the counters see nothing but the
    // requests that the notice below causes.
    Frame();
    ASSERT_EQ(label->get_resolvedEngineFont(), g_RebuildFont);
    UILabel::requestCharacters = &RequestThatRebuildsOnce;
    // The first pass makes request 1, which raises a second notice from inside. That notice is
    // held until the pass ends, and its own pass makes request 2, which raises nothing further.
    api::Font::InvokeTextureRebuilt_Internal(g_RebuildFont);
    EXPECT_EQ(g_MaxDepth, 1) << "never re-entered";
    EXPECT_EQ(g_Requests, 2) << "the pass, then the notice that arrived during it";
    EXPECT_TRUE(label->panel.Get() != nullptr) << "the label found its panel again";
}

} // namespace
