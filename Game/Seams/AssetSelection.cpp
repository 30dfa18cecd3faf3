/*
 * Keeps one selected name per kind in a static array that SetSelectedName creates when needed, and
 * reads a kind with no stored name as an empty string.
 */
#include "Game/Seams/AssetSelection.h"

#include "Platform/ScriptRuntime/Core/Registration.h"

ZELKOR_REGISTER_CLASS(Quenmoor::AssetSelection, "", "AssetSelection", "Game")
{
    using Quenmoor::AssetSelection;
    b.Sealed();
    ZELKOR_STATIC_FIELD(names, Public);
    ZELKOR_METHOD(GetSelectedName);
    ZELKOR_METHOD(SetSelectedName);
}

namespace Quenmoor
{

System::Array<System::String*>* AssetSelection::names = nullptr;

System::String* AssetSelection::GetSelectedName(int32_t kind)
{
    if (!names || kind < 0 || kind >= names->get_Length() || !(*names)[kind])
        return System::String::Empty();
    return (*names)[kind];
}

void AssetSelection::SetSelectedName(int32_t kind, System::String* name)
{
    if (!names)
        names = System::Array<System::String*>::New(3);
    // The array has slots for kinds 0 to 2, so a name for kind 3 or -1 is dropped.
    if (kind >= 0 && kind < names->get_Length())
        (*names)[kind] = name;
}

} // namespace Quenmoor
