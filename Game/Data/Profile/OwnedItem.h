#pragma once
// OwnedItem: the profile's record of one owned item: the item, its chosen
// variant and perk, and the set entry worn at each attach point. The same
// record keeps a power-up's use count and upgrade (count, level and its
// text, the upgrade's mode and amount), saved after the record's own keys.
#include "Game/Content/Sets/SetEntry.h"
#include "Game/Services/Core/Json.h"

#include "Platform/ScriptRuntime/Core/EngineObject.h"
#include "Platform/ScriptRuntime/System/Collections/Dictionary.h"
#include "Platform/ScriptRuntime/System/Collections/List.h"
#include "Platform/ScriptRuntime/System/String.h"

namespace Quenmoor
{

class CatalogueObject;
class SaveDictionarySink;
class SaveTextSink;

class OwnedItem final : public System::Object, public Dravik::IJsonSerializable
{
    ZELKOR_CLASS(OwnedItem, System::Object)

    using SlotMap = System::Collections::Generic::Dictionary<int32_t, int32_t>;

    void Ctor();
    void Ctor(Dravik::JsonObject* dictionary);
    // Starts from the defaults; a missing key keeps its default. The item and
    // choices are read unless a "version" below 1 says the record is older
    // (a record without "version" is the earlier form, item under "id"); an unknown attach point
    // or a "slots" that is no dictionary is logged and skipped, a pair of
    // -1 is not kept.
    bool FromDictionary(Dravik::JsonObject* dictionary) override;
    // "version" (1), "itemId", "variantId", "perkId", "slots" (the pairs
    // whose index is not -1, under the attach point's name; left out when
    // there is none), then "count", "level", "levelText", "upgradeMode" and
    // "upgradeAmount", each only when it differs from its default.
    Dravik::JsonObject* ToDictionary() override;
    // The same members written into a profile's dictionary or save text.
    void WriteTo(SaveDictionarySink& out);
    void WriteTo(SaveTextSink& out);

    // The live catalogue object of the item (logging null slots of the
    // list); null when there is none.
    CatalogueObject* GetCatalogObject();
    // The entry worn at the point as the prefab set manager resolves it for
    // the item; null when the point has none.
    SetEntry* GetSetEntryForSlot(AttachPoint point);
    // -1 (SetEntry::GetSlotDefault) when the point has no entry.
    int32_t GetSlotEntryIndex(AttachPoint point);
    void SetSlotEntry(AttachPoint point, int32_t index);
    // The point keeps its pair, at -1.
    void ClearSlotEntry(AttachPoint point);
    // Variant 0 and the default perk.
    void ResetChoices();

    // Records are the same item when their ids are.
    bool Equals(System::Object* other) override;
    int32_t GetHashCode() override { return itemId; }

    static System::String* unknownAttachPointMessage() { return ZSTR("An owned item names no attach point {0}"); }
    static System::String* slotsNotDictionaryMessage() { return ZSTR("An owned item's slots are not a dictionary"); }
    static System::String* catalogueLogTag() { return ZSTR("Catalogue"); }
    static System::String* nullCatalogueObjectMessage() { return ZSTR("The catalogue list holds a null object"); }

    // Never read back.
    int32_t version;
    int32_t itemId;
    int32_t variantId;
    // -1: none chosen.
    int32_t perkId;
    // Attach point number to set entry index (-1: nothing worn there).
    SlotMap* slotEntries;

    // A power-up's uses and its upgrade (mode 0 raises by a fraction, 1
    // replaces, 2 adds; -1 none); the level is shown as its text when it
    // has one.
    int32_t count;
    int32_t level;
    System::String* levelText;
    int32_t upgradeMode;
    double upgradeAmount;

    // ---- stand-in: the entry the reward equip takes the second part from ----
    SetEntry* GetCurrentSetEntry() { return currentSetEntry; }
    SetEntry* currentSetEntry;

private:
    void SetDefaults();
};

struct ListUtil
{
    // Every entry index of the record's slots, -1 included, in the
    // dictionary's order; empty for null.
    static System::Collections::Generic::List<int32_t>* ToIntList(OwnedItem* record);
};

} // namespace Quenmoor
