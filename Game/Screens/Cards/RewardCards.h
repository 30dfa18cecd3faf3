#pragma once
// The cards that hand the player a reward: a due gift, the daily reward of
// a streak of days (from day 5 on through the reward screen) and a card
// that opens the reward screen when it is set up. A gift or day credits
// once per showing and is marked claimed in the same save as the credit.
#include "Game/Screens/Cards/SlideCard.h"

namespace Quenmoor
{

class GiftItem;
class UIAtlasSprite;
class UILabel;

// The currency icons and the credit shared by the gift and daily cards.
struct RewardCardIcons
{
    static System::String* CurrencyIconKind0() { return ZSTR("icon_coins"); }
    static System::String* CurrencyIconKind1() { return ZSTR("icon_gems"); }
    static System::String* CurrencyIcon(int32_t kind) { return kind != 0 ? CurrencyIconKind1() : CurrencyIconKind0(); }
    // Credits a valid amount once and claims the gift in the same save;
    // false (logged) for a gift without a profile or a negative amount.
    static bool Credit(GiftItem* gift, System::String* reason);
};

class GiftRewardCard : public DataSlideCard
{
    ZELKOR_CLASS(GiftRewardCard, DataSlideCard)

    static constexpr float kFlashSeconds = 0.33f;
    static constexpr float kFlashHoldSeconds = 2.0f;
    static System::String* AmountPattern() { return ZSTR("x{0}"); }
    static System::String* FlashDoneMethod() { return ZSTR("OnFlashDone"); }

    void SetCallback(Callback* callback) override;
    void SlideIn(int32_t direction) override;
    void Collect();
    void NotifyDone() override;
    void OnFlashDone();

    zelkor::EngineRef<UILabel> nameLabel;
    zelkor::EngineRef<UIAtlasSprite> iconSprite;
    zelkor::EngineRef<OrvexEngine::GameObject> collectFlash;
    zelkor::EngineRef<UIAtlasSprite> currencySprite;
    zelkor::EngineRef<UILabel> amountLabel;
    bool collected;
};

class DailyRewardCard : public DataSlideCard
{
    ZELKOR_CLASS(DailyRewardCard, DataSlideCard)

    static constexpr float kFlashSeconds = 0.33f;
    static constexpr float kFlashHoldSeconds = 2.0f;
    static constexpr float kBigRewardDelay = 1.25f;
    static constexpr int32_t kBigRewardDay = 5;
    static System::String* DayPattern() { return ZSTR("Day {0}"); }
    static System::String* AmountPattern() { return ZSTR("x{0}"); }
    static System::String* CountdownMethod() { return ZSTR("UpdateCountdown"); }
    static System::String* FlashDoneMethod() { return ZSTR("OnFlashDone"); }
    static System::String* BigRewardMethod() { return ZSTR("OpenRewardScreenWithSound"); }
    // The reward screen shows it as its title.
    static System::String* RewardScreenKey() { return ZSTR("Your reward"); }
    static System::String* DefaultDayIcon() { return ZSTR("day_default"); }

    void Ctor();
    void SetCallback(Callback* callback) override;
    void SlideIn(int32_t direction) override;
    void Collect();
    void GrantReward();
    void GrantAndLog();
    void OpenRewardScreen();
    void OpenRewardScreenWithSound();
    void OnRewardScreenDone();
    void UpdateCountdown();
    void NotifyDone() override;
    void OnFlashDone();
    static System::String* GetDayIcon(int32_t dayIndex);

    zelkor::EngineRef<OrvexEngine::GameObject> todayRoot;
    zelkor::EngineRef<UIAtlasSprite> dayIcon;
    zelkor::EngineRef<UILabel> dayLabel;
    zelkor::EngineRef<UIAtlasSprite> todayCurrencySprite;
    zelkor::EngineRef<UILabel> todayAmountLabel;
    zelkor::EngineRef<OrvexEngine::GameObject> collectFlash;
    zelkor::EngineRef<OrvexEngine::GameObject> bigRewardRoot;
    zelkor::EngineRef<UIAtlasSprite> tomorrowIcon;
    zelkor::EngineRef<UILabel> tomorrowAmountLabel;
    zelkor::EngineRef<UILabel> countdownLabel;
    zelkor::EngineRef<UILabel> rewardNameLabel;
    // The button that collects: gone once the day's reward is collected.
    zelkor::EngineRef<OrvexEngine::GameObject> collectButton;
    int32_t day;
    bool collected;
    bool countdownRunning;

private:
    void LogCollected();
    void StartFlash();
};

class RewardScreenCard : public SlideCard
{
    ZELKOR_CLASS(RewardScreenCard, SlideCard)

    void SetCallback(Callback* callback) override;
    void OnRewardScreenDone();
};

} // namespace Quenmoor
