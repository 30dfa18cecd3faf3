/*
 * Connects script-side properties and methods to the native particle components. A static
 * registrar object is given RegisterParticleBindings, which pairs each script name with a small
 * wrapper function. The particle system's wrappers all go through SyncedSystem, so the particle
 * jobs have been waited for before the system is read or changed. The emitter and animator
 * wrappers resolve their object and act on it directly, without that wait.
 */
#include "Runtime/Particles/Bindings/ParticleBindings.h"

#include "Runtime/Particles/LegacyParticles.h"
#include "Runtime/Particles/ParticleSystem.h"
#include "Runtime/Zelkor/ScriptingBindings.h"

namespace
{
// Resolved, the jobs waited for, resolved again: the wait may have run
// post-updates that destroyed it.
ParticleSystem* SyncedSystem(ScriptingObjectPtr self)
{
    // Here only the raise matters: a null or dead object ends the call before any wait. The
    // pointer is dropped because the wait could leave it dangling.
    GetEngineObjectOrRaise<ParticleSystem>(self);
    ParticleSystem::SyncParticleJobs();
    return GetEngineObjectOrRaise<ParticleSystem>(self);
}

// Flags arrive as a byte; any non-zero value is true.
bool Flag(unsigned char value)
{
    return value != 0;
}

void ParticleSystem_Set_Custom_PropPlayOnAwake(ScriptingObjectPtr self, unsigned char value)
{
    SyncedSystem(self)->SetPlayOnAwake(Flag(value));
}

// Reading goes through the wait as well, so the value isn't fetched while earlier jobs are still
// at work on the system.
float ParticleSystem_Get_Custom_PropDuration(ScriptingObjectPtr self)
{
    return SyncedSystem(self)->GetDuration();
}

void ParticleSystem_Set_Custom_PropEnableEmission(ScriptingObjectPtr self, unsigned char value)
{
    SyncedSystem(self)->SetEnableEmission(Flag(value));
}

float ParticleSystem_Get_Custom_PropStartSpeed(ScriptingObjectPtr self)
{
    return SyncedSystem(self)->GetStartSpeed();
}

void ParticleSystem_Set_Custom_PropStartSpeed(ScriptingObjectPtr self, float value)
{
    SyncedSystem(self)->SetStartSpeed(value);
}

float ParticleSystem_Get_Custom_PropStartSize(ScriptingObjectPtr self)
{
    return SyncedSystem(self)->GetStartSize();
}

void ParticleSystem_Set_Custom_PropStartSize(ScriptingObjectPtr self, float value)
{
    SyncedSystem(self)->SetStartSize(value);
}

void ParticleSystem_CUSTOM_Internal_Simulate(ScriptingObjectPtr self, float t, unsigned char restart)
{
    SyncedSystem(self)->Simulate(t, Flag(restart));
}

void ParticleSystem_CUSTOM_Internal_Play(ScriptingObjectPtr self)
{
    // The argument is fixed, so a script can't choose it; Internal_Clear does the same with Clear.
    SyncedSystem(self)->Play(true);
}

void ParticleSystem_CUSTOM_Internal_Stop(ScriptingObjectPtr self)
{
    SyncedSystem(self)->Stop();
}

void ParticleSystem_CUSTOM_Internal_Pause(ScriptingObjectPtr self)
{
    SyncedSystem(self)->Pause();
}

void ParticleSystem_CUSTOM_Internal_Clear(ScriptingObjectPtr self)
{
    SyncedSystem(self)->Clear(true);
}

void ParticleEmitter_Set_Custom_PropEmit(ScriptingObjectPtr self, unsigned char value)
{
    // There is no job wait here, as SetEmit just stores a flag in the component.
    GetEngineObjectOrRaise<ParticleEmitter>(self)->SetEmit(Flag(value));
}

int ParticleEmitter_Get_Custom_PropParticleCount(ScriptingObjectPtr self)
{
    return GetEngineObjectOrRaise<ParticleEmitter>(self)->GetParticleCount();
}

void ParticleAnimator_Set_Custom_PropAutodestruct(ScriptingObjectPtr self, unsigned char value)
{
    // Flag turns a byte such as 5 into true, which is stored as 1. Setting true on an animator
    // already at 2 takes it back to 1, and false takes it to 0.
    GetEngineObjectOrRaise<ParticleAnimator>(self)->SetAutodestruct(Flag(value));
}

// Nothing reads this object by name; constructing it during static initialisation is what passes
// the function on.
const ModuleInternalCalls s_Registrar(&RegisterParticleBindings);
} // namespace

void RegisterParticleBindings()
{
    // Each name must match the script's class and method for the call to be bound; set_ and get_
    // are the names .NET gives to property accessors.
    RegisterInternalCall("OrvexEngine.ParticleSystem::set_playOnAwake", &ParticleSystem_Set_Custom_PropPlayOnAwake);
    RegisterInternalCall("OrvexEngine.ParticleSystem::get_duration", &ParticleSystem_Get_Custom_PropDuration);
    RegisterInternalCall("OrvexEngine.ParticleSystem::set_enableEmission",
                         &ParticleSystem_Set_Custom_PropEnableEmission);
    RegisterInternalCall("OrvexEngine.ParticleSystem::get_startSpeed", &ParticleSystem_Get_Custom_PropStartSpeed);
    RegisterInternalCall("OrvexEngine.ParticleSystem::set_startSpeed", &ParticleSystem_Set_Custom_PropStartSpeed);
    RegisterInternalCall("OrvexEngine.ParticleSystem::get_startSize", &ParticleSystem_Get_Custom_PropStartSize);
    RegisterInternalCall("OrvexEngine.ParticleSystem::set_startSize", &ParticleSystem_Set_Custom_PropStartSize);
    RegisterInternalCall("OrvexEngine.ParticleSystem::Internal_Simulate", &ParticleSystem_CUSTOM_Internal_Simulate);
    RegisterInternalCall("OrvexEngine.ParticleSystem::Internal_Play", &ParticleSystem_CUSTOM_Internal_Play);
    RegisterInternalCall("OrvexEngine.ParticleSystem::Internal_Stop", &ParticleSystem_CUSTOM_Internal_Stop);
    RegisterInternalCall("OrvexEngine.ParticleSystem::Internal_Pause", &ParticleSystem_CUSTOM_Internal_Pause);
    RegisterInternalCall("OrvexEngine.ParticleSystem::Internal_Clear", &ParticleSystem_CUSTOM_Internal_Clear);
    RegisterInternalCall("OrvexEngine.ParticleEmitter::set_emit", &ParticleEmitter_Set_Custom_PropEmit);
    RegisterInternalCall("OrvexEngine.ParticleEmitter::get_particleCount",
                         &ParticleEmitter_Get_Custom_PropParticleCount);
    RegisterInternalCall("OrvexEngine.ParticleAnimator::set_autodestruct",
                         &ParticleAnimator_Set_Custom_PropAutodestruct);
}
