#pragma once
// UTF-16 helpers of the input field: a surrogate pair is one character, and
// an index never rests between its halves.
#include "Platform/ScriptRuntime/System/String.h"

#include <string>
#include <string_view>

namespace Quenmoor::InputText
{

inline bool IsHighSurrogate(char16_t c)
{
    return c >= 0xD800 && c <= 0xDBFF;
}
inline bool IsLowSurrogate(char16_t c)
{
    return c >= 0xDC00 && c <= 0xDFFF;
}
inline bool IsSurrogate(char16_t c)
{
    return c >= 0xD800 && c <= 0xDFFF;
}
inline std::u16string_view View(const System::String* s)
{
    return s ? std::u16string_view(s->Chars(), size_t(s->get_Length())) : std::u16string_view();
}
// Characters, a pair counting once.
int32_t CountCharacters(std::u16string_view s);
// The index clamped into the text and moved off the middle of a pair.
int32_t SnapToCharacter(std::u16string_view s, int32_t index);
// The start of the character before the index.
int32_t PreviousCharacter(std::u16string_view s, int32_t index);
void DropLastCharacter(std::u16string& s);

} // namespace Quenmoor::InputText
