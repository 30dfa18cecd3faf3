// The store's lists, offers, timed sale events, saved state and sale
// notifications.
#include "Game/Settings/Session/GameRegistry.h"
#include "Game/Settings/Session/SessionController.h"
#include "Game/Store/StoreController.h"

#include "Game/Content/Sound/SoundJournal.h"
#include "Game/Data/Catalogue/ContentCatalog.h"
#include "Game/Data/DataTableRegistry.h"
#include "Game/Data/GameDataAndRules.h"
#include "Game/Data/Manager/CatalogueEntry.h"
#include "Game/Data/Manager/GameDataManager.h"
#include "Game/Data/Store/OfferCatalog.h"
#include "Game/Data/Store/RewardedVideoOffer.h"
#include "Game/Services/Core/DateTimeUtil.h"
#include "Game/Services/Core/DravikLog.h"
#include "Game/Services/Core/JsonDict.h"
#include "Game/Services/Notifications/LocalNotifications.h"
#include "Game/Settings/Support/ComponentBase.h"
#include "Platform/ScriptRuntime/System/Exception.h"
#include "Platform/ScriptRuntime/System/Number.h"

namespace Quenmoor
{

using Dravik::DravikLog;
using Dravik::JsonList;
using Dravik::JsonObject;
using System::DateTime;
using System::String;
template <class T> using List = System::Collections::Generic::List<T>;

namespace
{

template <class T> void AddMissing(System::Collections::Generic::List<T>* list, T value)
{
    if (!list->Contains(value))
        list->Add(value);
}

// The JSON object a payload text holds; null (logged) for anything else.
JsonObject* ReadPayload(String* payload)
{
    // Malformed text may throw, while well-formed text such as [1] parses but fails the cast. Both
    // fall through to the one log line below, so callers only have to test for null.
    try
    {
        if (auto* read = zelkor::As<JsonObject>(Dravik::Json::Deserialize(payload)))
            return read;
    }
    catch (const zelkor::Thrown<System::Exception>&)
    {
    }
    DravikLog::LogError(StoreController::LogTag(), ZSTR("A store payload is no JSON object: {0}"), payload);
    return nullptr;
}

// An object stored as it is or as its JSON text; null for anything else.
JsonObject* ReadObject(JsonObject* dictionary, String* key)
{
    System::Object* value = nullptr;
    if (!dictionary || !dictionary->TryGetValue(key, value) || !value)
        return nullptr;
    if (auto* object = zelkor::As<JsonObject>(value))
        return object;
    if (auto* text = zelkor::As<String>(value))
        try
        {
            // Text that parses to something other than an object gives null without a log entry;
            // only a parse exception is logged.
            return zelkor::As<JsonObject>(Dravik::Json::Deserialize(text));
        }
        catch (const zelkor::Thrown<System::Exception>&)
        {
            DravikLog::LogError(StoreController::LogTag(), ZSTR("The stored {0} do not read"), key);
        }
    return nullptr;
}

// A list stored as it is or as its JSON text; null for anything else.
JsonList* ReadList(JsonObject* dictionary, String* key)
{
    System::Object* value = nullptr;
    if (!dictionary || !dictionary->TryGetValue(key, value) || !value)
        return nullptr;
    if (auto* list = zelkor::As<JsonList>(value))
        return list;
    if (auto* text = zelkor::As<String>(value))
        try
        {
            // As in ReadObject, text holding another JSON type gives null quietly, and only a
            // parse exception is logged.
            return zelkor::As<JsonList>(Dravik::Json::Deserialize(text));
        }
        catch (const zelkor::Thrown<System::Exception>&)
        {
            DravikLog::LogError(StoreController::LogTag(), ZSTR("The stored {0} do not read"), key);
        }
    return nullptr;
}

// True for a Kind0 item paid through the platform store whose storeFlag is not set. Passing
// includeUnpriced as true switches the test off, so such items pass the callers' filters. The item
// and its product must not be null.
bool IsUnpricedRealMoney(StoreItemInfo* item, bool includeUnpriced)
{
    return item->product->kind == StoreProductKind::Kind0 && item->product->paymentKind == PaymentKind::StorePurchase &&
           !includeUnpriced && !item->storeFlag;
}

// Shown in slot 0 or 1: a sale or offer of the store list.
bool RunsInList(StoreItemEvent* event)
{
    return StoreItemInfo::IsEventActive(event, 0) || StoreItemInfo::IsEventActive(event, 1);
}

// Visible: running in its own slot. The showing window (showFrom to end) is
// only where a row counts down, so an offer far from its end, or without
// one, is listed without a countdown.
bool IsVisible(StoreItemEvent* event)
{
    return event && StoreItemInfo::IsEventActive(event, static_cast<int32_t>(event->slot));
}

// The kind comes out of table rows and saved data as a plain number, so AddProduct and
// ReadEventsTwoPasses check it here before anything is stored.
bool IsKnownKind(StoreProductKind kind)
{
    return kind == StoreProductKind::Kind0 || kind == StoreProductKind::CatalogItem || kind == StoreProductKind::Kind2;
}

DateTime Now()
{
    return DateTime::get_Now();
}

int64_t ToSeconds(DateTime date)
{
    // The cast drops the fraction, so 12.9 seconds becomes 12.
    return static_cast<int64_t>(Dravik::JsonDict::ToUnixSeconds(date));
}

// A store notification at a Unix time. The request has no sound or repeat
// field: both travel in its entries.
void ScheduleStoreNotification(int64_t fireSeconds, String* text, String* id, bool repeats)
{
    auto* request = Dravik::LocalNotificationRequest::CreateUtc(
        Dravik::JsonDict::FromUnixSecondsUtc(static_cast<double>(fireSeconds)), text,
        StoreController::kNotificationKind, id);
    request->UserInfo->set_Item(StoreController::NotificationSoundKey(), StoreController::NotificationSound());
    if (repeats)
        request->UserInfo->set_Item(StoreController::NotificationRepeatsKey(), ZSTR("true"));
    Dravik::LocalNotifications::Schedule(request);
}

} // namespace

// Decides whether an item is on offer now and returns the event that makes it so, or null. Product
// and event must both support this version; then the product kind adds its own rule, and all but
// Kind2 must also run in slot 0 or 1. A null profile skips the ownership check.
StoreItemEvent* StoreController::CurrentOffer(StoreItemInfo* item, PlayerProfile* profile, bool includeUnpriced)
{
    if (!item || !item->product || !item->product->IsVersionSupported())
        return nullptr;
    StoreItemEvent* event = item->GetCurrentEvent();
    if (!event || !event->IsVersionSupported())
        return nullptr;
    switch (item->product->kind)
    {
    case StoreProductKind::Kind0:
        if (IsUnpricedRealMoney(item, includeUnpriced))
            return nullptr;
        break;
    case StoreProductKind::CatalogItem:
        if (profile)
        {
            if (!GameDataManager::GetInstance())
                return nullptr;
            int32_t objectId = 0;
            // A catalogue item's id is the object's number as text: "1204" is looked up as 1204,
            // and an object the player owns is no longer offered. An id that is not a number skips
            // the ownership test.
            if (System::Int32::TryParse(item->id, objectId) && profile->OwnsItem(objectId))
                return nullptr;
        }
        break;
    case StoreProductKind::Kind2:
        // Offered once the player has seen it, in whichever slot it runs.
        return event->seen ? event : nullptr;
    default:
        break;
    }
    return RunsInList(event) ? event : nullptr;
}

// Keeps the order of productIds, which is why RebuildStoreOrder sorts that list. Ids without an
// item are passed over, and the Contains test keeps an id listed twice from showing the same item
// twice.
StoreController::ItemList* StoreController::StoreItems(bool includeUnpriced, bool onlyVisible)
{
    auto* result = ItemList::New();
    PlayerProfile* profile = GameDataManager::GetLocalProfile();
    for (String* productId : *productIds)
    {
        StoreItemInfo* item = ItemFor(productId);
        if (!item || result->Contains(item))
            continue;
        StoreItemEvent* offer = CurrentOffer(item, profile, includeUnpriced);
        // CurrentOffer lets a seen Kind2 event through whatever its slot is doing, so onlyVisible
        // is what drops one that is not running in its slot.
        if (!offer || (onlyVisible && !IsVisible(offer)))
            continue;
        result->Add(item);
    }
    return result;
}

StoreController::ItemList* StoreController::StoreItemsWithTag(int32_t tagMask, bool includeUnpriced, bool onlyVisible)
{
    auto* result = ItemList::New();
    for (StoreItemInfo* item : *StoreItems(includeUnpriced, onlyVisible))
    {
        StoreItemEvent* event = item->GetCurrentEvent();
        // Every bit of the mask has to be present. Mask 6 accepts an event with 7 (7 & 6 is 6) and
        // rejects one with 5 (5 & 6 is 4); mask 0 accepts every event.
        if (event && (event->tagMask & tagMask) == tagMask)
            result->Add(item);
    }
    return result;
}

// Covers offers that run on the product's own dates: an item that has a current event is left out.
// Now is read once, so all items are judged at the same instant.
StoreController::ItemList* StoreController::LimitedOffers(bool includeUnpriced)
{
    auto* result = ItemList::New();
    const DateTime now = Now();
    for (String* productId : *offerIds)
    {
        StoreItemInfo* item = ItemFor(productId);
        if (!item || !item->product || result->Contains(item))
            continue;
        StoreProduct* product = item->product;
        // Both bounds are inclusive, so a product whose start or end equals now is still listed.
        // An end that is not set means the offer stays open.
        if (!product->IsVersionSupported() || product->kind != StoreProductKind::Kind0 ||
            IsUnpricedRealMoney(item, includeUnpriced) || item->GetCurrentEvent() || product->start > now ||
            (Dravik::DateTimeUtil::IsSet(product->end) && product->end < now))
            continue;
        result->Add(item);
    }
    return result;
}

// Searches the item map rather than the ordered id lists, so when several items have an event
// active in slot 2, the map's order picks the one returned.
StoreItemInfo* StoreController::FirstOfferItem(bool includeUnpriced, bool requireVisible)
{
    for (StoreItemInfo* item : items->Values())
    {
        if (!item || !item->product || !item->product->IsVersionSupported())
            continue;
        if (IsUnpricedRealMoney(item, includeUnpriced))
            continue;
        StoreItemEvent* event = item->GetCurrentEvent();
        if (!StoreItemInfo::IsEventActive(event, 2))
            continue;
        if (requireVisible && (!event->IsVersionSupported() || !IsVisible(event)))
            continue;
        return item;
    }
    return nullptr;
}

// Looks in eventList, where CatalogItem events from the table rows and the save are kept. The
// highest eventId wins: with 12 and 15 for the same target, 15 is returned. The target is turned
// into text because events hold their product id as text. Null when nothing matches.
StoreItemEvent* StoreController::FindSaleEvent(int32_t targetId)
{
    String* target = String::Format(ZSTR("{0}"), targetId);
    StoreItemEvent* found = nullptr;
    for (StoreItemEvent* event : *eventList)
        if (event && String::Equals(event->productId, target) && (!found || event->eventId > found->eventId))
            found = event;
    return found;
}

// Only the current event of an item is compared, so the id of an event that is waiting or over
// changes nothing. The search ends at the first match.
void StoreController::MarkOfferShown(int32_t eventId)
{
    for (StoreItemInfo* item : items->Values())
    {
        StoreItemEvent* event = item->GetCurrentEvent();
        if (event && event->eventId == eventId)
        {
            item->MarkCurrentSeen();
            return;
        }
    }
}

// Once the message centre has the event it counts as announced.
void StoreController::Announce(StoreItemEvent* event)
{
    if (!event)
        return;
    // Taken before the call below, so the decision rests on the flags as they were before the
    // message centre was involved.
    const bool fresh = event->announce && !event->announced;
    event->AnnounceInMessageCentre();
    // Unless the requirement status is 0 the event stays unannounced, and a later Announce gets
    // another try.
    if (fresh && event->GetRequirementStatus() == 0)
        event->announced = true;
}

// Passes false for includeUnpriced, so a platform store item without its storeFlag is not
// announced until a later call finds the flag set.
void StoreController::AnnounceOffers()
{
    for (StoreItemInfo* item : *StoreItems(false, false))
        Announce(item->GetCurrentEvent());
}

// Returns the first matching pair, or null when the store has given no price for the id, so
// callers must handle null.
String* StoreController::PlatformPrice(String* productId)
{
    for (StorePair* pair : *pairs)
        if (String::Equals(pair->first, productId))
            return pair->second;
    return nullptr;
}

// Attaches an event to its item, lists the item and announces it if it is on offer right away.
// Kind0 and Kind2 events need an item that already exists, while a CatalogItem event creates one
// from the catalogue object if necessary. False means the event was not attached.
bool StoreController::AddTimedEvent(StoreItemEvent* event)
{
    if (!event || !event->IsVersionSupported())
        return false;
    StoreItemInfo* item = nullptr;
    switch (event->productKind)
    {
    case StoreProductKind::Kind0:
    case StoreProductKind::Kind2:
        item = ItemFor(event->productId);
        if (!item)
        {
            DravikLog::LogError(LogTag(), ZSTR("A timed event targets the unknown product {0}"), event->productId);
            return false;
        }
        break;
    case StoreProductKind::CatalogItem:
    {
        int32_t objectId = 0;
        // An id that is not a number skips the lookup and ends in the same error branch as a
        // number no object has.
        CatalogueObject* object = System::Int32::TryParse(event->productId, objectId)
                                      ? GameDataManager::FindCatalogObject(objectId)
                                      : nullptr;
        if (!object)
        {
            DravikLog::LogError(LogTag(), ZSTR("A timed event targets the unknown catalogue object {0}"),
                                event->productId);
            return false;
        }
        // The key is rebuilt from the object's number, not taken from the event's text, so "007"
        // and "7" lead to the same item when the object's catalogueId is 7.
        String* productId = String::Format(ZSTR("{0}"), object->catalogueId);
        if (!(item = ItemFor(productId)))
        {
            // The product takes its payment kind and prices from the first event that needs it.
            // Later events for the same object find this item and leave those values alone.
            auto* product = zelkor::New<StoreProduct>();
            product->id = productId;
            product->kind = StoreProductKind::CatalogItem;
            product->paymentKind = event->paymentKind;
            product->enabled = object->IsAvailable();
            // An empty detail text in the event leaves the product's own default in place.
            if (event->detailText->Length() > 0)
                product->detailText = event->detailText;
            for (auto price : *event->prices)
                product->prices->Set(price.Key, price.Value);
            item = zelkor::New<StoreItemInfo>(product);
            item->priceLevel = object->catalogueId;
            item->storeFlag = true;
            item->tag = SaleCategory();
            items->Set(productId, item);
        }
        break;
    }
    default:
        return false;
    }
    item->AddEvent(event);
    // Membership shows whether AddEvent kept the event. One that was not kept must not get its
    // item listed or announced.
    if (!item->events->Contains(event))
        return false;
    // AddMissing keeps an item with several events at a single place in the list.
    AddMissing(productIds, item->id);
    if (StoreItemEvent* offer = CurrentOffer(item, GameDataManager::GetLocalProfile(), false))
        Announce(offer);
    return true;
}

// Reads one offer row, whose third field holds the event as JSON. A wrong field count, an
// unreadable payload or an event AddTimedEvent turns down gives false; an event for an unsupported
// version gives true, because nothing is wrong with the row.
bool StoreController::AddOfferFromFields(System::Array<String*>* fields)
{
    if (!fields || fields->Length() != kOfferFieldCount)
    {
        DravikLog::LogError(LogTag(), ZSTR("An offer row of the wrong length: {0}"),
                            fields ? String::Join(ZSTR(";"), fields) : String::Empty());
        return false;
    }
    JsonObject* payload = ReadPayload((*fields)[2]);
    if (!payload)
        return false;
    auto* event = zelkor::New<StoreItemEvent>();
    event->FromDictionary(payload);
    // An offer for another version of the game is nothing to do here.
    if (!event->IsVersionSupported())
        return true;
    bool added = true;
    // CatalogItem events are kept in eventList, where FindSaleEvent finds them by target; the
    // other kinds are attached to their item straight away.
    if (event->productKind == StoreProductKind::CatalogItem)
        eventList->Add(event);
    else
        added = AddTimedEvent(event);
    // Recorded even when the event was not attached. That does no harm to the order, as Rebuild
    // passes over ids that are not in the current list.
    storeOrder->Add(event->productId);
    return added;
}

void StoreController::ReadStoreRows(DataTableRegistry* registry)
{
    auto* rows = RecordingTable::RowsNamed(registry, StoreTableName());
    // A row is matched by its second field, so null rows and rows with fewer than two fields are
    // passed over without a log entry. Matching rows with the wrong field count are reported by
    // the method that reads them.
    auto keyed = [](System::Array<String*>* fields, String* key)
    { return fields && fields->Length() > 1 && String::Equals(DataTableRegistry::StripKeyGuard((*fields)[1]), key); };
    // Definitions come first in the data: an offer needs its item.
    for (System::Array<String*>* fields : *rows)
        if (keyed(fields, DefinitionRowKey()))
            AddDefinitionFromFields(fields);
    for (System::Array<String*>* fields : *rows)
        if (keyed(fields, OfferRowKey()))
            AddOfferFromFields(fields);
}

// Same row layout as an offer, but the payload describes a product. Only an accepted product
// enters offerOrder, and AddMissing leaves it at its first position when the row is read again.
void StoreController::AddDefinitionFromFields(System::Array<String*>* fields)
{
    if (!fields || fields->Length() != kOfferFieldCount)
    {
        DravikLog::LogError(LogTag(), ZSTR("An item row of the wrong length: {0}"),
                            fields ? String::Join(ZSTR(";"), fields) : String::Empty());
        return;
    }
    JsonObject* payload = ReadPayload((*fields)[2]);
    if (!payload)
        return;
    auto* product = zelkor::New<StoreProduct>();
    product->FromDictionary(payload);
    if (AddProduct(product))
        AddMissing(offerOrder, product->id);
}

// Checks a downloaded or saved product and stores it, without putting its id in offerIds or
// productIds. A product with a null or empty id is refused before that id is used as a key.
bool StoreController::AddProduct(StoreProduct* product)
{
    if (!product || !product->IsVersionSupported() || !product->id || product->id->Length() == 0)
        return false;
    if (!IsKnownKind(product->kind))
    {
        DravikLog::LogError(LogTag(), ZSTR("The item {0} is of the unknown kind {1}"), product->id,
                            static_cast<int32_t>(product->kind));
        return false;
    }
    // The id of a CatalogItem product has to be the number of an existing catalogue object, since
    // CurrentOffer parses it again for the ownership test.
    if (product->kind == StoreProductKind::CatalogItem)
    {
        int32_t objectId = 0;
        if (!System::Int32::TryParse(product->id, objectId) || !GameDataManager::FindCatalogObject(objectId))
        {
            DravikLog::LogError(LogTag(), ZSTR("The item {0} names no catalogue object"), product->id);
            return false;
        }
    }
    // An existing item keeps its events and other fields, and only its product is swapped. Putting
    // in a new StoreItemInfo instead would lose the events already attached.
    if (StoreItemInfo* item = ItemFor(product->id))
        item->product = product;
    else
        items->Set(product->id, zelkor::New<StoreItemInfo>(product));
    return true;
}

namespace
{
// The ids of current in the order's order; the ids the order does not name
// are dropped unless kept, which follow in their own order.
template <class Keep>
void Rebuild(System::Collections::Generic::List<String*>* current, System::Collections::Generic::List<String*>* order,
             Keep keep)
{
    // An empty order means no table named anything. Without this return, every id that is not kept
    // would be dropped.
    if (order->Count() == 0)
        return;
    auto* rebuilt = System::Collections::Generic::List<String*>::New();
    // With current a, b, c and order c, x, a the result starts c, a: x is left out because current
    // lacks it. The second loop then adds b only if keep accepts it.
    for (String* id : *order)
        if (current->Contains(id) && !rebuilt->Contains(id))
            rebuilt->Add(id);
    for (String* id : *current)
        if (!rebuilt->Contains(id) && keep(id))
            rebuilt->Add(id);
    // The list is refilled in place, and only now, because both loops above still read from it.
    current->Clear();
    current->AddRange(rebuilt);
}
} // namespace

// Keeps nothing extra: once the tables name any offer, ids they leave out, built-in packs
// included, disappear from productIds. Their items stay in the item map.
void StoreController::RebuildStoreOrder()
{
    Rebuild(productIds, storeOrder, [](String*) { return false; });
}

void StoreController::RebuildOfferOrder()
{
    // The tables order the offers they name; the built-in free offers and
    // the rewarded video, which no table names, stay after them.
    Rebuild(offerIds, offerOrder, [this](String* id) {
        StoreItemInfo* item = ItemFor(id);
        return item && IsBuiltIn(item);
    });
}

// The texts are a snapshot of the rules, so this has to run again when they change. A rulesCount
// of 3 gives "Double Runs" and "3 runs doubled" with rulesFlag set, otherwise "Single Runs" and "3
// runs left".
void StoreController::RefreshSpecialItemTexts()
{
    StoreItemInfo* item = ItemFor(SpecialProductId());
    GameDataManager* manager = GameDataManager::GetInstance();
    if (!item || !item->product || !item->product->enabled || !manager)
        return;
    item->product->title = manager->rulesFlag ? ZSTR("Double Runs") : ZSTR("Single Runs");
    item->product->detailText =
        String::Format(ZSTR("{0} runs {1}"), manager->rulesCount, manager->rulesFlag ? ZSTR("doubled") : ZSTR("left"));
}

// Works like RefreshSpecialItemTexts but reads the player's profile. With specialValueA 2 and
// specialValueB 5 the item reads "Bonus Pack" and "2 of 5 collected"; with specialValueA 0 it
// reads "Starter Pack" and "0 of 5 collected".
void StoreController::RefreshSecondSpecialItem()
{
    StoreItemInfo* item = ItemFor(SecondSpecialProductId());
    PlayerProfile* profile = GameDataManager::GetLocalProfile();
    if (!item || !item->product || !item->product->enabled || !profile)
        return;
    item->product->title = profile->specialValueA > 0 ? ZSTR("Bonus Pack") : ZSTR("Starter Pack");
    item->product->detailText =
        String::Format(ZSTR("{0} of {1} collected"), profile->specialValueA, profile->specialValueB);
}

namespace
{
JsonList* IdList(System::Collections::Generic::List<String*>* ids)
{
    auto* list = JsonList::New();
    for (String* id : *ids)
        list->Add(id);
    return list;
}

// The texts of the list under key; anything else in it is skipped, and a
// missing, empty or mistyped list leaves into as it is.
void TakeIds(JsonObject* dictionary, String* key, System::Collections::Generic::List<String*>* into)
{
    System::Object* value = nullptr;
    auto* list = dictionary->TryGetValue(key, value) ? zelkor::As<JsonList>(value) : nullptr;
    if (!list)
        return;
    // Gathered in a separate list first, so that a saved list without a single text cannot empty
    // into.
    auto* read = System::Collections::Generic::List<String*>::New();
    for (System::Object* element : *list)
        if (auto* id = zelkor::As<String>(element))
            read->Add(id);
    if (read->Count() == 0)
        return;
    into->Clear();
    into->AddRange(read);
}
} // namespace

// Here DefinitionsKey holds offerIds and EventsKey holds productIds. SaveStoreData uses the same
// two keys for other content, so the two results must be stored apart. An empty list is not
// written, and LoadOrderLists then leaves the current one alone.
JsonObject* StoreController::SaveOrderLists()
{
    auto* saved = JsonObject::New();
    if (offerIds->Count() > 0)
        saved->Set(DefinitionsKey(), IdList(offerIds));
    if (productIds->Count() > 0)
        saved->Set(EventsKey(), IdList(productIds));
    return saved;
}

// A saved list replaces the current one entirely. It may name ids whose item no longer exists;
// StoreItems and LimitedOffers pass over those when ItemFor finds nothing.
void StoreController::LoadOrderLists(JsonObject* dictionary)
{
    if (!dictionary)
        return;
    TakeIds(dictionary, DefinitionsKey(), offerIds);
    TakeIds(dictionary, EventsKey(), productIds);
}

// Used for two decisions: SaveStoreData leaves these items out, and RebuildOfferOrder keeps them
// when the tables do not name them. An item with a handler counts as built in whatever its id.
bool StoreController::IsBuiltIn(StoreItemInfo* item)
{
    String* id = item->id;
    if (item->handler || String::Equals(id, ActionProductId()) ||
        String::Equals(id, OfferCatalog::FirstOfferItemId()) || String::Equals(id, OfferCatalog::SecondOfferItemId()) ||
        String::Equals(id, OfferCatalog::LinkOfferItemId()) || String::Equals(id, RewardedVideoOffer::ItemId()))
        return true;
    // The range has to match the numbers ProductId knows; 10 covers the content product.
    for (int32_t number = 1; number <= 10; ++number)
        if (String::Equals(item->id, ProductId(number)))
            return true;
    return false;
}

// The built-in entries are made again at every start; the save keeps the
// downloaded products and their events with the player's state on them.
JsonObject* StoreController::SaveStoreData()
{
    auto* products = List<StoreProduct*>::New();
    auto* events = JsonList::New();
    for (StoreItemInfo* item : items->Values())
    {
        // Skipping the item also skips the events attached to it.
        if (IsBuiltIn(item))
            continue;
        if (item->product)
            products->Add(item->product);
        for (StoreItemEvent* event : *item->events)
            events->Add(event->ToDictionary());
    }
    // These events are attached to no item through this list, so the loop above does not reach
    // them. Both sets share one saved list, and ReadEventsTwoPasses separates them again by
    // product kind.
    for (StoreItemEvent* event : *eventList)
        events->Add(event->ToDictionary());
    auto* saved = JsonObject::New();
    saved->Set(DefinitionsKey(), StoreProduct::ListToIndexedDictionary(products));
    saved->Set(EventsKey(), events);
    return saved;
}

// Reads all events before changing anything, then clears the items they name, and only then adds
// them. Elements that are not objects are skipped, and unknown kinds are logged and left out, so
// neither clears an item.
void StoreController::ReadEventsTwoPasses(JsonList* list)
{
    auto* events = EventList::New();
    for (System::Object* element : *list)
        if (auto* dictionary = zelkor::As<JsonObject>(element))
        {
            auto* event = zelkor::New<StoreItemEvent>();
            event->FromDictionary(dictionary);
            if (!IsKnownKind(event->productKind))
            {
                DravikLog::LogError(LogTag(), ZSTR("A stored event has the unknown product kind {0}"),
                                    static_cast<int32_t>(event->productKind));
                continue;
            }
            events->Add(event);
        }
    // An update replaces the events of the items it names.
    for (StoreItemEvent* event : *events)
        if (StoreItemInfo* item = ItemFor(event->productId))
        {
            item->events->Clear();
            // AddTimedEvent lists the id again when it accepts an event, now at the end. An item
            // whose new events are all turned down stays unlisted.
            productIds->Remove(event->productId);
        }
    // This has to be a loop of its own: clearing and adding in one loop would throw away the first
    // of two events that name the same item.
    for (StoreItemEvent* event : *events)
        if (event->productKind == StoreProductKind::CatalogItem)
            eventList->Add(event);
        else
            AddTimedEvent(event);
}

// Products are read before events because AddTimedEvent turns down a Kind0 or Kind2 event whose
// item does not exist yet. Either part may be missing, and the other is still loaded.
void StoreController::LoadStoreData(JsonObject* dictionary)
{
    if (!dictionary)
        return;
    if (JsonObject* indexed = ReadObject(dictionary, DefinitionsKey()))
    {
        // A damaged product list reads as none: the store keeps what it has.
        auto* products = StoreProduct::ListFromIndexedDictionary(indexed);
        if (!products)
            DravikLog::LogError(LogTag(), ZSTR("The stored store products do not read"));
        else
            for (StoreProduct* product : *products)
                AddProduct(product);
    }
    if (JsonList* events = ReadList(dictionary, EventsKey()))
        ReadEventsTwoPasses(events);
}

void StoreController::ScheduleSaleNotifications()
{
    const DateTime now = Now();
    for (StoreItemInfo* item : *StoreItems(false, false))
    {
        // An announced sale reminds the player before it ends.
        StoreItemEvent* event = item->GetCurrentEvent();
        if (!event || !event->announce || !Dravik::DateTimeUtil::IsSet(event->end) || event->end <= now)
            continue;
        // The event's own text comes first, then the product title, then the empty string, so the
        // request does not receive a null text.
        String* text = event->announceText->Length() > 0 ? event->announceText
                       : item->product->title            ? item->product->title
                                                         : String::Empty();
        // The id carries the event number, for example sale.15, which keeps the notices of
        // different events apart.
        ScheduleStoreNotification(ToSeconds(event->end), text, String::Format(ZSTR("sale.{0}"), event->eventId), true);
    }
}

// Bound to the notification service in Initialize. Books notices for limited catalogue objects
// first and for sales afterwards, working from the profile and lists as they are at the time of
// the call.
void StoreController::ScheduleNotifications()
{
    PlayerProfile* profile = GameDataManager::GetLocalProfile();
    GameDataManager* manager = GameDataManager::GetInstance();
    const int64_t now = ToSeconds(Now());
    // A catalogue object's limited window (its first price tier) is announced
    // a fixed time before it opens and before it closes.
    const int64_t lead = static_cast<int64_t>(kCatalogueNoticeLeadHours) * kSecondsPerHour;
    // Without a manager the loop runs over an empty list, and the sale notices are still booked.
    for (CatalogueObject* object : manager ? *manager->GetCatalogueObjects() : *GameDataManager::CatalogueList::New())
    {
        // The engine's conversion to bool is false for null and for destroyed objects, so it has
        // to come before any field is read. Objects the player owns need no notice, and those
        // without prices have no tier to read.
        if (!OrvexEngine::Object::op_Implicit(object) || (profile && profile->OwnsItem(object->catalogueId)) ||
            !object->prices || object->prices->Count() == 0)
            continue;
        PriceInfo* tier = (*object->prices)[0];
        if (!tier || !tier->limited)
            continue;
        String* id = String::Format(ZSTR("catalog.{0}"), object->catalogueId);
        String* name = object->displayName ? object->displayName : String::Empty();
        // MinValue stands for a date that is not set. If the lead were 2 hours, or 7200 seconds, a
        // window opening at 100000 would be announced at 92800, and only while now is below that;
        // a notice time that has passed is not booked.
        if (tier->availableFrom != DateTime::MinValue() && ToSeconds(tier->availableFrom) - lead > now)
            ScheduleStoreNotification(ToSeconds(tier->availableFrom) - lead,
                                      String::Format(ZSTR("{0} arrives soon"), name), id, false);
        if (tier->availableUntil != DateTime::MinValue() && ToSeconds(tier->availableUntil) - lead > now)
            ScheduleStoreNotification(ToSeconds(tier->availableUntil) - lead,
                                      String::Format(ZSTR("{0} leaves soon"), name), id, false);
    }
    ScheduleSaleNotifications();
}

} // namespace Quenmoor
