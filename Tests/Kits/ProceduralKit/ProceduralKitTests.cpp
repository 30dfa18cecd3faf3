#include "Kits/ProceduralKit/ProceduralKit.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <map>

using namespace ProceduralKit;

namespace
{
Package TwoGraphs()
{
    Package package;
    Graph wood;
    wood.name = "wood";
    wood.inputs = {{10, kInputInteger2, "$outputsize", {4, 3, 0, 0}},
                   {11, kInputInteger1, "$randomseed", {0, 0, 0, 0}},
                   {12, kInputFloat1, "grain", {0.5f, 0, 0, 0}}};
    wood.outputs = {{1, 1}, {2, 2}};
    Graph stone;
    stone.name = "stone";
    stone.inputs = {{20, kInputFloat3, "tint", {1, 1, 1, 0}}};
    stone.outputs = {{3, 1}};
    package.graphs = {wood, stone};
    return package;
}

struct Computed
{
    std::map<uint32_t, std::vector<uint8_t>> pixels;
    std::map<uint32_t, OutputTexture> textures;
};

void OnOutput(void* user, RenderHandle*, uint32_t uid, const OutputTexture& output)
{
    Computed& computed = *static_cast<Computed*>(user);
    computed.pixels[uid].assign(output.pixels, output.pixels + output.size);
    computed.textures[uid] = output;
}

struct Linked
{
    std::vector<uint8_t> data;
    std::vector<std::pair<uint32_t, uint32_t>> changes;
};

void OnUIDChanged(void* user, int kind, uint32_t oldUID, uint32_t newUID)
{
    static_cast<Linked*>(user)->changes.push_back({oldUID * 10 + uint32_t(kind), newUID});
}

// Links the package pushed `pushes` times with the given outputs selected.
Linked Link(const std::vector<uint8_t>& assembly, int pushes, const std::vector<uint32_t>& select, int mipmaps = 0)
{
    Linked linked;
    LinkerContext* context = nullptr;
    LinkerHandle* handle = nullptr;
    EXPECT_EQ(LinkerContextCreate(kLinkerVersion, 27, &context), 0);
    EXPECT_EQ(LinkerContextSetCallback(context, kCallbackUIDChanged, &OnUIDChanged, &linked), 0);
    EXPECT_EQ(LinkerHandleCreate(context, &handle), 0);
    for (int i = 0; i < pushes; ++i)
        EXPECT_EQ(LinkerPushAssembly(handle, assembly.data(), assembly.size()), 0);
    EXPECT_EQ(LinkerSelectOutputs(handle, 2, 0), 0);
    for (uint32_t uid : select)
    {
        ChannelSource layout[4];
        uint32_t newUID = 0;
        EXPECT_EQ(LinkerSetOutputFormat(handle, uid, layout, false, kFormatRGBA8, mipmaps, 2, &newUID), 0);
        EXPECT_EQ(LinkerSelectOutputs(handle, 1, newUID), 0);
    }
    const uint8_t* data = nullptr;
    size_t size = 0;
    EXPECT_EQ(LinkerLink(handle, &data, &size), 0);
    linked.data.assign(data, data + size);
    LinkerHandleRelease(handle);
    LinkerContextRelease(context);
    return linked;
}

class ProceduralKitTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ClearJournal();
        ResetFailures();
        RenderCallbacks callbacks;
        callbacks.user = &computed;
        callbacks.outputCompleted = &OnOutput;
        ASSERT_EQ(RenderContextCreate(callbacks, &context), 0);
    }
    void TearDown() override { RenderContextRelease(context); }

    Computed computed;
    RenderContext* context = nullptr;
};
} // namespace

TEST(ProceduralKitPackage, RoundTripsAndRefusesDamage)
{
    const std::vector<uint8_t> bytes = WritePackage(TwoGraphs());
    Package read;
    ASSERT_TRUE(ReadPackage(bytes.data(), bytes.size(), read));
    ASSERT_EQ(read.graphs.size(), 2u);
    EXPECT_EQ(read.graphs[0].inputs[0].identifier, "$outputsize");
    EXPECT_EQ(read.graphs[1].outputs[0].uid, 3u);
    // Every truncation and a trailing byte are refused.
    for (size_t cut = 0; cut < bytes.size(); ++cut)
        EXPECT_FALSE(ReadPackage(bytes.data(), cut, read)) << cut;
    std::vector<uint8_t> longer = bytes;
    longer.push_back(0);
    EXPECT_FALSE(ReadPackage(longer.data(), longer.size(), read));
    // A count far beyond the data is refused before anything is allocated.
    std::vector<uint8_t> huge = bytes;
    huge[8] = huge[9] = huge[10] = huge[11] = 0xFF;
    EXPECT_FALSE(ReadPackage(huge.data(), huge.size(), read));
}

TEST_F(ProceduralKitTest, ComputesOnlyPushedOutputsAsAFixedFunctionOfTheInputs)
{
    const Linked linked = Link(WritePackage(TwoGraphs()), 1, {1, 2});
    RenderHandle* handle = nullptr;
    ASSERT_EQ(HandleInit(context, linked.data.data(), linked.data.size(), &handle), 0);
    InputDesc desc;
    ASSERT_EQ(HandleGetInputDesc(handle, 2, desc), 0);
    EXPECT_EQ(desc.uid, 12u);
    EXPECT_NE(HandleGetInputDesc(handle, 3, desc), 0); // stone's input is not linked
    const uint32_t one = 1;
    ASSERT_EQ(HandlePushOutputs(handle, &one, 1, kOptionOutputUIDs), 0);
    ASSERT_EQ(HandleStart(handle), 0);
    ASSERT_EQ(computed.pixels.size(), 1u);
    EXPECT_EQ(computed.textures[1].width, 16);
    EXPECT_EQ(computed.textures[1].height, 8);
    EXPECT_EQ(computed.pixels[1].size(), 16u * 8u * 4u);
    const std::vector<uint8_t> first = computed.pixels[1];
    // The same values give the same pixels; a changed value changes them.
    ASSERT_EQ(HandlePushOutputs(handle, &one, 1, kOptionOutputUIDs), 0);
    ASSERT_EQ(HandleStart(handle), 0);
    EXPECT_EQ(computed.pixels[1], first);
    const float grain[4] = {0.75f, 0, 0, 0};
    ASSERT_EQ(HandlePushInput(handle, 2, kInputFloat1, grain, 0), 0);
    ASSERT_EQ(HandlePushOutputs(handle, &one, 1, kOptionOutputUIDs), 0);
    ASSERT_EQ(HandleStart(handle), 0);
    EXPECT_NE(computed.pixels[1], first);
    // A push of the wrong type or a hint-only push stores nothing.
    EXPECT_NE(HandlePushInput(handle, 2, kInputInteger1, grain, 0), 0);
    EXPECT_EQ(HandlePushInput(handle, 2, kInputFloat1, nullptr, kOptionHintOnly), 0);
    EXPECT_EQ(HandleComputedCount(handle), 3u);
    HandleRelease(handle);
}

TEST_F(ProceduralKitTest, SecondInstanceIsRenumberedAndMipChainsAreWhole)
{
    const Linked linked = Link(WritePackage(TwoGraphs()), 2, {1}, 1);
    // The second push renumbers all five UIDs of wood and both of stone.
    EXPECT_EQ(linked.changes.size(), 7u);
    RenderHandle* handle = nullptr;
    ASSERT_EQ(HandleInit(context, linked.data.data(), linked.data.size(), &handle), 0);
    const uint32_t one = 1;
    ASSERT_EQ(HandlePushOutputs(handle, &one, 1, kOptionOutputUIDs), 0);
    ASSERT_EQ(HandleStart(handle), 0);
    EXPECT_EQ(computed.textures[1].mipCount, 0); // a full chain
    size_t expected = 0;
    for (int w = 16, h = 8;; w = std::max(1, w / 2), h = std::max(1, h / 2))
    {
        expected += size_t(w) * h * 4;
        if (w == 1 && h == 1)
            break;
    }
    EXPECT_EQ(computed.pixels[1].size(), expected);
    HandleRelease(handle);
}

TEST_F(ProceduralKitTest, JournalsCallsAndFailsOnRequest)
{
    const Linked linked = Link(WritePackage(TwoGraphs()), 1, {1});
    EXPECT_EQ(JournalCount("LinkerPushAssembly"), 1u);
    EXPECT_EQ(JournalCount("LinkerLink"), 1u);
    FailNext("HandleInit", 42);
    RenderHandle* handle = nullptr;
    EXPECT_EQ(HandleInit(context, linked.data.data(), linked.data.size(), &handle), 42);
    ASSERT_EQ(HandleInit(context, linked.data.data(), linked.data.size(), &handle), 0);
    uint8_t record[kResourcesSize] = {};
    record[4] = 1;
    record[68] = 0x10;
    ASSERT_EQ(HandlePushResources(handle, record), 0);
    EXPECT_EQ(HandleMemoryBudget(handle), 0x10u);
    EXPECT_EQ(HandleCoreEntries(handle).size(), 32u);
    EXPECT_EQ(HandleCoreEntries(handle)[0], 1);
    HandleRelease(handle);
    // Linked data damaged anywhere is refused.
    for (size_t cut = 0; cut < linked.data.size(); ++cut)
        EXPECT_NE(HandleInit(context, linked.data.data(), cut, &handle), 0) << cut;
}

namespace
{
// Set only in the child of the test below. A function of the destructor
// section runs after every static destructor, as a context released by an
// engine static at exit may.
volatile bool g_CallAfterTheStatics = false;

__attribute__((destructor)) void ReleaseAContextAfterTheStatics()
{
    if (!g_CallAfterTheStatics)
        return;
    RenderContextRelease(nullptr);
    std::_Exit(JournalCount("RenderContextRelease") == 2 ? 7 : 8);
}
} // namespace

TEST(ProceduralKitJournal, OutlivesTheStaticDestructorsAtExit)
{
    EXPECT_EXIT(
        {
            ClearJournal();
            // The journal holds memory when the statics go.
            RenderContextRelease(nullptr);
            g_CallAfterTheStatics = true;
            std::exit(0);
        },
        testing::ExitedWithCode(7), "");
}
