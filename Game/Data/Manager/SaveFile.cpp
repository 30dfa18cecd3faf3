// Writing the save file: the document goes to a temporary file, and only a
// complete one is copied over the save file, so an interrupted write never
// leaves a half-written save behind.
#include "Game/Data/Manager/GameDataManager.h"
#include "Game/Data/Save/DocumentDigest.h"
#include "Game/Data/Save/SaveData.h"
#include "Game/Seams/ScreensPartOne.h"
#include "Game/Services/Core/DravikLog.h"
#include "Game/Services/Core/FileUtil.h"
#include "Game/Services/Core/Json.h"
#include "Game/Settings/Quality/DeviceSettings.h"
#include "Game/Settings/Session/GameRegistry.h"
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
    return Dravik::Json::Serialize(DocumentDigest::Wrap(saveData->ToDictionary()), false);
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
    if (GameUIManager* ui = GameRegistry::uiManager.Get())
        ui->ShowMessagePopup(saveFailedTitle(), saveFailedMessage(), saveFailedButton(), nullptr, true);
}

} // namespace Quenmoor
