#pragma once
// Localization: the kit's process-wide string table, text by key in the
// current language. Texts come from one comma-separated file with every
// language in columns (more such files merge into it) or from a key = value
// file per language, named after the language. The chosen language is kept
// in the player preferences; a stored name that is no plain file name is
// refused, never looked up as a path, and the first language is used.
#include "Game/UIKit/Internal/TextFileReader.h"
#include "Platform/ScriptRuntime/System/Array.h"
#include "Platform/ScriptRuntime/System/Collections/Dictionary.h"
#include "Platform/ScriptRuntime/System/Delegate.h"
#include "Platform/ScriptRuntime/System/String.h"

namespace OrvexEngine
{
class TextAsset;
}

namespace Quenmoor
{

class Localization final : public System::Object
{
    ZELKOR_CLASS(Localization, System::Object)

    using FileLoader = System::Delegate<System::Array<uint8_t>*(System::String*)>;
    using ChangeCallback = System::Delegate<void()>;
    using Texts = System::Array<System::String*>;
    using SingleTable = System::Collections::Generic::Dictionary<System::String*, System::String*>;
    using Table = System::Collections::Generic::Dictionary<System::String*, Texts*>;

    static System::String* PreferenceKey();
    static System::String* DefaultLanguage();
    static System::String* MainFileName();
    static System::String* PlatformSuffix();
    // What the UI roots are told after a language change.
    static System::String* ChangedMessage();

    static Table* get_table();
    static void set_table(Table* value);
    static Texts* get_languages();
    static System::String* get_language();
    static void set_language(System::String* value);
    static bool get_alwaysActive() { return true; }

    // The key itself when no table has it.
    static System::String* Get(System::String* key);
    static System::String* GetFormatted(System::String* key, System::Array<System::Object*>* arguments);
    static System::String* GetLegacy(System::String* key) { return Get(key); }
    static bool HasKey(System::String* key);
    static void LoadAsset(OrvexEngine::TextAsset* asset);
    static void SetLanguageBytes(System::String* languageName, System::Array<uint8_t>* bytes);
    static bool LoadCsv(OrvexEngine::TextAsset* asset, bool merge);
    static bool LoadCsv(System::Array<uint8_t>* bytes, bool merge);
    static void SetLanguageTable(System::String* languageName, SingleTable* values);
    static void SetEntry(System::String* key, System::String* value);
    static void ResetForTests();

    static inline FileLoader* fileLoader = nullptr;
    static inline ChangeCallback* onChange = nullptr;
    static inline bool isLoaded = false;
    static inline Texts* languages = nullptr;
    static inline SingleTable* singleTable = nullptr;
    static inline Table* table = nullptr;
    static inline int32_t languageIndex = -1;
    static inline System::String* currentLanguage = nullptr;
    static inline bool isNotifying = false;

private:
    static bool LoadTables(System::String* languageHint);
    static bool LoadAndSelect(System::String* languageName);
    static bool LoadCsvCore(System::Array<uint8_t>* bytes, bool merge);
    static bool IsKnownLanguage(System::String* name);
    static bool TrySelectLanguage(System::String* name);
    static void AddCsvRow(TextFileReader::Row* row, Texts* newLanguages,
                          System::Collections::Generic::Dictionary<System::String*, int32_t>* indices);
    static Texts* RowValues(TextFileReader::Row* row, Texts* newLanguages,
                            System::Collections::Generic::Dictionary<System::String*, int32_t>* indices);
    // The file's bytes through the loader or the engine's text resources;
    // none for a name that is no plain file name.
    static System::Array<uint8_t>* ReadNamedFile(System::String* name);
    static System::String* StoredLanguage();
    static void EnsureTables();
    static void Changed();
};

} // namespace Quenmoor
