/*
 * Registers three reward cards with the script runtime and runs their set-up, collecting and
 * payout. SetCallback fills a card from cardData, SlideIn arms it again, and Collect plays the
 * flash and pays through RewardCardIcons::Credit. The `collected` flag stops a second tap within
 * one showing, while GiftSchedule's claimed mark stops a second credit across showings. From
 * streak day 5 the daily card credits nothing itself: it opens the reward screen after a delay and
 * marks the day claimed when that screen calls back. Delayed and repeated steps are started by
 * method name, so those methods must stay registered.
 */
#include "Game/Screens/Cards/RewardCards.h"

#include "Game/Content/Sound/GameSoundManager.h"
#include "Game/Data/Analytics/GameAnalytics.h"
#include "Game/Data/Manager/GameDataManager.h"
#include "Game/Data/Rewards/GiftSchedule.h"
#include "Game/Data/Rewards/RewardManager.h"
#include "Game/Data/Save/PlayerProfile.h"
#include "Game/Screens/Manager/GameUIManager.h"
#include "Game/Services/Core/DateTimeUtil.h"
#include "Game/Services/Core/DravikLog.h"
#include "Game/Settings/Session/GameRegistry.h"
#include "Game/Settings/Session/SessionController.h"
#include "Game/UIKit/Tween/Tweens.h"
#include "Game/UIKit/UI/UIAtlasSprite.h"
#include "Game/UIKit/UI/UILabel.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "ScriptingAPI/Core/GameObject.h"

ZELKOR_REGISTER_CLASS(Quenmoor::GiftRewardCard, "", "GiftRewardCard", "Game")
{
    using Quenmoor::GiftRewardCard;
    ZELKOR_FIELD(nameLabel, Public);
    ZELKOR_FIELD(iconSprite, Public);
    ZELKOR_FIELD(collectFlash, Public);
    ZELKOR_FIELD(currencySprite, Public);
    ZELKOR_FIELD(amountLabel, Public);
    // State of one showing, not saved with the object: SetCallback and SlideIn both clear it.
    ZELKOR_FIELD(collected, Private).NotSerialized();
    ZELKOR_METHOD(Collect);
    ZELKOR_METHOD(OnFlashDone);
}

ZELKOR_REGISTER_CLASS(Quenmoor::DailyRewardCard, "", "DailyRewardCard", "Game")
{
    using Quenmoor::DailyRewardCard;
    ZELKOR_FIELD(todayRoot, Public);
    ZELKOR_FIELD(dayIcon, Public);
    ZELKOR_FIELD(dayLabel, Public);
    ZELKOR_FIELD(todayCurrencySprite, Public);
    ZELKOR_FIELD(todayAmountLabel, Public);
    ZELKOR_FIELD(collectFlash, Public);
    ZELKOR_FIELD(bigRewardRoot, Public);
    ZELKOR_FIELD(tomorrowIcon, Public);
    ZELKOR_FIELD(tomorrowAmountLabel, Public);
    ZELKOR_FIELD(countdownLabel, Public);
    ZELKOR_FIELD(rewardNameLabel, Public);
    ZELKOR_FIELD(collectButton, Public);
    ZELKOR_FIELD(day, Private).NotSerialized();
    ZELKOR_FIELD(collected, Private).NotSerialized();
    // True while the repeating UpdateCountdown is scheduled; it keeps another SetCallback from
    // starting a second timer.
    ZELKOR_FIELD(countdownRunning, Private).NotSerialized();
    ZELKOR_METHOD(Collect);
    ZELKOR_METHOD(GrantAndLog);
    ZELKOR_METHOD(OpenRewardScreen);
    // Collect starts this one through the string in BigRewardMethod, so a rename has to change
    // both places.
    ZELKOR_METHOD(OpenRewardScreenWithSound);
    ZELKOR_METHOD(OnRewardScreenDone);
    ZELKOR_METHOD(UpdateCountdown);
    ZELKOR_METHOD(OnFlashDone);
}

ZELKOR_REGISTER_CLASS(Quenmoor::RewardScreenCard, "", "RewardScreenCard", "Game")
{
    using Quenmoor::RewardScreenCard;
    ZELKOR_METHOD(OnRewardScreenDone);
}

namespace Quenmoor
{

using Dravik::DravikLog;
using System::DateTime;
using System::String;

namespace
{

void PlaySound(int32_t id)
{
    if (GameSoundManager* sounds = GameSoundManager::GetInstance())
        sounds->PlaySound(id, 1.0f, 1.0f, nullptr);
}

// Gives null when the card's data is not a GiftItem.
GiftItem* GiftOf(System::Object* data)
{
    return zelkor::As<GiftItem>(data);
}

void SetSprite(UIAtlasSprite* sprite, String* name)
{
    if (sprite)
        sprite->set_spriteName(name);
}

void SetLabel(UILabel* label, String* text)
{
    if (label)
        label->set_text(text);
}

void SetShown(OrvexEngine::Component* component, bool shown)
{
    if (component)
        component->get_gameObject()->SetActive(shown);
}

void SetShown(OrvexEngine::GameObject* object, bool shown)
{
    if (object)
        object->SetActive(shown);
}

// The flash: 0.33 s to opaque from clear, ping-pong.
void Flash(OrvexEngine::GameObject* flash)
{
    // Begin takes the end value, alpha 1; the start and the looping are set on the tween it
    // returns. Ping-pong has no end of its own, so the flash goes on until OnFlashDone hides the
    // object or SettleFlash makes it a single pass.
    if (TweenAlpha* tween = TweenAlpha::Begin(flash, 0.33f, 1.0f))
    {
        tween->from = 0.0f;
        tween->loopStyle = TweenLoopStyle::PingPong;
    }
}

// Ends the looping: with Once and an end of 1 the tween comes to rest at opaque. With fromOpaque
// both ends are 1, so the alpha holds still instead of fading in; without it the start value stays
// as it was. A missing object or tween is skipped.
void SettleFlash(OrvexEngine::GameObject* flash, bool fromOpaque)
{
    TweenAlpha* tween = flash ? flash->GetComponent<TweenAlpha>() : nullptr;
    if (!tween)
        return;
    if (fromOpaque)
        tween->from = 1.0f;
    tween->to = 1.0f;
    tween->loopStyle = TweenLoopStyle::Once;
}

String* Decimal(int32_t value)
{
    return String::Format(ZSTR("{0}"), value);
}

} // namespace

bool RewardCardIcons::Credit(GiftItem* gift, String* reason)
{
    PlayerProfile* profile = GameDataManager::GetLocalProfile();
    if (!gift || !profile)
        return false;
    // Only a negative amount is refused and logged; a gift of 0 passes, is claimed and adds
    // nothing. The refusal comes before MarkClaimed, so a refused gift stays unclaimed.
    if (gift->amount < 0)
    {
        DravikLog::LogError(ZSTR("UI"), ZSTR("Refused a reward of amount {0}"), gift->amount);
        return false;
    }
    // Claimed first, so the credit's save also holds the claim.
    GiftSchedule::MarkClaimed(gift);
    profile->AddCurrency(gift->currencyKind, gift->amount, reason, true);
    return true;
}

// ---- Gift card ----

void GiftRewardCard::SetCallback(Callback* callback)
{
    onDone = callback;
    collected = false;
    GiftItem* gift = GiftOf(cardData);
    // Without a gift the labels and sprites keep what they showed; the callback is already stored,
    // so Collect can still report done.
    if (!gift)
        return;
    if (gift->definition)
    {
        SetLabel(nameLabel.Get(), gift->definition->name);
        SetSprite(iconSprite.Get(), gift->definition->spriteName);
    }
    SetSprite(currencySprite.Get(), RewardCardIcons::CurrencyIcon(gift->currencyKind));
    SetLabel(amountLabel.Get(), String::Format(AmountPattern(), gift->amount));
}

// Arms the card for a new showing. Clearing the flag does not pay a gift twice, because Collect
// also asks GiftSchedule whether it is claimed.
void GiftRewardCard::SlideIn(int32_t direction)
{
    collected = false;
    SlideCard::SlideIn(direction);
}

void GiftRewardCard::Collect()
{
    // A second tap during the flash must not pay the gift again.
    if (collected)
        return;
    collected = true;
    if (onDone)
        onDone->Invoke();
    if (collectFlash)
    {
        Flash(collectFlash.Get());
        // At 0.33 s each way, a hold of 2 s leaves room for about three full swings before the
        // flash is hidden.
        Invoke(FlashDoneMethod(), kFlashHoldSeconds);
    }
    GiftItem* gift = GiftOf(cardData);
    PlaySound(1);
    if (gift && !GiftSchedule::IsClaimed(gift))
        RewardCardIcons::Credit(gift, ZSTR("gift"));
    PlaySound(6);
    auto* parameters = zelkor::New<GameAnalytics::Parameters>();
    // The event carries id -1 when there is no gift or the gift has no definition.
    parameters->set_Item(ZSTR("id"), Decimal(gift && gift->definition ? gift->definition->id : -1));
    GameAnalytics::LogEvent(ZSTR("gift_collected"), parameters, 2);
    if (SessionController* session = GameRegistry::sessionController.Get())
        session->MarkDirty();
}

// onDone is invoked in Collect, not here; this only brings the flash to rest.
void GiftRewardCard::NotifyDone()
{
    SettleFlash(collectFlash.Get(), false);
}

void GiftRewardCard::OnFlashDone()
{
    SetShown(collectFlash.Get(), false);
}

// ---- Daily card ----

void DailyRewardCard::Ctor()
{
    DataSlideCard::Ctor();
    day = 0;
    collected = false;
    countdownRunning = false;
}

// Takes an index counted from 0. The configured list comes first, with a negative index read as 0;
// past its end the built-in names for indexes 0 to 3 are tried by mode. With a list of three,
// index 3 in mode 1 gives day4_gift, while index 4 gives the default icon.
String* DailyRewardCard::GetDayIcon(int32_t dayIndex)
{
    GiftSchedule::Names* icons = GiftSchedule::dailyIcons;
    if (icons)
    {
        int32_t i = dayIndex < 0 ? 0 : dayIndex;
        if (i < icons->get_Count())
            return (*icons)[i];
    }
    static const char* const kMode1[] = {"day1_gift", "day2_gift", "day3_gift", "day4_gift"};
    static const char* const kMode0[] = {"day1_coins", "day2_coins", "day3_coins", "day4_coins"};
    if (dayIndex >= 0 && dayIndex <= 3)
    {
        if (GiftSchedule::dailyMode == 1)
            return String::New(kMode1[dayIndex]);
        if (GiftSchedule::dailyMode == 0)
            return String::New(kMode0[dayIndex]);
    }
    return DefaultDayIcon();
}

void DailyRewardCard::SetCallback(Callback* callback)
{
    onDone = callback;
    collected = false;
    SetShown(collectButton.Get(), true);
    PlayerProfile* profile = GameDataManager::GetLocalProfile();
    // Kept for the showing: the labels, the log and the reward screen's context use this copy,
    // while Collect reads the streak from the profile again.
    day = profile ? profile->dailyStreak : 0;
    GiftItem* gift = GiftOf(cardData);
    int32_t amount = gift ? gift->amount : 0;
    SetLabel(dayLabel.Get(), String::Format(DayPattern(), day));
    // Streak days count from 1 and icons from 0: day 3 takes icon 2, and days 0 and 1 both take
    // icon 0.
    SetSprite(dayIcon.Get(), GetDayIcon(day < 2 ? 0 : day - 1));
    SetShown(todayRoot.Get(), true);
    if (day < kBigRewardDay)
    {
        SetSprite(todayCurrencySprite.Get(), gift && gift->currencyKind == 1 ? RewardCardIcons::CurrencyIconKind1()
                                                                             : RewardCardIcons::CurrencyIconKind0());
        SetLabel(todayAmountLabel.Get(), String::Format(AmountPattern(), amount));
        // On day 4 the next day is the big one, so its picture replaces tomorrow's icon and
        // amount. On day 3 it is the other way round.
        bool bigNext = day == kBigRewardDay - 1;
        SetShown(tomorrowIcon.Get(), !bigNext);
        SetShown(tomorrowAmountLabel.Get(), !bigNext);
        SetShown(bigRewardRoot.Get(), bigNext);
        if (!bigNext)
        {
            SetLabel(tomorrowAmountLabel.Get(), Decimal(GiftSchedule::AmountForDay(day)));
            // A streak day counted from 1 is also tomorrow's index counted from 0: on day 2, index
            // 2 is the icon of day 3.
            SetSprite(tomorrowIcon.Get(), GetDayIcon(day));
        }
    }
    else
    {
        // From day 5 on nothing is previewed, and the currency sprite is left as it was.
        SetShown(tomorrowIcon.Get(), false);
        SetShown(tomorrowAmountLabel.Get(), false);
        SetShown(bigRewardRoot.Get(), false);
        SetLabel(todayAmountLabel.Get(), String::Format(AmountPattern(), amount));
    }
    if (!countdownRunning)
    {
        countdownRunning = true;
        // The delay of 0 fills the label with the first tick instead of leaving it stale for a
        // second.
        InvokeRepeating(CountdownMethod(), 0.0f, 1.0f);
    }
    if (gift && gift->definition)
        SetLabel(rewardNameLabel.Get(), gift->definition->name);
}

void DailyRewardCard::SlideIn(int32_t direction)
{
    collected = false;
    // Collect hid the button, so a new showing has to bring it back.
    SetShown(collectButton.Get(), true);
    SlideCard::SlideIn(direction);
}

void DailyRewardCard::UpdateCountdown()
{
    PlayerProfile* profile = GameDataManager::GetLocalProfile();
    if (!profile)
        return;
    // A streak date before today means the day is over. Yesterday's midnight gives -86400 s and
    // ends the countdown; today's gives 0 and lets it go on. Clearing countdownRunning allows the
    // next SetCallback to start the timer again.
    if ((profile->lastStreakDate - DateTime::get_Today()).get_TotalSeconds() < 0.0)
    {
        GiftSchedule::ExpireDailyEntries();
        CancelInvoke(CountdownMethod());
        countdownRunning = false;
        return;
    }
    // Today is the midnight that began this day, so 24 hours later is the next one: at 21:30 there
    // are 2 h 30 min left to show.
    SetLabel(countdownLabel.Get(), Dravik::DateTimeUtil::FormatDuration(
                                       DateTime::get_Today().AddHours(24.0) - DateTime::get_Now(), ZSTR("d")));
}

void DailyRewardCard::StartFlash()
{
    if (!collectFlash)
        return;
    Flash(collectFlash.Get());
    Invoke(FlashDoneMethod(), kFlashHoldSeconds);
}

void DailyRewardCard::Collect()
{
    if (collected)
        return;
    collected = true;
    SetShown(collectButton.Get(), false);
    StartFlash();
    PlaySound(1);
    PlayerProfile* profile = GameDataManager::GetLocalProfile();
    // The two routes part here. A streak of 4 reports done, credits and logs at once; a streak of
    // 5 only schedules the reward screen for 1.25 s later, and onDone waits for
    // OnRewardScreenDone.
    if (profile && profile->dailyStreak > kBigRewardDay - 1)
    {
        Invoke(BigRewardMethod(), kBigRewardDelay);
        return;
    }
    if (onDone)
        onDone->Invoke();
    GrantReward();
    LogCollected();
}

// Credits the gift unless it is already claimed; the sound plays either way.
void DailyRewardCard::GrantReward()
{
    GiftItem* gift = GiftOf(cardData);
    if (gift && !GiftSchedule::IsClaimed(gift))
        RewardCardIcons::Credit(gift, ZSTR("daily reward"));
    PlaySound(6);
}

void DailyRewardCard::LogCollected()
{
    GiftItem* gift = GiftOf(cardData);
    auto* parameters = zelkor::New<GameAnalytics::Parameters>();
    parameters->set_Item(ZSTR("day"), Decimal(day));
    parameters->set_Item(ZSTR("id"), Decimal(gift && gift->definition ? gift->definition->id : -1));
    GameAnalytics::LogEvent(ZSTR("daily_reward"), parameters, 2);
}

void DailyRewardCard::GrantAndLog()
{
    GrantReward();
    // Without a profile Credit has paid nothing, so an error is logged in place of the collected
    // event.
    if (!GameDataManager::GetLocalProfile())
    {
        DravikLog::LogError(ZSTR("UI"), ZSTR("Daily reward logged without a profile"));
        return;
    }
    LogCollected();
}

void DailyRewardCard::OpenRewardScreen()
{
    // Hidden while the reward screen is up; OnRewardScreenDone shows it again.
    SetShown(bigRewardRoot.Get(), false);
    if (GameUIManager* ui = GameUIManager::Current().Get())
        ui->OpenScreenWithContext(RewardScreenKey(), GiftSchedule::GetDayRewardContext(day),
                                  ScreenBase::Callback::Bind<&DailyRewardCard::OnRewardScreenDone>(this));
}

void DailyRewardCard::OpenRewardScreenWithSound()
{
    PlaySound(0);
    OpenRewardScreen();
}

void DailyRewardCard::OnRewardScreenDone()
{
    // The reward screen granted the day's reward; the day is claimed.
    GiftSchedule::MarkClaimed(GiftOf(cardData));
    SetShown(bigRewardRoot.Get(), true);
    if (onDone)
        onDone->Invoke();
}

void DailyRewardCard::NotifyDone()
{
    SettleFlash(collectFlash.Get(), true);
}

void DailyRewardCard::OnFlashDone()
{
    SetShown(collectFlash.Get(), false);
}

// ---- Reward screen card ----

void RewardScreenCard::SetCallback(Callback* callback)
{
    onDone = callback;
    PlaySound(1);
    // The tier's reward set; without a profile there is no tier to reward.
    if (!GameDataManager::GetLocalProfile())
        return;
    // The screen opens during set-up, without waiting for a tap, and the card slides out when the
    // screen calls back.
    if (GameUIManager* ui = GameUIManager::Current().Get())
        ui->OpenScreenWithContext(DailyRewardCard::RewardScreenKey(), RewardManager::GetTableIdForProfileTier(),
                                  ScreenBase::Callback::Bind<&RewardScreenCard::OnRewardScreenDone>(this));
}

void RewardScreenCard::OnRewardScreenDone()
{
    SlideOut(kTowardsExit, true);
}

} // namespace Quenmoor
