/*
 * Turns text keys into texts of the chosen language, from two stores that the methods share: a
 * table with one text per language column, filled from CSV, and a single-language table of plain
 * key and text pairs. The first read loads the main file; if that is no CSV with a language
 * column, a file named after the language is tried. The chosen language is kept in the player
 * preferences, and languageIndex is its column, -1 while none is chosen. Selecting a language
 * updates this state first and then announces the change through onChange and a broadcast.
 */
#include "Game/UIKit/Internal/Localization.h"

#include "Game/Services/Core/PathUtil.h"
#include "Game/UIKit/UI/UIRootScaler.h"
#include "Platform/ScriptRuntime/Core/Checked.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/System/Array.h"
#include "Platform/ScriptRuntime/System/Exception.h"
#include "ScriptingAPI/Core/Debug.h"
#include "ScriptingAPI/Core/PlayerPrefs.h"
#include "ScriptingAPI/Core/Resources.h"

#include "Platform/ScriptRuntime/System/Delegate.h"
#include <algorithm>

ZELKOR_REGISTER_CLASS(Quenmoor::Localization, "", "Localization", "Game")
{
    b.Sealed();
}

namespace Quenmoor
{

using OrvexEngine::PlayerPrefs;
using System::String;
using Indices = System::Collections::Generic::Dictionary<String*, int32_t>;

String* Localization::PreferenceKey()
{
    return ZSTR("Language");
}

String* Localization::DefaultLanguage()
{
    return ZSTR("English");
}

String* Localization::MainFileName()
{
    return ZSTR("Localization");
}

String* Localization::PlatformSuffix()
{
    return ZSTR(" Mobile");
}

String* Localization::ChangedMessage()
{
    return ZSTR("OnLanguageChanged");
}

// The stored language preference is left alone, so the next load still starts from it.
void Localization::ResetForTests()
{
    fileLoader = nullptr;
    onChange = nullptr;
    isLoaded = false;
    languages = nullptr;
    singleTable = nullptr;
    table = nullptr;
    languageIndex = -1;
    currentLanguage = nullptr;
    isNotifying = false;
}

// Called before the tables are used, so they need no null check. languages is not made here: null
// there means that no language data has been loaded.
void Localization::EnsureTables()
{
    if (!singleTable)
        singleTable = SingleTable::New();
    if (!table)
        table = Table::New();
}

String* Localization::StoredLanguage()
{
    return PlayerPrefs::GetString(PreferenceKey(), DefaultLanguage());
}

// Callers finish changing the state first, because a listener may read the new texts at once.
// While LoadCsvCore runs its callback onChange is empty, and only the broadcast goes out.
void Localization::Changed()
{
    if (onChange)
        onChange->Invoke();
    UIRootScaler::Broadcast(ChangedMessage());
}

Localization::Table* Localization::get_table()
{
    EnsureTables();
    if (!isLoaded)
        LoadTables(StoredLanguage());
    return table;
}

// Null asks for a fresh load: isLoaded turns false, and EnsureTables puts an empty table in place
// until the next read.
void Localization::set_table(Table* value)
{
    table = value;
    isLoaded = value != nullptr;
    EnsureTables();
}

Localization::Texts* Localization::get_languages()
{
    EnsureTables();
    if (!isLoaded)
        LoadTables(StoredLanguage());
    return languages;
}

String* Localization::get_language()
{
    EnsureTables();
    if (String::IsNullOrEmpty(currentLanguage))
    {
        // Set before loading, because LoadCsvCore takes an empty current language for a first load
        // and starts over.
        currentLanguage = StoredLanguage();
        LoadAndSelect(currentLanguage);
    }
    return currentLanguage;
}

void Localization::set_language(String* value)
{
    EnsureTables();
    // Setting the same language again neither loads nor notifies.
    if (String::Equals(value, currentLanguage))
        return;
    currentLanguage = value;
    LoadAndSelect(value);
}

System::Array<uint8_t>* Localization::ReadNamedFile(String* name)
{
    if (String::IsNullOrEmpty(name))
        return nullptr;
    // A stored preference names this file: it must be a plain name.
    if (!Dravik::PathUtil::IsSafeRelativePath(name, false))
    {
        OrvexEngine::Debug::LogWarning(
            String::Concat(ZSTR("Localization: the language name '"), name, ZSTR("' is not a file name; refused")));
        return nullptr;
    }
    // An installed loader answers alone: when it returns null, the resources are not searched.
    if (fileLoader)
        return fileLoader->Invoke(name);
    auto* asset = zelkor::As<OrvexEngine::TextAsset>(
        OrvexEngine::Resources::Load(name, System::Type::Of<OrvexEngine::TextAsset>()));
    return asset && asset->IsAlive() ? asset->get_bytes() : nullptr;
}

bool Localization::LoadTables(String* languageHint)
{
    EnsureTables();
    System::Array<uint8_t>* bytes = nullptr;
    // The main file is read once. On later calls bytes stays null, LoadCsvCore refuses it at once
    // and the language's own file is next.
    if (!isLoaded)
    {
        bytes = ReadNamedFile(MainFileName());
        isLoaded = true;
    }
    if (LoadCsvCore(bytes, false))
        return true;
    String* language = String::IsNullOrEmpty(languageHint) ? currentLanguage : languageHint;
    if (String::IsNullOrEmpty(language))
        return false;
    // Without a file for the language, bytes may still hold the main file, which is then read as
    // plain key and text pairs of that language.
    if (System::Array<uint8_t>* named = ReadNamedFile(language))
        bytes = named;
    if (!bytes)
        return false;
    SetLanguageBytes(language, bytes);
    return true;
}

bool Localization::LoadAndSelect(String* languageName)
{
    EnsureTables();
    if (!String::IsNullOrEmpty(languageName))
    {
        if (table->get_Count() == 0 && !LoadTables(languageName))
            return false;
        if (TrySelectLanguage(languageName))
            return true;
    }
    // A file of one language fills singleTable and leaves table empty, so TrySelectLanguage finds
    // no column; its texts still count as success.
    if (singleTable->get_Count() > 0)
        return true;
    singleTable->Clear();
    table->Clear();
    // An empty name also forgets the stored choice.
    if (String::IsNullOrEmpty(languageName))
        PlayerPrefs::DeleteKey(PreferenceKey());
    return false;
}

bool Localization::IsKnownLanguage(String* name)
{
    if (!languages)
        return false;
    for (String* known : *languages)
        if (String::Equals(known, name))
            return true;
    return false;
}

bool Localization::TrySelectLanguage(String* name)
{
    // Reset first, so that a failed search does not leave the previous language's column chosen.
    languageIndex = -1;
    if (table->get_Count() == 0 || !languages)
        return false;
    for (int32_t i = 0; i < languages->Length(); ++i)
        if (String::Equals((*languages)[i], name))
        {
            // These entries belong to the language being left, and Get would still find them for
            // keys the table lacks.
            singleTable->Clear();
            languageIndex = i;
            currentLanguage = name;
            PlayerPrefs::SetString(PreferenceKey(), name);
            Changed();
            return true;
        }
    return false;
}

// Looks for the key with the platform suffix first and the plain key second, each time in table
// before singleTable. For "Play" that means "Play Mobile", then "Play". A key found nowhere is
// returned itself; null comes back for a null key or when no language data could be loaded.
String* Localization::Get(String* key)
{
    EnsureTables();
    if (!isLoaded)
        LoadTables(StoredLanguage());
    if (!languages)
    {
        OrvexEngine::Debug::LogError(ZSTR("Localization: no localization data present"));
        return nullptr;
    }
    String* lang = get_language();
    // After SetLanguageTable the index is -1 and the list holds one language, so it becomes 0
    // here.
    if (languageIndex == -1)
        for (int32_t i = 0; i < languages->Length(); ++i)
            if (String::Equals((*languages)[i], lang))
            {
                languageIndex = i;
                break;
            }
    // This fallback is not written to the preferences, so the stored choice stays as it was.
    if (languageIndex == -1 && languages->Length() > 0)
    {
        languageIndex = 0;
        currentLanguage = (*languages)[0];
        OrvexEngine::Debug::LogWarning(
            String::Concat(ZSTR("Localization: language '"), lang, ZSTR("' not found; using the first")));
    }
    if (!key)
        return nullptr;
    String* variantKey = String::Concat(key, PlatformSuffix());
    Texts* texts = nullptr;
    String* text = nullptr;
    // A found key always gives a text: a column no row filled reads empty.
    auto orEmpty = [](String* found) { return found ? found : String::Empty(); };
    // The suffixed text is taken as it stands: an empty cell reads empty, without the
    // first-language fallback that the plain key gets below.
    if (languageIndex != -1 && table->TryGetValue(variantKey, texts) && texts && languageIndex < texts->Length())
        return orEmpty((*texts)[languageIndex]);
    if (singleTable->TryGetValue(variantKey, text))
        return orEmpty(text);
    if (languageIndex != -1 && table->TryGetValue(key, texts) && texts)
    {
        // The first column stands in for a missing translation: with "Play" in the first column
        // and an empty second one, the second language shows "Play".
        String* first = texts->Length() > 0 ? (*texts)[0] : nullptr;
        if (languageIndex < texts->Length())
        {
            String* chosen = (*texts)[languageIndex];
            return orEmpty(String::IsNullOrEmpty(chosen) ? first : chosen);
        }
        return orEmpty(first);
    }
    if (singleTable->TryGetValue(key, text))
        return orEmpty(text);
    return key;
}

// A missing key comes back from Get as itself and then serves as the format.
String* Localization::GetFormatted(String* key, System::Array<System::Object*>* arguments)
{
    return String::Format(Get(key), arguments);
}

bool Localization::HasKey(String* key)
{
    EnsureTables();
    if (!isLoaded)
        set_language(StoredLanguage());
    // These are the four places Get searches; their order is free here, since only presence
    // counts.
    String* variantKey = String::Concat(key, PlatformSuffix());
    return table->ContainsKey(variantKey) || singleTable->ContainsKey(variantKey) || table->ContainsKey(key) ||
           singleTable->ContainsKey(key);
}

// The asset's name becomes the language name and is saved as the stored choice.
void Localization::LoadAsset(OrvexEngine::TextAsset* asset)
{
    TextFileReader* reader = zelkor::New<TextFileReader>(zelkor::NotNull(asset));
    SetLanguageTable(asset->get_name(), reader->ReadKeyValues());
}

void Localization::SetLanguageBytes(String* languageName, System::Array<uint8_t>* bytes)
{
    SetLanguageTable(languageName, zelkor::New<TextFileReader>(bytes)->ReadKeyValues());
}

bool Localization::LoadCsv(OrvexEngine::TextAsset* asset, bool merge)
{
    return LoadCsvCore(zelkor::NotNull(asset)->get_bytes(), merge);
}

bool Localization::LoadCsv(System::Array<uint8_t>* bytes, bool merge)
{
    return LoadCsvCore(bytes, merge);
}

void Localization::SetLanguageTable(String* languageName, SingleTable* values)
{
    EnsureTables();
    currentLanguage = languageName;
    PlayerPrefs::SetString(PreferenceKey(), languageName);
    // The given table is kept, not copied, so SetEntry writes into the caller's table as well.
    singleTable = values ? values : SingleTable::New();
    isLoaded = true;
    languageIndex = -1;
    languages = Texts::New(1);
    (*languages)[0] = languageName;
    Changed();
}

// The entry goes to singleTable: a text for the same key in the chosen column of table comes first
// in Get, and selecting another language clears it. No change is announced.
void Localization::SetEntry(String* key, String* value)
{
    EnsureTables();
    singleTable->set_Item(key, value);
}

bool Localization::LoadCsvCore(System::Array<uint8_t>* bytes, bool merge)
{
    if (!bytes)
        return false;
    EnsureTables();
    TextFileReader* reader = zelkor::New<TextFileReader>(bytes);
    TextFileReader::Row* header = reader->ReadCsvRow();
    // Fewer than two cells means there is no language column. LoadTables relies on this result to
    // go on to the plain format.
    if (!header || header->count < 2)
        return false;
    // The row list is shared with every reader: copy the header out.
    Texts* fileLanguages = Texts::New(header->count - 1);
    // Column 0 is the key, so the header KEY,English,French gives English at 0 and French at 1.
    for (int32_t i = 1; i < header->count; ++i)
        (*fileLanguages)[i - 1] = (*header)[i];
    if (String::IsNullOrEmpty(currentLanguage))
        isLoaded = false;
    Texts* newLanguages = nullptr;
    // Merging needs loaded languages to merge into, and either the caller's request or a load made
    // from inside the callback below. In the other cases the old rows and languages are replaced.
    if (!isLoaded || !(merge || isNotifying) || !languages || languages->Length() == 0)
    {
        table->Clear();
        languages = Texts::New(fileLanguages->Length());
        if (!isLoaded)
        {
            currentLanguage = PlayerPrefs::HasKey(PreferenceKey()) ? StoredLanguage() : (*fileLanguages)[0];
            isLoaded = true;
        }
        for (int32_t i = 0; i < fileLanguages->Length(); ++i)
        {
            (*languages)[i] = (*fileLanguages)[i];
            if (String::Equals((*languages)[i], currentLanguage))
                languageIndex = i;
        }
    }
    else
    {
        // Set only when merging; AddCsvRow and RowValues tell the two modes apart by it.
        newLanguages = fileLanguages;
        for (String* added : *fileLanguages)
        {
            if (IsKnownLanguage(added))
                continue;
            const int32_t grown = languages->Length() + 1;
            Texts* more = Texts::New(grown);
            for (int32_t i = 0; i < languages->Length(); ++i)
                (*more)[i] = (*languages)[i];
            (*more)[grown - 1] = added;
            languages = more;
            // Every key gains the slot, holding its first language's text.
            Table* rebuilt = Table::New();
            // The rows go into a new table, so the one being walked is not changed. With German
            // added to English and French, the texts Play and Jouer become Play, Jouer, Play.
            for (const auto& entry : *table)
            {
                Texts* old = entry.Value;
                Texts* longer = Texts::New(grown);
                for (int32_t i = 0; old && i < old->Length() && i < grown - 1; ++i)
                    (*longer)[i] = (*old)[i];
                (*longer)[grown - 1] = old && old->Length() > 0 ? (*old)[0] : nullptr;
                rebuilt->set_Item(entry.Key, longer);
            }
            table = rebuilt;
        }
    }
    // Built after the languages have grown, so that old and new ones map to their final columns.
    auto* indices = Indices::New();
    for (int32_t i = 0; i < languages->Length(); ++i)
        indices->set_Item((*languages)[i], i);
    for (TextFileReader::Row* row = reader->ReadCsvRow(); row && row->count > 0; row = reader->ReadCsvRow())
    {
        if (String::IsNullOrEmpty((*row)[0]))
            continue;
        AddCsvRow(row, newLanguages, indices);
    }
    // With onChange taken out and isNotifying set, a load made by the callback merges and does not
    // call it again. Both are put back after a failure too, or later changes would go unannounced.
    if (!isNotifying && onChange)
    {
        isNotifying = true;
        ChangeCallback* callback = onChange;
        onChange = nullptr;
        try
        {
            callback->Invoke();
        }
        catch (...)
        {
            onChange = callback;
            isNotifying = false;
            throw;
        }
        onChange = callback;
        isNotifying = false;
    }
    return true;
}

void Localization::AddCsvRow(TextFileReader::Row* row, Texts* newLanguages, Indices* indices)
{
    if (row->count < 2 || String::IsNullOrEmpty((*row)[0]))
        return;
    String* key = (*row)[0];
    Texts* values = RowValues(row, newLanguages, indices);
    // The later row wins. Without a merge the table started empty, so a present key means that the
    // file has it twice; in a merge it is expected and not logged.
    if (table->ContainsKey(key))
    {
        table->set_Item(key, values);
        if (!newLanguages)
            OrvexEngine::Debug::LogWarning(
                String::Concat(ZSTR("Localization: key '"), key, ZSTR("' is already present")));
        return;
    }
    table->Add(key, values);
}

Localization::Texts* Localization::RowValues(TextFileReader::Row* row, Texts* newLanguages, Indices* indices)
{
    const int32_t count = languages->Length();
    if (!newLanguages)
    {
        Texts* values = Texts::New(count);
        // Cells run one ahead of the columns, as cell 0 is the key. For 2 languages and a row of 5
        // cells, end is 3: cells 1 and 2 are taken and the rest ignored. A shorter row leaves the
        // remaining texts null.
        const int32_t end = std::min(row->count, count + 1);
        for (int32_t i = 1; i < end; ++i)
            (*values)[i - 1] = (*row)[i];
        return values;
    }
    Texts* values = nullptr;
    // A merge starts from the texts the key already has, so languages absent from the file keep
    // theirs. A missing array or one of another length is made anew at the full length.
    if (!table->TryGetValue((*row)[0], values) || !values || values->Length() != count)
    {
        Texts* fresh = Texts::New(count);
        for (int32_t i = 0; values && i < values->Length() && i < count; ++i)
            (*fresh)[i] = (*values)[i];
        values = fresh;
    }
    for (int32_t i = 0; i < newLanguages->Length(); ++i)
    {
        // The file's column order may differ from the table's. With English and French loaded and
        // a file that holds only French, its cell 1 goes to slot 1.
        int32_t slot = 0;
        if (i + 1 < row->count && indices->TryGetValue((*newLanguages)[i], slot))
            (*values)[slot] = (*row)[i + 1];
    }
    return values;
}

} // namespace Quenmoor
