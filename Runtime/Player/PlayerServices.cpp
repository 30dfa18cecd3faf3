/*
 * Keeps, per player service, the implementation a library installed, and answers with a
 * default-built one until then. Every getter and setter goes through one template, so installing,
 * restoring with null and recording the installer behave alike for all services. The device checks
 * at the end put two simulation flags in front of the installed device's answer.
 */
#include "Runtime/Player/PlayerServices.h"

#include <iterator>

namespace
{
// Rows are picked by enum value, while the assertion below compares only the count: reorder both
// together.
constexpr PlayerServiceInfo kServices[] = {
    {"GraphicsDevice", "orvex_gfxdevice", "GfxDevice::IsDeviceValid"},
    {"Screen", "orvex_textures", "ScreenManager::RequestResolution"},
    {"Textures", "orvex_textures", "Texture::SetMasterTextureLimit"},
    {"LODGroups", "orvex_zelkor", "LODGroupManager::SetLODBias"},
};
static_assert(std::size(kServices) == size_t(PlayerService::kCount), "one entry per service, in enum order");

template <class Interface> struct Installed
{
    // Not owned: nothing here deletes it, so the installer keeps the object alive while it is set.
    Interface* implementation = nullptr;
    const char* installedBy = nullptr;

    Interface& Get()
    {
        // One per interface type, built on first use, so callers always get a usable reference.
        static Interface s_Null;
        return implementation != nullptr ? *implementation : s_Null;
    }
    void Set(Interface* value, const char* by)
    {
        implementation = value;
        installedBy = value != nullptr ? by : nullptr;
    }
};

Installed<PlayerGraphicsDevice> s_GraphicsDevice;
Installed<PlayerScreen> s_Screen;
Installed<PlayerTextures> s_Textures;
Installed<PlayerLODGroups> s_LODGroups;

bool s_SimulatedLost = false;
bool s_SimulatedRecoverable = true;
} // namespace

const PlayerServiceInfo& GetPlayerServiceInfo(PlayerService service)
{
    // An out-of-range value gets row 0: kCount is 4, and 4 < 4 fails.
    return kServices[int(service) < int(PlayerService::kCount) ? int(service) : 0];
}

const char* GetPlayerServiceInstaller(PlayerService service)
{
    switch (service)
    {
    case PlayerService::kGraphicsDevice:
        return s_GraphicsDevice.installedBy;
    case PlayerService::kScreen:
        return s_Screen.installedBy;
    case PlayerService::kTextures:
        return s_Textures.installedBy;
    case PlayerService::kLODGroups:
        return s_LODGroups.installedBy;
    case PlayerService::kCount:
        break;
    }
    return nullptr;
}

PlayerGraphicsDevice& GetPlayerGraphicsDevice()
{
    return s_GraphicsDevice.Get();
}

void SetPlayerGraphicsDevice(PlayerGraphicsDevice* device, const char* installedBy)
{
    s_GraphicsDevice.Set(device, installedBy);
}

PlayerScreen& GetPlayerScreen()
{
    return s_Screen.Get();
}

void SetPlayerScreen(PlayerScreen* screen, const char* installedBy)
{
    s_Screen.Set(screen, installedBy);
}

PlayerTextures& GetPlayerTextures()
{
    return s_Textures.Get();
}

void SetPlayerTextures(PlayerTextures* textures, const char* installedBy)
{
    s_Textures.Set(textures, installedBy);
}

PlayerLODGroups& GetPlayerLODGroups()
{
    return s_LODGroups.Get();
}

void SetPlayerLODGroups(PlayerLODGroups* groups, const char* installedBy)
{
    s_LODGroups.Set(groups, installedBy);
}

bool IsGfxDeviceValid()
{
    // During a simulated loss the installed device is not asked at all.
    return !s_SimulatedLost && GetPlayerGraphicsDevice().IsDeviceValid();
}

bool GfxDeviceHandleInvalidState()
{
    if (s_SimulatedLost)
    {
        if (!s_SimulatedRecoverable)
            return false;
        // Ending the simulated loss is not yet success; the installed device still decides the
        // result.
        s_SimulatedLost = false;
    }
    return GetPlayerGraphicsDevice().HandleInvalidState();
}

void SimulateGfxDeviceLost(bool lost, bool recoverable)
{
    s_SimulatedLost = lost;
    s_SimulatedRecoverable = recoverable;
}
