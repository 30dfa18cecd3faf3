#pragma once
// What the application shell adds to the player's start-up: every
// subsystem beyond the core registers its classes and its module, in
// dependency order, and the script runtime starts before the data is read.
// The player's own libraries cannot name these subsystems (they build on the
// player), so the shell, which links everything, lists them.

// Before PlayerInitEngineNoGraphics.
void RegisterEngineSubsystems(const char* dataFolder, int argc, const char* const* argv);
