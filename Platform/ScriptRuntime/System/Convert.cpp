/*
 * Converts raw numbers, strings and boxed objects between primitive kinds by way of one small
 * tagged record. An object is matched by its class and unpacked into a Value; ToIntegral,
 * ToFloating or ToBool then switches on the kind and range-checks, rounds or hands text to a
 * parser. The numeric overloads defined here build the Value themselves and join the same path, so
 * both routes obey the same limits. Null is handled before unpacking, because the helpers read the
 * object's class at once. ChangeType picks the helper from the target class and boxes the result.
 */
#include "Platform/ScriptRuntime/System/Convert.h"

#include "Platform/ScriptRuntime/Core/Checked.h"
#include "Platform/ScriptRuntime/System/Boxed.h"
#include "Platform/ScriptRuntime/System/Exception.h"
#include "Platform/ScriptRuntime/System/Number.h"
#include "Platform/ScriptRuntime/System/Type.h"
#include "Platform/ScriptRuntime/Zelkor.h"

#include <cmath>
#include <limits>

namespace System
{

namespace
{

// A primitive value taken out of its box.
struct Value
{
    // The kind decides which payload field counts: Boolean, Char and Signed use s, Unsigned uses
    // u, both floating kinds use d and Text uses text. The rest keep their defaults.
    enum class Kind
    {
        Boolean,
        Char,
        Signed,
        Unsigned,
        Single,
        Double,
        Text,
    };
    Kind kind;
    // Signed and unsigned payloads are kept apart because neither 64-bit type covers the other:
    // 18446744073709551615 fits only u, -1 only s. Keep the field order, since the brace
    // initialisers below fill by position.
    int64_t s = 0;
    uint64_t u = 0;
    double d = 0.0;
    const String* text = nullptr;
};

[[noreturn]] void Overflow()
{
    zelkor::Raise<OverflowException>("Value was either too large or too small for the target type.");
}

[[noreturn]] void NoConversion(Object* value, ZelkorClass* target)
{
    zelkor::detail::RaiseInvalidCast(value, target);
}

template <class T> bool Is(Object* value)
{
    // Class identity, not a subclass test. The object is dereferenced here, so value must not be
    // null.
    return value->GetClass() == zelkor::ClassOf<T>();
}

// False for an object that is no primitive or text.
bool Decode(Object* value, Value& out)
{
    // At most one of these tests can match, so their order carries no meaning. On a false return,
    // out is left as it was.
    if (Is<bool>(value))
        out = {Value::Kind::Boolean, zelkor::Unbox<bool>(value)};
    else if (Is<char16_t>(value))
        out = {Value::Kind::Char, zelkor::Unbox<char16_t>(value)};
    else if (Is<int8_t>(value))
        out = {Value::Kind::Signed, zelkor::Unbox<int8_t>(value)};
    else if (Is<int16_t>(value))
        out = {Value::Kind::Signed, zelkor::Unbox<int16_t>(value)};
    else if (Is<int32_t>(value))
        out = {Value::Kind::Signed, zelkor::Unbox<int32_t>(value)};
    else if (Is<int64_t>(value))
        out = {Value::Kind::Signed, zelkor::Unbox<int64_t>(value)};
    else if (Is<uint8_t>(value))
        out = {Value::Kind::Unsigned, 0, zelkor::Unbox<uint8_t>(value)};
    else if (Is<uint16_t>(value))
        out = {Value::Kind::Unsigned, 0, zelkor::Unbox<uint16_t>(value)};
    else if (Is<uint32_t>(value))
        out = {Value::Kind::Unsigned, 0, zelkor::Unbox<uint32_t>(value)};
    else if (Is<uint64_t>(value))
        out = {Value::Kind::Unsigned, 0, zelkor::Unbox<uint64_t>(value)};
    else if (Is<float>(value))
        out = {Value::Kind::Single, 0, 0, zelkor::Unbox<float>(value)};
    else if (Is<double>(value))
        out = {Value::Kind::Double, 0, 0, zelkor::Unbox<double>(value)};
    else if (Is<String>(value))
        out = {Value::Kind::Text, 0, 0, 0.0, static_cast<String*>(value)};
    else
        return false;
    return true;
}

// Nearest integer, halves to the even neighbour, whatever the rounding mode.
double RoundHalfEven(double value)
{
    // Worked halves: 2.5 has the even floor 2 and stays 2; 3.5 has the odd floor 3 and gives 4;
    // -2.5 has floor -3, fmod gives -1, and the result is -2. That sign is why the test is "not 0"
    // and not "equals 1". For an infinity, rest is NaN, both tests fail and the infinity is
    // returned.
    const double floor = std::floor(value);
    const double rest = value - floor;
    if (rest > 0.5 || (rest == 0.5 && std::fmod(floor, 2.0) != 0.0))
        return floor + 1.0;
    return floor;
}

// An integer of type T from any primitive, range-checked. Texts go through
// the type's own parse.
template <class T> T ToIntegral(const Value& v, Object* boxed)
{
    constexpr double kLow = static_cast<double>(std::numeric_limits<T>::min());
    // 2^bits exactly: the first value past the range.
    constexpr double kPastHigh = static_cast<double>(std::numeric_limits<T>::max() / 2 + 1) * 2.0;
    switch (v.kind)
    {
    case Value::Kind::Boolean:
        return v.s ? T(1) : T(0);
    case Value::Kind::Char:
    case Value::Kind::Signed:
        // For an unsigned target the sign is tested before the cast: as uint64_t, -1 becomes
        // 18446744073709551615, which is not above the uint64_t maximum and would pass the second
        // test.
        if constexpr (std::is_signed_v<T>)
        {
            if (v.s < static_cast<int64_t>(std::numeric_limits<T>::min()) ||
                v.s > static_cast<int64_t>(std::numeric_limits<T>::max()))
                Overflow();
        }
        else if (v.s < 0 || static_cast<uint64_t>(v.s) > std::numeric_limits<T>::max())
            Overflow();
        return static_cast<T>(v.s);
    case Value::Kind::Unsigned:
        if (v.u > static_cast<uint64_t>(std::numeric_limits<T>::max()))
            Overflow();
        return static_cast<T>(v.u);
    case Value::Kind::Single:
    case Value::Kind::Double:
    {
        // NaN compares false with both limits below, so it would slip through to a cast that is
        // undefined for it.
        if (std::isnan(v.d))
            Overflow();
        const double rounded = RoundHalfEven(v.d);
        // The limits apply after rounding. For uint8_t, 255.4 gives 255, 255.5 rounds to 256 and
        // overflows, and -0.5 rounds to zero and is accepted. Infinities fail here too.
        if (rounded < kLow || rounded >= kPastHigh)
            Overflow();
        return static_cast<T>(rounded);
    }
    case Value::Kind::Text:
        break;
    }
    (void)boxed;
    if constexpr (std::is_same_v<T, int32_t>)
        return Int32::Parse(v.text);
    else if constexpr (std::is_same_v<T, int64_t>)
        return Int64::Parse(v.text);
    else if constexpr (std::is_same_v<T, uint64_t>)
        return UInt64::Parse(v.text);
    else if constexpr (std::is_same_v<T, uint32_t>)
        return UInt32::Parse(v.text);
    else if constexpr (std::is_same_v<T, int16_t>)
        return Int16::Parse(v.text);
    else if constexpr (std::is_same_v<T, uint8_t>)
        return Byte::Parse(v.text);
    else
    {
        // Reached for int8_t and uint16_t. The text is read as a 64-bit number and sent round
        // again as Signed for the range check, so "300" overflows int8_t. The second pass cannot
        // come back here, as its kind is no longer Text.
        const int64_t wide = Int64::Parse(v.text);
        return ToIntegral<T>(Value{Value::Kind::Signed, wide}, boxed);
    }
}

double ToFloating(const Value& v, Object* boxed, ZelkorClass* target)
{
    switch (v.kind)
    {
    case Value::Kind::Boolean:
        return v.s ? 1.0 : 0.0;
    case Value::Kind::Char:
        // Characters convert to integers but not to floating values. The call does not return, so
        // nothing falls into the next case. The target parameter serves this error alone, which
        // lets float and double share the function.
        NoConversion(boxed, target);
    case Value::Kind::Signed:
        // Integers beyond 2^53 may lose their low digits without an error: 9007199254740993
        // becomes 9007199254740992.
        return static_cast<double>(v.s);
    case Value::Kind::Unsigned:
        return static_cast<double>(v.u);
    case Value::Kind::Single:
    case Value::Kind::Double:
        return v.d;
    case Value::Kind::Text:
        break;
    }
    return Double::Parse(v.text);
}

bool ToBool(const Value& v, Object* boxed)
{
    switch (v.kind)
    {
    case Value::Kind::Boolean:
    case Value::Kind::Signed:
        return v.s != 0;
    case Value::Kind::Unsigned:
        return v.u != 0;
    case Value::Kind::Single:
    case Value::Kind::Double:
        // NaN is unequal to zero and therefore converts to true.
        return v.d != 0.0;
    case Value::Kind::Char:
        NoConversion(boxed, zelkor::ClassOf<bool>());
    case Value::Kind::Text:
        break;
    }
    return Boolean::Parse(v.text);
}

Value DecodeOrRaise(Object* value, ZelkorClass* target)
{
    // The kind given here is a mere starting value; Decode replaces the whole record or the call
    // raises.
    Value v{Value::Kind::Boolean};
    if (!Decode(value, v))
        NoConversion(value, target);
    return v;
}

} // namespace

int32_t Convert::ToInt32(double value)
{
    return ToIntegral<int32_t>(Value{Value::Kind::Double, 0, 0, value}, nullptr);
}

int32_t Convert::ToInt32(int64_t value)
{
    return ToIntegral<int32_t>(Value{Value::Kind::Signed, value}, nullptr);
}

int32_t Convert::ToInt32(uint64_t value)
{
    return ToIntegral<int32_t>(Value{Value::Kind::Unsigned, 0, value}, nullptr);
}

int32_t Convert::ToInt32(const String* value)
{
    return value ? Int32::Parse(value) : 0;
}

int32_t Convert::ToInt32(Object* value)
{
    if (!value)
        return 0;
    return ToIntegral<int32_t>(DecodeOrRaise(value, zelkor::ClassOf<int32_t>()), value);
}

int32_t Convert::ToInt32(const String* value, int32_t fromBase)
{
    // Tested ahead of the null check, so a bad base raises even when the text is null.
    if (fromBase != 2 && fromBase != 8 && fromBase != 10 && fromBase != 16)
        zelkor::Raise<ArgumentException>("Invalid Base.");
    if (!value)
        return 0;
    if (fromBase == 10)
        return Int32::Parse(value);
    const std::u16string_view text = value->View();
    size_t at = 0;
    if (at < text.size() && text[at] == u'-')
        zelkor::Raise<ArgumentException>("String cannot contain a minus sign if the base is not 10.");
    if (at < text.size() && text[at] == u'+')
        ++at;
    // The prefix is looked for after the sign, so "+0x1F" gives 31. A bare "0x" is skipped as well
    // and then fails the check for remaining digits.
    if (fromBase == 16 && text.size() - at >= 2 && text[at] == u'0' && (text[at + 1] == u'x' || text[at + 1] == u'X'))
        at += 2;
    if (at >= text.size())
        zelkor::Raise<FormatException>("Could not find any recognizable digits.");
    uint64_t result = 0;
    for (; at < text.size(); ++at)
    {
        const char16_t c = text[at];
        int32_t digit = -1;
        if (c >= u'0' && c <= u'9')
            digit = c - u'0';
        else if (c >= u'a' && c <= u'f')
            digit = c - u'a' + 10;
        else if (c >= u'A' && c <= u'F')
            digit = c - u'A' + 10;
        // A character that is no hex digit leaves -1; a digit too big for the base, such as '8' in
        // base 8, is refused the same way.
        if (digit < 0 || digit >= fromBase)
            zelkor::Raise<FormatException>("Additional non-parsable characters are at the end of the string.");
        result = result * static_cast<uint64_t>(fromBase) + static_cast<uint64_t>(digit);
        // Checking inside the loop keeps result within 32 bits before the next multiplication, so
        // the 64-bit accumulator cannot wrap however long the text is.
        if (result > 0xFFFFFFFFull)
            Overflow();
    }
    // The 32 bits are reinterpreted as signed: "FFFFFFFF" in base 16 gives -1 and "80000000" gives
    // -2147483648.
    return static_cast<int32_t>(static_cast<uint32_t>(result));
}

int64_t Convert::ToInt64(double value)
{
    return ToIntegral<int64_t>(Value{Value::Kind::Double, 0, 0, value}, nullptr);
}

int64_t Convert::ToInt64(Object* value)
{
    if (!value)
        return 0;
    return ToIntegral<int64_t>(DecodeOrRaise(value, zelkor::ClassOf<int64_t>()), value);
}

uint64_t Convert::ToUInt64(double value)
{
    return ToIntegral<uint64_t>(Value{Value::Kind::Double, 0, 0, value}, nullptr);
}

uint64_t Convert::ToUInt64(Object* value)
{
    if (!value)
        return 0;
    return ToIntegral<uint64_t>(DecodeOrRaise(value, zelkor::ClassOf<uint64_t>()), value);
}

double Convert::ToDouble(Object* value)
{
    if (!value)
        return 0.0;
    return ToFloating(DecodeOrRaise(value, zelkor::ClassOf<double>()), value, zelkor::ClassOf<double>());
}

float Convert::ToSingle(Object* value)
{
    if (!value)
        return 0.0f;
    const Value v = DecodeOrRaise(value, zelkor::ClassOf<float>());
    // Text is parsed directly as a float; going through double would round it twice.
    if (v.kind == Value::Kind::Text)
        return Single::Parse(v.text);
    return static_cast<float>(ToFloating(v, value, zelkor::ClassOf<float>()));
}

bool Convert::ToBoolean(Object* value)
{
    if (!value)
        return false;
    return ToBool(DecodeOrRaise(value, zelkor::ClassOf<bool>()), value);
}

String* Convert::ToString(Object* value)
{
    if (!value)
        return String::Empty();
    // An override of ToString may return null; callers get the empty text instead.
    String* text = value->ToString();
    return text ? text : String::Empty();
}

Object* Convert::ChangeType(Object* value, Type* conversionType)
{
    ZelkorClass* target = zelkor::NotNull(conversionType)->GetClassHandle();
    return ChangeType(value, target);
}

Object* Convert::ChangeType(Object* value, ZelkorClass* target)
{
    if (!target)
        zelkor::Raise<ArgumentNullException>("conversionType");
    if (!value)
    {
        if (zelkor_class_is_valuetype(target))
            zelkor::Raise<InvalidCastException>("Null object cannot be converted to a value type.");
        return nullptr;
    }
    // The same object comes back, with no new box. For an Object target this also lets through
    // objects that Decode would refuse.
    if (value->GetClass() == target || target == zelkor::ClassOf<Object>())
        return value;
    // Decoding comes before the String test, so an object that is neither primitive nor text
    // raises here even for a String target, although ToString(Object*) would accept it.
    const Value v = DecodeOrRaise(value, target);
    if (target == zelkor::ClassOf<String>())
        return ToString(value);
    if (target == zelkor::ClassOf<bool>())
        return zelkor::Box(ToBool(v, value));
    if (target == zelkor::ClassOf<double>())
        return zelkor::Box(ToFloating(v, value, target));
    if (target == zelkor::ClassOf<float>())
        return zelkor::Box(v.kind == Value::Kind::Text ? Single::Parse(v.text)
                                                       : static_cast<float>(ToFloating(v, value, target)));
    if (target == zelkor::ClassOf<char16_t>())
    {
        if (v.kind == Value::Kind::Text)
        {
            if (v.text->Length() != 1)
                zelkor::Raise<FormatException>("String must be exactly one character long.");
            return zelkor::Box((*v.text)[0]);
        }
        // Integers reach a character through the uint16_t range check: 65 gives 'A', while 65536
        // and -1 overflow.
        if (v.kind == Value::Kind::Boolean || v.kind == Value::Kind::Single || v.kind == Value::Kind::Double)
            NoConversion(value, target);
        return zelkor::Box(static_cast<char16_t>(ToIntegral<uint16_t>(v, value)));
    }
    if (target == zelkor::ClassOf<int32_t>())
        return zelkor::Box(ToIntegral<int32_t>(v, value));
    if (target == zelkor::ClassOf<int64_t>())
        return zelkor::Box(ToIntegral<int64_t>(v, value));
    if (target == zelkor::ClassOf<uint64_t>())
        return zelkor::Box(ToIntegral<uint64_t>(v, value));
    if (target == zelkor::ClassOf<uint32_t>())
        return zelkor::Box(ToIntegral<uint32_t>(v, value));
    if (target == zelkor::ClassOf<int16_t>())
        return zelkor::Box(ToIntegral<int16_t>(v, value));
    if (target == zelkor::ClassOf<uint16_t>())
        return zelkor::Box(ToIntegral<uint16_t>(v, value));
    if (target == zelkor::ClassOf<int8_t>())
        return zelkor::Box(ToIntegral<int8_t>(v, value));
    if (target == zelkor::ClassOf<uint8_t>())
        return zelkor::Box(ToIntegral<uint8_t>(v, value));
    // The value was decoded, but the target is none of the classes tested above.
    NoConversion(value, target);
}

} // namespace System
