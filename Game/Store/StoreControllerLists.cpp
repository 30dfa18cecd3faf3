// The store's lists, offers, timed sale events, saved state and sale
// notifications.
#include "Game/Settings/Session/GameRegistry.h"
#include "Game/Settings/Session/SessionController.h"
#include "Game/Store/StoreController.h"

#include "Game/Data/Catalogue/ContentCatalog.h"
#include "Game/Data/Manager/GameDataManager.h"
#include "Game/Seams/ContentAndSound.h"
#include "Game/Seams/DataManagerAndProfiles.h"
#include "Game/Seams/SettingsInputAndHelpers.h"
#include "Game/Seams/TargetingConditions.h"
#include "Game/Services/Core/DravikLog.h"
#include "Game/Services/Core/JsonDict.h"
#include "Platform/ScriptRuntime/System/Exception.h"
#include "Platform/ScriptRuntime/System/Number.h"

namespace Quenmoor
{

using Dravik::DravikLog;
using Dravik::JsonList;
using Dravik::JsonObject;
using System::String;
using Schedule = TimedEventSchedule;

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
            return zelkor::As<JsonList>(Dravik::Json::Deserialize(text));
        }
        catch (const zelkor::Thrown<System::Exception>&)
        {
            DravikLog::LogError(StoreController::LogTag(), ZSTR("The stored {0} do not read"), key);
        }
    return nullptr;
}

bool IsUnpricedRealMoney(StoreItem* item, ItemDefinition* definition, bool includeUnpriced)
{
    return definition->kind == StoreController::kPlainProduct &&
           definition->priceCurrency == StoreController::kCurrencyRealMoney && !includeUnpriced && !item->priceKnown;
}

} // namespace

TimedEvent* StoreController::CurrentOffer(StoreItem* item, PlayerProfile* profile, bool includeUnpriced)
{
    if (!item || !item->definition)
        return nullptr;
    ItemDefinition* definition = item->definition;
    if (!Schedule::ItemDefinitionUsable(definition))
        return nullptr;
    TimedEvent* event = Schedule::GetCurrentEvent(item);
    if (!event || !Schedule::TimedEventUsable(event))
        return nullptr;
    switch (definition->kind)
    {
    case kPlainProduct:
        if (IsUnpricedRealMoney(item, definition, includeUnpriced))
            return nullptr;
        break;
    case kCatalogObjectItem:
        if (profile)
        {
            if (!GameDataManager::GetInstance())
                return nullptr;
            int32_t objectId = 0;
            if (System::Int32::TryParse(definition->productId, objectId) && profile->OwnsItem(objectId))
                return nullptr;
        }
        break;
    case kEventOnlyItem:
        return event->shown ? event : nullptr;
    default:
        break;
    }
    return Schedule::TimedEventRunsAs(event, 0) || Schedule::TimedEventRunsAs(event, 1) ? event : nullptr;
}

StoreController::ItemList* StoreController::StoreItems(bool includeUnpriced, bool onlyVisible)
{
    auto* result = ItemList::New();
    PlayerProfile* profile = GameDataManager::GetLocalProfile();
    for (String* productId : *storeProductIds)
    {
        StoreItem* item = ItemFor(productId);
        if (!item || result->Contains(item))
            continue;
        TimedEvent* offer = CurrentOffer(item, profile, includeUnpriced);
        if (!offer || (onlyVisible && offer->hidden))
            continue;
        result->Add(item);
    }
    return result;
}

StoreController::ItemList* StoreController::StoreItemsWithTag(int32_t tagMask, bool includeUnpriced, bool onlyVisible)
{
    auto* result = ItemList::New();
    for (StoreItem* item : *StoreItems(includeUnpriced, onlyVisible))
    {
        TimedEvent* event = Schedule::GetCurrentEvent(item);
        if (event && (event->tagMask & tagMask) == tagMask)
            result->Add(item);
    }
    return result;
}

StoreController::ItemList* StoreController::LimitedOffers(bool includeUnpriced)
{
    auto* result = ItemList::New();
    const int64_t now = Schedule::Now();
    for (String* productId : *offerProductIds)
    {
        StoreItem* item = ItemFor(productId);
        if (!item || result->Contains(item))
            continue;
        ItemDefinition* definition = item->definition;
        if (!Schedule::ItemDefinitionUsable(definition) || definition->kind != kPlainProduct ||
            IsUnpricedRealMoney(item, definition, includeUnpriced) || Schedule::GetCurrentEvent(item) ||
            definition->optionalReference->Length() > 0 || definition->startTime > now ||
            (definition->endTime != 0 && definition->endTime < now))
            continue;
        result->Add(item);
    }
    return result;
}

StoreItem* StoreController::FirstOfferItem(bool includeUnpriced, bool requireVisible)
{
    for (StoreItem* item : itemsByProductId->Values())
    {
        if (!item || !Schedule::ItemDefinitionUsable(item->definition))
            continue;
        if (IsUnpricedRealMoney(item, item->definition, includeUnpriced))
            continue;
        TimedEvent* event = Schedule::GetCurrentEvent(item);
        if (!Schedule::TimedEventRunsAs(event, 2))
            continue;
        if (requireVisible && (!Schedule::TimedEventUsable(event) || event->hidden))
            continue;
        return item;
    }
    return nullptr;
}

TimedEvent* StoreController::FindSaleEvent(int32_t targetId)
{
    String* target = String::Format(ZSTR("{0}"), targetId);
    TimedEvent* found = nullptr;
    for (TimedEvent* event : *saleEvents)
        if (event && String::Equals(event->targetId, target) && (!found || event->eventId > found->eventId))
            found = event;
    return found;
}

void StoreController::MarkOfferShown(int32_t eventId)
{
    for (StoreItem* item : itemsByProductId->Values())
    {
        TimedEvent* event = Schedule::GetCurrentEvent(item);
        if (event && event->eventId == eventId)
        {
            event->shown = true;
            if (GameRegistry::sessionController)
                GameRegistry::sessionController->MarkDirty();
            return;
        }
    }
}

void StoreController::AnnounceOffers()
{
    for (StoreItem* item : *StoreItems(false, false))
        Schedule::AnnounceTimedEvent(Schedule::GetCurrentEvent(item));
}

BundleList* StoreController::SaleBundleOf(String* productId)
{
    StoreItem* item = ItemFor(productId);
    if (!item || !item->definition)
        return BundleList::New();
    TimedEvent* event = Schedule::GetCurrentEvent(item);
    if (event && event->bundle && event->bundle->Count() > 0)
        return event->bundle;
    return item->definition->bundle ? item->definition->bundle : BundleList::New();
}

StoreItem* StoreController::FindOrMakeItem(String* productId, ItemDefinition* made)
{
    if (StoreItem* item = ItemFor(productId))
        return item;
    auto* item = zelkor::New<StoreItem>(made);
    itemsByProductId->Set(productId, item);
    return item;
}

bool StoreController::AddTimedEvent(TimedEvent* event)
{
    if (!event || !Schedule::TimedEventUsable(event))
        return false;
    StoreItem* item = nullptr;
    switch (event->targetKind)
    {
    case kTargetProduct:
    case kTargetProductAlt:
        item = ItemFor(event->targetId);
        if (!item)
        {
            DravikLog::LogError(LogTag(), ZSTR("A timed event targets the unknown product {0}"), event->targetId);
            return false;
        }
        break;
    case kTargetCatalogObject:
    {
        int32_t objectId = 0;
        CatalogObject* object =
            System::Int32::TryParse(event->targetId, objectId) ? GameDataManager::FindCatalogObject(objectId) : nullptr;
        if (!object)
        {
            DravikLog::LogError(LogTag(), ZSTR("A timed event targets the unknown catalogue object {0}"),
                                event->targetId);
            return false;
        }
        String* productId = String::Format(ZSTR("{0}"), object->id);
        if (!(item = ItemFor(productId)))
        {
            auto* definition = zelkor::New<ItemDefinition>();
            definition->kind = kCatalogObjectItem;
            definition->productId = productId;
            definition->priceCurrency = event->priceCurrency;
            definition->displayed = object->IsVisible();
            if (event->text->Length() > 0)
                definition->description = event->text;
            definition->analyticsValue = object->analyticsValue;
            definition->priceText = event->priceText;
            definition->purchasable = true;
            definition->category = SaleCategory();
            item = FindOrMakeItem(productId, definition);
        }
        break;
    }
    case kTargetGeneric:
        if (!(item = ItemFor(event->targetId)))
        {
            auto* definition = zelkor::New<ItemDefinition>();
            definition->kind = kGenericItem;
            definition->productId = event->targetId;
            definition->priceCurrency = event->priceCurrency;
            definition->priceText = event->priceText;
            definition->displayed = true;
            definition->purchasable = true;
            definition->category = SaleCategory();
            item = FindOrMakeItem(event->targetId, definition);
        }
        break;
    default:
        return false;
    }
    item->events->Add(event);
    AddMissing(storeProductIds, item->GetProductId());
    if (TimedEvent* offer = CurrentOffer(item, GameDataManager::GetLocalProfile(), false))
        Schedule::AnnounceTimedEvent(offer);
    return true;
}

void StoreController::AddOfferFromFields(System::Array<String*>* fields)
{
    if (!fields || fields->Length() != kOfferFieldCount)
    {
        DravikLog::LogError(LogTag(), ZSTR("An offer row of the wrong length: {0}"),
                            fields ? String::Join(ZSTR(";"), fields) : String::Empty());
        return;
    }
    JsonObject* payload = ReadPayload((*fields)[2]);
    if (!payload)
        return;
    auto* event = zelkor::New<TimedEvent>();
    event->FromDictionary(payload);
    if (!Schedule::TimedEventUsable(event))
        return;
    if (event->targetKind == kTargetCatalogObject)
        saleEvents->Add(event);
    else
        AddTimedEvent(event);
    storeOrder->Add(event->targetId);
}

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
    auto* definition = zelkor::New<ItemDefinition>();
    definition->FromDictionary(payload);
    if (AddItemDefinition(definition))
        AddMissing(offerOrder, definition->productId);
}

bool StoreController::AddItemDefinition(ItemDefinition* definition)
{
    if (!definition || !Schedule::ItemDefinitionUsable(definition) || definition->productId->Length() == 0)
        return false;
    if (definition->kind < kPlainProduct || definition->kind > kScreenItem)
    {
        DravikLog::LogError(LogTag(), ZSTR("The item {0} is of the unknown kind {1}"), definition->productId,
                            definition->kind);
        return false;
    }
    if (definition->kind == kCatalogObjectItem)
    {
        int32_t objectId = 0;
        if (!System::Int32::TryParse(definition->productId, objectId) || !GameDataManager::FindCatalogObject(objectId))
        {
            DravikLog::LogError(LogTag(), ZSTR("The item {0} names no catalogue object"), definition->productId);
            return false;
        }
    }
    StoreItem* item = ItemFor(definition->productId);
    if (item)
        item->definition = definition;
    else
        itemsByProductId->Set(definition->productId, zelkor::New<StoreItem>(definition));
    return true;
}

namespace
{
void Rebuild(System::Collections::Generic::List<String*>* current, System::Collections::Generic::List<String*>* order)
{
    if (order->Count() == 0)
        return;
    auto* rebuilt = System::Collections::Generic::List<String*>::New();
    for (String* id : *order)
        if (current->Contains(id) && !rebuilt->Contains(id))
            rebuilt->Add(id);
    current->Clear();
    current->AddRange(rebuilt);
}
} // namespace

void StoreController::RebuildStoreOrder()
{
    Rebuild(storeProductIds, storeOrder);
}

void StoreController::RebuildOfferOrder()
{
    Rebuild(offerProductIds, offerOrder);
}

void StoreController::ApplyContentEvents()
{
    for (StoreItem* item : itemsByProductId->Values())
    {
        TimedEvent* event = Schedule::GetCurrentEvent(item);
        if (!event || event->targetKind != kTargetGeneric || !event->displayed)
            continue;
        ContentCatalog* catalog = ContentCatalog::GetInstance();
        ContentCatalogEntry* entry = catalog ? catalog->FindEntryByName(event->targetId) : nullptr;
        if (!entry)
        {
            DravikLog::LogError(LogTag(), ZSTR("No content entry for the event target {0}"), event->targetId);
            continue;
        }
        entry->SetAvailable(event->available);
        if (event->priceCurrency == kCurrencyRestore)
            entry->SetSchedule(event->startTime, event->endTime);
    }
}

void StoreController::RefreshSpecialItemTexts()
{
    StoreItem* item = ItemFor(SpecialProductId());
    GameDataManager* manager = GameDataManager::GetInstance();
    if (!item || !item->definition->displayed || !manager)
        return;
    item->definition->name = manager->rulesFlag ? ZSTR("Double Runs") : ZSTR("Single Runs");
    item->definition->description =
        String::Format(ZSTR("{0} runs {1}"), manager->rulesCount, manager->rulesFlag ? ZSTR("doubled") : ZSTR("left"));
}

void StoreController::RefreshSecondSpecialItem()
{
    StoreItem* item = ItemFor(SecondSpecialProductId());
    PlayerProfile* profile = GameDataManager::GetLocalProfile();
    if (!item || !item->definition->displayed || !profile)
        return;
    item->definition->name = profile->specialValueA > 0 ? ZSTR("Bonus Pack") : ZSTR("Starter Pack");
    item->definition->description =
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

JsonObject* StoreController::SaveOrderLists()
{
    auto* saved = JsonObject::New();
    if (offerProductIds->Count() > 0)
        saved->Set(DefinitionsKey(), IdList(offerProductIds));
    if (storeProductIds->Count() > 0)
        saved->Set(EventsKey(), IdList(storeProductIds));
    return saved;
}

void StoreController::LoadOrderLists(JsonObject* dictionary)
{
    if (!dictionary)
        return;
    TakeIds(dictionary, DefinitionsKey(), offerProductIds);
    TakeIds(dictionary, EventsKey(), storeProductIds);
}

JsonObject* StoreController::SaveStoreData()
{
    auto* definitions = JsonList::New();
    auto* events = JsonList::New();
    for (StoreItem* item : itemsByProductId->Values())
    {
        if (item->definition && item->definition->IsPersistent())
            definitions->Add(item->definition->ToDictionary());
        for (TimedEvent* event : *item->events)
            if (event->IsPersistent())
                events->Add(event->ToDictionary());
    }
    for (TimedEvent* event : *saleEvents)
        if (event->IsPersistent())
            events->Add(event->ToDictionary());
    auto* saved = JsonObject::New();
    saved->Set(DefinitionsKey(), definitions);
    saved->Set(EventsKey(), events);
    return saved;
}

void StoreController::ReadEventsTwoPasses(JsonList* list)
{
    auto* events = TimedEventList::New();
    for (System::Object* element : *list)
        if (auto* dictionary = zelkor::As<JsonObject>(element))
        {
            auto* event = zelkor::New<TimedEvent>();
            event->FromDictionary(dictionary);
            if (event->targetKind < kTargetProduct || event->targetKind > kTargetGeneric)
            {
                DravikLog::LogError(LogTag(), ZSTR("A stored event has the unknown target kind {0}"),
                                    event->targetKind);
                continue;
            }
            events->Add(event);
        }
    // An update replaces the events of the items it names.
    for (TimedEvent* event : *events)
        if (StoreItem* item = ItemFor(event->targetId))
        {
            item->events->Clear();
            storeProductIds->Remove(event->targetId);
        }
    for (TimedEvent* event : *events)
        if (event->targetKind == kTargetCatalogObject)
            saleEvents->Add(event);
        else
            AddTimedEvent(event);
}

void StoreController::LoadStoreData(JsonObject* dictionary)
{
    if (!dictionary)
        return;
    if (JsonList* definitions = ReadList(dictionary, DefinitionsKey()))
        for (System::Object* element : *definitions)
            if (auto* read = zelkor::As<JsonObject>(element))
            {
                auto* definition = zelkor::New<ItemDefinition>();
                definition->FromDictionary(read);
                AddItemDefinition(definition);
            }
    if (JsonList* events = ReadList(dictionary, EventsKey()))
        ReadEventsTwoPasses(events);
}

void StoreController::ScheduleSaleNotifications()
{
    const int64_t now = Schedule::Now();
    for (StoreItem* item : *StoreItems(false, false))
    {
        TimedEvent* event = Schedule::GetCurrentEvent(item);
        if (!event || !event->notify || event->notificationTime <= now)
            continue;
        String* text = event->notificationText->Length() > 0 ? event->notificationText : item->definition->name;
        auto* notification = zelkor::New<LocalNotification>(event->notificationTime, text, NotificationSound(),
                                                            String::Format(ZSTR("sale.{0}"), event->eventId));
        notification->repeats = true;
        LocalNotifications::Schedule(notification);
    }
}

void StoreController::ScheduleNotifications()
{
    PlayerProfile* profile = GameDataManager::GetLocalProfile();
    const int64_t now = Schedule::Now();
    for (CatalogObject* object : *GameDataManager::CatalogObjects())
    {
        if ((profile && profile->OwnsItem(object->id)) || object->hidden || object->schedules->Count() == 0)
            continue;
        CatalogSchedule* schedule = (*object->schedules)[0];
        if (schedule->leadHours <= 0)
            continue;
        const int64_t lead = static_cast<int64_t>(schedule->leadHours) * kSecondsPerHour;
        String* id = String::Format(ZSTR("catalog.{0}"), object->id);
        if (schedule->startTime - lead > now)
            LocalNotifications::Schedule(zelkor::New<LocalNotification>(
                schedule->startTime - lead, String::Format(ZSTR("{0} arrives soon"), object->name), NotificationSound(),
                id));
        if (schedule->endTime != 0 && schedule->endTime - lead > now)
            LocalNotifications::Schedule(zelkor::New<LocalNotification>(
                schedule->endTime - lead, String::Format(ZSTR("{0} leaves soon"), object->name), NotificationSound(),
                id));
    }
    ScheduleSaleNotifications();
}

} // namespace Quenmoor
