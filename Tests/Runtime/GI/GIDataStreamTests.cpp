#include "Runtime/FilesThreadsJobs/FileSystems/FileAccessor.h"
#include "Runtime/GI/GIDataStream.h"
#include "Tests/Runtime/GI/GITestSupport.h"

#include <cstring>
#include <vector>

namespace
{
class GIDataStreamTest : public GIFilesTest
{
protected:
    void SetUp() override
    {
        GIFilesTest::SetUp();
        m_Bytes.resize(10000);
        for (size_t i = 0; i < m_Bytes.size(); ++i)
            m_Bytes[i] = uint8_t(i * 31 + (i >> 8));
        WriteTextFile(Temp("data"), std::string(m_Bytes.begin(), m_Bytes.end()));
        ASSERT_TRUE(m_Accessor.Open(Temp("data").c_str(), kFileRead));
    }
    void TearDown() override
    {
        m_Accessor.Close();
        GIFilesTest::TearDown();
    }

    std::vector<uint8_t> m_Bytes;
    FileAccessor m_Accessor;
};
} // namespace

TEST_F(GIDataStreamTest, SmallReadsComeFromThePageAndPageCrossingReadsGoDirect)
{
    GIDataStream stream(m_Accessor);
    uint32_t word = 0;
    ASSERT_EQ(stream.Read(&word, 4, 1), 1u);
    EXPECT_EQ(std::memcmp(&word, m_Bytes.data(), 4), 0);
    EXPECT_EQ(stream.GetWindowStart(), 0u);
    EXPECT_EQ(stream.GetWindowLength(), 4096u);

    // 8 bytes at 4092 cross into the second page: read straight from the
    // file, the cached page stays.
    ASSERT_TRUE(stream.Seek(4092));
    uint8_t crossing[8];
    ASSERT_EQ(stream.Read(crossing, 8, 1), 1u);
    EXPECT_EQ(std::memcmp(crossing, m_Bytes.data() + 4092, 8), 0);
    EXPECT_EQ(stream.GetWindowStart(), 0u);
    EXPECT_EQ(stream.GetWindowLength(), 4096u);
    EXPECT_EQ(stream.Tell(), 4100u);

    // The next small read inside the second page refills from it.
    uint16_t half = 0;
    ASSERT_EQ(stream.Read(&half, 2, 1), 1u);
    EXPECT_EQ(std::memcmp(&half, m_Bytes.data() + 4100, 2), 0);
    EXPECT_EQ(stream.GetWindowStart(), 4096u);

    // A block larger than a page lands whole in the caller's memory.
    std::vector<uint8_t> big(6000);
    ASSERT_TRUE(stream.Seek(1000));
    ASSERT_EQ(stream.Read(big.data(), 1, big.size()), big.size());
    EXPECT_EQ(std::memcmp(big.data(), m_Bytes.data() + 1000, big.size()), 0);
    EXPECT_TRUE(stream.IsOk());
    EXPECT_FALSE(stream.IsEof());
}

TEST_F(GIDataStreamTest, ShortAndEmptyReadsAndSeeksPastTheEnd)
{
    {
        // 16 bytes asked at 9992, 8 there: two of four elements, the ok flag
        // goes for good and the position stays.
        GIDataStream stream(m_Accessor);
        ASSERT_TRUE(stream.Seek(9992));
        uint32_t words[4] = {};
        EXPECT_EQ(stream.Read(words, 4, 4), 2u);
        EXPECT_FALSE(stream.IsOk());
        EXPECT_EQ(stream.Tell(), 9992u);
        EXPECT_EQ(std::memcmp(words, m_Bytes.data() + 9992, 8), 0);
        ASSERT_TRUE(stream.Seek(0));
        EXPECT_EQ(stream.Read(words, 4, 1), 1u) << "later reads still run";
        EXPECT_FALSE(stream.IsOk());
    }
    {
        GIDataStream stream(m_Accessor);
        uint8_t byte = 0;
        EXPECT_EQ(stream.Read(&byte, 1, 0), 0u);
        EXPECT_EQ(stream.Read(&byte, 0, 5), 0u);
        EXPECT_TRUE(stream.IsOk());
    }
    {
        GIDataStream stream(m_Accessor);
        EXPECT_TRUE(stream.Seek(20000));
        EXPECT_TRUE(stream.IsOk());
        uint32_t word = 0;
        EXPECT_EQ(stream.Read(&word, 4, 1), 0u);
        EXPECT_FALSE(stream.IsOk());
    }
    {
        // An element count whose byte count wraps is a failed read.
        GIDataStream stream(m_Accessor);
        uint8_t byte = 0;
        EXPECT_EQ(stream.Read(&byte, size_t(1) << 40, size_t(1) << 40), 0u);
        EXPECT_FALSE(stream.IsOk());
    }
}

TEST_F(GIFilesTest, WritesAreBufferedUntilAWriteElsewhereFlushesThem)
{
    FileAccessor accessor;
    ASSERT_TRUE(accessor.Open(Temp("out").c_str(), kFileWrite));
    GIDataStream stream(accessor);
    EXPECT_EQ(stream.Write("abc", 1, 3), 3u);
    EXPECT_EQ(stream.Write("de", 2, 1), 1u);
    EXPECT_EQ(accessor.GetLength(), 0u) << "still in the page";
    ASSERT_TRUE(stream.Seek(5000));
    EXPECT_EQ(stream.Write("z", 1, 1), 1u);
    EXPECT_EQ(accessor.GetLength(), 5u);
    // More than a page at once goes straight to the file.
    std::vector<char> big(5000, 'q');
    ASSERT_TRUE(stream.Seek(100));
    EXPECT_EQ(stream.Write(big.data(), 1, big.size()), big.size());
    EXPECT_TRUE(stream.IsOk());
    accessor.Close();
    const std::string text = ReadTextFile(Temp("out"));
    ASSERT_EQ(text.size(), 5100u);
    EXPECT_EQ(text.substr(0, 5), "abcde");
    EXPECT_EQ(text[100], 'q');
}
