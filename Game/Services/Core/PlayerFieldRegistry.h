#pragma once
// PlayerFieldRegistry: the named player fields the services' player-attribute
// data can carry (each with a description, in registration order) and the one
// provider that answers a field's current value as text. The base provider
// answers every field with null; a game derives its own and installs it.
#include "Platform/ScriptRuntime/Core/TypeOf.h"
#include "Platform/ScriptRuntime/System/Collections/List.h"
#include "Platform/ScriptRuntime/System/String.h"

namespace Dravik
{

class PlayerField final : public System::Object
{
    ZELKOR_CLASS(PlayerField, System::Object)

    void Ctor(System::String* fieldName, System::String* fieldDescription);

    System::String* name;
    System::String* description;
};

class PlayerFieldRegistry : public System::Object
{
    ZELKOR_CLASS(PlayerFieldRegistry, System::Object)

    using FieldList = System::Collections::Generic::List<PlayerField*>;

    void Ctor();

    // Null: the field has no value here.
    virtual System::String* ResolveField(System::String* name);

    // Made empty on first use.
    static FieldList* GetFields();
    static void AddField(System::String* name, System::String* description);
    static bool IsRegistered(System::String* name);
    static PlayerFieldRegistry* GetProvider() { return provider; }
    static void SetProvider(PlayerFieldRegistry* fieldProvider) { provider = fieldProvider; }
    // The provider's answer; null without a provider.
    static System::String* GetFieldValue(System::String* name);

    static void ResetForTests()
    {
        fields = nullptr;
        provider = nullptr;
    }

    static FieldList* fields;
    static PlayerFieldRegistry* provider;
};

} // namespace Dravik
