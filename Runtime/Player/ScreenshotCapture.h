#pragma once
// Screenshots: a script's request is recorded, the display's next present
// reads the frame back (or renders it again in m x m tiles for a supersize
// m of 2 or more) and a writer thread encodes it as PNG and writes it.
#include "Runtime/ObjectModel/Maths/Matrix4x4.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Stand-ins for what the capture needs of cameras and textures until the
// render manager's cameras and Texture2D exist.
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

struct TextureStandIn
{
    int instanceID = 0;
    float mipmapBias = 0.0f;
    bool hasMipmaps = false;
    int dimension = 2;
    int appliedCount = 0; // how often its settings went to the device
};

// What the capture asks of the screen, the device and the render loop.
struct ScreenshotHost
{
    int (*screenWidth)() = nullptr;
    int (*screenHeight)() = nullptr;
    // Reads the rectangle into rgba (4 bytes per pixel, bottom row first);
    // default: the graphics device's screenshot read-back.
    bool (*readBack)(int x, int y, int width, int height, std::uint8_t* rgba) = nullptr;
    // The camera-rendering hooks and the render manager's render of all
    // cameras, once per tile.
    void (*renderAllCameras)() = nullptr;
    // The anisotropic filtering limits (minimum, maximum).
    void (*getAnisoLimits)(int& minimum, int& maximum) = nullptr;
    void (*setAnisoLimits)(int minimum, int maximum) = nullptr;
    std::vector<CameraStandIn*> cameras;
    std::vector<TextureStandIn*> textures;
};
ScreenshotHost& GetScreenshotHost();

// The graphics device's screenshot read-back, the host's default. The
// devices sit above the player, so the shell sets it at registration.
using ScreenshotReadBack = bool (*)(int x, int y, int width, int height, std::uint8_t* rgba);
void SetDeviceScreenshotReadBack(ScreenshotReadBack readBack);

// Captures above this many bytes (or whose size overflows) are refused.
constexpr std::uint64_t kMaxScreenshotBytes = std::uint64_t(1) << 30;

void QueueScreenshot(const std::string& fileName, int supersize);
bool IsScreenshotPending();
const std::string& GetPendingScreenshotPath();
void CaptureScreenshotNow();
void WaitForScreenshotWriter();

// RGB rows, top row first, into a PNG in memory; false on failure.
bool EncodePNGRGB(const std::uint8_t* rgb, int width, int height, std::vector<std::uint8_t>& out);
