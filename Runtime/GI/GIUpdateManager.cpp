/*
 * Allocates the GI update manager and its systems in the kit's allocator, and turns single changes
 * into command records for the kit's worker. The Enqueue functions pack a member function pointer
 * and a parameter, with a target guid where one is needed, and pass the record to EnqueueRecord.
 * That either copies it into the worker's command buffer or executes it on the spot, so a caller
 * can't rely on the change being visible on return.
 */
#include "Runtime/GI/GIUpdateManager.h"

#include "Runtime/GI/AtlasedSystem.h"

#include <new>

namespace
{
constexpr const char* kSource = "Runtime/GI/GIUpdateManager";

// Built on the caller's stack; copied into the worker's buffer when the
// worker has a thread of its own, else run here.
template <class Record> void EnqueueRecord(GIUpdateManager& manager, const Record& record)
{
    GIKit::Worker& worker = manager.GetWorker();
    if (worker.RunsOnOwnThread())
    {
        // The record is built in the reserved space before the commit; committing first could let
        // the worker read a record that is not there yet.
        new (worker.ReserveCommand(sizeof(Record))) Record(record);
        worker.CommitCommand();
        worker.SignalCommandEvent();
        return;
    }
    Record copy(record);
    copy.Execute(worker);
}
} // namespace

GIKit::CpuSystem* GIUpdateManager::CreateCpuSystem()
{
    void* memory = GIKit::AlignedAlloc(sizeof(AtlasedSystem), 4, "AtlasedSystem", kSource, __LINE__);
    // Placement new must not run on null, so a failed allocation is passed on as a null result.
    return memory != nullptr ? new (memory) AtlasedSystem() : nullptr;
}

GIUpdateManager* CreateGIUpdateManager(const GIKit::UpdateManagerProperties& properties)
{
    void* memory = GIKit::AlignedAlloc(sizeof(GIUpdateManager), 4, "GIUpdateManager (properties)", kSource, __LINE__);
    return memory != nullptr ? new (memory) GIUpdateManager(properties) : nullptr;
}

void EnqueueSetParameter(GIUpdateManager& manager, const GIKit::Guid& system,
                         void (GIKit::BaseSystem::*operation)(const GIKit::Guid&), const GIKit::Guid& parameter)
{
    EnqueueRecord(manager, GIKit::SetParameterCommand<GIKit::BaseSystem, GIKit::Guid>(system, parameter, operation));
}

void EnqueueSetParameter(GIUpdateManager& manager, const GIKit::Guid& system,
                         void (GIKit::BaseSystem::*operation)(const GIKit::SystemAlbedoData&),
                         const GIKit::SystemAlbedoData& parameter)
{
    EnqueueRecord(manager, GIKit::SetParameterCommand<GIKit::BaseSystem, GIKit::SystemAlbedoData>(system, parameter,
                                                                                                    operation));
}

void EnqueueSetParameter(GIUpdateManager& manager, const GIKit::Guid& probeSet,
                         void (GIKit::BaseProbeSet::*operation)(const GIKit::Guid&), const GIKit::Guid& parameter)
{
    // The parameters have the same types as in the system overload; the member pointer's class
    // alone tells the two apart.
    EnqueueRecord(manager,
                  GIKit::SetParameterCommand<GIKit::BaseProbeSet, GIKit::Guid>(probeSet, parameter, operation));
}

void EnqueueWorkerCommand(GIUpdateManager& manager,
                          void (GIKit::Worker::*operation)(GIKit::CopyInputLightingBufferInfo*),
                          const GIKit::CopyInputLightingBufferInfo& parameter)
{
    // Takes no guid, since the operation is a member of the worker itself.
    EnqueueRecord(manager,
                  GIKit::WorkerFunctionParameterCommand<GIKit::CopyInputLightingBufferInfo>(operation, parameter));
}
