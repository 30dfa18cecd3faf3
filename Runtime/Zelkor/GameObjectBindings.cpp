/*
 * Serves the script side's GameObject calls and the native searches by path and by tag. A call on
 * an instance first turns the script object into its engine object, raising if it cannot, and then
 * hands the work to that object, the component queries or the message senders. The searches walk
 * the engine's circular lists of active objects, so inactive ones are not found. Engine objects go
 * back to script through GetOrCreateScriptObject, except on creation, where the script object
 * already exists and is bound to the new engine object.
 */
#include "Runtime/Zelkor/GameObjectBindings.h"

#include "Runtime/ObjectModel/Objects/GameObject.h"
#include "Runtime/ObjectModel/Objects/ScriptBridgeHooks.h"
#include "Runtime/ObjectModel/Objects/TagManager.h"
#include "Runtime/ObjectModel/Transforms/Transform.h"
#include "Runtime/Player/ObjectDestruction.h"
#include "Runtime/Zelkor/ComponentQueries.h"
#include "Runtime/Zelkor/ScriptingBindings.h"
#include "Runtime/Zelkor/ScriptingObjects.h"
#include "Runtime/Zelkor/ZelkorBehaviour.h"
#include "Runtime/Zelkor/ZelkorManager.h"

#include <string>
#include <vector>

namespace
{
// Goes through the transforms, since they hold the hierarchy. A root object and one without a
// transform both give null.
GameObject* ParentGameObject(GameObject& gameObject)
{
    Transform* transform = gameObject.GetTransform();
    Transform* parent = transform ? transform->GetParent() : nullptr;
    return parent ? parent->GetGameObjectPtr() : nullptr;
}

// parts run root-most first; the last names the object itself.
bool MatchesPath(GameObject& gameObject, const std::vector<std::string_view>& parts, bool rooted)
{
    // Compares from the object upwards. For A/B, the object must be named B and its parent A. If
    // that A sits under X, the unrooted path A/B still matches, while /A/B does not, because the
    // walk ends on X instead of null.
    GameObject* current = &gameObject;
    // The test lowers the unsigned index before the body uses it, so the loop ends after index 0
    // without wrapping.
    for (size_t i = parts.size(); i-- > 0;)
    {
        if (current == nullptr || parts[i] != current->GetName())
            return false;
        current = ParentGameObject(*current);
    }
    return !rooted || current == nullptr;
}

ScriptingObjectPtr GameObject_GetComponent(ScriptingObjectPtr self, ScriptingObjectPtr type)
{
    ComponentQuery query;
    query.gameObject = GetEngineObjectOrRaise<GameObject>(self);
    query.type = type;
    query.single = true;
    query.typedArray = true;
    return GetComponentsByScriptType(query);
}

// Passes the script's flags on unchanged. The single flag keeps its default here, whereas
// GameObject_GetComponent sets it.
ScriptingObjectPtr GameObject_GetComponentsInternal(ScriptingObjectPtr self, ScriptingObjectPtr type, bool typedArray,
                                                    bool recursive, bool includeInactive, bool upwards,
                                                    ScriptingObjectPtr list)
{
    ComponentQuery query;
    query.gameObject = GetEngineObjectOrRaise<GameObject>(self);
    query.type = type;
    query.typedArray = typedArray;
    query.recursive = recursive;
    query.includeInactive = includeInactive;
    query.upwards = upwards;
    query.list = list;
    return GetComponentsByScriptType(query);
}

ScriptingObjectPtr GameObject_get_transform(ScriptingObjectPtr self)
{
    GameObject* gameObject = GetEngineObjectOrRaise<GameObject>(self);
    // Relies on the transform being the component at index 0; code that reorders components must
    // keep it there. An object without components gives null.
    return gameObject->GetComponentCount() ? GetOrCreateScriptObject(gameObject->GetComponentPtrAtIndex(0)) : nullptr;
}

int GameObject_get_layer(ScriptingObjectPtr self)
{
    return int(GetEngineObjectOrRaise<GameObject>(self)->GetLayer());
}

void GameObject_set_layer(ScriptingObjectPtr self, int layer)
{
    GetEngineObjectOrRaise<GameObject>(self)->SetLayer(layer);
}

void GameObject_SetActive(ScriptingObjectPtr self, bool active)
{
    GetEngineObjectOrRaise<GameObject>(self)->SetActive(active);
}

bool GameObject_get_activeSelf(ScriptingObjectPtr self)
{
    return GetEngineObjectOrRaise<GameObject>(self)->IsSelfActive();
}

bool GameObject_get_activeInHierarchy(ScriptingObjectPtr self)
{
    return GetEngineObjectOrRaise<GameObject>(self)->IsActive();
}

ScriptingStringPtr GameObject_get_tag(ScriptingObjectPtr self)
{
    GameObject* gameObject = GetEngineObjectOrRaise<GameObject>(self);
    TagManager* tags = GetTagManager();
    const std::string name = tags ? tags->NameFromTag(gameObject->GetTag()) : std::string();
    // A tag number without a name raises instead of returning an empty string, and so does a
    // missing tag manager.
    if (name.empty())
        RaiseOrvexException("GameObject has undefined tag!");
    return ScriptingStringNew(name.c_str());
}

void GameObject_set_tag(ScriptingObjectPtr self, ScriptingStringPtr name)
{
    GameObject* gameObject = GetEngineObjectOrRaise<GameObject>(self);
    const int tag = ScriptStringToTag(name);
    // A negative number means the name gave no tag, and the object keeps its old one. Without the
    // test, -1 would be cast to 65535 and stored.
    if (tag >= 0)
        gameObject->SetTag(uint16_t(tag));
}

bool GameObject_CompareTag(ScriptingObjectPtr self, ScriptingStringPtr name)
{
    GameObject* gameObject = GetEngineObjectOrRaise<GameObject>(self);
    // Compares numbers, not text. A name that gives a negative number matches no object, since
    // tags are set from unsigned 16-bit values.
    return ScriptStringToTag(name) == int(gameObject->GetTag());
}

// A message's method name as UTF-8 text, the usual short one on the stack:
// sends run many times a frame.
class MethodNameText
{
public:
    // Converts once and leaves m_Text pointing at whichever buffer was used, so the text lives as
    // long as this object.
    explicit MethodNameText(ScriptingStringPtr name)
    {
        const int32_t length = zelkor_string_length(name);
        char* out = m_Stack;
        size_t written = 0;
        if (length > 0)
        {
            // Three bytes per unit covers every case, as the converter needs.
            const size_t room = size_t(length) * 3 + 1;
            // A name of 63 units needs 63 * 3 + 1 = 190 bytes and stays on the stack; 64 units
            // need 193 and go to the heap.
            if (room > sizeof(m_Stack))
            {
                m_Heap.resize(room);
                out = m_Heap.data();
            }
            written = zelkor_utf16_to_utf8(zelkor_string_chars(name), size_t(length), out);
        }
        // The extra byte in the room is for this terminator. With a length of zero nothing was
        // converted, and the terminator alone makes an empty text.
        out[written] = '\0';
        m_Text = out;
    }
    // Not copyable: m_Text may point into the object's own m_Stack, and a copied pointer would
    // still lead to the source's buffer.
    MethodNameText(const MethodNameText&) = delete;
    MethodNameText& operator=(const MethodNameText&) = delete;

    const char* Get() const { return m_Text; }

private:
    char m_Stack[192];
    std::vector<char> m_Heap;
    const char* m_Text = nullptr;
};

void GameObject_SendMessage(ScriptingObjectPtr self, ScriptingStringPtr name, ScriptingObjectPtr parameter,
                            int /*options*/)
{
    GameObject* gameObject = GetEngineObjectOrRaise<GameObject>(self);
    // Kept in a local so that the characters outlive the send, which receives just a pointer to
    // them.
    const MethodNameText text(name);
    SendMessageToGameObject(*gameObject, text.Get(), parameter);
}

void GameObject_BroadcastMessage(ScriptingObjectPtr self, ScriptingStringPtr name, ScriptingObjectPtr parameter,
                                 int /*options*/)
{
    GameObject* gameObject = GetEngineObjectOrRaise<GameObject>(self);
    const MethodNameText text(name);
    BroadcastMessageToGameObject(*gameObject, text.Get(), parameter);
}

ScriptingObjectPtr GameObject_Internal_AddComponentWithType(ScriptingObjectPtr self, ScriptingObjectPtr type)
{
    return AddComponentByScriptType(*GetEngineObjectOrRaise<GameObject>(self), type);
}

// Runs for a script object that is already there and gives it its engine object.
void GameObject_Internal_CreateGameObject(ScriptingObjectPtr self, ScriptingStringPtr name)
{
    const std::string text = ScriptingStringToCpp(name);
    // The converted text cannot tell a null name from an empty one, so null is passed on as null.
    GameObject* gameObject = CreateGameObjectWithName(name ? text.c_str() : nullptr);
    if (gameObject && self)
        BindScriptObject(self, gameObject);
}

ScriptingObjectPtr GameObject_Find(ScriptingStringPtr name)
{
    // The temporary string lives until the call returns, which is long enough: the search keeps
    // views into it, but the result is an object pointer.
    GameObject* found = FindGameObjectByPath(ScriptingStringToCpp(name));
    return found ? GetOrCreateScriptObject(found) : nullptr;
}
} // namespace

// Finds the first active object whose name and parents fit the path. A leading slash demands that
// the first part be a root object. An empty path, or a slash alone, gives null.
GameObject* FindGameObjectByPath(std::string_view path)
{
    const bool rooted = !path.empty() && path.front() == '/';
    if (rooted)
        path.remove_prefix(1);
    if (path.empty())
        return nullptr;
    std::vector<std::string_view> parts;
    for (size_t start = 0;;)
    {
        const size_t slash = path.find('/', start);
        // The parts are views into the path and copy no text. A/B gives A and B; A//B gives an
        // empty part in the middle, which fits only an object with an empty name.
        parts.push_back(path.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start));
        if (slash == std::string_view::npos)
            break;
        start = slash + 1;
    }
    // Tagged objects are searched first, so a tagged object wins over an untagged one that fits
    // the same path.
    for (bool tagged : {true, false})
    {
        const GameObjectListNode* head = GetActiveGameObjectList(tagged);
        if (head == nullptr)
            continue;
        // The list is a ring whose head is a marker and not an object: the walk starts behind it
        // and stops on returning to it. An empty ring ends at once.
        for (const GameObjectListNode* node = head->next; node && node != head; node = node->next)
            if (node->owner && MatchesPath(*node->owner, parts, rooted))
                return node->owner;
    }
    return nullptr;
}

// Appends matches in list order and leaves what is already in the result, so a caller that wants
// just these must pass an empty array. Objects in the untagged list are not looked at.
void FindGameObjectsWithTag(int tag, dynamic_array<GameObject*>& result)
{
    const GameObjectListNode* head = GetActiveGameObjectList(true);
    if (head == nullptr)
        return;
    for (const GameObjectListNode* node = head->next; node && node != head; node = node->next)
        if (node->owner && int(node->owner->GetTag()) == tag)
            result.push_back(node->owner);
}

// The strings are the names under which script finds these functions, so they must match the
// script declarations, and the parameters of each function must match its declaration as well.
void RegisterGameObjectBindings()
{
    RegisterInternalCall("OrvexEngine.GameObject::GetComponent", &GameObject_GetComponent);
    RegisterInternalCall("OrvexEngine.GameObject::GetComponentFastPath", &GameObjectGetComponentFastPathCall);
    RegisterInternalCall("OrvexEngine.GameObject::GetComponentsInternal", &GameObject_GetComponentsInternal);
    RegisterInternalCall("OrvexEngine.GameObject::get_transform", &GameObject_get_transform);
    RegisterInternalCall("OrvexEngine.GameObject::get_layer", &GameObject_get_layer);
    RegisterInternalCall("OrvexEngine.GameObject::set_layer", &GameObject_set_layer);
    RegisterInternalCall("OrvexEngine.GameObject::SetActive", &GameObject_SetActive);
    RegisterInternalCall("OrvexEngine.GameObject::get_activeSelf", &GameObject_get_activeSelf);
    RegisterInternalCall("OrvexEngine.GameObject::get_activeInHierarchy", &GameObject_get_activeInHierarchy);
    RegisterInternalCall("OrvexEngine.GameObject::get_tag", &GameObject_get_tag);
    RegisterInternalCall("OrvexEngine.GameObject::set_tag", &GameObject_set_tag);
    RegisterInternalCall("OrvexEngine.GameObject::CompareTag", &GameObject_CompareTag);
    RegisterInternalCall("OrvexEngine.GameObject::SendMessage", &GameObject_SendMessage);
    RegisterInternalCall("OrvexEngine.GameObject::BroadcastMessage", &GameObject_BroadcastMessage);
    RegisterInternalCall("OrvexEngine.GameObject::Internal_AddComponentWithType",
                         &GameObject_Internal_AddComponentWithType);
    RegisterInternalCall("OrvexEngine.GameObject::Internal_CreateGameObject", &GameObject_Internal_CreateGameObject);
    RegisterInternalCall("OrvexEngine.GameObject::Find", &GameObject_Find);
}
