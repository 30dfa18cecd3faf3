#pragma once
// DataTableRegistry: owns the game's data tables and keeps them current. It
// registers the fifteen table types under the file keys each declares and
// loads one combined data text into them, from a download, the copy saved
// from the last good download, or the copy shipped with the application. A
// download that reads is saved (written beside the copy, then moved over
// it, so a failed write leaves the last good copy); one that does not is
// kept as the rejected copy and the saved or shipped copy loads instead.
//
// The text: one row per line, "id;key[#condition|:version];fields...".
// Empty lines and lines starting with "//" are skipped; "\n" in a line
// stands for a line break in its fields.
#include "Game/Services/Core/FileUtil.h"

#include "Platform/ScriptRuntime/System/Collections/Dictionary.h"
#include "Platform/ScriptRuntime/System/Collections/List.h"
#include "Platform/ScriptRuntime/System/Delegate.h"
#include "ScriptingAPI/Core/Behaviour.h"

namespace System::Collections
{
class IEnumerator;
}

namespace Quenmoor
{

class DataTable;

class DataTableRegistry : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(DataTableRegistry, OrvexEngine::ZelkorBehaviour)

    using TableList = System::Collections::Generic::List<DataTable*>;
    using TableMap = System::Collections::Generic::Dictionary<System::String*, DataTable*>;
    using StartHandler = System::Delegate<void()>;
    using ProgressHandler = System::Delegate<void(float)>;
    using LoadedHandler = System::Delegate<void()>;

    static constexpr int32_t kKnownKeyCount = 9;
    // Error codes of the popups.
    static constexpr int32_t kSavedCopyStorageFull = 1001;
    static constexpr int32_t kSavedCopyWriteFailed = 1003;
    static constexpr int32_t kCopyUnreadable = 1004;
    static constexpr int32_t kShippedCopyRejected = 1103;
    static constexpr int32_t kDownloadRejected = 1104;
    static constexpr int32_t kSavedCopyRejected = 1105;
    // The file routines wait this long before they load.
    static constexpr float kFileLoadDelay = 0.33f;
    // A download's progress shows for at least this long.
    static constexpr float kMinimumProgressSeconds = 1.0f;

    void Ctor();

    void RegisterTables();
    // Adds the table and its non-empty keys; a key already taken keeps its
    // first table (an error line).
    void RegisterTable(DataTable* table);
    void StartUpdate(System::String* url, bool useShippedCopy, bool skipSavedCopy, StartHandler* onStart,
                     ProgressHandler* onProgressHandler, LoadedHandler* onLoadedHandler);
    // Loads dataText into the tables. False when the text failed as a whole
    // (nothing in it read as a row, or an error outside single lines).
    bool LoadTextIntoTables();

    bool HasText() { return dataText && dataText->Length() > 0; }
    System::String* DataText() { return dataText; }
    System::String* get_DataUrl() { return dataUrl; }
    void set_DataUrl(System::String* url) { dataUrl = url; }
    bool LoadedFromServer() { return loadedFromServer; }

    static System::String* PersistentPath();
    static System::String* RejectedPath();
    static System::String* ShippedPath();
    // Where a new saved copy is written before it replaces the old one.
    static System::String* TemporaryPath();
    static System::String* DecodeFieldText(System::String* text);
    static System::String* EncodeFieldText(System::String* text);
    static System::String* StripKeyGuard(System::String* text);

    static System::Collections::IEnumerator* DownloadRoutine(DataTableRegistry* self, bool shippedCopy);
    static System::Collections::IEnumerator* SavedCopyRoutine(DataTableRegistry* self);
    static System::Collections::IEnumerator* ShippedCopyRoutine(DataTableRegistry* self);
    static System::Collections::IEnumerator* CopyRoutine(DataTableRegistry* self, System::String* path, bool shipped);

    TableList* tables;
    TableMap* tablesByKey;
    System::String* dataText;
    System::String* dataUrl;
    bool loadedFromServer;
    bool loadedFromBundle;
    StartHandler* onDownloadStart;
    ProgressHandler* onProgress;
    LoadedHandler* onLoaded;
    System::Array<System::String*>* knownKeys;

    static System::String* logTag;

    static System::String* DataFolderName() { return ZSTR("GameData"); }
    static System::String* SavedFileName() { return ZSTR("data.txt"); }
    static System::String* RejectedFileName() { return ZSTR("data.rejected.txt"); }
    static System::String* TemporaryFileName() { return ZSTR("data.txt.part"); }
    static System::String* PlatformFolderName() { return ZSTR("iOS"); }
    static System::String* ShippedFileName() { return ZSTR("data.txt"); }
    static System::String* EscapeText() { return ZSTR("\\n"); }
    static System::String* PlainText() { return ZSTR("\n"); }
    static System::String* CommentPrefix() { return ZSTR("//"); }

private:
    // The phases of a load.
    struct LoadState;
    void ReadLine(System::String* line, LoadState& state);
    void ProcessText();
    void ResetState();
    Dravik::FileResult WriteSavedCopy(System::String* text);
    void ReportProgress(float value);
};

} // namespace Quenmoor
