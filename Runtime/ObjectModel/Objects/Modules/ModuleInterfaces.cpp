/*
 * Holds one global pointer per optional module, through which the core finds a module it does not
 * link against. A module publishes its object with the setter, and callers fetch it with the
 * getter and test for null. Two further getters have no slot behind them and return null.
 */
#include "Runtime/ObjectModel/Objects/Modules/ModuleInterfaces.h"

// Each use expands to a file-local pointer, its getter and its setter. Naming the pointer after
// the getter, as in s_GetAudioInterface, keeps the names distinct although they share one unnamed
// namespace. The null is a constant initialiser, so it cannot overwrite a pointer stored by a
// static initialiser elsewhere.
#define ORVEX_MODULE_INTERFACE(Type, Getter, Setter)                                                                   \
    namespace                                                                                                          \
    {                                                                                                                  \
    Type* s_##Getter = nullptr;                                                                                        \
    }                                                                                                                  \
    Type* Getter()                                                                                                     \
    {                                                                                                                  \
        return s_##Getter;                                                                                             \
    }                                                                                                                  \
    void Setter(Type* value)                                                                                           \
    {                                                                                                                  \
        s_##Getter = value;                                                                                            \
    }

// The setters store the pointer as given and delete nothing: a second call simply replaces the
// first object, and passing null marks the module as absent again.
ORVEX_MODULE_INTERFACE(IAnimation, GetAnimationInterface, SetAnimationInterface)
ORVEX_MODULE_INTERFACE(IAnimationStateNetworkProvider, GetAnimationStateNetworkProvider,
                       SetAnimationStateNetworkProvider)
ORVEX_MODULE_INTERFACE(IAudio, GetAudioInterface, SetAudioInterface)
ORVEX_MODULE_INTERFACE(IParticleSystem, GetParticleSystemInterface, SetParticleSystemInterface)
ORVEX_MODULE_INTERFACE(IPhysics, GetPhysicsInterface, SetPhysicsInterface)
ORVEX_MODULE_INTERFACE(IRaycast, GetRaycastInterface, SetRaycastInterface)
ORVEX_MODULE_INTERFACE(IPhysics2D, GetPhysics2DInterface, SetPhysics2DInterface)
ORVEX_MODULE_INTERFACE(TextRendering::ITextRendering, GetTextRenderingInterface, SetTextRenderingInterface)
ORVEX_MODULE_INTERFACE(IIMGUI, GetIMGUIInterface, SetIMGUIInterface)
ORVEX_MODULE_INTERFACE(IRealtimeGI, GetRealtimeGIInterface, SetRealtimeGIInterface)

#undef ORVEX_MODULE_INTERFACE

ILightingData* GetLightingDataInterface()
{
    // To make this slot fillable, replace the function with a macro line above and declare a
    // setter in the header.
    return nullptr;
}

IPlatformHook* GetPlatformHookInterface()
{
    return nullptr;
}
