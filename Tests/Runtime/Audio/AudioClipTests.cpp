// Clips over the kit's manual output: the sound a clip's settings make, data
// loaded and unloaded on demand, resources that are refused, and the clips
// fed from a download or a queue.
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioClipRules.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/FilesThreadsJobs/FileSystems/FileSystem.h"
#include "Runtime/FilesThreadsJobs/Utilities/Log.h"
#include "Runtime/ObjectModel/Objects/ObjectTypeTree.h"
#include "Runtime/Serialization/Transfer/MemoryCaches.h"
#include "Runtime/Serialization/Transfer/StreamReadTransfer.h"
#include "Runtime/Serialization/Transfer/StreamWriteTransfer.h"
#include "Runtime/Serialization/Transfer/TypeCheckedReadTransfer.h"
#include "Runtime/Serialization/Transfer/TypeTreeTransfer.h"
#include "Tests/Common/ObjectModelHarness.h"
#include "Tests/Runtime/Audio/AudioTestLog.h"
#include "Tests/Runtime/Audio/LoopbackDownload.h"
#include "Tools/AudioBankWriter/AudioBankWriter.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

namespace
{
using namespace audiotest;

// Counts by walking the linked list until it comes back to its end node; an empty list gives 0.
int CountModified(SoundManager& sounds)
{
    int n = 0;
    for (auto* node = sounds.m_ModifiedClips.first(); node != sounds.m_ModifiedClips.end(); node = node->next)
        ++n;
    return n;
}

// Gives each test a fresh folder of its own as current directory, a captured log and a running
// audio manager, and undoes all of it afterwards.
class AudioClipTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // mkdtemp replaces the six X's in place, so the pattern has to be a writable array and not
        // a string literal.
        char pattern[] = "/tmp/orvex-clip-XXXXXX";
        m_Folder = ::mkdtemp(pattern);
        // WriteBank gives resources a bare file name, so the current directory has to be the
        // folder it writes to. The previous one is kept for TearDown.
        m_PreviousDirectory = SetCurrentDirectory(m_Folder);
        ClearLog();
        SetLogEntryHandler(CaptureLog, false);
        // Set before the manager is created below, so that the manager comes up with this output
        // type.
        AudioManager::SetDefaultOutputType(AudioKit::OUTPUT_MANUAL);
        BringUpObjectModel({ClassOf<AudioManager>(), ClassOf<AudioClip>()});
        m_Manager = static_cast<AudioManager*>(CreateGameManager(kClassIDAudioManager));
        SetGameManager(kAudioManager, m_Manager);
        // Several tests dereference the sound manager without a check of their own, so a missing
        // one stops the set-up here.
        ASSERT_NE(GetSoundManager(), nullptr);
    }

    void TearDown() override
    {
        // The objects go first, while the log handler is still in place and their data files still
        // exist. The directory is changed back before the folder is removed, so the process is not
        // left in a deleted one.
        TearDownObjectModel();
        SetLogEntryHandler(nullptr, false);
        SetCurrentDirectory(m_PreviousDirectory);
        std::filesystem::remove_all(m_Folder);
    }

    // A data file holding a bank after `padding` bytes of something else.
    StreamedResource WriteBank(const std::string& name, const std::vector<AudioBankWriter::SubSound>& sounds,
                               size_t padding = 8)
    {
        const std::vector<uint8_t> bank = AudioBankWriter::WriteSoundBank(sounds);
        std::ofstream f(m_Folder + "/" + name, std::ios::binary);
        const std::string pad(padding, 'x');
        f.write(pad.data(), static_cast<std::streamsize>(pad.size()));
        f.write(reinterpret_cast<const char*>(bank.data()), static_cast<std::streamsize>(bank.size()));
        StreamedResource resource;
        resource.m_Source = name;
        // The bank starts after the padding, so a reader that ignored the offset would meet 'x'
        // bytes instead of a bank. The stream is closed on return, so the caller finds the file
        // complete.
        resource.m_Offset = padding;
        resource.m_Size = bank.size();
        return resource;
    }

    // 480 frames at 48000 Hz last 0.01 seconds, the length the tests pass along with this bank.
    StreamedResource ToneBank(int channels = 1)
    {
        return WriteBank(
            "tone.resource",
            {AudioBankWriter::MakePCM16(AudioBankWriter::Sine(480, channels, 48000, 440, 0.5f), channels, 48000)});
    }

    // Makes a clip with its settings filled in but nothing loaded: the tests change further fields
    // first and then call WakeAfterLoad. Reset has to come before the assignments, or it could
    // overwrite them.
    AudioClip* NewClip(const StreamedResource& resource, int channels, float length)
    {
        auto* clip = static_cast<AudioClip*>(Produce(kClassIDAudioClip, 0, kMemBaseObject, kCreateObjectInsertLocked));
        clip->Reset();
        clip->m_Resource = resource;
        clip->m_Channels = channels;
        clip->m_Frequency = 48000;
        clip->m_Length = length;
        return clip;
    }

    std::string m_Folder;
    std::string m_PreviousDirectory;
    AudioManager* m_Manager = nullptr;
};
} // namespace

TEST_F(AudioClipTest, LoadTypeDecidesHowTheSoundIsMade)
{
    // Short streams of at most two channels stay in memory; compressed
    // clips of more channels that are not PCM stream, one sound per channel.
    struct Case
    {
        int loadType;
        int channels;
        int compressionFormat;
        float length;
        uint32_t kitMode;
        bool perChannel;
    } cases[] = {
        {2, 2, 0, 0.3f, AudioKit::CREATECOMPRESSEDSAMPLE, false},
        {2, 2, 0, 0.5f, AudioKit::CREATESTREAM, true},
        {2, 6, 0, 0.3f, AudioKit::CREATESTREAM, true},
        {1, 6, 2, 1.0f, AudioKit::CREATESTREAM, true},
        {1, 6, 0, 1.0f, AudioKit::CREATECOMPRESSEDSAMPLE, false},
        {1, 2, 2, 1.0f, AudioKit::CREATECOMPRESSEDSAMPLE, false},
        {0, 6, 2, 1.0f, AudioKit::CREATESAMPLE, false},
    };
    // 14400 frames at 48000 Hz last 0.3 seconds, yet the second row gives its clip a length of 0.5
    // and expects a stream. The choice follows the clip's own length field, not the length of the
    // data.
    const StreamedResource stereo = WriteBank(
        "stereo.resource", {AudioBankWriter::MakePCM16(AudioBankWriter::Sine(14400, 2, 48000, 440, 0.5f), 2, 48000)});
    // The data is Vorbis for every six-channel row, including the one with compression format 0
    // that has to stay in memory. As with the length, the clip's field decides and not the bank.
    const StreamedResource surround =
        WriteBank("surround.resource",
                  {AudioBankWriter::MakeVorbis(AudioBankWriter::Sine(4800, 6, 48000, 440, 0.5f), 6, 48000, 0.4f)});
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "load type " << c.loadType << ", " << c.channels << " channels");
        AudioClip* clip = NewClip(c.channels == 2 ? stereo : surround, c.channels, c.length);
        clip->m_LoadType = c.loadType;
        clip->m_CompressionFormat = c.compressionFormat;
        clip->WakeAfterLoad(kAwakeFromLoader);
        ASSERT_EQ(clip->GetLoadState(), SoundHandle::LoadStateLoaded);
        const SoundHandle::Instance* instance = clip->GetSound().Get();
        // The three creation bits are masked out together, so the comparison also fails if a
        // second one is set beside the expected one.
        const uint32_t kinds = AudioKit::CREATESTREAM | AudioKit::CREATESAMPLE | AudioKit::CREATECOMPRESSEDSAMPLE;
        EXPECT_EQ(instance->m_Mode & kinds, c.kitMode);
        EXPECT_EQ((instance->m_SoundFlags & kSoundInstancePerChannel) != 0, c.perChannel);
        // In all these rows a streamed clip is also one that needs a sound per channel, so one
        // column serves both checks.
        EXPECT_EQ(clip->IsStreamed(), c.perChannel);
        DestroyOneObject(clip);
    }
}

TEST_F(AudioClipTest, AStreamedSurroundClipPlaysEachChannelOnItsOwnSound)
{
    const StreamedResource surround =
        WriteBank("surround.resource",
                  {AudioBankWriter::MakeVorbis(AudioBankWriter::Sine(4800, 6, 48000, 440, 0.5f), 6, 48000, 0.4f)});
    AudioClip* clip = NewClip(surround, 6, 0.1f);
    clip->m_LoadType = 1;
    clip->m_CompressionFormat = 2;
    clip->WakeAfterLoad(kAwakeFromLoader);
    SoundChannel first = clip->CreateChannel();
    // Taken between the two CreateChannel calls, because the second call gives the clip another
    // sound to hold.
    SoundHandle::Instance* firstSound = clip->GetSound().Get();
    SoundChannel second = clip->CreateChannel();
    ASSERT_TRUE(first && second);
    EXPECT_NE(clip->GetSound().Get(), firstSound);
    EXPECT_NE(first->m_Handle.Get(), second->m_Handle.Get());
    // Both sounds outlive the clip that made them without reaching back.
    DestroyOneObject(clip);
    EXPECT_EQ(first->m_Handle->m_Clip, nullptr);
    EXPECT_EQ(second->m_Handle->m_Clip, nullptr);
    first->Stop();
    second->Stop();
}

TEST_F(AudioClipTest, PreloadingAndLoadingOnDemand)
{
    const StreamedResource tone = ToneBank();
    AudioClip* skipped = NewClip(tone, 1, 0.01f);
    // Under this mode the clip is left unloaded although it is set to preload; the second call,
    // with the loader's mode, then loads the same clip.
    skipped->WakeAfterLoad(static_cast<AwakeFromLoadMode>(1 << 5));
    EXPECT_EQ(skipped->GetLoadState(), SoundHandle::LoadStateNone);
    skipped->WakeAfterLoad(kAwakeFromLoader);
    EXPECT_EQ(skipped->GetLoadState(), SoundHandle::LoadStateLoaded);
    EXPECT_FALSE(skipped->LoadAudioData()); // preloaded already

    SoundManager& sounds = *GetSoundManager();
    AudioClip* clip = NewClip(tone, 1, 0.01f);
    clip->m_PreloadAudioData = false;
    clip->WakeAfterLoad(kAwakeFromLoader);
    EXPECT_EQ(clip->GetLoadState(), SoundHandle::LoadStateNone);
    EXPECT_TRUE(clip->LoadAudioData());
    EXPECT_EQ(clip->GetLoadState(), SoundHandle::LoadStateLoaded);
    // Loading on demand puts the clip on the manager's list of modified clips. The preloaded clip
    // is loaded too but is not counted, so the total is 1; unloading brings it back to 0.
    EXPECT_EQ(CountModified(sounds), 1);
    // A second request finds the data already loaded and returns false, which here means that
    // nothing was started.
    EXPECT_FALSE(clip->LoadAudioData());
    EXPECT_NEAR(clip->GetLength(), 0.01f, 1e-6f);

    EXPECT_TRUE(clip->UnloadAudioData());
    EXPECT_EQ(clip->GetLoadState(), SoundHandle::LoadStateNone);
    EXPECT_EQ(CountModified(sounds), 0);
    EXPECT_FALSE(Logged("Dynamically unloading"));
    // A clip dropped from a source's play loads again.
    EXPECT_TRUE(clip->LoadAudioData());
    EXPECT_TRUE(clip->CreateChannel(false));

    // Clears earlier messages, so that the warning checked below can only come from the refused
    // unload.
    ClearLog();
    // A preloaded clip does not let go of its data on request: the call returns false, logs the
    // reason and leaves the clip loaded.
    EXPECT_FALSE(skipped->UnloadAudioData());
    EXPECT_TRUE(Logged("Currently only clips that are not pre-loaded can be unloaded via UnloadAudioData()."));
    EXPECT_EQ(skipped->GetLoadState(), SoundHandle::LoadStateLoaded);
}

TEST_F(AudioClipTest, DisabledAudioMakesNothing)
{
    m_Manager->m_DisableAudio = true;
    AudioClip* clip = NewClip(ToneBank(), 1, 0.01f);
    clip->m_PreloadAudioData = false;
    clip->WakeAfterLoad(kAwakeFromLoader);
    // With audio disabled, loading and unloading still report true, while no sound exists, the
    // state stays at none and no channel can be had.
    EXPECT_TRUE(clip->LoadAudioData());
    EXPECT_TRUE(clip->GetSound().IsNull());
    EXPECT_EQ(clip->GetLoadState(), SoundHandle::LoadStateNone);
    EXPECT_FALSE(clip->CreateChannel());
    EXPECT_TRUE(clip->UnloadAudioData());
}

TEST_F(AudioClipTest, AChannelCanStartAtADSPClock)
{
    AudioClip* clip = NewClip(ToneBank(), 1, 0.01f);
    // Not loaded yet: the channel makes the sound.
    clip->m_PreloadAudioData = true;
    // Different values in the two halves show that they are not swapped: the 64-bit clock
    // 21474836487 has to come back as 5 in the high word and 7 in the low one.
    const uint64_t start = (uint64_t(5) << 32) | 7u;
    SoundChannel channel = clip->CreateChannel(true, start);
    ASSERT_TRUE(channel);
    uint32_t hi = 0, lo = 0;
    ASSERT_EQ(channel->getDelay(AudioKit::DELAYTYPE_DSPCLOCK_START, &hi, &lo), AudioKit::OK);
    EXPECT_EQ(hi, 5u);
    EXPECT_EQ(lo, 7u);
    channel->Stop();
}

TEST_F(AudioClipTest, ResourcesOutsideTheDataOrTheirFileAreRefused)
{
    const StreamedResource good = ToneBank();
    std::filesystem::create_directory(m_Folder + "/inner");
    // With a real inner folder, "inner/../tone.resource" leads to an existing file. It is
    // therefore refused for its form and not because nothing is there.
    std::filesystem::copy_file(m_Folder + "/tone.resource", m_Folder + "/inner/tone.resource");
    // The largest 64-bit value. Adding offset and size in the two rows that use it wraps around:
    // (2^64 - 3) + 4 gives 1, which would look like a range inside the file. Both rows have to be
    // refused all the same.
    const uint64_t huge = std::numeric_limits<uint64_t>::max();
    struct Case
    {
        // A std::string and not a character pointer, since one source contains a zero byte: 13
        // characters, the zero and an 'x' make the 15 passed. Read as a C string it would look
        // like the plain valid name.
        std::string source;
        uint64_t offset;
        uint64_t size;
        const char* message;
    } cases[] = {
        {"inner/../tone.resource", good.m_Offset, good.m_Size, "leaves the data folder"},
        {"../tone.resource", good.m_Offset, good.m_Size, "leaves the data folder"},
        {m_Folder + "/tone.resource", good.m_Offset, good.m_Size, "leaves the data folder"},
        {"~/tone.resource", good.m_Offset, good.m_Size, "leaves the data folder"},
        {"inner\\tone.resource", good.m_Offset, good.m_Size, "leaves the data folder"},
        {"archive:/../tone.resource", good.m_Offset, good.m_Size, "leaves the data folder"},
        {std::string("tone.resource\0x", 15), good.m_Offset, good.m_Size, "leaves the data folder"},
        {"tone.resource", good.m_Offset + good.m_Size + 1, 1, "lies outside its file"},
        {"tone.resource", good.m_Offset, good.m_Size + 1, "lies outside its file"},
        {"tone.resource", huge - 2, 4, "lies outside its file"},
        {"tone.resource", 4, huge - 2, "lies outside its file"},
        {"tone.resource", good.m_Offset, 0, "lies outside its file"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.source + " @" + std::to_string(c.offset) + "+" + std::to_string(c.size));
        ClearLog();
        StreamedResource resource{c.source, c.offset, c.size};
        AudioClip* clip = NewClip(resource, 1, 0.01f);
        clip->WakeAfterLoad(kAwakeFromLoader);
        EXPECT_TRUE(clip->GetSound().IsNull());
        EXPECT_TRUE(Logged(c.message));
        // Asking for a channel can make a missing sound, as the DSP clock test shows, so the
        // refusal has to hold on this path as well.
        EXPECT_FALSE(clip->CreateChannel());
        DestroyOneObject(clip);
    }
    // The counterpart to the refusals: the same offset and size load from a plain name and from a
    // subfolder, so the rows above fail for the one thing they change.
    for (const char* source : {"tone.resource", "inner/tone.resource"})
    {
        StreamedResource resource{source, good.m_Offset, good.m_Size};
        AudioClip* clip = NewClip(resource, 1, 0.01f);
        clip->WakeAfterLoad(kAwakeFromLoader);
        EXPECT_EQ(clip->GetLoadState(), SoundHandle::LoadStateLoaded) << source;
        DestroyOneObject(clip);
    }
}

TEST_F(AudioClipTest, DownloadTypesThatAreRefused)
{
    LoopbackDownloads downloads;
    struct Case
    {
        const char* path;
        bool stream;
        // Type 0 leaves the type to the URL, where the upper-case ".XM" still counts as a tracker
        // file. Type 10 gets "/song.bin" refused as a tracker although its extension does not say
        // so.
        int type;
        const char* message; // %s: the URL
    } cases[] = {
        {"/clip", false, 0, "Unable to determine the audio type from the URL (%s) . Please specify the type."},
        {"/song.XM", true, 0, "Tracker files (XM/IT/MOD/S3M) cannot be streamed in realtime"},
        {"/song.bin", true, 10, "Tracker files (XM/IT/MOD/S3M) cannot be streamed in realtime"},
        {"/music.OGG", false, 0, "Streaming of 'ogg' on this platform is not supported"},
    };
    for (const Case& c : cases)
    {
        ClearLog();
        downloads.server.Route(c.path, LoopbackRoute::Body("x"));
        AudioClip* clip = NewClip(StreamedResource(), 0, 0.0f);
        WWW* download = downloads.Start(c.path);
        EXPECT_FALSE(clip->InitStream(download, false, c.stream, false, c.type)) << c.path;
        EXPECT_EQ(download->GetReferenceCount(), 1); // a refused download is not kept
        download->Release();
        std::string message = c.message;
        const size_t url = message.find("%s");
        // Only one of the messages names the URL. The server's address is known only at run time,
        // so it is filled in here.
        if (url != std::string::npos)
            message.replace(url, 2, downloads.server.Url(c.path));
        EXPECT_TRUE(Logged(message.c_str())) << c.path;
        EXPECT_FALSE(clip->GetLegacyData()->fromDownload);
        DestroyOneObject(clip);
    }
}

TEST_F(AudioClipTest, ADownloadedClipWaitsForTheWholeDownload)
{
    // 4800 frames at 48000 Hz give the 0.1 seconds checked at the end.
    const std::vector<uint8_t> ogg =
        AudioBankWriter::EncodeVorbis(AudioBankWriter::Sine(4800, 1, 48000, 440, 0.5f), 1, 48000, 0.4f);
    const std::string bytes(ogg.begin(), ogg.end());
    const size_t half = bytes.size() / 2;
    LoopbackDownloads downloads;
    // The URL ends in ".MP3" while the body is Ogg Vorbis. The stored type comes from the URL, yet
    // the clip still becomes playable with the right length, so a misleading extension does not
    // spoil the load.
    downloads.Gated("/Clip.MP3", {bytes.substr(0, half), bytes.substr(half)});
    WWW* download = downloads.Start("/Clip.MP3");
    // Exactly the first half has to be in before the clip is set up, so that the checks below see
    // a download that is truly unfinished.
    ASSERT_TRUE(downloads.Receive(download, half));
    ASSERT_FALSE(download->IsDownloadDone());
    AudioClip* clip = NewClip(StreamedResource(), 0, 0.0f);
    ASSERT_TRUE(clip->InitStream(download, false, false, false, 0));
    EXPECT_TRUE(download->FeedsAudioClip());
    download->Release(); // the clip holds its own reference
    EXPECT_EQ(clip->GetLegacyData()->audioType, 13);
    // Half of the data is not enough to make a sound, so the clip has none and its script state is
    // still 0.
    EXPECT_TRUE(clip->GetSound().IsNull());
    EXPECT_EQ(clip->GetScriptLoadState(), 0);

    // Lets the server send the second half. Downloads then have to be pumped until the clip
    // reports ready, because the rest does not arrive at once.
    downloads.server.Release();
    ASSERT_TRUE(downloads.PumpUntil([&] { return clip->IsReadyToPlay(); }));
    EXPECT_EQ(clip->GetScriptLoadState(), 2);
    EXPECT_NEAR(clip->GetLength(), 0.1f, 0.0011f);
    EXPECT_TRUE(clip->CreateChannel());
}

TEST_F(AudioClipTest, SoundsFromDownloadsAndQueuesReportKitErrors)
{
    LoopbackDownloads downloads;
    // Nothing of the body has come yet.
    downloads.Gated("/empty", {"", "late"});
    WWW* empty = downloads.Start("/empty");
    EXPECT_EQ(m_Manager->CreateSoundFromDownload(empty, 13, 0, 0, 0, false, false), nullptr);
    empty->Release();
    // The error is kept by the manager, so it can still be read after the download has been
    // released.
    EXPECT_EQ(m_Manager->GetLastError(), AudioKit::ERR_NOTREADY);
    EXPECT_EQ(m_Manager->GetLastErrorString(), AudioKit::ErrorString(AudioKit::ERR_NOTREADY));

    downloads.server.Route("/garbage", LoopbackRoute::Body(std::string(64, 'Z')));
    WWW* garbage = downloads.Start("/garbage");
    // The body has to arrive in full first; otherwise the kit could answer that it is not ready,
    // as above, instead of rejecting the format.
    ASSERT_TRUE(downloads.Finish(garbage));
    EXPECT_EQ(m_Manager->CreateSoundFromDownload(garbage, 13, 0, 0, 0, false, false), nullptr);
    garbage->Release();
    EXPECT_EQ(m_Manager->GetLastError(), AudioKit::ERR_FORMAT);

    // Closing the system comes last, because the checks above need it running. Without it no
    // queued sound can be made, and the result is null.
    m_Manager->CloseSystem();
    AudioClip* clip = NewClip(StreamedResource(), 0, 0.0f);
    EXPECT_EQ(m_Manager->CreateQueuedSound(clip), nullptr);
}

TEST_F(AudioClipTest, AQueuedStreamReadsWholeRequestsFromItsQueue)
{
    AudioClip* clip = NewClip(StreamedResource(), 0, 3.0f);
    // No download is passed: this clip gets its samples from QueueData. Its length of 3 seconds is
    // dropped to 0, and it is ready to play even before anything has been queued.
    ASSERT_TRUE(clip->InitStream(nullptr, true, true, false, 0));
    EXPECT_TRUE(clip->IsQueuedStream());
    EXPECT_EQ(clip->GetLength(), 0.0f);
    ASSERT_FALSE(clip->GetSound().IsNull());
    EXPECT_TRUE(clip->IsReadyToPlay());

    AudioKit::Sound* sound = clip->GetSound()->m_Sound;
    // Samples are divided by 32768 on reading, so these come out as 0.5, -0.5 and 0.25, values a
    // float holds exactly and that can be compared without a tolerance.
    const int16_t queued[] = {16384, -16384, 8192};
    clip->QueueData(queued, sizeof(queued));
    float out[2] = {};
    EXPECT_EQ(AudioClip::QueuedPCMRead(sound, out, 2), AudioKit::OK);
    EXPECT_EQ(out[0], 0.5f);
    EXPECT_EQ(out[1], -0.5f);
    // One sample left: a request for two takes nothing.
    EXPECT_EQ(AudioClip::QueuedPCMRead(sound, out, 2), AudioKit::ERR_NOTREADY);
    // The refused request must leave the queue as it was: the one remaining sample, two bytes, is
    // still there and is delivered to the next request for one.
    EXPECT_EQ(clip->GetLegacyData()->queuedData.size(), sizeof(int16_t));
    EXPECT_EQ(AudioClip::QueuedPCMRead(sound, out, 1), AudioKit::OK);
    EXPECT_EQ(out[0], 0.25f);

    // A sound that outlives its clip no longer names it.
    SoundHandle kept = clip->GetSound();
    // The handle copied above keeps the sound alive, so the raw `sound` pointer can still be used
    // once the clip is gone. The read then returns an error instead of reaching for the destroyed
    // clip.
    DestroyOneObject(clip);
    EXPECT_EQ(AudioClip::QueuedPCMRead(sound, out, 1), static_cast<AudioKit::Result>(23));
}

TEST_F(AudioClipTest, StoredFormKeepsEveryFieldAndResourcesPastFourGiB)
{
    // Both numbers need more than 32 bits. Cut to 32, the offset of 5 GiB + 3 would become 1 GiB +
    // 3 and the size of 6 GiB + 1 would become 2 GiB + 1, so a narrowed field cannot pass
    // unnoticed.
    AudioClip* stored =
        NewClip(StreamedResource{"big.resource", (uint64_t(5) << 30) + 3, (uint64_t(6) << 30) + 1}, 6, 12.5f);
    stored->m_LoadType = 2;
    stored->m_BitsPerSample = 24;
    stored->m_IsTrackerFormat = true;
    stored->m_SubsoundIndex = 3;
    stored->m_PreloadAudioData = false;
    stored->m_LoadInBackground = true;
    stored->m_Legacy3D = true;
    stored->m_CompressionFormat = 7;
    TypeTree tree;
    // Describes the stored layout; the converting read below matches the fields against it.
    GenerateTypeTree(*stored, tree, 0);
    dynamic_array<uint8_t> bytes;
    {
        MemoryCacheWriter sink(bytes);
        StreamWriteTransfer write(0);
        write.GetCachedWriter().InitWrite(sink);
        stored->VirtualTransfer(write);
        // Finishes the cached writer before anything reads `bytes`, as data still in its cache
        // would otherwise be missing. The enclosing block also ends the writer's and the sink's
        // lifetime first.
        write.GetCachedWriter().CompleteWriting();
    }
    // Both readers get the same bytes. One takes the fields in the order they were written, the
    // other is guided by the type tree, and the results must agree.
    for (bool converting : {false, true})
    {
        SCOPED_TRACE(converting ? "converting read" : "stream read");
        // A new clip for each reader, so that values from the first pass cannot hide a field the
        // second one fails to read.
        AudioClip* read = NewClip(StreamedResource(), 0, 0.0f);
        MemoryCacheReader source(bytes);
        if (converting)
        {
            TypeCheckedReadTransfer transfer(0);
            transfer.SetupRead(tree.Root(), 0, bytes.size(), 0, kMemDefault);
            transfer.GetCachedReader().InitRead(source, 0, bytes.size());
            read->VirtualTransfer(transfer);
            transfer.GetCachedReader().EndRead();
        }
        else
        {
            StreamReadTransfer transfer(0, kMemDefault);
            transfer.GetCachedReader().InitRead(source, 0, bytes.size());
            read->VirtualTransfer(transfer);
            transfer.GetCachedReader().EndRead();
        }
        EXPECT_EQ(read->m_Resource, stored->m_Resource);
        EXPECT_EQ(read->m_LoadType, 2);
        EXPECT_EQ(read->m_Channels, 6);
        EXPECT_EQ(read->m_Frequency, 48000);
        EXPECT_EQ(read->m_BitsPerSample, 24);
        EXPECT_EQ(read->m_Length, 12.5f);
        EXPECT_TRUE(read->m_IsTrackerFormat);
        EXPECT_EQ(read->m_SubsoundIndex, 3);
        EXPECT_FALSE(read->m_PreloadAudioData);
        EXPECT_TRUE(read->m_LoadInBackground);
        EXPECT_TRUE(read->m_Legacy3D);
        EXPECT_EQ(read->m_CompressionFormat, 7);
        DestroyOneObject(read);
    }
}

TEST_F(AudioClipTest, ScriptLoadStatesFollowTheSoundThroughABackgroundLoad)
{
    // The kit opens, then the sound manager looks.
    auto Frame = [&]
    {
        // One call of this lambda moves the load one stage further: the first from container to
        // sub-sound, the second to loaded. The states are checked between calls, so their number
        // matters.
        m_Manager->GetFMODSystem()->update();
        GetSoundManager()->Update();
    };
    const StreamedResource tone = ToneBank();
    AudioClip* clip = NewClip(tone, 1, 0.01f);
    clip->m_LoadInBackground = true;
    clip->WakeAfterLoad(kAwakeFromLoader);
    // Opening the container, then the sub-sound: both loading.
    EXPECT_EQ(clip->GetLoadState(), SoundHandle::LoadStateOpeningContainer);
    // Scripts see a coarser state than the sound has: both opening stages read as 1, and 2 follows
    // once the sound is loaded.
    EXPECT_EQ(clip->GetScriptLoadState(), 1);
    Frame();
    EXPECT_EQ(clip->GetLoadState(), SoundHandle::LoadStateOpeningSubSound);
    EXPECT_EQ(clip->GetScriptLoadState(), 1);
    Frame();
    EXPECT_EQ(clip->GetScriptLoadState(), 2);
}
