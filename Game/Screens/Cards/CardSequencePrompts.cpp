// The card sequence's post-run decision: at most one prompt, else an
// interstitial on the run interval, and the three ad notifications that
// take the overlay down again.
#include "Game/Data/Analytics/GameAnalytics.h"
#include "Game/Data/GameTuningData.h"
#include "Game/Data/Manager/GameDataManager.h"
#include "Game/Data/Save/PlayerProfile.h"
#include "Game/Data/Save/SaveData.h"
#include "Game/Data/Stats/StatTotals.h"
#include "Game/Screens/Cards/CardSequenceNeeds.h"
#include "Game/Screens/Cards/CardSequenceScreen.h"
#include "Game/Screens/Manager/GameUIManager.h"
#include "Game/Data/Queue/CategorizedItemStore.h"
#include "Game/Services/Ads/AdMediationManager.h"
#include "Game/Settings/Session/GameRegistry.h"
#include "ScriptingAPI/Core/Debug.h"

namespace Quenmoor
{

using Dravik::AdMediationManager;
using System::String;

namespace
{

// A missing profile or missing totals count as 0 runs. In ShowInterstitial 0 % interval is 0, so
// that case passes the interval check instead of holding the ad back.
int32_t RunCount()
{
    PlayerProfile* profile = GameDataManager::GetLocalProfile();
    return profile && profile->GetStatTotals() ? profile->GetStatTotals()->GetTotal(CardSequenceScreen::kRunCountStat)
                                               : 0;
}

// The prompts' texts and where their accept button goes.
enum class PromptTarget
{
    Offer,
    Store,
    Item,
};
// The texts stay plain C strings, which lets the prompts be static constants; managed strings are
// made only when the popup is shown.
struct Prompt
{
    const char* title;
    const char* message;
    PromptTarget target;
};

} // namespace

// The alternative placement wins over the other two, but only while a data manager exists;
// otherwise the choice depends on whether a run interval is set.
String* CardSequenceScreen::GetInterstitialPlacement()
{
    bool withInterval = GameTuningData::interstitialRunInterval != 0;
    if (GameDataManager::instance && CardSequenceNeeds::useAltPlacement)
        return PlacementAlt();
    return withInterval ? PlacementWithInterval() : PlacementDefault();
}

// The placement is worked out again at the time of logging, so an entry carries the placement that
// holds then, not one handed over by ShowInterstitial.
void CardSequenceScreen::LogAdEvent(String* result)
{
    auto* parameters = zelkor::New<GameAnalytics::Parameters>();
    parameters->set_Item(AdPlacementKey(), GetInterstitialPlacement());
    parameters->set_Item(AdResultKey(), result);
    GameAnalytics::LogEvent(AdEventName(), parameters, 0);
}

void CardSequenceScreen::ShowInterstitial(String* placement, bool force)
{
    int32_t runs = RunCount();
    int32_t interval = GameTuningData::interstitialRunInterval;
    // With an interval of 3, run 6 goes on (6 % 3 is 0) and run 7 returns (7 % 3 is 1). An
    // interval below 1 lets each run through, and testing it first also keeps the remainder from
    // dividing by zero. force skips the whole check.
    if (!force && interval >= 1 && runs % interval != 0)
        return;
    AdMediationManager* ads = AdMediationManager::get_Instance();
    // Without an ad manager or a ready ad the attempt is still logged, and the overlay stays down
    // because no notification would come to remove it.
    if (!ads || !ads->RequestInterstitial(placement, kInterstitialKind))
    {
        LogAdEvent(NotReadyResult());
        return;
    }
    LogAdEvent(ShownResult());
    ads->ShowAd(kInterstitialType, placement, kInterstitialKind);
    // The overlay is taken down by OnInterstitialNotice, so the handlers from RegisterAdHandlers
    // must be in place by the time an ad is shown.
    if (GameUIManager* ui = GameUIManager::Current().Get())
        ui->ShowModalOverlay();
}

void CardSequenceScreen::RegisterAdHandlers()
{
    AdMediationManager* ads = AdMediationManager::get_Instance();
    // The flag keeps a second Open without a Close between from adding the handlers twice. With no
    // ad manager it stays false, so the next Open tries again.
    if (adHandlersRegistered || !ads)
        return;
    using Handler = Dravik::AdMediationCallback;
    ads->OnAdClosed += Handler::Bind<&CardSequenceScreen::OnInterstitialNotification1>(this);
    ads->OnAdClicked += Handler::Bind<&CardSequenceScreen::OnInterstitialNotification2>(this);
    ads->OnAdNotCompleted += Handler::Bind<&CardSequenceScreen::OnInterstitialNotification3>(this);
    adHandlersRegistered = true;
}

void CardSequenceScreen::UnregisterAdHandlers()
{
    AdMediationManager* ads = AdMediationManager::instance.Get();
    if (!adHandlersRegistered)
        return;
    // The handlers bound here are new objects, so removal relies on them comparing equal to the
    // added ones by target and method. If the manager is already gone there is nothing to remove,
    // but the flag is still cleared so that a later Open can register afresh.
    if (ads)
    {
        using Handler = Dravik::AdMediationCallback;
        ads->OnAdClosed -= Handler::Bind<&CardSequenceScreen::OnInterstitialNotification1>(this);
        ads->OnAdClicked -= Handler::Bind<&CardSequenceScreen::OnInterstitialNotification2>(this);
        ads->OnAdNotCompleted -= Handler::Bind<&CardSequenceScreen::OnInterstitialNotification3>(this);
    }
    adHandlersRegistered = false;
}

namespace
{
void OnInterstitialNotice(int32_t adType, String* result)
{
    // The manager's events carry the ad type, and other types must neither be logged here nor take
    // down an overlay this screen did not raise. If a click and a close both arrive for one ad,
    // each is logged and each asks for the overlay to be hidden.
    if (adType != CardSequenceScreen::kInterstitialType)
        return;
    CardSequenceScreen::LogAdEvent(result);
    if (GameUIManager* ui = GameUIManager::Current().Get())
        ui->HideModalOverlay();
}
} // namespace

void CardSequenceScreen::OnInterstitialNotification1(int32_t adType, String*)
{
    OnInterstitialNotice(adType, ClosedResult());
}

void CardSequenceScreen::OnInterstitialNotification2(int32_t adType, String*)
{
    OnInterstitialNotice(adType, ClickedResult());
}

void CardSequenceScreen::OnInterstitialNotification3(int32_t adType, String*)
{
    OnInterstitialNotice(adType, NotCompletedResult());
}

// True only when the store really showed an item; on false RunPostRunPrompts falls back to the
// interstitial.
bool CardSequenceScreen::TakeUpQueuedItem()
{
    CategorizedItemStore* store = GameRegistry::storeItemsComponent.Get();
    return store && store->GetItemCount() >= 1 && store->ShowNext(false);
}

// The prompts' one-time flags are the save's: each pair is (blocked,
// shown), the first set from elsewhere (the content screen blocks A), the
// second here. The conditions are the data manager's prompt checks.
void CardSequenceScreen::ShowFirstPrompt()
{
    // The checks run in order and the first that holds wins. If both the milestone and the
    // upgrades could prompt, the offer is chosen and only promptFlagI is set, which leaves the
    // store prompt free for a later run.
    const Prompt* chosen = nullptr;
    static const Prompt kOffer{"Special offer", "A special offer is waiting for you.", PromptTarget::Offer};
    static const Prompt kStore{"New in the store", "New items have arrived in the store.", PromptTarget::Store};
    static const Prompt kGems{"Use your gems", "Your gems can buy new items.", PromptTarget::Item};
    static const Prompt kTier{"Tier reward", "Your tier reward is ready to wear.", PromptTarget::Item};
    GameDataManager* data = GameDataManager::GetInstance();
    SaveData* save = data ? data->saveData : nullptr;
    if (save && data->CanPromptMilestone())
    {
        save->promptFlagI = true;
        chosen = &kOffer;
    }
    else if (save && data->CanPromptUpgrades())
    {
        save->promptFlagD = true;
        chosen = &kStore;
    }
    else if (save && data->CanPromptSecondCurrency())
    {
        save->promptFlagE = true;
        chosen = &kGems;
    }
    else if (save && data->CanPromptTierPerk())
    {
        // No flag is set for this prompt here, so CanPromptTierPerk alone decides whether it comes
        // up again.
        chosen = &kTier;
    }
    if (chosen)
    {
        if (GameUIManager* ui = GameUIManager::Current().Get())
        {
            ScreenBase::Callback* accept = nullptr;
            if (chosen->target == PromptTarget::Offer)
                accept = ScreenBase::Callback::Bind<&CardSequenceScreen::OpenOfferScreen>(this);
            else if (chosen->target == PromptTarget::Store)
                accept = ScreenBase::Callback::Bind<&CardSequenceScreen::OpenStoreScreen>(this);
            else
                accept = ScreenBase::Callback::Bind<&CardSequenceScreen::OpenItemScreen>(this);
            ui->ShowChoicePopup(String::New(chosen->title), String::New(chosen->message), ZSTR("Later"), nullptr,
                                ZSTR("Show me"), accept, true);
        }
        // A chosen prompt ends the decision: no queued item, rating prompt or interstitial follows
        // it.
        return;
    }
    CategorizedItemStore* store = GameRegistry::storeItemsComponent.Get();
    // A non-empty queue also keeps the rating prompt away: if ShowNext shows nothing, the
    // interstitial is tried instead.
    if (store && store->GetItemCount() >= 1)
    {
        if (!store->ShowNext(false))
            ShowInterstitial(GetInterstitialPlacement(), false);
    }
    else if (CardSequenceNeeds::rateAppPromptArmed)
    {
        OrvexEngine::Debug::Log(ZSTR("Rate prompt armed after the run"));
        if (GameUIManager* ui = GameUIManager::Current().Get())
            ui->ShowRatingPrompt(false);
        // The rating prompt does not replace the ad; the interstitial is still tried after the
        // same run, subject to its interval.
        ShowInterstitial(GetInterstitialPlacement(), false);
    }
    else
    {
        ShowInterstitial(GetInterstitialPlacement(), false);
    }
}

// Reached from OnStart, whose started flag limits it to once per opening. The new item intro
// stands outside the choice of prompt and can play together with whichever one follows.
void CardSequenceScreen::RunPostRunPrompts()
{
    if (CardSequenceNeeds::newItemIntroPending)
    {
        PlayNewItemIntro();
        GameAnalytics::LogEventWithProfileState(ZSTR("new_item_intro"), ZSTR(""));
    }
    CardSequenceNeeds::RefreshTuning(false);
    // Results of an event run skip the one-time prompts and the rating prompt; only a queued item
    // or the interstitial can come up.
    if (eventActive)
    {
        if (!TakeUpQueuedItem())
            ShowInterstitial(GetInterstitialPlacement(), false);
    }
    else
    {
        CardSequenceNeeds::TouchTimedEvents();
        ShowFirstPrompt();
    }
    // Cleared on both paths, whether or not anything was shown.
    if (GameDataManager* data = GameDataManager::GetInstance(); data && data->saveData)
        data->saveData->promptPending = false;
}

} // namespace Quenmoor
