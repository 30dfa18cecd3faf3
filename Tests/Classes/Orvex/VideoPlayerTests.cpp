// Movies to a view or a texture: readiness, whole-second seeks, the frame
// at the player's time as a texture of its colour, audio volume, switching
// movies, remote URLs and load failures.
#include "Classes/Orvex/VideoPlayer.h"
#include "Platform/AudioKit/AudioKit.h"
#include "Platform/OS/RunLoop.h"
#include "Runtime/GraphicsDevices/OpenGLES/GLHeaders.h"
#include "Runtime/GraphicsDevices/OpenGLES/TexturesGLES.h"
#include "Runtime/Textures/VideoTextures.h"
#include "Tests/Classes/Orvex/DisplayTestSupport.h"

#include <cstdio>
#include <fstream>

namespace
{
// Plays small generated movies through VideoPlayer and the movie-texture functions, under a clock
// that moves only when a test assigns this variable. Loading takes two steps: loadVideo accepts
// the address, and one turn of the run loop prepares the item and makes the player ready. After
// that a test sets the time and asks for the frame, whose colour tells which frame was shown.
// Tests that need real textures run in a child process with an OpenGL ES display and install the
// clock again there.
double g_Now = 0.0;
double FakeClock() { return g_Now; }

// Counts the calls instead of setting flags, so a test can tell one notification from a repeated
// one.
struct Delegate : VideoPlayerDelegate
{
    int ready = 0, finished = 0;
    void onPlayerReady() override { ++ready; }
    void onPlayerDidFinishPlayingVideo() override { ++finished; }
};

struct VideoTest : testing::Test
{
    void SetUp() override
    {
        g_Now = 0.0;
        media::SetMovieClock(&FakeClock);
    }
    // The clock, the remote movies, the run loop and the path list outlive a single test, so they
    // are all reset here. Clearing the list keeps the next test from removing these files again.
    void TearDown() override
    {
        media::SetMovieClock(nullptr);
        media::ForgetRemoteMovies();
        RunLoop::Reset();
        for (const std::string& path : Paths())
            std::remove(path.c_str());
        Paths().clear();
    }
    static std::vector<std::string>& Paths()
    {
        static std::vector<std::string> paths;
        return paths;
    }
    // Frames last 0.1 s, so the default 30 make a 3 s movie, 40 make 4 s and 10 make 1 s. Names
    // should differ within a test, because the same name writes over the same file. An empty
    // string from the writer means success.
    static std::string Movie(const std::string& name, bool audio = false, int frames = 30)
    {
        media::TestMovieShape shape;
        shape.width = 16;
        shape.height = 8;
        shape.frames = frames;
        shape.audio = audio;
        const std::string path = testing::TempDir() + "orvex_video_" + name;
        Paths().push_back(path);
        EXPECT_EQ(media::WriteTestMovie(path, shape), "");
        return path;
    }
    // Loads and waits for readiness (the item is prepared on the main queue).
    static void Load(VideoPlayer& player, const std::string& url)
    {
        // A failed assertion leaves only this helper, not the calling test, so callers that depend
        // on a loaded movie check readiness or a later result themselves.
        ASSERT_TRUE(player.loadVideo(url));
        RunLoop::RunOneTurn();
    }
};

// OpenGL ES reads pixels from a framebuffer and not from a texture, so the texture is attached to
// a temporary one. Texel (3, 3) lies inside the 16 x 8 movie, and one texel is enough because a
// test frame has a single colour.
void ReadTexel(GfxDeviceGLES& device, GLuint texture, uint8_t rgba[4])
{
    const GLEntryPoints& gl = device.GetApi().gl;
    GLuint framebuffer = 0;
    gl.glGenFramebuffers(1, &framebuffer);
    gl.glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    gl.glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    gl.glReadPixels(3, 3, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    gl.glBindFramebuffer(GL_FRAMEBUFFER, 0);
    gl.glDeleteFramebuffers(1, &framebuffer);
    // The calls above change the framebuffer binding behind the device's back; dropping its cached
    // state makes it bind again before it next draws.
    device.GetFrameBuffer().InvalidateState();
}
} // namespace

TEST_F(VideoTest, ReadinessNeedsBothTheItemAndThePlayerAndPlayingNeedsReadiness)
{
    VideoPlayer player;
    Delegate delegate;
    player.delegate = &delegate;
    // Before a load there is neither an item nor a player, so both calls answer false and have no
    // effect to undo.
    EXPECT_FALSE(player.playToTexture());
    EXPECT_FALSE(player.setAudioVolume(1.0f));
    // The item is prepared on the main queue, not inside the load.
    ASSERT_TRUE(player.loadVideo(Movie("ready.mov")));
    EXPECT_FALSE(player.readyToPlay());
    RunLoop::RunOneTurn();
    EXPECT_TRUE(player.readyToPlay());
    EXPECT_EQ(delegate.ready, 1);
    EXPECT_EQ(player.videoSize().width, 16.0f);
    EXPECT_NEAR(player.durationSeconds(), 3.0, 0.01);
    VideoPlayerView view;
    ASSERT_TRUE(player.playToView(&view));
    EXPECT_EQ(view.player(), player.player());
    EXPECT_TRUE(player.isPlaying());
    player.pause();
    EXPECT_FALSE(player.isPlaying());
    player.resume();
    // Played to the end: the delegate is told once.
    g_Now = 10.0;
    RunLoop::RunOneTurn();
    RunLoop::RunOneTurn();
    EXPECT_EQ(delegate.finished, 1);
    EXPECT_FALSE(player.isPlaying());
    player.unloadPlayer();
    EXPECT_FALSE(player.readyToPlay());
    EXPECT_EQ(player.durationSeconds(), 0.0);
    EXPECT_EQ(player.player(), nullptr);
}

TEST_F(VideoTest, SeeksGoToWholeSecondsAndASecondLoadSwitchesMovies)
{
    VideoPlayer player;
    Load(player, Movie("first.mov", false, 40));
    // 2.7 becomes 2.0, so the fraction is dropped; rounding would have given 3.0. The 40-frame
    // movie is long enough for either answer.
    player.seekTo(2.7f);
    EXPECT_EQ(media::MediaTimeSeconds(player.player()->CurrentTime()), 2.0);
    player.rewind();
    EXPECT_EQ(media::MediaTimeSeconds(player.player()->CurrentTime()), 0.0);

    media::MoviePlayer* before = player.player();
    media::MoviePlayerItem* firstItem = player.playerItem();
    Load(player, Movie("second.mov", false, 10));
    // The second load keeps the player object and swaps only its item, so a view attached to the
    // player does not need to be attached again.
    EXPECT_EQ(player.player(), before);
    EXPECT_NE(player.playerItem(), firstItem);
    EXPECT_EQ(before->CurrentItem(), player.playerItem());
    EXPECT_NEAR(player.durationSeconds(), 1.0, 0.01);
}

TEST_F(VideoTest, TheVolumeMixHasOneInputPerAudioTrack)
{
    for (bool audio : {false, true})
    {
        VideoPlayer player;
        Load(player, Movie(audio ? "mix_audio.mov" : "mix_silent.mov", audio));
        ASSERT_TRUE(player.readyToPlay());
        EXPECT_TRUE(player.setAudioVolume(0.25f));
        const auto& mix = player.playerItem()->AudioMix();
        EXPECT_TRUE(player.playerItem()->HasAudioMix());
        // A silent movie accepts the volume too: the mix is set but has no inputs, which is
        // different from having no mix.
        ASSERT_EQ(mix.size(), audio ? 1u : 0u);
        if (audio)
        {
            EXPECT_EQ(mix[0].volume, 0.25f);
            EXPECT_EQ(media::MediaTimeSeconds(mix[0].atTime), 0.0);
        }
    }
}

TEST_F(VideoTest, FailuresArePrintedWithTheirStepAndLeaveNoTextureOutput)
{
    {
        // A file that is no movie: the load fails, the player stays unready.
        const std::string path = testing::TempDir() + "orvex_video_broken.mov";
        Paths().push_back(path);
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // the load opens the file.
        std::ofstream(path) << "not a movie at all";
        LogCapture log;
        VideoPlayer player;
        // loadVideo accepts the broken file; the failure appears only when the item is prepared,
        // as a printed message and a player that is not ready. An empty address, tested below, is
        // refused at once.
        Load(player, path);
        EXPECT_FALSE(player.readyToPlay());
        EXPECT_NE(log.Text().find("[prepareAsset]Error: "), std::string::npos) << log.Text();
        EXPECT_FALSE(VideoPlayer().loadVideo(""));
    }
    {
        // A remote movie plays (its sound too) but gives no texture.
        AudioKit::System* kit = nullptr;
        AudioKit::System_Create(&kit);
        kit->setOutput(AudioKit::OUTPUT_MANUAL);
        kit->init(8, 0, nullptr);
        media::SetMovieAudioSystem(kit);
        media::ServeRemoteMovie("http://movies.invalid/clip.mov", Movie("remote.mov", true));
        EXPECT_FALSE(VideoPlayer::CanPlayToTexture("http://movies.invalid/clip.mov"));
        LogCapture log;
        {
            // The inner scope destroys the player before the audio system is taken away and
            // released.
            VideoPlayer player;
            Load(player, "http://movies.invalid/clip.mov");
            // Success here means that playback started, not that a texture will come: the reader
            // stays null and the texture query answers 0.
            ASSERT_TRUE(player.playToTexture());
            EXPECT_EQ(log.Count("[prepareReader]Error: non-file url. no video to texture.\n"), 1) << log.Text();
            EXPECT_TRUE(player.isPlaying());
            EXPECT_EQ(player.player()->AudioChannelCount(), 1);
            EXPECT_EQ(player.reader(), nullptr);
            EXPECT_EQ(player.curFrameTexture(), 0);
        }
        media::SetMovieAudioSystem(nullptr);
        kit->release();
    }
}

TEST_F(VideoTest, TheFrameAtThePlayersTimeBecomesATextureOfItsColourOncePerTime)
{
    RunInChildProcess(
        []
        {
            DisplayFixture fixture(3, 64, 32);
            g_Now = 0.0;
            media::SetMovieClock(&FakeClock);
            VideoPlayer player;
            VideoTest::Load(player, VideoTest::Movie("texture.mov"));
            ASSERT_TRUE(player.playToTexture());
            ASSERT_NE(player.reader(), nullptr);
            // Time has not moved: no frame yet.
            EXPECT_EQ(player.curFrameTexture(), 0);
            // Each time shows the first frame after it (frames are 0.1 s).
            for (const auto& [seconds, frame] : std::vector<std::pair<double, int>>{{0.05, 1}, {0.42, 5}, {1.0, 11}})
            {
                g_Now = seconds;
                const intptr_t texture = player.curFrameTexture();
                ASSERT_NE(texture, 0) << seconds;
                uint8_t rgba[4] = {};
                ReadTexel(*fixture.device, GLuint(texture), rgba);
                uint8_t bgra[4];
                media::TestMovieColour(frame, bgra);
                // The movie's colours are in blue-green-red order and the texel is in
                // red-green-blue order, so the outer channels are swapped. The tolerance of 2
                // leaves room for rounding.
                EXPECT_NEAR(rgba[0], bgra[2], 2) << frame;
                EXPECT_NEAR(rgba[1], bgra[1], 2) << frame;
                EXPECT_NEAR(rgba[2], bgra[0], 2) << frame;
                EXPECT_EQ(player.videoSize().width, 16.0f);
                // Again in the same frame: the same texture, no frame read.
                const void* image = player.videoSampling().cvImageBuffer;
                // The clock has not moved, so the call must return the same texture and leave the
                // image buffer untouched.
                EXPECT_EQ(player.curFrameTexture(), texture);
                EXPECT_EQ(player.videoSampling().cvImageBuffer, image);
            }
            // A seek ahead reads on to the frame after the new time.
            player.seekTo(2.7f);
            const intptr_t afterSeek = player.curFrameTexture();
            ASSERT_NE(afterSeek, 0);
            uint8_t rgba[4] = {};
            ReadTexel(*fixture.device, GLuint(afterSeek), rgba);
            uint8_t bgra[4];
            media::TestMovieColour(21, bgra);
            EXPECT_NEAR(rgba[0], bgra[2], 2);
            // Out of frames: the texture state goes and the answer is 0.
            g_Now = 2.0 + 5.0;
            EXPECT_EQ(player.curFrameTexture(), 0);
            EXPECT_EQ(player.videoSampling().cvTextureCache, nullptr);
            media::SetMovieClock(nullptr);
        });
}

// The player's movies as engine movie textures: each new frame at the
// movie's time is registered for the record's texture ID and counted once;
// a remote movie opens none.
TEST_F(VideoTest, ThePlayersMovieTexturesRegisterEachNewFrameOnce)
{
    RunInChildProcess(
        []
        {
            DisplayFixture fixture(3, 64, 32);
            g_Now = 0.0;
            media::SetMovieClock(&FakeClock);
            InstallMovieTextureBackend();
            EXPECT_EQ(CreateMovieTexture("http://example.invalid/movie.mov"), nullptr);
            MovieTextureRecord* record = CreateMovieTexture(VideoTest::Movie("record.mov"));
            ASSERT_NE(record, nullptr);
            // Not ready before the main queue's drain.
            UpdateMovieTexture(record);
            EXPECT_EQ(record->frames, 0u);
            RunLoop::RunOneTurn();
            // Ready: this frame starts playing at the movie's time 0.
            UpdateMovieTexture(record);
            EXPECT_EQ(record->frames, 0u);
            uint32_t expected = 0;
            for (const auto& [seconds, frame] : std::vector<std::pair<double, int>>{{0.05, 1}, {0.42, 5}, {1.0, 11}})
            {
                g_Now = seconds;
                // Updating twice at one time must count a single frame; the expected count grows
                // by one per time, to 1, 2 and 3.
                UpdateMovieTexture(record);
                UpdateMovieTexture(record);
                EXPECT_EQ(record->frames, ++expected) << seconds;
                ASSERT_NE(record->nativeTexture, 0);
                // The engine finds the texture by its own ID, so the entry registered under that
                // ID has to name the same GL texture as the record.
                const GLESTexture* registered = FindGLESTexture(record->textureID);
                ASSERT_NE(registered, nullptr);
                EXPECT_EQ(intptr_t(registered->name), record->nativeTexture);
                uint8_t rgba[4] = {};
                ReadTexel(*fixture.device, GLuint(record->nativeTexture), rgba);
                uint8_t bgra[4];
                media::TestMovieColour(frame, bgra);
                EXPECT_NEAR(rgba[0], bgra[2], 2) << frame;
            }
            // The record goes while the backend that made it is still installed.
            DestroyMovieTexture(record);
            SetMovieTextureBackend(nullptr);
        });
}
