#include "Runtime/Player/NativePluginCallbacks.h"

#include "Runtime/Player/PlayerServices.h"

#include <cstddef>

namespace
{
std::vector<NativePluginCallbacks>& Registry()
{
    static std::vector<NativePluginCallbacks> registry;
    return registry;
}
} // namespace

void RegisterNativePluginCallbacks(const NativePluginCallbacks& callbacks)
{
    Registry().push_back(callbacks);
}

void ClearNativePluginCallbacks()
{
    Registry().clear();
}

void DispatchPluginRenderEvent(int eventID)
{
    if (!IsGfxDeviceValid())
        return;
    for (const NativePluginCallbacks& plugin : Registry())
    {
        if (plugin.renderEvent == nullptr)
            continue;
        GetPlayerGraphicsDevice().BeginNativeCallback();
        plugin.renderEvent(eventID);
        GetPlayerGraphicsDevice().EndNativeCallback();
    }
}

int GetPluginCount()
{
    return int(Registry().size());
}

int GetPluginAudioEffectDefinitions(int index, void* outList)
{
    if (index < 0 || index >= GetPluginCount())
        return 0;
    const NativePluginCallbacks& plugin = Registry()[size_t(index)];
    return plugin.audioEffectDefinitions != nullptr ? plugin.audioEffectDefinitions(outList) : 0;
}
