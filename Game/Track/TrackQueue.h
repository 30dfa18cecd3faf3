#pragma once
// Scripted stretches of track: a TrackQueue is an ordered list of entries
// naming piece definitions by key, each with a variant name, how to place it
// and a placement hint. Start tracks and tutorial stretches are track
// queues, read from JSON in the current form or the old one.
#include "Game/Track/PieceDefinition.h"

namespace Quenmoor
{

enum class QueuePlacement : int32_t
{
    WithLists = 0, // the definition with its lead-in, trailing and branch pieces
    Alone = 1,
};

class PlacementHint final : public System::Object
{
    ZELKOR_CLASS(PlacementHint, System::Object)

    static constexpr int32_t kNoCoinLane = 7;
    static constexpr int32_t kNoPickup = -1;

    void Ctor();
    void Ctor(PlacementHint* other);

    // Whether the hint asks for anything (its integers are not consulted).
    bool HasAny() const;
    int32_t get_PickupKind() const { return PickupKind; }
    void set_PickupKind(int32_t value) { PickupKind = value; }

    bool FlagA;
    System::String* Text;
    bool FlagB;
    bool ForceCoins;
    int32_t CoinLane;
    bool FlagC;
    int32_t Value;
    bool ForcePickup;
    int32_t PickupKind;
};

class TrackQueueEntry final : public System::Object
{
    ZELKOR_CLASS(TrackQueueEntry, System::Object)

    void Ctor();
    // The key is kept as given; a null variant name stays null (no variant).
    void Ctor(PieceKey* key, System::String* variantName);
    // A copy with its own key and hint.
    TrackQueueEntry* Copy() const;

    PieceKey* Key;
    System::String* VariantName;
    QueuePlacement Placement;
    PlacementHint* Hint;
};

class TrackQueue final : public System::Object
{
    ZELKOR_CLASS(TrackQueue, System::Object)

    using EntryList = System::Collections::Generic::List<TrackQueueEntry*>;

    void Ctor();
    void Ctor(int32_t capacity);

    TrackQueueEntry* get_Item(int32_t index) { return (*Entries)[index]; }
    void set_Item(int32_t index, TrackQueueEntry* entry) { Entries->set_Item(index, entry); }
    int32_t get_Count() { return Entries->get_Count(); }
    // Appends every entry of other (the same entries, not copies).
    void AddRange(TrackQueue* other);
    void Add(TrackQueueEntry* entry) { Entries->Add(entry); }
    void RemoveAt(int32_t index) { Entries->RemoveAt(index); }
    void Insert(int32_t index, TrackQueueEntry* entry) { Entries->Insert(index, entry); }
    void Clear() { Entries->Clear(); }
    TrackQueue* DeepCopy();

    // Replaces the entries with those of the dictionary (current or old form;
    // non-dictionary elements skipped, bad values read as defaults); false
    // for null.
    bool FromJson(Dravik::JsonObject* dictionary);
    // Appends the entries of a plain list in the old form.
    void FromOldList(Dravik::JsonList* list);
    Dravik::JsonObject* ToJson();
    // The queue under QueueKey() of json: a dictionary through FromJson, a
    // list through the old list form; whether anything was read. queue is
    // made when null.
    static bool ReadQueueUnderKey(Dravik::JsonObject* json, TrackQueue*& queue);

    EntryList* Entries;
    bool Flag;

    // Current form.
    static System::String* EntriesKey() { return ZSTR("entries"); }
    static System::String* FlagKey() { return ZSTR("flag"); }
    static System::String* EntryKeyKey() { return ZSTR("key"); }
    static System::String* VariantKey() { return ZSTR("variant"); }
    static System::String* PlacementKey() { return ZSTR("placement"); }
    // Old form.
    static System::String* OldMarkerKey() { return ZSTR("queueVersion1"); }
    static System::String* OldEntriesKey() { return ZSTR("Entries"); }
    static System::String* OldFlagKey() { return ZSTR("Flag"); }
    static System::String* OldRegionKey() { return ZSTR("RegionId"); }
    static System::String* OldZoneKey() { return ZSTR("ZoneId"); }
    static System::String* OldPieceKey() { return ZSTR("PieceId"); }
    static System::String* OldVariantKey() { return ZSTR("VariantName"); }
    static System::String* OldPlacementKey() { return ZSTR("Placement"); }
    // The variant name that stands for no variant.
    static System::String* NoVariantText() { return ZSTR("<none>"); }
    // Where a track manager's JSON keeps its queue.
    static System::String* QueueKey() { return ZSTR("trackQueue"); }

private:
    void ReadOldEntries(Dravik::JsonList* list);
};

} // namespace Quenmoor

ZELKOR_ENUM(Quenmoor::QueuePlacement);
