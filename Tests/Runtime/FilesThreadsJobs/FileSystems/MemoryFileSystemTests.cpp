/*
 * Tests in-memory files at three levels: the two byte stores, the MemoryFile cursor that reads and
 * writes through them, and the file system that finds files by path. The store tests build their
 * objects directly and end with Release, while the path tests use a fixture that mounts the file
 * system and fills it under "mem:/". Handler calls work on a FileSystemEntry, which has to be
 * opened before reads, writes and seeks and closed afterwards. An entry open for writing blocks
 * further opens of that file, so the order of Open and Close calls matters throughout.
 */
#include "Runtime/FilesThreadsJobs/FileSystems/AssetBundleFileSystem.h"
#include "Runtime/FilesThreadsJobs/FileSystems/FileAccessor.h"
#include "Runtime/FilesThreadsJobs/FileSystems/FileSystemEntry.h"
#include "Runtime/FilesThreadsJobs/FileSystems/MemoryFile.h"
#include "Runtime/FilesThreadsJobs/FileSystems/MemoryFileData.h"
#include "Runtime/FilesThreadsJobs/FileSystems/MemoryFileSystem.h"
#include "Tests/Runtime/FilesThreadsJobs/FileSystems/FileSystemTestSupport.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <vector>

namespace
{
// Mounts the memory file system before each test and offers short helpers that report failure
// through their result, so a test can assert on its own preparations.
class MemoryFiles : public FileSystemTest
{
protected:
    void SetUp() override
    {
        // The base set-up has to run first, because the next line already asks GetFileSystem() for
        // the mount.
        FileSystemTest::SetUp();
        m_Memory = GetFileSystem().MountMemoryFileSystem();
    }

    // Goes through FileAccessor and not through m_Memory, so the "mem:" prefix has to lead to the
    // mounted handler. The chain stops at the first failing step. kFileWrite creates a missing
    // file and empties an existing one, so calling this twice on a path replaces the content.
    bool MakeFile(const char* path, const std::string& text = "x")
    {
        FileAccessor accessor;
        uint64_t written = 0;
        return accessor.Open(path, kFileWrite) && accessor.Write(text.size(), text.data(), &written) &&
               accessor.Close();
    }

    // Returns false when the folder already exists, which the recursive delete test relies on.
    bool MakeFolder(const char* path)
    {
        FileSystemEntry entry(path);
        return m_Memory->CreateDirectory(entry);
    }

    // Flattens a listing into strings that can be compared in one go: folders get a trailing "/",
    // files stay bare. The order is left as Enumerate gave it, so the expectations built on this
    // also fix the sort order. The paths are copied into strings because the entry list ends with
    // this call.
    std::vector<std::string> List(const char* path, bool recursive, uint32_t filter = 0, bool* answer = nullptr)
    {
        FileEntryList list(kMemDynamicArray);
        FileSystemEntry entry(path);
        const bool listed = m_Memory->Enumerate(entry, list, recursive, nullptr, filter);
        // The result is optional, since an empty listing alone does not tell an empty folder from
        // a missing one.
        if (answer != nullptr)
            *answer = listed;
        std::vector<std::string> paths;
        for (const FileEnumerationEntry& item : list)
            paths.push_back(std::string(item.path) + (item.isFolder ? "/" : ""));
        return paths;
    }

    // Null until SetUp has run. The fixture keeps the pointer for calls on the handler itself and
    // does not delete it.
    MemoryFileSystem* m_Memory = nullptr;
};
} // namespace

// Blocks are allocated where bytes land, not from the start up to there. Byte 20000 falls in block
// 2 for block sizes from 6667 to 10000, and blocks 0 and 1 stay unallocated yet read as zeros.
TEST(MemoryFileData, OneByteFarOutAllocatesOnlyItsBlockAndReadsZerosBeforeIt)
{
    MultiBlocksMemoryFileData* data = ORVEX_NEW(kMemFile, MultiBlocksMemoryFileData, kMemFile);
    const char byte = 7;
    EXPECT_EQ(data->Write(20000, 1, &byte), 1u);
    EXPECT_EQ(data->GetLength(), 20001u);
    EXPECT_EQ(data->GetAllocatedBlockCount(), 1u);
    EXPECT_TRUE(data->IsBlockAllocated(2));
    // Filled with ones so that the zeros counted below must have been written by Read: a gap that
    // Read merely skipped would leave ones behind.
    std::vector<char> back(20001, 1);
    EXPECT_EQ(data->Read(0, back.size(), back.data()), 20001u);
    EXPECT_EQ(std::count(back.begin(), back.end() - 1, 0), 20000);
    EXPECT_EQ(back.back(), 7);

    // Locking hands out one contiguous copy.
    void* locked = nullptr;
    EXPECT_TRUE(data->Lock(&locked));
    ASSERT_NE(locked, nullptr);
    // Offset 20000 is reached by plain pointer arithmetic although blocks 0 and 1 were never
    // allocated, so Lock has to fill the gap too.
    EXPECT_EQ(static_cast<char*>(locked)[20000], 7);
    data->Unlock(locked);
    data->Release();
}

TEST(MemoryFileData, ShorteningKeepsTheBlocksBelowTheNewLengthAndForgetsTheRest)
{
    MultiBlocksMemoryFileData* data = ORVEX_NEW(kMemFile, MultiBlocksMemoryFileData, kMemFile);
    std::vector<char> bytes(20000);
    // The values run from 1 to 251 and are never 0, so stored bytes cannot be mistaken for cleared
    // ones. The period of 251 also differs from the usual power-of-two sizes, so swapped blocks
    // would show up in the comparison.
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = char(i % 251 + 1);
    ASSERT_EQ(data->Write(0, bytes.size(), bytes.data()), 20000u);
    data->SetLength(10000);
    // Length 10000 ends inside the second block, which therefore stays allocated as a whole while
    // the blocks after it go.
    EXPECT_EQ(data->GetAllocatedBlockCount(), 2u);
    std::vector<char> back(20000, 0);
    // The request is for 20000 bytes, and the answer is cut to the 10000 that remain.
    EXPECT_EQ(data->Read(0, back.size(), back.data()), 10000u);
    EXPECT_TRUE(std::equal(back.begin(), back.begin() + 10000, bytes.begin()));

    // Growing again shows zeros where the cut bytes were.
    data->SetLength(16000);
    // The range starts in the second block, which survived the cut, so its old bytes past 10000
    // must have been cleared and not just hidden by the length. The buffer still holds nonzero
    // data from the read above, so the zeros come from this call.
    EXPECT_EQ(data->Read(10000, 6000, back.data()), 6000u);
    EXPECT_EQ(std::count(back.begin(), back.begin() + 6000, 0), 6000);

    // A length set without writing still locks to readable memory.
    MultiBlocksMemoryFileData* sized = ORVEX_NEW(kMemFile, MultiBlocksMemoryFileData, kMemFile);
    sized->SetLength(100);
    void* locked = nullptr;
    sized->Lock(&locked);
    ASSERT_NE(locked, nullptr);
    EXPECT_EQ(static_cast<char*>(locked)[99], 0);
    sized->Unlock(locked);
    sized->Release();
    data->Release();
}

TEST(MemoryFileData, SingleBlockOverCallerBytesNeverFreesThemAndCutsWrites)
{
    char storage[8] = {'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h'};
    // The last argument, false, says that the store does not own the bytes, so it works on the
    // array in place until it has to grow.
    SingleBlockMemoryFileData* view =
        ORVEX_NEW(kMemFile, SingleBlockMemoryFileData, kMemFile, storage, sizeof(storage), false);
    // Six bytes lie before the offset and two remain, so "WXYZ" is cut to "WX" and the count says
    // 2. A write that starts at the end, as on the next line, stores nothing. Writes never enlarge
    // a store over borrowed bytes; SetLength does.
    EXPECT_EQ(view->Write(6, 4, "WXYZ"), 2u);
    EXPECT_EQ(view->Write(8, 1, "!"), 0u);
    EXPECT_EQ(std::string(storage, 8), "abcdefWX");
    EXPECT_FALSE(view->OwnsStorage());
    // Growing the length moves it into storage of its own.
    view->SetLength(12);
    EXPECT_TRUE(view->OwnsStorage());
    char back[12];
    EXPECT_EQ(view->Read(0, 12, back), 12u);
    EXPECT_EQ(std::string(back, 8), "abcdefWX");
    // The four bytes gained by growing from 8 to 12 must be zero, not whatever the new allocation
    // held.
    EXPECT_EQ(std::string(back + 8, 4), std::string(4, '\0'));
    view->Release();
    // The array lives on the stack, so freeing it would be an error. Reading it after Release
    // shows that its content is untouched as well.
    EXPECT_EQ(std::string(storage, 8), "abcdefWX");

    // Here the number is room to start with, not a length: the store begins empty. Writing 2 bytes
    // at offset 6 goes past those 4 bytes, so an owning store grows to 8 and fills the gap 0 to 5
    // with zeros.
    SingleBlockMemoryFileData* owned = ORVEX_NEW(kMemFile, SingleBlockMemoryFileData, kMemFile, 4);
    EXPECT_EQ(owned->GetLength(), 0u);
    EXPECT_EQ(owned->Write(6, 2, "yz"), 2u);
    EXPECT_EQ(owned->GetLength(), 8u);
    EXPECT_EQ(owned->Read(0, 8, back), 8u);
    EXPECT_EQ(std::string(back, 8), std::string(6, '\0') + "yz");
    owned->Release();
}

TEST(MemoryFileData, BothStoresIgnoreAnEmptyWriteEvenPastTheEnd)
{
    MultiBlocksMemoryFileData* blocks = ORVEX_NEW(kMemFile, MultiBlocksMemoryFileData, kMemFile);
    SingleBlockMemoryFileData* owned = ORVEX_NEW(kMemFile, SingleBlockMemoryFileData, kMemFile, 16);
    char storage[16] = {};
    SingleBlockMemoryFileData* view =
        ORVEX_NEW(kMemFile, SingleBlockMemoryFileData, kMemFile, storage, sizeof(storage), false);
    view->SetLength(10);
    // The list type is spelled out because the three pointers have different types and meet only
    // in their base class. Each store is released at the end of its own round and must not be used
    // after the loop.
    for (MemoryFileData* data : std::initializer_list<MemoryFileData*>{blocks, owned, view})
    {
        data->SetLength(10);
        // The offsets lie inside the data, at its end, just past it and far beyond it. A store
        // that grew to offset plus size before looking at the size would reach 12 at the third
        // one, or try for a terabyte at the fourth.
        for (uint64_t offset : {uint64_t(5), uint64_t(10), uint64_t(12), uint64_t(1) << 40, UINT64_MAX})
        {
            EXPECT_EQ(data->Write(offset, 0, "x"), 0u) << offset;
            EXPECT_EQ(data->GetLength(), 10u) << offset;
        }
        data->Release();
    }
}

TEST(MemoryFileData, SeeksNearTheLimitsOfSignedOffsetsAreRefused)
{
    // No data is passed in, yet the write below succeeds, so the file provides its own store.
    MemoryFile file(kMemFile, nullptr, kFileReadWrite);
    uint64_t count = 0;
    ASSERT_TRUE(file.Write(100, std::string(100, 'a').data(), &count));
    ASSERT_TRUE(file.Seek(40, kFileSeekBegin));
    struct Case
    {
        int64_t offset;
        int origin;
    };
    // With position 40 and length 100, each row lands below 0, past the end or outside int64_t.
    // From the end the target is length minus offset: INT64_MIN cannot be negated, and INT64_MIN +
    // 1 gives 100 + INT64_MAX. INT64_MAX - 39 is the smallest step from 40 that overflows. The
    // range has to be checked before the arithmetic, because signed overflow is undefined in C++.
    const Case refused[] = {
        {INT64_MIN, kFileSeekEnd},     {INT64_MIN + 1, kFileSeekEnd}, {INT64_MAX, kFileSeekEnd},
        {INT64_MAX, kFileSeekCurrent}, {INT64_MIN, kFileSeekCurrent}, {INT64_MAX - 39, kFileSeekCurrent},
        {INT64_MIN, kFileSeekBegin},   {INT64_MAX, kFileSeekBegin},   {-1, kFileSeekBegin},
    };
    for (const Case& c : refused)
    {
        EXPECT_FALSE(file.Seek(c.offset, c.origin)) << c.offset << " origin " << c.origin;
        // A refused seek leaves the position alone, so every row starts from 40 again.
        EXPECT_EQ(file.GetPosition(), 40) << c.offset << " origin " << c.origin;
    }
    EXPECT_TRUE(file.Seek(-40, kFileSeekCurrent));
    EXPECT_EQ(file.GetPosition(), 0);
    // End-relative offsets are subtracted, so 100 back from length 100 is position 0, the furthest
    // such a seek can go.
    EXPECT_TRUE(file.Seek(100, kFileSeekEnd));
    EXPECT_EQ(file.GetPosition(), 0);

    // A position no signed offset can hold is never taken: the write is
    // refused and a later relative seek cannot wrap back into the file.
    const uint64_t far = (uint64_t(1) << 63) + 50;
    // Even an empty write is refused here, unlike in the byte stores, where it returns 0 at any
    // offset. The next call starts within the signed range, but its end, INT64_MAX + 7, does not.
    EXPECT_FALSE(file.WriteAt(far, 0, "", &count));
    EXPECT_FALSE(file.WriteAt(uint64_t(INT64_MAX) - 1, 8, "abcdefgh", &count));
    EXPECT_EQ(file.GetPosition(), 0);
    EXPECT_GE(file.GetPosition(), 0);
    EXPECT_TRUE(file.Seek(10, kFileSeekCurrent));
    EXPECT_EQ(file.GetPosition(), 10);
    EXPECT_EQ(file.GetLength(), 100u);
}

// Callers add counts up or compare them with what they asked for: a refused
// read or write leaves 0 there, never what the variable held before.
TEST_F(MemoryFiles, EveryRefusedReadOrWriteSetsItsCountToZero)
{
    ASSERT_TRUE(MakeFile("mem:/file", "data"));
    MemoryFile reader(kMemFile, nullptr, kFileRead);
    MemoryFile writer(kMemFile, nullptr, kFileWrite);
    MemoryFile appender(kMemFile, nullptr, kFileAppend);
    MemoryFile closed(kMemFile, nullptr, kFileReadWrite);
    closed.Close();
    // Names a file that exists, so the handler calls below fail because the entry was not opened,
    // not because the file is missing.
    FileSystemEntry unopened("mem:/file");
    FileAccessor notOpen;
    FileSystemEntry archiveEntry("archive:/bundle/file");
    AssetBundleFileSystem& archive = GetAssetBundleFileSystem();
    char buffer[8] = {};
    struct Case
    {
        const char* name;
        // One signature for files, handlers and accessors, so that a single loop can check them
        // all.
        std::function<bool(uint64_t*)> call;
    };
    // The lambdas hold references to the objects above, which must therefore outlive the table. To
    // cover another refusal, add a row; the loop below needs no change.
    const Case cases[] = {
        {"write whose end overflows",
         [&](uint64_t* n) { return writer.WriteAt(uint64_t(INT64_MAX) - 1, 8, "abcdefgh", n); }},
        {"write past the signed range", [&](uint64_t* n) { return writer.WriteAt(uint64_t(1) << 63, 1, "a", n); }},
        {"write in read mode", [&](uint64_t* n) { return reader.Write(1, "a", n); }},
        {"read in write mode", [&](uint64_t* n) { return writer.ReadAt(0, 1, buffer, n); }},
        {"read in append mode", [&](uint64_t* n) { return appender.Read(1, buffer, n); }},
        {"read of a closed file", [&](uint64_t* n) { return closed.ReadAt(0, 1, buffer, n); }},
        {"write of a closed file", [&](uint64_t* n) { return closed.Write(1, "a", n); }},
        {"handler read of an unopened entry", [&](uint64_t* n) { return m_Memory->ReadAt(unopened, 0, 1, buffer, n); }},
        {"handler read at the position", [&](uint64_t* n) { return m_Memory->Read(unopened, 1, buffer, n); }},
        {"handler write of an unopened entry", [&](uint64_t* n) { return m_Memory->WriteAt(unopened, 0, 1, "a", n); }},
        {"handler write at the position", [&](uint64_t* n) { return m_Memory->Write(unopened, 1, "a", n); }},
        {"accessor read before opening", [&](uint64_t* n) { return notOpen.ReadAt(0, 1, buffer, n); }},
        {"accessor read at the position", [&](uint64_t* n) { return notOpen.Read(1, buffer, n); }},
        {"accessor write before opening", [&](uint64_t* n) { return notOpen.WriteAt(0, 1, "a", n); }},
        {"accessor write at the position", [&](uint64_t* n) { return notOpen.Write(1, "a", n); }},
        {"archive redirect read", [&](uint64_t* n) { return archive.ReadAt(archiveEntry, 0, 1, buffer, n); }},
        {"archive redirect read at the position",
         [&](uint64_t* n) { return archive.Read(archiveEntry, 1, buffer, n); }},
        {"archive redirect write", [&](uint64_t* n) { return archive.WriteAt(archiveEntry, 0, 1, "a", n); }},
        {"archive redirect write at the position", [&](uint64_t* n) { return archive.Write(archiveEntry, 1, "a", n); }},
    };
    for (const Case& c : cases)
    {
        // Any nonzero start value works: it shows that the callee stored the 0 itself.
        uint64_t count = 77;
        EXPECT_FALSE(c.call(&count)) << c.name;
        EXPECT_EQ(count, 0u) << c.name;
    }
    EXPECT_EQ(writer.GetPosition(), 0) << "a refused write moves nothing";
}

TEST_F(MemoryFiles, KeysIgnoreLetterCaseAndOneTrailingSlash)
{
    // The key is the text after "mem:" and its slashes, in lower case and without the final slash.
    // The prefix may also stand further in, as in "cache/mem:/y", and the root's key is the empty
    // string.
    EXPECT_EQ(MemoryFileSystem::MakeKey("mem:/Dir/File.TXT/"), "dir/file.txt");
    EXPECT_EQ(MemoryFileSystem::MakeKey("mem://x"), "x");
    EXPECT_EQ(MemoryFileSystem::MakeKey("cache/mem:/y"), "y");
    EXPECT_EQ(MemoryFileSystem::MakeKey("mem:/"), "");
    ASSERT_TRUE(MakeFile("mem:/Dir/File", "same"));
    EXPECT_TRUE(FileSystemEntry("mem:/dir/file/").Exists());
    EXPECT_EQ(FileSystemEntry("mem:/DIR/FILE").GetLength(), 4u);
    EXPECT_TRUE(m_Memory->IsAbsolutePath("mem:/a"));
    // Stricter than MakeKey: a path counts as absolute only when the prefix stands at its very
    // start.
    EXPECT_FALSE(m_Memory->IsAbsolutePath("x/mem:/a"));
    EXPECT_EQ(m_Memory->ToAbsolutePath("a/b"), "mem:/a/b");
}

TEST_F(MemoryFiles, OpenStatesAllowManyReadersOrOneWriter)
{
    ASSERT_TRUE(MakeFile("mem:/file", "data"));
    FileSystemEntry writer("mem:/file");
    ASSERT_TRUE(m_Memory->Open(writer, kFileReadWrite, 0));
    EXPECT_TRUE(m_Memory->IsFileLocked(writer));
    FileSystemEntry blocked("mem:/file");
    EXPECT_FALSE(m_Memory->Open(blocked, kFileRead, 0));
    EXPECT_FALSE(m_Memory->Open(blocked, kFileWrite, 0));
    EXPECT_TRUE(m_Memory->Close(writer));
    // The first Close ended the open state, so a second one on the same entry reports failure and
    // does not release anything twice.
    EXPECT_FALSE(m_Memory->Close(writer));

    FileSystemEntry first("mem:/file");
    FileSystemEntry second("mem:/file");
    // Both readers are open at the same time. That the first one gets in at all shows that closing
    // the writer gave the file back.
    ASSERT_TRUE(m_Memory->Open(first, kFileRead, 0));
    ASSERT_TRUE(m_Memory->Open(second, kFileRead, 0));
    m_Memory->Close(first);
    m_Memory->Close(second);

    FileSystemEntry missing("mem:/missing");
    EXPECT_FALSE(m_Memory->Open(missing, kFileRead, 0));
    // Mode 9 is not an accepted mode and must be turned down before a file is created. Opening for
    // reading does not create one either, hence the check that follows.
    EXPECT_FALSE(m_Memory->Open(missing, 9, 0));
    EXPECT_FALSE(missing.Exists());
}

TEST_F(MemoryFiles, ModesGovernReadingWritingAndSeeking)
{
    ASSERT_TRUE(MakeFile("mem:/file", std::string(100, 'a')));
    FileSystemEntry appender("mem:/file");
    ASSERT_TRUE(m_Memory->Open(appender, kFileAppend, 0));
    // Appending starts at the end, so the byte written below lands at offset 100 and the length
    // becomes 101.
    EXPECT_EQ(m_Memory->GetPosition(appender), 100);
    uint64_t count = 0;
    char buffer[8];
    EXPECT_FALSE(m_Memory->Read(appender, 1, buffer, &count));
    EXPECT_TRUE(m_Memory->Write(appender, 1, "b", &count));
    m_Memory->Close(appender);

    FileSystemEntry reader("mem:/file");
    ASSERT_TRUE(m_Memory->Open(reader, kFileRead, 0));
    EXPECT_EQ(m_Memory->GetLength(reader), 101u);
    EXPECT_FALSE(m_Memory->Write(reader, 1, "c", &count));
    EXPECT_FALSE(m_Memory->SetLength(reader, 0));
    // End-relative offsets count back from the end.
    EXPECT_TRUE(m_Memory->Seek(reader, 11, kFileSeekEnd));
    // Length 101 minus 11 is 90. An offset of 200 would give -99 and is refused, as is 102 from
    // the start, one past the length.
    EXPECT_EQ(m_Memory->GetPosition(reader), 90);
    EXPECT_FALSE(m_Memory->Seek(reader, 200, kFileSeekEnd));
    EXPECT_FALSE(m_Memory->Seek(reader, 102, kFileSeekBegin));
    EXPECT_EQ(m_Memory->GetPosition(reader), 90);
    EXPECT_TRUE(m_Memory->Seek(reader, 10, kFileSeekCurrent));
    // From position 100 one byte is left, so a request for 8 succeeds with a count of 1. Reading
    // at the very end succeeds with 0, so callers must look at the count to notice the end of a
    // file.
    EXPECT_TRUE(m_Memory->Read(reader, 8, buffer, &count));
    EXPECT_EQ(count, 1u);
    EXPECT_EQ(buffer[0], 'b');
    EXPECT_TRUE(m_Memory->ReadAt(reader, 101, 8, buffer, &count));
    EXPECT_EQ(count, 0u);
    m_Memory->Close(reader);

    // Writing truncates.
    FileSystemEntry truncating("mem:/file");
    ASSERT_TRUE(m_Memory->Open(truncating, kFileWrite, 0));
    EXPECT_EQ(m_Memory->GetLength(truncating), 0u);
    m_Memory->Close(truncating);
}

TEST_F(MemoryFiles, RecursiveDeleteSparesSiblingsThatOnlyShareAPrefix)
{
    ASSERT_TRUE(MakeFolder("mem:/a"));
    ASSERT_TRUE(MakeFile("mem:/a/one"));
    ASSERT_TRUE(MakeFolder("mem:/a/sub"));
    ASSERT_TRUE(MakeFile("mem:/a/sub/two"));
    // The neighbours are chosen for their keys: "ab" begins with "a", and in ASCII "0" comes
    // directly after "/", so "a0" sorts right behind everything that starts with "a/". Deleting by
    // bare prefix, or one key too far, would take them along.
    ASSERT_TRUE(MakeFile("mem:/ab"));
    ASSERT_TRUE(MakeFile("mem:/a0"));
    EXPECT_FALSE(MakeFolder("mem:/a"));

    FileSystemEntry folder("mem:/a");
    // Without the recursive flag a folder that has content is refused as a whole, and its files
    // stay.
    EXPECT_FALSE(m_Memory->Delete(folder, false));
    EXPECT_TRUE(FileSystemEntry("mem:/a/one").Exists());
    EXPECT_TRUE(m_Memory->Delete(folder, true));
    for (const char* gone : {"mem:/a", "mem:/a/one", "mem:/a/sub", "mem:/a/sub/two"})
        EXPECT_FALSE(FileSystemEntry(gone).Exists()) << gone;
    EXPECT_TRUE(FileSystemEntry("mem:/ab").Exists());
    EXPECT_TRUE(FileSystemEntry("mem:/a0").Exists());

    FileSystemEntry root("mem:/");
    // The root cannot be deleted, not even recursively.
    EXPECT_FALSE(m_Memory->Delete(root, true));
    FileSystemEntry missing("mem:/missing");
    EXPECT_FALSE(m_Memory->Delete(missing, true));
}

TEST_F(MemoryFiles, ListingsAndTheirFilters)
{
    ASSERT_TRUE(MakeFolder("mem:/dir"));
    ASSERT_TRUE(MakeFile("mem:/dir/file"));
    ASSERT_TRUE(MakeFile("mem:/dir/.dot"));
    ASSERT_TRUE(MakeFolder("mem:/dir/sub"));
    ASSERT_TRUE(MakeFile("mem:/dir/sub/deep"));
    ASSERT_TRUE(MakeFile("mem:/top"));

    using Paths = std::vector<std::string>;
    // The listed folder itself is left out, and so is everything deeper than its direct children.
    EXPECT_EQ(List("mem:/", false), (Paths{"mem:/dir/", "mem:/top"}));
    EXPECT_EQ(List("mem:/dir", false), (Paths{"mem:/dir/.dot", "mem:/dir/file", "mem:/dir/sub/"}));
    EXPECT_EQ(List("mem:/dir/", true), (Paths{"mem:/dir/.dot", "mem:/dir/file", "mem:/dir/sub/", "mem:/dir/sub/deep"}));
    // The filter flags name what to leave out, not what to keep: kFileFilterFolders leaves the
    // files.
    EXPECT_EQ(List("mem:/dir", false, kFileFilterFolders), (Paths{"mem:/dir/.dot", "mem:/dir/file"}));
    EXPECT_EQ(List("mem:/dir", false, kFileFilterFiles), (Paths{"mem:/dir/sub/"}));
    EXPECT_EQ(List("mem:/dir", true, kFileFilterDotNames),
              (Paths{"mem:/dir/file", "mem:/dir/sub/", "mem:/dir/sub/deep"}));
    // Paths that were not absolute list as keys.
    EXPECT_EQ(List("x/mem:/dir/sub", false), (Paths{"dir/sub/deep"}));

    // Starts as true, so the false checked below must come from Enumerate.
    bool answer = true;
    EXPECT_TRUE(List("mem:/nothing", false, 0, &answer).empty());
    EXPECT_FALSE(answer);
}

TEST_F(MemoryFiles, MovesTakeOverTheDataOfFilesOnly)
{
    ASSERT_TRUE(MakeFile("mem:/from", "moved"));
    ASSERT_TRUE(MakeFile("mem:/to", "old"));
    FileSystemEntry from("mem:/from");
    FileSystemEntry to("mem:/to");
    // The target exists and is replaced: its length goes from the 3 bytes of "old" to the 5 of
    // "moved".
    EXPECT_TRUE(m_Memory->Move(from, to));
    EXPECT_FALSE(from.Exists());
    EXPECT_EQ(to.GetLength(), 5u);

    FileSystemEntry fresh("mem:/fresh");
    EXPECT_TRUE(m_Memory->Move(to, fresh));
    EXPECT_FALSE(m_Memory->IsDirectory(fresh));
    // Source and target are the same file, which is refused and not treated as a successful move.
    EXPECT_FALSE(m_Memory->Move(fresh, fresh));

    ASSERT_TRUE(MakeFolder("mem:/folder"));
    FileSystemEntry folder("mem:/folder");
    FileSystemEntry elsewhere("mem:/elsewhere");
    EXPECT_FALSE(m_Memory->Move(folder, elsewhere));
    EXPECT_FALSE(m_Memory->Move(fresh, folder));
    FileSystemEntry root("mem:/");
    EXPECT_FALSE(m_Memory->Move(root, elsewhere));

    FileSystemEntry busy("mem:/busy");
    // Opening for writing creates the file, which then exists and is open, so it cannot be
    // replaced until it is closed.
    ASSERT_TRUE(m_Memory->Open(busy, kFileWrite, 0));
    EXPECT_FALSE(m_Memory->Move(fresh, busy));
    m_Memory->Close(busy);
}

TEST_F(MemoryFiles, FileWithDataAndOtherQueries)
{
    void* owned = AllocateMemory(6, 16, kMemFile);
    std::memcpy(owned, "owned!", 6);
    // The last argument, true, hands the buffer to the file, so the test must not free it.
    ASSERT_TRUE(m_Memory->CreateFileWithData("mem:/owned", owned, 6, true));
    // Without data the size does not become the length: the file starts with 0 bytes, not 1024.
    ASSERT_TRUE(m_Memory->CreateFileWithData("mem:/reserved", nullptr, 1024, false));
    EXPECT_EQ(FileSystemEntry("mem:/owned").GetLength(), 6u);
    EXPECT_EQ(FileSystemEntry("mem:/reserved").GetLength(), 0u);
    char text[6];
    EXPECT_TRUE(ReadFromFile("mem:/owned", text, 0, 6));
    EXPECT_EQ(std::string(text, 6), "owned!");

    FileSystemEntry created("mem:/created");
    EXPECT_TRUE(m_Memory->CreateEmptyFile(created));
    EXPECT_FALSE(m_Memory->CreateEmptyFile(created));
    EXPECT_FALSE(m_Memory->IsFileLocked(created));
    // No time is kept, so the parts are all zero; combining them with "|" checks the three at
    // once.
    const DateTime time = m_Memory->GetModificationTime(created);
    EXPECT_EQ(time.lowSeconds | time.highSeconds | time.fraction, 0u);
    FileSystemEntry other("mem:/other");
    EXPECT_FALSE(m_Memory->Copy(created, other));
    EXPECT_FALSE(m_Memory->SetFileFlags(created, 1, 1));

    std::string parent;
    EXPECT_TRUE(m_Memory->GetParentPath("mem:/created", parent));
    EXPECT_EQ(parent, "mem:");
    // The parent string is filled in even when the answer is false. The result only tells whether
    // that parent exists, as the root does in the call above.
    EXPECT_FALSE(m_Memory->GetParentPath("mem:/nowhere/x", parent));
    EXPECT_EQ(parent, "mem:/nowhere");

    // Reading a folder gives an empty file.
    ASSERT_TRUE(MakeFolder("mem:/folder"));
    FileSystemEntry folder("mem:/folder");
    ASSERT_TRUE(m_Memory->Open(folder, kFileRead, 0));
    EXPECT_EQ(m_Memory->GetLength(folder), 0u);
    m_Memory->Close(folder);
    FileSystemEntry writeFolder("mem:/folder");
    // The reader was closed just before, so this refusal is due to the entry being a folder and
    // not to a lock.
    EXPECT_FALSE(m_Memory->Open(writeFolder, kFileWrite, 0));

    EXPECT_FALSE(m_Memory->HoldsOnlyRoot());
}
