#pragma once
// Movies over the system's decoding libraries: assets (a URL, its tracks,
// duration and playability), asset readers that decode one video track into
// BGRA pixel buffers in presentation order, and a player with items, a
// clock, an audio mix and the end-of-playback notice. Audio tracks play
// through the audio kit set with SetMovieAudioSystem (none: silent).
// Main thread only, except that a movie's bytes may be read on any thread.
#include "Platform/Media/PixelBuffer.h"
#include "Platform/Media/VirtualCamera.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace AudioKit
{
class System;
class Channel;
class Sound;
} // namespace AudioKit

namespace media
{
// Bit 0 of MediaTime::flags.
constexpr uint32_t kMediaTimeFlagValid = 1;
inline MediaTime MakeMediaTime(int64_t value, int32_t timescale)
{
    MediaTime t;
    t.value = value;
    t.timescale = timescale;
    t.flags = kMediaTimeFlagValid;
    return t;
}
inline MediaTime MediaTimeZero() { return MakeMediaTime(0, 1); }
double MediaTimeSeconds(const MediaTime& t);
// Invalid times compare equal to each other and below valid ones.
int CompareMediaTimes(const MediaTime& a, const MediaTime& b);

// "file://..." and plain paths are local files; any other "scheme://" is
// remote and is reached only when ServeRemoteMovie stands in for it (there
// is no network under the media layer).
bool IsFileURL(const std::string& url);
void ServeRemoteMovie(const std::string& url, const std::string& localPath);
void ForgetRemoteMovies();

// Frames above this many pixels are refused (the fuzz harness lowers it).
void SetMoviePixelLimit(int64_t pixels);
int64_t GetMoviePixelLimit();

enum class MovieTrackKind
{
    kVideo,
    kAudio,
};
struct MovieTrack
{
    int32_t trackID = 0;
    MovieTrackKind kind = MovieTrackKind::kVideo;
    float naturalWidth = 0.0f, naturalHeight = 0.0f;
    int streamIndex = -1;
};

enum class MovieValueStatus
{
    kUnknown,
    kLoaded,
    kFailed,
};

// Decoded audio of one track: interleaved floats.
struct MovieAudio
{
    int32_t trackID = 0;
    int channels = 0;
    int rate = 0;
    std::vector<float> samples;
};

class MovieAsset : public MediaObject
{
public:
    // Null for an empty URL.
    static MovieAsset* Create(const std::string& url);
    const std::string& URL() const { return m_URL; }
    bool IsFile() const { return IsFileURL(m_URL); }
    // The path the libraries open (the stand-in's for a served remote URL).
    const std::string& OpenPath() const { return m_Path; }

    // Loads the keys ("tracks", "playable", "duration"; others load as
    // nothing): the file is opened and probed once.
    void LoadValues(const std::vector<std::string>& keys);
    MovieValueStatus StatusOfValue(const std::string& key, std::string* error) const;
    bool Playable() const { return m_Playable; }
    const std::vector<MovieTrack>& Tracks() const { return m_Tracks; }
    std::vector<MovieTrack> TracksOfKind(MovieTrackKind kind) const;
    MediaTime Duration() const { return m_Duration; }
    // Decodes every audio track (once); what a damaged track held before
    // the damage is kept.
    const std::vector<MovieAudio>& DecodedAudio();

private:
    MovieAsset() = default;
    void Probe();
    std::string m_URL, m_Path;
    bool m_Probed = false, m_AudioDecoded = false;
    std::string m_Error;
    bool m_Playable = false;
    std::vector<MovieTrack> m_Tracks;
    MediaTime m_Duration;
    std::vector<MovieAudio> m_Audio;
};

// A decoded frame: its pixel buffer (held) and presentation time.
class SampleBuffer : public MediaObject
{
public:
    SampleBuffer(PixelBuffer* image, MediaTime presentationTime) : m_Image(image), m_Time(presentationTime) {}
    PixelBuffer* ImageBuffer() const { return m_Image; }
    MediaTime PresentationTime() const { return m_Time; }

private:
    ~SampleBuffer() override { MediaRelease(m_Image); }
    PixelBuffer* m_Image;
    MediaTime m_Time;
};

class MovieAssetReader;

class MovieTrackOutput : public MediaObject
{
public:
    MovieTrackOutput(const MovieTrack& track, uint32_t pixelFormat) : m_Track(track), m_Format(pixelFormat) {}
    const MovieTrack& Track() const { return m_Track; }
    uint32_t PixelFormat() const { return m_Format; }
    bool alwaysCopiesSampleData = true;
    // The next frame (the caller's), null at the end or on a failure (the
    // reader's status tells which).
    SampleBuffer* CopyNextSampleBuffer();

private:
    friend class MovieAssetReader;
    ~MovieTrackOutput() override = default;
    MovieTrack m_Track;
    uint32_t m_Format;
    MovieAssetReader* m_Reader = nullptr;
};

enum class MovieReaderStatus
{
    kUnknown,
    kReading,
    kCompleted,
    kFailed,
    kCancelled,
};

class MovieAssetReader : public MediaObject
{
public:
    // Null with the error's text when the movie cannot be opened.
    static MovieAssetReader* Create(MovieAsset* asset, std::string* error);
    void SetTimeRange(MediaTime start, MediaTime duration);
    // Video tracks of the reader's asset in BGRA only, one output.
    bool CanAddOutput(const MovieTrackOutput* output) const;
    void AddOutput(MovieTrackOutput* output);
    bool StartReading();
    void CancelReading();
    MovieReaderStatus Status() const { return m_Status; }
    const std::string& Error() const { return m_Error; }

private:
    friend class MovieTrackOutput;
    struct Decoder;
    MovieAssetReader();
    ~MovieAssetReader() override;
    SampleBuffer* ReadNext();
    void Fail(const std::string& error);

    MovieAsset* m_Asset = nullptr;
    MovieTrackOutput* m_Output = nullptr;
    MediaTime m_Start, m_Length;
    MovieReaderStatus m_Status = MovieReaderStatus::kUnknown;
    std::string m_Error;
    std::unique_ptr<Decoder> m_Decoder;
};

struct AudioMixInputParameters
{
    int32_t trackID = 0;
    float volume = 1.0f;
    MediaTime atTime;
};

enum MoviePlayerItemStatus : int
{
    kMoviePlayerItemStatusUnknown = 0,
    kMoviePlayerItemStatusReadyToPlay = 1,
    kMoviePlayerItemStatusFailed = 2,
};

class MoviePlayer;

class MoviePlayerItem : public MediaObject
{
public:
    static MoviePlayerItem* Create(MovieAsset* asset);
    MovieAsset* Asset() const { return m_Asset; }
    int Status() const { return m_Status; }
    const std::string& Error() const { return m_Error; }
    MediaTime Duration() const { return m_Duration; }
    void SetAudioMix(std::vector<AudioMixInputParameters> mix);
    const std::vector<AudioMixInputParameters>& AudioMix() const { return m_Mix; }
    bool HasAudioMix() const { return m_HasMix; }

    // Observers get the status at once when `initial`, then on each change.
    using StatusObserver = std::function<void(int status)>;
    int AddStatusObserver(StatusObserver observer, bool initial);
    using EndObserver = std::function<void()>;
    int AddEndObserver(EndObserver observer);
    void RemoveObserver(int id);

private:
    friend class MoviePlayer;
    MoviePlayerItem() = default;
    ~MoviePlayerItem() override;
    // Made ready (or failed) when a player takes the item.
    void Prepare();
    void PostEnd();

    MovieAsset* m_Asset = nullptr;
    int m_Status = kMoviePlayerItemStatusUnknown;
    std::string m_Error;
    MediaTime m_Duration;
    std::vector<AudioMixInputParameters> m_Mix;
    bool m_HasMix = false;
    MoviePlayer* m_Player = nullptr;
    int m_NextObserver = 1;
    std::map<int, StatusObserver> m_StatusObservers;
    std::map<int, EndObserver> m_EndObservers;
};

// The clock players run on, in seconds (the run loop's virtual clock unless
// set).
using MovieClock = double (*)();
void SetMovieClock(MovieClock clock);
// The audio kit movie sound goes to (none: played silently).
void SetMovieAudioSystem(AudioKit::System* system);
AudioKit::System* GetMovieAudioSystem();

class MoviePlayer : public MediaObject
{
public:
    static MoviePlayer* Create(MoviePlayerItem* item);
    MoviePlayerItem* CurrentItem() const { return m_Item; }
    void ReplaceCurrentItem(MoviePlayerItem* item);
    using ItemObserver = std::function<void(MoviePlayerItem* item)>;
    int AddCurrentItemObserver(ItemObserver observer, bool initial);
    void RemoveObserver(int id);

    float Rate() const { return m_Rate; }
    void SetRate(float rate);
    void Play() { SetRate(1.0f); }
    void Pause() { SetRate(0.0f); }
    MediaTime CurrentTime() const;
    void SeekTo(MediaTime time);
    bool allowsExternalPlayback = true;
    // Audio channels playing the current item's tracks (tests).
    int AudioChannelCount() const { return int(m_Channels.size()); }

    // Ends items whose time ran out (from the run loop's main queue while
    // any player lives).
    static void UpdateAll();

private:
    MoviePlayer();
    ~MoviePlayer() override;
    double ItemSeconds() const;
    void Anchor();
    void StartAudio();
    void StopAudio();
    void SyncAudio();
    void ApplyMix();

    MoviePlayerItem* m_Item = nullptr;
    float m_Rate = 0.0f;
    double m_AnchorSeconds = 0.0, m_AnchorClock = 0.0;
    bool m_Ended = false;
    int m_NextObserver = 1;
    std::map<int, ItemObserver> m_ItemObservers;
    struct AudioChannel
    {
        int32_t trackID;
        AudioKit::Sound* sound;
        AudioKit::Channel* channel;
        int rate;
    };
    std::vector<AudioChannel> m_Channels;
    friend class MoviePlayerItem;
};

// Test movies: a video track of solid frames (frame i in colour(i)) and
// optionally a stereo tone, encoded losslessly; "" on success, else the
// error.
struct TestMovieShape
{
    int width = 32, height = 16;
    int frames = 8;
    int framesPerSecond = 10;
    bool audio = false;
    // BGRA of frame i.
    std::function<void(int frame, uint8_t bgra[4])> colour;
};
std::string WriteTestMovie(const std::string& path, const TestMovieShape& shape);
// The colour the default shape gives frame i.
void TestMovieColour(int frame, uint8_t bgra[4]);
} // namespace media
