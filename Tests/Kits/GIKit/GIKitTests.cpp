#include "Kits/GIKit/GIKit.h"
#include "Tools/GIFileWriter/GIFileWriter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace
{
// The kit's readers over bytes in memory.
class BytesStream : public GIKit::IStream
{
public:
    explicit BytesStream(std::vector<uint8_t> bytes) : m_Bytes(std::move(bytes)) {}
    size_t Write(const void*, size_t, size_t) override { return 0; }
    size_t Read(void* data, size_t size, size_t count) override
    {
        const uint64_t n = uint64_t(size) * count;
        if (m_Position > m_Bytes.size() || n > m_Bytes.size() - m_Position)
        {
            m_Ok = false;
            return 0;
        }
        std::memcpy(data, m_Bytes.data() + m_Position, n);
        m_Position += n;
        return count;
    }
    uint64_t Tell() const override { return m_Position; }
    bool Seek(uint64_t position) override
    {
        m_Position = position;
        return true;
    }
    bool IsEof() const override { return false; }
    bool IsOk() const override { return m_Ok; }
    uint64_t Length() const { return m_Bytes.size(); }

private:
    std::vector<uint8_t> m_Bytes;
    uint64_t m_Position = 0;
    bool m_Ok = true;
};
} // namespace

TEST(GIKitReaders, ProbeSetBlocksStandInTheOrderOfBitsOneEightTwoFourSixteen)
{
    std::vector<std::vector<uint8_t>> blocks;
    GIKit::ProbeSetCore source{};
    GIFileWriter::SetBlockCount(source, 5);
    for (int i = 0; i < 5; ++i)
        blocks.push_back(std::vector<uint8_t>(size_t(i + 1), uint8_t(i)));
    for (int i = 0; i < 5; ++i)
        GIFileWriter::SetBlock(source, i, blocks[size_t(i)]);
    const std::vector<uint8_t> bytes = GIFileWriter::WriteKitObject(source);

    const struct
    {
        uint32_t mask;
        int loaded; // the one block in file order
    } cases[] = {{1, 0}, {8, 1}, {2, 2}, {4, 3}, {16, 4}};
    const int64_t before = GIKit::LiveAllocationCount();
    for (const auto& row : cases)
    {
        BytesStream stream(bytes);
        GIKit::ProbeSetCore* core = GIKit::ReadProbeSetCore(stream, row.mask, stream.Length());
        ASSERT_NE(core, nullptr);
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(core->blocks[i].data != nullptr, i == row.loaded) << row.mask << " " << i;
        EXPECT_EQ(core->blocks[row.loaded].length, row.loaded + 1);
        GIKit::ReleaseProbeSetCore(core);
    }
    EXPECT_EQ(GIKit::LiveAllocationCount(), before);
}

TEST(GIKitReaders, SystemBlocksBeyondZeroFollowTheirBitsAndFewerBlocksMayStand)
{
    const std::vector<uint8_t> block(16, 7);
    GIKit::SystemInput source{};
    GIFileWriter::SetBlockCount(source, 4);
    for (int i = 0; i < 4; ++i)
        GIFileWriter::SetBlock(source, i, block);
    BytesStream stream(GIFileWriter::WriteKitObject(source));
    GIKit::SystemInput* input = GIKit::ReadSystemInput(stream, 2 | 16, stream.Length());
    ASSERT_NE(input, nullptr);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(input->blocks[i].data != nullptr, i == 0 || i == 2) << i;
    GIKit::ReleaseSystemInput(input);
}

TEST(GIKitReaders, OutputSidesOutsideTheKitsRangeAreNoSize)
{
    GIKit::SystemCore core{};
    int width = 0, height = 0;
    const struct
    {
        int32_t w, h;
        bool ok;
    } cases[] = {{64, 32, true}, {1, 1, true}, {4096, 4096, true}, {0, 5, false}, {-1, 5, false}, {4097, 1, false}};
    for (const auto& row : cases)
    {
        GIFileWriter::SetOutputSize(core, row.w, row.h);
        EXPECT_EQ(GIKit::GetOutputSize(&core, width, height), row.ok) << row.w << " x " << row.h;
    }
    EXPECT_FALSE(GIKit::GetOutputSize(nullptr, width, height));
}

namespace
{
// A system with its own output memory: 4 x 3 texels, rows 24 bytes apart.
class MemorySystem : public GIKit::CpuSystem
{
public:
    void* AcquireOutput(int type) override { return type <= 1 ? memory[type].data() : nullptr; }
    void* GetOutputAddress(int type) const override
    {
        return type <= 1 ? const_cast<uint8_t*>(memory[type].data()) : nullptr;
    }
    int GetOutputPitch(int type) const override { return type <= 1 ? 24 : 0; }
    void MarkUpdatedOutputs() override
    {
        marked += m_OutputUpdated[0] + m_OutputUpdated[1];
        GIKit::CpuSystem::MarkUpdatedOutputs();
    }
    std::vector<uint8_t> memory[2] = {std::vector<uint8_t>(24 * 3), std::vector<uint8_t>(24 * 3)};
    int marked = 0;
};

class MemoryManager : public GIKit::MultithreadCpuUpdateManager
{
public:
    MemoryManager() : GIKit::MultithreadCpuUpdateManager(GIKit::UpdateManagerProperties{}) {}
    GIKit::CpuSystem* CreateCpuSystem() override
    {
        void* memory = GIKIT_ALLOC(sizeof(MemorySystem), alignof(MemorySystem), "MemorySystem");
        last = new (memory) MemorySystem();
        return last;
    }
    MemorySystem* last = nullptr;
};
} // namespace

// The values the kit writes are fixed functions of their inputs: pinned.
TEST(GIKitOutput, TexelsAndProbeCoefficientsArePinned)
{
    EXPECT_EQ(GIKit::ExpectedOutputTexel(0x1234, 0, 0, 0) >> 24, 0xFFu) << "alpha is always full";
    std::uint64_t texels = 0;
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            texels = texels * 31 + GIKit::ExpectedOutputTexel(0xDEADBEEFull, x & 1, x, y);
    float sum = 0.0f;
    for (int c = 0; c < 12; ++c)
    {
        const float v = GIKit::ExpectedProbeCoefficient(GIKit::Guid{1, 2}, GIKit::Guid{0, 8}, 3, c);
        ASSERT_GE(v, -1.0f);
        ASSERT_LT(v, 1.0f);
        sum += v;
    }
    EXPECT_EQ(texels, 0x2BCF13AC8E1F7F98ull);
    EXPECT_EQ(sum, -0x1.e2cep+1f);
}

TEST(GIKitOutput, AnUpdateWritesTheAcquiredOutputsOnlyWhenTheSystemChanged)
{
    GIKit::SystemCore core{};
    GIFileWriter::SetOutputSize(core, 4, 3);
    auto* manager = new (GIKIT_ALLOC(sizeof(MemoryManager), 16, "test")) MemoryManager();
    manager->AddSystem(GIKit::Guid{5, 6}, &core);
    MemorySystem* system = manager->last;
    ASSERT_NE(system, nullptr);

    manager->Update();
    EXPECT_EQ(system->m_SolveCount, 1u);
    EXPECT_EQ(system->marked, 2) << "outputs 0 and 1 written and handed on";
    int mismatches = 0;
    for (int type = 0; type < 2; ++type)
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 4; ++x)
            {
                std::uint32_t texel = 0;
                std::memcpy(&texel, system->memory[type].data() + y * 24 + x * 4, 4);
                mismatches += texel != GIKit::ExpectedOutputTexel(system->m_Output, type, x, y);
            }
    EXPECT_EQ(mismatches, 0);
    EXPECT_EQ(system->memory[0][16], 0) << "the pitch's padding is left alone";

    // Nothing changed: the step is counted and nothing runs.
    manager->Update();
    EXPECT_EQ(system->m_SolveCount, 1u);
    EXPECT_EQ(manager->GetWorker().GetUpdateStepCount(), 2u);
    manager->SetUpdateCount(-1);
    manager->Update();
    EXPECT_EQ(system->m_SolveCount, 2u) << "a forced update solves every system again";
    EXPECT_EQ(system->marked, 4);
    EXPECT_EQ(manager->QueryStatus(), 0);
    GIKit::ForceBusyStatus(true);
    EXPECT_EQ(manager->QueryStatus(), 1);
    GIKit::ForceBusyStatus(false);
    manager->Release();
}

TEST(GIKitOutput, AProbeSetWritesNoMoreProbesThanItsOutputHolds)
{
    GIKit::ProbeSetCore core{};
    const std::int32_t probes = 5;
    std::memcpy(core.header + 4, &probes, 4);
    EXPECT_EQ(GIKit::GetProbeCount(&core), 5);
    std::vector<float> output(3 * 12 + 1, 42.0f);
    GIKit::MultithreadCpuUpdateManager* manager =
        new (GIKIT_ALLOC(sizeof(GIKit::MultithreadCpuUpdateManager), 16, "test"))
            GIKit::MultithreadCpuUpdateManager(GIKit::UpdateManagerProperties{});
    const GIKit::Guid guid{9, 9};
    ASSERT_NE(manager->AddProbeSet(guid, &core, output.data(), 4, 3), nullptr);
    manager->Update();
    EXPECT_EQ(output[35], GIKit::ExpectedProbeCoefficient(guid, GIKit::Guid{}, 2, 11));
    EXPECT_EQ(output[36], 42.0f) << "probes 3 and 4 have no room";
    manager->Release();
}
