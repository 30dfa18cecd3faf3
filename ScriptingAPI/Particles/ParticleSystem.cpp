/*
 * Exposes particle systems, emitters and animators to scripts by forwarding to the engine.
 * Properties and the Internal_ methods each make one engine call on one object. Simulate, Play,
 * Stop, Pause and Clear first ask Targets for an array of systems, either this one alone or this
 * one and those below it, and then run the matching Internal_ method on each in order.
 * GetParticleSystems builds that array by walking the transform hierarchy without recursion.
 */
#include "ScriptingAPI/Particles/ParticleSystem.h"

#include "Platform/ScriptRuntime/Core/Checked.h"
#include "Platform/ScriptRuntime/Core/InternalCall.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/System/Collections/Interfaces.h"
#include "Platform/ScriptRuntime/System/Collections/List.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Transform.h"

// Only the fields are registered for this value type, each under its C++ name and as private.
ZELKOR_REGISTER_VALUE_TYPE(OrvexEngine::Particle, "OrvexEngine", "Particle", "OrvexEngine")
{
    ZELKOR_FIELD(m_Position, Private);
    ZELKOR_FIELD(m_Velocity, Private);
    ZELKOR_FIELD(m_Size, Private);
    ZELKOR_FIELD(m_Rotation, Private);
    ZELKOR_FIELD(m_AngularVelocity, Private);
    ZELKOR_FIELD(m_Energy, Private);
    ZELKOR_FIELD(m_StartEnergy, Private);
    ZELKOR_FIELD(m_Color, Private);
}

ZELKOR_REGISTER_CLASS(OrvexEngine::ParticleSystem, "OrvexEngine", "ParticleSystem", "OrvexEngine")
{
    ZELKOR_METHOD(set_playOnAwake);
    ZELKOR_METHOD(get_duration);
    ZELKOR_METHOD(set_enableEmission);
    ZELKOR_METHOD(get_startSpeed);
    ZELKOR_METHOD(set_startSpeed);
    ZELKOR_METHOD(get_startSize);
    ZELKOR_METHOD(set_startSize);
    ZELKOR_METHOD(Internal_Simulate);
    ZELKOR_METHOD(Internal_Play);
    ZELKOR_METHOD(Internal_Stop);
    ZELKOR_METHOD(Internal_Pause);
    ZELKOR_METHOD(Internal_Clear);
    // The overloaded names need their signature here, because the name alone would not say which
    // function is meant.
    ZELKOR_METHOD_OVERLOAD(Simulate, void(float));
    ZELKOR_METHOD_OVERLOAD(Simulate, void(float, bool));
    ZELKOR_METHOD_OVERLOAD(Simulate, void(float, bool, bool));
    ZELKOR_METHOD_OVERLOAD(Play, void());
    ZELKOR_METHOD_OVERLOAD(Play, void(bool));
    ZELKOR_METHOD_OVERLOAD(Stop, void());
    ZELKOR_METHOD_OVERLOAD(Stop, void(bool));
    ZELKOR_METHOD_OVERLOAD(Pause, void());
    ZELKOR_METHOD_OVERLOAD(Pause, void(bool));
    ZELKOR_METHOD_OVERLOAD(Clear, void());
    ZELKOR_METHOD_OVERLOAD(Clear, void(bool));
    ZELKOR_METHOD(GetParticleSystems);
}

ZELKOR_REGISTER_CLASS(OrvexEngine::ParticleEmitter, "OrvexEngine", "ParticleEmitter", "OrvexEngine")
{
    ZELKOR_METHOD(set_emit);
    ZELKOR_METHOD(get_particleCount);
}

ZELKOR_REGISTER_CLASS(OrvexEngine::ParticleAnimator, "OrvexEngine", "ParticleAnimator", "OrvexEngine")
{
    ZELKOR_METHOD(set_autodestruct);
}

namespace OrvexEngine
{

using System::Array;
using zelkor::InternalCall;
using zelkor::kInstanceCall;

// Declares the engine call object for one method, so it must stand inside a function body, and
// being static it is built once per method. Name must be a string literal, since it is joined to
// the class prefix. __VA_OPT__ drops the comma when there are no further arguments: get_duration
// gets float(ParticleSystem*), set_startSpeed gets void(ParticleSystem*, float).
#define ORVEX_PARTICLE_CALL(R, Name, ...)                                                                            \
    static InternalCall<R(ParticleSystem* __VA_OPT__(, ) __VA_ARGS__)> s_Call("OrvexEngine.ParticleSystem::" Name,  \
                                                                             kInstanceCall)

void ParticleSystem::set_playOnAwake(bool value)
{
    ORVEX_PARTICLE_CALL(void, "set_playOnAwake", bool);
    s_Call(this, value);
}

float ParticleSystem::get_duration()
{
    ORVEX_PARTICLE_CALL(float, "get_duration");
    return s_Call(this);
}

void ParticleSystem::set_enableEmission(bool value)
{
    ORVEX_PARTICLE_CALL(void, "set_enableEmission", bool);
    s_Call(this, value);
}

float ParticleSystem::get_startSpeed()
{
    ORVEX_PARTICLE_CALL(float, "get_startSpeed");
    return s_Call(this);
}

void ParticleSystem::set_startSpeed(float value)
{
    ORVEX_PARTICLE_CALL(void, "set_startSpeed", float);
    s_Call(this, value);
}

float ParticleSystem::get_startSize()
{
    ORVEX_PARTICLE_CALL(float, "get_startSize");
    return s_Call(this);
}

void ParticleSystem::set_startSize(float value)
{
    ORVEX_PARTICLE_CALL(void, "set_startSize", float);
    s_Call(this, value);
}

// Acts on this system alone; reaching the children is the job of Simulate, which calls this once
// for each target.
void ParticleSystem::Internal_Simulate(float t, bool restart)
{
    ORVEX_PARTICLE_CALL(void, "Internal_Simulate", float, bool);
    s_Call(this, t, restart);
}

void ParticleSystem::Internal_Play()
{
    ORVEX_PARTICLE_CALL(void, "Internal_Play");
    s_Call(this);
}

void ParticleSystem::Internal_Stop()
{
    ORVEX_PARTICLE_CALL(void, "Internal_Stop");
    s_Call(this);
}

void ParticleSystem::Internal_Pause()
{
    ORVEX_PARTICLE_CALL(void, "Internal_Pause");
    s_Call(this);
}

void ParticleSystem::Internal_Clear()
{
    ORVEX_PARTICLE_CALL(void, "Internal_Clear");
    s_Call(this);
}

#undef ORVEX_PARTICLE_CALL

// Gives the systems an operation applies to, never null: where the search yields no array, it
// raises instead. The array is fixed before the caller starts, so hierarchy changes made during
// the operation do not alter which systems are visited.
Array<ParticleSystem*>* ParticleSystem::Targets(bool withChildren)
{
    // Without children the hierarchy is not touched, and the result is a one-element array.
    if (!withChildren)
        return Array<ParticleSystem*>::New({this});
    Array<ParticleSystem*>* systems = GetParticleSystems(this);
    // GetParticleSystems returns null when its root converts to false; that becomes a null
    // reference exception here.
    if (systems == nullptr)
        zelkor::detail::RaiseNullReference();
    // Checked in full before returning, so a null entry raises before any system has been played,
    // stopped or cleared.
    for (ParticleSystem* system : *systems)
        if (system == nullptr)
            zelkor::detail::RaiseNullReference();
    return systems;
}

void ParticleSystem::Simulate(float t, bool withChildren, bool restart)
{
    // Targets is evaluated once, before the loop. Every system gets the same t and restart, the
    // root first.
    for (ParticleSystem* system : *Targets(withChildren))
        system->Internal_Simulate(t, restart);
}

void ParticleSystem::Play(bool withChildren)
{
    for (ParticleSystem* system : *Targets(withChildren))
        system->Internal_Play();
}

void ParticleSystem::Stop(bool withChildren)
{
    for (ParticleSystem* system : *Targets(withChildren))
        system->Internal_Stop();
}

void ParticleSystem::Pause(bool withChildren)
{
    for (ParticleSystem* system : *Targets(withChildren))
        system->Internal_Pause();
}

void ParticleSystem::Clear(bool withChildren)
{
    for (ParticleSystem* system : *Targets(withChildren))
        system->Internal_Clear();
}

namespace
{
// Takes the interface back to its object and asks whether that is disposable; an enumerator that
// is not is left alone.
void DisposeIfDisposable(System::Collections::IEnumerator* children)
{
    if (auto* disposable = zelkor::As<System::IDisposable>(children->ZelkorObjectOf()))
        disposable->Dispose();
}
} // namespace

// Returns the root's system followed by those below it, parents before their children. If the root
// has children A and B, and A has a child A1, all with systems, the order is root, A, A1, B. A
// child without a system ends its branch, so a system deeper down that branch is not found.
Array<ParticleSystem*>* ParticleSystem::GetParticleSystems(ParticleSystem* root)
{
    // Tested through the object's own conversion to bool and not just against nullptr; the same
    // test is used for each child's system below.
    if (!Object::op_Implicit(root))
        return nullptr;
    auto* systems = zelkor::New<System::Collections::Generic::List<ParticleSystem*>>();
    systems->Add(root);
    // Depth first in sibling order with one child enumerator per level on a
    // collected list, so a deep hierarchy does not exhaust the native stack.
    auto* open = zelkor::New<System::Collections::Generic::List<System::Object*>>();
    // The root's enumerator starts the stack. The last entry is the level being walked, and the
    // ones before it keep their place among their siblings.
    open->Add(root->get_transform()->GetEnumerator()->ZelkorObjectOf());
    while (open->Count() > 0)
    {
        auto* children = zelkor::As<System::Collections::IEnumerator>((*open)[open->Count() - 1]);
        // This level is finished: dispose its enumerator, then drop it, so the next turn resumes
        // the parent level at its next sibling. The walk ends when the root's own enumerator is
        // dropped.
        if (!children->MoveNext())
        {
            DisposeIfDisposable(children);
            open->RemoveAt(open->Count() - 1);
            continue;
        }
        auto* child = zelkor::Cast<Transform>(children->get_Current());
        // A null child or a child without a game object raises, so no partial result is returned.
        if (child == nullptr)
            zelkor::detail::RaiseNullReference();
        GameObject* gameObject = child->get_gameObject();
        if (gameObject == nullptr)
            zelkor::detail::RaiseNullReference();
        ParticleSystem* system = gameObject->GetComponent<ParticleSystem>();
        if (!Object::op_Implicit(system))
            continue; // below a child without a system nothing is collected
        systems->Add(system);
        // Pushed after the system is added, which puts the parent first and makes the next turn go
        // down into this child before its siblings.
        open->Add(child->GetEnumerator()->ZelkorObjectOf());
    }
    // Copied to an array once the walk is complete; with no matching children it holds just the
    // root.
    return systems->ToArray();
}

void ParticleEmitter::set_emit(bool value)
{
    // ParticleEmitter and ParticleAnimator write their call objects out in full, as the macro
    // above is fixed to ParticleSystem in both the argument type and the name.
    static InternalCall<void(ParticleEmitter*, bool)> s_Call("OrvexEngine.ParticleEmitter::set_emit", kInstanceCall);
    s_Call(this, value);
}

int32_t ParticleEmitter::get_particleCount()
{
    static InternalCall<int32_t(ParticleEmitter*)> s_Call("OrvexEngine.ParticleEmitter::get_particleCount",
                                                          kInstanceCall);
    return s_Call(this);
}

// Forwards the flag and does nothing else on the script side.
void ParticleAnimator::set_autodestruct(bool value)
{
    static InternalCall<void(ParticleAnimator*, bool)> s_Call("OrvexEngine.ParticleAnimator::set_autodestruct",
                                                              kInstanceCall);
    s_Call(this, value);
}

} // namespace OrvexEngine
