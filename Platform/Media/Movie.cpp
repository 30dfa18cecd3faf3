/*
 * Reads movies with FFmpeg and serves them in two ways: a reader decodes the video track into BGRA
 * sample buffers one call at a time, and a player keeps a playing position and sounds the decoded
 * audio through AudioKit. The asset feeds both and caches its probe and its audio. The player's
 * position is not stepped but computed from an anchor, the clock and the rate; a chain of run-loop
 * blocks only looks for the end. Owners hold references downwards (reader to asset and output,
 * player to item, item to asset), while the pointers back up are raw and cleared by the owner.
 */
#include "Platform/Media/Movie.h"

#include "Platform/AudioKit/AudioKit.h"
#include "Platform/OS/RunLoop.h"

// FFmpeg's headers are plain C; without this the calls would be given C++ names and fail to link.
extern "C"
{
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cmath>
#include <cstring>
#include <set>

namespace media
{
namespace
{
std::map<std::string, std::string>& RemoteMovies()
{
    static std::map<std::string, std::string> served;
    return served;
}
// Used twice: SizeFits compares against it, and each decoder opened takes it as its own limit.
// Widening before the multiplication keeps the product out of int arithmetic.
int64_t g_PixelLimit = int64_t(kMaxPixelBufferSide) * kMaxPixelBufferSide;
MovieClock g_Clock = nullptr;
AudioKit::System* g_AudioSystem = nullptr;

// The single source of time for the player. A clock set by SetMovieClock must count in seconds,
// because ItemSeconds adds its differences to a position.
double ClockNow() { return g_Clock != nullptr ? g_Clock() : RunLoop::GetVirtualTime(); }

std::string AVErrorText(int code)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof(text));
    return text;
}

// Presentation times at this scale are exact for the usual frame rates.
constexpr int32_t kReaderTimescale = 90000;

// Owns one opened file and closes it on destruction. Open returns an empty text for success and a
// message otherwise, the convention CodecContext follows too.
struct FormatContext
{
    AVFormatContext* context = nullptr;
    ~FormatContext()
    {
        if (context != nullptr)
            avformat_close_input(&context);
    }
    std::string Open(const std::string& path)
    {
        if (path.empty())
            return "The file could not be found.";
        const int status = avformat_open_input(&context, path.c_str(), nullptr, nullptr);
        if (status < 0)
        {
            // avformat_open_input has already freed its context on failure, so the destructor must
            // find null.
            context = nullptr;
            return "Cannot open: " + AVErrorText(status);
        }
        // Probing reads into the file; bounded so damaged headers cannot
        // make it read forever.
        context->probesize = 1 << 20;
        // AV_TIME_BASE is one second in FFmpeg's units, so the analysis covers at most five
        // seconds of media.
        context->max_analyze_duration = 5 * AV_TIME_BASE;
        const int info = avformat_find_stream_info(context, nullptr);
        if (info < 0)
            return "Cannot read the stream information: " + AVErrorText(info);
        return "";
    }
};

struct CodecContext
{
    AVCodecContext* context = nullptr;
    ~CodecContext() { avcodec_free_context(&context); }
    std::string Open(const AVStream* stream)
    {
        const AVCodec* codec = avcodec_find_decoder(stream->codecpar->codec_id);
        if (codec == nullptr)
            return "No decoder for the track.";
        context = avcodec_alloc_context3(codec);
        if (context == nullptr || avcodec_parameters_to_context(context, stream->codecpar) < 0)
            return "Cannot set up the decoder.";
        // Must be set before avcodec_open2, so that the decoder itself refuses larger pictures
        // rather than allocating them first.
        context->max_pixels = g_PixelLimit;
        context->thread_count = 1;
        const int status = avcodec_open2(context, codec, nullptr);
        if (status < 0)
            return "Cannot open the decoder: " + AVErrorText(status);
        return "";
    }
};

// The sides are tested before the area, and the product is taken in 64 bits so it cannot overflow.
bool SizeFits(int width, int height)
{
    return width > 0 && height > 0 && width <= kMaxPixelBufferSide && height <= kMaxPixelBufferSide &&
           int64_t(width) * height <= g_PixelLimit;
}

// Gives one sample as a float, nominally from -1 to 1. Planar formats keep each channel in its own
// plane, packed ones interleave them in plane 0: for stereo, channel 1 at index 3 is element 3 of
// plane 1, or element 3 * 2 + 1 = 7 of plane 0.
float SampleAt(const AVFrame* frame, int channel, int index, int channels)
{
    const auto format = AVSampleFormat(frame->format);
    const bool planar = av_sample_fmt_is_planar(format) != 0;
    const int plane = planar ? channel : 0;
    const int at = planar ? index : index * channels + channel;
    // extended_data reaches every plane, whereas data has room for only eight.
    const uint8_t* data = frame->extended_data[plane];
    // Folding planar formats into their packed names lets one case serve both layouts.
    switch (av_get_packed_sample_fmt(format))
    {
    // Unsigned samples are centred on 128: 0 gives -1, 128 gives 0 and 255 gives about 0.992.
    case AV_SAMPLE_FMT_U8: return (float(data[at]) - 128.0f) / 128.0f;
    case AV_SAMPLE_FMT_S16: return float(reinterpret_cast<const int16_t*>(data)[at]) / 32768.0f;
    case AV_SAMPLE_FMT_S32: return float(double(reinterpret_cast<const int32_t*>(data)[at]) / 2147483648.0);
    case AV_SAMPLE_FMT_FLT: return reinterpret_cast<const float*>(data)[at];
    case AV_SAMPLE_FMT_DBL: return float(reinterpret_cast<const double*>(data)[at]);
    // Formats not listed, 64-bit integers among them, read as silence.
    default: return 0.0f;
    }
}

int FrameChannels(const AVFrame* frame) { return frame->ch_layout.nb_channels; }
} // namespace

// An invalid time reads as 0 seconds, the same as a real zero, so a caller that must tell them
// apart checks the flag first, as ReadNext does for the length.
double MediaTimeSeconds(const MediaTime& t)
{
    if ((t.flags & kMediaTimeFlagValid) == 0 || t.timescale <= 0)
        return 0.0;
    return double(t.value) / double(t.timescale);
}

// An invalid time sorts before any valid one, and two invalid ones are equal. Valid times are
// compared exactly by cross-multiplying: 1500/600 and 225000/90000 both give 135,000,000 and are
// equal. The product of a 64-bit value and a timescale may need more than 64 bits, and positive
// timescales keep the direction of the comparison.
int CompareMediaTimes(const MediaTime& a, const MediaTime& b)
{
    const bool va = (a.flags & kMediaTimeFlagValid) != 0 && a.timescale > 0;
    const bool vb = (b.flags & kMediaTimeFlagValid) != 0 && b.timescale > 0;
    if (!va || !vb)
        return int(va) - int(vb);
    const __int128 left = __int128(a.value) * b.timescale;
    const __int128 right = __int128(b.value) * a.timescale;
    return left < right ? -1 : (left > right ? 1 : 0);
}

// A text without a scheme counts as a plain path and therefore as a file.
bool IsFileURL(const std::string& url)
{
    const size_t scheme = url.find("://");
    return scheme == std::string::npos || url.compare(0, scheme, "file") == 0;
}

void ServeRemoteMovie(const std::string& url, const std::string& localPath) { RemoteMovies()[url] = localPath; }
void ForgetRemoteMovies() { RemoteMovies().clear(); }
void SetMoviePixelLimit(int64_t pixels) { g_PixelLimit = pixels; }
int64_t GetMoviePixelLimit() { return g_PixelLimit; }

// ---------------------------------------------------------------- assets

MovieAsset* MovieAsset::Create(const std::string& url)
{
    // Failures reach callers as this layer's errors, not as library logs.
    static const bool quiet = []
    {
        // The level is process-wide, so it silences FFmpeg for other users in the process as well.
        av_log_set_level(AV_LOG_QUIET);
        return true;
    }();
    (void)quiet;
    if (url.empty())
        return nullptr;
    auto* asset = new MovieAsset();
    asset->m_URL = url;
    if (IsFileURL(url))
        asset->m_Path = url.rfind("file://", 0) == 0 ? url.substr(7) : url;
    else
    {
        // Looked up once, at creation: serving or forgetting a movie later does not change
        // existing assets. An address not served leaves the path empty, which Probe reports as an
        // unreachable server.
        const auto served = RemoteMovies().find(url);
        if (served != RemoteMovies().end())
            asset->m_Path = served->second;
    }
    return asset;
}

void MovieAsset::Probe()
{
    if (m_Probed)
        return;
    // Set before the work, so a failure is final for this asset and a later call does not try
    // again.
    m_Probed = true;
    if (m_Path.empty() && !IsFile())
    {
        m_Error = "The server could not be reached.";
        return;
    }
    FormatContext format;
    m_Error = format.Open(m_Path);
    if (!m_Error.empty())
        return;
    for (unsigned i = 0; i < format.context->nb_streams; ++i)
    {
        const AVStream* stream = format.context->streams[i];
        const AVCodecParameters* parameters = stream->codecpar;
        MovieTrack track;
        // IDs count every stream from 1, including the kinds skipped below, so they may have gaps:
        // video, subtitles and audio in streams 0, 1 and 2 give tracks 1 and 3.
        track.trackID = int32_t(i + 1);
        track.streamIndex = int(i);
        if (parameters->codec_type == AVMEDIA_TYPE_VIDEO)
        {
            track.kind = MovieTrackKind::kVideo;
            track.naturalWidth = float(std::max(parameters->width, 0));
            track.naturalHeight = float(std::max(parameters->height, 0));
        }
        else if (parameters->codec_type == AVMEDIA_TYPE_AUDIO)
            track.kind = MovieTrackKind::kAudio;
        else
            continue;
        // One track with a known decoder is enough; the decoder is not opened here, so opening may
        // still fail later.
        if (avcodec_find_decoder(parameters->codec_id) != nullptr)
            m_Playable = true;
        m_Tracks.push_back(track);
    }
    // An unknown duration becomes zero, which the player takes as a position already at the end.
    if (format.context->duration != AV_NOPTS_VALUE && format.context->duration > 0)
        m_Duration = MakeMediaTime(format.context->duration, AV_TIME_BASE);
    else
        m_Duration = MediaTimeZero();
}

// Loads everything whatever keys are asked for, and is finished when it returns.
void MovieAsset::LoadValues(const std::vector<std::string>&) { Probe(); }

// The three known keys share one outcome, because a single probe fills them all. Before the probe,
// or for another key, the status is unknown and error is untouched.
MovieValueStatus MovieAsset::StatusOfValue(const std::string& key, std::string* error) const
{
    if (!m_Probed || (key != "tracks" && key != "playable" && key != "duration"))
        return MovieValueStatus::kUnknown;
    if (!m_Error.empty())
    {
        if (error != nullptr)
            *error = m_Error;
        return MovieValueStatus::kFailed;
    }
    return MovieValueStatus::kLoaded;
}

std::vector<MovieTrack> MovieAsset::TracksOfKind(MovieTrackKind kind) const
{
    std::vector<MovieTrack> tracks;
    for (const MovieTrack& track : m_Tracks)
        if (track.kind == kind)
            tracks.push_back(track);
    return tracks;
}

// Decodes every audio track whole into interleaved floats, once. The asset must have been probed:
// without tracks the empty result is cached. After the first call the list is not changed again,
// which matters because StartAudio hands pointers into it to the sounds.
const std::vector<MovieAudio>& MovieAsset::DecodedAudio()
{
    if (m_AudioDecoded)
        return m_Audio;
    m_AudioDecoded = true;
    const std::vector<MovieTrack> audioTracks = TracksOfKind(MovieTrackKind::kAudio);
    if (audioTracks.empty() || !m_Error.empty())
        return m_Audio;
    FormatContext format;
    if (!format.Open(m_Path).empty())
        return m_Audio;
    // Made at its final size and never grown, since each element frees its context on destruction
    // and a copy would free it twice.
    std::vector<CodecContext> decoders(audioTracks.size());
    for (size_t i = 0; i < audioTracks.size(); ++i)
    {
        MovieAudio audio;
        audio.trackID = audioTracks[i].trackID;
        if (decoders[i].Open(format.context->streams[audioTracks[i].streamIndex]).empty())
        {
            audio.channels = decoders[i].context->ch_layout.nb_channels;
            audio.rate = decoders[i].context->sample_rate;
        }
        // Added even when no decoder opened, so that index i means the same track in all three
        // lists.
        m_Audio.push_back(std::move(audio));
    }
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    auto drain = [&](size_t i)
    {
        MovieAudio& audio = m_Audio[i];
        while (avcodec_receive_frame(decoders[i].context, frame) == 0)
        {
            const int channels = FrameChannels(frame);
            // Frames whose channel count differs from the track's are dropped; mixing them in
            // would shift the interleaving of all that follows.
            if (channels == audio.channels && channels > 0)
                for (int s = 0; s < frame->nb_samples; ++s)
                    for (int c = 0; c < channels; ++c)
                        audio.samples.push_back(SampleAt(frame, c, s, channels));
            av_frame_unref(frame);
        }
    };
    while (av_read_frame(format.context, packet) >= 0)
    {
        // Each decoder is drained right after a packet, so it has room for the next one. A packet
        // it refuses is passed over.
        for (size_t i = 0; i < audioTracks.size(); ++i)
            if (packet->stream_index == audioTracks[i].streamIndex && decoders[i].context != nullptr &&
                m_Audio[i].channels > 0 && avcodec_send_packet(decoders[i].context, packet) >= 0)
                drain(i);
        av_packet_unref(packet);
    }
    // A null packet tells the decoder the stream has ended, and it then gives out the frames it
    // still held back.
    for (size_t i = 0; i < audioTracks.size(); ++i)
        if (decoders[i].context != nullptr && m_Audio[i].channels > 0 &&
            avcodec_send_packet(decoders[i].context, nullptr) >= 0)
            drain(i);
    av_frame_free(&frame);
    av_packet_free(&packet);
    return m_Audio;
}

// ---------------------------------------------------------------- reader

struct MovieAssetReader::Decoder
{
    FormatContext format;
    CodecContext codec;
    SwsContext* scaler = nullptr;
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    // Set once the null packet has been sent; from then on a decoder with no frame to give means
    // the end.
    bool flushed = false;
    AVRational timeBase{1, 1};
    ~Decoder()
    {
        sws_freeContext(scaler);
        av_frame_free(&frame);
        av_packet_free(&packet);
    }
};

MovieAssetReader::MovieAssetReader() = default;

MovieAssetReader::~MovieAssetReader()
{
    // The output may outlive the reader; with its pointer cleared, CopyNextSampleBuffer returns
    // null. This comes before the release, which may delete the output.
    if (m_Output != nullptr)
        m_Output->m_Reader = nullptr;
    MediaRelease(m_Output);
    MediaRelease(m_Asset);
}

// Opens the file anew with its own context, so readers of one asset do not disturb each other's
// position. The caller owns the reader returned.
MovieAssetReader* MovieAssetReader::Create(MovieAsset* asset, std::string* error)
{
    if (asset == nullptr)
    {
        if (error != nullptr)
            *error = "No asset.";
        return nullptr;
    }
    auto* reader = new MovieAssetReader();
    reader->m_Decoder = std::make_unique<Decoder>();
    const std::string opened = reader->m_Decoder->format.Open(asset->OpenPath());
    if (!opened.empty())
    {
        if (error != nullptr)
            *error = opened;
        // Drops the only reference and so deletes the reader. The asset is retained only after
        // this point, so nothing has to be given back.
        reader->Release();
        return nullptr;
    }
    MediaRetain(asset);
    reader->m_Asset = asset;
    reader->m_Start = MediaTimeZero();
    return reader;
}

// Frames are kept from start up to, but not including, start plus duration; an invalid duration
// reads to the end of the movie.
void MovieAssetReader::SetTimeRange(MediaTime start, MediaTime duration)
{
    m_Start = start;
    m_Length = duration;
}

// A reader takes one output, before reading starts, and only for video in BGRA.
bool MovieAssetReader::CanAddOutput(const MovieTrackOutput* output) const
{
    if (output == nullptr || m_Output != nullptr || m_Status != MovieReaderStatus::kUnknown ||
        output->PixelFormat() != kPixelFormatBGRA || output->Track().kind != MovieTrackKind::kVideo)
        return false;
    // The track may have come from another asset, so its index is checked against the streams of
    // the file this reader opened.
    const int index = output->Track().streamIndex;
    return index >= 0 && unsigned(index) < m_Decoder->format.context->nb_streams &&
           m_Decoder->format.context->streams[index]->codecpar->codec_type == AVMEDIA_TYPE_VIDEO;
}

// An output that cannot be added is ignored without a status change; StartReading then fails if
// none was added before.
void MovieAssetReader::AddOutput(MovieTrackOutput* output)
{
    if (!CanAddOutput(output))
        return;
    MediaRetain(output);
    m_Output = output;
    output->m_Reader = this;
}

void MovieAssetReader::Fail(const std::string& error)
{
    m_Status = MovieReaderStatus::kFailed;
    m_Error = error;
}

// Works once per reader: success, failure and cancelling all leave the unknown status for good.
bool MovieAssetReader::StartReading()
{
    if (m_Status != MovieReaderStatus::kUnknown)
        return false;
    if (m_Output == nullptr)
    {
        Fail("The reader has no output.");
        return false;
    }
    const AVStream* stream = m_Decoder->format.context->streams[m_Output->Track().streamIndex];
    const std::string opened = m_Decoder->codec.Open(stream);
    if (!opened.empty())
    {
        Fail(opened);
        return false;
    }
    // Checks the size the header declares; ReadNext checks each frame again, since the size can
    // change within a stream.
    if (!SizeFits(m_Decoder->codec.context->width, m_Decoder->codec.context->height))
    {
        Fail("The video's dimensions do not fit a pixel buffer.");
        return false;
    }
    m_Decoder->timeBase = stream->time_base;
    // Later rescaling divides by these numbers, so a zero must not get through.
    if (m_Decoder->timeBase.num <= 0 || m_Decoder->timeBase.den <= 0)
    {
        Fail("The video track has no time base.");
        return false;
    }
    m_Status = MovieReaderStatus::kReading;
    return true;
}

void MovieAssetReader::CancelReading()
{
    // A reader that has completed or failed keeps that status and its error.
    if (m_Status == MovieReaderStatus::kReading || m_Status == MovieReaderStatus::kUnknown)
        m_Status = MovieReaderStatus::kCancelled;
}

// Asks the decoder for a frame first and feeds it a packet only when it wants more, looping until
// a frame inside the time range appears. Null means there will be no more, and the status tells
// why: completed, failed, cancelled or not yet started.
SampleBuffer* MovieAssetReader::ReadNext()
{
    Decoder& d = *m_Decoder;
    const int streamIndex = m_Output->Track().streamIndex;
    while (m_Status == MovieReaderStatus::kReading)
    {
        const int received = avcodec_receive_frame(d.codec.context, d.frame);
        if (received == 0)
        {
            const int width = d.frame->width, height = d.frame->height;
            int64_t pts = d.frame->best_effort_timestamp;
            // Falls back from FFmpeg's best guess to the frame's own timestamp and then to 0, so a
            // stream without timestamps still yields frames.
            if (pts == AV_NOPTS_VALUE)
                pts = d.frame->pts;
            if (pts == AV_NOPTS_VALUE)
                pts = 0;
            // With a time base of 1/30, a timestamp of 45 becomes 45 * 90000 / 30 = 135000, which
            // is 1.5 seconds.
            const MediaTime time = MakeMediaTime(
                av_rescale_q(pts, d.timeBase, AVRational{1, kReaderTimescale}), kReaderTimescale);
            if (!SizeFits(width, height))
            {
                av_frame_unref(d.frame);
                Fail("A frame's dimensions do not fit a pixel buffer.");
                return nullptr;
            }
            // Frames before the start are decoded and thrown away, not skipped in the file,
            // because later frames may be built on them.
            if (CompareMediaTimes(time, m_Start) < 0)
            {
                av_frame_unref(d.frame);
                continue;
            }
            // Frames leave the decoder in presentation order, so the first at or past the end
            // finishes the reading: start 1 and length 2 stop at a frame of 3.0 seconds.
            if ((m_Length.flags & kMediaTimeFlagValid) != 0 &&
                MediaTimeSeconds(time) >= MediaTimeSeconds(m_Start) + MediaTimeSeconds(m_Length))
            {
                av_frame_unref(d.frame);
                m_Status = MovieReaderStatus::kCompleted;
                return nullptr;
            }
            // Reuses the scaler while size and format stay the same and replaces it otherwise. The
            // size does not change, so only the colour conversion matters.
            d.scaler = sws_getCachedContext(d.scaler, width, height, AVPixelFormat(d.frame->format), width, height,
                                            AV_PIX_FMT_BGRA, SWS_POINT, nullptr, nullptr, nullptr);
            PixelBuffer* image = nullptr;
            if (d.scaler == nullptr || CreatePixelBuffer(width, height, kPixelFormatBGRA, nullptr, &image) != 0)
            {
                av_frame_unref(d.frame);
                Fail("A frame cannot be converted to BGRA.");
                return nullptr;
            }
            uint8_t* planes[4] = {image->BaseAddress(), nullptr, nullptr, nullptr};
            // The buffer's own row length is used rather than width * 4, so padding at the end of
            // a row is respected.
            const int strides[4] = {int(image->BytesPerRow()), 0, 0, 0};
            const int rows = sws_scale(d.scaler, d.frame->data, d.frame->linesize, 0, height, planes, strides);
            av_frame_unref(d.frame);
            if (rows != height)
            {
                MediaRelease(image);
                Fail("A frame cannot be converted to BGRA.");
                return nullptr;
            }
            return new SampleBuffer(image, time);
        }
        if (received == AVERROR_EOF)
        {
            m_Status = MovieReaderStatus::kCompleted;
            return nullptr;
        }
        if (received != AVERROR(EAGAIN))
        {
            Fail("The video cannot be decoded: " + AVErrorText(received));
            return nullptr;
        }
        // Without this check a decoder that keeps asking for input after the flush would hold the
        // loop forever.
        if (d.flushed)
        {
            m_Status = MovieReaderStatus::kCompleted;
            return nullptr;
        }
        const int read = av_read_frame(d.format.context, d.packet);
        // The end of the file and a read error are treated alike: the decoder is flushed and its
        // held-back frames are still delivered.
        if (read < 0)
        {
            d.flushed = true;
            avcodec_send_packet(d.codec.context, nullptr);
            continue;
        }
        if (d.packet->stream_index == streamIndex)
        {
            const int sent = avcodec_send_packet(d.codec.context, d.packet);
            // A damaged packet is skipped; the decoder says when the
            // stream cannot go on.
            if (sent < 0 && sent != AVERROR(EAGAIN) && sent != AVERROR_INVALIDDATA)
            {
                av_packet_unref(d.packet);
                Fail("The video cannot be decoded: " + AVErrorText(sent));
                return nullptr;
            }
        }
        av_packet_unref(d.packet);
    }
    return nullptr;
}

SampleBuffer* MovieTrackOutput::CopyNextSampleBuffer()
{
    return m_Reader != nullptr ? m_Reader->ReadNext() : nullptr;
}

// ---------------------------------------------------------------- player

namespace
{
// Holds raw pointers without references; the constructor and destructor keep the set exact.
std::set<MoviePlayer*>& LivePlayers()
{
    static std::set<MoviePlayer*> players;
    return players;
}
uint64_t g_UpdateGeneration = 0;
uint64_t g_LastUpdateRefresh = 0;
bool g_UpdateScheduled = false;

void ScheduleUpdates();
// One link of the update chain, which queues the next itself. A block whose generation is no
// longer current stops, so only the newest chain goes on; with no players left the chain ends and
// the next ScheduleUpdates starts another.
void UpdateBlock(uint64_t generation)
{
    if (generation != g_UpdateGeneration)
        return;
    g_LastUpdateRefresh = RunLoop::GetRefreshCount();
    MoviePlayer::UpdateAll();
    if (LivePlayers().empty())
    {
        g_UpdateScheduled = false;
        return;
    }
    RunLoop::DispatchAsyncMain([generation] { UpdateBlock(generation); });
}

// Starts a chain unless one seems alive, meaning it ran within the last two refreshes: after a run
// at refresh 10, a call at 12 relies on it and one at 13 starts anew. The raised generation makes
// a late block of the old chain do nothing.
void ScheduleUpdates()
{
    // A run-loop reset drops the queued block: start a new chain then.
    if (g_UpdateScheduled && RunLoop::GetRefreshCount() <= g_LastUpdateRefresh + 2)
        return;
    g_UpdateScheduled = true;
    g_LastUpdateRefresh = RunLoop::GetRefreshCount();
    const uint64_t generation = ++g_UpdateGeneration;
    RunLoop::DispatchAsyncMain([generation] { UpdateBlock(generation); });
}

// Hands a sound the samples StartAudio attached as user data. A frame holds one sample per
// channel, so 1000 stereo frames are 2000 floats; the copy stops at the end of the track.
AudioKit::Result ReadMovieAudio(AudioKit::Sound* sound, float* data, unsigned int frames)
{
    void* user = nullptr;
    sound->getUserData(&user);
    const auto* audio = static_cast<const MovieAudio*>(user);
    if (audio != nullptr)
        std::copy_n(audio->samples.begin(),
                    std::min<size_t>(audio->samples.size(), size_t(frames) * size_t(audio->channels)), data);
    return AudioKit::OK;
}
} // namespace

void SetMovieClock(MovieClock clock) { g_Clock = clock; }
void SetMovieAudioSystem(AudioKit::System* system) { g_AudioSystem = system; }
AudioKit::System* GetMovieAudioSystem() { return g_AudioSystem; }

MoviePlayerItem* MoviePlayerItem::Create(MovieAsset* asset)
{
    if (asset == nullptr)
        return nullptr;
    auto* item = new MoviePlayerItem();
    MediaRetain(asset);
    item->m_Asset = asset;
    return item;
}

MoviePlayerItem::~MoviePlayerItem() { MediaRelease(m_Asset); }

// Takes effect at once on a playing item. An empty mix still counts as a mix and sets every track
// to full volume.
void MoviePlayerItem::SetAudioMix(std::vector<AudioMixInputParameters> mix)
{
    m_Mix = std::move(mix);
    m_HasMix = true;
    if (m_Player != nullptr)
        m_Player->ApplyMix();
}

int MoviePlayerItem::AddStatusObserver(StatusObserver observer, bool initial)
{
    const int id = m_NextObserver++;
    if (initial)
        observer(m_Status);
    m_StatusObservers[id] = std::move(observer);
    return id;
}

int MoviePlayerItem::AddEndObserver(EndObserver observer)
{
    const int id = m_NextObserver++;
    m_EndObservers[id] = std::move(observer);
    return id;
}

// Both kinds of observer draw their IDs from one counter, so an ID is in at most one of the maps.
void MoviePlayerItem::RemoveObserver(int id)
{
    m_StatusObservers.erase(id);
    m_EndObservers.erase(id);
}

// Runs once per item, when a player takes it, and probes the asset before returning.
void MoviePlayerItem::Prepare()
{
    if (m_Status != kMoviePlayerItemStatusUnknown)
        return;
    m_Asset->LoadValues({"tracks", "playable", "duration"});
    std::string error;
    if (m_Asset->StatusOfValue("tracks", &error) == MovieValueStatus::kFailed)
    {
        m_Status = kMoviePlayerItemStatusFailed;
        m_Error = error;
    }
    else if (!m_Asset->Playable())
    {
        m_Status = kMoviePlayerItemStatusFailed;
        m_Error = "The item cannot be played.";
    }
    else
    {
        m_Status = kMoviePlayerItemStatusReadyToPlay;
        m_Duration = m_Asset->Duration();
    }
    // Observers may remove themselves (or others) while told.
    const auto observers = m_StatusObservers;
    // Walks a copy, which also keeps a function alive while it removes itself; the count check
    // passes over observers removed by an earlier one.
    for (const auto& [id, observer] : observers)
        if (m_StatusObservers.count(id) != 0)
            observer(m_Status);
}

void MoviePlayerItem::PostEnd()
{
    const auto observers = m_EndObservers;
    for (const auto& [id, observer] : observers)
        if (m_EndObservers.count(id) != 0)
            observer();
}

MoviePlayer::MoviePlayer() { LivePlayers().insert(this); }

MoviePlayer::~MoviePlayer()
{
    LivePlayers().erase(this);
    // The sounds' user data points into the asset's samples, so they are released before the item
    // that keeps the asset alive.
    StopAudio();
    if (m_Item != nullptr)
        m_Item->m_Player = nullptr;
    MediaRelease(m_Item);
}

MoviePlayer* MoviePlayer::Create(MoviePlayerItem* item)
{
    auto* player = new MoviePlayer();
    player->ReplaceCurrentItem(item);
    ScheduleUpdates();
    return player;
}

// Moves the player to another item, or to none, at position 0. The rate is kept, so a playing
// player goes straight on with the new item.
void MoviePlayer::ReplaceCurrentItem(MoviePlayerItem* item)
{
    if (item == m_Item)
        return;
    StopAudio();
    if (m_Item != nullptr)
        m_Item->m_Player = nullptr;
    MediaRetain(item);
    MediaRelease(m_Item);
    m_Item = item;
    m_AnchorSeconds = 0.0;
    m_AnchorClock = ClockNow();
    m_Ended = false;
    if (item != nullptr)
    {
        // An item has one player at a time. Its former player lets go first, which clears the
        // item's pointer, so the assignment must follow. The reference taken above keeps the item
        // alive meanwhile.
        if (item->m_Player != nullptr && item->m_Player != this)
            item->m_Player->ReplaceCurrentItem(nullptr);
        item->m_Player = this;
        item->Prepare();
    }
    const auto observers = m_ItemObservers;
    for (const auto& [id, observer] : observers)
        if (m_ItemObservers.count(id) != 0)
            observer(m_Item);
    // Comes after the observers, because they may have changed the rate or the item.
    if (m_Rate != 0.0f)
        StartAudio();
}

int MoviePlayer::AddCurrentItemObserver(ItemObserver observer, bool initial)
{
    const int id = m_NextObserver++;
    if (initial)
        observer(m_Item);
    m_ItemObservers[id] = std::move(observer);
    return id;
}

void MoviePlayer::RemoveObserver(int id) { m_ItemObservers.erase(id); }

// With an anchor of 2.0 seconds, 3 seconds on the clock since and rate 0.5, the position is 3.5.
// It is held at the duration once the item is ready, and at 0 when a negative rate runs past the
// start.
double MoviePlayer::ItemSeconds() const
{
    double seconds = m_AnchorSeconds + (ClockNow() - m_AnchorClock) * double(m_Rate);
    if (m_Item != nullptr && m_Item->Status() == kMoviePlayerItemStatusReadyToPlay)
        seconds = std::min(seconds, MediaTimeSeconds(m_Item->Duration()));
    return std::max(seconds, 0.0);
}

// Fixes the position reached so far as the new starting point. The seconds come first, because
// ItemSeconds still needs the old clock anchor.
void MoviePlayer::Anchor()
{
    m_AnchorSeconds = ItemSeconds();
    m_AnchorClock = ClockNow();
}

MediaTime MoviePlayer::CurrentTime() const
{
    if (m_Item == nullptr)
        return MediaTimeZero();
    // Counts in 600ths of a second, rounded: 1.25 seconds is 750.
    return MakeMediaTime(int64_t(std::llround(ItemSeconds() * 600.0)), 600);
}

void MoviePlayer::SetRate(float rate)
{
    if (rate == m_Rate)
        return;
    // Must precede the new rate; otherwise the time already played would be counted again at that
    // rate.
    Anchor();
    const bool wasPlaying = m_Rate != 0.0f;
    m_Rate = rate;
    if (rate != 0.0f)
    {
        // Playing again at the end without a seek leaves the position there, so the next update
        // ends it once more.
        m_Ended = false;
        if (!wasPlaying)
            StartAudio();
        ScheduleUpdates();
    }
    else
        StopAudio();
}

void MoviePlayer::SeekTo(MediaTime time)
{
    // An invalid or negative time seeks to the start; one past the end is held back by
    // ItemSeconds. The rate does not change.
    m_AnchorSeconds = std::max(MediaTimeSeconds(time), 0.0);
    m_AnchorClock = ClockNow();
    m_Ended = false;
    SyncAudio();
}

// Makes one paused channel per decoded track, places them all, sets their volumes and only then
// lets them run, so nothing sounds from the wrong place or at the wrong volume. Stopping first
// keeps a repeated start from doubling the sound.
void MoviePlayer::StartAudio()
{
    StopAudio();
    if (g_AudioSystem == nullptr || m_Item == nullptr || m_Item->Status() != kMoviePlayerItemStatusReadyToPlay)
        return;
    for (const MovieAudio& audio : m_Item->Asset()->DecodedAudio())
    {
        if (audio.channels < 1 || audio.samples.empty())
            continue;
        AudioKit::CreateSoundInfo info;
        info.numchannels = audio.channels;
        info.defaultfrequency = audio.rate;
        info.format = AudioKit::SOUND_FORMAT_PCMFLOAT;
        // Floats per channel: 96,000 stereo samples are 48,000 frames.
        info.userFrames = unsigned(audio.samples.size() / size_t(audio.channels));
        info.pcmreadcallback = &ReadMovieAudio;
        info.userdata = const_cast<MovieAudio*>(&audio);
        AudioKit::Sound* sound = nullptr;
        if (g_AudioSystem->createSound(nullptr, AudioKit::OPENUSER | AudioKit::LOOP_OFF | AudioKit::MODE_2D, &info,
                                       &sound) != AudioKit::OK)
            continue;
        AudioKit::Channel* channel = nullptr;
        if (g_AudioSystem->playSound(sound, nullptr, true, &channel) != AudioKit::OK)
        {
            // Not yet in m_Channels, so StopAudio would not release it.
            sound->release();
            continue;
        }
        m_Channels.push_back({audio.trackID, sound, channel, audio.rate});
    }
    SyncAudio();
    ApplyMix();
    for (AudioChannel& channel : m_Channels)
        channel.channel->setPaused(false);
}

void MoviePlayer::StopAudio()
{
    for (AudioChannel& channel : m_Channels)
    {
        channel.channel->stop();
        channel.sound->release();
    }
    m_Channels.clear();
}

void MoviePlayer::SyncAudio()
{
    const double seconds = ItemSeconds();
    // The position is given in frames: 1.5 seconds at 48,000 per second is frame 72,000.
    for (AudioChannel& channel : m_Channels)
        channel.channel->setPosition(unsigned(seconds * channel.rate), AudioKit::TIMEUNIT_PCM);
}

void MoviePlayer::ApplyMix()
{
    if (m_Item == nullptr || !m_Item->HasAudioMix())
        return;
    for (AudioChannel& channel : m_Channels)
    {
        // Tracks the mix does not name play at full volume.
        float volume = 1.0f;
        // When the mix names a track twice, the later entry wins.
        for (const AudioMixInputParameters& input : m_Item->AudioMix())
            if (input.trackID == channel.trackID)
                volume = input.volume;
        channel.channel->setVolume(volume);
    }
}

void MoviePlayer::UpdateAll()
{
    // A copy, because end observers may create or destroy players while the loop runs; the count
    // check below comes before a pointer is used.
    const std::vector<MoviePlayer*> players(LivePlayers().begin(), LivePlayers().end());
    for (MoviePlayer* player : players)
    {
        if (LivePlayers().count(player) == 0 || player->m_Item == nullptr || player->m_Rate == 0.0f ||
            player->m_Ended || player->m_Item->Status() != kMoviePlayerItemStatusReadyToPlay)
            continue;
        if (player->ItemSeconds() < MediaTimeSeconds(player->m_Item->Duration()))
            continue;
        // At the end the player pauses and the item tells its observers.
        player->m_Ended = true;
        // The observers may drop the last outside reference to the player or the item, so both are
        // held until the telling is over.
        player->Retain();
        MoviePlayerItem* item = player->m_Item;
        item->Retain();
        // Pausing anchors the position at the end before the observers hear of it, so one of them
        // can seek back and play again for a loop.
        player->SetRate(0.0f);
        item->PostEnd();
        item->Release();
        player->Release();
    }
}
} // namespace media
