/*
 * Decides which offer is current, whether it is due, and how it is named and opened. An offer set
 * in runningOffer comes first; otherwise the store's featured deal is turned into a record,
 * refreshed on each request. Offers connect to saved progress through two 32-bit keys that pack
 * into one record id, which lets a timed event and its offer reach the same profile record. State
 * is static and shared by all callers, and several actions also leave a journal entry.
 */
#include "Game/Data/Events/OfferRules.h"

#include "Game/Data/Events/EventDefinition.h"
#include "Game/Data/Events/EventManager.h"
#include "Game/Data/Events/ItemRecord.h"
#include "Game/Data/Manager/GameDataManager.h"
#include "Game/Data/Queue/CategorizedItemStore.h"
#include "Game/Data/Save/PlayerProfile.h"
#include "Game/Data/Store/StoreItemInfo.h"
#include "Game/Settings/Screens/ScreenManagerBase.h"
#include "Game/Settings/Session/GameRegistry.h"
#include "Game/Store/StoreController.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/System/Boxed.h"

ZELKOR_REGISTER_CLASS(Quenmoor::OfferRecord, "", "OfferRecord", "Game")
{
    using Quenmoor::OfferRecord;
    b.Sealed();
    ZELKOR_FIELD(keyA, Public);
    ZELKOR_FIELD(keyB, Public);
    ZELKOR_FIELD(key, Public);
    ZELKOR_FIELD(displayName, Public);
    ZELKOR_FIELD(displayValue, Public);
    ZELKOR_FIELD(date, Public);
    ZELKOR_FIELD(durationSeconds, Public);
    ZELKOR_FIELD(endTime, Public);
    ZELKOR_FIELD(countingTime, Public);
    ZELKOR_FIELD(baseTime, Public);
    ZELKOR_FIELD(cooldownSeconds, Public);
    ZELKOR_FIELD(repeatable, Public);
    ZELKOR_FIELD(available, Public);
    ZELKOR_FIELD(due, Public);
    ZELKOR_FIELD(event, Public).NotSerialized();
    ZELKOR_FIELD(storeItem, Public).NotSerialized();
}

ZELKOR_REGISTER_CLASS(Quenmoor::OfferRules, "", "OfferRules", "Game")
{
    using Quenmoor::OfferRules;
    b.Sealed();
    ZELKOR_STATIC_FIELD(hasService, Public);
    ZELKOR_STATIC_FIELD(offersEnabled, Public);
    ZELKOR_STATIC_FIELD(runningOffer, Public);
    ZELKOR_STATIC_FIELD(fallbackOffer, Public);
    ZELKOR_STATIC_FIELD(storeOffer, Public);
}

namespace Quenmoor
{

using System::DateTime;
using System::String;

// The journal is created on the first call and then lives as long as the program, so it does not
// depend on the order in which static objects are set up.
SeamJournal& OfferRulesJournal()
{
    static SeamJournal s_Journal;
    return s_Journal;
}

void OfferRecord::Ctor()
{
    Object::Ctor();
    keyA = keyB = -1;
    key = String::Empty();
    displayName = String::Empty();
    displayValue = 0;
    date = endTime = countingTime = baseTime = DateTime::MinValue();
    durationSeconds = 0;
    cooldownSeconds = 0;
    repeatable = false;
    // A new record counts as available and due until something says otherwise, so the keyed
    // constructor gives an offer that can be shown.
    available = true;
    due = true;
    event = nullptr;
    storeItem = nullptr;
}

void OfferRecord::Ctor(int32_t firstKey, int32_t secondKey, String* name)
{
    Ctor();
    keyA = firstKey;
    keyB = secondKey;
    displayName = name ? name : String::Empty();
}

// ResetForTests repeats these starting values. A change to one place needs the same change in the
// other, or a reset will leave a different state than a fresh start.
bool OfferRules::hasService = true;
bool OfferRules::offersEnabled = true;
OfferRecord* OfferRules::runningOffer = nullptr;
OfferRecord* OfferRules::fallbackOffer = nullptr;
OfferRecord* OfferRules::storeOffer = nullptr;

void OfferRules::ResetForTests()
{
    hasService = true;
    offersEnabled = true;
    runningOffer = nullptr;
    fallbackOffer = nullptr;
    storeOffer = nullptr;
}

OfferRecord* OfferRules::RunningOffer()
{
    return runningOffer ? runningOffer : StoreOffer();
}

OfferRecord* OfferRules::StoreOffer()
{
    StoreController* store = GameRegistry::storeComponent ? GameRegistry::storeComponent.Get() : nullptr;
    StoreItemInfo* item = store ? store->FirstOfferItem(false, true) : nullptr;
    StoreItemEvent* deal = item ? item->GetCurrentEvent() : nullptr;
    // Forgetting the record when the deal ends means that a later deal gets a new one, even with
    // the same item and event id. IsOfferDue then turns down the old record, because it compares
    // pointers.
    if (!deal)
        return storeOffer = nullptr;
    // One record per deal, so a queued popup of it still knows it.
    if (!storeOffer || storeOffer->storeItem != item || storeOffer->keyB != deal->eventId)
    {
        storeOffer = zelkor::New<OfferRecord>(kStoreOfferKey, deal->eventId, nullptr);
        storeOffer->storeItem = item;
    }
    // A deal without a title of its own is shown under its product's title.
    String* title = deal->title && deal->title->Length() > 0 ? deal->title : item->product->title;
    storeOffer->displayName = title ? title : String::Empty();
    storeOffer->displayValue = deal->localTime ? kLocalClock : kUniversalClock;
    storeOffer->date = storeOffer->endTime = deal->end;
    storeOffer->baseTime = deal->start;
    // The current time is taken from the same kind of clock the deal's end is counted on, local or
    // universal. Mixing the two would shift the countdown by the time zone offset.
    storeOffer->countingTime = deal->localTime ? DateTime::get_Now() : DateTime::get_UtcNow();
    storeOffer->available = item->product->enabled;
    return storeOffer;
}

int64_t OfferRules::RecordId(int32_t keyA, int32_t keyB)
{
    return ItemRecordList::IdOf(keyA, keyB);
}

OfferRecord* OfferRules::RecordOf(EventDefinition* event)
{
    if (!event)
        return nullptr;
    // Splits the event's id into its upper and lower 32 bits. Id 21474836487 is 5 * 4294967296 +
    // 7, giving keys 5 and 7, and RecordId(5, 7) packs them back into the same id. Going through
    // unsigned types keeps the bits intact for negative halves. Each call makes a new record, so
    // two results for one event are different objects.
    const auto id = static_cast<uint64_t>(event->id);
    auto* record = zelkor::New<OfferRecord>(static_cast<int32_t>(static_cast<uint32_t>(id >> 32)),
                                            static_cast<int32_t>(static_cast<uint32_t>(id)), event->displayName);
    record->date = event->endTime;
    record->durationSeconds = event->offerIntervalSeconds;
    record->event = event;
    return record;
}

// A subject tied to an event depends on the real event service; any other, null included, follows
// the hasService switch.
bool OfferRules::HasServiceFor(OfferRecord* subject)
{
    return subject && subject->event ? GameRegistry::eventService != nullptr : hasService;
}

DateTime OfferRules::CountingTime(OfferRecord* subject)
{
    if (!subject)
        return DateTime::MinValue();
    if (subject->event && GameRegistry::eventService)
        return GameRegistry::eventService->GetNowFor(subject->event);
    // Also reached for an event's record when there is no event service. A record from RecordOf
    // then gives the minimum date, since its counting time was never set.
    return subject->countingTime;
}

ItemRecord* OfferRules::RecordFor(PlayerProfile* profile, int32_t keyA, int32_t keyB, bool create)
{
    if (!profile || !profile->itemRecords)
        return nullptr;
    const int64_t id = RecordId(keyA, keyB);
    // A record created here has the minimum date as its end and no requirement. Without create,
    // looking up an unknown id leaves the profile as it was.
    return create ? profile->itemRecords->GetOrAdd(id, DateTime::MinValue(), nullptr) : profile->itemRecords->Find(id);
}

bool OfferRules::FindCurrentOffer(bool requirePlayedProfile, bool allowFallback, OfferRecord*& offer, bool& isRunning,
                                  bool& newDue)
{
    // The outputs are cleared first, so on every false return the caller sees no offer, not
    // running and not due.
    offer = nullptr;
    isRunning = false;
    newDue = false;
    if (!hasService)
        return false;
    OfferRecord* found = RunningOffer();
    // Taken before the fallback is considered, so a fallback offer is returned with isRunning
    // false.
    isRunning = found != nullptr;
    if (!found && allowFallback)
        found = fallbackOffer;
    PlayerProfile* profile = GameDataManager::GetLocalProfile();
    if (!found || !found->available || (requirePlayedProfile && (!profile || profile->IsStatThreeEmpty())))
    {
        isRunning = false;
        return false;
    }
    offer = found;
    // Looks up without creating, so asking about an offer adds nothing to the save. Without a
    // profile the record is null and the offer counts as newly due.
    ItemRecord* record = RecordFor(profile, found->keyA, found->keyB, false);
    if (!record || !record->IsClaimed())
        newDue = true;
    else if (found->repeatable)
        newDue = found->countingTime > found->baseTime.AddSeconds(found->cooldownSeconds);
    return true;
}

bool OfferRules::IsOfferDue(OfferRecord* subject)
{
    // A featured deal that ended, or gave way to another, is not shown any more.
    if (subject && subject->storeItem && subject != RunningOffer())
        return false;
    return subject && subject->due;
}

void OfferRules::PrepareSubject(OfferRecord* subject)
{
    OfferRulesJournal().Record("OfferRules.PrepareSubject " + (subject ? subject->displayName->ToUtf8() : ""));
}

String* OfferRules::BuildOfferText(OfferRecord* subject)
{
    return subject ? String::Format(ZSTR("{0} is on offer for a short time."), subject->displayName) : String::Empty();
}

String* OfferRules::CurrentOfferName()
{
    OfferRecord* offer = RunningOffer();
    return offer ? offer->displayName : String::Empty();
}

void OfferRules::OpenOfferScreen(String* text)
{
    // The entry is written before the checks below, so it shows that opening was requested, not
    // that a screen appeared.
    OfferRulesJournal().Record("OfferRules.OpenOfferScreen" + (text ? " " + text->ToUtf8() : std::string()));
    ScreenManagerBase* ui = GameRegistry::uiManager ? GameRegistry::uiManager.Get() : nullptr;
    OfferRecord* offer = RunningOffer();
    if (!ui || !offer || !offer->available)
        return;
    Dravik::JsonObject* context = Dravik::JsonObject::New();
    context->Add(SectionKey(), zelkor::Box(kOfferSection));
    if (text)
        context->Add(TextKey(), text);
    ui->OpenScreen(OfferScreenName(), context);
}

void OfferRules::RefreshOffers()
{
    OfferRulesJournal().Record("OfferRules.RefreshOffers");
    CategorizedItemStore* store = GameRegistry::storeItemsComponent ? GameRegistry::storeItemsComponent.Get() : nullptr;
    // An item already current in the queue is left alone, so repeated refreshes do not advance
    // past it.
    if (!offersEnabled || !store || store->GetCurrentItem())
        return;
    if (store->GetItemCount() > 0)
        store->ShowNext(false);
}

} // namespace Quenmoor
