#pragma once
// Stand-in for the game data manager's further store product ids (the ones a
// product request adds when it includes owned products) until the save
// records are built: here the list tests set (none by default).
#include "Platform/ScriptRuntime/Core/TypeOf.h"
#include "Platform/ScriptRuntime/System/Collections/List.h"
#include "Platform/ScriptRuntime/System/String.h"

namespace Quenmoor
{

class StoreDataSupport final : public System::Object
{
    ZELKOR_CLASS(StoreDataSupport, System::Object)

    // Never null.
    static System::Collections::Generic::List<System::String*>* GetFurtherProductIds();

    static System::Collections::Generic::List<System::String*>* furtherProductIds;
    static void ResetForTests() { furtherProductIds = nullptr; }
};

} // namespace Quenmoor
