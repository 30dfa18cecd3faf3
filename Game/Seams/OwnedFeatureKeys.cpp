/*
 * Hands out one shared list, made on the first call; callers get the list itself, so what they add
 * stays for later callers.
 */
#include "Game/Seams/OwnedFeatureKeys.h"

#include "Platform/ScriptRuntime/Core/Handle.h"
#include "Platform/ScriptRuntime/Core/Registration.h"

ZELKOR_REGISTER_CLASS(Quenmoor::OwnedFeatureKeys, "", "OwnedFeatureKeys", "Game")
{
    b.Sealed();
}

namespace Quenmoor
{

using KeyList = System::Collections::Generic::List<System::String*>;

KeyList* OwnedFeatureKeys::Get()
{
    static zelkor::Handle<KeyList> s_Keys(KeyList::New());
    return s_Keys.Get();
}

} // namespace Quenmoor
