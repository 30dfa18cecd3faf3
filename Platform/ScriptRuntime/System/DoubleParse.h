// The most permissive double parse (System.Double.Parse with every number
// style, invariant culture): white space around, a leading or a trailing
// sign, parentheses for a negative value, ',' digit groups, '.' as the
// decimal point, an exponent, and the "NaN" / "Infinity" symbols. Text that
// is no number gives false; a value too large for a double gives false too
// (the parse's overflow), one too small reads as zero.
#pragma once

#include <cstdint>
#include <string_view>

namespace System
{
class String;

struct DoubleParse
{
    static bool TryParseAny(std::u16string_view text, double& value);
    static bool TryParseAny(const String* text, double& value);
};

} // namespace System
