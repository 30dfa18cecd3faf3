/*
 * Hands out rising request ids for product queries and journals each query and restart, without
 * running a query.
 */
#include "Game/Seams/CatalogueStoreSeams.h"

#include "Platform/ScriptRuntime/Core/Registration.h"

#include <string>

ZELKOR_REGISTER_CLASS(Quenmoor::StoreQuerySeam, "", "StoreQuerySeam", "Game")
{
    using Quenmoor::StoreQuerySeam;
    b.Sealed();
    ZELKOR_STATIC_FIELD(nextRequestId, Public);
}

namespace Quenmoor
{

SeamJournal& CatalogueStoreJournal()
{
    static SeamJournal s_Journal;
    return s_Journal;
}

int32_t StoreQuerySeam::nextRequestId = 1;

int32_t StoreQuerySeam::QueueProductQuery(int32_t kind)
{
    CatalogueStoreJournal().Record("StoreQuery.Queue " + std::to_string(kind));
    // The id is returned before the step up: the first call gives 1 and leaves 2 for the next.
    return nextRequestId++;
}

void StoreQuerySeam::Restart()
{
    CatalogueStoreJournal().Record("StoreQuery.Restart");
}

void StoreQuerySeam::ResetForTests()
{
    nextRequestId = 1;
    CatalogueStoreJournal().Clear();
}

} // namespace Quenmoor
