#pragma once
// ChallengeScreen: the timed challenge's menu page. It shows the progress
// reveal of a challenge awaiting it, else the running challenge's ladder
// with its countdown, else the coming challenge's summary card, else the
// placeholder; it refreshes once the shown challenge has ended (and tells
// of the rewards of an ended one still to claim) and answers
// the page's challenge button with the reason a challenge cannot be played.
// While the ladder shows, the screen's play button plays that challenge.
#include "Game/Screens/Menus/MenuPages.h"

#include "Platform/ScriptRuntime/System/DateTime.h"

namespace Quenmoor
{

class ChallengeSummaryCard;
class EventDefinition;
class ChallengeTierPanel;

class ChallengeScreen : public MenuPage
{
    ZELKOR_CLASS(ChallengeScreen, MenuPage)

    void Ctor();
    void OnPageEnabled() override;
    void OnPageHidden() override;
    void Refresh() override;
    bool CanShowEntry() override;
    void ResumeView();
    void Update();
    // Update's step with the frame's unscaled seconds.
    void Tick(float seconds);
    // The introduction a refresh asked for, shown on a frame the page is on
    // screen: the tab screen enables its first page while it builds and may
    // hide it at once for the tab it opens on.
    void ShowDueIntroduction();
    // The notice of an ended event's rewards, told once the page shows no
    // running challenge (on a frame it is on screen, as the introduction).
    void ShowDueClaimNotice();
    void OnChallengeButton();
    static void ReportChallengeStatus();
    // The popup and analytics of a challenge's play status.
    static void ReportStatus(EventDefinition* challenge, int32_t status);
    // The popup alone: why the challenge could not start (none for 0).
    static void ShowStatusPopup(EventDefinition* challenge, int32_t status);

    // The screen's play button: shown with the running challenge's ladder.
    // The page starts the challenge's run itself (in the challenge's region),
    // so the screen's ordinary run must not start too.
    bool HasAction() override { return showingChallenge; }
    System::String* GetActionLabel() override { return ZSTR("Play"); }
    bool CanPlay() override;
    // The running challenge's run; a start that fails is reported.
    int32_t PlayChallenge();
    static void StartRun();
    static System::String* PageName() { return ZSTR("ChallengePage"); }

    ChallengeTierPanel* tierPanel;
    zelkor::EngineRef<OrvexEngine::GameObject> cardPrefab;
    zelkor::EngineRef<ChallengeSummaryCard> card;
    bool showingChallenge;
    float tickTimer;
    System::DateTime endTime;
    bool introductionDue;
    bool claimNoticeDue;
};

} // namespace Quenmoor
