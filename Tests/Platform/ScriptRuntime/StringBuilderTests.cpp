/*
 * Checks that StringBuilder appends, formats, inserts, removes and resizes text as expected,
 * refuses bad positions and lengths, and can be driven by name through the runtime. The editing
 * calls return the builder, so they chain, and each test keeps editing one object: an expected
 * text rests on the edits before it. After several refused calls the text is compared again to
 * show that nothing changed.
 */
#include "Platform/ScriptRuntime/System/Array.h"
#include "Platform/ScriptRuntime/System/Boxed.h"
#include "Platform/ScriptRuntime/System/Exception.h"
#include "Platform/ScriptRuntime/System/Text/StringBuilder.h"
#include "Platform/ScriptRuntime/Zelkor.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{

using System::String;
using System::Text::StringBuilder;

// Null is shown as "(null)", so it can't pass for an empty text.
std::string U(const String* s)
{
    return s ? s->ToUtf8() : std::string("(null)");
}

TEST(StringBuilder, AppendsStringsCharactersAndNumbersAsTheirInvariantTexts)
{
    auto* text = zelkor::New<StringBuilder>();
    EXPECT_EQ(text->get_Length(), 0);
    EXPECT_EQ(U(text->ToString()), "");
    // The C++ type of each argument picks the overload: u' ' is added as a character, uint8_t{255}
    // as the number 255 and true as "True".
    text->Append(ZSTR("Score: "))
        ->Append(1250)
        ->Append(u' ')
        ->Append(-3.5f)
        ->Append(u'|')
        ->Append(0.1)
        ->Append(u'|')
        ->Append(true)
        ->Append(u'|')
        ->Append(std::numeric_limits<int64_t>::min())
        ->Append(u'|')
        ->Append(uint8_t{255})
        ->Append(u'|')
        ->Append(1e20)
        ->Append(u'|')
        ->Append(1.0f / 3.0f);
    // The float third is cut to seven significant digits, and 1e20 is written in exponent form.
    EXPECT_EQ(U(text->ToString()), "Score: 1250 -3.5|0.1|True|-9223372036854775808|255|1E+20|0.3333333");
    EXPECT_EQ(text->get_Length(), text->ToString()->Length());

    // Null appends nothing; objects by their ToString; text past the
    // first buffer; characters repeated.
    auto* more = zelkor::New<StringBuilder>(2);
    // The casts choose between the string and the object overload, so null is tried on both.
    more->Append(static_cast<const String*>(nullptr))->Append(static_cast<System::Object*>(nullptr));
    // The accented letter is passed as an Object, so its text has to come from ToString. It is two
    // bytes in UTF-8 but one character in the builder.
    more->Append(zelkor::Box<int32_t>(7))->Append(static_cast<System::Object*>(String::New("\xC3\xA9")));
    more->Append(u'-', 3);
    // The builder was created with a size of 2 and ends up with 1 + 1 + 3 + 40 = 45 characters, so
    // it has to grow without losing what it holds.
    for (int i = 0; i < 40; ++i)
        more->Append(u'x');
    EXPECT_EQ(U(more->ToString()), "7\xC3\xA9---" + std::string(40, 'x'));
    EXPECT_THROW(more->Append(u'-', -1), zelkor::Thrown<System::ArgumentOutOfRangeException>);
    EXPECT_EQ(U(zelkor::New<StringBuilder>(ZSTR("start"))->Append(u'!')->ToString()), "start!");
    EXPECT_THROW(zelkor::New<StringBuilder>(-1), zelkor::Thrown<System::ArgumentOutOfRangeException>);
}

TEST(StringBuilder, AppendFormatFormatsAsStringFormat)
{
    auto* text = zelkor::New<StringBuilder>();
    // The first item rounds 3.14159 to "3.14" and pads it on the left to five characters. The last
    // one uses the same argument again, without a format.
    text->Append(ZSTR("["))->AppendFormat(ZSTR("{0,5:F2}|{1}|{0}"), 3.14159, ZSTR("pi"))->Append(ZSTR("]"));
    EXPECT_EQ(U(text->ToString()), "[ 3.14|pi|3.14159]");
    auto* arguments = System::Array<System::Object*>::New({zelkor::Box<int32_t>(42), String::New("k")});
    // An array of objects supplies the arguments one by one instead of counting as a single
    // argument, so {1} is "k" and {0:D4} is "0042".
    text->Clear()->AppendFormat(ZSTR("{1}={0:D4}"), arguments);
    EXPECT_EQ(U(text->ToString()), "k=0042");
    EXPECT_THROW(text->AppendFormat(ZSTR("{1}"), 1), zelkor::Thrown<System::FormatException>);
    EXPECT_EQ(U(text->ToString()), "k=0042"); // a bad format appends nothing
}

TEST(StringBuilder, InsertRemoveClearAndLength)
{
    auto* text = zelkor::New<StringBuilder>(ZSTR("held"));
    // Each position refers to the text left by the call before: "upheld", "up-held", "up-held12",
    // then 1.5 at index 3. get_Length() has to run after the first two inserts; C++17 ensures this
    // by evaluating the object of a call before its arguments.
    text->Insert(0, ZSTR("up"))->Insert(2, u'-')->Insert(text->get_Length(), 12)->Insert(3, 1.5f);
    EXPECT_EQ(U(text->ToString()), "up-1.5held12");
    text->Insert(1, static_cast<System::Object*>(zelkor::Box<int32_t>(0)))
        ->Insert(0, static_cast<const String*>(nullptr));
    EXPECT_EQ(U(text->ToString()), "u0p-1.5held12");
    EXPECT_THROW(text->Insert(-1, ZSTR("x")), zelkor::Thrown<System::ArgumentOutOfRangeException>);
    // A position equal to the length is valid and means the end, as used above; one more is
    // refused.
    EXPECT_THROW(text->Insert(text->get_Length() + 1, u'x'), zelkor::Thrown<System::ArgumentOutOfRangeException>);

    // From "u0p-1.5held12" the first call leaves "1.5held12" and the second "1.512". The third
    // removes nothing, at the very end, which is allowed.
    text->Remove(0, 4)->Remove(3, 4)->Remove(text->get_Length(), 0);
    EXPECT_EQ(U(text->ToString()), "1.512");
    struct BadRange
    {
        int32_t start;
        int32_t length;
    };
    // The text is five characters long. 4 + 2 runs past its end, 6 starts past it even with
    // nothing to remove, and 1 plus the highest int32_t no longer fits in 32 bits, so a plain sum
    // of the two would overflow.
    for (BadRange bad : {BadRange{-1, 1}, BadRange{0, -1}, BadRange{4, 2}, BadRange{6, 0},
                         BadRange{1, std::numeric_limits<int32_t>::max()}})
        EXPECT_THROW(text->Remove(bad.start, bad.length), zelkor::Thrown<System::ArgumentOutOfRangeException>)
            << bad.start << "," << bad.length;
    EXPECT_EQ(U(text->ToString()), "1.512");

    text->set_Length(3);
    EXPECT_EQ(U(text->ToString()), "1.5");
    text->set_Length(5); // lengthened with zero characters
    ASSERT_EQ(text->ToString()->Length(), 5);
    EXPECT_EQ(text->ToString()->Chars()[3], u'\0');
    EXPECT_EQ(text->ToString()->Chars()[4], u'\0');
    EXPECT_THROW(text->set_Length(-1), zelkor::Thrown<System::ArgumentOutOfRangeException>);
    // Clear gives back the builder itself, so it can stand at the start of a chain.
    EXPECT_EQ(text->Clear(), text);
    EXPECT_EQ(text->get_Length(), 0);
    // New text starts at the front again, with nothing left over from before.
    EXPECT_EQ(U(text->Append(u'a')->ToString()), "a");
}

TEST(StringBuilder, IsACoreLibraryClassCallableByName)
{
    ZelkorClass* klass = zelkor_class_from_name(zelkor_get_corlib(), "System.Text", "StringBuilder");
    ASSERT_EQ(klass, zelkor::ClassOf<StringBuilder>());
    ZelkorObject* object = zelkor_object_new(klass);
    ZelkorObject* exception = nullptr;
    // The new object is initialised before any method is invoked on it.
    zelkor_runtime_object_init(object, &exception);
    EXPECT_EQ(exception, nullptr);
    void* arguments[] = {String::New("abc")};
    // Name and parameter count can't tell the one-argument Append overloads apart, so this call
    // relies on the lookup giving one that accepts a string. The string pointer itself goes into
    // the array, not its address.
    zelkor_runtime_invoke(zelkor_class_get_method_from_name(klass, "Append", 1, 0), object, arguments, &exception);
    EXPECT_EQ(exception, nullptr);
    ZelkorObject* length = zelkor_runtime_invoke(zelkor_class_get_method_from_name(klass, "get_Length", 0, 0), object,
                                                 nullptr, &exception);
    ASSERT_NE(length, nullptr);
    // The integer result arrives boxed and has to be unboxed before it can be compared.
    EXPECT_EQ(zelkor::Unbox<int32_t>(length), 3);
    EXPECT_EQ(U(static_cast<String*>(object->ToString())), "abc");
}

} // namespace
