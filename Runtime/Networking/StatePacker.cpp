/*
 * Reads or writes component state through one set of Serialize overloads, so the same calling code
 * serves both directions. Without an output buffer values go straight to the stream; with one,
 * most types send a change bit and follow it with the value if it differs from the previous state.
 * Both sides rebuild the new state in deltaOut as they go, which becomes the base for a later
 * delta. Reader and writer must therefore make the same calls in the same order. Failed reads
 * clear ok, and written records that something worth sending was produced.
 */
#include "Runtime/Networking/StatePacker.h"

#include "Kits/NetKit/BitStream.h"

#include <cmath>
#include <cstring>

StatePacker::StatePacker(netkit::BitStream& packerStream, bool reading) : stream(&packerStream), isReading(reading) {}

StatePacker::StatePacker(netkit::BitStream& packerStream, std::vector<uint8_t>* out, const uint8_t* in, int inSize,
                         bool reading)
    : stream(&packerStream), deltaIn(in), deltaInSize(in != nullptr && inSize > 0 ? inSize : 0), deltaOut(out),
      isReading(reading)
{
}

// Past the end of the previous state the value is 0, and the cursor still moves.
template <class T> T StatePacker::ReadPrevious()
{
    // Fields are packed without padding, so a float after a bool sits at offset 1; memcpy handles
    // the misalignment.
    T value{};
    if (deltaIn != nullptr && deltaInPos >= 0 && size_t(deltaInPos) + sizeof(T) <= size_t(deltaInSize))
        std::memcpy(&value, deltaIn + deltaInPos, sizeof(T));
    deltaInPos += int(sizeof(T));
    return value;
}

template <class T> void StatePacker::Append(const T& value)
{
    const size_t end = size_t(deltaOutPos) + sizeof(T);
    // Grows but never shrinks, so a buffer that is already large enough is overwritten in place.
    if (deltaOut->size() < end)
        deltaOut->resize(end);
    std::memcpy(deltaOut->data() + deltaOutPos, &value, sizeof(T));
    deltaOutPos = int(end);
}

template <class T, class Write, class Read, class Same>
void StatePacker::SerializeValue(T& value, Write write, Read read, Same same)
{
    if (deltaOut == nullptr)
    {
        if (isReading)
            ok &= read(value);
        else
        {
            write(value);
            written = true;
        }
        return;
    }
    const T previous = ReadPrevious<T>();
    if (!isReading)
    {
        if (same(value, previous))
        {
            stream->WriteBit(false);
            // Stores the old value, not the current one, so slow drift adds up. With a threshold
            // of 0.1 and 1.0 last sent, 1.06 is held back and 1.0 kept; 1.12 then differs enough
            // and goes out.
            Append(previous);
        }
        else
        {
            stream->WriteBit(true);
            write(value);
            Append(value);
            written = true;
        }
        return;
    }
    bool changed = false;
    if (!stream->ReadBit(changed))
    {
        ok = false;
        value = previous;
    }
    else if (changed)
    {
        // A short read keeps what the previous state said.
        T received = previous;
        if (read(received))
            value = received;
        else
        {
            ok = false;
            value = previous;
        }
    }
    else
        value = previous;
    // Appended after failures too, so the later fields keep their offsets.
    Append(value);
}

void StatePacker::Serialize(bool& value)
{
    if (deltaOut == nullptr)
    {
        if (isReading)
            ok &= stream->ReadBit(value);
        else
        {
            stream->WriteBit(value);
            written = true;
        }
        return;
    }
    // Kept as one byte of 0 or 1 in the state, though it takes a single bit in the stream.
    const uint8_t previous = ReadPrevious<uint8_t>();
    if (!isReading)
    {
        // The bit always travels; only a change counts as written.
        stream->WriteBit(value);
        Append(uint8_t(value ? 1 : 0));
        if (value != (previous != 0))
            written = true;
        return;
    }
    bool bit = previous != 0;
    if (!stream->ReadBit(bit))
    {
        ok = false;
        bit = previous != 0;
    }
    value = bit;
    Append(uint8_t(bit ? 1 : 0));
}

void StatePacker::Serialize(uint8_t& value)
{
    SerializeValue(
        value, [&](uint8_t v) { stream->Write(v); }, [&](uint8_t& v) { return stream->Read(v); },
        [](uint8_t a, uint8_t b) { return a == b; });
}

void StatePacker::Serialize(int32_t& value)
{
    SerializeValue(
        value, [&](int32_t v) { stream->Write(v); }, [&](int32_t& v) { return stream->Read(v); },
        [](int32_t a, int32_t b) { return a == b; });
}

void StatePacker::Serialize(float& value, float threshold)
{
    SerializeValue(
        value, [&](float v) { stream->Write(v); }, [&](float& v) { return stream->Read(v); },
        [threshold](float a, float b) { return std::fabs(a - b) <= threshold; });
}

// Each component has its own change bit: if just y moved, the delta is three bits and one float.
void StatePacker::Serialize(Vector3f& value, float threshold)
{
    Serialize(value.x, threshold);
    Serialize(value.y, threshold);
    Serialize(value.z, threshold);
}

void StatePacker::Serialize(Quaternionf& value, float threshold)
{
    Serialize(value.x, threshold);
    Serialize(value.y, threshold);
    Serialize(value.z, threshold);
    Serialize(value.w, threshold);
}

void StatePacker::Serialize(NetworkViewID& value)
{
    SerializeValue(
        value, [&](const NetworkViewID& v) { WriteViewId(*stream, v); },
        [&](NetworkViewID& v) { return ReadViewId(*stream, v); },
        [](const NetworkViewID& a, const NetworkViewID& b) { return a == b; });
}

// Raw bytes bypass the delta: they are sent in full in both modes, count as written, and leave the
// state buffers and their cursors alone.
void StatePacker::Serialize(uint8_t* bytes, int length)
{
    if (length <= 0 || bytes == nullptr)
        return;
    if (isReading)
        ok &= stream->ReadBytes(bytes, size_t(length));
    else
    {
        stream->WriteBytes(bytes, size_t(length));
        written = true;
    }
}
