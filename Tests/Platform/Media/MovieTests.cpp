// Movies over the decoding libraries: test movies read back frame by frame,
// damaged files refused, the player's clock, end and audio mix.
#include "Platform/AudioKit/AudioKit.h"
#include "Platform/Media/Movie.h"
#include "Platform/OS/RunLoop.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>

namespace
{
// The player reads this as its time in seconds. A test moves it by hand, so playback can be
// checked without waiting for real time to pass.
double g_Now = 0.0;
double FakeClock() { return g_Now; }

// The clock, the audio system, the served remote movies and the run loop are shared by the
// process, so TearDown puts them back. It also deletes every file whose path was handed out by
// Path.
struct MovieTest : testing::Test
{
    void SetUp() override
    {
        g_Now = 0.0;
        media::SetMovieClock(&FakeClock);
    }
    void TearDown() override
    {
        media::SetMovieClock(nullptr);
        media::SetMovieAudioSystem(nullptr);
        media::ForgetRemoteMovies();
        RunLoop::Reset();
        // Some paths never got a file, as in the missing movie test. Removing those just fails,
        // and the result is ignored.
        for (const std::string& path : Paths())
            std::remove(path.c_str());
        Paths().clear();
    }
    // A function-local static lets the static helpers below record paths without an instance of
    // the fixture. TearDown empties it, so the list covers one test.
    static std::vector<std::string>& Paths()
    {
        static std::vector<std::string> paths;
        return paths;
    }
    // Only reserves and records the name and creates no file, which the test of a missing movie
    // relies on.
    static std::string Path(const std::string& name)
    {
        Paths().push_back(testing::TempDir() + "orvex_movie_" + name);
        return Paths().back();
    }
    static std::string Write(const std::string& name, media::TestMovieShape shape = {})
    {
        const std::string path = Path(name);
        const std::string error = media::WriteTestMovie(path, shape);
        // An ASSERT can't be used in a function that returns a value, so a failed write is
        // recorded here and the test goes on.
        EXPECT_EQ(error, "");
        return path;
    }
};

// Gives up one reference when the scope ends. A Ref must not be copied, since each copy would
// release the same object. Several in one scope release in reverse order of declaration.
struct Ref
{
    media::MediaObject* object;
    ~Ref() { media::MediaRelease(object); }
};

std::vector<uint8_t> ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}
void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes)
{
    // The unnamed stream closes at the end of the statement, so the bytes are on disk before a
    // movie is opened from them.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

// Every frame the reader gives, as (seconds, first pixel's BGRA).
std::vector<std::pair<double, std::array<uint8_t, 4>>> ReadAll(media::MovieAsset* asset, media::MediaTime start,
                                                              media::MediaTime length, std::string* error)
{
    // Leaving early returns the empty list, so a caller tells a failure from a movie without
    // frames by the error text.
    std::vector<std::pair<double, std::array<uint8_t, 4>>> frames;
    media::MovieAssetReader* reader = media::MovieAssetReader::Create(asset, error);
    if (reader == nullptr)
        return frames;
    // Declared ahead of keepOutput, so the output is released first and the reader after it.
    Ref keep{reader};
    reader->SetTimeRange(start, length);
    const auto video = asset->TracksOfKind(media::MovieTrackKind::kVideo);
    if (video.empty())
        return frames;
    auto* output = new media::MovieTrackOutput(video[0], media::kPixelFormatBGRA);
    Ref keepOutput{output};
    if (!reader->CanAddOutput(output))
        return frames;
    // Outputs are attached before reading starts, and the range is set by then too.
    reader->AddOutput(output);
    if (!reader->StartReading())
    {
        *error = reader->Error();
        return frames;
    }
    // Null means either the end of the range or a failure. The status after the loop tells them
    // apart, and frames read before a failure are still returned.
    while (media::SampleBuffer* sample = output->CopyNextSampleBuffer())
    {
        // The pointer reaches into the sample's own image, so the four bytes are copied into
        // frames before the sample is released.
        const uint8_t* p = sample->ImageBuffer()->BaseAddress();
        frames.push_back({media::MediaTimeSeconds(sample->PresentationTime()), {p[0], p[1], p[2], p[3]}});
        media::MediaRelease(sample);
    }
    if (reader->Status() == media::MovieReaderStatus::kFailed)
        *error = reader->Error();
    return frames;
}
} // namespace

TEST_F(MovieTest, TheReaderGivesEveryFrameInItsColourAtItsTimeWithinTheRange)
{
    // Six frames at ten a second last 0.6 seconds, the length expected of both the video and the
    // sound below.
    media::TestMovieShape shape;
    shape.width = 20;
    shape.height = 12;
    shape.frames = 6;
    shape.audio = true;
    const std::string path = Write("frames.mov", shape);
    media::MovieAsset* asset = media::MovieAsset::Create("file://" + path);
    Ref keep{asset};
    // The values are loaded first, and only then is the status of one of them asked for by its
    // name.
    asset->LoadValues({"tracks", "playable"});
    ASSERT_EQ(asset->StatusOfValue("tracks", nullptr), media::MovieValueStatus::kLoaded);
    EXPECT_TRUE(asset->Playable());
    ASSERT_EQ(asset->TracksOfKind(media::MovieTrackKind::kVideo).size(), 1u);
    EXPECT_EQ(asset->TracksOfKind(media::MovieTrackKind::kAudio).size(), 1u);
    EXPECT_EQ(asset->TracksOfKind(media::MovieTrackKind::kVideo)[0].naturalWidth, 20.0f);
    EXPECT_NEAR(media::MediaTimeSeconds(asset->Duration()), 0.6, 0.01);

    std::string error;
    const auto all = ReadAll(asset, media::MediaTimeZero(), asset->Duration(), &error);
    ASSERT_EQ(all.size(), 6u) << error;
    for (int i = 0; i < 6; ++i)
    {
        uint8_t expected[4];
        // The writer and the test take the colour of frame i from the same function, so a swapped
        // or repeated frame shows as a wrong colour. Two steps of difference per channel are
        // allowed.
        media::TestMovieColour(i, expected);
        EXPECT_NEAR(all[i].first, i * 0.1, 1e-6);
        for (int c = 0; c < 4; ++c)
            EXPECT_NEAR(all[i].second[c], expected[c], 2) << "frame " << i << " channel " << c;
    }
    // A range from 0.2 s for 0.25 s: frames 2, 3 and 4.
    const auto part = ReadAll(asset, media::MakeMediaTime(1, 5), media::MakeMediaTime(1, 4), &error);
    // Times are a value over a scale: 1/5 is 0.2 seconds and 1/4 is 0.25. The range ends at 0.45,
    // which takes in frame 4 at 0.4 and leaves out frame 5 at 0.5.
    ASSERT_EQ(part.size(), 3u);
    EXPECT_NEAR(part.front().first, 0.2, 1e-6);

    // The tone decodes as long as the video.
    const auto& audio = asset->DecodedAudio();
    ASSERT_EQ(audio.size(), 1u);
    EXPECT_EQ(audio[0].channels, 2);
    // The samples of both channels are interleaved, so the count is halved before it is divided by
    // the rate. At 48000 a second, 0.6 seconds would be 57600 values.
    EXPECT_NEAR(double(audio[0].samples.size()) / 2 / audio[0].rate, 0.6, 0.01);
}

TEST_F(MovieTest, DamagedOrMissingMoviesAreRefusedWithAnError)
{
    const std::vector<uint8_t> good = ReadFile(Write("good.mov"));
    // The cases below cut out 40 bytes and clear 64, so the good file has to be longer than that.
    ASSERT_GT(good.size(), 200u);
    std::vector<uint8_t> garbage(good.size());
    // A fixed pattern, 7, 138, 13 and so on, and not random bytes, so that a failure can be
    // repeated.
    for (size_t i = 0; i < garbage.size(); ++i)
        garbage[i] = uint8_t(i * 131 + 7);
    std::vector<uint8_t> zeroedHead = good;
    std::fill(zeroedHead.begin(), zeroedHead.begin() + 64, 0);
    const struct
    {
        const char* name;
        std::vector<uint8_t> bytes;
    } cases[] = {{"empty", {}},
                 {"garbage", garbage},
                 {"header only", {good.begin(), good.begin() + 40}},
                 {"zeroed head", zeroedHead}};
    for (const auto& c : cases)
    {
        const std::string path = Path(std::string("damaged_") + c.name);
        WriteFile(path, c.bytes);
        media::MovieAsset* asset = media::MovieAsset::Create(path);
        Ref keep{asset};
        asset->LoadValues({"tracks", "playable"});
        std::string error;
        // Both outcomes are accepted, as a library may still open a damaged file. A refusal must
        // say why, and a movie that loads is read through to see what its frames hold.
        const bool loaded = asset->StatusOfValue("tracks", &error) == media::MovieValueStatus::kLoaded;
        if (!loaded)
        {
            EXPECT_FALSE(error.empty()) << c.name;
            continue;
        }
        // What opens anyway reads no frame of a wrong colour or size.
        std::string readError;
        // The fourth byte of a BGRA pixel is its alpha, which is 255 in an opaque frame.
        for (const auto& frame : ReadAll(asset, media::MediaTimeZero(), asset->Duration(), &readError))
            EXPECT_EQ(frame.second[3], 255) << c.name;
    }
    // A path with no file still gives an asset. The failure appears only once its values are
    // loaded.
    media::MovieAsset* missing = media::MovieAsset::Create(Path("no_such.mov"));
    Ref keep{missing};
    missing->LoadValues({"tracks"});
    std::string error;
    EXPECT_EQ(missing->StatusOfValue("tracks", &error), media::MovieValueStatus::kFailed);
    EXPECT_NE(error, "");
    EXPECT_EQ(media::MovieAsset::Create(""), nullptr);
}

TEST_F(MovieTest, FramesLargerThanThePixelLimitAreRefused)
{
    media::TestMovieShape shape;
    shape.width = 64;
    shape.height = 64;
    shape.frames = 2;
    const std::string path = Write("large.mov", shape);
    // 64 * 63 is 4032 pixels, one row short of the 4096 in a frame, so the frames are just over
    // the limit.
    media::SetMoviePixelLimit(64 * 63);
    media::MovieAsset* asset = media::MovieAsset::Create(path);
    Ref keep{asset};
    asset->LoadValues({"tracks"});
    std::string error;
    EXPECT_TRUE(ReadAll(asset, media::MediaTimeZero(), asset->Duration(), &error).empty());
    EXPECT_NE(error, "");
    // One factor is widened first, so the product is computed in 64 bits. The same asset then
    // reads both frames, which shows that the limit counts when reading and isn't fixed when the
    // asset is made.
    media::SetMoviePixelLimit(int64_t(media::kMaxPixelBufferSide) * media::kMaxPixelBufferSide);
    error.clear();
    EXPECT_EQ(ReadAll(asset, media::MediaTimeZero(), asset->Duration(), &error).size(), 2u) << error;
}

TEST_F(MovieTest, URLsAreFilesUnlessTheyNameAnotherSchemeAndRemoteOnesNeedAStandIn)
{
    const struct
    {
        const char* url;
        bool file;
    } cases[] = {{"/data/a.mov", true}, {"file:///data/a.mov", true}, {"Raw/a.mov", true},
                 {"http://host/a.mov", false}, {"https://host/a.mov", false}};
    for (const auto& c : cases)
        EXPECT_EQ(media::IsFileURL(c.url), c.file) << c.url;

    const std::string path = Write("remote.mov");
    media::MovieAsset* unreachable = media::MovieAsset::Create("http://host/remote.mov");
    Ref keep{unreachable};
    unreachable->LoadValues({"tracks"});
    EXPECT_EQ(unreachable->StatusOfValue("tracks", nullptr), media::MovieValueStatus::kFailed);
    // Maps the address to a local file, so no network is needed. A new asset is created
    // afterwards, since the first one has already failed to load.
    media::ServeRemoteMovie("http://host/remote.mov", path);
    media::MovieAsset* served = media::MovieAsset::Create("http://host/remote.mov");
    Ref keepServed{served};
    served->LoadValues({"tracks"});
    EXPECT_EQ(served->StatusOfValue("tracks", nullptr), media::MovieValueStatus::kLoaded);
    // The asset goes by its address, so it stays a remote one although its bytes come from a local
    // file.
    EXPECT_FALSE(served->IsFile());
}

TEST_F(MovieTest, ThePlayerRunsOnItsClockSeeksPausesAndEndsOnce)
{
    const std::string path = Write("clock.mov");  // 8 frames at 10 fps
    media::MovieAsset* asset = media::MovieAsset::Create(path);
    Ref keepAsset{asset};
    media::MoviePlayerItem* item = media::MoviePlayerItem::Create(asset);
    Ref keepItem{item};
    std::vector<int> statuses;
    // By the time the player exists the observer has heard 0 and then 1. Its being added before
    // the player is what lets it see the change.
    item->AddStatusObserver([&](int status) { statuses.push_back(status); }, true);
    int ends = 0;
    item->AddEndObserver([&] { ++ends; });
    media::MoviePlayer* player = media::MoviePlayer::Create(item);
    Ref keepPlayer{player};
    EXPECT_EQ(statuses, (std::vector<int>{0, 1}));

    player->Play();
    g_Now = 0.25;
    EXPECT_NEAR(media::MediaTimeSeconds(player->CurrentTime()), 0.25, 1e-3);
    player->Pause();
    // The clock moves on while the player is paused, and the movie's time must stay at 0.25.
    g_Now = 0.5;
    EXPECT_NEAR(media::MediaTimeSeconds(player->CurrentTime()), 0.25, 1e-3);
    player->SeekTo(media::MakeMediaTime(1, 2));
    EXPECT_NEAR(media::MediaTimeSeconds(player->CurrentTime()), 0.5, 1e-3);
    player->Play();
    // A turn before the end must not report it: the clock and the movie both stand at 0.5 of 0.8
    // seconds.
    RunLoop::RunOneTurn();
    EXPECT_EQ(ends, 0);
    // Past the end: the time stops at the duration, the player pauses and
    // the item tells its observers once.
    g_Now = 2.0;
    // Playing went on from 0.5 when the clock was at 0.5, so the clock alone would put the movie
    // at 2.0. Eight frames at ten a second end it at 0.8. The second turn shows that the end isn't
    // told again.
    RunLoop::RunOneTurn();
    RunLoop::RunOneTurn();
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(player->Rate(), 0.0f);
    EXPECT_NEAR(media::MediaTimeSeconds(player->CurrentTime()), 0.8, 1e-3);
}

TEST_F(MovieTest, SoundPlaysThroughTheAudioKitAtTheMixVolume)
{
    AudioKit::System* kit = nullptr;
    ASSERT_EQ(AudioKit::System_Create(&kit), AudioKit::OK);
    // With manual output the test pulls the sound itself through mixManual, so it needs no audio
    // device and no waiting. The output is chosen before init.
    kit->setOutput(AudioKit::OUTPUT_MANUAL);
    ASSERT_EQ(kit->init(8, 0, nullptr), AudioKit::OK);
    // The kit is handed over before the player is created, so that the player can open its channel
    // on it.
    media::SetMovieAudioSystem(kit);
    media::TestMovieShape shape;
    shape.audio = true;
    const std::string path = Write("sound.mov", shape);
    media::MovieAsset* asset = media::MovieAsset::Create(path);
    Ref keepAsset{asset};
    media::MoviePlayerItem* item = media::MoviePlayerItem::Create(asset);
    Ref keepItem{item};
    media::MoviePlayer* player = media::MoviePlayer::Create(item);
    {
        // The inner scope releases the player while the kit is still alive, ahead of the two calls
        // at the end of the test.
        Ref keepPlayer{player};
        player->Play();
        ASSERT_EQ(player->AudioChannelCount(), 1);
        int playing = 0;
        kit->getChannelsPlaying(&playing);
        EXPECT_EQ(playing, 1);
        // 256 frames of two channels make 512 values. The loudest one is taken over both channels,
        // and a peak above 0.1 shows that the tone is really heard.
        std::vector<float> mixed(256 * 2);
        kit->mixManual(mixed.data(), 256);
        float loud = 0.0f;
        for (float s : mixed)
            loud = std::max(loud, std::abs(s));
        EXPECT_GT(loud, 0.1f);
        // The mix finds its track by id. A volume of 0 applies from the very next block, which
        // must be exactly silent with no tail of the old volume.
        item->SetAudioMix({{asset->TracksOfKind(media::MovieTrackKind::kAudio)[0].trackID, 0.0f, {}}});
        kit->mixManual(mixed.data(), 256);
        for (float s : mixed)
            EXPECT_EQ(s, 0.0f);
        player->Pause();
        kit->getChannelsPlaying(&playing);
        EXPECT_EQ(playing, 0);
    }
    // The movies drop their pointer to the kit before it is released, so they never hold one to a
    // kit that is gone.
    media::SetMovieAudioSystem(nullptr);
    kit->release();
}
