#pragma once
// Stand-ins for what the store glue asks of the store controller that it
// lacks: the product query of a kind, answered with the next request id, and
// the start-over after an answer with pending transactions. Calls are
// journaled in CatalogueStoreJournal() ("StoreQuery.Queue kind",
// "StoreQuery.Restart"); tests set nextRequestId.
#include "Game/Seams/SeamJournal.h"

#include "Platform/ScriptRuntime/System/String.h"

namespace Quenmoor
{

SeamJournal& CatalogueStoreJournal();

class StoreQuerySeam final : public System::Object
{
    ZELKOR_CLASS(StoreQuerySeam, System::Object)

    // The id of the queued query: nextRequestId, then one more each call.
    static int32_t QueueProductQuery(int32_t kind);
    static void Restart();
    static int32_t nextRequestId;
    static void ResetForTests();
};

} // namespace Quenmoor
