#pragma once
// PropertyBinding: copies a value between two members (fields, or get_/set_
// properties, by name) of two components, once at start or every update,
// late update or fixed update, one way or both. MemberReference names one
// member, finds it by name once, reads and writes it, and converts between
// text, integers and floats; a text whose number does not fit the member
// converts to nothing rather than a wrapped value.
#include "Platform/ScriptRuntime/Core/EngineObject.h"
#include "Platform/ScriptRuntime/System/String.h"
#include "Platform/ScriptRuntime/System/Type.h"
#include "Platform/ScriptRuntime/Zelkor.h"
#include "ScriptingAPI/Core/Behaviour.h"
#include "ScriptingAPI/Core/Component.h"

namespace Quenmoor
{

class MemberReference final : public System::Object
{
    ZELKOR_CLASS(MemberReference, System::Object)

    void Ctor() { Object::Ctor(); }
    void Ctor(OrvexEngine::Component* component, System::String* member);

    OrvexEngine::Component* get_target() { return target.Get(); }
    void set_target(OrvexEngine::Component* value);
    System::String* get_memberName() { return memberName; }
    void set_memberName(System::String* value);
    void Assign(OrvexEngine::Component* component, System::String* member);
    void Clear();
    void ForgetMember();
    bool get_isValid();
    bool get_isEnabled();
    bool LookUpMember();
    // The member's class; null (the void type) without a member.
    ZelkorClass* GetMemberClass();
    System::Type* GetMemberType();
    System::Object* Get();
    bool Set(System::Object* value);
    bool Equals(System::Object* other) override;
    int32_t GetHashCode() override;
    System::String* ToString() override;

    static System::String* Describe(OrvexEngine::Component* component, System::String* member);
    // Into value when it converts; a null from class is a missing value's.
    static bool ConvertValue(System::Object*& value, ZelkorClass* from, ZelkorClass* to);
    static bool CanConvert(ZelkorClass* from, ZelkorClass* to);
    static bool ConvertValue(System::Object* value, ZelkorClass* to);

    zelkor::EngineRef<OrvexEngine::Component> target;
    System::String* memberName;
    // The field (a ZelkorField) and the property's get_ and set_ methods
    // (ZelkorMethods), either of which may be missing.
    void* cachedField;
    void* cachedGetter;
    void* cachedSetter;

private:
    bool HasMember() const { return cachedField || cachedGetter || cachedSetter; }
    bool Write(System::Object* value);
    ZelkorField* Field() const { return static_cast<ZelkorField*>(cachedField); }
    ZelkorMethod* Getter() const { return static_cast<ZelkorMethod*>(cachedGetter); }
    ZelkorMethod* Setter() const { return static_cast<ZelkorMethod*>(cachedSetter); }
};

class PropertyBinding : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(PropertyBinding, OrvexEngine::ZelkorBehaviour)

    enum Direction : int32_t
    {
        SourceToTarget = 0,
        TargetToSource = 1,
        BothWays = 2
    };
    enum UpdateWhen : int32_t
    {
        OnStart = 0,
        EveryUpdate = 1,
        EveryLateUpdate = 2,
        EveryFixedUpdate = 3
    };

    void Ctor();
    void Start();
    void Update();
    void LateUpdate();
    void FixedUpdate();
    void OnValidate();
    // One transfer now.
    void SyncValues();

    MemberReference* source;
    MemberReference* target;
    int32_t direction;
    int32_t updateWhen;
    bool runInEditor;
    System::Object* lastValue;
};

} // namespace Quenmoor
