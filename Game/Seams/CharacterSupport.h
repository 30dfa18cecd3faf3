#pragma once
// Stand-ins for what the chaser and the runner's model use of neighbouring
// work until it is built: of the catalogue, a character's record with its model, materials and
// animation table, and the selected one; of the content, an item set's
// entries with their placements per character, the local player's equipped
// set and the names of the model's four attachment points. Journal:
// SettingsJournal().
#include "Game/Runner/AnimationTable.h"
#include "Game/Seams/SettingsInputAndHelpers.h"

#include "Platform/ScriptRuntime/Core/EngineObject.h"
#include "Platform/ScriptRuntime/System/Array.h"
#include "ScriptingAPI/Core/Behaviour.h"
#include "ScriptingAPI/Math/Vector3.h"

namespace OrvexEngine
{
class Material;
} // namespace OrvexEngine

namespace Quenmoor
{

// A character's catalogue record: the component whose game object is its
// model, its three materials and its animation table; its level and whether
// it speaks with the second voice set.
class CharacterRecord final : public System::Object
{
    ZELKOR_CLASS(CharacterRecord, System::Object)

    void Ctor();

    int32_t id;
    zelkor::EngineRef<OrvexEngine::Component> modelPrefab;
    zelkor::EngineRef<OrvexEngine::Material> defaultMaterial;
    zelkor::EngineRef<OrvexEngine::Material> alternateMaterial;
    zelkor::EngineRef<OrvexEngine::Material> preferredMaterial;
    AnimationTable::EntryList* animations;
    int32_t level;
    bool secondVoiceSet;

    // The local player's selected character.
    static CharacterRecord* selected;
    static void ResetForTests() { selected = nullptr; }
};

// Where an item sits on one character: a uniform scale, a local position
// and local Euler angles.
class ItemPlacement final : public System::Object
{
    ZELKOR_CLASS(ItemPlacement, System::Object)

    void Ctor();

    int32_t characterId;
    float scale;
    OrvexEngine::Vector3 position;
    OrvexEngine::Vector3 eulerAngles;
};

// An entry of an item set: the item worn in one of the four slots.
class SetEntry final : public System::Object
{
    ZELKOR_CLASS(SetEntry, System::Object)

    void Ctor();
    // Whether the entry is its slot's default (nothing to attach).
    bool GetSlotDefault() { return slotDefault; }
    // Whether it fits the character (no list: every one).
    bool Matches(int32_t characterId);
    // The placement for the character, null when it has none.
    ItemPlacement* Resolve(int32_t characterId);

    int32_t slot;
    bool slotDefault;
    bool hidden;
    zelkor::EngineRef<OrvexEngine::GameObject> prefab;
    System::Object* itemRecord;
    System::Collections::Generic::List<int32_t>* characters;
    System::Collections::Generic::List<ItemPlacement*>* placements;

    static constexpr int32_t kSlots = 4;
    // The local player's equipped set, by slot (null entries allowed).
    static System::Array<SetEntry*>* equipped;
    static void ResetForTests() { equipped = nullptr; }
};

// The names of the model's four attachment points, by index.
class AttachmentPointNames final : public System::Object
{
    ZELKOR_CLASS(AttachmentPointNames, System::Object)

    static System::String* Get(int32_t index);
};

} // namespace Quenmoor
