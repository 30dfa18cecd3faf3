/*
 * Builds a web-stream archive in memory: a header, then a payload made of a directory and the file
 * contents, stored plain or as one LZMA stream. WriteWebStreamArchive runs the steps in order:
 * payload, optional compression, header, then both joined. The header comes last because it
 * records the stored size, which is known only after compression. Directory and header numbers are
 * big-endian, while the LZMA length field is little-endian.
 */
#include "Tools/WebStreamWriter/WebStreamWriter.h"

#include <lzma/LzmaEnc.h>

#include <cstdlib>
#include <cstring>

namespace
{
void PutBigEndian(std::vector<uint8_t>& out, uint32_t value)
{
    out.push_back(uint8_t(value >> 24));
    out.push_back(uint8_t(value >> 16));
    out.push_back(uint8_t(value >> 8));
    out.push_back(uint8_t(value));
}

// The text carries no length, so a zero byte inside it would look like its end.
void PutString(std::vector<uint8_t>& out, const std::string& text)
{
    out.insert(out.end(), text.begin(), text.end());
    out.push_back(0);
}

void* LzmaAlloc(void*, size_t size)
{
    return std::malloc(size);
}
void LzmaFree(void*, void* address)
{
    std::free(address);
}
ISzAlloc g_LzmaAllocator = {&LzmaAlloc, &LzmaFree};

// Must match what WriteWebStreamPayload emits before the contents: a 4-byte count, then per file
// the name, its terminator and two 4-byte numbers. One file named "a.txt" gives 4 + 5 + 1 + 8 =
// 18.
size_t DirectorySize(const std::vector<WebStreamWriterFile>& files)
{
    size_t size = 4;
    for (const WebStreamWriterFile& file : files)
        size += file.name.size() + 1 + 8;
    return size;
}
} // namespace

std::vector<uint8_t> WriteWebStreamPayload(const std::vector<WebStreamWriterFile>& files)
{
    std::vector<uint8_t> out;
    PutBigEndian(out, uint32_t(files.size()));
    // Offsets count from the start of the uncompressed payload, not of the archive, so the first
    // file starts right after the directory.
    uint32_t offset = uint32_t(DirectorySize(files));
    for (const WebStreamWriterFile& file : files)
    {
        PutString(out, file.name);
        PutBigEndian(out, offset);
        PutBigEndian(out, uint32_t(file.bytes.size()));
        offset += uint32_t(file.bytes.size());
    }
    for (const WebStreamWriterFile& file : files)
        out.insert(out.end(), file.bytes.begin(), file.bytes.end());
    return out;
}

std::vector<uint8_t> CompressWebStreamPayload(const std::vector<uint8_t>& payload, int level, uint32_t dictionarySize)
{
    CLzmaEncProps props;
    LzmaEncProps_Init(&props);
    props.level = level;
    if (dictionarySize != 0)
        props.dictSize = dictionarySize;
    // Data that doesn't compress can grow, so the buffer gets half the payload's size and 4096
    // bytes extra; the encoder fails if it runs out of room.
    std::vector<uint8_t> out(kLzmaHeaderSize + payload.size() + payload.size() / 2 + 4096);
    SizeT propsSize = 5;
    // Holds the room available going in and the bytes produced coming out.
    SizeT written = out.size() - kLzmaHeaderSize;
    // The encoder puts its five property bytes at the front of the buffer and the stream behind
    // the whole header. No end mark is requested, so the length filled in below tells where the
    // data ends.
    const SRes result = LzmaEncode(out.data() + kLzmaHeaderSize, &written, payload.data(), payload.size(), &props,
                                   out.data(), &propsSize, 0, nullptr, &g_LzmaAllocator, &g_LzmaAllocator);
    if (result != SZ_OK || propsSize != 5)
        return {};
    // Lowest byte first: 300 becomes 2C 01 and six zeros.
    const uint64_t size = payload.size();
    for (int i = 0; i < 8; ++i)
        out[5 + i] = uint8_t(size >> (8 * i));
    out.resize(kLzmaHeaderSize + written);
    return out;
}

std::vector<uint8_t> WriteWebStreamHeader(const WebStreamHeader& header)
{
    std::vector<uint8_t> out;
    PutString(out, header.compressed ? kWebStreamCompressedSignature : kWebStreamStoredSignature);
    PutBigEndian(out, header.formatVersion);
    PutString(out, header.playerVersion);
    PutString(out, header.engineVersion);
    PutBigEndian(out, header.fileSize);
    PutBigEndian(out, header.headerSize);
    PutBigEndian(out, header.levelsBeforeStreaming);
    // Written as given, not taken from the list below, so a caller can make the two disagree.
    PutBigEndian(out, header.levelCount);
    for (const WebStreamLevel& level : header.levels)
    {
        PutBigEndian(out, level.compressedEnd);
        PutBigEndian(out, level.uncompressedEnd);
    }
    if (header.formatVersion >= 2)
        PutBigEndian(out, header.completeFileSize);
    if (header.formatVersion >= 3)
        PutBigEndian(out, 0);
    return out;
}

WebStreamHeader MakeWebStreamHeader(const std::vector<WebStreamWriterFile>& files,
                                    const WebStreamWriterOptions& options, size_t payloadSize, size_t storedSize)
{
    WebStreamHeader header;
    header.compressed = options.compressed;
    header.formatVersion = options.formatVersion;
    header.playerVersion = options.playerVersion;
    header.engineVersion = options.engineVersion;
    std::vector<uint32_t> ends = options.levelEndsAfterFiles;
    if (ends.empty())
        ends.push_back(uint32_t(files.size()));
    header.levelsBeforeStreaming = options.levelsBeforeStreaming;
    header.levelCount = uint32_t(ends.size());
    // Ends are cumulative. With a 40-byte directory, files of 10 and 20 bytes and counts 1 and 2,
    // they are 50 and 70.
    for (uint32_t count : ends)
    {
        size_t end = DirectorySize(files);
        for (uint32_t i = 0; i < count && i < files.size(); ++i)
            end += files[i].bytes.size();
        // A compressed stream has no byte-exact split: a level counts as
        // received once everything has arrived.
        const size_t received = options.compressed ? storedSize : end;
        header.levels.push_back(WebStreamLevel{uint32_t(received), uint32_t(end)});
    }
    (void)payloadSize;
    // A trial write measures the header. Its numbers have fixed width, so the sizes set afterwards
    // don't change its length, but the strings, version and levels must already be in place.
    header.headerSize = uint32_t(WriteWebStreamHeader(header).size());
    header.fileSize = uint32_t(header.headerSize + storedSize);
    header.completeFileSize = header.fileSize;
    return header;
}

std::vector<uint8_t> WriteWebStreamArchive(const std::vector<WebStreamWriterFile>& files,
                                           const WebStreamWriterOptions& options)
{
    const std::vector<uint8_t> payload = WriteWebStreamPayload(files);
    std::vector<uint8_t> stored =
        options.compressed ? CompressWebStreamPayload(payload, options.lzmaLevel, options.lzmaDictionarySize) : payload;
    // Even with no files the payload holds its 4-byte count, so empty here means compression
    // failed.
    if (stored.empty())
        return {};
    const std::vector<uint8_t> header =
        WriteWebStreamHeader(MakeWebStreamHeader(files, options, payload.size(), stored.size()));
    std::vector<uint8_t> out(header.size() + stored.size());
    std::memcpy(out.data(), header.data(), header.size());
    std::memcpy(out.data() + header.size(), stored.data(), stored.size());
    return out;
}
