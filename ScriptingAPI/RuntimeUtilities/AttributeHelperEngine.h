#pragma once
// What the native side asks about script classes (required components,
// single inclusion, edit-mode execution), the attribute classes those
// questions read, calls of members by name for coroutines started by name,
// and the script side of a native object without an instance ID.
#include "Platform/ScriptRuntime/System/String.h"
#include "Platform/ScriptRuntime/System/Type.h"

namespace System
{
template <class T> class Array;
}

namespace OrvexEngine
{

// The components a behaviour needs on its game object.
class ComponentDependencyAttribute final : public System::Attribute
{
    ZELKOR_CLASS(ComponentDependencyAttribute, System::Attribute)

    void Ctor(System::Type* requiredComponent);
    void Ctor(System::Type* requiredComponent, System::Type* requiredComponent2);
    void Ctor(System::Type* requiredComponent, System::Type* requiredComponent2, System::Type* requiredComponent3);

    System::Type* m_Type0;
    System::Type* m_Type1;
    System::Type* m_Type2;
};

// The behaviour may occur once per game object.
class SingleInstanceComponentAttribute final : public System::Attribute
{
    ZELKOR_CLASS(SingleInstanceComponentAttribute, System::Attribute)
};

// The behaviour also runs in edit mode.
class EditModeExecutionAttribute final : public System::Attribute
{
    ZELKOR_CLASS(EditModeExecutionAttribute, System::Attribute)
};

// For the authoring tools only: nothing in the program reads these.
class ComponentMenuEntryAttribute final : public System::Attribute
{
    ZELKOR_CLASS(ComponentMenuEntryAttribute, System::Attribute)

    void Ctor(System::String* menuPath) { Ctor(menuPath, 0); }
    void Ctor(System::String* menuPath, int32_t order);
    System::String* get_componentMenu() const { return m_AddComponentMenu; }
    int32_t get_componentOrder() const { return m_Ordering; }

private:
    System::String* m_AddComponentMenu;
    int32_t m_Ordering;
};

class InspectorCommandAttribute final : public System::Attribute
{
    ZELKOR_CLASS(InspectorCommandAttribute, System::Attribute)

    void Ctor(System::String* label);
    System::String* get_label() const { return m_Label; }

private:
    System::String* m_Label;
};

class ParameterDefaultTextAttribute final : public System::Attribute
{
    ZELKOR_CLASS(ParameterDefaultTextAttribute, System::Attribute)

    void Ctor(System::String* value);
    System::String* get_Value() const { return m_Value; }
    bool Equals(System::Object* other) override;
    int32_t GetHashCode() override;

private:
    System::String* m_Value;
};

class EnumValueTextAttribute final : public System::Attribute
{
    ZELKOR_CLASS(EnumValueTextAttribute, System::Attribute)

    void Ctor(System::String* name);
    // An enumeration value is kept as its name.
    void Ctor(ZelkorClass* enumClass, int64_t value);
    System::String* get_Name() const { return m_Name; }

private:
    System::String* m_Name;
};

// Markers for the authoring tools, without data. AssemblyIsEditorAssembly
// marks an assembly that belongs to the tools; the engine looks the class
// up at start but nothing reads the mark.
class AssemblyIsEditorAssembly final : public System::Attribute
{
    ZELKOR_CLASS(AssemblyIsEditorAssembly, System::Attribute)
};

// A serialized field the inspector does not show.
class InspectorHiddenAttribute final : public System::Attribute
{
    ZELKOR_CLASS(InspectorHiddenAttribute, System::Attribute)
};

// Picking a child in the scene view selects the object that carries this.
class SelectionRootAttribute final : public System::Attribute
{
    ZELKOR_CLASS(SelectionRootAttribute, System::Attribute)
};

// The inspector of the class edits several selected objects at once.
class MultiObjectEditingAttribute final : public System::Attribute
{
    ZELKOR_CLASS(MultiObjectEditingAttribute, System::Attribute)
};

// A field the animation tools do not offer for keyframing.
class NotKeyableAttribute final : public System::Attribute
{
    ZELKOR_CLASS(NotKeyableAttribute, System::Attribute)
};

class AttributeHelperEngine final : public System::Object
{
    ZELKOR_CLASS(AttributeHelperEngine, System::Object)

    static System::Type* GetParentTypeDisallowingMultipleInclusion(System::Type* type);
    static System::Array<System::Type*>* GetRequiredComponents(System::Type* type);
    static bool CheckIsEditorScript(System::Type* type);
};

class SetupCoroutine final : public System::Object
{
    ZELKOR_CLASS(SetupCoroutine, System::Object)

    static System::Object* InvokeMember(System::Object* target, System::String* name, System::Object* argument);
    static System::Object* InvokeStatic(System::Type* type, System::String* name, System::Object* argument);
};

// A native object without an instance ID: only its pointer; nothing to free.
class NativeReference : public System::Object
{
    ZELKOR_CLASS(NativeReference, System::Object)

    void* get_NativePointer() const { return m_Ptr; }
    void set_NativePointer(void* pointer) { m_Ptr = pointer; }

    static bool Equal(NativeReference* a, NativeReference* b);
    static bool NotEqual(NativeReference* a, NativeReference* b) { return !Equal(a, b); }
    static bool IsAlive(NativeReference* reference) { return reference && reference->m_Ptr; }
    bool Equals(System::Object* other) override;
    int32_t GetHashCode() override;

protected:
    void* m_Ptr;
};

} // namespace OrvexEngine
