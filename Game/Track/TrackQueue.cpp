/*
 * Registers the queue types with the script runtime and implements how queues are built, copied
 * and exchanged with JSON. FromJson tells the two stored forms apart by a marker key and passes
 * the old one to ReadOldEntries, which FromOldList also uses for bare lists; ToJson writes just
 * the current form. A null variant name travels as a reserved text and becomes null again on
 * reading. Hints take part in copying but not in JSON, so an entry that was read carries the
 * default hint made by its constructor.
 */
#include "Game/Track/TrackQueue.h"

#include "Game/Data/Json/RecordJson.h"
#include "Platform/ScriptRuntime/Core/Checked.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/System/Boxed.h"

ZELKOR_REGISTER_ENUM(Quenmoor::QueuePlacement, "", "QueuePlacement", "Game")
{
    b.Value("WithLists", Quenmoor::QueuePlacement::WithLists);
    b.Value("Alone", Quenmoor::QueuePlacement::Alone);
}

ZELKOR_REGISTER_CLASS(Quenmoor::PlacementHint, "", "PlacementHint", "Game")
{
    using Quenmoor::PlacementHint;
    b.Sealed();
    b.Serializable();
    b.Constructor<PlacementHint*>();
    ZELKOR_FIELD(FlagA, Public);
    ZELKOR_FIELD(Text, Public);
    ZELKOR_FIELD(FlagB, Public);
    ZELKOR_FIELD(ForceCoins, Public);
    ZELKOR_FIELD(CoinLane, Public);
    ZELKOR_FIELD(FlagC, Public);
    ZELKOR_FIELD(Value, Public);
    ZELKOR_FIELD(ForcePickup, Public);
    ZELKOR_FIELD(PickupKind, Public);
    ZELKOR_METHOD(HasAny);
    ZELKOR_METHOD(get_PickupKind);
    ZELKOR_METHOD(set_PickupKind);
}

ZELKOR_REGISTER_CLASS(Quenmoor::TrackQueueEntry, "", "TrackQueueEntry", "Game")
{
    using Quenmoor::TrackQueueEntry;
    b.Sealed();
    b.Serializable();
    b.Constructor<Quenmoor::PieceKey*, System::String*>();
    ZELKOR_FIELD(Key, Public);
    ZELKOR_FIELD(VariantName, Public);
    ZELKOR_FIELD(Placement, Public);
    ZELKOR_FIELD(Hint, Public);
}

ZELKOR_REGISTER_CLASS(Quenmoor::TrackQueue, "", "TrackQueue", "Game")
{
    using Quenmoor::TrackQueue;
    b.Sealed();
    b.Serializable();
    b.Constructor<int32_t>();
    ZELKOR_FIELD(Entries, Public);
    ZELKOR_FIELD(Flag, Public);
    ZELKOR_METHOD(get_Item);
    ZELKOR_METHOD(set_Item);
    ZELKOR_METHOD(get_Count);
    ZELKOR_METHOD(AddRange);
    ZELKOR_METHOD(Add);
    ZELKOR_METHOD(RemoveAt);
    ZELKOR_METHOD(Insert);
    ZELKOR_METHOD(Clear);
    ZELKOR_METHOD(DeepCopy);
    ZELKOR_METHOD(FromJson);
    ZELKOR_METHOD(ToJson);
}

namespace Quenmoor
{

using Dravik::JsonList;
using Dravik::JsonObject;
using System::String;
namespace Read = RecordJson;

// ---- PlacementHint -------------------------------------------------------------------

void PlacementHint::Ctor()
{
    Object::Ctor();
    Text = ZSTR("");
    // Zero is not the neutral value for the lane or the pickup; their "none" values are 7 and -1,
    // so both have to be set explicitly.
    CoinLane = kNoCoinLane;
    Value = -1;
    PickupKind = kNoPickup;
}

void PlacementHint::Ctor(PlacementHint* other)
{
    Object::Ctor();
    PlacementHint* from = zelkor::NotNull(other);
    FlagA = from->FlagA;
    // The string is shared with the source, not duplicated; the other fields are plain values.
    Text = from->Text;
    FlagB = from->FlagB;
    ForceCoins = from->ForceCoins;
    CoinLane = from->CoinLane;
    FlagC = from->FlagC;
    Value = from->Value;
    ForcePickup = from->ForcePickup;
    PickupKind = from->PickupKind;
}

bool PlacementHint::HasAny() const
{
    // Text may be null, hence the test before Length. A hint with CoinLane 2 but ForceCoins false
    // gives false as long as nothing else is set.
    return FlagA || (Text && Text->Length() > 0) || FlagB || ForceCoins || FlagC || ForcePickup;
}

// ---- TrackQueueEntry ------------------------------------------------------------------

void TrackQueueEntry::Ctor()
{
    // Delegates so that the default placement and hint are set in one place.
    Ctor(PieceKey::New(), ZSTR(""));
}

void TrackQueueEntry::Ctor(PieceKey* key, String* variantName)
{
    Object::Ctor();
    Key = key;
    VariantName = variantName;
    Placement = QueuePlacement::WithLists;
    // Each entry gets a hint of its own, so editing one entry's hint leaves other entries alone.
    Hint = zelkor::New<PlacementHint>();
}

TrackQueueEntry* TrackQueueEntry::Copy() const
{
    auto* copy = zelkor::New<TrackQueueEntry>(PieceKey::CopyOf(Key), VariantName);
    copy->Placement = Placement;
    // Replaces the default hint the constructor has just made, so a null hint in the source stays
    // null in the copy.
    copy->Hint = Hint ? zelkor::New<PlacementHint>(Hint) : nullptr;
    return copy;
}

// ---- TrackQueue ------------------------------------------------------------------------

namespace
{

QueuePlacement ReadPlacement(JsonObject* dictionary, String* key)
{
    const int32_t value = Read::ReadInt(dictionary, key, 0);
    // Only 1 gives Alone; a missing value, 0 or 5 all give WithLists, so no undefined enum value
    // enters an entry from JSON.
    return value == static_cast<int32_t>(QueuePlacement::Alone) ? QueuePlacement::Alone : QueuePlacement::WithLists;
}

// The reserved text is no variant; a missing or mistyped name is the empty one.
String* ReadVariantName(JsonObject* dictionary, String* key)
{
    // Null and empty are different results here: null means no variant, while the empty text is an
    // ordinary name.
    String* name = Read::ReadString(dictionary, key);
    if (!name)
        return ZSTR("");
    return String::Equals(name, TrackQueue::NoVariantText()) ? nullptr : name;
}

} // namespace

void TrackQueue::Ctor()
{
    Ctor(0);
}

void TrackQueue::Ctor(int32_t capacity)
{
    Object::Ctor();
    Entries = EntryList::New();
    // The capacity only reserves room and the count stays 0; zero or less leaves the list as
    // created.
    if (capacity > 0)
        Entries->set_Capacity(capacity);
}

void TrackQueue::AddRange(TrackQueue* other)
{
    for (TrackQueueEntry* entry : *zelkor::NotNull(other)->Entries)
        Entries->Add(entry);
}

TrackQueue* TrackQueue::DeepCopy()
{
    auto* copy = zelkor::New<TrackQueue>(Entries->get_Count());
    // Null slots are kept, so an index means the same entry in the copy as in the source.
    for (TrackQueueEntry* entry : *Entries)
        copy->Entries->Add(entry ? entry->Copy() : nullptr);
    copy->Flag = Flag;
    return copy;
}

bool TrackQueue::FromJson(JsonObject* dictionary)
{
    // Cleared before the null test: a null dictionary still empties the queue, although Flag keeps
    // its earlier value.
    Entries->Clear();
    if (!dictionary)
        return false;
    // The presence of the marker alone selects the old form; its value is not looked at.
    if (dictionary->ContainsKey(OldMarkerKey()))
    {
        ReadOldEntries(Read::ReadList(dictionary, OldEntriesKey()));
        Flag = Read::ReadBool(dictionary, OldFlagKey(), false);
        return true;
    }
    // A dictionary without an entry list still counts as read: the queue ends up empty and the
    // result is true.
    if (JsonList* list = Read::ReadList(dictionary, EntriesKey()))
        for (System::Object* element : *list)
        {
            auto* item = zelkor::As<JsonObject>(element);
            if (!item)
                continue;
            auto* entry = zelkor::New<TrackQueueEntry>(PieceKey::FromJson(Read::ReadDictionary(item, EntryKeyKey())),
                                                       ReadVariantName(item, VariantKey()));
            entry->Placement = ReadPlacement(item, PlacementKey());
            Entries->Add(entry);
        }
    Flag = Read::ReadBool(dictionary, FlagKey(), false);
    return true;
}

void TrackQueue::ReadOldEntries(JsonList* list)
{
    if (!list)
        return;
    for (System::Object* element : *list)
    {
        auto* item = zelkor::As<JsonObject>(element);
        if (!item)
            continue;
        // The old form keeps the three key parts directly on the item rather than in a nested
        // dictionary; a missing part becomes kNone.
        PieceKey* key = PieceKey::New(Read::ReadInt(item, OldRegionKey(), PieceKey::kNone),
                                      Read::ReadInt(item, OldZoneKey(), PieceKey::kNone),
                                      Read::ReadInt(item, OldPieceKey(), PieceKey::kNone));
        auto* entry = zelkor::New<TrackQueueEntry>(key, ReadVariantName(item, OldVariantKey()));
        entry->Placement = ReadPlacement(item, OldPlacementKey());
        Entries->Add(entry);
    }
}

void TrackQueue::FromOldList(JsonList* list)
{
    // Neither clears the queue nor touches Flag, so a caller that wants a replacement clears
    // first, as ReadQueueUnderKey does.
    ReadOldEntries(list);
}

JsonObject* TrackQueue::ToJson()
{
    JsonList* list = JsonList::New();
    for (TrackQueueEntry* entry : *Entries)
    {
        // Null entries are dropped, so three entries with a null in the middle are written as two
        // and the last one moves to index 1.
        if (!entry)
            continue;
        JsonObject* item = JsonObject::New();
        item->Add(EntryKeyKey(), (entry->Key ? entry->Key : PieceKey::New())->ToJson());
        item->Add(VariantKey(), entry->VariantName ? entry->VariantName : NoVariantText());
        // Written as a number because ReadPlacement reads an integer.
        item->Add(PlacementKey(), zelkor::Box(static_cast<int32_t>(entry->Placement)));
        list->Add(item);
    }
    JsonObject* dictionary = JsonObject::New();
    dictionary->Add(EntriesKey(), list);
    dictionary->Add(FlagKey(), zelkor::Box(Flag));
    return dictionary;
}

bool TrackQueue::ReadQueueUnderKey(JsonObject* json, TrackQueue*& queue)
{
    if (!json)
        return false;
    System::Object* value = nullptr;
    if (!json->TryGetValue(QueueKey(), value))
        return false;
    if (auto* dictionary = zelkor::As<JsonObject>(value))
    {
        // The queue is made only once the value has a usable type; otherwise the caller's pointer
        // stays as it was.
        if (!queue)
            queue = zelkor::New<TrackQueue>();
        return queue->FromJson(dictionary);
    }
    if (auto* list = zelkor::As<JsonList>(value))
    {
        if (!queue)
            queue = zelkor::New<TrackQueue>();
        // FromJson clears by itself but FromOldList appends, so this branch has to clear. A bare
        // list carries no flag, and an existing queue keeps its own.
        queue->Clear();
        queue->FromOldList(list);
        return true;
    }
    return false;
}

} // namespace Quenmoor
