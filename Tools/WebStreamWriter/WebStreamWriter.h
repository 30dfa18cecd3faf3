#pragma once
// Writes web-stream archives: the directory and the files after it, stored
// ("OrvexRaw") or as one LZMA stream ("OrvexWeb"), behind a header whose
// fields the caller may override to make damaged fixtures.
#include "Runtime/FilesThreadsJobs/WebStreams/WebStreamFile.h"

#include <cstdint>
#include <string>
#include <vector>

struct WebStreamWriterFile
{
    std::string name;
    std::vector<uint8_t> bytes;
};

struct WebStreamWriterOptions
{
    bool compressed = false;
    uint32_t formatVersion = 3;
    std::string playerVersion = "orvex-writer";
    std::string engineVersion = "1";
    // LZMA: level 0 (fast) to 9, dictionary size (0: the level's).
    int lzmaLevel = 5;
    uint32_t lzmaDictionarySize = 0;
    // Levels end after these file counts (each at most the file count); empty
    // gives one level that covers everything.
    std::vector<uint32_t> levelEndsAfterFiles;
    uint32_t levelsBeforeStreaming = 1;
};

// The uncompressed payload: entry count, (name, offset, size) per file, then
// the files in order.
std::vector<uint8_t> WriteWebStreamPayload(const std::vector<WebStreamWriterFile>& files);
// A payload as LZMA with its 13-byte header; empty on failure.
std::vector<uint8_t> CompressWebStreamPayload(const std::vector<uint8_t>& payload, int level, uint32_t dictionarySize);
// The header's bytes as given (the header size and sizes are the caller's).
std::vector<uint8_t> WriteWebStreamHeader(const WebStreamHeader& header);
// A whole archive.
std::vector<uint8_t> WriteWebStreamArchive(const std::vector<WebStreamWriterFile>& files,
                                           const WebStreamWriterOptions& options = {});
// The header an archive would get, for tests that change a field and then
// write it with WriteWebStreamHeader in front of the same payload.
WebStreamHeader MakeWebStreamHeader(const std::vector<WebStreamWriterFile>& files,
                                    const WebStreamWriterOptions& options, size_t payloadSize, size_t storedSize);
