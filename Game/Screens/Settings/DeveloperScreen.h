#pragma once
// DeveloperScreen: the testers' panel. It names the current runner detail
// and effect detail options, opens the debug pages and the set preview by
// their screen names, puts the run's track section view up (or takes it
// away again), and leaves through a static close.
#include "Game/Screens/Debug/DebugPages.h"
#include "Game/Screens/Menus/LeavingPanelScreen.h"

#include "Platform/ScriptRuntime/Core/EngineObject.h"
#include "Platform/ScriptRuntime/System/Array.h"

namespace Quenmoor
{

class UILabel;
class UIPressButton;

class DeveloperScreen : public LeavingPanelScreen
{
    ZELKOR_CLASS(DeveloperScreen, LeavingPanelScreen)

    static System::String* QualityMethod() { return ZSTR("ShowQualityValues"); }
    // The debug pages, opened through the UI manager.
    static System::String* CurrencyPageName() { return DebugPage::CurrencyScreenName(); }
    static System::String* ActionPageName() { return DebugPage::ActionScreenName(); }
    static System::String* ChallengePageName() { return DebugPage::ChallengeScreenName(); }
    static System::String* LogLevelPageName() { return DebugPage::LogLevelScreenName(); }
    static constexpr int32_t kPageCount = 4;
    // The page buttons' method names, in pageButtons order.
    static System::String* PageMethod(int32_t page);
    static System::String* SetPreviewScreenName() { return ZSTR("SetPreviewTest"); }
    static System::String* SetPreviewMethod() { return ZSTR("OpenSetPreview"); }
    static System::String* TrackSectionsMethod() { return ZSTR("ShowTrackSections"); }

    void Ctor();
    void Enter(Dravik::JsonObject* context) override;
    void ShowQualityValues();
    void OpenCurrencyPage() { OpenPage(CurrencyPageName()); }
    void OpenActionPage() { OpenPage(ActionPageName()); }
    void OpenChallengePage() { OpenPage(ChallengePageName()); }
    void OpenLogLevelPage() { OpenPage(LogLevelPageName()); }
    // The set preview in its set mode.
    void OpenSetPreview();
    // The track section view as the manager's overlay; a second press
    // removes it.
    void ShowTrackSections();
    // Static, so it cannot carry the screens' virtual Close name.
    static void CloseScreen();
    // The back key leaves as the close does.
    void OnBack() override { CloseScreen(); }

    float debugScale;
    int32_t debugStep;
    zelkor::EngineRef<UILabel> runnerDetailLabel;
    zelkor::EngineRef<UILabel> effectDetailLabel;
    zelkor::EngineRef<UIPressButton> qualityButton;
    // One button per debug page, bound by name on each showing.
    System::Array<UIPressButton*>* pageButtons;
    zelkor::EngineRef<UIPressButton> setPreviewButton;
    zelkor::EngineRef<UIPressButton> trackSectionButton;
    zelkor::EngineRef<OrvexEngine::GameObject> trackSectionViewPrefab;

private:
    static void OpenPage(System::String* screenName);
};

} // namespace Quenmoor
