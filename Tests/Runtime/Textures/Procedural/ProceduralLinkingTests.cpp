/*
 * Checks how materials that share a package are linked and how their outputs find the right
 * textures. Materials queued together end up in one link, and the kit's journal of calls shows how
 * many assemblies were pushed and links made. Upload counts in the test host show which textures
 * received results. Further tests cover linked data kept for clones and failures injected into the
 * kit.
 */
#include "Kits/ProceduralKit/ProceduralKit.h"
#include "Runtime/Textures/Procedural/ProceduralSystem.h"
#include "Tests/Runtime/Textures/Procedural/ProceduralTestHost.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
// wood: "$outputsize" (10), "grain" (11) -> output 1; stone: "tint" (20) -> output 3.
ProceduralKit::Package TwoPrototypes()
{
    using namespace ProceduralKit;
    // The package already holds wood, so stone becomes its second graph.
    Package package = TestPackage();
    Graph stone;
    stone.name = "stone";
    stone.inputs = {{20, kInputFloat3, "tint", {1, 1, 1, 0}}};
    stone.outputs = {{3, 1}};
    package.graphs.push_back(stone);
    return package;
}

class ProceduralLinkingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The journal is shared by the whole process, so calls from earlier tests would otherwise
        // be counted here.
        ProceduralKit::ClearJournal();
        package = new ProceduralPackageData(ProceduralKit::WritePackage(TwoPrototypes()));
        system = std::make_unique<ProceduralSystem>(host);
        SetProceduralSystem(system.get());
    }
    // Materials give up their linked data first, then the system goes, and the package is released
    // last because linked data of a clone can point into its memory.
    void TearDown() override
    {
        for (auto& material : host.materials)
        {
            material.second.data.SetLinked(nullptr);
            material.second.data.SetPackageData(nullptr);
        }
        system.reset();
        SetProceduralSystem(nullptr);
        package->Release();
    }

    void AddStone(int id, int textureID)
    {
        TestMaterial& material = host.materials[id];
        material.data.materialID = id;
        material.data.prototypeName = "stone";
        material.data.SetPackageData(package);
        ProceduralInput tint;
        tint.name = "tint";
        tint.internalType = ProceduralKit::kInputFloat3;
        tint.internalIdentifier = 20;
        // Ties the tint to output 3, the one output of the stone graph.
        tint.alteredTexturesUID = {3};
        material.data.inputs.push_back(tint);
        ProceduralOutputRecord output;
        output.textureID = textureID;
        // The package's output number sits in the upper 32 bits; the lower half starts at zero.
        output.textureUID = uint64_t(3) << 32;
        material.data.outputs.push_back(output);
        // Indexing creates the texture entry, so the host knows the ID before anything is
        // generated.
        host.textures[textureID];
    }

    // Queues the whole list before waiting, which lets the materials be linked together. Waiting
    // after each one would break the tests that expect a single link.
    void Generate(std::initializer_list<int> ids)
    {
        for (int id : ids)
        {
            host.materials[id].inFlight = 1;
            system->QueueComputation(id, false);
        }
        system->WaitForCompletion();
    }

    ProceduralTestHost host;
    ProceduralPackageData* package = nullptr;
    std::unique_ptr<ProceduralSystem> system;
};
} // namespace

TEST_F(ProceduralLinkingTest, TwoPrototypesOfOnePackagePushItOnceIntoOneLink)
{
    AddTestMaterial(host, package, 1, 102);
    AddStone(2, 104);
    Generate({1, 2});
    EXPECT_EQ(ProceduralKit::JournalCount("LinkerPushAssembly"), 1u);
    EXPECT_EQ(ProceduralKit::JournalCount("LinkerLink"), 1u);
    ASSERT_NE(host.materials[1].data.linked, nullptr);
    // Both materials point to the same linked object, not to equal copies.
    EXPECT_EQ(host.materials[1].data.linked, host.materials[2].data.linked);
    EXPECT_EQ(host.materials[2].data.inputs[0].internalIndex, 2u); // after wood's two inputs
    EXPECT_EQ(host.textures[102].uploads, 1);
    EXPECT_EQ(host.textures[104].uploads, 1);
}

// One prototype cannot appear twice in a link under the same identifiers, so the second instance
// is renumbered. Its package UID stays 1, which still leads back to the graph's own output.
TEST_F(ProceduralLinkingTest, OnePrototypeTwiceGetsTwoInstancesWithRenumberedUIDs)
{
    AddTestMaterial(host, package, 1, 102);
    AddTestMaterial(host, package, 2, 104);
    Generate({1, 2});
    EXPECT_EQ(ProceduralKit::JournalCount("LinkerPushAssembly"), 2u);
    const ProceduralMaterialData& second = host.materials[2].data;
    EXPECT_NE(second.outputs[0].LinkedUID(), 1u);
    EXPECT_EQ(second.outputs[0].PackageUID(), 1u);
    EXPECT_NE(second.inputs[1].linkedIdentifier, 11u);
    // The first instance takes input indices 0 and 1 and the second takes 2 and 3, so its grain is
    // 3.
    EXPECT_EQ(second.inputs[1].internalIndex, 3u); // the second instance's "grain"
    // Each material's outputs come from its own instance.
    ProceduralInput& grain = host.materials[2].data.inputs[1];
    grain.value.scalar[0] = 0.9f;
    // The value is written directly, without the setter, so the changed flag has to be set by
    // hand.
    grain.flags |= kInputChanged;
    Generate({2});
    // Only the second material was queued again, so the first texture stays at one upload.
    EXPECT_EQ(host.textures[102].uploads, 1);
    EXPECT_EQ(host.textures[104].uploads, 2);
}

TEST_F(ProceduralLinkingTest, AClonesLinkedDataIsKeptInThePackageAndReused)
{
    AddTestMaterial(host, package, 1, 102);
    host.materials[1].data.flags |= kProceduralClone;
    Generate({1});
    EXPECT_TRUE(package->HasLinkedData("wood"));
    EXPECT_TRUE(host.materials[1].data.linked->dataNotOwned);
    // The linked object borrows the package's buffer instead of holding a copy, so the package
    // must outlive it.
    EXPECT_EQ(host.materials[1].data.linked->data, package->GetLinkedData("wood")->data());

    AddTestMaterial(host, package, 2, 104);
    host.materials[2].data.flags |= kProceduralClone;
    Generate({2});
    EXPECT_EQ(ProceduralKit::JournalCount("LinkerLink"), 1u); // reused, not linked again
    EXPECT_EQ(host.textures[104].uploads, 1);
    EXPECT_EQ(host.textures[104].pixels, host.textures[102].pixels);
    // A second save under the name is refused.
    EXPECT_FALSE(package->SaveLinkedData("wood", nullptr, 0));
}

TEST_F(ProceduralLinkingTest, LinkerFailuresMarkTheMaterialsFailed)
{
    // Each operation gets a new material and texture, 1 with 102 up to 4 with 108, so an earlier
    // failure cannot pass for a later one.
    int id = 1;
    for (const char* operation : {"LinkerContextCreate", "LinkerPushAssembly", "LinkerLink", "HandleInit"})
    {
        AddTestMaterial(host, package, id, 100 + 2 * id);
        ProceduralKit::FailNext(operation, 3);
        Generate({id});
        EXPECT_TRUE(host.materials[id].data.flags & kProceduralFailed) << operation;
        EXPECT_EQ(host.textures[100 + 2 * id].uploads, 0) << operation;
        // A failure must still finish the work; the next round uses the same system.
        EXPECT_FALSE(system->IsProcessing());
        ++id;
    }
}
