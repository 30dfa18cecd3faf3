/*
 * Checks a preferences store that keeps typed values in memory and writes them to one checksummed
 * file under the data root. Setters change memory, and Synchronize puts the changes on disk; a
 * second store with the same name then reads them back, which is how several tests look at the
 * result. A damaged file counts as empty, a failed write keeps the changes for another try, and a
 * name that could leave the root gets no file. TemporaryDataRoot comes first in each test, because
 * the store finds its file through the data root.
 */
#include "Platform/OS/PreferencesStore.h"
#include "Runtime/FilesThreadsJobs/Utilities/HashFunctions.h"
#include "Tests/Common/EngineTestSupport.h"
#include "Tests/Common/TemporaryDataRoot.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <vector>

namespace
{
const char* kFile = "Library/Preferences/Test.prefs";

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream contents;
    contents << in.rdbuf();
    return contents.str();
}

void WriteFile(const std::string& path, const std::string& contents)
{
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << contents;
}

// A file body with a valid checksum, so the reader's other checks are reached.
std::string Sealed(std::string body)
{
    // The checksum covers the body alone and follows it low byte first, which is the order the
    // reader expects.
    const uint32_t crc = CRC32Finish(CRC32Update(CRC32Begin(), body.data(), int(body.size())));
    for (int i = 0; i < 4; ++i)
        body.push_back(char((crc >> (8 * i)) & 0xFF));
    return body;
}

// Folders are left out, so a folder put in place of the file counts as nothing.
std::vector<std::string> FilesBelow(const std::string& folder)
{
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
    {
        if (!entry.is_directory())
            files.push_back(entry.path().string());
    }
    return files;
}
} // namespace

TEST(PreferencesStore, TypedValuesSurviveARoundTripThroughTheFile)
{
    TemporaryDataRoot root;
    // The length of 17 keeps the zero byte and the three characters after it. The "../" parts
    // would lead out of the folder if keys were used as paths.
    const std::string oddKey("../../escape/\0key", 17);
    {
        PreferencesStore store(kFile);
        EXPECT_EQ(store.GetType("name"), PreferencesStore::kValueNone);
        store.SetString("name", "Runner \xC3\xA9");
        store.SetString(oddKey, std::string("v\0w", 3));
        store.SetString("", "empty key");
        // Written as a subtraction because 2147483648 does not fit an int, so -2147483648 would
        // not have the type int.
        store.SetInt("score", -2147483647 - 1);
        store.SetFloat("volume", 0.3f);
        store.SetFloat("negativeZero", -0.0f);
        store.SetString("gone", "x");
        store.DeleteKey("gone");
        ASSERT_TRUE(store.Synchronize());
    }
    PreferencesStore reread(kFile);
    EXPECT_EQ(reread.GetString("name"), "Runner \xC3\xA9");
    EXPECT_EQ(reread.GetString(oddKey), std::string("v\0w", 3));
    EXPECT_EQ(reread.GetString(""), "empty key");
    EXPECT_EQ(reread.GetInt("score"), -2147483647 - 1);
    EXPECT_EQ(reread.GetFloat("volume"), 0.3f);
    // -0.0f equals 0.0f in a comparison, so the sign bit is checked. The positive default makes a
    // missing key fail as well.
    EXPECT_TRUE(std::signbit(reread.GetFloat("negativeZero", 1.0f)));
    EXPECT_FALSE(reread.HasKey("gone"));

    // Types stay apart: another type's getter gives its default.
    EXPECT_EQ(reread.GetType("score"), PreferencesStore::kValueInt);
    EXPECT_EQ(reread.GetString("score", "default"), "default");
    EXPECT_EQ(reread.GetInt("name", 9), 9);
    EXPECT_EQ(reread.GetFloat("score", 2.5f), 2.5f);

    // Keys never became paths: the one file is all there is, owner-only.
    EXPECT_EQ(FilesBelow(root.Folder()), std::vector<std::string>{reread.GetFilePath()});
    struct stat st;
    ASSERT_EQ(::stat(reread.GetFilePath().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    ASSERT_EQ(::stat((root.Root() + "/Library/Preferences").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);

    reread.DeleteAll();
    ASSERT_TRUE(reread.Synchronize());
    PreferencesStore cleared(kFile);
    EXPECT_FALSE(cleared.HasKey("name"));
}

TEST(PreferencesStore, MissingOrDamagedFilesReadAsEmpty)
{
    TemporaryDataRoot root;
    {
        ConsoleCapture console;
        PreferencesStore store(kFile);
        EXPECT_FALSE(store.HasKey("anything"));
        // Nothing to write: no file appears.
        EXPECT_TRUE(store.Synchronize());
        EXPECT_FALSE(std::filesystem::exists(store.GetFilePath()));
        EXPECT_EQ(console.Text(), "");
    }

    PreferencesStore writer(kFile);
    writer.SetString("a", "1");
    writer.SetInt("b", 2);
    ASSERT_TRUE(writer.Synchronize());
    const std::string good = ReadFile(writer.GetFilePath());

    // Layout: magic (8), version (4), count (4), then entries: type (1),
    // key length (4), key, value; the checksum (4) last.
    const std::string body = good.substr(0, good.size() - 4);
    // Overwrites bytes at an offset and seals the result again, so that the checksum passes and
    // the changed field itself has to be refused.
    auto patched = [&body](size_t at, std::string bytes)
    {
        std::string copy = body;
        copy.replace(at, bytes.size(), bytes);
        return Sealed(copy);
    };
    std::string flipped = good;
    // One bit changes with no new seal, so this case is for the checksum.
    flipped[flipped.size() / 2] ^= 0x40;
    // By the layout above, offset 8 gets version 2, offset 12 a count of 0x7FFFFFFF or of 3 where
    // two entries exist, offset 16 the type 9 and offset 17 a key length of 0xFFFFFFF0. Cutting at
    // 20 ends the file inside the first key length.
    const std::string damaged[] = {
        "",
        "not a preferences file at all",
        good.substr(0, good.size() - 1),
        good.substr(0, 20),
        flipped,
        good + "x",
        patched(8, std::string("\x02\0\0\0", 4)),
        patched(12, "\xFF\xFF\xFF\x7F"),
        patched(12, std::string("\x03\0\0\0", 4)),
        patched(16, "\x09"),
        patched(17, "\xF0\xFF\xFF\xFF"),
        Sealed(body + "trailing"),
    };
    for (const std::string& contents : damaged)
    {
        WriteFile(writer.GetFilePath(), contents);
        ConsoleCapture console;
        PreferencesStore store(kFile);
        EXPECT_FALSE(store.HasKey("a")) << contents.size();
        EXPECT_EQ(console.CountOf("is damaged; starting with empty preferences."), 1u) << contents.size();
        // The next write replaces the damaged file.
        store.SetString("c", "3");
        ASSERT_TRUE(store.Synchronize());
        EXPECT_EQ(PreferencesStore(kFile).GetString("c"), "3");
    }
}

TEST(PreferencesStore, AFailedWriteLeavesNoTraceAndKeepsTheChanges)
{
    TemporaryDataRoot root;
    PreferencesStore store(kFile);
    store.SetString("a", "1");
    ASSERT_TRUE(store.Synchronize());
    const std::string path = store.GetFilePath();
    const std::string before = ReadFile(path);

    // A folder where the file should be: the rename fails.
    std::filesystem::remove(path);
    std::filesystem::create_directory(path);
    store.SetString("a", "2");
    {
        ConsoleCapture console;
        EXPECT_FALSE(store.Synchronize());
        EXPECT_EQ(console.CountOf("Could not write the preferences file '" + path + "'."), 1u);
    }
    // Zero files means that the failed write left no temporary file behind; the folder at the path
    // is not counted.
    EXPECT_EQ(FilesBelow(root.Folder()).size(), 0u);
    EXPECT_EQ(store.GetString("a"), "2");

    std::filesystem::remove(path);
    // No setter runs in between, so "2" reaches the disk here only if the failed call kept the
    // change marked as unsaved.
    EXPECT_TRUE(store.Synchronize());
    EXPECT_EQ(PreferencesStore(kFile).GetString("a"), "2");
    EXPECT_NE(ReadFile(path), before);
}

TEST(PreferencesStore, NamesOutsideTheDataRootAreRefused)
{
    TemporaryDataRoot root;
    for (const char* name : {"../outside.prefs", "/tmp/absolute.prefs", "a//b.prefs", "a/./b", "", "folder/"})
    {
        ConsoleCapture console;
        PreferencesStore store(name);
        // A refused name gives an empty path, but the store still works in memory; it is
        // Synchronize that fails.
        EXPECT_EQ(store.GetFilePath(), "") << name;
        store.SetString("k", "v");
        EXPECT_EQ(store.GetString("k"), "v");
        EXPECT_FALSE(store.Synchronize()) << name;
    }
    EXPECT_FALSE(std::filesystem::exists(root.Folder() + "/outside.prefs"));
    EXPECT_FALSE(std::filesystem::exists("/tmp/absolute.prefs"));
    EXPECT_FALSE(std::filesystem::exists(root.Root()));
}

TEST(PreferencesStore, FollowsTheDataRootAndServesSeveralThreads)
{
    TemporaryDataRoot first;
    PreferencesStore store(kFile);
    std::vector<std::thread> threads;
    // The threads use separate keys, so the result does not depend on their order, though they
    // share the store and may synchronize while others still write.
    for (int t = 0; t < 4; ++t)
    {
        threads.emplace_back(
            [&store, t]
            {
                for (int i = 0; i < 50; ++i)
                    store.SetInt("key " + std::to_string(t) + "." + std::to_string(i), i);
                store.Synchronize();
            });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_TRUE(store.Synchronize());
    PreferencesStore reread(kFile);
    for (int t = 0; t < 4; ++t)
        EXPECT_EQ(reread.GetInt("key " + std::to_string(t) + ".49", -1), 49);

    {
        TemporaryDataRoot second;
        // The same store now looks under the new root, so values of the first root are no longer
        // seen.
        EXPECT_FALSE(store.HasKey("key 0.0"));
        store.SetString("elsewhere", "x");
        EXPECT_TRUE(store.Synchronize());
        EXPECT_TRUE(std::filesystem::exists(second.Root() + "/" + kFile));
    }
}
