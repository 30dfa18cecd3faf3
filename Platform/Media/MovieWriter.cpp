// Test movies through the libraries' own encoders: lossless frames so a
// decoded frame's colour is the one written, and PCM sound.
#include "Platform/Media/Movie.h"

// Writes a small test movie with a PNG video track and, on request, a 16-bit PCM track.
// WriteTestMovie sets up the container and encoders, writes the header, encodes all the video,
// then all the sound, and ends with the trailer. Both encoders go through Writer::Drain, which
// moves finished packets into the container, and they share one AVFrame and one AVPacket. Each
// failure returns a message at once and leaves the cleanup to Writer's destructor; an empty string
// means success.
extern "C"
{
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
}

#include <cmath>

namespace media
{
// Derives the colour from the frame number alone, so a reader can work out what to expect without
// storing it. Frame 0 gives blue 20, green 90, red 255; frame 1 gives 57, 161, 226.
void TestMovieColour(int frame, uint8_t bgra[4])
{
    bgra[0] = uint8_t((frame * 37 + 20) % 256);
    bgra[1] = uint8_t((frame * 71 + 90) % 256);
    // The modulo binds before the subtraction, so red falls by 29 a frame and wraps within 0 to
    // 255: for frame 9, 261 % 256 is 5 and red is 250.
    bgra[2] = uint8_t((255 - frame * 29 % 256 + 256) % 256);
    bgra[3] = 255;
}

namespace
{
// Owns every libav object of one movie, so any early return frees whatever was made so far. The
// streams belong to the format context and are not freed separately.
struct Writer
{
    AVFormatContext* format = nullptr;
    AVCodecContext* video = nullptr;
    AVCodecContext* audio = nullptr;
    AVStream* videoStream = nullptr;
    AVStream* audioStream = nullptr;
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    ~Writer()
    {
        av_frame_free(&frame);
        av_packet_free(&packet);
        avcodec_free_context(&video);
        avcodec_free_context(&audio);
        if (format != nullptr)
        {
            // avformat_free_context does not close the output file, so it is closed first, while
            // the context still holds its handle.
            if (format->pb != nullptr)
                avio_closep(&format->pb);
            avformat_free_context(format);
        }
    }
    // Must follow every send to an encoder, the final null frame included. One send may yield no
    // packet or several, so it reads until the encoder has nothing left.
    bool Drain(AVCodecContext* codec, AVStream* stream)
    {
        while (true)
        {
            const int status = avcodec_receive_packet(codec, packet);
            // EAGAIN means the encoder wants another frame, EOF that a flushed encoder is empty;
            // both end the loop normally.
            if (status == AVERROR(EAGAIN) || status == AVERROR_EOF)
                return true;
            if (status < 0)
                return false;
            // Each frame lasts one tick of its time base, so the last one
            // counts in the movie's duration.
            if (packet->duration == 0 && codec->codec_type == AVMEDIA_TYPE_VIDEO)
                packet->duration = 1;
            // The muxer may pick its own stream time base when the header is written, so encoder
            // ticks are converted here; otherwise the movie would play at the wrong speed.
            av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
            packet->stream_index = stream->index;
            if (av_interleaved_write_frame(format, packet) < 0)
                return false;
        }
    }
};
} // namespace

std::string WriteTestMovie(const std::string& path, const TestMovieShape& shape)
{
    Writer w;
    if (avformat_alloc_output_context2(&w.format, nullptr, "mov", path.c_str()) < 0 || w.format == nullptr)
        return "no container";
    const AVCodec* png = avcodec_find_encoder(AV_CODEC_ID_PNG);
    if (png == nullptr)
        return "no video encoder";
    w.videoStream = avformat_new_stream(w.format, nullptr);
    w.video = avcodec_alloc_context3(png);
    w.video->width = shape.width;
    w.video->height = shape.height;
    w.video->pix_fmt = AV_PIX_FMT_RGB24;
    w.video->time_base = AVRational{1, shape.framesPerSecond};
    w.videoStream->time_base = w.video->time_base;
    // Containers with this flag keep codec headers in their own header instead of in the packets.
    // The encoder reads the flag when it opens, so it is set before avcodec_open2.
    if (w.format->oformat->flags & AVFMT_GLOBALHEADER)
        w.video->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (avcodec_open2(w.video, png, nullptr) < 0 ||
        avcodec_parameters_from_context(w.videoStream->codecpar, w.video) < 0)
        return "cannot open the video encoder";

    constexpr int kRate = 22050;
    if (shape.audio)
    {
        const AVCodec* pcm = avcodec_find_encoder(AV_CODEC_ID_PCM_S16LE);
        if (pcm == nullptr)
            return "no audio encoder";
        w.audioStream = avformat_new_stream(w.format, nullptr);
        w.audio = avcodec_alloc_context3(pcm);
        w.audio->sample_fmt = AV_SAMPLE_FMT_S16;
        w.audio->sample_rate = kRate;
        av_channel_layout_default(&w.audio->ch_layout, 2);
        w.audio->time_base = AVRational{1, kRate};
        w.audioStream->time_base = w.audio->time_base;
        if (avcodec_open2(w.audio, pcm, nullptr) < 0 ||
            avcodec_parameters_from_context(w.audioStream->codecpar, w.audio) < 0)
            return "cannot open the audio encoder";
    }
    // The file is created only once the encoders are open, so a missing or refused encoder leaves
    // nothing on disk.
    if (avio_open(&w.format->pb, path.c_str(), AVIO_FLAG_WRITE) < 0)
        return "cannot create " + path;
    if (avformat_write_header(w.format, nullptr) < 0)
        return "cannot write the header";

    for (int i = 0; i < shape.frames; ++i)
    {
        uint8_t bgra[4];
        if (shape.colour)
            shape.colour(i, bgra);
        else
            TestMovieColour(i, bgra);
        // The unref at the end of each pass clears these fields, and av_frame_get_buffer needs
        // them to size the memory.
        w.frame->format = AV_PIX_FMT_RGB24;
        w.frame->width = shape.width;
        w.frame->height = shape.height;
        if (av_frame_get_buffer(w.frame, 0) < 0)
            return "no frame memory";
        for (int y = 0; y < shape.height; ++y)
            for (int x = 0; x < shape.width; ++x)
            {
                // Rows are stepped by linesize, which may be larger than width * 3 because of
                // alignment padding.
                uint8_t* p = w.frame->data[0] + y * w.frame->linesize[0] + x * 3;
                // The colour is given as BGRA but the frame is RGB24, so the order is reversed and
                // alpha is dropped.
                p[0] = bgra[2];
                p[1] = bgra[1];
                p[2] = bgra[0];
            }
        w.frame->pts = i;
        if (avcodec_send_frame(w.video, w.frame) < 0 || !w.Drain(w.video, w.videoStream))
            return "cannot encode a frame";
        // Drops this pass's buffer so that the next av_frame_get_buffer starts from an empty
        // frame.
        av_frame_unref(w.frame);
    }
    // A null frame tells the encoder that no more input comes, so Drain can collect what it still
    // holds.
    avcodec_send_frame(w.video, nullptr);
    if (!w.Drain(w.video, w.videoStream))
        return "cannot finish the video";

    if (shape.audio)
    {
        // A 440 Hz tone as long as the video, in blocks of 1024 frames.
        const int total = int(int64_t(shape.frames) * kRate / shape.framesPerSecond);
        // 10 frames at 30 per second give 7350 samples per channel: seven blocks of 1024 and a
        // last one of 182.
        for (int at = 0; at < total; at += 1024)
        {
            const int count = std::min(1024, total - at);
            w.frame->format = AV_SAMPLE_FMT_S16;
            w.frame->nb_samples = count;
            w.frame->sample_rate = kRate;
            av_channel_layout_default(&w.frame->ch_layout, 2);
            if (av_frame_get_buffer(w.frame, 0) < 0)
                return "no frame memory";
            auto* samples = reinterpret_cast<int16_t*>(w.frame->data[0]);
            for (int s = 0; s < count; ++s)
            {
                // The phase comes from the absolute position at + s, so the tone runs on without a
                // click between blocks.
                const auto value = int16_t(8000.0 * std::sin(2.0 * M_PI * 440.0 * double(at + s) / kRate));
                samples[2 * s] = value;
                samples[2 * s + 1] = value;
            }
            // The audio time base is 1 / kRate, so the sample position is the timestamp.
            w.frame->pts = at;
            if (avcodec_send_frame(w.audio, w.frame) < 0 || !w.Drain(w.audio, w.audioStream))
                return "cannot encode the sound";
            av_frame_unref(w.frame);
        }
        avcodec_send_frame(w.audio, nullptr);
        if (!w.Drain(w.audio, w.audioStream))
            return "cannot finish the sound";
    }
    // Completes the file once both encoders are drained; earlier returns leave a movie without its
    // trailer.
    if (av_write_trailer(w.format) < 0)
        return "cannot write the trailer";
    return "";
}
} // namespace media
