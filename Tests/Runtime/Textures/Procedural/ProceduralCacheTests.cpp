/*
 * Checks that generated texture outputs are written to a cache file and read back in place of a
 * new computation. The fixture can run a whole procedural system several times over one temporary
 * data root, so a later run finds the files of an earlier one. How often the kit computed and how
 * often a texture was uploaded tell a cache hit from a miss. The remaining tests call the folder
 * naming and the header parsing directly, without a system.
 */
#include "Runtime/Textures/Procedural/ProceduralCache.h"

#include "Kits/ProceduralKit/ProceduralKit.h"
#include "Runtime/FilesThreadsJobs/WebStreams/DownloadCache.h"
#include "Runtime/Textures/Procedural/ProceduralSystem.h"
#include "Tests/Common/TemporaryDataRoot.h"
#include "Tests/Runtime/Textures/Procedural/ProceduralTestHost.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

namespace
{
class ProceduralCacheTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        GetCachingManager().ResetCurrentCache(INT64_MAX);
        package = new ProceduralPackageData(ProceduralKit::WritePackage(TestPackage()));
    }
    // The materials must let go of their package data before the fixture gives up its own
    // reference.
    void TearDown() override
    {
        StopRun();
        package->Release();
    }

    // One run: a system and a material with loading behaviour 4 that is
    // linked and generated.
    void Run()
    {
        // The system holds a reference to the host, so the old system has to go before the old
        // host is replaced.
        StopRun();
        host = std::make_unique<ProceduralTestHost>();
        system = std::make_unique<ProceduralSystem>(*host);
        SetProceduralSystem(system.get());
        AddTestMaterial(*host, package, 1, 102);
        TestMaterial& material = host->materials[1];
        material.data.loadingBehavior = 4;
        // These bytes, 0 to 15, decide the cache folder, so FilePath spells out the same sequence.
        for (int i = 0; i < 16; ++i)
            material.data.hash[i] = uint8_t(i);
        material.inFlight = 1;
        system->QueueComputation(1, false);
        system->WaitForCompletion();
    }

    // Does nothing when no run is active, so Run and TearDown can both call it. The materials drop
    // their linked and package data while the system still exists; the host stays until the next
    // Run.
    void StopRun()
    {
        if (!system)
            return;
        for (auto& material : host->materials)
        {
            material.second.data.SetLinked(nullptr);
            material.second.data.SetPackageData(nullptr);
        }
        system.reset();
        SetProceduralSystem(nullptr);
    }

    std::string FilePath() const
    {
        return GetCachingManager().GetCurrentCache().GetCachePath("0123456789101112131415", false) + "/1.cache";
    }

    // Needs a finished Run, since StopRun clears the linked data this reads through.
    uint32_t Computed() const
    {
        return ProceduralKit::HandleComputedCount(host->materials[1].data.linked->kitHandle);
    }

    // A file that cannot be opened gives an empty vector, which the size check in the caller then
    // catches.
    static std::vector<uint8_t> Bytes(const std::string& path)
    {
        std::ifstream file(path, std::ios::binary);
        return std::vector<uint8_t>(std::istreambuf_iterator<char>(file), {});
    }

    // Members are destroyed in reverse order, so the data root outlasts the host and the system.
    TemporaryDataRoot root;
    ProceduralPackageData* package = nullptr;
    std::unique_ptr<ProceduralTestHost> host;
    std::unique_ptr<ProceduralSystem> system;
};
} // namespace

TEST(ProceduralCacheNames, FolderIsTheHashBytesInDecimal)
{
    uint8_t hash[16];
    for (int i = 0; i < 16; ++i)
        hash[i] = uint8_t(i);
    EXPECT_EQ(ProceduralCacheFolderName(hash), "0123456789101112131415");
    // The 13 bytes not listed are zero, and each adds a single digit: 1, 0, 255, then thirteen
    // zeros.
    const uint8_t other[16] = {1, 0, 255};
    EXPECT_EQ(ProceduralCacheFolderName(other), "10255" + std::string(13, '0'));
}

TEST_F(ProceduralCacheTest, AnOutputWrittenIsReadBackInANewRunUnchanged)
{
    Run();
    EXPECT_EQ(Computed(), 1u);
    const std::vector<uint8_t> generated = host->textures[102].pixels;
    const std::vector<uint8_t> file = Bytes(FilePath());
    // A 12-byte header, then 8 x 8 pixels of 4 bytes. Width is at offset 0, height at 2 and the
    // mip count at 6.
    ASSERT_EQ(file.size(), 12 + 8 * 8 * 4u);
    EXPECT_EQ(file[0], 8);
    EXPECT_EQ(file[2], 8);
    EXPECT_EQ(file[6], 1);
    EXPECT_EQ(std::vector<uint8_t>(file.begin() + 12, file.end()), generated);
    EXPECT_TRUE(host->materials[1].data.flags & kProceduralSavedToCache);

    Run();
    EXPECT_EQ(Computed(), 0u); // the kit computed nothing
    // Run made a new host, so this counter started again from zero: the one upload came from the
    // file.
    EXPECT_EQ(host->textures[102].uploads, 1);
    EXPECT_EQ(host->textures[102].pixels, generated);
}

TEST_F(ProceduralCacheTest, AFileLongerThanItsHeaderSaysIsDeletedAndComputed)
{
    Run();
    std::vector<uint8_t> file = Bytes(FilePath());
    const std::vector<uint8_t> good = file;
    file.push_back(0);
    // The temporary stream closes at the end of this statement, so the longer file is complete
    // before the next run opens it.
    std::ofstream(FilePath(), std::ios::binary).write(reinterpret_cast<const char*>(file.data()), long(file.size()));
    Run();
    EXPECT_EQ(Computed(), 1u);
    EXPECT_EQ(Bytes(FilePath()), good); // written again from the computation
}

TEST(ProceduralCacheFiles, HeadersThatDoNotDescribeTheOutputAreMisses)
{
    ProceduralCacheExpectation expected;
    expected.width = 8;
    expected.height = 4;
    expected.internalFormat = 4;
    std::vector<uint8_t> good = {8, 0, 4, 0, 0, 0, 1, 0, 128, 0, 0, 0};
    good.resize(12 + 128, 7);
    OutputResult result;
    ASSERT_TRUE(ReadProceduralCacheBytes(good.data(), good.size(), expected, result));
    EXPECT_EQ(result.size, 128u);
    EXPECT_EQ(result.pixels[0], 7);
    // After a successful read the caller has to free the result.
    FreeOutputResult(result);

    struct Case
    {
        size_t offset;
        uint8_t value;
    };
    // Width, height, mip count, and a size that matches the file but not the output.
    for (const Case& c : {Case{0, 16}, Case{2, 8}, Case{6, 0}, Case{6, 4}, Case{8, 64}})
    {
        std::vector<uint8_t> bad = good;
        bad[c.offset] = c.value;
        // The file is shortened to match its altered size field, so only the comparison with the
        // expected 128 bytes can reject it.
        if (c.offset == 8)
            bad.resize(12 + 64);
        EXPECT_FALSE(ReadProceduralCacheBytes(bad.data(), bad.size(), expected, result)) << c.offset;
    }
    // One byte less than the header itself.
    EXPECT_FALSE(ReadProceduralCacheBytes(good.data(), 11, expected, result));
    EXPECT_FALSE(ReadProceduralCacheBytes(good.data(), good.size() - 1, expected, result));
    // A full chain: 8x4, 4x2, 2x1, 1x1.
    expected.mipmaps = true;
    // With mipmaps expected, a mip count of 0 is accepted, though it was a miss above. The size is
    // 128 + 32 + 8 + 4 = 172.
    std::vector<uint8_t> chain = {8, 0, 4, 0, 0, 0, 0, 0, 172, 0, 0, 0};
    chain.resize(12 + 172);
    EXPECT_TRUE(ReadProceduralCacheBytes(chain.data(), chain.size(), expected, result));
    FreeOutputResult(result);
}
