#pragma once
// The sample's replay file ("replay.txt" in the Data folder): the taps,
// the two-finger tap and the typed word the headless player delivers, in
// the engine view's points of the default 1280 x 720 display.
#include "Platform/OS/ReplayFile.h"

#include <string>
#include <vector>

std::vector<ReplayInputEvent> SampleReplayEvents();
// Life-cycle lines, by refresh of the run loop.
std::vector<LifecycleReplayEntry> SampleLifecycleEvents();
std::string SampleReplayText();
bool WriteSampleReplay(const std::string& folder, std::string* error);
