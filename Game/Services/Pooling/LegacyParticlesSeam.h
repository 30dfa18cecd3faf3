#pragma once
// Stand-in for the legacy particle emitter and animator script classes,
// which have not landed: the few things a spawn pool asks of a
// spawned emitter's game object. Replaced, with SpawnEmitter taking the
// emitter itself, when those classes land.
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Math/Color.h"

namespace Dravik
{

struct LegacyParticlesSeam
{
    // Whether the object has a legacy emitter (a spawned emitter must).
    bool (*hasEmitter)(OrvexEngine::GameObject* gameObject) = nullptr;
    int32_t (*particleCount)(OrvexEngine::GameObject* gameObject) = nullptr;
    void (*setEmit)(OrvexEngine::GameObject* gameObject, bool emit) = nullptr;
    // Switches the animator's self-destruction off; false when there is none.
    bool (*stopAutodestruct)(OrvexEngine::GameObject* gameObject) = nullptr;
    // Sets a colour property of the renderer's material; false without a renderer.
    bool (*tintMaterial)(OrvexEngine::GameObject* gameObject, System::String* property,
                         const OrvexEngine::Color& color) = nullptr;
};

// The seam in use; every entry left null answers "no emitter".
LegacyParticlesSeam& LegacyParticles();

} // namespace Dravik
