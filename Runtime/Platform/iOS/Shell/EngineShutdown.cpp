#include "Runtime/Platform/iOS/Shell/ShellEntry.h"
#include "Runtime/Platform/iOS/Shell/ShellStandIns.h"
#include "Runtime/Platform/iOS/HardwareStatistics.h"

#include "Runtime/FilesThreadsJobs/Threading/Time.h"
#include "Runtime/Player/PlayerStartup.h"
#include "Runtime/Player/RuntimeInitialize.h"
#include "Runtime/Textures/ScreenManager.h"

// Termination and a script's quit: the "res:" files go first, then the
// player's clean-up, the device and the runtime; once per start.
void ShutdownEngineFromShell()
{
    if (!IsRuntimeInitialized())
        return;
    UnmountResourceFileSystemHandler();
    ReleaseHardwareStatisticsRequest(&PlayerHardwareStatisticsRequest());
    PlayerCleanup(true);
    ReleaseScreenManager();
    if (GetShellEngineHooks().destroyGraphicsDevice != nullptr)
        GetShellEngineHooks().destroyGraphicsDevice();
    SetTimeSinceStartupSource(nullptr);
    RuntimeCleanup();
}
