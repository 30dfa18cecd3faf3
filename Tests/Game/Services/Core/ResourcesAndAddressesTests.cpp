/*
 * Checks path helpers, character counting, query addresses and resource-backed data files, mostly
 * by comparing exact output text. Two small runtime classes stand in for application code: one
 * decides which query parameters are used and with what value, the other records the dictionary it
 * was loaded from. Query table entries are static and shared by all tables, so that test resets
 * them at both ends. The data file tests run against a fake resource hierarchy and a captured
 * system log, which their fixture resets.
 */
#include "Game/Services/Core/DravikLog.h"
#include "Game/Services/Core/PathUtil.h"
#include "Game/Services/Core/QueryBuilder.h"
#include "Game/Services/Core/ResourceUtil.h"
#include "Libraries/Plugins/iOS/DravikUtilities/DravikUtilities.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/System/Collections/List.h"
#include "Platform/ScriptRuntime/System/Exception.h"
#include "Platform/ScriptRuntime/Zelkor.h"
#include "ScriptingAPI/Core/Application.h"
#include "Tests/Game/Services/Core/FakeHierarchy.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using Dravik::NamedText;
using Dravik::PathUtil;
using Dravik::QueryBuilder;
using Dravik::QueryParameterTable;
using Dravik::TextUtil;
using System::String;

namespace CoreTests
{

// Builds each value from its name, so "a" becomes a=a-value, and leaves out null names and the
// name "skip". That makes both decisions visible in the finished address.
class ChosenParameters final : public QueryParameterTable
{
    ZELKOR_CLASS(ChosenParameters, QueryParameterTable)

    bool Includes(String* name) override { return name && name->View() != u"skip"; }
    String* GetValue(String* name) override { return String::Concat(name, ZSTR("-value")); }
};

class TrackData final : public Dravik::ResourceDataFile
{
    ZELKOR_CLASS(TrackData, Dravik::ResourceDataFile)

    String* GetName() override { return ZSTR("Tracks/city"); }
    bool FromDictionary(Dravik::JsonObject* dictionary) override
    {
        read = dictionary;
        return true;
    }
    Dravik::JsonObject* ToDictionary() override { return nullptr; }

    // Keeps the dictionary handed to FromDictionary, so a test can see that loading really got
    // that far.
    Dravik::JsonObject* read = nullptr;
};

} // namespace CoreTests

ZELKOR_REGISTER_CLASS(CoreTests::ChosenParameters, "CoreTests", "ChosenParameters", "CoreTests") {}
ZELKOR_REGISTER_CLASS(CoreTests::TrackData, "CoreTests", "TrackData", "CoreTests")
{
    ZELKOR_FIELD(read, Public);
}

namespace
{

using CoreTests::ChosenParameters;
using CoreTests::TrackData;

// Lives outside the test because DataPath is bound as a plain function pointer and has no other
// way to receive it.
std::string g_DataPath = "/games/Quenmoor2.app/Data";

String* DataPath()
{
    return String::New(g_DataPath);
}

// Passes the length explicitly so that a zero character inside the text is kept instead of ending
// it.
String* U16(const std::u16string& text)
{
    return String::FromUtf16(text.data(), static_cast<int32_t>(text.size()));
}

TEST(PathUtil, SeparatorsAndTheApplicationFolder)
{
    // Each backslash is replaced one for one. The doubled one becomes "//" and is not collapsed.
    EXPECT_EQ(PathUtil::NormalizePath(ZSTR("a\\b/c\\\\d"))->ToUtf8(), "a/b/c//d");
    EXPECT_EQ(PathUtil::ToForwardSlashes(ZSTR("a\\b/c"))->ToUtf8(), "a/b/c");
    EXPECT_THROW(PathUtil::NormalizePath(nullptr), zelkor::Thrown<System::NullReferenceException>);
    EXPECT_THROW(PathUtil::ToForwardSlashes(nullptr), zelkor::Thrown<System::NullReferenceException>);

    zelkor_add_internal_call("OrvexEngine.Application::get_dataPath", reinterpret_cast<const void*>(&DataPath));
    // The binding is shared by the whole process. If another function answers the call, the
    // expected folder name would not apply, so the rest of the test is skipped.
    if (OrvexEngine::Application::get_dataPath()->ToUtf8() != g_DataPath)
        GTEST_SKIP() << "data path bound elsewhere";
    // The last part of the path, "Data", is dropped and the folder that contains it is returned.
    EXPECT_EQ(PathUtil::GetApplicationFolderName()->ToUtf8(), "Quenmoor2.app");
}

TEST(PathUtil, SafeRelativePathsAndAsciiLowerCase)
{
    // One path with its expected answer when folders are allowed and when only a bare file name
    // is.
    struct Case
    {
        std::u16string path;
        bool withFolders;
        bool withoutFolders;
    };
    // A part is refused when it is empty, "." or "..", which rules out leading, doubled and
    // trailing slashes too. Dots within a longer name are fine, as in "..a/b..". The
    // zero-character case gives its length of 3, since the literal would otherwise end after the
    // "a".
    const Case cases[] = {
        {u"bundle.dat", true, true},
        {u"tracks/city_1.dat", true, false},
        {u"", false, false},
        {u"..", false, false},
        {u"a/../b", false, false},
        {u"/etc/passwd", false, false},
        {u"a\\b", false, false},
        {u"a//b", false, false},
        {u"a/", false, false},
        {u"./a", false, false},
        {std::u16string(u"a\0b", 3), false, false},
        {u"..a/b..", true, false},
        {u"\u00e9t\u00e9", true, true},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(PathUtil::IsSafeRelativePath(U16(c.path), true), c.withFolders);
        EXPECT_EQ(PathUtil::IsSafeRelativePath(U16(c.path), false), c.withoutFolders);
    }
    EXPECT_FALSE(PathUtil::IsSafeRelativePath(nullptr, true));
    // The dotted and dotless capitals stay as they are on every locale.
    EXPECT_EQ(PathUtil::ToLowerAscii(U16(u"TITLE_\u0130I.Dat"))->View(), u"title_\u0130i.dat");
    // Null passes through here, whereas NormalizePath and ToForwardSlashes throw on it.
    EXPECT_EQ(PathUtil::ToLowerAscii(nullptr), nullptr);
}

TEST(TextUtil, CountCharacterSkipsTheFirstPosition)
{
    EXPECT_EQ(TextUtil::CountCharacter(ZSTR("\nabc"), u'\n'), 0);
    // Counting starts at index 1. The line breaks here are at 1, 3 and 5, so all three count,
    // while the leading one in the case above does not.
    EXPECT_EQ(TextUtil::CountCharacter(ZSTR("a\nb\nc\n"), u'\n'), 3);
    EXPECT_EQ(TextUtil::CountCharacter(ZSTR("x"), u'x'), 0);
    // An empty text has no first position to skip, so it throws instead of returning 0.
    EXPECT_THROW(TextUtil::CountCharacter(String::Empty(), u'x'), zelkor::Thrown<System::IndexOutOfRangeException>);
    EXPECT_THROW(TextUtil::CountCharacter(nullptr, u'x'), zelkor::Thrown<System::NullReferenceException>);
}

TEST(QueryBuilder, BaseParametersJoinedValuesAndEncoding)
{
    auto* query = zelkor::New<QueryBuilder>();
    query->set_BaseAddress(ZSTR("https://example.test/t"));
    // Without parameters no question mark is added.
    EXPECT_EQ(query->ToString()->ToUtf8(), "https://example.test/t");

    query->AddParameter(ZSTR("v"), ZSTR("3"));
    query->AddParameter(ZSTR("lang"), ZSTR("en"));
    EXPECT_EQ(query->ToString()->ToUtf8(), "https://example.test/t?v=3&lang=en");

    // The same name, letter case aside, adds a value to the first one.
    query->AddParameter(ZSTR("V"), ZSTR("4"));
    // The count is of distinct names, so it stays at 2. The joined value keeps the first spelling
    // and place, and the comma between values is not encoded.
    EXPECT_EQ(query->ParameterCount(), 2);
    EXPECT_EQ(query->ToString()->ToUtf8(), "https://example.test/t?v=3,4&lang=en");

    query->ClearParameters();
    query->AddParameter(ZSTR("q&x=1"), U16(u"a b/\u00e9?#"));
    query->AddParameter(ZSTR("ok"), ZSTR("A-z_0.9~"));
    query->AddParameter(ZSTR("empty"), nullptr);
    EXPECT_EQ(query->ToString()->ToUtf8(), "https://example.test/t?q%26x%3D1=a%20b%2F%C3%A9%3F%23&ok=A-z_0.9~&empty=");
    // Clearing removes the parameters but keeps the base address.
    query->ClearParameters();
    EXPECT_EQ(query->ToString()->ToUtf8(), "https://example.test/t");
}

TEST(QueryParameterTable, EntriesAndBuiltAddresses)
{
    QueryParameterTable::ResetForTests();
    EXPECT_EQ(QueryParameterTable::Count(), 0);
    EXPECT_EQ(QueryParameterTable::IndexOf(ZSTR("a")), -1);
    // After a reset there is no entry list. Count and IndexOf cope with that, but Contains throws.
    EXPECT_THROW(QueryParameterTable::Contains(ZSTR("a")), zelkor::Thrown<System::NullReferenceException>);

    // A table has to be created before entries are added, because that is what brings the shared
    // list into being after the reset.
    auto* table = zelkor::New<ChosenParameters>();
    QueryParameterTable::entries->Add(NamedText::Make(ZSTR("device"), ZSTR("phone")));
    QueryParameterTable::entries->Add(NamedText::Make(ZSTR("build"), ZSTR("12")));
    // A second table shares the entries.
    zelkor::New<ChosenParameters>();
    EXPECT_EQ(QueryParameterTable::Count(), 2);
    EXPECT_EQ(QueryParameterTable::IndexOf(ZSTR("build")), 1);
    // Names are matched with letter case here, unlike in QueryBuilder.
    EXPECT_EQ(QueryParameterTable::IndexOf(ZSTR("Build")), -1);
    EXPECT_EQ(QueryParameterTable::IndexOf(String::Empty()), -1);
    EXPECT_TRUE(QueryParameterTable::Contains(ZSTR("device")));
    EXPECT_EQ(QueryParameterTable::GetEntry(0).ToString()->ToUtf8(), "device=phone");
    // With two entries the valid indexes are 0 and 1. Just outside them the result is an entry
    // with empty strings, not an exception.
    for (int32_t outside : {-1, 2})
    {
        const NamedText entry = QueryParameterTable::GetEntry(outside);
        EXPECT_EQ(entry.name->ToUtf8(), "");
        EXPECT_EQ(entry.text->ToUtf8(), "");
    }

    auto* names = System::Collections::Generic::List<String*>::New();
    names->Add(ZSTR("a"));
    names->Add(ZSTR("skip"));
    names->Add(ZSTR("b"));
    // The values come from GetValue and not from the shared entries, and "skip" leaves no stray
    // separator behind.
    EXPECT_EQ(table->BuildAddress(ZSTR("http://h/p"), names)->ToUtf8(), "http://h/p?a=a-value&b=b-value");
    // Each address starts from no parameters.
    EXPECT_EQ(table->BuildAddress(ZSTR("http://h/q"), nullptr)->ToUtf8(), "http://h/q");
    QueryParameterTable::ResetForTests();
}

class ResourceDataFileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        fakehierarchy::Reset();
        Dravik::DravikLog::ResetForTests();
        DravikPlugins::SetSystemLogCapture(true);
        // Discards lines captured earlier, so that a test counts only its own.
        DravikPlugins::TakeSystemLogEntries();
    }
    void TearDown() override
    {
        DravikPlugins::SetSystemLogCapture(false);
        fakehierarchy::Reset();
    }
};

TEST_F(ResourceDataFileTest, PathsDefaultsAndLoading)
{
    auto* file = zelkor::New<TrackData>();
    // GetName supplies "Tracks/city", and the base class adds the folder and the extension.
    EXPECT_EQ(file->GetRelativePath()->ToUtf8(), "Data/Tracks/city.json");
    EXPECT_EQ(file->GetResourcesPath()->ToUtf8(), "Assets/Resources/Data/Tracks/city.json");
    EXPECT_FALSE(file->SaveToDataPath());
    EXPECT_FALSE(file->LoadFromDataPath());
    // Saving to and loading from the data path are refused by default, and each attempt leaves one
    // log line.
    EXPECT_EQ(DravikPlugins::TakeSystemLogEntries().size(), 2u);

    EXPECT_FALSE(file->LoadFromResources()); // nothing there
    // Adding a resource under the same name replaces the one before, so each step changes only
    // what the loader finds.
    fakehierarchy::AddResource("Tracks/city", fakehierarchy::MakeTexture());
    EXPECT_FALSE(file->LoadFromResources()); // not a text asset
    fakehierarchy::AddResource("Tracks/city", fakehierarchy::MakeTextAsset({}));
    EXPECT_FALSE(file->LoadFromResources()); // empty text
    const std::string json = R"({"length":3})";
    fakehierarchy::AddResource("Tracks/city", fakehierarchy::MakeTextAsset({json.begin(), json.end()}));
    // The resource is looked up by the bare name, without the "Data/" folder or the ".json" ending
    // of the relative path.
    ASSERT_TRUE(file->LoadFromResources());
    ASSERT_NE(file->read, nullptr);

    // Load behaves as a typed load with the base object type and returns the same object.
    EXPECT_EQ(Dravik::ResourceUtil::Load(ZSTR("Tracks/city")),
              Dravik::ResourceUtil::LoadOfType(ZSTR("Tracks/city"), System::Type::Of<OrvexEngine::Object>()));
    EXPECT_EQ(Dravik::ResourceUtil::LoadAlt(ZSTR("Missing")), nullptr);
}

} // namespace
