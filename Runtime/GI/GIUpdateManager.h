#pragma once
// The engine's real-time GI update manager: the kit's multithreaded CPU
// update manager, whose systems are the engine's AtlasedSystem. Changes to
// single systems and probe sets reach the kit's worker as command records.
#include "Kits/GIKit/GIKit.h"

class GIUpdateManager : public GIKit::MultithreadCpuUpdateManager
{
public:
    explicit GIUpdateManager(const GIKit::UpdateManagerProperties& properties)
        : GIKit::MultithreadCpuUpdateManager(properties, nullptr)
    {
    }
    ~GIUpdateManager() override = default;
    // An AtlasedSystem in the kit's allocator.
    GIKit::CpuSystem* CreateCpuSystem() override;
};

// In the kit's allocator; released with its Release, never with delete.
GIUpdateManager* CreateGIUpdateManager(const GIKit::UpdateManagerProperties& properties);

// Each runs on the kit's worker after every earlier command when the worker
// has its own thread, else at once on the calling thread. A target that is
// gone (or never was) by then is ignored. Parameters are copied; buffers
// they point to must outlive the command.
void EnqueueSetParameter(GIUpdateManager& manager, const GIKit::Guid& system,
                         void (GIKit::BaseSystem::*operation)(const GIKit::Guid&), const GIKit::Guid& parameter);
void EnqueueSetParameter(GIUpdateManager& manager, const GIKit::Guid& system,
                         void (GIKit::BaseSystem::*operation)(const GIKit::SystemAlbedoData&),
                         const GIKit::SystemAlbedoData& parameter);
void EnqueueSetParameter(GIUpdateManager& manager, const GIKit::Guid& probeSet,
                         void (GIKit::BaseProbeSet::*operation)(const GIKit::Guid&), const GIKit::Guid& parameter);
void EnqueueWorkerCommand(GIUpdateManager& manager,
                          void (GIKit::Worker::*operation)(GIKit::CopyInputLightingBufferInfo*),
                          const GIKit::CopyInputLightingBufferInfo& parameter);
