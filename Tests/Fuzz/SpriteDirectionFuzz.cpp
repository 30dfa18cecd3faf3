// The sprite rig's direction and order rules over prefab data: any bytes
// are read as a list of facing directions (ids and arc widths, any floats),
// direction vectors, sorting bases and part positions. Every direction is
// 0 to 7 (or a list too short for the walk raises its index failure), the
// same input gives the same direction, and every order stays in range
// without overflow.
#include "Game/Settings/Characters/DirectionalSpriteRig.h"
#include "Tests/Fuzz/Common/FuzzSupport.h"

#include "Platform/ScriptRuntime/System/Exception.h"
#include "Platform/ScriptRuntime/Zelkor.h"

#include <cstdlib>
#include <cstring>
#include <vector>

using Quenmoor::DirectionalSpriteRig;
using Quenmoor::SpriteDirection;

namespace
{

class Reader
{
public:
    Reader(const uint8_t* data, size_t size) : m_Data(data), m_Size(size) {}
    bool Empty() const { return m_At >= m_Size; }
    uint8_t Byte() { return m_At < m_Size ? m_Data[m_At++] : 0; }
    template <class T> T Value()
    {
        T value{};
        uint8_t bytes[sizeof(T)] = {};
        for (size_t i = 0; i < sizeof(T); ++i)
            bytes[i] = Byte();
        std::memcpy(&value, bytes, sizeof(T));
        return value;
    }

private:
    const uint8_t* m_Data;
    size_t m_Size;
    size_t m_At = 0;
};

std::vector<uint8_t> Seed(uint8_t count, float width, std::vector<float> vectors, int32_t base)
{
    std::vector<uint8_t> bytes;
    auto put = [&bytes](const void* value, size_t size)
    {
        const auto* raw = static_cast<const uint8_t*>(value);
        bytes.insert(bytes.end(), raw, raw + size);
    };
    put(&count, 1);
    for (uint8_t i = 0; i < count; ++i)
    {
        put(&i, 1);
        put(&width, sizeof(width));
    }
    put(&base, sizeof(base));
    for (float value : vectors)
        put(&value, sizeof(value));
    return bytes;
}

int32_t Direction(float x, float y, DirectionalSpriteRig::DirectionList* arcs, bool& raised)
{
    raised = false;
    try
    {
        return DirectionalSpriteRig::DirectionForAngle(DirectionalSpriteRig::ClockwiseAngle(OrvexEngine::Vector2(x, y)),
                                                       arcs);
    }
    catch (const zelkor::Thrown<System::Exception>&)
    {
        raised = true;
        return -1;
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    if (zelkor_domain_get() == nullptr)
        zelkor_init("SpriteDirectionFuzz");
    return 0;
}

extern "C" void OrvexFuzzSeeds(OrvexFuzzCorpus* corpus)
{
    OrvexFuzzAddSeed(corpus, Seed(8, 45.0f, {0.0f, 1.0f, 1.0f, 1.0f, -0.2f, 1.0f, 0.0f, -1.0f}, 3));
    OrvexFuzzAddSeed(corpus, Seed(8, 30.0f, {-1.0f, 0.2f, 0.0f, 0.0f}, -7));
    OrvexFuzzAddSeed(corpus, Seed(4, 90.0f, {1.0f, -1.0f}, 2147483647));
    OrvexFuzzAddSeed(corpus, Seed(0, 0.0f, {1.0f, 0.0f}, 512));
    // A null entry second: the walk reaches it past direction 0's arc.
    std::vector<uint8_t> holed = Seed(8, 45.0f, {1.0f, 1.0f, 0.0f, -1.0f}, 1);
    holed[1 + 5] = 0x80;
    OrvexFuzzAddSeed(corpus, holed);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (zelkor_domain_get() == nullptr)
        LLVMFuzzerInitialize(nullptr, nullptr);
    Reader in(data, size);
    auto* arcs = DirectionalSpriteRig::DirectionList::New();
    const uint8_t count = in.Byte() % 24;
    for (uint8_t i = 0; i < count; ++i)
    {
        auto* entry = zelkor::New<SpriteDirection>();
        entry->id = static_cast<int8_t>(in.Byte());
        entry->arcWidth = in.Value<float>();
        // A null entry in the list: prefab data may leave one.
        arcs->Add(entry->id == -128 ? nullptr : entry);
    }
    const int32_t base = in.Value<int32_t>();
    const int32_t clamped = DirectionalSpriteRig::ClampBase(base);
    if (clamped < 0 || clamped > DirectionalSpriteRig::kMaxSortingBase)
        std::abort();
    for (int32_t position = 0; position < 256; position += 37)
    {
        const int64_t order = DirectionalSpriteRig::OrderAt(clamped, position);
        if (order != int64_t{clamped} * 100 + position)
            std::abort();
    }
    while (!in.Empty())
    {
        const float x = in.Value<float>();
        const float y = in.Value<float>();
        bool raised = false;
        bool again = false;
        const int32_t direction = Direction(x, y, arcs, raised);
        if (!raised && (direction < 0 || direction > 7))
            std::abort();
        if (Direction(x, y, arcs, again) != direction || again != raised)
            std::abort();
        const int32_t old = in.Value<int32_t>();
        const int64_t kept = DirectionalSpriteRig::KeptOrder(clamped, old);
        if (kept - int64_t{clamped} * 100 != old % 100)
            std::abort();
    }
    return 0;
}
