/*
 * Checks how a clip's load settings become a sound request, and how the kit's file callbacks read
 * a download that is still arriving. The first test runs a table of settings through one function
 * and looks at the mode bits and flags it returns. The second controls how many bytes have come
 * before it opens, reads, seeks and closes, passing the cursor from the open call to the later
 * ones.
 */
#include "Platform/AudioKit/AudioKit.h"
#include "Runtime/Audio/AudioClipRules.h"
#include "Runtime/Audio/sound/SoundManager.h"
#include "Tests/Runtime/Audio/LoopbackDownload.h"

#include <gtest/gtest.h>

TEST(AudioClipRules, LoadTypesBecomeKitModes)
{
    struct Case
    {
        const char* what;
        int loadType, channels, compression;
        float length;
        bool tracker, background;
        uint32_t createBit, flags;
        bool nonBlocking;
    } cases[] = {
        {"short streamed stereo stays in memory", kStreaming, 2, 1, 0.3f, false, false,
         AudioKit::CREATECOMPRESSEDSAMPLE, 0, false},
        {"long streamed stereo streams", kStreaming, 2, 1, 3.0f, false, false, AudioKit::CREATESTREAM,
         kSoundInstancePerChannel, false},
        {"6-channel compressed non-PCM streams", kCompressedInMemory, 6, 1, 3.0f, false, false, AudioKit::CREATESTREAM,
         kSoundInstancePerChannel, false},
        {"6-channel PCM stays compressed", kCompressedInMemory, 6, 0, 3.0f, false, true,
         AudioKit::CREATECOMPRESSEDSAMPLE, 0, true},
        {"decompressed", kDecompressOnLoad, 1, 0, 1.0f, false, false, AudioKit::CREATESAMPLE, 0, false},
        {"tracker in memory", kCompressedInMemory, 2, 0, 9.0f, true, true, AudioKit::CREATECOMPRESSEDSAMPLE,
         kSoundInstancePerChannel, false},
    };
    for (const Case& c : cases)
    {
        const ClipSoundRequest r =
            MakeClipSoundRequest(c.loadType, c.channels, c.compression, c.length, c.tracker, c.background);
        ASSERT_TRUE(r.create) << c.what;
        EXPECT_TRUE(r.mode & c.createBit) << c.what;
        EXPECT_EQ(r.soundFlags, c.flags) << c.what;
        EXPECT_EQ((r.mode & AudioKit::NONBLOCKING) != 0, c.nonBlocking) << c.what;
        EXPECT_TRUE((r.mode & AudioKit::MODE_3D) && (r.mode & AudioKit::LOOP_NORMAL)) << c.what;
        // The refusal is reported only when tracker and background meet, as in the last row; that
        // row also expects the sound to be made without NONBLOCKING.
        EXPECT_EQ(r.backgroundTrackerRefused, c.tracker && c.background) << c.what;
    }
    // Load types 0 to 2 appear in the table; 3 is outside them and yields a request that creates
    // nothing.
    EXPECT_FALSE(MakeClipSoundRequest(3, 2, 0, 1.0f, false, false).create);
    EXPECT_TRUE(MakeClipSoundRequest(0, 2, 5, 1.0f, false, false).mode & AudioKit::HARDWARE);
}

TEST(AudioClipRules, DownloadCallbacksWaitForDataAndStayInRange)
{
    LoopbackDownloads downloads;
    // Without a length the progress stays 0 until the end, so bytes that
    // arrived are not enough.
    downloads.Gated("/unsized", {std::string("\x01\x02\x03\x04", 4), "rest"}, false);
    downloads.Gated("/sized", {std::string("\x01\x02\x03\x04", 4), std::string("\x05\x06\x07\x08", 4)});
    AudioDownloadCursor* cursor = nullptr;
    WWW& unsized = *downloads.Start("/unsized");
    EXPECT_EQ(AudioDownloadOpen(&unsized, &cursor, nullptr), AudioKit::ERR_NOTREADY);
    ASSERT_TRUE(downloads.Receive(&unsized, 4));
    EXPECT_EQ(AudioDownloadOpen(&unsized, &cursor, nullptr), AudioKit::ERR_NOTREADY); // progress 0
    unsized.Release();

    // Half of a declared length: the size is what the progress promises.
    WWW& download = *downloads.Start("/sized");
    ASSERT_TRUE(downloads.Receive(&download, 4));
    ASSERT_EQ(download.GetProgress(), 0.5f);
    uint64_t size = 0;
    ASSERT_EQ(AudioDownloadOpen(&download, &cursor, &size), AudioKit::OK);
    // Four bytes at progress 0.5 give 4 / 0.5 = 8, the full size, though only half of it can be
    // read yet.
    EXPECT_EQ(size, 8u);
    uint8_t buffer[8] = {};
    uint32_t read = 0;
    EXPECT_EQ(AudioDownloadRead(&download, cursor, buffer, 3, &read), AudioKit::OK);
    EXPECT_EQ(read, 3u);
    // One of the four received bytes is left, so a request for three delivers that byte, with
    // value 4, and returns 22 instead of OK.
    EXPECT_EQ(AudioDownloadRead(&download, cursor, buffer, 3, &read), 22);
    EXPECT_EQ(read, 1u);
    EXPECT_EQ(buffer[0], 4);
    // Offset 5 lies inside the promised 8 bytes but past the 4 that have arrived, so the seek is
    // turned down; offset 2 is within them.
    EXPECT_EQ(AudioDownloadSeek(&download, cursor, 5), 20);
    EXPECT_EQ(AudioDownloadSeek(&download, cursor, 2), AudioKit::OK);
    EXPECT_EQ(AudioDownloadClose(&download, cursor), AudioKit::OK);
    EXPECT_EQ(AudioDownloadOpen(nullptr, &cursor, nullptr), AudioKit::ERR_INVALID_PARAM);
    download.Release();
}
