/*
 * Drives the procedural system against a test host whose materials and textures are plain records,
 * so outcomes are read from counters and pixels. The fixture writes a small package with the kit,
 * and LinkMaterials brings materials to their first upload. A test then changes an input, sets the
 * material's inFlight count as a real caller would, and queues a computation. Requests wait in
 * staging until an update hands them to the worker, and their results are uploaded by a later
 * update. WaitForCompletion repeats this until nothing is left.
 */
#include "Runtime/Textures/Procedural/ProceduralSystem.h"

#include "Kits/ProceduralKit/ProceduralKit.h"
#include "Runtime/Player/PlayerLoopSteps.h"
#include "Tests/Common/EngineTestSupport.h"
#include "Tests/Runtime/Textures/Procedural/ProceduralTestHost.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
class ProceduralSystemTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ProceduralKit::ClearJournal();
        ProceduralKit::ResetFailures();
        // The package's content depends on withImage, so a derived fixture has to set that before
        // it calls this SetUp.
        const std::vector<uint8_t> assembly = ProceduralKit::WritePackage(TestPackage(withImage));
        package = new ProceduralPackageData(assembly);
        system = std::make_unique<ProceduralSystem>(host);
        SetProceduralSystem(system.get());
    }
    void TearDown() override
    {
        // The materials' references go before the system that frees handles.
        for (auto& material : host.materials)
        {
            // The host outlives the system, so its materials would otherwise drop their linked
            // data after the system had gone. The fixture's own package reference is released
            // last.
            material.second.data.SetLinked(nullptr);
            material.second.data.SetPackageData(nullptr);
        }
        system.reset();
        SetProceduralSystem(nullptr);
        package->Release();
    }

    // Materials 1..count, each with texture 100 + 2 * id, linked and
    // generated once.
    void LinkMaterials(int count)
    {
        for (int id = 1; id <= count; ++id)
        {
            AddTestMaterial(host, package, id, 100 + 2 * id, withImage);
            host.materials[id].inFlight = 1;
            // All materials are queued before the single wait, which lets the system link them
            // together into one shared handle.
            system->QueueComputation(id, false);
        }
        system->WaitForCompletion();
    }

    // The flag matters as much as the value: without kInputChanged a request finds nothing to
    // compute. Some tests pass a value again just to raise it.
    void ChangeGrain(int id, float value)
    {
        ProceduralInput& grain = host.materials[id].data.inputs[1];
        grain.value.scalar[0] = value;
        grain.flags |= kInputChanged;
    }

    // Looks at staging alone. Messages already handed to the worker are not counted, so call it
    // before the next update.
    size_t StagedOfKind(uint32_t kind) const
    {
        size_t count = 0;
        for (size_t i = 0; i < system->GetStaging().Size(); ++i)
            count += system->GetStaging()[i].kind == kind ? 1 : 0;
        return count;
    }

    bool withImage = false;
    ProceduralTestHost host;
    ProceduralPackageData* package = nullptr;
    std::unique_ptr<ProceduralSystem> system;
};

class ProceduralSystemImageTest : public ProceduralSystemTest
{
protected:
    void SetUp() override
    {
        withImage = true;
        ProceduralSystemTest::SetUp();
    }
};
} // namespace

TEST_F(ProceduralSystemTest, LinksGeneratesAndUploadsAFirstTime)
{
    LinkMaterials(1);
    const TestMaterial& material = host.materials[1];
    EXPECT_EQ(material.inFlight, 0);
    ASSERT_NE(material.data.linked, nullptr);
    EXPECT_EQ(material.data.flags & kProceduralFailed, 0u);
    EXPECT_EQ(material.data.flags & kProceduralNewlyLinked, 0u); // cleared by the first upload
    EXPECT_EQ(material.data.linked->users.load(), 0);
    const TestTexture& texture = host.textures[102];
    EXPECT_EQ(texture.uploads, 1);
    EXPECT_EQ(texture.width, 8);
    EXPECT_EQ(texture.pixels.size(), 8u * 8u * 4u);
    EXPECT_FALSE(system->IsProcessing());
    EXPECT_EQ(system->GetPendingUploads(), 0);
    // Nothing changed: a second request computes nothing and ends the request.
    host.materials[1].inFlight = 1;
    // A request that computes nothing must still count inFlight back to 0, or the material would
    // seem busy for good.
    system->QueueComputation(1, false);
    system->WaitForCompletion();
    EXPECT_EQ(host.textures[102].uploads, 1);
    EXPECT_EQ(host.materials[1].inFlight, 0);
}

TEST_F(ProceduralSystemTest, TwoRequestsInOneFrameCoalesce)
{
    LinkMaterials(1);
    // Linking has already computed once, so the test compares with this number instead of an
    // absolute one.
    const uint32_t computedBefore = ProceduralKit::HandleComputedCount(host.materials[1].data.linked->kitHandle);
    ChangeGrain(1, 0.9f);
    host.materials[1].inFlight = 2;
    system->QueueComputation(1, false);
    system->QueueComputation(1, false);
    EXPECT_EQ(StagedOfKind(kMsgCompute), 1u);
    // Merging ends the second request at once, taking the count from 2 to 1 before the worker has
    // run. The upload of the one remaining computation takes it to 0.
    EXPECT_EQ(host.materials[1].inFlight, 1);
    system->WaitForCompletion();
    EXPECT_EQ(host.materials[1].inFlight, 0);
    EXPECT_EQ(host.textures[102].uploads, 2);
    EXPECT_EQ(ProceduralKit::HandleComputedCount(host.materials[1].data.linked->kitHandle), computedBefore + 1);
}

TEST_F(ProceduralSystemTest, MaterialDestroyedBeforeUploadGetsNone)
{
    LinkMaterials(1);
    ChangeGrain(1, 0.1f);
    host.materials[1].inFlight = 1;
    system->QueueComputation(1, false);
    // The computation is already staged, so its result arrives with no material to take it. The
    // single upload seen below is the one from LinkMaterials.
    host.materials[1].exists = false;
    system->WaitForCompletion();
    EXPECT_EQ(host.textures[102].uploads, 1);
    EXPECT_EQ(system->GetPendingUploads(), 0);
    EXPECT_FALSE(system->IsProcessing());
}

TEST_F(ProceduralSystemTest, ManyResultsUploadOverFramesWithOneFenceAfterTheLast)
{
    // 41 is one more than the 40 uploads a frame allows, so exactly one result is left for the
    // next frame.
    LinkMaterials(41);
    for (int id = 1; id <= 41; ++id)
    {
        ChangeGrain(id, 0.25f);
        host.materials[id].inFlight = 1;
        system->QueueComputation(id, false);
    }
    UpdateAndDrainWorker(*system); // hands over the 41 computations
    UpdateAndDrainWorker(*system); // takes their results, uploads 40
    int uploaded = 0;
    // One is taken off per texture for its first upload in LinkMaterials, which leaves the uploads
    // of this round.
    for (int id = 1; id <= 41; ++id)
        uploaded += host.textures[100 + 2 * id].uploads - 1;
    EXPECT_EQ(uploaded, 40);
    EXPECT_EQ(system->GetPendingUploads(), 1);
    EXPECT_EQ(StagedOfKind(kMsgWaitFence), 0u);
    // The worker is not drained after this update, so the fence message is still in staging to be
    // counted. Material 41 was queued last and is uploaded last.
    system->Update(false);
    EXPECT_EQ(host.textures[100 + 2 * 41].uploads, 2);
    EXPECT_EQ(system->GetPendingUploads(), 0);
    EXPECT_EQ(StagedOfKind(kMsgWaitFence), 1u);
    EXPECT_EQ(system->GetFencesInFlight(), 1);
    system->WaitForCompletion();
    EXPECT_EQ(system->GetFencesInFlight(), 0);
    // All were linked together into one handle.
    EXPECT_EQ(host.materials[1].data.linked, host.materials[41].data.linked);
}

TEST_F(ProceduralSystemTest, ProcessorUsageAndBudgetReachTheKit)
{
    // Usage and core count are set before linking, so that the handle made there is given them.
    system->SetProcessorCount(1);
    system->SetProcessorUsage(2);
    LinkMaterials(1);
    const ProceduralKit::RenderHandle* handle = host.materials[1].data.linked->kitHandle;
    const std::vector<uint8_t> cores = ProceduralKit::HandleCoreEntries(handle);
    ASSERT_EQ(cores.size(), 32u);
    EXPECT_EQ(cores[0], 9); // half of one core is still core 0
    EXPECT_EQ(cores[1], 1);
    // The kind-7 flush after linking left the handle on its inactive budget.
    EXPECT_EQ(ProceduralKit::HandleMemoryBudget(handle), 1u);
}

TEST(ProceduralResources, CoresAndBudgets)
{
    struct Case
    {
        int usage, cores;
        std::vector<uint8_t> first4;
    };
    // The number of leading 9s follows the usage: one for usage 1, half the cores for usage 2 and
    // all for usage 0. Half of 4 is 2, while half of 1 or of 0 still gives one.
    const Case cases[] = {{1, 4, {9, 1, 1, 1}}, {2, 4, {9, 9, 1, 1}}, {2, 1, {9, 1, 1, 1}}, {0, 4, {9, 9, 9, 9}},
                          {2, 0, {9, 1, 1, 1}}};
    for (const Case& c : cases)
    {
        uint8_t record[88];
        BuildProceduralResources(c.usage, c.cores, 0x12345678u, record);
        EXPECT_EQ(std::vector<uint8_t>(record + 4, record + 8), c.first4) << c.usage << " " << c.cores;
        // The value is stored from byte 68 with its lowest byte first, so 0x12345678 begins with
        // 0x78 and ends with 0x12 at byte 71.
        EXPECT_EQ(record[68], 0x78);
        EXPECT_EQ(record[71], 0x12);
        // The record was not cleared beforehand, so these zeros must have been written by the
        // call. Joining the bytes with OR fails if a single one is not zero.
        EXPECT_EQ(record[0] | record[36] | record[72] | record[87], 0);
    }
    EXPECT_EQ(ProceduralBudgetBytes(0, true), 0x4000000u);
    EXPECT_EQ(ProceduralBudgetBytes(2, false), 0x10000000u);
    EXPECT_EQ(ProceduralBudgetBytes(3, true), 0u);
    // Level 4 is the one shown to depend on the second argument: 1 byte without it and 64 MiB with
    // it.
    EXPECT_EQ(ProceduralBudgetBytes(4, false), 1u);
    EXPECT_EQ(ProceduralBudgetBytes(4, true), 0x4000000u);
}

TEST(ProceduralQueue, FreesStorageOnlyAboveTheLimit)
{
    // Both counts fit the same 64 slots, yet 42 messages keep the storage and 43 give it up. The
    // decision therefore rests on how many messages were held, not on the capacity.
    for (size_t count : {size_t(42), size_t(43)})
    {
        ProceduralQueue queue;
        for (size_t i = 0; i < count; ++i)
            queue.Push(ProceduralMessage());
        EXPECT_EQ(queue.Capacity(), 64u);
        queue.Reset();
        EXPECT_TRUE(queue.Empty());
        EXPECT_EQ(queue.Capacity(), count == 42 ? 64u : 0u) << count;
    }
}

TEST_F(ProceduralSystemTest, WorkerErrorsAreLoggedOnTheMainThreadNamingTheMaterial)
{
    LinkMaterials(2);
    ConsoleCapture console;
    ProceduralKit::FailNext("HandleStart", 7);
    // The budget push starts the kit once before the computation: fail that one.
    ChangeGrain(1, 0.3f);
    host.materials[1].inFlight = 1;
    system->QueueComputation(1, false);
    system->WaitForCompletion();
    EXPECT_EQ(console.CountOf("Failed to update procedural material memory budget"), 1u);
    ProceduralKit::FailNext("HandlePushOutputs", 5);
    ChangeGrain(2, 0.3f);
    host.materials[2].inFlight = 1;
    system->QueueComputation(2, false);
    // The material vanishes after its request is queued. Its name is looked up when the error is
    // logged, so the message says INVALID but still carries code 5 from the kit.
    host.materials[2].exists = false;
    system->WaitForCompletion();
    EXPECT_EQ(console.CountOf("Failed to apply procedural material texture outputs Material(INVALID) Error Code (5)"),
              1u);
}

TEST_F(ProceduralSystemTest, AnimatedMaterialsUpdateWhileTheyExist)
{
    host.materials[1].data.materialID = 1;
    host.materials[2].data.materialID = 2;
    // Registering the same ID twice must leave one entry, or the material would be stepped twice a
    // frame. ID 3 lacks the animated flag and is not taken.
    system->RegisterAnimatedMaterial(1, kProceduralAnimated);
    system->RegisterAnimatedMaterial(1, kProceduralAnimated);
    system->RegisterAnimatedMaterial(2, kProceduralAnimated);
    system->RegisterAnimatedMaterial(3, 0);
    EXPECT_EQ(system->GetAnimated(), (std::vector<int>{1, 2}));
    host.materials[1].exists = false;
    system->Update(false);
    EXPECT_EQ(system->GetAnimated(), (std::vector<int>{2}));
    EXPECT_EQ(host.materials[2].animationUpdates, 1);
    system->Update(true); // loading: no animation
    host.simulating = false;
    system->Update(false);
    // Still 1 from the first update: neither the loading update nor the one with simulation off
    // has stepped the material.
    EXPECT_EQ(host.materials[2].animationUpdates, 1);
    system->WaitForCompletion();
}

TEST_F(ProceduralSystemTest, FailedMaterialsAreNeverQueued)
{
    AddTestMaterial(host, package, 1, 102);
    // The flag is set before anything is queued, so neither a link nor a computation gets past the
    // start-up message in staging.
    host.materials[1].data.flags |= kProceduralFailed;
    system->QueueComputation(1, false);
    system->QueueLink(1);
    EXPECT_EQ(system->GetStaging().Size(), 1u); // only the start-up message
    system->WaitForCompletion();
    EXPECT_EQ(ProceduralKit::JournalCount("LinkerLink"), 0u);
}

TEST_F(ProceduralSystemTest, InputsWithoutUIDsGetThemFromATemporaryLink)
{
    AddTestMaterial(host, package, 1, 102);
    for (ProceduralInput& input : host.materials[1].data.inputs)
        input.internalIdentifier = 0;
    host.materials[1].inFlight = 1;
    system->QueueComputation(1, false);
    system->WaitForCompletion();
    // One link is the temporary one that finds the identifiers, the other is the real one. The
    // inputs then carry 10 and 11 in place of 0.
    EXPECT_EQ(ProceduralKit::JournalCount("LinkerLink"), 2u);
    EXPECT_EQ(host.materials[1].data.inputs[0].internalIdentifier, 10u);
    EXPECT_EQ(host.materials[1].data.inputs[1].internalIdentifier, 11u);
    EXPECT_EQ(host.textures[102].uploads, 1);
}

TEST_F(ProceduralSystemImageTest, CompressedTextureInputLogsOncePerRequestAndComputesRed)
{
    TestTexture& input = host.textures[103];
    // The input must be marked compressed before LinkMaterials, since the first computation
    // already reads it.
    input.width = 2;
    input.height = 2;
    input.status = TextureInputStatus::kCompressed;
    ConsoleCapture console;
    LinkMaterials(1);
    const char* message = "ProceduralMaterial(mat1): Texture input is compressed in undecompressable format";
    EXPECT_EQ(console.CountOf(message), 1u);
    EXPECT_EQ(host.textures[102].uploads, 1);
    const std::vector<uint8_t> red = host.textures[102].pixels;
    // The same red input again: the same pixels, and one message more.
    ChangeGrain(1, 0.5f);
    host.materials[1].inFlight = 1;
    system->QueueComputation(1, false);
    system->WaitForCompletion();
    EXPECT_EQ(console.CountOf(message), 2u);
    EXPECT_EQ(host.textures[102].pixels, red);
    // A readable input of other pixels gives other pixels.
    input.status = TextureInputStatus::kExtracted;
    // Two by two pixels of four bytes make the 16 bytes that the input's size calls for.
    input.pixels.assign(16, 0x40);
    host.materials[1].inFlight = 1;
    ChangeGrain(1, 0.5f);
    system->QueueComputation(1, false);
    system->WaitForCompletion();
    EXPECT_NE(host.textures[102].pixels, red);
}

TEST(ProceduralPlayerStep, DoesNothingWithoutASystem)
{
    SetProceduralSystem(nullptr);
    RegisterProceduralModule();
    EXPECT_STREQ(GetPlayerSteps().GetFilledBy(PlayerStep::kProceduralTextures), "orvex_procedural");
    CallPlayerStep(PlayerStep::kProceduralTextures);
    EXPECT_EQ(GetProceduralSystem(), nullptr);
    // The step table is global, so the step is emptied again for the tests that follow.
    GetPlayerSteps().Empty(PlayerStep::kProceduralTextures);
}
