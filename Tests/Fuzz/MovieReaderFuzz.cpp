// Movies are outside input: any bytes either open and read to the end (or
// to a refused frame), or are refused with an error, never read out of
// bounds. The seeds are test movies made with the libraries' encoder.
#include "Platform/Media/Movie.h"
#include "Tests/Fuzz/Common/FuzzSupport.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>

namespace
{
// Writes each input to a scratch file and takes it through the movie path: asset, values, reader,
// track output, samples. The "tracks" value decides whether the movie counts as refused, and a
// refusal or a failed reader must explain itself with an error text. Seeds are encoded to a
// scratch file by the same library and read back as bytes.
std::string ScratchPath(const char* name)
{
    const char* dir = std::getenv("TMPDIR");
    // The process id keeps fuzzers running side by side from overwriting each other's files.
    return std::string(dir != nullptr ? dir : "/tmp") + "/orvex_moviefuzz_" + std::to_string(getpid()) + "_" + name;
}

std::vector<uint8_t> Seed(const media::TestMovieShape& shape, const char* name)
{
    const std::string path = ScratchPath(name);
    std::vector<uint8_t> bytes;
    // WriteTestMovie returns an error text, so empty means success. On failure the seed stays
    // empty, and the file is removed either way.
    if (media::WriteTestMovie(path, shape).empty())
    {
        std::ifstream in(path, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    std::remove(path.c_str());
    return bytes;
}
} // namespace

extern "C" void OrvexFuzzSeeds(OrvexFuzzCorpus* corpus)
{
    media::TestMovieShape small;
    small.width = 8;
    small.height = 4;
    small.frames = 3;
    OrvexFuzzAddSeed(corpus, Seed(small, "seed_video"));
    // The shape is reused: the second movie is still 8 by 4 but has sound and two frames.
    small.audio = true;
    small.frames = 2;
    OrvexFuzzAddSeed(corpus, Seed(small, "seed_audio"));
}

extern "C" size_t OrvexFuzzMutationCount() { return 600; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // A mutated size field must not make a frame the size of the machine.
    media::SetMoviePixelLimit(512 * 512);
    static const std::string path = ScratchPath("input.mov");
    {
        // Truncating drops the tail of a longer earlier input, and the inner scope closes the
        // stream so that the bytes are on disk before the asset opens the path.
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
    }
    media::MovieAsset* asset = media::MovieAsset::Create(path);
    asset->LoadValues({"tracks", "playable", "duration"});
    std::string error;
    if (asset->StatusOfValue("tracks", &error) == media::MovieValueStatus::kFailed)
    {
        if (error.empty())
            std::abort();
        media::MediaRelease(asset);
        return 0;
    }
    // Called for its effect alone, also on movies without an audio track.
    asset->DecodedAudio();
    const auto video = asset->TracksOfKind(media::MovieTrackKind::kVideo);
    media::MovieAssetReader* reader = media::MovieAssetReader::Create(asset, &error);
    if (reader != nullptr && !video.empty())
    {
        auto* output = new media::MovieTrackOutput(video[0], media::kPixelFormatBGRA);
        if (reader->CanAddOutput(output))
        {
            reader->AddOutput(output);
            if (reader->StartReading())
                for (int frames = 0; frames < 64; ++frames)
                {
                    media::SampleBuffer* sample = output->CopyNextSampleBuffer();
                    if (sample == nullptr)
                        break;
                    const media::PixelBuffer* image = sample->ImageBuffer();
                    // Rows may be padded, so the check uses the reported row size: an 8 by 4 BGRA
                    // image needs at least 32 bytes a row and 128 in all.
                    if (image == nullptr || image->DataSize() < image->BytesPerRow() * size_t(image->Height()))
                        std::abort();
                    media::MediaRelease(sample);
                }
            if (reader->Status() == media::MovieReaderStatus::kFailed && reader->Error().empty())
                std::abort();
        }
        // Drops the reference that came from new, once no more samples are pulled.
        media::MediaRelease(output);
    }
    media::MediaRelease(reader);
    media::MediaRelease(asset);
    return 0;
}
