#include "Platform/OS/BundleInfo.h"

#include "Tests/Common/EngineTestSupport.h"
#include "Tests/Common/TemporaryDataRoot.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace
{
BundleInfo Parsed(const std::string& text, bool* ok = nullptr)
{
    BundleInfo info;
    const bool parsed = info.Parse(text.data(), text.size());
    if (ok != nullptr)
        *ok = parsed;
    return info;
}
} // namespace

TEST(BundleInfo, FlatValuesOfEachKind)
{
    bool ok = false;
    const BundleInfo info = Parsed(R"({
        "CFBundleShortVersionString": "1.2",
        "Count": -12.5e1,
        "UIStatusBarHidden": true,
        "Off": false,
        "UISupportedInterfaceOrientations": ["UIInterfaceOrientationPortrait", "A\u00e9\ud83d\ude00"],
        "Empty": [],
        "Escapes": "a\"b\\c\/d\n\t"
    })",
                                   &ok);
    ASSERT_TRUE(ok);
    std::string text;
    double number = 0.0;
    bool flag = true;
    std::vector<std::string> list;
    EXPECT_TRUE(info.GetString("CFBundleShortVersionString", text));
    EXPECT_EQ(text, "1.2");
    EXPECT_TRUE(info.GetNumber("Count", number));
    EXPECT_EQ(number, -125.0);
    EXPECT_TRUE(info.GetBool("Off", flag));
    EXPECT_FALSE(flag);
    EXPECT_TRUE(info.GetBool("UIStatusBarHidden", flag));
    EXPECT_TRUE(flag);
    EXPECT_TRUE(info.GetStringArray("UISupportedInterfaceOrientations", list));
    EXPECT_EQ(list, (std::vector<std::string>{"UIInterfaceOrientationPortrait", "A\xc3\xa9\xf0\x9f\x98\x80"}));
    EXPECT_TRUE(info.GetStringArray("Empty", list));
    EXPECT_TRUE(list.empty());
    EXPECT_EQ(info.GetStringOr("Escapes"), "a\"b\\c/d\n\t");

    // The wrong kind reads as absent, and leaves the output alone.
    text = "kept";
    EXPECT_FALSE(info.GetString("Count", text));
    EXPECT_FALSE(info.GetNumber("CFBundleShortVersionString", number));
    EXPECT_FALSE(info.GetBool("Count", flag));
    EXPECT_FALSE(info.GetStringArray("CFBundleShortVersionString", list));
    EXPECT_EQ(text, "kept");
    EXPECT_EQ(info.GetStringOr("missing", "fallback"), "fallback");

    // What it wrote it reads back the same.
    const BundleInfo again = Parsed(info.ToJson(), &ok);
    ASSERT_TRUE(ok);
    EXPECT_EQ(again.ToJson(), info.ToJson());
    EXPECT_EQ(again.GetCount(), 7u);
}

TEST(BundleInfo, ValuesItCannotHoldAreAbsentAndTheLastOfAKeyWins)
{
    bool ok = false;
    const BundleInfo info = Parsed(R"({"null": null, "object": {"a": [1, {"b": 2}]}, "mixed": ["a", 1],
                                      "huge": 1e999, "twice": "first", "twice": 2})",
                                   &ok);
    ASSERT_TRUE(ok);
    for (const char* key : {"null", "object", "mixed", "huge"})
        EXPECT_EQ(info.GetKind(key), BundleInfo::kAbsent) << key;
    EXPECT_EQ(info.GetKind("twice"), BundleInfo::kNumber);
    EXPECT_EQ(info.GetCount(), 1u);
}

TEST(BundleInfo, DamagedTextIsRefusedWhole)
{
    std::string deep;
    for (int i = 0; i <= BundleInfo::kMaxDepth; ++i)
        deep += "[";
    const std::string cases[] = {
        "",
        "[]",
        "\"text\"",
        "{",
        "{\"a\": 1,}",
        "{\"a\" 1}",
        "{\"a\": 01}",
        "{\"a\": 1.}",
        "{\"a\": .5}",
        "{\"a\": +1}",
        "{\"a\": tru}",
        "{\"a\": \"\x01\"}",
        "{\"a\": \"\\x\"}",
        "{\"a\": \"\\ud800\"}",
        "{\"a\": \"\\udc00\"}",
        "{\"a\": \"open}",
        "{a: 1}",
        "{\"a\": 1} {}",
        "{\"a\": [\"x\",]}",
        "{\"a\": " + deep + "}",
        std::string("{\"a\":\0 1}", 9),
    };
    for (const std::string& text : cases)
    {
        bool ok = true;
        const BundleInfo info = Parsed("{\"before\": 1}");
        BundleInfo reused = info;
        EXPECT_FALSE(reused.Parse(text.data(), text.size())) << text;
        EXPECT_TRUE(reused.IsEmpty()) << text;
        Parsed(text, &ok);
        EXPECT_FALSE(ok) << text;
    }
    bool ok = false;
    EXPECT_TRUE(Parsed(" \t\r\n{ } \n", &ok).IsEmpty());
    EXPECT_TRUE(ok);
}

TEST(BundleInfo, LoadReportsADamagedFileOnceByNameAndAMissingOneNotAtAll)
{
    TemporaryDataRoot temporary;
    const std::string bundle = temporary.Folder() + "/bundle";
    std::filesystem::create_directories(bundle);
    {
        ConsoleCapture console;
        EXPECT_TRUE(BundleInfo::Load(bundle).IsEmpty());
        EXPECT_TRUE(console.Entries().empty());
    }
    std::ofstream(bundle + "/Info.json") << R"({"CFBundleVersion": "42", "secret": )";
    {
        ConsoleCapture console;
        EXPECT_TRUE(BundleInfo::Load(bundle).IsEmpty());
        ASSERT_EQ(console.Entries().size(), 1u);
        EXPECT_EQ(console.Entries()[0].type, kLogTypeError);
        EXPECT_EQ(console.CountOf(bundle + "/Info.json"), 1u);
        EXPECT_EQ(console.CountOf("secret"), 0u);
    }
    std::ofstream(bundle + "/Info.json") << R"({"CFBundleVersion": "42"})";
    EXPECT_EQ(BundleInfo::Load(bundle).GetStringOr("CFBundleVersion"), "42");
    // A folder where the file goes cannot be read: one report, empty.
    std::filesystem::remove(bundle + "/Info.json");
    std::filesystem::create_directory(bundle + "/Info.json");
    {
        ConsoleCapture console;
        EXPECT_TRUE(BundleInfo::Load(bundle).IsEmpty());
        EXPECT_EQ(console.Entries().size(), 1u);
    }
}
