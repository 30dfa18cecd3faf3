#pragma once
// TextTable: a scene's "key = value" text asset read into a dictionary when
// it wakes, answered through the static Get. A key written twice keeps the
// later value (one log line); a key the table lacks logs and answers the
// fallback text, so a screen never fails on a missing text.
#include "Platform/ScriptRuntime/Core/EngineObject.h"
#include "Platform/ScriptRuntime/System/Collections/Dictionary.h"
#include "Platform/ScriptRuntime/System/String.h"
#include "ScriptingAPI/Core/Behaviour.h"

namespace OrvexEngine
{
class TextAsset;
}

namespace Quenmoor
{

class TextTable final : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(TextTable, OrvexEngine::ZelkorBehaviour)

    using Entries = System::Collections::Generic::Dictionary<System::String*, System::String*>;

    void Awake();
    void Load();
    // The text for key; FallbackText() before any table woke or for a key
    // the table lacks.
    static System::String* Get(System::String* key);
    // Reads source's lines into entries (the parsing Load does).
    static void Parse(System::String* source, Entries* entries);

    static System::String* FallbackText() { return ZSTR(""); }
    static void ResetForTests() { Instance = nullptr; }

    static zelkor::EngineRef<TextTable> Instance;

    System::Object* unused;
    zelkor::EngineRef<OrvexEngine::TextAsset> textAsset;
    Entries* textEntries;
};

} // namespace Quenmoor
