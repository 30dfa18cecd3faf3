#pragma once
// Linear rendering for texture tests, decided as in the player: a player
// settings manager that asks for linear space and a graphics device that
// allows it. Made and dropped inside a test, with the object model up.
#include "Runtime/ObjectModel/Objects/GameManager.h"
#include "Runtime/ObjectModel/Objects/Object.h"
#include "Runtime/Player/PlayerServices.h"
#include "Runtime/Player/PlayerSettings.h"

class LinearColorSpace
{
public:
    LinearColorSpace()
    {
        m_Settings = static_cast<PlayerSettings*>(CreateGameManager(kClassIDPlayerSettings));
        if (m_Settings == nullptr)
            return;
        m_Settings->m_ActiveColorSpace = 1;
        SetGameManager(kPlayerSettings, m_Settings);
        SetPlayerGraphicsDevice(&m_Device, "test");
    }
    ~LinearColorSpace()
    {
        SetPlayerGraphicsDevice(nullptr, nullptr);
        if (m_Settings != nullptr)
            DestroyOneObject(m_Settings);
    }
    LinearColorSpace(const LinearColorSpace&) = delete;
    LinearColorSpace& operator=(const LinearColorSpace&) = delete;

private:
    struct Device : PlayerGraphicsDevice
    {
        bool AllowsLinearColorSpace() override { return true; }
    };
    Device m_Device;
    PlayerSettings* m_Settings = nullptr;
};
