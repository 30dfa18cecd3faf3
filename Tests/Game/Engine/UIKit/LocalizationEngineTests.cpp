// The kit's string table over the engine's player preferences: the main
// file's languages and fall-backs, merging, loads from within the change
// callback, the single-language form, and stored language names that are
// no file names.
#include "Game/UIKit/Internal/Localization.h"
#include "Game/UIKit/UI/UIRootScaler.h"

#include "Platform/ScriptRuntime/Core/Registration.h"

#include "ScriptingAPI/Core/PlayerPrefs.h"
#include "Tests/Game/Engine/UIKit/UIKitEngineSuite.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace UIKitEngineTests
{

// Counts the language changes its UI root passes on.
class LanguageReceiver final : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(LanguageReceiver, OrvexEngine::ZelkorBehaviour)

    void OnLanguageChanged() { ++changes; }

    // Has no initial value here: the test that expects 1 after one change relies on a new
    // component starting at zero.
    int32_t changes;
};

} // namespace UIKitEngineTests

ZELKOR_REGISTER_CLASS(UIKitEngineTests::LanguageReceiver, "UIKitEngineTests", "LanguageReceiver", "Game")
{
    ZELKOR_FIELD(changes, Public);
    // Nothing here calls the method directly. Registering it by name is what lets the language
    // notice reach it.
    ZELKOR_METHOD(OnLanguageChanged);
}

namespace
{

using OrvexEngine::PlayerPrefs;
using Quenmoor::Localization;

// The files the loader can find, by name. A name without an entry counts as a missing file.
std::map<std::string, std::string> g_Files;
std::vector<std::string> g_Asked;
int g_Changes = 0;
const char* g_LoadInChange = nullptr;

// Copies the characters without a closing zero, so the array is exactly as long as the text.
System::Array<uint8_t>* Bytes(const std::string& text)
{
    auto* bytes = System::Array<uint8_t>::New(int32_t(text.size()));
    for (size_t i = 0; i < text.size(); ++i)
        (*bytes)[int32_t(i)] = uint8_t(text[i]);
    return bytes;
}

System::Array<uint8_t>* LoadFile(System::String* name)
{
    // Recorded before the lookup, so names that lead to no file are listed too; the file name test
    // depends on that.
    g_Asked.push_back(name->ToUtf8());
    auto found = g_Files.find(name->ToUtf8());
    return found == g_Files.end() ? nullptr : Bytes(found->second);
}

void CountChange()
{
    // Counted before the nested load. g_LoadInChange stays set, so if that load called back again,
    // this function would recurse without end.
    ++g_Changes;
    if (g_LoadInChange)
        Localization::LoadCsv(Bytes(g_LoadInChange), false);
}

std::string Get(const char* key)
{
    System::String* text = Localization::Get(System::String::New(key));
    // Keeps a null result apart from an empty text, which several tests tell from each other.
    return text ? text->ToUtf8() : "<none>";
}

class LocalizationTest : public uikitengine::Suite
{
protected:
    void SetUp() override
    {
        Suite::SetUp();
        // Preferences outlive a test, so a language stored by an earlier one would otherwise
        // decide which language is current here.
        PlayerPrefs::DeleteKey(Localization::PreferenceKey());
        g_Files.clear();
        g_Asked.clear();
        g_Changes = 0;
        g_LoadInChange = nullptr;
        Localization::fileLoader = Localization::FileLoader::Bind(&LoadFile);
    }
    void TearDown() override
    {
        PlayerPrefs::DeleteKey(Localization::PreferenceKey());
        Localization::ResetForTests();
        Suite::TearDown();
    }
};

// Two gaps matter: "bye" has no French text, and "tap Mobile", the platform variant of "tap", has
// an empty one. They are treated differently.
const char* const kMain = "KEY,English,French\n"
                          "hello,Hello,Bonjour\n"
                          "bye,Bye,\n"
                          "tap,Tap,Touchez\n"
                          "tap Mobile,Touch,\"\"\n";

TEST_F(LocalizationTest, TheHeaderGivesTheLanguagesAndTheFirstIsCurrentWithoutAPreference)
{
    g_Files["Localization"] = kMain;
    // Nothing has been loaded explicitly: asking for the languages makes the table fetch its main
    // file through the bound loader.
    Localization::Texts* languages = Localization::get_languages();
    ASSERT_NE(languages, nullptr);
    ASSERT_EQ(languages->Length(), 2);
    EXPECT_EQ((*languages)[1]->ToUtf8(), "French");
    EXPECT_EQ(Localization::currentLanguage->ToUtf8(), "English");
    // Falling back to the first language is not a choice by the user, so it is not stored.
    EXPECT_FALSE(PlayerPrefs::HasKey(Localization::PreferenceKey()));
    EXPECT_EQ(Get("hello"), "Hello");
    EXPECT_EQ(Get("missing"), "missing");
    EXPECT_EQ(Get("tap"), "Touch"); // the platform variant wins
}

TEST_F(LocalizationTest, AnEmptyTextFallsBackToTheFirstLanguageButAnEmptyVariantDoesNot)
{
    g_Files["Localization"] = kMain;
    OrvexEngine::GameObject* root = Make("Root");
    root->AddComponent<Quenmoor::UIRootScaler>();
    auto* receiver = Make("Label", root)->AddComponent<UIKitEngineTests::LanguageReceiver>();
    Localization::set_language(ZSTR("French"));
    EXPECT_EQ(receiver->changes, 1) << "every UI root's hierarchy hears of it";
    EXPECT_EQ(PlayerPrefs::GetString(Localization::PreferenceKey(), ZSTR(""))->ToUtf8(), "French");
    EXPECT_EQ(Get("hello"), "Bonjour");
    EXPECT_EQ(Get("bye"), "Bye");
    // The variant row is found and its empty French text is taken as it is: neither "Touchez" from
    // the plain row nor the English "Touch" replaces it.
    EXPECT_EQ(Get("tap"), "");
}

TEST_F(LocalizationTest, MergingANewLanguageAppendsItAndFillsExistingKeysWithTheFirstLanguage)
{
    g_Files["Localization"] = kMain;
    ASSERT_EQ(Get("hello"), "Hello");
    // Columns are matched by language name, not by position: French is second in both files, but
    // German stands where the main file has English. The "hello" row ends after German and so
    // leaves "Bonjour" alone.
    ASSERT_TRUE(Localization::LoadCsv(Bytes("KEY,German,French\nhello,Hallo\nnew,Neu,Nouveau\n"), true));
    Localization::Texts* languages = Localization::get_languages();
    ASSERT_EQ(languages->Length(), 3);
    EXPECT_EQ((*languages)[2]->ToUtf8(), "German");
    Localization::set_language(ZSTR("German"));
    EXPECT_EQ(Get("hello"), "Hallo");
    EXPECT_EQ(Get("bye"), "Bye"); // the first language's text, copied
    EXPECT_EQ(Get("new"), "Neu");
    Localization::set_language(ZSTR("French"));
    EXPECT_EQ(Get("hello"), "Bonjour"); // the merged row lacked French
    EXPECT_EQ(Get("new"), "Nouveau");
}

TEST_F(LocalizationTest, AOneFieldHeaderIsRefusedAndChangesNothing)
{
    g_Files["Localization"] = kMain;
    ASSERT_EQ(Get("hello"), "Hello");
    // A header with the key column alone names no language, so the load fails before it touches
    // the table, although it asked to replace and not to merge.
    EXPECT_FALSE(Localization::LoadCsv(Bytes("KEY\nhello,Other\n"), false));
    EXPECT_FALSE(Localization::LoadCsv(static_cast<System::Array<uint8_t>*>(nullptr), false));
    EXPECT_EQ(Get("hello"), "Hello");
    EXPECT_EQ(Localization::get_languages()->Length(), 2);
}

TEST_F(LocalizationTest, ALoadInsideTheChangeCallbackMergesWithoutCallingItAgain)
{
    g_Files["Localization"] = kMain;
    ASSERT_EQ(Get("hello"), "Hello");
    Localization::onChange = Localization::ChangeCallback::Bind(&CountChange);
    g_LoadInChange = "KEY,English\nextra,Extra\n";
    // This load merges and calls back once. The callback then loads with merging off, yet "hello"
    // survives and the count stays at 1.
    ASSERT_TRUE(Localization::LoadCsv(Bytes("KEY,English\nother,Other\n"), true));
    EXPECT_EQ(g_Changes, 1);
    EXPECT_EQ(Get("extra"), "Extra");
    EXPECT_EQ(Get("other"), "Other");
    EXPECT_EQ(Get("hello"), "Hello"); // merged, not replaced
}

TEST_F(LocalizationTest, WithoutAMainFileTheSingleLanguageFileOfTheStoredLanguageIsRead)
{
    PlayerPrefs::SetString(Localization::PreferenceKey(), ZSTR("Dutch"));
    g_Files["Dutch"] = "hello = Hallo\n";
    // The loader has no main file to give, so the file named after the stored language is read, in
    // its "key = value" form.
    EXPECT_EQ(Get("hello"), "Hallo");
    ASSERT_EQ(Localization::get_languages()->Length(), 1);
    EXPECT_EQ((*Localization::get_languages())[0]->ToUtf8(), "Dutch");
    Localization::SetEntry(ZSTR("extra"), ZSTR("Extra"));
    EXPECT_TRUE(Localization::HasKey(ZSTR("extra")));
    EXPECT_FALSE(Localization::HasKey(ZSTR("absent")));
}

TEST_F(LocalizationTest, AStoredLanguageThatIsNoFileNameIsRefusedAndNeverLookedUp)
{
    for (const char* name : {"../secret", "a/b", "..", "a\\b"})
    {
        Localization::ResetForTests();
        // Bound again after the reset, so that the loader is in place whatever the reset cleared.
        Localization::fileLoader = Localization::FileLoader::Bind(&LoadFile);
        g_Asked.clear();
        PlayerPrefs::SetString(Localization::PreferenceKey(), System::String::New(name));
        g_Files["Localization"] = kMain;
        EXPECT_EQ(Get("hello"), "Hello") << name; // the first language
        for (const std::string& asked : g_Asked)
            EXPECT_EQ(asked, "Localization") << name;

        // Without a main file the name is refused, not read.
        Localization::ResetForTests();
        Localization::fileLoader = Localization::FileLoader::Bind(&LoadFile);
        g_Files.erase("Localization");
        g_Asked.clear();
        // With no table loaded the result is null. A key that is missing from a loaded table gives
        // the key itself instead.
        EXPECT_EQ(Get("hello"), "<none>") << name;
        EXPECT_EQ(g_Asked, (std::vector<std::string>{"Localization"})) << name;
    }
    // The four names are each refused at least once. The bound is a minimum because the rounds
    // with a main file may log the refusal too.
    EXPECT_GE(CountLogLines("is not a file name"), 4);
}

} // namespace

namespace
{

TEST_F(LocalizationTest, AKeyWhoseColumnsNoRowFilledGivesAnEmptyTextNotNone)
{
    g_Files["Localization"] = kMain;
    ASSERT_EQ(Get("hello"), "Hello");
    ASSERT_TRUE(Localization::LoadCsv(Bytes("KEY,German\nonly,Nur\n"), true));
    // The key exists through its German text alone. English is current and has none, so the answer
    // is empty and not the key, as it would be for an unknown one.
    EXPECT_EQ(Get("only"), ""); // no English text, and none in French
    EXPECT_EQ(Get("tap"), "Touch");
}

} // namespace
