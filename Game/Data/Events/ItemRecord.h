#pragma once
// ItemRecord: a profile's own state in one timed event (goal value, tier,
// run totals, offer pacing, flag bits, the event's device requirement), keyed
// by the event's 64-bit id; ItemRecordList: the profile's records with their
// lookups and the merge of two copies of one profile.
#include "Game/Services/Core/Json.h"

#include "Platform/ScriptRuntime/System/Collections/List.h"
#include "Platform/ScriptRuntime/System/DateTime.h"

namespace Dravik
{
class DeviceRequirement;
}

namespace Quenmoor
{

using Dravik::DeviceRequirement;

class ItemRecord final : public System::Object, public Dravik::IJsonSerializable
{
    ZELKOR_CLASS(ItemRecord, System::Object)

    // Flag bit numbers (bit 0 is unused).
    static constexpr int32_t kSeen = 1;
    static constexpr int32_t kUiMark = 2;
    static constexpr int32_t kParticipated = 3;
    static constexpr int32_t kTierLost = 4;
    static constexpr int32_t kClaimed = 5;
    static constexpr int32_t kDiscarded = 6;

    void Ctor();
    void Ctor(int64_t eventId, System::DateTime endTime, DeviceRequirement* eventRequirement);
    // A null source gives a default record; the requirement is shared.
    void Ctor(ItemRecord* other);

    bool FromDictionary(Dravik::JsonObject* dictionary) override;
    Dravik::JsonObject* ToDictionary() override;

    // Any bit number, taken modulo 32.
    bool HasFlag(int32_t bit) { return (flags & (1 << (bit & 31))) != 0; }
    void SetFlag(int32_t bit, bool on);

    bool IsSeen() { return HasFlag(kSeen); }
    void SetSeen(bool on) { SetFlag(kSeen, on); }
    bool IsUiMarked() { return HasFlag(kUiMark); }
    void SetUiMark(bool on) { SetFlag(kUiMark, on); }
    bool HasParticipated() { return HasFlag(kParticipated); }
    void SetParticipated(bool on) { SetFlag(kParticipated, on); }
    bool IsTierLost() { return HasFlag(kTierLost); }
    void SetTierLost(bool on) { SetFlag(kTierLost, on); }
    bool IsClaimed() { return HasFlag(kClaimed); }
    void SetClaimed(bool on) { SetFlag(kClaimed, on); }
    bool IsDiscarded() { return HasFlag(kDiscarded); }
    void SetDiscarded(bool on) { SetFlag(kDiscarded, on); }
    // Done once its rewards were claimed: nothing is left to play for.
    bool IsDone() { return IsClaimed(); }

    static System::String* LogTag() { return ZSTR("ItemRecord"); }
    static System::String* IdKey() { return ZSTR("id"); }
    static System::String* EndTimeKey() { return ZSTR("endTime"); }
    static System::String* ValueKey() { return ZSTR("value"); }
    static System::String* TierKey() { return ZSTR("tier"); }
    static System::String* CoinsKey() { return ZSTR("coins"); }
    static System::String* CurrencyKey() { return ZSTR("currency"); }
    static System::String* ScoreKey() { return ZSTR("score"); }
    static System::String* DistanceKey() { return ZSTR("distance"); }
    static System::String* RunsKey() { return ZSTR("runs"); }
    static System::String* NextOfferKey() { return ZSTR("nextOffer"); }
    static System::String* FlagsKey() { return ZSTR("flags"); }
    static System::String* RequirementKey() { return ZSTR("requirement"); }

    int64_t id;
    System::DateTime endTime;
    int32_t value;
    int32_t tierIndex;
    int32_t coinsTotal;
    int32_t currencyTotal;
    int32_t runCount;
    int32_t scoreTotal;
    float distanceTotal;
    System::DateTime nextOfferTime;
    int32_t flags;
    DeviceRequirement* requirement;
};

class ItemRecordList final : public System::Object, public Dravik::IJsonSerializable
{
    ZELKOR_CLASS(ItemRecordList, System::Object)

    void Ctor();

    bool FromDictionary(Dravik::JsonObject* dictionary) override;
    Dravik::JsonObject* ToDictionary() override;

    ItemRecord* Find(int64_t id);
    // A record keyed by two ints: the pair packed into one id.
    ItemRecord* Find(int32_t keyA, int32_t keyB) { return Find(IdOf(keyA, keyB)); }
    static int64_t IdOf(int32_t keyA, int32_t keyB)
    {
        return static_cast<int64_t>((static_cast<uint64_t>(static_cast<uint32_t>(keyA)) << 32) |
                                    static_cast<uint32_t>(keyB));
    }
    bool Contains(int64_t id) { return Find(id) != nullptr; }
    ItemRecord* GetOrAdd(int64_t id, System::DateTime endTime, DeviceRequirement* requirement);
    int32_t GetValue(int64_t id, int32_t defaultValue);
    ItemRecord* SetTierIndex(int64_t id, int32_t value);
    int32_t GetTierIndex(int64_t id, int32_t defaultValue);
    bool IsClaimed(int64_t id, bool defaultValue);
    ItemRecord* SetTierLost(int64_t id, bool on);
    ItemRecord* SetDiscarded(int64_t id, bool on);
    void Remove(int64_t id);
    System::Collections::Generic::List<ItemRecord*>* GetRecords(System::Collections::Generic::List<ItemRecord*>*& out);

    // Combines two copies of one player's records into `into`; false, nothing
    // changed, when either is null.
    static bool Merge(ItemRecordList* into, ItemRecordList* from);

    static System::String* RecordsKey() { return ZSTR("records"); }

    System::Collections::Generic::List<ItemRecord*>* records;
};

} // namespace Quenmoor
