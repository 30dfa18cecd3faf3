// The canvas text without the generator's glyphs: what it marks dirty, its
// anchors, and the font settings and rebuild tracker around it.
#include "Tests/ScriptingAPI/UI/Controls/CanvasGraphicsTestSupport.h"

#include "Runtime/Text/Bindings/TextBindings.h"
#include "ScriptingAPI/UI/Controls/CanvasText.h"
#include "ScriptingAPI/UI/Controls/FontSettings.h"
#include "ScriptingAPI/UI/Layout/VertexHelper.h"

#include <gtest/gtest.h>

namespace
{
using namespace uigraphicstest;
using api::CanvasText;
using api::FontRebuildTracker;
using api::FontSettings;
using api::TextAnchor;
using System::String;

// Exercises canvas texts that are given no font, so that dirty marking, pivots and font settings
// can be checked without glyphs. The tests that watch for changes first run the pending rebuilds
// to clear the flags, then set one property and look at the flag or at a listener's counter. The
// fixture resets the static rebuild tracker before and after each test, as entries would otherwise
// carry over.
class CanvasTextTest : public CanvasGraphicsTest
{
protected:
    void SetUp() override
    {
        CanvasGraphicsTest::SetUp();
        RegisterTextGeneratorBindings();
        FontRebuildTracker::ResetForTests();
        canvas = NewCanvas();
    }
    void TearDown() override
    {
        CanvasGraphicsTest::TearDown();
        FontRebuildTracker::ResetForTests();
    }
    GameObject* canvas = nullptr;
};

TEST_F(CanvasTextTest, WithoutAFontNothingIsBuiltOrLaidOut)
{
    CanvasText* text = NewGraphic<CanvasText>("text", canvas);
    text->set_text(String::New("Quenmoor"));
    auto* helper = zelkor::New<api::VertexHelper>();
    // A marker vertex: a count that stays at 1 rules out both clearing the helper and adding to
    // it.
    helper->AppendVertex(api::Vector3(1, 2, 3), api::Color32(), api::Vector2(0, 0));
    text->OnPopulateMesh(helper);
    EXPECT_EQ(helper->get_currentVertCount(), 1) << "no font: the helper is left alone";
    RunRebuilds();
    // The regular rebuild path must skip the generator too, not just the direct call above.
    EXPECT_FALSE(text->get_cachedTextGenerator()->hasGenerated);
    EXPECT_FLOAT_EQ(text->get_pixelsPerUnit(), 1.0f) << "the canvas scale factor";
}

TEST_F(CanvasTextTest, EmptyingTheTextDirtiesOnlyTheGeometry)
{
    CanvasText* text = NewGraphic<CanvasText>("text", canvas);
    static int layoutDirtied;
    layoutDirtied = 0;
    text->AddLayoutDirtiedListener(api::Graphic::DirtyCallback::Bind(+[] { ++layoutDirtied; }));
    // Clears the flags raised by creation, so the checks below see only the effect of set_text.
    RunRebuilds();

    text->set_text(nullptr);
    EXPECT_FALSE(text->get_geometryDirty()) << "null over empty changes nothing";
    text->set_text(String::New("Quenmoor 2"));
    EXPECT_TRUE(text->get_geometryDirty());
    EXPECT_EQ(layoutDirtied, 1);
    RunRebuilds();
    // The old glyphs must go, so the geometry is dirty, while the layout counter stays at the 1
    // left by the previous assignment.
    text->set_text(String::New(""));
    EXPECT_TRUE(text->get_geometryDirty());
    EXPECT_EQ(layoutDirtied, 1);
    EXPECT_EQ(text->get_text()->get_Length(), 0);

    // A new alignment moves the counter from 1 to 2; assigning the same one again is ignored.
    text->set_alignment(TextAnchor::MiddleRight);
    EXPECT_EQ(layoutDirtied, 2);
    text->set_alignment(TextAnchor::MiddleRight);
    EXPECT_EQ(layoutDirtied, 2);
}

TEST_F(CanvasTextTest, AnchorsPickTheirPivot)
{
    struct Row
    {
        int anchor;
        float x, y;
    };
    // Anchors run row by row from the top left, three to a row: 5 is the third column of the
    // middle row, hence (1, 0.5). The values 9 and -1 lie outside the nine anchors and give (0,
    // 0).
    for (const Row& row : {Row{0, 0, 1}, Row{4, 0.5f, 0.5f}, Row{5, 1, 0.5f}, Row{8, 1, 0}, Row{9, 0, 0}, Row{-1, 0, 0}})
    {
        const api::Vector2 pivot = CanvasText::AnchorPivotFor(static_cast<TextAnchor>(row.anchor));
        EXPECT_EQ(pivot.x, row.x) << row.anchor;
        EXPECT_EQ(pivot.y, row.y) << row.anchor;
    }
}

TEST_F(CanvasTextTest, LoadedFontSettingsAreClampedAndPlainOnesStartEmpty)
{
    FontSettings* settings = FontSettings::get_DefaultSettings();
    EXPECT_EQ(settings->get_fontSize(), 14);
    EXPECT_EQ(settings->get_autoSizeMax(), 40);
    EXPECT_TRUE(settings->get_richText());
    settings->set_fontSize(500);
    settings->set_autoSizeMin(-4);
    settings->set_autoSizeMax(1000);
    // Brings the values into range: 500 and 1000 come down to 300, and -4 goes up to 0.
    settings->OnAfterDeserialize();
    EXPECT_EQ(settings->get_fontSize(), 300);
    EXPECT_EQ(settings->get_autoSizeMin(), 0);
    EXPECT_EQ(settings->get_autoSizeMax(), 300);

    // A directly created object has zeros, unlike the one from get_DefaultSettings with its size
    // of 14.
    FontSettings* plain = zelkor::New<FontSettings>();
    EXPECT_EQ(plain->get_fontSize(), 0);
    EXPECT_FALSE(plain->get_richText());
}

TEST_F(CanvasTextTest, ATextWithoutAFontIsNeitherWatchedNorUnwatched)
{
    CanvasText* text = NewGraphic<CanvasText>("text", canvas);
    // These calls have no result to compare; they only have to return when there is no font to
    // look up.
    FontRebuildTracker::Watch(text);
    FontRebuildTracker::Unwatch(text);
    EXPECT_EQ(FontRebuildTracker::TextsOf(nullptr), nullptr);
    FontRebuildTracker::RefreshTextsOfFont(nullptr);
}

} // namespace
