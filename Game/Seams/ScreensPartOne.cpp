#include "Game/Seams/ScreensPartOne.h"

#include "Game/Seams/ScreensPartTwo.h"
#include "Platform/ScriptRuntime/Core/Registration.h"

ZELKOR_REGISTER_CLASS(Quenmoor::GameUIManager, "", "GameUIManager", "Game")
{
    using Quenmoor::GameUIManager;
    ZELKOR_FIELD(hud, Public);
    ZELKOR_FIELD(overlayShown, Public);
    ZELKOR_FIELD(powerIndicatorFrameTime, Public).NotSerialized();
    ZELKOR_METHOD(SetUpWithScene);
    ZELKOR_METHOD(Refresh);
    ZELKOR_METHOD(TearDown);
    ZELKOR_METHOD(OpenScreen);
    ZELKOR_METHOD(ShowPopup);
    ZELKOR_METHOD(ShowModalOverlay);
    ZELKOR_METHOD(HideModalOverlay);
    ZELKOR_METHOD(ShowMessagePopup);
    ZELKOR_METHOD(OpenScreenWithContext);
    ZELKOR_METHOD(OnGameControllerReady);
    ZELKOR_METHOD(ShowMainMenu);
    ZELKOR_METHOD(HideMenus);
    ZELKOR_METHOD(SetUpForRun);
    ZELKOR_METHOD(RefreshHud);
    ZELKOR_METHOD(ResetForLevel);
    ZELKOR_METHOD(OpenPauseScreen);
    ZELKOR_METHOD(GetHud);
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

void GameUIManager::OnGameControllerReady(System::Object*)
{
    ScreensOneJournal().Record("GameUIManager.OnGameControllerReady");
}

void GameUIManager::ShowMainMenu(int32_t menu)
{
    ScreensOneJournal().Record("GameUIManager.ShowMainMenu " + std::to_string(menu));
}

void GameUIManager::HideMenus()
{
    ScreensOneJournal().Record("GameUIManager.HideMenus");
}

void GameUIManager::SetUpForRun()
{
    ScreensOneJournal().Record("GameUIManager.SetUpForRun");
}

void GameUIManager::RefreshHud()
{
    ScreensOneJournal().Record("GameUIManager.RefreshHud");
}

void GameUIManager::ResetForLevel()
{
    ScreensOneJournal().Record("GameUIManager.ResetForLevel");
}

void GameUIManager::OpenPauseScreen(bool show)
{
    ScreensOneJournal().Record(std::string("GameUIManager.OpenPauseScreen ") + (show ? "true" : "false"));
}

void GameUIManager::SetUpWithScene(System::Object*)
{
    ScreensOneJournal().Record("GameUIManager.SetUpWithScene");
}

void GameUIManager::Refresh()
{
    ScreensOneJournal().Record("GameUIManager.Refresh");
}

void GameUIManager::TearDown()
{
    ScreensOneJournal().Record("GameUIManager.TearDown");
}

void GameUIManager::OpenScreen(System::String* screenName)
{
    ScreensOneJournal().Record("GameUIManager.OpenScreen " + (screenName ? screenName->ToUtf8() : std::string()));
}

void GameUIManager::ShowPopup(System::String* popupName, int32_t value)
{
    ScreensOneJournal().Record("GameUIManager.ShowPopup " + (popupName ? popupName->ToUtf8() : std::string()) + " " +
                               std::to_string(value));
}

void GameUIManager::ShowModalOverlay()
{
    ScreensOneJournal().Record("GameUIManager.ShowModalOverlay");
    overlayShown = true;
}

void GameUIManager::HideModalOverlay()
{
    ScreensOneJournal().Record("GameUIManager.HideModalOverlay");
    overlayShown = false;
}

void GameUIManager::ShowMessagePopup(System::String* title, System::String* text, System::String*, System::Object*,
                                     bool)
{
    ScreensOneJournal().Record("GameUIManager.ShowMessagePopup " + (title ? title->ToUtf8() : std::string()) + ": " +
                               (text ? text->ToUtf8() : std::string()));
}

void GameUIManager::OpenScreenWithContext(System::String* screenName, System::String* context, System::Object*)
{
    ScreensOneJournal().Record("GameUIManager.OpenScreenWithContext " + (screenName ? screenName->ToUtf8() : "") + " " +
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

} // namespace Quenmoor
