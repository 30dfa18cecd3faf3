#pragma once
// Stand-ins for the canvas, canvas-group and canvas-renderer natives the
// script wrappers call, until the canvas components exist: each script
// object gets a record of what was set on it. Registered under the calls'
// full names by the program's start-up (CanvasNativeStandIns.cpp).
#include <cstdint>
#include <map>

namespace canvasstandin
{
struct Record
{
    int32_t materialCount = 0;
    std::map<int32_t, const void*> materials;
    const void* texture = nullptr;
    float color[4] = {1, 1, 1, 1};
    bool cull = false;
    float scaleFactor = 1;
};

Record& Of(const void* scriptObject);
void Reset();
} // namespace canvasstandin
