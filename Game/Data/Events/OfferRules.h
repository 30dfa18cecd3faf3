#pragma once
// Stand-ins for what the offer popups and the special-offer button use of
// the offer rules and of the active-event service's offers until they are
// built: the running offer is the store's featured deal (a store event of
// the offer slot, as a served configuration script adds one) unless a test
// sets one, the fallback offer as tests set it, each offer's end and
// counting time, the subject checks and texts, the offer screen (the store
// on the tab that holds the featured deal) and the offer refresh. A record
// of the profile is found by an offer's two keys packed into one record id;
// a timed event's record is the real one.
// Journal: OfferRulesJournal() ("OfferRules.
// PrepareSubject name", "OfferRules.OpenOfferScreen text").
#include "Game/Data/SeamJournal.h"

#include "Platform/ScriptRuntime/Core/TypeOf.h"
#include "Platform/ScriptRuntime/System/DateTime.h"
#include "Platform/ScriptRuntime/System/String.h"

namespace Quenmoor
{

class EventDefinition;
class ItemRecord;
class PlayerProfile;
class StoreItemInfo;

SeamJournal& OfferRulesJournal();

// One offer (or an unlock's source): its item's two keys, the region key it
// belongs to (empty: every region), its name, the value its countdown shows
// with, the date it must be shown before and how long it lasts once shown.
class OfferRecord final : public System::Object
{
    ZELKOR_CLASS(OfferRecord, System::Object)

    void Ctor();
    void Ctor(int32_t firstKey, int32_t secondKey, System::String* name);

    int32_t keyA;
    int32_t keyB;
    System::String* key;
    System::String* displayName;
    int32_t displayValue;
    System::DateTime date;
    int32_t durationSeconds;
    // The active-event service's view of it.
    System::DateTime endTime;
    System::DateTime countingTime;
    System::DateTime baseTime;
    int32_t cooldownSeconds;
    bool repeatable;
    // Whether its item can be had, and the rules' due answer.
    bool available;
    bool due;
    // The timed event it stands for, when one does: its times then come
    // from the game's event service.
    EventDefinition* event;
    // The store item whose featured deal it is, when it is one.
    StoreItemInfo* storeItem;
};

class OfferRules final : public System::Object
{
    ZELKOR_CLASS(OfferRules, System::Object)

    // The running offer, else the fallback when allowed; false when there is
    // none, its item is not available, or a played profile is required and
    // the local one has not played.
    static bool FindCurrentOffer(bool requirePlayedProfile, bool allowFallback, OfferRecord*& offer, bool& isRunning,
                                 bool& newDue);
    static bool IsOfferDue(OfferRecord* subject);
    static void PrepareSubject(OfferRecord* subject);
    static System::String* BuildOfferText(OfferRecord* subject);
    // The offer screen on its offer section, with the text under its own key.
    static void OpenOfferScreen(System::String* text);
    // The store, on its first tab, where the featured deal is listed.
    static System::String* OfferScreenName() { return ZSTR("Store"); }
    static System::String* SectionKey() { return ZSTR("tab"); }
    static constexpr int32_t kOfferSection = 1;
    static System::String* TextKey() { return ZSTR("text"); }
    // With offers enabled: the queue's current item, or its next one shown.
    static void RefreshOffers();
    // The profile's record of an item by its two keys; null when none.
    static ItemRecord* RecordFor(PlayerProfile* profile, int32_t keyA, int32_t keyB, bool create);
    static int64_t RecordId(int32_t keyA, int32_t keyB);
    // A timed event as an offer: its id's halves as the two keys (so its
    // record is the profile's record of the event), its name, its end as the
    // date and its offer interval as the duration.
    static OfferRecord* RecordOf(EventDefinition* event);
    // Whether the active-event service is there for the subject, and the
    // time it counts for it (the event's clock for an event's record).
    static bool HasServiceFor(OfferRecord* subject);
    static System::DateTime CountingTime(OfferRecord* subject);

    // The running offer: the one a test set, else the store's featured deal
    // (the same record while the deal's event is the same); null when none.
    static OfferRecord* RunningOffer();
    // The featured deal's record: the first store item whose current event
    // runs in the offer slot, its event id as the second key.
    static OfferRecord* StoreOffer();
    static constexpr int32_t kStoreOfferKey = 0x5354;
    // The countdown's clock kinds a store event's end is counted on.
    static constexpr int32_t kLocalClock = 2;
    static constexpr int32_t kUniversalClock = 1;

    // The active-event service's offers (hasService false: no service).
    static bool hasService;
    static bool offersEnabled;
    static OfferRecord* runningOffer;
    static OfferRecord* fallbackOffer;
    static OfferRecord* storeOffer;
    static System::String* CurrentOfferName();
    static void ResetForTests();
};

} // namespace Quenmoor
