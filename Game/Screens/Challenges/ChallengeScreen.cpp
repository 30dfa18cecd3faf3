/*
 * Decides what the challenge page shows and answers its buttons. Refresh reads the event service,
 * the local profile and the values in ChallengeHostNeeds, picks one view, and hands ladder views
 * to the tier panel's Bind. Popups that must wait for a visible frame are left as flags, which
 * Update spends before it lets Tick watch the end time. Once the shown challenge is over, Tick
 * clears the ladder and calls Refresh again. Play attempts go through EventRules, and a failed one
 * reaches ReportStatus, which pairs the popup with an analytics event.
 */
#include "Game/Screens/Challenges/ChallengeScreen.h"

#include "Game/Content/Tables/ErrorMessageTable.h"
#include "Game/Data/Analytics/GameAnalytics.h"
#include "Game/Data/Events/EventDefinition.h"
#include "Game/Data/Events/EventManager.h"
#include "Game/Data/Events/EventRules.h"
#include "Game/Data/Manager/GameDataManager.h"
#include "Game/Data/Save/PlayerProfile.h"
#include "Game/Flow/QMGameRunner.h"
#include "Game/Screens/Challenges/ChallengeHostNeeds.h"
#include "Game/Screens/Challenges/ChallengeLadderHosts.h"
#include "Game/Screens/Challenges/ChallengeSummaryCard.h"
#include "Game/Screens/Challenges/ChallengeTierPanel.h"
#include "Game/Screens/Manager/GameUIManager.h"
#include "Game/Settings/Session/GameRegistry.h"
#include "Game/UIKit/Internal/UITools.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Time.h"
#include "ScriptingAPI/Core/Transform.h"

ZELKOR_REGISTER_CLASS(Quenmoor::ChallengeScreen, "", "ChallengeScreen", "Game")
{
    using Quenmoor::ChallengeScreen;
    ZELKOR_FIELD(tierPanel, Public);
    ZELKOR_FIELD(cardPrefab, Public);
    // From here on the fields are run state that Ctor and Refresh set, so they are kept out of
    // serialization.
    ZELKOR_FIELD(card, Public).NotSerialized();
    ZELKOR_FIELD(showingChallenge, Public).NotSerialized();
    ZELKOR_FIELD(tickTimer, Public).NotSerialized();
    ZELKOR_FIELD(endTime, Public).NotSerialized();
    ZELKOR_FIELD(introductionDue, Public).NotSerialized();
    ZELKOR_FIELD(claimNoticeDue, Public).NotSerialized();
    ZELKOR_METHOD(Update);
    ZELKOR_METHOD(OnChallengeButton);
}

namespace Quenmoor
{

using System::DateTime;
using System::String;

namespace
{

// A missing tier list and an empty one both count as no tiers. The challenge itself must not be
// null; the callers here have tested it.
bool HasTiers(EventDefinition* challenge)
{
    return challenge->ActiveTiers() && challenge->ActiveTiers()->get_Count() > 0;
}

// The codes match the cases of ShowStatusPopup, so a new status needs an entry in both switches.
String* StatusName(int32_t status)
{
    switch (status)
    {
    case 0:
        return ZSTR("playable");
    case 1:
        return ZSTR("needsContent");
    case 2:
        return ZSTR("notReady");
    case 3:
        return ZSTR("ended");
    case 4:
        return ZSTR("unavailable");
    default:
        return ZSTR("unknown");
    }
}

// A coming challenge is shown from its announce time on (an unset one
// always), not as soon as its definition has arrived.
bool IsAnnounced(EventManager* service, EventDefinition* challenge)
{
    return challenge->announceTime <= service->GetNowFor(challenge);
}

} // namespace

void ChallengeScreen::Ctor()
{
    MenuPage::Ctor();
    // OnPageEnabled, Refresh and ResumeView use the panel without a null test, so it has to exist
    // from construction on.
    tierPanel = zelkor::New<ChallengeTierPanel>();
    showingChallenge = false;
    tickTimer = 0.0f;
    // The minimum date stands for "no end time"; Tick tests for it before it counts.
    endTime = DateTime::MinValue();
    introductionDue = false;
    claimNoticeDue = false;
}

void ChallengeScreen::OnPageEnabled()
{
    MenuPage::OnPageEnabled();
    // Prepare has to run before Refresh: it makes the markers and sets the grid's row height, and
    // the layout done by Bind uses both.
    tierPanel->Prepare();
    // No challenge catalogue service tells of its changes: its stand-in is
    // always ready, so the page shows what runs as it is enabled.
    Refresh();
}

void ChallengeScreen::OnPageHidden()
{
    MenuPage::OnPageHidden();
    if (tierPanel)
        ChallengeTierPanel::ReleaseAssets();
}

void ChallengeScreen::ResumeView()
{
    if (tierPanel->revealBlocker)
        tierPanel->revealBlocker->SetActive(false);
    // A progress reveal leaves showingChallenge false, so the focus is set following again only
    // for the running challenge's ladder.
    if (showingChallenge)
        tierPanel->StartFollowing();
}

bool ChallengeScreen::CanShowEntry()
{
    // A challenge waiting for its reveal blocks the entry before the running one is looked at; the
    // base page's own rule has the last word.
    if (ChallengeHostNeeds::pendingReveal)
        return false;
    EventDefinition* current = CurrentChallengeOfService();
    if (!current || !current->IsActiveAt(DateTime::get_Now()))
        return false;
    return MenuPage::CanShowEntry();
}

void ChallengeScreen::Refresh()
{
    // Both are reset before any return below. Otherwise HasAction would go on offering the play
    // button, and Tick would go on timing, for a challenge the page no longer shows.
    showingChallenge = false;
    endTime = DateTime::MinValue();
    EventManager* service = GameRegistry::eventService;
    PlayerProfile* profile = GameDataManager::GetLocalProfile();
    EventDefinition* pending = ChallengeHostNeeds::pendingReveal;
    if (service && profile)
    {
        if (card)
            card->get_gameObject()->SetActive(false);
        if (pending)
        {
            if (!HasTiers(pending))
                return;
            // Bind switches the tier list on and lays out the markers; RevealProgress then builds
            // the rows again and starts the reveal on them. showingChallenge stays false, so the
            // play button is not offered meanwhile.
            tierPanel->Bind(pending, pending->ActiveTiers(), StoredChallengeProgress(pending), 0, nullptr);
            tierPanel->RevealProgress(pending);
            return;
        }
        EventDefinition* current = service->GetFirstActive();
        const DateTime now = DateTime::get_Now();
        if (current && ChallengeHostNeeds::catalogueReady && current->IsActiveAt(now))
        {
            // Set before the tier test, so a running challenge without tiers still gets the play
            // button and the end check, though no ladder is bound for it.
            showingChallenge = true;
            endTime = current->endTime;
            tickTimer = 0.0f;
            if (HasTiers(current))
            {
                tierPanel->Bind(current, current->ActiveTiers(), StoredChallengeProgress(current), 0, nullptr);
                introductionDue = true;
            }
            return;
        }
        // The picture popup the notice shows is the introduction's: only
        // without a running challenge's ladder.
        claimNoticeDue = true;
        if (current)
        {
            // Here a challenge is current but cannot be shown. After either message control runs
            // on to the last line, so the placeholder stands behind the popup.
            if (ChallengeHostNeeds::requiresUpdate)
            {
                if (GameUIManager* ui = GameUIManager::Current().Get())
                    ui->ShowUpdateAvailablePopup(ZSTR("Update needed"),
                                                 ZSTR("This challenge needs a newer version of the game."));
            }
            else
                ErrorPopup::ShowForCode(4001);
        }
        else if (EventDefinition* upcoming = service->GetNextUpcoming(); upcoming && IsAnnounced(service, upcoming))
        {
            // The card is made once, under the page's background, and reused by later refreshes.
            // If it cannot be made, the placeholder is shown instead.
            if (!card && cardPrefab && background)
            {
                OrvexEngine::GameObject* made = UITools::AddChild(background.Get(), cardPrefab.Get());
                card = made ? made->GetComponent<ChallengeSummaryCard>() : nullptr;
            }
            if (card)
            {
                // The card takes the placeholder's place, hence the true. The return below matters
                // too: the final HideTierList(false) would bring the placeholder back beside the
                // card.
                tierPanel->HideTierList(true);
                card->get_gameObject()->SetActive(true);
                card->Show(upcoming);
                return;
            }
        }
    }
    tierPanel->HideTierList(false);
}

void ChallengeScreen::Update()
{
    ShowDueIntroduction();
    ShowDueClaimNotice();
    // Unscaled time keeps the end check running while the game's time scale is 0.
    Tick(OrvexEngine::Time::get_unscaledDeltaTime());
}

void ChallengeScreen::ShowDueIntroduction()
{
    if (!introductionDue)
        return;
    // Cleared before the call, so one request leads to one attempt even if the call should cause
    // another refresh.
    introductionDue = false;
    tierPanel->ShowIntroductionOnce();
}

void ChallengeScreen::ShowDueClaimNotice()
{
    if (!claimNoticeDue)
        return;
    claimNoticeDue = false;
    EventRules::ShowClaimNotice();
}

void ChallengeScreen::Tick(float seconds)
{
    if (endTime == DateTime::MinValue() || !showingChallenge)
        return;
    // The clock is compared about once a second, not per frame. With frames of 0.4 s the timer
    // reads 0.4, 0.8, 1.2; the third passes 1.0, the check runs and the timer restarts at 0,
    // dropping the extra 0.2.
    tickTimer += seconds;
    if (tickTimer <= 1.0f)
        return;
    tickTimer = 0.0f;
    if (DateTime::get_Now() > endTime)
    {
        // ClearAll hides the old rows and marks the layout dirty, so the next Bind rebuilds even
        // if the new challenge has the same progress value.
        tierPanel->ClearAll();
        Refresh();
    }
}

void ChallengeScreen::OnChallengeButton()
{
    if (!GameDataManager::GetLocalProfile())
        return;
    // With a total above 0 the status is reported at once. Otherwise a popup asks first: declining
    // reports the status, accepting starts an ordinary run.
    if (ChallengeHostNeeds::statThreeTotal > 0)
    {
        ReportChallengeStatus();
        return;
    }
    GameUIManager* ui = GameUIManager::Current().Get();
    if (!ui)
        return;
    ui->ShowChoicePopup(ZSTR("New here?"), ZSTR("Try a run first to learn the moves."), ZSTR("No thanks"),
                        GameUIManager::Callback::Create([] { ReportChallengeStatus(); }), ZSTR("Play"),
                        GameUIManager::Callback::Create([] { StartRun(); }), true);
}

void ChallengeScreen::ReportChallengeStatus()
{
    EventManager* service = GameRegistry::eventService;
    EventDefinition* challenge = service ? service->GetFirstActive() : nullptr;
    if (!challenge)
        return;
    // Reports the status held in ChallengeHostNeeds without trying to start anything, unlike
    // PlayChallenge, which reports the result of a real attempt.
    ReportStatus(challenge, ChallengeHostNeeds::playStatus);
}

void ChallengeScreen::ReportStatus(EventDefinition* challenge, int32_t status)
{
    ShowStatusPopup(challenge, status);
    auto* parameters = zelkor::New<GameAnalytics::Parameters>();
    parameters->set_Item(ZSTR("source"), ZSTR("challengePage"));
    parameters->set_Item(ZSTR("title"), challenge->displayName);
    parameters->set_Item(ZSTR("id"), String::Concat(challenge->id));
    parameters->set_Item(ZSTR("entry"), challenge->entryName);
    parameters->set_Item(ZSTR("status"), StatusName(status));
    GameAnalytics::LogEvent(ZSTR("ChallengeButton"), parameters);
}

void ChallengeScreen::ShowStatusPopup(EventDefinition* challenge, int32_t status)
{
    switch (status)
    {
    case 1:
        if (GameUIManager* ui = GameUIManager::Current().Get(); ui && challenge)
            ui->ShowMessagePopup(ZSTR("Download needed"),
                                 String::Format(ZSTR("Get {0} to play this challenge."), challenge->entryName),
                                 ZSTR("OK"), nullptr, true);
        break;
    case 2:
        ErrorPopup::ShowForCode(5001);
        break;
    case 3:
        ErrorPopup::ShowForCode(4002);
        break;
    case 4:
        ErrorPopup::ShowForCode(4003);
        break;
    // Status 0 and unknown codes show no popup; ReportStatus still logs them.
    default:
        break;
    }
}

bool ChallengeScreen::CanPlay()
{
    if (!showingChallenge)
        return true;
    // False means the press has been dealt with here, whether or not the run started. True leaves
    // the start to the screen.
    PlayChallenge();
    return false;
}

int32_t ChallengeScreen::PlayChallenge()
{
    EventManager* service = GameRegistry::eventService;
    EventDefinition* challenge = service ? service->GetFirstActive() : nullptr;
    const int32_t status = EventRules::TryPlayEvent(challenge, this);
    // The attempt is made even without a challenge, but a failure is reported only with one, as
    // the analytics read its fields.
    if (status != EventRules::kStarted && challenge)
        ReportStatus(challenge, status);
    return status;
}

void ChallengeScreen::StartRun()
{
    if (QMGameRunner* runner = QMGameRunner::Current().Get())
        runner->StartRun();
}

} // namespace Quenmoor
