#pragma once
// Reads or writes a sequence of typed values on a kit bit stream. In delta
// mode each value follows one "changed" bit and travels only when it
// changed; both sides keep the last values (little-endian, in call order)
// as the reference for the next state.
#include "Runtime/Networking/NetworkViewID.h"
#include "Runtime/ObjectModel/Maths/Quaternion.h"
#include "Runtime/ObjectModel/Maths/Vector3.h"

#include <cstdint>
#include <vector>

namespace netkit
{
class BitStream;
}

class StatePacker
{
public:
    // Without delta buffers.
    StatePacker(netkit::BitStream& stream, bool isReading);
    // Delta mode when deltaOut is given; deltaIn (null or empty: no previous
    // state) is not owned.
    StatePacker(netkit::BitStream& stream, std::vector<uint8_t>* deltaOut, const uint8_t* deltaIn, int deltaInSize,
                bool isReading);

    void Serialize(bool& value);
    void Serialize(uint8_t& value);
    void Serialize(int32_t& value);
    void Serialize(float& value, float threshold = 0.0f);
    void Serialize(Vector3f& value, float threshold = 0.0f);
    void Serialize(Quaternionf& value, float threshold = 0.0f);
    void Serialize(NetworkViewID& value);
    // Raw bytes of a known length; without delta buffers only.
    void Serialize(uint8_t* bytes, int length);

    bool IsReading() const { return isReading; }
    bool IsWriting() const { return !isReading; }
    bool IsDelta() const { return deltaOut != nullptr; }

    netkit::BitStream* stream;
    int deltaInPos = 0;
    const uint8_t* deltaIn = nullptr;
    int deltaInSize = 0;
    std::vector<uint8_t>* deltaOut = nullptr;
    int deltaOutPos = 0;
    bool written = false;
    bool isReading;
    bool ok = true;

private:
    template <class T> T ReadPrevious();
    template <class T> void Append(const T& value);
    template <class T, class Write, class Read, class Same>
    void SerializeValue(T& value, Write write, Read read, Same same);
};
