#pragma once
// The script behaviours with a GUI callback, in their list's order: the
// immediate-mode GUI replays its events to them.
#include <vector>

class ZelkorBehaviour;

void CollectGUIBehaviours(std::vector<ZelkorBehaviour*>& out);
