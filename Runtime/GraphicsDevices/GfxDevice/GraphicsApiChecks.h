#pragma once
// Start-up checks that the driver offers the API version the renderer
// needs, and the capability adjustment made once the device exists.
#include <string>

struct GraphicsCaps;

// Empty when the driver is good enough, else the message to show.
std::string GetGraphicsApiRequirementMessage(const GraphicsCaps& caps, int rendererCode);
// Sets the memory-gated feature flag from the shader level, its four input
// flags and the physical memory (0 = unknown).
void AdjustGraphicsCaps(GraphicsCaps& caps, int physicalMemoryMB);
