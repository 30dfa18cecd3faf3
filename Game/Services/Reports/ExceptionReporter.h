#pragma once
// Unhandled script exceptions, kept as one small JSON file each below the
// persistent-data folder and handed to SendReport at the next start. The
// base reporter only stores; game code derives one that sends. A file is
// deleted only once its report was sent without a failure.
//
//   reporter = zelkor::New<GameReporter>();
//   reporter->Register();
//   reporter->SendStoredReports();
#include "Game/Services/Core/Json.h"
#include "Platform/ScriptRuntime/System/Delegate.h"

#include <cstdint>

namespace System
{
class UnhandledExceptionEventArgs;
}

namespace Dravik
{

class ExceptionReport final : public System::Object, public IJsonSerializable
{
    ZELKOR_CLASS(ExceptionReport, System::Object)

    void Ctor();
    // Reads the text (the JSON reader's failures come out of here).
    void Ctor(System::String* json);

    // Missing strings read as empty, a missing terminating flag as true; the
    // two collections stay as they are when their key is missing.
    bool FromDictionary(JsonObject* dictionary) override;
    JsonObject* ToDictionary() override;

    static System::String* IdKey() { return ZSTR("reportId"); }
    static System::String* TextKey() { return ZSTR("text"); }
    static System::String* MessageKey() { return ZSTR("message"); }
    static System::String* TerminatingKey() { return ZSTR("isTerminating"); }
    static System::String* StackKey() { return ZSTR("stackLines"); }
    static System::String* DataKey() { return ZSTR("extraData"); }

    System::String* reportId;
    System::String* text;
    System::String* message;
    bool isTerminating;
    System::Collections::Generic::List<System::String*>* stackLines;
    JsonObject* extraData;
    // Whether the game keeps a copy of its own (true unless the maker says
    // otherwise); not part of the file.
    bool keepCopy;
};

class ExceptionReporter : public System::Object
{
    ZELKOR_CLASS(ExceptionReporter, System::Object)

    using ReportList = System::Collections::Generic::List<ExceptionReport*>;

    // Report files larger than this are not read (and are removed): no report
    // this reporter writes comes near it.
    static constexpr int64_t kMaxReportFileBytes = 256 * 1024;

    virtual JsonObject* CreateExtraData();
    // Writes the report to the file named by its id, under a lock; an id that
    // is taken (or no plain file name) gets a fresh one first.
    virtual void StoreReport(ExceptionReport* report);
    // Nothing here. A raised exception counts as a failed send: the file stays.
    virtual void SendReport(ExceptionReport* report);

    void Register();
    // Takes the handler off again (tests; the game keeps it for the run).
    void Unregister();
    void OnUnhandledException(System::Object* sender, System::UnhandledExceptionEventArgs* args);

    // Each stored report to SendReport, oldest first; its file is deleted
    // when the send returned.
    void SendStoredReports();
    // The stored reports, oldest first; the files stay.
    ReportList* LoadStoredReports();

    static System::String* GetReportFolder();
    // "exception-" yyyyMMdd-HHmmss-fff ".json" of the local time; a second id
    // within one stamp adds "-1", "-2", ... before the suffix.
    static System::String* MakeReportId();
    static void ResetForTests();

    // The file name of a new report record: MakeReportId's form.
    static System::String* MakeReportName() { return MakeReportId(); }
    // Writes the record's JSON (UTF-8, no byte-order mark) to the report
    // folder under the record's file name, replacing a file of that name: a
    // temporary file renamed over it, so an interrupted write leaves no half
    // report. A record whose JSON is empty writes nothing and makes no
    // folder (false, no line); a name that is no plain file name or a file
    // system error is one error line and false. Nothing is thrown.
    static bool SaveReport(ExceptionReport* report);
    // The same for any record, under the given file name.
    static bool SaveRecord(IJsonSerializable* record, System::String* fileName);
    // A new, empty dictionary of text to object.
    static JsonObject* NewFieldDictionary();

    static void ParseStackTrace(System::String* trace, System::Collections::Generic::List<System::String*>*& lines);
    // Of a line "at <method> [<offset>] in <file>:<line>"; null for a
    // missing marker or an empty range, never an error.
    static System::String* ExtractMethod(System::String* line);
    // The file name of the location (the placeholder, or a text holding a
    // character paths forbid, as it stands).
    static System::String* ExtractFile(System::String* line);
    // What follows the last separator, when at least two characters do.
    static System::String* ExtractLine(System::String* line);
    // The stack-line rewrite's tests: the extractors with an empty part as null.
    static System::String* ParseStackMethod(System::String* line);
    static System::String* ParseStackFile(System::String* line);
    static System::String* ParseStackLineNumber(System::String* line) { return ExtractLine(line); }

    static System::String* LogTag() { return ZSTR("ExceptionReporter"); }
    static System::String* FolderName() { return ZSTR("ExceptionReports"); }
    static System::String* Separator() { return ZSTR(":"); }

private:
    // Reports with the files they came from; unreadable, oversized and
    // unparsable files are logged and skipped.
    void LoadStoredFiles(ReportList* reports, System::Collections::Generic::List<System::String*>* files);

    System::Delegate<void(System::Object*, System::UnhandledExceptionEventArgs*)>* m_Handler;
};

} // namespace Dravik
