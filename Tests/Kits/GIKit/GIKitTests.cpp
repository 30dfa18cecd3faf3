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
