// Delta states come from peers: the values of every observed serializer
// (transform, rigidbody, animation states) read from mutated streams
// against mutated previous states. Reads may fail; nothing crashes, reads
// stay inside both buffers and the new reference has the state's size.
//
// Input: the serializer (byte 0), the previous state's length (byte 1),
// the previous state, then the stream.
#include "Kits/NetKit/BitStream.h"
#include "Runtime/Networking/ObservedSerialization.h"
#include "Runtime/Networking/StatePacker.h"
#include "Runtime/ObjectModel/Objects/GameObject.h"
#include "Runtime/ObjectModel/Objects/ObjectOperations.h"
#include "Runtime/ObjectModel/Transforms/Transform.h"
#include "Tests/Common/ObjectModelHarness.h"
#include "Tests/Fuzz/Common/FuzzSupport.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>

namespace
{
Transform* s_Transform = nullptr;

void BringUp()
{
    static bool up = false;
    if (up)
        return;
    up = true;
    BringUpObjectModel();
    GameObject* gameObject =
        static_cast<GameObject*>(Produce(kClassIDGameObject, 0, kMemBaseObject, kCreateObjectInsertLocked));
    gameObject->Reset();
    AddComponentToGameObject(*gameObject, kClassIDTransform);
    gameObject->WakeAfterLoad(kAwakeMadeInCode);
    s_Transform = gameObject->GetTransform();
}

// The value sequences the serializers read: a rigidbody's record, and n
// animation states.
size_t ReadRigidbodyValues(StatePacker& packer)
{
    Vector3f position(0, 0, 0), velocity(0, 0, 0), angular(0, 0, 0);
    Quaternionf rotation(0, 0, 0, 1);
    packer.Serialize(position, 0.00001f);
    packer.Serialize(rotation, 0.0001f);
    packer.Serialize(velocity, 0.00001f);
    packer.Serialize(angular, 0.00001f);
    return 13 * 4;
}

size_t ReadAnimationValues(StatePacker& packer, int states)
{
    for (int i = 0; i < states; ++i)
    {
        bool enabled = false;
        float weight = 0, time = 0;
        packer.Serialize(enabled);
        packer.Serialize(weight, 0.01f);
        packer.Serialize(time, 0.01f);
    }
    return size_t(states) * 9;
}

std::vector<uint8_t> Input(uint8_t serializer, const std::vector<uint8_t>& previous, const netkit::BitStream& stream)
{
    // Sized once and filled by copies: g++ 12 misreads inserts after a
    // two-byte header as writing past it.
    const size_t used = size_t(stream.GetNumberOfBytesUsed());
    std::vector<uint8_t> input(2 + previous.size() + used);
    input[0] = serializer;
    input[1] = uint8_t(previous.size());
    std::copy(previous.begin(), previous.end(), input.begin() + 2);
    std::copy(stream.GetData(), stream.GetData() + used, input.begin() + 2 + ptrdiff_t(previous.size()));
    return input;
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    BringUp();
    return 0;
}

extern "C" void OrvexFuzzSeeds(OrvexFuzzCorpus* corpus)
{
    BringUp();
    for (uint8_t serializer = 0; serializer < 3; ++serializer)
    {
        // A first state against nothing, then the same state against itself.
        netkit::BitStream first;
        std::vector<uint8_t> reference;
        {
            StatePacker writer(first, &reference, nullptr, 0, false);
            if (serializer == 0)
                SerializeTransform(*s_Transform, writer);
            else if (serializer == 1)
                ReadRigidbodyValues(writer);
            else
                ReadAnimationValues(writer, 3);
        }
        OrvexFuzzAddSeed(corpus, Input(serializer, {}, first));
        netkit::BitStream second;
        std::vector<uint8_t> again;
        StatePacker writer(second, &again, reference.data(), int(reference.size()), false);
        if (serializer == 0)
            SerializeTransform(*s_Transform, writer);
        else if (serializer == 1)
            ReadRigidbodyValues(writer);
        else
            ReadAnimationValues(writer, 3);
        OrvexFuzzAddSeed(corpus, Input(serializer, reference, second));
    }
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    BringUp();
    if (size < 2)
        return 0;
    const uint8_t serializer = data[0] % 3;
    const size_t previousSize = std::min<size_t>(data[1], size - 2);
    // The previous state in a buffer of its own size, so a read past it is seen.
    const std::vector<uint8_t> previous(data + 2, data + 2 + previousSize);
    netkit::BitStream stream(data + 2 + previousSize, size - 2 - previousSize);
    std::vector<uint8_t> out;
    StatePacker reader(stream, &out, previous.empty() ? nullptr : previous.data(), int(previous.size()), true);
    size_t expected = 0;
    if (serializer == 0)
    {
        SerializeTransform(*s_Transform, reader);
        expected = 10 * 4;
    }
    else if (serializer == 1)
        expected = ReadRigidbodyValues(reader);
    else
        expected = ReadAnimationValues(reader, 1 + data[1] % 8);
    if (out.size() != expected || reader.deltaInPos != int(expected))
        std::abort();
    // Without delta buffers the plain reads stop at the stream's end.
    netkit::BitStream plainStream(data, size);
    StatePacker plain(plainStream, true);
    ReadRigidbodyValues(plain);
    NetworkViewID id;
    plain.Serialize(id);
    uint8_t bytes[16];
    plain.Serialize(bytes, int(data[0] % 16));
    return 0;
}
