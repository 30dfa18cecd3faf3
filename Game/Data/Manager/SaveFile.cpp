// Writing the save file: the document goes to a temporary file, and only a
// complete one is copied over the save file, so an interrupted write never
// leaves a half-written save behind.
#include "Game/Data/Events/EventManager.h"
#include "Game/Data/Manager/CatalogueEntry.h"
#include "Game/Data/Manager/GameDataManager.h"
#include "Game/Data/Save/DocumentDigest.h"
#include "Game/Data/Save/SaveData.h"
#include "Game/Data/Save/SaveHelper.h"
#include "Game/Data/ScreensJournal.h"
#include "Game/Settings/Screens/ScreenManagerBase.h"
#include "Game/Services/Core/DravikLog.h"
#include "Game/Services/Core/FileUtil.h"
#include "Game/Services/Core/Json.h"
#include "Game/Settings/Quality/DeviceSettings.h"
#include "Game/Settings/Session/GameRegistry.h"
#include "Game/Settings/Support/SaveDiagnostics.h"
#include "Platform/ScriptRuntime/System/Exception.h"
#include "Platform/ScriptRuntime/System/IO/Path.h"
#include "ScriptingAPI/Core/PlayerPrefs.h"

namespace Quenmoor
{

using Dravik::FileResult;
using Dravik::FileUtil;
using System::String;

String* GameDataManager::SaveWrittenKey()
{
    return ZSTR("saveWritten");
}

String* GameDataManager::saveFailedTitle()
{
    return ZSTR("Saving failed");
}

String* GameDataManager::saveFailedMessage()
{
    return ZSTR("There is no room left on this device, so your progress can no longer be saved. Free some space "
                "and restart the game.");
}

String* GameDataManager::saveFailedButton()
{
    return ZSTR("OK");
}

String* GameDataManager::GetTempSaveFilePath()
{
    return System::IO::Path::Combine(DeviceSettings::GetPersistentDataPath(),
                                     tempSaveFileName ? tempSaveFileName : ZSTR("save.json.tmp"));
}

String* GameDataManager::BuildSaveJson()
{
    // Finished events claimed by every profile, and discarded records, are
    // not written again.
    if (EventManager* events = GameRegistry::eventService)
        events->PruneFinished(saveData);
    SaveHelper::PrepareSave(saveData);
    return DocumentDigest::WrapText(saveData->ToJsonText());
}

bool GameDataManager::WriteSaveFile()
{
    if (!saveFileWritable)
        return true;
    String* text = BuildSaveJson();
    String* temporary = GetTempSaveFilePath();
    FileResult result = FileUtil::WriteFile(temporary, text);
    if (result != FileResult::Ok)
    {
        Dravik::DravikLog::LogError(dataManagerTag(), ZSTR("Writing the temporary save file failed: {0}"),
                                    static_cast<int32_t>(result));
        HandleSaveFileError(static_cast<int32_t>(result));
        FileUtil::DeleteFile(temporary);
        return false;
    }
    result = FileUtil::CopyFile(GetSaveFilePath(), temporary);
    if (result != FileResult::Ok)
    {
        // The complete temporary file stays: the next load prefers it.
        Dravik::DravikLog::LogError(dataManagerTag(), ZSTR("Copying the temporary save file failed: {0}"),
                                    static_cast<int32_t>(result));
        HandleSaveFileError(static_cast<int32_t>(result));
        return false;
    }
    OrvexEngine::PlayerPrefs::SetInt(SaveWrittenKey(), 1);
    FileUtil::DeleteFile(temporary);
    return true;
}

void GameDataManager::HandleSaveFileError(int32_t kind)
{
    if (kind != static_cast<int32_t>(FileResult::StorageFull))
        return;
    // Off for the rest of the process; the popup shows only on the switch.
    const bool wasWritable = saveFileWritable;
    saveFileWritable = false;
    if (!wasWritable)
        return;
    if (ScreenManagerBase* ui = GameRegistry::uiManager.Get())
        ui->ShowMessagePopup(saveFailedTitle(), saveFailedMessage(), saveFailedButton(), nullptr, true);
}

namespace
{

String* Prefixed(bool fromCloud, const char* text)
{
    return String::Concat(fromCloud ? ZSTR("Cloud save: ") : String::Empty(), String::New(text));
}

} // namespace

bool GameDataManager::TryReadAllText(String* path, String*& text)
{
    text = String::Empty();
    String* read = nullptr;
    const FileResult result = FileUtil::ReadFile(path, read);
    if (result != FileResult::Ok || !read)
    {
        ReportDataError(String::Concat(ZSTR("Reading the save failed: "), FileUtil::FileResultName(result)));
        return false;
    }
    text = read;
    return true;
}

bool GameDataManager::ParseSaveDocument(String* text, String* path, bool fromCloud, SaveData* target, String*& error,
                                        bool& damaged)
{
    damaged = false;
    if (String::IsNullOrEmpty(text))
    {
        error = Prefixed(fromCloud, "The save is empty");
        return false;
    }
    System::Object* parsed = nullptr;
    try
    {
        parsed = Dravik::Json::Deserialize(text);
    }
    catch (const zelkor::Thrown<System::Exception>& thrown)
    {
        damaged = true;
        error = String::Concat(Prefixed(fromCloud, "The save does not parse: "), thrown.Exception()->get_Message());
        return false;
    }
    auto* document = zelkor::As<Dravik::JsonObject>(parsed);
    if (!document)
    {
        damaged = true;
        error = Prefixed(fromCloud, "The save is not an object");
        return false;
    }
    if (!fromCloud && !DocumentDigest::Verify(document))
    {
        damaged = true;
        SaveDiagnostics::StoreRejectedSave(Dravik::Json::SerializeWithOption(document, false));
        error = Prefixed(fromCloud, "The save's digest does not match");
        return false;
    }
    // A document without the member is no payload (Get would raise).
    System::Object* data = nullptr;
    auto* payload = document->TryGetValue(ZSTR("data"), data) ? zelkor::As<Dravik::JsonObject>(data) : nullptr;
    try
    {
        // A read that ends false part way (seen pieces that do not read, no
        // profiles) still read every other key: the target keeps them, so
        // the next save loses nothing but the damaged part. A refused
        // version reads nothing.
        auto* working = zelkor::New<SaveData>();
        working->TakeContentsOf(target);
        const bool read = SaveData::Load(working, payload, path, error);
        target->TakeContentsOf(working);
        return read;
    }
    catch (const zelkor::Thrown<System::Exception>& thrown)
    {
        // A value of the wrong type part way through: the document did not
        // load, and Load left the target as it was.
        damaged = true;
        error = String::Concat(Prefixed(fromCloud, "The save does not read: "), thrown.Exception()->get_Message());
        return false;
    }
}

bool GameDataManager::LoadSaveFile()
{
    // Every way out starts with a local player: the game's start-up needs one.
    const auto keepLocalPlayer = [this]
    {
        if (!FindProfileById(1))
            GetOrCreateProfile(1);
    };
    String* failedPath = nullptr;
    if (String::IsNullOrEmpty(DeviceSettings::GetPersistentDataPath()))
    {
        // No storage to read from: start with the defaults.
        Dravik::DravikLog::LogError(dataManagerTag(), ZSTR("No data folder to load the save from"));
        keepLocalPlayer();
        return false;
    }
    for (String* path : {GetTempSaveFilePath(), GetSaveFilePath()})
    {
        if (!FileUtil::FileExists(path))
            continue;
        String* text = nullptr;
        if (TryReadAllText(path, text) && !String::IsNullOrEmpty(text))
        {
            String* error = nullptr;
            bool broken = false;
            if (ParseSaveDocument(text, path, false, saveData, error, broken))
            {
                saveFileLoaded = true;
                // Also when the profiles read without the local one (a
                // profile of the old layout, or one without its id).
                keepLocalPlayer();
                return true;
            }
            failedPath = failedPath ? failedPath : path;
            Dravik::DravikLog::LogError(dataManagerTag(), ZSTR("Loading {1} failed: {0}"), error, path);
            ReportDataError(String::Concat(ZSTR("Load error: "), error));
        }
        else
        {
            Dravik::DravikLog::LogError(dataManagerTag(), ZSTR("Reading {0} failed"), path);
            ReportDataError(ZSTR("The save could not be read"));
        }
    }
    if (!FileUtil::FileExists(GetSaveFilePath()))
    {
        Dravik::DravikLog::LogError(dataManagerTag(), ZSTR("No save file at {0} or {1}"), GetSaveFilePath(),
                                    GetTempSaveFilePath());
        if (OrvexEngine::PlayerPrefs::HasKey(SaveWrittenKey()))
            ReportDataError(saveFileMissingMessage());
    }
    keepLocalPlayer();
    // Whatever failed to load (a newer version too) is kept before the first
    // write of the defaults could replace it.
    if (failedPath)
        SaveDiagnostics::BackupSaveFile();
    return false;
}

String* GameDataManager::saveFileMissingMessage()
{
    return ZSTR("The save file is missing");
}

} // namespace Quenmoor
