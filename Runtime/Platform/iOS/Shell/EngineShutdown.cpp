#include "Runtime/Platform/iOS/Shell/ShellEntry.h"
#include "Runtime/Platform/iOS/Shell/ShellStandIns.h"
#include "Runtime/Platform/iOS/HardwareStatistics.h"

#include "Runtime/FilesThreadsJobs/Threading/Time.h"
#include "Runtime/Player/PlayerStartup.h"
#include "Runtime/Player/RuntimeInitialize.h"
#include "Runtime/Textures/ScreenManager.h"

// Stands in for the application life cycle's termination: the engine's
// clean-up as the headless player always did it, once per start.
void ShutdownEngineFromShell()
{
    if (!IsRuntimeInitialized())
        return;
    ReleaseHardwareStatisticsRequest(&PlayerHardwareStatisticsRequest());
    PlayerCleanup(true);
    ReleaseScreenManager();
    if (GetShellEngineHooks().destroyGraphicsDevice != nullptr)
        GetShellEngineHooks().destroyGraphicsDevice();
    SetTimeSinceStartupSource(nullptr);
    UnmountResourceFileSystemHandler();
    RuntimeCleanup();
}
