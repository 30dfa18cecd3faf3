/*
 * Exercises FileUtil on real files in a temporary data root, and EncodingUtil on short UTF-16
 * texts. The fixture resets FileUtil and empties the captured system log before each of its tests,
 * so the number of lines logged is part of what is expected. At builds the script string passed to
 * a call and Disk the same path for the standard library, which checks the outcome independently.
 * Lines empties the log as it reads it, so each count covers only what was logged since the
 * previous read.
 */
#include "Game/Services/Core/FileUtil.h"
#include "Game/Services/Core/PathUtil.h"
#include "Libraries/Plugins/iOS/DravikUtilities/DravikUtilities.h"
#include "Platform/ScriptRuntime/System/Exception.h"
#include "Platform/ScriptRuntime/Zelkor.h"
#include "ScriptingAPI/Core/Application.h"
#include "Tests/Common/TemporaryDataRoot.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sys/stat.h>

using Dravik::EncodingUtil;
using Dravik::FileResult;
using Dravik::FileUtil;

namespace
{

// The folder this test's root implies; HasFreeSpaceReservesTheBytes compares it with the answer
// really bound.
std::string g_Persistent;

// The call is resolved once per process, so every suite binds it to the
// same answer: the current data root's documents folder.
System::String* PersistentDataPath()
{
    // Asks for the root on every call, so a binding made by an earlier test still follows the
    // current root.
    return System::String::New(PlatformGetDataRoot() + "/Documents");
}

class FileUtilTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        zelkor_add_internal_call("OrvexEngine.Application::get_persistentDataPath",
                                 reinterpret_cast<const void*>(&PersistentDataPath));
        g_Persistent = m_Root.Root() + "/Documents";
        FileUtil::ResetForTests();
        DravikPlugins::SetSystemLogCapture(true);
        // The result is thrown away: this only discards entries left from before.
        DravikPlugins::TakeSystemLogEntries();
    }
    void TearDown() override { DravikPlugins::SetSystemLogCapture(false); }

    static std::vector<std::string> Lines() { return DravikPlugins::TakeSystemLogEntries(); }
    System::String* At(const std::string& relative) const
    {
        return System::String::New(m_Root.Root() + "/" + relative);
    }
    std::string Disk(const std::string& relative) const { return m_Root.Root() + "/" + relative; }
    // A file that cannot be opened also reads as an empty string, so only a non-empty match proves
    // it exists. Binary mode keeps the bytes as they are.
    static std::string Contents(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    TemporaryDataRoot m_Root;
};

TEST_F(FileUtilTest, WriteIntoMissingFolderThenReadBack)
{
    ASSERT_EQ(FileUtil::WriteFile(At("a/b/save.json"), ZSTR(u"h\u00e9llo")), FileResult::Ok);
    // The accented letter is one UTF-16 unit but two bytes, C3 A9, so five characters make six
    // bytes.
    EXPECT_EQ(Contents(Disk("a/b/save.json")), "h\xC3\xA9llo"); // UTF-8, no byte-order mark
    EXPECT_TRUE(FileUtil::FileExists(At("a/b/save.json")));
    EXPECT_FALSE(FileUtil::FileExists(At("a/b")));
    EXPECT_TRUE(FileUtil::DirectoryExists(At("a\\b"))); // backslashes are separators too
    System::String* text = nullptr;
    ASSERT_EQ(FileUtil::ReadFile(At("a/b/save.json"), text), FileResult::Ok);
    EXPECT_EQ(text->ToUtf8(), "h\xC3\xA9llo");
    EXPECT_TRUE(Lines().empty());

    // Replaced, not appended; bytes larger than the write buffer arrive whole.
    auto* bytes = System::Array<uint8_t>::New(20000);
    // The cast keeps the low byte, so i = 37 gives 259 and stores 3. The pattern repeats only
    // every 256 bytes, which makes lost or shifted blocks show up.
    for (int32_t i = 0; i < bytes->get_Length(); ++i)
        (*bytes)[i] = static_cast<uint8_t>(i * 7);
    ASSERT_EQ(FileUtil::WriteBytes(At("a/b/save.json"), bytes), FileResult::Ok);
    System::Array<uint8_t>* read = nullptr;
    ASSERT_EQ(FileUtil::ReadBytes(At("a/b/save.json"), read), FileResult::Ok);
    // Checked before the comparison, which reads 20000 bytes from both arrays.
    ASSERT_EQ(read->get_Length(), 20000);
    EXPECT_EQ(std::memcmp(read->Data(), bytes->Data(), 20000), 0);
}

TEST_F(FileUtilTest, FailedReadsHandBackNothingOfAnEarlierRead)
{
    ASSERT_EQ(FileUtil::WriteFile(At("x.txt"), ZSTR("first")), FileResult::Ok);
    System::String* text = nullptr;
    ASSERT_EQ(FileUtil::ReadFile(At("x.txt"), text), FileResult::Ok);
    ASSERT_EQ(FileUtil::ReadFile(At("missing.txt"), text), FileResult::FileNotFound);
    // The failed read overwrites the caller's variable with an empty string, while lastText keeps
    // the last text that was read successfully.
    EXPECT_EQ(text->ToUtf8(), "");
    EXPECT_EQ(FileUtil::lastText->ToUtf8(), "first");
    const std::vector<std::string> lines = Lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("[FileUtil]-Error-FileNotFoundException"), std::string::npos) << lines[0];
    // A missing folder has its own code, distinct from a missing file in an existing folder.
    EXPECT_EQ(FileUtil::ReadFile(At("nowhere/missing.txt"), text), FileResult::DirectoryNotFound);

    System::Array<uint8_t>* bytes = nullptr;
    ASSERT_EQ(FileUtil::ReadBytes(At("x.txt"), bytes), FileResult::Ok);
    EXPECT_EQ(FileUtil::ReadBytes(At("missing.txt"), bytes), FileResult::FileNotFound);
    EXPECT_EQ(bytes, nullptr);
    // Five is the length of "first": the out value is cleared to null, but lastBytes still holds
    // the earlier read.
    EXPECT_EQ(FileUtil::lastBytes->get_Length(), 5);
    // A directory is not a file to read.
    EXPECT_EQ(FileUtil::ReadBytes(System::String::New(m_Root.Root()), bytes), FileResult::Failed);
}

TEST_F(FileUtilTest, AFileTooLongForBytesIsRefusedWithoutReadingIt)
{
    // Sparse: 2 GiB of holes costs nothing on disk, but reading it whole would.
    ASSERT_EQ(FileUtil::WriteFile(At("huge.bin"), ZSTR("")), FileResult::Ok);
    // One byte more than an int32_t length can express, 2147483648. The conversion comes before
    // the addition, which would overflow as a signed int.
    std::filesystem::resize_file(Disk("huge.bin"), std::uintmax_t(INT32_MAX) + 1);
    System::Array<uint8_t>* bytes = nullptr;
    // The code is the general one; only the logged message says that the length was the reason.
    EXPECT_EQ(FileUtil::ReadBytes(At("huge.bin"), bytes), FileResult::Failed);
    EXPECT_EQ(bytes, nullptr);
    const std::vector<std::string> lines = Lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("IOException: file too long"), std::string::npos) << lines[0];
}

TEST_F(FileUtilTest, DeleteCopyAndDirectories)
{
    // Deleting what is not there counts as success and logs nothing.
    EXPECT_EQ(FileUtil::DeleteFile(At("missing.txt")), FileResult::Ok);
    EXPECT_EQ(FileUtil::DeleteDirectory(At("no/such")), FileResult::Ok);
    EXPECT_TRUE(Lines().empty());

    // A missing source still gets the destination's folder made first.
    EXPECT_EQ(FileUtil::CopyFile(At("copies/dest.txt"), At("missing.txt")), FileResult::FileNotFound);
    EXPECT_TRUE(std::filesystem::is_directory(Disk("copies")));
    EXPECT_FALSE(std::filesystem::exists(Disk("copies/dest.txt")));
    EXPECT_EQ(Lines().size(), 1u);

    ASSERT_EQ(FileUtil::WriteFile(At("src.txt"), ZSTR("new")), FileResult::Ok);
    // The old text is longer than the new one, so a copy that overwrote without truncating would
    // leave a tail behind.
    ASSERT_EQ(FileUtil::WriteFile(At("copies/dest.txt"), ZSTR("old and longer")), FileResult::Ok);
    ::chmod(Disk("copies/dest.txt").c_str(), 0444);
    // The destination is read-only at this point and must be replaced all the same.
    ASSERT_EQ(FileUtil::CopyFile(At("copies/dest.txt"), At("src.txt")), FileResult::Ok);
    EXPECT_EQ(Contents(Disk("copies/dest.txt")), "new");
    struct stat info;
    ASSERT_EQ(::stat(Disk("copies/dest.txt").c_str(), &info), 0);
    // The mask drops the file type bits. The copy has to end up writable by its owner instead of
    // keeping the old file's 0444.
    EXPECT_EQ(info.st_mode & 0777, 0644u);

    ASSERT_EQ(FileUtil::DeleteFile(At("src.txt")), FileResult::Ok);
    EXPECT_FALSE(std::filesystem::exists(Disk("src.txt")));
    // The folder still contains dest.txt, so the deletion has to take the contents with it.
    ASSERT_EQ(FileUtil::DeleteDirectory(At("copies")), FileResult::Ok);
    EXPECT_FALSE(std::filesystem::exists(Disk("copies")));
}

TEST_F(FileUtilTest, PlatformFailuresBecomeCodes)
{
    // The device reports no free space on every write.
    if (std::filesystem::exists("/dev/full"))
    {
        // Opening this device works but writing to it reports a full disk, which gives that error
        // without filling one. The block is skipped where the device does not exist.
        EXPECT_EQ(FileUtil::WriteFile(ZSTR("/dev/full"), ZSTR("x")), FileResult::StorageFull);
        EXPECT_EQ(FileUtil::WriteBytes(ZSTR("/dev/full"), System::Array<uint8_t>::New(9000)), FileResult::StorageFull);
        const std::vector<std::string> lines = Lines();
        ASSERT_EQ(lines.size(), 2u);
        EXPECT_NE(lines[0].find(FileUtil::StorageFullMarker()->ToUtf8()), std::string::npos) << lines[0];
    }
    // A file where a folder must go: an input/output failure without the marker.
    ASSERT_EQ(FileUtil::WriteFile(At("plain"), ZSTR("x")), FileResult::Ok);
    // "plain" is a file, so no folder of that name can be made for inner.txt.
    EXPECT_EQ(FileUtil::WriteFile(At("plain/inner.txt"), ZSTR("x")), FileResult::Failed);
    EXPECT_EQ(FileUtil::CopyFile(At("plain/inner.txt"), At("plain")), FileResult::Failed);
    // Braces in a path are text, not a format.
    System::String* text = nullptr;
    EXPECT_EQ(FileUtil::ReadFile(At("{0}{x}.txt"), text), FileResult::FileNotFound);
    const std::vector<std::string> lines = Lines();
    // One line each for the failed write, the failed copy and the failed read, in that order, so
    // index 2 is the read with the braces.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_NE(lines[2].find("{0}{x}.txt"), std::string::npos) << lines[2];
    // A null bytes array fails inside the guard; a null path fails before it.
    EXPECT_EQ(FileUtil::WriteBytes(At("null.bin"), nullptr), FileResult::Failed);
    // This one is thrown to the caller instead of becoming a result code.
    EXPECT_THROW(FileUtil::WriteFile(nullptr, ZSTR("x")), zelkor::Thrown<System::NullReferenceException>);
    // An empty operation is reported as a failure too; nothing escapes from Run.
    EXPECT_EQ(FileUtil::Run(At("any"), false, nullptr), FileResult::Failed);
}

TEST_F(FileUtilTest, RunEnsuresTheDirectoryBeforeTheOperation)
{
    bool ran = false;
    // Records whether the folder existed at the moment the operation ran, so the flag stays false
    // if the order is wrong or the operation is never called.
    auto work = [&] { ran = std::filesystem::is_directory(Disk("made/here")); };
    EXPECT_EQ(FileUtil::Run(At("made/here/file"), true, work), FileResult::Ok);
    EXPECT_TRUE(ran);
    // A path with no separator and the bare root both count as success.
    EXPECT_EQ(FileUtil::EnsureDirectory(ZSTR("bare-name")), FileResult::Ok);
    EXPECT_EQ(FileUtil::EnsureDirectory(ZSTR("/")), FileResult::Ok);
}

TEST_F(FileUtilTest, HasFreeSpaceReservesTheBytes)
{
    // The path call is resolved once per process: another suite may own it.
    if (OrvexEngine::Application::get_persistentDataPath()->ToUtf8() != g_Persistent)
        GTEST_SKIP() << "persistent-data path bound elsewhere";
    // The probe file must be gone after a successful check as well as after a failed one, so its
    // path is tested twice below.
    const std::string probe = g_Persistent + "/" + FileUtil::ProbeFileName()->ToUtf8();
    EXPECT_TRUE(FileUtil::HasFreeSpace(0));
    EXPECT_TRUE(FileUtil::HasFreeSpace(1 << 20));
    EXPECT_FALSE(std::filesystem::exists(probe));
    EXPECT_TRUE(Lines().empty());
    // A sparse file would take any length; a reservation does not.
    EXPECT_FALSE(FileUtil::HasFreeSpace(INT64_C(1) << 60));
    EXPECT_FALSE(std::filesystem::exists(probe));
    const std::vector<std::string> lines = Lines();
    // A failed probe logs two lines, and the summary comes second.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[1].find("Free-space probe failed: "), std::string::npos) << lines[1];
    // A negative size is refused, not treated as zero.
    EXPECT_FALSE(FileUtil::HasFreeSpace(-1));
}

TEST(EncodingUtil, Utf8ByteCount)
{
    // An arbitrary start value, there to show that a null text leaves the output untouched.
    int32_t count = -5;
    EXPECT_FALSE(EncodingUtil::TryGetUtf8ByteCount(nullptr, count));
    EXPECT_EQ(count, -5);
    struct Case
    {
        std::u16string text;
        int32_t bytes;
    };
    // The first case adds up as 1 + 2 + 3 + 1 = 7. A surrogate pair is one character of 4 bytes,
    // while a lone surrogate counts as the 3 bytes of the replacement character, so the one
    // followed by "x" makes 4.
    const Case cases[] = {{u"a\u00e9\u20acb", 7}, {u"", 0}, {u"\U0001F600", 4}, {u"\xD800x", 4}, {u"\xDC00", 3}};
    for (const Case& c : cases)
    {
        // Built from UTF-16 units with an explicit length, because a lone surrogate has no valid
        // UTF-8 form to start from.
        System::String* text = System::String::FromUtf16(c.text.data(), static_cast<int32_t>(c.text.size()));
        ASSERT_TRUE(EncodingUtil::TryGetUtf8ByteCount(text, count));
        EXPECT_EQ(count, c.bytes);
        // Both counting methods have to agree on every case.
        ASSERT_TRUE(EncodingUtil::TryGetUtf8ByteCountAlt(text, count));
        EXPECT_EQ(count, c.bytes);
    }
}

TEST(EncodingUtil, Utf8BytesAreTheEncodedTextAndNullGivesNone)
{
    System::Array<uint8_t>* bytes = nullptr;
    EXPECT_FALSE(EncodingUtil::TryGetUtf8Bytes(nullptr, bytes));
    EXPECT_EQ(bytes, nullptr);
    struct Case
    {
        std::u16string text;
        std::vector<uint8_t> bytes;
    };
    // EF BF BD is U+FFFD, the replacement character, which stands in for each lone surrogate; the
    // "x" after one is kept as 78.
    const Case cases[] = {{u"a\u00e9", {0x61, 0xC3, 0xA9}},
                          {u"", {}},
                          {u"\U0001F600", {0xF0, 0x9F, 0x98, 0x80}},
                          {u"\xDC00", {0xEF, 0xBF, 0xBD}},
                          {u"\xD800x", {0xEF, 0xBF, 0xBD, 0x78}}};
    for (const Case& c : cases)
    {
        System::String* text = System::String::FromUtf16(c.text.data(), static_cast<int32_t>(c.text.size()));
        ASSERT_TRUE(EncodingUtil::TryGetUtf8Bytes(text, bytes));
        ASSERT_NE(bytes, nullptr);
        EXPECT_EQ(std::vector<uint8_t>(bytes->Data(), bytes->Data() + bytes->get_Length()), c.bytes);
        int32_t count = 0;
        ASSERT_TRUE(EncodingUtil::TryGetUtf8ByteCount(text, count));
        // The count must equal the real encoded length, malformed text included.
        EXPECT_EQ(bytes->get_Length(), count);
    }
}

} // namespace

TEST_F(FileUtilTest, MoveFileReplacesTheDestinationInOneStepAndReportsItsFailures)
{
    ASSERT_EQ(FileUtil::WriteFile(At("saved/copy.txt"), ZSTR("old")), FileResult::Ok);
    ASSERT_EQ(FileUtil::WriteFile(At("new.part"), ZSTR("new")), FileResult::Ok);
    // The destination comes first and the source second, as with CopyFile.
    EXPECT_EQ(FileUtil::MoveFile(At("saved/copy.txt"), At("new.part")), FileResult::Ok);
    EXPECT_EQ(Contents(Disk("saved/copy.txt")), "new");
    // A move leaves no source behind, unlike a copy.
    EXPECT_FALSE(std::filesystem::exists(Disk("new.part")));
    // The destination's folder is made when missing.
    ASSERT_EQ(FileUtil::WriteFile(At("other.part"), ZSTR("x")), FileResult::Ok);
    EXPECT_EQ(FileUtil::MoveFile(At("made/here.txt"), At("other.part")), FileResult::Ok);
    EXPECT_EQ(Contents(Disk("made/here.txt")), "x");
    EXPECT_TRUE(Lines().empty());

    // A missing source is not found, and the destination stays as it was.
    EXPECT_EQ(FileUtil::MoveFile(At("saved/copy.txt"), At("missing.part")), FileResult::FileNotFound);
    EXPECT_EQ(Contents(Disk("saved/copy.txt")), "new");
    // A folder in the destination's place: an input/output failure.
    ASSERT_EQ(FileUtil::WriteFile(At("folder/inside.txt"), ZSTR("x")), FileResult::Ok);
    ASSERT_EQ(FileUtil::WriteFile(At("third.part"), ZSTR("y")), FileResult::Ok);
    EXPECT_EQ(FileUtil::MoveFile(At("folder"), At("third.part")), FileResult::Failed);
    // A failed move must not lose the source file.
    EXPECT_TRUE(std::filesystem::exists(Disk("third.part")));
    // One line for the missing source and one for the folder in the way; the log was last emptied
    // after the successful moves.
    EXPECT_EQ(Lines().size(), 2u);
}
