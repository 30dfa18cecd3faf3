/*
 * Writes GI data files with the writer tool, reads them back through the runtime readers, and
 * checks contents, messages and allocations. Files are found by a hash key, an extension and, for
 * some kinds, a platform tag. Readers hand out objects the caller must free with the matching
 * release function, and KitBlocksLeft reaching zero shows that nothing leaked. The failure tests
 * tell a missing file from an unreadable one, since quiet mode treats the two differently.
 */
#include "Runtime/FilesThreadsJobs/FileSystems/FileSystem.h"
#include "Runtime/FilesThreadsJobs/FileSystems/MemoryFileSystem.h"
#include "Runtime/GI/GIDataFiles.h"
#include "Runtime/ObjectModel/Memory/MemoryManager.h"
#include "Tests/Runtime/GI/GITestSupport.h"
#include "Tools/GIFileWriter/GIFileWriter.h"

#include <cstring>
#include <functional>
#include <vector>

using namespace GIFileWriter;

namespace
{
std::vector<uint8_t> Bytes(size_t size, uint8_t seed)
{
    std::vector<uint8_t> bytes(size);
    // Values count up from the seed and wrap at 256, so Bytes(3, 254) is 254, 255, 0, and a
    // shifted read shows as a mismatch.
    for (size_t i = 0; i < size; ++i)
        bytes[i] = uint8_t(seed + i);
    return bytes;
}

// Files under "archive:/", in memory, as an asset archive's would be.
class ArchiveFolder : public MemoryFileSystem
{
public:
    ArchiveFolder() : MemoryFileSystem("archive:/") {}
    // The prefix is 9 characters long with its slash. Matching it makes the file system treat
    // "archive:/..." as an absolute path once this handler is mounted.
    bool CanHandlePath(const char* path) override { return std::strncmp(path, "archive:/", 9) == 0; }
};

template <class Object> void SetWord(Object& object, size_t offset, uint32_t value)
{
    std::memcpy(object.header + offset, &value, 4);
}
} // namespace

TEST(GIDataFileNames, KeyDigitsSubFolderAndPlatformTags)
{
    const Hash128 key = GIKey(0x0a);
    const std::string digits = Hash128ToString(key);
    ASSERT_EQ(digits.size(), 32u);
    // The first two digits of the key also name the subfolder, so this pins down the folder part
    // of the names checked next.
    EXPECT_EQ(digits.substr(0, 2), "0a");
    EXPECT_EQ(MakeGIFileName(key, "vis"), "0a/" + digits + ".vis");
    EXPECT_EQ(MakeGIFileName(key, "rsc.neo"), "0a/" + digits + ".rsc.neo");

    const struct
    {
        // Index -1, which the other tests pass to the readers, gives the same tag as 5. Gaps such
        // as 2 and 4, and values outside the range such as -2 and 6, give "nil" rather than
        // failing.
        int index;
        const char* tag;
    } tags[] = {{-1, "neo"}, {0, "ref"}, {1, "sse"}, {2, "nil"}, {3, "ps3"},
                {4, "nil"},  {5, "neo"}, {6, "nil"}, {-2, "nil"}};
    for (const auto& row : tags)
        EXPECT_STREQ(GetGIPlatformTag(row.index), row.tag) << row.index;
}

TEST_F(GIFilesTest, SystemFilesAreReadFromTheKeysNamesWithThePlatformTag)
{
    const Hash128 key = GIKey(0x0a);
    ASSERT_TRUE(WriteSystemFiles(Dir(), key, 8, 4));
    // The core's name carries the platform tag and the visibility file's does not, so the latter
    // is shared by all platforms.
    EXPECT_TRUE(PathExists(Dir() + "/0a/" + Hash128ToString(key) + ".rsc.neo"));
    EXPECT_TRUE(PathExists(Dir() + "/0a/" + Hash128ToString(key) + ".vis"));

    GIKit::SystemCore* core = nullptr;
    ASSERT_TRUE(ReadSystemCoreFile(core, Dir(), key, -1, false));
    int width = 0, height = 0;
    ASSERT_TRUE(GIKit::GetOutputSize(core, width, height));
    EXPECT_EQ(width, 8);
    EXPECT_EQ(height, 4);
    // Only block 0 of a system core loads; blocks 1 and 2 are stepped over.
    ASSERT_NE(core->blocks[0].data, nullptr);
    EXPECT_EQ(core->blocks[0].length, 64);
    EXPECT_EQ(core->blocks[0].word1, 100);
    for (int i : {1, 2})
    {
        // A skipped block is left fully zeroed, its words included. That differs from an empty
        // block that is loaded, which keeps its words.
        EXPECT_EQ(core->blocks[i].data, nullptr);
        EXPECT_EQ(core->blocks[i].length, 0);
        EXPECT_EQ(core->blocks[i].word0, 0);
        EXPECT_EQ(core->blocks[i].word1, 0);
    }
    GIKit::ReleaseSystemCore(core);

    void* visibility = nullptr;
    ASSERT_TRUE(ReadVisibilityFile(visibility, Dir(), key, -1, false));
    EXPECT_EQ(GIKit::AllocationSize(visibility), 64u);
    EXPECT_EQ(static_cast<uint8_t*>(visibility)[1], 3 + 7);
    GIKit::AlignedFree(visibility);

    // The workspace keeps blocks 0 and 3, the albedo workspace 0 and 1.
    GIKit::SystemInput* input = nullptr;
    ASSERT_TRUE(ReadInputWorkspaceFile(input, Dir(), key, -1, false));
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(input->blocks[i].data != nullptr, i == 0 || i == 3) << i;
    GIKit::ReleaseSystemInput(input);
    GIKit::AlbedoMaterialData* albedo = nullptr;
    ASSERT_TRUE(ReadAlbedoWorkspaceFile(albedo, Dir(), key, -1, false));
    EXPECT_NE(albedo->blocks[1].data, nullptr);
    EXPECT_EQ(albedo->blocks[1].length, 65);
    GIKit::ReleaseAlbedoMaterialData(albedo);

    GINormalTexture* normals = nullptr;
    ASSERT_TRUE(ReadNormalTextureFile(normals, Dir(), key, -1, false));
    EXPECT_EQ(normals->width, 8);
    EXPECT_EQ(normals->height, 4);
    // Header and texels share one allocation: 16 bytes of header, then 8 * 4 texels of 4 bytes,
    // 144 in all. The texel pointer must therefore not be freed on its own.
    EXPECT_EQ(normals->texels, reinterpret_cast<uint8_t*>(normals) + 16);
    EXPECT_EQ(GIKit::AllocationSize(normals), 8u * 4 * 4 + 16);
    ReleaseNormalTexture(normals);
    GIChartMap* charts = nullptr;
    ASSERT_TRUE(ReadChartMapFile(charts, Dir(), key, -1, false));
    EXPECT_EQ(charts->values[4], 1);
    ReleaseChartMap(charts);
    // Everything read above has been released by now, so any block left over belongs to a reader
    // or a release function that missed one.
    EXPECT_EQ(KitBlocksLeft(), 0);
}

TEST_F(GIFilesTest, ProbeSetCoresLoadAllFiveBlocksAndEmptyBlocksAreNull)
{
    const Hash128 key = GIKey(0x7f);
    // The sizes differ from one another, so blocks stored in the wrong slot fail the length check.
    const std::vector<uint8_t> a = Bytes(10, 1), c = Bytes(30, 3), e = Bytes(5000, 5), empty;
    GIKit::ProbeSetCore source{};
    SetBlockCount(source, 5);
    SetBlock(source, 0, a, 1, 2);
    SetBlock(source, 1, empty, 3, 4);
    SetBlock(source, 2, c);
    SetBlock(source, 3, empty);
    SetBlock(source, 4, e);
    // A marker far into the header shows that the header is read back beyond its first fields.
    source.header[127] = 0x5a;
    ASSERT_TRUE(WriteGIFile(Dir(), key, "rpc.neo", WriteKitObject(source)));

    GIKit::ProbeSetCore* core = nullptr;
    ASSERT_TRUE(ReadProbeSetCoreFile(core, Dir(), key, -1, false));
    EXPECT_EQ(core->header[127], 0x5a);
    // Lists the source blocks in slot order, with the one empty vector standing for both slots 1
    // and 3.
    const std::vector<uint8_t>* expected[5] = {&a, &empty, &c, &empty, &e};
    for (int i = 0; i < 5; ++i)
    {
        ASSERT_EQ(core->blocks[i].length, int32_t(expected[i]->size())) << i;
        if (expected[i]->empty())
            EXPECT_EQ(core->blocks[i].data, nullptr) << i;
        else
            EXPECT_EQ(std::memcmp(core->blocks[i].data, expected[i]->data(), expected[i]->size()), 0) << i;
    }
    EXPECT_EQ(core->blocks[1].word0, 3);
    EXPECT_EQ(core->blocks[1].word1, 4) << "an empty block still loads its words";
    GIKit::ReleaseProbeSetCore(core);
    EXPECT_EQ(KitBlocksLeft(), 0);
}

TEST_F(GIFilesTest, AnEmptyChartMapIsValid)
{
    const Hash128 key = GIKey(0x01);
    ASSERT_TRUE(WriteGIFile(Dir(), key, "ecm", WriteChartMap(0, 5, {})));
    GIChartMap* charts = nullptr;
    ASSERT_TRUE(ReadChartMapFile(charts, Dir(), key, -1, false));
    ASSERT_NE(charts, nullptr);
    // With a width of 0 there are no values to point at, yet the object itself exists and keeps
    // its height of 5. A null object would mean failure instead.
    EXPECT_EQ(charts->values, nullptr);
    EXPECT_EQ(charts->width, 0);
    EXPECT_EQ(charts->height, 5);
    ReleaseChartMap(charts);
}

// Every file that does not read gives null, the reading message with the
// file name and nothing allocated; quiet, it is a success with null.
TEST_F(GIFilesTest, BadFilesAreRefusedWithNothingLeftAllocated)
{
    const Hash128 key = GIKey(0x0a);
    const std::string digits = Hash128ToString(key);
    const std::vector<uint8_t> block = Bytes(40, 1);

    GIKit::SystemInput input{};
    SetBlockCount(input, 6);
    for (int i = 0; i < 6; ++i)
        SetBlock(input, i, block);
    const std::vector<uint8_t> goodInput = WriteKitObject(input);

    // Takes the bytes by value, so goodInput stays intact and each case differs from a good file
    // in one place.
    auto patched = [](std::vector<uint8_t> bytes, size_t offset, int32_t value)
    {
        std::memcpy(bytes.data() + offset, &value, 4);
        return bytes;
    };
    auto cut = [](std::vector<uint8_t> bytes, size_t size)
    {
        bytes.resize(size);
        return bytes;
    };
    // First block's length sits after magic, version, 16 header bytes and two words.
    const size_t firstLength = 8 + 16 + 4;
    const struct
    {
        const char* name;
        const char* extension;
        // Several cases aim at size arithmetic. Sides of -4 by -4 multiply to 16 texels, or 64
        // bytes, which the file does hold, so the signs need a check of their own; the same goes
        // for -3 by -3 with 9 values. A normal texture of 65536 by 65536 needs 2^34 bytes, which
        // is 0 in 32 bits and would look satisfied by an empty file. The count of 7 exceeds the 6
        // block slots of an input workspace.
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"version 14", "iws.neo", patched(goodInput, 4, 14)},
        {"wrong magic", "iws.neo", patched(goodInput, 0, 0x12345678)},
        {"count past the slots", "iws.neo", patched(goodInput, 8, 7)},
        {"length past the end", "iws.neo", patched(goodInput, firstLength, 1 << 30)},
        {"negative length", "iws.neo", patched(goodInput, firstLength, -8)},
        {"skipped block past the end", "iws.neo", patched(goodInput, firstLength + 48, 1 << 30)},
        {"truncated in a block", "iws.neo", cut(goodInput, goodInput.size() - 10)},
        {"truncated header", "iws.neo", cut(goodInput, 12)},
        {"visibility past the end", "vis", patched(WriteVisibility(block), 0, 1000)},
        {"visibility negative", "vis", patched(WriteVisibility(block), 0, -1)},
        {"normals short", "rnt", cut(WriteNormalTexture(4, 4, Bytes(64, 0)), 60)},
        {"normals negative", "rnt", WriteNormalTexture(-4, -4, Bytes(64, 0))},
        {"normals huge", "rnt", WriteNormalTexture(65536, 65536, {})},
        {"charts short", "ecm", WriteChartMap(3, 3, {1, 2, 3})},
        {"charts negative sides", "ecm", WriteChartMap(-3, -3, std::vector<int32_t>(9))},
        {"charts header short", "ecm", Bytes(6, 0)},
    };
    for (const auto& row : cases)
    {
        SCOPED_TRACE(row.name);
        ASSERT_TRUE(WriteGIFile(Dir(), key, row.extension, row.bytes));
        // The first three letters of the extension choose the reader, which drops the platform tag
        // from "iws.neo".
        const std::string tag = std::string(row.extension).substr(0, 3);
        // Reports whether an object came out before releasing it, and releases in every branch, so
        // a reader that wrongly hands one out does not upset the block count of later cases.
        auto read = [&](bool quiet, bool& gotObject)
        {
            bool result = false;
            if (tag == "iws")
            {
                GIKit::SystemInput* out = nullptr;
                result = ReadInputWorkspaceFile(out, Dir(), key, -1, quiet);
                gotObject = out != nullptr;
                GIKit::ReleaseSystemInput(out);
            }
            else if (tag == "vis")
            {
                void* out = nullptr;
                result = ReadVisibilityFile(out, Dir(), key, -1, quiet);
                gotObject = out != nullptr;
                GIKit::AlignedFree(out);
            }
            else if (tag == "rnt")
            {
                GINormalTexture* out = nullptr;
                result = ReadNormalTextureFile(out, Dir(), key, -1, quiet);
                gotObject = out != nullptr;
                ReleaseNormalTexture(out);
            }
            else
            {
                GIChartMap* out = nullptr;
                result = ReadChartMapFile(out, Dir(), key, -1, quiet);
                gotObject = out != nullptr;
                ReleaseChartMap(out);
            }
            return result;
        };
        {
            MessageLog log;
            // Starts as true so that the check passes only if the reader really gave null.
            bool gotObject = true;
            EXPECT_FALSE(read(false, gotObject));
            EXPECT_FALSE(gotObject);
            EXPECT_TRUE(log.Contains("Failed reading from: '0a/" + digits + "." + row.extension + "'.\n"))
                << MessageLog::Text();
            EXPECT_EQ(KitBlocksLeft(), 0);
        }
        {
            MessageLog log;
            bool gotObject = true;
            // In quiet mode an unreadable file counts as success, so callers must test the object
            // and not just the result.
            EXPECT_TRUE(read(true, gotObject));
            EXPECT_FALSE(gotObject);
            // The loud read just before did log, so the text is empty only because this block
            // starts with a fresh log.
            EXPECT_EQ(MessageLog::Text(), "");
        }
    }
}

TEST_F(GIFilesTest, AFailedBlockAllocationFreesWhatTheReaderMade)
{
    const Hash128 key = GIKey(0x22);
    ASSERT_TRUE(WriteProbeSetFile(Dir(), key));
    // Lets 0 to 4 allocations through before one fails, so the reader is stopped at a different
    // point each time and has a different amount to free.
    for (int successes = 0; successes < 5; ++successes)
    {
        GIKit::FailAllocationsAfter(successes);
        GIKit::ProbeSetCore* core = nullptr;
        MessageLog log;
        EXPECT_FALSE(ReadProbeSetCoreFile(core, Dir(), key, -1, false));
        EXPECT_EQ(core, nullptr);
        // Turns the failures off before anything else allocates; left on, they would reach into
        // the next round and other tests.
        GIKit::FailAllocationsAfter(-1);
        EXPECT_EQ(KitBlocksLeft(), 0) << successes;
    }
}

TEST_F(GIFilesTest, MissingFilesAndTheArchiveLightmapsFolder)
{
    const Hash128 key = GIKey(0x33);
    const std::string digits = Hash128ToString(key);
    {
        MessageLog log;
        GIKit::SystemCore* core = nullptr;
        EXPECT_FALSE(ReadSystemCoreFile(core, Dir(), key, -1, false));
        EXPECT_TRUE(log.Contains("Failed opening GI file: '33/" + digits + ".rsc.neo'.\n")) << MessageLog::Text();
    }
    {
        MessageLog log;
        GIKit::SystemCore* core = nullptr;
        // A missing file is a failure even in quiet mode, and only the message is dropped. This is
        // the difference from a file that exists but does not read.
        EXPECT_FALSE(ReadSystemCoreFile(core, Dir(), key, -1, true));
        EXPECT_EQ(MessageLog::Text(), "");
    }

    ArchiveFolder* archive = ORVEX_NEW(kMemFile, ArchiveFolder);
    // Mounting makes "archive:/" paths resolve, so it has to come before the files are written.
    GetFileSystem().MountHandler(archive);
    ASSERT_TRUE(GetFileSystem().IsAbsolutePath("archive:/CAB-1/GI/Scene"));
    ASSERT_TRUE(WriteSystemFiles("archive:/CAB-1/Lightmaps", key, 2, 2));
    GIKit::SystemCore* core = nullptr;
    // The files were written only to the Lightmaps folder, so this read succeeds by a second try:
    // "GI/Scene" at the end of the directory gives way to "Lightmaps".
    EXPECT_TRUE(ReadSystemCoreFile(core, "archive:/CAB-1/GI/Scene", key, -1, false));
    EXPECT_NE(core, nullptr);
    GIKit::ReleaseSystemCore(core);
    // Only an archive directory gets the second try.
    EXPECT_FALSE(ReadSystemCoreFile(core, "mem:/CAB-1/GI/Scene", key, -1, true));
    // The handler is taken out of the list before it is deleted, so the file system does not keep
    // a pointer to a dead object. The delete names the same memory label as the allocation.
    GetFileSystem().UnmountHandler(archive);
    ORVEX_DELETE(kMemFile, archive);
}
