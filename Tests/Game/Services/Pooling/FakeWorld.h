#pragma once
// A small scene under the pools, on top of the fake scene: transforms with
// world positions and rotations, parents and ordered children, active states,
// names, clones, destruction of whole hierarchies, broadcast messages (kept in
// a journal), a coroutine scheduler stepped by the tests, and the legacy
// particle emitter, animator and renderer material a spawned emitter uses.
#include "ScriptingAPI/Core/Behaviour.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Transform.h"

#include <string>
#include <vector>

namespace OrvexEngine
{
class ParticleEmitter;
} // namespace OrvexEngine

namespace fakeworld
{

// Installs the calls once; Reset clears the scene (and the fake scene's).
void Reset();

OrvexEngine::GameObject* NewObject(const char* name, OrvexEngine::Transform* parent = nullptr);
// The engine messages the fake does not send by itself.
void Awake(OrvexEngine::ZelkorBehaviour* behaviour);
void StartBehaviour(OrvexEngine::ZelkorBehaviour* behaviour);
std::string NameOf(OrvexEngine::Object* object);
int32_t ChildCount(OrvexEngine::Transform* transform);
int32_t LiveGameObjects();

// "object name:message" for every receiver reached, in order.
std::vector<std::string>& Journal();

// "info: text", "warning: text", "error: text" of the engine's debug log.
std::vector<std::string>& Logs();
bool KeptAcrossScenes(OrvexEngine::Object* object);

// Runs one frame of every started coroutine: seconds waits count down by
// deltaTime; a null yield or an end-of-frame wait resumes next frame.
void Frame(float deltaTime);
int32_t RunningCoroutines();

// The legacy particles of one game object as its emitter, animator and
// renderer's material see them; clones copy it, with the components.
struct LegacyParticles
{
    int32_t particles = 0;
    bool emitting = false;
    bool autodestruct = true;
    // "property=r,g,b,a" for every colour set on the renderer's material.
    std::vector<std::string> tints;
};
// Adds a legacy emitter, and an animator and a renderer when asked.
OrvexEngine::ParticleEmitter* AddLegacyEmitter(OrvexEngine::GameObject* gameObject, bool withAnimator,
                                               bool withRenderer);
// The state of the game object that holds the component.
LegacyParticles& LegacyOf(OrvexEngine::Component* component);

} // namespace fakeworld
