/*
 * Converts between the plug-ins' joined text and arrays, lists or dictionaries. All reading goes
 * through SplitMessageList, and the joins share the Append helper, so the separator rules sit in
 * these two places.
 */
#include "Game/Services/Platform/PluginText.h"

#include "Game/Services/Core/DravikLog.h"

#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/System/Text/StringBuilder.h"

ZELKOR_REGISTER_CLASS(Dravik::PluginText, "Dravik", "PluginText", "Game")
{
    ZELKOR_METHOD(SplitMessageList);
    ZELKOR_METHOD(Split);
    ZELKOR_METHOD(ToList);
    ZELKOR_METHOD(ToDictionary);
    ZELKOR_METHOD(JoinMessageList);
    ZELKOR_METHOD(JoinList);
    ZELKOR_METHOD(JoinDictionary);
}

namespace Dravik
{

using System::String;

String* PluginText::LogTag()
{
    return ZSTR("PluginText");
}

String* PluginText::PluginListSeparator()
{
    return ZSTR("<!--!>");
}

System::Array<String*>* PluginText::SplitMessageList(String* text)
{
    if (!text)
        return nullptr;
    // The None option keeps empty items: "a<!--!><!--!>b" gives "a", "" and "b".
    return text->Split(System::Array<String*>::New({PluginListSeparator()}), System::StringSplitOptions::None);
}

PluginText::TextList* PluginText::ToList(String* text)
{
    auto* list = zelkor::New<TextList>();
    if (System::Array<String*>* items = SplitMessageList(text))
        for (int32_t i = 0; i < items->Length(); ++i)
            list->Add((*items)[i]);
    return list;
}

PluginText::TextDictionary* PluginText::ToDictionary(String* text)
{
    auto* dictionary = zelkor::New<TextDictionary>();
    System::Array<String*>* items = SplitMessageList(text);
    // An odd count cannot be paired, so nothing is kept rather than a part. The empty text ends
    // here too, being one empty item.
    if (!items || items->Length() % 2 != 0)
        return dictionary;
    // "a<!--!>1<!--!>a<!--!>2" gives four items and one entry, a with value 2, since set_Item
    // overwrites.
    for (int32_t i = 0; i + 1 < items->Length(); i += 2)
        dictionary->set_Item((*items)[i], (*items)[i + 1]);
    return dictionary;
}

namespace
{
void Append(System::Text::StringBuilder* builder, String* item)
{
    // Looks at the text so far, not the position: "" and "b" join to "b", while "a", "" and "b"
    // keep both separators.
    if (builder->get_Length() > 0)
        builder->Append(PluginText::PluginListSeparator());
    if (item)
        builder->Append(item);
}
} // namespace

String* PluginText::JoinMessageList(System::Array<String*>* items)
{
    // Unlike JoinList, a null here is logged, though the caller still gets a usable text.
    if (!items)
    {
        DravikLog::LogError(LogTag(), ZSTR("JoinMessageList: no list to join"));
        return String::Empty();
    }
    auto* builder = zelkor::New<System::Text::StringBuilder>();
    for (int32_t i = 0; i < items->Length(); ++i)
        Append(builder, (*items)[i]);
    return builder->ToString();
}

String* PluginText::JoinList(TextList* items)
{
    auto* builder = zelkor::New<System::Text::StringBuilder>();
    if (items)
        for (int32_t i = 0; i < items->get_Count(); ++i)
            Append(builder, (*items)[i]);
    return builder->ToString();
}

String* PluginText::JoinDictionary(TextDictionary* entries)
{
    auto* builder = zelkor::New<System::Text::StringBuilder>();
    if (entries)
        for (const auto& entry : *entries)
        {
            Append(builder, entry.Key);
            // Written directly and not by Append, so an empty first key or a null value still
            // leaves an even number of items for ToDictionary.
            builder->Append(PluginListSeparator());
            if (entry.Value)
                builder->Append(entry.Value);
        }
    return builder->ToString();
}

} // namespace Dravik
