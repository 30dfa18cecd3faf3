/*
 * The first group of tests checks redirects from archive paths to files of other file systems,
 * using the memory file system as the target. A redirect is stored under a normalized key, and a
 * FileSystemEntry built from an archive path resolves to the target's handler and path, or to the
 * local handler when no redirect exists. The second group fills an ArchiveStorage by hand and
 * checks how it lists nodes by prefix and in what order it releases what it owns.
 */
#include "Runtime/FilesThreadsJobs/FileSystems/ArchiveStorage.h"
#include "Runtime/FilesThreadsJobs/FileSystems/AssetBundleFileSystem.h"
#include "Runtime/FilesThreadsJobs/FileSystems/FileAccessor.h"
#include "Runtime/FilesThreadsJobs/FileSystems/FileSystemEntry.h"
#include "Runtime/FilesThreadsJobs/FileSystems/LocalFileSystem.h"
#include "Runtime/FilesThreadsJobs/FileSystems/MemoryFileSystem.h"
#include "Runtime/ObjectModel/Memory/MemoryManager.h"
#include "Tests/Runtime/FilesThreadsJobs/FileSystems/FileSystemTestSupport.h"

#include <string>
#include <vector>

namespace
{
class ArchiveRedirects : public FileSystemTest
{
protected:
    void SetUp() override
    {
        FileSystemTest::SetUp();
        GetFileSystem().MountMemoryFileSystem();
    }
    void TearDown() override
    {
        // Redirects live in a global file system and would leak into later tests. Names that a
        // test did not add are harmless here, since removing an unknown redirect changes nothing.
        for (const char* name : {"archive:/x", "archive:/CAB-1/data", "archive:/long"})
            GetAssetBundleFileSystem().RemoveRedirect(name);
        FileSystemTest::TearDown();
    }

    static bool WriteMem(const char* path, const std::string& text)
    {
        FileAccessor file;
        uint64_t written = 0;
        // The calls are chained so that a failed open or write ends the helper, and a failing
        // close counts as a failed write too.
        return file.Open(path, kFileWrite) && file.Write(text.size(), text.data(), &written) && file.Close();
    }
    static std::string ReadAll(const char* path)
    {
        FileAccessor file;
        if (!file.Open(path, kFileRead))
            return "<unopened>";
        std::string text(file.GetLength(), '\0');
        uint64_t read = 0;
        file.Read(text.size(), text.data(), &read);
        return text;
    }
};

TEST_F(ArchiveRedirects, KeysIgnoreThePrefixAndLeadingSlashes)
{
    AssetBundleFileSystem& archive = GetAssetBundleFileSystem();
    EXPECT_EQ(archive.KeyOf("archive:/x"), "x");
    EXPECT_EQ(archive.KeyOf("archive://x"), "x");
    EXPECT_EQ(archive.KeyOf("x"), "x");
    // A path with a different prefix is not an archive path and stays whole as its own key.
    EXPECT_EQ(archive.KeyOf("other:/x"), "other:/x");

    ASSERT_TRUE(WriteMem("mem:/one", "first"));
    ASSERT_TRUE(WriteMem("mem:/two", "second"));
    ASSERT_TRUE(archive.AddRedirect("archive:/x", "mem:/one"));
    EXPECT_EQ(ReadAll("archive://x"), "first");
    // Both spellings reduce to the key x, so this overwrites the earlier target instead of adding
    // a second redirect.
    ASSERT_TRUE(archive.AddRedirect("archive://x", "mem:/two")); // replaces
    EXPECT_EQ(ReadAll("archive:/x"), "second");
    FileSystemEntry entry("archive:/x");
    EXPECT_EQ(entry.GetHandler(), GetFileSystem().GetMemoryFileSystem());
    // The entry holds the target's path and not the archive name it was given.
    EXPECT_STREQ(entry.GetPath(), "mem:/two");
}

TEST_F(ArchiveRedirects, WithoutRedirectsPathsReachTheLocalHandlerUnchanged)
{
    AssetBundleFileSystem& archive = GetAssetBundleFileSystem();
    ASSERT_TRUE(WriteMem("mem:/one", "first"));
    ASSERT_TRUE(archive.AddRedirect("archive:/x", "mem:/one"));
    archive.RemoveRedirect("archive:/x");
    archive.RemoveRedirect("archive:/never-added"); // changes nothing
    EXPECT_TRUE(GetFileSystem().IsMounted(&archive));
    // The archive file system still claims the path by its prefix even with nothing to redirect;
    // it is the entry built below that ends at the local handler.
    EXPECT_EQ(GetFileSystem().GetHandlerForPath("archive:/x"), &archive);
    FileSystemEntry entry("archive:/x");
    EXPECT_EQ(entry.GetHandler(), GetFileSystem().GetLocalHandler());
    EXPECT_STREQ(entry.GetPath(), "archive:/x");
    EXPECT_FALSE(entry.Exists());
    EXPECT_EQ(archive.ToAbsolutePath("y"), "archive:/y");
    EXPECT_EQ(archive.ToAbsolutePath("archive:/y"), "archive:/y");
    EXPECT_STREQ(archive.GetName(), "ArchiveRedirect");
}

TEST_F(ArchiveRedirects, TargetsThatDoNotFitOrLoopAreRefused)
{
    AssetBundleFileSystem& archive = GetAssetBundleFileSystem();
    // The prefix is 5 characters, so this target is exactly as long as the path buffer and is
    // refused. The next one is kMaxPathLength long and is accepted.
    EXPECT_FALSE(archive.AddRedirect("archive:/long", "mem:/" + std::string(kFileSystemPathBufferSize - 5, 'a')));
    EXPECT_TRUE(archive.AddRedirect("archive:/long", "mem:/" + std::string(kMaxPathLength - 5, 'a')));
    EXPECT_FALSE(archive.AddRedirect("archive:/x", "archive:/x"));
    EXPECT_FALSE(archive.AddRedirect("archive:/", "mem:/one")); // the empty key
    std::string target;
    // A refused redirect must leave nothing behind under its key.
    EXPECT_FALSE(archive.GetRedirect("archive:/x", target));
}

// Records the order in which the storage's owned objects go.
std::vector<int>* g_Released = nullptr;
class Recorded : public ArchiveStorageOwned
{
public:
    explicit Recorded(int id) : m_Id(id) {}
    ~Recorded() override { g_Released->push_back(m_Id); }

private:
    int m_Id;
};

ArchiveStorageNode Node(const char* path)
{
    ArchiveStorageNode node{};
    node.path = path;
    return node;
}

std::vector<std::string> Listed(const ArchiveStorage& storage, const char* prefix, uint32_t filter)
{
    FileEntryList list(kMemDynamicArray);
    EXPECT_TRUE(storage.EnumerateNodes(prefix, &list, filter));
    std::vector<std::string> paths;
    for (const FileEnumerationEntry& entry : list)
    {
        // Nodes are listed as plain files, so none of these flags may be set.
        EXPECT_FALSE(entry.isFolder || entry.isSymbolicLink || entry.isHidden);
        paths.push_back(entry.path);
    }
    return paths;
}

TEST(ArchiveStorage, ListingEndsAtTheFirstMissAfterAMatch)
{
    ArchiveStorage storage;
    for (const char* path : {"a/x", "a/y", "b/z", "a/w"})
        storage.m_Nodes.push_back(Node(path));
    // The nodes are not sorted for the search: b/z ends the listing for a/, and a/w behind it is
    // never reached. Nodes sharing a prefix must therefore be stored next to each other.
    EXPECT_EQ(Listed(storage, "a/", 0), (std::vector<std::string>{"a/x", "a/y"}));
    // Misses before the first match are passed over; just those after it end the listing.
    EXPECT_EQ(Listed(storage, "b/", 0), (std::vector<std::string>{"b/z"}));
    EXPECT_EQ(Listed(storage, "", 0).size(), 4u);
    // Each node is a file, so filtering out files leaves nothing.
    EXPECT_TRUE(Listed(storage, "", kFileFilterFiles).empty());
    EXPECT_FALSE(storage.EnumerateNodes("", nullptr, 0));

    ArchiveStorage dots;
    for (const char* path : {"data1", "dir/.hidden", ".x"})
        dots.m_Nodes.push_back(Node(path));
    // The filter looks at the last part of the path, which is why dir/.hidden is dropped although
    // dir itself has no dot.
    EXPECT_EQ(Listed(dots, "", kFileFilterDotNames), (std::vector<std::string>{"data1"}));
    EXPECT_TRUE(Listed(ArchiveStorage(), "", 0).empty());
}

TEST(ArchiveStorage, PathsTooLongForARecordAreSkippedNotCut)
{
    ArchiveStorage storage;
    storage.m_Nodes.push_back(Node("a/first"));
    storage.m_Nodes.push_back(Node(("a/" + std::string(kMaxPathLength, 'n')).c_str()));
    storage.m_Nodes.push_back(Node("a/last"));
    // The middle path is two characters over the limit. It is left out, but since it matches the
    // prefix it does not end the listing, and a/last is still found.
    EXPECT_EQ(Listed(storage, "a/", 0), (std::vector<std::string>{"a/first", "a/last"}));
}

TEST(ArchiveStorage, ReleaseGoesOwnedObjectThenSlotsInOrder)
{
    std::vector<int> released;
    g_Released = &released;
    {
        ArchiveStorage storage;
        storage.m_Owned = ORVEX_NEW(kMemFile, Recorded, 0);
        // Slot 3 is filled before slot 1 on purpose: the expected 0, 2, 4 shows that slots are
        // released by index and not in the order they were set.
        storage.m_Slots[3] = ORVEX_NEW(kMemFile, Recorded, 4);
        storage.m_Slots[1] = ORVEX_NEW(kMemFile, Recorded, 2);
        ArchiveStorageBuffers* record = ORVEX_NEW(kMemFile, ArchiveStorageBuffers);
        record->first.resize_uninitialized(64);
        record->second.resize_uninitialized(32);
        // A null entry among the buffer records must be tolerated at release.
        storage.m_BufferRecords.push_back(nullptr);
        storage.m_BufferRecords.push_back(record);
        storage.m_Nodes.push_back(Node("a"));
    }
    EXPECT_EQ(released, (std::vector<int>{0, 2, 4}));
    // The vector is a local, so the global must not keep pointing at it.
    g_Released = nullptr;
}
} // namespace
