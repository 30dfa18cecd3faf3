#pragma once
// The bytes of a web-stream archive: a header with a table of levels, then
// the payload (stored, or one LZMA stream) that starts with the directory.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct WebStreamLevel
{
    uint32_t compressedEnd;   // payload bytes received when the level has arrived
    uint32_t uncompressedEnd; // payload bytes produced when it is usable
};

struct WebStreamHeader
{
    bool compressed = false; // "OrvexWeb"; "OrvexRaw" is stored
    uint32_t formatVersion = 0;
    std::string playerVersion;
    std::string engineVersion;
    uint32_t fileSize = 0;
    uint32_t headerSize = 0;
    uint32_t levelsBeforeStreaming = 0;
    uint32_t levelCount = 0;
    std::vector<WebStreamLevel> levels;
    uint32_t completeFileSize = 0; // 0 below format version 2
    bool parsed = false;
};

constexpr char kWebStreamCompressedSignature[] = "OrvexWeb";
constexpr char kWebStreamStoredSignature[] = "OrvexRaw";
// Properties byte, dictionary size, 64-bit uncompressed size.
constexpr size_t kLzmaHeaderSize = 13;

enum WebStreamParseResult
{
    kWebStreamHeaderParsed = 0,
    kWebStreamHeaderNeedsMoreData = 1,
    kWebStreamHeaderInvalid = 2,
};

int ParseWebStreamHeader(WebStreamHeader& header, const uint8_t* begin, const uint8_t* end);
// False when no NUL lies before end; else stores the text (when asked) and
// moves past the NUL.
bool ReadNulTerminatedString(const uint8_t*& cursor, const uint8_t* end, std::string* text);
bool ReadBigEndianUInt32(const uint8_t*& cursor, const uint8_t* end, uint32_t& value);
