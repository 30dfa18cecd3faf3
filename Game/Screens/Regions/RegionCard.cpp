#include "Game/Screens/Regions/RegionCard.h"

#include "Game/Data/Catalogue/ContentCatalog.h"
#include "Game/Screens/Regions/RegionListScreen.h"
#include "Game/Seams/CatalogDataItem.h"
#include "Game/Services/Core/DateTimeUtil.h"
#include "Game/Services/Core/DravikLog.h"
#include "Game/Settings/Session/GameRegistry.h"
#include "Game/UIKit/Interaction/UIFillBar.h"
#include "Game/UIKit/Interaction/UIPressButton.h"
#include "Game/UIKit/Tween/Tweens.h"
#include "Game/UIKit/UI/UIAtlasSprite.h"
#include "Game/UIKit/UI/UILabel.h"
#include "Game/UIKit/UI/UIPanel.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Transform.h"

ZELKOR_REGISTER_ENUM(Quenmoor::RegionCardState, "", "RegionCardState", "Game")
{
    b.Value("Locked", Quenmoor::RegionCardState::Locked);
    b.Value("Unlocked", Quenmoor::RegionCardState::Unlocked);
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
    ZELKOR_FIELD(listingWindowText, Public);
    ZELKOR_FIELD(saleText, Public);
    ZELKOR_FIELD(freeWindowText, Public);
    ZELKOR_FIELD(releaseText, Public);
    ZELKOR_FIELD(regionKey, Private);
    ZELKOR_FIELD(afterLoadAction, Private);
    ZELKOR_FIELD(owner, Private);
    ZELKOR_FIELD(state, Private);
    ZELKOR_FIELD(hostScreenName, Private);
    ZELKOR_METHOD(SetEntry);
    ZELKOR_METHOD(SetState);
    ZELKOR_METHOD(GetRegionKey);
    ZELKOR_METHOD(SetHostScreenName);
    ZELKOR_METHOD(ComputeState);
    ZELKOR_METHOD(Refresh);
    ZELKOR_METHOD(Update);
    ZELKOR_METHOD(OnRegionProgress);
}

namespace Quenmoor
{

using OrvexEngine::GameObject;
using System::DateTime;
using System::String;

void RegionCard::Ctor()
{
    ZelkorBehaviour::Ctor();
    listingWindowText = ZSTR("Available for");
    saleText = ZSTR("Sale ends in");
    freeWindowText = ZSTR("Free for");
    releaseText = ZSTR("Arrives in");
    regionKey = String::Empty();
    afterLoadAction = 1;
    state = RegionCardState::Locked;
    hostScreenName = String::Empty();
}

String* RegionCard::CurrencySprite(int32_t kind)
{
    return kind == 0 ? ZSTR("icon_coin") : ZSTR("icon_gem");
}

void RegionCard::Show(GameObject* object, bool active)
{
    if (object)
        object->SetActive(active);
}

ContentCatalogEntry* RegionCard::FindEntry()
{
    ContentCatalog* catalog = GameRegistry::contentCatalog;
    return catalog ? catalog->FindEntryByName(regionKey) : nullptr;
}

void RegionCard::SetEntry(ContentCatalogEntry* entry, RegionListScreen* list)
{
    if (!entry || !entry->item)
        return;
    owner = list;
    regionKey = entry->name;
    if (cardPanel)
        cardPanel->set_depth(3);
    state = static_cast<RegionCardState>(ComputeState());
    if (titleLabel)
        titleLabel->set_text(entry->GetName());
    Refresh();
}

void RegionCard::SetState(int32_t value)
{
    state = static_cast<RegionCardState>(value);
    Refresh();
}

int32_t RegionCard::ComputeState()
{
    ContentCatalogEntry* entry = FindEntry();
    if (!entry || !entry->availability)
    {
        Dravik::DravikLog::LogError(LogTag(), ZSTR("No schedule for region {0}"), regionKey);
        return static_cast<int32_t>(RegionCardState::Unavailable);
    }
    String* current = ContentCatalog::GetSelectedEntryName();
    if (current && current->Equals(static_cast<const String*>(entry->name)))
        return static_cast<int32_t>(RegionCardState::Current);
    if (entry->availability->IsLimitedNow())
        return static_cast<int32_t>(RegionCardState::Unavailable);
    if (entry->owned || entry->IsInWindowANow())
        return static_cast<int32_t>(RegionCardState::Unlocked);
    return static_cast<int32_t>(RegionCardState::Locked);
}

void RegionCard::SetCountdown(String* prefix, DateTime end, bool dropSeparator)
{
    if (!countdownLabel)
        return;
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
        if (entry->IsOnSale())
            SetCountdown(saleText, entry->saleEnd, false);
        else if (entry->IsInWindowBNow() && countdownLabel)
        {
            countdownLabel->set_text(listingWindowText);
            if (entry->IsInWindowBLateNow())
                SetCountdown(listingWindowText, schedule->windowBEnd, false);
        }
        break;
    case RegionCardState::NoActions:
        break;
    case RegionCardState::Unavailable:
        if (schedule && schedule->IsInLimitedPeriod())
            SetCountdown(releaseText, schedule->limitedUntil, true);
        break;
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
        Show(countdownGroup.Get(), entry->IsInWindowANow() && !entry->owned);
        Show(currentMarker.Get(), state == RegionCardState::Current);
        Show(standardMarker.Get(), state == RegionCardState::Unlocked);
        break;
    }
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
    if (!entry->IsOfferedNow())
    {
        get_gameObject()->SetActive(false);
        return;
    }
    if (state == RegionCardState::Unavailable)
    {
        WriteCountdowns(entry);
        return;
    }
    if (countdownGroup && countdownGroup->get_activeInHierarchy())
        WriteCountdowns(entry);
}

void RegionCard::OnRegionProgress(float progress)
{
    if (!downloadBar || !downloadBar->get_gameObject()->get_activeInHierarchy())
        return;
    if (progress > 0.0f && downloadBarFade)
        downloadBarFade->set_value(1.0f);
    downloadBar->set_value(progress > kLeastBar ? progress : kLeastBar);
}

} // namespace Quenmoor
