#pragma once
// Movies played into a view (the view shows the player) or into a texture:
// texture output decodes the same local file a second time and turns the
// frame at the player's time into a texture through the texture cache.
// Readiness and the end of playback go to the delegate. Main thread only;
// the asset's values load before loadVideo returns and the item is prepared
// on the main queue's next drain.
#include "Classes/Orvex/CMVideoSampling.h"
#include "Platform/Media/Movie.h"

#include <cstdint>
#include <memory>
#include <string>

class VideoPlayerDelegate
{
public:
    virtual ~VideoPlayerDelegate() = default;
    virtual void onPlayerReady() = 0;
    virtual void onPlayerDidFinishPlayingVideo() = 0;
};

// A view whose layer shows a player.
class VideoPlayerView
{
public:
    VideoPlayerView() = default;
    ~VideoPlayerView() { media::MediaRelease(m_Player); }
    VideoPlayerView(const VideoPlayerView&) = delete;
    VideoPlayerView& operator=(const VideoPlayerView&) = delete;
    media::MoviePlayer* player() const { return m_Player; }
    void setPlayer(media::MoviePlayer* player)
    {
        media::MediaRetain(player);
        media::MediaRelease(m_Player);
        m_Player = player;
    }

private:
    media::MoviePlayer* m_Player = nullptr;
};

struct VideoSize
{
    float width = 0.0f, height = 0.0f;
};

// Makes the player's movies the engine's movie textures: a local movie is
// loaded, played into a texture once ready, and each new frame registered.
void InstallMovieTextureBackend();

class VideoPlayer
{
public:
    VideoPlayer();
    ~VideoPlayer();
    VideoPlayer(const VideoPlayer&) = delete;
    VideoPlayer& operator=(const VideoPlayer&) = delete;

    // Not owned; told of readiness and of the end of playback.
    VideoPlayerDelegate* delegate = nullptr;

    static bool CanPlayToTexture(const std::string& url);
    bool loadVideo(const std::string& url);
    bool playToView(VideoPlayerView* view) { return play(view); }
    bool playToTexture() { return play(nullptr); }
    bool isPlaying() const;
    void pause();
    void resume();
    void rewind();
    // Whole seconds: 2.7 seeks to 2.
    void seekTo(float seconds);
    void seekToTimestamp(media::MediaTime time);
    // The texture of the frame at the player's time, once per rendered
    // frame; 0 without texture output.
    intptr_t curFrameTexture();
    bool setAudioVolume(float volume);

    bool readyToPlay() const { return m_PlayerReady != 0; }
    VideoSize videoSize() const { return m_VideoSize; }
    media::MediaTime duration() const { return m_Duration; }
    double durationSeconds() const;
    void unloadPlayer();

    // The platform's notice that the audio route changed: playback resumes
    // once at the next frame fetch. Heeded only while a player exists.
    static void audioRouteChanged();
    static bool AudioRouteChangedFlag();

    // Inspection (tests).
    media::MoviePlayer* player() const { return m_Player; }
    media::MoviePlayerItem* playerItem() const { return m_PlayerItem; }
    media::MovieAssetReader* reader() const { return m_Reader; }
    const CMVideoSampling& videoSampling() const { return m_VideoSampling; }
    // New frames sampled since the last play (textures where the device
    // has them).
    uint32_t sampledFrames() const { return m_SampledFrames; }

private:
    bool play(VideoPlayerView* view);
    void prepareAsset(media::MovieAsset* asset, const std::vector<std::string>& keys);
    bool prepareReader();
    void onItemStatus(int status);
    void onCurrentItem(media::MoviePlayerItem* item);
    void playerItemDidReachEnd();
    void cleanupCVTextureCache();
    void cleanupAssetReader();
    void cleanupPlayer();
    void stopObservingItem();
    static void reportError(const std::string& error, const char* category);
    static void reportErrorWithString(const char* text, const char* category);

    media::MoviePlayerItem* m_PlayerItem = nullptr;
    media::MoviePlayer* m_Player = nullptr;
    media::MovieAssetReader* m_Reader = nullptr;
    media::MovieTrackOutput* m_VideoOut = nullptr;
    media::SampleBuffer* m_CMSampleBuffer = nullptr;
    CMVideoSampling m_VideoSampling{};
    media::MediaTime m_Duration, m_CurTime, m_CurFrameTimestamp, m_LastFrameTimestamp;
    VideoSize m_VideoSize;
    uint8_t m_PlayerReady = 0, m_AssetReady = 0, m_ItemReady = 0;
    uint32_t m_SampledFrames = 0;

    int m_ItemStatusObserver = 0, m_ItemEndObserver = 0, m_CurrentItemObserver = 0;
    bool m_ObservingRoute = false;
    // Asset loads complete on the main queue; a player gone by then is
    // not called.
    std::shared_ptr<VideoPlayer*> m_Self;
};
