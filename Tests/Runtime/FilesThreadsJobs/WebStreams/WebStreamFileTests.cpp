/*
 * Round-trips stream headers through the writer and the parser, so the two must agree on the
 * layout of format versions 1 to 3. SampleHeader builds a header whose recorded size matches its
 * written bytes, and Parse runs the parser over a chosen prefix of such bytes. The tests keep two
 * failures apart: more bytes may still help, or no further bytes can. The last test drives the two
 * cursor readers directly.
 */
#include "Runtime/FilesThreadsJobs/WebStreams/WebStreamFile.h"
#include "Tools/WebStreamWriter/WebStreamWriter.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
WebStreamHeader SampleHeader(uint32_t version)
{
    WebStreamHeader header;
    header.formatVersion = version;
    header.playerVersion = "p";
    header.engineVersion = "e";
    header.levelsBeforeStreaming = 1;
    header.levelCount = 2;
    header.levels = {{10, 20}, {30, 40}};
    header.completeFileSize = 99;
    // The header is written once just to be measured. Filling in the size afterwards is fine
    // because the field takes the same room whatever its value.
    header.headerSize = uint32_t(WriteWebStreamHeader(header).size());
    return header;
}

int Parse(const std::vector<uint8_t>& bytes, size_t length, WebStreamHeader* out = nullptr)
{
    WebStreamHeader header;
    const int result = ParseWebStreamHeader(header, bytes.data(), bytes.data() + length);
    if (out != nullptr)
        *out = header;
    return result;
}

TEST(WebStreamHeader, ParsesEachFormatVersion)
{
    for (uint32_t version : {1u, 2u, 3u})
    {
        const std::vector<uint8_t> bytes = WriteWebStreamHeader(SampleHeader(version));
        WebStreamHeader header;
        ASSERT_EQ(Parse(bytes, bytes.size(), &header), kWebStreamHeaderParsed) << version;
        EXPECT_TRUE(header.parsed);
        EXPECT_FALSE(header.compressed);
        EXPECT_EQ(header.playerVersion, "p");
        ASSERT_EQ(header.levels.size(), 2u);
        EXPECT_EQ(header.levels[1].uncompressedEnd, 40u);
        // A version 1 header does not bring the complete file size back, so the 99 from
        // SampleHeader reads as 0.
        EXPECT_EQ(header.completeFileSize, version < 2 ? 0u : 99u);
        EXPECT_EQ(header.headerSize, bytes.size());
    }
}

TEST(WebStreamHeader, ShortBuffersNeedMoreDataAndBadOnesAreInvalid)
{
    const std::vector<uint8_t> bytes = WriteWebStreamHeader(SampleHeader(3));
    // Every cut needs more data: inside the level table, and after every
    // field but before the header size's end.
    for (size_t length = 0; length < bytes.size(); ++length)
        EXPECT_EQ(Parse(bytes, length), kWebStreamHeaderNeedsMoreData) << length;

    WebStreamHeader fewer = SampleHeader(3);
    // Three levels are wanted before streaming but the header has two, which no further data can
    // mend.
    fewer.levelsBeforeStreaming = 3;
    const std::vector<uint8_t> fewerBytes = WriteWebStreamHeader(fewer);
    EXPECT_EQ(Parse(fewerBytes, fewerBytes.size()), kWebStreamHeaderInvalid);

    std::vector<uint8_t> other = bytes;
    other[5] = 'X'; // "OrvexXaw"
    EXPECT_EQ(Parse(other, other.size()), kWebStreamHeaderInvalid);

    // A header size beyond the bytes needs more, even with every field there.
    WebStreamHeader padded = SampleHeader(3);
    padded.headerSize += 1;
    const std::vector<uint8_t> paddedBytes = WriteWebStreamHeader(padded);
    EXPECT_EQ(Parse(paddedBytes, paddedBytes.size()), kWebStreamHeaderNeedsMoreData);
}

TEST(WebStreamHeader, AHugeLevelCountIsCheckedBeforeTheTableIsSized)
{
    WebStreamHeader huge = SampleHeader(3);
    huge.levelCount = 0xFFFFFFFFu;
    huge.levels.clear();
    // The writer emits the count without table rows. Sizing the table from 4294967295 rows of 8
    // bytes would ask for about 32 GiB, so the missing bytes have to be noticed first.
    std::vector<uint8_t> bytes = WriteWebStreamHeader(huge);
    WebStreamHeader header;
    EXPECT_EQ(Parse(bytes, bytes.size(), &header), kWebStreamHeaderNeedsMoreData);
    EXPECT_TRUE(header.levels.empty());
}

TEST(WebStreamHeader, StringAndIntegerReaders)
{
    const uint8_t bytes[] = {'a', 'b', 0, 0x12, 0x34, 0x56, 0x78, 'c'};
    const uint8_t* cursor = bytes;
    std::string text;
    ASSERT_TRUE(ReadNulTerminatedString(cursor, bytes + sizeof(bytes), &text));
    EXPECT_EQ(text, "ab");
    uint32_t value = 0;
    ASSERT_TRUE(ReadBigEndianUInt32(cursor, bytes + sizeof(bytes), value));
    EXPECT_EQ(value, 0x12345678u);
    // Only 'c' is left, with no terminator and too few bytes for an integer. Both failed reads
    // leave the cursor at 7: three bytes for "ab" and its NUL, four for the integer.
    EXPECT_FALSE(ReadNulTerminatedString(cursor, bytes + sizeof(bytes), nullptr));
    EXPECT_FALSE(ReadBigEndianUInt32(cursor, bytes + sizeof(bytes), value));
    EXPECT_EQ(cursor, bytes + 7);
}
} // namespace
