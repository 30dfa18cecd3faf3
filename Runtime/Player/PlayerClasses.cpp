#include "Runtime/Player/PlayerClasses.h"

#include "Runtime/ObjectModel/Objects/ClassRegistry.h"
#include "Runtime/Player/InputManager.h"
#include "Runtime/Player/LightmapSettings.h"
#include "Runtime/Player/LoadSceneOperation.h"
#include "Runtime/Player/PlayerSettings.h"
#include "Runtime/Player/QualitySettings.h"
#include "Runtime/Player/RuntimeInitializeOnLoadManager.h"
#include "Runtime/Player/TimeManager.h"

void RegisterPlayerClasses()
{
    ORVEX_CLASS_ENTRY(TimeManager, nullptr, nullptr, nullptr);
    ORVEX_CLASS_ENTRY(QualitySettings, nullptr, nullptr, nullptr);
    ORVEX_CLASS_ENTRY(RuntimeInitializeOnLoadManager, nullptr, nullptr, nullptr);
    ORVEX_CLASS_ENTRY(InputManager, &InputManager::InitializeClass, nullptr, &InputManager::CleanupClass);
    ORVEX_CLASS_ENTRY(PlayerSettings, &PlayerSettings::InitializeClass, &PlayerSettings::PostInitializeClass, nullptr);
    ORVEX_CLASS_ENTRY(LightmapSettings, nullptr, nullptr, nullptr);
    ORVEX_CLASS_ENTRY(PreloadData, nullptr, nullptr, nullptr);
}
