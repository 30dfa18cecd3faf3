#pragma once
// What texture tests share: an object's stream bytes written and read back
// by the engine's own transfers, and linear rendering decided as in the
// player.
#include "Runtime/ObjectModel/Containers/dynamic_array.h"
#include "Runtime/ObjectModel/Objects/GameManager.h"
#include "Runtime/ObjectModel/Objects/Object.h"
#include "Runtime/Player/PlayerServices.h"
#include "Runtime/Player/PlayerSettings.h"
#include "Runtime/Serialization/Transfer/MemoryCaches.h"
#include "Runtime/Serialization/Transfer/StreamReadTransfer.h"
#include "Runtime/Serialization/Transfer/StreamWriteTransfer.h"

inline dynamic_array<uint8_t> WriteObjectBytes(Object& object)
{
    dynamic_array<uint8_t> bytes;
    MemoryCacheWriter sink(bytes);
    StreamWriteTransfer transfer(0);
    transfer.GetCachedWriter().InitWrite(sink);
    object.VirtualTransfer(transfer);
    transfer.GetCachedWriter().CompleteWriting();
    return bytes;
}

// The bytes the read took.
template <class Reader = StreamReadTransfer> size_t ReadObjectBytes(Object& object, dynamic_array<uint8_t>& bytes)
{
    MemoryCacheReader source(bytes);
    Reader transfer(0, kMemDefault);
    transfer.GetCachedReader().InitRead(source, 0, bytes.size());
    object.VirtualTransfer(transfer);
    return transfer.GetCachedReader().EndRead();
}

// A player settings manager that asks for linear space and a graphics
// device that allows it. Made and dropped inside a test, with the object
// model up.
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
