// The data manager as the first scene's component: wake, start and the
// settings the scene gives it.
#include "Game/Data/Manager/GameDataManager.h"
#include "Game/Data/Manager/StartupTrace.h"

#include "Game/Data/Challenges/ChallengeSchedule.h"
#include "Game/Data/Manager/GameDataSettings.h"

#include "Game/Services/Cloud/CloudKeyValueStore.h"
#include "ScriptingAPI/Core/Application.h"

namespace Quenmoor
{

using System::String;

String* GameDataManager::contentUrlMarker()
{
    return ZSTR("{variant}");
}

String* GameDataManager::contentUrlReplacementA()
{
    return ZSTR("images");
}

String* GameDataManager::contentUrlReplacementB()
{
    return ZSTR("bundles");
}

void GameDataManager::Awake()
{
    // Set this early so that code running between wake and start already finds the manager. Start
    // sets it again, so with several managers the last one to start is the current one.
    instance = this;
}

void GameDataManager::Start()
{
    StartupTrace::Record("GameDataManager.Start");
    instance = this;
    engineVersion->ParseLenient(OrvexEngine::Application::get_orvexVersion());
    // Once, however often a manager starts.
    auto* availability = System::Delegate<void(bool)>::Bind(&GameDataManager::OnCloudAvailabilityChanged);
    // The handler is bound without a manager, so a delegate made by a later manager equals the
    // earlier one and the removal finds it.
    Dravik::CloudKeyValueStoreBase::availabilityChanged -= availability;
    Dravik::CloudKeyValueStoreBase::availabilityChanged += availability;
    // The settings go first, so the scene's configVersion is already in the manager when
    // CheckConfigVersion runs.
    ApplySettings();
    CheckConfigVersion();
    ChallengeSchedule::SubscribeReminders();
}

void GameDataManager::ApplySettings()
{
    GameDataSettingsMirror* mirror = GetComponent<GameDataSettingsMirror>();
    GameDataSettings* settings = GetComponent<GameDataSettings>();
    // Liveness is asked through EngineRef instead of a plain null test, for both components. The
    // mirror is optional; without it only the copy of the two values is skipped.
    const bool settingsAlive = zelkor::EngineRef<GameDataSettings>(settings).IsAlive();
    if (settingsAlive && zelkor::EngineRef<GameDataSettingsMirror>(mirror).IsAlive())
    {
        mirror->valueA = settings->valueA;
        mirror->valueB = settings->valueB;
    }
    // Without live settings the save's texts, the content addresses and the event window all keep
    // the values they had.
    if (!settingsAlive)
        return;
    saveData->configTextA = settings->configTextA;
    saveData->configTextB = settings->configTextB;
    saveData->configTextC = settings->configTextC;
    saveData->configFlag = settings->saveFlag;
    // A missing address becomes the empty text, because Replace is called on it twice below.
    String* url = settings->serverUrl ? settings->serverUrl : String::Empty();
    contentBaseUrl = url;
    // The marker is swapped for a folder name: "root/{variant}/list" gives "root/images/list" here
    // and "root/bundles/list" below, while contentBaseUrl keeps the marker. An address without the
    // marker comes out the same in all three.
    contentUrlVariantA = url->Replace(contentUrlMarker(), contentUrlReplacementA());
    contentUrlVariantB = url->Replace(contentUrlMarker(), contentUrlReplacementB());
    eventWindow = settings->eventWindow;
    configVersion = settings->configVersion;
    dataVersionText = settings->dataVersionText;
}

} // namespace Quenmoor
