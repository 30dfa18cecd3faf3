#pragma once
// Stand-ins for the store records of the game data (subsystem 12) until they
// are built: store items, their definitions, timed events and bundle
// entries, read from and written to JSON, and the operations the store
// controller asks of them (the current event, the data-version tests, the
// running test, the announcement to the message inbox and the game-side
// purchase record). Times are seconds since the epoch; 0 is unset. The
// clock is TimedEventSchedule::Now(), which tests set. Journal:
// StoreRecordsJournal().
#include "Game/Seams/SeamJournal.h"

#include "Game/Services/Core/Json.h"
#include "Platform/ScriptRuntime/Core/TypeOf.h"
#include "Platform/ScriptRuntime/System/Collections/List.h"
#include "Platform/ScriptRuntime/System/String.h"

#include <cstdint>

namespace Quenmoor
{

class StoreController;

SeamJournal& StoreRecordsJournal();

class BundleEntry final : public System::Object
{
    ZELKOR_CLASS(BundleEntry, System::Object)

    int32_t kind;
    int32_t amount;
};

using BundleList = System::Collections::Generic::List<BundleEntry*>;

class ItemDefinition final : public System::Object
{
    ZELKOR_CLASS(ItemDefinition, System::Object)

    void Ctor();
    // False (fields left at their defaults) for a null dictionary.
    bool FromDictionary(Dravik::JsonObject* dictionary);
    Dravik::JsonObject* ToDictionary();
    // What the save keeps.
    bool IsPersistent() { return !transient; }

    System::String* productId;
    int32_t kind;
    int32_t priceCurrency;
    System::String* priceText;
    System::String* name;
    System::String* description;
    int32_t analyticsValue;
    int32_t purchaseValue;
    bool hidden;
    bool displayed;
    bool purchasable;
    int64_t startTime;
    int64_t endTime;
    System::String* dataVersion;
    System::String* category;
    System::String* optionalReference;
    System::String* screenContext;
    bool transient;
    BundleList* bundle;
};

class TimedEvent final : public System::Object
{
    ZELKOR_CLASS(TimedEvent, System::Object)

    void Ctor();
    bool FromDictionary(Dravik::JsonObject* dictionary);
    Dravik::JsonObject* ToDictionary();
    bool IsPersistent() { return !transient; }

    int32_t eventId;
    int32_t targetKind;
    System::String* targetId;
    int32_t priceCurrency;
    System::String* priceText;
    System::String* text;
    int32_t tagMask;
    int32_t type;
    int64_t startTime;
    int64_t endTime;
    System::String* dataVersion;
    bool displayed;
    bool available;
    bool hidden;
    bool shown;
    bool announce;
    bool notify;
    System::String* notificationText;
    int64_t notificationTime;
    bool transient;
    BundleList* bundle;
};

using TimedEventList = System::Collections::Generic::List<TimedEvent*>;

class StoreItem final : public System::Object
{
    ZELKOR_CLASS(StoreItem, System::Object)

    void Ctor(ItemDefinition* itemDefinition);
    System::String* GetProductId() { return definition ? definition->productId : System::String::Empty(); }

    ItemDefinition* definition;
    System::String* platformPrice;
    bool priceKnown;
    TimedEventList* events;
};

// The game data's operations on these records.
class TimedEventSchedule final : public System::Object
{
    ZELKOR_CLASS(TimedEventSchedule, System::Object)

    // The item's current event: here the first of its list.
    static TimedEvent* GetCurrentEvent(StoreItem* item);
    // Both pass when the data context is at least the record's required
    // version (or it requires none); false without the game data manager.
    static bool ItemDefinitionUsable(ItemDefinition* definition);
    static bool TimedEventUsable(TimedEvent* event);
    static bool TimedEventRunsAs(TimedEvent* event, int32_t type);
    static void AnnounceTimedEvent(TimedEvent* event);
    static void RecordPurchase(StoreController* controller, System::String* productId);

    static int64_t Now() { return now; }
    static int64_t now;
    static void ResetForTests() { now = 1000000; }
};

} // namespace Quenmoor
