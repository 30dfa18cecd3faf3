// PCM and IMA ADPCM decoding of our own, Ogg Vorbis and MPEG audio through
// the system libraries. Everything decodes to interleaved floats.
#include "Platform/AudioKit/AudioKit.h"
#include "Platform/AudioKit/SoundBank.h"

#include <mpg123.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstring>
#include <mutex>

namespace AudioKit
{
// Converts little-endian samples to floats of about -1 to 1. The frame count is cut to what the
// data really holds, so a header that promises too much cannot cause a read past the end: 1000
// bytes of 16-bit stereo give at most 250 frames. The rate in out is not touched here.
bool DecodePCM(const uint8_t* data, size_t size, int channels, int bits, bool isFloat, uint64_t frames,
               DecodedAudio& out)
{
    if (channels < 1 || channels > 8 || (bits != 8 && bits != 16 && bits != 24 && bits != 32) ||
        (isFloat && bits != 32))
        return false;
    const size_t bytes = static_cast<size_t>(bits / 8);
    const uint64_t available = size / (bytes * channels);
    frames = std::min(frames, available);
    out.channels = channels;
    out.samples.resize(frames * channels);
    const uint8_t* p = data;
    for (size_t i = 0; i < out.samples.size(); ++i, p += bytes)
    {
        float v;
        // Copied bytewise, since the data need not be aligned for a float. Eight-bit samples in
        // the next branch are unsigned with their midpoint at 128, so 0 becomes -1 and 128 becomes
        // 0.
        if (isFloat)
            std::memcpy(&v, p, 4);
        else if (bits == 8)
            v = (static_cast<int>(p[0]) - 128) / 128.0f;
        else if (bits == 16)
            v = static_cast<int16_t>(p[0] | p[1] << 8) / 32768.0f;
        else if (bits == 24)
        {
            // The three bytes go into the top of the word so that the sample's sign bit becomes
            // the word's. Dividing by 256 then brings the value back down: FF FF FF becomes -256,
            // then -1.
            const int32_t s =
                static_cast<int32_t>(static_cast<uint32_t>(p[0]) << 8 | static_cast<uint32_t>(p[1]) << 16 |
                                     static_cast<uint32_t>(p[2]) << 24);
            v = static_cast<float>(s / 256) / 8388608.0f;
        }
        else
        {
            const int32_t s =
                static_cast<int32_t>(static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
                                     static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24);
            v = static_cast<float>(static_cast<double>(s) / 2147483648.0);
        }
        out.samples[i] = v;
    }
    return true;
}

namespace
{
const int kIMAIndexTable[16] = {-1, -1, -1, -1, 2, 4, 6, 8, -1, -1, -1, -1, 2, 4, 6, 8};
const int kIMAStepTable[89] = {7,     8,     9,     10,    11,    12,    13,    14,    16,    17,    19,   21,    23,
                               25,    28,    31,    34,    37,    41,    45,    50,    55,    60,    66,   73,    80,
                               88,    97,    107,   118,   130,   143,   157,   173,   190,   209,   230,  253,   279,
                               307,   337,   371,   408,   449,   494,   544,   598,   658,   724,   796,  876,   963,
                               1060,  1166,  1282,  1411,  1552,  1707,  1878,  2066,  2272,  2499,  2749, 3024,  3327,
                               3660,  4026,  4428,  4871,  5358,  5894,  6484,  7132,  7845,  8630,  9493, 10442, 11487,
                               12635, 13899, 15289, 16818, 18500, 20350, 22385, 24623, 27086, 29794, 32767};

// Decodes one 4-bit code. The low three bits add fractions of the step to a base of an eighth, and
// bit 3 is the sign. With index 0 the step is 7, so code 7 gives 0 + 1 + 3 + 7 = 11, code 15 gives
// -11, and both raise the index to 8.
int IMAStep(int& predictor, int& index, int nibble)
{
    const int step = kIMAStepTable[index];
    int diff = step >> 3;
    if (nibble & 1)
        diff += step >> 2;
    if (nibble & 2)
        diff += step >> 1;
    if (nibble & 4)
        diff += step;
    if (nibble & 8)
        diff = -diff;
    predictor = std::clamp(predictor + diff, -32768, 32767);
    // The clamp keeps the next table lookup within the 89 steps.
    index = std::clamp(index + kIMAIndexTable[nibble & 15], 0, 88);
    return predictor;
}
} // namespace

// Each block decodes by itself: a 4-byte header per channel, then groups of 4 bytes per channel in
// turn. The header's predictor is also the block's first frame. A stereo block of 72 bytes has (72
// - 8) / 8 = 8 groups, and so yields 1 + 8 * 8 = 65 frames.
bool DecodeIMAADPCM(const uint8_t* data, size_t size, int channels, uint32_t blockAlign, uint64_t frames,
                    DecodedAudio& out)
{
    const uint64_t perBlock = IMAADPCMFramesPerBlock(channels, blockAlign);
    if (perBlock == 0 || channels > 8)
        return false;
    // Only whole blocks count, so a cut-off last block is dropped and not read beyond its end.
    frames = std::min<uint64_t>(frames, size / blockAlign * perBlock);
    out.channels = channels;
    out.samples.assign(frames * channels, 0.0f);
    uint64_t frame = 0;
    for (const uint8_t* block = data; frame < frames; block += blockAlign)
    {
        int predictor[8];
        int index[8];
        for (int c = 0; c < channels; ++c)
        {
            const uint8_t* h = block + 4 * c;
            predictor[c] = static_cast<int16_t>(h[0] | h[1] << 8);
            // The index comes from the data and may exceed the table, so it is limited before its
            // first use.
            index[c] = std::min<int>(h[2], 88);
            out.samples[frame * channels + c] = predictor[c] / 32768.0f;
        }
        const uint64_t groups = (blockAlign - 4u * channels) / (4u * channels);
        for (uint64_t g = 0; g < groups; ++g)
        {
            for (int c = 0; c < channels; ++c)
            {
                const uint8_t* bytes = block + 4 * channels + (g * channels + c) * 4;
                for (int k = 0; k < 8; ++k)
                {
                    const uint64_t f = frame + 1 + g * 8 + k;
                    // Two codes per byte, the low half first.
                    const int nibble = (bytes[k / 2] >> ((k & 1) * 4)) & 15;
                    const int s = IMAStep(predictor[c], index[c], nibble);
                    // The last block may hold more frames than were asked for. Those codes are
                    // still stepped through but not stored.
                    if (f < frames)
                        out.samples[f * channels + c] = s / 32768.0f;
                }
            }
        }
        frame += perBlock;
    }
    return true;
}

namespace
{
struct MemoryReader
{
    const uint8_t* data;
    size_t size;
    size_t position;
};

// Follows the fread contract that vorbisfile expects: it returns the number of whole items, and 0
// at the end of the data. The size check also keeps the division below from dividing by zero.
size_t VorbisRead(void* ptr, size_t size, size_t count, void* source)
{
    MemoryReader* r = static_cast<MemoryReader*>(source);
    if (size == 0)
        return 0;
    const size_t n = std::min(count, (r->size - r->position) / size);
    std::memcpy(ptr, r->data + r->position, n * size);
    r->position += n * size;
    return n;
}

} // namespace

bool DecodeVorbis(const uint8_t* data, size_t size, DecodedAudio& out)
{
    MemoryReader reader{data, size, 0};
    // Opened as a stream (no seeking), so a damaged tail does not fail the open.
    ov_callbacks callbacks{VorbisRead, nullptr, nullptr, nullptr};
    OggVorbis_File file;
    if (ov_open_callbacks(&reader, &file, nullptr, 0, callbacks) != 0)
        return false;
    vorbis_info* info = ov_info(&file, -1);
    if (!info || info->channels < 1 || info->channels > 8 || info->rate < 8000 || info->rate > 192000)
    {
        // The open succeeded, so the decoder's own memory has to be freed on this path too.
        ov_clear(&file);
        return false;
    }
    out.channels = info->channels;
    out.rate = static_cast<int>(info->rate);
    out.samples.clear();
    // A damaged stream ends the sound: what was decoded plays, the rest is silence.
    int holes = 0;
    for (;;)
    {
        float** pcm = nullptr;
        int section = 0;
        const long n = ov_read_float(&file, &pcm, 4096, &section);
        // Up to three gaps in the whole stream are skipped. The fourth falls through to the next
        // test and ends the sound, because OV_HOLE is negative.
        if (n == OV_HOLE && ++holes < 4)
            continue; // a lost page between good ones
        if (n <= 0)
            break;
        vorbis_info* now = ov_info(&file, section);
        // A chained stream may change its channel count between sections. The output has one
        // layout, so decoding ends there and keeps what came before.
        if (!now || now->channels != out.channels)
            break;
        // The input bounds the output: a stream that claims more is cut.
        if (out.samples.size() / out.channels > size * 64 + 1000000)
            break;
        const size_t first = out.samples.size();
        out.samples.resize(first + static_cast<size_t>(n) * out.channels);
        // The library returns one array per channel; the output wants the channels interleaved.
        float* dst = out.samples.data() + first;
        for (long i = 0; i < n; ++i)
            for (int c = 0; c < out.channels; ++c)
                *dst++ = pcm[c][i];
    }
    ov_clear(&file);
    return true;
}

bool DecodeMPEG(const uint8_t* data, size_t size, DecodedAudio& out)
{
    static std::once_flag initialised;
    // The library's global set-up must run once before a handle is made, even when several threads
    // decode at the same time.
    std::call_once(initialised, [] { mpg123_init(); });
    int error = 0;
    mpg123_handle* handle = mpg123_new(nullptr, &error);
    if (!handle)
        return false;
    mpg123_param(handle, MPG123_ADD_FLAGS, MPG123_QUIET, 0);
    // All output formats are cleared and then only float is allowed, at the listed rates in mono
    // and stereo. The decoder thus delivers samples that can be copied straight into the float
    // buffer.
    mpg123_format_none(handle);
    const long rates[] = {8000, 11025, 12000, 16000, 22050, 24000, 32000, 44100, 48000};
    for (long rate : rates)
        mpg123_format(handle, rate, MPG123_MONO | MPG123_STEREO, MPG123_ENC_FLOAT_32);
    // The whole input is fed at once, so a later request for more data simply means the end and
    // leaves the loop.
    bool ok = mpg123_open_feed(handle) == MPG123_OK && mpg123_feed(handle, data, size) == MPG123_OK;
    out.samples.clear();
    out.channels = 0;
    std::vector<float> buffer(8192);
    while (ok)
    {
        size_t done = 0;
        const int r =
            mpg123_read(handle, reinterpret_cast<unsigned char*>(buffer.data()), buffer.size() * sizeof(float), &done);
        // Reported before the first samples and again when the format changes. A new channel count
        // ends decoding, since earlier samples are already interleaved for the old one.
        if (r == MPG123_NEW_FORMAT)
        {
            long rate = 0;
            int channels = 0;
            int encoding = 0;
            mpg123_getformat(handle, &rate, &channels, &encoding);
            if (out.channels != 0 && out.channels != channels)
                break;
            out.channels = channels;
            out.rate = static_cast<int>(rate);
            continue;
        }
        // Stored before the result is tested, because the last read can return samples together
        // with an end or need-more code.
        if (out.channels > 0)
            out.samples.insert(out.samples.end(), buffer.begin(), buffer.begin() + done / sizeof(float));
        // A read that succeeds but yields nothing also stops, or the loop could spin for ever.
        if (r != MPG123_OK || (done == 0 && r == MPG123_OK))
            break;
    }
    mpg123_delete(handle);
    if (out.channels == 0)
        return false;
    // Drops a partial last frame, so that the sample count is a multiple of the channel count.
    out.samples.resize(out.samples.size() / out.channels * out.channels);
    return true;
}
} // namespace AudioKit
