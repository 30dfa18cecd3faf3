/*
 * Plays a movie through the platform's player and, for texture output, reads the same file again
 * through an asset reader kept in step with the player's clock. Loading is split: loadVideo queues
 * prepareAsset, which makes the item and the player, and two notices, one about the item's status
 * and one about the player's current item, must both arrive before playback is allowed. Playing
 * then either hands the player to a view or builds the reader, and curFrameTexture pulls samples
 * until they pass the clock. The backend at the end drives one such player per movie record by
 * polling, and unloading brings a player back to its empty state.
 */
#include "Classes/Orvex/VideoPlayer.h"

#include "Platform/OS/RunLoop.h"
#include "Runtime/FilesThreadsJobs/Utilities/Log.h"
#include "Runtime/Textures/VideoTextures.h"

namespace
{
// Shared by every player: set by a route change, cleared by the next frame
// fetch of any player.
uint8_t g_AudioRouteChanged = 0;
// Counts the live players that take route notices: prepareAsset adds one when it creates the
// platform player, cleanupPlayer takes it away again. At zero, audioRouteChanged leaves the flag
// alone.
int g_RouteObservers = 0;

bool TimesEqual(const media::MediaTime& a, const media::MediaTime& b)
{
    return media::CompareMediaTimes(a, b) == 0;
}
} // namespace

// m_Self is a shared cell holding this object's address. Queued loads keep only a weak pointer to
// it, so they neither prolong the player's life nor reach it once it is gone.
VideoPlayer::VideoPlayer() : m_Self(std::make_shared<VideoPlayer*>(this))
{
    m_Duration = m_CurTime = m_CurFrameTimestamp = m_LastFrameTimestamp = media::MediaTimeZero();
}

// The cell is cleared before anything is torn down, so a load block that still gets hold of it
// finds null instead of a half-destroyed player.
VideoPlayer::~VideoPlayer()
{
    *m_Self = nullptr;
    unloadPlayer();
}

bool VideoPlayer::CanPlayToTexture(const std::string& url)
{
    return media::IsFileURL(url);
}

// True means only that the load was queued. A file that turns out to be unplayable is reported to
// the console by prepareAsset, and onPlayerReady then never comes for it.
bool VideoPlayer::loadVideo(const std::string& url)
{
    media::MovieAsset* asset = media::MovieAsset::Create(url);
    if (asset == nullptr)
        return false;
    const std::vector<std::string> keys = {"tracks", "playable"};
    asset->LoadValues(keys);
    std::weak_ptr<VideoPlayer*> self = m_Self;
    RunLoop::DispatchAsyncMain(
        [self, asset, keys]
        {
            if (const auto alive = self.lock(); alive && *alive != nullptr)
                (*alive)->prepareAsset(asset, keys);
            // The block owns the reference from Create and gives it up whether or not the player
            // was still there to use the asset.
            media::MediaRelease(asset);
        });
    return true;
}

// All checks come before the first change, so an asset that fails to load or cannot be played
// leaves the present item and player as they were.
void VideoPlayer::prepareAsset(media::MovieAsset* asset, const std::vector<std::string>& keys)
{
    for (const std::string& key : keys)
    {
        std::string error;
        if (asset->StatusOfValue(key, &error) == media::MovieValueStatus::kFailed)
        {
            reportError(error, "prepareAsset");
            return;
        }
    }
    if (!asset->Playable())
    {
        reportErrorWithString("Item cannot be played", "prepareAsset");
        return;
    }

    // The old item's observers go first: their ids are overwritten below, after which they could
    // no longer be removed, and their callbacks capture this.
    stopObservingItem();
    media::MediaRelease(m_PlayerItem);
    m_PlayerItem = media::MoviePlayerItem::Create(asset);
    // m_PlayerItem is already set at this point because onItemStatus reads the size, duration and
    // error from it.
    m_ItemStatusObserver = m_PlayerItem->AddStatusObserver([this](int status) { onItemStatus(status); }, true);
    m_ItemEndObserver = m_PlayerItem->AddEndObserver([this] { playerItemDidReachEnd(); });

    if (m_Player == nullptr)
    {
        m_Player = media::MoviePlayer::Create(m_PlayerItem);
        m_CurrentItemObserver =
            m_Player->AddCurrentItemObserver([this](media::MoviePlayerItem* item) { onCurrentItem(item); }, true);
        m_Player->allowsExternalPlayback = false;
        m_ObservingRoute = true;
        ++g_RouteObservers;
    }
    // A player kept from an earlier load swaps its old item for the new one. If the item is
    // already current, only the position is put back to the start.
    if (m_Player->CurrentItem() != m_PlayerItem)
        m_Player->ReplaceCurrentItem(m_PlayerItem);
    else
        m_Player->SeekTo(media::MediaTimeZero());
}

// One half of the readiness handshake; onItemStatus is the other. Each sets its own flag and looks
// at the other's, so whichever comes second sets m_PlayerReady and tells the delegate, and the
// order of arrival does not matter. A null item, meaning the player has none, counts for nothing.
void VideoPlayer::onCurrentItem(media::MoviePlayerItem* item)
{
    if (item == nullptr)
        return;
    m_ItemReady = 1;
    if (m_AssetReady != 0)
    {
        m_PlayerReady = 1;
        if (delegate != nullptr)
            delegate->onPlayerReady();
    }
}

void VideoPlayer::onItemStatus(int status)
{
    if (status == media::kMoviePlayerItemStatusReadyToPlay)
    {
        // Size and duration are stored before the delegate is told, so it can read both from
        // inside onPlayerReady. An asset without a video track gets the size 0 x 0.
        const std::vector<media::MovieTrack> video = m_PlayerItem->Asset()->TracksOfKind(media::MovieTrackKind::kVideo);
        m_VideoSize = video.empty() ? VideoSize{} : VideoSize{video[0].naturalWidth, video[0].naturalHeight};
        m_Duration = m_PlayerItem->Duration();
        m_AssetReady = 1;
        if (m_ItemReady != 0)
        {
            m_PlayerReady = 1;
            if (delegate != nullptr)
                delegate->onPlayerReady();
        }
    }
    else if (status == media::kMoviePlayerItemStatusFailed)
        reportError(m_PlayerItem->Error(), "prepareAsset");
}

bool VideoPlayer::play(VideoPlayerView* view)
{
    if (!readyToPlay())
        return false;
    if (view != nullptr)
        view->setPlayer(m_Player);
    else
        prepareReader();
    // The reader's range begins at zero, so both stamps restart there. The frame count restarts
    // too, which makes sampledFrames count from this play.
    m_CurFrameTimestamp = m_LastFrameTimestamp = media::MediaTimeZero();
    m_SampledFrames = 0;
    m_Player->Play();
    return true;
}

// Builds the second decoding path from scratch: any earlier reader is cancelled, then a new one
// covers the range from zero to m_Duration, which is why the item must be ready first. Only the
// first video track is read, as BGRA.
bool VideoPlayer::prepareReader()
{
    if (!readyToPlay())
        return false;
    cleanupAssetReader();
    media::MovieAsset* asset = m_PlayerItem->Asset();
    if (!asset->IsFile())
    {
        reportErrorWithString("non-file url. no video to texture.", "prepareReader");
        return false;
    }
    std::string error;
    m_Reader = media::MovieAssetReader::Create(asset, &error);
    if (m_Reader == nullptr)
    {
        reportError(error, "prepareReader");
        return false;
    }
    m_Reader->SetTimeRange(media::MediaTimeZero(), m_Duration);
    const std::vector<media::MovieTrack> video = asset->TracksOfKind(media::MovieTrackKind::kVideo);
    if (!video.empty())
    {
        m_VideoOut = new media::MovieTrackOutput(video[0], media::kPixelFormatBGRA);
        // The samples are only read here, so the output need not make a private copy of each one.
        m_VideoOut->alwaysCopiesSampleData = false;
    }
    // The null test also catches an asset without a video track, which is therefore reported with
    // the same text.
    if (m_VideoOut == nullptr || !m_Reader->CanAddOutput(m_VideoOut))
    {
        reportErrorWithString("canAddOutput returned false", "prepareReader");
        return false;
    }
    m_Reader->AddOutput(m_VideoOut);
    if (!m_Reader->StartReading())
    {
        reportError(m_Reader->Error(), "prepareReader");
        return false;
    }
    // The sample and sampling state of an earlier run are released before m_VideoSampling is
    // initialised again, since initialising over them would lose what they hold.
    cleanupCVTextureCache();
    CMVideoSampling_Initialize(&m_VideoSampling);
    return true;
}

bool VideoPlayer::isPlaying() const
{
    return readyToPlay() && m_Player->Rate() != 0.0f;
}

void VideoPlayer::pause()
{
    if (readyToPlay() && m_Player->Rate() != 0.0f)
        m_Player->Pause();
}

void VideoPlayer::resume()
{
    if (readyToPlay() && m_Player->Rate() == 0.0f)
        m_Player->Play();
}

void VideoPlayer::rewind()
{
    seekToTimestamp(media::MediaTimeZero());
}

void VideoPlayer::seekTo(float seconds)
{
    seekToTimestamp(media::MakeMediaTime(int64_t(seconds), 1));
}

// Both frame stamps move with the clock, so the next curFrameTexture measures new samples against
// the sought time and not the old one. They move even when there is no player.
void VideoPlayer::seekToTimestamp(media::MediaTime time)
{
    if (m_Player != nullptr)
        m_Player->SeekTo(time);
    m_CurFrameTimestamp = m_LastFrameTimestamp = time;
}

intptr_t VideoPlayer::curFrameTexture()
{
    if (m_Reader == nullptr)
        return 0;
    // The last texture is the answer whenever no newer frame is due: the clock has not moved since
    // the previous call, or the reader has stopped reading.
    intptr_t result = CMVideoSampling_LastSampledTexture(&m_VideoSampling);
    const media::MediaTime now = m_Player != nullptr ? m_Player->CurrentTime() : media::MediaTimeZero();
    // The flag is used up here even if this player is running; only one standing at rate 0 is set
    // going again.
    if (g_AudioRouteChanged != 0)
    {
        g_AudioRouteChanged = 0;
        if (m_Player != nullptr && m_Player->Rate() == 0.0f)
            m_Player->SetRate(1.0f);
    }
    if (TimesEqual(now, m_CurTime) || m_Reader->Status() != media::MovieReaderStatus::kReading)
        return result;

    m_CurTime = now;
    // Reads until a sample lies past the clock. With frames 0.04 s apart and the clock at 0.05,
    // the samples at 0, 0.04 and 0.08 are read and the last is kept; at 0.07 nothing is read, as
    // 0.08 is still ahead. After a seek forward from 5 s to 10 s, the samples in between are read
    // and dropped here.
    while (m_Reader->Status() == media::MovieReaderStatus::kReading &&
           media::CompareMediaTimes(m_CurFrameTimestamp, m_CurTime) <= 0)
    {
        media::MediaRelease(m_CMSampleBuffer);
        m_CMSampleBuffer = m_VideoOut->CopyNextSampleBuffer();
        // No sample means the reader has no more to give, so the texture state is released and 0
        // tells the caller there is no frame.
        if (m_CMSampleBuffer == nullptr)
        {
            cleanupCVTextureCache();
            return 0;
        }
        m_CurFrameTimestamp = m_CMSampleBuffer->PresentationTime();
    }
    // The strict comparison converts a frame once only, however often it is asked for. The size
    // then follows the decoded image instead of the track's natural size.
    if (media::CompareMediaTimes(m_LastFrameTimestamp, m_CurFrameTimestamp) < 0)
    {
        m_LastFrameTimestamp = m_CurFrameTimestamp;
        int width = 0, height = 0;
        result = CMVideoSampling_SampleBuffer(&m_VideoSampling, m_CMSampleBuffer->ImageBuffer(), &width, &height);
        m_VideoSize = VideoSize{float(width), float(height)};
        m_SampledFrames += 1;
    }
    return result;
}

// Builds a new mix with one entry per audio track, each at the given volume from time zero, and
// sets it in place of the old one. A movie without audio gets an empty mix and still counts as
// success.
bool VideoPlayer::setAudioVolume(float volume)
{
    if (!readyToPlay())
        return false;
    std::vector<media::AudioMixInputParameters> mix;
    for (const media::MovieTrack& track : m_PlayerItem->Asset()->TracksOfKind(media::MovieTrackKind::kAudio))
    {
        media::AudioMixInputParameters input;
        input.trackID = track.trackID;
        input.volume = volume;
        input.atTime = media::MediaTimeZero();
        mix.push_back(input);
    }
    m_PlayerItem->SetAudioMix(std::move(mix));
    return true;
}

// Before an item is ready, or when its length is unknown, the valid flag can be missing; such a
// time is given as 0.
double VideoPlayer::durationSeconds() const
{
    if ((m_Duration.flags & media::kMediaTimeFlagValid) == 0)
        return 0.0;
    return media::MediaTimeSeconds(m_Duration);
}

// Pointers are nulled as they are released, so unloading twice does no harm. The delegate and
// m_Self stay, which lets the same object load another movie.
void VideoPlayer::unloadPlayer()
{
    cleanupCVTextureCache();
    cleanupAssetReader();
    cleanupPlayer();
    m_VideoSize = VideoSize{};
    m_Duration = m_CurTime = m_CurFrameTimestamp = m_LastFrameTimestamp = media::MediaTimeZero();
    m_PlayerReady = m_AssetReady = m_ItemReady = 0;
}

void VideoPlayer::cleanupCVTextureCache()
{
    media::MediaRelease(m_CMSampleBuffer);
    m_CMSampleBuffer = nullptr;
    CMVideoSampling_Uninitialize(&m_VideoSampling);
}

void VideoPlayer::cleanupAssetReader()
{
    if (m_Reader != nullptr)
        m_Reader->CancelReading();
    media::MediaRelease(m_Reader);
    media::MediaRelease(m_VideoOut);
    m_Reader = nullptr;
    m_VideoOut = nullptr;
}

// Must run while m_PlayerItem still points to the item that issued the ids, so before it is
// released or replaced.
void VideoPlayer::stopObservingItem()
{
    if (m_PlayerItem == nullptr)
        return;
    m_PlayerItem->RemoveObserver(m_ItemStatusObserver);
    m_PlayerItem->RemoveObserver(m_ItemEndObserver);
    m_ItemStatusObserver = m_ItemEndObserver = 0;
}

void VideoPlayer::cleanupPlayer()
{
    if (m_Player != nullptr)
    {
        if (m_ObservingRoute)
            --g_RouteObservers;
        m_ObservingRoute = false;
        if (m_PlayerItem != nullptr)
            m_PlayerItem->RemoveObserver(m_ItemStatusObserver);
        // A VideoPlayerView may hold its own reference and keep the platform player alive after
        // this release. The observer captures this, so it has to be removed, and without the pause
        // the movie would play on.
        m_Player->RemoveObserver(m_CurrentItemObserver);
        m_CurrentItemObserver = 0;
        m_Player->Pause();
        media::MediaRelease(m_Player);
        m_Player = nullptr;
    }
    if (m_PlayerItem != nullptr)
    {
        stopObservingItem();
        media::MediaRelease(m_PlayerItem);
        m_PlayerItem = nullptr;
    }
}

void VideoPlayer::playerItemDidReachEnd()
{
    if (delegate != nullptr)
        delegate->onPlayerDidFinishPlayingVideo();
}

// With no player counted the notice is dropped, so a player created later does not act on an old
// route change.
void VideoPlayer::audioRouteChanged()
{
    if (g_RouteObservers > 0)
        g_AudioRouteChanged = 1;
}

bool VideoPlayer::AudioRouteChangedFlag()
{
    return g_AudioRouteChanged != 0;
}

void VideoPlayer::reportError(const std::string& error, const char* category)
{
    PrintConsole("[%s]Error: %s\n", category, error.c_str());
}

void VideoPlayer::reportErrorWithString(const char* text, const char* category)
{
    PrintConsole("[%s]Error: %s\n", category, text);
}

namespace
{
// What a movie record's playback pointer refers to. The delegate callbacks are empty because
// Update polls readyToPlay instead; seen is the sampled-frame count at the last texture handed to
// the record.
struct MoviePlayback final : VideoPlayerDelegate
{
    VideoPlayer player;
    bool playing = false;
    uint32_t seen = 0;
    void onPlayerReady() override {}
    void onPlayerDidFinishPlayingVideo() override {}
};

class PlayerMovieBackend final : public MovieTextureBackend
{
public:
    bool Open(MovieTextureRecord& record, const std::string& path) override
    {
        if (!VideoPlayer::CanPlayToTexture(path))
            return false;
        auto playback = std::make_unique<MoviePlayback>();
        playback->player.delegate = playback.get();
        if (!playback->player.loadVideo(path))
            return false;
        // From here the record owns the playback and Close deletes it. On the earlier returns the
        // unique_ptr frees it.
        record.playback = playback.release();
        return true;
    }
    void Update(MovieTextureRecord& record) override
    {
        auto* playback = static_cast<MoviePlayback*>(record.playback);
        if (playback == nullptr || !playback->player.readyToPlay())
            return;
        // Started from here, not from the ready notice, so the clock starts
        // at an engine frame.
        if (!playback->playing)
            playback->playing = playback->player.playToTexture();
        const intptr_t texture = playback->player.curFrameTexture();
        // The count is compared, not the texture, because curFrameTexture also hands back the
        // previous texture, or 0, when nothing new was sampled. Fetching comes first since it is
        // what raises the count.
        if (playback->player.sampledFrames() != playback->seen)
        {
            playback->seen = playback->player.sampledFrames();
            SetMovieTextureFrame(record, texture);
        }
    }
    void Close(MovieTextureRecord& record) override
    {
        // The record keeps an untyped pointer, so the cast is needed for the destructor to run,
        // which unloads the player.
        delete static_cast<MoviePlayback*>(record.playback);
        record.playback = nullptr;
    }
};
} // namespace

void InstallMovieTextureBackend()
{
    static PlayerMovieBackend backend;
    SetMovieTextureBackend(&backend);
}
