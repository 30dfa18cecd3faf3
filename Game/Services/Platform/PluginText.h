#pragma once
// PluginText: lists, key/value lists and dictionaries carried as one text
// whose items are joined by "<!--!>", the form the plug-ins' messages and
// bridge arguments use. Splitting keeps empty items; joining writes a
// separator only after a non-empty prefix, so leading empty items vanish.
#include "Platform/ScriptRuntime/System/Array.h"
#include "Platform/ScriptRuntime/System/Collections/Dictionary.h"
#include "Platform/ScriptRuntime/System/Collections/List.h"
#include "Platform/ScriptRuntime/System/String.h"

namespace Dravik
{

class PluginText final : public System::Object
{
    ZELKOR_CLASS(PluginText, System::Object)

    using String = System::String;
    using TextList = System::Collections::Generic::List<String*>;
    using TextDictionary = System::Collections::Generic::Dictionary<String*, String*>;

    static String* LogTag();
    static String* PluginListSeparator();

    // Null for null; an empty text is one empty item.
    static System::Array<String*>* SplitMessageList(String* text);
    static System::Array<String*>* Split(String* text) { return SplitMessageList(text); }
    // Empty for null.
    static TextList* ToList(String* text);
    // Items in (key, value) pairs, the last value of a repeated key kept;
    // empty for null or an odd count.
    static TextDictionary* ToDictionary(String* text);

    // Null: an error line and the empty text.
    static String* JoinMessageList(System::Array<String*>* items);
    // Null joins as the empty text, like an empty list.
    static String* JoinList(TextList* items);
    static String* JoinDictionary(TextDictionary* entries);
};

} // namespace Dravik
