#pragma once
// Stand-in for the text layout's placeholder for an empty text, which the
// kit's bit formatting writes between groups of eight digits. The text
// layout chooses the real one; until then a single space stands in.
#include "Platform/ScriptRuntime/System/String.h"
#include "Platform/ScriptRuntime/Zelkor.h"

namespace Quenmoor
{

class UITextPlaceholderSeam final
{
public:
    static System::String* EmptyTextStandIn() { return ZSTR(" "); }
};

} // namespace Quenmoor
