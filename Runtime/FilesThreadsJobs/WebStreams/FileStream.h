#pragma once
// The unpackers of a web-stream archive's payload: they collect the
// directory, then write each file as its bytes arrive, into "mem:/" or into a
// temporary folder of the download cache that is moved into place at the end.
#include "Runtime/FilesThreadsJobs/FileSystems/FileAccessor.h"
#include "Runtime/FilesThreadsJobs/Threading/Mutex.h"
#include "Runtime/FilesThreadsJobs/Utilities/Hash128.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class MemoryFileSystem;
struct LzmaDecoderState;

struct FileStreamEntry
{
    std::string name;
    std::string path; // the file's full path once its last byte is written
    uint32_t end;
    uint32_t start;
};

enum FileStreamKind
{
    kFileStreamCompressedMemory = 0,
    kFileStreamCompressedDiskCache = 1,
    kFileStreamUncompressedMemory = 2,
    kFileStreamUncompressedDiskCache = 3,
};

// Outside input may declare any size: what is unpacked into memory and the
// LZMA dictionary are bounded by these.
constexpr uint64_t kWebStreamMemoryUnpackLimit = 512ull << 20;
constexpr uint32_t kLzmaDictionaryLimit = 64u << 20;
constexpr size_t kWebStreamDirectoryLimit = 16u << 20;
// Tests and fuzz harnesses lower the memory limit; 0 restores the default.
void SetWebStreamMemoryUnpackLimit(uint64_t bytes);
uint64_t GetWebStreamMemoryUnpackLimit();

class FileStream
{
public:
    FileStream();
    virtual ~FileStream();
    FileStream(const FileStream&) = delete;
    FileStream& operator=(const FileStream&) = delete;

    virtual void FeedData(const uint8_t* bytes, size_t length) = 0;
    virtual void Finish() = 0;
    virtual void Abort() = 0;
    virtual int GetKind() const = 0;
    virtual uint64_t GetExpectedSize() const = 0;
    virtual uint64_t GetProcessedSize() const = 0;
    virtual void AddFile(const std::string& name, uint32_t start, uint32_t end);

    enum DirectoryResult
    {
        kDirectoryComplete,
        kDirectoryIncomplete, // the bytes end inside it
        kDirectoryInvalid,    // entries that can never be written
    };
    // Reads the directory from the start of the payload bytes so far.
    DirectoryResult ReadDirectory(const uint8_t* begin, const uint8_t* end);

    const std::string& GetError() const { return m_Error; }
    void SetError(const std::string& text) { m_Error = text; }
    bool HasError() const { return !m_Error.empty(); }
    // Before the first bytes: without an expected CRC none is computed.
    void SetExpectedCRC(uint32_t crc) { m_ExpectedCRC = crc; }
    // Readers of the entry list hold this.
    Mutex& GetEntriesMutex() { return m_EntriesMutex; }
    const std::vector<FileStreamEntry>& GetEntries() const { return m_Entries; }
    const std::string& GetOutputFolder() const { return m_OutputFolder; }

    void BeginCRC();
    void UpdateCRC(const uint8_t* bytes, size_t length);
    bool CheckCRC();

protected:
    virtual bool Prepare() = 0;
    virtual bool Finalize() = 0;
    // Stored memory kind only: the file as one block of its size.
    virtual bool CreateMemoryFile(const std::string&, uint32_t) { return true; }

    // Payload bytes at position [position, position + length): first into the
    // directory, then into the files.
    void HandlePayload(const uint8_t* bytes, size_t length, uint64_t position);
    bool WriteToEntries(const uint8_t* bytes, size_t length, uint64_t position);
    bool WriteOverlap(FileStreamEntry& entry, const uint8_t* bytes, size_t length, uint64_t position);
    // Deletes what was unpacked unless Finalize moved it away.
    void RemoveOutput();
    void CloseOutput();

    std::vector<FileStreamEntry> m_Entries;
    Mutex m_EntriesMutex;
    std::string m_Error;
    uint32_t m_ExpectedCRC = 0;
    uint32_t m_CRC = 0;
    bool m_CRCStarted = false;

    std::string m_OutputFolder;
    int m_OpenEntry = -1;
    File m_Output;
    File m_Lock;
    std::vector<uint8_t> m_DirectoryBuffer;
    bool m_DirectoryRead = false;
    bool m_DirectoryCannotComplete = false;
    uint64_t m_BytesWritten = 0;
    bool m_Aborted = false;
    // The size the directory's ranges must stay within.
    uint64_t m_PayloadLimit = 0;
};

class CompressedFileStream : public FileStream
{
public:
    static constexpr size_t kOutputBufferSize = 0x40000;
    CompressedFileStream();
    ~CompressedFileStream() override;
    void FeedData(const uint8_t* bytes, size_t length) override;
    void Abort() override;
    uint64_t GetExpectedSize() const override { return m_ExpectedSize; }
    uint64_t GetProcessedSize() const override { return m_Decoded; }
    void Finish() override;

protected:
    virtual void WriteDecoded(const uint8_t* bytes, size_t length) = 0;
    virtual bool IntoMemory() const = 0;
    void ReleaseDecoder();

    LzmaDecoderState* m_Decoder;
    bool m_DecoderReady = false;
    uint64_t m_ExpectedSize = 0;
    uint64_t m_Decoded = 0;
    uint8_t* m_OutputBuffer = nullptr;
};

class CompressedFileStreamMemory : public CompressedFileStream
{
public:
    int GetKind() const override { return kFileStreamCompressedMemory; }

protected:
    void WriteDecoded(const uint8_t* bytes, size_t length) override;
    bool Finalize() override { return true; }
    bool Prepare() override;
    bool IntoMemory() const override { return true; }
};

class CompressedFileStreamDiskCache : public CompressedFileStreamMemory
{
public:
    CompressedFileStreamDiskCache(const std::string& sourceName, const Hash128& version);
    int GetKind() const override { return kFileStreamCompressedDiskCache; }

protected:
    bool Prepare() override;
    bool Finalize() override;
    bool IntoMemory() const override { return false; }
    std::string m_SourceName;
    Hash128 m_Version;
    std::string m_FinalPath;
};

class UncompressedFileStream : public FileStream
{
public:
    static constexpr size_t kStagingBufferSize = 0x40000;
    explicit UncompressedFileStream(uint64_t expectedSize);
    ~UncompressedFileStream() override;
    void FeedData(const uint8_t* bytes, size_t length) override;
    void Finish() override;
    void Abort() override { m_Aborted = true; }
    int GetKind() const override { return kFileStreamUncompressedMemory; }
    uint64_t GetExpectedSize() const override { return m_ExpectedSize; }
    uint64_t GetProcessedSize() const override { return m_Processed; }

protected:
    bool Finalize() override { return true; }
    bool Prepare() override;
    void Write(const uint8_t* bytes, size_t length);
    bool CreateMemoryFile(const std::string& path, uint32_t size) override;
    virtual bool IntoMemory() const { return true; }

    uint64_t m_ExpectedSize;
    uint64_t m_Processed = 0;
    uint8_t* m_Staging = nullptr;
    MemoryFileSystem* m_Memory = nullptr;
};

class UncompressedFileStreamDiskCache : public UncompressedFileStream
{
public:
    UncompressedFileStreamDiskCache(uint64_t expectedSize, const std::string& sourceName, const Hash128& version);
    int GetKind() const override { return kFileStreamUncompressedDiskCache; }

protected:
    bool Prepare() override;
    bool Finalize() override;
    bool CreateMemoryFile(const std::string&, uint32_t) override { return true; }
    bool IntoMemory() const override { return false; }
    std::string m_SourceName;
    Hash128 m_Version;
    std::string m_FinalPath;
};

// A new folder under base for the unpacker's files: the first entry's bundle
// name when it is free, else "OrvexWebStream-<n>"; empty when none is free.
std::string GetUniqueCacheFolder(FileStream& unpacker, const std::string& base);

// Disk-cache preparation and finalisation, shared by both disk kinds.
bool PrepareDiskCacheOutput(FileStream& unpacker, const std::string& sourceName, const Hash128& version,
                            uint64_t expectedSize, std::string& outputFolder, std::string& finalPath);
