/*
 * Passes the player's target resolution on to the screen manager as a full-screen request.
 */
#include "Runtime/Platform/iOS/Shell/MainDisplayRendering.h"

#include "Runtime/FilesThreadsJobs/Utilities/Log.h"
#include "Runtime/Platform/iOS/DeviceInfo.h"
#include "Runtime/Textures/ScreenManager.h"

void InitMainDisplayRendering()
{
    int width = 0, height = 0;
    QueryTargetResolution(width, height);
    // A negative size becomes 0, meaning native; cast directly, -1 would turn into 4294967295 and
    // pass for a real width.
    RequestRenderingResolution(unsigned(width > 0 ? width : 0), unsigned(height > 0 ? height : 0));
}

void RequestRenderingResolution(unsigned width, unsigned height)
{
    if (width != 0 && height != 0)
        PrintConsole("Requesting Resolution: %ux%u\n", width, height);
    else
        PrintConsole("Requesting Native Resolution\n");
    GetScreenManager().RequestResolution(int(width), int(height), 1, -1);
}
