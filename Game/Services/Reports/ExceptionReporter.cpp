/*
 * Turns unhandled exceptions into JSON files in a report folder and loads those files again later
 * for sending. Register hooks OnUnhandledException to the app domain; the handler fills an
 * ExceptionReport, shortens its stack trace through the Extract and Parse methods, and gives it to
 * StoreReport, which keeps existing files. SendStoredReports goes the other way: it reads the
 * folder, passes each report it could load to SendReport, and deletes a file once that call has
 * returned. A report id doubles as a file name, so ids are checked or made before a path is built
 * from them. Id state and file writes share one mutex, while loading and deleting run without it.
 */
#include "Game/Services/Reports/ExceptionReporter.h"

#include "Game/Services/Core/DravikLog.h"
#include "Game/Services/Core/JsonDict.h"
#include "Platform/ScriptRuntime/Core/Checked.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/System/AppDomain.h"
#include "Platform/ScriptRuntime/System/Boxed.h"
#include "Platform/ScriptRuntime/System/DateTime.h"
#include "Platform/ScriptRuntime/System/Exception.h"
#include "Platform/ScriptRuntime/System/IO/Path.h"
#include "ScriptingAPI/Core/Application.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <string>
#include <system_error>
#include <vector>

ZELKOR_REGISTER_CLASS(Dravik::ExceptionReport, "Dravik", "ExceptionReport", "Game")
{
    b.Implements<Dravik::IJsonSerializable>();
    ZELKOR_FIELD(reportId, Public);
    ZELKOR_FIELD(text, Public);
    ZELKOR_FIELD(message, Public);
    ZELKOR_FIELD(isTerminating, Public);
    ZELKOR_FIELD(stackLines, Public);
    ZELKOR_FIELD(extraData, Public);
    ZELKOR_FIELD(keepCopy, Public);
    b.Constructor<System::String*>();
    ZELKOR_METHOD(FromDictionary);
    ZELKOR_METHOD(ToDictionary);
}

ZELKOR_REGISTER_CLASS(Dravik::ExceptionReporter, "Dravik", "ExceptionReporter", "Game")
{
    ZELKOR_FIELD(m_Handler, Private);
    ZELKOR_METHOD(CreateExtraData);
    ZELKOR_METHOD(StoreReport);
    ZELKOR_METHOD(SendReport);
    ZELKOR_METHOD(Register);
    ZELKOR_METHOD(OnUnhandledException);
    ZELKOR_METHOD(SendStoredReports);
    ZELKOR_METHOD(LoadStoredReports);
    ZELKOR_METHOD(GetReportFolder);
    ZELKOR_METHOD(MakeReportId);
    ZELKOR_METHOD(MakeReportName);
    ZELKOR_METHOD(SaveReport);
    ZELKOR_METHOD(SaveRecord);
    ZELKOR_METHOD(NewFieldDictionary);
    ZELKOR_METHOD(ExtractMethod);
    ZELKOR_METHOD(ExtractFile);
    ZELKOR_METHOD(ExtractLine);
}

namespace Dravik
{

using System::String;
using StringList = System::Collections::Generic::List<String*>;
namespace fs = std::filesystem;

// ExceptionReport

void ExceptionReport::Ctor()
{
    // The lists and keepCopy get their defaults here, since FromDictionary replaces a list only
    // when its key can be read and does not touch keepCopy at all.
    Object::Ctor();
    stackLines = zelkor::New<StringList>();
    extraData = JsonObject::New();
    keepCopy = true;
}

void ExceptionReport::Ctor(String* json)
{
    // The defaults come first, so that JSON without a stack or data entry still leaves a report
    // with a usable list and dictionary.
    Ctor();
    Json::DeserializeInto(this, json);
}

bool ExceptionReport::FromDictionary(JsonObject* dictionary)
{
    // A null dictionary counts as success and leaves the fields as they were. Otherwise the
    // strings fall back to empty and isTerminating to true, while the two containers keep their
    // present value if theirs cannot be read.
    if (!dictionary)
        return true;
    reportId = JsonDict::GetString(dictionary, IdKey(), String::Empty());
    text = JsonDict::GetString(dictionary, TextKey(), String::Empty());
    message = JsonDict::GetString(dictionary, MessageKey(), String::Empty());
    isTerminating = JsonDict::GetBool(dictionary, TerminatingKey(), true);
    StringList* lines = nullptr;
    if (JsonDict::TryGetStringList(dictionary, StackKey(), lines))
        stackLines = lines;
    JsonObject* data = nullptr;
    if (JsonDict::TryGetDictionary(dictionary, DataKey(), data))
        extraData = data;
    return true;
}

JsonObject* ExceptionReport::ToDictionary()
{
    // keepCopy is left out, so it does not survive a round trip: a loaded report has the
    // constructor's true again. A key added here needs its counterpart in FromDictionary.
    JsonObject* dictionary = JsonObject::New();
    dictionary->Set(IdKey(), reportId);
    dictionary->Set(TextKey(), text);
    dictionary->Set(MessageKey(), message);
    dictionary->Set(TerminatingKey(), zelkor::Box(isTerminating));
    dictionary->Set(StackKey(), stackLines);
    dictionary->Set(DataKey(), extraData);
    return dictionary;
}

// ExceptionReporter

namespace
{

// Reports may arrive on several threads at once: ids and files are made
// under this one lock.
std::mutex& StoreMutex()
{
    // A function-local static is initialised on first use, and the language makes that
    // thread-safe. The mutex is not recursive: code that already holds it must call
    // MakeReportIdLocked, as MakeReportId would lock it a second time.
    static std::mutex s_Mutex;
    return s_Mutex;
}

// The last time stamp used and how many further ids were made from it. Read and written only with
// StoreMutex held.
struct IdState
{
    std::string lastStamp;
    int32_t sequence = 0;
};

IdState& Ids()
{
    static IdState s_State;
    return s_State;
}

// A report id names a file in the folder: nothing that leaves it.
bool IsPlainFileName(const std::string& name)
{
    // "." and ".." would name directories. A null character is refused because fopen receives the
    // path as a C string and would cut the name off there.
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\0') == std::string::npos;
}

// Puts the number before a ".json" ending so the file keeps its extension: "a.json" with 2 gives
// "a-2.json", "a" with 2 gives "a-2". Sequence 0 returns the id unchanged.
std::string IdWithSequence(const std::string& id, int32_t sequence)
{
    if (sequence == 0)
        return id;
    const std::string suffix = ".json";
    const bool suffixed =
        id.size() >= suffix.size() && id.compare(id.size() - suffix.size(), suffix.size(), suffix) == 0;
    const std::string stem = suffixed ? id.substr(0, id.size() - suffix.size()) : id;
    return stem + "-" + std::to_string(sequence) + (suffixed ? suffix : std::string());
}

// The caller must hold StoreMutex. The stamp goes down to milliseconds, so for two ids within the
// same millisecond with stamp S the results are "exception-S.json" and "exception-S-1.json". Only
// the latest stamp is remembered, so an id can come up again after the clock steps back or the
// program restarts; StoreReport settles that when it creates the file.
String* MakeReportIdLocked()
{
    const std::string stamp = System::DateTime::get_Now().ToString(ZSTR("yyyyMMdd-HHmmss-fff"))->ToUtf8();
    IdState& ids = Ids();
    if (stamp == ids.lastStamp)
        ++ids.sequence;
    else
    {
        ids.lastStamp = stamp;
        ids.sequence = 0;
    }
    return String::New(IdWithSequence("exception-" + stamp + ".json", ids.sequence).c_str());
}

// The whole file, or false when it cannot be read or is too large.
enum class ReadResult
{
    Ok,
    Unreadable,
    TooLarge,
};

// The caller treats the results differently: a file that is TooLarge gets deleted, an Unreadable
// one stays in the folder for another try.
ReadResult ReadWhole(const fs::path& path, std::string& text)
{
    std::error_code error;
    const uintmax_t size = fs::file_size(path, error);
    if (error)
        return ReadResult::Unreadable;
    // Checked before reading, so an oversized file is never pulled into memory. The second check
    // after the read covers a file that grew in between; that one counts as Unreadable and is
    // therefore kept.
    if (size > static_cast<uintmax_t>(ExceptionReporter::kMaxReportFileBytes))
        return ReadResult::TooLarge;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return ReadResult::Unreadable;
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (in.bad() || text.size() > static_cast<size_t>(ExceptionReporter::kMaxReportFileBytes))
        return ReadResult::Unreadable;
    return ReadResult::Ok;
}

void RemoveFile(const fs::path& path)
{
    std::error_code error;
    // Removing a file that is already gone sets no error, so only a real failure is logged.
    fs::remove(path, error);
    if (error)
        DravikLog::LogError(ExceptionReporter::LogTag(), ZSTR("Could not delete the report file {0}: {1}"),
                            String::New(path.filename().string().c_str()), String::New(error.message().c_str()));
}

} // namespace

JsonObject* ExceptionReporter::CreateExtraData()
{
    return JsonObject::New();
}

// Writes the report as a new file and never overwrites one. Serialising happens before the lock is
// taken, so other threads wait only for the id and the file work. Failures are logged and the
// method returns without telling its caller.
void ExceptionReporter::StoreReport(ExceptionReport* report)
{
    String* json = Json::SerializeObject(zelkor::NotNull(report));
    if (String::IsNullOrEmpty(json))
        return;
    const std::string folder = GetReportFolder()->ToUtf8();
    const std::string content = json->ToUtf8();

    std::lock_guard lock(StoreMutex());
    std::error_code error;
    fs::create_directories(folder, error);
    if (error)
    {
        DravikLog::LogError(LogTag(), ZSTR("Could not create the report folder: {0}"),
                            String::New(error.message().c_str()));
        return;
    }
    std::string id = report->reportId ? report->reportId->ToUtf8() : std::string();
    // The id becomes part of a path, so one that is empty or could point elsewhere is replaced by
    // a fresh one. The Locked variant is needed because the mutex is already held.
    if (!IsPlainFileName(id))
        id = MakeReportIdLocked()->ToUtf8();
    // A file of that name is an earlier report: keep it, take the next id.
    const std::string base = id;
    // Tries the base id first, then "-1", "-2" and so on up to "-999", which makes 1000 attempts
    // at most before the error below is logged.
    for (int32_t sequence = 1; sequence <= 1000; ++sequence)
    {
        const std::string path = folder + "/" + id;
        // The "x" makes fopen fail with EEXIST if the file exists. Testing and creating are thus
        // one step, and even another process cannot slip a file in between.
        if (FILE* file = std::fopen(path.c_str(), "wbx"))
        {
            const bool written = std::fwrite(content.data(), 1, content.size(), file) == content.size();
            // Buffered bytes may reach the disk only at fclose, so a full disk can show up there
            // first. Both results count, and a partial file is removed so that it is not loaded
            // later as a broken report.
            const bool closed = std::fclose(file) == 0;
            if (!written || !closed)
            {
                DravikLog::LogError(LogTag(), ZSTR("Could not write the report file {0}"), String::New(id.c_str()));
                std::remove(path.c_str());
                return;
            }
            if (id != base)
                report->reportId = String::New(id.c_str());
            return;
        }
        // Any other error, such as a missing permission, would most likely meet the next name as
        // well, so only a taken name leads to another attempt.
        if (errno != EEXIST)
            break;
        id = IdWithSequence(base, sequence);
    }
    DravikLog::LogError(LogTag(), ZSTR("Could not create the report file {0}"), String::New(id.c_str()));
}

void ExceptionReporter::SendReport(ExceptionReport*) {}

void ExceptionReporter::Register()
{
    System::AppDomain* domain = System::AppDomain::get_CurrentDomain();
    // A set m_Handler means already registered, so a second call adds no second handler and an
    // exception is not stored twice.
    if (!domain || m_Handler)
        return;
    m_Handler = System::UnhandledExceptionEventHandler::Bind<&ExceptionReporter::OnUnhandledException>(this);
    domain->add_UnhandledException(m_Handler);
}

void ExceptionReporter::Unregister()
{
    System::AppDomain* domain = System::AppDomain::get_CurrentDomain();
    if (domain && m_Handler)
        domain->remove_UnhandledException(m_Handler);
    // Cleared so that a later Register hooks up again.
    m_Handler = nullptr;
}

// Does nothing if the raised object is not a System::Exception.
void ExceptionReporter::OnUnhandledException(System::Object*, System::UnhandledExceptionEventArgs* args)
{
    auto* exception = args ? zelkor::As<System::Exception>(args->get_ExceptionObject()) : nullptr;
    if (!exception)
        return;
    String* fullText = exception->ToString();
    DravikLog::LogError(LogTag(), ZSTR("Unhandled exception: {0}"), fullText);
    DravikLog::LogError(LogTag(), ZSTR("Terminating: {0}"), args->get_IsTerminating());

    auto* report = zelkor::New<ExceptionReport>();
    // A trace is null when the exception was raised outside any script frame.
    String* trace = exception->get_StackTrace();
    ParseStackTrace(trace ? trace : String::Empty(), report->stackLines);
    report->message = exception->get_Message();
    report->isTerminating = args->get_IsTerminating();
    report->text = fullText;
    // MakeReportId takes and releases the mutex itself before StoreReport locks it again. Another
    // report may come in between, which is harmless because each has its own id by then.
    report->reportId = MakeReportId();
    report->extraData = CreateExtraData();
    StoreReport(report);
}

// Appends every report that loads to reports and, if files is given, its file name at the same
// index. Empty, oversized and undecodable files are deleted on the way; unreadable ones are logged
// and kept.
void ExceptionReporter::LoadStoredFiles(ReportList* reports, StringList* files)
{
    const fs::path folder(GetReportFolder()->ToUtf8());
    std::error_code error;
    // No folder simply means there is nothing to load, so this is not logged.
    if (!fs::is_directory(folder, error))
        return;
    // The paths are gathered before any file is handled, because the loop below deletes files and
    // it is unspecified whether a running directory iterator notices that. If the listing stops on
    // an error, the paths found so far are still loaded.
    std::vector<fs::path> paths;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
        if (it->is_regular_file(error))
            paths.push_back(it->path());
    if (error)
        DravikLog::LogError(LogTag(), ZSTR("Could not list the report folder: {0}"),
                            String::New(error.message().c_str()));
    // Ids are time stamps: by name is oldest first, and the same on every run.
    std::sort(paths.begin(), paths.end());

    for (const fs::path& path : paths)
    {
        String* name = String::New(path.filename().string().c_str());
        std::string content;
        switch (ReadWhole(path, content))
        {
        case ReadResult::Unreadable:
            DravikLog::LogError(LogTag(), ZSTR("Could not read the report file {0}"), name);
            continue;
        case ReadResult::TooLarge:
            DravikLog::LogError(LogTag(), ZSTR("The report file {0} is larger than {1} bytes; removed"), name,
                                kMaxReportFileBytes);
            RemoveFile(path);
            continue;
        case ReadResult::Ok:
            break;
        }
        String* text = String::New(std::string_view(content));
        if (String::IsNullOrEmpty(text))
        {
            RemoveFile(path);
            continue;
        }
        ExceptionReport* report = nullptr;
        try
        {
            report = zelkor::New<ExceptionReport>(text);
        }
        catch (const zelkor::Thrown<System::Exception>& raised)
        {
            // It will never read: drop it rather than meet it at every start.
            DravikLog::LogError(LogTag(), ZSTR("The report file {0} does not read: {1}"), name,
                                raised.Exception()->get_Message());
            RemoveFile(path);
            continue;
        }
        reports->Add(report);
        // The file name is recorded separately because the id inside the JSON can differ from it:
        // StoreReport serialises the report before it may move to a numbered name.
        if (files)
            files->Add(name);
    }
}

ExceptionReporter::ReportList* ExceptionReporter::LoadStoredReports()
{
    auto* reports = zelkor::New<ReportList>();
    LoadStoredFiles(reports, nullptr);
    return reports;
}

void ExceptionReporter::SendStoredReports()
{
    auto* reports = zelkor::New<ReportList>();
    auto* files = zelkor::New<StringList>();
    LoadStoredFiles(reports, files);
    const fs::path folder(GetReportFolder()->ToUtf8());
    for (int32_t i = 0; i < reports->get_Count(); ++i)
    {
        try
        {
            SendReport(reports->get_Item(i));
        }
        catch (const zelkor::Thrown<System::Exception>& raised)
        {
            DravikLog::LogError(LogTag(), ZSTR("Sending the report {0} failed, kept for the next start: {1}"),
                                files->get_Item(i), raised.Exception()->get_Message());
            // Skips the removal below, so the file is still there for the next call.
            continue;
        }
        RemoveFile(folder / files->get_Item(i)->ToUtf8());
    }
}

String* ExceptionReporter::GetReportFolder()
{
    return System::IO::Path::Combine(OrvexEngine::Application::get_persistentDataPath(), FolderName());
}

String* ExceptionReporter::MakeReportId()
{
    std::lock_guard lock(StoreMutex());
    return MakeReportIdLocked();
}

JsonObject* ExceptionReporter::NewFieldDictionary()
{
    return JsonObject::New();
}

bool ExceptionReporter::SaveReport(ExceptionReport* report)
{
    return SaveRecord(zelkor::NotNull(report), report->reportId);
}

// Unlike StoreReport, this replaces an existing file of the same name. It returns false, after
// logging, for a bad name or a failed write, and false without a log entry when the record
// serialises to nothing.
bool ExceptionReporter::SaveRecord(IJsonSerializable* record, String* fileName)
{
    String* json = Json::SerializeObject(zelkor::NotNull(record));
    if (String::IsNullOrEmpty(json))
        return false;
    const std::string name = fileName ? fileName->ToUtf8() : std::string();
    if (!IsPlainFileName(name))
    {
        DravikLog::LogError(LogTag(), ZSTR("A report file name is no plain file name: {0}"), fileName);
        return false;
    }
    const fs::path folder(GetReportFolder()->ToUtf8());
    const std::string content = json->ToUtf8();

    std::lock_guard lock(StoreMutex());
    std::error_code error;
    fs::create_directories(folder, error);
    const fs::path path = folder / name;
    // The content goes to a temporary file in the same folder and is then renamed over the target.
    // A write that fails halfway leaves the earlier file intact, and sharing the folder keeps the
    // rename within one file system.
    const fs::path temporary = folder / ("." + name + ".tmp");
    bool written = false;
    if (!error)
    {
        if (FILE* file = std::fopen(temporary.c_str(), "wb"))
        {
            written = std::fwrite(content.data(), 1, content.size(), file) == content.size();
            // fclose stands first so that the file is closed even when the write has failed.
            written = std::fclose(file) == 0 && written;
        }
        if (written)
            fs::rename(temporary, path, error);
    }
    if (!written || error)
    {
        std::error_code ignored;
        fs::remove(temporary, ignored);
        DravikLog::LogError(LogTag(), ZSTR("Could not save the report file {0}: {1}"), fileName,
                            String::New(error ? error.message().c_str() : std::strerror(errno)));
        return false;
    }
    return true;
}

void ExceptionReporter::ResetForTests()
{
    std::lock_guard lock(StoreMutex());
    // Forgets the last stamp, so the next id carries no number. Stored files and a registered
    // handler are untouched.
    Ids() = IdState();
}

// Stack lines

namespace
{
String* Opening()
{
    return ZSTR("at ");
}
String* Closing()
{
    return ZSTR(" [");
}
String* Location()
{
    return ZSTR("] in ");
}
String* PlaceholderFile()
{
    return ZSTR("<filename unknown>");
}
} // namespace

// Replaces lines with a new list holding one entry per line of the trace. A line that yields
// method, file and number is shortened to those three, joined by Separator(); any other line, even
// an empty one, is kept as it is, so no information is lost. A null trace raises, which is why
// OnUnhandledException passes an empty string instead.
void ExceptionReporter::ParseStackTrace(String* trace, StringList*& lines)
{
    lines = zelkor::New<StringList>();
    if (!trace)
        zelkor::Raise<System::ArgumentNullException>("trace");
    System::Array<String*>* parts = trace->Split(u'\n');
    for (int32_t i = 0; i < parts->Length(); ++i)
    {
        String* line = (*parts)[i];
        if (!String::IsNullOrEmpty(line))
        {
            String* method = ParseStackMethod(line);
            String* file = ParseStackFile(line);
            String* number = ParseStackLineNumber(line);
            if (method && file && number)
                line = String::Concat(method, Separator(), file, Separator(), number);
        }
        lines->Add(line);
    }
}

// Returns the text between the first "at " and the last " [", or null if either is missing or
// nothing lies between. For "at A.B () [0x1] in ..." the opening is at 0, start is 3 and closing
// is 9, giving "A.B ()".
String* ExceptionReporter::ExtractMethod(String* line)
{
    if (String::IsNullOrEmpty(line))
        return nullptr;
    const int32_t opening = line->IndexOf(Opening());
    if (opening < 0)
        return nullptr;
    const int32_t closing = line->LastIndexOf(Closing());
    if (closing < 0)
        return nullptr;
    const int32_t start = opening + Opening()->get_Length();
    if (start >= closing)
        return nullptr;
    return line->Substring(start, closing - start)->Trim();
}

String* ExceptionReporter::ExtractFile(String* line)
{
    if (String::IsNullOrEmpty(line))
        return nullptr;
    const int32_t location = line->LastIndexOf(Location());
    if (location < 0)
        return nullptr;
    // The search starts at the location mark, so a separator earlier in the line, within the
    // method part, is not taken for the end of the file name.
    const int32_t end = line->IndexOf(Separator(), location);
    if (end < 0)
        return nullptr;
    const int32_t start = location + Location()->get_Length();
    if (start >= end)
        return nullptr;
    String* file = line->Substring(start, end - start)->Trim();
    // The placeholder and paths with invalid characters are returned whole, without passing
    // through GetFileName. Only an ordinary path is cut down to its last part, so "/src/C.cs"
    // becomes "C.cs".
    if (String::Equals(file, PlaceholderFile()))
        return file;
    System::Array<char16_t>* invalid = System::IO::Path::GetInvalidPathChars();
    if (file->IndexOfAny(std::u16string_view(invalid->Data(), static_cast<size_t>(invalid->Length()))) >= 0)
        return file;
    return System::IO::Path::GetFileName(file);
}

String* ExceptionReporter::ExtractLine(String* line)
{
    if (String::IsNullOrEmpty(line))
        return nullptr;
    const int32_t separator = line->LastIndexOf(Separator());
    if (separator < 0)
        return nullptr;
    // At least two characters after the one at the separator's position.
    if (separator + 1 >= line->get_Length() - 1)
        return nullptr;
    return line->Substring(separator + 1)->Trim();
}

namespace
{
// Trimming can leave an empty string. Turning it into null lets ParseStackTrace use one null test
// for both a missing and a blank part.
String* NullWhenEmpty(String* text)
{
    return text && text->get_Length() == 0 ? nullptr : text;
}
} // namespace

String* ExceptionReporter::ParseStackMethod(String* line)
{
    return NullWhenEmpty(ExtractMethod(line));
}

String* ExceptionReporter::ParseStackFile(String* line)
{
    return NullWhenEmpty(ExtractFile(line));
}

} // namespace Dravik
