/*
 * Drives one card in the region list: its state, prices, countdowns and picture, and the buying,
 * playing and switching started from it. SetEntry stores the region's key, computes the state and
 * draws the card; later steps look the catalogue entry up again by that key. Refresh lays the card
 * out for its state, while Update only rewrites countdown texts and hides a card that is no longer
 * offered. A purchase or a press on play leads to StartRegionSwitch, whose coroutine puts up
 * overlays and asks for the region; OnRegionLoaded then takes them down. Callbacks given to the
 * region manager and the image cache have to be released before the card goes.
 */
#include "Game/Screens/Regions/RegionCard.h"

#include "Game/Content/Downloads/RegionContentDescriptor.h"
#include "Game/Content/Tables/ErrorMessageTable.h"
#include "Game/Data/Analytics/GameAnalytics.h"
#include "Game/Data/Catalogue/CatalogDataItem.h"
#include "Game/Data/Catalogue/ContentCatalog.h"
#include "Game/Data/Events/ActiveEventNotice.h"
#include "Game/Data/Events/OfferRules.h"
#include "Game/Data/Manager/GameDataManager.h"
#include "Game/Flow/CameraRig.h"
#include "Game/Flow/QMGameRunner.h"
#include "Game/Screens/Manager/GameUIManager.h"
#include "Game/Screens/Regions/RegionListScreen.h"
#include "Game/Screens/Widgets/SpecialOfferButton.h"
#include "Game/Services/Core/DateTimeUtil.h"
#include "Game/Services/Core/DravikLog.h"
#include "Game/Services/Core/Json.h"
#include "Game/Services/Core/VersionNumber.h"
#include "Game/Services/Images/RemoteImageCache.h"
#include "Game/Services/Platform/ReachabilityMonitor.h"
#include "Game/Settings/Session/GameRegistry.h"
#include "Game/Track/RegionManager.h"
#include "Game/UIKit/Interaction/UIFillBar.h"
#include "Game/UIKit/Interaction/UIPressButton.h"
#include "Game/UIKit/Internal/EventDelegate.h"
#include "Game/UIKit/Internal/UITools.h"
#include "Game/UIKit/Tween/Tweens.h"
#include "Game/UIKit/UI/UIAtlasSprite.h"
#include "Game/UIKit/UI/UILabel.h"
#include "Game/UIKit/UI/UIPanel.h"
#include "Game/UIKit/UI/UITextureWidget.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/System/Boxed.h"
#include "Platform/ScriptRuntime/System/Coroutine.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Transform.h"

ZELKOR_REGISTER_ENUM(Quenmoor::RegionCardState, "", "RegionCardState", "Game")
{
    b.Value("Locked", Quenmoor::RegionCardState::Locked);
    b.Value("Unlocked", Quenmoor::RegionCardState::Unlocked);
    // ComputeState does not return this value; it can come in through SetState. Refresh then hides
    // the lock, buy and play controls and leaves markers and countdown as they were.
    b.Value("NoActions", Quenmoor::RegionCardState::NoActions);
    b.Value("Current", Quenmoor::RegionCardState::Current);
    b.Value("Unavailable", Quenmoor::RegionCardState::Unavailable);
}

ZELKOR_REGISTER_CLASS(Quenmoor::RegionCard, "", "RegionCard", "Game")
{
    using Quenmoor::RegionCard;
    ZELKOR_FIELD(cardPanel, Public);
    ZELKOR_FIELD(titleLabel, Public);
    ZELKOR_FIELD(playButton, Public);
    ZELKOR_FIELD(currentMarker, Public);
    ZELKOR_FIELD(standardMarker, Public);
    ZELKOR_FIELD(lockedMarker, Public);
    ZELKOR_FIELD(buyButtonA, Public);
    ZELKOR_FIELD(buyButtonB, Public);
    ZELKOR_FIELD(priceGroup, Public);
    ZELKOR_FIELD(priceLabel, Public);
    ZELKOR_FIELD(priceCurrencyIcon, Public);
    ZELKOR_FIELD(saleGroup, Public);
    ZELKOR_FIELD(salePriceLabel, Public);
    ZELKOR_FIELD(regularPriceLabel, Public);
    ZELKOR_FIELD(saleCurrencyIcon, Public);
    ZELKOR_FIELD(countdownGroup, Public);
    ZELKOR_FIELD(countdownLabel, Public);
    ZELKOR_FIELD(downloadBar, Public);
    ZELKOR_FIELD(downloadBarFade, Public);
    ZELKOR_FIELD(picture, Public);
    ZELKOR_FIELD(offerButtonParent, Public);
    ZELKOR_FIELD(offerButtonPrefab, Public);
    ZELKOR_FIELD(listingWindowText, Public);
    ZELKOR_FIELD(saleText, Public);
    ZELKOR_FIELD(freeWindowText, Public);
    ZELKOR_FIELD(releaseText, Public);
    ZELKOR_FIELD(regionKey, Private);
    ZELKOR_FIELD(pictureUrl, Private);
    ZELKOR_FIELD(afterLoadAction, Private);
    ZELKOR_FIELD(owner, Private);
    ZELKOR_FIELD(state, Private);
    ZELKOR_FIELD(offerButton, Private);
    ZELKOR_FIELD(hostScreenName, Private);
    ZELKOR_METHOD(SetEntry);
    ZELKOR_METHOD(SetState);
    ZELKOR_METHOD(GetRegionKey);
    ZELKOR_METHOD(SetHostScreenName);
    ZELKOR_METHOD(ComputeState);
    ZELKOR_METHOD(Refresh);
    ZELKOR_METHOD(Update);
    ZELKOR_METHOD(RefreshOfferButton);
    ZELKOR_METHOD(OnPlay);
    ZELKOR_METHOD(OnBuy);
    ZELKOR_METHOD(OnOfferPressed);
    ZELKOR_METHOD(ConfirmPurchase);
    ZELKOR_METHOD(OpenCurrencyStore);
    ZELKOR_METHOD(OnPictureLoaded);
    ZELKOR_METHOD(OnPictureFailed);
    ZELKOR_METHOD(OnPictureProgress);
    ZELKOR_METHOD(StartRegionSwitch);
    ZELKOR_METHOD(RegionSwitch);
    ZELKOR_METHOD(OnRegionLoaded);
    ZELKOR_METHOD(OnRegionProgress);
    ZELKOR_METHOD(ReleaseListeners);
    ZELKOR_METHOD(ResetCard);
    ZELKOR_METHOD(OnDestroy);
}

namespace Quenmoor
{

using Dravik::RemoteImageCache;
using OrvexEngine::GameObject;
using System::DateTime;
using System::String;
using Callback = ScreenBase::Callback;

namespace
{

// The controller loads the card's region only when it is not the one in play.
void RequestRegion(String* key, int32_t loadMode)
{
    QMGameRunner* controller = QMGameRunner::Current().Get();
    if (!controller || String::Equals(controller->selectedRegionName, key))
        return;
    controller->SelectRegion(key, loadMode);
}

// The card hears the region manager's completion and progress while a
// switch it started runs.
void ListenToLoader(RegionCard* card, bool on)
{
    RegionManager* loader = RegionManager::Registered().Get();
    if (!loader)
        return;
    auto* loaded = RegionManager::LoadedHandler::Bind<&RegionCard::OnRegionLoaded>(card);
    auto* progress = RegionManager::ProgressHandler::Bind<&RegionCard::OnRegionProgress>(card);
    // Removing first, whatever the value of on, keeps a repeated switch from registering the card
    // twice, which would run OnRegionLoaded twice for one load.
    loader->RemoveListeners(nullptr, progress, loaded, nullptr);
    if (on)
        loader->AddListeners(nullptr, progress, loaded, nullptr);
}

} // namespace

void RegionCard::Ctor()
{
    ZelkorBehaviour::Ctor();
    // Starting values only: these fields are registered without NotSerialized, so serialized data
    // can replace them.
    listingWindowText = ZSTR("Available for");
    saleText = ZSTR("Sale ends in");
    freeWindowText = ZSTR("Free for");
    releaseText = ZSTR("Arrives in");
    regionKey = String::Empty();
    pictureUrl = String::Empty();
    // Tells OnRegionLoaded what to do with the screens after a successful switch, and goes to the
    // runner as the load mode. 1 closes group A and goes to black, 2 closes everything, and other
    // values leave the screens alone.
    afterLoadAction = 1;
    state = RegionCardState::Locked;
    hostScreenName = String::Empty();
}

String* RegionCard::CurrencySprite(int32_t kind)
{
    // Everything except 0 gives the gem icon, so Refresh checks for kind 0 or 1 before calling;
    // with another kind the icon keeps its present sprite.
    return kind == 0 ? ZSTR("icon_coin") : ZSTR("icon_gem");
}

void RegionCard::Show(GameObject* object, bool active)
{
    // Skipping null lets Refresh pass optional references straight in without testing each one.
    if (object)
        object->SetActive(active);
}

ContentCatalogEntry* RegionCard::FindEntry()
{
    // The card keeps the key and not the entry, so each call gets what the catalogue holds at that
    // moment. Null means no catalogue or no such name, and callers have to check for it.
    ContentCatalog* catalog = GameRegistry::contentCatalog;
    return catalog ? catalog->FindEntryByName(regionKey) : nullptr;
}

void RegionCard::SetEntry(ContentCatalogEntry* entry, RegionListScreen* list)
{
    // An entry without an item changes nothing: the card goes on showing the region it had.
    if (!entry || !entry->item)
        return;
    owner = list;
    // Has to be set before ComputeState, Refresh and RefreshOfferButton, which all find the region
    // through this key.
    regionKey = entry->name;
    if (cardPanel)
        cardPanel->set_depth(kRestingDepth);
    // SetEntry may run many times on one card. Removing before adding leaves one handler per
    // button, so one press does not buy or play twice.
    WireButtons(false);
    WireButtons(true);
    state = static_cast<RegionCardState>(ComputeState());
    // A missing address becomes the empty string, so the comparison and the tests on pictureUrl
    // elsewhere treat both cases the same.
    String* url = entry->item->pictureUrl ? entry->item->pictureUrl : String::Empty();
    // The same address again means no new request: the picture already shown, or still loading, is
    // kept.
    if (!String::Equals(url, pictureUrl))
    {
        DropPictureCallbacks();
        // Stored before the request, because each picture callback compares its address with
        // pictureUrl and would ignore a result that arrived during the call itself.
        pictureUrl = url;
        if (!String::IsNullOrEmpty(url))
        {
            if (downloadBar)
            {
                downloadBar->set_value(kLeastBar);
                Show(downloadBar->get_gameObject(), true);
            }
            if (downloadBarFade)
            {
                downloadBarFade->Rewind();
                downloadBarFade->PlayForward();
            }
            if (picture)
                Show(picture->get_gameObject(), true);
            GameDataManager* manager = GameDataManager::GetInstance();
            // The handler types do not match the roles their names suggest: ResultHandler carries
            // OnPictureProgress and ProgressHandler carries OnPictureFailed. DropPictureCallbacks
            // has to use the same pairing. Without a data manager the third argument is false.
            RemoteImageCache::RequestImage(url, entry->item->pictureFlag, manager && manager->imageRequestFlag, false,
                                           RemoteImageCache::ResultHandler::Bind<&RegionCard::OnPictureProgress>(this),
                                           RemoteImageCache::LoadedHandler::Bind<&RegionCard::OnPictureLoaded>(this),
                                           RemoteImageCache::ProgressHandler::Bind<&RegionCard::OnPictureFailed>(this));
        }
    }
    // Comes before Refresh, which replaces the name with the schedule's text or the fallback when
    // the region is unavailable.
    if (titleLabel)
        titleLabel->set_text(entry->GetName());
    Refresh();
    // The offer button is made once and kept for later entries; RefreshOfferButton below points it
    // at the new key.
    if (!offerButton && offerButtonParent && offerButtonPrefab)
    {
        GameObject* made = UITools::AddChild(offerButtonParent.Get(), offerButtonPrefab.Get());
        offerButton = made ? made->GetComponent<SpecialOfferButton>() : nullptr;
        if (offerButton)
            offerButton->SetPressedCallback(SpecialOfferButton::Callback::Bind<&RegionCard::OnOfferPressed>(this));
    }
    RefreshOfferButton();
}

void RegionCard::WireButtons(bool add)
{
    for (UIPressButton* button : {playButton.Get(), buyButtonA.Get(), buyButtonB.Get()})
    {
        if (button == nullptr)
            continue;
        // The delegate is built anew on each call, so removal depends on it matching an earlier
        // one by card and method. Both buy buttons share OnBuy.
        auto* callback = button == playButton.Get() ? EventDelegate::Callback::Bind<&RegionCard::OnPlay>(this)
                                                    : EventDelegate::Callback::Bind<&RegionCard::OnBuy>(this);
        if (add)
            EventDelegate::Add(button->onClick, callback);
        else
            EventDelegate::Remove(button->onClick, callback);
    }
}

void RegionCard::RefreshOfferButton()
{
    if (offerButton)
        offerButton->Configure(regionKey);
}

void RegionCard::SetState(int32_t value)
{
    // Takes the caller's value without asking ComputeState; it holds until SetEntry computes the
    // state anew or a purchase sets it to Unlocked.
    state = static_cast<RegionCardState>(value);
    Refresh();
}

int32_t RegionCard::ComputeState()
{
    // The order of the checks decides the state. The selected region is Current even during a
    // limited period, while an owned region that is not selected becomes Unavailable in that
    // period. Owning the region or being in window A gives Unlocked, and Locked is what remains.
    ContentCatalogEntry* entry = FindEntry();
    if (!entry || !entry->availability)
    {
        Dravik::DravikLog::LogError(LogTag(), ZSTR("No schedule for region {0}"), regionKey);
        // Unavailable is the state whose drawing copes with a missing schedule: Refresh and
        // WriteCountdowns both test for it there.
        return static_cast<int32_t>(RegionCardState::Unavailable);
    }
    String* current = ContentCatalog::GetSelectedEntryName();
    if (current && current->Equals(static_cast<const String*>(entry->name)))
        return static_cast<int32_t>(RegionCardState::Current);
    if (entry->availability->IsLimitedNow())
        return static_cast<int32_t>(RegionCardState::Unavailable);
    if (ContentCatalog::IsOwnedEntry(entry) || entry->IsInWindowANow())
        return static_cast<int32_t>(RegionCardState::Unlocked);
    return static_cast<int32_t>(RegionCardState::Locked);
}

void RegionCard::SetCountdown(String* prefix, DateTime end, bool dropSeparator)
{
    if (!countdownLabel)
        return;
    // Measured against the local clock, so the end times have to be local times as well.
    String* duration = Dravik::DateTimeUtil::FormatDuration(end - DateTime::get_Now(), DayText());
    if (dropSeparator && duration)
        duration = duration->Replace(DurationSeparator(), String::Empty());
    countdownLabel->set_text(String::Format(CountdownFormat(), prefix, duration));
}

// The countdowns that run while their window is open; Update rewrites them
// every frame, Refresh once.
void RegionCard::WriteCountdowns(ContentCatalogEntry* entry)
{
    ContentAvailability* schedule = entry->availability;
    switch (state)
    {
    case RegionCardState::Locked:
        // A sale takes precedence over the listing window: with both open, only the sale's end is
        // counted down.
        if (entry->IsOnSale())
            SetCountdown(saleText, entry->saleEnd, false);
        else if (entry->IsInWindowBNow() && countdownLabel)
        {
            // The plain text stands for the early part of the window; once the late part begins,
            // the line below replaces it with the text and the remaining time.
            countdownLabel->set_text(listingWindowText);
            if (entry->IsInWindowBLateNow())
                SetCountdown(listingWindowText, schedule->windowBEnd, false);
        }
        break;
    case RegionCardState::NoActions:
        break;
    case RegionCardState::Unavailable:
        // Outside the limited period the label is left alone, and Refresh hides its group by the
        // same test.
        if (schedule && schedule->IsInLimitedPeriod())
            SetCountdown(releaseText, schedule->limitedUntil, true);
        break;
    // Serves Unlocked and Current. An owned region in window A gets its text written too, but
    // Refresh keeps the group hidden for it.
    default:
        if (entry->IsInWindowANow() && countdownLabel)
        {
            countdownLabel->set_text(freeWindowText);
            if (entry->IsInWindowALateNow())
                SetCountdown(freeWindowText, schedule->windowAEnd, false);
        }
        break;
    }
}

void RegionCard::Refresh()
{
    ContentCatalogEntry* entry = FindEntry();
    // Leaves every widget as last drawn, since nothing can be priced or named without the item.
    if (!entry || !entry->item)
    {
        Dravik::DravikLog::LogError(LogTag(), ZSTR("No catalogue item for region {0}"), regionKey);
        return;
    }
    ContentAvailability* schedule = entry->availability;
    switch (state)
    {
    case RegionCardState::Locked:
    {
        const bool onSale = entry->IsOnSale();
        const bool listing = entry->IsInWindowBNow();
        if (priceLabel)
            priceLabel->set_text(String::Format(ZSTR("{0}"), entry->item->GetPrice()));
        // Price and sale groups exclude each other. For a regular price of 100 and a sale price of
        // 60, the sale group shows 60 and 100 with the sale's currency icon, and the price group
        // is hidden.
        if (onSale)
        {
            if (salePriceLabel)
                salePriceLabel->set_text(String::Format(ZSTR("{0}"), entry->salePrice));
            if (regularPriceLabel)
                regularPriceLabel->set_text(String::Format(ZSTR("{0}"), entry->item->GetPrice()));
            const int32_t kind = static_cast<int32_t>(entry->saleCurrency);
            if (saleCurrencyIcon && (kind == 0 || kind == 1))
                saleCurrencyIcon->set_spriteName(CurrencySprite(kind));
        }
        else
        {
            const int32_t kind = static_cast<int32_t>(entry->item->GetCurrencyKind());
            if (priceCurrencyIcon && (kind == 0 || kind == 1))
                priceCurrencyIcon->set_spriteName(CurrencySprite(kind));
        }
        WriteCountdowns(entry);
        Show(priceGroup.Get(), !onSale);
        Show(saleGroup.Get(), onSale);
        // Shown for either reason, matching the two cases in which WriteCountdowns has a text for
        // a locked card.
        Show(countdownGroup.Get(), onSale || listing);
        Show(currentMarker.Get(), false);
        Show(standardMarker.Get(), true);
        break;
    }
    case RegionCardState::NoActions:
        break;
    case RegionCardState::Unavailable:
    {
        String* text = schedule ? schedule->text : nullptr;
        if (titleLabel)
            titleLabel->set_text(String::IsNullOrEmpty(text) ? ComingSoonFallback() : text);
        WriteCountdowns(entry);
        Show(countdownGroup.Get(), schedule && schedule->IsInLimitedPeriod());
        Show(currentMarker.Get(), false);
        Show(standardMarker.Get(), true);
        break;
    }
    default:
        WriteCountdowns(entry);
        // The free window means nothing to a player who owns the region, so the countdown shows
        // only while access depends on the window.
        Show(countdownGroup.Get(), entry->IsInWindowANow() && !ContentCatalog::IsOwnedEntry(entry));
        Show(currentMarker.Get(), state == RegionCardState::Current);
        Show(standardMarker.Get(), state == RegionCardState::Unlocked);
        break;
    }
    // From here on the code runs for every state, NoActions included, so the lock, buy and play
    // controls always follow the state.
    const bool locked = state == RegionCardState::Locked;
    Show(lockedMarker.Get(), locked);
    if (buyButtonA)
        Show(buyButtonA->get_gameObject(), locked);
    if (buyButtonB)
        Show(buyButtonB->get_gameObject(), locked);
    if (playButton)
        Show(playButton->get_gameObject(), state == RegionCardState::Unlocked || state == RegionCardState::Current);
    if (titleLabel)
    {
        OrvexEngine::Transform* title = titleLabel->get_transform();
        OrvexEngine::Vector3 position = title->get_localPosition();
        // Has to stay after the switch, which shows or hides the countdown group: the title's
        // height depends on whether that group is visible now. Only y changes; x and z are kept.
        const bool countdown = countdownGroup && countdownGroup->get_activeInHierarchy();
        position.y = countdown ? kTitleYWithCountdown : kTitleYWithoutCountdown;
        title->set_localPosition(position);
    }
}

void RegionCard::Update()
{
    ContentCatalogEntry* entry = FindEntry();
    if (!entry)
    {
        Dravik::DravikLog::LogError(LogTag(), ZSTR("No catalogue entry for region {0}"), regionKey);
        return;
    }
    // The card switches itself off when its offer ends. No method here switches it on again, so
    // that falls to whoever manages the cards.
    if (!entry->IsOfferedNow())
    {
        get_gameObject()->SetActive(false);
        return;
    }
    // Needs no look at the countdown group, as WriteCountdowns tests the limited period itself.
    // The state is not recomputed here; it changes only through SetEntry, SetState or a purchase.
    if (state == RegionCardState::Unavailable)
    {
        WriteCountdowns(entry);
        return;
    }
    // A hidden countdown is not formatted, which saves the text work on each frame.
    if (countdownGroup && countdownGroup->get_activeInHierarchy())
        WriteCountdowns(entry);
}

// ---- Buying, playing and switching -----------------------------------------

bool RegionCard::RefusedHere(ContentCatalogEntry* entry, String* updateMessage)
{
    // The entry's item has to exist; OnBuy and OnPlay check that first. True means the player has
    // been refused and the caller must stop.
    Dravik::VersionNumber* minimum = entry->item->GetMinimumVersion();
    Dravik::VersionNumber* installed = GameDataManager::GetDataContext();
    // Refuses only when both versions are known and the minimum is the greater one. A missing or
    // invalid minimum, or one equal to the installed version, lets the player through.
    if (minimum && minimum->IsValid() && installed && minimum->IsGreaterThan(installed))
    {
        if (GameUIManager* ui = GameUIManager::Current().Get())
            ui->ShowUpdateAvailablePopup(ZSTR("Update needed"), updateMessage);
        // The refusal holds even when there is no UI manager to show the popup.
        return true;
    }
    if (!entry->MeetsMemory())
    {
        ErrorPopup::ShowForCodeWithArgument(kUnsupportedError, entry->GetName());
        return true;
    }
    return false;
}

void RegionCard::OnBuy()
{
    ContentCatalogEntry* entry = FindEntry();
    if (!entry || !entry->item)
    {
        Dravik::DravikLog::LogError(LogTag(), ZSTR("No catalogue entry to buy for region {0}"), regionKey);
        return;
    }
    // Tested before the price, so nobody is asked to pay for a region this device or game version
    // cannot run.
    if (RefusedHere(entry, ZSTR("Update the game to unlock this region.")))
        return;
    GameUIManager* ui = GameUIManager::Current().Get();
    if (!ui)
        return;
    if (ContentCatalog::CanAfford(entry))
    {
        // Nothing is spent yet: the purchase happens in ConfirmPurchase if the player agrees.
        // Cancel has no callback.
        ui->ShowChoicePopup(ZSTR("Unlock region"), String::Format(ZSTR("Unlock {0}?"), entry->GetName()),
                            ZSTR("Cancel"), nullptr, ZSTR("Unlock"), Callback::Bind<&RegionCard::ConfirmPurchase>(this),
                            true);
        return;
    }
    // Picks the currency the message names. With a sale price of 50 the sale's currency counts;
    // with a sale price of 0 the item's regular currency does, even during the sale.
    const bool onSale = entry->IsOnSale() && entry->salePrice > 0;
    const int32_t kind = static_cast<int32_t>(onSale ? entry->saleCurrency : entry->item->GetCurrencyKind());
    String* title = kind == 1 ? ZSTR("Not enough gems") : ZSTR("Not enough coins");
    // On the store screen itself a button leading to the store would go nowhere, so a plain
    // message is shown instead.
    if (ui->IsCurrentScreen(StoreScreenName()))
    {
        ui->ShowMessagePopup(title,
                             kind == 1 ? ZSTR("Collect more gems to unlock this region.")
                                       : ZSTR("Collect more coins to unlock this region."),
                             ZSTR("OK"), nullptr, true);
        return;
    }
    ui->ShowChoicePopup(title,
                        kind == 1 ? ZSTR("Get more gems in the store to unlock this region.")
                                  : ZSTR("Get more coins in the store to unlock this region."),
                        ZSTR("Cancel"), nullptr, ZSTR("Store"), Callback::Bind(&RegionCard::OpenCurrencyStore), true);
}

void RegionCard::ConfirmPurchase()
{
    // Looked up afresh, because the popup is answered later and the catalogue or the card's key
    // may have changed since OnBuy.
    ContentCatalogEntry* entry = FindEntry();
    ContentCatalog* catalog = GameRegistry::contentCatalog;
    if (!entry || !catalog)
    {
        Dravik::DravikLog::LogError(LogTag(), ZSTR("No catalogue entry to confirm for region {0}"), regionKey);
        return;
    }
    // A failed purchase leaves the card locked and starts no switch.
    if (!catalog->Purchase(entry))
        return;
    // Drawn as unlocked before the switch begins, so the card is already right if
    // StartRegionSwitch stops because the player is offline.
    state = RegionCardState::Unlocked;
    Refresh();
    StartRegionSwitch(entry);
}

void RegionCard::OpenCurrencyStore()
{
    GameUIManager* ui = GameUIManager::Current().Get();
    if (!ui)
        return;
    Dravik::JsonObject* context = Dravik::JsonObject::New();
    context->Set(StorePageKey(), zelkor::Box(kCurrencyStorePage));
    ui->OpenScreen(StoreScreenName(), context);
}

void RegionCard::LogCardEvent(String* name)
{
    auto* parameters = GameAnalytics::Parameters::New();
    parameters->Set(EventSourceKey(), EventSourceValue());
    GameAnalytics::LogEvent(name, parameters);
}

void RegionCard::OnPlay()
{
    ContentCatalogEntry* entry = FindEntry();
    if (!entry || !entry->item)
    {
        Dravik::DravikLog::LogError(LogTag(), ZSTR("No catalogue entry to play for region {0}"), regionKey);
        return;
    }
    if (RefusedHere(entry, ZSTR("Update the game to play this region.")))
        return;
    // Either sign that the region is already selected is enough to skip the switch and start a run
    // directly; the state alone may lag behind the catalogue.
    if (state != RegionCardState::Current && !String::Equals(ContentCatalog::GetSelectedEntryName(), regionKey))
        StartRegionSwitch(entry);
    else
    {
        // Does nothing when the runner already has this region; otherwise it makes the runner
        // select it before the run begins.
        RequestRegion(regionKey, 1);
        if (QMGameRunner* controller = QMGameRunner::Current().Get())
            controller->BeginRun();
    }
    // Both branches come through here, so a press that starts a switch is logged and announced
    // just like one that starts a run.
    LogCardEvent(PlayEventName());
    ActiveEventNotice::NotifyRegionPlayed(regionKey);
}

// A card on the offer screen goes back to it rather than opening it again.
String* RegionCard::OfferScreenName()
{
    return OfferRules::OfferScreenName();
}

void RegionCard::OnOfferPressed()
{
    LogCardEvent(OfferEventName());
    GameUIManager* ui = GameUIManager::Current().Get();
    // Without a UI manager the press falls through to OpenOfferScreen.
    if (ui && String::Equals(hostScreenName, OfferScreenName()))
        ui->CloseTopScreen(nullptr);
    else
        OfferRules::OpenOfferScreen(OfferSource());
}

void RegionCard::StartRegionSwitch(ContentCatalogEntry* entry)
{
    if (!entry)
        return;
    // A connection is needed only for content that is not ready yet, so a region already on the
    // device can be entered offline.
    if (!RegionContentDescriptor::IsContentReady(entry->descriptor) && !Dravik::ReachabilityMonitor::IsInternetReachable())
    {
        ErrorPopup::ShowForCode(kOfflineError);
        return;
    }
    // Passes the name and not the entry, so the coroutine holds no entry across its pause.
    StartCoroutine(RegionSwitch(entry->name));
}

System::Collections::IEnumerator* RegionCard::RegionSwitch(String* key)
{
    // What is put up here, the loading overlay, the raised depth, the modal overlay and the bar,
    // is taken down by OnRegionLoaded; anything added here needs its counterpart there.
    if (owner)
        owner->ShowLoadingOverlay();
    if (cardPanel)
        cardPanel->set_depth(kSwitchingDepth);
    if (GameUIManager* ui = GameUIManager::Current().Get())
        ui->ShowModalOverlay();
    if (downloadBar)
    {
        downloadBar->set_value(kLeastBar);
        Show(downloadBar->get_gameObject(), true);
    }
    // Gives the overlays and the bar a frame to appear before the region is requested.
    co_yield nullptr;
    // Listening starts before the request, so even a completion reported during the request is
    // heard.
    ListenToLoader(this, true);
    RequestRegion(key, afterLoadAction);
}

void RegionCard::OnRegionProgress(float progress)
{
    // Serves both region loading and picture download, which share one bar; progress for a hidden
    // bar is dropped.
    if (!downloadBar || !downloadBar->get_gameObject()->get_activeInHierarchy())
        return;
    // The first real progress ends the fade at full strength, so the bar does not move while still
    // half transparent.
    if (progress > 0.0f && downloadBarFade)
        downloadBarFade->set_value(1.0f);
    // The bar never shows less than kLeastBar, so a progress of 0 still leaves a visible start.
    downloadBar->set_value(progress > kLeastBar ? progress : kLeastBar);
}

void RegionCard::OnRegionLoaded(bool success, int32_t)
{
    // All the clearing up comes before the test of success; returning earlier on a failed load
    // would leave the overlays covering the screen.
    if (owner)
        owner->HideLoadingOverlay();
    if (cardPanel)
        cardPanel->set_depth(kRestingDepth);
    GameUIManager* ui = GameUIManager::Current().Get();
    if (ui)
        ui->HideModalOverlay();
    if (downloadBar)
    {
        downloadBar->set_value(1.0f);
        Show(downloadBar->get_gameObject(), false);
    }
    // One completion ends the switch, so this card does not react to loads that others start
    // later.
    ListenToLoader(this, false);
    if (!success || !ui)
        return;
    if (afterLoadAction == 1)
    {
        ui->CloseGroupA();
        // The new region opens on black, faded in by its intro.
        if (QMGameRunner* controller = QMGameRunner::Current().Get())
            if (CameraRig* rig = controller->GetRig())
                rig->ShowBlack();
    }
    else if (afterLoadAction == 2)
        ui->CloseAllAndOpen(nullptr);
}

// ---- The picture ----------------------------------------------------------

void RegionCard::OnPictureLoaded(String* url)
{
    // A result for an earlier address may still arrive after SetEntry moved the card to another
    // region; without this test it would put the wrong picture on the card.
    if (!String::Equals(url, pictureUrl))
        return;
    if (downloadBar)
    {
        downloadBar->set_value(1.0f);
        Show(downloadBar->get_gameObject(), false);
    }
    if (picture)
        picture->set_mainTexture(RemoteImageCache::GetCached(url));
}

void RegionCard::OnPictureFailed(String* url, String*)
{
    if (!String::Equals(url, pictureUrl))
        return;
    if (downloadBar)
        Show(downloadBar->get_gameObject(), false);
    // The picture's object stays hidden after a failure until SetEntry brings a different address
    // that is not empty.
    if (picture)
        Show(picture->get_gameObject(), false);
}

void RegionCard::OnPictureProgress(String* url, float progress)
{
    if (String::Equals(url, pictureUrl))
        OnRegionProgress(progress);
}

// ---- Teardown ---------------------------------------------------------------

void RegionCard::ReleaseListeners()
{
    ListenToLoader(this, false);
    // An empty address means that no picture request was made for it, so there is nothing to take
    // back.
    if (!String::IsNullOrEmpty(pictureUrl))
        DropPictureCallbacks();
}

void RegionCard::DropPictureCallbacks()
{
    // The cache keeps a request's own callbacks until it ends; those carry
    // the old address, which the callbacks ignore.
    RemoteImageCache::remove_ImageProgress(RemoteImageCache::ResultHandler::Bind<&RegionCard::OnPictureProgress>(this));
    RemoteImageCache::remove_ImageLoaded(RemoteImageCache::LoadedHandler::Bind<&RegionCard::OnPictureLoaded>(this));
    RemoteImageCache::remove_ImageFailed(RemoteImageCache::ProgressHandler::Bind<&RegionCard::OnPictureFailed>(this));
}

void RegionCard::ResetCard()
{
    regionKey = String::Empty();
    if (downloadBar)
        Show(downloadBar->get_gameObject(), false);
    if (picture)
        Show(picture->get_gameObject(), false);
    // The buttons have to stop answering as well, since the card no longer stands for a region.
    WireButtons(false);
}

void RegionCard::OnDestroy()
{
    // The region manager and the image cache do not belong to the card; callbacks left with them
    // would still point at it after it is destroyed.
    ReleaseListeners();
    ResetCard();
}

} // namespace Quenmoor
