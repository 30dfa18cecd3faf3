#pragma once
// Screenshots: a script's request is recorded, the display's next present
// reads the frame back (or renders it again in m x m tiles for a supersize
// m of 2 or more) and a writer thread has the textures write it as a PNG.
#include "Runtime/ObjectModel/Maths/Matrix4x4.h"

#include <cstdint>
#include <string>
#include <vector>

// What the capture needs of cameras until the render manager's cameras
// exist. The screen size, the read-back, the render steps and the textures
// come from the player's services and steps (PlayerServices.h,
// PlayerLoopSteps.h).
struct CameraStandIn
{
    int instanceID = 0;
    float viewport[4] = {0, 0, 1, 1}; // normalized x, y, width, height
    int pixelWidth = 0;
    int pixelHeight = 0;
    bool orthographic = false;
    bool implicitProjection = true;
    Matrix4x4f projection;
};
// The cameras a supersized capture offsets, in render order.
std::vector<CameraStandIn*>& GetScreenshotCameras();

// Captures above this many bytes (or whose size overflows) are refused.
constexpr std::uint64_t kMaxScreenshotBytes = std::uint64_t(1) << 30;

void QueueScreenshot(const std::string& fileName, int supersize);
bool IsScreenshotPending();
const std::string& GetPendingScreenshotPath();
int GetPendingScreenshotSupersize();
// Drops a request not yet written.
void CancelPendingScreenshot();
void CaptureScreenshotNow();
void WaitForScreenshotWriter();
