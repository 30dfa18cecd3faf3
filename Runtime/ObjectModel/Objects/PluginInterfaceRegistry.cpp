/*
 * Keeps a map from identifiers to interface pointers and hands out a record of two functions that
 * search it and add to it. Start-up callbacks create the map and enter the engine's own graphics
 * interface. While no map exists, searches give null and registrations are dropped without a
 * report.
 */
#include "Runtime/ObjectModel/Objects/PluginInterfaceRegistry.h"

#include "Runtime/FilesThreadsJobs/Utilities/StartupCallbacks.h"
#include "Runtime/ObjectModel/Containers/LabelledAllocator.h"
#include "Runtime/ObjectModel/Objects/EngineCallbackLists.h"

#include <map>
#include <new>

namespace
{
using Registry = std::map<PluginInterfaceGUID, void*, std::less<PluginInterfaceGUID>,
                          LabelledAllocator<std::pair<const PluginInterfaceGUID, void*>, kMemPermanent, 16>>;

Registry* g_Registry = nullptr;
PluginInterfaceRegistryAccess g_Access = {nullptr, nullptr};
AuthorizationDialogState g_DialogState;

int g_RendererCode = 4;

int GetRendererCode()
{
    return g_RendererCode;
}

void RegisterDeviceCallback(void (*callback)())
{
    EngineCallbackLists::Get().gfxDeviceCreation.Register(callback);
}

void UnregisterDeviceCallback(void (*callback)())
{
    EngineCallbackLists::Get().gfxDeviceCreation.Unregister(callback);
}

EngineGraphicsInterface g_EngineInterface = {nullptr, nullptr, nullptr};

// The engine interface at order 0 needs the registry that the pair at -1 creates; the other way
// round, its registration would be dropped.
StartupCallbackRegistration s_Registry(&CreatePluginInterfaceRegistry, &DestroyPluginInterfaceRegistry, -1);
StartupCallbackRegistration s_EngineInterface(&RegisterEngineInterface, nullptr, 0);
} // namespace

PluginInterfaceRegistryAccess* GetPluginInterfaceRegistryAccess()
{
    return &g_Access;
}

void* GetInterface(PluginInterfaceGUID guid)
{
    if (g_Registry == nullptr)
        return nullptr;
    const auto it = g_Registry->find(guid);
    return it != g_Registry->end() ? it->second : nullptr;
}

void RegisterInterface(PluginInterfaceGUID guid, void* ptr)
{
    // emplace leaves an existing entry untouched. The map keeps the bare pointer, so the interface
    // has to live as long as it can be looked up.
    if (g_Registry != nullptr)
        g_Registry->emplace(guid, ptr);
}

void CreatePluginInterfaceRegistry(void*)
{
    if (g_Registry != nullptr)
        return;
    g_Registry = new Registry();
    g_Access.GetInterface = &GetInterface;
    g_Access.RegisterInterface = &RegisterInterface;
}

void DestroyPluginInterfaceRegistry(void*)
{
    // Only the map is freed, not the interfaces it points to. The access record keeps its address
    // and gets null entries, so a holder of the record has to test them before calling.
    delete g_Registry;
    g_Registry = nullptr;
    g_Access = {nullptr, nullptr};
}

void RegisterEngineInterface(void*)
{
    // The table has static storage, so the registered pointer stays valid after this function
    // returns.
    g_EngineInterface = {&GetRendererCode, &RegisterDeviceCallback, &UnregisterDeviceCallback};
    RegisterInterface(kEngineGraphicsInterfaceGUID, &g_EngineInterface);
}

AuthorizationDialogState* GetAuthorizationDialogState()
{
    return &g_DialogState;
}
