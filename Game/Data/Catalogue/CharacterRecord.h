#pragma once
// Stand-ins for what the chaser and the runner's model use of neighbouring
// work until it is built: of the catalogue, a character's record with its
// model, materials and animation table, and the selected one. Journal:
// SettingsJournal().
#include "Game/Content/Sets/SetEntry.h"
#include "Game/Data/Catalogue/AnimationEntry.h"
#include "Game/Settings/Support/ComponentBase.h"

#include "Platform/ScriptRuntime/Core/EngineObject.h"
#include "Platform/ScriptRuntime/System/Array.h"
#include "ScriptingAPI/Core/Behaviour.h"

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
    AnimationEntry::List* animations;
    int32_t level;
    bool secondVoiceSet;

    // The local player's selected character.
    static CharacterRecord* selected;
    static void ResetForTests() { selected = nullptr; }
};

} // namespace Quenmoor
