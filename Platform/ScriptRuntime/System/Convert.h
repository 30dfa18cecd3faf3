// System.Convert: the general conversions between the primitive kinds and
// text. Floating values go to integers rounded to the nearest, halves to the
// even neighbour; a result outside the target's range raises
// OverflowException, text that is no number FormatException, a pair of kinds
// with no conversion InvalidCastException. Null converts to 0, false or the
// empty text.
#pragma once

#include "Platform/ScriptRuntime/System/String.h"

namespace System
{

class Type;

struct Convert
{
    static int32_t ToInt32(double value);
    static int32_t ToInt32(float value) { return ToInt32(static_cast<double>(value)); }
    static int32_t ToInt32(int64_t value);
    static int32_t ToInt32(uint64_t value);
    static int32_t ToInt32(int32_t value) { return value; }
    static int32_t ToInt32(uint32_t value) { return ToInt32(static_cast<uint64_t>(value)); }
    static int32_t ToInt32(bool value) { return value ? 1 : 0; }
    static int32_t ToInt32(const String* value); // null gives 0; Int32::Parse
    static int32_t ToInt32(Object* value);
    // Base 2, 8, 10 or 16 (ArgumentException otherwise). Base 16 takes an
    // optional "0x" / "0X"; every base but 10 takes "+" only and keeps the
    // bits of values past Int32.MaxValue (two's complement). No white space.
    static int32_t ToInt32(const String* value, int32_t fromBase);

    static int64_t ToInt64(double value);
    static int64_t ToInt64(Object* value);
    static uint64_t ToUInt64(double value);
    static uint64_t ToUInt64(Object* value);
    static double ToDouble(Object* value);
    static float ToSingle(Object* value);
    static bool ToBoolean(Object* value);

    // The value's text (numbers invariant); null gives the empty text.
    static String* ToString(Object* value);

    // The value as a boxed value of the given primitive class, a text, or
    // itself when already of that class; null stays null for reference
    // targets and raises InvalidCastException for value targets.
    static Object* ChangeType(Object* value, Type* conversionType);
    static Object* ChangeType(Object* value, ZelkorClass* conversionClass);
};

} // namespace System
