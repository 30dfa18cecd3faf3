/*
 * Checks the JSON reader and writer by parsing short texts and comparing the class and value of
 * the boxed result, the text written back and the number of log lines. The fixture captures the
 * system log around each test, and Lines() empties that capture, so a count covers just the work
 * done since the previous call. Texts are written in the compact layout through Write, which
 * matters because the writer remembers the layout last asked for. Several tests pin lenient
 * results on purpose, so a stricter parser would fail them.
 */
#include "Game/Services/Core/DravikLog.h"
#include "Game/Services/Core/Json.h"
#include "Libraries/Plugins/iOS/DravikUtilities/DravikUtilities.h"

#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/System/Boxed.h"
#include "Platform/ScriptRuntime/System/Exception.h"
#include "Platform/ScriptRuntime/System/Number.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>

using Dravik::Json;
using Dravik::JsonList;
using Dravik::JsonObject;
using System::Object;
using System::String;

namespace
{

String* S(const char* utf8)
{
    return String::New(utf8);
}

std::string Text(String* s)
{
    return s ? s->ToUtf8() : std::string("<null>");
}

// Compares the exact class, so an int64 is not accepted where a uint64 is expected, and null is
// simply false. Tests assert this before calling Value, which unboxes as the type it is told.
template <class T> bool Is(Object* value)
{
    return value && value->GetClass() == zelkor::ClassOf<T>();
}

template <class T> T Value(Object* value)
{
    return zelkor::Unbox<T>(value);
}

class JsonTest : public ::testing::Test
{
protected:
    // The logger and the capture switch are reached through static calls and outlive a fixture
    // object, so both are set here and put back in TearDown.
    void SetUp() override
    {
        Dravik::DravikLog::ResetForTests();
        DravikPlugins::SetSystemLogCapture(true);
    }
    void TearDown() override
    {
        DravikPlugins::SetSystemLogCapture(false);
        Dravik::DravikLog::ResetForTests();
    }
    // Counts of information and error lines since the last call.
    static std::pair<int, int> Lines()
    {
        int info = 0;
        int error = 0;
        // Taking the entries also removes them. A test that skips a call to Lines() carries its
        // log lines into the next count.
        for (const std::string& line : DravikPlugins::TakeSystemLogEntries())
        {
            if (line.find("]-Info-") != std::string::npos)
                ++info;
            if (line.find("]-Error-") != std::string::npos)
                ++error;
        }
        return {info, error};
    }
    static Object* Parse(const char* text) { return Json::Parse(S(text)); }
    // Passing false also resets the layout that SerializeValue reuses, so this helper changes
    // writer state.
    static std::string Write(Object* value) { return Text(Json::Serialize(value, false)); }
};

TEST_F(JsonTest, IntegerTextsReadAsSignedThenUnsigned)
{
    Object* max = Parse("9223372036854775807");
    ASSERT_TRUE(Is<int64_t>(max));
    EXPECT_EQ(Value<int64_t>(max), std::numeric_limits<int64_t>::max());
    EXPECT_EQ(Lines(), std::make_pair(0, 0));

    // One above the int64 maximum no longer fits the signed type, so the value comes back as
    // uint64, and the fallback leaves two information lines.
    Object* above = Parse("9223372036854775808");
    ASSERT_TRUE(Is<uint64_t>(above));
    EXPECT_EQ(Value<uint64_t>(above), 9223372036854775808ull);
    EXPECT_EQ(Lines(), std::make_pair(2, 0));

    // 2^64 is one past the uint64 maximum. The result is a boxed zero, not null, so only the error
    // line tells it from a real 0.
    Object* tooLarge = Parse("18446744073709551616");
    ASSERT_TRUE(Is<uint64_t>(tooLarge));
    EXPECT_EQ(Value<uint64_t>(tooLarge), 0u);
    EXPECT_EQ(Lines(), std::make_pair(1, 1));

    // Without a decimal point a text takes the integer path, where an exponent is not understood:
    // "1e5" gives 0, not 100000. Trailing letters and a lone minus sign fail the same way.
    for (const char* bad : {"1e5", "1E-05", "-", "12abc"})
    {
        Object* value = Parse(bad);
        ASSERT_TRUE(Is<uint64_t>(value)) << bad;
        EXPECT_EQ(Value<uint64_t>(value), 0u) << bad;
        EXPECT_EQ(Lines(), std::make_pair(1, 1)) << bad;
    }
    Object* negative = Parse("-42");
    ASSERT_TRUE(Is<int64_t>(negative));
    EXPECT_EQ(Value<int64_t>(negative), -42);
}

TEST_F(JsonTest, TextsWithAPointReadAsDoubles)
{
    // The point alone selects double, even with no digits after it, as in "3.". Compare "1.0E-05"
    // here with "1E-05" in the integer test, which reads as 0.
    const std::pair<const char*, double> cases[] = {
        {"-0.5", -0.5}, {"1.25e2", 125.0}, {"1.0E-05", 1e-05}, {"3.", 3.0}, {"1.5E+300", 1.5e300}};
    for (const auto& [text, expected] : cases)
    {
        Object* value = Parse(text);
        ASSERT_TRUE(Is<double>(value)) << text;
        EXPECT_EQ(Value<double>(value), expected) << text;
    }
    EXPECT_EQ(Lines(), std::make_pair(0, 0));
    // A malformed double also gives a boxed zero, but with an error line and no information line,
    // unlike a malformed integer.
    Object* bad = Parse("1.2.3");
    ASSERT_TRUE(Is<double>(bad));
    EXPECT_EQ(Value<double>(bad), 0.0);
    EXPECT_EQ(Lines(), std::make_pair(0, 1));
}

TEST_F(JsonTest, StringEscapes)
{
    auto* quoted = String::FromUtf16(u"\"\\\t\u00e9/");
    // The slash is written as it is, while the reader accepts both "/" and "\/".
    EXPECT_EQ(Write(quoted), "\"\\\"\\\\\\t\\u00e9/\"");
    EXPECT_EQ(Text(static_cast<String*>(Parse("\"a\\/b\""))), "a/b");
    // An unknown escape loses both its backslash and its letter, so \x disappears and "ab"
    // remains.
    EXPECT_EQ(Text(static_cast<String*>(Parse("\"a\\xb\""))), "ab");
    EXPECT_EQ(Text(static_cast<String*>(Parse("\"\\u00e9\\u0x41\\n\""))), "\u00e9A\n");
    // A string missing its closing quote returns what was read so far instead of failing.
    EXPECT_EQ(Text(static_cast<String*>(Parse("\"open"))), "open");
    // Every other code unit as a lower-case \u escape, surrogate halves alone.
    EXPECT_EQ(Write(String::FromUtf16(u"\x01\x7f\U0001F600")), "\"\\u0001\\u007f\\ud83d\\ude00\"");
}

TEST_F(JsonTest, FailuresAtTheEndOfTheTextAndBadEscapes)
{
    // These texts end inside an escape or right after a value, where the reader still needs a
    // character, and that throws. Compare "{ " and "[ " in the next test, which give null.
    for (const char* text : {"", "\"\\u00", "{\"a\":1", "[1,2"})
        EXPECT_THROW(Parse(text), zelkor::Thrown<System::Exception>) << "'" << text << "'";
    // Here four characters are present but are not hexadecimal, so the failure is a format error
    // and not the end of the text.
    EXPECT_THROW(Parse("\"\\u00zz\""), zelkor::Thrown<System::FormatException>);
    EXPECT_THROW(Json::Parse(nullptr), zelkor::Thrown<System::ArgumentNullException>);
}

TEST_F(JsonTest, NullResultsWithoutFailure)
{
    // Nothing is thrown for these, so a null result can mean a bad text as well as the literal
    // null. In "[1 : 2]" the colon discards the whole array, including the 1 already read.
    for (const char* text : {"   ", "}", "]", ",", ":", "nope", "{\"a\" 1}", "{ ", "[ ", "[1 : 2]", "[:]"})
        EXPECT_EQ(Parse(text), nullptr) << text;
    // A nested object without a colon is a null member; the parse goes on.
    auto* outer = static_cast<JsonObject*>(Parse("{\"a\":{\"b\"},\"c\":2}"));
    ASSERT_NE(outer, nullptr);
    EXPECT_EQ(outer->Get(S("a")), nullptr);
}

TEST_F(JsonTest, LenientStructure)
{
    // Commas may be missing, doubled or trailing. Reading stops when the first value is complete,
    // so the second object {"x":1} is ignored.
    auto* object = static_cast<JsonObject*>(Parse("{,\"a\":1,,\"b\":2 \"c\":[1 2,,3,],}{\"x\":1}"));
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(Write(object), "{\"a\":1,\"b\":2,\"c\":[1,2,3]}");
    // A repeated member keeps its first place and takes the last value.
    EXPECT_EQ(Write(Parse("{\"a\":1,\"b\":2,\"a\":3}")), "{\"a\":3,\"b\":2}");
    // A stray closing brace in an array is a null element.
    EXPECT_EQ(Write(Parse("[1,},2]")), "[1,null,2]");
    EXPECT_EQ(Write(Parse("[true,false,null]")), "[true,false,null]");
}

TEST_F(JsonTest, DeepNestingIsNullWithAnErrorLine)
{
    const auto nested = [](int depth) { return std::string(depth, '[') + std::string(depth, ']'); };
    // Exactly kMaxDepth arrays around a number are still read and written back unchanged, so the
    // limit is inclusive.
    const std::string deepest = std::string(Json::kMaxDepth, '[') + "1" + std::string(Json::kMaxDepth, ']');
    EXPECT_EQ(Write(Parse(deepest.c_str())), deepest);
    EXPECT_NE(Parse(nested(Json::kMaxDepth).c_str()), nullptr);
    EXPECT_EQ(Lines(), std::make_pair(0, 0));
    // One level more gives null for the whole text, with a single error line however deep the
    // nesting goes.
    EXPECT_EQ(Parse(nested(Json::kMaxDepth + 1).c_str()), nullptr);
    EXPECT_EQ(Lines(), std::make_pair(0, 1));
    std::string members;
    // Objects count towards the depth as well as arrays. The braces are never closed, yet the
    // result is null and not an end-of-text exception, because the limit stops the parse long
    // before the text runs out.
    for (int i = 0; i < 200000; ++i)
        members += "{\"a\":";
    EXPECT_EQ(Parse(members.append("1").c_str()), nullptr);
    EXPECT_EQ(Lines(), std::make_pair(0, 1));
}

TEST_F(JsonTest, FacadesCheckTheTopKind)
{
    // A value of the wrong kind throws, whereas a JSON null or a null string passes through as
    // null.
    EXPECT_THROW(Json::DeserializeDictionary(S("[1]")), zelkor::Thrown<System::InvalidCastException>);
    EXPECT_THROW(Json::DeserializeList(S("{}")), zelkor::Thrown<System::InvalidCastException>);
    EXPECT_EQ(Json::DeserializeDictionary(S("null")), nullptr);
    EXPECT_EQ(Json::DeserializeDictionary(nullptr), nullptr);
    EXPECT_EQ(Json::Deserialize(nullptr), nullptr);
    ASSERT_NE(Json::DeserializeList(S("[1]")), nullptr);
    // Parse throws on an empty text, but with a null target the answer is false and no exception.
    EXPECT_FALSE(Json::DeserializeInto(nullptr, S("")));
}

TEST_F(JsonTest, WriterKinds)
{
    JsonObject* object = JsonObject::New();
    object->Set(S("list"), Parse("[1,2]"));
    object->Set(S("text"), S("x y"));
    object->Set(S("i32"), zelkor::Box(int32_t{-7}));
    object->Set(S("u64"), zelkor::Box(uint64_t{18446744073709551615ull}));
    object->Set(S("char"), zelkor::Box(u'q'));
    // The float must be written at its own precision: widened to double first, 0.1f would come out
    // as 0.10000000149011612.
    object->Set(S("float"), zelkor::Box(0.1f));
    object->Set(S("double"), zelkor::Box(3.0));
    object->Set(S("enum"), zelkor::Box(System::StringComparison::Ordinal));
    // JSON has no notation for NaN, so it is written as null.
    object->Set(S("nan"), zelkor::Box(std::nan("")));
    const std::string text = Write(object);
    EXPECT_EQ(text, "{\"list\":[1,2],\"text\":\"x y\",\"i32\":-7,\"u64\":18446744073709551615,\"char\":\"q\","
                    "\"float\":0.1,\"double\":3,\"enum\":\"Ordinal\",\"nan\":null}");
    auto* back = static_cast<JsonObject*>(Parse(text.c_str()));
    // Boxed types do not survive a round trip. The double 3.0 is written as "3", which has no
    // point and so comes back as int64.
    EXPECT_TRUE(Is<int64_t>(static_cast<JsonList*>(back->Get(S("list")))->get_Item(0)));
    EXPECT_TRUE(Is<int64_t>(back->Get(S("double"))));
}

TEST_F(JsonTest, PrettyLayoutTravelsWithTheCall)
{
    Object* value = Parse("{\"a\":[1,{\"b\":2}],\"c\":\"d\"}");
    // The layout is pinned character by character, including the eight spaces before an object
    // inside a list and the line breaks after closing brackets.
    EXPECT_EQ(Text(Json::Serialize(value, true)), "{\n  \"a\": [\n    1,\n        {\n      \"b\": 2\n    }\n\n  ]\n,\n"
                                                  "  \"c\": \"d\"\n}\n");
    // SerializeValue keeps the layout last asked for.
    EXPECT_NE(Text(Json::SerializeValue(value)).find('\n'), std::string::npos);
    // This compact call has to come between the two SerializeValue checks, since it is what
    // switches the remembered layout back.
    EXPECT_EQ(Write(value), "{\"a\":[1,{\"b\":2}],\"c\":\"d\"}");
    EXPECT_EQ(Text(Json::SerializeValue(value)), "{\"a\":[1,{\"b\":2}],\"c\":\"d\"}");
}

TEST_F(JsonTest, NumberTextsReadBackToTheSameValue)
{
    // Exponent forms carry a point, as in "1.0E-05", because the reader would take "1E-05" for a
    // broken integer. 0.0001 and 1e15 are still written in full, while 1e-05 and 1e20 use an
    // exponent. Negative zero loses its sign.
    const std::pair<double, const char*> doubles[] = {{1e-05, "1.0E-05"},
                                                      {1e15, "1000000000000000"},
                                                      {0.1, "0.1"},
                                                      {-2.5e-7, "-2.5E-07"},
                                                      {1e20, "1.0E+20"},
                                                      {123.456, "123.456"},
                                                      {0.30000000000000004, "0.30000000000000004"},
                                                      {-0.0, "0"},
                                                      {9.2233720368547758e18, "9.223372036854776E+18"},
                                                      {0.0001, "0.0001"}};
    for (const auto& [value, text] : doubles)
        EXPECT_EQ(Write(zelkor::Box(value)), text);
    EXPECT_EQ(Write(zelkor::Box(std::numeric_limits<double>::infinity())), "null");
    EXPECT_EQ(Write(zelkor::Box(1e-05f)), "1.0E-05");
    EXPECT_EQ(Write(zelkor::Box(16777216.0f)), "16777216");

    // Random bit patterns: serialise, parse, serialise gives the same text,
    // and the value read back is the value written.
    std::mt19937_64 random(71);
    // The generator has a fixed seed, so each run tries the same values and a failure can be
    // repeated.
    for (int i = 0; i < 20000; ++i)
    {
        const uint64_t bits = random();
        double d;
        // Copying the bits reaches every kind of double, including subnormals, infinities and NaN,
        // without breaking the aliasing rules.
        std::memcpy(&d, &bits, sizeof d);
        float f;
        const uint32_t fbits = static_cast<uint32_t>(bits >> 17);
        std::memcpy(&f, &fbits, sizeof f);
        for (Object* boxed : {zelkor::Box(d), zelkor::Box(f)})
        {
            const std::string first = Write(boxed);
            Object* back = Parse(first.c_str());
            EXPECT_EQ(Write(back), first);
            const bool isFloat = Is<float>(boxed);
            const double expected = isFloat ? static_cast<double>(Value<float>(boxed)) : Value<double>(boxed);
            // Infinities and NaN were written as null, so they read back as a null pointer and
            // there is no number to compare.
            if (!std::isfinite(expected))
            {
                EXPECT_EQ(back, nullptr);
                continue;
            }
            // Whole numbers written without an exponent come back as int64 and everything else as
            // double.
            double read = Is<int64_t>(back) ? static_cast<double>(Value<int64_t>(back)) : Value<double>(back);
            // A float's short text read as a double is not the widened float: "0.1" gives 0.1, not
            // 0.10000000149011612. The two agree only after narrowing back to float.
            if (isFloat)
                EXPECT_EQ(static_cast<float>(read), Value<float>(boxed)) << first;
            else
                EXPECT_EQ(read, expected == 0 ? 0.0 : expected) << first;
        }
    }
    Lines();
}

TEST_F(JsonTest, ObjectKeepsFirstInsertionOrderAfterRemovals)
{
    JsonObject* object = JsonObject::New();
    for (const char* key : {"a", "b", "c", "d"})
        object->Set(S(key), zelkor::Box(int64_t{1}));
    EXPECT_TRUE(object->Remove(S("b")));
    EXPECT_FALSE(object->Remove(S("b")));
    object->Set(S("e"), nullptr);
    // A removed key has lost its place, so "b" goes to the end, while setting "a", which is still
    // present, changes its value where it stands.
    object->Set(S("b"), nullptr);
    object->Set(S("a"), zelkor::Box(int64_t{2}));
    EXPECT_EQ(Write(object), "{\"a\":2,\"c\":1,\"d\":1,\"e\":null,\"b\":null}");
    EXPECT_EQ(object->Count(), 5);
    // Add refuses a key that exists, where Set would overwrite it.
    EXPECT_THROW(object->Add(S("c"), nullptr), zelkor::Thrown<System::ArgumentException>);

    // Many removals compact the holes and keep the order of the rest.
    JsonObject* many = JsonObject::New();
    for (int i = 0; i < 100; ++i)
        many->Set(System::Int32::ToString(i), zelkor::Box(int64_t{i}));
    // Removes 0, 3, 6 and so on up to 99, which is 34 of the 100 members and leaves 66.
    for (int i = 0; i < 100; i += 3)
        many->Remove(System::Int32::ToString(i));
    int64_t previous = -1;
    int count = 0;
    // Rising values prove the order, and looking each key up again proves that the index still
    // points at the right member after compaction.
    for (const JsonObject::Member member : *many)
    {
        const int64_t value = Value<int64_t>(member.Value);
        EXPECT_GT(value, previous);
        EXPECT_NE(value % 3, 0);
        EXPECT_EQ(Value<int64_t>(many->Get(member.Key)), value);
        previous = value;
        ++count;
    }
    EXPECT_EQ(count, many->Count());
    // Adding a key invalidates the running enumeration, which must end in an exception.
    const auto addWhileEnumerating = [many]()
    {
        for (const JsonObject::Member member : *many)
        {
            (void)member;
            many->Set(S("new"), nullptr);
        }
    };
    EXPECT_THROW(addWhileEnumerating(), zelkor::Thrown<System::InvalidOperationException>);
}

// The smallest serializable type: it accepts a dictionary that has an "ok" key and offers nothing
// to write.
class Record final : public System::Object, public Dravik::IJsonSerializable
{
    ZELKOR_CLASS(Record, System::Object)
    bool FromDictionary(JsonObject* dictionary) override { return dictionary->ContainsKey(S("ok")); }
    JsonObject* ToDictionary() override { return nullptr; }
};

} // namespace

ZELKOR_REGISTER_CLASS(Record, "Tests", "JsonRecord", "Game")
{
    b.Implements<Dravik::IJsonSerializable>();
}

TEST_F(JsonTest, SerializableFacades)
{
    auto* record = zelkor::New<Record>();
    EXPECT_TRUE(Json::DeserializeInto(record, S("{\"ok\":1}")));
    EXPECT_FALSE(Json::DeserializeInto(record, S("{\"no\":1}")));
    // The text null yields no dictionary, and Record uses its argument unchecked, so the answer
    // has to be false without calling it.
    EXPECT_FALSE(Json::DeserializeInto(record, S("null")));
    // Text would show a null string as "<null>", so this proves that a null dictionary is written
    // as a real empty string.
    EXPECT_EQ(Text(Json::SerializeObject(record)), "");
}
