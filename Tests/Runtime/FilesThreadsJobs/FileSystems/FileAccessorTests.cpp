/*
 * Checks file access from a single accessor up to copying and moving whole folders, on local disk
 * and in a mounted memory file system. Paths that start with mem:/ go to the memory file system,
 * which lets the tests force a copy or move between two handlers, where a rename cannot do the
 * job. A move of that sort onto an existing file first renames the target to .bak, then copies,
 * and at the end deletes the backup or, if the copy failed, renames it back. A local handler that
 * fails on demand drives those last steps into their error paths.
 */
#include "Runtime/FilesThreadsJobs/FileSystems/FileAccessor.h"
#include "Runtime/FilesThreadsJobs/FileSystems/FileSystemEntry.h"
#include "Runtime/FilesThreadsJobs/FileSystems/LocalFileSystem.h"
#include "Runtime/FilesThreadsJobs/FileSystems/MemoryFileSystem.h"
#include "Runtime/FilesThreadsJobs/Threading/Thread.h"
#include "Tests/Common/EngineTestSupport.h"
#include "Tests/Runtime/FilesThreadsJobs/FileSystems/FileSystemTestSupport.h"

#include <cstring>
#include <ctime>
#include <vector>

namespace
{
// A global, because the sleep hook is a plain function and cannot carry state. A test clears it
// before use.
std::vector<double> s_Sleeps;

// Answers 0, as nanosleep does after a full sleep, but returns at once, so retries cost no time. A
// request of 0 s and 200000000 ns is recorded as 0.2.
int RecordingSleep(const timespec* request, timespec*)
{
    s_Sleeps.push_back(double(request->tv_sec) + double(request->tv_nsec) * 1e-9);
    return 0;
}

class FileAccess : public FileSystemTest
{
protected:
    void SetUp() override
    {
        FileSystemTest::SetUp();
        m_Memory = GetFileSystem().MountMemoryFileSystem();
    }

    // A failed ASSERT leaves this helper, not the calling test, which runs on with the failure
    // recorded.
    void WriteMemoryFile(const std::string& path, const std::string& text)
    {
        FileAccessor accessor;
        ASSERT_TRUE(accessor.Open(path.c_str(), kFileWrite));
        uint64_t written = 0;
        ASSERT_TRUE(accessor.Write(text.size(), text.data(), &written));
        ASSERT_TRUE(accessor.Close());
    }

    // Works for local and memory paths alike. A file that cannot be opened gives "<missing>" and
    // an empty one gives "", so a test can tell them apart.
    std::string ReadAny(const std::string& path)
    {
        std::string text;
        FileSystemEntry entry(path);
        FileAccessor accessor;
        if (!accessor.Open(entry, kFileRead))
            return "<missing>";
        text.resize(size_t(accessor.GetLength()));
        uint64_t read = 0;
        if (!text.empty())
            accessor.ReadAt(0, text.size(), text.data(), &read);
        return text;
    }

    MemoryFileSystem* m_Memory = nullptr;
};
} // namespace

TEST_F(FileAccess, FileOpenWithRetriesTriesFiveTimesWithFourSleeps)
{
    // The hook is shared by all threads, so the previous function is kept and put back at the end.
    const Thread::NanosleepFunction previous = Thread::SetNanosleepFunction(&RecordingSleep);
    s_Sleeps.clear();
    File file;
    EXPECT_FALSE(file.Open(Temp("missing/file").c_str(), kFileRead, kFileOpenRetry));
    // Five attempts have four gaps between them; no sleep follows the last failure.
    ASSERT_EQ(s_Sleeps.size(), 4u);
    for (double seconds : s_Sleeps)
        EXPECT_NEAR(seconds, 0.2, 1e-6);
    EXPECT_FALSE(file.IsValid());

    // Without the flag one attempt, no sleep.
    s_Sleeps.clear();
    EXPECT_FALSE(file.Open(Temp("missing/file").c_str(), kFileRead, 0));
    EXPECT_TRUE(s_Sleeps.empty());
    Thread::SetNanosleepFunction(previous);
}

TEST_F(FileAccess, FileTracksItsPositionAndReopens)
{
    File file;
    ASSERT_TRUE(file.Open(Temp("file").c_str(), kFileWrite));
    EXPECT_TRUE(file.IsValid());
    EXPECT_EQ(file.GetPath(), Temp("file"));
    EXPECT_TRUE(file.Write("hello", 5));
    EXPECT_EQ(file.GetPosition(), 5u);
    EXPECT_TRUE(file.WriteAt(10, "!", 1));
    // WriteAt moves the position to the end of what it wrote, 10 + 1 = 11. POSIX pwrite, by
    // contrast, leaves the descriptor's offset alone.
    EXPECT_EQ(file.GetPosition(), 11u);

    // Reopening discards the previous accessor (and closes it).
    ASSERT_TRUE(file.Open(Temp("file").c_str(), kFileRead));
    EXPECT_EQ(file.GetPosition(), 0u);
    char buffer[16] = {};
    EXPECT_EQ(file.Read(buffer, 3), 3u);
    EXPECT_EQ(file.GetPosition(), 3u);
    // Sixteen bytes are asked for at offset 10 of an 11-byte file. One is left, so the position
    // moves by the count read, to 11, not by the count asked.
    EXPECT_EQ(file.ReadAt(10, buffer, 16), 1u);
    EXPECT_EQ(file.GetPosition(), 11u);
    EXPECT_EQ(buffer[0], '!');
    EXPECT_TRUE(file.Close());
    EXPECT_FALSE(file.IsValid());
    // A closed file answers 0 bytes, as a read at the end of a file does. IsValid tells the two
    // apart.
    EXPECT_EQ(file.Read(buffer, 3), 0u);
}

TEST_F(FileAccess, AShortWriteAnswersFalseButMovesThePosition)
{
    // Caller bytes not owned by the memory file cut writes at their capacity.
    static char storage[4] = {};
    // The memory file writes straight into storage, which is static so that it outlives the test
    // body.
    ASSERT_TRUE(m_Memory->CreateFileWithData("mem:/fixed", storage, sizeof(storage), false));
    File file;
    ASSERT_TRUE(file.Open("mem:/fixed", kFileReadWrite));
    // Four of the six bytes fit. A caller that goes on after false must take the new position into
    // account, since part of its data is already written.
    EXPECT_FALSE(file.Write("abcdef", 6));
    EXPECT_EQ(file.GetPosition(), 4u);
    EXPECT_EQ(std::string(storage, 4), "abcd");
    EXPECT_TRUE(file.Close());
}

TEST_F(FileAccess, AccessorsWithoutAHandlerAnswerFalse)
{
    FileAccessor accessor;
    // Closing an accessor that was never opened succeeds, whereas Close after the failed Open
    // below answers false.
    EXPECT_TRUE(accessor.Close());
    // The slash makes the path one character longer than kMaxPathLength.
    const std::string tooLong = "/" + std::string(kMaxPathLength, 'x');
    EXPECT_FALSE(accessor.Open(tooLong.c_str(), kFileWrite));
    EXPECT_EQ(accessor.GetEntry().GetErrorCode(), kFileErrorOther);
    uint64_t count = 0;
    char byte = 0;
    EXPECT_FALSE(accessor.Read(1, &byte, &count));
    EXPECT_FALSE(accessor.Write(1, &byte, &count));
    EXPECT_FALSE(accessor.Seek(0, kFileSeekBegin));
    EXPECT_EQ(accessor.GetLength(), 0u);
    EXPECT_FALSE(accessor.Close());
}

TEST_F(FileAccess, CopyingFilesAndFoldersBetweenHandlers)
{
    // An empty file copies as an empty file.
    WriteTextFile(Temp("empty"), "");
    FileSystemEntry empty(Temp("empty"));
    FileSystemEntry emptyCopy("mem:/empty");
    EXPECT_TRUE(FileSystemEntry::Copy(empty, emptyCopy, 0));
    // Checked apart from the length, because length 0 alone does not prove that a file was
    // created.
    EXPECT_TRUE(emptyCopy.Exists());
    EXPECT_EQ(emptyCopy.GetLength(), 0u);

    // Larger than one chunk, across handlers both ways.
    std::string big(200000, '\0');
    // The letters a to w repeat every 23 bytes. 23 shares no factor with a power of two, so
    // swapped or repeated chunks of such a size would not match.
    for (size_t i = 0; i < big.size(); ++i)
        big[i] = char('a' + i % 23);
    WriteTextFile(Temp("big"), big);
    FileSystemEntry bigSource(Temp("big"));
    FileSystemEntry bigMemory("mem:/big");
    EXPECT_TRUE(FileSystemEntry::Copy(bigSource, bigMemory, 0));
    FileSystemEntry bigBack(Temp("big-back"));
    EXPECT_TRUE(FileSystemEntry::Copy(bigMemory, bigBack, 0));
    EXPECT_EQ(ReadTextFile(Temp("big-back")), big);

    // Flag 4 leaves an existing destination alone.
    WriteTextFile(Temp("other"), "other");
    FileSystemEntry other(Temp("other"));
    // Answers true although nothing was copied, so the result does not tell a caller whether the
    // destination was replaced.
    EXPECT_TRUE(FileSystemEntry::Copy(bigSource, other, 4));
    EXPECT_EQ(ReadTextFile(Temp("other")), "other");

    // A folder copies with its subfolders, overwriting files of the same name.
    std::filesystem::create_directories(Temp("tree/sub"));
    WriteTextFile(Temp("tree/a"), "new a");
    WriteTextFile(Temp("tree/sub/b"), "new b");
    std::filesystem::create_directories(Temp("copy/sub"));
    WriteTextFile(Temp("copy/a"), "old a");
    // Longer than the new text, so the copy must also cut the file; otherwise old bytes would
    // remain after "new b".
    WriteTextFile(Temp("copy/sub/b"), "old b and longer");
    FileSystemEntry tree(Temp("tree"));
    FileSystemEntry copy(Temp("copy"));
    EXPECT_TRUE(FileSystemEntry::Copy(tree, copy, 0));
    EXPECT_EQ(ReadTextFile(Temp("copy/a")), "new a");
    EXPECT_EQ(ReadTextFile(Temp("copy/sub/b")), "new b");

    // A destination that takes fewer bytes than were read fails the copy.
    static char small[4] = {};
    // Borrowed storage cannot grow, so writing the 200000-byte source into it stops after four
    // bytes.
    ASSERT_TRUE(m_Memory->CreateFileWithData("mem:/small", small, sizeof(small), false));
    FileSystemEntry smallCopy("mem:/small");
    EXPECT_FALSE(FileSystemEntry::Copy(bigSource, smallCopy, 0));

    // Within the memory handler there is no copy of its own.
    FileSystemEntry memoryCopy("mem:/big2");
    // Both paths belong to one handler, so the copy is left to that handler and its refusal is
    // final. The chunked copy used between handlers is not tried instead.
    EXPECT_FALSE(FileSystemEntry::Copy(bigMemory, memoryCopy, 0));
}

TEST_F(FileAccess, AMoveWithinTheLocalFileSystemIsOneRenameWithoutBackup)
{
    WriteTextFile(Temp("from"), "new");
    WriteTextFile(Temp("to"), "old");
    FileSystemEntry from(Temp("from"));
    FileSystemEntry to(Temp("to"));
    // A POSIX rename replaces the target in one step, so the old file is not missing at any moment
    // and needs no backup.
    EXPECT_TRUE(FileSystemEntry::Move(from, to, 2));
    EXPECT_EQ(ReadTextFile(Temp("to")), "new");
    EXPECT_FALSE(PathExists(Temp("from")));
    EXPECT_FALSE(PathExists(Temp("to.bak")));
    FileSystemEntry missing(Temp("missing"));
    EXPECT_FALSE(FileSystemEntry::Move(missing, to, 2));
    // The error is recorded on the source entry, and the existing target stays as it was.
    EXPECT_EQ(missing.GetErrorCode(), kFileErrorNotFound);
    EXPECT_EQ(ReadTextFile(Temp("to")), "new");
}

TEST_F(FileAccess, AMoveAcrossHandlersOntoAnExistingFileKeepsNoBackupWhetherItSucceedsOrFails)
{
    struct Case
    {
        bool sourceBusy; // a memory file open for writing cannot be read for the copy
        bool moved;
        const char* target;
    };
    for (const Case& c : {Case{false, true, "fresh"}, Case{true, false, "stale"}})
    {
        WriteMemoryFile("mem:/download", "fresh");
        WriteTextFile(Temp("target"), "stale");
        // Declared outside the if so that it stays open during the move; once closed, the source
        // could be read and the copy would succeed.
        FileAccessor writer;
        if (c.sourceBusy)
        {
            ASSERT_TRUE(writer.Open("mem:/download", kFileAppend));
        }
        FileSystemEntry source("mem:/download");
        FileSystemEntry destination(Temp("target"));
        ConsoleCapture console;
        EXPECT_EQ(FileSystemEntry::Move(source, destination, 2), c.moved);
        // In the busy case the target was renamed away before the copy failed, so "stale" shows
        // that the backup was renamed back.
        EXPECT_EQ(ReadTextFile(Temp("target")), c.target);
        EXPECT_FALSE(PathExists(Temp("target.bak")));
        EXPECT_EQ(source.Exists(), !c.moved);
        // Silent even when the move fails: a rollback that worked leaves nothing for the user to
        // repair.
        EXPECT_EQ(console.Text(), "");
    }
}

TEST_F(FileAccess, MovingAFolderAcrossHandlersCopiesAndRemovesTheSource)
{
    std::filesystem::create_directories(Temp("folder/sub"));
    WriteTextFile(Temp("folder/sub/file"), "inside");
    FileSystemEntry source(Temp("folder"));
    FileSystemEntry destination("mem:/folder");
    EXPECT_TRUE(FileSystemEntry::Move(source, destination, 0));
    EXPECT_FALSE(PathExists(Temp("folder")));
    EXPECT_FALSE(PathExists(Temp("folder.tmp")));
    EXPECT_EQ(ReadAny("mem:/folder/sub/file"), "inside");
}

TEST_F(FileAccess, AMoveByCopyThatCreatedNothingHasNothingToCleanUp)
{
    FileSystemEntry source(Temp("missing"));
    FileSystemEntry destination("mem:/never");
    ConsoleCapture console;
    // The copy fails before a destination exists. Clean-up must accept that and not log a failed
    // delete.
    EXPECT_FALSE(FileSystemEntry::MoveByCopy(source, destination, 0));
    EXPECT_FALSE(destination.Exists());
    EXPECT_EQ(console.Text(), "");
}

namespace
{
// A local handler for paths holding "flaky:" whose renames, deletes and
// closes can be made to fail.
class FlakyHandler : public LocalFileSystemPosix
{
public:
    // The backup's name is the target's plus .bak, so it holds the marker too and its renames and
    // deletes also come here.
    bool CanHandlePath(const char* path) override { return std::strstr(path, "flaky:") != nullptr; }
    bool Move(FileSystemEntry& source, FileSystemEntry& destination) override
    {
        // Counts calls: with movesLeft at 1, the first rename passes and leaves 0, and the second
        // fails.
        if (movesLeft-- <= 0)
            return false;
        return LocalFileSystemPosix::Move(source, destination);
    }
    bool Delete(FileSystemEntry& entry, bool recursive) override
    {
        return !failDeletes && LocalFileSystemPosix::Delete(entry, recursive);
    }
    // The real close runs first, so the descriptor is released even when failure is reported. With
    // the operands swapped it would leak.
    bool Close(FileSystemEntry& entry) override { return LocalFileSystemPosix::Close(entry) && !failCloses; }

    int movesLeft = 1000;
    bool failDeletes = false;
    bool failCloses = false;
};

// m_Flaky is a member that the file system refers to, so it is unmounted in TearDown, before the
// fixture and its members are destroyed.
class FlakyFileAccess : public FileAccess
{
protected:
    void SetUp() override
    {
        FileAccess::SetUp();
        GetFileSystem().MountHandler(&m_Flaky);
    }
    void TearDown() override
    {
        GetFileSystem().UnmountHandler(&m_Flaky);
        FileAccess::TearDown();
    }

    FlakyHandler m_Flaky;
};
} // namespace

TEST_F(FlakyFileAccess, AFailedCloseIsLoggedAndAnsweredFalse)
{
    m_Flaky.failCloses = true;
    const std::string path = Temp("flaky:file");
    File file;
    ASSERT_TRUE(file.Open(path.c_str(), kFileWrite));
    ConsoleCapture console;
    EXPECT_FALSE(file.Close());
    // The file is detached even though its close failed, so there is nothing left to close again.
    EXPECT_FALSE(file.IsValid());
    EXPECT_EQ(console.CountOf("Closing file " + path + "\n"), 1u);
}

TEST_F(FlakyFileAccess, BackupsThatCannotBeRemovedOrRestoredAreReported)
{
    const std::string target = Temp("flaky:target");

    // The move succeeds but the backup stays.
    WriteMemoryFile("mem:/fresh", "fresh");
    WriteTextFile(target, "stale");
    m_Flaky.failDeletes = true;
    {
        FileSystemEntry source("mem:/fresh");
        FileSystemEntry destination(target);
        ConsoleCapture console;
        // The target's rename and the copy succeed; just the delete of the backup fails. The move
        // still answers true because the data has arrived. The source is in memory, so failDeletes
        // does not affect its removal.
        EXPECT_TRUE(FileSystemEntry::Move(source, destination, 2));
        EXPECT_EQ(
            console.CountOf("Unable to delete backup after file move operation from 'mem:/fresh' to '" + target + "'."),
            1u);
    }
    EXPECT_EQ(ReadTextFile(target), "fresh");
    EXPECT_EQ(ReadTextFile(target + ".bak"), "stale");
    m_Flaky.failDeletes = false;
    // Removed so that the second half starts without an old backup, whose contents could be
    // mistaken for the new one.
    std::filesystem::remove(target + ".bak");

    // The copy fails and the backup cannot be renamed back.
    WriteMemoryFile("mem:/busy", "busy");
    FileAccessor writer;
    ASSERT_TRUE(writer.Open("mem:/busy", kFileAppend));
    // Renaming the target to .bak uses up the one allowed move, so the rename back after the
    // failed copy is refused.
    m_Flaky.movesLeft = 1;
    FileSystemEntry source("mem:/busy");
    FileSystemEntry destination(target);
    ConsoleCapture console;
    EXPECT_FALSE(FileSystemEntry::Move(source, destination, 2));
    EXPECT_EQ(console.CountOf("Error while rolling data back after failed file move operation from 'mem:/busy' to '" +
                              target + "'. Backup is located at '" + target + ".bak'"),
              1u);
    // The target held "fresh" from the first half. The failed rollback leaves that data in the
    // backup, at the place the message names.
    EXPECT_EQ(ReadTextFile(target + ".bak"), "fresh");
}
