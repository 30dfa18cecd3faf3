/*
 * Keeps copies of saves for support: it passes the backup on to SupportTools and writes rejected
 * save texts beside the save file. Both rejection entry points go through Store, which asks
 * RejectedSavePath for the target and writes the text there. No result goes back to the caller; a
 * failed write is just logged.
 */
#include "Game/Settings/Support/SaveDiagnostics.h"

#include "Game/Data/Manager/GameDataManager.h"
#include "Game/Services/Core/DravikLog.h"
#include "Game/Services/Core/FileUtil.h"
#include "Game/Settings/Quality/DeviceSettings.h"
#include "Game/Settings/Support/SupportTools.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/System/IO/Path.h"

ZELKOR_REGISTER_CLASS(Quenmoor::SaveDiagnostics, "", "SaveDiagnostics", "Game")
{
    using Quenmoor::SaveDiagnostics;
    b.Sealed();
    ZELKOR_METHOD(BackupSaveFile);
    ZELKOR_METHOD(StoreRejectedSave);
    ZELKOR_METHOD(StoreRejectedCloudSave);
}

namespace Quenmoor
{

using Dravik::FileResult;
using Dravik::FileUtil;
using System::String;

void SaveDiagnostics::BackupSaveFile()
{
    SupportTools::BackupSave();
}

void SaveDiagnostics::StoreRejectedSave(String* text)
{
    Store(text, false);
}

void SaveDiagnostics::StoreRejectedCloudSave(String* text)
{
    Store(text, true);
}

String* SaveDiagnostics::RejectedSavePath(bool fromCloud)
{
    GameDataManager* manager = GameDataManager::GetInstance();
    // The data folder is checked before the save path is asked for, so without one no path is
    // built.
    if (!manager || String::IsNullOrEmpty(DeviceSettings::GetPersistentDataPath()))
        return nullptr;
    String* save = manager->GetSaveFilePath();
    String* folder = System::IO::Path::GetDirectoryName(save);
    // The save's extension is dropped: "save.dat" gives "save_rejected_cloud.txt" or
    // "save_rejected_local.txt".
    String* name = String::Concat(System::IO::Path::GetFileNameWithoutExtension(save),
                                  fromCloud ? ZSTR("_rejected_cloud.txt") : ZSTR("_rejected_local.txt"));
    return String::IsNullOrEmpty(folder) ? name : System::IO::Path::Combine(folder, name);
}

void SaveDiagnostics::Store(String* text, bool fromCloud)
{
    // Returning here keeps an earlier rejected copy from being replaced by an empty one.
    if (String::IsNullOrEmpty(text))
        return;
    String* path = RejectedSavePath(fromCloud);
    if (!path)
        return;
    // Only a diagnostic: a failure costs the copy, never the load.
    const FileResult result = FileUtil::WriteFile(path, text);
    if (result != FileResult::Ok)
        Dravik::DravikLog::LogError(LogTag(), ZSTR("Keeping the rejected {0} save failed: {1}"),
                                    fromCloud ? ZSTR("cloud") : ZSTR("local"), FileUtil::FileResultName(result));
}

} // namespace Quenmoor
