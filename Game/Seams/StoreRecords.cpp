/*
 * Turns JSON dictionaries into store definitions and timed events and back, and answers whether
 * such a record may be used at the moment. FromDictionary fills a record through small helpers
 * that put defaults in place of missing keys, and both record types share one bundle reader and
 * one bundle writer. The schedule then tests the loaded fields: dataVersion against the game data
 * manager's context, the start and end times against its own settable clock. Announcements and
 * purchases end as lines in a shared journal.
 */
#include "Game/Seams/StoreRecords.h"

#include "Game/Data/Manager/GameDataManager.h"
#include "Game/Seams/DataManagerAndProfiles.h"
#include "Game/Services/Core/JsonDict.h"
#include "Game/Services/Core/VersionNumber.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/System/Boxed.h"

// The registrations in this file name the fields in the header's order, and Sealed matches final
// on the class. A field added to a class has to be added here too to be registered.
ZELKOR_REGISTER_CLASS(Quenmoor::BundleEntry, "", "BundleEntry", "Game")
{
    using Quenmoor::BundleEntry;
    b.Sealed();
    ZELKOR_FIELD(kind, Public);
    ZELKOR_FIELD(amount, Public);
}

ZELKOR_REGISTER_CLASS(Quenmoor::ItemDefinition, "", "ItemDefinition", "Game")
{
    using Quenmoor::ItemDefinition;
    b.Sealed();
    ZELKOR_FIELD(productId, Public);
    ZELKOR_FIELD(kind, Public);
    ZELKOR_FIELD(priceCurrency, Public);
    ZELKOR_FIELD(priceText, Public);
    ZELKOR_FIELD(name, Public);
    ZELKOR_FIELD(description, Public);
    ZELKOR_FIELD(analyticsValue, Public);
    ZELKOR_FIELD(purchaseValue, Public);
    ZELKOR_FIELD(hidden, Public);
    ZELKOR_FIELD(displayed, Public);
    ZELKOR_FIELD(purchasable, Public);
    ZELKOR_FIELD(startTime, Public);
    ZELKOR_FIELD(endTime, Public);
    ZELKOR_FIELD(dataVersion, Public);
    ZELKOR_FIELD(category, Public);
    ZELKOR_FIELD(optionalReference, Public);
    ZELKOR_FIELD(screenContext, Public);
    ZELKOR_FIELD(transient, Public);
    ZELKOR_FIELD(bundle, Public);
}

ZELKOR_REGISTER_CLASS(Quenmoor::TimedEvent, "", "TimedEvent", "Game")
{
    using Quenmoor::TimedEvent;
    b.Sealed();
    ZELKOR_FIELD(eventId, Public);
    ZELKOR_FIELD(targetKind, Public);
    ZELKOR_FIELD(targetId, Public);
    ZELKOR_FIELD(priceCurrency, Public);
    ZELKOR_FIELD(priceText, Public);
    ZELKOR_FIELD(text, Public);
    ZELKOR_FIELD(tagMask, Public);
    ZELKOR_FIELD(type, Public);
    ZELKOR_FIELD(startTime, Public);
    ZELKOR_FIELD(endTime, Public);
    ZELKOR_FIELD(dataVersion, Public);
    ZELKOR_FIELD(displayed, Public);
    ZELKOR_FIELD(available, Public);
    ZELKOR_FIELD(hidden, Public);
    ZELKOR_FIELD(shown, Public);
    ZELKOR_FIELD(announce, Public);
    ZELKOR_FIELD(notify, Public);
    ZELKOR_FIELD(notificationText, Public);
    ZELKOR_FIELD(notificationTime, Public);
    ZELKOR_FIELD(transient, Public);
    ZELKOR_FIELD(bundle, Public);
}

ZELKOR_REGISTER_CLASS(Quenmoor::StoreItem, "", "StoreItem", "Game")
{
    using Quenmoor::StoreItem;
    b.Sealed();
    ZELKOR_FIELD(definition, Public);
    ZELKOR_FIELD(platformPrice, Public);
    ZELKOR_FIELD(priceKnown, Public);
    ZELKOR_FIELD(events, Public);
}

ZELKOR_REGISTER_CLASS(Quenmoor::TimedEventSchedule, "", "TimedEventSchedule", "Game")
{
    using Quenmoor::TimedEventSchedule;
    b.Sealed();
    ZELKOR_STATIC_FIELD(now, Public);
}

namespace Quenmoor
{

using Dravik::JsonDict;
using Dravik::JsonObject;
using System::String;

// Same starting value as ResetForTests in the header; change both together, or a test's result
// will depend on whether a reset ran before it.
int64_t TimedEventSchedule::now = 1000000;

SeamJournal& StoreRecordsJournal()
{
    // Built on the first call, so code that runs during static initialisation can already record.
    static SeamJournal s_Journal;
    return s_Journal;
}

namespace
{

String* Str(JsonObject* d, const char* key)
{
    // The fallback covers a missing key; the test below also turns a null result into the empty
    // string, so string fields filled from JSON are never null.
    String* read = JsonDict::GetString(d, String::New(key), String::Empty());
    return read ? read : String::Empty();
}
int32_t Int(JsonObject* d, const char* key, int32_t fallback = 0)
{
    return JsonDict::GetInt(d, String::New(key), fallback);
}
int64_t Long(JsonObject* d, const char* key)
{
    return JsonDict::GetLong(d, String::New(key), 0);
}
bool Flag(JsonObject* d, const char* key, bool fallback = false)
{
    return JsonDict::GetBool(d, String::New(key), fallback);
}

// Never returns null: a missing or null "bundle" gives an empty list, which WriteBundle can walk.
// Elements that are not objects are skipped, so [{"kind": 2, "amount": 5}, 7] gives one entry, 2
// and 5.
BundleList* ReadBundle(JsonObject* d)
{
    auto* bundle = BundleList::New();
    Dravik::JsonList* list = nullptr;
    if (JsonDict::TryGetList(d, ZSTR("bundle"), list) && list)
        for (System::Object* element : *list)
            if (auto* entry = zelkor::As<JsonObject>(element))
            {
                auto* read = zelkor::New<BundleEntry>();
                read->kind = Int(entry, "kind");
                read->amount = Int(entry, "amount");
                bundle->Add(read);
            }
    return bundle;
}

// Needs a non-null bundle with non-null entries, since both are dereferenced untested. Ctor and
// FromDictionary each leave a list in place. An empty bundle is still written, as an empty list.
void WriteBundle(JsonObject* d, BundleList* bundle)
{
    auto* list = Dravik::JsonList::New();
    for (BundleEntry* entry : *bundle)
    {
        auto* written = JsonObject::New();
        written->Set(ZSTR("kind"), zelkor::Box(entry->kind));
        written->Set(ZSTR("amount"), zelkor::Box(entry->amount));
        list->Add(written);
    }
    d->Set(ZSTR("bundle"), list);
}

// The order of the tests decides the odd cases: without a manager or a context even a record with
// no requirement fails, and only then does an empty requirement pass. A requirement equal to the
// context passes, and text that does not parse to a valid version fails.
bool PassesVersion(String* requirement)
{
    Dravik::VersionNumber* context = GameDataManager::GetDataContext();
    if (!GameDataManager::GetInstance() || !context)
        return false;
    if (!requirement || requirement->Length() == 0)
        return true;
    auto* required = zelkor::New<Dravik::VersionNumber>();
    required->Parse(requirement);
    return required->IsValid() && required->IsLessOrEqual(context);
}

} // namespace

void ItemDefinition::Ctor()
{
    Object::Ctor();
    productId = String::Empty();
    priceText = String::Empty();
    name = String::Empty();
    description = String::Empty();
    dataVersion = String::Empty();
    category = String::Empty();
    optionalReference = String::Empty();
    screenContext = String::Empty();
    // Matches the fallback FromDictionary uses for "displayed", so a definition made in code and
    // one read without that key agree.
    displayed = true;
    bundle = BundleList::New();
}

// Replaces values instead of merging them: a key the dictionary lacks sets its field back to the
// default, whatever the field held before. A null dictionary changes nothing.
bool ItemDefinition::FromDictionary(JsonObject* d)
{
    if (!d)
        return false;
    productId = Str(d, "productId");
    kind = Int(d, "kind");
    priceCurrency = Int(d, "currency");
    priceText = Str(d, "price");
    name = Str(d, "name");
    description = Str(d, "description");
    analyticsValue = Int(d, "analytics");
    purchaseValue = Int(d, "value");
    hidden = Flag(d, "hidden");
    displayed = Flag(d, "displayed", true);
    purchasable = Flag(d, "purchasable");
    startTime = Long(d, "start");
    endTime = Long(d, "end");
    dataVersion = Str(d, "version");
    optionalReference = Str(d, "reference");
    screenContext = Str(d, "context");
    transient = Flag(d, "transient");
    // The list made by Ctor is replaced, not extended, so reading twice does not double the
    // entries.
    bundle = ReadBundle(d);
    return true;
}

// Writes part of the record under the keys FromDictionary reads. Numbers are boxed because the
// dictionary holds objects. A field without a key here, such as description, comes back as its
// default when the result is read.
JsonObject* ItemDefinition::ToDictionary()
{
    auto* d = JsonObject::New();
    d->Set(ZSTR("productId"), productId);
    d->Set(ZSTR("kind"), zelkor::Box(kind));
    d->Set(ZSTR("currency"), zelkor::Box(priceCurrency));
    d->Set(ZSTR("price"), priceText);
    d->Set(ZSTR("name"), name);
    d->Set(ZSTR("start"), zelkor::Box(startTime));
    d->Set(ZSTR("end"), zelkor::Box(endTime));
    d->Set(ZSTR("version"), dataVersion);
    WriteBundle(d, bundle);
    return d;
}

void TimedEvent::Ctor()
{
    Object::Ctor();
    targetId = String::Empty();
    priceText = String::Empty();
    text = String::Empty();
    dataVersion = String::Empty();
    notificationText = String::Empty();
    bundle = BundleList::New();
}

// Works as ItemDefinition::FromDictionary does, except that a missing "displayed" reads as false
// here, not true.
bool TimedEvent::FromDictionary(JsonObject* d)
{
    if (!d)
        return false;
    eventId = Int(d, "id");
    targetKind = Int(d, "targetKind");
    targetId = Str(d, "target");
    priceCurrency = Int(d, "currency");
    priceText = Str(d, "price");
    text = Str(d, "text");
    tagMask = Int(d, "tags");
    type = Int(d, "type");
    startTime = Long(d, "start");
    endTime = Long(d, "end");
    dataVersion = Str(d, "version");
    displayed = Flag(d, "displayed");
    available = Flag(d, "available");
    hidden = Flag(d, "hidden");
    shown = Flag(d, "shown");
    announce = Flag(d, "announce");
    notify = Flag(d, "notify");
    notificationText = Str(d, "notification");
    notificationTime = Long(d, "notifyAt");
    transient = Flag(d, "transient");
    bundle = ReadBundle(d);
    return true;
}

JsonObject* TimedEvent::ToDictionary()
{
    auto* d = JsonObject::New();
    d->Set(ZSTR("id"), zelkor::Box(eventId));
    d->Set(ZSTR("targetKind"), zelkor::Box(targetKind));
    d->Set(ZSTR("target"), targetId);
    d->Set(ZSTR("currency"), zelkor::Box(priceCurrency));
    d->Set(ZSTR("price"), priceText);
    d->Set(ZSTR("type"), zelkor::Box(type));
    d->Set(ZSTR("start"), zelkor::Box(startTime));
    d->Set(ZSTR("end"), zelkor::Box(endTime));
    // Kept so that an event already shown stays marked after it is written and read back;
    // AnnounceTimedEvent skips such events.
    d->Set(ZSTR("shown"), zelkor::Box(shown));
    WriteBundle(d, bundle);
    return d;
}

void StoreItem::Ctor(ItemDefinition* itemDefinition)
{
    Object::Ctor();
    definition = itemDefinition;
    platformPrice = String::Empty();
    // Starts as an empty list, for which GetCurrentEvent answers null.
    events = TimedEventList::New();
}

// Takes the first entry as it stands, without testing its times, type or version. Whoever fills
// the list decides by its order which event counts as current; a null item, a null list and an
// empty list all give null.
TimedEvent* TimedEventSchedule::GetCurrentEvent(StoreItem* item)
{
    return item && item->events && item->events->Count() > 0 ? (*item->events)[0] : nullptr;
}

bool TimedEventSchedule::ItemDefinitionUsable(ItemDefinition* definition)
{
    return definition && PassesVersion(definition->dataVersion);
}

bool TimedEventSchedule::TimedEventUsable(TimedEvent* event)
{
    return event && PassesVersion(event->dataVersion);
}

// The start is exclusive and the end inclusive, and an end of 0 means no end. With now at 1000000,
// an event from 999999 to 1000000 runs, while one that starts at 1000000 does not run until the
// clock reaches 1000001.
bool TimedEventSchedule::TimedEventRunsAs(TimedEvent* event, int32_t eventType)
{
    return event && event->type == eventType && now > event->startTime &&
           (event->endTime == 0 || now <= event->endTime);
}

// Only records, and leaves shown as it is, so a second call for the same event records a second
// line.
void TimedEventSchedule::AnnounceTimedEvent(TimedEvent* event)
{
    if (event && event->announce && !event->shown)
        StoreRecordsJournal().Record("AnnounceTimedEvent " + std::to_string(event->eventId));
}

void TimedEventSchedule::RecordPurchase(StoreController*, String* productId)
{
    // A null product ID is recorded as empty text after the prefix, so the call still leaves a
    // line.
    StoreRecordsJournal().Record("RecordPurchase " + (productId ? productId->ToUtf8() : std::string()));
}

} // namespace Quenmoor
