// The script text generator on the real natives: counts and records, the
// request cache, the settings check for fonts that are not dynamic, the
// preferred sizes, the lazily fetched lists and disposal.
#include "Platform/ScriptRuntime/System/Exception.h"
#include "Platform/ScriptRuntime/System/String.h"
#include "Tests/ScriptingAPI/Text/PopulateJournal.h"
#include "Tests/ScriptingAPI/Text/TextScriptTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
using namespace texttest;
using System::String;
template <class T> using List = System::Collections::Generic::List<T>;

// Every test gets its own 16-point dynamic font and a fresh generator, so its request cache and
// lists start empty. The populate count is shared with the other tests.
class TextGeneratorScriptTest : public TextScriptTest
{
protected:
    void SetUp() override
    {
        TextScriptTest::SetUp();
        engineFont = NewDynamicFont({"Liberation Sans"}, 16);
        font = ScriptFont(engineFont);
        generator = zelkor::New<api::TextGenerator>();
    }
    void TearDown() override
    {
        // The generator is released before the base class tears down what it set up. Tests may
        // also dispose it themselves, since a second Dispose does nothing.
        generator->Dispose();
        TextScriptTest::TearDown();
    }

    // ASCII only.
    float Advance(char16_t c)
    {
        api::CharacterInfo info;
        // A glyph has to be requested before its record can be looked up. Size 0 in both calls
        // means the font's own size, so the two agree.
        font->RequestCharactersInTexture(String::New(std::string(1, char(c)).c_str()), 0, api::FontStyle::Normal);
        EXPECT_TRUE(font->GetCharacterInfo(c, info, 0, api::FontStyle::Normal));
        return info.width;
    }

    fonttest::Font* engineFont = nullptr;
    api::Font* font = nullptr;
    api::TextGenerator* generator = nullptr;
};

TEST_F(TextGeneratorScriptTest, ADefaultGeneratorHasRoomForFiftyCharacters)
{
    // The room is for 50 characters plus one for the end of the text: 51 characters, and 51 * 4 =
    // 204 vertices.
    EXPECT_EQ(204, generator->vertexList->get_Capacity());
    EXPECT_EQ(51, generator->characterList->get_Capacity());
    EXPECT_EQ(20, generator->lineList->get_Capacity());
    EXPECT_NE(nullptr, generator->nativeHandle);
}

TEST_F(TextGeneratorScriptTest, BeforeAnyPopulateEverythingIsEmpty)
{
    EXPECT_EQ(0, generator->get_vertexCount());
    EXPECT_EQ(0, generator->get_characterCount());
    EXPECT_EQ(0, generator->get_lineCount());
    // The arrays are empty, not null, so callers can read their length without a check.
    EXPECT_EQ(0, generator->GetVerticesArray()->Length());
    EXPECT_EQ(0, generator->GetCharactersArray()->Length());
    EXPECT_EQ(0, generator->GetLinesArray()->Length());
    EXPECT_EQ(0, generator->get_VisibleCharacterCount());
}

TEST_F(TextGeneratorScriptTest, PopulateFillsTheRecords)
{
    ASSERT_TRUE(generator->PopulateWithCache(String::New("Quenmoor 2"), Settings(font)));
    // The text has 10 characters, the space included. With the entry for the end that makes 11,
    // and 11 * 4 = 44 vertices; the visible count leaves the end out and gives 10.
    EXPECT_EQ(44, generator->get_vertexCount());
    EXPECT_EQ(11, generator->get_characterCount());
    EXPECT_EQ(1, generator->get_lineCount());
    EXPECT_EQ(10, generator->get_VisibleCharacterCount());
    // Size 0 asks for the font's own size; that is what best fit reports.
    EXPECT_EQ(0, generator->get_fontSizeUsedForBestFit());
    List<api::UIVertex>* vertices = generator->GetCachedVertices();
    ASSERT_EQ(44, vertices->get_Count());
    // The second call returns the same list object, so a caller that changes the list changes what
    // later callers see.
    EXPECT_EQ(vertices, generator->GetCachedVertices());
    EXPECT_EQ(11, generator->GetCachedCharacters()->get_Count());
    ASSERT_EQ(1, generator->GetCachedLines()->get_Count());
    EXPECT_EQ(0, (*generator->GetCachedLines())[0].startCharIdx);
    EXPECT_FLOAT_EQ(400.0001f, generator->get_rectExtents().width);
}

TEST_F(TextGeneratorScriptTest, TheRequestCacheMakesNoNativeCall)
{
    const api::TextLayoutSettings settings = Settings(font);
    String* text = String::New("abc");
    generator->PopulateWithCache(text, settings);
    // The count covers the whole program, so it is read here and the checks below look at how far
    // it has moved.
    const int calls = PopulateCallCount();
    // A new string object with the same characters still hits the cache: the text is compared by
    // content, not by reference.
    EXPECT_TRUE(generator->PopulateWithCache(String::New("abc"), settings));
    api::TextLayoutSettings flagged = settings;
    flagged.extraGenerationFlag = true;
    // The extra generation flag isn't part of the comparison, so changing it alone returns the
    // earlier result with no native call.
    EXPECT_TRUE(generator->PopulateWithCache(text, flagged));
    EXPECT_EQ(calls, PopulateCallCount());
    api::TextLayoutSettings moved = settings;
    moved.pivot.x = 0.5f;
    // The pivot is part of the comparison, so a change there costs one native call.
    generator->PopulateWithCache(text, moved);
    EXPECT_EQ(calls + 1, PopulateCallCount());
    generator->InvalidateCache();
    // Text and settings are the same as in the last request, which would be a hit. The second
    // extra call therefore comes from the invalidation alone.
    generator->PopulateWithCache(text, moved);
    EXPECT_EQ(calls + 2, PopulateCallCount());
}

TEST_F(TextGeneratorScriptTest, ThePopulateGetsItsArgumentsInOrder)
{
    api::TextLayoutSettings settings = Settings(font);
    settings.color = api::Color(0.25f, 0.5f, 0.75f, 1.0f);
    settings.fontSize = 18;
    settings.scaleFactor = 2.0f;
    settings.lineSpacing = 1.5f;
    settings.fontStyle = api::FontStyle::Italic;
    settings.richText = true;
    settings.resizeForBestFit = true;
    // Within each pair of neighbours of the same type the values differ, such as 7 and 30 for the
    // best-fit sizes, 1 and 0 for the overflow modes or 120 and 60 for the extents, so a swap on
    // the way to the native shows up.
    settings.bestFitMinSize = 7;
    settings.bestFitMaxSize = 30;
    settings.verticalOverflow = 1;
    settings.horizontalOverflow = 0;
    settings.updateBounds = true;
    settings.anchor = api::TextAnchor::LowerRight;
    settings.extents = api::Vector2(120, 60);
    settings.pivot = api::Vector2(0.25f, 0.75f);
    settings.extraGenerationFlag = true;
    // The uncached call goes to the native whatever was asked before, so the journal's last record
    // belongs to this request.
    generator->PopulateUncached(String::New("xy"), settings);
    const PopulateCall& call = LastPopulateCall();
    EXPECT_EQ("xy", call.text);
    EXPECT_TRUE(call.hasFont);
    EXPECT_EQ(0.5f, call.color[1]);
    EXPECT_EQ(18, call.fontSize);
    EXPECT_EQ(2.0f, call.scaleFactor);
    EXPECT_EQ(1.5f, call.lineSpacing);
    // Enums reach the native as numbers: Italic is 2 here, and LowerRight below is 8.
    EXPECT_EQ(2, call.fontStyle);
    EXPECT_TRUE(call.richText);
    EXPECT_TRUE(call.bestFit);
    EXPECT_EQ(7, call.minSize);
    EXPECT_EQ(30, call.maxSize);
    EXPECT_EQ(1, call.verticalOverflow);
    EXPECT_EQ(0, call.horizontalOverflow);
    EXPECT_TRUE(call.updateBounds);
    EXPECT_EQ(8, call.anchor);
    EXPECT_EQ(120.0f, call.extentsX);
    EXPECT_EQ(60.0f, call.extentsY);
    EXPECT_EQ(0.25f, call.pivotX);
    EXPECT_EQ(0.75f, call.pivotY);
    EXPECT_TRUE(call.extraFlag);
}

TEST_F(TextGeneratorScriptTest, AFontThatIsNotDynamicDropsItsOverridesOnce)
{
    api::Font* bitmap = ScriptFont(NewFont());
    api::TextLayoutSettings settings = Settings(bitmap);
    settings.fontSize = 12;
    settings.fontStyle = api::FontStyle::Bold;
    {
        // The inner block ends this log before the second one is made, which keeps the first
        // warning out of the later check.
        MessageLog log;
        generator->PopulateWithCache(String::New("abc"), settings);
        EXPECT_TRUE(log.Contains("Font size and style overrides are only supported for dynamic fonts."));
    }
    // The native gets 0 for size and style in place of the 12 and Bold that were asked for.
    EXPECT_EQ(0, LastPopulateCall().fontSize);
    EXPECT_EQ(0, LastPopulateCall().fontStyle);
    // The generator remembers the settings as requested, not as corrected. If it kept the
    // corrected size 0, the next request with 12 would look different, miss the cache and warn
    // again.
    EXPECT_EQ(12, generator->lastSettings.fontSize);
    const int calls = PopulateCallCount();
    MessageLog again;
    generator->PopulateWithCache(String::New("abc"), settings);
    EXPECT_FALSE(again.Contains("overrides"));
    EXPECT_EQ(calls, PopulateCallCount());
}

TEST_F(TextGeneratorScriptTest, PreferredSizesOverrideTheOverflowModes)
{
    api::TextLayoutSettings settings = Settings(font);
    // Both overflow modes are forced to 1 for the width, so that the box's size doesn't limit the
    // line being measured.
    const float width = generator->ComputePreferredWidth(String::New("abc abc"), settings);
    EXPECT_EQ(1, LastPopulateCall().horizontalOverflow);
    EXPECT_EQ(1, LastPopulateCall().verticalOverflow);
    EXPECT_GT(width, 0.0f);
    // The result is the width of the text itself, not of the box, which is about 400 wide.
    EXPECT_LT(width, 400.0f);
    // The height depends on where lines break, so horizontal overflow goes to 0 here while the
    // vertical mode stays at 1 and lets the text grow downwards.
    const float height = generator->ComputePreferredHeight(String::New("abc abc"), settings);
    EXPECT_EQ(0, LastPopulateCall().horizontalOverflow);
    EXPECT_EQ(1, LastPopulateCall().verticalOverflow);
    EXPECT_TRUE(LastPopulateCall().updateBounds);
    EXPECT_GT(height, 0.0f);
}

TEST_F(TextGeneratorScriptTest, VisibleCharactersCountOnlyLaidOutQuads)
{
    // Widths are measured from the font at run time, so the box below fits its ten letters
    // whatever face is in use.
    const float a = Advance(u'a');
    const float space = Advance(u' ');
    api::TextLayoutSettings settings = Settings(font);
    // Ten letters and a space fit one line; the next word would need a second.
    settings.extents = api::Vector2(10 * a + space + a / 2, engineFont->GetLineSpacing() + 1);
    generator->PopulateUncached(String::New("aaaaaaaaaa aaaaaaaaa"), settings);
    // The text has 20 characters, but only the first word and the space get quads: 11 * 4 = 44
    // vertices. The visible count is taken from the quads, 44 / 4 - 1 = 10, and not from the
    // length of the text.
    EXPECT_EQ(44, generator->get_vertexCount());
    EXPECT_EQ(10, generator->get_VisibleCharacterCount());
    // One letter wider than the box: nothing is laid out.
    settings.extents = api::Vector2(a / 2, engineFont->GetLineSpacing() + 1);
    generator->PopulateUncached(String::New("a"), settings);
    EXPECT_EQ(0, generator->get_vertexCount());
    // With no vertices the same sum would give -1, so the result has to stop at 0.
    EXPECT_EQ(0, generator->get_VisibleCharacterCount());
}

TEST_F(TextGeneratorScriptTest, ANullFontFailsAndLeavesTheLists)
{
    // This first populate leaves 4 * 4 = 16 vertices behind for the check at the end.
    generator->PopulateUncached(String::New("abc"), Settings(font));
    api::TextLayoutSettings settings = Settings(nullptr);
    EXPECT_FALSE(generator->PopulateUncached(String::New("xy"), settings));
    EXPECT_EQ(0, generator->get_vertexCount());
    List<api::UIVertex>* list = zelkor::New<List<api::UIVertex>>();
    generator->CopyVerticesInto(list);
    // After the failure the vertex count reads 0, yet the copy still delivers the 16 vertices of
    // "abc". A caller has to go by the return value or the count, not by the list.
    EXPECT_EQ(16, list->get_Count());
}

TEST_F(TextGeneratorScriptTest, ResultListsKeepALargerArray)
{
    generator->PopulateUncached(String::New("ab"), Settings(font));
    // Room for 100 is far more than the 12 vertices of "ab" (3 * 4), so the copy has no reason to
    // replace the list's array.
    List<api::UIVertex>* list = zelkor::New<List<api::UIVertex>>(int32_t(100));
    const int32_t version = list->get_Version();
    generator->CopyVerticesInto(list);
    EXPECT_EQ(12, list->get_Count());
    EXPECT_EQ(100, list->get_Capacity());
    // Filling the list counts as one change, however many items are written. The version must
    // move, because enumerators use it to notice that the list changed under them.
    EXPECT_EQ(version + 1, list->get_Version());
}

TEST_F(TextGeneratorScriptTest, FailuresOfTheNatives)
{
    // The message is checked as well as the type, so the exception is caught by hand. The
    // ADD_FAILURE after the call is what fails the test if nothing is raised.
    try
    {
        generator->GetVerticesInternal(nullptr);
        ADD_FAILURE() << "no exception";
    }
    catch (const zelkor::Thrown<System::ArgumentException>& thrown)
    {
        EXPECT_EQ("The results list cannot be null", thrown.Exception()->get_Message()->ToUtf8());
    }
    // A list of another element type would be written past.
    EXPECT_THROW(generator->GetLinesInternal(zelkor::New<List<api::UIVertex>>()),
                 zelkor::Thrown<System::ArgumentException>);
    // A separate generator is used, so the fixture's own stays usable. After Dispose its handle is
    // null, and the getter must raise without following it.
    api::TextGenerator* disposed = zelkor::New<api::TextGenerator>();
    disposed->Dispose();
    try
    {
        disposed->get_vertexCount();
        ADD_FAILURE() << "no exception";
    }
    catch (const zelkor::Thrown<System::NullReferenceException>& thrown)
    {
        EXPECT_EQ("GetRef", thrown.Exception()->get_Message()->ToUtf8());
    }
}

TEST_F(TextGeneratorScriptTest, DisposingTwiceOrThenFinalisingFreesOnce)
{
    api::TextGenerator* twice = zelkor::New<api::TextGenerator>();
    twice->Dispose();
    EXPECT_EQ(nullptr, twice->nativeHandle);
    // The first Dispose cleared the handle. The second one and the finalizer find null and have
    // nothing left to free, which is what prevents a double free.
    twice->Dispose();
    twice->Finalize();
    EXPECT_EQ(nullptr, twice->nativeHandle);
    // The native call alone also clears the handle first.
    api::TextGenerator* direct = zelkor::New<api::TextGenerator>();
    direct->Dispose_cpp();
    EXPECT_EQ(nullptr, direct->nativeHandle);
    // The native call has to accept a null handle too, since here no script-side check stands in
    // front of it.
    direct->Dispose_cpp();
}
} // namespace
