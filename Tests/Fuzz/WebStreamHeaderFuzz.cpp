// A web-stream archive's header and directory come from the download as they
// are: any bytes parse to a result of 0, 1 or 2 and a directory that is
// complete, incomplete or refused, with only what the bytes hold allocated.
#include "Runtime/FilesThreadsJobs/WebStreams/FileStream.h"
#include "Runtime/FilesThreadsJobs/WebStreams/WebStreamFile.h"
#include "Tests/Fuzz/Common/FuzzSupport.h"
#include "Tools/WebStreamWriter/WebStreamWriter.h"

#include <cstdlib>

namespace
{
// Reads directories without unpacking anything.
class DirectoryReader : public UncompressedFileStream
{
public:
    explicit DirectoryReader(uint64_t payloadSize) : UncompressedFileStream(payloadSize) {}
};

std::vector<WebStreamWriterFile> Files(int variant)
{
    std::vector<WebStreamWriterFile> files;
    for (int i = 0; i <= variant; ++i)
        files.push_back(
            {"CAB-" + std::to_string(i) + "/../f" + std::to_string(i), std::vector<uint8_t>(size_t(i) * 3, 'x')});
    return files;
}
} // namespace

extern "C" void OrvexFuzzSeeds(OrvexFuzzCorpus* corpus)
{
    for (int variant = 0; variant < 3; ++variant)
    {
        WebStreamWriterOptions options;
        options.formatVersion = uint32_t(variant + 1);
        options.levelEndsAfterFiles = {1, uint32_t(variant + 1)};
        OrvexFuzzAddSeed(corpus, WriteWebStreamArchive(Files(variant), options));
        OrvexFuzzAddSeed(corpus, WriteWebStreamPayload(Files(variant)));
    }
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    WebStreamHeader header;
    const int result = ParseWebStreamHeader(header, data, data + size);
    if (result < 0 || result > 2)
        std::abort();
    if (result == kWebStreamHeaderParsed && (header.headerSize > size || header.levels.size() != header.levelCount ||
                                             header.levelCount < header.levelsBeforeStreaming))
        std::abort();

    // The same bytes as a directory, at the start of a payload of their size.
    DirectoryReader reader(size);
    const FileStream::DirectoryResult directory = reader.ReadDirectory(data, data + size);
    uint32_t previousEnd = 0;
    for (const FileStreamEntry& entry : reader.GetEntries())
    {
        if (directory != FileStream::kDirectoryComplete || entry.name.empty() || entry.start < previousEnd ||
            entry.end < entry.start || entry.end > size)
            std::abort();
        previousEnd = entry.end;
    }
    return 0;
}
