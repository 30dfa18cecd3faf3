#pragma once
// What the application shell adds to the player's start-up: every
// subsystem beyond the core registers its classes, its module and its
// player steps and services, in dependency order, and the script runtime
// starts before the data is read. The player's own libraries cannot name
// these subsystems (they build on the player), so the shell, which links
// everything, lists them.

// Before PlayerInitEngineNoGraphics: the script runtime started on the
// folder, then the rest.
void RegisterEngineSubsystems(const char* dataFolder, int argc, const char* const* argv);
// The same without the script runtime, which the shell starts itself on the
// bundle's managed folder (before the data is read).
void RegisterEngineSubsystemsWithoutScriptRuntime();

struct PlayerDisplayOptions
{
    // The display framebuffer's size; 0 keeps the platform's default.
    int width = 0;
    int height = 0;
    // An SDL window the display framebuffer is presented onto.
    bool window = false;
};

// Between PlayerInitEngineNoGraphics and PlayerInitEngineGraphics: the
// graphics device of GetSelectedRenderingAPI() over its master context (the
// OpenGL ES device), or the null device for "--renderer null". False, with
// one error logged, when the context or the device could not be made.
bool CreatePlayerGraphicsDevice(const PlayerDisplayOptions& options = PlayerDisplayOptions());
// After the player's clean-up: the device, then the window and the context
// it drew with.
void DestroyPlayerGraphicsDevice();
