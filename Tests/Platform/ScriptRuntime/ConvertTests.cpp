/*
 * Pins down what Convert returns for numbers, boxed objects and text, and which exception it
 * raises when it refuses. Each test builds its own inputs and shares no state with the others. The
 * aliases name the kinds of failure that the tests keep apart: a value beyond the target's range,
 * a pair of types with no conversion, and text that cannot be read.
 */
#include "Platform/ScriptRuntime/System/Boxed.h"
#include "Platform/ScriptRuntime/System/Convert.h"
#include "Platform/ScriptRuntime/System/Exception.h"
#include "Platform/ScriptRuntime/System/Type.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using System::Convert;

namespace
{

using Overflow = zelkor::Thrown<System::OverflowException>;
using InvalidCast = zelkor::Thrown<System::InvalidCastException>;
using Format = zelkor::Thrown<System::FormatException>;

TEST(Convert, ToInt32RoundsHalvesToEvenAndChecksTheRange)
{
    // Ties go to the even neighbour, so 1.5 and 2.5 both give 2, while 2.4999 and 2.5001 go to the
    // nearest integer. The range applies to the rounded value: -2147483648.5 is a tie that rounds
    // to the even -2147483648 and still fits.
    const std::pair<double, int32_t> cases[] = {
        {0.5, 0},
        {1.5, 2},
        {2.5, 2},
        {-0.5, 0},
        {-1.5, -2},
        {-2.5, -2},
        {2.4999, 2},
        {2.5001, 3},
        {-2147483648.5, -2147483647 - 1},
        {2147483647.4, 2147483647},
        {1e-300, 0},
    };
    for (const auto& [value, expected] : cases)
        EXPECT_EQ(Convert::ToInt32(value), expected) << value;
    // 2147483647.5 is a tie whose even neighbour is 2147483648, one past the maximum, so it must
    // throw. NaN and infinity fail the same way instead of turning into some integer.
    for (double bad : {2147483647.5, -2147483648.6, 1e10, std::nan(""), std::numeric_limits<double>::infinity()})
        EXPECT_THROW(Convert::ToInt32(bad), Overflow) << bad;
    EXPECT_EQ(Convert::ToInt32(3.5f), 4);
    // The minimum is spelled -2147483647 - 1 because 2147483648 does not fit an int, so negating
    // that literal would give a wider type.
    EXPECT_EQ(Convert::ToInt32(int64_t{-2147483648LL}), -2147483647 - 1);
    // 4294967301 is 2^32 + 5, so a conversion that merely kept the low 32 bits would return 5 here
    // instead of throwing.
    EXPECT_THROW(Convert::ToInt32(int64_t{4294967301LL}), Overflow);
    EXPECT_THROW(Convert::ToInt32(uint64_t{2147483648ULL}), Overflow);
    // A double holds both -2^63 and 2^63 exactly. The first is the int64_t minimum, the second is
    // one past the maximum.
    EXPECT_EQ(Convert::ToInt64(-9223372036854775808.0), std::numeric_limits<int64_t>::min());
    EXPECT_THROW(Convert::ToInt64(9223372036854775808.0), Overflow);
    // Rounding comes before the sign matters: -0.4 becomes zero and is accepted, -0.6 becomes -1
    // and is refused.
    EXPECT_EQ(Convert::ToUInt64(-0.4), 0u);
    EXPECT_THROW(Convert::ToUInt64(-0.6), Overflow);
}

TEST(Convert, ObjectsOfEveryPrimitiveKindAndText)
{
    // A null object counts as 0 here, whereas ChangeType to int32_t refuses null. The cast fixes
    // the overload to the one that takes an object.
    EXPECT_EQ(Convert::ToInt32(static_cast<System::Object*>(nullptr)), 0);
    EXPECT_EQ(Convert::ToInt32(zelkor::Box(true)), 1);
    EXPECT_EQ(Convert::ToInt32(zelkor::Box(int64_t{-7})), -7);
    EXPECT_EQ(Convert::ToInt32(zelkor::Box(uint8_t{200})), 200);
    EXPECT_EQ(Convert::ToInt32(zelkor::Box(2.5)), 2);
    EXPECT_EQ(Convert::ToInt32(zelkor::Box(u'A')), 65);
    EXPECT_EQ(Convert::ToInt32(static_cast<System::Object*>(ZSTR(" -12 "))), -12);
    EXPECT_THROW(Convert::ToInt32(static_cast<System::Object*>(ZSTR("12abc"))), Format);
    // Well-formed digits that exceed the range (this is 2^32) are an overflow, unlike the stray
    // letters above, which are a format error.
    EXPECT_THROW(Convert::ToInt32(static_cast<System::Object*>(ZSTR("4294967296"))), Overflow);
    EXPECT_THROW(Convert::ToInt32(zelkor::New<System::Object>()), InvalidCast);

    EXPECT_EQ(Convert::ToDouble(zelkor::Box(int64_t{5})), 5.0);
    EXPECT_EQ(Convert::ToDouble(static_cast<System::Object*>(ZSTR("1.25e2"))), 125.0);
    // A character has an integer value, 65 for 'A', but no conversion to floating point.
    EXPECT_THROW(Convert::ToDouble(zelkor::Box(u'A')), InvalidCast);
    EXPECT_EQ(Convert::ToSingle(zelkor::Box(0.1)), 0.1f);
    // The test is against zero without rounding first; going through an integer would turn 0.5
    // into 0 and give false.
    EXPECT_TRUE(Convert::ToBoolean(zelkor::Box(0.5f)));
    EXPECT_FALSE(Convert::ToBoolean(static_cast<System::Object*>(ZSTR("false"))));
    EXPECT_THROW(Convert::ToBoolean(static_cast<System::Object*>(ZSTR("1"))), Format);
    // With all 64 bits set, a detour through int64_t would give -1 and one through double would
    // round up to 2^64.
    EXPECT_EQ(Convert::ToUInt64(zelkor::Box(uint64_t{18446744073709551615ULL})), 18446744073709551615ULL);
    EXPECT_THROW(Convert::ToUInt64(zelkor::Box(int32_t{-1})), Overflow);

    // Null yields an empty string object, not a null pointer, so the result can be dereferenced
    // directly.
    EXPECT_EQ(Convert::ToString(nullptr)->ToUtf8(), "");
    EXPECT_EQ(Convert::ToString(zelkor::Box(int32_t{42}))->ToUtf8(), "42");
    EXPECT_EQ(Convert::ToString(zelkor::Box(true))->ToUtf8(), "True");
    EXPECT_EQ(Convert::ToString(zelkor::Box(1.5))->ToUtf8(), "1.5");
}

TEST(Convert, BaseSixteenText)
{
    // Eight hexadecimal digits are read as a 32-bit pattern, so FFFFFFFF is -1 and not an
    // overflow.
    const std::pair<const char*, int32_t> cases[] = {
        {"00e9", 0xE9}, {"00E9", 0xE9}, {"0x41", 0x41}, {"+7f", 0x7F}, {"FFFFFFFF", -1}, {"0", 0},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(Convert::ToInt32(System::String::New(text), 16), expected) << text;
    // Spaces are not trimmed when a base is given, although " -12 " is accepted without one. A
    // prefix with no digits after it is refused as well.
    for (const char* bad : {"00g0", " 1", "0x", "", "12 "})
        EXPECT_THROW(Convert::ToInt32(System::String::New(bad), 16), Format) << bad;
    // In base 16 a minus sign is an argument error, not a format error; base 10 accepts it, as -17
    // shows below.
    EXPECT_THROW(Convert::ToInt32(ZSTR("-1"), 16), zelkor::Thrown<System::ArgumentException>);
    // Nine digits starting with 1 need 33 bits.
    EXPECT_THROW(Convert::ToInt32(ZSTR("100000000"), 16), Overflow);
    EXPECT_THROW(Convert::ToInt32(ZSTR("1"), 3), zelkor::Thrown<System::ArgumentException>);
    EXPECT_EQ(Convert::ToInt32(ZSTR("101"), 2), 5);
    EXPECT_EQ(Convert::ToInt32(ZSTR("-17"), 10), -17);
    // Null text gives 0, while empty text is a format error.
    EXPECT_EQ(Convert::ToInt32(static_cast<const System::String*>(nullptr), 16), 0);
}

TEST(Convert, ChangeTypeBetweenKinds)
{
    System::Object* int64Five = zelkor::Box(int64_t{5});
    System::Object* int32Five = zelkor::Box(int32_t{5});
    System::Object* asInt32 = Convert::ChangeType(int64Five, System::Type::Of<int32_t>());
    EXPECT_TRUE(asInt32->Equals(int32Five));
    EXPECT_TRUE(Convert::ChangeType(int32Five, System::Type::Of<int64_t>())->Equals(int64Five));
    // An object that already has the target class comes back as itself. This compares pointers,
    // where the lines around it compare contents through Equals.
    EXPECT_EQ(Convert::ChangeType(int32Five, System::Type::Of<int32_t>()), int32Five);
    EXPECT_TRUE(Convert::ChangeType(zelkor::Box(2.5), zelkor::ClassOf<int64_t>())->Equals(zelkor::Box(int64_t{2})));
    EXPECT_TRUE(Convert::ChangeType(ZSTR("7"), zelkor::ClassOf<double>())->Equals(zelkor::Box(7.0)));
    EXPECT_TRUE(Convert::ChangeType(zelkor::Box(true), zelkor::ClassOf<System::String>())->Equals(ZSTR("True")));
    EXPECT_TRUE(Convert::ChangeType(ZSTR("x"), zelkor::ClassOf<char16_t>())->Equals(zelkor::Box(u'x')));
    // Text converts to a character when it holds exactly one, so two characters are a format
    // error.
    EXPECT_THROW(Convert::ChangeType(ZSTR("xy"), zelkor::ClassOf<char16_t>()), Format);
    EXPECT_THROW(Convert::ChangeType(zelkor::Box(1.0), zelkor::ClassOf<char16_t>()), InvalidCast);
    EXPECT_THROW(Convert::ChangeType(zelkor::Box(int64_t{300}), zelkor::ClassOf<uint8_t>()), Overflow);
    EXPECT_THROW(Convert::ChangeType(ZSTR("abc"), zelkor::ClassOf<int32_t>()), Format);
    EXPECT_THROW(Convert::ChangeType(zelkor::New<System::Object>(), zelkor::ClassOf<int32_t>()), InvalidCast);
    EXPECT_THROW(Convert::ChangeType(int32Five, zelkor::ClassOf<System::Type>()), InvalidCast);
    // A value type has no way to hold null, so the conversion is refused; for a class such as
    // String, null passes through as null.
    EXPECT_THROW(Convert::ChangeType(nullptr, zelkor::ClassOf<int32_t>()), InvalidCast);
    EXPECT_EQ(Convert::ChangeType(nullptr, zelkor::ClassOf<System::String>()), nullptr);
}

} // namespace
