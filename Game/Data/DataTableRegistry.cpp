/*
 * Loads the game's data text from a server, a saved copy or the shipped copy, and hands its rows
 * to the registered tables. StartUpdate picks the source and starts a coroutine, which puts the
 * text in dataText and calls ProcessText. That runs LoadTextIntoTables, which reads the text line
 * by line; ReadLine checks a row's guard and finds its table by key. Accepted server text is saved
 * for later starts, and rejected text makes the load fall back to another copy. The two loadedFrom
 * flags tell ProcessText where the text came from, so they must be set before it runs.
 */
#include "Game/Data/DataTableRegistry.h"

#include "Game/Content/Sound/SoundJournal.h"
#include "Game/Content/Tables/ErrorMessageTable.h"
#include "Game/Data/GameDataAndRules.h"
#include "Game/Data/Manager/CatalogueEntry.h"
#include "Game/Data/Manager/GameDataManager.h"
#include "Game/Services/Conditions/RowCondition.h"
#include "Game/Services/Core/DravikLog.h"
#include "Game/Services/Core/JsonDict.h"
#include "Game/Services/Core/VersionNumber.h"
#include "Game/Services/Platform/ReachabilityMonitor.h"
#include "Game/Settings/Quality/DeviceSettings.h"
#include "Game/Settings/Support/ComponentBase.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/System/Coroutine.h"
#include "Platform/ScriptRuntime/System/Exception.h"
#include "Platform/ScriptRuntime/System/IO/Path.h"
#include "Platform/ScriptRuntime/System/Number.h"
#include "ScriptingAPI/Core/Application.h"
#include "ScriptingAPI/Core/Coroutine.h"
#include "ScriptingAPI/Core/Time.h"
#include "ScriptingAPI/Core/WWW.h"

#include <algorithm>

ZELKOR_REGISTER_CLASS(Quenmoor::DataTableRegistry, "", "DataTableRegistry", "Game")
{
    using Quenmoor::DataTableRegistry;
    ZELKOR_FIELD(tables, Private);
    ZELKOR_FIELD(tablesByKey, Private);
    ZELKOR_FIELD(dataText, Private);
    ZELKOR_FIELD(dataUrl, Private);
    ZELKOR_FIELD(loadedFromServer, Private);
    ZELKOR_FIELD(loadedFromBundle, Private);
    ZELKOR_FIELD(onDownloadStart, Private);
    ZELKOR_FIELD(onProgress, Private);
    ZELKOR_FIELD(onLoaded, Private);
    ZELKOR_FIELD(knownKeys, Private);
    ZELKOR_STATIC_FIELD(logTag, Private);
    ZELKOR_METHOD(RegisterTables);
    ZELKOR_METHOD(StartUpdate);
    ZELKOR_METHOD(LoadTextIntoTables);
    ZELKOR_METHOD(HasText);
    ZELKOR_METHOD(DataText);
    ZELKOR_METHOD(get_DataUrl);
    ZELKOR_METHOD(set_DataUrl);
    ZELKOR_METHOD(LoadedFromServer);
    ZELKOR_METHOD(PersistentPath);
    ZELKOR_METHOD(RejectedPath);
    ZELKOR_METHOD(ShippedPath);
    ZELKOR_METHOD(DecodeFieldText);
    ZELKOR_METHOD(EncodeFieldText);
    ZELKOR_METHOD(StripKeyGuard);
}

namespace Quenmoor
{

using Dravik::DravikLog;
using Dravik::FileResult;
using Dravik::FileUtil;
using System::String;
using System::Collections::IEnumerator;

String* DataTableRegistry::logTag = ZSTR("DataTables");

// What one pass over the text carries from line to line: the first error code a table gave,
// whether a row was applied, and the save and version context that rows are checked against.
struct DataTableRegistry::LoadState
{
    int32_t errorCode = 0;
    bool changed = false;
    SaveData* save = nullptr;
    Dravik::VersionNumber* context = nullptr;
};

namespace
{

constexpr const char* kKnownKeys[DataTableRegistry::kKnownKeyCount] = {
    "settings", "strings", "regions", "characters", "boosts", "missions", "sales", "notices", "features"};

// For the error log: the fields are null when a line failed before it was split, and then the
// whole line is shown.
String* JoinFields(System::Array<String*>* fields, String* line)
{
    return fields ? String::Join(ZSTR(" | "), fields) : line;
}

// The next line of text from index on (its end-of-line left out); index
// moves past the line break.
String* NextLine(String* text, int32_t& index)
{
    const std::u16string_view units = text->View();
    const size_t start = static_cast<size_t>(index);
    size_t end = units.find_first_of(u"\r\n", start);
    if (end == std::u16string_view::npos)
        end = units.size();
    size_t next = end;
    // A carriage return followed by a line feed counts as one break: for "a\r\nb" from index 0 the
    // result is "a" and index becomes 3. Index moves forward on every call made before the end of
    // the text, which is what ends the loop in LoadTextIntoTables.
    if (next < units.size())
        next += units[next] == u'\r' && next + 1 < units.size() && units[next + 1] == u'\n' ? 2 : 1;
    index = static_cast<int32_t>(next);
    return text->Substring(static_cast<int32_t>(start), static_cast<int32_t>(end - start));
}

} // namespace

void DataTableRegistry::Ctor()
{
    ZelkorBehaviour::Ctor();
    tables = TableList::New();
    tablesByKey = TableMap::New();
    dataText = String::Empty();
    dataUrl = String::Empty();
    knownKeys = System::Array<String*>::New(kKnownKeyCount);
    for (int32_t i = 0; i < kKnownKeyCount; ++i)
        (*knownKeys)[i] = String::New(kKnownKeys[i]);
}

// Clearing first lets this run again without reporting the file keys as taken. ResetState empties
// both collections after a load, and ReadLine finds no table until they are filled again.
void DataTableRegistry::RegisterTables()
{
    tables->Clear();
    tablesByKey->Clear();
    for (int32_t i = 0; i < GameDataTables::kTableCount; ++i)
        RegisterTable(GameDataTables::CreateTable(i));
    DravikLog::LogInfo(logTag, ZSTR("Registered {0} data tables under {1} file keys"), tables->Count(),
                       tablesByKey->Count());
}

// A table without file keys is still listed and attached, but no row can reach it.
void DataTableRegistry::RegisterTable(DataTable* table)
{
    if (!table)
        return;
    tables->Add(table);
    table->Attach(this);
    System::Array<String*>* keys = table->FileKeys();
    if (!keys)
        return;
    for (String* key : *keys)
    {
        if (!key || key->Length() == 0)
            continue;
        DataTable* existing = nullptr;
        // The first table to claim a key keeps it. The later table stays registered under its
        // remaining keys.
        if (tablesByKey->TryGetValue(key, existing))
        {
            DravikLog::LogError(logTag, ZSTR("The file key {0} of {2} is taken by {1}"), key, existing->name,
                                table->name);
            continue;
        }
        tablesByKey->Add(key, table);
    }
}

String* DataTableRegistry::PersistentPath()
{
    return System::IO::Path::Combine(DeviceSettings::GetPersistentDataPath(), DataFolderName(), SavedFileName());
}

String* DataTableRegistry::RejectedPath()
{
    return System::IO::Path::Combine(DeviceSettings::GetPersistentDataPath(), DataFolderName(), RejectedFileName());
}

// Lies in the same folder as the saved copy, so WriteSavedCopy can finish with a move inside one
// folder.
String* DataTableRegistry::TemporaryPath()
{
    return System::IO::Path::Combine(DeviceSettings::GetPersistentDataPath(), DataFolderName(), TemporaryFileName());
}

String* DataTableRegistry::ShippedPath()
{
    return System::IO::Path::Combine(OrvexEngine::Application::get_streamingAssetsPath(), DataFolderName(),
                                     PlatformFolderName(), ShippedFileName());
}

String* DataTableRegistry::DecodeFieldText(String* text)
{
    // A text without the escape comes back as the same object, and null comes back as null.
    if (!text || text->IndexOf(EscapeText()) < 0)
        return text;
    return text->Replace(EscapeText(), PlainText());
}

String* DataTableRegistry::EncodeFieldText(String* text)
{
    if (!text || text->IndexOf(PlainText()) < 0)
        return text;
    return text->Replace(PlainText(), EscapeText());
}

String* DataTableRegistry::StripKeyGuard(String* text)
{
    if (!text)
        return String::Empty();
    // The '#' is looked for first because the condition after it is JSON and may contain colons.
    // Both "boosts#{...}" and "boosts:1.4.0" give "boosts".
    int32_t at = text->IndexOf(u'#');
    if (at < 0)
        at = text->IndexOf(u':');
    return at < 0 ? text : text->Substring(0, at);
}

// Sources in order: the shipped copy if asked for; the saved copy unless it is to be skipped; the
// server; the saved copy after all, even when skipping was asked for; and last the shipped copy.
// The server is used only with an address, a connection and the optional feature off.
void DataTableRegistry::StartUpdate(String* url, bool useShippedCopy, bool skipSavedCopy, StartHandler* onStart,
                                    ProgressHandler* onProgressHandler, LoadedHandler* onLoadedHandler)
{
    dataUrl = url ? url : String::Empty();
    onDownloadStart = onStart;
    onProgress = onProgressHandler;
    onLoaded = onLoadedHandler;
    // Both flags are cleared for every start, since a value left from an earlier load would send
    // ProcessText down the wrong fallback.
    loadedFromServer = false;
    loadedFromBundle = false;
    const bool savedCopyExists = FileUtil::FileExists(PersistentPath());
    if (useShippedCopy)
        StartCoroutine(ShippedCopyRoutine(this));
    else if (!skipSavedCopy && savedCopyExists)
        StartCoroutine(SavedCopyRoutine(this));
    // No address is no download (a start that names no server).
    else if (dataUrl->Length() > 0 && Dravik::ReachabilityMonitor::IsInternetReachable() &&
             !GameDataManager::IsOptionalFeatureEnabled())
        StartCoroutine(DownloadRoutine(this, false));
    else if (savedCopyExists)
        StartCoroutine(SavedCopyRoutine(this));
    else
        StartCoroutine(ShippedCopyRoutine(this));
}

void DataTableRegistry::ReportProgress(float value)
{
    if (onProgress)
        onProgress->Invoke(value);
}

IEnumerator* DataTableRegistry::DownloadRoutine(DataTableRegistry* self, bool shippedCopy)
{
    String* address = shippedCopy ? ShippedPath() : self->dataUrl;
    if (!shippedCopy && self->onDownloadStart)
        self->onDownloadStart->Invoke();
    auto* request = zelkor::New<OrvexEngine::WWW>(address);
    float elapsed = 0.0f;
    while (!request->get_isDone())
    {
        // Unscaled time keeps counting while the game's time scale is zero.
        elapsed += OrvexEngine::Time::get_unscaledDeltaTime();
        // The reported value cannot run ahead of the clock: a download 0.9 done after 0.2 seconds
        // reports 0.2.
        if (!shippedCopy)
            self->ReportProgress(std::min(request->get_progress(), elapsed));
        co_yield nullptr;
    }
    String* error = request->get_error();
    if (error && error->Length() > 0)
    {
        DravikLog::LogError(logTag, ZSTR("The data text did not download: {0}"), error);
        if (FileUtil::FileExists(PersistentPath()))
        {
            // The saved copy's routine is stepped inside this one and its yielded values are
            // passed on, so the engine still honours its wait. loadedFromServer is still false
            // here, so ProcessText treats the text as a saved copy.
            IEnumerator* saved = SavedCopyRoutine(self);
            while (saved->MoveNext())
                co_yield saved->get_Current();
        }
        else
            self->StartCoroutine(ShippedCopyRoutine(self));
        request->Dispose();
        co_return;
    }
    // A download that finishes early keeps reporting progress until kMinimumProgressSeconds have
    // passed. The last value is capped at exactly that number.
    if (!shippedCopy)
        while (elapsed < kMinimumProgressSeconds)
        {
            co_yield nullptr;
            elapsed += OrvexEngine::Time::get_unscaledDeltaTime();
            self->ReportProgress(std::min(elapsed, kMinimumProgressSeconds));
        }
    // The text is taken out before the request is disposed, and the source flag is set before
    // ProcessText reads it.
    self->dataText = request->GetText();
    if (shippedCopy)
        self->loadedFromBundle = true;
    else
        self->loadedFromServer = true;
    self->ProcessText();
    request->Dispose();
}

IEnumerator* DataTableRegistry::SavedCopyRoutine(DataTableRegistry* self)
{
    return CopyRoutine(self, PersistentPath(), false);
}

IEnumerator* DataTableRegistry::ShippedCopyRoutine(DataTableRegistry* self)
{
    return CopyRoutine(self, ShippedPath(), true);
}

// The saved and the shipped copy load alike; only the file and the mark of a
// shipped load differ.
IEnumerator* DataTableRegistry::CopyRoutine(DataTableRegistry* self, String* path, bool shipped)
{
    String* text = nullptr;
    const FileResult read = FileUtil::ReadFile(path, text);
    self->dataText = text;
    // The file is read before this wait, but success and failure are both handled after it.
    co_yield zelkor::New<OrvexEngine::WaitForSeconds>(kFileLoadDelay);
    if (read != FileResult::Ok)
    {
        self->dataText = String::Empty();
        ErrorPopup::ShowNoticeForCode(kCopyUnreadable);
        co_return;
    }
    // A saved copy sets neither flag, which is how ProcessText recognises it.
    if (shipped)
        self->loadedFromBundle = true;
    self->ProcessText();
}

FileResult DataTableRegistry::WriteSavedCopy(String* text)
{
    // Written beside the copy and moved over it: a failed or cut-short write
    // never leaves a half copy in its place.
    String* temporary = TemporaryPath();
    const FileResult written = FileUtil::WriteFile(temporary, text);
    if (written != FileResult::Ok)
    {
        FileUtil::DeleteFile(temporary);
        return written;
    }
    // The destination comes first, then the source.
    const FileResult moved = FileUtil::MoveFile(PersistentPath(), temporary);
    if (moved != FileResult::Ok)
        FileUtil::DeleteFile(temporary);
    // The failing step's own result is handed back, so ProcessText can tell full storage from
    // other write errors.
    return moved;
}

// Finishes a load or picks the next source. Rejected server text leads to the saved copy, or to
// the shipped one if none is saved; a rejected saved copy leads to the shipped one; a rejected
// shipped copy ends the chain with a notice.
void DataTableRegistry::ProcessText()
{
    if (LoadTextIntoTables())
    {
        // Only server text is written, as the other sources already are files on the device.
        if (loadedFromServer)
        {
            const FileResult written = WriteSavedCopy(dataText);
            if (written == FileResult::StorageFull)
                ErrorPopup::ShowNoticeForCode(kSavedCopyStorageFull);
            else if (written != FileResult::Ok)
                ErrorPopup::ShowNoticeForCode(kSavedCopyWriteFailed);
        }
        // The tables hold the new data even when the copy was not saved, so
        // the load is finished either way.
        if (onLoaded)
            onLoaded->Invoke();
        // Comes after onLoaded, so the handler can still read the data text and the registered
        // tables.
        ResetState();
        return;
    }
    // Must come before ResetState, which empties dataText.
    FileUtil::WriteFile(RejectedPath(), dataText);
    // The rejected text's rows must not stay in the tables the fallback loads into.
    ResetState();
    if (loadedFromServer)
    {
        ErrorPopup::ShowForCode(kDownloadRejected);
        // Without this, a saved copy that is rejected next would be taken for server text again
        // and the same copy would be retried without end.
        loadedFromServer = false;
        if (FileUtil::FileExists(PersistentPath()))
            StartCoroutine(SavedCopyRoutine(this));
        else
            StartCoroutine(ShippedCopyRoutine(this));
    }
    else if (loadedFromBundle)
        ErrorPopup::ShowNoticeForCode(kShippedCopyRejected);
    else
    {
        ErrorPopup::ShowForCode(kSavedCopyRejected);
        StartCoroutine(ShippedCopyRoutine(this));
    }
}

void DataTableRegistry::ResetState()
{
    dataText = String::Empty();
    tables->Clear();
    tablesByKey->Clear();
}

// Applies one line of the form id;key;values, where the key may carry a guard after '#' or ':'. A
// row whose guard does not hold is skipped silently; a malformed one raises, is logged below, and
// the next line is read as usual.
void DataTableRegistry::ReadLine(String* rawLine, LoadState& state)
{
    String* line = DecodeFieldText(rawLine);
    if (line->Length() == 0 || line->StartsWith(CommentPrefix()))
        return;
    System::Array<String*>* fields = nullptr;
    try
    {
        // With at least one ';' the split gives two fields or more, so reading fields 0 and 1
        // below stays in range.
        if (line->IndexOf(u';') < 0)
            zelkor::Raise<System::FormatException>("the line has no ';'");
        fields = line->Split(u';');
        int32_t rowId = -1;
        // A failed TryParse may have overwritten rowId, so -1 is put back. The row is still
        // applied, just without a number.
        if (!System::Int32::TryParse((*fields)[0], rowId))
            rowId = -1;
        String* keyField = (*fields)[1];
        String* key = keyField;
        const int32_t hash = keyField->IndexOf(u'#');
        // Looked for only when there is no '#', because colons inside a JSON condition are not
        // version marks.
        const int32_t colon = hash < 0 ? keyField->IndexOf(u':') : -1;
        if (hash >= 0)
        {
            key = keyField->Substring(0, hash);
            Dravik::RowCondition* condition = Dravik::RowCondition::FromJson(keyField->Substring(hash + 1));
            if (!condition)
                zelkor::Raise<System::FormatException>("the row's condition is no JSON object");
            if (!condition->IsValid() ||
                !condition->Evaluate(state.context, GameDataManager::GetSharedResource(),
                                     static_cast<int64_t>(Dravik::JsonDict::ToUnixSeconds(System::DateTime::get_Now())),
                                     nullptr))
                return;
        }
        else if (colon >= 0)
        {
            key = keyField->Substring(0, colon);
            auto* version = zelkor::New<Dravik::VersionNumber>();
            version->Parse(keyField->Substring(colon + 1));
            if (!version->IsValid())
                zelkor::Raise<System::FormatException>("the row's version does not read");
            // The version is a minimum: a row marked 1.4.0 is skipped in a 1.3.0 context and
            // applied from 1.4.0 on. Without a valid context the row is applied.
            if (state.context && state.context->IsValid() && state.context->IsLessThan(version))
                return;
        }
        DataTable* table = nullptr;
        // A key that no table claims is not an error, so the text may name tables this build does
        // not have.
        if (!tablesByKey->TryGetValue(key, table))
            return;
        if (!table->ParseRow(rowId, fields))
        {
            // Only the first code is kept, so one popup appears however many rows fail.
            if (state.errorCode == 0)
                state.errorCode = table->errorCode;
            return;
        }
        state.changed = true;
        // The mark only rises: rows 5, 3 and 8 leave it at 5, 5 and 8.
        if (state.save && rowId > state.save->HighestAppliedRowId)
            state.save->HighestAppliedRowId = rowId;
    }
    catch (const zelkor::Thrown<System::Exception>& failure)
    {
        System::Exception* exception = failure.Exception();
        DravikLog::LogError(logTag, ZSTR("A data line did not read ({0}): {1}"), JoinFields(fields, line),
                            exception ? exception->get_Message() : String::Empty());
    }
}

// Answers whether the text is usable, which decides between finishing and falling back in
// ProcessText. One applied row is enough; rows that failed are reported but do not reject the
// text.
bool DataTableRegistry::LoadTextIntoTables()
{
    try
    {
        GameDataTables::DataTablesBegin(this);
        LoadState state;
        state.save = GameDataManager::GetSaveData();
        state.context = GameDataManager::GetDataContext();
        // A null dataText is read as empty, which then fails for want of a row.
        String* text = dataText ? dataText : String::Empty();
        for (int32_t index = 0; index < text->Length();)
            ReadLine(NextLine(text, index), state);
        if (!state.changed)
        {
            DravikLog::LogError(logTag, ZSTR("The data text holds no row that reads"));
            return false;
        }
        // Reached only when a row was applied, so a text without usable rows neither finishes the
        // tables nor notifies anyone.
        GameDataTables::DataTablesFinish(this);
        if (state.errorCode != 0)
            ErrorPopup::ShowForCode(state.errorCode);
        GameDataTables::DataTablesNotify(state.changed);
        return true;
    }
    catch (const zelkor::Thrown<System::Exception>& failure)
    {
        // Errors within a line were already handled in ReadLine. What arrives here, such as a
        // failure while the tables begin or finish, rejects the whole text.
        System::Exception* exception = failure.Exception();
        DravikLog::LogError(logTag, ZSTR("The data text did not load: {0}"),
                            exception ? exception->get_Message() : String::Empty());
        return false;
    }
}

} // namespace Quenmoor
