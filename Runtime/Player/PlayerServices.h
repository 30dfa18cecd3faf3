#pragma once
// What the player asks of libraries above it beyond its steps: answers and
// calls with arguments. Each service is an interface whose defaults are its
// null implementation, which stands until the owner installs its own at
// registration (the graphics devices, the screen manager, the textures, the
// level-of-detail groups). Installed before the engine starts and read
// without locks on the main thread.
#include <cstdint>

class Object;
struct Vector2f;
struct FrameTimingStats;

// The graphics device as the player's start-up, loop and clean-up use it.
// The null implementation is a device that does not exist, is always valid
// and draws nothing.
class PlayerGraphicsDevice
{
public:
    virtual ~PlayerGraphicsDevice() = default;
    virtual bool IsCreated() { return false; }
    virtual bool IsDeviceValid() { return true; }
    // Tries to make an invalid device usable again; whether it is.
    virtual bool HandleInvalidState() { return true; }
    virtual bool IsInsideFrame() { return false; }
    virtual void BeginFrame() {}
    virtual void EndFrame() {}
    // Presents the frame and hands it with the frame's timings to the
    // platform layer.
    virtual void PresentFrame(const FrameTimingStats&) {}
    virtual bool GetSRGBWrite() { return false; }
    virtual void SetSRGBWrite(bool) {}
    virtual void DeleteAllDeformedMeshBuffers() {}
    // The end of a frame: the dynamic vertex buffer's frame and the frame
    // statistics start again.
    virtual void ResetFrame() {}
    // Waits until the device has done all work given to it.
    virtual void FinishCommands() {}
    // The bracket around a native plug-in's render callback.
    virtual void BeginNativeCallback() {}
    virtual void EndNativeCallback() {}
    // The capability that allows a linear colour space.
    virtual bool AllowsLinearColorSpace() { return false; }
    // Reads the rectangle of the back buffer into rgba (4 bytes per pixel,
    // bottom row first).
    virtual bool ReadScreenPixels(int, int, int, int, uint8_t*) { return false; }
};

// The screen manager: the screen's size, the cursor and resolution changes.
// The null implementation is a 640 x 1136 screen that never changes.
class PlayerScreen
{
public:
    virtual ~PlayerScreen() = default;
    virtual int GetWidth() { return 640; }
    virtual int GetHeight() { return 1136; }
    virtual void SetCursorInsideWindow(bool) {}
    // Applies a pending resolution change; whether there was one.
    virtual bool ApplyPendingResolution() { return false; }
    // The cursor leaves the window and its lock (pause without rendering).
    virtual void ReleaseCursor() {}
    // The cursor shows, leaves the window and its lock (quit).
    virtual void RestoreCursor() {}
    // The default cursor; a null texture changes nothing.
    virtual void SetDefaultCursor(Object*, const Vector2f&) {}
};

// What the player asks of the textures: the texture globals a quality level
// sets, the 2D textures the lightmaps bind, the screenshot's supersampling
// and its PNG file. The null implementation is a build without textures:
// nothing resolves, nothing is written.
class PlayerTextures
{
public:
    virtual ~PlayerTextures() = default;
    virtual void SetGlobalAnisotropyMode(int) {}
    // The number of top mip levels every texture skips; with reload, a
    // changed limit uploads the textures again.
    virtual void SetGlobalTextureLimit(int, bool) {}

    // The 2D texture of an instance ID (loaded when it is not in memory):
    // its device texture ID, usage mode and stored colour space; false when
    // no 2D texture answers to the ID.
    virtual bool ResolveTexture2D(int, int&, int&, int&) { return false; }
    // The device texture ID of the built-in black texture; 0 while there is
    // none.
    virtual int GetBlackTextureID() { return 0; }

    // The clamp of every texture's anisotropy (minimum, maximum).
    virtual void GetGlobalAnisoLimits(int& minimum, int& maximum)
    {
        minimum = 1;
        maximum = 16;
    }
    virtual void SetGlobalAnisoLimits(int, int) {}
    // A supersized capture: every live texture's mip bias is recorded, and
    // 2D textures with mip maps have theirs lowered by the given amount and
    // their settings applied. The restore writes back every recorded bias
    // and applies the settings of each recorded texture still alive.
    virtual void LowerMipBiasesForCapture(float) {}
    virtual void RestoreMipBiasesAfterCapture() {}

    // Writes width x height pixels of 3 (RGB) or 4 (RGBA) bytes, bottom row
    // first, as a PNG file at path; false when no file was written. Any
    // thread.
    virtual bool WritePNGFile(const uint8_t*, int, int, int, const char*) { return false; }
};

// The level-of-detail group manager's globals, set by the quality level.
// The null implementation is an absent manager.
class PlayerLODGroups
{
public:
    virtual ~PlayerLODGroups() = default;
    virtual void SetLODBias(float) {}
    virtual void SetMaximumLODLevel(int) {}
};

enum class PlayerService : uint8_t
{
    kGraphicsDevice,
    kScreen,
    kTextures,
    kLODGroups,
    kCount
};

struct PlayerServiceInfo
{
    const char* name;
    // The library that installs it, and the class or function whose
    // existence means it is built (as for the steps).
    const char* owner;
    const char* function;
};
const PlayerServiceInfo& GetPlayerServiceInfo(PlayerService service);
// The library that installed the service, or null while the null
// implementation stands.
const char* GetPlayerServiceInstaller(PlayerService service);

// Each getter answers the installed implementation, else the null one. A
// setter given null restores the null implementation; installedBy names the
// installing library.
PlayerGraphicsDevice& GetPlayerGraphicsDevice();
void SetPlayerGraphicsDevice(PlayerGraphicsDevice* device, const char* installedBy);
PlayerScreen& GetPlayerScreen();
void SetPlayerScreen(PlayerScreen* screen, const char* installedBy);
PlayerTextures& GetPlayerTextures();
void SetPlayerTextures(PlayerTextures* textures, const char* installedBy);
PlayerLODGroups& GetPlayerLODGroups();
void SetPlayerLODGroups(PlayerLODGroups* groups, const char* installedBy);

// The player's device checks: the installed device's answer, unless a test
// simulates a lost device (recoverable: the next HandleInvalidState brings
// it back).
bool IsGfxDeviceValid();
bool GfxDeviceHandleInvalidState();
void SimulateGfxDeviceLost(bool lost, bool recoverable);
