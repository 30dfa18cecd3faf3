/*
 * Fakes the engine calls a runner needs for positions, colliders, renderers, clips and materials,
 * and builds a complete runner on top of them. Game code reaches the fakes through the internal
 * calls that Install registers. Positions and rotations go to the fake hierarchy's nodes; the rest
 * is kept in one World, mostly by instance ID, where the query functions read it back. Install
 * also empties that World, so it has to run before a test creates clips or materials.
 * RunnerTest::SetUp then sets up the track, controller and chaser before the runner's own
 * components wake and start.
 */
#include "Tests/Game/Runner/RunnerWorld.h"

#include "Game/Content/Sound/GameSoundManager.h"
#include "Game/Content/Sound/SoundJournal.h"
#include "Game/Data/Catalogue/CharacterRecord.h"
#include "Game/Data/Manager/CatalogueEntry.h"
#include "Game/Data/Manager/GameDataManager.h"
#include "Game/Flow/QMGameRunner.h"
#include "Game/Runner/Chaser.h"
#include "Game/Settings/Session/GameRegistry.h"
#include "Game/Track/PropSpawners.h"
#include "Game/Track/RegionManager.h"
#include "Platform/ScriptRuntime/Core/Handle.h"
#include "Platform/ScriptRuntime/Zelkor.h"
#include "ScriptingAPI/Animation/Animation.h"
#include "ScriptingAPI/Core/Transform.h"
#include "ScriptingAPI/Graphics/Material.h"
#include "ScriptingAPI/Graphics/Renderer.h"
#include "ScriptingAPI/Physics/Physics.h"
#include "Tests/Game/Data/RoutineStepper.h"
#include "Tests/Game/Runner/AnimationWorld.h"
#include "Tests/Game/Services/Core/FakeHierarchy.h"
#include "Tests/Game/Services/Platform/FakeScene.h"

#include <map>
#include <memory>
#include <utility>

namespace runnerworld
{
namespace
{

using OrvexEngine::Quaternion;
using OrvexEngine::Vector3;

// A clip under the name it was added with, which need not be the clip's own name. The handle is
// shared because GetState also files it under the states handed out, using its address as the key.
struct ClipSlot
{
    std::string name;
    std::shared_ptr<zelkor::Handle<OrvexEngine::AnimationClip>> clip;
};

struct World
{
    std::map<int32_t, Vector3> centres;
    std::map<int32_t, bool> rendererEnabled;
    std::map<int32_t, std::shared_ptr<zelkor::Handle<OrvexEngine::Material>>> sharedMaterials;
    std::map<int32_t, std::vector<ClipSlot>> clips;
    // The states handed out, by the clip they stand for.
    std::map<void*, std::shared_ptr<zelkor::Handle<OrvexEngine::AnimationClip>>> states;
    // Holds the clips made by MakeClip until the next Install, whether or not an animation uses
    // them.
    std::vector<std::shared_ptr<zelkor::Handle<OrvexEngine::Object>>> kept;
    // Every colour is appended, so a test sees the whole sequence and not just the last one.
    std::map<int32_t, std::vector<OrvexEngine::Color>> colours;
    // Counts downwards, so the first clip gets -5000 and the next -5001.
    int32_t nextAssetID = -5000;
};

World& W()
{
    static World s_World;
    return s_World;
}

// World and local position are one and the same here: no parent's offset is taken off, so the two
// agree only for an object whose parents sit unrotated at the origin.
void SetPosition(OrvexEngine::Transform* self, Vector3& value)
{
    fakehierarchy::NodeOf(fakescene::GameObjectOf(self)).localPosition = value;
}

void GetRotation(OrvexEngine::Transform* self, Quaternion& value)
{
    value = fakehierarchy::NodeOf(fakescene::GameObjectOf(self)).localRotation;
}

void SetRotation(OrvexEngine::Transform* self, Quaternion& value)
{
    fakehierarchy::NodeOf(fakescene::GameObjectOf(self)).localRotation = value;
}

void GetCentre(OrvexEngine::SphereCollider* self, Vector3& value)
{
    value = W().centres[self->m_InstanceID];
}

void SetCentre(OrvexEngine::SphereCollider* self, Vector3& value)
{
    W().centres[self->m_InstanceID] = value;
}

// Only renderers that were switched have an entry. IsEnabled takes a missing one as enabled.
void SetRendererEnabled(OrvexEngine::Renderer* self, bool value)
{
    W().rendererEnabled[self->m_InstanceID] = value;
}

OrvexEngine::Material* GetSharedMaterial(OrvexEngine::Renderer* self)
{
    // Looks up without inserting. Indexing the map would add an empty pointer for an unknown
    // renderer, and the Get after it would go through null.
    auto found = W().sharedMaterials.find(self->m_InstanceID);
    return found == W().sharedMaterials.end() ? nullptr : found->second->Get();
}

void SetSharedMaterial(OrvexEngine::Renderer* self, OrvexEngine::Material* value)
{
    W().sharedMaterials[self->m_InstanceID] = std::make_shared<zelkor::Handle<OrvexEngine::Material>>(value);
}

std::vector<ClipSlot>& ClipsOf(OrvexEngine::Animation* animation)
{
    return W().clips[animation->m_InstanceID];
}

// Makes a new state object on each call, so two states of one clip are different objects with the
// same m_Ptr. With duplicate names the first slot wins, and an unknown name gives null.
OrvexEngine::AnimationState* GetState(OrvexEngine::Animation* self, System::String* name)
{
    const std::string wanted = name ? name->ToUtf8() : "";
    for (ClipSlot& slot : ClipsOf(self))
        if (slot.name == wanted)
        {
            auto* state = zelkor::New<OrvexEngine::AnimationState>();
            state->m_Ptr = slot.clip.get();
            W().states[state->m_Ptr] = slot.clip;
            return state;
        }
    return nullptr;
}

// Goes back from the state's m_Ptr to the clip, which works only for states that GetState has
// handed out since the last Install.
OrvexEngine::AnimationClip* StateClip(OrvexEngine::AnimationState* self)
{
    auto found = W().states.find(self->m_Ptr);
    return found == W().states.end() ? nullptr : found->second->Get();
}

void SetLayer(OrvexEngine::AnimationState*, int32_t) {}

// Does not replace a slot of the same name but adds another behind it, and lookups keep finding
// the first. The frame range and the flag are ignored.
void AddClip(OrvexEngine::Animation* self, OrvexEngine::AnimationClip* clip, System::String* name, int32_t, int32_t,
             bool)
{
    ClipsOf(self).push_back(
        {name ? name->ToUtf8() : "", std::make_shared<zelkor::Handle<OrvexEngine::AnimationClip>>(clip)});
}

void RemoveClip(OrvexEngine::Animation* self, System::String* name)
{
    const std::string wanted = name ? name->ToUtf8() : "";
    // Removes every slot of that name, duplicates included.
    std::erase_if(ClipsOf(self), [&](const ClipSlot& slot) { return slot.name == wanted; });
}

// Ignores which property is set, so colours for different properties of one material end up in one
// list, in the order of the calls.
void SetMaterialColour(OrvexEngine::Material* self, int32_t, OrvexEngine::Color& colour)
{
    W().colours[self->m_InstanceID].push_back(colour);
}

template <class F> void Add(const char* name, F* function)
{
    zelkor_add_internal_call(name, reinterpret_cast<const void*>(function));
}

} // namespace

void Install()
{
    trackworld::Install();
    // The functions are registered once per process, but the World is replaced on every call,
    // which drops all handles and starts the asset IDs at -5000 again.
    static bool s_Installed = false;
    if (!s_Installed)
    {
        s_Installed = true;
        Add("OrvexEngine.Transform::INTERNAL_set_position", &SetPosition);
        Add("OrvexEngine.Transform::INTERNAL_get_rotation", &GetRotation);
        Add("OrvexEngine.Transform::INTERNAL_set_rotation", &SetRotation);
        Add("OrvexEngine.SphereCollider::INTERNAL_get_center", &GetCentre);
        Add("OrvexEngine.SphereCollider::INTERNAL_set_center", &SetCentre);
        Add("OrvexEngine.Renderer::set_enabled", &SetRendererEnabled);
        Add("OrvexEngine.Renderer::get_sharedMaterial", &GetSharedMaterial);
        Add("OrvexEngine.Renderer::set_sharedMaterial", &SetSharedMaterial);
        Add("OrvexEngine.Animation::GetState", &GetState);
        Add("OrvexEngine.Animation::AddClip", &AddClip);
        Add("OrvexEngine.Animation::RemoveClip2", &RemoveClip);
        Add("OrvexEngine.AnimationState::get_clip", &StateClip);
        Add("OrvexEngine.AnimationState::set_layer", &SetLayer);
        Add("OrvexEngine.Material::INTERNAL_CALL_SetColor", &SetMaterialColour);
    }
    W() = World();
}

OrvexEngine::AnimationClip* MakeClip(const char* name)
{
    // Allocated as a bare runtime object, so the ID and the non-null native pointer are filled in
    // by hand before the name is set.
    auto* clip =
        reinterpret_cast<OrvexEngine::AnimationClip*>(zelkor_object_new(zelkor::ClassOf<OrvexEngine::AnimationClip>()));
    clip->m_InstanceID = W().nextAssetID--;
    clip->m_CachedPtr = clip;
    W().kept.push_back(std::make_shared<zelkor::Handle<OrvexEngine::Object>>(clip));
    clip->set_name(System::String::New(name));
    return clip;
}

std::vector<std::string> ClipNames(OrvexEngine::Animation* animation)
{
    std::vector<std::string> names;
    for (const ClipSlot& slot : ClipsOf(animation))
        names.push_back(slot.name);
    return names;
}

OrvexEngine::AnimationClip* ClipOf(OrvexEngine::Animation* animation, const std::string& name)
{
    for (const ClipSlot& slot : ClipsOf(animation))
        if (slot.name == name)
            return slot.clip->Get();
    return nullptr;
}

bool IsEnabled(OrvexEngine::Renderer* renderer)
{
    auto found = W().rendererEnabled.find(renderer->m_InstanceID);
    // A renderer nobody has touched counts as enabled.
    return found == W().rendererEnabled.end() || found->second;
}

OrvexEngine::Material* SharedMaterialOf(OrvexEngine::Renderer* renderer)
{
    return GetSharedMaterial(renderer);
}

std::vector<OrvexEngine::Color> ColoursSetOn(OrvexEngine::Material* material)
{
    // Returns a copy; a material that was never coloured gives an empty list.
    return W().colours[material->m_InstanceID];
}

void RunnerTest::SetUp()
{
    TrackTest::SetUp();
    Install();
    routinestepper::Reset();
    gameworld::SetDeltaTime(1.0f / 60.0f);
    manager = trackworld::MakeManager({3});
    // One straight path of 20 along z, with a point in the middle.
    piece = trackworld::MakePiece("start", {{{0, 0, 0}, {0, 0, 10}, {0, 0, 20}}}, trackworld::MakeDefinition(3, 1));
    manager->CurrentPiece = piece;
    Quenmoor::RegionManager::trackManager = manager;

    auto* controller = fakehierarchy::Make("game")->AddComponent<Quenmoor::QMGameRunner>();
    controller->cameraRig = fakehierarchy::Make("camera")->AddComponent<Quenmoor::CameraRig>();
    animationworld::Install();
    // The chaser with an animation of its five clips, as its start leaves it.
    chaser = fakehierarchy::Make("chaser")->AddComponent<Quenmoor::Chaser>();
    // The names are assigned first because both loops below read them.
    chaser->clipNames = Quenmoor::Chaser::ClipNames();
    std::vector<std::pair<std::string, float>> chaserClips;
    for (int32_t slot = 0; slot < Quenmoor::Chaser::kClipCount; ++slot)
        chaserClips.emplace_back((*chaser->clipNames)[slot]->ToUtf8(), 1.0f);
    chaser->characterAnimation = animationworld::MakeAnimation(chaserClips);
    // Adds the states in slot order, so a slot number means the same clip in the names and in the
    // states.
    for (int32_t slot = 0; slot < Quenmoor::Chaser::kClipCount; ++slot)
        chaser->animationStates->Add(chaser->characterAnimation->get_Item((*chaser->clipNames)[slot]));
    chaser->gameController = controller;
    controller->chaser = chaser;
    // The runner's stumbles are counted in the run's record.
    controller->runStats = zelkor::New<Quenmoor::QMGameRunner::GameStats>();
    controller->trackManager = manager;
    Quenmoor::GameRegistry::gameController = controller;
    Quenmoor::GameSoundManager::instance = fakehierarchy::Make("sound")->AddComponent<Quenmoor::GameSoundManager>();
    Quenmoor::GameDataManager::instance = zelkor::New<Quenmoor::GameDataManager>();
    Quenmoor::GameDataManager::localProfile = zelkor::New<Quenmoor::PlayerProfile>();
    Quenmoor::CharacterRecord::selected = zelkor::New<Quenmoor::CharacterRecord>();

    OrvexEngine::GameObject* body = fakehierarchy::Make("runner");
    // The components beside the runner, and the table source, are all on the body before the
    // controller is added and woken, so it can find them there.
    powerups = body->AddComponent<Quenmoor::RunnerPowerupState>();
    body->AddComponent<Quenmoor::RunnerVoice>();
    body->AddComponent<OrvexEngine::SphereCollider>()->set_center(Vector3(0.0f, 0.6f, 0.0f));
    effects = body->AddComponent<Quenmoor::RunnerEffectAttachments>();
    body->AddComponent<Quenmoor::RunnerShadowRig>();
    animationworld::AddTableSource(body);
    runner = body->AddComponent<Quenmoor::RunnerController>();
    runner->Awake();
    // Both components are awake before the runner starts. The character is given only after that.
    effects->Awake();
    runner->Start();
    animationworld::GiveCharacter(runner);
    // Setup itself plays animations and writes to the journals, so both are emptied last and a
    // test sees only its own calls.
    animationworld::TakeCalls();
    Quenmoor::ClearSeamJournals();
}

// The prop journal's lines come first and the sound journal's after them, so the result does not
// tell the order between a prop call and a sound.
std::vector<std::string> RunnerTest::Calls(const std::string& prefix)
{
    std::vector<std::string> calls = Quenmoor::RunnerPropsJournal().With(prefix);
    for (const std::string& line : Quenmoor::SoundJournal().With(prefix))
        calls.push_back(line);
    return calls;
}

} // namespace runnerworld
