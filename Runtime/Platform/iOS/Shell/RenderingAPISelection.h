#pragma once
// The rendering API the process uses for its whole life, chosen once at
// launch from the build's list of graphics APIs. Codes: 0 none, 2 OpenGL
// ES 2, 3 OpenGL ES 3, 4 Metal; the build list names them 8, 11 and 16.
#include <string>
#include <vector>

namespace gpu
{
class Device;
}

enum RenderingAPICode : int
{
    kRenderingAPINone = 0,
    kRenderingAPIGLES2 = 2,
    kRenderingAPIGLES3 = 3,
    kRenderingAPIMetal = 4,
};

// The first min(list length, maxCount) entries mapped to codes in order,
// unknown identifiers skipped without taking a place; {2} when none maps.
std::vector<int> GetBuildGraphicsAPIs(const std::vector<int>& buildList, int maxCount);
// The same over the loaded build settings (an empty list without them).
int GetBuildGraphicsAPIs(int maxCount, int* codes);

// Numeric comparison of dotted versions ("10.0" is above "9.3"); missing
// parts count as 0.
int CompareSystemVersions(const std::string& a, const std::string& b);

// What can be created, asked in the list's order.
struct RenderingAPIProbes
{
    bool (*createGLESContext)(int api, void* userData) = nullptr;
    bool metalDeviceExists = false;
    // Asked only when Metal is reached in the list; answers
    // metalDeviceExists when not given.
    bool (*createMetalDevice)(void* userData) = nullptr;
    void* userData = nullptr;
};

// The choice itself, over the candidates (GetBuildGraphicsAPIs(.., 3)):
// from 8.0 on the list's order with ES 3 only from 7.0, Metal only when a
// device exists; below 8.0 only ES (3 from 7.0, 2 always). 0 when nothing
// could be created.
int SelectRenderingAPIFrom(const std::vector<int>& candidates, const std::string& systemVersion,
                           const RenderingAPIProbes& probes);

// The chosen code, set once by the shell's selectRenderingAPI.
int OrvexSelectedRenderingAPI();
void SetOrvexSelectedRenderingAPI(int api);

// The Metal probe: the system's default layer device, kept for the
// engine's device and the display surfaces. False (nothing kept) when the
// machine is told to have none.
bool ProbeSystemMetalDevice(void* userData = nullptr);
// The device the probe kept (null before, or after a failed probe).
gpu::Device* GetMetalDevice();
// Tests and the player's stand-in for a machine without a Metal device.
void SetMetalDeviceProbeRefused(bool refused);
