/*
 * Turns interleaved float samples into encoded sub-sounds and lays a list of them out as one bank
 * image in memory. A Make function fills the entry through Header and then the data bytes;
 * WriteSoundBank writes the bank header, the fixed-size entries and the data blobs, and works out
 * where each blob lies. The functions share no state, so sub-sounds can be made in any order. The
 * Make functions divide the sample count by the channel count to get frames, so channels must not
 * be zero.
 */
#include "Tools/AudioBankWriter/AudioBankWriter.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace AudioBankWriter
{
namespace
{
// Least significant byte first, whatever the host's order: 0x01020304 is stored as 04 03 02 01.
void Put32(std::vector<uint8_t>& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// Low half first, so the eight bytes read as one little-endian number.
void Put64(std::vector<uint8_t>& out, uint64_t v)
{
    Put32(out, static_cast<uint32_t>(v));
    Put32(out, static_cast<uint32_t>(v >> 32));
}

int16_t ToInt16(float v)
{
    // Clamping before the cast keeps the value in range. 1.0 gives 32767 and -1.0 gives -32767, so
    // -32768 does not occur; 0.5 scales to 16383.5 and rounds away from zero to 16384.
    const float scaled = std::round(std::clamp(v, -1.0f, 1.0f) * 32767.0f);
    return static_cast<int16_t>(scaled);
}

// Fields not set here keep the defaults of BankEntry; callers add the flags or block size their
// codec needs. frames counts one sample per channel, not single samples.
SubSound Header(uint8_t codec, int channels, uint8_t bits, uint32_t rate, uint64_t frames)
{
    SubSound s;
    s.entry.codec = codec;
    s.entry.channels = static_cast<uint8_t>(channels);
    s.entry.bits = bits;
    s.entry.rate = rate;
    s.entry.frames = frames;
    return s;
}
} // namespace

std::vector<uint8_t> WriteSoundBank(const std::vector<SubSound>& sounds)
{
    std::vector<uint8_t> out;
    out.insert(out.end(), {'O', 'S', 'B', '1'});
    Put32(out, AudioKit::kBankVersion);
    Put32(out, static_cast<uint32_t>(sounds.size()));
    // Offsets count from the start of the bank, so the first blob begins after the header and the
    // whole entry table.
    uint64_t offset = AudioKit::kBankHeaderSize + AudioKit::kBankEntrySize * sounds.size();
    for (const SubSound& s : sounds)
    {
        const AudioKit::BankEntry& e = s.entry;
        out.push_back(e.codec);
        out.push_back(e.channels);
        out.push_back(e.bits);
        out.push_back(e.flags);
        Put32(out, e.rate);
        Put64(out, e.frames);
        Put32(out, e.loopStart);
        Put32(out, e.loopEnd);
        Put32(out, e.blockAlign);
        // Fills the entry up to byte 32, where the 64-bit offset starts. One entry comes to 48
        // bytes, which kBankEntrySize has to match, or every offset would point to the wrong
        // place.
        Put32(out, 0);
        Put64(out, offset);
        Put64(out, s.data.size());
        // Blobs are packed without padding: after a blob of 10 bytes the next offset is 10 higher.
        offset += s.data.size();
    }
    // Must walk the sounds in the same order as the loop above, since the offsets were summed in
    // that order.
    for (const SubSound& s : sounds)
        out.insert(out.end(), s.data.begin(), s.data.end());
    return out;
}

SubSound MakePCM16(const std::vector<float>& samples, int channels, uint32_t rate)
{
    SubSound s = Header(AudioKit::BANK_CODEC_PCM, channels, 16, rate, samples.size() / channels);
    for (float v : samples)
    {
        // The unsigned copy keeps the bit pattern and makes the shift free of sign: -2 becomes
        // 0xFFFE, stored as FE FF.
        const uint16_t u = static_cast<uint16_t>(ToInt16(v));
        s.data.push_back(static_cast<uint8_t>(u));
        s.data.push_back(static_cast<uint8_t>(u >> 8));
    }
    return s;
}

SubSound MakePCMFloat(const std::vector<float>& samples, int channels, uint32_t rate)
{
    SubSound s = Header(AudioKit::BANK_CODEC_PCM, channels, 32, rate, samples.size() / channels);
    s.entry.flags = AudioKit::kBankFlagFloat;
    s.data.resize(samples.size() * 4);
    // Copies the floats bit for bit in the host's byte order. Unlike the 16-bit path, values
    // outside [-1, 1] are kept as they are.
    std::memcpy(s.data.data(), samples.data(), s.data.size());
    return s;
}

namespace
{
// Indexed by the whole nibble, so the eight values repeat for the sign bit. Magnitudes 0 to 3 move
// one step down, 4 to 7 move 2 to 8 steps up.
const int kIndexTable[16] = {-1, -1, -1, -1, 2, 4, 6, 8, -1, -1, -1, -1, 2, 4, 6, 8};
const int kStepTable[89] = {7,     8,     9,     10,    11,    12,    13,    14,    16,    17,    19,   21,    23,
                            25,    28,    31,    34,    37,    41,    45,    50,    55,    60,    66,   73,    80,
                            88,    97,    107,   118,   130,   143,   157,   173,   190,   209,   230,  253,   279,
                            307,   337,   371,   408,   449,   494,   544,   598,   658,   724,   796,  876,   963,
                            1060,  1166,  1282,  1411,  1552,  1707,  1878,  2066,  2272,  2499,  2749, 3024,  3327,
                            3660,  4026,  4428,  4871,  5358,  5894,  6484,  7132,  7845,  8630,  9493, 10442, 11487,
                            12635, 13899, 15289, 16818, 18500, 20350, 22385, 24623, 27086, 29794, 32767};

// One nibble, advancing the encoder exactly as the decoder will.
int EncodeNibble(int sample, int& predictor, int& index)
{
    // With step 16 (index 8), predictor 0 and sample 20: delta starts at 2, bit 4 takes 16 and
    // leaves 4, bit 2 needs 8 and stays clear, bit 1 needs 4 and is set. The nibble is 5, delta is
    // 2 + 16 + 4 = 22, and the index moves to 12.
    const int step = kStepTable[index];
    int diff = sample - predictor;
    int nibble = 0;
    if (diff < 0)
    {
        nibble = 8;
        diff = -diff;
    }
    int delta = step >> 3;
    if (diff >= step)
    {
        nibble |= 4;
        diff -= step;
        delta += step;
    }
    if (diff >= step >> 1)
    {
        nibble |= 2;
        diff -= step >> 1;
        delta += step >> 1;
    }
    if (diff >= step >> 2)
    {
        nibble |= 1;
        delta += step >> 2;
    }
    // The predictor follows the decoded value, 22 in the example, not the sample. The next nibble
    // is measured against it, so errors are corrected instead of adding up.
    predictor = std::clamp(predictor + ((nibble & 8) ? -delta : delta), -32768, 32767);
    index = std::clamp(index + kIndexTable[nibble], 0, 88);
    return nibble;
}
} // namespace

// A block opens with four bytes per channel (first sample, step index, zero), followed by groups
// of four bytes per channel in turn. The state arrays hold eight entries, so channels ranges from
// 1 to 8.
SubSound MakeIMAADPCM(const std::vector<float>& samples, int channels, uint32_t rate, uint32_t blockAlign)
{
    const uint64_t frames = samples.size() / channels;
    SubSound s = Header(AudioKit::BANK_CODEC_IMAADPCM, channels, 4, rate, frames);
    s.entry.blockAlign = blockAlign;
    const uint64_t perBlock = AudioKit::IMAADPCMFramesPerBlock(channels, blockAlign);
    // A block size that holds no frames yields an entry without data; going on would leave the
    // block loop adding zero forever.
    if (perBlock == 0)
        return s;
    // Frames past the end read as silence, so the last block has full length. The entry's frame
    // count still tells where the sound ends.
    auto at = [&](uint64_t frame, int c) { return frame < frames ? ToInt16(samples[frame * channels + c]) : 0; };
    // Step indices carry over from block to block, while the predictor restarts from a real sample
    // in each block.
    int index[8] = {};
    for (uint64_t first = 0; first < frames; first += perBlock)
    {
        int predictor[8];
        for (int c = 0; c < channels; ++c)
        {
            predictor[c] = at(first, c);
            const uint16_t u = static_cast<uint16_t>(predictor[c]);
            s.data.insert(s.data.end(),
                          {static_cast<uint8_t>(u), static_cast<uint8_t>(u >> 8), static_cast<uint8_t>(index[c]), 0});
        }
        // For one channel and 36 bytes this is (36 - 4) / 4 = 8 groups, or 64 samples after the
        // one in the header. perBlock has to equal 1 + 8 * groups, or frames would be skipped or
        // repeated between blocks.
        const uint64_t groups = (blockAlign - 4u * channels) / (4u * channels);
        for (uint64_t g = 0; g < groups; ++g)
            for (int c = 0; c < channels; ++c)
            {
                uint8_t bytes[4] = {};
                for (int k = 0; k < 8; ++k)
                {
                    const int nibble = EncodeNibble(at(first + 1 + g * 8 + k, c), predictor[c], index[c]);
                    // The earlier sample goes into the low half of the byte, the later one into
                    // the high half.
                    bytes[k / 2] |= static_cast<uint8_t>(nibble << ((k & 1) * 4));
                }
                s.data.insert(s.data.end(), bytes, bytes + 4);
            }
    }
    return s;
}

namespace
{
// The encoder's library states, cleared in the reverse order of their set-up
// whichever step fails, so no early return leaves one behind.
struct VorbisEncoderState
{
    vorbis_info info;
    vorbis_comment comment;
    vorbis_dsp_state dsp;
    vorbis_block block;
    ogg_stream_state stream;
    // Set right after the matching set-up succeeds, so the destructor clears just what exists.
    // info needs no flag, as the constructor sets it up.
    bool haveComment = false, haveDsp = false, haveBlock = false, haveStream = false;

    VorbisEncoderState() { vorbis_info_init(&info); }
    // The library's states hold pointers to one another, and a copy would be cleared a second
    // time.
    VorbisEncoderState(const VorbisEncoderState&) = delete;
    VorbisEncoderState& operator=(const VorbisEncoderState&) = delete;
    ~VorbisEncoderState()
    {
        if (haveStream)
            ogg_stream_clear(&stream);
        if (haveBlock)
            vorbis_block_clear(&block);
        if (haveDsp)
            vorbis_dsp_clear(&dsp);
        if (haveComment)
            vorbis_comment_clear(&comment);
        vorbis_info_clear(&info);
    }

    bool Start(int channels, uint32_t rate, float quality)
    {
        if (channels <= 0 || vorbis_encode_init_vbr(&info, channels, static_cast<long>(rate), quality) != 0)
            return false;
        vorbis_comment_init(&comment);
        haveComment = true;
        if (vorbis_analysis_init(&dsp, &info) != 0)
            return false;
        haveDsp = true;
        if (vorbis_block_init(&dsp, &block) != 0)
            return false;
        haveBlock = true;
        if (ogg_stream_init(&stream, 1) != 0)
            return false;
        haveStream = true;
        return true;
    }
};
} // namespace

std::vector<uint8_t> EncodeVorbis(const std::vector<float>& samples, int channels, uint32_t rate, float quality)
{
    std::vector<uint8_t> out;
    VorbisEncoderState state;
    if (!state.Start(channels, rate, quality))
        return out;
    ogg_page page;
    ogg_packet packet;
    auto emit = [&](bool flush)
    {
        // Without flush, pages come out only once the library has gathered enough data; with it,
        // whatever is pending is forced out. The page points into the stream's own buffers, so it
        // is copied before the next call.
        while (flush ? ogg_stream_flush(&state.stream, &page) : ogg_stream_pageout(&state.stream, &page))
        {
            out.insert(out.end(), page.header, page.header + page.header_len);
            out.insert(out.end(), page.body, page.body + page.body_len);
        }
    };
    ogg_packet header, headerComment, headerCode;
    if (vorbis_analysis_headerout(&state.dsp, &state.comment, &header, &headerComment, &headerCode) != 0)
        return out;
    ogg_stream_packetin(&state.stream, &header);
    ogg_stream_packetin(&state.stream, &headerComment);
    ogg_stream_packetin(&state.stream, &headerCode);
    // Flushing here ends the page, so audio packets begin on a fresh one, as Vorbis in Ogg
    // requires.
    emit(true);
    const uint64_t frames = samples.size() / channels;
    const uint64_t chunk = 1024;
    for (uint64_t first = 0;; first += chunk)
    {
        // 2500 frames go in as 1024, 1024, 452 and then 0. The inner min keeps the unsigned
        // subtraction from wrapping once first has passed the end.
        const uint64_t n = std::min(chunk, frames - std::min(first, frames));
        // Writing zero frames tells the encoder that the input is over. It then releases its last
        // blocks, so the loop must drain them below before it breaks.
        if (n == 0)
            vorbis_analysis_wrote(&state.dsp, 0);
        else
        {
            float** buffer = vorbis_analysis_buffer(&state.dsp, static_cast<int>(n));
            for (uint64_t i = 0; i < n; ++i)
                for (int c = 0; c < channels; ++c)
                    buffer[c][i] = samples[(first + i) * channels + c];
            vorbis_analysis_wrote(&state.dsp, static_cast<int>(n));
        }
        while (vorbis_analysis_blockout(&state.dsp, &state.block) == 1)
        {
            // No packet is taken here, because packets come out of the bitrate manager in the loop
            // below.
            vorbis_analysis(&state.block, nullptr);
            vorbis_bitrate_addblock(&state.block);
            while (vorbis_bitrate_flushpacket(&state.dsp, &packet))
            {
                ogg_stream_packetin(&state.stream, &packet);
                emit(false);
            }
        }
        if (n == 0)
            break;
    }
    emit(true);
    return out;
}

SubSound MakeVorbis(const std::vector<float>& samples, int channels, uint32_t rate, float quality)
{
    // The frame count comes from the input, not from the encoder. When the encoder refuses the
    // settings, the entry is filled in but its data is empty.
    SubSound s = Header(AudioKit::BANK_CODEC_VORBIS, channels, 16, rate, samples.size() / channels);
    s.data = EncodeVorbis(samples, channels, rate, quality);
    return s;
}

std::vector<float> Sine(uint64_t frames, int channels, uint32_t rate, float hertz, float amplitude)
{
    std::vector<float> out(frames * channels);
    for (uint64_t i = 0; i < frames; ++i)
    {
        // The phase is computed from the frame number in double precision, so no rounding error
        // builds up over a long tone. 1000 Hz at a rate of 48000 repeats every 48 frames.
        const float v = amplitude * static_cast<float>(std::sin(2.0 * M_PI * hertz * static_cast<double>(i) / rate));
        for (int c = 0; c < channels; ++c)
            out[i * channels + c] = v;
    }
    return out;
}
} // namespace AudioBankWriter
