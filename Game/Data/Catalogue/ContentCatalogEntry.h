#pragma once
// The records behind each content-catalogue entry: ContentAvailability (when
// and on which devices an entry is offered) and ContentCatalogEntry (its data
// item, name, ownership and sale window). Both read and write themselves as
// JSON dictionaries: entries are saved in the profile and arrive by download
// in the same form. A date that is not set holds DateTime::MinValue; a date
// the file gives outside the date range reads as not set (logged).
#include "Game/Data/Manager/CatalogueEntry.h"
#include "Game/Services/Core/Json.h"

#include "Platform/ScriptRuntime/System/DateTime.h"

namespace Quenmoor
{

class CatalogDataItem;
class RegionContentDescriptor;

class ContentAvailability final : public System::Object, public Dravik::IJsonSerializable
{
    ZELKOR_CLASS(ContentAvailability, System::Object)

    static constexpr int32_t kNoMinimumMemory = -1;

    void Ctor();
    // Parsed; read when the text is a JSON object, else the defaults stay.
    void Ctor(System::String* json);
    // Read when not null.
    void Ctor(Dravik::JsonObject* dictionary);

    bool FromDictionary(Dravik::JsonObject* dictionary) override;
    Dravik::JsonObject* ToDictionary() override;
    bool FromJson(System::String* json);
    System::String* ToJson();

    // limited, and limitedUntil not set or now not later than it.
    bool IsLimitedNow();
    // IsLimitedNow, and now within [limitedFrom, limitedUntil).
    bool IsInLimitedPeriod();

    static System::String* DefaultTitle() { return ZSTR("Region"); }
    static bool IsSet(System::DateTime date) { return date.get_Ticks() != 0; }

    bool available;
    bool flagB;
    bool limited;
    System::String* text;
    bool datesUtc;
    System::DateTime limitedUntil;
    System::DateTime limitedFrom;
    int32_t minimumMemory;
    System::DateTime windowAStart;
    System::DateTime windowALate;
    System::DateTime windowAEnd;
    System::DateTime windowBStart;
    System::DateTime windowBLate;
    System::DateTime windowBEnd;
    System::String* title;
};

class ContentCatalogEntry final : public System::Object, public Dravik::IJsonSerializable
{
    ZELKOR_CLASS(ContentCatalogEntry, System::Object)

    static constexpr int32_t kDefaultId = -1;
    static constexpr int32_t kNoSalePrice = -1;

    void Ctor();
    // The item, its key name as the entry's name, not owned.
    void Ctor(CatalogDataItem* dataItem, int32_t unused);
    void Ctor(Dravik::JsonObject* dictionary);

    bool FromDictionary(Dravik::JsonObject* dictionary) override;
    Dravik::JsonObject* ToDictionary() override;

    // The item's display name (cached); empty without an item.
    System::String* GetName();
    // Its region can be chosen: a descriptor the region manager loads, of a
    // mode it loads.
    bool PassesContentCheck();

    // Start not later than t, t earlier than the end (both set); false
    // without an availability record.
    bool IsInWindowA(System::DateTime t);
    bool IsInWindowALate(System::DateTime t);
    bool IsInWindowB(System::DateTime t);
    bool IsInWindowBLate(System::DateTime t);
    bool IsInWindowANow();
    bool IsInWindowALateNow();
    bool IsInWindowBNow();
    bool IsInWindowBLateNow();
    bool HasWindowB();
    bool IsOfferedAt(System::DateTime t);
    bool IsOfferedNow();
    bool IsOwnedOrInWindowA();
    bool IsOnSale();
    bool MeetsMemory();
    // What a store event sets: the availability flag, and the first window
    // from epoch seconds (a bound outside the date range leaves it unset).
    // Both make the availability record when there is none.
    void SetAvailable(bool value);
    void SetSchedule(int64_t startSeconds, int64_t endSeconds);

    static System::String* DefaultName() { return ZSTR("entry"); }
    // The keys the catalogue's download reads as well.
    static System::String* ItemKey() { return ZSTR("item"); }
    static System::String* AvailabilityKey() { return ZSTR("availability"); }

    ContentAvailability* availability;
    CatalogDataItem* item;
    System::String* cachedDisplayName;
    System::String* name;
    bool owned;
    bool flagB;
    bool datesUtc;
    System::DateTime saleStart;
    System::DateTime saleEnd;
    int32_t salePrice;
    CurrencyKind saleCurrency;

    // Stand-ins for what the registry's first-region choice and the region
    // manager read of an entry: the catalogue's rows fill the region name,
    // the forced flag and the descriptor from the region's content
    // descriptor; the done and unusable flags have no source yet.
    System::String* regionName;
    bool done;
    bool forced;
    bool unusable;
    RegionContentDescriptor* descriptor;
};

} // namespace Quenmoor
