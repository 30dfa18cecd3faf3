#pragma once
// Stand-in for the manager's catalogue object lookup over the catalogue's
// own objects until it moves onto them: the objects tests set, found by
// their catalogue id.
#include "Platform/ScriptRuntime/Core/TypeOf.h"
#include "Platform/ScriptRuntime/System/Collections/List.h"

namespace Quenmoor
{

class CatalogueObject;

class CatalogueLookup final : public System::Object
{
    ZELKOR_CLASS(CatalogueLookup, System::Object)

    // The first object with the catalogue id (null when none), destroyed
    // ones included.
    static CatalogueObject* Find(int32_t catalogueId);

    static System::Collections::Generic::List<CatalogueObject*>* objects;
    static void ResetForTests() { objects = nullptr; }
};

} // namespace Quenmoor
