#pragma once
// The scene hierarchy over the fake scene (Tests/Game/Services/Platform/
// FakeScene.h): transforms with parents and ordered children, names, layers,
// active flags, local placement, clones, resources by path and the texture
// calls, answered from plain state. Install once; Reset with the scene.
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Math/Quaternion.h"
#include "ScriptingAPI/Math/Vector3.h"

#include <cstdint>
#include <string>
#include <vector>

namespace fakehierarchy
{

struct Node
{
    int32_t parent = 0; // game object ID
    std::vector<int32_t> children;
    int32_t layer = 0;
    bool activeSelf = true;
    OrvexEngine::Vector3 localPosition{0.0f, 0.0f, 0.0f};
    OrvexEngine::Quaternion localRotation{0.0f, 0.0f, 0.0f, 1.0f};
    OrvexEngine::Vector3 localScale{1.0f, 1.0f, 1.0f};
    bool worldPositionKept = false;
};

struct Textures
{
    int32_t created = 0;
    int32_t lastFormat = -1;
    bool lastMipmap = true;
    int32_t imagesLoaded = 0;
    int32_t lastImageLength = -1;
    int32_t assetsUnloaded = 0;
};

void Install();
void Reset();

// A named game object, under parent when one is given.
OrvexEngine::GameObject* Make(const char* name, OrvexEngine::GameObject* parent = nullptr);
Node& NodeOf(OrvexEngine::GameObject* gameObject);
std::string NameOf(OrvexEngine::Object* object);
// What Resources.Load answers for the path.
void AddResource(const char* path, OrvexEngine::Object* object);
// A text asset holding the bytes, alive.
OrvexEngine::Object* MakeTextAsset(const std::vector<uint8_t>& bytes);
OrvexEngine::Object* MakeTexture();
void FailClones(bool fail);
// Called with each cloned game object and its clone (none after Reset).
using CloneHook = void (*)(OrvexEngine::GameObject* original, OrvexEngine::GameObject* clone);
void SetCloneHook(CloneHook hook);
Textures& TextureCalls();

} // namespace fakehierarchy
