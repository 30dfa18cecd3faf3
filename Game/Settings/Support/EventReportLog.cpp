/*
 * Keeps exception reports on disk and passes them on to analytics. StoreReport lets the base class
 * store first, then writes marked reports as JSON into the report folder after pruning the oldest
 * files there. SendReport goes through ForwardReport, which shortens the texts and logs one event.
 * File errors are logged, not thrown, so a failing disk does not raise a second error while one is
 * being reported.
 */
#include "Game/Settings/Support/EventReportLog.h"

#include "Game/Data/Manager/CatalogueEntry.h"
#include "Game/Data/Manager/GameDataManager.h"
#include "Game/Services/Core/DravikLog.h"
#include "Game/Settings/Quality/DeviceSettings.h"
#include "Game/Settings/Support/ComponentBase.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/System/IO/Path.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <tuple>
#include <vector>

ZELKOR_REGISTER_CLASS(Quenmoor::EventReportLog, "", "EventReportLog", "Game")
{
    b.Sealed();
    ZELKOR_METHOD(ForwardReport);
}

namespace Quenmoor
{

using Dravik::ExceptionReport;
using Dravik::JsonObject;
using System::String;
namespace fs = std::filesystem;

EventReportLog* EventReportLog::instance = nullptr;

namespace
{

String* ReportLogTag()
{
    return ZSTR("EventReportLog");
}

// The name is joined to the folder path, so a slash or a dot name would lead to another place than
// a file directly in the report folder.
bool IsPlainFileName(const std::string& name)
{
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\0') == std::string::npos;
}

bool AllDigits(const std::string& text, size_t at, size_t count)
{
    // Checked before any character is read, so a name that ends too early is simply no match.
    if (at + count > text.size())
        return false;
    for (size_t i = at; i < at + count; ++i)
        if (text[i] < '0' || text[i] > '9')
            return false;
    return true;
}

// A report's age: the time stamp in its name (yyyyMMdd-HHmmss-fff, so text
// order is time order; none sorts first), then the modification time, then
// the sequence number of a second report within one stamp ("-1", ...).
struct ReportAge
{
    std::string stamp;
    fs::file_time_type modified;
    int64_t sequence = 0;
    fs::path path;

    // The path comes last, so files equal in all else still have a fixed order.
    bool operator<(const ReportAge& other) const
    {
        return std::tie(stamp, modified, sequence, path) <
               std::tie(other.stamp, other.modified, other.sequence, other.path);
    }
};

ReportAge AgeOf(const fs::path& path)
{
    ReportAge age;
    age.path = path;
    std::error_code error;
    age.modified = fs::last_write_time(path, error);
    // A file whose time cannot be read counts as the oldest among those with the same stamp.
    if (error)
        age.modified = fs::file_time_type::min();
    const std::string name = path.filename().string();
    // 8 digits, a dash, 6 digits, a dash and 3 digits make 19, which puts the dashes at offsets 8
    // and 15. The first match in the name is used.
    constexpr size_t kStampLength = 19;
    for (size_t at = 0; at + kStampLength <= name.size(); ++at)
        if (AllDigits(name, at, 8) && name[at + 8] == '-' && AllDigits(name, at + 9, 6) && name[at + 15] == '-' &&
            AllDigits(name, at + 16, 3))
        {
            age.stamp = name.substr(at, kStampLength);
            size_t next = at + kStampLength;
            if (next < name.size() && name[next] == '-')
                for (++next; next < name.size() && name[next] >= '0' && name[next] <= '9' && age.sequence < 1000000;
                     ++next)
                    age.sequence = age.sequence * 10 + (name[next] - '0');
            break;
        }
    return age;
}

// The plain files of the folder (a link is listed as itself, never followed).
std::vector<fs::path> FilesOf(const fs::path& folder)
{
    std::vector<fs::path> files;
    std::error_code error;
    if (!fs::is_directory(folder, error))
        return files;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
    {
        const fs::file_status status = it->symlink_status(error);
        // An entry whose status cannot be read is skipped alone, since increment sets error anew;
        // a failing increment ends the listing with what was found so far.
        if (!error && !fs::is_directory(status))
            files.push_back(it->path());
    }
    return files;
}

} // namespace

EventReportLog* EventReportLog::GetInstance()
{
    if (!instance)
        instance = zelkor::New<EventReportLog>();
    return instance;
}

String* EventReportLog::ReportFolder()
{
    return System::IO::Path::Combine(DeviceSettings::GetPersistentDataPath(), FolderName());
}

EventReportLog::StringList* EventReportLog::ListReportFiles()
{
    auto* list = StringList::New();
    std::vector<fs::path> files = FilesOf(fs::path(ReportFolder()->ToUtf8()));
    // Directory order is unspecified, so the paths are sorted to give a steady list. This is text
    // order, not the age order PruneOldest uses.
    std::sort(files.begin(), files.end());
    for (const fs::path& file : files)
        list->Add(String::New(file.string().c_str()));
    return list;
}

String* EventReportLog::Truncate(String* text)
{
    if (String::IsNullOrEmpty(text) || text->Length() <= kMaxParameterLength)
        return text;
    int32_t length = kMaxParameterLength;
    // Never keep half of a surrogate pair.
    const char16_t last = (*text)[length - 1];
    // This range holds the first halves of pairs. If the unit at index 254 is one, its partner at
    // 255 would be cut off, so 254 units are kept instead of 255.
    if (last >= 0xD800 && last <= 0xDBFF)
        --length;
    return text->Substring(0, length);
}

// Counts every file in the folder, whatever its name. With 6 files and keep at 4 the surplus is 2,
// and the two oldest go. A file that cannot be deleted is logged and the rest still follow, so
// more than keep may remain.
void EventReportLog::PruneOldest(int32_t keep)
{
    std::vector<ReportAge> ages;
    for (const fs::path& file : FilesOf(fs::path(ReportFolder()->ToUtf8())))
        ages.push_back(AgeOf(file));
    if (static_cast<int32_t>(ages.size()) <= keep)
        return;
    std::sort(ages.begin(), ages.end());
    const size_t surplus = ages.size() - static_cast<size_t>(keep);
    for (size_t i = 0; i < surplus; ++i)
    {
        std::error_code error;
        fs::remove(ages[i].path, error);
        if (error)
            Dravik::DravikLog::LogError(ReportLogTag(), ZSTR("Could not delete the report {0}: {1}"),
                                        String::New(ages[i].path.filename().string().c_str()),
                                        String::New(error.message().c_str()));
    }
}

void EventReportLog::StoreReport(ExceptionReport* report)
{
    ExceptionReporter::StoreReport(report);
    if (!report->keepCopy)
        return;
    // Changed on the report itself before it is serialized, so the id inside the JSON and the
    // file's name agree: "abc" becomes "event-abc" in both.
    report->reportId = String::Concat(FilePrefix(), report->reportId);
    String* json = Dravik::Json::SerializeObject(report);
    if (String::IsNullOrEmpty(json))
        return;
    const std::string name = report->reportId->ToUtf8();
    if (!IsPlainFileName(name))
    {
        Dravik::DravikLog::LogError(ReportLogTag(), ZSTR("The report name {0} is no file name"), report->reportId);
        return;
    }
    const fs::path folder(ReportFolder()->ToUtf8());
    std::error_code error;
    fs::create_directories(folder, error);
    if (error)
    {
        Dravik::DravikLog::LogError(ReportLogTag(), ZSTR("Could not create the report folder: {0}"),
                                    String::New(error.message().c_str()));
        return;
    }
    // Down to 4, so that the new file makes 5. The checks above come first so that a bad name or a
    // missing folder costs no older report.
    PruneOldest(kMaxKeptReports - 1);
    const std::string content = json->ToUtf8();
    std::ofstream out(folder / name, std::ios::binary | std::ios::trunc);
    out.write(content.data(), static_cast<std::streamsize>(content.size()));
    out.close();
    // Tested after close, because buffered data may only fail when it is flushed; the same test
    // also catches a failed open or write.
    if (!out)
        Dravik::DravikLog::LogError(ReportLogTag(), ZSTR("Could not write the report {0}"), report->reportId);
}

void EventReportLog::SendReport(ExceptionReport* report)
{
    ForwardReport(report);
}

// A report with 14 stack lines gives "line0" to "line10" and the message, 12 entries in all.
// Without stack lines only the message is set.
EventReportLog::Parameters* EventReportLog::BuildParameters(ExceptionReport* report)
{
    auto* parameters = Parameters::New();
    if (StringList* lines = report->stackLines)
        for (int32_t i = 0; i < lines->get_Count() && i < kMaxForwardedLines; ++i)
            parameters->Set(String::Concat(LinePrefix(), String::New(std::to_string(i).c_str())),
                            Truncate(lines->get_Item(i)));
    parameters->Set(MessageParameter(), Truncate(report->message));
    return parameters;
}

bool EventReportLog::ForwardReport(ExceptionReport* report)
{
    if (!report)
        return false;
    Parameters* parameters = BuildParameters(report);
    GameAnalytics::LogEvent(report->isTerminating ? TerminatingEvent() : HandledEvent(), parameters);
    // True means the event was handed over, not that it arrived.
    return true;
}

JsonObject* EventReportLog::CreateExtraData()
{
    JsonObject* data = JsonObject::New();
    // Without a data manager the object has no keys at all; with one, a missing version or user is
    // present as an empty string.
    if (!GameDataManager::GetInstance())
        return data;
    Dravik::VersionNumber* version = GameDataManager::GetDataContext();
    data->Set(VersionParameter(), version ? version->ToString() : String::Empty());
    data->Set(SupportParameter(), GameDataManager::GetSupportValue());
    PlayerProfile* profile = GameDataManager::GetLocalProfile();
    String* userId = profile ? profile->GetUserId() : nullptr;
    data->Set(UserParameter(), userId ? userId : String::Empty());
    return data;
}

} // namespace Quenmoor
