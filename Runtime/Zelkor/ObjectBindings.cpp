#include "Runtime/Zelkor/ObjectBindings.h"

#include "Runtime/FilesThreadsJobs/Utilities/Log.h"
#include "Runtime/ObjectModel/Containers/dynamic_array.h"
#include "Runtime/ObjectModel/Objects/Behaviour.h"
#include "Runtime/ObjectModel/Objects/CloneObject.h"
#include "Runtime/ObjectModel/Objects/DelayedCallManager.h"
#include "Runtime/ObjectModel/Objects/GameObject.h"
#include "Runtime/ObjectModel/Objects/ObjectOperations.h"
#include "Runtime/ObjectModel/Transforms/Transform.h"
#include "Runtime/Player/ObjectDestruction.h"
#include "Runtime/Zelkor/ScriptingBindings.h"
#include "Runtime/Zelkor/ScriptingManager.h"
#include "Runtime/Zelkor/ScriptingObjects.h"

#include <cstring>
#include <mutex>
#include <pthread.h>

namespace
{
constexpr int kHideFlagDontSaveInEditor = 4;

void DisableBehavioursOf(GameObject& gameObject)
{
    for (uint32_t i = 0; i < gameObject.GetComponentCount(); ++i)
    {
        Component* component = gameObject.GetComponentPtrAtIndex(i);
        if (component && component->IsDerivedFromClass(kClassIDBehaviour))
            static_cast<Behaviour*>(component)->SetEnabled(false);
    }
}

// The clone bindings raise for a null or destroyed source.
ScriptingObjectPtr CloneSingle(ScriptingObjectPtr data)
{
    return Internal_CloneSingle(GetEngineObjectOrRaise(data));
}

ScriptingObjectPtr InstantiateSingle(ScriptingObjectPtr data, const Vector3f& position, const Quaternionf& rotation)
{
    return Internal_InstantiateSingle(GetEngineObjectOrRaise(data), position, rotation);
}

void Destroy(ScriptingObjectPtr object, float delay)
{
    DestroyObjectByInstanceID(ScriptingObjectGetInstanceID(object), delay);
}

void DestroyImmediate(ScriptingObjectPtr object, bool)
{
    // The checked destroy of the object-lifecycle work replaces this.
    if (Object* engine = ScriptingObjectGetCachedPtr(object))
        DestroyObjectHighLevel(engine, true);
}

void DontDestroyOnLoad(ScriptingObjectPtr object)
{
    // A null object or one whose engine object is gone: nothing.
    if (Object* engine = ScriptingObjectGetCachedPtr(object))
        MarkDontDestroyOnLoad(engine);
}

ScriptingArrayPtr FindObjectsOfType(ZelkorObject* type)
{
    return FindAllObjectsOfType(type, 1);
}

ScriptingStringPtr GetName(ScriptingObjectPtr self)
{
    return ScriptingStringNew(GetEngineObjectOrRaise(self)->GetName());
}

void SetName(ScriptingObjectPtr self, ScriptingStringPtr name)
{
    Object* object = GetEngineObjectOrRaise(self);
    object->SetName(ScriptingStringToCpp(name).c_str());
}

int32_t GetHideFlags(ScriptingObjectPtr self)
{
    return GetEngineObjectOrRaise(self)->GetHideFlags();
}

void SetHideFlags(ScriptingObjectPtr self, int32_t flags)
{
    GetEngineObjectOrRaise(self)->SetHideFlags(flags);
}

ScriptingStringPtr ToString(ScriptingObjectPtr self)
{
    Object* object = ScriptingObjectGetCachedPtr(self);
    if (object == nullptr)
        return ScriptingStringNew("null");
    std::string typeName;
    if (object->GetClassID() == kClassIDZelkorBehaviour)
        typeName = ScriptingClassFullName(ScriptingObjectGetClass(self));
    else
        typeName = std::string("OrvexEngine.") + object->GetClassName();
    const std::string text = std::string(object->GetName()) + " (" + typeName + ")";
    return ScriptingStringNew(text.c_str());
}

void UnloadAsset(ScriptingObjectPtr asset)
{
    UnloadAssetSingle(asset);
}
} // namespace

void DestroyObjectByInstanceID(int instanceID, float delay)
{
    if (!IsPlayerSimulating())
    {
        LogError("Destroy may not be called from edit mode! Use DestroyImmediate instead.\nAlso think twice if you "
                 "really want to destroy something in edit mode. Since this will destroy objects permanently.");
        return;
    }
    Object* object = FindLiveObject(instanceID);
    if (object == nullptr)
        return;
    if (delay <= 0.0f)
    {
        if (object->IsDerivedFromClass(kClassIDBehaviour))
            static_cast<Behaviour*>(object)->SetEnabled(false);
        else if (object->GetClassID() == kClassIDGameObject)
        {
            GameObject& gameObject = *static_cast<GameObject*>(object);
            DisableBehavioursOf(gameObject);
            if (Transform* transform = gameObject.GetTransform())
                for (uint32_t i = 0; i < transform->GetChildrenCount(); ++i)
                    if (GameObject* child = transform->GetChild(i)->GetGameObjectPtr())
                        DisableBehavioursOf(*child);
        }
    }
    DestroyObjectDelayed(object, delay);
}

ScriptingArrayPtr FindAllObjectsOfType(ZelkorObject* type, int mode)
{
    ScriptingClassPtr klass = zelkor_class_from_system_type(type);
    if (klass == nullptr)
    {
        LogError("FindAllObjectsOfType: Invalid Type");
        return nullptr;
    }
    ScriptingManager* manager = GetScriptingManagerPtr();
    const int classID = manager ? manager->ClassIDForScriptClass(klass) : -1;
    if (classID < 0 || Object::FindClassRecord(classID) == nullptr)
    {
        LogError("FindAllObjectsOfType: The type has to be derived from OrvexEngine.Object. Type is " +
                 ScriptingClassFullName(klass) + ".");
        return nullptr;
    }
    dynamic_array<Object*> objects;
    Object::FindObjectsOfType(classID, objects, true);
    ScriptingClassPtr scriptableObject = manager->CommonClass("OrvexEngine", "ScriptableObject");
    std::vector<ZelkorObject*> kept;
    for (Object* object : objects)
    {
        if (mode == 1)
        {
            if (object->GetHideFlags() == kHideFlagDontSaveInEditor || (object->GetFlagWord() & Object::kPersistentBit))
                continue;
            if (object->GetClassID() == kClassIDGameObject)
            {
                if (!static_cast<GameObject*>(object)->IsActive())
                    continue;
            }
            else if (object->IsDerivedFromClass(kClassIDComponent))
            {
                GameObject* gameObject = static_cast<Component*>(object)->GetGameObjectPtr();
                const bool scriptable =
                    object->GetClassID() == kClassIDZelkorBehaviour && scriptableObject &&
                    object->GetCachedScriptingObject() &&
                    ScriptingClassIsSubclassOf(ScriptingObjectGetClass(object->GetCachedScriptingObject()),
                                               scriptableObject);
                if (!scriptable && (gameObject == nullptr || !gameObject->IsActive()))
                    continue;
            }
        }
        ScriptingObjectPtr scriptObject = GetOrCreateScriptObjectOf(object);
        if (scriptObject == nullptr)
            continue;
        ScriptingClassPtr objectClass = ScriptingObjectGetClass(scriptObject);
        if (objectClass == klass || ScriptingClassIsSubclassOf(objectClass, klass))
            kept.push_back(ToZelkor(scriptObject));
    }
    ScriptingArrayPtr array = ScriptingArrayNew(klass, intptr_t(kept.size()));
    for (size_t i = 0; i < kept.size(); ++i)
        zelkor_array_set_ref(array, intptr_t(i), kept[i]);
    return array;
}

void UnloadAssetSingle(ScriptingObjectPtr asset)
{
    Object* object = ScriptingObjectGetCachedPtr(asset);
    if (object == nullptr)
        return;
    if (object->GetClassID() == kClassIDGameObject || object->IsDerivedFromClass(kClassIDComponent))
    {
        LogError("UnloadAsset may only be used on individual assets and can not be used on GameObjects or "
                 "Components.");
        return;
    }
    ObjectCreationLock lock;
    DestroyObjectLocked(object);
}

ScriptingObjectPtr GetOrCreateTrackedScriptObject(TrackedScriptHolder* holder, ScriptingClassPtr klass)
{
    if (holder == nullptr)
        return nullptr;
    if (holder->handle != 0)
    {
        if (ZelkorObject* target = zelkor_gchandle_get_target(holder->handle))
            return ToScripting(target);
        zelkor_gchandle_free(holder->handle);
        holder->handle = 0;
    }
    ZelkorObject* object = zelkor_object_new(klass);
    if (object == nullptr)
        return nullptr;
    holder->handle = zelkor_gchandle_new(object, true);
    void* address = holder;
    std::memcpy(reinterpret_cast<char*>(object) + ZELKOR_OBJECT_HEADER_SIZE, &address, sizeof(address));
    return ToScripting(object);
}

namespace
{
struct AttachedThread
{
    pthread_t native;
    ZelkorThread* thread;
    int count;
};
constexpr int kAttachSlots = 4;
AttachedThread s_Attached[kAttachSlots];
std::mutex s_AttachMutex;
} // namespace

ZelkorThread* AttachScriptThread()
{
    std::lock_guard<std::mutex> lock(s_AttachMutex);
    const pthread_t self = pthread_self();
    AttachedThread* empty = nullptr;
    for (AttachedThread& slot : s_Attached)
    {
        if (slot.count > 0 && pthread_equal(slot.native, self))
        {
            ++slot.count;
            return slot.thread;
        }
        if (slot.count == 0 && empty == nullptr)
            empty = &slot;
    }
    if (empty == nullptr)
        return nullptr;
    empty->native = self;
    empty->thread = zelkor_thread_attach(zelkor_domain_get());
    empty->count = 1;
    return empty->thread;
}

bool DetachScriptThread()
{
    std::lock_guard<std::mutex> lock(s_AttachMutex);
    const pthread_t self = pthread_self();
    for (AttachedThread& slot : s_Attached)
    {
        if (slot.count > 0 && pthread_equal(slot.native, self))
        {
            if (--slot.count == 0)
            {
                zelkor_thread_detach(slot.thread);
                slot.thread = nullptr;
            }
            return true;
        }
    }
    return false;
}

void RegisterObjectBindings()
{
    RegisterInternalCall("OrvexEngine.Object::Internal_CloneSingle", &CloneSingle);
    RegisterInternalCall("OrvexEngine.Object::INTERNAL_CALL_Internal_InstantiateSingle", &InstantiateSingle);
    RegisterInternalCall("OrvexEngine.Object::Destroy", &Destroy);
    RegisterInternalCall("OrvexEngine.Object::DestroyImmediate", &DestroyImmediate);
    RegisterInternalCall("OrvexEngine.Object::FindObjectsOfType", &FindObjectsOfType);
    RegisterInternalCall("OrvexEngine.Object::get_name", &GetName);
    RegisterInternalCall("OrvexEngine.Object::set_name", &SetName);
    RegisterInternalCall("OrvexEngine.Object::DontDestroyOnLoad", &DontDestroyOnLoad);
    RegisterInternalCall("OrvexEngine.Object::get_hideFlags", &GetHideFlags);
    RegisterInternalCall("OrvexEngine.Object::set_hideFlags", &SetHideFlags);
    RegisterInternalCall("OrvexEngine.Object::ToString", &ToString);
    RegisterInternalCall("OrvexEngine.Resources::UnloadAsset", &UnloadAsset);
}
