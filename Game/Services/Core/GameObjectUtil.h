#pragma once
// GameObjectUtil: the scene operations game code repeats everywhere (a child
// by name at any depth, a prefab from the resources, activation with null
// checks, attaching under a parent with the local placement reset).
// TextureUtil: an image kept as a text asset in the resources, into a texture.
#include "Platform/ScriptRuntime/Core/TypeOf.h"
#include "Platform/ScriptRuntime/System/String.h"

namespace OrvexEngine
{
class GameObject;
class Texture2D;
} // namespace OrvexEngine

namespace Dravik
{

class GameObjectUtil final : public System::Object
{
    ZELKOR_CLASS(GameObjectUtil, System::Object)

    // Direct children first, then each child's whole subtree in index order.
    // NullReferenceException for a null or destroyed gameObject.
    static OrvexEngine::GameObject* FindChildRecursive(System::String* name, OrvexEngine::GameObject* gameObject);
    // A clone named "Resource:" + path of the game object at path; null (an
    // error line) when there is none or cloning fails.
    static OrvexEngine::GameObject* InstantiateFromResources(System::String* path);
    static void SetActive(OrvexEngine::GameObject* gameObject, bool active);
    // False for null or destroyed.
    static bool IsActiveInHierarchy(OrvexEngine::GameObject* gameObject);
    // Parents child under parent at the origin, unrotated, unit scale, on the
    // parent's layer.
    static void AttachChild(OrvexEngine::GameObject* parent, OrvexEngine::GameObject* child);
    static void Refresh(OrvexEngine::GameObject*) {}

    static System::String* LogTag() { return ZSTR("DeviceInfo"); }
    static System::String* CloneNamePrefix() { return ZSTR("Resource:"); }
};

class TextureUtil final : public System::Object
{
    ZELKOR_CLASS(TextureUtil, System::Object)

    // False for a null or empty path. A null or destroyed texture becomes a
    // new 0 x 0 RGBA32 texture without mipmaps; a path that holds no text
    // asset raises NullReferenceException.
    static bool LoadFromResource(OrvexEngine::Texture2D*& texture, System::String* path);
};

} // namespace Dravik
