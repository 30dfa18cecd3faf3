/*
 * Serves a Vorbis file from a loopback HTTP server in two pieces and follows one clip from its
 * creation on an unfinished download to a playable channel. The download feeds the clip as the
 * network is pumped, and the server's gate decides when the rest of the file may arrive, so the
 * "not ready" state can be checked without a race. A second download covers the refusal path,
 * where no clip may come back and no reference may be left behind. The module initializers must
 * run before the audio interface is fetched, and the clip is destroyed before the object model and
 * the module are torn down.
 */
#include "Platform/Net/UrlConnection.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/AudioModule.h"
#include "Runtime/FilesThreadsJobs/Utilities/Log.h"
#include "Runtime/Meshes/Web/WWW.h"
#include "Runtime/ObjectModel/Objects/Modules/ModuleInterfaces.h"
#include "Runtime/ObjectModel/Objects/Modules/ModuleRegistry.h"
#include "Tests/Common/EngineTestSupport.h"
#include "Tests/Common/LoopbackHttpServer.h"
#include "Tests/Common/ObjectModelHarness.h"
#include "Tests/Runtime/Audio/AudioTestLog.h"
#include "Tools/AudioBankWriter/AudioBankWriter.h"

#include <gtest/gtest.h>

using namespace audiotest;

TEST(AudioDownload, AServedOggPlaysThroughAClipMadeFromTheDownload)
{
    // The module registry, the object model, the log handler and the network mode are
    // process-wide, so the set-up is confined to a child process.
    RunInChildProcess(
        []
        {
            SetNetworkMode(NetworkMode::kLoopback);
            ClearLog();
            SetLogEntryHandler(CaptureLog, false);
            RegisterAudioModule();
            GetModuleRegistry()->initializers.Invoke();
            AudioManager::SetDefaultOutputType(AudioKit::OUTPUT_MANUAL);
            BringUpObjectModel({ClassOf<AudioManager>(), ClassOf<AudioClip>()});
            SetGameManager(kAudioManager, CreateGameManager(kClassIDAudioManager));
            IAudio* audio = GetAudioInterface();
            ASSERT_NE(audio, nullptr);

            // 4800 mono frames at 48000 per second make 0.1 s, the length checked further down.
            const std::vector<uint8_t> ogg =
                AudioBankWriter::EncodeVorbis(AudioBankWriter::Sine(4800, 1, 48000, 440, 0.5f), 1, 48000, 0.4f);
            LoopbackHttpServer server;
            LoopbackRoute route;
            // Two pieces: the clip must wait for the whole file.
            route.pieces = {std::string(ogg.begin(), ogg.begin() + 100), std::string(ogg.begin() + 100, ogg.end())};
            // Holds the second piece back until server.Release(), so the download stops at 100
            // bytes for as long as the test needs.
            route.gatePieces = true;
            server.Route("/theme", route);

            WWW* download = WWW::Create(server.Url("/theme").c_str(), nullptr, -1, {});
            // The clip type comes from the caller: the path has no extension.
            AudioClip* clip = audio->CreateClipFromStream(download, false, false, 13);
            ASSERT_NE(clip, nullptr);
            download->Release(); // the clip keeps its own reference
            // The guard bounds the wait: a stalled transfer ends the loop and fails a later check
            // instead of hanging the test.
            for (PumpDeadline guard; (download->GetSize() < 100) && guard.Pending();)
                NetPump(5);
            EXPECT_FALSE(clip->IsReadyToPlay());
            server.Release();
            for (PumpDeadline guard; (!download->IsDone()) && guard.Pending();)
                NetPump(5);
            ASSERT_TRUE(download->IsDone());
            EXPECT_EQ(download->GetError(), nullptr);
            EXPECT_TRUE(clip->IsReadyToPlay());
            EXPECT_NEAR(clip->GetLength(), 0.1f, 0.0011f);
            EXPECT_TRUE(clip->CreateChannel());

            // A clip the download cannot feed is not made.
            WWW* ogg2 = WWW::Create(server.Url("/music.ogg").c_str(), nullptr, -1, {});
            // A count of 1 after the refusal shows that the failed creation kept no reference, so
            // the Release below is the last one.
            EXPECT_EQ(audio->CreateClipFromStream(ogg2, false, false, 0), nullptr);
            EXPECT_TRUE(Logged("Streaming of 'ogg' on this platform is not supported"));
            EXPECT_EQ(ogg2->GetReferenceCount(), 1);
            ogg2->Release();

            DestroyOneObject(clip);
            TearDownObjectModel();
            GetModuleRegistry()->cleanups.Invoke();
            SetLogEntryHandler(nullptr, false);
        });
}
