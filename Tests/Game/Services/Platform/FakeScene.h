#pragma once
// A stand-in for the engine under the services' singletons: the internal
// calls game objects, components, hide flags, destruction, enabling, time,
// reachability and the device facts go through, answered from plain state
// the tests set. Script objects made here get an instance ID and a non-null
// cached pointer; destroying clears it, as the engine does.
#include "ScriptingAPI/Core/Behaviour.h"
#include "ScriptingAPI/Core/GameObject.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace fakescene
{

struct State
{
    int32_t nextInstanceID = 1;
    int32_t gameObjectsMade = 0;
    std::vector<std::string> gameObjectNames;
    // Name given at creation, by instance ID.
    std::map<int32_t, std::string> namesByID;
    bool failAddComponent = false;
    int32_t reachability = 0;
    int32_t reachabilityReads = 0;
    float unscaledDeltaTime = 1.0f / 60.0f;
    int32_t platform = 8;
    int32_t generation = 18;
    std::string operatingSystem = "iPhone OS 9.3.1";
    bool isEditor = false;
    std::string orvexVersion = "5.0.4";
};

// Registers the calls once per process; Reset starts a test from nothing.
void Install();
void Reset();
State& Get();

bool IsEnabled(OrvexEngine::Behaviour* behaviour);
int32_t HideFlagsOf(OrvexEngine::Object* object);
OrvexEngine::GameObject* GameObjectOf(OrvexEngine::Component* component);
// The components of a game object, in the order they were added.
std::vector<OrvexEngine::Component*> ComponentsOf(OrvexEngine::GameObject* gameObject);
// Destroys a game object with its components.
void Destroy(OrvexEngine::Object* object);

} // namespace fakescene
