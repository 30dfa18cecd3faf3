#pragma once
// The game's tests over the services' stand-in scene (FakeScene, with the
// hierarchy of FakeHierarchy) and what the game asks of the engine besides:
// components by type, a component's transform, deferred destruction, the
// game clock and placed clones. A fixture base resets the scene, the game's
// class-wide values and the stand-ins' journals, and captures the services'
// log lines.
#include "Game/GameRegistration.h"
#include "Tests/Game/Services/Core/FakeHierarchy.h"
#include "Tests/Game/Services/Platform/FakeScene.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace gameworld
{

void Install();
void Reset();

// What SystemInfo.systemMemorySize (MB) and Screen.width/height answer.
struct Device
{
    int32_t memory = 1024;
    int32_t width = 1024;
    int32_t height = 768;
};
Device& TheDevice();
// What Time.time answers.
void SetTime(float seconds);
// What Time.deltaTime answers (0 after each reset).
void SetDeltaTime(float seconds);
// What Time.realtimeSinceStartup and Time.unscaledTime answer (0 after
// each reset); Time.smoothDeltaTime answers the frame time.
void SetRealtime(float seconds);
// What Time.timeScale was last set to (1 after each reset).
float TimeScale();
// How often Object.Destroy was asked for (it destroys at once here).
int32_t DeferredDestroys();
// How often Resources.UnloadUnusedAssets was asked for.
int32_t UnusedAssetUnloads();

// Gives the registry a UI manager when it has none, so numbered errors show.
void InstallErrorUi();
// The numbered errors the UI manager showed since its journal's last reset,
// in order: "popup <code>" or "notice <code>".
std::vector<std::string> ShownErrors();
bool ShowedError(const std::string& shown);

class GameTest : public ::testing::Test
{
public:
    // The fixtures keep script objects in their members, and the test
    // framework makes each fixture on the ordinary heap, which the collector
    // does not scan: every fixture of this base lives in uncollectable
    // memory the collector scans, so its members are roots.
    static void* operator new(size_t size);
    static void operator delete(void* memory);

protected:
    void SetUp() override;
    void TearDown() override;
    // The services' log lines since the last call (or the test's start).
    std::vector<std::string> LogLines();
    // Of those, the error lines.
    std::vector<std::string> ErrorLines();
};

} // namespace gameworld
