/*
 * Carries one rewarded-video view from the press of a store row to the payout. Show records which
 * item was pressed and from where, then hands over to the mediation manager; from there control
 * comes back through the handlers that Subscribe attached. The handlers share pendingItem,
 * rewarded and showAsked: the reward event sets rewarded, and the close event reads it for
 * analytics and clears it for the next view. Handlers that change this state act on kind 0 alone.
 * Subscribe has to run before Show for the result of a view to arrive here.
 */
#include "Game/Data/Store/RewardedVideoOffer.h"

#include "Game/Content/Sound/GameSoundManager.h"
#include "Game/Content/Sound/SoundJournal.h"
#include "Game/Data/CurrencyKind.h"
#include "Game/Data/GameDataAndRules.h"
#include "Game/Data/Manager/CatalogueEntry.h"
#include "Game/Data/Manager/GameDataManager.h"
#include "Game/Data/ScreensJournal.h"
#include "Game/Settings/Screens/ScreenManagerBase.h"
#include "Game/Services/Ads/AdMediationManager.h"
#include "Game/Services/Core/DravikLog.h"
#include "Game/Settings/Session/GameRegistry.h"
#include "Game/Store/StoreController.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/System/Boxed.h"
#include "ScriptingAPI/Core/Time.h"

ZELKOR_REGISTER_CLASS(Quenmoor::RewardedVideoOffer, "", "RewardedVideoOffer", "Game")
{
    using Quenmoor::RewardedVideoOffer;
    b.Sealed();
    ZELKOR_FIELD(subscribed, Public);
    ZELKOR_FIELD(fromStore, Public);
    ZELKOR_FIELD(rewarded, Public);
    ZELKOR_FIELD(pendingItem, Public);
    // Kept out of serialization, because it describes a show in progress.
    ZELKOR_FIELD(showAsked, Private).NotSerialized();
    ZELKOR_FIELD(handlers, Private);
    ZELKOR_METHOD(GetPlacement);
    ZELKOR_METHOD(BuildStoreItemInfo);
    ZELKOR_METHOD(Show);
    ZELKOR_METHOD(Subscribe);
    ZELKOR_METHOD(Unsubscribe);
    ZELKOR_METHOD(OnDestroy);
    ZELKOR_METHOD(OnRewardEarned);
    ZELKOR_METHOD(OnVideoClosed);
    ZELKOR_METHOD(OnVideoFailed);
}

namespace Quenmoor
{

using Dravik::DravikLog;
using System::String;

namespace
{

using Dravik::AdMediationManager;

// Callers test the result for null and skip the ad call without it. Unsubscribe reads the stored
// instance instead.
AdMediationManager* Mediation()
{
    return AdMediationManager::get_Instance();
}

// The manager's event each handler listens to, in the handlers' order.
constexpr AdMediationManager::AdEvent AdMediationManager::*kHandlerEvents[10] = {
    &AdMediationManager::OnAdRewarded,        &AdMediationManager::OnAdOpened,
    &AdMediationManager::OnAdLeftApplication, &AdMediationManager::OnAdClosed,
    &AdMediationManager::OnAdNotCompleted,    &AdMediationManager::OnAdLoadFailed,
    &AdMediationManager::OnAdCaching,         &AdMediationManager::OnRewardedVideoReady,
    &AdMediationManager::OnAdClicked,         &AdMediationManager::OnAdUnavailable,
};

} // namespace

String* RewardedVideoOffer::GetPlacement()
{
    // Without a manager the default placement is used. Showing and the later caching calls ask
    // again here, so a change of the flag takes effect at the next request.
    GameDataManager* manager = GameDataManager::instance;
    return manager && manager->videoPlacementFlag ? ZSTR("video_store") : ZSTR("video_default");
}

// Turns a balance kind into the word used in the row's subtitle and in the thank-you message.
String* RewardedVideoOffer::CurrencyName(int32_t kind, int32_t amount)
{
    // The shown names of the two balances; any other kind shows its member name.
    String* name = kind == 0   ? ZSTR("Coins")
                   : kind == 1 ? ZSTR("Premium")
                               : zelkor::Box(static_cast<CurrencyKind>(kind))->ToString();
    // One of a currency named in the plural loses its "s".
    if (amount == 1 && name->Length() > 1 && (*name)[name->Length() - 1] == u's')
        return name->Substring(0, name->Length() - 1);
    // Reached by names without a final "s" and by amounts other than 1: kind 1 stays "Premium" for
    // 1, and kind 0 stays "Coins" for 0.
    return name;
}

// Creates new objects on each call and keeps none of them. Product, item and event all carry
// ItemId, so the three must change together.
StoreItemInfo* RewardedVideoOffer::BuildStoreItemInfo(System::Object* handler)
{
    const int32_t kind = GameBalance::videoRewardKind;
    const int32_t amount = GameBalance::videoRewardAmount;
    auto* product = zelkor::New<StoreProduct>();
    product->id = ItemId();
    product->enabled = true;
    // The row runs a method of the handler instead of taking a payment.
    product->paymentKind = PaymentKind::ControllerAction;
    product->kind = StoreProductKind::Kind2;
    product->spriteName = kind == 0 ? ZSTR("video_coins") : ZSTR("video_gems");
    product->title = ZSTR("Watch a video");
    // With kind 0, an amount of 5 reads "Get 5 Coins" and an amount of 1 reads "Get 1 Coin".
    product->subtitle = String::Format(ZSTR("Get {0} {1}"), amount, CurrencyName(kind, amount));
    product->prices->Set(PaymentKind::CurrencyKind1, amount);
    product->detailText = ZSTR("Watch a short video for a reward.");
    auto* item = zelkor::New<StoreItemInfo>(product);
    item->id = ItemId();
    item->tag = ZSTR("video");
    item->handler = handler;
    auto* event = zelkor::New<StoreItemEvent>();
    event->productId = ItemId();
    event->productKind = StoreProductKind::Kind2;
    event->enabled = true;
    item->AddEvent(event);
    return item;
}

// The fields are set before the manager is called, so an event raised during that call already
// finds the item and the flag. LogEvent reads fromStore, so that one must also come before the log
// line.
void RewardedVideoOffer::Show(StoreItemInfo* item, bool fromStoreScreen)
{
    pendingItem = item;
    fromStore = fromStoreScreen;
    showAsked = true;
    LogEvent(ZSTR("show"));
    if (AdMediationManager* mediation = Mediation())
        mediation->ShowRewardedVideo(GetPlacement(), kAdType);
}

// Repeated calls attach nothing twice. With no manager yet, subscribed stays false and a later
// call can try again.
void RewardedVideoOffer::Subscribe()
{
    if (subscribed)
        return;
    AdMediationManager* mediation = Mediation();
    if (!mediation)
        return;
    // The delegates are built once and kept, so Unsubscribe removes the same objects that were
    // added.
    if (!handlers)
    {
        handlers = System::Array<Handler*>::New(10);
        (*handlers)[0] = Handler::Bind<&RewardedVideoOffer::OnRewardEarned>(this);
        (*handlers)[1] = Handler::Bind<&RewardedVideoOffer::OnVideoStep1>(this);
        (*handlers)[2] = Handler::Bind<&RewardedVideoOffer::OnVideoStep2>(this);
        (*handlers)[3] = Handler::Bind<&RewardedVideoOffer::OnVideoClosed>(this);
        (*handlers)[4] = Handler::Bind<&RewardedVideoOffer::OnVideoStep3>(this);
        (*handlers)[5] = Handler::Bind<&RewardedVideoOffer::OnVideoStep4>(this);
        (*handlers)[6] = Handler::Bind<&RewardedVideoOffer::OnVideoStep5>(this);
        (*handlers)[7] = Handler::Bind<&RewardedVideoOffer::OnVideoStep6>(this);
        (*handlers)[8] = Handler::Bind<&RewardedVideoOffer::OnVideoStep7>(this);
        (*handlers)[9] = Handler::Bind<&RewardedVideoOffer::OnVideoFailed>(this);
    }
    // The index alone ties a handler to its event, so the array above and kHandlerEvents must keep
    // one order: 3 joins OnVideoClosed to OnAdClosed, 9 joins OnVideoFailed to OnAdUnavailable.
    for (int32_t i = 0; i < 10; ++i)
        mediation->*kHandlerEvents[i] += (*handlers)[i];
    subscribed = true;
}

// Relies on Subscribe having filled handlers before it set subscribed.
void RewardedVideoOffer::Unsubscribe()
{
    if (!subscribed)
        return;
    // A manager already destroyed took its events with it.
    if (AdMediationManager* mediation = AdMediationManager::instance.Get())
        for (int32_t i = 0; i < 10; ++i)
            mediation->*kHandlerEvents[i] -= (*handlers)[i];
    subscribed = false;
}

// The source is that of the latest Show, so a caching or ready event between two views is logged
// under the earlier one.
void RewardedVideoOffer::LogEvent(String* step)
{
    auto* parameters = GameAnalytics::Parameters::New();
    parameters->Set(ZSTR("source"), fromStore ? ZSTR("store") : ZSTR("elsewhere"));
    parameters->Set(ZSTR("step"), step);
    GameAnalytics::LogEvent(EventName(), parameters, false);
}

void RewardedVideoOffer::StartRewardSound()
{
    StartCoroutine(RewardSoundDelay());
}

System::Collections::IEnumerator* RewardedVideoOffer::RewardSoundDelay()
{
    // Unscaled: the store may show while the game's time stands still.
    float elapsed = 0.0f;
    // The frame that starts the coroutine is not counted. With frames of 0.1 s the sum goes 0.1,
    // 0.2, 0.3, and the sound plays on the third frame after the start.
    co_yield nullptr;
    for (;;)
    {
        elapsed += OrvexEngine::Time::get_unscaledDeltaTime();
        if (elapsed >= kRewardSoundDelay)
            break;
        co_yield nullptr;
    }
    if (GameSoundManager* sound = GameSoundManager::GetInstance())
        sound->PlaySound(kRewardSound, 1.0f, 1.0f, nullptr);
}

void RewardedVideoOffer::OnRewardEarned(int32_t kind, String*)
{
    if (kind != 0)
        return;
    // One view pays once: a repeated reward event before the view closes
    // grants nothing.
    if (rewarded)
    {
        DravikLog::LogWarning(LogTag(), ZSTR("A second reward for one view was not granted"));
        return;
    }
    // Set before the grant, so a repeat arriving while the calls below run is refused too.
    rewarded = true;
    const int32_t currency = GameBalance::videoRewardKind;
    const int32_t amount = GameBalance::videoRewardAmount;
    if (PlayerProfile* profile = GameDataManager::GetLocalProfile())
        profile->AddCurrency(currency, amount, ZSTR("rewarded_video"));
    StartRewardSound();
    String* message = String::Format(ZSTR("You got {0} {1}!"), amount, CurrencyName(currency, amount));
    if (StoreController::ItemUsedCallback && pendingItem)
        StoreController::ItemUsedCallback->Invoke(pendingItem);
    // Cleared after the callback has used it, so one press is reported once.
    pendingItem = nullptr;
    if (ScreenManagerBase* ui = GameRegistry::uiManager.Get())
        ui->ShowMessagePopup(ZSTR("Thank you!"), message, ZSTR("OK"), nullptr, true);
    GameAnalytics::LogEventSimple(ZSTR("RewardedVideoReward"), 0);
}

void RewardedVideoOffer::OnVideoStep1(int32_t, String*)
{
    LogEvent(ZSTR("started"));
}

// Empty, but it fills index 2 of the handlers, which the loops walk without gaps.
void RewardedVideoOffer::OnVideoStep2(int32_t, String*) {}

void RewardedVideoOffer::OnVideoClosed(int32_t kind, String* location)
{
    if (kind != 0)
        return;
    showAsked = false;
    // Has to read rewarded before the next line clears it.
    LogEvent(rewarded ? ZSTR("closed_rewarded") : ZSTR("closed_early"));
    rewarded = false;
    GameAnalytics::LogEventSimple(ZSTR("RewardedVideoClosed"), 0);
    if (AdMediationManager* mediation = Mediation())
    {
        // The next video is cached for the location that was just closed, not for the one
        // GetPlacement would give now.
        mediation->NotifyRewardedVideoLocation(location);
        mediation->CacheRewardedVideos(location, kAdType);
    }
}

void RewardedVideoOffer::OnVideoStep3(int32_t, String*) {}

// Load failures end here without a message or a new request; OnVideoFailed listens to the
// unavailable event instead.
void RewardedVideoOffer::OnVideoStep4(int32_t, String*) {}

void RewardedVideoOffer::OnVideoStep5(int32_t kind, String*)
{
    if (kind != 0)
        return;
    LogEvent(ZSTR("caching"));
    if (AdMediationManager* mediation = Mediation())
        mediation->RequestRewardedVideo(GetPlacement(), kAdType);
}

void RewardedVideoOffer::OnVideoStep6(int32_t, String*)
{
    LogEvent(ZSTR("ready"));
}

void RewardedVideoOffer::OnVideoStep7(int32_t, String*)
{
    LogEvent(ZSTR("clicked"));
}

void RewardedVideoOffer::OnVideoFailed(int32_t kind, String*)
{
    if (kind != 0)
        return;
    // Copied and cleared first, so a failure raised by the calls below counts as unasked and does
    // not start another round of popup and caching.
    const bool asked = showAsked;
    showAsked = false;
    if (asked)
        if (ScreenManagerBase* ui = GameRegistry::uiManager.Get())
            ui->ShowMessagePopup(ZSTR("No video"), ZSTR("There is no video to watch right now."), ZSTR("OK"), nullptr,
                                 true);
    LogEvent(ZSTR("failed"));
    GameAnalytics::LogEventSimple(ZSTR("RewardedVideoFailed"), 0);
    if (AdMediationManager* mediation = Mediation(); asked && mediation)
        mediation->CacheRewardedVideos(GetPlacement(), kAdType);
}

} // namespace Quenmoor
