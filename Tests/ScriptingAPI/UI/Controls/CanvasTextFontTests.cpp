// The canvas text over a real dynamic font (the Liberation Sans file the
// system installs): the generator's vertices as the text's quads, its
// preferred sizes, and the rebuild tracker refreshing its texts when the
// font's texture is rebuilt.
#include "Tests/ScriptingAPI/UI/Controls/CanvasGraphicsTestSupport.h"

#include "Runtime/Text/Bindings/TextBindings.h"
#include "Runtime/Text/Font.h"
#include "ScriptingAPI/Text/Font.h"
#include "ScriptingAPI/UI/Controls/CanvasText.h"
#include "ScriptingAPI/UI/Controls/FontSettings.h"
#include "ScriptingAPI/UI/Layout/VertexHelper.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <vector>

namespace
{
using namespace uigraphicstest;
using api::CanvasText;
using api::FontRebuildTracker;
using System::String;
using EngineFont = TextRenderingPrivate::Font;

// Builds a dynamic engine font from the bytes of an installed font file and checks what canvas
// texts do with it. SetUp creates the canvas and the font, NewText makes texts that use both, and
// the tests then read a text's mesh, its preferred sizes or its dirty notifications. The rebuild
// tracker is static state shared between tests, so it is reset before the canvas is made and again
// after the base tear-down.
constexpr const char* kFontFile = "/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf";

class CanvasTextFontTest : public CanvasGraphicsTest
{
protected:
    void AddMoreClasses(std::vector<ExtraClass>& classes) override
    {
        CanvasGraphicsTest::AddMoreClasses(classes);
        // MakeFont creates engine fonts, so their class joins the ones the base fixture registers.
        classes.push_back(ClassOf<EngineFont>(&EngineFont::InitializeClass, &EngineFont::CleanupClass));
    }
    void SetUp() override
    {
        CanvasGraphicsTest::SetUp();
        RegisterFontBindings();
        RegisterTextGeneratorBindings();
        FontRebuildTracker::ResetForTests();
        canvas = NewCanvas();
        std::ifstream in(kFontFile, std::ios::binary);
        // The extra parentheses keep this from parsing as a function declaration. A file that
        // cannot be opened gives an empty vector, so the assertion below ends SetUp before a font
        // is made and the test body does not run.
        const std::vector<char> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        ASSERT_FALSE(data.empty()) << kFontFile;
        font = MakeFont(data);
    }
    void TearDown() override
    {
        CanvasGraphicsTest::TearDown();
        // Last, so that entries left over from the base tear-down do not reach the next test.
        FontRebuildTracker::ResetForTests();
    }

    static api::Font* MakeFont(const std::vector<char>& data)
    {
        EngineFont* made = objecttest::NewObject<EngineFont>();
        made->Reset();
        made->SetConvertCase(EngineFont::kDynamicFont);
        made->SetFontSize(16);
        made->SetFontNames({"Liberation Sans"});
        made->SetFontData(data);
        ::Texture2D* texture = ::Texture2D::CreateTexture2DFromCode(kAwakeMadeInCode, kMemFont);
        made->SetTexturePPtr(PPtr<Texture>(texture));
        // Comes after the data, size and texture are in place, as for a font whose fields a loader
        // has already filled.
        made->WakeAfterLoad(kAwakeFromLoader);
        return ScriptOf<api::Font>(made);
    }

    // The default 400 by 100 gives the half extents of 200 and 50 that the glyph positions are
    // compared with.
    CanvasText* NewText(const char* content, float width = 400, float height = 100)
    {
        CanvasText* text = NewGraphic<CanvasText>("text", canvas, width, height);
        text->set_font(font);
        text->set_fontSize(16);
        text->set_text(String::New(content));
        return text;
    }

    GameObject* canvas = nullptr;
    api::Font* font = nullptr;
};

TEST_F(CanvasTextFontTest, GeneratorVerticesBecomeQuadsWithoutTheLastFour)
{
    // Quads count characters, the space included: "Quenmoor 2" has 10, so 40 vertices and 60
    // indices.
    const struct
    {
        const char* text;
        int quads;
    } cases[] = {{"ab", 2}, {"Quenmoor 2", 10}, {"", 0}};
    auto* helper = zelkor::New<api::VertexHelper>();
    for (const auto& c : cases)
    {
        CanvasText* text = NewText(c.text);
        // A leftover vertex, on top of those from the previous case: the counts below match only
        // if OnPopulateMesh starts by emptying the helper.
        helper->AppendVertex(api::Vector3(1, 2, 3), api::Color32(), api::Vector2(0, 0));
        text->OnPopulateMesh(helper);
        const int32_t generated = text->get_cachedTextGenerator()->get_vertexCount();
        // The generator's last four vertices are dropped, so "ab" needs 12 generated to leave 8.
        // The max covers an empty text that generates fewer than four.
        EXPECT_EQ(helper->get_currentVertCount(), std::max(generated - 4, 0)) << c.text;
        EXPECT_EQ(helper->get_currentVertCount(), 4 * c.quads) << c.text;
        EXPECT_EQ(helper->get_currentIndexCount(), 6 * c.quads) << c.text;
        if (c.quads > 0)
        {
            // Every glyph sits inside the rect, x and y within its half extents.
            for (int32_t v = 0; v < helper->get_currentVertCount(); ++v)
            {
                api::UIVertex vertex;
                helper->ReadVertex(vertex, v);
                EXPECT_LE(std::fabs(vertex.position.x), 200.0f) << c.text;
                EXPECT_LE(std::fabs(vertex.position.y), 50.0f) << c.text;
            }
        }
        DestroyObjectHighLevel(GameObjectOf(text));
    }
}

TEST_F(CanvasTextFontTest, PreferredHeightWrapsAtTheRectWidthAndPreferredWidthDoesNot)
{
    const char* kLong = "Quenmoor harbour lights over the northern wall";
    CanvasText* wide = NewText(kLong, 2000);
    CanvasText* narrow = NewText(kLong, 80);
    // At 2000 wide the sentence stays on one line, which makes this the unit for the wrapped
    // height below.
    const float lineHeight = wide->get_preferredHeight();
    ASSERT_GT(lineHeight, 0.0f);
    // Without this the narrow text might fit in its 80 units and never wrap.
    EXPECT_GT(wide->get_preferredWidth(), 80.0f);
    EXPECT_FLOAT_EQ(narrow->get_preferredWidth(), wide->get_preferredWidth()) << "width ignores the rect";
    EXPECT_GT(narrow->get_preferredHeight(), 2.0f * lineHeight) << "wrapped onto several lines";
}

TEST_F(CanvasTextFontTest, WatchUnwatchWatchRefreshesTheTextOnceMorePerRebuild)
{
    CanvasText* text = NewText("Quenmoor");
    RunRebuilds();
    // Static because a lambda converted to a plain function pointer cannot capture a local.
    static int geometryDirtied;
    geometryDirtied = 0;
    text->AddGeometryDirtiedListener(api::Graphic::DirtyCallback::Bind(+[] { ++geometryDirtied; }));
    ASSERT_NE(FontRebuildTracker::TextsOf(font), nullptr) << "an enabled text with a font is watched";

    api::Font::InvokeTextureRebuilt_Internal(font);
    const int once = geometryDirtied;
    EXPECT_GE(once, 1);

    FontRebuildTracker::Unwatch(text);
    EXPECT_EQ(FontRebuildTracker::TextsOf(font), nullptr) << "its only text gone, the font leaves the table";
    // The first call puts the font back into the table, the second finds the text already there.
    FontRebuildTracker::Watch(text);
    FontRebuildTracker::Watch(text);
    EXPECT_EQ(FontRebuildTracker::TextsOf(font)->Count(), 1) << "watching twice keeps one entry";
    RunRebuilds();
    geometryDirtied = 0;
    api::Font::InvokeTextureRebuilt_Internal(font);
    // Only the new table entry adds a refresh, not the repeated Watch: with once at 1 the count is
    // 2, not 3.
    EXPECT_EQ(geometryDirtied, once + 1) << "the font's second entry into the table subscribed once more";
}
} // namespace
