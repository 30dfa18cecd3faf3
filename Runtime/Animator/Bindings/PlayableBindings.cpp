// The native side of OrvexEngine.Experimental.Director.Playable: script
// code makes, connects, weighs and destroys playable nodes. A dead node
// (destroyed, or never made) raises the empty NullReferenceException.
#include "Platform/ScriptRuntime/System/Type.h"
#include "Runtime/Director/Director.h"
#include "Runtime/Director/Playable.h"
#include "Runtime/Zelkor/ScriptingBindings.h"
#include "ScriptingAPI/Director/Playable.h"

#include <cstddef>
#include <string>

namespace api = OrvexEngine::Experimental::Director;

// The callbacks receive the node's frame record as the script's.
static_assert(sizeof(api::FrameData) == sizeof(FrameData));
// Equal sizes alone would let two fields trade places unnoticed, so the offsets are compared as
// well. A field moved in one record has to move in the other.
static_assert(offsetof(api::FrameData, time) == offsetof(FrameData, time));
static_assert(offsetof(api::FrameData, previousTime) == offsetof(FrameData, previousTime));
static_assert(offsetof(api::FrameData, timeScale) == offsetof(FrameData, timeScale));

namespace
{
// Turns a script object into its live native node. Callers use the result without a check of their
// own, which relies on the raise leaving the call rather than returning.
Playable* NodeOf(api::Playable* self)
{
    Playable* node = self != nullptr ? static_cast<Playable*>(self->GetNode()) : nullptr;
    if (node == nullptr)
        RaiseNullReferenceExceptionNoMessage(reinterpret_cast<ScriptingObjectPtr>(self));
    return node;
}

// A null argument is allowed where the port is to be left unconnected.
Playable* NodeOrNull(api::Playable* playable)
{
    // A script object whose node is gone gives null too, so to Connect it looks the same as an
    // argument left out.
    return playable != nullptr ? static_cast<Playable*>(playable->GetNode()) : nullptr;
}

// Makes a node for a script class and hands back the script object that belongs to it. The type is
// checked before anything is allocated, so a rejected type leaves nothing to release.
api::Playable* Playable_CUSTOM_InternalCreate(System::Type* type)
{
    ZelkorClass* klass = System::Type::ClassHandleOf(type);
    if (klass == nullptr)
        RaiseNullReferenceException("type");
    if (!zelkor_class_is_subclass_of(klass, zelkor::ClassOf<api::Playable>(), false))
        RaiseArgumentException("%s does not derive from Playable", zelkor_class_get_name(klass));
    auto* node = new Playable(klass);
    // Without its script object the node would be one nobody can reach.
    if (node->GetScriptObject() == nullptr)
    {
        delete node;
        return nullptr;
    }
    // The caller gets the script object, not the node; later calls find their way back to the node
    // through GetNode.
    return static_cast<api::Playable*>(ToZelkor(node->GetScriptObject()));
}

void Playable_CUSTOM_InternalDestroy(api::Playable* self)
{
    // The node goes to QueueDestroy instead of being deleted on the spot. The plain delete in
    // InternalCreate is for a node that was never handed to anyone.
    Playable::QueueDestroy(NodeOf(self));
}

bool Playable_CUSTOM_ConnectInternal(api::Playable* source, api::Playable* target, int32_t sourceOutputPort,
                                     int32_t targetInputPort)
{
    // Both ends go through NodeOrNull, so unlike the other entry points this one does not raise
    // for a null or dead node.
    return Playable::Connect(NodeOrNull(source), NodeOrNull(target), sourceOutputPort, targetInputPort);
}

void Playable_CUSTOM_DisconnectInternal(api::Playable* target, int32_t inputPort)
{
    Playable::DisconnectInput(NodeOf(target), inputPort);
}

float Playable_CUSTOM_GetInputWeightInternal(api::Playable* self, int32_t inputPort)
{
    return Playable::GetInputWeight(NodeOf(self), inputPort);
}

void Playable_CUSTOM_SetInputWeightInternal(api::Playable* self, int32_t inputPort, float weight)
{
    Playable::SetInputWeight(NodeOf(self), inputPort, weight);
}

int32_t Playable_Get_Custom_PropInputCount(api::Playable* self)
{
    return NodeOf(self)->GetInputCount();
}

api::PlayState Playable_Get_Custom_PropState(api::Playable* self)
{
    // The states cross the boundary by number in both directions, so the script enum's values have
    // to agree with the native codes.
    return api::PlayState(NodeOf(self)->GetPlayState());
}

void Playable_Set_Custom_PropState(api::Playable* self, api::PlayState state)
{
    NodeOf(self)->SetPlayState(int(state));
}

void Playable_Set_Custom_PropTime(api::Playable* self, double time)
{
    NodeOf(self)->SetTime(time);
}

// Binds the entry points under their full script names, with property accessors as get_ and set_
// members. A name that differs from the script declaration would leave that member unbound.
void RegisterPlayableBindings()
{
    const char* const kPrefix = "OrvexEngine.Experimental.Director.Playable::";
    // Each call returns a temporary string, so the pointer from c_str() is valid only until the
    // registration statement using it ends.
    const auto name = [kPrefix](const char* member) { return std::string(kPrefix) + member; };
    RegisterInternalCall(name("InternalCreate").c_str(), &Playable_CUSTOM_InternalCreate);
    RegisterInternalCall(name("InternalDestroy").c_str(), &Playable_CUSTOM_InternalDestroy);
    RegisterInternalCall(name("ConnectInternal").c_str(), &Playable_CUSTOM_ConnectInternal);
    RegisterInternalCall(name("DisconnectInternal").c_str(), &Playable_CUSTOM_DisconnectInternal);
    RegisterInternalCall(name("GetInputWeightInternal").c_str(), &Playable_CUSTOM_GetInputWeightInternal);
    RegisterInternalCall(name("SetInputWeightInternal").c_str(), &Playable_CUSTOM_SetInputWeightInternal);
    RegisterInternalCall(name("get_inputCount").c_str(), &Playable_Get_Custom_PropInputCount);
    RegisterInternalCall(name("get_state").c_str(), &Playable_Get_Custom_PropState);
    RegisterInternalCall(name("set_state").c_str(), &Playable_Set_Custom_PropState);
    RegisterInternalCall(name("set_time").c_str(), &Playable_Set_Custom_PropTime);
}

// Constructed during static initialisation, so the registration function is handed over without
// other code having to name it.
const ModuleInternalCalls s_Registrar(&RegisterPlayableBindings);
} // namespace
