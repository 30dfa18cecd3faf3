/*
 * Tests where the bundle and user folders lie, how folders are created and how a file is marked as
 * excluded from backup. Each test works in the folder of its own TemporaryDataRoot, and the data
 * root proper is the "root" folder inside it. The path getters create what they return, so the
 * folder modes can be checked only after they were called.
 */
#include "Platform/OS/DataRoot.h"
#include "Runtime/Platform/Platform.h"
#include "Tests/Common/TemporaryDataRoot.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace
{
class PlatformPaths : public ::testing::Test
{
protected:
    // The bundle path is process-wide, and an empty path brings back the default for the next
    // test.
    void TearDown() override { SetBundlePath(std::string()); }

    // Gives the permission bits of a folder and 0 for a file or a missing path, so one comparison
    // with 0700 checks existence, kind and mode.
    static unsigned ModeOf(const std::string& path)
    {
        struct stat info;
        return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode) ? unsigned(info.st_mode & 0777) : 0u;
    }

    TemporaryDataRoot m_Data;
    // Must stay below m_Data: members are initialised in order of declaration, and this one reads
    // the other.
    const std::string m_Root = m_Data.Folder();
};
} // namespace

TEST_F(PlatformPaths, TheBundleDefaultsToTheExecutablesFolderUntilSet)
{
    char executable[PATH_MAX];
    // readlink adds no terminating zero, so the string is built from the length. A failure returns
    // -1 and stops at the assertion.
    const ssize_t length = ::readlink("/proc/self/exe", executable, sizeof(executable) - 1);
    ASSERT_GT(length, 0);
    const std::string folder = std::filesystem::path(std::string(executable, size_t(length))).parent_path().string();
    EXPECT_EQ(GetBundlePath(), folder);
    SetBundlePath("/opt/game/bundle//");
    EXPECT_EQ(GetBundlePath(), "/opt/game/bundle");
    SetBundlePath("");
    EXPECT_EQ(GetBundlePath(), folder);
}

TEST_F(PlatformPaths, UserFoldersAreMadePrivatelyUnderTheDataRoot)
{
    EXPECT_EQ(GetDocumentsPath(), m_Root + "/root/Documents");
    EXPECT_EQ(GetCachesPath(), m_Root + "/root/Library/Caches");
    EXPECT_EQ(GetLibraryPath(), m_Root + "/root/Library");
    for (const char* folder : {"/root", "/root/Documents", "/root/Library", "/root/Library/Caches"})
        EXPECT_EQ(ModeOf(m_Root + folder), 0700u) << folder;

    // A data root under a file cannot be had.
    std::ofstream(m_Root + "/file") << "x";
    // The parent is a regular file, so no folder can be made there and the getters answer with an
    // empty path.
    PlatformSetDataRoot(m_Root + "/file/root");
    EXPECT_EQ(GetDocumentsPath(), "");
    EXPECT_EQ(GetCachesPath(), "");
    EXPECT_EQ(GetLibraryPath(), "");
}

TEST_F(PlatformPaths, CreateFolderWithParents)
{
    EXPECT_TRUE(CreateFolderWithParents(m_Root + "/a/b/c", 0700));
    EXPECT_EQ(ModeOf(m_Root + "/a"), 0700u);
    EXPECT_EQ(ModeOf(m_Root + "/a/b/c"), 0700u);
    // Repeating the call on an existing folder succeeds, while an existing file at the same place
    // is a failure.
    EXPECT_TRUE(CreateFolderWithParents(m_Root + "/a/b/c", 0700));
    std::ofstream(m_Root + "/a/file") << "x";
    EXPECT_FALSE(CreateFolderWithParents(m_Root + "/a/file", 0700));
    EXPECT_FALSE(CreateFolderWithParents(m_Root + "/a/file/sub", 0700));
    EXPECT_FALSE(CreateFolderWithParents("", 0700));
}

TEST_F(PlatformPaths, TheBackupMarkIsAUserExtendedAttribute)
{
    const std::string file = m_Root + "/file";
    std::ofstream(file) << "x";
    // Clearing an absent mark is fine, but only on a file that exists; a missing file fails both
    // ways.
    EXPECT_FALSE(SetExcludedFromBackup((m_Root + "/missing").c_str(), true));
    EXPECT_FALSE(SetExcludedFromBackup((m_Root + "/missing").c_str(), false));
    if (!SetExcludedFromBackup(file.c_str(), true))
    {
        // Refused by the file system: answered false, not a crash.
        EXPECT_TRUE(errno == ENOTSUP || errno == EPERM) << errno;
        GTEST_SKIP() << "no user extended attributes here";
    }
    unsigned char mark = 0;
    EXPECT_EQ(::getxattr(file.c_str(), kExcludedFromBackupAttribute, &mark, 1), 1);
    EXPECT_EQ(mark, 1);
    // rfind with position 0 can match only at the start, so this checks the prefix. Linux keeps
    // attributes open to ordinary programs under "user.".
    EXPECT_EQ(std::string(kExcludedFromBackupAttribute).rfind("user.", 0), 0u);
    EXPECT_TRUE(SetExcludedFromBackup(file.c_str(), false));
    EXPECT_LT(::getxattr(file.c_str(), kExcludedFromBackupAttribute, &mark, 1), 0);
    // Clearing a mark that is not there succeeds.
    EXPECT_TRUE(SetExcludedFromBackup(file.c_str(), false));
}
