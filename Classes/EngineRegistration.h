#pragma once
// What the application shell adds to the player's start-up: every
// subsystem beyond the core registers its classes, its module and its
// player steps and services, in dependency order, and the script runtime
// starts before the data is read. The player's own libraries cannot name
// these subsystems (they build on the player), so the shell, which links
// everything, lists them.

// Before PlayerInitEngineNoGraphics.
void RegisterEngineSubsystems(const char* dataFolder, int argc, const char* const* argv);

// Between PlayerInitEngineNoGraphics and PlayerInitEngineGraphics: the
// graphics device (the null device; it keeps state and draws nothing).
// False when none could be made.
bool CreatePlayerGraphicsDevice();
// After the player's clean-up.
void DestroyPlayerGraphicsDevice();
