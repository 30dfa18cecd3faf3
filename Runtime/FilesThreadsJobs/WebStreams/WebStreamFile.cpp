#include "Runtime/FilesThreadsJobs/WebStreams/WebStreamFile.h"

#include <cstring>

bool ReadNulTerminatedString(const uint8_t*& cursor, const uint8_t* end, std::string* text)
{
    const void* nul = std::memchr(cursor, '\0', size_t(end - cursor));
    if (nul == nullptr)
        return false;
    const uint8_t* stop = static_cast<const uint8_t*>(nul);
    if (text != nullptr)
        text->assign(reinterpret_cast<const char*>(cursor), size_t(stop - cursor));
    cursor = stop + 1;
    return true;
}

bool ReadBigEndianUInt32(const uint8_t*& cursor, const uint8_t* end, uint32_t& value)
{
    if (end - cursor < 4)
        return false;
    value = (uint32_t(cursor[0]) << 24) | (uint32_t(cursor[1]) << 16) | (uint32_t(cursor[2]) << 8) | cursor[3];
    cursor += 4;
    return true;
}

int ParseWebStreamHeader(WebStreamHeader& header, const uint8_t* begin, const uint8_t* end)
{
    const uint8_t* cursor = begin;
    std::string signature;
    if (!ReadNulTerminatedString(cursor, end, &signature))
        return kWebStreamHeaderNeedsMoreData;
    if (signature != kWebStreamCompressedSignature && signature != kWebStreamStoredSignature)
        return kWebStreamHeaderInvalid;
    header.compressed = signature == kWebStreamCompressedSignature;
    if (!ReadBigEndianUInt32(cursor, end, header.formatVersion))
        return kWebStreamHeaderNeedsMoreData;
    if (!ReadNulTerminatedString(cursor, end, &header.playerVersion) ||
        !ReadNulTerminatedString(cursor, end, &header.engineVersion))
        return kWebStreamHeaderNeedsMoreData;
    if (!ReadBigEndianUInt32(cursor, end, header.fileSize))
        return kWebStreamHeaderNeedsMoreData;
    if (!ReadBigEndianUInt32(cursor, end, header.headerSize) || uint64_t(end - begin) < header.headerSize)
        return kWebStreamHeaderNeedsMoreData;
    if (!ReadBigEndianUInt32(cursor, end, header.levelsBeforeStreaming))
        return kWebStreamHeaderNeedsMoreData;
    if (!ReadBigEndianUInt32(cursor, end, header.levelCount))
        return kWebStreamHeaderNeedsMoreData;
    if (header.levelCount < header.levelsBeforeStreaming)
        return kWebStreamHeaderInvalid;
    // The table is sized only once its bytes are there: a count read from the
    // file alone could ask for 32 GiB.
    if (uint64_t(end - cursor) < uint64_t(header.levelCount) * 8)
        return kWebStreamHeaderNeedsMoreData;
    header.levels.resize(header.levelCount);
    for (WebStreamLevel& level : header.levels)
    {
        ReadBigEndianUInt32(cursor, end, level.compressedEnd);
        ReadBigEndianUInt32(cursor, end, level.uncompressedEnd);
    }
    if (header.formatVersion < 2)
    {
        header.completeFileSize = 0;
        header.parsed = true;
        return kWebStreamHeaderParsed;
    }
    if (!ReadBigEndianUInt32(cursor, end, header.completeFileSize))
        return kWebStreamHeaderNeedsMoreData;
    uint32_t reserved = 0;
    if (header.formatVersion >= 3 && !ReadBigEndianUInt32(cursor, end, reserved))
        return kWebStreamHeaderNeedsMoreData;
    header.parsed = true;
    return kWebStreamHeaderParsed;
}
