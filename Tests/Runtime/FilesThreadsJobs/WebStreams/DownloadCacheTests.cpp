/*
 * Runs the download cache against real folders: entries are written to disk, indexed with their
 * size and time, and removed when they expire or when space is needed. A fixture builds entry
 * folders through the current cache, and tests then add them by hand or let a newly opened cache
 * read them on its own thread. The other tests cover entry names, the info texts and the temp
 * folder, where a held file lock decides what survives.
 */
#include "Runtime/FilesThreadsJobs/FileSystems/FileUtilities.h"
#include "Runtime/FilesThreadsJobs/FileSystems/PathNameUtility.h"
#include "Runtime/FilesThreadsJobs/Utilities/Hash128.h"
#include "Runtime/FilesThreadsJobs/WebStreams/DownloadCache.h"
#include "Runtime/FilesThreadsJobs/WebStreams/WebStream.h"
#include "Runtime/Platform/Platform.h"
#include "Tests/Runtime/FilesThreadsJobs/FileSystems/FileSystemTestSupport.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ctime>
#include <string>
#include <vector>

namespace
{
// A fixed time handed to AddEntry makes expiry independent of the real clock.
constexpr int64_t kNow = 2000000000;
constexpr int64_t kDay = 86400;

class DownloadCacheTest : public FileSystemTest
{
protected:
    void SetUp() override
    {
        FileSystemTest::SetUp();
        // The caching manager is shared by the whole process, so the current cache is reset for
        // each test, after the base fixture is set up.
        GetCachingManager().ResetCurrentCache(INT64_MAX);
    }
    DownloadCache& Cache() { return GetCachingManager().GetCurrentCache(); }

    // An entry folder with one file of the given size and, with a time, its
    // "__info".
    std::string Entry(const std::string& name, size_t bytes, int64_t time)
    {
        // With true the path also gets its folder, which the writes below rely on.
        const std::string folder = Cache().GetCachePath(name, true);
        const std::string data(bytes, 'x');
        EXPECT_TRUE(WriteBytesToFile(data.data(), data.size(), AppendPathName(folder, "data")));
        // A time of 0 stands for an entry without an info file, so its folder size is just the
        // data bytes.
        if (time != 0)
        {
            EXPECT_GT(WriteEntryInfo(folder, {"data"}, time), 0u);
        }
        return folder;
    }
    static bool Exists(const std::string& path)
    {
        // lstat looks at a link itself, so even a link whose target is gone counts as existing.
        struct stat info;
        return ::lstat(path.c_str(), &info) == 0;
    }
};
} // namespace

TEST_F(DownloadCacheTest, IndexingReadsVersionsAndTimesAndDropsExpiredEntries)
{
    DownloadCache& cache = Cache();
    // 151 days is past the age limit, so AddEntry deletes this folder instead of indexing it. The
    // entry without an info file reads as time 0 and is still kept, so a missing time must not be
    // treated as expired.
    const std::string expired = Entry("old", 100, kNow - 151 * kDay);
    const std::string versioned = Entry("abc@7", 30, kNow - 2 * kDay);
    const std::string plain = Entry("abc", 20, kNow - 3 * kDay);
    const std::string noInfo = Entry("bare", 10, 0);
    for (const std::string& folder : {expired, versioned, plain, noInfo})
        cache.AddEntry(folder, DirectorySize(folder), kNow);
    EXPECT_FALSE(Exists(expired));
    // The sizes include the info files; the bare entry has none and adds exactly 10 bytes.
    EXPECT_EQ(cache.GetUsedBytes(), int64_t(DirectorySize(versioned) + DirectorySize(plain) + 10));
    std::vector<std::string> order;
    std::vector<int> versions;
    for (const auto& entry : cache.GetIndex())
    {
        order.push_back(GetLastPathNameComponent(entry.folder));
        versions.push_back(entry.version);
    }
    // Oldest first; no info file counts as time 0.
    EXPECT_EQ(order, (std::vector<std::string>{"bare", "abc", "abc@7"}));
    EXPECT_EQ(versions, (std::vector<int>{0, 0, 7}));
    // Touching moves an entry to the newest end of the index. The unknown folder on the next line
    // must add nothing.
    cache.TouchEntry(noInfo, kNow);
    cache.TouchEntry("unknown", 1);
    EXPECT_EQ(GetLastPathNameComponent(cache.GetIndex().back().folder), "bare");
}

TEST_F(DownloadCacheTest, FreeingSpaceSkipsFoldersInUseAndNeverFollowsLinks)
{
    DownloadCache& cache = Cache();
    const std::string inUse = Entry("a-in-use", 100, kNow - 5 * kDay);
    const std::string oldest = Entry("b-oldest", 100, kNow - 4 * kDay);
    const std::string newer = Entry("c-newer", 100, kNow - 1 * kDay);
    // A link inside an entry points at a folder outside the cache.
    const std::string outside = Temp("outside");
    ASSERT_EQ(::mkdir(outside.c_str(), 0755), 0);
    ASSERT_TRUE(WriteBytesToFile("keep", 4, AppendPathName(outside, "keep")));
    // Deleting the entry has to remove the link without descending into it, or the file outside
    // the cache would be lost.
    ASSERT_EQ(::symlink(outside.c_str(), AppendPathName(oldest, "link").c_str()), 0);
    for (const std::string& folder : {inUse, oldest, newer})
        cache.AddEntry(folder, DirectorySize(folder), kNow);
    EXPECT_EQ(DirectorySize(oldest), DirectorySize(newer) + 0) << "the link counts as nothing";

    const uint64_t entrySize = DirectorySize(newer);
    const int64_t used = cache.GetUsedBytes();
    // Leaves exactly 600 bytes of room, so the request for 600 fits without deleting and the one
    // for 601 is a single byte short.
    cache.SetMaximumBytes(used + 600);
    // This is the oldest entry and would be the first to go; while it is marked, the next oldest
    // is deleted in its place.
    cache.MarkFolderUsed(inUse);
    EXPECT_TRUE(cache.FreeSpace(600));
    EXPECT_TRUE(Exists(oldest));
    EXPECT_TRUE(cache.FreeSpace(601));
    EXPECT_TRUE(Exists(inUse));
    EXPECT_FALSE(Exists(oldest));
    EXPECT_TRUE(Exists(newer));
    EXPECT_TRUE(Exists(AppendPathName(outside, "keep")));
    EXPECT_EQ(cache.GetIndex().size(), 2u) << "the skipped entry stays indexed";
    cache.MarkFolderUnused(inUse);
    // Removing one entry raised the room to 600 + entrySize, so one byte more forces another
    // deletion. The former in-use folder is now free to go.
    EXPECT_TRUE(cache.FreeSpace(600 + entrySize + 1));
    EXPECT_FALSE(Exists(inUse));
}

TEST(DownloadCacheNames, EntryNamesDigestTheLastComponentWithoutItsQuery)
{
    DownloadCache cache("Shared", INT64_MAX);
    const std::string text = "data.bundle";
    // The digest covers just "data.bundle": the folders before it and the query after it are
    // dropped, and a default hash adds nothing.
    EXPECT_EQ(cache.GetCachedFolderName("files/data.bundle?v=2", Hash128()), Sha1HexString(text.data(), text.size()));
    Hash128 version;
    version.hashData.bytes[0] = 0xab;
    // A version hash is appended as 32 hex digits to the name before the digest, so two versions
    // of one file get different folders.
    const std::string withHash = "data.bundleab000000000000000000000000000000";
    EXPECT_EQ(cache.GetCachedFolderName("http://h/files/data.bundle?v=2", version),
              Sha1HexString(withHash.data(), withHash.size()));
    EXPECT_EQ(EntryVersionOfFolder("/c/abc@7"), 7);
    // The digits after the last @ count, and a name without one has version 0.
    EXPECT_EQ(EntryVersionOfFolder("/c/a@1@12"), 12);
    EXPECT_EQ(EntryVersionOfFolder("/c/abc"), 0);
}

TEST(DownloadCacheInfo, EntryAndCacheInfoTexts)
{
    const struct
    {
        const char* text;
        bool timeOnly;
        bool withNames;
        int64_t time;
        std::vector<std::string> names;
    } cases[] = {
        {"-1\n5\n2\na\nb\n", true, true, 5, {"a", "b"}},
        {"-1\n5\n\n2\na\n\nb\n", true, true, 5, {"a", "b"}}, // empty lines drop out
        {"1\n5\n1\na\n", false, false, 0, {}},               // a positive first line
        {"-1\n5\n0\n", true, false, 5, {}},                  // no files: no list
        {"-1\n5\n3\na\nb\n", true, false, 5, {"a", "b"}},    // fewer names than counted
        {"-1\n5\n2000000000\na\n", true, false, 5, {"a"}},   // a huge count allocates nothing
        {"-1\n", false, false, 0, {}},
        {"", false, false, 0, {}},
    };
    for (const auto& c : cases)
    {
        int64_t time = 0;
        // Without a names list the file count and names are not required, so a text can pass here
        // and fail below.
        EXPECT_EQ(ParseEntryInfo(c.text, &time, nullptr), c.timeOnly) << c.text;
        std::vector<std::string> names;
        time = 0;
        EXPECT_EQ(ParseEntryInfo(c.text, &time, &names), c.withNames) << c.text;
        // A false result can still have filled the outputs: with three names announced and two
        // present, the time is 5 and both names are returned.
        EXPECT_EQ(time, c.time) << c.text;
        EXPECT_EQ(names, c.names) << c.text;
    }
    int64_t expiration = 0, oldest = 0;
    EXPECT_TRUE(ParseCacheInfo("100\n1\n7\n", &expiration, &oldest));
    EXPECT_EQ(expiration, 100);
    EXPECT_EQ(oldest, 7);
    // Without a place for the oldest time the first line is enough; with one, a nonzero second
    // line and a third line are needed as well.
    EXPECT_TRUE(ParseCacheInfo("100\n", &expiration, nullptr));
    EXPECT_FALSE(ParseCacheInfo("100\n0\n7\n", &expiration, &oldest));
    EXPECT_FALSE(ParseCacheInfo("100\n1\n", &expiration, &oldest));
    EXPECT_FALSE(ParseCacheInfo("", &expiration, &oldest));
}

TEST_F(DownloadCacheTest, ANewCurrentCacheReadsItsIndexOnItsOwnThreadAndWritesItsInfo)
{
    // The index thread takes no time from the test, so entry ages have to be relative to the real
    // clock here.
    const int64_t now = int64_t(std::time(nullptr));
    const std::string expired = Entry("old", 100, now - 151 * kDay);
    const std::string recent = Entry("recent", 30, now - kDay);
    const std::string noInfo = Entry("bare", 10, 0);
    // A file beside the entries is no entry.
    ASSERT_TRUE(WriteBytesToFile("x", 1, Cache().GetCachePath("loose", false)));

    // Opens the same folder the entries were written to, so the new cache finds them on disk
    // without any AddEntry call.
    GetCachingManager().SetCurrentCache("Shared", INT64_MAX);
    DownloadCache& cache = Cache();
    // The index is filled on another thread, so nothing about it can be checked before this
    // returns.
    cache.WaitForIndex();
    EXPECT_TRUE(cache.IsIndexReady());
    EXPECT_FALSE(Exists(expired));
    const std::vector<DownloadCache::IndexEntry> index = cache.GetIndex();
    ASSERT_EQ(index.size(), 2u);
    EXPECT_EQ(index[0].folder, noInfo);
    EXPECT_EQ(index[1].folder, recent);
    EXPECT_EQ(cache.GetUsedBytes(), int64_t(DirectorySize(recent) + DirectorySize(noInfo)));

    // A download finishing while the reader ran is not counted twice.
    cache.AddEntry(recent, DirectorySize(recent), now);
    EXPECT_EQ(cache.GetIndex().size(), 2u);

    int64_t expiration = 0, oldest = -1;
    ASSERT_TRUE(ReadCacheInfo(cache.GetCachePath("", false), &expiration, &oldest));
    // The cache read the clock after the test did, so the stored expiration may be slightly later
    // than computed here.
    EXPECT_GE(expiration, now + kDownloadCacheExpirationDelay);
    EXPECT_EQ(oldest, 0) << "the oldest entry has no info file";

    // Opening again keeps the stored expiration.
    GetCachingManager().SetCurrentCache("Shared", INT64_MAX);
    Cache().WaitForIndex();
    EXPECT_EQ(Cache().GetExpirationTime(), expiration);
}

TEST_F(DownloadCacheTest, CleaningTheTempFolderKeepsOnlyFoldersWhoseLockIsHeld)
{
    const std::string temp = AppendPathName(GetDownloadCacheRootPath(), "Temp");
    const std::string held = AppendPathName(temp, "held"), stale = AppendPathName(temp, "stale");
    ASSERT_TRUE(CreateFolderWithParents(held, 0755));
    ASSERT_TRUE(CreateFolderWithParents(stale, 0755));
    ASSERT_TRUE(WriteBytesToFile("", 0, AppendPathName(stale, "__lock")));
    ASSERT_TRUE(WriteBytesToFile("", 0, AppendPathName(held, "__lock")));
    ASSERT_TRUE(WriteBytesToFile("x", 1, AppendPathName(temp, "leftover")));
    const int lock = ::open(AppendPathName(held, "__lock").c_str(), O_RDONLY);
    ASSERT_GE(lock, 0);
    // flock locks belong to the open file, not to the process, so the clean-up conflicts with this
    // lock when it opens the file again, even though both run in one process.
    ASSERT_EQ(::flock(lock, LOCK_EX), 0);

    CleanTempFolder();
    EXPECT_TRUE(Exists(held));
    EXPECT_FALSE(Exists(stale)) << "a lock file nobody holds";
    EXPECT_FALSE(Exists(AppendPathName(temp, "leftover")));
    ::close(lock);
    // Closing the descriptor released the lock, so the folder kept a moment ago is now removed.
    CleanTempFolder();
    EXPECT_FALSE(Exists(held));
}
