#pragma once
// RunSummaryCard: the last card of the sequence: the run's score, distance
// and coins, play, back (to the card before, or to the global challenge
// card while one runs), share, and challenging friends on the score
// service's leaderboard for the run. Its buttons answer only once it has
// slid in. ChallengeFriendsPanel hosts the service's own end-of-run
// challenge list on older systems.
#include "Game/Screens/Cards/SlideCard.h"

namespace OrvexEngine
{
class Behaviour;
class Collider;
} // namespace OrvexEngine

namespace Quenmoor
{

class ChallengeFriendsPanel;
class UIElement;
class UILabel;
class UIPressButton;

class RunSummaryCard : public SlideCard
{
    ZELKOR_CLASS(RunSummaryCard, SlideCard)

    static constexpr int32_t kStateNoConnection = 0;
    static constexpr int32_t kStateSignedOut = 1;
    static constexpr int32_t kStateUnavailable = 2;
    static constexpr int32_t kStateReady = 3;
    // Whole numbers: the distance is a float, shown without its fraction.
    static System::String* StatPattern() { return ZSTR("{0:0}"); }
    static System::String* ExtraStatPattern() { return ZSTR("x{0}"); }
    // The system's own challenge sheet needs 7.0; older systems get the panel.
    static System::String* MinimumOsVersion() { return ZSTR("7.0"); }
    static System::String* ResultKey() { return ZSTR("result"); }

    void SetCallback(Callback* callback) override;
    void SlideIn(int32_t direction) override;
    void SlideOut(int32_t direction, bool destroy) override;
    bool IsRemovedWhenDismissed() override { return false; }
    void NotifyDone() override;

    void OnBackPressed();
    void OnChallengeBackPressed();
    void OnPlayPressed();
    void OnChallengeFriends();
    void OnShare();
    void PulseShareButton();
    void StartChallenge();
    // The run's leaderboard: no resurrection used, the no-resurrection board.
    static System::String* ChallengeLeaderboard(int32_t resurrections);
    // The OS version is the text after the description's last blank; false when there is none.
    static bool IsOsVersionBelowMinimum(System::String* description, bool& below);
    void OnChallengeSent(bool issued);
    void OnChallengeFailed(System::String* text);
    void OnAuthenticated(System::String* text);
    void OnAuthenticationFailed(System::String* text);
    static void LogChallengeResult(System::String* result);

    zelkor::EngineRef<UILabel> scoreLabel;
    zelkor::EngineRef<UILabel> distanceLabel;
    zelkor::EngineRef<UILabel> coinLabel;
    zelkor::EngineRef<UILabel> extraStatLabel;
    zelkor::EngineRef<UIPressButton> playButton;
    zelkor::EngineRef<OrvexEngine::Behaviour> cardCollider;
    zelkor::EngineRef<UIPressButton> challengeButton;
    zelkor::EngineRef<UIPressButton> backButton;
    zelkor::EngineRef<UIPressButton> challengeBackButton;
    zelkor::EngineRef<UIPressButton> shareButton;
    zelkor::EngineRef<OrvexEngine::GameObject> challengePanelPrefab;
    zelkor::EngineRef<OrvexEngine::GameObject> challengePanelObject;
    zelkor::EngineRef<ChallengeFriendsPanel> challengePanel;
    zelkor::EngineRef<OrvexEngine::Collider> backButtonCollider;
    zelkor::EngineRef<OrvexEngine::Collider> challengeBackButtonCollider;
    // A back press is sliding the card out.
    bool leaving;

    static void ShowChallengeSentPopup();

private:
    void SubscribeDialog(bool on);
};

class ChallengeFriendsPanel : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(ChallengeFriendsPanel, OrvexEngine::ZelkorBehaviour)

    static System::String* ObjectName() { return ZSTR("UIPostGameViewController"); }

    void Awake();
    void Show(int32_t score, System::String* leaderboardId);
    void Hide();
    void OnCancel();
    static void ChallengeFriends();
    void OnSent(System::String* text);

    zelkor::EngineRef<UIElement> listArea;
    zelkor::EngineRef<UIPressButton> cancelButton;
    zelkor::EngineRef<UIPressButton> friendsButton;
};

// A score challenge's gift while it is on screen: the service's strip of
// friends' photos for the score, and a text from the service's answer.
class ChallengePhotosCard : public DataSlideCard
{
    ZELKOR_CLASS(ChallengePhotosCard, DataSlideCard)

    static constexpr float kPhotosX = -196.0f;
    static System::String* DistancePattern() { return ZSTR("{0} ran further"); }
    static System::String* ScorePattern() { return ZSTR("{0} scored more"); }

    void SetCallback(Callback* callback) override;
    void SlideIn(int32_t direction) override;
    void SlideOut(int32_t direction, bool destroy) override;

    zelkor::EngineRef<UILabel> photosLabel;
};

} // namespace Quenmoor
