/*
 * Drives the realtime GI manager from files on disk to published textures and probe coefficients,
 * and compares the results with what the GIKit helpers compute for the same system. Most tests
 * describe systems and atlases in the scene mapping, call Load to register them and publish their
 * textures, then call Frame to let the kit solve and the changes upload. Results are read back
 * through the manager, the lightmap settings and the atlas records, whose user counts decide when
 * textures may go. Two tests, for the thread count and the scene folder, check plain functions and
 * need no fixture.
 */
#include "Runtime/GI/AtlasedSystem.h"
#include "Runtime/ObjectModel/Objects/Scenes/SceneRegistry.h"
#include "Runtime/Textures/BuiltinTextures.h"
#include "Tests/Runtime/GI/GIRuntimeTestSupport.h"

#include <filesystem>
#include <vector>

namespace
{
// Gives the hash as the console messages print it. The 0x prefix is not part of it, so a message
// that has one adds it in the expected text.
std::string Digits(const Hash128& hash)
{
    return Hash128ToString(hash);
}
} // namespace

// Until the first load there is no update manager, so a frame and the queue calls have to cope
// with its absence.
TEST_F(GIRuntimeTest, BeforeTheFirstLoadAFrameDoesNothing)
{
    Frame();
    EXPECT_EQ(m_Manager->GetUpdateManager(), nullptr);
    EXPECT_EQ(m_Manager->GetUpdateCount(), 0u);
    EXPECT_EQ(m_Manager->QueueObjectAlbedoUpdate(12345), 0) << "no renderer of the mapping";
    // Queueing everything goes over the registered systems. There are none yet, so the request
    // list stays empty.
    m_Manager->QueueAllAlbedoUpdates();
    EXPECT_TRUE(m_Manager->GetAlbedoRequests().empty());
}

// Two systems of one 16 x 16 atlas: A 8 x 8 at (0, 0), B 8 x 4 at (8, 8).
TEST_F(GIRuntimeTest, TwoSystemsOfOneAtlasWriteDisjointBlocksOfOneTextureUploadedOncePerFrame)
{
    // After the system's number come the atlas index, the block's offset and then its size. The
    // two blocks must not overlap, because both systems write into the same texture.
    AddSystem(1, 0, 0, 0, 8, 8);
    AddSystem(2, 0, 8, 8, 8, 4);
    AddAtlas(1, 16, 0);
    ConsoleCapture console;
    Load();
    EXPECT_EQ(console.CountOf("Failed"), 0u) << console.Text();
    ASSERT_NE(m_Manager->GetUpdateManager(), nullptr);
    EXPECT_EQ(m_Manager->GetRegisteredSystems().size(), 2u);
    EXPECT_EQ(m_Manager->GetAtlasRecordCount(), 1u);
    GIAtlasRecord* record = Record(1);
    ASSERT_NE(record, nullptr);
    // Each system holds two outputs, so 2 * 2 = 4. Slot 2 adds no user: its texels come from the
    // loaded data and are not solved by the kit.
    EXPECT_EQ(record->users.load(), 4) << "outputs 0 and 1 of both systems";

    Texture2D* irradiance = AtlasTexture(1, 0);
    Texture2D* directional = AtlasTexture(1, 1);
    Texture2D* directionality = AtlasTexture(1, 2);
    ASSERT_NE(irradiance, nullptr);
    ASSERT_NE(directional, nullptr);
    ASSERT_NE(directionality, nullptr);
    EXPECT_EQ(AtlasTexture(2, 0), irradiance) << "one texture for the atlas";
    EXPECT_STREQ(irradiance->GetName(), "Orvex GI SystemTex RGBM");
    EXPECT_STREQ(directionality->GetName(), "Orvex GI SystemTex Directionality");
    EXPECT_EQ(irradiance->GetHideFlags(), 61);
    EXPECT_EQ(irradiance->GetDataWidth(), 16);
    EXPECT_EQ(irradiance->GetUsageMode(), 2);
    EXPECT_EQ(directionality->GetUsageMode(), 0);

    // The load published the atlas as the realtime lightmaps.
    ASSERT_EQ(m_Settings->realtimeLightmapTextureIDs.size(), 3u);
    EXPECT_EQ(m_Settings->GetRealtimeLightmapTextureIDs(0).lightmap, irradiance->GetTextureID());
    // The names cross here. The field directionality takes slot 1, and the field normal takes slot
    // 2, whose texture is the one named Directionality.
    EXPECT_EQ(m_Settings->GetRealtimeLightmapTextureIDs(0).directionality, directional->GetTextureID());
    EXPECT_EQ(m_Settings->GetRealtimeLightmapTextureIDs(0).normal, directionality->GetTextureID());

    // Making the texture may already count as an upload, so the later checks compare with this
    // baseline and not with zero.
    const int created = Uploads(irradiance);
    const std::uint32_t outputBefore = m_Manager->GetOutputGeneration();
    Frame();
    EXPECT_EQ(Uploads(irradiance), created + 1) << "both systems changed: one upload";
    EXPECT_EQ(Uploads(directional), created + 1);
    EXPECT_EQ(m_Manager->GetOutputGeneration(), outputBefore + 1);

    // Every texel of a block is the kit's output for its system; the rest
    // of the atlas stays empty.
    const GIKit::BaseSystem* a = KitSystem(1);
    const GIKit::BaseSystem* b = KitSystem(2);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    int mismatches = 0;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
        {
            // Zero stands for a texel outside both blocks. Inside a block the atlas position is
            // turned into one local to the block: (10, 9) lies in the second block and becomes (2,
            // 1).
            std::uint32_t expected = 0;
            if (x < 8 && y < 8)
                expected = GIKit::ExpectedOutputTexel(a->m_Output, 0, x, y);
            else if (x >= 8 && y >= 8 && y < 12)
                expected = GIKit::ExpectedOutputTexel(b->m_Output, 0, x - 8, y - 8);
            mismatches += Texel(irradiance, x, y) != expected;
            // Slot 1 is compared where slot 0 expects a value, which confines it to the two
            // blocks. There the column alone tells the systems apart, and the remainder by 8 gives
            // the local position for both, as the offsets are 0 or 8.
            if (expected != 0)
                mismatches += Texel(directional, x, y) !=
                              GIKit::ExpectedOutputTexel(x < 8 ? a->m_Output : b->m_Output, 1, x % 8, y % 8);
        }
    EXPECT_EQ(mismatches, 0);
    // Slot 2 holds the "rnt" texels (Pattern seed 9: byte i = 9 + 7 i) at B's block.
    const std::uint8_t* normals = directionality->GetSharedTextureData()->GetData();
    // The second block's first texel starts at byte (8 * 16 + 8) * 4 = 544 and takes bytes 0 and 1
    // of the pattern: 9 and 9 + 7 = 16.
    EXPECT_EQ(normals[(8 * 16 + 8) * 4], 9);
    EXPECT_EQ(normals[(8 * 16 + 8) * 4 + 1], 16);

    // Nothing changed: no upload, no new output generation.
    Frame();
    EXPECT_EQ(Uploads(irradiance), created + 1);
    EXPECT_EQ(m_Manager->GetOutputGeneration(), outputBefore + 1);
}

// The generations count changes and not frames. A busy frame consumes nothing, the next free one
// drains the queue and raises both counters, an idle one leaves them alone, and newly queued
// albedo raises them again.
TEST_F(GIRuntimeTest, ABusyFrameLeavesTheQueuesForTheNextFrameThatProceeds)
{
    AddSystem(1, 0, 0, 0, 4, 4);
    AddAtlas(1, 4, 0);
    Load();
    ASSERT_EQ(m_Manager->GetAlbedoRequests().size(), 1u) << "a registered system asks for its albedo";

    // While the kit reports busy, the request must stay in the queue. Dropping it here would leave
    // the system without its albedo, since the next frame would find nothing to render.
    GIKit::ForceBusyStatus(true);
    Frame();
    EXPECT_EQ(m_Manager->GetAlbedoRequests().size(), 1u);
    EXPECT_EQ(m_Manager->GetAlbedoGeneration(), 0u);
    EXPECT_EQ(m_Manager->GetUpdateCount(), 0u);
    EXPECT_EQ(m_Manager->GetOutputGeneration(), 0u);

    GIKit::ForceBusyStatus(false);
    Frame();
    EXPECT_TRUE(m_Manager->GetAlbedoRequests().empty());
    EXPECT_EQ(m_Manager->GetAlbedoGeneration(), 1u);
    EXPECT_EQ(m_Manager->GetUpdateCount(), 1u);
    EXPECT_EQ(m_Manager->GetOutputGeneration(), 1u);

    Frame();
    EXPECT_EQ(m_Manager->GetAlbedoGeneration(), 1u) << "no uploads this frame";
    EXPECT_EQ(m_Manager->GetOutputGeneration(), 1u) << "no texture re-uploaded";

    m_Manager->QueueAllAlbedoUpdates();
    Frame();
    EXPECT_EQ(m_Manager->GetAlbedoGeneration(), 2u);
    EXPECT_EQ(m_Manager->GetOutputGeneration(), 2u) << "new albedo, new output";
}

// The usage is a percentage of the processors, and the result is held between 1 and their number.
// 50 of 4 gives 2, 25 of 2 gives half a thread and so 1, and 250 of 4 stops at 4. With 0
// processors the lower bound wins and the result is still 1.
TEST(GIWorkerThreadCount, UsageOfTheProcessorsWithinOneToAll)
{
    const struct
    {
        float usage;
        int processors, threads;
    } cases[] = {{25, 2, 1}, {100, 4, 4}, {0, 4, 1}, {250, 4, 4}, {50, 4, 2}, {-30, 4, 1}, {100, 0, 1}};
    for (const auto& c : cases)
        EXPECT_EQ(GIWorkerThreadCountFor(c.usage, c.processors), c.threads) << c.usage << " of " << c.processors;
}

TEST_F(GIRuntimeTest, ACPUUsageChangeRecreatesTheUpdateManagerWithoutReadingFiles)
{
    AddSystem(1, 0, 0, 0, 4, 4);
    AddAtlas(1, 4, 0);
    Load();
    EXPECT_EQ(m_Manager->GetWorkerThreadCount(), 1) << "25 of 4 processors";
    m_Settings->m_RuntimeCPUUsage = -40;
    EXPECT_EQ(m_Manager->ComputeWorkerThreadCount(4), 1) << "a negative usage from data counts as none";

    // The files go: the data already loaded is all the new manager gets.
    std::error_code ignored;
    ASSERT_GT(std::filesystem::remove_all(Dir(), ignored), 0u);
    // 100 percent of 4 processors asks for 4 threads instead of 1. No Load follows, so it is the
    // frame itself that has to notice the change and build the new manager.
    m_Settings->m_RuntimeCPUUsage = 100;
    ConsoleCapture console;
    Frame();
    EXPECT_EQ(m_Manager->GetWorkerThreadCount(), 4);
    EXPECT_EQ(console.CountOf("Setting up 4 worker threads for GI.\n"), 1u);
    // The folder is gone by now, so an attempt to read the system again would show up as a failure
    // message.
    EXPECT_EQ(console.CountOf("Failed"), 0u) << console.Text();
    ASSERT_NE(KitSystem(1), nullptr) << "the loaded system is registered again";
    EXPECT_EQ(KitSystemCount(), 1);
    // One system holds two outputs. Had the old system kept its share when the new one was
    // registered, the count would be 4.
    EXPECT_EQ(Record(1)->users.load(), 2) << "the old system let go of its outputs";
}

TEST_F(GIRuntimeTest, UnloadingAScenesSystemsDropsTheirDataAndAtlas)
{
    AddSystem(1, 0, 0, 0, 4, 4);
    AddAtlas(1, 4, 0);
    // The systems added so far go under handle 100 and the second mapping is appended under 101.
    // The unload below relies on these handles to tell whose systems to drop.
    Mapping().ResetSceneRanges(100);
    EnlightenSceneMapping second;
    {
        // AddSystem and AddAtlas fill the fixture's own mapping, so the second scene's entries are
        // built by hand and its files written separately.
        EnlightenSystemInformation system;
        system.inputSystemHash = Input(2);
        system.radiositySystemHash = Radiosity(2);
        second.m_Systems.push_back(system);
        EnlightenSystemAtlasInformation atlas;
        atlas.atlasSize = 4;
        atlas.atlasHash = AtlasKey(2);
        second.m_SystemAtlases.push_back(atlas);
        ASSERT_TRUE(GIFileWriter::WriteSystemFiles(Dir(), Radiosity(2), 4, 4));
    }
    Mapping().AppendMapping(101, second);
    Load();
    Frame();
    ASSERT_EQ(m_Manager->GetRegisteredSystems().size(), 2u);
    ASSERT_NE(Record(2), nullptr);
    Texture2D* dropped = AtlasTexture(2, 0);
    ASSERT_NE(dropped, nullptr);
    // The id is kept because the pointer must not be used once the texture is destroyed. Looking
    // the id up later shows whether the object still exists.
    const int droppedID = dropped->GetInstanceID();

    ConsoleCapture console;
    GIOnSceneUnloaded(101);
    EXPECT_EQ(console.CountOf("Failed"), 0u) << "nothing is read from the empty folder";
    EXPECT_EQ(m_Manager->GetDataStore().GetSystemRecordCount(), 1u);
    EXPECT_EQ(m_Manager->GetRegisteredSystems().size(), 1u);
    EXPECT_EQ(KitSystem(2), nullptr);
    EXPECT_NE(KitSystem(1), nullptr);
    // Each atlas takes three places in the list, one for each texture slot.
    EXPECT_EQ(m_Settings->realtimeLightmapTextureIDs.size(), 3u) << "one atlas left";

    // Unloading lets go of the system's outputs, and this frame then releases the record that has
    // no users left and destroys its texture.
    Frame();
    EXPECT_EQ(Record(2), nullptr) << "a record without users is released";
    EXPECT_EQ(static_cast<Texture2D*>(PPtr<Texture2D>::FromInstanceID(droppedID)), nullptr);
    EXPECT_NE(Record(1), nullptr);
}

// The mapping lists the same system twice, as two scenes sharing it would. One data record, one
// registration and one kit system must come of it, otherwise two systems would write the same
// block.
TEST_F(GIRuntimeTest, TwoScenesListingOneHashLoadAndRegisterItOnce)
{
    AddSystem(1, 0, 0, 0, 4, 4);
    AddAtlas(1, 4, 0);
    EnlightenSystemInformation again = Mapping().m_Systems[0];
    Mapping().m_Systems.push_back(again);
    ConsoleCapture console;
    Load();
    EXPECT_EQ(console.CountOf("Failed"), 0u);
    EXPECT_EQ(m_Manager->GetDataStore().GetSystemRecordCount(), 1u);
    EXPECT_EQ(m_Manager->GetRegisteredSystems().size(), 1u);
    EXPECT_EQ(KitSystemCount(), 1);
}

TEST_F(GIRuntimeTest, MissingDataIsReportedOnceAndItsAtlasPublishedAsMissing)
{
    // The last argument keeps the system's files from being written, so the mapping names data
    // that does not exist.
    AddSystem(1, 0, 0, 0, 4, 4, false);
    AddAtlas(1, 4, 0);
    ConsoleCapture console;
    Load();
    EXPECT_EQ(console.CountOf("Failed loading system data for hash: 0x" + Digits(Radiosity(1))), 1u) << console.Text();
    // A missing system is named by both its hashes, the input system first and the radiosity
    // system in brackets.
    EXPECT_EQ(console.CountOf("GI output for inputsystem: " + Digits(Input(1)) + " (" + Digits(Radiosity(1)) +
                              ") is missing."),
              1u);
    ASSERT_NE(m_Manager->GetUpdateManager(), nullptr) << "made also without data";
    EXPECT_EQ(m_Manager->GetRegisteredSystems().size(), 0u);
    ASSERT_EQ(m_Settings->realtimeLightmapTextureIDs.size(), 3u);
    // The missing atlas keeps its three places, and the first holds a default texture's id, so the
    // list has the same length as with real data.
    EXPECT_EQ(m_Settings->realtimeLightmapTextureIDs[0], GetDefaultTextureID(2));

    // A scene without atlases publishes an empty list.
    Mapping().Clear();
    m_Manager->LoadGI("");
    EXPECT_TRUE(m_Settings->realtimeLightmapTextureIDs.empty());
}

TEST_F(GIRuntimeTest, ABlockOrDirectionalityImagePastTheAtlasGetsNoOutput)
{
    // System 1: an 8 x 8 block at (4, 0) of an 8-texel atlas. System 2: a
    // 4 x 4 block at (4, 4) that fits, with an 8 x 8 directionality image.
    AddSystem(1, 0, 4, 0, 8, 8);
    // The first system ends at column 4 + 8 = 12, past the atlas edge at 8. This one ends at 4 + 4
    // = 8 and just fits, so it can be faulted for its directionality image alone.
    AddSystem(2, 1, 4, 4, 4, 4);
    // Replaces the directionality file with an image of 8 * 8 * 4 = 256 bytes. It has to come
    // after AddSystem, which writes the system's regular files.
    ASSERT_TRUE(GIFileWriter::WriteGIFile(Dir(), Radiosity(2), "rnt",
                                          GIFileWriter::WriteNormalTexture(8, 8, std::vector<std::uint8_t>(256, 7))));
    AddAtlas(1, 8, 0);
    AddAtlas(2, 8, 1);
    ConsoleCapture console;
    Load();
    EXPECT_EQ(console.CountOf(Digits(Input(1)) + " (" + Digits(Radiosity(1)) + "): its output block does not fit"), 2u)
        << console.Text();
    EXPECT_EQ(console.CountOf(Digits(Input(2)) + " (" + Digits(Radiosity(2)) + "): its directionality image"), 1u);
    EXPECT_EQ(Record(1), nullptr) << "no texture for the refused system";
    ASSERT_NE(Record(2), nullptr);
    // Without a directionality image that fits, slots 1 and 2 both go unused. Output 0 does not
    // depend on it and keeps its texture.
    EXPECT_EQ(Record(2)->users.load(), 1) << "output 0 only";
    EXPECT_NE(AtlasTexture(2, 0), nullptr);
    EXPECT_EQ(AtlasTexture(2, 1), nullptr);
    EXPECT_EQ(AtlasTexture(2, 2), nullptr);
    Frame();
    // Refusing the output does not refuse the system. It stays registered with the kit and just
    // has no texture to write to.
    EXPECT_NE(KitSystem(1), nullptr) << "the system still solves";
}

TEST_F(GIRuntimeTest, AtlasedSystemsMarkTheirTexturesAndLetGoOfTheirRecord)
{
    {
        // Never acquired: destroying it touches no record.
        AtlasedSystem lonely;
        // Without an atlas record there is no memory to point to, so the address is null and the
        // pitch 0. Leaving this scope also runs the destructor in that state.
        EXPECT_EQ(lonely.GetOutputAddress(0), nullptr);
        EXPECT_EQ(lonely.GetOutputPitch(1), 0);
    }
    AddSystem(1, 0, 0, 0, 4, 4);
    AddAtlas(1, 8, 0);
    Load();
    Frame();
    // The cast is valid because the systems the manager registers with the kit are AtlasedSystem
    // objects.
    auto* system = static_cast<AtlasedSystem*>(KitSystem(1));
    ASSERT_NE(system, nullptr);
    GIAtlasRecord* record = Record(1);
    EXPECT_EQ(system->GetAtlasRecord(), record);
    // The pitch is that of the atlas and not of the block: 8 texels * 4 bytes = 32, where the
    // 4-texel block alone would give 16.
    EXPECT_EQ(system->GetOutputPitch(0), 32);
    EXPECT_EQ(system->GetOutputAddress(2), nullptr);

    // Pairs an output type with the texture slot it marks. Types 0 and 3 share slot 0, so the type
    // cannot be used as the slot index.
    const struct
    {
        int type, slot;
    } cases[] = {{1, 1}, {0, 0}, {3, 0}};
    for (const auto& c : cases)
    {
        // The flags are cleared for each case so that a mark left by the previous one cannot pass
        // for this one.
        for (auto& flag : record->dirty)
            flag.store(0);
        system->SetOutputUpdated(c.type, true);
        system->MarkUpdatedOutputs();
        for (int slot = 0; slot < 3; ++slot)
            EXPECT_EQ(record->dirty[slot].load(), slot == c.slot ? 1 : 0) << "output " << c.type;
        system->MarkUpdatedOutputs();
    }

    // The record is in use: it keeps its textures.
    Texture2D* texture = AtlasTexture(1, 0);
    ConsoleCapture console;
    // The system still holds outputs 0 and 1, so the release is refused with a message and the
    // textures stay.
    EXPECT_FALSE(ReleaseAtlasRecord(*record));
    EXPECT_EQ(console.CountOf("Attempting to release atlas texture that is in use. Cannot release texture."), 1u);
    EXPECT_EQ(AtlasTexture(1, 0), texture);

    // Outputs 0 and 1 held: users drop by two when the system goes.
    ASSERT_EQ(record->users.load(), 2);
    Mapping().Clear();
    m_Manager->LoadGI("");
    // The record can still be read here because no frame has run since the load. A record without
    // users is released by a frame, not by the load.
    EXPECT_EQ(record->users.load(), 0);
}

// The light probes list two probe sets of 3 and 2 probes; the first five
// probe records take their coefficients.
TEST_F(GIRuntimeTest, ProbeSetsWriteTheirCoefficientsAndACountChangeZeroesTheOutput)
{
    auto* probes =
        static_cast<LightProbes*>(Produce(kClassIDLightProbes, 0, kMemBaseObject, kCreateObjectInsertLocked));
    ASSERT_NE(probes, nullptr);
    // The positions and the baked coefficients run in parallel, one entry for each probe, so they
    // are resized together here and again further down.
    probes->GetData().positions.resize_initialized(5);
    probes->GetData().bakedCoefficients.resize_initialized(5);
    const Hash128 first = GIKey(0x51), second = GIKey(0x52), unknown = GIKey(0x53);
    probes->GetProbeSetHashes().push_back(first);
    probes->GetProbeSetHashes().push_back(second);
    ASSERT_TRUE(GIFileWriter::WriteProbeSetFile(Dir(), first, 64, 3));
    ASSERT_TRUE(GIFileWriter::WriteProbeSetFile(Dir(), second, 64, 2));
    // This file exists, but the light probes do not list its hash. The check for two registered
    // sets shows that the list decides what is loaded, not the folder's contents.
    ASSERT_TRUE(GIFileWriter::WriteProbeSetFile(Dir(), unknown, 64, 2));
    m_Settings->m_LightProbes.SetInstanceID(probes->GetInstanceID());

    Load();
    EXPECT_EQ(m_Manager->GetRegisteredProbeSets().size(), 2u);
    Frame();
    const GIKit::Guid environment{0, 8};
    const auto& output = m_Manager->GetProbeOutput();
    ASSERT_EQ(output.size(), 5u);
    int mismatches = 0;
    for (int p = 0; p < 5; ++p)
        for (int c = 0; c < 12; ++c)
        {
            // The sets fill the output one after the other: probes 0 to 2 belong to the first set,
            // and probes 3 and 4 are probes 0 and 1 of the second.
            const GIKit::Guid set = GIHashToGuid(p < 3 ? first : second);
            mismatches +=
                output[std::size_t(p)].l1[c] != GIKit::ExpectedProbeCoefficient(set, environment, p < 3 ? p : p - 3, c);
        }
    EXPECT_EQ(mismatches, 0);
    // A probe of the second set reads its coefficients through the probes.
    SphericalHarmonicsL2 sh;
    probes->GetProbeSH(4, 0, sh);
    SphericalHarmonicsL2 expected;
    expected.Clear();
    // The kit gives 12 coefficients, four for each colour channel, while the full set has 27, nine
    // for each. The remaining ones are expected to stay as Clear left them.
    expected.AddWeightedL1(output[4].l1, 1.0f);
    for (int i = 0; i < 27; ++i)
        ASSERT_EQ(sh.sh[i], expected.sh[i]) << i;
    // Two all-zero sets would pass the comparison above, so one value is checked to be nonzero.
    EXPECT_NE(sh.sh[0], 0.0f);

    // Four probes now: the whole output is zeroed and the sets go in again.
    probes->GetData().positions.resize_initialized(4);
    probes->GetData().bakedCoefficients.resize_initialized(4);
    // The new count takes effect with this load. Old values must not survive it, because an index
    // may now belong to another probe.
    Load();
    ASSERT_EQ(m_Manager->GetProbeOutput().size(), 4u);
    for (const RealtimeProbeOutput& record : m_Manager->GetProbeOutput())
        for (float v : record.l1)
            ASSERT_EQ(v, 0.0f);
    Frame();
    EXPECT_EQ(m_Manager->GetProbeOutput()[0].l1[0],
              GIKit::ExpectedProbeCoefficient(GIHashToGuid(first), environment, 0, 0));
    // The first set still takes probes 0 to 2, which leaves one place of four. The second set's
    // probe 0 goes there, and its probe 1 has no place and must not be written past the end.
    EXPECT_EQ(m_Manager->GetProbeOutput()[3].l1[0],
              GIKit::ExpectedProbeCoefficient(GIHashToGuid(second), environment, 0, 0))
        << "the second set writes only the probe left to it";
}

namespace
{
// The hooks let the registry make a scene record without loading a scene. This one returns no
// operation, and the other three do nothing.
LoadSceneOperation* NoSceneLoad(SceneRecord*, const char*, int, bool)
{
    return nullptr;
}
void NoCollection() {}
void NoWait() {}
void NoRelease(LoadSceneOperation*) {}
} // namespace

// The player's path: a scene wakes, the lightmap settings hand it to the
// GI module, which reads the writer's files beside the scene; frames then
// publish the kit's output and a probe of the set reads its coefficients.
TEST_F(GIRuntimeTest, ASceneLoadedByThePlayerPublishesTheKitsOutputAndProbeCoefficients)
{
    // The hooks have to be in place before the scene is created, because creating it also starts
    // its load.
    SetSceneLoadHooks(SceneLoadHooks{&NoSceneLoad, &NoCollection, &NoWait, &NoRelease});
    CreateSceneRegistry();
    SceneRecord* scene = nullptr;
    GetSceneRegistry()->CreateSceneAndLoad((TempRoot() + "/Scenes/Demo.scene").c_str(), "", 0, 1, false, scene);
    ASSERT_NE(scene, nullptr);
    // The folder is spelled out here and not asked for, so a module that looked elsewhere would
    // fail to find the files and report it.
    const std::string folder = TempRoot() + "/Scenes/GI/Demo";

    // The entry is filled by hand because the files belong in the scene's folder and not the
    // fixture's. The mapping gives the offset of 4, and the block's size of 4 x 8 comes from the
    // written files.
    EnlightenSystemInformation system;
    system.atlasOffsetX = 4;
    system.inputSystemHash = Input(1);
    system.radiositySystemHash = Radiosity(1);
    Mapping().m_Systems.push_back(system);
    AddAtlas(1, 8, 0);
    ASSERT_TRUE(GIFileWriter::WriteSystemFiles(folder, Radiosity(1), 4, 8));
    auto* probes =
        static_cast<LightProbes*>(Produce(kClassIDLightProbes, 0, kMemBaseObject, kCreateObjectInsertLocked));
    probes->GetData().positions.resize_initialized(2);
    probes->GetData().bakedCoefficients.resize_initialized(2);
    probes->GetProbeSetHashes().push_back(GIKey(0x61));
    ASSERT_TRUE(GIFileWriter::WriteProbeSetFile(folder, GIKey(0x61), 64, 2));
    m_Settings->m_LightProbes.SetInstanceID(probes->GetInstanceID());

    ConsoleCapture console;
    // Takes the place of the fixture's Load. The scene's handle leads to its path and from there
    // to the folder, so the files above must be written by now.
    LightmapsOnSceneAwake(scene->handle, nullptr, AwakeFromLoadMode(0));
    EXPECT_EQ(console.CountOf("Failed"), 0u) << console.Text();
    for (int i = 0; i < 2; ++i)
        UpdateGIModule();

    Texture2D* irradiance = AtlasTexture(1, 0);
    ASSERT_NE(irradiance, nullptr);
    ASSERT_EQ(m_Settings->realtimeLightmapTextureIDs.size(), 3u);
    EXPECT_EQ(m_Settings->realtimeLightmapTextureIDs[0], irradiance->GetTextureID());
    const GIKit::BaseSystem* kit = KitSystem(1);
    ASSERT_NE(kit, nullptr);
    // The block fills the right half of the atlas. Columns 0 to 3 must be empty, and a texel such
    // as (5, 2) is the block's (1, 2).
    int mismatches = 0;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            mismatches +=
                Texel(irradiance, x, y) != (x < 4 ? 0u : GIKit::ExpectedOutputTexel(kit->m_Output, 0, x - 4, y));
    EXPECT_EQ(mismatches, 0);

    SphericalHarmonicsL2 sh;
    probes->GetProbeSH(1, 0, sh);
    // The expected values are those of the set's probe 1, the same index the light probes are
    // asked for, because the only set starts at probe 0.
    float l1[12];
    for (int c = 0; c < 12; ++c)
        l1[c] = GIKit::ExpectedProbeCoefficient(GIHashToGuid(GIKey(0x61)), GIKit::Guid{0, 8}, 1, c);
    SphericalHarmonicsL2 expected;
    expected.Clear();
    expected.AddWeightedL1(l1, 1.0f);
    for (int i = 0; i < 27; ++i)
        ASSERT_EQ(sh.sh[i], expected.sh[i]) << i;
    DestroySceneRegistry();
}

// The last extension is cut from the file name, never from a folder. The dot in a.b/Level stays,
// and Level.x.y loses just its last part. A path without a folder gives a relative one.
TEST(GISceneFolder, BesideTheSceneUnderGIByItsName)
{
    const struct
    {
        const char* scene;
        const char* folder;
    } cases[] = {{"Assets/Scenes/Level.scene", "Assets/Scenes/GI/Level"},
                 {"Level.scene", "GI/Level"},
                 {"a.b/Level", "a.b/GI/Level"},
                 {"a/Level.x.y", "a/GI/Level.x"}};
    for (const auto& c : cases)
        EXPECT_EQ(GetSceneGIFolder(c.scene), c.folder) << c.scene;
}

namespace
{
// Notes the handles given to LoadSceneGI and ignores the rest, so the hand-over can be tested
// without any GI data.
struct RecordingGI : IRealtimeGI
{
    int QueueRendererAlbedoUpdate(BaseRenderer*, const ColorRGBAf&) override { return 0; }
    int QueueObjectAlbedoUpdate(int) override { return 0; }
    void LoadSceneGI(int handle) override { loadedScenes.push_back(handle); }
    void LoadGI(const char*) override {}
    void QueueAllAlbedoUpdates() override {}
    std::vector<int> loadedScenes;
};
} // namespace

TEST_F(GIRuntimeTest, ALoadedSceneIsHandedToTheRealtimeGI)
{
    RecordingGI gi;
    SetRealtimeGIInterface(&gi);
    LightmapsOnSceneAwake(107, nullptr, AwakeFromLoadMode(0));
    // The interface is shared and points at a local object. The manager has to be put back before
    // gi goes out of scope, or a later call would go through a dead pointer.
    SetRealtimeGIInterface(m_Manager);
    EXPECT_EQ(gi.loadedScenes, std::vector<int>{107});
}

TEST_F(GIRuntimeTest, TheCubeMapAllocatorMakesSixFacesOfOneCubeMap)
{
    GIGpuTextureAllocator& allocator = m_Manager->GetTextureAllocator();
    // Cube maps are the one kind this allocator makes. The other three requests are answered with
    // null.
    EXPECT_EQ(allocator.CreateTexture2D(4, 4, 0), nullptr);
    EXPECT_EQ(allocator.CreateTexture3D(4, 4, 4, 0), nullptr);
    EXPECT_EQ(allocator.CreateTextureArray(4, 4, 2, 0), nullptr);

    GIKit::IGpuTexture* texture = allocator.CreateCubeMapTexture(32, 77);
    ASSERT_NE(texture, nullptr);
    auto* updater = static_cast<GIGpuCubeMapUpdater*>(texture->GetUpdater());
    ASSERT_NE(updater, nullptr);
    // One row of a face is 32 texels * 4 bytes = 128.
    EXPECT_EQ(updater->GetRowPitch(), 128);
    EXPECT_EQ(updater->GetQuery(), -1);
    EXPECT_TRUE(updater->HasFormat(77));
    EXPECT_FALSE(updater->HasFormat(4));
    Cubemap* cube = PPtr<Cubemap>::FromInstanceID(updater->GetCubemapInstanceID());
    ASSERT_NE(cube, nullptr);
    EXPECT_STREQ(cube->GetName(), "Orvex GI cubemap");
    EXPECT_EQ(cube->GetHideFlags(), 61);
    const int faceBytes = cube->GetSharedTextureData()->GetImageSize();
    // An edge of 32 halves down to 1 in six levels: 32, 16, 8, 4, 2, 1.
    EXPECT_EQ(updater->GetMipCount(), 6);
    // The faces lie end to end in one buffer, each one image size after the last. An index past
    // the sixth face gives null and not an address beyond the buffer.
    for (int face = 1; face < 6; ++face)
        EXPECT_EQ(static_cast<std::uint8_t*>(updater->GetFaceData(face)) -
                      static_cast<std::uint8_t*>(updater->GetFaceData(face - 1)),
                  faceBytes);
    EXPECT_EQ(updater->GetFaceData(6), nullptr);

    const int uploaded = m_Device.uploads[cube->GetTextureID()];
    // Writing to a face changes memory alone. The upload count goes up with Commit, so a caller
    // can fill several faces first and then send them once.
    static_cast<std::uint8_t*>(updater->GetFaceData(5))[0] = 200;
    updater->Commit();
    EXPECT_EQ(m_Device.uploads[cube->GetTextureID()], uploaded + 1);

    // The id is read before the release, because neither the updater nor the cube map may be used
    // after it.
    const int id = updater->GetCubemapInstanceID();
    texture->Release();
    EXPECT_EQ(static_cast<Cubemap*>(PPtr<Cubemap>::FromInstanceID(id)), nullptr)
        << "releasing destroys the engine cube map";

    ConsoleCapture console;
    // 48 lies between the powers of two 32 and 64. The caller gets null and one console message,
    // so the result has to be checked before use.
    EXPECT_EQ(allocator.CreateCubeMapTexture(48, 77), nullptr) << "no cube map of a non-power-of-two edge";
    EXPECT_EQ(console.CountOf("Error allocating texture for dynamic cubemap."), 1u);
}
