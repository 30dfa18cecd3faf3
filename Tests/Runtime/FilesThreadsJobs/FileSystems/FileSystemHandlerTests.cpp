/*
 * Mounts, unmounts and destroys handlers, and checks which one a path, an entry or an accessor
 * ends up with. The fixture gives each test a new file system over a temporary folder; a path that
 * no mounted handler claims falls to the local one. An entry gets its handler when it is built or
 * Set, so tests mount what they need before making entries. Later tests follow that binding
 * through copies and through the end of the file system, then turn to untrusted names, the current
 * folder and the calls that take plain paths.
 */
#include "Runtime/FilesThreadsJobs/FileSystems/FileAccessor.h"
#include "Runtime/FilesThreadsJobs/FileSystems/FileSystemEntry.h"
#include "Runtime/FilesThreadsJobs/FileSystems/LocalFileSystem.h"
#include "Runtime/FilesThreadsJobs/FileSystems/MemoryFileSystem.h"
#include "Runtime/FilesThreadsJobs/FileSystems/PathNameUtility.h"
#include "Runtime/ObjectModel/Containers/dynamic_array.h"
#include "Tests/Common/EngineTestSupport.h"
#include "Tests/Runtime/FilesThreadsJobs/FileSystems/FileSystemTestSupport.h"

#include <cstring>

namespace
{
// A handler that claims every path holding its marker.
class MarkerHandler : public LocalFileSystemPosix
{
public:
    // Keeps the pointer and copies nothing, so the text must outlive the handler; the tests pass
    // string literals.
    explicit MarkerHandler(const char* marker) : m_Marker(marker) {}
    // Matches the marker anywhere, while IsAbsolutePath wants it at the start: with marker "x:",
    // the path "b/x:/a" is claimed but not absolute.
    bool CanHandlePath(const char* path) override { return std::strstr(path, m_Marker) != nullptr; }
    bool IsAbsolutePath(const char* path) override { return std::strncmp(path, m_Marker, std::strlen(m_Marker)) == 0; }
    const char* GetName() const override { return m_Marker; }

private:
    const char* m_Marker;
};
} // namespace

using FileSystemHandlers = FileSystemTest;

// The three handlers are locals that die before TearDown destroys the file system, so each one has
// to be unmounted by the end of the body. Two of them share a marker to make the order of mounting
// decide.
TEST_F(FileSystemHandlers, TheNewestHandlerThatClaimsAPathWins)
{
    FileSystem& fileSystem = GetFileSystem();
    MarkerHandler older("x:");
    MarkerHandler newer("x:");
    MarkerHandler other("y:");
    fileSystem.MountHandler(&older);
    fileSystem.MountHandler(&newer);
    fileSystem.MountHandler(&other);
    // Mounting null must leave the list usable: the lookups below still have to find the handlers
    // mounted before it.
    fileSystem.MountHandler(nullptr);
    EXPECT_EQ(fileSystem.GetHandlerForPath("x:/a"), &newer);
    EXPECT_EQ(fileSystem.GetHandlerForPath("y:/a"), &other);
    EXPECT_EQ(fileSystem.GetHandlerForPath("/plain"), fileSystem.GetLocalHandler());

    // Registered twice, unregistered once: both occurrences go.
    fileSystem.MountHandler(&older);
    fileSystem.UnmountHandler(&older);
    EXPECT_FALSE(fileSystem.IsMounted(&older));
    // The second mount made older the newest claimant of "x:" again, so this answer also shows
    // that no trace of it is left in front of newer.
    EXPECT_EQ(fileSystem.GetHandlerForPath("x:/a"), &newer);
    fileSystem.UnmountHandler(&newer);
    EXPECT_EQ(fileSystem.GetHandlerForPath("x:/a"), fileSystem.GetLocalHandler());
    fileSystem.UnmountHandler(&other);
}

TEST_F(FileSystemHandlers, MemoryPathsFallToTheLocalHandlerWhileTheMemoryHandlerIsUnregistered)
{
    FileSystem& fileSystem = GetFileSystem();
    SetCurrentDirectory(TempRoot());
    // With no memory handler mounted, "mem:" is ordinary text, and the lookup ends at the local
    // handler.
    EXPECT_EQ(fileSystem.GetHandlerForPath("mem:/x"), fileSystem.GetLocalHandler());
    // Served as a relative local path.
    EXPECT_FALSE(fileSystem.IsAbsolutePath("mem:/x"));
    EXPECT_EQ(fileSystem.ToAbsolutePath("mem:/x"), TempRoot() + "/mem:/x");

    MemoryFileSystem* memory = fileSystem.MountMemoryFileSystem();
    // A second mount hands back the handler already there, so callers may mount without asking
    // first, and the one unmount below is enough to undo both.
    EXPECT_EQ(fileSystem.MountMemoryFileSystem(), memory);
    EXPECT_EQ(fileSystem.GetHandlerForPath("mem:/x"), memory);
    // The prefix is recognised inside a path too, not just at its start. Joining a folder and a
    // name can therefore change the handler, which the test on safe relative names depends on.
    EXPECT_EQ(fileSystem.GetHandlerForPath("cache/mem:/x"), memory);
    EXPECT_TRUE(fileSystem.IsAbsolutePath("mem:/x"));
    EXPECT_EQ(fileSystem.ToAbsolutePath("mem:/x"), "mem:/x");
    fileSystem.UnmountHandler(memory);
    // Unmounting a handler that is no longer in the list has to be harmless.
    fileSystem.UnmountHandler(memory);
    EXPECT_FALSE(fileSystem.IsMounted(memory));
}

// The file is deleted first and the folder second. After the first delete the folder is still
// held, so the handler must stay mounted; only the second one empties it.
TEST_F(FileSystemHandlers, TheMemoryHandlerLeavesTheListWhenItsLastItemIsDeletedThroughAnEntry)
{
    FileSystem& fileSystem = GetFileSystem();
    MemoryFileSystem* memory = fileSystem.MountMemoryFileSystem();
    FileSystemEntry folder("mem:/dir");
    ASSERT_TRUE(folder.CreateDirectory());
    FileSystemEntry file("mem:/dir/file");
    ASSERT_TRUE(memory->CreateEmptyFile(file));
    EXPECT_TRUE(file.Delete(false));
    EXPECT_TRUE(fileSystem.IsMounted(memory));
    EXPECT_TRUE(folder.Delete(false));
    EXPECT_FALSE(fileSystem.IsMounted(memory));
}

TEST_F(FileSystemHandlers, EntriesRefusePathsThatDoNotFitInsteadOfCuttingThem)
{
    GetFileSystem().MountMemoryFileSystem();
    // The prefix "mem:/" takes 5 characters, so 5 + (kMaxPathLength - 5) lands exactly on the
    // limit, which is still allowed.
    const std::string longest = "mem:/" + std::string(kMaxPathLength - 5, 'a');
    FileSystemEntry fits(longest);
    EXPECT_EQ(std::strlen(fits.GetPath()), kMaxPathLength);
    EXPECT_NE(fits.GetHandler(), nullptr);
    EXPECT_EQ(fits.GetErrorCode(), kFileErrorNone);

    // One more character: cut to 1039 it would name the file above.
    FileSystemEntry tooLong(longest + "a");
    EXPECT_EQ(tooLong.GetHandler(), nullptr);
    EXPECT_STREQ(tooLong.GetPath(), "");
    EXPECT_EQ(tooLong.GetErrorCode(), kFileErrorOther);
    // An entry without a handler answers each operation with failure or zero, so callers can use
    // it without testing the handler first.
    EXPECT_FALSE(tooLong.CreateDirectory());
    EXPECT_FALSE(tooLong.Exists());
    EXPECT_FALSE(tooLong.Delete(true));
    EXPECT_EQ(tooLong.GetLength(), 0u);

    // The explicit length 8 carries the NUL and the "b" into the string. Read as a C string the
    // text would end after 6 characters and name "mem:/a", a different file, so the entry refuses
    // it.
    FileSystemEntry withNul(std::string("mem:/a\0b", 8));
    EXPECT_EQ(withNul.GetHandler(), nullptr);
    EXPECT_EQ(withNul.GetErrorCode(), kFileErrorOther);

    // Backslashes are stored as forward slashes, and the entry still binds to the memory handler.
    FileSystemEntry backslashes("mem:\\dir\\file");
    EXPECT_STREQ(backslashes.GetPath(), "mem:/dir/file");
    EXPECT_EQ(backslashes.GetHandler(), GetFileSystem().GetMemoryFileSystem());
}

// The inner block ends the lives of both entries before the file system is destroyed. A copy
// shares path and handlers but gets no file handle, so closing the file stays the job of the entry
// that opened it.
TEST_F(FileSystemHandlers, CopiedEntriesRebindButAreNotOpen)
{
    {
        FileSystemEntry entry(Temp("file"));
        ASSERT_TRUE(entry.GetHandler()->Open(entry, kFileWrite, 0));
        FileSystemEntry copy(entry);
        EXPECT_STREQ(copy.GetPath(), entry.GetPath());
        EXPECT_EQ(copy.GetHandler(), entry.GetHandler());
        EXPECT_EQ(copy.GetAccessorHandler(), entry.GetAccessorHandler());
        EXPECT_EQ(copy.GetFileHandle(), nullptr);
        EXPECT_NE(entry.GetFileHandle(), nullptr);
        EXPECT_TRUE(entry.GetHandler()->Close(entry));
    }

    // Without a file system nothing binds.
    DestroyFileSystem();
    // The folder may well exist on disk; Exists still says no, because there is no handler to ask.
    FileSystemEntry unbound("/tmp");
    EXPECT_EQ(unbound.GetHandler(), nullptr);
    EXPECT_FALSE(unbound.Exists());
    // TearDown destroys a file system, so one is put back for it.
    CreateFileSystem();
}

// Three entries are bound before the file system goes: a local one, a memory one and the one
// inside a closed accessor. Each must then behave as unbound, even though a new file system with
// the same kinds of handler is live.
TEST_F(FileSystemHandlers, EntriesOfADestroyedFileSystemNeverCallItsHandlers)
{
    GetFileSystem().MountMemoryFileSystem();
    WriteTextFile(Temp("file"), "abc");
    FileSystemEntry local(Temp("file"));
    FileSystemEntry memory("mem:/dir");
    ASSERT_TRUE(memory.CreateDirectory());
    // Opened and closed: its destructor would close through the handler.
    FileAccessor closed;
    ASSERT_TRUE(closed.Open(local, kFileRead));
    ASSERT_TRUE(closed.Close());

    DestroyFileSystem();
    // A new file system may reuse the old handlers' addresses; the old
    // entries stay unbound all the same.
    CreateFileSystem();
    GetFileSystem().MountMemoryFileSystem();
    // The loop goes over pointers so that the old entries themselves are checked and not copies of
    // them.
    for (FileSystemEntry* entry : {&local, &memory, &closed.GetEntry()})
    {
        EXPECT_EQ(entry->GetHandler(), nullptr) << entry->GetPath();
        EXPECT_EQ(entry->GetAccessorHandler(), nullptr) << entry->GetPath();
        EXPECT_FALSE(entry->Exists());
        EXPECT_FALSE(entry->IsDirectory());
        EXPECT_FALSE(entry->Delete(true));
        EXPECT_EQ(entry->GetLength(), 0u);
        // Copying does not look the path up again when the source has lost its file system,
        // although the live one could serve that path.
        FileSystemEntry copy(*entry);
        EXPECT_EQ(copy.GetHandler(), nullptr);
        EXPECT_FALSE(FileSystemEntry::Copy(*entry, copy, 0));
    }
    uint8_t byte = 0;
    uint64_t count = 0;
    EXPECT_FALSE(closed.ReadAt(0, 1, &byte, &count));
    // Delete(true) was called on an entry naming this file, so its survival shows that the refused
    // call did not reach the disk.
    EXPECT_TRUE(PathExists(Temp("file")));

    // Set binds afresh to the live file system.
    local.Set(Temp("file"));
    EXPECT_EQ(local.GetHandler(), GetFileSystem().GetLocalHandler());
    // Three bytes, the "abc" written before the old file system was destroyed.
    EXPECT_EQ(local.GetLength(), 3u);
}

// The memory handler is mounted so that a "mem:" inside a name has something to switch to. The
// current folder is the root, so relative names resolve beneath it.
TEST_F(FileSystemHandlers, SafeRelativeNamesStayWithTheRootsHandlerAndInsideIt)
{
    FileSystem& fileSystem = GetFileSystem();
    fileSystem.MountMemoryFileSystem();
    SetCurrentDirectory(TempRoot());
    // Names as an archive or a peer might send them.
    const char* names[] = {"a",
                           "dir/file",
                           "~",
                           "~/x",
                           "~x",
                           "a/~b",
                           "mem:/x",
                           "a:mem:/x",
                           "x/mem:/y",
                           "C:\\mem:\\x",
                           "//server/share/mem:/x",
                           "../mem:/x",
                           "/abs",
                           "a/../../b"};
    for (const char* name : names)
    {
        // Names judged unsafe skip this block; they are held only to the checks on their canonical
        // form further down.
        if (IsSafeRelativePath(name))
        {
            EXPECT_EQ(fileSystem.GetHandlerForPath(AppendPathName(TempRoot(), name).c_str()),
                      fileSystem.GetLocalHandler())
                << name;
            // A find at position 0 means "starts with". The slash after the root matters: without
            // it "/tmp/ab" would pass as lying inside "/tmp/a".
            EXPECT_EQ(fileSystem.ToAbsolutePath(name).rfind(TempRoot() + "/", 0), 0u) << name;
        }
        // Canonical relative names joined to a root never switch handler.
        const std::string canonical = CanonicalizePath(name, true);
        EXPECT_EQ(fileSystem.GetHandlerForPath(AppendPathName(TempRoot(), canonical).c_str()),
                  fileSystem.GetLocalHandler())
            << name << " -> " << canonical;
        // With no colon left, "mem:" cannot occur in the canonical name, whatever it is joined to.
        EXPECT_EQ(canonical.find(':'), std::string::npos) << name << " -> " << canonical;
    }
}

// The setter returns the folder that was current before the call. The folders are not created
// here; what counts is whether the text fits.
TEST_F(FileSystemHandlers, TheCurrentFolderRefusesTextsThatDoNotFit)
{
    EXPECT_EQ(SetCurrentDirectory("/first"), "");
    EXPECT_EQ(SetCurrentDirectory("/second"), "/first");
    // The slash plus kMaxPathLength letters is one character too long. The refused call returns
    // "/second" just as an accepted one would, so only the getter below tells them apart.
    EXPECT_EQ(SetCurrentDirectory("/" + std::string(kMaxPathLength, 'x')), "/second");
    EXPECT_EQ(GetCurrentDirectory(), "/second");
    const std::string longest = "/" + std::string(kMaxPathLength - 1, 'x');
    SetCurrentDirectory(longest);
    EXPECT_EQ(GetCurrentDirectory(), longest);
}

// One capture spans the first four calls, so the empty text shows that neither the refused file
// nor the folder that already exists prints anything.
TEST_F(FileSystemHandlers, CreateDirectoryAtPathAnswersForFoldersAndRefusesFiles)
{
    WriteTextFile(Temp("file"), "x");
    ConsoleCapture console;
    EXPECT_FALSE(CreateDirectoryAtPath(Temp("file").c_str()));
    EXPECT_TRUE(std::filesystem::is_regular_file(Temp("file")));
    EXPECT_TRUE(CreateDirectoryAtPath(Temp("folder").c_str()));
    EXPECT_TRUE(CreateDirectoryAtPath(Temp("folder").c_str()));
    EXPECT_TRUE(std::filesystem::is_directory(Temp("folder")));
    EXPECT_EQ(console.Text(), "");

    // One level is made at a time, so a missing parent is a failure, and this one is reported on
    // the console.
    EXPECT_FALSE(CreateDirectoryAtPath(Temp("missing/child").c_str()));
    EXPECT_EQ(console.Text(), "CreateDirectory '" + Temp("missing/child") + "' failed: \n");

    // Relative paths resolve against the current folder.
    SetCurrentDirectory(TempRoot());
    EXPECT_TRUE(CreateDirectoryAtPath("relative"));
    EXPECT_TRUE(std::filesystem::is_directory(Temp("relative")));
}

TEST_F(FileSystemHandlers, FileSystemCreateDirectoryRecursiveMakesEveryLevel)
{
    FileSystem& fileSystem = GetFileSystem();
    EXPECT_TRUE(fileSystem.CreateDirectoryRecursive(Temp("a/b/c").c_str()));
    EXPECT_TRUE(std::filesystem::is_directory(Temp("a/b/c")));
    // Existing levels are no failure.
    EXPECT_TRUE(fileSystem.CreateDirectoryRecursive(Temp("a/b/d").c_str()));
    EXPECT_TRUE(std::filesystem::is_directory(Temp("a/b/d")));

    // An absolute path its handler creates at once is done in one step.
    fileSystem.MountMemoryFileSystem();
    EXPECT_TRUE(fileSystem.CreateDirectoryRecursive("mem:/x/y"));
    EXPECT_TRUE(FileSystemEntry("mem:/x/y").IsExistingDirectory());
    // The parent was not created along the way: the memory handler can hold a folder whose parent
    // does not exist.
    EXPECT_FALSE(FileSystemEntry("mem:/x").Exists());
}

TEST_F(FileSystemHandlers, PathLevelEntryPoints)
{
    WriteTextFile(Temp("data"), "0123456789");
    EXPECT_EQ(GetFileLength(Temp("data").c_str()), 10u);
    char buffer[4] = {};
    // Offset 3 and length 4 pick the digits 3 to 6 out of "0123456789".
    EXPECT_TRUE(ReadFromFile(Temp("data").c_str(), buffer, 3, 4));
    EXPECT_EQ(std::string(buffer, 4), "3456");
    EXPECT_FALSE(ReadFromFile(Temp("missing").c_str(), buffer, 0, 4));
    EXPECT_FALSE(IsFileLocked(Temp("data").c_str()));
    EXPECT_TRUE(SetFileFlags(Temp("data").c_str(), 2, 2));

    FileEntryList list(kMemDynamicArray);
    EXPECT_TRUE(GetFileSystem().Enumerate(TempRoot().c_str(), list, false, 0));
    // The data root lies in this same folder, so a count of one also means that no call so far has
    // created it.
    EXPECT_EQ(list.size(), 1u);
    EXPECT_TRUE(GetFileSystem().DeletePath(Temp("data").c_str(), false));
    EXPECT_FALSE(PathExists(Temp("data")));
}
