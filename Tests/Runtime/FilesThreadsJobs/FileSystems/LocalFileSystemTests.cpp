/*
 * Drives the local handler directly, mostly by passing entries to its methods, and compares the
 * outcome with what the operating system reports. Opening, stream positions and 64-bit offsets
 * come first, then path resolution, listing and deletion, then times, locks and moves between
 * devices, and last the platform folders and file flags. Entries carry the open file and the last
 * error from one call to the next, so the order of calls on an entry matters. Tests that change
 * process-wide state such as HOME, the umask or the bundle path put it back.
 */
#include "Runtime/FilesThreadsJobs/FileSystems/DataPathOverride.h"
#include "Runtime/FilesThreadsJobs/FileSystems/FileAccessor.h"
#include "Runtime/FilesThreadsJobs/FileSystems/FileSystemEntry.h"
#include "Runtime/FilesThreadsJobs/FileSystems/LocalFileSystem.h"
#include "Runtime/FilesThreadsJobs/FileSystems/MemoryFileSystem.h"
#include "Runtime/ObjectModel/Containers/dynamic_array.h"
#include "Runtime/Platform/Platform.h"
#include "Tests/Common/EngineTestSupport.h"
#include "Tests/Runtime/FilesThreadsJobs/FileSystems/FileSystemTestSupport.h"

#include <fcntl.h>
#include <set>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace
{
// Adds two shortcuts to the shared fixture, whose file system exists only between SetUp and
// TearDown.
class LocalFileSystem : public FileSystemTest
{
protected:
    // The cast is unchecked: it relies on the file system's local handler being derived from
    // LocalFileSystemPosix.
    LocalFileSystemPosix& Local() { return *static_cast<LocalFileSystemPosix*>(GetFileSystem().GetLocalHandler()); }

    // Returns the listed paths relative to the folder. Cutting folder.size() + 1 characters
    // removes the folder and one slash, so the folder must come without a trailing slash:
    // "/t/listing/file" under "/t/listing" gives "file". The set makes the order of the listing
    // irrelevant.
    std::set<std::string> Listed(const std::string& folder, bool recursive, uint32_t filter)
    {
        FileEntryList list(kMemDynamicArray);
        FileSystemEntry entry(folder);
        EXPECT_TRUE(Local().Enumerate(entry, list, recursive, nullptr, filter));
        std::set<std::string> names;
        for (const FileEnumerationEntry& item : list)
            names.insert(std::string(item.path).substr(folder.size() + 1));
        return names;
    }
};

// Sets an environment variable for the scope and restores it.
class ScopedEnvironment
{
public:
    // Keeps the name as a pointer, so it must outlive the object. A null value removes the
    // variable, which is different from setting it to an empty text.
    ScopedEnvironment(const char* name, const char* value) : m_Name(name)
    {
        // The old value is copied before the change, because setenv and unsetenv may invalidate
        // the pointer getenv returned.
        const char* previous = std::getenv(name);
        m_HadValue = previous != nullptr;
        if (m_HadValue)
            m_Previous = previous;
        if (value != nullptr)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    // Guards on the same variable nest: they are destroyed in reverse order, and each restores
    // what it found.
    ~ScopedEnvironment()
    {
        if (m_HadValue)
            ::setenv(m_Name, m_Previous.c_str(), 1);
        else
            ::unsetenv(m_Name);
    }

private:
    const char* m_Name;
    // Tells a variable that was unset from one that was empty; m_Previous is empty in both cases.
    bool m_HadValue;
    std::string m_Previous;
};
} // namespace

TEST_F(LocalFileSystem, OpeningAMissingFileCreatesItForWritingAndFailsForReading)
{
    struct Case
    {
        int mode;
        bool opens;
        int error;
        bool created;
    };
    // The last row uses a mode outside the four named ones: it must be refused with a general
    // error and must not leave a file behind.
    const Case cases[] = {
        {kFileRead, false, kFileErrorNotFound, false},
        {kFileWrite, true, kFileErrorNone, true},
        {kFileReadWrite, true, kFileErrorNone, true},
        {kFileAppend, true, kFileErrorNone, true},
        {7, false, kFileErrorOther, false},
    };
    int index = 0;
    for (const Case& c : cases)
    {
        // Each case gets a path of its own, since a file created by one mode would no longer be
        // missing for the next.
        const std::string path = Temp("missing" + std::to_string(index++));
        FileSystemEntry entry(path);
        EXPECT_EQ(Local().Open(entry, c.mode, 0), c.opens) << c.mode;
        EXPECT_EQ(entry.GetErrorCode(), c.error) << c.mode;
        EXPECT_EQ(PathExists(path), c.created) << c.mode;
        Local().Close(entry);
    }
    // Write mode creates the file but not the folders above it.
    FileSystemEntry inMissingFolder(Temp("no/such/file"));
    EXPECT_FALSE(Local().Open(inMissingFolder, kFileWrite, 0));
    EXPECT_EQ(inMissingFolder.GetErrorCode(), kFileErrorNotFound);
}

TEST_F(LocalFileSystem, ReadWriteModeKeepsTheContentsAndAppendWritesAtTheEnd)
{
    WriteTextFile(Temp("file"), "abcdef");
    FileSystemEntry entry(Temp("file"));
    ASSERT_TRUE(Local().Open(entry, kFileReadWrite, 0));
    uint64_t count = 0;
    // Offset 2 and length 2 turn "abcdef" into "abXYef". The length stays 6, which shows that this
    // mode does not truncate the file on opening.
    EXPECT_TRUE(Local().WriteAt(entry, 2, 2, "XY", &count));
    EXPECT_EQ(count, 2u);
    EXPECT_EQ(Local().GetLength(entry), 6u);
    EXPECT_TRUE(Local().Close(entry));
    EXPECT_EQ(ReadTextFile(Temp("file")), "abXYef");

    ASSERT_TRUE(Local().Open(entry, kFileAppend, 0));
    // The position is already at the end right after opening, before anything is written.
    EXPECT_EQ(Local().GetPosition(entry), 6);
    EXPECT_TRUE(Local().Write(entry, 1, "!", &count));
    EXPECT_TRUE(Local().Close(entry));
    // Closing an entry that is already closed is a success, so cleanup code may close twice.
    EXPECT_TRUE(Local().Close(entry));
    EXPECT_EQ(ReadTextFile(Temp("file")), "abXYef!");
}

// Read reports the end of the file by failing, ReadAt by a count of zero. A loop built on one
// cannot switch to the other without changing how it stops.
TEST_F(LocalFileSystem, ReadAtTheEndFailsWhereReadAtSucceedsWithNothing)
{
    WriteTextFile(Temp("file"), "abc");
    FileSystemEntry entry(Temp("file"));
    ASSERT_TRUE(Local().Open(entry, kFileRead, 0));
    char buffer[8];
    // Starts at a value no read here can produce, so a count left unset would show.
    uint64_t count = 99;
    // Asked for 8 bytes, the read gets 3 and still succeeds; callers must go by the count.
    EXPECT_TRUE(Local().Read(entry, sizeof(buffer), buffer, &count));
    EXPECT_EQ(count, 3u);
    EXPECT_FALSE(Local().Read(entry, sizeof(buffer), buffer, &count));
    EXPECT_EQ(count, 0u);
    EXPECT_TRUE(Local().ReadAt(entry, 3, sizeof(buffer), buffer, &count));
    EXPECT_EQ(count, 0u);
    EXPECT_TRUE(Local().ReadAt(entry, 1, 1, buffer, &count));
    EXPECT_EQ(buffer[0], 'b');
    // Writing to a stream opened for reading is a stream error.
    EXPECT_FALSE(Local().Write(entry, 1, "x", &count));
    EXPECT_EQ(entry.GetErrorCode(), kFileErrorAccessDenied);
    Local().Close(entry);
}

// Reads that continue where the last one ended sit next to writes, seeks and plain reads on the
// same stream. Each of these moves the position or changes the data, and a later offset read must
// still return the bytes at its own offset.
TEST_F(LocalFileSystem, ConsecutiveOffsetReadsSeeEarlierWritesAndAGrownFile)
{
    WriteTextFile(Temp("file"), "0123456789");
    FileSystemEntry entry(Temp("file"));
    ASSERT_TRUE(Local().Open(entry, kFileReadWrite, 0));
    char buffer[8];
    uint64_t count = 0;
    // Returns just the bytes that were read, so an empty string stands for a successful read of
    // nothing. The count is cleared first so that an earlier result cannot leak in.
    auto readAt = [&](uint64_t offset, uint64_t length)
    {
        count = 0;
        EXPECT_TRUE(Local().ReadAt(entry, offset, length, buffer, &count)) << offset;
        return std::string(buffer, size_t(count));
    };
    EXPECT_EQ(readAt(0, 4), "0123");
    // Where the last read ended: the stream is already there.
    EXPECT_EQ(readAt(4, 4), "4567");
    EXPECT_EQ(Local().GetPosition(entry), 8);
    // Written through the stream, then read at the same place.
    EXPECT_TRUE(Local().WriteAt(entry, 8, 2, "AB", &count));
    // The write ended at 10, which is also the end of the file.
    EXPECT_EQ(readAt(10, 4), "");
    EXPECT_EQ(readAt(8, 2), "AB");
    // Past the end, then the file grows behind the stream's back.
    EXPECT_EQ(readAt(10, 4), "");
    {
        // A second stream appends to the same file, and the end of the block closes and flushes
        // it. The next read at offset 10 must find the new bytes although the last one there met
        // the end of the file.
        std::ofstream more(Temp("file"), std::ios::binary | std::ios::app);
        more << "CD";
    }
    EXPECT_EQ(readAt(10, 4), "CD");
    // The stream position follows an offset read.
    EXPECT_EQ(readAt(2, 2), "23");
    EXPECT_TRUE(Local().Read(entry, 2, buffer, &count));
    EXPECT_EQ(std::string(buffer, 2), "45");
    // A plain read or a seek moves the stream away from where the last
    // offset read left it: the next offset read must not trust that place.
    EXPECT_EQ(readAt(6, 2), "67");
    EXPECT_TRUE(Local().Seek(entry, 0, kFileSeekBegin));
    // The read at 6 ended at 8, but the seek has since moved the stream to 0. Reading on without
    // seeking would return "01".
    EXPECT_EQ(readAt(8, 2), "AB");
    EXPECT_TRUE(Local().Read(entry, 2, buffer, &count));
    // The offset read at 8 ended at 10 and the plain read went on to 12. This offset equals the
    // remembered end while the stream is elsewhere, so comparing offsets alone would miss "CD".
    EXPECT_EQ(readAt(10, 2), "CD");
    Local().Close(entry);
}

TEST_F(LocalFileSystem, SeekOriginsAndSixtyFourBitOffsets)
{
    FileSystemEntry entry(Temp("sparse"));
    ASSERT_TRUE(Local().Open(entry, kFileReadWrite, 0));
    // Past 4 GiB: offsets and lengths must not wrap at 32 bits.
    const uint64_t far = (uint64_t(5) << 30) + 7;
    uint64_t count = 0;
    ASSERT_TRUE(Local().WriteAt(entry, far, 1, "z", &count));
    // The offset is 5 * 2^30 + 7 = 5368709127. Cut to 32 bits it would be 1073741831, and this
    // length would show it. The write leaves a gap before the byte, which many file systems store
    // without using disk space.
    EXPECT_EQ(Local().GetLength(entry), far + 1);
    char byte = 0;
    EXPECT_TRUE(Local().ReadAt(entry, far, 1, &byte, &count));
    EXPECT_EQ(byte, 'z');
    // An offset the stream cannot reach is a failure, not a read elsewhere.
    EXPECT_FALSE(Local().ReadAt(entry, UINT64_MAX, 1, &byte, &count));
    // The count was 1 after the read before, so a failing read has to clear it.
    EXPECT_EQ(count, 0u);
    // The length is far + 1, so one byte back from the end is far itself.
    EXPECT_TRUE(Local().Seek(entry, -1, kFileSeekEnd));
    EXPECT_EQ(Local().GetPosition(entry), int64_t(far));
    EXPECT_TRUE(Local().Seek(entry, 10, kFileSeekBegin));
    EXPECT_TRUE(Local().Seek(entry, 5, kFileSeekCurrent));
    EXPECT_EQ(Local().GetPosition(entry), 15);
    // The file is cut while the stream stands at 15, beyond the new end.
    EXPECT_TRUE(Local().SetLength(entry, 3));
    EXPECT_EQ(Local().GetLength(entry), 3u);
    Local().Close(entry);
}

// Uses handlers of its own that are not mounted; HOME and the current folder are the only inputs
// to the results.
TEST_F(LocalFileSystem, AbsolutePathsFromHomeAndTheCurrentFolder)
{
    ScopedEnvironment home("HOME", "/home/tester");
    LocalFileSystemPosix local;
    EXPECT_EQ(local.ToAbsolutePath("~/docs/a"), "/home/tester/docs/a");
    EXPECT_EQ(local.ToAbsolutePath("/abs"), "/abs");
    SetCurrentDirectory("/work/data");
    EXPECT_EQ(local.ToAbsolutePath("rel/file"), "/work/data/rel/file");
    SetCurrentDirectory("");
    // Without a current folder a relative path comes back unchanged, so the result of
    // ToAbsolutePath is not absolute in every case.
    EXPECT_EQ(local.ToAbsolutePath("rel"), "rel");

    std::string parent;
    // Backslashes become slashes, the trailing slashes are dropped and then the last name goes:
    // "a/b/c" leaves "a/b".
    EXPECT_TRUE(local.GetParentPath("a\\b/c//", parent));
    EXPECT_EQ(parent, "a/b");
    EXPECT_TRUE(local.GetParentPath("/top", parent));
    // The parent of "/top" is an empty text with a true result, while a bare name gives false. The
    // return value is what tells the two apart.
    EXPECT_EQ(parent, "");
    EXPECT_FALSE(local.GetParentPath("name", parent));
}

TEST_F(LocalFileSystem, EnumerationFilters)
{
    std::filesystem::create_directories(Temp("listing/.hiddenFolder"));
    std::filesystem::create_directories(Temp("listing/folder/inner"));
    WriteTextFile(Temp("listing/.hiddenFile"), "");
    WriteTextFile(Temp("listing/file"), "");
    WriteTextFile(Temp("listing/folder/inner/deep"), "");
    const std::string root = Temp("listing");

    using Names = std::set<std::string>;
    // Filter 0 drops nothing, and without recursion "folder/inner" stays out.
    EXPECT_EQ(Listed(root, false, 0), (Names{".hiddenFolder", "folder", ".hiddenFile", "file"}));
    EXPECT_EQ(Listed(root, false, kFileFilterDotNames), (Names{"folder", "file"}));
    // Hidden folders stay when only hidden files are dropped.
    EXPECT_EQ(Listed(root, false, kFileFilterHiddenFiles), (Names{".hiddenFolder", "folder", "file"}));
    EXPECT_EQ(Listed(root, false, kFileFilterHiddenFolders), (Names{"folder", ".hiddenFile", "file"}));
    // Hidden items are a class of their own: the file filter leaves ".hiddenFile" in the list, and
    // the folder filter below leaves ".hiddenFolder".
    EXPECT_EQ(Listed(root, false, kFileFilterFiles), (Names{".hiddenFolder", "folder", ".hiddenFile"}));
    EXPECT_EQ(Listed(root, false, kFileFilterFolders), (Names{".hiddenFolder", ".hiddenFile", "file"}));
    EXPECT_EQ(Listed(root, true, kFileFilterDotNames), (Names{"folder", "folder/inner", "folder/inner/deep", "file"}));

    FileEntryList list(kMemDynamicArray);
    FileSystemEntry entry(root);
    ASSERT_TRUE(Local().Enumerate(entry, list, false, nullptr, 0));
    for (const FileEnumerationEntry& item : list)
    {
        const std::string name = GetLastPathComponentOf(item.path);
        // "older" occurs in both "folder" and ".hiddenFolder" and in neither file name, so one
        // test covers both folders.
        EXPECT_EQ(item.isFolder != 0, name.find("older") != std::string::npos) << name;
        EXPECT_EQ(item.isHidden != 0, name[0] == '.') << name;
        EXPECT_NE(item.modificationTime.lowSeconds, 0u) << name;
    }
    FileSystemEntry missing(Temp("missing"));
    EXPECT_FALSE(Local().Enumerate(missing, list, false, nullptr, 0));
}

TEST_F(LocalFileSystem, ListingRefusesItemsWhosePathsWouldBeCut)
{
    // A folder whose path leaves room for the folder but not for a long name.
    std::string folder = TempRoot();
    // Each round adds 101 characters, so the loop ends with between 120 and 20 characters left
    // below the limit.
    while (folder.size() < kMaxPathLength - 120)
    {
        folder += "/" + std::string(100, 'd');
        ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
    }
    // Folder, slash and name add up to kMaxPathLength + 1, one too many. With a limit of 1039 and
    // a folder of 950 the name gets 89 letters: 950 + 1 + 89 = 1040.
    const std::string longName(kMaxPathLength - folder.size(), 'n');
    WriteTextFile(folder + "/" + longName, "keep");
    FileEntryList list(kMemDynamicArray);
    FileSystemEntry entry(folder);
    ASSERT_NE(entry.GetHandler(), nullptr);
    // One item that does not fit fails the whole listing; leaving it out quietly would let a
    // caller believe the folder holds nothing else.
    EXPECT_FALSE(Local().Enumerate(entry, list, false, nullptr, 0));
    EXPECT_EQ(list.size(), 0u);
    // The delete cannot empty the folder, so it fails and nothing else goes.
    EXPECT_FALSE(entry.Delete(true));
    EXPECT_TRUE(PathExists(folder + "/" + longName));
}

TEST_F(LocalFileSystem, ARecursiveDeleteRemovesALinkToAFolderNotItsContents)
{
    std::filesystem::create_directories(Temp("kept"));
    WriteTextFile(Temp("kept/precious"), "data");
    std::filesystem::create_directories(Temp("doomed/sub"));
    WriteTextFile(Temp("doomed/sub/file"), "x");
    std::filesystem::create_directory_symlink(Temp("kept"), Temp("doomed/link"));

    FileSystemEntry link(Temp("doomed/link"));
    EXPECT_TRUE(Local().IsSymbolicLink(link));
    // A link to a folder counts as a directory too. A recursive delete must therefore ask about
    // links as well, or it would walk into "kept" and empty it.
    EXPECT_TRUE(Local().IsDirectory(link));
    FileSystemEntry target;
    EXPECT_TRUE(Local().ResolveSymbolicLink(link, target));
    EXPECT_STREQ(target.GetPath(), Temp("kept").c_str());

    FileSystemEntry doomed(Temp("doomed"));
    EXPECT_TRUE(Local().Delete(doomed, true));
    EXPECT_FALSE(PathExists(Temp("doomed")));
    EXPECT_EQ(ReadTextFile(Temp("kept/precious")), "data");

    std::filesystem::create_directories(Temp("full/sub"));
    FileSystemEntry full(Temp("full"));
    // Without the recursive flag a folder that still has contents is refused and left as it was.
    EXPECT_FALSE(Local().Delete(full, false));
    EXPECT_TRUE(PathExists(Temp("full/sub")));
}

TEST_F(LocalFileSystem, ModificationTimeAndLocks)
{
    WriteTextFile(Temp("file"), "x");
    // The pair holds the access time first and the modification time second.
    const timespec times[2] = {{1700000000, 0}, {1700000000, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, Temp("file").c_str(), times, 0), 0);
    FileSystemEntry entry(Temp("file"));
    const DateTime time = Local().GetModificationTime(entry);
    EXPECT_EQ(time.lowSeconds, 1700000000u);
    EXPECT_EQ(time.highSeconds, 0u);
    FileSystemEntry missing(Temp("missing"));
    const DateTime none = Local().GetModificationTime(missing);
    // The three parts are joined with a bitwise or, so the result is zero only when all of them
    // are: a missing file has an all-zero time.
    EXPECT_EQ(none.lowSeconds | none.highSeconds | none.fraction, 0u);
    // Times are 64-bit: bits 32 to 47 go to the high word.
    const timespec late[2] = {{(time_t(1) << 32) + 5, 0}, {(time_t(1) << 32) + 5, 0}};
    // A file system may be unable to store so late a time, in which case the check is left out.
    if (::utimensat(AT_FDCWD, Temp("file").c_str(), late, 0) == 0)
    {
        // 2^32 + 5 seconds split into 1 in the high word and 5 in the low one.
        const DateTime after2106 = Local().GetModificationTime(entry);
        EXPECT_EQ(after2106.highSeconds, 1u);
        EXPECT_EQ(after2106.lowSeconds, 5u);
    }

    std::filesystem::create_directories(Temp("folder"));
    WriteTextFile(Temp("folder/inside"), "y");
    EXPECT_FALSE(IsFileLocked(Temp("file").c_str()));
    EXPECT_FALSE(IsFileLocked(Temp("folder").c_str()));
    EXPECT_FALSE(IsFileLocked(Temp("missing").c_str()));
    const int descriptor = ::open(Temp("folder/inside").c_str(), O_RDONLY);
    ASSERT_GE(descriptor, 0);
    // An flock lock belongs to the open file description, so a descriptor opened separately in
    // this same process meets it as a stranger would.
    ASSERT_EQ(::flock(descriptor, LOCK_EX), 0);
    EXPECT_TRUE(IsFileLocked(Temp("folder/inside").c_str()));
    // A folder counts as locked when a file inside it is.
    EXPECT_TRUE(IsFileLocked(Temp("folder").c_str()));
    ::close(descriptor);
    // Closing the only descriptor released the lock.
    EXPECT_FALSE(IsFileLocked(Temp("folder").c_str()));
}

TEST_F(LocalFileSystem, ARenameAcrossFileSystemsFailsWithErrorTen)
{
    // /dev/shm is usually a separate memory-backed file system. Comparing the device numbers below
    // makes sure, and the test is skipped when the folder cannot be made or both lie on one
    // device.
    TemporaryFolder other("/dev/shm");
    struct stat here;
    struct stat there;
    if (other.Path().empty() || ::stat(TempRoot().c_str(), &here) != 0 || ::stat(other.Path().c_str(), &there) != 0 ||
        here.st_dev == there.st_dev)
        GTEST_SKIP() << "no second file system";
    WriteTextFile(Temp("file"), "moved");
    FileSystemEntry source(Temp("file"));
    FileSystemEntry destination(other / "file");
    // The handler's own move does not fall back to copying. It leaves the reason in the source
    // entry, and the file stays in place for the second attempt.
    EXPECT_FALSE(Local().Move(source, destination));
    EXPECT_EQ(source.GetErrorCode(), kFileErrorDifferentDevice);

    // The entry-level move then copies and deletes.
    EXPECT_TRUE(FileSystemEntry::Move(source, destination, 0));
    EXPECT_FALSE(PathExists(Temp("file")));
    EXPECT_EQ(ReadTextFile(other / "file"), "moved");
}

TEST_F(LocalFileSystem, CreateEmptyFileAndDirectories)
{
    FileSystemEntry file(Temp("empty"));
    EXPECT_TRUE(Local().CreateEmptyFile(file));
    EXPECT_TRUE(Local().Exists(file));
    EXPECT_EQ(Local().GetLength(file), 0u);
    EXPECT_TRUE(Local().ReservedQuery5(file, 0));
    EXPECT_FALSE(Local().ReservedQuery5(file, 1));

    FileSystemEntry folder(Temp("folder"));
    EXPECT_TRUE(Local().CreateDirectory(folder));
    struct stat info;
    ASSERT_EQ(::stat(Temp("folder").c_str(), &info), 0);
    // The umask can be read only by setting it, so it is zero for a moment and put back on the
    // next line. The setting belongs to the whole process.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    // mkdir removes the umask bits from the requested mode: with a umask of 027 the folder ends up
    // as 0750.
    EXPECT_EQ(info.st_mode & 0777, 0755u & ~mask);
    // At this level an existing folder is a failure, unlike in CreateDirectoryAtPath, which
    // accepts it.
    EXPECT_FALSE(Local().CreateDirectory(folder));
}

TEST_F(LocalFileSystem, PlatformFoldersMapToTheBundleAndTheDataRoot)
{
    // The slash at the end is dropped, otherwise the paths built from it would contain two.
    SetBundlePath(Temp("bundle/"));
    LocalFileSystemHandler& local = *GetFileSystem().GetLocalHandler();
    EXPECT_EQ(local.GetApplicationPath(), Temp("bundle"));
    EXPECT_EQ(local.GetApplicationContentsPath(), Temp("bundle"));
    EXPECT_EQ(local.GetDataPath(), Temp("bundle/Data"));
    EXPECT_EQ(local.GetManagedPath(), Temp("bundle/Data/Managed"));
    // A data folder apart from the bundle (the player's --data) is the data path.
    SetLocalDataPathOverride(Temp("elsewhere/Data"));
    EXPECT_EQ(local.GetDataPath(), Temp("elsewhere/Data"));
    // An empty override gives the choice back to the bundle. It is not part of the fixture, so it
    // must not stay set.
    SetLocalDataPathOverride("");
    EXPECT_EQ(local.GetDataPath(), Temp("bundle/Data"));
    // Asking for the cache folder also creates it, together with the levels above it.
    EXPECT_EQ(local.GetTemporaryCachePath(), Temp("root/Library/Caches"));
    EXPECT_TRUE(std::filesystem::is_directory(Temp("root/Library/Caches")));
    EXPECT_EQ(local.GetLastErrorText(), "");
    EXPECT_EQ(local.GetLastErrorCode(), 0);
    SetBundlePath("");

    // The plain POSIX handler has no application folder of its own.
    LocalFileSystemPosix posix;
    EXPECT_EQ(posix.GetApplicationPath(), "");
    // With an empty application path the data path is the bare relative name.
    EXPECT_EQ(posix.GetDataPath(), "Data");
}

TEST_F(LocalFileSystem, TheUserConfigFolderIsCreatedWithItsParentsPrivately)
{
    // Points HOME at the temporary folder, so the user's real configuration is not touched.
    ScopedEnvironment home("HOME", TempRoot().c_str());
    LocalFileSystemHandler& local = *GetFileSystem().GetLocalHandler();
    const std::string expected = Temp(".config/orvex3d");
    {
        ConsoleCapture console;
        EXPECT_EQ(local.GetUserConfigPath(), expected);
        // Two folders are made but one message is printed, and it names the deepest.
        EXPECT_EQ(console.Text(), "Creating user config folder: " + expected + "\n");
    }
    for (const std::string& folder : {Temp(".config"), expected})
    {
        struct stat info;
        ASSERT_EQ(::stat(folder.c_str(), &info), 0) << folder;
        EXPECT_TRUE(S_ISDIR(info.st_mode));
        // Both levels are private to the owner, including the parent that was created on the way.
        EXPECT_EQ(info.st_mode & 0777, 0700u) << folder;
    }
    ConsoleCapture quiet;
    EXPECT_EQ(local.GetUserDataPath(), expected);
    // The folder exists by now, so nothing is created and nothing is announced.
    EXPECT_EQ(quiet.Text(), "");

    LocalFileSystemPosix posix;
    EXPECT_EQ(posix.GetTemporaryCachePath(), expected + "/Caches");
    EXPECT_TRUE(std::filesystem::is_directory(expected + "/Caches"));

    // This guard and the one below nest inside the first. An unset HOME and an empty one both give
    // no folder, rather than a path at the root of the disk.
    ScopedEnvironment noHome("HOME", nullptr);
    EXPECT_EQ(local.GetUserConfigPath(), "");
    ScopedEnvironment emptyHome("HOME", "");
    EXPECT_EQ(local.GetUserConfigPath(), "");
}

TEST_F(LocalFileSystem, FileFlagsOneAndEightMarkAFileAsExcludedFromBackup)
{
    WriteTextFile(Temp("file"), "x");
    FileSystemEntry entry(Temp("file"));
    LocalFileSystemHandler& local = *GetFileSystem().GetLocalHandler();
    EXPECT_TRUE(local.SetFileFlags(entry, 2, 0)); // no backup bit in the mask
    // The second argument selects the bits to change and the third gives their values, so this
    // call sets the mark.
    const bool supported = local.SetFileFlags(entry, 8, 8);
    unsigned char mark = 0;
    const ssize_t size = ::getxattr(Temp("file").c_str(), kExcludedFromBackupAttribute, &mark, 1);
    // When the handler reports failure, the attribute must be absent too; the rest of the test
    // needs extended attributes and is skipped.
    if (!supported)
    {
        EXPECT_LT(size, 0);
        GTEST_SKIP() << "no user extended attributes here";
    }
    EXPECT_EQ(size, 1);
    EXPECT_EQ(mark, 1);
    // Bit 1 removes the mark that bit 8 set: both stand for the same attribute, so neither can be
    // changed independently of the other.
    EXPECT_TRUE(local.SetFileFlags(entry, 1, 0));
    EXPECT_LT(::getxattr(Temp("file").c_str(), kExcludedFromBackupAttribute, &mark, 1), 0);
    // The POSIX handler changes nothing and says yes.
    LocalFileSystemPosix posix;
    // Success from this handler does not mean that a mark was written, as the lookup after it
    // shows.
    EXPECT_TRUE(posix.SetFileFlags(entry, 1, 1));
    EXPECT_LT(::getxattr(Temp("file").c_str(), kExcludedFromBackupAttribute, &mark, 1), 0);
}
