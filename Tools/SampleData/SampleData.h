#pragma once
// The sample Data folder the player starts from, written with the engine's
// own writer: "mainData" with the global managers and the first scene's
// game objects, "sharedassets0.assets" with the PreloadData at local ID 1.
// The engine's classes must be registered and the persistent manager must
// exist; the objects made for writing are destroyed again.
#include <functional>
#include <string>
#include <vector>

class GameManager;

struct SampleDataOptions
{
    // Game objects in the first scene, each with a transform; every second
    // one is a child of the one before it.
    int sceneObjectCount = 4;
    // Manager class IDs left out of "mainData" (a test's missing manager).
    std::vector<int> omittedManagerClassIDs;
    // Class IDs of extra objects made in code and stored in the scene.
    std::vector<int> extraSceneClassIDs;
    // Changes a manager before it is written (a test's damaged setting).
    std::function<void(GameManager&)> adjustManager;
};

// False with the reason in error when a file cannot be written.
bool WriteSampleData(const std::string& folder, const SampleDataOptions& options, std::string* error = nullptr);
