/*
 * Holds one shared list of field descriptions and one shared provider, both static. Adding and
 * looking up names go through the list, which is created on demand; reading a value goes straight
 * to the provider's virtual method. The two sides are independent, so a value can be asked for
 * under a name that was never added.
 */
#include "Game/Services/Core/PlayerFieldRegistry.h"

#include "Platform/ScriptRuntime/Core/Registration.h"

ZELKOR_REGISTER_CLASS(Dravik::PlayerField, "Dravik", "PlayerField", "Game")
{
    using Dravik::PlayerField;
    b.Sealed();
    ZELKOR_FIELD(name, Public);
    ZELKOR_FIELD(description, Public);
}

ZELKOR_REGISTER_CLASS(Dravik::PlayerFieldRegistry, "Dravik", "PlayerFieldRegistry", "Game")
{
    using Dravik::PlayerFieldRegistry;
    ZELKOR_STATIC_FIELD(fields, Public);
    ZELKOR_STATIC_FIELD(provider, Public);
    ZELKOR_METHOD(ResolveField);
    ZELKOR_METHOD(GetFields);
    ZELKOR_METHOD(AddField);
    ZELKOR_METHOD(IsRegistered);
    ZELKOR_METHOD(GetFieldValue);
}

namespace Dravik
{

using System::String;

PlayerFieldRegistry::FieldList* PlayerFieldRegistry::fields = nullptr;
PlayerFieldRegistry* PlayerFieldRegistry::provider = nullptr;

void PlayerField::Ctor(String* fieldName, String* fieldDescription)
{
    Object::Ctor();
    // Null texts are stored as empty ones, so a new field starts with both set.
    name = fieldName ? fieldName : String::Empty();
    description = fieldDescription ? fieldDescription : String::Empty();
}

void PlayerFieldRegistry::Ctor()
{
    Object::Ctor();
}

String* PlayerFieldRegistry::ResolveField(String*)
{
    return nullptr;
}

PlayerFieldRegistry::FieldList* PlayerFieldRegistry::GetFields()
{
    if (!fields)
        fields = FieldList::New();
    return fields;
}

// Appends without looking for the name first: adding one twice leaves two entries.
void PlayerFieldRegistry::AddField(String* name, String* description)
{
    GetFields()->Add(zelkor::New<PlayerField>(name, description));
}

// Linear scan comparing text, not object identity; the first match ends it.
bool PlayerFieldRegistry::IsRegistered(String* name)
{
    for (PlayerField* field : *GetFields())
        if (String::Equals(field->name, name))
            return true;
    return false;
}

String* PlayerFieldRegistry::GetFieldValue(String* name)
{
    return provider ? provider->ResolveField(name) : nullptr;
}

} // namespace Dravik
