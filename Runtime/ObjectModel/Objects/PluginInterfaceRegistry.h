#pragma once
// Interfaces by 128-bit identifier, for native plug-ins handed the access
// record. The first registration of an identifier wins.
#include <cstdint>

struct PluginInterfaceGUID
{
    std::uint64_t high;
    std::uint64_t low;
    bool operator<(const PluginInterfaceGUID& o) const { return high != o.high ? high < o.high : low < o.low; }
};

struct PluginInterfaceRegistryAccess
{
    void* (*GetInterface)(PluginInterfaceGUID guid);
    void (*RegisterInterface)(PluginInterfaceGUID guid, void* ptr);
};

// Null entries until the registry exists.
PluginInterfaceRegistryAccess* GetPluginInterfaceRegistryAccess();

void* GetInterface(PluginInterfaceGUID guid);
void RegisterInterface(PluginInterfaceGUID guid, void* ptr);

// The start-up pair (order -1) and the engine interface's registration.
void CreatePluginInterfaceRegistry(void*);
void DestroyPluginInterfaceRegistry(void*);
void RegisterEngineInterface(void*);

// The engine interface: [0] the code (4), [1] and [2] add and remove a
// callback of the graphics device creation list.
struct EngineGraphicsInterface
{
    int (*GetRenderer)();
    void (*RegisterDeviceEventCallback)(void (*callback)());
    void (*UnregisterDeviceEventCallback)(void (*callback)());
};
constexpr PluginInterfaceGUID kEngineGraphicsInterfaceGUID{0x7CBA0A9CA4DDB544ull, 0x8C5AD4926EB17B11ull};

// The user-authorization dialog's record, read and passed back by the
// immediate-mode GUI.
struct AuthorizationDialogState
{
    int kind = 3;
    int show = 0;
    int dialogInstanceID = 0;
};
AuthorizationDialogState* GetAuthorizationDialogState();
