// The game's JSON reader and writer: lenient commas and repeated keys, the
// unsigned fallback, locale-free numbers, escapes both ways, and the inputs
// that must fail instead of looping or running out of stack.
#include "Game/Data/Json/GameJson.h"
#include "Platform/ScriptRuntime/Core/TypeOf.h"
#include "Platform/ScriptRuntime/System/Boxed.h"
#include "Platform/ScriptRuntime/System/Exception.h"
#include "Tests/Game/Support/GameWorld.h"

#include <clocale>
#include <cstdint>
#include <limits>
#include <string>

namespace
{

using Dravik::JsonList;
using Dravik::JsonObject;
using Quenmoor::GameJson;
using System::Object;
using System::String;

class GameJsonTest : public gameworld::GameTest
{
protected:
    static Object* Read(const std::string& text) { return GameJson::Deserialize(String::New(text)); }
    static std::string Write(Object* value) { return GameJson::Serialize(value)->ToUtf8(); }
    // Compares the exact class, so a boxed int64_t does not pass as a uint64_t. Null gives false.
    template <class T> static bool Is(Object* value) { return value && value->GetClass() == zelkor::ClassOf<T>(); }
};

TEST_F(GameJsonTest, ARepeatedKeyKeepsTheLaterValue)
{
    auto* object = zelkor::As<JsonObject>(Read(R"({"a":1,"a":2})"));
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->Count(), 1);
    ASSERT_TRUE(Is<int64_t>(object->Get(ZSTR("a"))));
    EXPECT_EQ(zelkor::Unbox<int64_t>(object->Get(ZSTR("a"))), 2);
}

TEST_F(GameJsonTest, CommasBetweenElementsAreOptionalAndStrayOnesIgnored)
{
    struct Case
    {
        const char* text;
        int32_t count;
    };
    // A comma never creates an element: "[null,,true]" holds two values, with no extra null
    // between the commas.
    for (const Case& c : {Case{"[1 2]", 2}, Case{"[,1,]", 1}, Case{"[null,,true]", 2}, Case{R"({"a":1 "b":2,,})", 2}})
    {
        Object* read = Read(c.text);
        ASSERT_NE(read, nullptr) << c.text;
        if (auto* list = zelkor::As<JsonList>(read))
            EXPECT_EQ(list->Count(), c.count) << c.text;
        else
            EXPECT_EQ(zelkor::As<JsonObject>(read)->Count(), c.count) << c.text;
    }
}

TEST_F(GameJsonTest, IntegersPastTheSignedRangeReadAsUnsignedWithTwoInformationLines)
{
    LogLines();
    // This is the largest 64-bit unsigned value, far above the signed maximum of
    // 9223372036854775807.
    Object* read = Read("18446744073709551615");
    ASSERT_TRUE(Is<uint64_t>(read));
    EXPECT_EQ(zelkor::Unbox<uint64_t>(read), std::numeric_limits<uint64_t>::max());
    const auto lines = LogLines();
    EXPECT_EQ(lines.size(), 2u);
    // The fallback to unsigned is information only and must not log an error.
    EXPECT_TRUE(ErrorLines().empty());

    // A negative number fits the signed type and must not slip into the unsigned fallback.
    Object* minusOne = Read("-1");
    ASSERT_TRUE(Is<int64_t>(minusOne));
    EXPECT_EQ(zelkor::Unbox<int64_t>(minusOne), -1);

    Object* exponent = Read("1e5");
    ASSERT_TRUE(Is<uint64_t>(exponent));
    EXPECT_EQ(zelkor::Unbox<uint64_t>(exponent), 0u);
    // 1e5 has no full stop and is no integer: unsigned 0 with an error line.
    EXPECT_EQ(ErrorLines().size(), 1u);
}

TEST_F(GameJsonTest, DecimalsIgnoreTheLocalesSeparator)
{
    // Under a comma-decimal locale where the machine has one.
    const std::string previous = std::setlocale(LC_NUMERIC, nullptr);
    // setlocale returns null and changes nothing when the locale is not installed, so a second
    // name is tried. With neither, the test runs under the current locale.
    if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8"))
        std::setlocale(LC_NUMERIC, "fr_FR.UTF-8");
    Object* read = Read("1.5");
    const std::string written = Write(zelkor::Box(1.5));
    // Restored before the checks, because a failed ASSERT returns at once and would leave the
    // whole process in the other locale.
    std::setlocale(LC_NUMERIC, previous.c_str());
    ASSERT_TRUE(Is<double>(read));
    EXPECT_EQ(zelkor::Unbox<double>(read), 1.5);
    EXPECT_EQ(written, "1.5");
}

TEST_F(GameJsonTest, EscapesReadAndWrite)
{
    // An unknown escape is dropped together with its letter, and the string goes on.
    EXPECT_EQ(zelkor::As<String>(Read(R"("\q")"))->ToUtf8(), "");
    EXPECT_EQ(zelkor::As<String>(Read(R"("a\"b\\\/\n\u00e9")"))->ToUtf8(), "a\"b\\/\n\xC3\xA9");
    // A string without its closing quote yields what was read so far, whereas an unclosed array or
    // object yields null.
    EXPECT_EQ(zelkor::As<String>(Read(R"("cut off)"))->ToUtf8(), "cut off");
    EXPECT_THROW(Read(R"("\u12G4")"), zelkor::Thrown<System::FormatException>);
    // Here the text ends after two of the four hex digits; above, one of the four is no hex digit.
    // Both throw.
    EXPECT_THROW(Read(R"("\u12)"), zelkor::Thrown<System::FormatException>);

    auto* strings = System::Collections::Generic::List<String*>::New();
    strings->Add(String::New("a\"b"));
    strings->Add(String::New("\xC3\xA9"));
    EXPECT_EQ(Write(strings), R"(["a\"b","\u00e9"])");
    EXPECT_EQ(Write(zelkor::Box(false)), "false");
    EXPECT_EQ(Write(zelkor::Box(u'x')), R"("x")");
    // Tab has a short escape of its own; the control character 1 needs the four-digit form.
    EXPECT_EQ(Write(String::New("\t\x01")), R"("\t\u0001")");
}

TEST_F(GameJsonTest, WrittenTextReadsBackTheSameValues)
{
    auto* object = JsonObject::New();
    object->Set(ZSTR("n"), zelkor::Box(int64_t{-42}));
    object->Set(ZSTR("d"), zelkor::Box(0.25));
    object->Set(ZSTR("s"), String::New("r\xC3\xA9gion"));
    auto* list = JsonList::New();
    list->Add(nullptr);
    list->Add(zelkor::Box(true));
    object->Set(ZSTR("l"), list);
    const std::string text = Write(object);
    // The keys appear in the order they were set, which this exact comparison relies on.
    EXPECT_EQ(text, R"({"n":-42,"d":0.25,"s":"r\u00e9gion","l":[null,true]})");
    EXPECT_EQ(Write(Read(text)), text);
}

TEST_F(GameJsonTest, MalformedAndDeepInputFailsInsteadOfLoopingOrExhaustingTheStack)
{
    // A colon where an element belongs is never consumed: the array fails.
    EXPECT_EQ(Read("[1:2]"), nullptr);
    EXPECT_EQ(Read("[:]"), nullptr);
    // The failure inside the inner array fails the whole object, so "b" is not returned on its
    // own.
    EXPECT_EQ(Read(R"({"a":[1,:],"b":2})"), nullptr);
    EXPECT_EQ(Read(""), nullptr);
    EXPECT_EQ(Read("   "), nullptr);
    EXPECT_EQ(Read("[1,2"), nullptr);
    EXPECT_EQ(Read(R"({"a":1)"), nullptr);
    // Unlike a comma, the colon after a key is required.
    EXPECT_EQ(Read(R"({"a" 1})"), nullptr);
    EXPECT_EQ(GameJson::Deserialize(nullptr), nullptr);

    const int32_t depth = GameJson::kMaxDepth;
    // Exactly kMaxDepth nested arrays are accepted, and one more is refused.
    EXPECT_NE(Read(std::string(depth, '[') + std::string(depth, ']')), nullptr);
    EXPECT_EQ(Read(std::string(depth + 1, '[') + std::string(depth + 1, ']')), nullptr);
    // Recursion without a bound could overflow the stack on this many openings; the reader has to
    // give up at the bound and return null.
    EXPECT_EQ(Read(std::string(200000, '[')), nullptr);
    EXPECT_EQ(Read(std::string(200000, '{')), nullptr);

    // A list that holds itself is cut at the bound when written.
    auto* loop = JsonList::New();
    // Written without a bound, this list would never end. The null found below stands where the
    // writer stopped going deeper.
    loop->Add(loop);
    EXPECT_NE(Write(loop).find("null"), std::string::npos);
}

} // namespace
