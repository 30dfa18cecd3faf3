// The UI manager's store, rating and update prompts, and the game flow's
// calls: the main menu, the run's HUD and the popups by name.
#include "Game/Data/Manager/GameDataManager.h"
#include "Game/Data/Save/SaveData.h"
#include "Game/Data/ScreensJournal.h"
#include "Game/Flow/QMGameRunner.h"
#include "Game/Screens/Hud/RunHud.h"
#include "Game/Screens/Manager/GameUIManager.h"
#include "Game/Services/Core/DravikLog.h"
#include "Game/Services/Platform/PlatformServices.h"
#include "Game/Settings/Session/GameRegistry.h"
#include "Game/UIKit/Internal/Localization.h"
#include "Platform/ScriptRuntime/System/Coroutine.h"
#include "Platform/ScriptRuntime/System/String.h"
#include "ScriptingAPI/Core/Application.h"
#include "ScriptingAPI/Core/GameObject.h"

namespace Quenmoor
{

using System::String;

namespace
{
// The game's fixed texts of the prompts.
constexpr const char* kDismissLabel = "Later";
constexpr const char* kUpdateLabel = "Update";
constexpr const char* kConfirmLabel = "OK";
// ShowUpdateRequired puts the version text in place of {0}: "2.5" gives "Version 2.5 is required
// to go on playing."
constexpr const char* kUpdatePattern = "Version {0} is required to go on playing. Please update the game.";
// These three are keys for Localization::Get, not texts to show, so the app id is looked up in the
// same way as the title and the message.
constexpr const char* kRatingTitleKey = "RatePromptTitle";
constexpr const char* kRatingMessageKey = "RatePromptMessage";
constexpr const char* kRatingAppIdKey = "StoreAppId";

// A null string becomes an empty one, so the trace lines can be joined without a test at each
// call.
std::string Text(String* text)
{
    return text ? text->ToUtf8() : std::string();
}

// Reads the address from the save data at each call, so a changed value is used at once; without
// save data the result is null.
String* StorePageUrl()
{
    SaveData* save = GameDataManager::GetSaveData();
    return save ? save->configTextA : nullptr;
}

// Registering and unregistering both build their delegate here. The removal relies on two bindings
// of the same manager and method being equal.
Dravik::OSAlertService::DismissedCallback* AlertHandler(GameUIManager* manager)
{
    return Dravik::OSAlertService::DismissedCallback::Bind<&GameUIManager::OnUpdateAlertButton>(manager);
}
} // namespace

void GameUIManager::OpenStorePage()
{
    Note("GameUIManager.OpenStorePage");
    OrvexEngine::Application::OpenURL(StorePageUrl());
}

// The page is opened before quitPending is tested, so a second press opens it again but starts no
// second save and no second quit.
void GameUIManager::OpenStorePageAndQuit()
{
    Dravik::DravikLog::LogError(LogTag(), ZSTR("This version can no longer be played: to the store page, then quit"));
    OpenStorePage();
    if (quitPending)
        return;
    quitPending = true;
    // Quitting with a save pending would lose the progress since the last
    // save: write it first, and quit once its routine has ended.
    if (GameDataManager* manager = GameDataManager::GetInstance(); OrvexEngine::Object::op_Implicit(manager))
    {
        // A failed write is only logged. The quit must still happen, because this version may not
        // go on.
        if (!manager->WriteSaveFile())
            Dravik::DravikLog::LogError(LogTag(), ZSTR("The save before the quit failed; quitting all the same"));
        // With the save still running the coroutine takes over the quit; in all other cases
        // control falls through to the quit below.
        if (manager->IsSaving())
        {
            StartCoroutine(QuitAfterSave(this));
            return;
        }
    }
    Note("GameUIManager.Quit");
    OrvexEngine::Application::Quit();
}

// Checks once per resume whether the save is still running, and quits when it has ended or when
// the data manager is gone. It is static and gets the manager as an argument.
System::Collections::IEnumerator* GameUIManager::QuitAfterSave(GameUIManager* manager)
{
    // The instance is fetched anew on each pass, since it can be destroyed while the coroutine is
    // suspended.
    while (GameDataManager* data = GameDataManager::GetInstance())
    {
        if (!OrvexEngine::Object::op_Implicit(data) || !data->IsSaving())
            break;
        co_yield nullptr;
    }
    Note("GameUIManager.Quit");
    (void)manager;
    OrvexEngine::Application::Quit();
}

// The first button has no callback and so just closes the popup. The second opens the store page
// without quitting, because this update is optional.
void GameUIManager::ShowUpdateAvailablePopup(String* title, String* message)
{
    ShowChoicePopup(title, message, String::New(kDismissLabel), nullptr, String::New(kUpdateLabel),
                    Callback::Bind<&GameUIManager::OpenStorePage>(this), true);
}

// Both forms lead to OpenStorePageAndQuit: the game's own popup calls it directly, the system
// alert by way of OnUpdateAlertButton.
void GameUIManager::ShowUpdateRequired(String* title, String* versionText, bool useSystemAlert)
{
    String* message = String::Format(String::New(kUpdatePattern), versionText);
    if (!useSystemAlert)
    {
        // The popup stays after the press: the game does not go on.
        ShowMessagePopup(title, message, String::New(kConfirmLabel),
                         Callback::Bind<&GameUIManager::OpenStorePageAndQuit>(this), false);
        return;
    }
    Note("GameUIManager.ShowUpdateRequired alert " + Text(title));
    // The handler is in place before the alert is shown, so its dismissal cannot be missed.
    RegisterAlertHandler();
    auto* buttons = System::Collections::Generic::List<String*>::New();
    buttons->Add(String::New(kConfirmLabel));
    Dravik::OSAlertService::Show(title, message, buttons);
}

// The flag keeps the handler registered once. Added twice, it would run twice for one dismissal.
void GameUIManager::RegisterAlertHandler()
{
    if (alertHandlerRegistered)
        return;
    Dravik::OSAlertService::add_AlertDismissed(AlertHandler(this));
    alertHandlerRegistered = true;
}

void GameUIManager::UnregisterAlertHandler()
{
    if (!alertHandlerRegistered)
        return;
    Dravik::OSAlertService::remove_AlertDismissed(AlertHandler(this));
    alertHandlerRegistered = false;
}

// The alert has a single button, so the index and title are not looked at. Unregistering comes
// first, so that the dismissal of a later, unrelated alert does not quit the game.
void GameUIManager::OnUpdateAlertButton(int32_t, String*)
{
    UnregisterAlertHandler();
    OpenStorePageAndQuit();
}

// With true the question is put at once; otherwise the service also gets the usage rule, 10 events
// and 48 hours, and decides by it.
void GameUIManager::ShowRatingPrompt(bool now)
{
    String* title = Localization::Get(String::New(kRatingTitleKey));
    String* message = Localization::Get(String::New(kRatingMessageKey));
    String* appId = Localization::Get(String::New(kRatingAppIdKey));
    Note(std::string("GameUIManager.ShowRatingPrompt ") + (now ? "true" : "false"));
    if (now)
        Dravik::RateAppService::AskForReviewNow(title, message, appId);
    else
        Dravik::RateAppService::AskForReview(kRatingEventCount, kRatingHoursBetween, title, message, appId);
}

// ---- the game flow's calls: the main menu, the run's HUD and the popups by name ----

void GameUIManager::OnGameControllerReady(System::Object*)
{
    Note("GameUIManager.OnGameControllerReady");
}

// The HUD is hidden and the old screens are closed before the main screen opens, so that it lies
// alone on the stack. Without a stack only the HUD is hidden.
void GameUIManager::ShowMainMenu(int32_t menu)
{
    Note("GameUIManager.ShowMainMenu " + std::to_string(menu));
    SetHudShown(false);
    CloseEveryScreen();
    if (!openStack)
        return;
    OpenMainScreen(false);
}

void GameUIManager::HideMenus()
{
    Note("GameUIManager.HideMenus");
    CloseEveryScreen();
}

void GameUIManager::SetUpForRun()
{
    Note("GameUIManager.SetUpForRun");
    SetHudShown(true);
}

// Copies score and coins from the running game's stats to the HUD. Without a HUD, a live runner or
// stats, the numbers on show stay as they were.
void GameUIManager::RefreshHud()
{
    Note("GameUIManager.RefreshHud");
    RunHud* shown = hud.Get();
    QMGameRunner* game = QMGameRunner::Current().Get();
    if (!shown || !OrvexEngine::Object::op_Implicit(game))
        return;
    if (QMGameRunner::GameStats* stats = game->GetRunStats())
    {
        shown->SetScore(stats->score);
        shown->SetCoins(stats->coins);
    }
}

void GameUIManager::ResetForLevel()
{
    Note("GameUIManager.ResetForLevel");
    SetHudShown(false);
}

// The command is only written to the trace; no other state changes.
void GameUIManager::RunTextCommand(String* text)
{
    Note("GameUIManager.RunTextCommand " + Text(text));
}

void GameUIManager::SetUpWithScene(System::Object*)
{
    Note("GameUIManager.SetUpWithScene");
    // The title shows no HUD: the run's set-up shows it.
    SetHudShown(false);
}

void GameUIManager::Refresh()
{
    Note("GameUIManager.Refresh");
    RefreshCurrencyDisplays();
}

void GameUIManager::TearDown()
{
    Note("GameUIManager.TearDown");
    CloseEveryScreen();
    SetHudShown(false);
}

// The number travels boxed in the context under PopupValueKey(): a value of 3 reaches the screen
// as "value": 3.
void GameUIManager::ShowPopup(String* popupName, int32_t value)
{
    Note("GameUIManager.ShowPopup " + Text(popupName) + " " + std::to_string(value));
    if (!openStack)
        return;
    JsonObject* context = JsonObject::New();
    context->Set(PopupValueKey(), zelkor::Box(value));
    // An unlisted name is reported by the opening itself; a listed one that
    // gives no screen failed to load.
    if (!OpenScreen(popupName, context) && IsListed(popupName))
        Dravik::DravikLog::LogError(LogTag(), ZSTR("The screen {0} could not be shown"), popupName);
}

// Works from the top of the stack down and relies on CloseTopScreen taking an entry off each time;
// a call that left the count unchanged would keep the loop running.
void GameUIManager::CloseEveryScreen()
{
    if (!openStack)
        return;
    while (openStack->Count() > 0)
    {
        int32_t top = openStack->Count() - 1;
        // A destroyed entry cannot be closed: dropped, or the stack never empties.
        if (!(*openStack)[top])
            openStack->RemoveAt(top);
        else
            CloseTopScreen(nullptr);
    }
    // Dropped entries went through no close, so the current screen is cleared here for both cases.
    current = nullptr;
}

// Hide is called only on a HUD whose own object is active, so the calls from the menu, the reset
// and the teardown can follow one another without hiding it twice.
void GameUIManager::SetHudShown(bool shown)
{
    RunHud* view = hud.Get();
    // A HUD on the manager's own object would take the manager with it.
    if (!view || view->get_gameObject() == get_gameObject())
        return;
    if (shown)
        view->Show();
    else if (view->get_gameObject()->get_activeSelf())
        view->Hide();
}

} // namespace Quenmoor
