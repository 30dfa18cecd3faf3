#pragma once
// A profile's 18 lifetime stats: 0 to 11 counters (added, saturating at the
// int32 limits), 12 to 17 bests (kept as maxima). Amounts are kept per pair
// (selected item id, catalogue entry id) plus one unkeyed base vector; the
// totals over all of them are derived and kept current by AddKeyed. The
// whole structure reads, writes and merges with the profile's save.
#include "Game/Services/Core/Json.h"

#include "Platform/ScriptRuntime/System/Array.h"
#include "Platform/ScriptRuntime/System/Collections/Dictionary.h"
#include "Platform/ScriptRuntime/System/Collections/List.h"

namespace Quenmoor
{

class OwnedItem;

// The stat indices; only named in diagnostics.
enum class StatId : int32_t
{
    PurchasesA = 0,
    PurchasesB = 1,
    Hits = 2,
    Runs = 3,
    Resurrections = 4,
    Distance = 5,
    Coins = 6,
    Premium = 7,
    LegacyA = 8,
    LegacyB = 9,
    LegacyC = 10,
    RunsB = 11,
    BestScore = 12,
    BestScoreClean = 13,
    BestCoins = 14,
    BestPremium = 15,
    BestDistance = 16,
    BestDistanceBeforeCoin = 17,
};

class StatVector final : public System::Object
{
    ZELKOR_CLASS(StatVector, System::Object)

    static constexpr int32_t kCount = 18;
    static constexpr int32_t kFirstBest = 12;

    void Ctor();

    static bool IsBest(int32_t stat) { return stat >= kFirstBest; }
    // The combination of two values of a stat: a saturating sum for a
    // counter, the larger for a best.
    static int32_t Combine(int32_t stat, int32_t current, int32_t amount);

    // 0, and ignored, above 17.
    int32_t Get(int32_t stat);
    void Set(int32_t stat, int32_t value);
    void Add(int32_t stat, int32_t amount);
    void MaxWith(StatVector* other);
    void Clear();
    using System::Object::Equals;
    bool Equals(StatVector* other);
    // No value above 0.
    bool IsEmpty();
    static int32_t IndexOfName(System::String* name);
    static System::Array<System::String*>* GetStatNames();

    Dravik::JsonObject* ToDictionary();
    // The stats must stand in index order: reading stops taking values at the
    // first missing or misplaced name.
    void FromDictionary(Dravik::JsonObject* dictionary);

    static System::String* VectorKey() { return ZSTR("stats"); }

    System::Array<int32_t>* values;

private:
    static System::Array<System::String*>* statNames;
};

class StatVectorMap final : public System::Object
{
    ZELKOR_CLASS(StatVectorMap, System::Object)

    using VectorDictionary = System::Collections::Generic::Dictionary<int32_t, StatVector*>;

    void Ctor();

    void Set(int32_t entry, StatVector* vector);
    StatVector* TryGet(int32_t entry);
    int32_t GetValue(int32_t entry, int32_t stat);
    void Add(int32_t entry, int32_t stat, int32_t amount);
    void AddNew(int32_t entry, int32_t stat, int32_t amount);
    void MergeEntry(int32_t entry, StatVector* existing, StatVector* incoming);
    System::Collections::Generic::List<int32_t>* GetKeys();
    void AddAllTo(StatVector* target);

    Dravik::JsonObject* ToDictionary();
    void FromDictionary(Dravik::JsonObject* dictionary);

    VectorDictionary* entries;
};

class StatTotals final : public System::Object
{
    ZELKOR_CLASS(StatTotals, System::Object)

    using MapDictionary = System::Collections::Generic::Dictionary<int32_t, StatVectorMap*>;
    static constexpr int32_t kVersion = 1;

    void Ctor();

    void AddStat(int32_t stat, int32_t amount, int32_t item);
    void AddKeyed(int32_t item, int32_t entry, int32_t stat, int32_t amount, bool skipTotals);
    // What the run's controller counts (a paid resurrection: stat 4, amount
    // 1): AddKeyed for the item and the region's entry.
    void CountEvent(int32_t item, int32_t regionIndex, int32_t stat, int32_t amount, bool skipTotals);
    int32_t GetValue(int32_t item, int32_t entry, int32_t stat);
    StatVector* GetVector(int32_t item, int32_t entry);
    bool TryGetMap(int32_t item, StatVectorMap*& map);
    int32_t GetKeyedTotal(int32_t item, int32_t stat);
    void SumForEntry(int32_t entry, StatVector*& target);
    // Recomputes first when no total is above 0 (unless skipped).
    int32_t GetTotal(int32_t stat, bool skipRecompute = false);
    StatVector* Recompute();
    StatVector* GetBaseVector() { return baseVector; }
    // ownedItems: this profile's owned item records.
    void Merge(StatTotals* other, System::Collections::Generic::List<OwnedItem*>* ownedItems);
    static void MergeMaps(StatVectorMap* target, StatVectorMap* incoming);

    Dravik::JsonObject* ToDictionary();
    // A malformed part is logged and skipped: a non-object map or vector, an
    // id that is no decimal int32, an id read twice.
    void FromDictionary(Dravik::JsonObject* dictionary);
    void ImportLegacy(Dravik::JsonObject* dictionary);

    static bool IsDebugLogging() { return debugLogging; }
    static void SetDebugLogging(bool on);
    static System::String* LogTag() { return ZSTR("StatTotals"); }

    // Shared with the reward tier rule's threshold key.
    static System::String* VersionKey() { return ZSTR("rank"); }
    static System::String* BaseKey() { return ZSTR("base"); }
    static System::String* KeyedKey() { return ZSTR("keyed"); }
    static System::String* LegacyKey() { return ZSTR("legacy"); }

    MapDictionary* entries;
    StatVector* baseVector;
    StatVector* totals;
    int32_t version;

    static bool debugLogging;
};

} // namespace Quenmoor

ZELKOR_ENUM(Quenmoor::StatId);
