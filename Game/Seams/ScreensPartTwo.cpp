/*
 * Turns calls on the run HUD into journal lines and draws nothing. Many of them go through the two
 * Note helpers, which add the class prefix; the others build their line themselves. The journal is
 * shared with CoverableScreen, so HUD and screen lines stand in call order. Apart from those
 * lines, the HUD keeps only the last power meter value.
 */
#include "Game/Seams/ScreensPartTwo.h"

#include "Platform/ScriptRuntime/Core/Registration.h"

ZELKOR_REGISTER_CLASS(Quenmoor::GameHud, "", "GameHud", "Game")
{
    using Quenmoor::GameHud;
    ZELKOR_METHOD(HideHud);
    ZELKOR_METHOD(SetPauseButtonVisible);
    ZELKOR_METHOD(ShowScore);
    ZELKOR_METHOD(ShowCoins);
    ZELKOR_METHOD(ShowGems);
    ZELKOR_METHOD(ShowDistance);
    ZELKOR_METHOD(ShowCountdown);
    ZELKOR_METHOD(ShowMilestone);
    ZELKOR_METHOD(ShowNotification);
    ZELKOR_METHOD(ShowTutorialMessage);
    ZELKOR_METHOD(PlayPowerUsed);
    ZELKOR_METHOD(ShowRunLayout);
    ZELKOR_METHOD(ShowTutorialPanel);
    ZELKOR_METHOD(ShowTutorialDeathPanel);
    ZELKOR_METHOD(ShowCoinBalance);
    ZELKOR_METHOD(SetPowerupIcon);
    ZELKOR_METHOD(RefreshGoal);
    ZELKOR_METHOD(SetPowerMeter);
    ZELKOR_METHOD(PlayPowerReady);
    ZELKOR_METHOD(ShowPowerFinished);
    // Run-time state, kept out of serialization; SetPowerMeter sets it.
    ZELKOR_FIELD(powerMeter, Public).NotSerialized();
}

ZELKOR_REGISTER_CLASS(Quenmoor::CoverableScreen, "", "CoverableScreen", "Game")
{
    using Quenmoor::CoverableScreen;
    ZELKOR_METHOD(OnCovered);
    ZELKOR_METHOD(OnUncovered);
}

namespace Quenmoor
{

SeamJournal& ScreensTwoJournal()
{
    static SeamJournal s_Journal;
    return s_Journal;
}

void GameHud::HideHud()
{
    ScreensTwoJournal().Record("GameHud.HideHud");
}

void GameHud::SetPauseButtonVisible(bool visible)
{
    ScreensTwoJournal().Record(std::string("GameHud.SetPauseButtonVisible ") + (visible ? "true" : "false"));
}

namespace
{
// Takes the bare method name, which must not be null, and puts the class prefix in front.
void Note(const char* what)
{
    ScreensTwoJournal().Record(std::string("GameHud.") + what);
}
void Note(const char* what, int32_t value)
{
    // Tested before the strings are joined, so a call builds no text while nothing records.
    // ShowCoins(12) gives "GameHud.ShowCoins 12".
    if (SeamJournal::IsRecording())
        ScreensTwoJournal().Record(std::string("GameHud.") + what + " " + std::to_string(value));
}
} // namespace

void GameHud::ShowScore(int32_t score)
{
    Note("ShowScore", score);
}
void GameHud::ShowCoins(int32_t coins)
{
    Note("ShowCoins", coins);
}
void GameHud::ShowGems(int32_t gems)
{
    Note("ShowGems", gems);
}
void GameHud::ShowDistance(int32_t distance)
{
    Note("ShowDistance", distance);
}
// The hiding value is journaled like a digit: -1 gives "GameHud.ShowCountdown -1".
void GameHud::ShowCountdown(int32_t digit)
{
    Note("ShowCountdown", digit);
}
void GameHud::ShowMilestone(int32_t distance)
{
    Note("ShowMilestone", distance);
}
void GameHud::ShowNotification(System::String* text)
{
    // A null text is journaled as an empty one, so the line then ends in a space.
    ScreensTwoJournal().Record("GameHud.ShowNotification " + (text ? text->ToUtf8() : std::string()));
}
// Only the id reaches the journal, so two messages with the same id look alike there.
void GameHud::ShowTutorialMessage(int32_t id, System::String*)
{
    Note("ShowTutorialMessage", id);
}
void GameHud::PlayPowerUsed()
{
    Note("PlayPowerUsed");
}
void GameHud::ShowRunLayout()
{
    Note("ShowRunLayout");
}
void GameHud::ShowTutorialPanel()
{
    Note("ShowTutorialPanel");
}
void GameHud::ShowTutorialDeathPanel()
{
    Note("ShowTutorialDeathPanel");
}
void GameHud::ShowCoinBalance(int32_t coins)
{
    Note("ShowCoinBalance", coins);
}
void GameHud::SetPowerupIcon(int32_t powerId)
{
    Note("SetPowerupIcon", powerId);
}
void GameHud::RefreshGoal()
{
    Note("RefreshGoal");
}

void GameHud::SetPowerMeter(float value)
{
    // Stored before the recording test, so powerMeter follows the last call even when no line is
    // written. The value is kept as given, without clamping.
    powerMeter = value;
    if (SeamJournal::IsRecording())
        ScreensTwoJournal().Record("GameHud.SetPowerMeter " + JournalNumber(value));
}

void GameHud::PlayPowerReady()
{
    Note("PlayPowerReady");
}

void GameHud::ShowPowerFinished(int32_t amount)
{
    Note("ShowPowerFinished", amount);
}

void CoverableScreen::OnCovered()
{
    ScreensTwoJournal().Record("CoverableScreen.OnCovered");
}

void CoverableScreen::OnUncovered()
{
    ScreensTwoJournal().Record("CoverableScreen.OnUncovered");
}

} // namespace Quenmoor
