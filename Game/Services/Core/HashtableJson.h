// The older JSON codec over hash tables and array lists: every number is a
// double, commas are optional, text after the first value is ignored, and a
// malformed nested object or array is a null value. The position of the
// last top-level failure is kept for an excerpt of the text around it.
#pragma once

#include "Platform/ScriptRuntime/System/Collections/Dictionary.h"
#include "Platform/ScriptRuntime/System/Collections/List.h"
#include "Platform/ScriptRuntime/System/String.h"

namespace Dravik
{

class HashtableJson final : public System::Object
{
    ZELKOR_CLASS(HashtableJson, System::Object)

    // Nesting deeper than this reads as null: the reader recurses.
    static constexpr int32_t kMaxDepth = 512;

    // FormatException for a bad number or a bad \u escape.
    static System::Object* Decode(System::String* text);
    // Null when a value of an unsupported kind is met.
    static System::String* Encode(System::Object* value);
    static bool LastDecodeSucceeded();
    static int32_t LastErrorPosition();
    static System::String* LastErrorExcerpt();

    // The texts shared with the lists of the pool registry.
    static System::String* ElementSeparator();

    static System::String* s_LastDecode;
    static int32_t s_LastErrorIndex;
};

class HashtableJsonExtensions final : public System::Object
{
    ZELKOR_CLASS(HashtableJsonExtensions, System::Object)

    static System::Collections::Hashtable* ParseJsonTable(System::String* text);
    static System::Collections::ArrayList* ParseJsonList(System::String* text);
    static System::String* ToJsonText(System::Collections::Hashtable* table);
    static System::String* ToJsonText(System::Collections::ArrayList* list);
};

// Logs tables and lists through the engine's debug log.
class HashtableDump final : public System::Object
{
    ZELKOR_CLASS(HashtableDump, System::Object)

    static void Dump(System::Object* value);
    static void DumpList(System::Collections::ArrayList* list);
    static void DumpTable(System::Collections::Hashtable* table);
};

} // namespace Dravik
