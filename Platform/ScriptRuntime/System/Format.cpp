// Invariant number formatting and parsing, composite formatting and the
// character classes.
//
// Floating-point values are first written with the significant digits of
// their type (15 for double, 7 for float); format rounding then works on
// those decimal digits, halves away from zero, so 2.675 formats as "2.68"
// under "F2" although its binary value lies just below.
#include "Platform/ScriptRuntime/Core/Internal.h"
#include "Platform/ScriptRuntime/System/Array.h"
#include "Platform/ScriptRuntime/System/Collections/Comparers.h"
#include "Platform/ScriptRuntime/System/Exception.h"
#include "Platform/ScriptRuntime/System/Number.h"
#include "Platform/ScriptRuntime/System/Type.h"

#include <utf8proc.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

using System::String;

namespace zelkor::detail
{

namespace
{

// value = 0.d1 d2 d3 ... x 10^scale; no digits means zero.
struct DecimalDigits
{
    // Holds bare digits without point or sign. 123.45 is "12345" with scale 3, and 0.05 is "5"
    // with scale -1. After Trim neither end holds a zero, so the empty string is the one form of
    // zero.
    std::string m_Digits;
    int32_t m_Scale = 0;
    bool m_Negative = false;

    bool IsZero() const { return m_Digits.empty(); }
    // Brings the digits back to the form the other functions expect. Dropping a leading zero moves
    // the point, so the scale falls with it: "00120" with scale 5 becomes "12" with scale 3, still
    // 120. Zeros at the end carry no value and leave the scale alone.
    void Trim()
    {
        while (!m_Digits.empty() && m_Digits.back() == '0')
            m_Digits.pop_back();
        size_t leading = m_Digits.find_first_not_of('0');
        if (leading == std::string::npos)
            m_Digits.clear();
        else if (leading)
        {
            m_Digits.erase(0, leading);
            m_Scale -= static_cast<int32_t>(leading);
        }
    }
    // Positions outside the stored digits read as '0', on either side. Callers lean on this to
    // fill up integers and fractions without checking the length.
    char At(int32_t index) const
    {
        return index >= 0 && index < static_cast<int32_t>(m_Digits.size()) ? m_Digits[index] : '0';
    }
    // Keeps the first count digits, rounding half away from zero.
    void RoundTo(int32_t count)
    {
        if (count >= static_cast<int32_t>(m_Digits.size()))
            return;
        // The cut lies more than one place to the left of the first digit, so the value is below a
        // tenth of the last kept unit and cannot round up. A count of 0 is different: 0.6 cut to
        // no decimals still becomes 1.
        if (count < 0)
        {
            m_Digits.clear();
            return;
        }
        bool up = m_Digits[count] >= '5';
        m_Digits.resize(count);
        if (up)
        {
            int32_t i = count - 1;
            // Carries through a run of nines. "999" cut to two digits becomes "00" with the carry
            // left over, so a '1' goes in front and the scale grows by one; Trim then leaves "1".
            for (; i >= 0 && m_Digits[i] == '9'; --i)
                m_Digits[i] = '0';
            if (i < 0)
            {
                m_Digits.insert(m_Digits.begin(), '1');
                ++m_Scale;
            }
            else
                ++m_Digits[i];
        }
        Trim();
    }
};

// Takes sign and magnitude apart so that the whole unsigned 64-bit range fits. Zero keeps the
// empty default and never gets a sign.
DecimalDigits FromUnsigned(uint64_t magnitude, bool negative)
{
    DecimalDigits d;
    if (magnitude)
    {
        d.m_Digits = std::to_string(magnitude);
        d.m_Scale = static_cast<int32_t>(d.m_Digits.size());
        d.m_Negative = negative;
        d.Trim();
    }
    return d;
}

// From "d.ddddde[+-]xx" text.
DecimalDigits FromScientific(const char* text, bool negative)
{
    DecimalDigits d;
    const char* e = std::strchr(text, 'e');
    // Collects digits only, so whatever character the C locale prints as decimal point is skipped.
    for (const char* p = text; p != e && *p; ++p)
        if (*p >= '0' && *p <= '9')
            d.m_Digits.push_back(*p);
    // Scientific text has one digit before the point while this form has none, hence the added
    // one: "2.675e+00" gives "2675" with scale 1.
    d.m_Scale = (e ? std::atoi(e + 1) : 0) + 1;
    d.m_Negative = negative;
    d.Trim();
    return d;
}

// Here the binary value becomes decimal, and all later rounding sees only these digits. A double
// 2.675 is printed as 2.67500000000000, which drops the binary error before a format rounds again.
// Negative zero compares equal to 0 and loses its sign.
DecimalDigits FromFloating(double value, int32_t significant)
{
    if (value == 0)
        return {};
    char buffer[64];
    std::snprintf(buffer, sizeof(buffer), "%.*e", significant - 1, std::fabs(value));
    return FromScientific(buffer, value < 0);
}

// Gives the fewest digits that read back as the same value. A float is narrowed first, otherwise
// 0.1f would be written with all the digits its double form needs.
DecimalDigits FromFloatingShortest(double value, bool isFloat)
{
    if (value == 0)
        return {};
    // std::to_chars writes no terminator, so one byte is held back for the one added below;
    // FromScientific reads up to it.
    char buffer[64];
    auto result =
        isFloat ? std::to_chars(buffer, buffer + sizeof(buffer) - 1, std::fabs(static_cast<float>(value)),
                                std::chars_format::scientific)
                : std::to_chars(buffer, buffer + sizeof(buffer) - 1, std::fabs(value), std::chars_format::scientific);
    *result.ptr = '\0';
    return FromScientific(buffer, value < 0);
}

void AppendGrouped(std::string& out, const std::string& integer)
{
    for (size_t i = 0; i < integer.size(); ++i)
    {
        // Counts the digits still to come rather than those written, so groups line up from the
        // right: "1234567" gets commas before the 2 and the 5.
        if (i && (integer.size() - i) % 3 == 0)
            out.push_back(',');
        out.push_back(integer[i]);
    }
}

std::string IntegerPart(const DecimalDigits& d)
{
    if (d.m_Scale <= 0)
        return "0";
    std::string integer;
    // The scale can exceed the number of stored digits because zeros at the end were trimmed: "12"
    // with scale 4 comes out as "1200".
    for (int32_t i = 0; i < d.m_Scale; ++i)
        integer.push_back(d.At(i));
    return integer;
}

std::string Fixed(DecimalDigits d, int32_t decimals, bool groups)
{
    // The scale counts the digits before the point, so adding the decimals gives the digits to
    // keep. For 2.675 with two decimals that is 1 + 2 = 3: "2675" becomes "268", written as 2.68.
    d.RoundTo(d.m_Scale + decimals);
    // The sign is decided after rounding, so -0.001 with two decimals reads "0.00" and not
    // "-0.00".
    std::string out = d.m_Negative && !d.IsZero() ? "-" : "";
    std::string integer = IntegerPart(d);
    if (groups)
        AppendGrouped(out, integer);
    else
        out += integer;
    if (decimals > 0)
    {
        out.push_back('.');
        for (int32_t i = 0; i < decimals; ++i)
            out.push_back(d.At(d.m_Scale + i));
    }
    return out;
}

std::string Exponent(int32_t exponent, int32_t minDigits, bool alwaysSign)
{
    std::string out = exponent < 0 ? "-" : (alwaysSign ? "+" : "");
    std::string digits = std::to_string(exponent < 0 ? -exponent : exponent);
    // Pads the digits without the sign: exponent 4 becomes "+004" with three digits and "+04" with
    // two.
    out.append(minDigits > static_cast<int32_t>(digits.size()) ? minDigits - digits.size() : 0, '0');
    return out + digits;
}

std::string Scientific(DecimalDigits d, int32_t decimals, char e)
{
    // One digit stands before the point, so one more than the decimals is kept. 12345 with two
    // decimals keeps "123" and is written 1.23E+004.
    d.RoundTo(decimals + 1);
    std::string out = d.m_Negative && !d.IsZero() ? "-" : "";
    out.push_back(d.At(0));
    if (decimals > 0)
    {
        out.push_back('.');
        for (int32_t i = 1; i <= decimals; ++i)
            out.push_back(d.At(i));
    }
    out.push_back(e);
    return out + Exponent(d.IsZero() ? 0 : d.m_Scale - 1, 3, true);
}

// Significant digits (rounded to precision when it is not 0), in fixed
// notation unless the exponent is -5 or below, or at least the threshold.
std::string General(DecimalDigits d, int32_t precision, int32_t threshold, char e)
{
    // Rounding comes before the choice of notation because a carry can raise the exponent: 999.9
    // at three digits becomes "1" with scale 4, whose exponent 3 reaches a threshold of 3 and
    // gives 1E+03.
    if (precision > 0)
        d.RoundTo(precision);
    if (d.IsZero())
        return "0";
    std::string out = d.m_Negative ? "-" : "";
    int32_t exponent = d.m_Scale - 1;
    int32_t count = static_cast<int32_t>(d.m_Digits.size());
    // 0.0001 has exponent -4 and stays fixed, while 0.00001 has -5 and becomes 1E-05. With a
    // threshold of 15, 1e14 is still written out and 1e15 is not.
    if (exponent > -5 && exponent < threshold)
    {
        if (d.m_Scale > 0)
        {
            out += IntegerPart(d);
            if (count > d.m_Scale)
                out += "." + d.m_Digits.substr(static_cast<size_t>(d.m_Scale));
        }
        else
            out += "0." + std::string(static_cast<size_t>(-d.m_Scale), '0') + d.m_Digits;
        return out;
    }
    out.push_back(d.m_Digits[0]);
    if (count > 1)
        out += "." + d.m_Digits.substr(1);
    out.push_back(e);
    return out + Exponent(exponent, 2, true);
}

// Custom patterns: 0 and # placeholders, '.', ',' for groups (or, right
// before the point or the end, to divide by 1000), '%', quoted literals,
// backslash escapes and up to three sections (positive;negative;zero).
struct Pattern
{
    std::string m_Text;
    // Counts the 0 and # placeholders before the point; ApplyPattern compares it with the number's
    // length to place surplus digits.
    int32_t m_IntegerPlaces = 0;
    // Counts from the first 0 to the point, with any # between included: "#,##0" gives 1 and
    // "0###" gives 4.
    int32_t m_MinInteger = 0;
    int32_t m_FractionPlaces = 0;
    // Reaches to the last 0 after the point, so "0.0#0#" needs three decimals and allows a fourth.
    int32_t m_MinFraction = 0;
    int32_t m_Scale = 0; // powers of ten: % adds 2, a scaling comma takes 3
    bool m_Groups = false;
};

// Splits at the semicolons that are neither quoted nor escaped. Quotes and backslashes stay in the
// pieces, since Analyse and ApplyPattern read them again; the three must agree on quoting. There
// is at least one section, even for empty text.
std::vector<std::string> Sections(const std::string& format)
{
    std::vector<std::string> sections(1);
    char quote = 0;
    for (size_t i = 0; i < format.size(); ++i)
    {
        char c = format[i];
        if (quote)
        {
            if (c == quote)
                quote = 0;
        }
        else if (c == '\'' || c == '"')
            quote = c;
        else if (c == '\\' && i + 1 < format.size())
        {
            sections.back().push_back(c);
            // Moves on to the escaped character so that it is copied below without being tested,
            // which lets "\;" stand for a plain semicolon.
            c = format[++i];
        }
        else if (c == ';')
        {
            sections.emplace_back();
            continue;
        }
        sections.back().push_back(c);
    }
    return sections;
}

// Reads a section once without output, because totals such as the number of places and the scaling
// must be known before the first digit is written.
Pattern Analyse(const std::string& text)
{
    Pattern p;
    p.m_Text = text;
    bool afterPoint = false;
    bool seenDigit = false;
    int32_t pendingCommas = 0;
    int32_t firstZeroIndex = -1;
    char quote = 0;
    for (size_t i = 0; i < text.size(); ++i)
    {
        char c = text[i];
        if (quote)
        {
            if (c == quote)
                quote = 0;
            continue;
        }
        switch (c)
        {
        case '\'':
        case '"':
            quote = c;
            break;
        case '\\':
            ++i;
            break;
        case '0':
        case '#':
            // Whether a comma groups or scales shows only afterwards. A digit placeholder
            // following it makes it a group mark, as in "#,##0"; commas still pending at the point
            // or the end divide instead.
            if (pendingCommas && !afterPoint)
                p.m_Groups = true;
            pendingCommas = 0;
            seenDigit = true;
            if (afterPoint)
            {
                ++p.m_FractionPlaces;
                // Overwritten at each 0, so the last one decides how many decimals are forced.
                if (c == '0')
                    p.m_MinFraction = p.m_FractionPlaces;
            }
            else
            {
                if (c == '0' && firstZeroIndex < 0)
                    firstZeroIndex = p.m_IntegerPlaces;
                ++p.m_IntegerPlaces;
            }
            break;
        case '.':
            if (!afterPoint)
            {
                p.m_Scale -= 3 * pendingCommas;
                pendingCommas = 0;
                afterPoint = true;
            }
            break;
        case ',':
            // A comma ahead of the first placeholder, or after the point, has no effect.
            if (seenDigit && !afterPoint)
                ++pendingCommas;
            break;
        case '%':
            p.m_Scale += 2;
            break;
        default:
            break;
        }
    }
    // Without a point the end of the text settles the pending commas: "0,," takes 6 from the
    // scale, and 1234567 prints as 1.
    if (!afterPoint)
        p.m_Scale -= 3 * pendingCommas;
    p.m_MinInteger = firstZeroIndex < 0 ? 0 : p.m_IntegerPlaces - firstZeroIndex;
    return p;
}

// Works out the final integer and fraction digits first, then walks the pattern and drops them
// into its placeholders, copying literals between them. withSign is false when the section was
// chosen for the sign or for zero and so must show that itself.
std::string ApplyPattern(DecimalDigits d, const Pattern& p, bool withSign)
{
    // A zero has no digits for the scale to act on. Scaling it anyway would give "0%" two integer
    // digits and print 00%.
    if (!d.IsZero())
        d.m_Scale += p.m_Scale;
    d.RoundTo(d.m_Scale + p.m_FractionPlaces);
    // A value below one has no integer digits here, unlike in Fixed, so "#.##" shows 0.5 as ".5";
    // only 0 placeholders bring a zero back.
    std::string integer = d.m_Scale > 0 ? IntegerPart(d) : "";
    if (static_cast<int32_t>(integer.size()) < p.m_MinInteger)
        integer.insert(0, p.m_MinInteger - integer.size(), '0');
    std::string fraction;
    for (int32_t i = 0; i < p.m_FractionPlaces; ++i)
        fraction.push_back(d.At(d.m_Scale + i));
    // Drops zeros that only # placeholders asked for: 1.5 under "0.0##" has the fraction "500" and
    // is cut to "5".
    while (static_cast<int32_t>(fraction.size()) > p.m_MinFraction && fraction.back() == '0')
        fraction.pop_back();

    std::string out = withSign && d.m_Negative && !d.IsZero() ? "-" : "";
    int32_t integerIndex = 0; // placeholders met before the point
    int32_t fractionIndex = 0;
    int32_t length = static_cast<int32_t>(integer.size());
    // Positive when the number is longer than its placeholders and negative when it is shorter.
    // 12345 under "0" gives 4, and 7 under "##0" gives -2.
    int32_t lead = length - p.m_IntegerPlaces; // digits beyond the placeholders
    bool afterPoint = false;
    auto putInteger = [&](int32_t index)
    {
        out.push_back(integer[index]);
        // Separators follow the digits left to write, not where the comma stood in the pattern, so
        // "#,##0" also groups 1234567 as 1,234,567.
        int32_t right = length - index - 1;
        if (p.m_Groups && right > 0 && right % 3 == 0)
            out.push_back(',');
    };
    char quote = 0;
    for (size_t i = 0; i < p.m_Text.size(); ++i)
    {
        char c = p.m_Text[i];
        if (quote)
        {
            if (c == quote)
                quote = 0;
            else
                out.push_back(c);
            continue;
        }
        if (c == '\'' || c == '"')
        {
            quote = c;
            continue;
        }
        if (c == '\\' && i + 1 < p.m_Text.size())
        {
            out.push_back(p.m_Text[++i]);
            continue;
        }
        if (c == '0' || c == '#')
        {
            if (!afterPoint)
            {
                // The first placeholder also writes the surplus digits, so none is lost in a short
                // pattern: 12345 under "0" writes 1234 here and the 5 just below.
                if (integerIndex == 0)
                    for (int32_t k = 0; k < lead; ++k)
                        putInteger(k);
                // With a negative lead the first placeholders fall before the number and write
                // nothing; for 7 under "##0" the indexes run -2, -1, 0.
                int32_t index = integerIndex + lead;
                if (index >= 0 && index < length)
                    putInteger(index);
                ++integerIndex;
            }
            else
            {
                if (fractionIndex < static_cast<int32_t>(fraction.size()))
                    out.push_back(fraction[fractionIndex]);
                ++fractionIndex;
            }
            continue;
        }
        if (c == '.')
        {
            if (!afterPoint)
            {
                afterPoint = true;
                // The point appears only when decimals are left after trimming, so 3 under "0.##"
                // reads "3" with no loose point.
                if (!fraction.empty())
                    out.push_back('.');
            }
            continue;
        }
        if (c == ',')
            continue;
        out.push_back(c);
    }
    return out;
}

// Picks the section from the value before any rounding. An empty negative or zero section falls
// back to the first, which writes the minus sign itself.
std::string Custom(const DecimalDigits& d, const std::string& format)
{
    std::vector<std::string> sections = Sections(format);
    if (d.m_Negative && sections.size() >= 2 && !sections[1].empty())
        return ApplyPattern(d, Analyse(sections[1]), false);
    if (d.IsZero() && sections.size() >= 3 && !sections[2].empty())
        return ApplyPattern(d, Analyse(sections[2]), false);
    return ApplyPattern(d, Analyse(sections[0]), true);
}

struct Standard
{
    char m_Letter = 0;
    // Stays -1 when no digits were given, so that "F" can take its default while "F0" asks for
    // none.
    int32_t m_Precision = -1;
};

// "F2", "x8", "G": a letter and at most two digits; anything else is custom.
bool ParseStandard(const std::string& format, Standard& out)
{
    // The length limit comes first, so "F100" is not a standard format and is read as a custom
    // pattern. A letter with valid digits counts as standard even when unknown, and the formatters
    // then raise.
    if (format.empty() || format.size() > 3 || !std::isalpha(static_cast<unsigned char>(format[0])))
        return false;
    for (size_t i = 1; i < format.size(); ++i)
        if (!std::isdigit(static_cast<unsigned char>(format[i])))
            return false;
    out.m_Letter = format[0];
    out.m_Precision = format.size() > 1 ? std::atoi(format.c_str() + 1) : -1;
    return true;
}

std::string FormatInteger(const FormatArg& value, const std::string& format)
{
    bool negative = value.GetKind() == FormatArg::Kind::Signed && value.Signed() < 0;
    uint64_t magnitude =
        value.GetKind() == FormatArg::Kind::Signed
            ? (negative ? 0 - static_cast<uint64_t>(value.Signed()) : static_cast<uint64_t>(value.Signed()))
            : value.Unsigned();
    DecimalDigits d = FromUnsigned(magnitude, negative);
    Standard standard;
    // As a threshold this is out of reach for any integer's exponent, so integers are written out
    // in full unless a precision is given.
    constexpr int32_t kNever = std::numeric_limits<int32_t>::max();
    if (format.empty())
        return General(d, 0, kNever, 'E');
    if (!ParseStandard(format, standard))
        return Custom(d, format);
    int32_t precision = standard.m_Precision;
    switch (standard.m_Letter)
    {
    case 'D':
    case 'd':
    {
        std::string digits = magnitude ? std::to_string(magnitude) : "0";
        // The padding goes in before the sign, so the precision counts digits alone: -5 under "D3"
        // is "-005".
        if (precision > static_cast<int32_t>(digits.size()))
            digits.insert(0, precision - digits.size(), '0');
        return (negative ? "-" : "") + digits;
    }
    case 'X':
    case 'x':
    {
        uint64_t bits =
            value.GetKind() == FormatArg::Kind::Signed ? static_cast<uint64_t>(value.Signed()) : value.Unsigned();
        // Cuts the sign extension back to the value's own width, so a 4-byte -1 prints as FFFFFFFF
        // and not sixteen digits. Eight bytes are left out because a shift by 64 is undefined.
        if (value.Size() > 0 && value.Size() < 8)
            bits &= (uint64_t{1} << (8 * value.Size())) - 1;
        char buffer[32];
        std::snprintf(buffer, sizeof(buffer), standard.m_Letter == 'X' ? "%llX" : "%llx",
                      static_cast<unsigned long long>(bits));
        std::string digits = buffer;
        if (precision > static_cast<int32_t>(digits.size()))
            digits.insert(0, precision - digits.size(), '0');
        return digits;
    }
    case 'G':
    case 'g':
        // A given precision limits both the digits and the fixed notation: 12345 under "G3"
        // becomes 1.23E+04.
        return General(d, precision > 0 ? precision : 0, precision > 0 ? precision : kNever,
                       standard.m_Letter == 'G' ? 'E' : 'e');
    default:
        break;
    }
    switch (standard.m_Letter)
    {
    case 'F':
    case 'f':
        return Fixed(d, precision < 0 ? 2 : precision, false);
    case 'N':
    case 'n':
        return Fixed(d, precision < 0 ? 2 : precision, true);
    case 'E':
    case 'e':
        return Scientific(d, precision < 0 ? 6 : precision, standard.m_Letter);
    case 'P':
    case 'p':
        // A percentage moves the point by two places. Zero is left alone, because a scale of 2
        // with no digits would print as 00.00.
        if (!d.IsZero())
            d.m_Scale += 2;
        return Fixed(d, precision < 0 ? 2 : precision, true) + " %";
    default:
        RaiseFormat("The number format is not known");
    }
}

std::string FormatFloating(double value, bool isFloat, const std::string& format)
{
    // NaN and the infinities must leave before the digit code, which expects finite text; they
    // ignore the format entirely, even an unknown one.
    if (std::isnan(value))
        return "NaN";
    if (std::isinf(value))
        return value < 0 ? "-Infinity" : "Infinity";
    int32_t significant = isFloat ? 7 : 15;
    Standard standard;
    if (format.empty())
        return General(FromFloating(value, significant), significant, significant, 'E');
    if (!ParseStandard(format, standard))
        return Custom(FromFloating(value, significant), format);
    int32_t precision = standard.m_Precision;
    switch (standard.m_Letter)
    {
    case 'R':
    case 'r':
        // The shortest digits are already exact for reading back, so precision 0 turns off
        // rounding and only the notation is chosen.
        return General(FromFloatingShortest(value, isFloat), 0, significant, 'E');
    case 'G':
    case 'g':
    {
        int32_t digits = precision > 0 ? precision : significant;
        // No more than 17 digits are taken for a double and 9 for a float, enough to tell any two
        // values apart. The requested count still sets the threshold, so "G20" keeps fixed
        // notation for longer.
        return General(FromFloating(value, std::min(digits, isFloat ? 9 : 17)), digits, digits,
                       standard.m_Letter == 'G' ? 'E' : 'e');
    }
    case 'F':
    case 'f':
        return Fixed(FromFloating(value, significant), precision < 0 ? 2 : precision, false);
    case 'N':
    case 'n':
        return Fixed(FromFloating(value, significant), precision < 0 ? 2 : precision, true);
    case 'E':
    case 'e':
        return Scientific(FromFloating(value, significant), precision < 0 ? 6 : precision, standard.m_Letter);
    case 'P':
    case 'p':
    {
        DecimalDigits d = FromFloating(value, significant);
        if (!d.IsZero())
            d.m_Scale += 2;
        return Fixed(d, precision < 0 ? 2 : precision, true) + " %";
    }
    // Integer-only letters such as D and X end up here too, so a floating value raises for them.
    default:
        RaiseFormat("The number format is not known");
    }
}

std::string FormatEnum(const FormatArg& value, const std::string& format)
{
    // Any format but the general one drops the name and prints the number behind it, so "X" gives
    // hexadecimal digits.
    if (!format.empty() && format != "G" && format != "g")
    {
        FormatArg number(value.Signed());
        return FormatInteger(number, format == "D" || format == "d" ? "D" : format);
    }
    return System::Enum::GetName(value.EnumClass(), value.Signed())->ToUtf8();
}

// A primitive or enum value of the class as a format argument, so "{0:F2}"
// works on boxed objects. Takes the class and the value's bytes, not an
// object: a value that was never boxed is read without a header around it.
bool ValueAsArgument(ZelkorClass* klass, const void* value, FormatArg& out)
{
    // The sample only supplies the type. Copying the bytes avoids any need for the value to be
    // aligned, but the class must match the width that is read.
    auto read = [value](auto sample)
    {
        decltype(sample) v;
        std::memcpy(&v, value, sizeof(v));
        return v;
    };
    if (klass->m_Kind == ZelkorClassKind::Enum)
    {
        int64_t number = 0;
        switch (klass->m_ValueSize)
        {
        case 1:
            number = read(int8_t{});
            break;
        case 2:
            number = read(int16_t{});
            break;
        case 4:
            number = read(int32_t{});
            break;
        default:
            // No more than the value holds.
            std::memcpy(&number, value, std::min<size_t>(static_cast<size_t>(std::max(klass->m_ValueSize, 0)), 8));
            break;
        }
        out = FormatArg(number);
        return true;
    }
    // Boolean and Char are not in this chain and give false, so their callers must handle them in
    // another way.
    if (klass == corlib::Int32())
        out = FormatArg(read(int32_t{}));
    else if (klass == corlib::Int64())
        out = FormatArg(read(int64_t{}));
    else if (klass == corlib::Single())
        out = FormatArg(read(float{}));
    else if (klass == corlib::Double())
        out = FormatArg(read(double{}));
    else if (klass == corlib::UInt32())
        out = FormatArg(read(uint32_t{}));
    else if (klass == corlib::UInt64())
        out = FormatArg(read(uint64_t{}));
    else if (klass == corlib::Int16())
        out = FormatArg(read(int16_t{}));
    else if (klass == corlib::UInt16())
        out = FormatArg(read(uint16_t{}));
    else if (klass == corlib::Byte())
        out = FormatArg(read(uint8_t{}));
    else if (klass == corlib::SByte())
        out = FormatArg(read(int8_t{}));
    else
        return false;
    return true;
}

std::string Utf8(const String* format)
{
    return format ? format->ToUtf8() : std::string();
}

String* Text(const std::string& utf8)
{
    return String::New(std::string_view(utf8));
}

} // namespace

void RaiseFormat(const char* message)
{
    Raise<System::FormatException>(message);
}

void RaiseOverflow()
{
    Raise<System::OverflowException>();
}

// The one entry for formatting a single value; composite formatting, concatenation and
// ValueToString all come through it. A null format acts as an empty one, and text, Boolean and
// Char values ignore the format.
String* FormatValue(const FormatArg& value, const String* format)
{
    std::string pattern = Utf8(format);
    switch (value.GetKind())
    {
    case FormatArg::Kind::Null:
        return String::Empty();
    case FormatArg::Kind::Text:
        return String::New(value.Text());
    case FormatArg::Kind::Boolean:
        return value.Signed() ? ZSTR("True") : ZSTR("False");
    case FormatArg::Kind::Char:
    {
        char16_t unit = static_cast<char16_t>(value.Signed());
        return String::FromUtf16(&unit, 1);
    }
    case FormatArg::Kind::Signed:
    case FormatArg::Kind::Unsigned:
        return Text(FormatInteger(value, pattern));
    case FormatArg::Kind::Single:
    case FormatArg::Kind::Double:
        return Text(FormatFloating(value.Floating(), value.GetKind() == FormatArg::Kind::Single, pattern));
    case FormatArg::Kind::Enum:
        return Text(FormatEnum(value, pattern));
    case FormatArg::Kind::Custom:
        return value.FormatCustom(const_cast<String*>(format));
    case FormatArg::Kind::Object:
    {
        auto* object = const_cast<System::Object*>(value.ObjectValue());
        ZelkorClass* klass = object->GetClass();
        // A boxed value's bytes start right after the object header.
        const void* payload = reinterpret_cast<const char*>(object) + sizeof(System::Object);
        FormatArg boxed(nullptr);
        if (klass->m_Kind == ZelkorClassKind::Enum && ValueAsArgument(klass, payload, boxed))
        {
            // The name is looked up with the object's own class, since the argument made from its
            // bytes is a plain number and no longer knows the enum.
            if (pattern.empty() || pattern == "G" || pattern == "g")
                return System::Enum::GetName(klass, boxed.Signed());
            return FormatValue(boxed, format);
        }
        // Only a real format opens up the box. Without one the object's ToString decides, and it
        // also serves objects that are no numbers, whatever the format.
        if (!pattern.empty() && ValueAsArgument(klass, payload, boxed))
            return FormatValue(boxed, format);
        String* text = object->ToString();
        return text ? text : String::Empty();
    }
    }
    return String::Empty();
}

String* ValueToString(ZelkorClass* klass, const void* value)
{
    auto read = [value](auto sample)
    {
        decltype(sample) v;
        std::memcpy(&v, value, sizeof(v));
        return v;
    };
    // Boolean and Char are taken first because ValueAsArgument does not know them.
    if (klass == corlib::Boolean())
        return FormatValue(FormatArg(read(bool{})), nullptr);
    if (klass == corlib::Char())
        return FormatValue(FormatArg(read(char16_t{})), nullptr);
    if (klass->m_Kind == ZelkorClassKind::Enum || klass->m_Kind == ZelkorClassKind::Primitive)
    {
        FormatArg argument(nullptr);
        if (ValueAsArgument(klass, value, argument))
            return klass->m_Kind == ZelkorClassKind::Enum ? System::Enum::GetName(klass, argument.Signed())
                                                          : FormatValue(argument, nullptr);
    }
    // Reached by values that are neither enums nor known primitives; their text is the class name.
    return String::New(klass->m_FullName.c_str());
}

// ValueEquals compares these hashes for Single and Double, so a change to them here also changes
// which floating values count as equal.
int32_t ValueHash(ZelkorClass* klass, const void* value, size_t size)
{
    if (klass == corlib::Single())
    {
        float v;
        std::memcpy(&v, value, sizeof(v));
        return HashOf(v);
    }
    if (klass == corlib::Double())
    {
        double v;
        std::memcpy(&v, value, sizeof(v));
        return HashOf(v);
    }
    if (size <= 4)
    {
        // Small values are their own hash, so an Int32 of 42 gives 42. Starting from 0 leaves
        // defined bytes above a 1- or 2-byte value.
        int32_t v = 0;
        std::memcpy(&v, value, size);
        return v;
    }
    // Wider values are folded byte by byte in unsigned arithmetic, where wrapping is defined; the
    // order of the bytes matters.
    uint32_t hash = 2166136261u;
    for (size_t i = 0; i < size; ++i)
    {
        hash ^= static_cast<const unsigned char*>(value)[i];
        hash *= 16777619u;
    }
    return static_cast<int32_t>(hash);
}

bool ValueEquals(ZelkorClass* klass, const void* a, const void* b, size_t size)
{
    if (klass == corlib::Single() || klass == corlib::Double())
        return ValueHash(klass, a, size) == ValueHash(klass, b, size) &&
               (std::memcmp(a, b, size) == 0 || ValueHash(klass, a, size) == 0); // NaN equals NaN, +0 equals -0
    return std::memcmp(a, b, size) == 0;
}

} // namespace zelkor::detail

using namespace zelkor::detail;

namespace System
{

// Copies plain text and replaces each "{index,alignment:format}" item in one pass. With "{0,6:F2}"
// and 2.675 the item text is "2.68" and two spaces go in front. Malformed text or a missing
// argument raises FormatException, and the partly built output is dropped.
String* String::FormatArgs(const String* format, const zelkor::FormatArg* arguments, size_t count)
{
    if (!format)
        RaiseArgumentNull("format");
    std::u16string out;
    const char16_t* text = format->Chars();
    int32_t length = format->Length();
    int32_t i = 0;
    auto malformed = [] { RaiseFormat("The format text is malformed"); };
    while (i < length)
    {
        char16_t c = text[i++];
        if (c == u'}')
        {
            // A closing brace outside an item must be doubled; a single one is an error and is not
            // copied as text.
            if (i < length && text[i] == u'}')
                ++i;
            else
                malformed();
            out.push_back(u'}');
            continue;
        }
        if (c != u'{')
        {
            out.push_back(c);
            continue;
        }
        if (i < length && text[i] == u'{')
        {
            ++i;
            out.push_back(u'{');
            continue;
        }
        int64_t index = 0;
        bool digits = false;
        while (i < length && text[i] >= u'0' && text[i] <= u'9')
        {
            index = index * 10 + (text[i++] - u'0');
            digits = true;
            // Checked after each digit, so a long run of digits raises before the number can
            // overflow.
            if (index > 1000000)
                malformed();
        }
        if (!digits)
            malformed();
        while (i < length && text[i] == u' ')
            ++i;
        int32_t alignment = 0;
        if (i < length && text[i] == u',')
        {
            ++i;
            while (i < length && text[i] == u' ')
                ++i;
            // The minus sign only means left-aligned. It is read apart from the digits, so "{0,-}"
            // still fails for want of a width.
            bool left = i < length && text[i] == u'-';
            if (left)
                ++i;
            bool alignDigits = false;
            while (i < length && text[i] >= u'0' && text[i] <= u'9')
            {
                alignment = alignment * 10 + (text[i++] - u'0');
                alignDigits = true;
                if (alignment > 1000000)
                    malformed();
            }
            if (!alignDigits)
                malformed();
            if (left)
                alignment = -alignment;
            while (i < length && text[i] == u' ')
                ++i;
        }
        // Stays null without a colon, while "{0:}" gives an empty string; FormatValue treats both
        // alike.
        String* itemFormat = nullptr;
        if (i < length && text[i] == u':')
        {
            int32_t start = ++i;
            // The format runs to the first closing brace, so it cannot contain a brace of either
            // kind, not even a doubled one.
            while (i < length && text[i] != u'}')
            {
                if (text[i] == u'{')
                    malformed();
                ++i;
            }
            itemFormat = FromUtf16(text + start, i - start);
        }
        if (i >= length || text[i] != u'}')
            malformed();
        ++i;
        // The index is known to be between 0 and 1000000 here, so the cast is exact. With two
        // arguments, "{2}" raises.
        if (static_cast<size_t>(index) >= count)
            RaiseFormat("A format item names an argument that was not given");
        String* item = FormatValue(arguments[index], itemFormat);
        // The width is a minimum: longer text gives a negative padding and goes in uncut. At most
        // one of the two appends runs, on the left for a positive alignment and on the right for a
        // negative one.
        int32_t padding = std::abs(alignment) - item->Length();
        if (alignment > 0 && padding > 0)
            out.append(static_cast<size_t>(padding), u' ');
        out.append(item->View());
        if (alignment < 0 && padding > 0)
            out.append(static_cast<size_t>(padding), u' ');
    }
    return FromUtf16(out);
}

String* String::Format(const String* format, Array<Object*>* arguments)
{
    std::vector<zelkor::FormatArg> list;
    // A null array counts as no arguments, so text without items still formats.
    for (int32_t i = 0; arguments && i < arguments->Length(); ++i)
        list.emplace_back(static_cast<const Object*>(arguments->Data()[i]));
    return FormatArgs(format, list.data(), list.size());
}

String* String::ConcatArgs(const zelkor::FormatArg* arguments, size_t count)
{
    std::u16string out;
    for (size_t i = 0; i < count; ++i)
        out.append(FormatValue(arguments[i], nullptr)->View());
    return FromUtf16(out);
}

} // namespace System

// ---- Parsing -----------------------------------------------------------------

namespace
{

// Cuts white space at both ends and narrows the rest to bytes for the parsers. The text must not
// be null, which ParseNumber checks beforehand.
std::string Trimmed(const String* text)
{
    int32_t first = 0;
    int32_t last = text->Length();
    while (first < last && String::IsWhiteSpace(text->Chars()[first]))
        ++first;
    while (last > first && String::IsWhiteSpace(text->Chars()[last - 1]))
        --last;
    std::string out;
    for (int32_t i = first; i < last; ++i)
    {
        char16_t c = text->Chars()[i];
        out.push_back(c < 0x80 ? static_cast<char>(c) : '\x7F'); // never a digit or sign
    }
    return out;
}

// Keeps text that is no number apart from a number that does not fit, since Finish raises a
// different exception for each.
enum class ParseResult
{
    Ok,
    Format,
    Overflow,
};

// Gathers the magnitude in 128 bits and checks it against the range of T at the end, so one body
// serves all integer types. The value is written only on success.
template <class T> ParseResult ParseInteger(const String* text, T& value)
{
    std::string s = Trimmed(text);
    size_t i = 0;
    bool negative = false;
    if (i < s.size() && (s[i] == '-' || s[i] == '+'))
        negative = s[i++] == '-';
    if (i == s.size())
        return ParseResult::Format;
    unsigned __int128 magnitude = 0;
    bool overflow = false;
    for (; i < s.size(); ++i)
    {
        if (s[i] < '0' || s[i] > '9')
            return ParseResult::Format;
        magnitude = magnitude * 10 + static_cast<unsigned>(s[i] - '0');
        // The flag is kept because the magnitude itself may wrap on very long text. The loop goes
        // on, so that a bad character further along still gives Format and not Overflow.
        if (magnitude > (static_cast<unsigned __int128>(1) << 64))
            overflow = true;
    }
    if (overflow)
        return ParseResult::Overflow;
    using Limits = std::numeric_limits<T>;
    if (negative)
    {
        // The lowest value has a magnitude one above the highest, so Int32 accepts 2147483648
        // behind a minus. For unsigned types the limit is 0: "-0" reads as 0 and "-1" overflows.
        if (magnitude > static_cast<unsigned __int128>(-static_cast<__int128>(Limits::min())))
            return ParseResult::Overflow;
        value = static_cast<T>(-static_cast<__int128>(magnitude));
    }
    else
    {
        if (magnitude > static_cast<unsigned __int128>(Limits::max()))
            return ParseResult::Overflow;
        value = static_cast<T>(magnitude);
    }
    return ParseResult::Ok;
}

// Leading sign, digits with ',' groups, '.', exponent; "Infinity", "NaN".
// Read straight into the target type: a float read through a double would
// round twice, and the largest float's own text would look out of range.
template <class T> ParseResult ParseFloating(const String* text, T& value)
{
    std::string s = Trimmed(text);
    if (s == "NaN")
    {
        value = std::numeric_limits<T>::quiet_NaN();
        return ParseResult::Ok;
    }
    if (s == "Infinity" || s == "+Infinity" || s == "-Infinity")
    {
        value = s[0] == '-' ? -std::numeric_limits<T>::infinity() : std::numeric_limits<T>::infinity();
        return ParseResult::Ok;
    }
    // A copy that std::from_chars can read: it takes neither a leading plus nor group commas, so
    // both are dropped on the way. "+1,234.5e2" becomes "1234.5e2".
    std::string clean;
    size_t i = 0;
    if (i < s.size() && (s[i] == '-' || s[i] == '+'))
    {
        if (s[i] == '-')
            clean.push_back('-');
        ++i;
    }
    int32_t integerDigits = 0;
    int32_t fractionDigits = 0;
    // Commas are skipped wherever they follow a first digit, with no check of the group size, so
    // "1,2,3" reads as 123. A comma in front stops the loop and the text fails.
    while (i < s.size() && ((s[i] >= '0' && s[i] <= '9') || (s[i] == ',' && integerDigits > 0)))
    {
        if (s[i] != ',')
        {
            clean.push_back(s[i]);
            ++integerDigits;
        }
        ++i;
    }
    if (i < s.size() && s[i] == '.')
    {
        clean.push_back('.');
        ++i;
        while (i < s.size() && s[i] >= '0' && s[i] <= '9')
        {
            clean.push_back(s[i++]);
            ++fractionDigits;
        }
    }
    // One digit on either side of the point is enough: "5." and ".5" pass, a lone "." does not.
    if (integerDigits + fractionDigits == 0)
        return ParseResult::Format;
    int64_t exponent = 0;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E'))
    {
        clean.push_back('e');
        ++i;
        bool negativeExponent = false;
        if (i < s.size() && (s[i] == '-' || s[i] == '+'))
        {
            negativeExponent = s[i] == '-';
            clean.push_back(s[i++]);
        }
        if (i == s.size())
            return ParseResult::Format;
        while (i < s.size() && s[i] >= '0' && s[i] <= '9')
        {
            // The cap keeps a long exponent from overflowing this counter. The number is not
            // affected, because std::from_chars gets all the digits; the counter only helps to
            // tell too large from too small.
            exponent = std::min<int64_t>(exponent * 10 + (s[i] - '0'), 100000);
            clean.push_back(s[i++]);
        }
        if (negativeExponent)
            exponent = -exponent;
    }
    // Anything left over, such as a letter or a second point, makes the whole text invalid; no
    // leading part is accepted.
    if (i != s.size())
        return ParseResult::Format;
    auto result = std::from_chars(clean.data(), clean.data() + clean.size(), value);
    if (result.ec == std::errc::result_out_of_range)
    {
        // Too large is an overflow; too small reads as zero.
        size_t firstNonZero = clean.find_first_of("123456789");
        size_t point = clean.find('.');
        // Estimates the power of ten from the exponent and the place of the first nonzero digit
        // against the point. "1e400" gives 400 + 1 - 0 = 401 and overflows; "1e-400" gives -399
        // and reads as zero.
        int64_t magnitude = exponent + static_cast<int64_t>(point == std::string::npos ? integerDigits : point) -
                            static_cast<int64_t>(firstNonZero);
        if (magnitude > 0)
            return ParseResult::Overflow;
        value = 0;
        return ParseResult::Ok;
    }
    return result.ec == std::errc() ? ParseResult::Ok : ParseResult::Format;
}

// Turns a parse result into the caller's style of failure: false when raise is not set, otherwise
// an exception, so a raising caller only ever sees true.
template <class T> bool Finish(ParseResult result, bool raise)
{
    if (result == ParseResult::Ok)
        return true;
    if (!raise)
        return false;
    if (result == ParseResult::Overflow)
        RaiseOverflow();
    RaiseFormat("The text is not a number");
}

// Shared by Parse and TryParse, with raise telling them apart. The caller's value changes only on
// success, as the parsers work on a local.
template <class T> bool ParseNumber(const String* text, T& value, bool raise)
{
    if (!text)
    {
        if (raise)
            RaiseArgumentNull("s");
        return false;
    }
    if constexpr (std::is_floating_point_v<T>)
    {
        T parsed = 0;
        if (!Finish<T>(ParseFloating(text, parsed), raise))
            return false;
        value = parsed;
        return true;
    }
    else
    {
        T parsed{};
        if (!Finish<T>(ParseInteger(text, parsed), raise))
            return false;
        value = parsed;
        return true;
    }
}

} // namespace

namespace System
{

// Gives each number class its pair of methods. TryParse clears the value before parsing, so a
// failed call leaves 0 there and not what the caller had.
#define ZELKOR_DETAIL_NUMBER_PARSE(NAME, TYPE)                                                                         \
    TYPE NAME::Parse(const String* text)                                                                               \
    {                                                                                                                  \
        TYPE value{};                                                                                                  \
        ParseNumber(text, value, true);                                                                                \
        return value;                                                                                                  \
    }                                                                                                                  \
    bool NAME::TryParse(const String* text, TYPE& value)                                                               \
    {                                                                                                                  \
        value = TYPE{};                                                                                                \
        return ParseNumber(text, value, false);                                                                        \
    }

ZELKOR_DETAIL_NUMBER_PARSE(Byte, uint8_t)
ZELKOR_DETAIL_NUMBER_PARSE(Int16, int16_t)
ZELKOR_DETAIL_NUMBER_PARSE(Int32, int32_t)
ZELKOR_DETAIL_NUMBER_PARSE(UInt32, uint32_t)
ZELKOR_DETAIL_NUMBER_PARSE(Int64, int64_t)
ZELKOR_DETAIL_NUMBER_PARSE(UInt64, uint64_t)
ZELKOR_DETAIL_NUMBER_PARSE(Single, float)
ZELKOR_DETAIL_NUMBER_PARSE(Double, double)
#undef ZELKOR_DETAIL_NUMBER_PARSE

bool Boolean::TryParse(const String* text, bool& value)
{
    // Set first, so every failing path, null included, leaves false behind; the "False" text then
    // needs no assignment.
    value = false;
    if (!text)
        return false;
    String* trimmed = text->Trim();
    if (trimmed->Equals(ZSTR("True"), StringComparison::OrdinalIgnoreCase))
        value = true;
    else if (!trimmed->Equals(ZSTR("False"), StringComparison::OrdinalIgnoreCase))
        return false;
    return true;
}

bool Boolean::Parse(const String* text)
{
    // Null is sorted out here because TryParse answers false for it, which would otherwise raise
    // the format error in place of the argument error.
    if (!text)
        RaiseArgumentNull("value");
    bool value = false;
    if (!TryParse(text, value))
        RaiseFormat("The text is neither True nor False");
    return value;
}

String* Boolean::ToString(bool value)
{
    return value ? ZSTR("True") : ZSTR("False");
}

namespace
{
// Looks at one UTF-16 unit. Half of a surrogate pair is in the surrogate category, so characters
// beyond U+FFFF are neither letters nor digits nor punctuation here.
utf8proc_category_t CategoryOf(char16_t c)
{
    return utf8proc_category(static_cast<utf8proc_int32_t>(c));
}
} // namespace

bool Char::IsDigit(char16_t c)
{
    if (c < 0x80)
        return c >= u'0' && c <= u'9';
    // Decimal digits of other scripts count as digits here, though the number parsers accept only
    // 0 to 9.
    return CategoryOf(c) == UTF8PROC_CATEGORY_ND;
}

bool Char::IsUpper(char16_t c)
{
    return CategoryOf(c) == UTF8PROC_CATEGORY_LU;
}

bool Char::IsLower(char16_t c)
{
    return CategoryOf(c) == UTF8PROC_CATEGORY_LL;
}

bool Char::IsLetter(char16_t c)
{
    if (c < 0x80)
        return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
    const utf8proc_category_t category = CategoryOf(c);
    // Relies on utf8proc numbering the letter categories in a row, from uppercase through
    // titlecase and modifier to other letters. A titlecase letter is thus a letter, yet neither
    // IsUpper nor IsLower.
    return category >= UTF8PROC_CATEGORY_LU && category <= UTF8PROC_CATEGORY_LO;
}

bool Char::IsPunctuation(char16_t c)
{
    const utf8proc_category_t category = CategoryOf(c);
    // The punctuation categories are also numbered in a row. Symbols lie outside them, so '+' and
    // '$' give false while '-' and '(' give true.
    return category >= UTF8PROC_CATEGORY_PC && category <= UTF8PROC_CATEGORY_PO;
}

char16_t Char::ToUpper(char16_t c)
{
    return ToUpperInvariant(c);
}

char16_t Char::ToLower(char16_t c)
{
    return ToLowerInvariant(c);
}

} // namespace System
