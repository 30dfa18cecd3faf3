#pragma once
// What loading asks of the procedural system: count a running load, whether
// it still has work, its update (forced or not) and finishing its pending
// work. Installed by the procedural layer; each does nothing while no system
// is installed, and without hooks loading behaves as without them.
struct ProceduralLoadingHooks
{
    void (*countLoad)() = nullptr;
    bool (*isProcessing)() = nullptr;
    void (*update)(bool forced) = nullptr;
    void (*finish)() = nullptr;
};
void SetProceduralLoadingHooks(const ProceduralLoadingHooks& hooks);
const ProceduralLoadingHooks& GetProceduralLoadingHooks();
// True while the installed procedural system has work.
bool ProceduralWorkPending();
