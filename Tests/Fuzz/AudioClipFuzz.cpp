// Audio clips come from data files: whatever their stored settings and
// resource say, reading, waking (which opens the sound from the data folder)
// and playing end without a crash, and a resource that leaves the data
// folder or its file is never opened. Input = read kind byte, then (the
// converting kinds) the stored type tree, then the clip's bytes.
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/FilesThreadsJobs/FileSystems/FileSystem.h"
#include "Runtime/FilesThreadsJobs/FileSystems/PathNameUtility.h"
#include "Runtime/FilesThreadsJobs/Utilities/Log.h"
#include "Runtime/Serialization/Transfer/BasicTypeConverters.h"
#include "Tests/Common/ObjectModelHarness.h"
#include "Tests/Fuzz/Common/FuzzSupport.h"
#include "Tests/Fuzz/Common/ObjectReadFuzzing.h"
#include "Tools/AudioBankWriter/AudioBankWriter.h"

#include <cstdarg>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{
// The bank starts 16 bytes into the file, so a clip that ignored its stored offset would read
// filler instead of the bank.
constexpr size_t kBankOffset = 16;
std::string g_Folder;
// Filled in by LLVMFuzzerInitialize and stored in each seed's resource, so seeds have to be made
// after it has run.
uint64_t g_BankSize = 0;

int Silent(int, const char*, va_list)
{
    return 0;
}

void RemoveFolder()
{
    std::error_code ignored;
    // The error_code form reports failure without throwing, which matters in an exit handler.
    std::filesystem::remove_all(g_Folder, ignored);
}

// Advances audio by one step, the manager first and then the sounds. Either may be absent and is
// then skipped.
void Frame()
{
    if (AudioManager* manager = GetAudioManagerPtr())
        manager->Update();
    if (SoundManager* sounds = GetSoundManager())
        sounds->Update();
}

AudioClip* NewClip()
{
    auto* clip = static_cast<AudioClip*>(Produce(kClassIDAudioClip, 0, kMemBaseObject, kCreateObjectInsertLocked));
    if (!clip)
        std::abort();
    clip->Reset();
    return clip;
}

std::vector<uint8_t> Seed(int kind, int loadType, bool preload, bool background, const char* source)
{
    AudioClip* clip = NewClip();
    clip->SetName("clip");
    clip->m_LoadType = loadType;
    clip->m_Channels = 2;
    clip->m_Frequency = 48000;
    clip->m_BitsPerSample = 16;
    // Matches the tone written to the bank: 480 frames at 48000 per second last 0.01 s.
    clip->m_Length = 0.01f;
    // Load type 2 takes the bank's second sound, the IMA ADPCM one; the other types take the
    // first, PCM16. The compression format below follows the same split.
    clip->m_SubsoundIndex = loadType == 2 ? 1 : 0;
    clip->m_PreloadAudioData = preload;
    clip->m_LoadInBackground = background;
    clip->m_Resource = StreamedResource{source, kBankOffset, g_BankSize};
    clip->m_CompressionFormat = loadType == 2 ? 2 : 0;
    std::vector<uint8_t> seed = fuzzobjects::ObjectSeed(*clip, uint8_t(kind), kind);
    DestroyOneObject(clip);
    return seed;
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    SetConsoleHandler(&Silent);
    char pattern[] = "/tmp/orvex-clipfuzz-XXXXXX";
    if (!::mkdtemp(pattern))
        std::abort();
    g_Folder = pattern;
    std::atexit(&RemoveFolder);
    const std::vector<float> tone = AudioBankWriter::Sine(480, 2, 48000, 440, 0.5f);
    const std::vector<uint8_t> bank = AudioBankWriter::WriteSoundBank(
        {AudioBankWriter::MakePCM16(tone, 2, 48000), AudioBankWriter::MakeIMAADPCM(tone, 2, 48000, 256)});
    g_BankSize = bank.size();
    std::ofstream file(g_Folder + "/clips.resource", std::ios::binary);
    file.write(std::string(kBankOffset, 'x').data(), kBankOffset);
    file.write(reinterpret_cast<const char*>(bank.data()), static_cast<std::streamsize>(bank.size()));
    file.close();
    // The seeds name the resource by a relative path, which resolves only from this folder.
    SetCurrentDirectory(g_Folder);

    // Set before the manager is created further down, so that it starts with this output.
    AudioManager::SetDefaultOutputType(AudioKit::OUTPUT_MANUAL);
    BringUpObjectModel({ClassOf<AudioManager>(), ClassOf<AudioClip>()});
    RegisterBasicTypeConverters();
    auto* manager = static_cast<AudioManager*>(CreateGameManager(kClassIDAudioManager));
    SetGameManager(kAudioManager, manager);
    if (!GetSoundManager())
        std::abort();
    return 0;
}

extern "C" void OrvexFuzzSeeds(OrvexFuzzCorpus* corpus)
{
    for (int kind = fuzzobjects::kStream; kind <= fuzzobjects::kConvertingSwapped; ++kind)
    {
        OrvexFuzzAddSeed(corpus, Seed(kind, 0, true, false, "clips.resource"));
        OrvexFuzzAddSeed(corpus, Seed(kind, 2, true, true, "clips.resource"));
        // Names an archive that is not set up here, so this seed follows the path of a resource
        // that can't be found.
        OrvexFuzzAddSeed(corpus, Seed(kind, 1, false, false, "archive:/cab/clips.resource"));
    }
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const int kind = data[0] & 3;
    TypeTree tree;
    dynamic_array<uint8_t> bytes;
    if (!fuzzobjects::SplitObjectInput(data, size, kind, tree, bytes))
        return 0;
    AudioClip* clip = NewClip();
    fuzzobjects::ReadObjectWithKind(*clip, kind, tree, bytes);
    // Runs before the source is judged, so the path tested below is the one the clip holds when it
    // wakes.
    clip->CheckConsistency();
    const StreamedResource& resource = clip->m_Resource;
    const std::string& source = resource.m_Source;
    const bool inArchive = source.compare(0, 9, "archive:/") == 0;
    // The prefix is nine characters long, so "archive:/cab/clips.resource" is judged as
    // "cab/clips.resource". The verdict is taken before waking, which may already open the sound.
    const bool safePath = IsSafeRelativePath(inArchive ? source.substr(9) : source);
    clip->WakeAfterLoad(kAwakeFromLoader);
    clip->LoadAudioData();
    // Background opens finish in the frames after.
    for (int frame = 0; frame < 3; ++frame)
        Frame();
    // Tests one direction only: a refused path must have no sound, while an accepted one may still
    // fail to open. It comes after the three frames so that background opens are caught as well.
    if (!safePath && !clip->GetSound().IsNull())
        std::abort();
    // A clip without a usable sound may give no channel, so there is nothing to stop.
    if (SoundChannel channel = clip->CreateChannel(false, 0))
        channel->Stop();
    clip->UnloadAudioData();
    (void)clip->GetLength();
    DestroyOneObject(clip);
    // One more step after the clip is gone, so that work still queued for it runs within this
    // input and not in the next.
    Frame();
    return 0;
}

extern "C" size_t OrvexFuzzMutationCount()
{
    return 1500;
}
