#include "Game/Services/Core/GameObjectUtil.h"

#include "Game/Services/Core/DravikLog.h"
#include "Platform/ScriptRuntime/Core/Checked.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/System/Exception.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Resources.h"
#include "ScriptingAPI/Core/Transform.h"
#include "ScriptingAPI/Graphics/Texture.h"

#include <vector>

ZELKOR_REGISTER_CLASS(Dravik::GameObjectUtil, "Dravik", "GameObjectUtil", "Game")
{
    ZELKOR_METHOD(FindChildRecursive);
    ZELKOR_METHOD(InstantiateFromResources);
    ZELKOR_METHOD(SetActive);
    ZELKOR_METHOD(IsActiveInHierarchy);
    ZELKOR_METHOD(AttachChild);
    ZELKOR_METHOD(Refresh);
}

ZELKOR_REGISTER_CLASS(Dravik::TextureUtil, "Dravik", "TextureUtil", "Game") {}

namespace Dravik
{

using OrvexEngine::GameObject;
using OrvexEngine::Transform;
using System::String;

namespace
{
// The script side's truth test: null or destroyed is false.
bool Alive(OrvexEngine::Object* object)
{
    return OrvexEngine::Object::op_Implicit(object);
}

template <class T> T* Live(T* object)
{
    if (!Alive(object))
        zelkor::Raise<System::NullReferenceException>();
    return object;
}
} // namespace

GameObject* GameObjectUtil::FindChildRecursive(String* name, GameObject* gameObject)
{
    // Depth first, with a stack of our own: a hierarchy from loaded content
    // may be deeper than the call stack.
    struct Level
    {
        Transform* transform;
        int32_t next;
    };
    Transform* transform = Live(Live(gameObject)->get_transform());
    if (Transform* found = transform->Find(name); Alive(found))
        return found->get_gameObject();
    std::vector<Level> levels{{transform, 0}};
    while (!levels.empty())
    {
        Level& level = levels.back();
        if (level.next >= level.transform->get_childCount())
        {
            levels.pop_back();
            continue;
        }
        Transform* child = level.transform->GetChild(level.next++);
        if (!Alive(child))
            continue;
        Transform* below = Live(Live(child->get_gameObject())->get_transform());
        if (Transform* found = below->Find(name); Alive(found))
        {
            // A match whose object is gone ends this branch, not the search.
            if (GameObject* match = found->get_gameObject(); Alive(match))
                return match;
            continue;
        }
        levels.push_back({below, 0});
    }
    return nullptr;
}

GameObject* GameObjectUtil::InstantiateFromResources(String* path)
{
    OrvexEngine::Object* loaded = OrvexEngine::Resources::Load(path, System::Type::Of<GameObject>());
    // Only a game object itself: a component or any other asset is no prefab.
    GameObject* prefab =
        loaded && loaded->GetClass() == zelkor::ClassOf<GameObject>() ? static_cast<GameObject*>(loaded) : nullptr;
    if (!Alive(prefab))
    {
        DravikLog::LogError(LogTag(), ZSTR("No game object in the resources at '{0}'"), path);
        return nullptr;
    }
    GameObject* clone = OrvexEngine::Object::Instantiate(prefab);
    if (!Alive(clone))
    {
        DravikLog::LogError(LogTag(), ZSTR("Could not instantiate the resource '{0}'"), path);
        return nullptr;
    }
    clone->set_name(String::Concat(CloneNamePrefix(), path));
    return clone;
}

void GameObjectUtil::SetActive(GameObject* gameObject, bool active)
{
    Live(gameObject)->SetActive(active);
}

bool GameObjectUtil::IsActiveInHierarchy(GameObject* gameObject)
{
    return Alive(gameObject) && gameObject->get_activeInHierarchy();
}

void GameObjectUtil::AttachChild(GameObject* parent, GameObject* child)
{
    Live(parent);
    Transform* childTransform = Live(Live(child)->get_transform());
    childTransform->set_parent(parent->get_transform());
    childTransform->set_localPosition(OrvexEngine::Vector3(0.0f, 0.0f, 0.0f));
    childTransform->set_localRotation(OrvexEngine::Quaternion::get_identity());
    childTransform->set_localScale(OrvexEngine::Vector3(1.0f, 1.0f, 1.0f));
    child->set_layer(parent->get_layer());
}

bool TextureUtil::LoadFromResource(OrvexEngine::Texture2D*& texture, String* path)
{
    if (!path || path->get_Length() == 0)
        return false;
    if (!Alive(texture))
        texture = zelkor::New<OrvexEngine::Texture2D>(0, 0, OrvexEngine::TextureFormat::RGBA32, false);
    auto* asset = zelkor::As<OrvexEngine::TextAsset>(
        OrvexEngine::Resources::Load(path, System::Type::Of<OrvexEngine::TextAsset>()));
    Live(asset);
    texture->LoadImage(asset->get_bytes());
    OrvexEngine::Resources::UnloadAsset(asset);
    return true;
}

} // namespace Dravik
