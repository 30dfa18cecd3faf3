#include "Game/Seams/ScreensPartOne.h"

#include "Game/Flow/QMGameRunner.h"
#include "Game/Seams/ScreensPartTwo.h"
#include "Game/Services/Core/DravikLog.h"
#include "Game/Services/Core/Json.h"
#include "Game/Settings/Session/GameRegistry.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "ScriptingAPI/Core/Input.h"

ZELKOR_REGISTER_CLASS(Quenmoor::GameUIManager, "", "GameUIManager", "Game")
{
    using Quenmoor::GameUIManager;
    ZELKOR_FIELD(hud, Public);
    ZELKOR_FIELD(overlayShown, Public);
    ZELKOR_FIELD(powerIndicatorFrameTime, Public).NotSerialized();
    ZELKOR_FIELD(mainMenuShown, Public).NotSerialized();
    ZELKOR_METHOD(Awake);
    ZELKOR_METHOD(Start);
    ZELKOR_METHOD(Update);
    ZELKOR_METHOD(SetUpWithScene);
    ZELKOR_METHOD(Refresh);
    ZELKOR_METHOD(TearDown);
    ZELKOR_METHOD(ShowPopup);
    ZELKOR_METHOD(ShowModalOverlay);
    ZELKOR_METHOD(HideModalOverlay);
    ZELKOR_METHOD(ShowMessagePopup);
    ZELKOR_METHOD(OpenScreenWithContext);
    ZELKOR_METHOD(ShowErrorPopup);
    ZELKOR_METHOD(ShowErrorNotice);
    ZELKOR_METHOD(ShowMainMenu);
    ZELKOR_METHOD(HideMenus);
    ZELKOR_METHOD(SetUpForRun);
    ZELKOR_METHOD(RefreshHud);
    ZELKOR_METHOD(ResetForLevel);
    ZELKOR_METHOD(OpenPauseScreen);
    ZELKOR_METHOD(GetHud);
}

ZELKOR_REGISTER_CLASS(Quenmoor::ButtonIcon, "", "ButtonIcon", "Game")
{
    using Quenmoor::ButtonIcon;
    b.Sealed();
    ZELKOR_FIELD(spriteName, Public);
    ZELKOR_FIELD(shown, Public);
    ZELKOR_METHOD(SetIcon);
    ZELKOR_METHOD(HideIcon);
}

ZELKOR_REGISTER_CLASS(Quenmoor::CategorizedItemStore, "", "CategorizedItemStore", "Game")
{
    using Quenmoor::CategorizedItemStore;
    ZELKOR_METHOD(Initialize);
}

namespace Quenmoor
{

void CategorizedItemStore::Initialize()
{
    ScreensOneJournal().Record("CategorizedItemStore.Initialize");
}

SeamJournal& ScreensOneJournal()
{
    static SeamJournal s_Journal;
    return s_Journal;
}

namespace
{
constexpr int32_t kTouchEnded = 3;

// Journaled, and logged (tag "UI"): headless, the log is what shows.
void Note(const std::string& line)
{
    ScreensOneJournal().Record(line);
    Dravik::DravikLog::LogInfo(ZSTR("UI"), ZSTR("{0}"), System::String::New(line));
}
} // namespace

void GameUIManager::Awake()
{
    if (!GameRegistry::uiManager)
        GameRegistry::uiManager = this;
    if (!hud)
        hud = GetComponent<GameHud>();
}

void GameUIManager::Start()
{
    Initialize();
    if (preloadGroupA)
        PreloadGroupA();
}

void GameUIManager::Update()
{
    // A tap while the main menu shows is the play button's.
    if (!mainMenuShown)
        return;
    for (int32_t i = 0; i < OrvexEngine::Input::get_touchCount(); ++i)
        if (OrvexEngine::Input::GetTouch(i).get_phase() == kTouchEnded)
        {
            QMGameRunner* game = GameRegistry::gameController.Get();
            if (!OrvexEngine::Object::op_Implicit(game))
                return;
            Note("GameUIManager.Play");
            game->BeginRun();
            return;
        }
}

void GameUIManager::OnGameControllerReady(System::Object*)
{
    Note("GameUIManager.OnGameControllerReady");
}

void GameUIManager::ShowMainMenu(int32_t menu)
{
    Note("GameUIManager.ShowMainMenu " + std::to_string(menu));
    mainMenuShown = true;
}

void GameUIManager::HideMenus()
{
    Note("GameUIManager.HideMenus");
    mainMenuShown = false;
}

void GameUIManager::SetUpForRun()
{
    Note("GameUIManager.SetUpForRun");
}

void GameUIManager::RefreshHud()
{
    Note("GameUIManager.RefreshHud");
}

void GameUIManager::ResetForLevel()
{
    Note("GameUIManager.ResetForLevel");
}

void GameUIManager::OpenPauseScreen(bool show)
{
    Note(std::string("GameUIManager.OpenPauseScreen ") + (show ? "true" : "false"));
}

void GameUIManager::SetUpWithScene(System::Object*)
{
    Note("GameUIManager.SetUpWithScene");
}

void GameUIManager::Refresh()
{
    Note("GameUIManager.Refresh");
}

void GameUIManager::TearDown()
{
    Note("GameUIManager.TearDown");
}

ManagedScreen* GameUIManager::OpenScreen(System::String* screenName, Dravik::JsonObject* context)
{
    // A manager that has not started yet has no stack: the call is only noted.
    ManagedScreen* screen = openStack ? ScreenManagerBase::OpenScreen(screenName, context) : nullptr;
    Note("GameUIManager.OpenScreen " + (screenName ? screenName->ToUtf8() : std::string()));
    return screen;
}

void GameUIManager::ShowPopup(System::String* popupName, int32_t value)
{
    Note("GameUIManager.ShowPopup " + (popupName ? popupName->ToUtf8() : std::string()) + " " + std::to_string(value));
}

void GameUIManager::ShowModalOverlay()
{
    Note("GameUIManager.ShowModalOverlay");
    overlayShown = true;
}

void GameUIManager::HideModalOverlay()
{
    Note("GameUIManager.HideModalOverlay");
    overlayShown = false;
}

void GameUIManager::ShowMessagePopup(System::String* title, System::String* text, System::String*, System::Object*,
                                     bool)
{
    Note("GameUIManager.ShowMessagePopup " + (title ? title->ToUtf8() : std::string()) + ": " +
         (text ? text->ToUtf8() : std::string()));
}

void GameUIManager::ShowErrorPopup(System::String* title, System::String* text, System::String*, System::Object*, bool)
{
    Note("GameUIManager.ShowErrorPopup " + (title ? title->ToUtf8() : std::string()) + ": " +
         (text ? text->ToUtf8() : std::string()));
}

void GameUIManager::ShowErrorNotice(System::String* title, System::String* text)
{
    Note("GameUIManager.ShowErrorNotice " + (title ? title->ToUtf8() : std::string()) + ": " +
         (text ? text->ToUtf8() : std::string()));
}

void GameUIManager::OpenScreenWithContext(System::String* screenName, System::String* context, System::Object*)
{
    Note("GameUIManager.OpenScreenWithContext " + (screenName ? screenName->ToUtf8() : "") + " " +
         (context ? context->ToUtf8() : std::string()));
}

void GameUIManager::HudPowerIndicatorSpeed(float speed)
{
    if (!hud || !(speed > 0.0f))
        return;
    powerIndicatorFrameTime = 0.167f / speed;
    if (SeamJournal::IsRecording())
        ScreensOneJournal().Record("GameUIManager.HudPowerIndicatorSpeed " + JournalNumber(speed));
}

// stand-in added for 151
void GameUIManager::RefreshCurrencyDisplays()
{
    ScreensOneJournal().Record("GameUIManager.RefreshCurrencyDisplays");
}

} // namespace Quenmoor
