/*
 * Turns text into a double in two stages: it first strips white space, parentheses and signs from
 * the UTF-16 input, then copies the remaining number into a plain ASCII string that
 * std::from_chars can read. The sign is kept apart and applied at the end. The overload for String
 * handles null and passes the rest to the view version. A failed parse leaves value at zero.
 */
#include "Platform/ScriptRuntime/System/DoubleParse.h"

#include "Platform/ScriptRuntime/System/String.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace System
{

namespace
{
bool IsSpace(char16_t c)
{
    return String::IsWhiteSpace(c);
}
} // namespace

bool DoubleParse::TryParseAny(std::u16string_view text, double& value)
{
    value = 0.0;
    size_t first = 0;
    size_t last = text.size();
    while (first < last && IsSpace(text[first]))
        ++first;
    while (last > first && IsSpace(text[last - 1]))
        --last;
    std::u16string_view s = text.substr(first, last - first);

    bool negative = false;
    bool signSeen = false;
    // Parentheses mean a negative number, so "(5)" gives -5. They count as the sign, so "(-5)" is
    // refused below.
    if (s.size() >= 2 && s.front() == u'(' && s.back() == u')')
    {
        negative = true;
        signSeen = true;
        s = s.substr(1, s.size() - 2);
        // Inside parentheses white space may surround the number again.
        while (!s.empty() && IsSpace(s.front()))
            s.remove_prefix(1);
        while (!s.empty() && IsSpace(s.back()))
            s.remove_suffix(1);
    }
    if (!s.empty() && (s.front() == u'-' || s.front() == u'+'))
    {
        if (signSeen)
            return false;
        negative = s.front() == u'-';
        signSeen = true;
        s.remove_prefix(1);
        while (!s.empty() && IsSpace(s.front()))
            s.remove_prefix(1);
    }
    // A trailing sign is accepted when no other was seen: "5-" gives -5, but "-5-" fails.
    if (!s.empty() && (s.back() == u'-' || s.back() == u'+'))
    {
        if (signSeen)
            return false;
        negative = s.back() == u'-';
        s.remove_suffix(1);
        while (!s.empty() && IsSpace(s.back()))
            s.remove_suffix(1);
    }
    // Signs are already gone here, so "-NaN" also passes and its sign is dropped.
    if (s == u"NaN")
    {
        value = std::numeric_limits<double>::quiet_NaN();
        return true;
    }
    if (s == u"Infinity" || s == u"\u221E")
    {
        value = negative ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
        return true;
    }

    // Gather an ASCII text for from_chars: digits, '.', exponent.
    std::string clean;
    clean.reserve(s.size() + 1);
    size_t i = 0;
    int32_t digits = 0;
    // Commas are skipped wherever they fall after the first digit, without checking group sizes:
    // "1,5" reads as 15 and "1,,2" as 12. A leading comma stops the loop with no digits, which
    // fails below.
    while (i < s.size() && ((s[i] >= u'0' && s[i] <= u'9') || (s[i] == u',' && digits > 0)))
    {
        if (s[i] != u',')
        {
            clean.push_back(static_cast<char>(s[i]));
            ++digits;
        }
        ++i;
    }
    if (i < s.size() && s[i] == u'.')
    {
        clean.push_back('.');
        ++i;
        while (i < s.size() && s[i] >= u'0' && s[i] <= u'9')
        {
            clean.push_back(static_cast<char>(s[i++]));
            ++digits;
        }
    }
    // Either side of the point may be empty, but not both: "5." and ".5" pass, "." does not. This
    // also guarantees that clean is not empty when front() is called.
    if (digits == 0)
        return false;
    if (i < s.size() && (s[i] == u'e' || s[i] == u'E'))
    {
        ++i;
        std::string exponent;
        if (i < s.size() && (s[i] == u'-' || s[i] == u'+'))
            exponent.push_back(static_cast<char>(s[i++]));
        size_t exponentDigits = 0;
        // Long exponents saturate: beyond any double's range either way.
        int64_t magnitude = 0;
        while (i < s.size() && s[i] >= u'0' && s[i] <= u'9')
        {
            // The cap keeps the product far from int64_t overflow however many digits follow.
            magnitude = std::min<int64_t>(magnitude * 10 + (s[i] - u'0'), 100000);
            ++i;
            ++exponentDigits;
        }
        if (exponentDigits == 0)
            return false;
        clean.push_back('e');
        clean += exponent;
        clean += std::to_string(magnitude);
    }
    // Anything left over, such as a comma after the point or a second point, makes the whole text
    // invalid.
    if (i != s.size())
        return false;
    if (clean.front() == '.')
        clean.insert(clean.begin(), '0');

    double parsed = 0.0;
    auto result = std::from_chars(clean.data(), clean.data() + clean.size(), parsed);
    if (result.ptr != clean.data() + clean.size())
        return false;
    if (result.ec == std::errc::result_out_of_range)
    {
        // from_chars leaves the value alone then: decide by the magnitude.
        const bool tiny = std::strtod(clean.c_str(), nullptr) == 0.0;
        // Too large a number fails, while one too small becomes zero: "1e400" is refused and
        // "1e-400" gives 0.
        if (!tiny)
            return false;
        parsed = 0.0;
    }
    else if (result.ec != std::errc())
        return false;
    // Negating a parsed zero keeps its sign, so "-0" gives negative zero.
    value = negative ? -parsed : parsed;
    return true;
}

bool DoubleParse::TryParseAny(const String* text, double& value)
{
    if (!text)
    {
        value = 0.0;
        return false;
    }
    return TryParseAny(text->View(), value);
}

} // namespace System
