/*
 * Tests a read-only file handler that serves the files of one assets folder under the "res:"
 * prefix. The fixture builds a bundle in a temporary folder, points the bundle path at it and
 * mounts the handler, after which a FileSystemEntry for a "res:" path finds its handler by itself.
 * Some checks go through the entry and others call the handler directly with the entry as the open
 * file. The bundle path, the file system and the assets folder are shared state and are put back
 * after use.
 */
#include "Runtime/Platform/iOS/AssetCatalogFileSystemHandler.h"

#include "Platform/OS/DataAssets.h"

#include "Runtime/FilesThreadsJobs/FileSystems/FileSystem.h"
#include "Runtime/FilesThreadsJobs/FileSystems/FileSystemEntry.h"
#include "Runtime/Platform/Platform.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{
// A bundle folder with DataAssets/abc (100 bytes 0..99) and a file beside
// the assets folder that no asset name may reach.
class AssetCatalogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // mkdtemp replaces the X characters in place, so this has to be a writable array and not a
        // pointer to a literal.
        char pattern[] = "/tmp/orvex-assets-XXXXXX";
        m_Bundle = mkdtemp(pattern);
        std::filesystem::create_directories(m_Bundle + "/DataAssets");
        // Each byte equals its own offset, so a read shows where it started: the byte at 95 is 95.
        std::string bytes;
        for (int i = 0; i < 100; ++i)
            bytes.push_back(static_cast<char>(i));
        Write("DataAssets/abc", bytes);
        Write("secret", "outside");
        SetBundlePath(m_Bundle);
        CreateFileSystem();
        GetFileSystem().MountHandler(&m_Handler);
    }
    // Undoes SetUp in reverse. The handler is a member of the fixture, so it must leave the file
    // system before either of them is destroyed.
    void TearDown() override
    {
        GetFileSystem().UnmountHandler(&m_Handler);
        DestroyFileSystem();
        SetBundlePath(std::string());
        std::filesystem::remove_all(m_Bundle);
    }
    void Write(const std::string& relative, const std::string& bytes)
    {
        // The temporary stream closes at the end of the statement, so the bytes are in the file
        // when this returns.
        std::ofstream(m_Bundle + "/" + relative, std::ios::binary) << bytes;
    }

    std::string m_Bundle;
    AssetCatalogFileSystemHandler m_Handler{"res:"};
};
} // namespace

TEST_F(AssetCatalogTest, PathsNameAssetsAndNamesStayInsideTheAssetsFolder)
{
    // Any number of slashes after the prefix is dropped before the name is looked up.
    for (const char* path : {"res:abc", "res:/abc", "res:///abc"})
    {
        FileSystemEntry entry(path);
        EXPECT_EQ(entry.GetHandler(), &m_Handler) << path;
        EXPECT_EQ(m_Handler.AssetNameOf(path), "abc") << path;
        EXPECT_TRUE(entry.Exists()) << path;
        EXPECT_EQ(entry.GetLength(), 100u) << path;
    }
    // Names, not paths: nothing reaches the bundle folder itself.
    for (const char* path :
         {"res:../secret", "res:/../secret", "res:a/../../secret", "res:..\\secret", "res:missing", "res:", "res:///"})
    {
        // The last two paths leave an empty name, which is no asset either and does not open the
        // folder itself.
        FileSystemEntry entry(path);
        EXPECT_FALSE(entry.Exists()) << path;
        EXPECT_FALSE(m_Handler.Open(entry, kFileRead, 0)) << path;
        EXPECT_EQ(entry.GetLength(), 0u) << path;
    }
    // Without the prefix the path is not this handler's, even though an asset of that name exists.
    EXPECT_FALSE(FileSystemEntry("abc").GetHandler() == &m_Handler);
    EXPECT_STREQ(m_Handler.GetName(), "AssetCatalog");
}

TEST_F(AssetCatalogTest, ReadsSeeksAndRefusesEveryChange)
{
    FileSystemEntry entry("res:abc");
    for (int mode : {kFileWrite, kFileReadWrite, kFileAppend})
        EXPECT_FALSE(m_Handler.Open(entry, mode, 0)) << mode;
    uint64_t n = 99;
    char buffer[16] = {};
    // The entry is not open: the mounted handler knows the file, but reading, seeking and closing
    // all need a successful Open first.
    EXPECT_FALSE(m_Handler.Read(entry, 4, buffer, &n));
    EXPECT_FALSE(m_Handler.Seek(entry, 0, kFileSeekBegin));
    EXPECT_FALSE(m_Handler.Close(entry));

    ASSERT_TRUE(m_Handler.Open(entry, kFileRead, 0));
    // Ten bytes from 95 run past the end at 100, so the read succeeds with the five that exist, 95
    // to 99.
    ASSERT_TRUE(m_Handler.ReadAt(entry, 95, 10, buffer, &n));
    EXPECT_EQ(n, 5u);
    EXPECT_EQ(buffer[0], 95);
    EXPECT_EQ(buffer[4], 99);
    // ReadAt moves the position too: 95 + 5 = 100.
    EXPECT_EQ(m_Handler.GetPosition(entry), 100);
    // At the end a read still succeeds and reports 0 bytes, so callers must look at the count to
    // notice the end.
    ASSERT_TRUE(m_Handler.Read(entry, 10, buffer, &n));
    EXPECT_EQ(n, 0u);
    // An offset beyond the end is no error, and the count pointer may be null.
    EXPECT_TRUE(m_Handler.ReadAt(entry, 1000, 10, buffer, nullptr));

    struct SeekCase
    {
        int64_t offset;
        int origin;
        bool ok;
        int64_t position; // after the seek, from 50
    };
    // Offsets from the end count backwards, so 10 gives 100 - 10 = 90, and 101 would fall before
    // the start. From the current position 25 gives 75, while 51 would give 101 and is refused. A
    // refused seek leaves the position at 50. Position 100, the end itself, is allowed. An origin
    // of 0 succeeds and goes to the start, ignoring the offset 7.
    const std::vector<SeekCase> cases = {
        {0, kFileSeekEnd, true, 100},      {10, kFileSeekEnd, true, 90},
        {101, kFileSeekEnd, false, 50},    {100, kFileSeekBegin, true, 100},
        {101, kFileSeekBegin, false, 50},  {25, kFileSeekCurrent, true, 75},
        {51, kFileSeekCurrent, false, 50}, {7, 0, true, 0},
    };
    for (const SeekCase& c : cases)
    {
        // Every case starts from 50 again, or the results would depend on the case before.
        ASSERT_TRUE(m_Handler.Seek(entry, 50, kFileSeekBegin));
        EXPECT_EQ(m_Handler.Seek(entry, c.offset, c.origin), c.ok) << c.offset << " " << c.origin;
        EXPECT_EQ(m_Handler.GetPosition(entry), c.position) << c.offset << " " << c.origin;
    }
    ASSERT_TRUE(m_Handler.Seek(entry, 2, kFileSeekBegin));
    ASSERT_TRUE(m_Handler.Read(entry, 3, buffer, &n));
    EXPECT_EQ(std::string(buffer, 3), std::string("\x02\x03\x04", 3));

    EXPECT_FALSE(m_Handler.Write(entry, 1, "x", &n));
    EXPECT_FALSE(m_Handler.WriteAt(entry, 0, 1, "x", &n));
    EXPECT_FALSE(m_Handler.SetLength(entry, 1));
    EXPECT_FALSE(entry.Delete(false));
    EXPECT_FALSE(entry.CreateDirectory());
    EXPECT_TRUE(m_Handler.Close(entry));
    // Closing is not repeatable: the second call fails, and the position of a closed entry reads
    // 0.
    EXPECT_FALSE(m_Handler.Close(entry));
    EXPECT_EQ(m_Handler.GetPosition(entry), 0);
    // The refused Delete must not have touched the file on disk.
    EXPECT_TRUE(std::filesystem::exists(m_Bundle + "/DataAssets/abc"));
}

TEST_F(AssetCatalogTest, ADataFolderOfItsOwnBringsItsAssetsFolder)
{
    std::filesystem::create_directories(m_Bundle + "/Data/DataAssets");
    Write("Data/DataAssets/own", "12345");
    // The folder set here replaces the bundle's own and is not searched in addition to it.
    DataAsset::SetFolder(m_Bundle + "/Data/DataAssets");
    {
        FileSystemEntry own("res:own");
        EXPECT_TRUE(own.Exists());
        EXPECT_EQ(own.GetLength(), 5u);
        EXPECT_FALSE(FileSystemEntry("res:abc").Exists()) << "the bundle's assets are not searched as well";
        EXPECT_FALSE(FileSystemEntry("res:../DataAssets/abc").Exists());
    }
    // The folder is static and would otherwise reach into later tests.
    DataAsset::SetFolder(std::string());
    EXPECT_TRUE(FileSystemEntry("res:abc").Exists()) << "empty: the bundle's folder again";
    EXPECT_FALSE(FileSystemEntry("res:own").Exists());
}
