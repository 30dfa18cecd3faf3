#pragma once
// The runner's model from the selected character's record: the model under
// the body, its animation and renderers, the anchors and attachment points,
// the player's items on them (one renderer group each: its renderers,
// object, store record and own animation), the animation tables and clip
// states, and tearing these down. A missing record, animation table or
// mixing bone is logged under the runner's tag and the set-up goes on.
#include "Game/Runner/AnimationTable.h"

#include "Platform/ScriptRuntime/Core/EngineObject.h"
#include "Platform/ScriptRuntime/System/Array.h"

namespace OrvexEngine
{
class Animation;
class GameObject;
class Renderer;
} // namespace OrvexEngine

namespace Quenmoor
{

class CharacterRecord;
class RunnerController;

class RendererGroup final : public System::Object
{
    ZELKOR_CLASS(RendererGroup, System::Object)

    static RendererGroup* New(System::Array<OrvexEngine::Renderer*>* renderers, OrvexEngine::GameObject* owner,
                              System::Object* record, OrvexEngine::Animation* animation);

    System::Array<OrvexEngine::Renderer*>* renderers;
    zelkor::EngineRef<OrvexEngine::GameObject> gameObject;
    System::Object* itemRecord;
    zelkor::EngineRef<OrvexEngine::Animation> animation;
};

class RunnerModelSetup final : public System::Object
{
    ZELKOR_CLASS(RunnerModelSetup, System::Object)

    static constexpr int32_t kAttachmentPoints = 4;
    static constexpr int32_t kPropMountPoint = 3;
    static constexpr int32_t kSlotRun = 0;
    static constexpr int32_t kSlotCheer = 16;

    static System::String* AnchorName(int32_t index);
    static System::String* MixingBoneName(int32_t index);

    // The default table from the runner's table component (logged when it
    // has none); the jump variants.
    static void FindAnimationTable(RunnerController* runner);
    static void SetCharacter(RunnerController* runner, CharacterRecord* record);
    // The runner's own model step: the model of a record given before the
    // runner started.
    static void SetUpModel(RunnerController* runner);
    static void AttachItems(RunnerController* runner);
    static void DestroyItemObjects(RunnerController* runner);
    static void DestroyRideProps(RunnerController* runner);
    static void SetupAnimationStates(RunnerController* runner);
    // A table of every slot: the zone's entry where it has one, else the
    // default's; a blended ride zone (type 3 or 4) initialises the blender
    // with it.
    static AnimationTable* AddRideAnimations(RunnerController* runner, int32_t zoneId,
                                             AnimationTable::EntryList* entries);
    static bool HasRideAnimations(RunnerController* runner, int32_t zoneId);
    static void ApplyMaterials(RunnerController* runner, bool alternate);
    static void ShowRenderers(RunnerController* runner, bool visible);
};

} // namespace Quenmoor
