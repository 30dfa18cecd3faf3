/*
 * Unpacks an archive while it is still arriving: a directory of names and byte ranges followed by
 * the files' bytes, either LZMA compressed or stored. FeedData decodes or copies each piece and
 * passes it to HandlePayload, which buffers until the directory can be read, has Prepare choose an
 * output folder, and then writes each file from the bytes that overlap its range. Finish checks
 * the CRC and calls Finalize, which for the disk kinds moves the folder into the download cache.
 * Failures are recorded as an error text that later steps test. Output not handed to the cache is
 * removed with the stream.
 */
#include "Runtime/FilesThreadsJobs/WebStreams/FileStream.h"

#include "Runtime/FilesThreadsJobs/FileSystems/FileSystem.h"
#include "Runtime/FilesThreadsJobs/FileSystems/FileSystemEntry.h"
#include "Runtime/FilesThreadsJobs/FileSystems/FileUtilities.h"
#include "Runtime/FilesThreadsJobs/FileSystems/MemoryFileSystem.h"
#include "Runtime/FilesThreadsJobs/FileSystems/PathNameUtility.h"
#include "Runtime/FilesThreadsJobs/Utilities/HashFunctions.h"
#include "Runtime/FilesThreadsJobs/Utilities/Log.h"
#include "Runtime/FilesThreadsJobs/Utilities/StartupCallbacks.h"
#include "Runtime/FilesThreadsJobs/Utilities/StringUtilities.h"
#include "Runtime/FilesThreadsJobs/WebStreams/DownloadCache.h"
#include "Runtime/FilesThreadsJobs/WebStreams/WebStreamFile.h"
#include "Runtime/ObjectModel/Memory/MemoryManager.h"
#include "Runtime/Platform/Platform.h"

#include <lzma/LzmaDec.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstring>

struct LzmaDecoderState
{
    CLzmaDec decoder;
};

namespace
{
// Atomic, so the limit can be changed while streams on other threads read it.
std::atomic<uint64_t> g_MemoryUnpackLimit{kWebStreamMemoryUnpackLimit};

std::string Formatted(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Text beyond 511 characters is cut by vsnprintf.
std::string Formatted(const char* format, ...)
{
    char buffer[512];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(buffer, sizeof(buffer), format, arguments);
    va_end(arguments);
    return buffer;
}

// The decoder asks for its dictionary and probabilities through these; one
// 8 MiB dictionary is kept across streams.
constexpr size_t kHeldDecoderBufferSize = 0x800000;
// Guards the two variables below: the held buffer and whether a decoder is using it.
Mutex g_DecoderBufferMutex;
void* g_HeldDecoderBuffer = nullptr;
bool g_HeldDecoderBufferInUse = false;

// Only a request of exactly the held size can get the held buffer, which is allocated the first
// time it is wanted. While one decoder has it, a second asking for the same size gets an ordinary
// block. Null on failure, which the LZMA library reports as a memory error.
void* DecoderAlloc(void*, size_t size)
{
    if (size == kHeldDecoderBufferSize)
    {
        MutexAutoLock lock(g_DecoderBufferMutex);
        if (!g_HeldDecoderBufferInUse)
        {
            if (g_HeldDecoderBuffer == nullptr)
                g_HeldDecoderBuffer = AllocateMemory(size, 16, kMemFile, kAllocateOptionReturnNullIfOutOfMemory);
            if (g_HeldDecoderBuffer != nullptr)
            {
                g_HeldDecoderBufferInUse = true;
                return g_HeldDecoderBuffer;
            }
        }
    }
    return AllocateMemory(size, 16, kMemFile, kAllocateOptionReturnNullIfOutOfMemory);
}

// The held buffer is only marked as free and stays allocated for the next stream; other blocks are
// really freed. The null test comes first, so null cannot match a held buffer that was not
// allocated yet.
void DecoderFree(void*, void* address)
{
    if (address == nullptr)
        return;
    {
        MutexAutoLock lock(g_DecoderBufferMutex);
        if (address == g_HeldDecoderBuffer)
        {
            g_HeldDecoderBufferInUse = false;
            return;
        }
    }
    FreeMemory(address, kMemFile);
}

// Allocation and release must both go through this pair, since DecoderFree has to recognise the
// held buffer.
ISzAlloc g_DecoderAllocator = {&DecoderAlloc, &DecoderFree};

void FreeHeldDecoderBuffer(void*)
{
    MutexAutoLock lock(g_DecoderBufferMutex);
    // A buffer still in use is left alone, because a decoder is working in it.
    if (g_HeldDecoderBuffer != nullptr && !g_HeldDecoderBufferInUse)
    {
        FreeMemory(g_HeldDecoderBuffer, kMemFile);
        g_HeldDecoderBuffer = nullptr;
    }
}

const int g_DecoderBufferCallbacks = RegisterStartupCallbacks(nullptr, &FreeHeldDecoderBuffer, 0);

bool PathExistsAsFileOrFolder(const std::string& path)
{
    FileSystemEntry entry(path);
    return entry.Exists();
}

} // namespace

void SetWebStreamMemoryUnpackLimit(uint64_t bytes)
{
    // Zero restores the default limit.
    g_MemoryUnpackLimit = bytes != 0 ? bytes : kWebStreamMemoryUnpackLimit;
}

uint64_t GetWebStreamMemoryUnpackLimit()
{
    return g_MemoryUnpackLimit;
}

// ---------------------------------------------------------------------------
// FileStream

FileStream::FileStream() = default;

FileStream::~FileStream()
{
    // After a successful move into the cache m_OutputFolder is empty, so the cached files stay;
    // files unpacked into memory disappear with the stream.
    RemoveOutput();
}

void FileStream::AddFile(const std::string& name, uint32_t start, uint32_t end)
{
    // The end comes before the start in this initialiser. The path stays empty until the last byte
    // of the file is written, and the other methods read an empty path as "not finished".
    m_Entries.push_back(FileStreamEntry{name, std::string(), end, start});
}

// Reads a big-endian count, then for each file a name ending in NUL, an offset and a size, with
// offsets counted from the start of the payload. It begins from scratch on each call, so the
// caller passes all bytes collected so far. Incomplete means that more bytes may help, invalid
// that they cannot.
FileStream::DirectoryResult FileStream::ReadDirectory(const uint8_t* begin, const uint8_t* end)
{
    MutexAutoLock lock(m_EntriesMutex);
    m_Entries.clear();
    const uint8_t* cursor = begin;
    uint32_t count = 0;
    DirectoryResult result = kDirectoryIncomplete;
    if (ReadBigEndianUInt32(cursor, end, count))
    {
        // Each entry takes at least 9 bytes: a count that cannot fit the
        // payload means the payload ends inside its directory, so nothing
        // more is collected.
        if (4 + uint64_t(count) * 9 > m_PayloadLimit)
            m_DirectoryCannotComplete = true;
        else
        {
            result = kDirectoryComplete;
            for (uint32_t i = 0; i < count; ++i)
            {
                std::string name;
                uint32_t offset = 0;
                uint32_t size = 0;
                if (!ReadNulTerminatedString(cursor, end, &name) || !ReadBigEndianUInt32(cursor, end, offset) ||
                    !ReadBigEndianUInt32(cursor, end, size))
                {
                    result = kDirectoryIncomplete;
                    break;
                }
                // Added in 64 bits: offset 0xFFFFFFF0 with size 0x20 gives 0x100000010, which is
                // refused below, where 32 bits would wrap to 0x10.
                const uint64_t stop = uint64_t(offset) + size;
                const uint32_t previousEnd = m_Entries.empty() ? 0 : m_Entries.back().end;
                std::string canonical = CanonicalizePath(name, true);
                // The writing walk needs the files after the directory, in
                // the order of their bytes, without overlaps, inside the
                // payload; an empty name would write the folder itself.
                if (stop > UINT32_MAX || stop > m_PayloadLimit || offset < previousEnd || canonical.empty())
                {
                    result = kDirectoryInvalid;
                    break;
                }
                AddFile(canonical, offset, uint32_t(stop));
            }
            // One file named "a" makes a directory of 4 + 2 + 4 + 4 = 14 bytes, so its data may
            // not start before offset 14.
            const uint64_t directoryEnd = uint64_t(cursor - begin);
            if (result == kDirectoryComplete && !m_Entries.empty() && m_Entries.front().start < directoryEnd)
                result = kDirectoryInvalid;
        }
    }
    if (result != kDirectoryComplete)
    {
        // The error is set for an incomplete directory too; HandlePayload takes it back when it
        // only has to wait for more bytes.
        m_Entries.clear();
        m_Error = "Invalid Orvex Web File (Can't read Directory).";
    }
    return result;
}

// Called once the output is prepared, so the sum covers the bytes written to files and not the
// directory or gaps between files.
void FileStream::BeginCRC()
{
    m_CRC = CRC32Begin();
    m_CRCStarted = true;
}

void FileStream::UpdateCRC(const uint8_t* bytes, size_t length)
{
    // Only the check reads the running value, and only when a CRC is expected.
    if (m_ExpectedCRC != 0)
        m_CRC = CRC32Update(m_CRC, bytes, length);
}

bool FileStream::CheckCRC()
{
    // An expected value of 0 means that no check was asked for.
    if (m_ExpectedCRC == 0)
        return true;
    const uint32_t calculated = CRC32Finish(m_CRC);
    if (calculated == m_ExpectedCRC)
        return true;
    m_Error = Formatted("CRC Mismatch. Provided %x, calculated %x from downloaded data. Will not load AssetBundle",
                        m_ExpectedCRC, calculated);
    return false;
}

// position is the offset of bytes[0] within the payload, and pieces must come in order. Until the
// directory is complete the bytes are collected and parsed again with each piece; from then on
// they go straight to the files.
void FileStream::HandlePayload(const uint8_t* bytes, size_t length, uint64_t position)
{
    if (!m_DirectoryRead)
    {
        if (m_DirectoryCannotComplete)
            return;
        // The directory lies within the payload and below the limit.
        const uint64_t room = m_PayloadLimit > m_DirectoryBuffer.size() ? m_PayloadLimit - m_DirectoryBuffer.size() : 0;
        m_DirectoryBuffer.insert(m_DirectoryBuffer.end(), bytes, bytes + std::min<uint64_t>(length, room));
        if (m_DirectoryBuffer.size() > kWebStreamDirectoryLimit)
        {
            // Swapping with an empty vector gives the memory back, which clear alone would not do.
            std::vector<uint8_t>().swap(m_DirectoryBuffer);
            m_Error = "Invalid Orvex Web File (Can't read Directory).";
            return;
        }
        // Remembered so that waiting for more bytes clears only the error ReadDirectory has just
        // set, not one from before.
        const bool hadError = HasError();
        const DirectoryResult result =
            ReadDirectory(m_DirectoryBuffer.data(), m_DirectoryBuffer.data() + m_DirectoryBuffer.size());
        if (result == kDirectoryIncomplete)
        {
            if (!hadError)
                m_Error.clear();
            return;
        }
        if (result == kDirectoryInvalid)
            return;
        // Set before Prepare: callers stop on an error only once the directory is read, so a
        // failure to prepare ends the writing.
        m_DirectoryRead = true;
        std::vector<uint8_t>().swap(m_DirectoryBuffer);
        if (!Prepare())
            return;
        SetFileFlags(m_OutputFolder.c_str(), 3, 3);
        // CleanTempFolder looks for a file of this name when it decides whether a folder under
        // "Temp" may go.
        m_Lock.Open(AppendPathName(m_OutputFolder, "__lock").c_str(), kFileWrite);
        BeginCRC();
    }
    // Passing only the current piece loses nothing: all earlier pieces ended inside the directory,
    // and no file may start before its end.
    WriteToEntries(bytes, length, position);
}

// Needs a real overlap, otherwise the subtractions would wrap. For an entry from 100 to 200, a
// piece of 100 bytes at 150 writes its first 50 bytes at file offset 50; a piece of 100 bytes at
// 50 writes its last 50 at offset 0.
bool FileStream::WriteOverlap(FileStreamEntry& entry, const uint8_t* bytes, size_t length, uint64_t position)
{
    const uint64_t fileOffset = position > entry.start ? position - entry.start : 0;
    const uint64_t byteOffset = entry.start > position ? entry.start - position : 0;
    const uint64_t count = std::min<uint64_t>(length - byteOffset, uint64_t(entry.end - entry.start) - fileOffset);
    if (!m_Output.WriteAt(fileOffset, bytes + byteOffset, count))
    {
        m_Error = "Couldn't write to the cache file!";
        return false;
    }
    m_BytesWritten += count;
    UpdateCRC(bytes + byteOffset, size_t(count));
    // The last byte is in, so the output becomes free for the next file. The path is set only now
    // and under the mutex, so a reader of the entries that takes the mutex sees it only for
    // complete files.
    if (fileOffset + count == uint64_t(entry.end) - entry.start)
    {
        m_Output.Close();
        m_OpenEntry = -1;
        MutexAutoLock lock(m_EntriesMutex);
        entry.path = AppendPathName(m_OutputFolder, entry.name);
    }
    return true;
}

// Only one output file is open at a time, and it may stay open from one piece to the next. If a
// piece ends one file and starts another, the first is closed by WriteOverlap and the second
// opened in the same pass.
bool FileStream::WriteToEntries(const uint8_t* bytes, size_t length, uint64_t position)
{
    if (length == 0)
        return true;
    const uint64_t stop = position + length;
    for (;;)
    {
        bool skipped = false;
        bool progressed = false;
        for (size_t i = 0; i < m_Entries.size(); ++i)
        {
            FileStreamEntry& entry = m_Entries[i];
            // Passes over files outside this piece and files already finished.
            if (!(entry.start < stop && entry.end > position) || !entry.path.empty())
                continue;
            if (m_OpenEntry == int(i))
            {
                if (!WriteOverlap(entry, bytes, length, position))
                    return false;
                progressed = true;
            }
            else if (m_OpenEntry < 0)
            {
                const std::string path = AppendPathName(m_OutputFolder, entry.name);
                FileSystem& fileSystem = GetFileSystem();
                // Names may contain folders, which must exist before the file can be opened.
                fileSystem.CreateDirectoryRecursive(DeleteLastPathNameComponent(path).c_str());
                // For kinds that write into memory the file gets its full size at once, before the
                // first bytes are written.
                if (!CreateMemoryFile(path, entry.end - entry.start))
                    return false;
                if (!m_Output.Open(path.c_str(), kFileWrite))
                {
                    m_Error = "Couldn't open the cache file!";
                    return false;
                }
                m_OpenEntry = int(i);
                progressed = true;
                if (!WriteOverlap(entry, bytes, length, position))
                    return false;
            }
            else
                skipped = true;
        }
        // Ordered ranges never skip twice without progress; stop rather than
        // spin if they somehow do.
        if (!skipped || !progressed)
            return true;
    }
}

void FileStream::CloseOutput()
{
    if (m_OpenEntry >= 0)
        m_Output.Close();
    m_Lock.Close();
}

void FileStream::RemoveOutput()
{
    // Saved because the member is reset below, while the name of the half-written file is still
    // needed for deleting it.
    const int openEntry = m_OpenEntry;
    CloseOutput();
    m_OpenEntry = -1;
    // An empty folder name means that nothing was prepared, or that the cache has taken the folder
    // over.
    if (m_OutputFolder.empty() || !PathExistsAsFileOrFolder(m_OutputFolder))
        return;
    FileSystem* fileSystem = GetFileSystemPointer();
    if (fileSystem == nullptr)
        return;
    fileSystem->DeletePath(AppendPathName(m_OutputFolder, "__lock").c_str(), false);
    if (openEntry >= 0 && size_t(openEntry) < m_Entries.size())
        fileSystem->DeletePath(AppendPathName(m_OutputFolder, m_Entries[openEntry].name).c_str(), false);
    for (const FileStreamEntry& entry : m_Entries)
    {
        if (!entry.path.empty())
            fileSystem->DeletePath(entry.path.c_str(), false);
    }
    // The folder was made for this unpacker alone (sub-folders of the names
    // included); links in it are removed, not followed.
    fileSystem->DeletePath(m_OutputFolder.c_str(), true);
}

// ---------------------------------------------------------------------------
// Compressed kinds

CompressedFileStream::CompressedFileStream() : m_Decoder(ORVEX_NEW(kMemFile, LzmaDecoderState))
{
    (void)g_DecoderBufferCallbacks;
    // Puts the decoder into an empty state, so that ReleaseDecoder may run even if no header was
    // ever decoded.
    LzmaDec_Construct(&m_Decoder->decoder);
}

CompressedFileStream::~CompressedFileStream()
{
    ReleaseDecoder();
    ORVEX_DELETE(kMemFile, m_Decoder);
}

// May be called repeatedly: the library clears its pointers when freeing, and the output buffer is
// set to null here. The destructor calls it before deleting the state, whose buffers would
// otherwise be lost.
void CompressedFileStream::ReleaseDecoder()
{
    if (m_Decoder != nullptr)
        LzmaDec_Free(&m_Decoder->decoder, &g_DecoderAllocator);
    if (m_OutputBuffer != nullptr)
        FreeMemory(m_OutputBuffer, kMemFile);
    m_OutputBuffer = nullptr;
    m_DecoderReady = false;
}

void CompressedFileStream::Abort()
{
    // The flag makes FeedData return at once. Without it the next piece would be taken for a new
    // header, since releasing the decoder also resets m_DecoderReady.
    m_Aborted = true;
    ReleaseDecoder();
}

// The first call must bring the whole LZMA header in one piece, as header bytes are not collected
// across calls. Later calls continue with the same decoder, and each runs until it yields no more
// output.
void CompressedFileStream::FeedData(const uint8_t* bytes, size_t length)
{
    if (m_Aborted || HasError() || m_Decoder == nullptr)
        return;
    if (!m_DecoderReady)
    {
        if (length < kLzmaHeaderSize)
        {
            m_Error = Formatted("Invalid Orvex Web File (LZMA header to short, got %d, needed %d).", int(length),
                                int(kLzmaHeaderSize));
            return;
        }
        // Little-endian size after the five property bytes: 00 00 10 00 means 1048576.
        const uint32_t declared =
            uint32_t(bytes[5]) | (uint32_t(bytes[6]) << 8) | (uint32_t(bytes[7]) << 16) | (uint32_t(bytes[8]) << 24);
        // Checked before the decoder or any output is allocated, so an excessive size costs no
        // memory.
        if (IntoMemory() && declared > GetWebStreamMemoryUnpackLimit())
        {
            m_Error = Formatted("Invalid Orvex Web File (unpacked size %u is above the memory limit of %llu).",
                                declared, static_cast<unsigned long long>(GetWebStreamMemoryUnpackLimit()));
            return;
        }
        // A dictionary larger than the output is never reached; past the
        // limit the archive is refused like other properties the decoder cannot use.
        CLzmaProps props;
        SRes result = LzmaProps_Decode(&props, bytes, LZMA_PROPS_SIZE);
        uint8_t capped[LZMA_PROPS_SIZE];
        std::memcpy(capped, bytes, sizeof(capped));
        if (result == SZ_OK)
        {
            // A 64 MiB dictionary for 1 MiB of output shrinks to 1 MiB, and for 100 bytes of
            // output to 4096.
            const uint32_t dictionary = std::min<uint32_t>(props.dicSize, std::max<uint32_t>(declared, 4096));
            if (dictionary > kLzmaDictionaryLimit)
                result = SZ_ERROR_UNSUPPORTED;
            // Writes the reduced size back in the little-endian form of the properties, because
            // the library takes the size from these bytes.
            for (int i = 0; i < 4; ++i)
                capped[1 + i] = uint8_t(dictionary >> (8 * i));
        }
        if (result == SZ_OK)
            result = LzmaDec_Allocate(&m_Decoder->decoder, capped, LZMA_PROPS_SIZE, &g_DecoderAllocator);
        if (result != SZ_OK)
        {
            m_Error = Formatted("Invalid Orvex Web File (Couldn't Decode LZMA Header, Error %d, props: "
                                "%02x%02x%02x%02x%02x)",
                                int(result), bytes[0], bytes[1], bytes[2], bytes[3], bytes[4]);
            return;
        }
        LzmaDec_Init(&m_Decoder->decoder);
        m_ExpectedSize = declared; // the high 32 bits of the size are not used
        m_OutputBuffer = static_cast<uint8_t*>(
            AllocateMemory(kOutputBufferSize, 16, kMemFile, kAllocateOptionReturnNullIfOutOfMemory));
        if (m_OutputBuffer == nullptr)
            return;
        bytes += kLzmaHeaderSize;
        length -= kLzmaHeaderSize;
        // From here on the directory is checked against the size in the header.
        m_PayloadLimit = m_ExpectedSize;
        m_DecoderReady = true;
    }
    for (;;)
    {
        // Goes in as the space available and comes back as the number of bytes produced; consumed
        // below works the same way for the input.
        SizeT room = kOutputBufferSize;
        ELzmaFinishMode finish = LZMA_FINISH_ANY;
        // Near the end only the missing bytes are requested, so the decoder cannot produce more
        // than the declared size, and it is told that the data should end there.
        if (m_ExpectedSize < m_Decoded + kOutputBufferSize)
        {
            room = SizeT(m_ExpectedSize - m_Decoded);
            finish = LZMA_FINISH_END;
        }
        SizeT consumed = length;
        ELzmaStatus status;
        const SRes result =
            LzmaDec_DecodeToBuf(&m_Decoder->decoder, m_OutputBuffer, &room, bytes, &consumed, finish, &status);
        if (result != SZ_OK)
        {
            m_Error = "Invalid Orvex Web File (Decompression Failure).";
            return;
        }
        // No output means that the decoder needs more input or that the declared size has been
        // reached.
        if (room == 0)
            return;
        // Must run before m_Decoded grows, as WriteDecoded uses it as the position of these bytes.
        WriteDecoded(m_OutputBuffer, room);
        m_Decoded += room;
        bytes += consumed;
        length -= consumed;
        if (HasError() && m_DirectoryRead)
            return;
    }
}

void CompressedFileStream::Finish()
{
    if (m_Aborted || HasError())
        return;
    // The check precedes Finalize, so data with a wrong CRC does not get into the cache.
    if (!CheckCRC())
        return;
    if (Finalize())
        ReleaseDecoder();
}

void CompressedFileStreamMemory::WriteDecoded(const uint8_t* bytes, size_t length)
{
    // Once the directory is read an error is final; before that, pieces still go to HandlePayload.
    if (HasError() && m_DirectoryRead)
        return;
    if (m_Decoded + length > m_ExpectedSize)
        length = size_t(m_ExpectedSize - m_Decoded);
    HandlePayload(bytes, length, m_Decoded);
}

bool CompressedFileStreamMemory::Prepare()
{
    // While the memory handler is out of the list "mem:/" is a relative local
    // path: it must serve the folder before any name is tried.
    GetFileSystem().MountMemoryFileSystem();
    m_OutputFolder = GetUniqueCacheFolder(*this, "mem:/");
    if (m_OutputFolder.empty())
    {
        m_Error = "Couldn't create cache directory!";
        return false;
    }
    return true;
}

// ---------------------------------------------------------------------------
// Stored kinds

UncompressedFileStream::UncompressedFileStream(uint64_t expectedSize) : m_ExpectedSize(expectedSize)
{
    // Stored data has no size header, so the limit for the directory is the size given by the
    // caller.
    m_PayloadLimit = expectedSize;
    m_DirectoryBuffer.reserve(1024);
}

UncompressedFileStream::~UncompressedFileStream()
{
    if (m_Staging != nullptr)
        FreeMemory(m_Staging, kMemFile);
}

// Passes the data on in pieces of at most the staging size, copying each first. The memory limit
// is tested on each call before the staging buffer is allocated, and an error set earlier is not
// overwritten.
void UncompressedFileStream::FeedData(const uint8_t* bytes, size_t length)
{
    if (m_Aborted)
        return;
    if (IntoMemory() && m_ExpectedSize > GetWebStreamMemoryUnpackLimit())
    {
        if (!HasError())
            m_Error = Formatted("Invalid Orvex Web File (unpacked size %llu is above the memory limit of %llu).",
                                static_cast<unsigned long long>(m_ExpectedSize),
                                static_cast<unsigned long long>(GetWebStreamMemoryUnpackLimit()));
        return;
    }
    if (m_Staging == nullptr)
    {
        m_Staging = static_cast<uint8_t*>(
            AllocateMemory(kStagingBufferSize, 16, kMemFile, kAllocateOptionReturnNullIfOutOfMemory));
        if (m_Staging == nullptr)
            return;
    }
    if (m_Processed > m_ExpectedSize)
    {
        char message[128];
        std::snprintf(message, sizeof(message), "Processing more than expected, %d < %d", int(m_ExpectedSize),
                      int(m_Processed));
        LogMessage(message, 0, "", 0, kLogModeNone);
        return;
    }
    while (length > 0)
    {
        const size_t piece = std::min(length, kStagingBufferSize);
        std::memcpy(m_Staging, bytes, piece);
        Write(m_Staging, piece);
        // Advanced only after Write, which uses it as the position of the piece.
        m_Processed += piece;
        bytes += piece;
        length -= piece;
    }
}

void UncompressedFileStream::Write(const uint8_t* bytes, size_t length)
{
    if (HasError() && m_DirectoryRead)
        return;
    HandlePayload(bytes, length, m_Processed);
}

void UncompressedFileStream::Finish()
{
    if (m_Aborted || HasError())
        return;
    if (!CheckCRC())
        return;
    Finalize();
}

bool UncompressedFileStream::Prepare()
{
    // Kept for CreateMemoryFile, which creates the files directly in this file system.
    m_Memory = GetFileSystem().MountMemoryFileSystem();
    m_OutputFolder = GetUniqueCacheFolder(*this, "mem:/");
    if (m_OutputFolder.empty())
    {
        m_Error = "Couldn't create cache directory!";
        return false;
    }
    return true;
}

bool UncompressedFileStream::CreateMemoryFile(const std::string& path, uint32_t size)
{
    // Without data the call only sets the size; the bytes follow through m_Output as they arrive.
    if (m_Memory == nullptr || !m_Memory->CreateFileWithData(path.c_str(), nullptr, size, false))
    {
        m_Error = "Couldn't create cache file in memory!";
        return false;
    }
    return true;
}

// ---------------------------------------------------------------------------
// Output folders

std::string GetUniqueCacheFolder(FileStream& unpacker, const std::string& base)
{
    FileSystem& fileSystem = GetFileSystem();
    std::string first;
    {
        // The entries are shared with other threads, so the first name is copied out under their
        // mutex.
        MutexAutoLock lock(unpacker.GetEntriesMutex());
        if (!unpacker.GetEntries().empty())
            first = GetLastPathNameComponent(unpacker.GetEntries().front().name);
    }
    // A first file whose name contains one of these marks lends it to the folder: "CAB-12" under
    // "mem:/" gives "mem:/CAB-12". If that path is taken, the numbered names below are used
    // instead.
    if (first.find("CAB-") != std::string::npos || first.find("BuildPlayer-") != std::string::npos ||
        first.find("CustomAssetBundle-") != std::string::npos)
    {
        const std::string candidate = base + first;
        if (!PathExistsAsFileOrFolder(candidate))
        {
            fileSystem.CreateDirectoryRecursive(candidate.c_str());
            return candidate;
        }
    }
    // Takes the lowest free number: with 1 and 2 present the folder ends in 3. When all are taken
    // the result is empty, which the callers that unpack into memory report as an error.
    for (int i = 1; i <= 9999; ++i)
    {
        const std::string candidate = AppendPathName(base, "OrvexWebStream-") + std::to_string(i);
        if (!PathExistsAsFileOrFolder(candidate))
        {
            fileSystem.CreateDirectoryRecursive(candidate.c_str());
            return candidate;
        }
    }
    return std::string();
}

// ---------------------------------------------------------------------------
// Disk-cache kinds

bool PrepareDiskCacheOutput(FileStream& unpacker, const std::string& sourceName, const Hash128& version,
                            uint64_t expectedSize, std::string& outputFolder, std::string& finalPath)
{
    DownloadCache& cache = GetCachingManager().GetCurrentCache();
    finalPath = cache.GetCachePath(cache.GetCachedFolderName(sourceName, version), false);
    if (finalPath.empty())
    {
        unpacker.SetError("Couldn't create cache directory!");
        return false;
    }
    // An older copy is removed now because the final rename cannot replace a folder that has
    // content.
    if (PathExistsAsFileOrFolder(finalPath) && !DeleteFolderTree(finalPath))
    {
        unpacker.SetError("Couldn't remove existing cached file.");
        return false;
    }
    outputFolder = cache.GetTempFolder();
    // Old entries are deleted only if the new one would exceed the maximum: with 90 of 100 bytes
    // used, 10 more fit and 11 call FreeSpace.
    if (cache.GetUsedBytes() + int64_t(expectedSize) > cache.GetMaximumBytes() && !cache.FreeSpace(expectedSize))
    {
        // Cleared on failure so that RemoveOutput finds no folder to delete.
        outputFolder.clear();
        unpacker.SetError("Not enough space in cache to write file.");
        return false;
    }
    // Creates the parent first, then the folder itself as a separate step whose failure can be
    // reported.
    GetFileSystem().CreateDirectoryRecursive(DeleteLastPathNameComponent(outputFolder).c_str());
    if (outputFolder.empty() || !CreateDirectoryAtPath(outputFolder.c_str()))
    {
        outputFolder.clear();
        unpacker.SetError("Couldn't create cache directory!");
        return false;
    }
    return true;
}

namespace
{
bool FinalizeDiskCacheOutput(FileStream& unpacker, std::vector<FileStreamEntry>& entries, File& lockFile,
                             const std::string& sourceName, std::string& outputFolder, const std::string& finalPath,
                             uint64_t bytesWritten)
{
    DownloadCache& cache = GetCachingManager().GetCurrentCache();
    // Makes the cache's own folder if needed, because rename requires the parent of its target to
    // exist.
    cache.GetCachePath(std::string(), true);
    std::vector<std::string> names;
    for (const FileStreamEntry& entry : entries)
        names.push_back(entry.name);
    const uint64_t infoBytes = cache.WriteInfoFile(outputFolder, names);
    // On this and the next failure outputFolder keeps its value, so the temporary folder is
    // removed with the stream.
    if (infoBytes == 0)
    {
        unpacker.SetError("Couldn't write cache header file.");
        return false;
    }
    // The information file counts towards the entry's size, as it does when DirectorySize measures
    // the folder.
    bytesWritten += infoBytes;
    // The lock file is closed and deleted before the move, so that it does not become part of the
    // cached entry.
    lockFile.Close();
    GetFileSystem().DeletePath(AppendPathName(outputFolder, "__lock").c_str(), false);
    if (!cache.MoveIntoPlace(outputFolder, finalPath))
    {
        unpacker.SetError("Couldn't move cache data into place.");
        return false;
    }
    outputFolder.clear(); // the cache owns it now
    {
        MutexAutoLock lock(unpacker.GetEntriesMutex());
        for (FileStreamEntry& entry : entries)
        {
            // Files that were finished now live under the final path; the others keep their empty
            // path as the mark of being unfinished.
            if (!entry.path.empty())
                entry.path = AppendPathName(finalPath, entry.name);
            SetExcludedFromBackup(AppendPathName(finalPath, entry.name).c_str(), true);
        }
    }
    // The query of a download address may carry credentials.
    const std::string shown = sourceName.substr(0, sourceName.find('?'));
    PrintConsole("%s cached to %s\n", shown.c_str(), finalPath.c_str());
    // Indexed only after the move succeeded, so the list gets no entry for a folder that was not
    // put in place.
    cache.AddCachedFolder(finalPath, bytesWritten);
    return true;
}
} // namespace

CompressedFileStreamDiskCache::CompressedFileStreamDiskCache(const std::string& sourceName, const Hash128& version)
    : m_SourceName(sourceName), m_Version(version)
{
}

bool CompressedFileStreamDiskCache::Prepare()
{
    // The expected size is the one from the LZMA header, which FeedData has stored before any
    // payload arrives here.
    return PrepareDiskCacheOutput(*this, m_SourceName, m_Version, m_ExpectedSize, m_OutputFolder, m_FinalPath);
}

bool CompressedFileStreamDiskCache::Finalize()
{
    // Reached from Finish after the CRC check; on success the base class decoder is released as
    // well.
    return FinalizeDiskCacheOutput(*this, m_Entries, m_Lock, m_SourceName, m_OutputFolder, m_FinalPath, m_BytesWritten);
}

UncompressedFileStreamDiskCache::UncompressedFileStreamDiskCache(uint64_t expectedSize, const std::string& sourceName,
                                                                 const Hash128& version)
    : UncompressedFileStream(expectedSize), m_SourceName(sourceName), m_Version(version)
{
}

bool UncompressedFileStreamDiskCache::Prepare()
{
    // Replaces the memory folder of the base class by one in the cache's "Temp", so m_Memory is
    // not set for this kind.
    return PrepareDiskCacheOutput(*this, m_SourceName, m_Version, m_ExpectedSize, m_OutputFolder, m_FinalPath);
}

bool UncompressedFileStreamDiskCache::Finalize()
{
    return FinalizeDiskCacheOutput(*this, m_Entries, m_Lock, m_SourceName, m_OutputFolder, m_FinalPath, m_BytesWritten);
}
