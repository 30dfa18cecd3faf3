/*
 * Feeds archives made by the writer tool into a WebStream and compares the unpacked files with
 * their sources. The tests cover stored and compressed archives, whole or in chunks, unpacked into
 * memory or, when the stream has a source URL and the cache has room, into the disk cache. Most
 * follow one path: build the archive, feed it, call WaitAndUpdate so that unpacking and the final
 * state change are over, then look at the entries or the error text. Damaged archives are made by
 * patching bytes or by writing the directory by hand. A last test covers the cache's folder
 * helpers.
 */
#include "Runtime/FilesThreadsJobs/FileSystems/FileAccessor.h"
#include "Runtime/FilesThreadsJobs/FileSystems/FileSystemEntry.h"
#include "Runtime/FilesThreadsJobs/FileSystems/MemoryFileSystem.h"
#include "Runtime/FilesThreadsJobs/WebStreams/DownloadCache.h"
#include "Runtime/FilesThreadsJobs/WebStreams/FileStream.h"
#include "Runtime/FilesThreadsJobs/WebStreams/WebStream.h"
#include "Tests/Common/EngineTestSupport.h"
#include "Tests/Runtime/FilesThreadsJobs/FileSystems/FileSystemTestSupport.h"
#include "Tools/WebStreamWriter/WebStreamWriter.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

namespace
{
// Takes the characters without a terminator, so Bytes("hello") is 5 bytes.
std::vector<uint8_t> Bytes(const std::string& text)
{
    return std::vector<uint8_t>(text.begin(), text.end());
}

std::vector<uint8_t> Noise(size_t size, uint32_t seed)
{
    // The standard fixes the output of mt19937 for a given seed, so the same size and seed give
    // the same bytes on each run and platform.
    std::mt19937 random(seed);
    std::vector<uint8_t> bytes(size);
    for (uint8_t& byte : bytes)
        byte = uint8_t(random() % 7); // compressible, not trivially
    return bytes;
}

std::vector<WebStreamWriterFile> SampleFiles()
{
    // The large files make 370005 bytes with the small one, and the names cover a nested path, a
    // text file and a bare name.
    return {{"CAB-sample/first.bin", Noise(300000, 1)}, {"dir/second.txt", Bytes("hello")}, {"third", Noise(70000, 2)}};
}

// One stream, released at the end of the test.
class Stream
{
public:
    // With the default arguments there is no source, so files go to memory, and a crc of 0 lets
    // the archive through unchecked.
    explicit Stream(const std::string& source = std::string(), uint32_t crc = 0)
    {
        const uint32_t version[4] = {0, 0, 0, 0};
        m_Stream = new WebStream(source, version, crc);
        // The wrapper holds its own reference from here on. The destructor gives it back, and the
        // unpacked files go away with the stream.
        m_Stream->Retain();
    }
    ~Stream() { m_Stream->Release(); }
    WebStream* operator->() const { return m_Stream; }
    WebStream& operator*() const { return *m_Stream; }

    // Passes the last-data flag only with the piece that reaches the end: 10 bytes in chunks of 4
    // are fed as 4, 4 and 2, and just the 2 is flagged. Empty input feeds nothing at all, flag
    // included. The chunk must be above zero, or the loop would not advance.
    bool FeedInChunks(const std::vector<uint8_t>& bytes, size_t chunk)
    {
        for (size_t at = 0; at < bytes.size(); at += chunk)
        {
            const size_t count = std::min(chunk, bytes.size() - at);
            if (!m_Stream->FeedData(bytes.data() + at, count, at + count == bytes.size()))
                return false;
        }
        return true;
    }

private:
    WebStream* m_Stream;
};

class WebStreams : public FileSystemTest
{
protected:
    void SetUp() override
    {
        FileSystemTest::SetUp();
        // Streams without a source unpack under "mem:/", so the memory handler is mounted before
        // each test.
        GetFileSystem().MountMemoryFileSystem();
        // The largest possible limit gives the disk cache room by default. A test that wants a
        // full cache sets a smaller one itself.
        GetCachingManager().ResetCurrentCache(INT64_MAX);
    }

    static std::vector<uint8_t> ReadAll(const std::string& path)
    {
        FileAccessor file;
        // A file that does not open yields a marker text instead of empty bytes, so it cannot pass
        // for an empty file and shows up in the failure message.
        if (!file.Open(path.c_str(), kFileRead))
            return Bytes("<unopened>");
        std::vector<uint8_t> bytes(file.GetLength());
        uint64_t read = 0;
        file.Read(bytes.size(), bytes.data(), &read);
        return bytes;
    }

    // Every entry written and equal to the file it came from.
    static void ExpectUnpacked(WebStream& stream, const std::vector<WebStreamWriterFile>& files,
                               const std::vector<std::string>& names = {})
    {
        // A failed ASSERT leaves only this helper, not the test that called it, so the caller's
        // later checks still run.
        ASSERT_FALSE(stream.HasError()) << stream.GetError();
        FileStream* unpacker = stream.GetFileStream();
        ASSERT_NE(unpacker, nullptr);
        // The entries are shared with the unpacking side, so the lock is held until the last
        // comparison is done.
        MutexAutoLock lock(unpacker->GetEntriesMutex());
        const std::vector<FileStreamEntry>& entries = unpacker->GetEntries();
        ASSERT_EQ(entries.size(), files.size());
        for (size_t i = 0; i < files.size(); ++i)
        {
            // Names are compared only when the caller passes them, which is needed where the
            // unpacker changes them, as "x/../g" becomes "g".
            if (!names.empty())
            {
                EXPECT_EQ(entries[i].name, names[i]);
            }
            EXPECT_FALSE(entries[i].path.empty()) << entries[i].name;
            EXPECT_EQ(ReadAll(entries[i].path), files[i].bytes) << entries[i].name;
        }
    }

    // An archive with a hand-made directory: (name, offset, size) each, then
    // the given bytes.
    struct RawEntry
    {
        std::string name;
        uint32_t offset;
        uint32_t size;
    };
    // Writes a big-endian entry count, then for each entry a NUL-terminated name, its offset and
    // its size, then the data. Offsets count from the start of the payload, directory included:
    // one entry named "a" takes 4 + 2 + 8 = 14 bytes, so its data can start at 14 at the earliest.
    // Nothing is checked here, which lets tests describe impossible directories.
    static std::vector<uint8_t> RawPayload(const std::vector<RawEntry>& entries, size_t dataSize)
    {
        std::vector<uint8_t> payload;
        const auto put = [&](uint32_t value)
        {
            // Shifts of 24, 16, 8 and 0 put the highest byte first.
            for (int shift = 24; shift >= 0; shift -= 8)
                payload.push_back(uint8_t(value >> shift));
        };
        put(uint32_t(entries.size()));
        for (const RawEntry& entry : entries)
        {
            payload.insert(payload.end(), entry.name.begin(), entry.name.end());
            payload.push_back(0);
            put(entry.offset);
            put(entry.size);
        }
        payload.resize(payload.size() + dataSize, 'd');
        return payload;
    }
    static std::vector<uint8_t> WithHeader(const std::vector<uint8_t>& payload, bool compressed)
    {
        std::vector<uint8_t> stored = compressed ? CompressWebStreamPayload(payload, 1, 0) : payload;
        WebStreamWriterOptions options;
        options.compressed = compressed;
        WebStreamHeader header = MakeWebStreamHeader({}, options, payload.size(), stored.size());
        // One level spans the whole payload, with the stored size as its compressed end and the
        // payload size as its uncompressed end. For a stored archive the two are equal.
        header.levels = {{uint32_t(stored.size()), uint32_t(payload.size())}};
        std::vector<uint8_t> bytes = WriteWebStreamHeader(header);
        bytes.insert(bytes.end(), stored.begin(), stored.end());
        return bytes;
    }
};

TEST_F(WebStreams, ACompleteStoredArchiveInOneCallIsUnpackedBeforeFeedDataReturns)
{
    const std::vector<WebStreamWriterFile> files = SampleFiles();
    const std::vector<uint8_t> archive = WriteWebStreamArchive(files);
    Stream stream;
    ASSERT_TRUE(stream->FeedData(archive.data(), archive.size(), true));
    // With the whole stored archive at hand, no thread is used, and the files can be checked
    // without waiting.
    EXPECT_TRUE(stream->UnpackedOnFeedingThread());
    EXPECT_TRUE(stream->IsFinished());
    ExpectUnpacked(*stream, files);
    EXPECT_EQ(stream->GetFileStream()->GetOutputFolder(), "mem:/OrvexWebStream-1");
    // Being finished comes from unpacking, while being done is checked only after an update, which
    // is why this call stands between the two checks.
    stream->WaitAndUpdate();
    EXPECT_TRUE(stream->IsDone());
    EXPECT_EQ(stream->GetProgress(), 1.0f);
}

TEST_F(WebStreams, CompressedArchivesUnpackOnTheirThreadInAnyChunking)
{
    const std::vector<WebStreamWriterFile> files = SampleFiles();
    WebStreamWriterOptions options;
    options.compressed = true;
    options.lzmaLevel = 1;
    const std::vector<uint8_t> archive = WriteWebStreamArchive(files, options);
    // One call, many small pieces, and pieces slightly longer than a block, so that chunk ends
    // drift across block ends.
    for (size_t chunk : {archive.size(), size_t(1000), size_t(WebStream::kBlockSize + 7)})
    {
        Stream stream;
        ASSERT_TRUE(stream.FeedInChunks(archive, chunk));
        // Compressed data goes to the stream's own thread even when it arrives complete in a
        // single call, unlike the stored kind.
        EXPECT_FALSE(stream->UnpackedOnFeedingThread());
        stream->WaitAndUpdate();
        EXPECT_TRUE(stream->IsFinished());
        EXPECT_TRUE(stream->IsDone());
        ExpectUnpacked(*stream, files);
    }
}

TEST_F(WebStreams, StoredArchivesFedInPiecesGoThroughBlocks)
{
    const std::vector<WebStreamWriterFile> files = SampleFiles();
    const std::vector<uint8_t> archive = WriteWebStreamArchive(files);
    Stream stream;
    // 4099 bytes at a time means the first call cannot hold the whole archive, so the direct path
    // of the single-call test is not taken.
    ASSERT_TRUE(stream.FeedInChunks(archive, 4099));
    EXPECT_FALSE(stream->UnpackedOnFeedingThread());
    stream->WaitAndUpdate();
    ExpectUnpacked(*stream, files);
}

TEST_F(WebStreams, NamesStayInsideTheOutputFolder)
{
    // Parent steps are resolved without climbing above the output folder: "../../f" ends as "f",
    // and the "x" in "x/../g" is cancelled. Dots and doubled slashes drop out, so "./d//h" is
    // "d/h".
    const std::vector<WebStreamWriterFile> files = {
        {"../../f", Bytes("a")}, {"x/../g", Bytes("b")}, {"./d//h", Bytes("c")}};
    for (bool compressed : {false, true})
    {
        WebStreamWriterOptions options;
        options.compressed = compressed;
        const std::vector<uint8_t> archive = WriteWebStreamArchive(files, options);
        Stream stream;
        ASSERT_TRUE(stream->FeedData(archive.data(), archive.size(), true));
        stream->WaitAndUpdate();
        ExpectUnpacked(*stream, files, {"f", "g", "d/h"});
    }
}

TEST_F(WebStreams, BothMemoryKindsGiveANameThatRepeatsTheLastFileOfIt)
{
    // "x/../a" and "a" name one file: it ends with the second entry's bytes.
    const std::vector<WebStreamWriterFile> files = {
        {"x/../a", Noise(9000, 3)}, {"a", Bytes("later")}, {"b", Noise(20001, 4)}};
    for (bool compressed : {false, true})
    {
        SCOPED_TRACE(compressed);
        WebStreamWriterOptions options;
        options.compressed = compressed;
        options.lzmaLevel = 1;
        const std::vector<uint8_t> archive = WriteWebStreamArchive(files, options);
        Stream stream;
        ASSERT_TRUE(stream.FeedInChunks(archive, 777));
        stream->WaitAndUpdate();
        ASSERT_FALSE(stream->HasError()) << stream->GetError();
        MutexAutoLock lock(stream->GetFileStream()->GetEntriesMutex());
        const std::vector<FileStreamEntry>& entries = stream->GetFileStream()->GetEntries();
        ASSERT_EQ(entries.size(), 3u);
        // Both entries stay in the list and share one path. The 9000 bytes of the first must not
        // show behind the 5 bytes of the second, so the later file replaces the earlier one whole.
        EXPECT_EQ(entries[0].path, entries[1].path);
        EXPECT_EQ(ReadAll(entries[1].path), Bytes("later"));
        EXPECT_EQ(ReadAll(entries[2].path), files[2].bytes);
    }
}

TEST_F(WebStreams, TheCRCCoversTheFileBytesOfEitherKindInAnyChunking)
{
    // Files of odd sizes, so the running value is taken over pieces that
    // start and end anywhere.
    const std::vector<WebStreamWriterFile> files = {
        {"CAB-crc/first", Noise(300007, 5)}, {"second", Bytes("hello")}, {"third", Noise(70001, 6)}};
    std::vector<uint8_t> fileBytes;
    for (const WebStreamWriterFile& file : files)
        fileBytes.insert(fileBytes.end(), file.bytes.begin(), file.bytes.end());
    // The sum runs over the file contents joined in archive order. Header, directory and
    // compression stay out of it, so one value serves both kinds of archive.
    const uint32_t crc = uint32_t(crc32(0L, fileBytes.data(), uInt(fileBytes.size())));
    for (bool compressed : {false, true})
        for (size_t chunk : {size_t(1), size_t(1000), size_t(WebStream::kBlockSize + 3)})
        {
            SCOPED_TRACE(testing::Message() << "compressed " << compressed << ", chunk " << chunk);
            if (chunk == 1 && compressed)
                continue; // a byte at a time is the stored kind's case; LZMA is slow at it
            WebStreamWriterOptions options;
            options.compressed = compressed;
            options.lzmaLevel = 1;
            const std::vector<uint8_t> archive = WriteWebStreamArchive(files, options);
            {
                Stream stream(std::string(), crc);
                // Feeding succeeds even in the stream below whose sum is wrong: the mismatch is
                // reported through GetError, not through the return value.
                ASSERT_TRUE(stream.FeedInChunks(archive, chunk));
                stream->WaitAndUpdate();
                EXPECT_TRUE(stream->IsDone());
                ExpectUnpacked(*stream, files);
            }
            Stream stream(std::string(), crc + 1);
            ASSERT_TRUE(stream.FeedInChunks(archive, chunk));
            stream->WaitAndUpdate();
            // The text is 84 characters and the two hex values at most 8 each, so 100 characters
            // and the terminator fit.
            char expected[160];
            std::snprintf(expected, sizeof(expected),
                          "CRC Mismatch. Provided %x, calculated %x from downloaded data. Will not load AssetBundle",
                          crc + 1, crc);
            EXPECT_EQ(stream->GetError(), expected);
        }
}

TEST_F(WebStreams, OnlyTheLowWordOfTheLzmaSizeCounts)
{
    const std::vector<WebStreamWriterFile> files = SampleFiles();
    const std::vector<uint8_t> payload = WriteWebStreamPayload(files);
    std::vector<uint8_t> archive = WithHeader(payload, true);
    // The LZMA data is the tail of the archive, so its start is the total size less the compressed
    // size. This relies on compressing the same payload twice giving the same length.
    const size_t lzma = archive.size() - (CompressWebStreamPayload(payload, 1, 0).size());
    // An LZMA header is 5 property bytes and an 8-byte little-endian size. Byte 9 is thus the
    // fifth byte of the size, the first one above the low word. Were it counted, the declared size
    // would grow by 0x5A times 4 GiB.
    archive[lzma + 9] = 0x5A; // bits 32 to 39
    Stream stream;
    ASSERT_TRUE(stream->FeedData(archive.data(), archive.size(), true));
    stream->WaitAndUpdate();
    ExpectUnpacked(*stream, files);
}

TEST_F(WebStreams, ErrorsOfTheHeaderLengthAndCRC)
{
    const std::vector<WebStreamWriterFile> files = SampleFiles();
    const std::vector<uint8_t> archive = WriteWebStreamArchive(files);
    {
        Stream stream;
        // Twenty bytes flagged as the last data end inside the header. The call itself still
        // succeeds, and the error is looked for after the update.
        ASSERT_TRUE(stream->FeedData(archive.data(), 20, true));
        stream->WaitAndUpdate();
        EXPECT_TRUE(stream->HasError());
        EXPECT_TRUE(stream->IsDone());
        EXPECT_EQ(stream->GetError(), "Invalid Orvex Web File (Can't parse header).");
    }
    {
        std::vector<uint8_t> longer = archive;
        // One byte past the complete file size is enough for the error, which is already set when
        // FeedData returns.
        longer.push_back(0);
        Stream stream;
        ASSERT_TRUE(stream->FeedData(longer.data(), longer.size(), true));
        EXPECT_EQ(stream->GetError(), "Bad file length.");
    }
    std::vector<uint8_t> fileBytes;
    for (const WebStreamWriterFile& file : files)
        fileBytes.insert(fileBytes.end(), file.bytes.begin(), file.bytes.end());
    const uint32_t crc = uint32_t(crc32(0L, fileBytes.data(), uInt(fileBytes.size())));
    {
        Stream stream(std::string(), crc);
        ASSERT_TRUE(stream->FeedData(archive.data(), archive.size(), true));
        stream->WaitAndUpdate();
        EXPECT_TRUE(stream->IsDone());
        ExpectUnpacked(*stream, files);
    }
    {
        // Flipping the lowest bit gives a value that is sure to differ from the right one.
        Stream stream(std::string(), crc ^ 1);
        ASSERT_TRUE(stream->FeedData(archive.data(), archive.size(), true));
        char expected[160];
        std::snprintf(expected, sizeof(expected),
                      "CRC Mismatch. Provided %x, calculated %x from downloaded data. Will not load AssetBundle",
                      crc ^ 1, crc);
        EXPECT_EQ(stream->GetError(), expected);
    }
}

TEST_F(WebStreams, StoredBytesPastTheExpectedSizeAreLoggedAndDropped)
{
    const std::vector<WebStreamWriterFile> files = {{"a", Bytes("0123456789")}};
    std::vector<uint8_t> archive = WriteWebStreamArchive(files);
    const size_t declared = archive.size();
    // Ten file bytes are followed by 300000 surplus ones, enough to fill the first block and reach
    // a third.
    archive.resize(declared + 300000, 'z'); // beyond the complete file size
    ConsoleCapture console;
    Stream stream;
    ASSERT_TRUE(stream.FeedInChunks(archive, 100000));
    stream->WaitAndUpdate();
    const uint64_t expected = stream->GetFileStream()->GetExpectedSize();
    // The first block also holds the header, so it brings kBlockSize less the header size of
    // payload. Both messages show that same number, because the dropped bytes of later blocks are
    // not added to the running count.
    EXPECT_EQ(console.CountOf("Processing more than expected, " + std::to_string(expected) + " < " +
                              std::to_string(WebStream::kBlockSize - stream->GetHeader().headerSize)),
              2u); // the second and the third block
    EXPECT_EQ(stream->GetError(), "Bad file length.");
}

TEST_F(WebStreams, LzmaPropertiesAndDeclaredSizesThatCannotBeServedAreRefused)
{
    const std::vector<uint8_t> payload = WriteWebStreamPayload(SampleFiles());
    const size_t lzmaSize = CompressWebStreamPayload(payload, 1, 0).size();
    // Takes a copy of the archive, so each case patches its own bytes. The error is returned by
    // value, which matters because the stream is released on the way out.
    const auto run = [](std::vector<uint8_t> archive)
    {
        Stream stream;
        stream->FeedData(archive.data(), archive.size(), true);
        stream->WaitAndUpdate();
        return stream->GetError();
    };
    std::vector<uint8_t> archive = WithHeader(payload, true);
    const size_t lzma = archive.size() - lzmaSize;
    std::vector<uint8_t> badProps = archive;
    // The property byte packs three settings as (pb * 5 + lp) * 9 + lc, with maxima 4, 4 and 8.
    // The largest valid value is 24 * 9 + 8 = 224, so 225, printed as e1, is the first invalid
    // one.
    badProps[lzma] = 225;
    EXPECT_EQ(run(badProps).rfind("Invalid Orvex Web File (Couldn't Decode LZMA Header, Error 4, props: e1", 0), 0u);
    // A few KiB declaring 4 GiB must not be unpacked into memory.
    std::vector<uint8_t> huge = archive;
    // Bytes 5 to 8 are the low word of the size, which now reads 4294967295.
    std::memset(&huge[lzma + 5], 0xFF, 4);
    EXPECT_NE(run(huge).find("memory limit"), std::string::npos);
    // A dictionary past the limit on a large declared size.
    std::vector<uint8_t> dictionary = archive;
    // The limit is lifted first, since the patch also sets the declared size to its maximum and
    // the memory limit would otherwise refuse the archive before the dictionary mattered.
    SetWebStreamMemoryUnpackLimit(UINT64_MAX);
    // Eight bytes from offset 1 cover the 4-byte dictionary size and the low word of the declared
    // size.
    std::memset(&dictionary[lzma + 1], 0xFF, 8);
    EXPECT_EQ(run(dictionary).rfind("Invalid Orvex Web File (Couldn't Decode LZMA Header", 0), 0u);
    // The limit is not tied to one stream, so it is set again here and does not stay lifted for
    // later streams.
    SetWebStreamMemoryUnpackLimit(0);
    // Keeps the 5 property bytes and drops the size and everything after it, hence "got 5, needed
    // 13".
    std::vector<uint8_t> cut(archive.begin(), archive.begin() + long(lzma + 5));
    EXPECT_EQ(run(cut), "Invalid Orvex Web File (LZMA header to short, got 5, needed 13).");
}

TEST_F(WebStreams, DirectoriesThatCannotBeWrittenAreRefusedBeforeAnyFile)
{
    // The directory below is 4 + (2 + 8) * 2 = 24 bytes; 100 data bytes follow.
    const struct
    {
        const char* what;
        // The payload is 124 bytes long. In the first case 40 + 0xFFFFFFF0 is 24 in 32 bits, which
        // would look as if it fitted; in the second, 40 + 100 = 140 lies past the end. In the
        // third, "a" runs to 44 while "b" starts at 30. An entry at offset 10 would read the
        // directory itself as file data.
        std::vector<RawEntry> entries;
    } cases[] = {
        {"wraps", {{"a", 24, 10}, {"b", 40, 0xFFFFFFF0u}}},
        {"passes the payload", {{"a", 24, 10}, {"b", 40, 100}}},
        {"overlaps", {{"a", 24, 20}, {"b", 30, 10}}},
        {"out of order", {{"a", 60, 10}, {"b", 24, 10}}},
        {"inside the directory", {{"a", 10, 10}, {"b", 40, 10}}},
        {"empty name", {{"a", 24, 10}, {"..", 40, 10}}},
    };
    for (const auto& item : cases)
    {
        for (bool compressed : {false, true})
        {
            const std::vector<uint8_t> archive = WithHeader(RawPayload(item.entries, 100), compressed);
            Stream stream;
            stream->FeedData(archive.data(), archive.size(), true);
            stream->WaitAndUpdate();
            EXPECT_EQ(stream->GetError(), "Invalid Orvex Web File (Can't read Directory).") << item.what;
            // The directory is refused before a folder is even named, so neither a folder nor a
            // first file is left behind, although the first entry is good in several cases.
            EXPECT_TRUE(stream->GetFileStream()->GetOutputFolder().empty()) << item.what;
            EXPECT_FALSE(FileSystemEntry("mem:/OrvexWebStream-1").Exists()) << item.what;
        }
    }
}

TEST_F(WebStreams, APayloadEndingInsideItsDirectoryFinishesWithoutFiles)
{
    std::vector<uint8_t> cut = RawPayload({{"a", 14, 1}}, 0);
    // Eight bytes hold the count of 1, the name with its NUL and half of the offset, so the only
    // entry is never complete.
    cut.resize(8);
    std::vector<uint8_t> huge = RawPayload({}, 100); // 4 billion entries cannot fit
    // The count becomes 0xFF000000, while 100 bytes follow it and an entry takes at least 9.
    huge[0] = 0xFF;
    for (const std::vector<uint8_t>& payload : {cut, huge})
    {
        const std::vector<uint8_t> archive = WithHeader(payload, false);
        Stream stream;
        stream->FeedData(archive.data(), archive.size(), true);
        // An incomplete directory counts as an archive without files, not as an error, in contrast
        // to a complete one with bad offsets.
        EXPECT_FALSE(stream->HasError()) << stream->GetError();
        EXPECT_TRUE(stream->IsFinished());
        EXPECT_TRUE(stream->GetFileStream()->GetEntries().empty());
        Stream checked(std::string(), 1234);
        checked->FeedData(archive.data(), archive.size(), true);
        // A wanted sum is still checked when no file came out, so such an archive is refused once
        // a CRC is given; 1234 is 4d2 in hex.
        EXPECT_EQ(checked->GetError().rfind("CRC Mismatch. Provided 4d2, calculated ", 0), 0u);
    }
}

TEST_F(WebStreams, MemoryKindsMountTheMemoryHandlerBeforeNamingTheirFolder)
{
    const std::vector<WebStreamWriterFile> files = SampleFiles();
    for (bool compressed : {false, true})
    {
        // Out of the list, "mem:/..." would be a relative local path.
        GetFileSystem().UnmountHandler(GetFileSystem().GetMemoryFileSystem());
        WebStreamWriterOptions options;
        options.compressed = compressed;
        const std::vector<uint8_t> archive = WriteWebStreamArchive(files, options);
        Stream stream;
        stream->FeedData(archive.data(), archive.size(), true);
        stream->WaitAndUpdate();
        ExpectUnpacked(*stream, files);
        FileSystemEntry folder(stream->GetFileStream()->GetOutputFolder());
        EXPECT_EQ(folder.GetHandler(), GetFileSystem().GetMemoryFileSystem());
        // A folder of this name in the working directory would mean the path had been treated as a
        // local one.
        EXPECT_FALSE(PathExists(GetCurrentDirectory() + "/mem:"));
    }
}

TEST_F(WebStreams, UnpackedFilesLiveAsLongAsTheStream)
{
    const std::vector<WebStreamWriterFile> files = {{"CAB-one", Bytes("1")}};
    const std::vector<uint8_t> archive = WriteWebStreamArchive(files);
    std::string path;
    {
        Stream first;
        first->FeedData(archive.data(), archive.size(), true);
        // The first stream gets the folder named after its file. The second finds that name taken
        // while the first stream lives and falls back to a numbered folder.
        EXPECT_EQ(first->GetFileStream()->GetOutputFolder(), "mem:/CAB-one");
        Stream second;
        second->FeedData(archive.data(), archive.size(), true);
        EXPECT_EQ(second->GetFileStream()->GetOutputFolder(), "mem:/OrvexWebStream-1");
        // The path is copied out so that it can still be looked up once both streams are gone.
        path = second->GetFileStream()->GetEntries()[0].path;
        EXPECT_TRUE(FileSystemEntry(path).Exists());
    }
    EXPECT_FALSE(FileSystemEntry(path).Exists());
    EXPECT_FALSE(FileSystemEntry("mem:/CAB-one").Exists());
}

TEST_F(WebStreams, LevelsAndProgress)
{
    const std::vector<WebStreamWriterFile> files = SampleFiles();
    WebStreamWriterOptions options;
    // The first level ends after one file and the second after all three.
    options.levelEndsAfterFiles = {1, 3};
    options.levelsBeforeStreaming = 1;
    const std::vector<uint8_t> archive = WriteWebStreamArchive(files, options);
    Stream stream;
    EXPECT_EQ(stream->GetProgress(), 0.0f);
    ASSERT_TRUE(stream->FeedData(archive.data(), archive.size(), true));
    // Feeding queues the stream for one update. UpdateAllWebStreams carries it out and empties the
    // queue, so the count is 1 before and 0 after.
    EXPECT_EQ(GetWebStreamUpdateCount(), 1u);
    UpdateAllWebStreams();
    EXPECT_EQ(stream->GetCompleteLevels(), 2u);
    EXPECT_TRUE(stream->IsReady());
    EXPECT_EQ(GetWebStreamUpdateCount(), 0u);
    EXPECT_EQ(stream->GetProgressForLevel(1), 1.0f);

    WebStreamWriterOptions none;
    none.levelsBeforeStreaming = 0;
    const std::vector<uint8_t> zero = WriteWebStreamArchive(files, none);
    Stream other;
    other->FeedData(zero.data(), zero.size(), true);
    ConsoleCapture console;
    // With no level before streaming there is no valid index to ask for, so progress is 0 with a
    // logged message even though the whole archive has arrived.
    EXPECT_EQ(other->GetProgress(), 0.0f);
    EXPECT_EQ(console.CountOf("GetProgressForScene scene index is out of range"), 1u);
}

TEST_F(WebStreams, DiskCacheStreamsMoveIntoTheCacheWhenFinished)
{
    const std::vector<WebStreamWriterFile> files = SampleFiles();
    for (bool compressed : {false, true})
    {
        WebStreamWriterOptions options;
        options.compressed = compressed;
        options.lzmaLevel = 1;
        const std::vector<uint8_t> archive = WriteWebStreamArchive(files, options);
        ConsoleCapture console;
        Stream stream("http://host/files/data.bundle?token=secret");
        ASSERT_TRUE(stream.FeedInChunks(archive, 50000));
        stream->WaitAndUpdate();
        ExpectUnpacked(*stream, files);
        // Together with the memory test below: 0 and 2 are the memory kinds, 1 and 3 the disk
        // cache kinds, with the compressed one first in each pair.
        EXPECT_EQ(stream->GetFileStream()->GetKind(), compressed ? 1 : 3);
        EXPECT_TRUE(stream->IsDone());
        // The folder depends only on the 11 characters of the file name, without host, path or
        // query. Both rounds of the loop therefore end in the same folder.
        const std::string folder = GetDownloadCacheRootPath() + "/Shared/" + Sha1HexString("data.bundle", 11);
        EXPECT_EQ(stream->GetFileStream()->GetEntries()[0].path.rfind(folder, 0), 0u);
        EXPECT_TRUE(PathExists(folder + "/__info"));
        // A finished entry has its info file but no lock, and nothing remains under Temp, so the
        // move into the cache is complete.
        EXPECT_FALSE(PathExists(folder + "/__lock"));
        EXPECT_EQ(console.CountOf("http://host/files/data.bundle cached to " + folder + "\n"), 1u);
        // The query may carry credentials, so it must not reach the console; the address is logged
        // up to the question mark.
        EXPECT_EQ(console.CountOf("secret"), 0u);
        EXPECT_GT(GetCachingManager().GetCurrentCache().GetUsedBytes(), 0);
        EXPECT_TRUE(std::filesystem::is_empty(GetDownloadCacheRootPath() + "/Temp"));
    }
}

TEST_F(WebStreams, ADiskCacheWithoutRoomOnTheFirstBlockUnpacksIntoMemory)
{
    const std::vector<WebStreamWriterFile> files = SampleFiles();
    // Ten bytes cannot hold any of the sample archive, so the stream turns to memory although it
    // has a source URL.
    GetCachingManager().ResetCurrentCache(10);
    for (bool compressed : {false, true})
    {
        WebStreamWriterOptions options;
        options.compressed = compressed;
        const std::vector<uint8_t> archive = WriteWebStreamArchive(files, options);
        Stream stream("http://host/data.bundle");
        ASSERT_TRUE(stream->FeedData(archive.data(), archive.size(), true));
        stream->WaitAndUpdate();
        ExpectUnpacked(*stream, files);
        EXPECT_EQ(stream->GetFileStream()->GetKind(), compressed ? 0 : 2);
        EXPECT_EQ(stream->GetFileStream()->GetOutputFolder().rfind("mem:/", 0), 0u);
    }
}

TEST(DownloadCacheHelpers, SizesAndDeletionNeverFollowLinks)
{
    TemporaryDataRoot root;
    const std::string base = root.Folder();
    std::filesystem::create_directories(base + "/outside");
    WriteTextFile(base + "/outside/keep", std::string(1000, 'k'));
    std::filesystem::create_directories(base + "/entry/sub");
    WriteTextFile(base + "/entry/sub/file", "12345");
    std::filesystem::create_directory_symlink(base + "/outside", base + "/entry/link");
    std::filesystem::create_symlink(base + "/outside/keep", base + "/entry/filelink");
    // Only the 5 bytes of "12345" count. Following the links would add the 1000 bytes of "keep"
    // once for each.
    EXPECT_EQ(DirectorySize(base + "/entry"), 5u);
    EXPECT_TRUE(DeleteFolderTree(base + "/entry"));
    EXPECT_FALSE(PathExists(base + "/entry"));
    // Deleting the entry removes the links themselves and leaves their target whole.
    EXPECT_EQ(ReadTextFile(base + "/outside/keep").size(), 1000u);
    EXPECT_EQ(Sha1HexString("abc", 3), "a9993e364706816aba3e25717850c26c9cd0d89d");
}
} // namespace
