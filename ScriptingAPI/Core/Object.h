#pragma once
// OrvexEngine.Object: the script object of an engine object. The engine
// writes its instance ID and cached pointer when it binds it and clears the
// pointer when it destroys the engine object; script code never writes them.
// Compare through zelkor::EngineRef (== null means null or destroyed).
#include "Platform/ScriptRuntime/Core/EngineObject.h"
#include "Platform/ScriptRuntime/System/Array.h"
#include "Platform/ScriptRuntime/System/String.h"
#include "Platform/ScriptRuntime/System/Type.h"
#include "ScriptingAPI/Math/Quaternion.h"
#include "ScriptingAPI/Math/Vector3.h"

namespace OrvexEngine
{

enum class HideFlags : int32_t
{
    None = 0,
    HideInHierarchy = 1,
    HideInInspector = 2,
    DontSaveInEditor = 4,
    NotEditable = 8,
    DontSaveInBuild = 16,
    DontUnloadUnusedAsset = 32,
    DontSave = 52,
    HideAndDontSave = 61,
};

class Object : public zelkor::EngineObject
{
    ZELKOR_CLASS(Object, System::Object)

    void Ctor();

    // Clones: the whole game object hierarchy for a component or game object.
    static Object* Internal_CloneSingle(Object* data);
    template <class T> static T* Instantiate(T* original)
    {
        CheckNullArgument(original, kNullSourceMessage);
        return zelkor::Cast<T>(Internal_CloneSingle(original));
    }

    // Clones and places the clone at a world position and rotation.
    static Object* Internal_InstantiateSingle(Object* data, const Vector3& position, const Quaternion& rotation);
    static Object* Internal_InstantiateSingleOverload2(Object* original, const Vector3& position,
                                                       const Quaternion& rotation)
    {
        CheckNullArgument(original, kNullSourceMessage);
        return Internal_InstantiateSingle(original, position, rotation);
    }

    static void Destroy(Object* object, float delay);
    static void DestroyNow(Object* object) { Destroy(object, 0.0f); }
    static void DestroyImmediate(Object* object, bool allowDestroyingAssets);
    static void DestroyImmediateKeepAssets(Object* object) { DestroyImmediate(object, false); }
    static void DontDestroyOnLoad(Object* target);
    static System::Array<Object*>* FindObjectsOfType(System::Type* type);
    static Object* FindFirstObjectOfType(System::Type* type);
    template <class T> static System::Array<T*>* FindObjectsOfType()
    {
        return FoundObjectsAs<T>(FindObjectsOfType(System::Type::Of<T>()));
    }
    // The finding bindings answer an array of the asked class, which is no
    // Array<Object*> object: its elements are read as the references they
    // are, not through that typed view.
    template <class T> static System::Array<T*>* FoundObjectsAs(System::Array<Object*>* answer)
    {
        auto* found = reinterpret_cast<System::ArrayBase*>(answer);
        if (!found)
            return nullptr;
        const int32_t length = found->Length();
        auto* const* elements = reinterpret_cast<System::Object* const*>(found->RawData());
        System::Array<T*>* result = System::Array<T*>::New(length);
        for (int32_t i = 0; i < length; ++i)
            (*result)[i] = zelkor::Cast<T>(elements[i]);
        return result;
    }

    System::String* get_name();
    void set_name(System::String* value);
    HideFlags get_hideFlags();
    void set_hideFlags(HideFlags value);

    System::String* ToString() override;
    bool Equals(System::Object* other) override;
    int32_t GetHashCode() override { return m_InstanceID; }
    int32_t GetInstanceID() { return m_InstanceID; }
    void* GetCachedPtr() { return m_CachedPtr; }

    static bool IsNativeObjectAlive(Object* object);
    static void CheckNullArgument(System::Object* argument, const char* message);
    static bool AreSameObject(Object* a, Object* b) { return SameObject(a, b); }
    static bool op_Equality(Object* a, Object* b) { return SameObject(a, b); }
    static bool op_Inequality(Object* a, Object* b) { return !SameObject(a, b); }
    static bool op_Implicit(Object* object) { return object && object->m_CachedPtr; }

    static constexpr const char* kNullSourceMessage = "The Object you want to instantiate is null.";
};

} // namespace OrvexEngine

ZELKOR_ENUM(OrvexEngine::HideFlags);
