// System.String: immutable UTF-16 text. Comparisons are ordinal unless a
// comparison says otherwise; case mapping and number formats are invariant.
#pragma once

#include "Platform/ScriptRuntime/Core/TypeOf.h"

#include <initializer_list>
#include <string>
#include <string_view>

namespace System
{

template <class T> class Array;

enum class StringComparison : int32_t
{
    CurrentCulture = 0,
    CurrentCultureIgnoreCase = 1,
    InvariantCulture = 2,
    InvariantCultureIgnoreCase = 3,
    Ordinal = 4,
    OrdinalIgnoreCase = 5,
};

enum class StringSplitOptions : int32_t
{
    None = 0,
    RemoveEmptyEntries = 1,
};

} // namespace System

namespace zelkor
{

// One argument of String::Format / String::Concat: a number, a character, a
// truth value, UTF-8 text, a script object (formatted by its ToString), or a
// value with a ToString(format) of its own. Holds no copy: valid for the call.
class FormatArg
{
public:
    enum class Kind : uint8_t
    {
        Null,
        Object,
        Signed,
        Unsigned,
        Single,
        Double,
        Boolean,
        Char,
        Text,
        Enum,
        Custom,
    };

    FormatArg(std::nullptr_t) {}
    FormatArg(bool value) : m_Kind(Kind::Boolean) { m_Signed = value; }
    FormatArg(char16_t value) : m_Kind(Kind::Char) { m_Signed = value; }
    FormatArg(float value) : m_Kind(Kind::Single) { m_Double = value; }
    FormatArg(double value) : m_Kind(Kind::Double) { m_Double = value; }
    FormatArg(const char* utf8) : m_Kind(utf8 ? Kind::Text : Kind::Null) { m_Text = utf8; }
    FormatArg(const System::Object* object) : m_Kind(object ? Kind::Object : Kind::Null) { m_Object = object; }

    template <class T>
    requires(std::is_integral_v<T> && !std::is_same_v<T, bool> && !std::is_same_v<T, char16_t> &&
             !std::is_same_v<T, char>) FormatArg(T value)
        : m_Kind(std::is_signed_v<T> ? Kind::Signed : Kind::Unsigned), m_Size(sizeof(T))
    {
        if constexpr (std::is_signed_v<T>)
            m_Signed = value;
        else
            m_Unsigned = value;
    }

    template <class T>
    requires std::is_enum_v<T> FormatArg(T value) : m_Kind(Kind::Enum), m_Size(sizeof(T))
    {
        m_Signed = static_cast<int64_t>(value);
        m_Class = ClassOf<T>();
    }

    template <class T>
    requires(detail::kIsReference<T*> && !std::is_base_of_v<System::Object, T>) FormatArg(T* object)
        : FormatArg(static_cast<const System::Object*>(detail::ToObject<T*>(object)))
    {
    }

    template <class T>
    requires(ReferenceWrapper<T>::kIsWrapper) FormatArg(const T& wrapper)
        : FormatArg(static_cast<const System::Object*>(ReferenceWrapper<T>::ToObject(wrapper)))
    {
    }

    template <class T>
    requires(!std::is_arithmetic_v<T> && !std::is_enum_v<T> && !std::is_pointer_v<T> &&
             !ReferenceWrapper<T>::kIsWrapper && requires(const T& v, System::String* format) { v.ToString(format); })
        FormatArg(const T& value)
        : m_Kind(Kind::Custom)
    {
        m_Value = &value;
        m_Format = [](const void* v, System::String* format) { return static_cast<const T*>(v)->ToString(format); };
    }

    Kind GetKind() const { return m_Kind; }
    int64_t Signed() const { return m_Signed; }
    uint64_t Unsigned() const { return m_Unsigned; }
    double Floating() const { return m_Double; }
    const char* Text() const { return m_Text; }
    const System::Object* ObjectValue() const { return m_Object; }
    ZelkorClass* EnumClass() const { return m_Class; }
    int32_t Size() const { return m_Size; }
    System::String* FormatCustom(System::String* format) const { return m_Format(m_Value, format); }

private:
    Kind m_Kind = Kind::Null;
    int32_t m_Size = 0;
    union
    {
        int64_t m_Signed = 0;
        uint64_t m_Unsigned;
        double m_Double;
        const char* m_Text;
        const System::Object* m_Object;
        const void* m_Value;
    };
    ZelkorClass* m_Class = nullptr;
    System::String* (*m_Format)(const void*, System::String*) = nullptr;
};

} // namespace zelkor

namespace System
{

class String final : public Object
{
    ZELKOR_CLASS(String, Object)

    // UTF-8 in (invalid bytes become U+FFFD); null text gives null.
    static String* New(const char* utf8);
    static String* New(std::string_view utf8);
    static String* FromUtf16(const char16_t* units, int32_t length);
    static String* FromUtf16(std::u16string_view units);
    // The one shared string of this text (literals, see ZSTR).
    static String* Intern(std::u16string_view units);
    static String* Intern(String* string);
    static String* Empty();

    int32_t Length() const { return m_Length; }
    int32_t get_Length() const { return m_Length; }
    const char16_t* Chars() const
    {
        return reinterpret_cast<const char16_t*>(reinterpret_cast<const char*>(this) + kCharsOffset);
    }
    std::u16string_view View() const { return {Chars(), static_cast<size_t>(m_Length)}; }
    // Raises IndexOutOfRangeException outside [0, Length).
    char16_t operator[](int32_t index) const;
    char16_t get_Chars(int32_t index) const { return (*this)[index]; }
    std::string ToUtf8() const;

    // Ordinal equality with any object (a string of the same units).
    bool Equals(Object* other) override;
    bool Equals(const String* other) const;
    bool Equals(const String* other, StringComparison comparison) const;
    static bool Equals(const String* a, const String* b);
    static bool Equals(const String* a, const String* b, StringComparison comparison);
    // Ordinal (culture comparisons are taken as their invariant, ordinal form).
    static int32_t Compare(const String* a, const String* b, StringComparison comparison = StringComparison::Ordinal);
    static int32_t CompareOrdinal(const String* a, const String* b);
    int32_t CompareTo(const String* other) const { return Compare(this, other); }
    int32_t GetHashCode() override;
    String* ToString() override { return this; }

    int32_t IndexOf(char16_t value, int32_t startIndex = 0) const;
    int32_t IndexOf(const String* value, int32_t startIndex = 0,
                    StringComparison comparison = StringComparison::Ordinal) const;
    int32_t IndexOf(const String* value, StringComparison comparison) const { return IndexOf(value, 0, comparison); }
    int32_t IndexOfAny(std::u16string_view anyOf, int32_t startIndex = 0) const;
    int32_t LastIndexOf(char16_t value) const;
    int32_t LastIndexOf(const String* value, StringComparison comparison = StringComparison::Ordinal) const;
    bool Contains(const String* value) const { return IndexOf(value) >= 0; }
    bool StartsWith(const String* value, StringComparison comparison = StringComparison::Ordinal) const;
    bool EndsWith(const String* value, StringComparison comparison = StringComparison::Ordinal) const;

    String* Substring(int32_t startIndex) const;
    String* Substring(int32_t startIndex, int32_t length) const;
    String* Trim() const;
    String* Trim(std::u16string_view trimChars) const;
    String* TrimStart() const;
    String* TrimStart(std::u16string_view trimChars) const;
    String* TrimEnd() const;
    String* TrimEnd(std::u16string_view trimChars) const;
    String* ToLower() const { return ToLowerInvariant(); }
    String* ToUpper() const { return ToUpperInvariant(); }
    String* ToLowerInvariant() const;
    String* ToUpperInvariant() const;
    String* Replace(char16_t oldChar, char16_t newChar) const;
    String* Replace(const String* oldValue, const String* newValue) const;
    String* Insert(int32_t startIndex, const String* value) const;
    String* Remove(int32_t startIndex) const;
    String* Remove(int32_t startIndex, int32_t count) const;
    String* PadLeft(int32_t totalWidth, char16_t paddingChar = u' ') const;
    String* PadRight(int32_t totalWidth, char16_t paddingChar = u' ') const;
    Array<char16_t>* ToCharArray() const;

    // Separators: none (or an empty set) splits at white space.
    Array<String*>* Split(char16_t separator, StringSplitOptions options = StringSplitOptions::None) const;
    Array<String*>* Split(std::initializer_list<char16_t> separators,
                          StringSplitOptions options = StringSplitOptions::None) const;
    Array<String*>* Split(Array<char16_t>* separators, StringSplitOptions options = StringSplitOptions::None) const;
    Array<String*>* Split(Array<String*>* separators, StringSplitOptions options) const;

    static bool IsNullOrEmpty(const String* value) { return !value || value->m_Length == 0; }
    static bool IsNullOrWhiteSpace(const String* value);
    static bool IsWhiteSpace(char16_t c);

    static String* Concat(const String* a, const String* b);
    static String* Concat(const String* a, const String* b, const String* c);
    // Concatenates the text forms of any arguments (numbers, objects, ...).
    template <class... Args>
    requires(sizeof...(Args) > 3 ||
             !(std::is_convertible_v<Args, const String*> && ...)) static String* Concat(const Args&... arguments)
    {
        const zelkor::FormatArg list[] = {zelkor::FormatArg(arguments)...};
        return ConcatArgs(list, sizeof...(Args));
    }
    static String* ConcatArgs(const zelkor::FormatArg* arguments, size_t count);
    static String* Join(const String* separator, Array<String*>* values);
    static String* Join(const String* separator, const String* const* values, int32_t count);

    // Composite formatting: "{index[,alignment][:format]}", "{{" and "}}".
    // A malformed format or an index past the arguments raises FormatException.
    template <class... Args> static String* Format(const String* format, const Args&... arguments)
    {
        if constexpr (sizeof...(Args) == 0)
            return FormatArgs(format, nullptr, 0);
        else
        {
            const zelkor::FormatArg list[] = {zelkor::FormatArg(arguments)...};
            return FormatArgs(format, list, sizeof...(Args));
        }
    }
    static String* Format(const String* format, Array<Object*>* arguments);
    static String* FormatArgs(const String* format, const zelkor::FormatArg* arguments, size_t count);

    // Layout: after the object header, the length and the units (with a
    // terminating zero unit that is not part of the text).
    static constexpr int32_t kCharsOffset = 20;
    // A new string of length units, to be filled before anyone sees it.
    static String* Allocate(int32_t length);
    char16_t* MutableChars() { return reinterpret_cast<char16_t*>(reinterpret_cast<char*>(this) + kCharsOffset); }
    // A string made by Allocate and filled with fewer units than allocated
    // (a decode into an upper bound) takes its real length, before anyone sees it.
    void ShortenAfterFill(int32_t length)
    {
        if (length >= 0 && length < m_Length)
        {
            m_Length = length;
            MutableChars()[length] = u'\0';
        }
    }

private:
    int32_t m_Length;
    char16_t m_FirstChar;
};

} // namespace System

// An interned string literal, made once: ZSTR("Player").
#define ZSTR(TEXT)                                                                                                     \
    (                                                                                                                  \
        []() -> ::System::String*                                                                                      \
        {                                                                                                              \
            static ::System::String* const s_Literal = ::System::String::Intern(std::u16string_view(u"" TEXT));        \
            return s_Literal;                                                                                          \
        }())

ZELKOR_ENUM(System::StringComparison);
ZELKOR_ENUM(System::StringSplitOptions);
