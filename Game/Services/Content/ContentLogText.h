#pragma once
// The content manager's log tag and interned message texts, shared by its
// two source files.
#include "Platform/ScriptRuntime/System/String.h"

namespace Dravik::ContentLogText
{
// "ContentManager", made once into the manager's log tag.
System::String* Tag();
// The text as an interned runtime string.
System::String* Said(const char* text);
} // namespace Dravik::ContentLogText
