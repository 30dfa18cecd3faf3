#pragma once
// What the registry and the session controller ask of the engine besides the
// game's stand-in world (the application's version, frame rate and data
// folder, the screen's sleep timeout, the unloading of unused assets), answered from plain state, and a
// fixture that gives each test an empty data folder, stepped coroutines and
// the scene's game controller.
#include "Game/Flow/QMGameRunner.h"
#include "Tests/Game/Support/GameWorld.h"

#include <filesystem>
#include <string>

namespace sessionworld
{

struct Engine
{
    int32_t targetFrameRate = 0;
    int32_t sleepTimeout = 0;
};

Engine& Get();

class SessionTest : public gameworld::GameTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    // The scene's game controller in the slot, outside a run.
    Quenmoor::QMGameRunner* MakeGameController();
    std::string ReadFile(const std::filesystem::path& path) const;
    void WriteFile(const std::filesystem::path& path, const std::string& text) const;

    std::filesystem::path root;
};

} // namespace sessionworld
