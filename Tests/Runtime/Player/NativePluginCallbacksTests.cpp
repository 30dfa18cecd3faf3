/*
 * Tests that render events reach the registered plugins in order, except while the graphics device
 * is lost, and that plugins are asked for audio effects by index.
 */
#include "Runtime/Player/NativePluginCallbacks.h"

#include "Runtime/Player/PlayerServices.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
std::vector<int> s_Events;

TEST(NativePluginCallbacks, RenderEventsReachEveryPluginWhileTheDeviceExists)
{
    ClearNativePluginCallbacks();
    RegisterNativePluginCallbacks({[](int id) { s_Events.push_back(id); }, nullptr});
    RegisterNativePluginCallbacks({nullptr, [](void*) { return 3; }});
    RegisterNativePluginCallbacks({[](int id) { s_Events.push_back(id * 10); }, nullptr});

    DispatchPluginRenderEvent(7);
    SimulateGfxDeviceLost(true, false);
    DispatchPluginRenderEvent(8);
    SimulateGfxDeviceLost(false, true);
    // Event 7 arrives as 7 and 70; event 8 fell between loss and return.
    EXPECT_EQ(s_Events, (std::vector<int>{7, 70}));

    EXPECT_EQ(GetPluginCount(), 3);
    // Indices outside 0 to 2, and a plugin without an audio callback, give 0.
    const std::pair<int, int> answers[] = {{-1, 0}, {0, 0}, {1, 3}, {3, 0}};
    for (const auto& [index, count] : answers)
        EXPECT_EQ(GetPluginAudioEffectDefinitions(index, nullptr), count) << index;
    ClearNativePluginCallbacks();
}
} // namespace
