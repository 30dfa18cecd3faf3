#pragma once
// The scene registry queues its loads on the player's preload manager.
#include "Runtime/Player/LoadSceneOperation.h"
#include "Runtime/Player/PreloadManager.h"
