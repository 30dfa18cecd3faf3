/*
 * Shows the result of the last run, with buttons to go back, play again, share and challenge
 * friends, and holds the friends panel and the photos card. SetCallback fills the labels and makes
 * the panel, SlideIn picks the buttons that fit the current event, and NotifyDone reports done and
 * wires the handlers. StartChallenge opens the service's own dialog, or the panel when the OS is
 * known to be below the minimum version. Both routes share the static log and popup helpers, so
 * analytics gets one event whose result value tells the steps apart.
 */
#include "Game/Screens/Cards/RunSummaryCard.h"

#include "Game/Content/Tables/ErrorMessageTable.h"
#include "Game/Data/Analytics/GameAnalytics.h"
#include "Game/Data/Challenges/GlobalChallengeService.h"
#include "Game/Data/Rewards/GiftSchedule.h"
#include "Game/Flow/FlowHelpers.h"
#include "Game/Flow/QMGameRunner.h"
#include "Game/Screens/Cards/CardSequenceNeeds.h"
#include "Game/Screens/Cards/ScoreSharing.h"
#include "Game/Screens/Manager/GameUIManager.h"
#include "Game/Services/Core/DravikLog.h"
#include "Game/Services/Core/VersionNumber.h"
#include "Game/Services/SocialScore/SocialScoreBinding.h"
#include "Game/Services/SocialScore/SocialScoreChallenges.h"
#include "Game/Services/SocialScore/SocialScoreService.h"
#include "Game/Settings/Session/GameRegistry.h"
#include "Game/UIKit/Interaction/UIPressButton.h"
#include "Game/UIKit/Internal/EventDelegate.h"
#include "Game/UIKit/Internal/UIElement.h"
#include "Game/UIKit/Internal/UITools.h"
#include "Game/UIKit/Tween/Tweens.h"
#include "Game/UIKit/UI/UILabel.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/SystemInfo.h"
#include "ScriptingAPI/Core/Transform.h"
#include "ScriptingAPI/Physics/Physics.h"

ZELKOR_REGISTER_CLASS(Quenmoor::RunSummaryCard, "", "RunSummaryCard", "Game")
{
    using Quenmoor::RunSummaryCard;
    ZELKOR_FIELD(scoreLabel, Public);
    ZELKOR_FIELD(distanceLabel, Public);
    ZELKOR_FIELD(coinLabel, Public);
    ZELKOR_FIELD(extraStatLabel, Public);
    ZELKOR_FIELD(playButton, Public);
    ZELKOR_FIELD(cardCollider, Public);
    ZELKOR_FIELD(challengeButton, Public);
    ZELKOR_FIELD(backButton, Public);
    ZELKOR_FIELD(challengeBackButton, Public);
    ZELKOR_FIELD(shareButton, Public);
    ZELKOR_FIELD(challengePanelPrefab, Public);
    // The panel and the colliders are found at run time, by SetCallback and SlideIn, so they are
    // not saved with the object.
    ZELKOR_FIELD(challengePanelObject, Private).NotSerialized();
    ZELKOR_FIELD(challengePanel, Private).NotSerialized();
    ZELKOR_FIELD(backButtonCollider, Private).NotSerialized();
    ZELKOR_FIELD(challengeBackButtonCollider, Private).NotSerialized();
    ZELKOR_FIELD(leaving, Private).NotSerialized();
    ZELKOR_METHOD(OnBackPressed);
    ZELKOR_METHOD(OnChallengeBackPressed);
    ZELKOR_METHOD(OnPlayPressed);
    ZELKOR_METHOD(OnChallengeFriends);
    ZELKOR_METHOD(OnShare);
    ZELKOR_METHOD(PulseShareButton);
    ZELKOR_METHOD(OnChallengeSent);
    ZELKOR_METHOD(OnChallengeFailed);
    ZELKOR_METHOD(OnAuthenticated);
    ZELKOR_METHOD(OnAuthenticationFailed);
}

ZELKOR_REGISTER_CLASS(Quenmoor::ChallengeFriendsPanel, "", "ChallengeFriendsPanel", "Game")
{
    using Quenmoor::ChallengeFriendsPanel;
    ZELKOR_FIELD(listArea, Public);
    ZELKOR_FIELD(cancelButton, Public);
    ZELKOR_FIELD(friendsButton, Public);
    ZELKOR_METHOD(OnCancel);
    ZELKOR_METHOD(OnSent);
    // The plug-in posts its result by this message name.
    b.Method<&ZelkorSelf::OnSent>("postRunChallengeSent");
}

ZELKOR_REGISTER_CLASS(Quenmoor::ChallengePhotosCard, "", "ChallengePhotosCard", "Game")
{
    using Quenmoor::ChallengePhotosCard;
    ZELKOR_FIELD(photosLabel, Public);
}

namespace Quenmoor
{

using Dravik::SocialScoreBinding;
using OrvexEngine::Vector3;
using System::String;

namespace
{

// Each code selects the popup for one status in OnChallengeFriends.
constexpr int32_t kNoConnectionCode = 5001;
constexpr int32_t kSignedOutCode = 3002;
constexpr int32_t kUnavailableCode = 3101;

// Null when no runner is current or it has no stats. SetCallback then leaves the labels as they
// are, and StartChallenge uses a score of 0.
QMGameRunner::GameStats* LastRun()
{
    QMGameRunner* game = QMGameRunner::Current().Get();
    return game ? game->GetLastRunStats() : nullptr;
}

void SetShown(OrvexEngine::Component* component, bool shown)
{
    if (component)
        component->get_gameObject()->SetActive(shown);
}

void SetCollider(OrvexEngine::Collider* collider, bool enabled)
{
    if (collider)
        collider->set_enabled(enabled);
}

void Wire(UIPressButton* button, EventDelegate::Callback* callback)
{
    if (button)
        EventDelegate::Set(button->onClick, callback);
}

// Looks on the button's own object only, not on its children.
OrvexEngine::Collider* ColliderOf(UIPressButton* button)
{
    return button ? button->get_gameObject()->GetComponent<OrvexEngine::Collider>() : nullptr;
}

// Shared by the dialog and the panel, so both routes log the same words.
String* IssuedResult()
{
    return ZSTR("issued");
}
String* NotIssuedResult()
{
    return ZSTR("not_issued");
}

} // namespace

void RunSummaryCard::SetCallback(Callback* callback)
{
    onDone = callback;
    if (QMGameRunner::GameStats* stats = LastRun())
    {
        if (scoreLabel)
            scoreLabel->set_text(String::Format(StatPattern(), stats->score));
        if (distanceLabel)
            distanceLabel->set_text(String::Format(StatPattern(), stats->distance));
        if (coinLabel)
            coinLabel->set_text(String::Format(StatPattern(), stats->coins));
        if (extraStatLabel)
            extraStatLabel->set_text(String::Format(ExtraStatPattern(), stats->gems));
    }
    // Keeps one panel per card when SetCallback runs again.
    if (!challengePanelObject)
    {
        challengePanelObject = UITools::AddChild(get_gameObject(), challengePanelPrefab.Get());
        // Null when the prefab gives no object or lacks the component, so each use of the panel
        // checks it first.
        challengePanel = challengePanelObject ? challengePanelObject->GetComponent<ChallengeFriendsPanel>() : nullptr;
    }
    // A reused panel may still be open and a new one starts as the prefab has it, so either way it
    // is closed here, together with the challenge list.
    if (challengePanel)
        challengePanel->Hide();
    if (CardSequenceNeeds::newItemIntroPending)
        PulseShareButton();
}

void RunSummaryCard::PulseShareButton()
{
    if (!shareButton)
        return;
    // Grows x and y to 1.1 in half a second and swings back, with no end of its own.
    if (TweenScale* pulse = TweenScale::Begin(shareButton->get_gameObject(), 0.5f, Vector3(1.1f, 1.1f, 1.0f)))
        pulse->loopStyle = TweenLoopStyle::PingPong;
}

// The buttons get their handlers here rather than in SetCallback, and only after onDone has been
// invoked. The share button's visibility is decided here too, while SlideIn decides that of the
// back and challenge buttons.
void RunSummaryCard::NotifyDone()
{
    if (onDone)
        onDone->Invoke();
    using C = EventDelegate::Callback;
    Wire(backButton.Get(), C::Bind<&RunSummaryCard::OnBackPressed>(this));
    Wire(playButton.Get(), C::Bind<&RunSummaryCard::OnPlayPressed>(this));
    Wire(challengeButton.Get(), C::Bind<&RunSummaryCard::OnChallengeFriends>(this));
    Wire(shareButton.Get(), C::Bind<&RunSummaryCard::OnShare>(this));
    Wire(challengeBackButton.Get(), C::Bind<&RunSummaryCard::OnChallengeBackPressed>(this));
    SetShown(shareButton.Get(), ScoreSharing::ShowShareButton());
}

void RunSummaryCard::SlideIn(int32_t direction)
{
    SlideCard::SlideIn(direction);
    // One flag serves both back buttons; clearing it lets a card that has left once be left again.
    leaving = false;
    // While a new-item intro is pending the card's own collider stays off; the same flag makes
    // SetCallback pulse the share button.
    if (cardCollider)
        cardCollider->set_enabled(!CardSequenceNeeds::newItemIntroPending);
    // Looked up on the first showing and kept; the search repeats only while nothing has been
    // found.
    if (!backButtonCollider)
        backButtonCollider = ColliderOf(backButton.Get());
    if (!challengeBackButtonCollider)
        challengeBackButtonCollider = ColliderOf(challengeBackButton.Get());
    // Exactly one of the two back buttons is up: the challenge one during a global event, the
    // plain one otherwise. The colliders are set along with the objects because the back handlers
    // switch them off, and activating an object does not enable its collider again.
    bool running = GlobalChallengeService::IsEventRunning();
    SetShown(backButton.Get(), !running);
    SetCollider(backButtonCollider.Get(), !running);
    SetShown(challengeBackButton.Get(), running);
    SetCollider(challengeBackButtonCollider.Get(), running);
    // Challenging friends needs both: no global event running and the score service enabled.
    SetShown(challengeButton.Get(), !running && Dravik::SocialScoreService::IsEnabled());
}

// Drops the caller's destroy argument and passes false on, so the true given by the back handlers
// has no effect. The panel, the cached colliders and `leaving` can therefore outlast a slide-out,
// and SlideIn has to reset what the last one changed.
void RunSummaryCard::SlideOut(int32_t direction, bool)
{
    SlideCard::SlideOut(direction, false);
}

void RunSummaryCard::OnBackPressed()
{
    // A press that arrives before the collider is off finds the card leaving.
    if (leaving)
        return;
    leaving = true;
    SetCollider(backButtonCollider.Get(), false);
    SlideOut(kFromEntry, true);
}

// The same steps as OnBackPressed, for the button shown during a global event. As the two share
// `leaving`, only the first press of either starts a slide.
void RunSummaryCard::OnChallengeBackPressed()
{
    if (leaving)
        return;
    leaving = true;
    SetCollider(challengeBackButtonCollider.Get(), false);
    SlideOut(kFromEntry, true);
}

void RunSummaryCard::OnPlayPressed()
{
    // The event is logged only while there is a current global challenge, and a missing name or
    // title goes out as empty text so that no null enters the parameters. The run starts in either
    // case.
    if (GlobalChallengeRecord* record = GlobalChallengeService::GetCurrentEvent())
    {
        auto* parameters = zelkor::New<GameAnalytics::Parameters>();
        parameters->set_Item(ZSTR("name"), record->name ? record->name : ZSTR(""));
        parameters->set_Item(ZSTR("id"), String::Format(ZSTR("{0}"), record->id));
        parameters->set_Item(ZSTR("title"), record->title ? record->title : ZSTR(""));
        parameters->set_Item(ZSTR("kindA"), String::Format(ZSTR("{0}"), record->kindA));
        parameters->set_Item(ZSTR("kindB"), String::Format(ZSTR("{0}"), record->kindB));
        GameAnalytics::LogEvent(ZSTR("global_challenge_play"), parameters, 0);
    }
    if (QMGameRunner* game = QMGameRunner::Current().Get())
        game->BeginRun();
}

void RunSummaryCard::OnShare()
{
    ScoreSharing::ShareScore(CardSequenceNeeds::shareMessageFormat, ScoreSharing::kModeWithScore);
}

void RunSummaryCard::OnChallengeFriends()
{
    // Each known status but ready ends in its own popup: signed out, for example, shows the one
    // for 3002. A value outside the four does nothing.
    switch (SocialStatus::GetStatusWithEnabled())
    {
    case kStateNoConnection:
        ErrorPopup::ShowForCode(kNoConnectionCode);
        break;
    case kStateSignedOut:
        ErrorPopup::ShowForCode(kSignedOutCode);
        break;
    case kStateUnavailable:
        ErrorPopup::ShowForCode(kUnavailableCode);
        break;
    case kStateReady:
        StartChallenge();
        break;
    default:
        break;
    }
}

// A run without resurrections has a board of its own: 0 picks the no-resurrection board, 1 or more
// the high-score board.
String* RunSummaryCard::ChallengeLeaderboard(int32_t resurrections)
{
    return resurrections < 1 ? QMGameRunner::NoResurrectionBoard() : QMGameRunner::HighScoreBoard();
}

// Reads the text after the last blank as the version: "iPhone OS 7.1.2" gives 7.1.2. The return
// value says whether a version could be read, and `below` has a meaning only when it is true. Null
// text, text without a blank and a negative first component all return false and leave `below`
// false.
bool RunSummaryCard::IsOsVersionBelowMinimum(String* description, bool& below)
{
    below = false;
    if (!description)
        return false;
    int32_t blank = description->LastIndexOf(u' ');
    if (blank < 0)
        return false;
    auto* version = zelkor::New<Dravik::VersionNumber>(description->Substring(blank + 1));
    auto* minimum = zelkor::New<Dravik::VersionNumber>(MinimumOsVersion());
    if (version->GetComponent(0) < 0)
        return false;
    below = version->IsLessThan(minimum);
    return true;
}

// Static, so the panel can log without holding a card. The steps share one event name and differ
// in the value: started, issued, not_issued or friends_list.
void RunSummaryCard::LogChallengeResult(String* result)
{
    auto* parameters = zelkor::New<GameAnalytics::Parameters>();
    parameters->set_Item(ResultKey(), result);
    GameAnalytics::LogEvent(SocialScoreBinding::AnalyticsEventName, parameters, 0);
}

// Adds or drops both handlers together, because one dialog answers through only one of the two
// events and the other must not stay subscribed. Bind makes a new delegate each time, so removal
// relies on delegates with the same object and method comparing equal.
void RunSummaryCard::SubscribeDialog(bool on)
{
    using Failed = System::Delegate<void(String*)>;
    using Sent = System::Delegate<void(bool)>;
    if (on)
    {
        SocialScoreBinding::SendFriendsChallengeFailedEvent += Failed::Bind<&RunSummaryCard::OnChallengeFailed>(this);
        SocialScoreBinding::SendFriendsChallengeSucceededEvent += Sent::Bind<&RunSummaryCard::OnChallengeSent>(this);
        return;
    }
    SocialScoreBinding::SendFriendsChallengeFailedEvent -= Failed::Bind<&RunSummaryCard::OnChallengeFailed>(this);
    SocialScoreBinding::SendFriendsChallengeSucceededEvent -= Sent::Bind<&RunSummaryCard::OnChallengeSent>(this);
}

void RunSummaryCard::StartChallenge()
{
    // Read again because OnAuthenticated comes here without passing the switch in
    // OnChallengeFriends. A status other than ready also hides the challenge button.
    int32_t state = SocialStatus::GetStatusWithEnabled();
    SetShown(challengeButton.Get(), state == kStateReady);
    if (state != kStateReady || !SocialScoreBinding::IsAvailable())
        return;
    // Logged after the checks, so an attempt that stops at them sends no "started".
    LogChallengeResult(ZSTR("started"));
    QMGameRunner::GameStats* stats = LastRun();
    int32_t score = stats ? stats->score : 0;
    // Missing stats count as no resurrections and so pick the no-resurrection board.
    String* board = ChallengeLeaderboard(stats ? stats->resurrections : 0);
    bool below = false;
    bool known = IsOsVersionBelowMinimum(OrvexEngine::SystemInfo::get_operatingSystem(), below);
    // An unreadable version counts as new enough: only an OS known to be below the minimum gets
    // the panel.
    if (!known || !below)
    {
        // Dropped before being added, so an earlier dialog that never answered cannot leave the
        // handlers in place twice and have one answer handled twice.
        SubscribeDialog(false);
        SubscribeDialog(true);
        SocialScoreBinding::ShowFriendsChallengeSendDialogForLeaderboardScore(static_cast<int64_t>(score), board,
                                                                              nullptr);
        return;
    }
    if (challengePanel)
        challengePanel->Show(score, board);
}

// Static because the panel's OnSent shows it as well as the dialog's answer; without a UI manager
// nothing appears.
void RunSummaryCard::ShowChallengeSentPopup()
{
    if (GameUIManager* ui = GameUIManager::Current().Get())
        ui->ShowMessagePopup(ZSTR("Challenge sent"), ZSTR("Your friends have been challenged to beat your score."),
                             ZSTR("OK"), nullptr, true);
}

void RunSummaryCard::OnChallengeSent(bool issued)
{
    SubscribeDialog(false);
    if (issued)
        ShowChallengeSentPopup();
    LogChallengeResult(issued ? IssuedResult() : NotIssuedResult());
}

void RunSummaryCard::OnChallengeFailed(String*)
{
    // A failure has to end the subscription just as an answer does; the error text is not used.
    SubscribeDialog(false);
}

void RunSummaryCard::OnAuthenticated(String*)
{
    // Removed first, so that a later sign-in made for another reason does not start a challenge.
    CardSequenceNeeds::RemoveAuthenticationHandlers();
    StartChallenge();
}

void RunSummaryCard::OnAuthenticationFailed(String* error)
{
    // A failed sign-in must clear the success handler too, or the next successful one would start
    // this challenge.
    CardSequenceNeeds::RemoveAuthenticationHandlers();
    Dravik::DravikLog::LogError(ZSTR("UI"), ZSTR("Sign-in for the challenge failed: {0}"), error);
}

// ---- Challenge-friends panel ----

void ChallengeFriendsPanel::Awake()
{
    // Gives the instance a fixed name in place of the one it got from the prefab.
    get_gameObject()->set_name(ObjectName());
}

void ChallengeFriendsPanel::Show(int32_t score, String* leaderboardId)
{
    using C = EventDelegate::Callback;
    // Show adds its handlers and Hide removes the same ones, so each Show needs a Hide before the
    // next, or a press would have its handler added twice.
    if (cancelButton)
        EventDelegate::Add(cancelButton->onClick, C::Bind<&ChallengeFriendsPanel::OnCancel>(this), false);
    if (friendsButton)
        EventDelegate::Add(friendsButton->onClick, C::Bind(&ChallengeFriendsPanel::ChallengeFriends), false);
    get_gameObject()->SetActive(true);
    // The list takes its height and vertical place from listArea; without one both are 0.
    float y = listArea ? listArea->get_transform()->get_localPosition().y : 0.0f;
    float height = listArea ? static_cast<float>(listArea->get_height()) : 0.0f;
    Dravik::SocialScoreChallenges::ShowEndRunChallengeList(true, score, y, height, leaderboardId);
}

// Also runs on a panel that has not been shown yet, from RunSummaryCard::SetCallback, when there
// are no handlers to remove and no list to close.
void ChallengeFriendsPanel::Hide()
{
    using C = EventDelegate::Callback;
    if (cancelButton)
        EventDelegate::Remove(cancelButton->onClick, C::Bind<&ChallengeFriendsPanel::OnCancel>(this));
    if (friendsButton)
        EventDelegate::Remove(friendsButton->onClick, C::Bind(&ChallengeFriendsPanel::ChallengeFriends));
    get_gameObject()->SetActive(false);
    Dravik::SocialScoreChallenges::ShowEndRunChallengeList(false, 0, 0.0f, 0.0f, nullptr);
}

void ChallengeFriendsPanel::OnCancel()
{
    Hide();
    // Cancelling logs the same result as a dialog that closes with nothing issued.
    RunSummaryCard::LogChallengeResult(NotIssuedResult());
}

// Static, and so bound without an object. The panel is not closed here; OnSent or OnCancel does
// that.
void ChallengeFriendsPanel::ChallengeFriends()
{
    Dravik::SocialScoreChallenges::ChallengeFriends();
    RunSummaryCard::LogChallengeResult(ZSTR("friends_list"));
}

void ChallengeFriendsPanel::OnSent(String*)
{
    RunSummaryCard::LogChallengeResult(IssuedResult());
    // The panel and its list go down before the popup opens.
    Hide();
    RunSummaryCard::ShowChallengeSentPopup();
}

// ---- Photos card ----

namespace
{
// Null when the data is not a GiftItem or the gift has no definition; both callers then leave the
// label alone.
GiftDefinition* PhotosRecord(System::Object* data)
{
    GiftItem* gift = zelkor::As<GiftItem>(data);
    return gift ? gift->definition : nullptr;
}
} // namespace

void ChallengePhotosCard::SetCallback(Callback* callback)
{
    onDone = callback;
    GiftDefinition* record = PhotosRecord(cardData);
    // The label's own text is the pattern: "+{0}" with a value of 3 becomes "+3". That is why a
    // label without text is skipped.
    if (photosLabel && record && photosLabel->get_text())
        photosLabel->set_text(String::Format(photosLabel->get_text(), record->value));
}

void ChallengePhotosCard::SlideIn(int32_t direction)
{
    SlideCard::SlideIn(direction);
    GiftDefinition* record = PhotosRecord(cardData);
    // Without the service or a record, the text from SetCallback stays and no photos are
    // requested.
    if (!SocialScoreBinding::IsAvailable() || !record)
        return;
    float y = photosLabel ? photosLabel->get_transform()->get_localPosition().y : 0.0f;
    // The call gets the card's slide time along with the position and score, and its answer is the
    // text that goes into the label's pattern below.
    String* answer = Dravik::SocialScoreChallenges::ShowEndPhotos(true, kPhotosX, y, slideDuration,
                                                                  static_cast<uint64_t>(record->score));
    // Checked only now, so the photos are requested even without a label, at a height of 0.
    if (!photosLabel)
        return;
    // The record's board picks the wording: the distance board gives the distance pattern, while
    // another board or none gives the score pattern.
    bool distance = record->leaderboardId &&
                    record->leaderboardId->Equals(static_cast<const String*>(QMGameRunner::DistanceBoard()));
    photosLabel->set_text(String::Format(distance ? DistancePattern() : ScorePattern(), answer ? answer : ZSTR("")));
}

void ChallengePhotosCard::SlideOut(int32_t direction, bool destroy)
{
    SlideCard::SlideOut(direction, destroy);
    // Closes the photos on every slide-out while the service is available, even if SlideIn stopped
    // for want of a record.
    if (SocialScoreBinding::IsAvailable())
        Dravik::SocialScoreChallenges::ShowEndPhotos(false, 0.0f, 0.0f, 0.0f, 0);
}

} // namespace Quenmoor
