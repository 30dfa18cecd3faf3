/*
 * Encodes values as JSON text and joins them into one object. Each setter turns its value into
 * finished JSON at once and stores it beside the raw key, so ToText only escapes keys and adds
 * punctuation.
 */
#include "Libraries/Plugins/iOS/DravikSocialScore/SocialScoreJson.h"

#include <charconv>
#include <cmath>
#include <type_traits>

namespace DravikPlugins
{

void AppendJsonText(std::string& out, const std::string& text)
{
    static const char kHex[] = "0123456789abcdef";
    out += '"';
    // Read as unsigned: a signed char would make UTF-8 bytes from 0x80 up negative, and they would
    // fall into the control branch instead of passing unchanged.
    for (unsigned char c : text)
    {
        switch (c)
        {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            if (c < 0x20)
            {
                out += "\\u00";
                out += kHex[c >> 4];
                out += kHex[c & 15];
            }
            else
                out += char(c);
        }
    }
    out += '"';
}

namespace
{
template <class T> std::string Number(T value)
{
    if constexpr (std::is_floating_point_v<T>)
        if (!std::isfinite(value))
            return "0";
    char buffer[64];
    // to_chars ignores the locale, so the decimal mark is always a point. It writes no terminator,
    // hence the string built from two pointers.
    const auto result = std::to_chars(buffer, buffer + sizeof(buffer), value);
    return std::string(buffer, result.ptr);
}
} // namespace

void JsonRecord::Set(const std::string& key, std::string encoded)
{
    for (auto& member : m_Members)
        if (member.first == key)
        {
            member.second = std::move(encoded);
            return;
        }
    m_Members.emplace_back(key, std::move(encoded));
}

void JsonRecord::SetText(const std::string& key, const std::string& value)
{
    std::string encoded;
    encoded.reserve(value.size() + 2);
    AppendJsonText(encoded, value);
    Set(key, std::move(encoded));
}

void JsonRecord::AddText(const std::string& key, const std::string& value)
{
    std::string encoded;
    encoded.reserve(value.size() + value.size() / 8 + 2);
    AppendJsonText(encoded, value);
    // A key given twice would appear twice in the text.
    m_Members.emplace_back(key, std::move(encoded));
}

void JsonRecord::SetBool(const std::string& key, bool value)
{
    Set(key, value ? "true" : "false");
}

void JsonRecord::SetInt(const std::string& key, int64_t value)
{
    Set(key, Number(value));
}

void JsonRecord::SetUInt(const std::string& key, uint64_t value)
{
    Set(key, Number(value));
}

void JsonRecord::SetReal(const std::string& key, double value)
{
    Set(key, Number(value));
}

void JsonRecord::SetFloat(const std::string& key, float value)
{
    // Stays a float on the way to Number: 0.1f gives 0.1, where widening to double first would
    // give 0.10000000149011612.
    Set(key, Number(value));
}

bool JsonRecord::Has(const std::string& key) const
{
    for (const auto& member : m_Members)
        if (member.first == key)
            return true;
    return false;
}

std::string JsonRecord::ToText() const
{
    // Two braces, then per member two quotes, a colon and a comma; escaped keys may still make the
    // string grow.
    size_t size = 2;
    for (const auto& member : m_Members)
        size += member.first.size() + member.second.size() + 4;
    std::string out;
    out.reserve(size);
    out += '{';
    bool first = true;
    for (const auto& member : m_Members)
    {
        if (!first)
            out += ',';
        first = false;
        AppendJsonText(out, member.first);
        out += ':';
        out += member.second;
    }
    out += '}';
    return out;
}

} // namespace DravikPlugins
