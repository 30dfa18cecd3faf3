#pragma once
// The entry functions through which the application shell starts the
// engine from its data folder, loads the first scene, changes pause and
// focus and shuts the engine down. Start-up failures are printed to the
// console and make the shell exit with status 1.
#include <cstdint>
#include <string>

struct MessageData;
struct MessageIdentifier;

// Pause states.
enum PlayerPauseState : int
{
    kPlayerRunning = 0,
    kPlayerPaused = 1,
    kPlayerPausedNotRendering = 2,
};

constexpr const char* kMainDataFileName = "mainData";
constexpr const char* kFirstSceneAssetsFileName = "sharedassets0.assets";

bool PlayerInitEngineNoGraphics(const std::string& dataFolder, const std::string& applicationFolder);
bool InitializeEngine();
// The steps of the libraries below the player (web streams, the main-thread
// release queue, main-thread jobs, the preference flush), which cannot see
// its step table; part of InitializeEngine.
void FillLowerLayerSteps();
bool PlayerInitEngineGraphics();
bool InitializeEngineGraphics();
void PlayerLoadGlobalManagers(std::string& error, const char* fileName, uint32_t slotMask);
void LoadFirstScene();

void SetPlayerPauseState(int state);
int GetPlayerPauseState();
void SendApplicationFocus(bool focus);
bool NotifyPlayerQuit(bool forceQuit);
// False when a script cancelled the quit (pause state back to running).
bool PlayerCleanup(bool forceQuit);
void CleanupEngine();
void CleanupEngineGraphics();
void DestroyAllObjects();
bool IsEngineGraphicsInitialized();

int GetRuntimePlatform();

// Writes the player's preferences (the clean-up's flush and the scripts'
// save). A failed write is logged as an error naming the store's file; the
// changes stay pending.
bool FlushPlayerPreferences();

// Delivers the message to the components of every live game object that
// is active in the hierarchy.
void BroadcastMessageToAllGameObjects(const MessageIdentifier& message, MessageData& data);

// Classes registered with the engine's list at start-up besides the
// engine's own (tests register stand-ins for later subsystems here).
using AdditionalClassRegistration = void (*)();
void SetAdditionalClassRegistration(AdditionalClassRegistration registration);
