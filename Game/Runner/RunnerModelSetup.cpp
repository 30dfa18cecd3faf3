// The runner's model from its character record, and what the chaser and the
// rides ask of it.
#include "Game/Runner/RunnerModelSetup.h"

#include "Game/Data/Catalogue/CharacterRecord.h"
#include "Game/Data/Manager/GameDataManager.h"
#include "Game/Data/Profile/OwnedItem.h"
#include "Game/Data/Save/PlayerProfile.h"
#include "Game/Runner/RideProp.h"
#include "Game/Runner/RunnerController.h"
#include "Game/Services/Core/DravikLog.h"
#include "Game/Services/Core/GameObjectUtil.h"
#include "Game/Settings/Characters/CharacterRig.h"
#include "Game/Settings/Quality/DeviceSettings.h"
#include "Game/Settings/Quality/QualityMaterialSwitcher.h"
#include "Game/Track/TrackManager.h"
#include "Game/Track/ZoneRecord.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/System/Collections/Dictionary.h"
#include "ScriptingAPI/Animation/Animation.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Transform.h"
#include "ScriptingAPI/Graphics/Renderer.h"

#include <cmath>

ZELKOR_REGISTER_CLASS(Quenmoor::RendererGroup, "", "RendererGroup", "Game")
{
    using Quenmoor::RendererGroup;
    b.Sealed();
    ZELKOR_FIELD(renderers, Public);
    ZELKOR_FIELD(gameObject, Public);
    ZELKOR_FIELD(itemRecord, Public);
    ZELKOR_FIELD(animation, Public);
}

ZELKOR_REGISTER_CLASS(Quenmoor::RunnerModelSetup, "", "RunnerModelSetup", "Game")
{
    using Quenmoor::RunnerModelSetup;
    b.Sealed();
    ZELKOR_METHOD(FindAnimationTable);
    ZELKOR_METHOD(SetCharacter);
    ZELKOR_METHOD(AttachItems);
    ZELKOR_METHOD(DestroyItemObjects);
    ZELKOR_METHOD(DestroyRideProps);
    ZELKOR_METHOD(SetupAnimationStates);
    ZELKOR_METHOD(AddRideAnimations);
    ZELKOR_METHOD(HasRideAnimations);
    ZELKOR_METHOD(ApplyMaterials);
    ZELKOR_METHOD(ShowRenderers);
}

namespace Quenmoor
{

namespace
{

using OrvexEngine::Animation;
using OrvexEngine::AnimationState;
using OrvexEngine::GameObject;
using OrvexEngine::Transform;
using OrvexEngine::Vector3;

// The slot AttachBodyTo plays when the body is hung on another parent.
constexpr int32_t kSlotCaught = 8;
constexpr float kRunFade = 0.1f;
// The two ride types whose zones have their animation table handed to the runner's blender in
// AddRideAnimations.
constexpr int32_t kBlendedRideA = 3;
constexpr int32_t kBlendedRideB = 4;

// Goes through an EngineRef so that the life of the engine object is tested, not just whether the
// pointer is null.
template <class T> bool Alive(T* object)
{
    return zelkor::EngineRef<T>(object).IsAlive();
}

// Logs and returns; the callers carry on without the missing part. The name can be null, as when
// DefaultClip finds no entry for the slot.
void LogMissing(const char* what, System::String* name)
{
    Dravik::DravikLog::LogError(RunnerController::LogTag(), ZSTR("Character set-up: no {0} {1}"),
                                System::String::New(what), name);
}

// Gives null for a missing name, a dead root or no match, and logs nothing, so a caller for whom
// the part is required has to report it.
Transform* FindUnder(GameObject* root, System::String* name)
{
    if (!name || !Alive(root))
        return nullptr;
    GameObject* found = Dravik::GameObjectUtil::FindChildRecursive(name, root);
    return found ? found->get_transform() : nullptr;
}

// The first animation in the active children of root that has the clip.
Animation* AnimationWith(GameObject* root, System::String* clip)
{
    if (!AnimationEntry::HasName(clip) || !Alive(root))
        return nullptr;
    auto* animations = root->GetComponentsInChildren<Animation>(false);
    for (int32_t i = 0; animations && i < animations->get_Length(); ++i)
        if ((*animations)[i]->GetClip(clip))
            return (*animations)[i];
    return nullptr;
}

// Looks in the default table and not in animationNames, so which clip identifies a model's
// animation does not depend on the table in use. Items have a clip name of their own in the same
// entry.
System::String* DefaultClip(RunnerController* runner, int32_t slot, bool item)
{
    AnimationEntry* entry = runner->defaultAnimationNames ? runner->defaultAnimationNames->GetEntry(slot) : nullptr;
    if (!entry)
        return nullptr;
    return item ? entry->itemClipName : entry->clipName;
}

// The model's rig. A model without one (a bundle made before it) gets a
// plain one, so it still attaches, tints and leans (about its root). A rig
// on a model instantiated inactive has not woken: it is woken here.
CharacterRig* RigOf(GameObject* model)
{
    zelkor::EngineRef<CharacterRig> rig(model->GetComponent<CharacterRig>());
    if (!rig)
    {
        LogMissing("rig on the model", model->get_name());
        rig = model->AddComponent<CharacterRig>();
    }
    // Covers a rig just added above as well as one found on the model; an unset model field is the
    // sign that Awake has not run.
    if (!rig->model)
        rig->Awake();
    return rig.Get();
}

// The list holds plain objects, so entries that are not a RendererGroup are passed over. The
// visitor must not add or remove groups, since the list is being enumerated; DestroyItemObjects
// clears it only after the walk.
template <class F> void ForEachGroup(RunnerController* runner, F&& visit)
{
    for (System::Object* item : *runner->rendererGroups)
        if (auto* group = zelkor::As<RendererGroup>(item))
            visit(group);
}

} // namespace

// Makes the record of one worn item. The renderer array is the one taken when the item was
// attached, so renderers added later are not in it, and the animation is null when the item has
// none with the run clip.
RendererGroup* RendererGroup::New(System::Array<OrvexEngine::Renderer*>* renderers, OrvexEngine::GameObject* owner,
                                  System::Object* record, OrvexEngine::Animation* animation)
{
    auto* group = zelkor::New<RendererGroup>();
    group->renderers = renderers;
    group->gameObject = owner;
    group->itemRecord = record;
    group->animation = animation;
    return group;
}

System::String* RunnerModelSetup::AnchorName(int32_t index)
{
    return index == 0 ? ZSTR("AnchorFront") : ZSTR("AnchorBack");
}

System::String* RunnerModelSetup::MixingBoneName(int32_t index)
{
    switch (index)
    {
    case 0:
        return ZSTR("Spine");
    case 1:
        return ZSTR("ArmLeft");
    default:
        return ZSTR("ArmRight");
    }
}

// Has to run before SetCharacter, which finds the model's animation by the run clip named in this
// table. Without a source the table fields stay as they were, but the jump slots are still filled.
void RunnerModelSetup::FindAnimationTable(RunnerController* runner)
{
    if (auto* source = runner->GetComponent<AnimationTableSource>())
    {
        runner->defaultAnimationNames = source->MakeTable();
        runner->animationNames = runner->defaultAnimationNames;
    }
    else
        Dravik::DravikLog::LogError(RunnerController::LogTag(), ZSTR("Character set-up: no animation table"));
    runner->jumpSlots->Clear();
    for (int32_t slot : {1, 13, 14})
        runner->jumpSlots->Add(slot);
}

// Does nothing once a model exists, so it can be called repeatedly. If SetCharacter failed to make
// one, the next call tries again.
void RunnerModelSetup::SetUpModel(RunnerController* runner)
{
    if (auto* record = zelkor::As<CharacterRecord>(runner->characterRecord); record && !runner->model)
        SetCharacter(runner, record);
}

// Replaces the runner's model and rebuilds everything taken from it. A null record leaves the
// present model in place, while a record without a prefab is reported only after the old model is
// gone, so the runner is then left without one.
void RunnerModelSetup::SetCharacter(RunnerController* runner, CharacterRecord* record)
{
    if (!record)
    {
        Dravik::DravikLog::LogError(RunnerController::LogTag(), ZSTR("Character set-up: no character record"));
        return;
    }
    runner->characterRecord = record;
    if (GameObject* old = runner->model.Get())
    {
        // These references point into the old model, so they are dropped along with it. Otherwise
        // a return further down, for want of a new model, would leave them pointing at destroyed
        // parts.
        runner->anchorA = nullptr;
        runner->anchorB = nullptr;
        runner->propMount = nullptr;
        runner->modelTransform = nullptr;
        runner->mainRenderer = nullptr;
        runner->cheerState = nullptr;
        if (CharacterRig* oldRig = runner->characterRig.Get())
            oldRig->SetVisible(false);
        OrvexEngine::Object::Destroy(old, 0.0f);
        runner->model = nullptr;
        runner->characterAnimation = nullptr;
        runner->characterRig = nullptr;
        runner->rideProp = nullptr;
        // The list is cleared without destroying its items one by one: AttachItems parented them
        // under the old model's attach points, so they go with that model.
        runner->rendererGroups->Clear();
    }
    OrvexEngine::Component* prefab = record->modelPrefab.Get();
    if (!prefab)
    {
        LogMissing("model of character", System::String::New(std::to_string(record->id)));
        return;
    }
    auto* model =
        zelkor::As<GameObject>(OrvexEngine::Object::Instantiate<OrvexEngine::Object>(prefab->get_gameObject()));
    if (!model)
        return;
    runner->model = model;
    runner->modelTransform = model->get_transform();
    CharacterRig* rig = RigOf(model);
    runner->characterRig = rig;
    rig->AttachTo(runner->characterTransform.Get());

    // The animation that has the run clip counts as the character's own, and the body renderer is
    // the one found from it. Without it the model still attaches, but no run clip is started at
    // the end.
    runner->characterAnimation = AnimationWith(model, DefaultClip(runner, kSlotRun, false));
    if (Animation* animation = runner->characterAnimation.Get())
        runner->mainRenderer = animation->GetComponentInChildren<OrvexEngine::Renderer>();
    else
        LogMissing("animation with clip", DefaultClip(runner, kSlotRun, false));

    DestroyRideProps(runner);
    runner->anchorA = FindUnder(model, AnchorName(0));
    runner->anchorB = FindUnder(model, AnchorName(1));
    runner->attachments->Clear();
    for (int32_t index = 0; index < kAttachmentPoints; ++index)
        if (Transform* point = FindUnder(model, SetEntry::GetAttachPointNameOrEmpty(static_cast<AttachPoint>(index))))
        {
            runner->attachments->set_Item(index, point);
            if (index == kPropMountPoint)
                runner->propMount = point;
        }

    rig->SetVisible(true);
    // The steps from here on depend on their order: the items need the attach points found above,
    // the animation states need the items' groups, and the materials need both the body renderer
    // and those groups.
    AttachItems(runner);
    runner->SetUpModel();
    SetupAnimationStates(runner);

    ApplyMaterials(runner, false);
    runner->RestoreModel();
    if (runner->characterAnimation)
        RunnerAnimationRequests::PlayDefaultSlot(runner, kSlotRun, false, true, kRunFade);
}

// Dresses the model in the local player's selected item; without a profile or a selection the
// model stays bare. It adds to rendererGroups without clearing it, so earlier items must be gone
// first or they would be worn twice.
void RunnerModelSetup::AttachItems(RunnerController* runner)
{
    auto* record = zelkor::As<CharacterRecord>(runner->characterRecord);
    PlayerProfile* profile = GameDataManager::GetLocalProfile();
    OwnedItem* worn = profile ? profile->GetSelectedItem() : nullptr;
    if (!record || !worn)
        return;
    for (int32_t slot = 0; slot < SetEntry::kAttachPointCount; ++slot)
    {
        SetEntry* entry = worn->GetSetEntryForSlot(static_cast<AttachPoint>(slot));
        zelkor::EngineRef<Transform> point;
        // An entry is worn only if it is shown, is not the slot's default, fits this character and
        // has a model, and if the character has a live attach point for it. The point is looked up
        // by the entry's own attachPoint, not by the loop's slot.
        if (!entry || entry->placementSetId == SetEntry::GetSlotDefault() || entry->hidden ||
            !entry->Matches(record->id) || !entry->model ||
            !runner->attachments->TryGetValue(static_cast<int32_t>(entry->attachPoint), point) || !point)
            continue;
        auto* item = zelkor::As<GameObject>(
            OrvexEngine::Object::Instantiate<OrvexEngine::Object>(entry->model->get_gameObject()));
        if (!item)
            continue;
        // Must come before the searches below: both the animation and the renderers are looked for
        // among active children only, and an inactive item would yield neither.
        item->SetActive(true);
        Animation* animation = AnimationWith(item, DefaultClip(runner, kSlotRun, true));
        Transform* placed = item->get_transform();
        placed->SetParent(point.Get(), false);
        placed->set_localPosition(Vector3(0, 0, 0));
        placed->set_localRotation(OrvexEngine::Quaternion::get_identity());
        // Without a placement the item stays at the origin of its attach point and keeps its
        // prefab's scale. With one, a scale of 0.8 is applied on all three axes, while 0 or NaN
        // becomes 1.
        if (SetPlacement* placement = entry->Resolve(record->id, false))
        {
            // A scale of 0 or off the numbers would hide or break the item.
            const float scale = std::isfinite(placement->scale) && placement->scale != 0.0f ? placement->scale : 1.0f;
            placed->set_localScale(Vector3(scale, scale, scale));
            placed->set_localPosition(placement->position);
            placed->set_localEulerAngles(placement->rotation);
        }
        runner->rendererGroups->Add(
            RendererGroup::New(item->GetComponentsInChildren<OrvexEngine::Renderer>(false), item, entry, animation));
    }
}

void RunnerModelSetup::DestroyItemObjects(RunnerController* runner)
{
    ForEachGroup(runner,
                 [](RendererGroup* group)
                 {
                     if (GameObject* item = group->gameObject.Get())
                         OrvexEngine::Object::Destroy(item, 0.0f);
                 });
    runner->rendererGroups->Clear();
}

// Destroys the props at once, then empties the dictionary after the walk so that it does not
// change while being enumerated. rideProp is cleared too, so it cannot go on naming a destroyed
// prop.
void RunnerModelSetup::DestroyRideProps(RunnerController* runner)
{
    if (!runner->rideProps)
        return;
    for (const auto& pair : *runner->rideProps)
        if (RideProp* prop = pair.Value.Get())
            OrvexEngine::Object::DestroyImmediate(prop->get_gameObject(), false);
    runner->rideProps->Clear();
    runner->rideProp = nullptr;
}

// Rebuilds the runner's state lists from the present model and items, so it has to run after
// AttachItems and again whenever either changes. The cheer state is null when there is no
// animation or no cheer clip name.
void RunnerModelSetup::SetupAnimationStates(RunnerController* runner)
{
    Animation* animation = runner->characterAnimation.Get();
    runner->cheerState = nullptr;
    System::String* cheer = runner->animationNames ? runner->animationNames->ClipName(kSlotCheer) : nullptr;
    if (animation && AnimationEntry::HasName(cheer))
        runner->cheerState = animation->get_Item(cheer);
    runner->loopStates->Clear();
    ForEachGroup(runner,
                 [&](RendererGroup* group)
                 {
                     Animation* items = group->animation.Get();
                     if (!items)
                         return;
                     // The item plays the character's clips on its upper body.
                     for (int32_t i = 0; animation && i < animation->GetStateCount(); ++i)
                     {
                         AnimationState* state = animation->GetStateAtIndex(i);
                         // Only clips the item lacks are copied, under the character's state
                         // names. An item with run and jump, on a character with run, jump and
                         // slide, gains just slide and keeps its own two.
                         if (OrvexEngine::TrackedReference::IsAlive(state) && !items->GetClip(state->get_name()))
                             items->AddClip(state->get_clip(), state->get_name());
                     }
                     for (int32_t bone = 0; bone < 3; ++bone)
                     {
                         // The bone is looked for in the item's own hierarchy, not the
                         // character's. A missing one is logged and the others are still applied.
                         Transform* mix = FindUnder(group->gameObject.Get(), MixingBoneName(bone));
                         if (!mix)
                         {
                             LogMissing("mixing bone", MixingBoneName(bone));
                             continue;
                         }
                         // Comes after the copying above, so the copied clips are limited to these
                         // bones as well as the item's own.
                         for (int32_t i = 0; i < items->GetStateCount(); ++i)
                             items->GetStateAtIndex(i)->AddMixingTransform(mix);
                     }
                     // loopStates takes the items' states, copied ones included; the character's
                     // own go into allStates through CollectAllStates.
                     for (int32_t i = 0; i < items->GetStateCount(); ++i)
                         runner->loopStates->Add(items->GetStateAtIndex(i));
                 });
    runner->CollectAllStates();
}

// Builds a zone's table slot by slot: the ride's own entry first, else the default one, and no
// entry where neither has it. If the ride brings only slot 2, slot 2 is the ride's and the other
// slots are the defaults. Entries are shared with the default table and not copied, so changing
// one changes it in both.
AnimationTable* RunnerModelSetup::AddRideAnimations(RunnerController* runner, int32_t zoneId,
                                                    AnimationTable::EntryList* entries)
{
    AnimationTable* own = AnimationTable::FromEntries(entries);
    auto* table = zelkor::New<AnimationTable>();
    for (int32_t slot = 0; slot < AnimationTable::kSlotCount; ++slot)
    {
        AnimationEntry* entry = own->GetEntry(slot);
        if (!entry && runner->defaultAnimationNames)
            entry = runner->defaultAnimationNames->GetEntry(slot);
        if (entry)
            table->entries->Add(entry);
    }
    // Stored before the blender is considered, so the early return below still leaves the zone
    // with its table. A second call for the same zone replaces the first table.
    runner->rideAnimations->set_Item(zoneId, table);
    TrackManager* manager = runner->trackManager.Get();
    CharacterAnimationController* blender = runner->animationBlender.Get();
    if (!manager || !blender || !runner->characterAnimation || !manager->GetZones())
        return table;
    for (const auto& zone : *manager->GetZones())
        if (ZoneRecord* record = zone.Get(); record && record->ZoneId == zoneId &&
                                             (record->RideType == kBlendedRideA || record->RideType == kBlendedRideB))
        {
            blender->Initialise(runner->characterAnimation.Get(), table->BySlot());
            break;
        }
    return table;
}

// A zone stored with a null table counts as having none.
bool RunnerModelSetup::HasRideAnimations(RunnerController* runner, int32_t zoneId)
{
    AnimationTable* table = nullptr;
    return runner->rideAnimations && runner->rideAnimations->TryGetValue(zoneId, table) && table;
}

// Dresses the body and the items in the normal or the alternate look. The body gets all three of
// the record's materials and SetMaterial picks among them; items change through their own
// switcher, and an item without one keeps what it has.
void RunnerModelSetup::ApplyMaterials(RunnerController* runner, bool alternate)
{
    // Any effect detail other than On counts as plain.
    const bool plain = DeviceSettings::GetEffectDetail() != DetailSwitch::On;
    auto* record = zelkor::As<CharacterRecord>(runner->characterRecord);
    if (record && runner->mainRenderer)
        runner->SetMaterial(runner->mainRenderer.Get(), alternate, record->defaultMaterial.Get(),
                            record->preferredMaterial.Get(), record->alternateMaterial.Get(), plain);
    ForEachGroup(runner,
                 [&](RendererGroup* group)
                 {
                     GameObject* item = group->gameObject.Get();
                     if (QualityMaterialSwitcher* switcher =
                             item ? item->GetComponentInChildren<QualityMaterialSwitcher>() : nullptr)
                         switcher->ApplyQualityTo(alternate);
                 });
}

// Switches the renderers and not the game objects, so hiding the runner deactivates neither the
// model nor its items.
void RunnerModelSetup::ShowRenderers(RunnerController* runner, bool visible)
{
    if (OrvexEngine::Renderer* body = runner->mainRenderer.Get())
        body->set_enabled(visible);
    ForEachGroup(runner,
                 [&](RendererGroup* group)
                 {
                     for (int32_t i = 0; group->renderers && i < group->renderers->get_Length(); ++i)
                         if (OrvexEngine::Renderer* renderer = (*group->renderers)[i]; Alive(renderer))
                             renderer->set_enabled(visible);
                 });
}

// Must be called again whenever the character's animation changes or gains clips, because the list
// is a snapshot. Without an animation it is left empty.
void RunnerController::CollectAllStates()
{
    allStates->Clear();
    halfRateState = -1;
    OrvexEngine::Animation* animation = characterAnimation.Get();
    for (int32_t i = 0; animation && i < animation->GetStateCount(); ++i)
        allStates->Add(animation->GetStateAtIndex(i));
}

// Hangs the whole body on another parent and plays the caught slot with no fade. It moves
// characterTransform, which SetCharacter attaches models to, and not the model itself.
void RunnerController::AttachBodyTo(OrvexEngine::Component* shadowParent, OrvexEngine::Transform* parent,
                                    OrvexEngine::Vector3 localPosition, OrvexEngine::Quaternion localRotation)
{
    OrvexEngine::Transform* body = characterTransform.operator->();
    // The parent is set first because the position and rotation below are local to it.
    body->SetParent(parent, false);
    body->set_localPosition(localPosition);
    body->set_localRotation(localRotation);
    RunnerAnimationRequests::PlaySlot(this, kSlotCaught, false, false, 0.0f);
    // The shadow follows a parent of its own, and stays where it is when none is given or the
    // runner has no shadow rig.
    if (shadowParent && shadowRig)
        shadowRig->get_transform()->SetParent(shadowParent->get_transform(), false);
}

void RunnerController::PlaceShadowsForRegion(RegionRecord* region)
{
    if (shadowRig)
        shadowRig->PlaceForRegion(region);
}

} // namespace Quenmoor
