// The script font over the engine's dynamic fonts: creation, character
// requests and records, the metrics, and the texture-rebuilt notification.
#include "Platform/ScriptRuntime/System/Exception.h"
#include "Platform/ScriptRuntime/System/String.h"
#include "Runtime/ObjectModel/Objects/ObjectOperations.h"
#include "Tests/ScriptingAPI/Text/TextScriptTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
using namespace texttest;
using System::String;

class FontScriptTest : public TextScriptTest
{
};

TEST_F(FontScriptTest, ScriptMadeFontsBindEngineFonts)
{
    // Creating a font from a name binds an engine font at once, but that font isn't dynamic: the
    // name is a label and doesn't select a system font.
    api::Font* plain = zelkor::New<api::Font>(String::New("Plain"));
    auto* engine = static_cast<fonttest::Font*>(plain->GetCachedPtr());
    ASSERT_NE(nullptr, engine);
    EXPECT_EQ(std::string("Plain"), engine->GetName());
    EXPECT_FALSE(plain->get_dynamic());

    api::Font* dynamic = api::Font::CreateFromSystemFont(String::New("Liberation Sans"), 20);
    ASSERT_NE(nullptr, dynamic->GetCachedPtr());
    EXPECT_TRUE(dynamic->get_dynamic());
    EXPECT_EQ(20, dynamic->get_fontSize());
    // The metrics depend on the installed face, so they are checked for being positive, not for
    // exact numbers.
    EXPECT_GT(dynamic->get_ascent(), 0.0f);
    EXPECT_GT(dynamic->get_lineHeight(), 0.0f);
    EXPECT_TRUE(dynamic->HasCharacter(u'Z'));
    ASSERT_EQ(1, dynamic->get_fontNames()->Length());
    EXPECT_EQ(std::string("Liberation Sans"), (*dynamic->get_fontNames())[0]->ToUtf8());
}

TEST_F(FontScriptTest, CharacterInfoAtTheFontsOwnSizeFindsTheSizeZeroRecord)
{
    api::Font* font = ScriptFont(NewDynamicFont({"Liberation Sans"}, 16));
    // Size 0 stands for the font's own size, here 16. The lookup below asks for 16 outright and
    // has to reach the same record, and the info it fills in reports 16, not 0.
    font->RequestCharactersInTexture(String::New("a"), 0, api::FontStyle::Normal);
    api::CharacterInfo info;
    ASSERT_TRUE(font->GetCharacterInfo(u'a', info, 16, api::FontStyle::Normal));
    EXPECT_EQ('a', info.index);
    EXPECT_EQ(16, info.size);
    EXPECT_GT(info.width, 0.0f);
    // The script record holds the ascent as a whole number, so the fraction is cut off before
    // comparing.
    EXPECT_EQ(int32_t(font->get_ascent()), info.ascent);
    // A lookup doesn't add glyphs: 'q' was not requested, so there is no record to find.
    EXPECT_FALSE(font->GetCharacterInfo(u'q', info, 16, api::FontStyle::Normal));
}

TEST_F(FontScriptTest, CharacterInfoListsGlyphsInPlacementOrder)
{
    fonttest::Font* engine = NewDynamicFont({"Liberation Sans"}, 16);
    api::Font* font = ScriptFont(engine);
    // The letters are requested out of alphabetical order, so that placement order can be told
    // from sorted order.
    font->RequestCharactersInTexture(String::New("ba"), 0, api::FontStyle::Normal);
    System::Array<api::CharacterInfo>* records = font->get_characterInfo();
    ASSERT_EQ(2, records->Length());
    EXPECT_EQ('b', (*records)[0].index);
    EXPECT_EQ('a', (*records)[1].index);

    // Written back, the records are the font's table.
    font->set_characterInfo(System::Array<api::CharacterInfo>::New({(*records)[1]}));
    // The record for 'b' is gone, so writing the array replaces the table and doesn't merge into
    // it.
    ASSERT_EQ(1u, engine->GetCharacterRects().size());
    EXPECT_EQ(uint32_t('a'), engine->GetCharacterRects()[0].index);
}

TEST_F(FontScriptTest, ADestroyedFontRaisesTheNullReferenceException)
{
    fonttest::Font* engine = NewDynamicFont({"Liberation Sans"}, 16);
    api::Font* font = ScriptFont(engine);
    // Just the engine object goes away. The script object is still there, and its calls must
    // notice the lost partner and raise.
    DestroyObjectHighLevel(engine);
    EXPECT_THROW(font->get_fontSize(), zelkor::Thrown<System::NullReferenceException>);
    EXPECT_THROW(font->RequestCharactersInTexture(String::New("a"), 0, api::FontStyle::Normal),
                 zelkor::Thrown<System::NullReferenceException>);
}

TEST_F(FontScriptTest, TextureRebuiltNotifiesTheStaticListenersBeforeANullFontRaises)
{
    // Made first: a new dynamic font reports its first texture too.
    api::Font* font = ScriptFont(NewDynamicFont({"Liberation Sans"}, 16));
    // The listeners are bound as plain function pointers and can't capture a local, hence the
    // static. This test doesn't remove them, so the string also has to outlive it.
    static std::string s_Calls;
    s_Calls.clear();
    api::Font::AddTextureRebuiltListener(
        api::Font::TextureRebuiltListener::Bind(+[](api::Font* f) { s_Calls += f ? "f" : "n"; }));
    // The static listeners get the null font first and write "n"; the exception comes after them,
    // when the font itself is needed.
    EXPECT_THROW(api::Font::InvokeTextureRebuilt_Internal(nullptr), zelkor::Thrown<System::NullReferenceException>);
    EXPECT_EQ("n", s_Calls);

    font->AddRebuildNotification(api::FontTextureRebuildCallback::Bind(+[]() { s_Calls += "r"; }));
    api::Font::InvokeTextureRebuilt_Internal(font);
    // The "n" is left over from the call above. The second call adds "f" from the static listener
    // and then "r" from the font's own callback, in that order.
    EXPECT_EQ("nfr", s_Calls);
}

TEST_F(FontScriptTest, MaxVertexCountForText)
{
    // Each character takes four vertices, and one more group is added for the end: (3 + 1) * 4 =
    // 16.
    EXPECT_EQ(16, api::Font::MaxVertexCountForText(String::New("abc")));
    EXPECT_THROW(api::Font::MaxVertexCountForText(nullptr), zelkor::Thrown<System::NullReferenceException>);
    // The count of a text too long for 32 bits is refused, not wrapped.
    EXPECT_EQ(int32_t(0x7FFFFFFC), api::Font::MaxVertexCountForLength(0x1FFFFFFE));
    // One character more than the largest length gives 0x20000000 * 4 = 0x80000000, just past
    // INT32_MAX. For INT32_MAX itself even adding the 1 would overflow, so the check must come
    // before the arithmetic.
    EXPECT_THROW(api::Font::MaxVertexCountForLength(0x1FFFFFFF), zelkor::Thrown<System::ArgumentException>);
    EXPECT_THROW(api::Font::MaxVertexCountForLength(INT32_MAX), zelkor::Thrown<System::ArgumentException>);
}
} // namespace
