// System.String: construction, UTF conversion, interning and the operations.
#include "Platform/ScriptRuntime/System/String.h"
#include "Platform/ScriptRuntime/Core/Internal.h"
#include "Platform/ScriptRuntime/System/Array.h"
#include "Platform/ScriptRuntime/System/Exception.h"

#include <gc/gc.h>
#include <utf8proc.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <mutex>

using System::String;

static_assert(String::kCharsOffset == sizeof(System::Object) + sizeof(int32_t), "units follow the length");

namespace zelkor::detail
{

namespace
{

// Invariant case mapping: the simple (one-to-one) mappings of the Unicode
// database, so a unit never becomes two.
char32_t UpperOfCodePoint(char32_t c)
{
    // The library alone gives the sharp s a capital (U+1E9E); the database
    // has no simple upper case for it, and invariant text keeps "ß".
    if (c == 0xDF)
        return c;
    return static_cast<char32_t>(utf8proc_toupper(static_cast<utf8proc_int32_t>(c)));
}

char32_t LowerOfCodePoint(char32_t c)
{
    return static_cast<char32_t>(utf8proc_tolower(static_cast<utf8proc_int32_t>(c)));
}

// A unit on its own: a surrogate maps to itself.
char16_t UpperOf(char16_t c)
{
    if (c < 0x80)
        return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - 32) : c;
    const char32_t upper = UpperOfCodePoint(c);
    return upper <= 0xFFFF ? static_cast<char16_t>(upper) : c;
}

char16_t LowerOf(char16_t c)
{
    if (c < 0x80)
        return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c;
    const char32_t lower = LowerOfCodePoint(c);
    return lower <= 0xFFFF ? static_cast<char16_t>(lower) : c;
}

// A string's units mapped one by one, a surrogate pair as its code point
// (a mapping that would change the number of units is left out).
void MapCase(const char16_t* in, size_t count, char16_t* out, bool upper)
{
    for (size_t i = 0; i < count; ++i)
    {
        const char16_t unit = in[i];
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < count && in[i + 1] >= 0xDC00 && in[i + 1] <= 0xDFFF)
        {
            const char32_t code = 0x10000 + ((char32_t(unit) - 0xD800) << 10) + (char32_t(in[i + 1]) - 0xDC00);
            const char32_t mapped = upper ? UpperOfCodePoint(code) : LowerOfCodePoint(code);
            if (mapped >= 0x10000 && mapped <= 0x10FFFF)
            {
                out[i] = static_cast<char16_t>(0xD800 + ((mapped - 0x10000) >> 10));
                out[i + 1] = static_cast<char16_t>(0xDC00 + ((mapped - 0x10000) & 0x3FF));
            }
            else
            {
                out[i] = unit;
                out[i + 1] = in[i + 1];
            }
            ++i;
            continue;
        }
        out[i] = upper ? UpperOf(unit) : LowerOf(unit);
    }
}

// The intern table: an open-addressed set of strings in uncollectable
// (scanned) memory, so interned strings live for the whole run.
struct InternTable
{
    std::mutex m_Mutex;
    String** m_Slots = nullptr;
    size_t m_Capacity = 0;
    size_t m_Count = 0;
};

InternTable& Interned()
{
    static InternTable* const s_Table = new InternTable;
    return *s_Table;
}

uint32_t HashUnits(std::u16string_view units)
{
    uint32_t hash = 2166136261u;
    for (char16_t unit : units)
    {
        hash ^= unit;
        hash *= 16777619u;
    }
    return hash;
}

void InternGrow(InternTable& table)
{
    size_t capacity = table.m_Capacity ? table.m_Capacity * 2 : 256;
    auto** slots = static_cast<String**>(GC_MALLOC_UNCOLLECTABLE(capacity * sizeof(String*)));
    if (!slots)
        throw std::bad_alloc();
    for (size_t i = 0; i < table.m_Capacity; ++i)
        if (String* s = table.m_Slots[i])
        {
            size_t slot = HashUnits(s->View()) & (capacity - 1);
            while (slots[slot])
                slot = (slot + 1) & (capacity - 1);
            slots[slot] = s;
        }
    if (table.m_Slots)
        GC_FREE(table.m_Slots);
    table.m_Slots = slots;
    table.m_Capacity = capacity;
}

bool IsSeparator(char16_t c, const char16_t* separators, size_t count)
{
    if (count == 0)
        return String::IsWhiteSpace(c);
    return std::find(separators, separators + count, c) != separators + count;
}

System::Array<String*>* SplitByUnits(const String* s, const char16_t* separators, size_t count,
                                     System::StringSplitOptions options)
{
    std::vector<std::pair<int32_t, int32_t>> pieces;
    const char16_t* units = s->Chars();
    int32_t start = 0;
    for (int32_t i = 0; i <= s->Length(); ++i)
        if (i == s->Length() || IsSeparator(units[i], separators, count))
        {
            if (i > start || options != System::StringSplitOptions::RemoveEmptyEntries)
                pieces.emplace_back(start, i - start);
            start = i + 1;
        }
    auto* result = System::Array<String*>::New(static_cast<int32_t>(pieces.size()));
    for (size_t i = 0; i < pieces.size(); ++i)
        result->Data()[i] = String::FromUtf16(units + pieces[i].first, pieces[i].second);
    return result;
}

int32_t CompareUnits(std::u16string_view a, std::u16string_view b, bool ignoreCase)
{
    size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i)
    {
        char16_t x = ignoreCase ? UpperOf(a[i]) : a[i];
        char16_t y = ignoreCase ? UpperOf(b[i]) : b[i];
        if (x != y)
            return x < y ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

bool IgnoresCase(System::StringComparison comparison)
{
    return comparison == System::StringComparison::CurrentCultureIgnoreCase ||
           comparison == System::StringComparison::InvariantCultureIgnoreCase ||
           comparison == System::StringComparison::OrdinalIgnoreCase;
}

bool UnitsEqual(const char16_t* a, const char16_t* b, size_t count, bool ignoreCase)
{
    for (size_t i = 0; i < count; ++i)
        if (a[i] != b[i] && (!ignoreCase || UpperOf(a[i]) != UpperOf(b[i])))
            return false;
    return true;
}

} // namespace

char16_t ToUpperInvariant(char16_t c)
{
    return UpperOf(c);
}

char16_t ToLowerInvariant(char16_t c)
{
    return LowerOf(c);
}

// UTF-8 to UTF-16. Invalid bytes become U+FFFD; a three-byte form of a
// surrogate is taken as that unit (the inverse of the lenient encoding).
size_t DecodeUtf8Into(const char* text, size_t length, char16_t* out)
{
    size_t written = 0;
    const auto* bytes = reinterpret_cast<const unsigned char*>(text);
    size_t i = 0;
    while (i < length)
    {
        unsigned char lead = bytes[i];
        if (lead < 0x80)
        {
            out[written++] = lead;
            ++i;
            continue;
        }
        int extra = lead >= 0xF0 && lead <= 0xF4 ? 3 : (lead >= 0xE0 ? 2 : (lead >= 0xC2 && lead < 0xE0 ? 1 : -1));
        if (lead >= 0xF5)
            extra = -1;
        uint32_t code = extra == 1 ? lead & 0x1F : (extra == 2 ? lead & 0x0F : lead & 0x07);
        bool valid = extra > 0;
        for (int k = 1; valid && k <= extra; ++k)
        {
            if (i + k >= length || (bytes[i + k] & 0xC0) != 0x80)
                valid = false;
            else
                code = (code << 6) | (bytes[i + k] & 0x3F);
        }
        if (valid && ((extra == 2 && code < 0x800) || (extra == 3 && (code < 0x10000 || code > 0x10FFFF))))
            valid = false; // overlong or past the last code point
        if (!valid)
        {
            out[written++] = 0xFFFD;
            ++i;
            continue;
        }
        if (code >= 0x10000)
        {
            code -= 0x10000;
            out[written++] = static_cast<char16_t>(0xD800 + (code >> 10));
            out[written++] = static_cast<char16_t>(0xDC00 + (code & 0x3FF));
        }
        else
            out[written++] = static_cast<char16_t>(code);
        i += static_cast<size_t>(extra) + 1;
    }
    return written;
}

std::u16string DecodeUtf8(const char* text, size_t length)
{
    // Never more units than bytes.
    std::u16string out(length, u'\0');
    out.resize(DecodeUtf8Into(text, length, out.data()));
    return out;
}

String* StringFromUtf8(const char* text, size_t length)
{
    // Short texts decode on the stack: no temporary on the ordinary heap.
    char16_t local[512];
    if (length <= std::size(local))
        return String::FromUtf16(local, static_cast<int32_t>(DecodeUtf8Into(text, length, local)));
    std::u16string units = DecodeUtf8(text, length);
    return String::FromUtf16(units.data(), static_cast<int32_t>(units.size()));
}

} // namespace zelkor::detail

using namespace zelkor::detail;

size_t zelkor_utf16_to_utf8(const char16_t* units, size_t length, char* out)
{
    size_t written = 0;
    for (size_t i = 0; i < length; ++i)
    {
        uint32_t code = units[i];
        if (code >= 0xD800 && code <= 0xDBFF && i + 1 < length && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF)
            code = 0x10000 + ((code - 0xD800) << 10) + (units[++i] - 0xDC00);
        if (code < 0x80)
            out[written++] = static_cast<char>(code);
        else if (code < 0x800)
        {
            out[written++] = static_cast<char>(0xC0 | (code >> 6));
            out[written++] = static_cast<char>(0x80 | (code & 0x3F));
        }
        else if (code < 0x10000)
        {
            out[written++] = static_cast<char>(0xE0 | (code >> 12));
            out[written++] = static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            out[written++] = static_cast<char>(0x80 | (code & 0x3F));
        }
        else
        {
            out[written++] = static_cast<char>(0xF0 | (code >> 18));
            out[written++] = static_cast<char>(0x80 | ((code >> 12) & 0x3F));
            out[written++] = static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            out[written++] = static_cast<char>(0x80 | (code & 0x3F));
        }
    }
    return written;
}

ZelkorString* zelkor_string_new(const char* utf8)
{
    return utf8 ? zelkor_string_new_len(utf8, static_cast<uint32_t>(std::strlen(utf8))) : nullptr;
}

ZelkorString* zelkor_string_new_len(const char* utf8, uint32_t bytes)
{
    if (!utf8)
        return nullptr;
    try
    {
        return StringFromUtf8(utf8, bytes);
    }
    catch (...)
    {
        return nullptr;
    }
}

ZelkorString* zelkor_string_new_utf16(const char16_t* units, int32_t length)
{
    if (!units || length < 0)
        return nullptr;
    try
    {
        return String::FromUtf16(units, length);
    }
    catch (...)
    {
        return nullptr;
    }
}

int32_t zelkor_string_length(ZelkorString* string)
{
    return string ? string->Length() : 0;
}

char16_t* zelkor_string_chars(ZelkorString* string)
{
    return string ? string->MutableChars() : nullptr;
}

char* zelkor_string_to_utf8(ZelkorString* string)
{
    if (!string)
        return nullptr;
    auto* out = static_cast<char*>(std::malloc(static_cast<size_t>(string->Length()) * 3 + 1));
    if (!out)
        return nullptr;
    size_t written = zelkor_utf16_to_utf8(string->Chars(), static_cast<size_t>(string->Length()), out);
    out[written] = '\0';
    return out;
}

ZelkorString* zelkor_string_intern(ZelkorString* string)
{
    try
    {
        return string ? String::Intern(string) : nullptr;
    }
    catch (...)
    {
        return nullptr;
    }
}

namespace System
{

String* String::Allocate(int32_t length)
{
    if (length < 0)
        RaiseArgumentOutOfRange("length");
    ZelkorClass* klass = StringClass();
    size_t size = static_cast<size_t>(kCharsOffset) + sizeof(char16_t) * (static_cast<size_t>(length) + 1);
    auto* string =
        static_cast<String*>(ObjectAccess::Construct<String>(AllocateObject(klass, std::max(size, sizeof(String)))));
    ObjectAccess::SetClass(string, klass);
    string->m_Length = length;
    return string;
}

String* String::New(const char* utf8)
{
    return utf8 ? New(std::string_view(utf8)) : nullptr;
}

String* String::New(std::string_view utf8)
{
    return StringFromUtf8(utf8.data(), utf8.size());
}

String* String::FromUtf16(const char16_t* units, int32_t length)
{
    String* string = Allocate(length);
    if (length)
        std::memcpy(string->MutableChars(), units, sizeof(char16_t) * static_cast<size_t>(length));
    return string;
}

String* String::FromUtf16(std::u16string_view units)
{
    return FromUtf16(units.data(), static_cast<int32_t>(units.size()));
}

String* String::Intern(std::u16string_view units)
{
    InternTable& table = Interned();
    std::lock_guard lock(table.m_Mutex);
    if (table.m_Capacity)
        for (size_t slot = HashUnits(units) & (table.m_Capacity - 1); table.m_Slots[slot];
             slot = (slot + 1) & (table.m_Capacity - 1))
            if (table.m_Slots[slot]->View() == units)
                return table.m_Slots[slot];
    if ((table.m_Count + 1) * 2 > table.m_Capacity)
        InternGrow(table);
    String* string = FromUtf16(units);
    size_t slot = HashUnits(units) & (table.m_Capacity - 1);
    while (table.m_Slots[slot])
        slot = (slot + 1) & (table.m_Capacity - 1);
    table.m_Slots[slot] = string;
    ++table.m_Count;
    return string;
}

String* String::Intern(String* string)
{
    if (!string)
        RaiseArgumentNull("str");
    return Intern(string->View());
}

String* String::Empty()
{
    static String* const s_Empty = Intern(std::u16string_view());
    return s_Empty;
}

char16_t String::operator[](int32_t index) const
{
    if (static_cast<uint32_t>(index) >= static_cast<uint32_t>(m_Length))
        RaiseIndexOutOfRange();
    return Chars()[index];
}

std::string String::ToUtf8() const
{
    std::string out(static_cast<size_t>(m_Length) * 3, '\0');
    out.resize(zelkor_utf16_to_utf8(Chars(), static_cast<size_t>(m_Length), out.data()));
    return out;
}

bool String::Equals(Object* other)
{
    return other && other->GetClass() == GetClass() && Equals(static_cast<const String*>(other));
}

bool String::Equals(const String* other) const
{
    return other && View() == other->View();
}

bool String::Equals(const String* other, StringComparison comparison) const
{
    return other && other->m_Length == m_Length &&
           UnitsEqual(Chars(), other->Chars(), static_cast<size_t>(m_Length), IgnoresCase(comparison));
}

bool String::Equals(const String* a, const String* b)
{
    return a == b || (a && a->Equals(b));
}

bool String::Equals(const String* a, const String* b, StringComparison comparison)
{
    return a == b || (a && a->Equals(b, comparison));
}

int32_t String::Compare(const String* a, const String* b, StringComparison comparison)
{
    if (a == b)
        return 0;
    if (!a || !b)
        return a ? 1 : -1; // null orders first
    return CompareUnits(a->View(), b->View(), IgnoresCase(comparison));
}

int32_t String::CompareOrdinal(const String* a, const String* b)
{
    return Compare(a, b, StringComparison::Ordinal);
}

int32_t String::GetHashCode()
{
    return static_cast<int32_t>(HashUnits(View()));
}

bool String::IsWhiteSpace(char16_t c)
{
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

bool String::IsNullOrWhiteSpace(const String* value)
{
    if (!value)
        return true;
    return std::all_of(value->Chars(), value->Chars() + value->m_Length, IsWhiteSpace);
}

int32_t String::IndexOf(char16_t value, int32_t startIndex) const
{
    if (startIndex < 0 || startIndex > m_Length)
        RaiseArgumentOutOfRange("startIndex");
    const char16_t* found = std::find(Chars() + startIndex, Chars() + m_Length, value);
    return found == Chars() + m_Length ? -1 : static_cast<int32_t>(found - Chars());
}

int32_t String::IndexOf(const String* value, int32_t startIndex, StringComparison comparison) const
{
    if (!value)
        RaiseArgumentNull("value");
    if (startIndex < 0 || startIndex > m_Length)
        RaiseArgumentOutOfRange("startIndex");
    bool ignoreCase = IgnoresCase(comparison);
    for (int32_t i = startIndex; i + value->m_Length <= m_Length; ++i)
        if (UnitsEqual(Chars() + i, value->Chars(), static_cast<size_t>(value->m_Length), ignoreCase))
            return i;
    return -1;
}

int32_t String::IndexOfAny(std::u16string_view anyOf, int32_t startIndex) const
{
    if (startIndex < 0 || startIndex > m_Length)
        RaiseArgumentOutOfRange("startIndex");
    for (int32_t i = startIndex; i < m_Length; ++i)
        if (anyOf.find(Chars()[i]) != std::u16string_view::npos)
            return i;
    return -1;
}

int32_t String::LastIndexOf(char16_t value) const
{
    for (int32_t i = m_Length - 1; i >= 0; --i)
        if (Chars()[i] == value)
            return i;
    return -1;
}

int32_t String::LastIndexOf(const String* value, StringComparison comparison) const
{
    if (!value)
        RaiseArgumentNull("value");
    bool ignoreCase = IgnoresCase(comparison);
    for (int32_t i = m_Length - value->m_Length; i >= 0; --i)
        if (UnitsEqual(Chars() + i, value->Chars(), static_cast<size_t>(value->m_Length), ignoreCase))
            return i;
    return value->m_Length == 0 ? m_Length : -1;
}

bool String::StartsWith(const String* value, StringComparison comparison) const
{
    if (!value)
        RaiseArgumentNull("value");
    return value->m_Length <= m_Length &&
           UnitsEqual(Chars(), value->Chars(), static_cast<size_t>(value->m_Length), IgnoresCase(comparison));
}

bool String::EndsWith(const String* value, StringComparison comparison) const
{
    if (!value)
        RaiseArgumentNull("value");
    return value->m_Length <= m_Length && UnitsEqual(Chars() + (m_Length - value->m_Length), value->Chars(),
                                                     static_cast<size_t>(value->m_Length), IgnoresCase(comparison));
}

String* String::Substring(int32_t startIndex) const
{
    return Substring(startIndex, m_Length - startIndex);
}

String* String::Substring(int32_t startIndex, int32_t length) const
{
    if (startIndex < 0 || startIndex > m_Length)
        RaiseArgumentOutOfRange("startIndex");
    if (length < 0 || startIndex > m_Length - length)
        RaiseArgumentOutOfRange("length");
    if (startIndex == 0 && length == m_Length)
        return const_cast<String*>(this);
    return FromUtf16(Chars() + startIndex, length);
}

namespace
{
String* TrimUnits(const String* s, std::u16string_view trimChars, bool whiteSpace, bool start, bool end)
{
    auto trims = [&](char16_t c)
    { return whiteSpace ? String::IsWhiteSpace(c) : trimChars.find(c) != std::u16string_view::npos; };
    int32_t first = 0;
    int32_t last = s->Length();
    while (start && first < last && trims(s->Chars()[first]))
        ++first;
    while (end && last > first && trims(s->Chars()[last - 1]))
        --last;
    return s->Substring(first, last - first);
}
} // namespace

String* String::Trim() const
{
    return TrimUnits(this, {}, true, true, true);
}

String* String::Trim(std::u16string_view trimChars) const
{
    return TrimUnits(this, trimChars, trimChars.empty(), true, true);
}

String* String::TrimStart() const
{
    return TrimUnits(this, {}, true, true, false);
}

String* String::TrimStart(std::u16string_view trimChars) const
{
    return TrimUnits(this, trimChars, trimChars.empty(), true, false);
}

String* String::TrimEnd() const
{
    return TrimUnits(this, {}, true, false, true);
}

String* String::TrimEnd(std::u16string_view trimChars) const
{
    return TrimUnits(this, trimChars, trimChars.empty(), false, true);
}

String* String::ToLowerInvariant() const
{
    String* result = Allocate(m_Length);
    MapCase(Chars(), static_cast<size_t>(m_Length), result->MutableChars(), false);
    return result;
}

String* String::ToUpperInvariant() const
{
    String* result = Allocate(m_Length);
    MapCase(Chars(), static_cast<size_t>(m_Length), result->MutableChars(), true);
    return result;
}

String* String::Replace(char16_t oldChar, char16_t newChar) const
{
    String* result = FromUtf16(Chars(), m_Length);
    std::replace(result->MutableChars(), result->MutableChars() + m_Length, oldChar, newChar);
    return result;
}

String* String::Replace(const String* oldValue, const String* newValue) const
{
    if (!oldValue)
        RaiseArgumentNull("oldValue");
    if (oldValue->m_Length == 0)
        zelkor::Raise<ArgumentException>("The text to replace is empty");
    std::u16string out;
    std::u16string_view replacement = newValue ? newValue->View() : std::u16string_view();
    int32_t i = 0;
    while (i < m_Length)
    {
        int32_t found = IndexOf(oldValue, i);
        if (found < 0)
            break;
        out.append(Chars() + i, Chars() + found);
        out.append(replacement);
        i = found + oldValue->m_Length;
    }
    out.append(Chars() + i, Chars() + m_Length);
    return FromUtf16(out);
}

String* String::Insert(int32_t startIndex, const String* value) const
{
    if (!value)
        RaiseArgumentNull("value");
    if (startIndex < 0 || startIndex > m_Length)
        RaiseArgumentOutOfRange("startIndex");
    std::u16string out(View().substr(0, static_cast<size_t>(startIndex)));
    out.append(value->View());
    out.append(View().substr(static_cast<size_t>(startIndex)));
    return FromUtf16(out);
}

String* String::Remove(int32_t startIndex) const
{
    if (startIndex < 0 || startIndex > m_Length)
        RaiseArgumentOutOfRange("startIndex");
    return Substring(0, startIndex);
}

String* String::Remove(int32_t startIndex, int32_t count) const
{
    if (startIndex < 0 || count < 0 || startIndex > m_Length - count)
        RaiseArgumentOutOfRange("startIndex");
    std::u16string out(View().substr(0, static_cast<size_t>(startIndex)));
    out.append(View().substr(static_cast<size_t>(startIndex + count)));
    return FromUtf16(out);
}

String* String::PadLeft(int32_t totalWidth, char16_t paddingChar) const
{
    if (totalWidth < 0)
        RaiseArgumentOutOfRange("totalWidth");
    if (totalWidth <= m_Length)
        return const_cast<String*>(this);
    std::u16string out(static_cast<size_t>(totalWidth - m_Length), paddingChar);
    out.append(View());
    return FromUtf16(out);
}

String* String::PadRight(int32_t totalWidth, char16_t paddingChar) const
{
    if (totalWidth < 0)
        RaiseArgumentOutOfRange("totalWidth");
    if (totalWidth <= m_Length)
        return const_cast<String*>(this);
    std::u16string out(View());
    out.append(static_cast<size_t>(totalWidth - m_Length), paddingChar);
    return FromUtf16(out);
}

Array<char16_t>* String::ToCharArray() const
{
    auto* array = Array<char16_t>::New(m_Length);
    std::memcpy(array->Data(), Chars(), sizeof(char16_t) * static_cast<size_t>(m_Length));
    return array;
}

Array<String*>* String::Split(char16_t separator, StringSplitOptions options) const
{
    return SplitByUnits(this, &separator, 1, options);
}

Array<String*>* String::Split(std::initializer_list<char16_t> separators, StringSplitOptions options) const
{
    return SplitByUnits(this, separators.begin(), separators.size(), options);
}

Array<String*>* String::Split(Array<char16_t>* separators, StringSplitOptions options) const
{
    return SplitByUnits(this, separators ? separators->Data() : nullptr,
                        separators ? static_cast<size_t>(separators->Length()) : 0, options);
}

Array<String*>* String::Split(Array<String*>* separators, StringSplitOptions options) const
{
    std::vector<const String*> usable;
    for (int32_t i = 0; separators && i < separators->Length(); ++i)
        if (!IsNullOrEmpty(separators->Data()[i]))
            usable.push_back(separators->Data()[i]);
    if (usable.empty())
        return SplitByUnits(this, nullptr, 0, options);
    std::vector<std::pair<int32_t, int32_t>> pieces;
    int32_t start = 0;
    int32_t i = 0;
    while (i <= m_Length)
    {
        int32_t matched = 0;
        for (const String* separator : usable)
            if (i + separator->m_Length <= m_Length &&
                UnitsEqual(Chars() + i, separator->Chars(), static_cast<size_t>(separator->m_Length), false))
            {
                matched = separator->m_Length;
                break;
            }
        if (matched || i == m_Length)
        {
            if (i > start || options != StringSplitOptions::RemoveEmptyEntries)
                pieces.emplace_back(start, i - start);
            i += matched ? matched : 1;
            start = i;
        }
        else
            ++i;
    }
    auto* result = Array<String*>::New(static_cast<int32_t>(pieces.size()));
    for (size_t k = 0; k < pieces.size(); ++k)
        result->Data()[k] = FromUtf16(Chars() + pieces[k].first, pieces[k].second);
    return result;
}

String* String::Concat(const String* a, const String* b)
{
    return Concat(a, b, nullptr);
}

String* String::Concat(const String* a, const String* b, const String* c)
{
    std::u16string out;
    for (const String* part : {a, b, c})
        if (part)
            out.append(part->View());
    return FromUtf16(out);
}

String* String::Join(const String* separator, Array<String*>* values)
{
    if (!values)
        RaiseArgumentNull("value");
    return Join(separator, values->Data(), values->Length());
}

String* String::Join(const String* separator, const String* const* values, int32_t count)
{
    std::u16string out;
    for (int32_t i = 0; i < count; ++i)
    {
        if (i && separator)
            out.append(separator->View());
        if (values[i])
            out.append(values[i]->View());
    }
    return FromUtf16(out);
}

} // namespace System
