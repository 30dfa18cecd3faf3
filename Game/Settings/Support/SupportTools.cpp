/*
 * Runs the support actions behind typed codes and keeps the backup and note files beside the save.
 * HandleScriptLine loads the code table from a configuration line if its device and schedule
 * conditions hold; TryCode later encodes the typed text, looks it up and runs the action found.
 * The table lives in the shared instance, so the script line must be handled on that same instance
 * and before a code can match. The support mail collects the files that the backup, note, report
 * and configuration code leave on disk.
 */
#include "Game/Settings/Support/SupportTools.h"

#include "Game/Data/Manager/GameDataManager.h"
#include "Game/Settings/Screens/ScreenManagerBase.h"
#include "Game/Data/Config/ConfigScriptRunner.h"
#include "ScriptingAPI/Core/SystemInfo.h"
#include "Game/Data/Manager/CatalogueEntry.h"
#include "Game/Services/Conditions/TargetingRequirement.h"
#include "Game/Services/Content/ContentManager.h"
#include "Game/Services/Core/DravikLog.h"
#include "Game/Services/Core/FileUtil.h"
#include "Game/Services/Core/Json.h"
#include "Game/Services/Core/JsonDict.h"
#include "Game/Services/Social/SocialSharing.h"
#include "Game/Settings/Session/GameRegistry.h"
#include "Game/Settings/Support/EventReportLog.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/System/DateTime.h"
#include "Platform/ScriptRuntime/System/Exception.h"
#include "Platform/ScriptRuntime/System/IO/Path.h"
#include "Platform/ScriptRuntime/System/Number.h"
#include "ScriptingAPI/Core/PlayerPrefs.h"

#include <filesystem>
#include <system_error>

ZELKOR_REGISTER_ENUM(Quenmoor::SupportAction, "", "SupportAction", "Game")
{
    using Quenmoor::SupportAction;
    b.Value("Mail", SupportAction::Mail);
    b.Value("MailB", SupportAction::MailB);
    b.Value("ClearCache", SupportAction::ClearCache);
    b.Value("MoveNextCheck", SupportAction::MoveNextCheck);
    b.Value("OpenDeveloper", SupportAction::OpenDeveloper);
}

ZELKOR_REGISTER_CLASS(Quenmoor::SupportTools, "", "SupportTools", "Game")
{
    using Quenmoor::SupportTools;
    b.Sealed();
    ZELKOR_FIELD(codeKeys, Public);
    ZELKOR_FIELD(codes, Public);
    ZELKOR_STATIC_FIELD(instance, Public);
}

namespace Quenmoor
{

using Dravik::DeviceRequirement;
using Dravik::FileResult;
using Dravik::FileUtil;
using Dravik::JsonDict;
using Dravik::JsonObject;
using Dravik::ScheduleCondition;
using System::String;
namespace fs = std::filesystem;

SupportTools* SupportTools::instance = nullptr;

void SupportTools::Ctor()
{
    Object::Ctor();
    // A key's position is its action number, so this order must match SupportAction and the cases
    // in HandleCode. Swapping two keys would make their codes run each other's action.
    codeKeys = System::Array<String*>::New(
        {ZSTR("supportMail"), ZSTR("supportMailB"), ZSTR("supportClearCache"), ZSTR("supportNextCheck"),
         ZSTR("supportDeveloper")});
    codes = System::Collections::Generic::Dictionary<String*, int32_t>::New();
}

SupportTools* SupportTools::GetInstance()
{
    // Created on first use with an empty table, so no code matches until FromDictionary has filled
    // it.
    if (!instance)
        instance = zelkor::New<SupportTools>();
    return instance;
}

bool SupportTools::TryCode(String* text)
{
    return GetInstance()->HandleCode(text);
}

String* SupportTools::GetCodeKey(int32_t index)
{
    SupportTools* tools = GetInstance();
    if (index >= 0 && index < tools->codeKeys->get_Length())
        return (*tools->codeKeys)[index];
    // Reached for an index outside the key list. A number that is no enum value either comes back
    // as text, so 7 gives "7".
    for (const auto& entry : zelkor::ClassOf<SupportAction>()->m_EnumValues)
        if (entry.m_Value == index)
            return String::New(entry.m_Name);
    return System::Int32::ToString(index);
}

// Turns the table round, from key and code to code and action number. The old codes go first, even
// for null. A missing or empty code makes the result false, but the other codes are still loaded.
bool SupportTools::FromDictionary(JsonObject* dictionary)
{
    codes->Clear();
    if (!dictionary)
        return false;
    bool all = true;
    for (int32_t i = 0; i < codeKeys->get_Length(); ++i)
    {
        String* code = JsonDict::GetString(dictionary, (*codeKeys)[i], nullptr);
        if (String::IsNullOrEmpty(code))
        {
            all = false;
            continue;
        }
        // The code is stored as it came and must therefore already be encoded. If two keys share a
        // code, the later one wins.
        codes->set_Item(code, i);
    }
    return all;
}

// The reverse of FromDictionary; the codes go out in their encoded form.
JsonObject* SupportTools::ToDictionary()
{
    JsonObject* dictionary = JsonObject::New();
    for (auto entry : *codes)
        dictionary->Set(GetCodeKey(entry.Value), entry.Key);
    return dictionary;
}

void SupportTools::ShowConfirmation(String* title, String* text)
{
    // Without a UI manager no message appears, but the caller's action has already been done.
    if (ScreenManagerBase* ui = GameRegistry::uiManager.Get())
        ui->ShowMessagePopup(title, text, ZSTR("OK"), nullptr, true);
}

// True means that the code was known, not that its action had a visible effect: the developer code
// returns true even when there is no UI manager to open the screen.
bool SupportTools::HandleCode(String* text)
{
    if (!text)
        return false;
    int32_t action = -1;
    // The typed text is encoded rather than the stored code decoded. The match is on text, so a
    // table entry must have exactly the form that Encode writes.
    if (!codes->TryGetValue(Encode(text), action))
        return false;
    switch (action)
    {
    case 2:
        Dravik::ContentManager::ClearCache();
        ShowConfirmation(ZSTR("Cache cleared"), ZSTR("Downloaded content will load again."));
        return true;
    case 3:
    {
        System::DateTime next = System::DateTime::get_Now().AddHours(25);
        // Stored as the decimal text of ToBinary, so a reader has to parse the number and turn it
        // back with FromBinary.
        OrvexEngine::PlayerPrefs::SetString(ConfigScriptRunner::NextCheckKey(),
                                            System::Int64::ToString(next.ToBinary()));
        OrvexEngine::PlayerPrefs::Save();
        ShowConfirmation(ZSTR("Next check moved"), ZSTR("The next check is in 25 hours."));
        return true;
    }
    case 4:
        if (ScreenManagerBase* ui = GameRegistry::uiManager.Get())
            ui->OpenScreen(DeveloperScreenName(), nullptr);
        return true;
    case 0:
    case 1:
        SendSupportMail();
        return true;
    default:
        return false;
    }
}

namespace
{
// Gives null for empty text, for JSON that cannot be read and for JSON that is not an object, so
// callers need just one check.
JsonObject* ReadObject(String* json)
{
    if (String::IsNullOrEmpty(json))
        return nullptr;
    try
    {
        return zelkor::As<JsonObject>(Dravik::Json::Deserialize(json));
    }
    catch (const zelkor::Thrown<System::Exception>&)
    {
        return nullptr;
    }
}
} // namespace

// False means a line with too few fields or a code table that is unreadable or incomplete. A line
// whose conditions cannot be read or do not hold is passed over with true, and the current codes
// stay.
bool SupportTools::HandleScriptLine(String* line)
{
    if (!line)
        return false;
    // The split knows nothing of JSON, so no semicolon may occur inside the fields. Encoded codes
    // are lists of integers and contain none.
    System::Array<String*>* fields = line->Split(u';');
    if (fields->get_Length() < 5)
        return false;
    JsonObject* requirementObject = ReadObject((*fields)[2]);
    JsonObject* windowObject = ReadObject((*fields)[3]);
    if (!requirementObject || !windowObject)
        return true;
    DeviceRequirement* requirement = zelkor::New<DeviceRequirement>();
    requirement->FromDictionary(requirementObject);
    if (!requirement->IsMet(GameDataManager::GetDataContext()))
        return true;
    auto* window = zelkor::New<ScheduleCondition>();
    window->FromDictionary(windowObject);
    if (!window->Evaluate(System::DateTime::get_Now()) || !GameDataManager::GetInstance())
        return true;
    JsonObject* table = ReadObject((*fields)[4]);
    // An unreadable table leaves the old codes in place, since FromDictionary is not reached. An
    // incomplete one has already replaced them when false is returned.
    return table && FromDictionary(table);
}

String* SupportTools::Encode(String* text)
{
    if (!text)
        return nullptr;
    String* key = Key();
    const int32_t n = key->get_Length();
    auto* values = zelkor::New<Dravik::JsonList>(text->get_Length());
    // The key repeats along the text: with a key of n characters, character n is combined with
    // key[0] again. Changing the key makes every code encoded with the old one stop matching.
    for (int32_t i = 0; i < text->get_Length(); ++i)
        values->Add(zelkor::Box<int32_t>(static_cast<int32_t>((*text)[i]) ^ static_cast<int32_t>((*key)[i % n])));
    return Dravik::Json::SerializeList(values, false);
}

String* SupportTools::Decode(String* encoded)
{
    Dravik::JsonList* values = Dravik::Json::DeserializeIntList(encoded);
    if (!values)
        return nullptr;
    String* key = Key();
    const int32_t n = key->get_Length();
    std::u16string decoded;
    for (int32_t i = 0; i < values->get_Count(); ++i)
    {
        int32_t value = zelkor::Unbox<int32_t>(values->get_Item(i));
        // The same XOR with the same key character undoes Encode, so both loops must step through
        // the key alike.
        decoded.push_back(static_cast<char16_t>(value ^ static_cast<int32_t>((*key)[i % n])));
    }
    return String::FromUtf16(decoded);
}

// Swaps the save's extension for the suffix and ".txt" in the same folder: "data/save.dat" with
// "_backup" gives "data/save_backup.txt". Without a folder the bare file name is returned.
String* SupportTools::DerivedPath(String* savePath, const char* suffix)
{
    String* folder = System::IO::Path::GetDirectoryName(savePath);
    String* name = System::IO::Path::GetFileNameWithoutExtension(savePath);
    String* file = String::Concat(name, String::New(suffix), ZSTR(".txt"));
    return folder ? System::IO::Path::Combine(folder, file) : file;
}

String* SupportTools::BackupPath(String* savePath)
{
    return DerivedPath(savePath, "_backup");
}

String* SupportTools::NoteAPath(String* savePath)
{
    return DerivedPath(savePath, "_noteA");
}

String* SupportTools::NoteBPath(String* savePath)
{
    return DerivedPath(savePath, "_noteB");
}

void SupportTools::BackupSave()
{
    GameDataManager* manager = GameDataManager::GetInstance();
    if (!manager)
        return;
    String* save = manager->GetSaveFilePath();
    String* backup = BackupPath(save);
    if (!FileUtil::FileExists(save))
        return;
    if (FileUtil::FileExists(backup))
    {
        std::error_code error;
        auto saveTime = fs::last_write_time(fs::path(save->ToUtf8()), error);
        auto backupTime = fs::last_write_time(fs::path(backup->ToUtf8()), error);
        // A backup newer than the save already holds its current state. Equal times do not count
        // as newer, so the copy is made again.
        if (!error && backupTime > saveTime)
            return;
    }
    // A failed copy must not cost the old backup: copy beside it, then move.
    String* temporary = String::Concat(backup, ZSTR(".tmp"));
    // Target first, source second, here and in MoveFile below.
    if (FileUtil::CopyFile(temporary, save) != FileResult::Ok)
    {
        // Removes what a broken copy may have left behind.
        FileUtil::DeleteFile(temporary);
        return;
    }
    if (FileUtil::MoveFile(backup, temporary) != FileResult::Ok)
        FileUtil::DeleteFile(temporary);
}

void SupportTools::WriteNoteA(String* message)
{
    WriteNote(message, "_noteA");
}

void SupportTools::WriteNoteB(String* message)
{
    WriteNote(message, "_noteB");
}

void SupportTools::WriteNote(String* message, const char* suffix)
{
    GameDataManager* manager = GameDataManager::GetInstance();
    if (String::IsNullOrEmpty(message) || !manager)
        return;
    System::DateTime now = System::DateTime::get_Now();
    // The numbers are padded with zeros, so 7:09 is written as 07:09.
    String* line = String::Format(ZSTR("{0:D4}-{1:D2}-{2:D2} | {3:D2}:{4:D2} {5}"), now.get_Year(), now.get_Month(),
                                  now.get_Day(), now.get_Hour(), now.get_Minute(), message);
    // The file is written anew, so it holds the last message and not a history.
    FileUtil::WriteFile(DerivedPath(manager->GetSaveFilePath(), suffix), line);
}

void SupportTools::SendSupportMail()
{
    String* body = DeviceInfoText();
    auto* attachments = System::Collections::Generic::List<String*>::New();
    if (GameDataManager* manager = GameDataManager::GetInstance())
    {
        String* save = manager->GetSaveFilePath();
        // The backup and the notes exist only if something wrote them, so each path is checked
        // before it is attached.
        for (String* path : {save, BackupPath(save), NoteAPath(save), NoteBPath(save)})
            if (FileUtil::FileExists(path))
                attachments->Add(path);
    }
    // The list of report files may be null. Its entries are attached without a further check.
    if (auto* reports = EventReportLog::ListReportFiles())
        for (String* report : *reports)
            attachments->Add(report);
    for (String* path : {ConfigScriptRunner::ScriptFilePath(), ConfigScriptRunner::ResponseFilePath()})
        if (FileUtil::FileExists(path))
            attachments->Add(path);
    Dravik::SocialSharing::SendEmail(SupportAddress(), ZSTR("Quenmoor support"), body, attachments);
}

// The text is built even when parts are missing: a null version, user id or save shows as "none"
// or 0. Without a data manager none of them is asked for.
String* SupportTools::DeviceInfoText()
{
    if (!GameDataManager::GetInstance())
        return ZSTR("No game data.");
    Dravik::VersionNumber* version = GameDataManager::GetDataContext();
    PlayerProfile* profile = GameDataManager::GetLocalProfile();
    SaveData* save = GameDataManager::GetSaveData();
    return String::Format(ZSTR("Data version: {0}\nSave counter: {1}\nUser: {2}\nSystem memory: {3} MB"),
                          version ? version->ToString() : ZSTR("none"), save ? save->saveCounter : 0,
                          profile && profile->GetUserId() ? profile->GetUserId() : ZSTR("none"),
                          OrvexEngine::SystemInfo::get_systemMemorySize());
}

} // namespace Quenmoor
