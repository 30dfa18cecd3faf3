/*
 * Answers the engine's animation calls, and a few for renderers, materials and transforms, from
 * plain records in memory. Install binds the fakes to the engine's call names once and gives each
 * test an empty World, the one store that the fakes write and the test helpers read. State setters
 * change a StateRecord, while plays, fades, blends and stops just add a line to the journal, so a
 * test checks either a state's values or the lines. Where an override is set for a call, it
 * answers instead and the journal gets no line. The builders at the end put together an animation,
 * a table source or a whole character whose clips are named by slot.
 */
#include "Tests/Game/Runner/AnimationWorld.h"

#include "Game/Runner/RunnerController.h"
#include "Game/Settings/Characters/CharacterRig.h"
#include "Platform/ScriptRuntime/Core/Handle.h"
#include "Platform/ScriptRuntime/Zelkor.h"
#include "ScriptingAPI/Graphics/Material.h"
#include "ScriptingAPI/Graphics/Renderer.h"
#include "Tests/Game/Runner/RunnerWorld.h"
#include "Tests/Game/Services/Core/FakeHierarchy.h"
#include "Tests/Game/Services/Platform/FakeScene.h"
#include "Tests/Game/Track/TrackWorld.h"

#include <map>
#include <memory>
#include <set>
#include <sstream>

namespace animationworld
{
namespace
{

using OrvexEngine::Animation;
using OrvexEngine::AnimationState;

// Everything a test can change here except the overrides, so assigning a fresh World is a full
// reset.
struct World
{
    // Keyed by the state's m_Ptr rather than the address of the script object, so two objects with
    // the same m_Ptr share a record. A first look-up adds a record with the defaults of
    // StateRecord.
    std::map<void*, StateRecord> states;
    std::vector<std::string> calls;
    // Clip names alone, with no animation beside them: a name set as playing is playing for every
    // animation.
    std::set<std::string> playing;
    std::map<int32_t, std::shared_ptr<zelkor::Handle<OrvexEngine::Material>>> materials;
    // Keyed by the id of the game object, not of its transform, so that LocalEuler can look it up
    // from the object.
    std::map<int32_t, OrvexEngine::Vector3> eulers;
};

World& W()
{
    static World s_World;
    return s_World;
}

// Borrowed, not copied: the set must outlive its use. It sits outside World, so Install leaves it
// in place until SetOverrides gets null.
const Overrides* g_Overrides = nullptr;

std::string Text(System::String* text)
{
    return text ? text->ToUtf8() : std::string("<null>");
}

std::string Number(float value)
{
    // A stream prints the shortest plain form, 0.1f as "0.1" and 0 as "0", which the expected
    // journal lines rely on; std::to_string would give "0.100000".
    std::ostringstream out;
    out << value;
    return out.str();
}

StateRecord& Of(AnimationState* state)
{
    // Adds a default record for a state not seen before. The reference stays good while other
    // states are added, as map entries do not move, but not past the next Install.
    return W().states[state->m_Ptr];
}

bool GetEnabled(AnimationState* self)
{
    return Of(self).enabled;
}
void SetEnabled(AnimationState* self, bool value)
{
    Of(self).enabled = value;
}
void SetWeight(AnimationState* self, float value)
{
    Of(self).weight = value;
}
float GetTime(AnimationState* self)
{
    return Of(self).time;
}
void SetTime(AnimationState* self, float value)
{
    Of(self).time = value;
}
float GetSpeed(AnimationState* self)
{
    return Of(self).speed;
}
void SetSpeed(AnimationState* self, float value)
{
    Of(self).speed = value;
}
float GetLength(AnimationState* self)
{
    return Of(self).length;
}
void SetLayer(AnimationState* self, int32_t value)
{
    Of(self).layer = value;
}
System::String* GetName(AnimationState* self)
{
    if (g_Overrides && g_Overrides->stateName)
        return g_Overrides->stateName(self);
    return System::String::New(Of(self).name);
}
void AddMixing(AnimationState* self, OrvexEngine::Transform*, bool)
{
    // The journal names the clip only; the transform and the flag are dropped.
    W().calls.push_back("AddMixingTransform " + Of(self).name);
}

void Record(const std::string& line)
{
    W().calls.push_back(line);
}

// Writes the mode as its number, as in "Play slot1 4". It neither enables the state nor marks the
// clip as playing, so a test that needs either sets it through State or SetPlaying.
bool Play(Animation* self, System::String* name, OrvexEngine::PlayMode mode)
{
    if (g_Overrides && g_Overrides->play)
        return g_Overrides->play(self, name, mode);
    Record("Play " + Text(name) + " " + std::to_string(static_cast<int32_t>(mode)));
    return true;
}
void CrossFade(Animation* self, System::String* name, float fade, OrvexEngine::PlayMode mode)
{
    if (g_Overrides && g_Overrides->crossFade)
        return g_Overrides->crossFade(self, name, fade, mode);
    Record("CrossFade " + Text(name) + " " + Number(fade) + " " + std::to_string(static_cast<int32_t>(mode)));
}
void Blend(Animation*, System::String* name, float weight, float fade)
{
    // The weight in the record stays as it was: a blend shows in the journal alone, as in "Blend
    // slot0 0 0.001" for weight 0 over 0.001 s.
    Record("Blend " + Text(name) + " " + Number(weight) + " " + Number(fade));
}
AnimationState* CrossFadeQueued(Animation* self, System::String* name, float fade, OrvexEngine::QueueMode queue,
                                OrvexEngine::PlayMode mode)
{
    if (g_Overrides && g_Overrides->crossFadeQueued)
        return g_Overrides->crossFadeQueued(self, name, fade, queue, mode);
    Record("CrossFadeQueued " + Text(name) + " " + Number(fade));
    // No queued state exists here, so code under test that needs one back has to be given an
    // override.
    return nullptr;
}
AnimationState* PlayQueued(Animation* self, System::String* name, OrvexEngine::QueueMode queue,
                           OrvexEngine::PlayMode mode)
{
    if (g_Overrides && g_Overrides->playQueued)
        return g_Overrides->playQueued(self, name, queue, mode);
    Record("PlayQueued " + Text(name));
    return nullptr;
}
void StopAll(Animation*)
{
    // With no name after it, this line differs from the "Stop name" of StopByName.
    Record("Stop");
}
void StopByName(Animation*, System::String* name)
{
    Record("Stop " + Text(name));
}
void Rewind(Animation* self, System::String* name)
{
    if (g_Overrides && g_Overrides->rewind)
        return g_Overrides->rewind(self, name);
    Record("Rewind " + Text(name));
}
bool IsPlaying(Animation* self, System::String* name)
{
    if (g_Overrides && g_Overrides->isPlaying)
        return g_Overrides->isPlaying(self, name);
    // Plays and stops do not touch this set; SetPlaying alone fills and empties it.
    return W().playing.count(Text(name)) > 0;
}
void SyncLayer(Animation*, int32_t layer)
{
    Record("SyncLayer " + std::to_string(layer));
}
// The states are the clips the runner world holds for the animation, in the
// order they were added, however they were added.
int32_t StateCount(Animation* self)
{
    return static_cast<int32_t>(runnerworld::ClipNames(self).size());
}
AnimationState* StateAt(Animation* self, int32_t index)
{
    // An index outside 0 to StateCount - 1 throws std::out_of_range from at().
    const std::string name = runnerworld::ClipNames(self).at(static_cast<size_t>(index));
    AnimationState* state = self->get_Item(System::String::New(name));
    StateRecord& record = Of(state);
    // A clip added straight to the animation, not through this file's AddClip, has a record
    // without a name. Filling it in here lets GetName answer for such a state once it has been
    // listed.
    if (record.name.empty())
        record.name = name;
    return state;
}

OrvexEngine::Material* RendererMaterial(OrvexEngine::Renderer* self)
{
    // Made on the first read and kept by the renderer's id, so later reads give the same material
    // and a colour set on it can be read back.
    auto& material = W().materials[self->m_InstanceID];
    if (!material)
        material = std::make_shared<zelkor::Handle<OrvexEngine::Material>>(trackworld::MakeMaterial({}));
    return material->Get();
}

OrvexEngine::Color MaterialColour(OrvexEngine::Material* self, int32_t)
{
    const std::vector<OrvexEngine::Color> colours = runnerworld::ColoursSetOn(self);
    // The property id is ignored: whichever colour was set last is the answer, for any property.
    return colours.empty() ? OrvexEngine::Color(1.0f, 1.0f, 1.0f, 1.0f) : colours.back();
}

void SetLocalEuler(OrvexEngine::Transform* self, OrvexEngine::Vector3& value)
{
    W().eulers[fakescene::GameObjectOf(self)->m_InstanceID] = value;
}

// The cast drops the function's type, so the compiler cannot compare a fake with the call it
// stands for; the parameters and return type have to be kept in step by hand.
template <class F> void Add(const char* name, F* function)
{
    zelkor_add_internal_call(name, reinterpret_cast<const void*>(function));
}

} // namespace

void Install()
{
    // Guards the binding alone. The reset below it runs on every call.
    static bool s_Installed = false;
    if (!s_Installed)
    {
        s_Installed = true;
        Add("OrvexEngine.AnimationState::get_enabled", &GetEnabled);
        Add("OrvexEngine.AnimationState::set_enabled", &SetEnabled);
        Add("OrvexEngine.AnimationState::set_weight", &SetWeight);
        Add("OrvexEngine.AnimationState::get_time", &GetTime);
        Add("OrvexEngine.AnimationState::set_time", &SetTime);
        Add("OrvexEngine.AnimationState::get_speed", &GetSpeed);
        Add("OrvexEngine.AnimationState::set_speed", &SetSpeed);
        Add("OrvexEngine.AnimationState::get_length", &GetLength);
        Add("OrvexEngine.AnimationState::set_layer", &SetLayer);
        Add("OrvexEngine.AnimationState::get_name", &GetName);
        Add("OrvexEngine.AnimationState::AddMixingTransform", &AddMixing);
        Add("OrvexEngine.Animation::Play", &Play);
        Add("OrvexEngine.Animation::CrossFade", &CrossFade);
        Add("OrvexEngine.Animation::Blend", &Blend);
        Add("OrvexEngine.Animation::CrossFadeQueued", &CrossFadeQueued);
        Add("OrvexEngine.Animation::PlayQueued", &PlayQueued);
        Add("OrvexEngine.Animation::INTERNAL_CALL_Stop", &StopAll);
        Add("OrvexEngine.Animation::Internal_StopByName", &StopByName);
        Add("OrvexEngine.Animation::Internal_RewindByName", &Rewind);
        Add("OrvexEngine.Animation::IsPlaying", &IsPlaying);
        Add("OrvexEngine.Animation::INTERNAL_CALL_SyncLayer", &SyncLayer);
        Add("OrvexEngine.Animation::GetStateCount", &StateCount);
        Add("OrvexEngine.Animation::GetStateAtIndex", &StateAt);
        Add("OrvexEngine.Renderer::get_material", &RendererMaterial);
        Add("OrvexEngine.Material::GetColor", &MaterialColour);
        Add("OrvexEngine.Transform::INTERNAL_set_localEulerAngles", &SetLocalEuler);
    }
    // Drops the states, journal, playing names, materials and angles of the test before.
    // References got from State end here too.
    W() = World();
}

void AddClip(Animation* animation, const std::string& name, float length)
{
    System::String* clipName = System::String::New(name);
    animation->AddClip(runnerworld::MakeClip(name.c_str()), clipName);
    // Looked up after AddClip, since the state comes with the clip. Adding a name again overwrites
    // the length in the record of the state found.
    AnimationState* state = animation->get_Item(clipName);
    StateRecord& record = W().states[state->m_Ptr];
    record.name = name;
    record.length = length;
}

Animation* MakeAnimation(const std::vector<std::pair<std::string, float>>& clips)
{
    auto* animation = fakehierarchy::Make("model")->AddComponent<Animation>();
    // The order of the list becomes the order in which StateAt hands out the states.
    for (const auto& [name, length] : clips)
        AddClip(animation, name, length);
    return animation;
}

void AddTableSource(OrvexEngine::GameObject* runnerObject)
{
    // Fills the entries list in place, so the component must already have one when AddComponent
    // returns.
    auto* source = runnerObject->AddComponent<Quenmoor::AnimationTableSource>();
    for (int32_t slot = 0; slot < Quenmoor::AnimationTable::kSlotCount; ++slot)
        source->entries->Add(
            Quenmoor::AnimationEntry::New(slot, System::String::New("slot" + std::to_string(slot)), nullptr));
}

void GiveCharacter(Quenmoor::RunnerController* runner)
{
    std::vector<std::pair<std::string, float>> clips;
    auto* table = zelkor::New<Quenmoor::AnimationTable>();
    for (int32_t slot = 0; slot < Quenmoor::AnimationTable::kSlotCount; ++slot)
    {
        const std::string name = "slot" + std::to_string(slot);
        // The clip and its table entry share the name, "slot3" for slot 3, which is what ties a
        // slot to its state.
        clips.emplace_back(name, 1.0f);
        table->entries->Add(Quenmoor::AnimationEntry::New(slot, System::String::New(name), nullptr));
    }
    runner->characterAnimation = MakeAnimation(clips);
    // One table serves as both the default and the current one, so an edit to either shows in both
    // until a test assigns another.
    runner->defaultAnimationNames = table;
    runner->animationNames = table;
    runner->mainRenderer = fakehierarchy::Make("body", runner->get_gameObject())->AddComponent<OrvexEngine::Renderer>();
    // The model's rig as its wake-up leaves it: the body renderer, the
    // character's animation and a clip table naming "slotN" for kind N.
    OrvexEngine::GameObject* model = fakehierarchy::Make("model", runner->get_gameObject());
    // The rig's "model" object hangs under the runner, while the animation sits on a separate
    // object of the same name that MakeAnimation made without a parent.
    auto* clipTable = model->AddComponent<Quenmoor::AnimationClipTable>();
    for (int32_t slot = 0; slot < Quenmoor::AnimationTable::kSlotCount; ++slot)
    {
        auto* entry = zelkor::New<Quenmoor::AnimationClipEntry>();
        entry->kind = slot;
        entry->clipName = System::String::New("slot" + std::to_string(slot));
        clipTable->clips->Add(entry);
    }
    auto* rig = model->AddComponent<Quenmoor::CharacterRig>();
    rig->renderers = System::Array<OrvexEngine::Renderer*>::New({runner->mainRenderer.Get()});
    rig->model = model->get_transform();
    rig->animation = runner->characterAnimation;
    rig->clipTable = clipTable;
    // The same transform as the model, so angles set on either are read with LocalEuler on the one
    // object.
    rig->leanRoot = model->get_transform();
    runner->characterRig = rig;
}

// Hands out the live record, so a test can write to it as well as read it. The animation must hold
// a clip of that name, as the state found is dereferenced.
StateRecord& State(Animation* animation, const std::string& name)
{
    return Of(animation->get_Item(System::String::New(name)));
}

OrvexEngine::Vector3 LocalEuler(OrvexEngine::GameObject* object)
{
    // An object whose angles were never set answers with a default Vector3.
    return W().eulers[object->m_InstanceID];
}

std::vector<std::string> TakeCalls()
{
    std::vector<std::string> calls;
    // The swap leaves the journal empty, so the next call returns just the lines written since.
    calls.swap(W().calls);
    return calls;
}

std::vector<std::string> Calls()
{
    // A copy, with the journal left as it is, for checks that must not use the lines up.
    return W().calls;
}

std::vector<std::string> Plays()
{
    std::vector<std::string> plays;
    for (const std::string& line : W().calls)
        if (line.rfind("Play", 0) == 0 || line.rfind("CrossFade", 0) == 0)
            plays.push_back(line);
    return plays;
}

void SetPlaying(const std::string& name, bool playing)
{
    if (playing)
        W().playing.insert(name);
    else
        W().playing.erase(name);
}

void SetOverrides(const Overrides* overrides)
{
    g_Overrides = overrides;
}

} // namespace animationworld
