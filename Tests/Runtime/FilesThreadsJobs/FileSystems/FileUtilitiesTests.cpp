/*
 * Checks the helpers that take path strings: application folders, existence tests, recursive
 * creation, whole-file reads and writes, listing, deletion and moving. Results on disk are mostly
 * confirmed through std::filesystem or the fixture's own text helpers, so an error in the code
 * under test cannot hide itself. Memory paths are used only after the memory handler is mounted,
 * since "mem:" is plain text before that.
 */
#include "Runtime/FilesThreadsJobs/FileSystems/FileSystemEntry.h"
#include "Runtime/FilesThreadsJobs/FileSystems/FileUtilities.h"
#include "Runtime/FilesThreadsJobs/FileSystems/MemoryFileSystem.h"
#include "Runtime/FilesThreadsJobs/Utilities/FileMoveHelpers.h"
#include "Runtime/Platform/Platform.h"
#include "Tests/Common/EngineTestSupport.h"
#include "Tests/Runtime/FilesThreadsJobs/FileSystems/FileSystemTestSupport.h"

#include <set>

using FileUtilities = FileSystemTest;

TEST_F(FileUtilities, ApplicationFoldersComeFromTheBundleAndTheDataRoot)
{
    // The test does not create the bundle folder; the first three answers are put together from
    // its path. The persistent folder differs: it comes from the data root, and asking for it
    // creates it.
    SetBundlePath(Temp("bundle"));
    EXPECT_EQ(GetApplicationContentsPath(), Temp("bundle"));
    EXPECT_EQ(GetDataFolder(), Temp("bundle/Data"));
    EXPECT_EQ(GetStreamingAssetsFolder(), Temp("bundle/Data/Raw"));
    EXPECT_EQ(GetPersistentDataFolder(), Temp("root/Documents"));
    EXPECT_TRUE(std::filesystem::is_directory(Temp("root/Documents")));
    // The fixture's TearDown resets the file system and the current folder but not the bundle
    // path, so it is cleared by hand.
    SetBundlePath("");

    // A data root that cannot be made gives no persistent folder.
    WriteTextFile(Temp("blocker"), "");
    PlatformSetDataRoot(Temp("blocker/root"));
    EXPECT_EQ(GetPersistentDataFolder(), "");
}

TEST_F(FileUtilities, ExistenceTestsResolveRelativePathsAgainstTheCurrentFolder)
{
    std::filesystem::create_directories(Temp("folder"));
    WriteTextFile(Temp("file"), "x");
    SetCurrentDirectory(TempRoot());
    // Each test answers for its own kind alone: a file is no created directory and a folder no
    // created file.
    EXPECT_TRUE(IsDirectoryCreated("folder"));
    EXPECT_FALSE(IsDirectoryCreated("file"));
    EXPECT_TRUE(IsFileCreated("file"));
    EXPECT_FALSE(IsFileCreated("folder"));
    EXPECT_FALSE(IsFileCreated("missing"));
    EXPECT_TRUE(IsAbsoluteFilePath("/x"));
    EXPECT_FALSE(IsAbsoluteFilePath("x"));
}

TEST_F(FileUtilities, CreateDirectoryRecursive)
{
    // An empty path leaves nothing to make and counts as success, as does a folder that is already
    // there.
    EXPECT_TRUE(CreateDirectoryRecursive(""));
    EXPECT_TRUE(CreateDirectoryRecursive(Temp("a/b/c")));
    EXPECT_TRUE(std::filesystem::is_directory(Temp("a/b/c")));
    EXPECT_TRUE(CreateDirectoryRecursive(Temp("a/b/c")));
    EXPECT_TRUE(CreateDirectoryRecursive(Temp("a/b/d/")));
    EXPECT_TRUE(std::filesystem::is_directory(Temp("a/b/d")));

    // Under a file nothing can be made, and a file is no folder.
    WriteTextFile(Temp("file"), "x");
    ConsoleCapture console;
    EXPECT_FALSE(CreateDirectoryRecursive(Temp("file/sub/deeper")));
    EXPECT_FALSE(CreateDirectoryRecursive(Temp("file")));
    EXPECT_TRUE(std::filesystem::is_regular_file(Temp("file")));

    // A bare name with nowhere to go is no success.
    EXPECT_FALSE(CreateDirectoryRecursive("nowhere"));
    EXPECT_FALSE(PathExists("nowhere"));

    GetFileSystem().MountMemoryFileSystem();
    EXPECT_TRUE(CreateDirectoryRecursive("mem:/m/n"));
    EXPECT_TRUE(IsDirectoryCreated("mem:/m/n"));
}

TEST_F(FileUtilities, WholeFilesAndFolderContents)
{
    // The count covers 8 + 1 + 8 + 1 + 6 = 24 characters. Without it the string would stop at the
    // NUL and the test would not notice a reader that does the same.
    const std::string text("line one\nline two\0binary", 24);
    EXPECT_TRUE(WriteBytesToFile(text.data(), text.size(), Temp("file")));
    // The old text shows that reading replaces the string and does not append to it.
    std::string back = "stale";
    EXPECT_TRUE(ReadStringFromFile(back, Temp("file")));
    EXPECT_EQ(back, text);
    EXPECT_TRUE(WriteBytesToFile("", 0, Temp("empty")));
    EXPECT_TRUE(ReadStringFromFile(back, Temp("empty")));
    EXPECT_EQ(back, "");

    back = "stale";
    EXPECT_FALSE(ReadStringFromFile(back, Temp("missing")));
    // A failed read empties the string as well, so old contents cannot be taken for the file's.
    EXPECT_EQ(back, "");
    EXPECT_FALSE(WriteBytesToFile("x", 1, Temp("missing/file")));

    std::filesystem::create_directories(Temp("sub/inner"));
    std::set<std::string> contents;
    EXPECT_TRUE(GetFolderContentsAtPath(TempRoot(), contents));
    // Items come as full paths and from one level only: "sub" is listed, "sub/inner" is not.
    EXPECT_EQ(contents, (std::set<std::string>{Temp("file"), Temp("empty"), Temp("sub")}));

    EXPECT_TRUE(DeleteFileOrDirectory(Temp("sub")));
    EXPECT_FALSE(PathExists(Temp("sub")));
    EXPECT_TRUE(DeleteFileOrDirectory(Temp("file")));
    EXPECT_FALSE(DeleteFileOrDirectory(Temp("file")));
}

TEST_F(FileUtilities, MovePathChecksTheDestinationFolder)
{
    WriteTextFile(Temp("file"), "payload");
    // Into a folder that does not exist: refused, the file untouched.
    EXPECT_FALSE(MovePath(Temp("file"), Temp("missing/file")));
    EXPECT_EQ(ReadTextFile(Temp("file")), "payload");

    // Onto an existing folder: refused.
    std::filesystem::create_directories(Temp("folder"));
    // The file is not moved into the folder under its old name; the caller has to spell out the
    // full destination, as the next move does.
    EXPECT_FALSE(MovePath(Temp("file"), Temp("folder")));
    EXPECT_TRUE(PathExists(Temp("file")));

    EXPECT_TRUE(MovePath(Temp("file"), Temp("folder/file")));
    EXPECT_EQ(ReadTextFile(Temp("folder/file")), "payload");
    EXPECT_FALSE(PathExists(Temp("file")));

    // A change of letter case alone may rename a folder.
    EXPECT_TRUE(MovePath(Temp("folder"), Temp("FOLDER")));
    EXPECT_EQ(ReadTextFile(Temp("FOLDER/file")), "payload");

    // Across handlers an existing destination is replaced, its backup gone.
    GetFileSystem().MountMemoryFileSystem();
    // Source and destination belong to different handlers, so no single handler can simply rename
    // the file.
    ASSERT_TRUE(WriteBytesToFile("fresh", 5, "mem:/fresh"));
    EXPECT_TRUE(MovePath("mem:/fresh", Temp("FOLDER/file")));
    EXPECT_EQ(ReadTextFile(Temp("FOLDER/file")), "fresh");
    EXPECT_FALSE(PathExists(Temp("FOLDER/file.bak")));
}
