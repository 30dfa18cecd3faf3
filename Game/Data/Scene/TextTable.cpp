/*
 * Turns a text asset into a dictionary that is queried through the static Get. Awake publishes the
 * instance and loads it, Load hands the text to Parse and then installs the result, and Get
 * answers from the table that woke last. Without a live table Get gives the fallback text and logs
 * nothing.
 */
#include "Game/Data/Scene/TextTable.h"

#include "Game/Services/Platform/PluginMessage.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "ScriptingAPI/Core/Debug.h"
#include "ScriptingAPI/Core/Resources.h"

ZELKOR_REGISTER_CLASS(Quenmoor::TextTable, "", "TextTable", "Game")
{
    using Quenmoor::TextTable;
    b.Sealed();
    ZELKOR_STATIC_FIELD(Instance, Public);
    ZELKOR_FIELD(unused, Private);
    ZELKOR_FIELD(textAsset, Public);
    ZELKOR_FIELD(textEntries, Private);
    ZELKOR_METHOD(Awake);
    ZELKOR_METHOD(Load);
    ZELKOR_METHOD(Get);
}

namespace Quenmoor
{

using System::String;

zelkor::EngineRef<TextTable> TextTable::Instance;

namespace
{

String* Unquote(String* text)
{
    // Every quote goes, inside the text as well as around it.
    return text->Replace(ZSTR("\""), String::Empty());
}

} // namespace

void TextTable::Awake()
{
    Instance = this;
    Load();
}

void TextTable::Load()
{
    OrvexEngine::TextAsset* asset = textAsset.Get();
    if (!OrvexEngine::Object::op_Implicit(asset))
    {
        OrvexEngine::Debug::LogError(ZSTR("TextTable: no text asset to read"));
        return;
    }
    // Parse fills a new dictionary that replaces the old one only when complete, so a reload does
    // not keep entries the asset no longer has.
    auto* entries = zelkor::New<Entries>();
    Parse(asset->get_text(), entries);
    textEntries = entries;
}

void TextTable::Parse(String* source, Entries* entries)
{
    if (!source)
        return;
    for (String* line : *source->Split(u'\n'))
    {
        auto* parts = line->Split(u'=');
        if (parts->get_Length() < 2)
            continue;
        String* key = Unquote((*parts)[0]->Trim());
        // Trim also takes the carriage return that a Windows line end leaves after the split on
        // the newline.
        String* value = (*parts)[1]->Trim();
        // Pieces after a second = are trimmed and joined without it: the line a = b = c stores bc
        // under a.
        for (int32_t i = 2; i < parts->get_Length(); ++i)
            value = String::Concat(value, (*parts)[i]->Trim());
        // Removing one separator can join the text around it into another.
        value = Unquote(value);
        while (value->Contains(Dravik::PluginMessage::Separator()))
            value = value->Replace(Dravik::PluginMessage::Separator(), String::Empty());
        if (entries->ContainsKey(key))
            OrvexEngine::Debug::LogError(String::Concat(ZSTR("TextTable: the key \""), key,
                                                        ZSTR("\" is written twice; the later value is kept")));
        entries->set_Item(key, value);
    }
}

String* TextTable::Get(String* key)
{
    TextTable* table = Instance.Get();
    if (!OrvexEngine::Object::op_Implicit(table))
        return FallbackText();
    String* value = nullptr;
    if (!key || !table->textEntries || !table->textEntries->TryGetValue(key, value))
    {
        OrvexEngine::Debug::LogError(
            String::Concat(ZSTR("TextTable: no text for \""), key ? key : String::Empty(), ZSTR("\"")));
        return FallbackText();
    }
    return value;
}

} // namespace Quenmoor
