// Cached GUI text meshes over a dynamic font: reuse by settings, expiry,
// clearing on a texture rebuild, the cursor queries, and the text module
// that publishes them.
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/ObjectModel/Objects/Modules/ModuleInterfaces.h"
#include "Runtime/Player/PlayerLoopSteps.h"
#include "Runtime/Text/CachedTextMesh.h"
#include "Runtime/Text/TextRenderingModule.h"
#include "Tests/Runtime/Text/FontTestSupport.h"

#include <gtest/gtest.h>

namespace
{
using fonttest::Font;

// Sets the cache's frame number to 0 before each test, so that an entry's age depends only on the
// frames the test sets itself.
class CachedTextMeshTest : public fonttest::FontTest
{
protected:
    void SetUp() override
    {
        FontTest::SetUp();
        font = NewDynamicFont({"Liberation Sans"}, 16);
        SetTextMeshCacheFrameForTests(0);
    }
    void TearDown() override
    {
        SetTextMeshCacheFrameForTests(-1);
        FontTest::TearDown();
    }

    // Only these five settings vary between calls; the others are fixed, so equal arguments ask
    // for the same entry. units ends on return, so an entry can't rely on that pointer for later
    // matches.
    CachedTextMesh* Get(const std::string& text, int anchor = 0, int alignment = 0,
                        ColorRGBA32 color = ColorRGBA32(255, 255, 255, 255), float wrap = 0.0f)
    {
        const std::vector<uint16_t> units = fonttest::Utf16(text);
        return GetCachedTextMesh(units.data(), int(units.size()), font, anchor, alignment, wrap, 4.0f, 1.0f, false,
                                 true, color, 1.0f, 0, 0);
    }

    Font* font = nullptr;
};

TEST_F(CachedTextMeshTest, TheSameSettingsShareOneEntryAndAlphaMakesAnother)
{
    CachedTextMesh* first = Get("Hello");
    EXPECT_EQ(first, Get("Hello"));
    EXPECT_EQ(1, GetTextMeshCacheSize());
    // Only alpha differs, 128 instead of 255, and that is enough for a separate entry.
    CachedTextMesh* faded = Get("Hello", 0, 0, ColorRGBA32(255, 255, 255, 128));
    EXPECT_NE(first, faded);
    EXPECT_EQ(2, GetTextMeshCacheSize());
    ASSERT_NE(nullptr, first->GetMesh());
    // Five glyph quads and the end quad; triangles for the glyphs.
    EXPECT_EQ(24u, first->GetMesh()->GetVertexCount());
    EXPECT_EQ(61, first->GetMesh()->GetHideFlags());
}

TEST_F(CachedTextMeshTest, AnEntryLivesFiveUnusedFrames)
{
    // The entry is last used in frame 10. In frame 15 its age is 5 and trimming keeps it; in frame
    // 16 the age is 6 and it goes. Trimming itself doesn't count as a use.
    SetTextMeshCacheFrameForTests(10);
    Get("Hello");
    SetTextMeshCacheFrameForTests(15);
    TrimTextMeshCache();
    EXPECT_EQ(1, GetTextMeshCacheSize());
    SetTextMeshCacheFrameForTests(16);
    TrimTextMeshCache();
    EXPECT_EQ(0, GetTextMeshCacheSize());
}

TEST_F(CachedTextMeshTest, AnchorNineFindsAnyAnchorAndAlignment)
{
    // The search for anchor 9 passes alignment 0 and still finds the entry made with 5 and 2, so
    // the caller must take the real anchor from the entry.
    CachedTextMesh* entry = Get("Hello", 5, 2);
    EXPECT_EQ(entry, Get("Hello", 9, 0));
    // A new one made by anchor 9 is stored at anchor 0.
    EXPECT_EQ(0, Get("Other", 9, 0)->GetAnchor());
}

TEST_F(CachedTextMeshTest, AFontRebuildEmptiesTheCache)
{
    CachedTextMesh* entry = Get("Hello");
    ASSERT_EQ(1, GetTextMeshCacheSize());
    // After this call entry must not be read, because the cache has dropped it. Asking again makes
    // a new one.
    RefreshAllFontTextures();
    EXPECT_EQ(0, GetTextMeshCacheSize());
    EXPECT_NE(nullptr, Get("Hello")->GetMesh());
    (void)entry;
}

TEST_F(CachedTextMeshTest, NonDynamicOverridesWarnOnlyWhenNothingMatches)
{
    Font* bitmap = NewFont();
    const std::vector<uint16_t> units = fonttest::Utf16("x");
    MessageLog log;
    CachedTextMesh* a = GetCachedTextMesh(units.data(), 1, bitmap, 0, 0, 0, 4, 1, false, false,
                                          ColorRGBA32(255, 255, 255, 255), 1, 12, 1);
    EXPECT_TRUE(log.Contains("Font size and style overrides are only supported for dynamic fonts."));
    // A second log is needed because the first already holds the warning. The overrides 12 and 1
    // are the same in both calls, so the second finds the stored entry and has no reason to warn.
    MessageLog again;
    EXPECT_EQ(a, GetCachedTextMesh(units.data(), 1, bitmap, 0, 0, 0, 4, 1, false, false,
                                   ColorRGBA32(255, 255, 255, 255), 1, 12, 1));
    EXPECT_FALSE(again.Contains("overrides"));
}

TEST_F(CachedTextMeshTest, CursorPositionsClampToTheText)
{
    CachedTextMesh* entry = Get("ab");
    const Rectf rect(100, 50, 200, 40);
    const auto& positions = entry->GetCursorPositions();
    // Two characters give three positions: one before each and one behind the last. They are
    // relative to the rectangle, so the expected points add its corner, 100 and 50. Index -5 is
    // taken as 0 and 99 as 2.
    ASSERT_EQ(3u, positions.size());
    EXPECT_EQ(Vector2f(100 + positions[0].x, 50 + positions[0].y), entry->GetCursorPosition(rect, -5));
    EXPECT_EQ(Vector2f(100 + positions[2].x, 50 + positions[2].y), entry->GetCursorPosition(rect, 99));
}

TEST_F(CachedTextMeshTest, CursorIndexByLineAndColumn)
{
    CachedTextMesh* entry = Get("abc\ndef");
    const Rectf rect(0, 0, 300, 300);
    const auto& p = entry->GetCursorPositions();
    // Seven characters, the newline included, give eight positions.
    ASSERT_EQ(8u, p.size());
    const float line2 = p[4].y;
    ASSERT_GT(line2, 0.0f);
    // Left of the first character of line 2.
    EXPECT_EQ(4, entry->GetCursorIndex(rect, Vector2f(-50, line2 + 1)));
    // Between b and c on line 1.
    EXPECT_EQ(2, entry->GetCursorIndex(rect, Vector2f(p[2].x - 0.1f, 1)));
    // Far below the last line: the last index of the line above the point.
    EXPECT_EQ(7, entry->GetCursorIndex(rect, Vector2f(1000, 5000)));
}

TEST_F(CachedTextMeshTest, TheModuleIsAbsentUntilMadeAndDestructionEmptiesTheCache)
{
    EXPECT_EQ(nullptr, GetTextRenderingInterface());
    // Emptied first, so that the function found in this step below can only come from creating the
    // module.
    GetPlayerSteps().Empty(PlayerStep::kTextFrame);
    CreateTextRenderingModule();
    TextRendering::ITextRendering* module = GetTextRenderingInterface();
    ASSERT_NE(nullptr, module);
    // This hook is what lets unused entries expire as the player loop runs.
    EXPECT_EQ(&TrimTextMeshCache, GetPlayerSteps().Get(PlayerStep::kTextFrame));
    const std::vector<uint16_t> units = fonttest::Utf16("abc");
    CachedTextMesh* entry = module->GetCachedTextMesh(units.data(), 3, font, 0, 0, 0, 4, 1, false, true,
                                                      ColorRGBA32(255, 255, 255, 255), 1, 0, 0);
    // The module's query must agree with the one on the entry itself.
    EXPECT_EQ(entry->GetCursorPosition(Rectf(0, 0, 10, 10), 1), module->GetCursorPosition(*entry, Rectf(0, 0, 10, 10), 1));
    EXPECT_EQ(3, module->CountCharactersInWidth(*font, units.data(), 3, 1000, 0, 0));
    // Ends the use of both module and entry: the interface pointer becomes null and the cache is
    // emptied.
    DestroyTextRenderingModule();
    EXPECT_EQ(nullptr, GetTextRenderingInterface());
    EXPECT_EQ(0, GetTextMeshCacheSize());
    GetPlayerSteps().Empty(PlayerStep::kTextFrame);
}
} // namespace
