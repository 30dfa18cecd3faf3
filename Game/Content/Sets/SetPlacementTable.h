#pragma once
// SetPlacementTable: the game-wide placements of set entries, keyed by
// placement-set id and then by character id. Read from the text asset
// "PlacementTable" and patched by downloaded override lines, so after
// ReloadWithOverrides the table is the asset plus the current lines. One
// instance per process, made on first use; everything runs on the main
// thread.
#include "Game/Content/Sets/SetEntry.h"

#include "Platform/ScriptRuntime/System/Collections/Dictionary.h"

namespace OrvexEngine
{
class TextAsset;
}

namespace Quenmoor
{

// The character ids of one placement list, side by side, so a look-up that
// finds its character scans 4-byte keys instead of loading every placement.
// It answers only for the list, version and count it was read at, and a hit
// is confirmed on the placement itself; a miss scans the placements.
class SetPlacementKeys final : public System::Object
{
    ZELKOR_CLASS(SetPlacementKeys, System::Object)

    void Ctor();

    SetEntry::PlacementList* list;
    System::Array<int32_t>* ids;
    int32_t version;
    int32_t count;
};

class SetPlacementTable final : public System::Object, public Dravik::IJsonSerializable
{
    ZELKOR_CLASS(SetPlacementTable, System::Object)

    using String = System::String;
    using PlacementList = SetEntry::PlacementList;
    using PlacementMap = System::Collections::Generic::Dictionary<int32_t, PlacementList*>;
    using LineList = System::Collections::Generic::List<String*>;
    using IdList = System::Collections::Generic::List<int32_t>;

    void Ctor();

    static SetPlacementTable* Instance();
    static bool get_ReplaceOnLoad() { return s_ReplaceOnLoad; }
    static void set_ReplaceOnLoad(bool value) { s_ReplaceOnLoad = value; }

    // Whether the first placement of the character has a scale other than 0.
    static bool Matches(int32_t setId, int32_t characterId);
    // Set -1: the default placement; else the first of the character, or null.
    static SetPlacement* Find(int32_t setId, int32_t characterId);
    // Updates the character's first placement in place, else appends.
    static void Upsert(int32_t setId, SetPlacement* placement);
    static IdList* GetSortedSetIds();
    static PlacementList* GetPlacements(int32_t setId);
    static void SetPlacements(int32_t setId, PlacementList* list);
    static void AddOverride(String* line);
    static void ClearOverrides();
    // False without the asset or for a text that is no table object.
    static bool Reload();
    static bool ReloadWithOverrides();
    // Every line that is well formed, meets its requirement and names a
    // known kind is applied; always true.
    static bool ApplyOverrides();
    static bool ApplySetDocument(String* json) { return ApplyDocument(json, false); }
    static bool ApplyCharacterDocument(String* json) { return ApplyDocument(json, true); }
    static bool ApplyDocument(String* json, bool perCharacter);

    static String* AssetName();
    static String* GetSourceFilePath();
    static OrvexEngine::TextAsset* LoadAsset();
    static OrvexEngine::TextAsset* LoadTextAsset(String* name);

    // False when any key, value or element was skipped; never stops early.
    bool FromDictionary(Dravik::JsonObject* dictionary) override;
    // Set ids ascending; neither the default placement nor the lines.
    Dravik::JsonObject* ToDictionary() override;

    // The kind of an override line's field: up to '#', else up to ':'.
    static String* KindOf(String* field);

    static String* tableTag();
    static String* setPlacementsKind();
    static String* characterPlacementsKind();
    static String* targetKey();
    static String* placementsKey();
    static String* dataRootFolder();
    static String* tableFolder();
    static String* tableExtension();

    static constexpr int32_t kOverrideFieldCount = 5;
    static constexpr int32_t kKindField = 1;
    static constexpr int32_t kRequirementField = 2;
    static constexpr int32_t kDocumentField = 4;

    static void ResetForTests();

    PlacementMap* placementsBySet;
    SetPlacement* defaultPlacement;
    LineList* overrideLines;

private:
    SetPlacement* FindIn(int32_t setId, int32_t characterId);
    // The first placement of the character in list (null for none), through
    // the list's key index.
    SetPlacement* FirstOf(PlacementList* list, int32_t characterId, SetPlacementKeys* keys);
    SetPlacementKeys* KeysFor(int32_t setId, PlacementList* list);
    void UpsertIn(int32_t setId, SetPlacement* placement);
    bool ReadAsset(OrvexEngine::TextAsset* asset);

    // Each set's key index, and the last one used (look-ups come in runs
    // over one set), made on demand.
    System::Collections::Generic::Dictionary<int32_t, SetPlacementKeys*>* keysBySet;
    SetPlacementKeys* lastKeys;

    static SetPlacementTable* s_Instance;
    static bool s_ReplaceOnLoad;
};

} // namespace Quenmoor
