/*
 * Registers four types with the script runtime and answers lookups about what a character wears.
 * Matches tells whether an entry fits a character id and Resolve finds how the item sits on that
 * character; the two read separate lists, so an entry can fit and still have no placement. The
 * selected character and the equipped set are shared statics that start as null.
 */
#include "Game/Seams/CharacterSupport.h"

#include "Platform/ScriptRuntime/Core/Registration.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Transform.h"
#include "ScriptingAPI/Graphics/Material.h"

#include <string>

ZELKOR_REGISTER_CLASS(Quenmoor::CharacterRecord, "", "CharacterRecord", "Game")
{
    using Quenmoor::CharacterRecord;
    b.Sealed();
    ZELKOR_FIELD(id, Public);
    ZELKOR_FIELD(modelPrefab, Public);
    ZELKOR_FIELD(defaultMaterial, Public);
    ZELKOR_FIELD(alternateMaterial, Public);
    ZELKOR_FIELD(preferredMaterial, Public);
    ZELKOR_FIELD(animations, Public);
    ZELKOR_FIELD(level, Public);
    ZELKOR_FIELD(secondVoiceSet, Public);
    ZELKOR_STATIC_FIELD(selected, Public);
}

ZELKOR_REGISTER_CLASS(Quenmoor::ItemPlacement, "", "ItemPlacement", "Game")
{
    using Quenmoor::ItemPlacement;
    b.Sealed();
    ZELKOR_FIELD(characterId, Public);
    ZELKOR_FIELD(scale, Public);
    ZELKOR_FIELD(position, Public);
    ZELKOR_FIELD(eulerAngles, Public);
}

ZELKOR_REGISTER_CLASS(Quenmoor::SetEntry, "", "SetEntry", "Game")
{
    using Quenmoor::SetEntry;
    b.Sealed();
    ZELKOR_FIELD(slot, Public);
    ZELKOR_FIELD(slotDefault, Public);
    ZELKOR_FIELD(hidden, Public);
    ZELKOR_FIELD(prefab, Public);
    ZELKOR_FIELD(itemRecord, Public);
    ZELKOR_FIELD(characters, Public);
    ZELKOR_FIELD(placements, Public);
    ZELKOR_STATIC_FIELD(equipped, Public);
    ZELKOR_METHOD(GetSlotDefault);
    ZELKOR_METHOD(Matches);
    ZELKOR_METHOD(Resolve);
}

ZELKOR_REGISTER_CLASS(Quenmoor::AttachmentPointNames, "", "AttachmentPointNames", "Game")
{
    using Quenmoor::AttachmentPointNames;
    b.Sealed();
    ZELKOR_METHOD(Get);
}

namespace Quenmoor
{

CharacterRecord* CharacterRecord::selected = nullptr;
System::Array<SetEntry*>* SetEntry::equipped = nullptr;

void CharacterRecord::Ctor()
{
    Object::Ctor();
    // Set to -1 so that an unfilled record can't be mistaken for one whose id is 0.
    id = -1;
    animations = AnimationTable::EntryList::New();
    level = 0;
    secondVoiceSet = false;
}

void ItemPlacement::Ctor()
{
    Object::Ctor();
    // Without this an unfilled placement would keep a scale of 0 and shrink the item to a point.
    scale = 1.0f;
}

void SetEntry::Ctor()
{
    Object::Ctor();
    // Both lists must exist from the start, since Matches and Resolve use them without a null
    // check.
    characters = System::Collections::Generic::List<int32_t>::New();
    placements = System::Collections::Generic::List<ItemPlacement*>::New();
}

bool SetEntry::Matches(int32_t characterId)
{
    // An empty list means no restriction. With 3 and 5 listed, 5 fits and 4 does not.
    return characters->get_Count() == 0 || characters->Contains(characterId);
}

ItemPlacement* SetEntry::Resolve(int32_t characterId)
{
    // The first placement with the id wins, so a later duplicate is ignored; null elements are
    // skipped.
    for (ItemPlacement* placement : *placements)
        if (placement && placement->characterId == characterId)
            return placement;
    return nullptr;
}

System::String* AttachmentPointNames::Get(int32_t index)
{
    switch (index)
    {
    case 0:
        return ZSTR("AttachHead");
    case 1:
        return ZSTR("AttachBack");
    case 2:
        return ZSTR("AttachHand");
    case 3:
        return ZSTR("AttachFeet");
    default:
        // Anything outside 0 to 3, negatives included, gives null, so callers must check the
        // result.
        return nullptr;
    }
}

} // namespace Quenmoor
