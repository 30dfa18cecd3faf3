/*
 * Registers the character record and its fields with the script runtime and gives a new record its
 * starting state; the selected record is one shared static that starts as null.
 */
#include "Game/Data/Catalogue/CharacterRecord.h"

#include "Platform/ScriptRuntime/Core/Registration.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Transform.h"
#include "ScriptingAPI/Graphics/Material.h"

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

namespace Quenmoor
{

CharacterRecord* CharacterRecord::selected = nullptr;

void CharacterRecord::Ctor()
{
    Object::Ctor();
    id = -1;
    // The record gets its own empty list, so it can be walked before an animation is added.
    animations = AnimationEntry::List::New();
    level = 0;
    secondVoiceSet = false;
}

} // namespace Quenmoor
