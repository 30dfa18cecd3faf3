/*
 * Hands out one shared list of product ids, made when first asked for.
 */
#include "Game/Seams/StoreCatalogueSupport.h"

#include "Platform/ScriptRuntime/Core/Registration.h"

ZELKOR_REGISTER_CLASS(Quenmoor::StoreDataSupport, "", "StoreDataSupport", "Game")
{
    using Quenmoor::StoreDataSupport;
    b.Sealed();
    ZELKOR_STATIC_FIELD(furtherProductIds, Public);
    ZELKOR_METHOD(GetFurtherProductIds);
}

namespace Quenmoor
{

System::Collections::Generic::List<System::String*>* StoreDataSupport::furtherProductIds = nullptr;

System::Collections::Generic::List<System::String*>* StoreDataSupport::GetFurtherProductIds()
{
    // The new list is kept, not just returned, so ids a caller adds to it show up in later calls
    // until the field is reset.
    if (!furtherProductIds)
        furtherProductIds = System::Collections::Generic::List<System::String*>::New();
    return furtherProductIds;
}

} // namespace Quenmoor
