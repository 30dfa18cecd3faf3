// GI debug textures of one system and the system view that steps through
// the scene's GI renderers.
#include "Runtime/GI/GIDebugViews.h"
#include "Runtime/GI/GISystemDebugView.h"
#include "Runtime/ObjectModel/Objects/ObjectOperations.h"
#include "Tests/Runtime/GI/GIRuntimeTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Each test starts with one 8 x 4 system, Input(1), in one atlas. Load() and Frame() are left to
// the tests, as several check what happens before them.
class GIDebugViewTest : public GIRuntimeTest
{
protected:
    void SetUp() override
    {
        GIRuntimeTest::SetUp();
        AddSystem(1, 0, 0, 0, 8, 4);
        AddAtlas(1, 16, 0);
    }
    void TearDown() override
    {
        // The view is one shared object that outlives a test. It is reset here so that the next
        // test starts at index 0 with no texture made, and its texture, which is not in m_Made, is
        // left to it.
        CleanupGISystemDebugView();
        for (Texture2D* texture : m_Made)
            DestroyObjectHighLevel(texture);
        GIRuntimeTest::TearDown();
    }
    // Takes over the texture, which TearDown destroys, so each one may be passed only once. Null
    // is handed through for the caller to check.
    Texture2D* Keep(Texture2D* texture)
    {
        if (texture != nullptr)
            m_Made.push_back(texture);
        return texture;
    }
    // A stand-in renderer object in the mapping, in system systemId.
    Object* AddRenderer(int systemId)
    {
        Texture2D* object = Keep(CreateGITexture(1, 1, kTexFormatRGBA32, 0, "renderer"));
        EnlightenRendererInformation entry;
        entry.renderer = PPtr<Object>(object);
        // System ids count from 0 and Input() from 1, so id 0 is the system of Input(1).
        entry.systemId = systemId;
        Mapping().m_Renderers.push_back(entry);
        return object;
    }
    std::vector<Texture2D*> m_Made;
};
} // namespace

TEST_F(GIDebugViewTest, AlbedoTexturesWaitForTheFirstCaptureAndAreNamedByTypeAndSize)
{
    Load();
    // Nothing has been captured before the first Frame(), so albedo and emission have no texture
    // yet.
    EXPECT_EQ(GetGIDebugTexture(*m_Manager, Input(1), kGIDebugAlbedo), nullptr);
    EXPECT_EQ(GetGIDebugTexture(*m_Manager, Input(1), kGIDebugEmission), nullptr);
    EXPECT_EQ(GetGIDebugTexture(*m_Manager, Input(1), 5), nullptr) << "no texture for other types";
    EXPECT_EQ(GetGIDebugTexture(*m_Manager, Input(9), kGIDebugIrradiance), nullptr) << "nor other systems";
    Frame();
    struct Case
    {
        int type;
        const char* name;
        // A filter of -1 means the mode is not checked for that type.
        int filter;
    };
    const Case cases[] = {{kGIDebugAlbedo, "Orvex GI textype:1 (8x4)", 0},
                          {kGIDebugEmission, "Orvex GI textype:2 (8x4)", 0},
                          {kGIDebugIrradiance, "Orvex GI textype:3 (8x4)", -1},
                          {kGIDebugDirectionality, "Orvex GI textype:4 (8x4)", -1},
                          {kGIDebugInputLighting, "Orvex GI textype:7 (1x3)", 0}};
    for (const Case& c : cases)
    {
        // Each call makes a new texture that belongs to the caller, hence Keep; irradiance is
        // asked for a second time below and kept again.
        Texture2D* texture = Keep(GetGIDebugTexture(*m_Manager, Input(1), c.type));
        ASSERT_NE(texture, nullptr) << c.type;
        EXPECT_EQ(std::string(texture->GetName()), c.name);
        if (c.filter >= 0)
        {
            EXPECT_EQ(texture->GetSettings().m_FilterMode, c.filter) << c.type;
        }
    }
    // The irradiance block is the atlas's pixels at the system's offset.
    Texture2D* irradiance = Keep(GetGIDebugTexture(*m_Manager, Input(1), kGIDebugIrradiance));
    // The system sits at the atlas's origin, so the same coordinates name the same texel in both
    // textures.
    EXPECT_EQ(Texel(irradiance, 3, 2), Texel(AtlasTexture(1, 0), 3, 2));
    std::vector<GIInputLightingSample> samples;
    ASSERT_TRUE(ReadInputLighting(*m_Manager, Input(1), samples));
    // 8 x 4 is 32 texels, and 32 / 16 gives 2.
    ASSERT_EQ(samples.size(), 2u) << "one sample per 4 x 4 texels";
    EXPECT_EQ(samples[0].tag, 1u << 24);
    EXPECT_EQ(samples[0].lighting[3], 1.0f);
}

// Which generation a frame moves is not assumed. The counters are read before and after, and a
// hash has to change exactly when its own counter did.
TEST_F(GIDebugViewTest, TheHashFollowsExactlyItsGeneration)
{
    Load();
    const int types[] = {kGIDebugAlbedo, kGIDebugEmission, kGIDebugIrradiance, kGIDebugDirectionality,
                         kGIDebugInputLighting};
    for (int step = 0; step < 4; ++step)
    {
        std::vector<Hash128> before;
        for (int type : types)
            before.push_back(ComputeGIDebugTextureHash(*m_Manager, Input(1), type));
        const std::uint32_t albedo = m_Manager->GetAlbedoGeneration();
        const std::uint32_t output = m_Manager->GetOutputGeneration();
        // Queued after the old hashes and counters were read, so the update's effect falls inside
        // this step.
        if (step == 2)
            m_Manager->QueueAllAlbedoUpdates();
        Frame();
        const bool albedoMoved = m_Manager->GetAlbedoGeneration() != albedo;
        const bool outputMoved = m_Manager->GetOutputGeneration() != output;
        for (std::size_t i = 0; i < std::size(types); ++i)
        {
            // Relies on albedo and emission having the lowest type numbers: these two follow the
            // albedo generation, the other three the output generation.
            const bool moved = types[i] <= kGIDebugEmission ? albedoMoved : outputMoved;
            EXPECT_EQ(ComputeGIDebugTextureHash(*m_Manager, Input(1), types[i]) != before[i], moved)
                << "step " << step << " type " << types[i];
        }
    }
    // Both types share a generation, so the type itself must be part of the hash.
    EXPECT_NE(ComputeGIDebugTextureHash(*m_Manager, Input(1), 1), ComputeGIDebugTextureHash(*m_Manager, Input(1), 2));
}

TEST(GIDebugDrawSize, OwnSizeWithoutFractionElseTheLargestFit)
{
    struct Case
    {
        int tw, th, sw, sh;
        float fraction;
        int w, h;
    };
    // The expected sizes leave 10 pixels off each screen side. For 110 x 30 that is 100 x 20; the
    // 8 x 4 texture could grow 12.5 times in width but only 5 times in height, so it becomes 40 x
    // 20. In the last case 200 x 100 allows 100 x 100, and the fraction 0.5 makes that 50 x 50. A
    // fraction of zero or less keeps the texture's own size.
    const Case cases[] = {{8, 4, 110, 60, 0.0f, 8, 4},
                          {8, 4, 110, 60, -1.0f, 8, 4},
                          {8, 4, 110, 60, 1.0f, 100, 50},
                          {8, 4, 110, 30, 1.0f, 40, 20},
                          {8, 8, 210, 110, 0.5f, 50, 50}};
    for (const Case& c : cases)
    {
        int w = 0, h = 0;
        GetGIDebugDrawSize(c.tw, c.th, c.sw, c.sh, c.fraction, w, h);
        EXPECT_EQ(w, c.w) << c.sw << "x" << c.sh << " at " << c.fraction;
        EXPECT_EQ(h, c.h) << c.sw << "x" << c.sh << " at " << c.fraction;
    }
}

TEST_F(GIDebugViewTest, StepWrapsBothWaysAndAnEmptyListSelectsNothing)
{
    GISystemDebugView& view = GetGISystemDebugView();
    view.Step(1);
    view.Step(-1);
    EXPECT_EQ(view.currentIndex, 0);
    EXPECT_EQ(view.selectedRenderer, 0) << "no GI renderers: nothing selected";

    // A braced list is evaluated left to right, so the array has the same order as the mapping.
    Object* renderers[3] = {AddRenderer(0), AddRenderer(0), AddRenderer(0)};
    struct Case
    {
        int from, step, to;
    };
    // With three renderers, 1 + 4 = 5 wraps to 2. 0 - 7 = -7 must wrap to 2 as well, although -7 %
    // 3 is -1 in C++, so a plain remainder is not enough. A step of 0 selects the current entry.
    const Case cases[] = {{2, 1, 0}, {0, -1, 2}, {1, 4, 2}, {0, -7, 2}, {1, 0, 1}};
    for (const Case& c : cases)
    {
        view.currentIndex = c.from;
        view.Step(c.step);
        EXPECT_EQ(view.currentIndex, c.to) << c.from << " by " << c.step;
        // The selection is held as an instance ID, not as a pointer.
        EXPECT_EQ(view.selectedRenderer, renderers[c.to]->GetInstanceID());
        EXPECT_EQ(view.systemGuid, GIHashToGuid(Input(1)));
    }
}

TEST_F(GIDebugViewTest, ATerrainIsListedOnceByItsFirstChunk)
{
    // Systems 1..4 are one terrain's 2 x 2 chunks.
    for (std::uint8_t n = 2; n <= 5; ++n)
        AddSystem(n, 0, 0, 0, 4, 4, false);
    EnlightenTerrainChunksInformation terrain;
    terrain.firstSystemId = 1;
    terrain.numChunksInX = 2;
    terrain.numChunksInY = 2;
    Mapping().m_TerrainChunks.push_back(terrain);
    Object* mesh = AddRenderer(0);
    Object* chunks = AddRenderer(1);
    // A copy, because the push_back calls below may move the array's storage.
    const EnlightenRendererInformation firstChunk = Mapping().m_Renderers.back();
    // The remaining chunks name the same renderer object as the first and differ only in their
    // system id.
    for (int system = 2; system <= 4; ++system)
    {
        EnlightenRendererInformation chunk = firstChunk;
        chunk.systemId = system;
        Mapping().m_Renderers.push_back(chunk);
    }
    // A renderer after the terrain shows that the listing goes on past the chunks: six mapping
    // entries give three list entries.
    AddRenderer(0);
    std::vector<GISystemDebugEntry> list;
    GISystemDebugView::BuildRendererList(list);
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].renderer, mesh);
    EXPECT_EQ(list[1].renderer, chunks);
    EXPECT_EQ(list[1].system, GIHashToGuid(Input(2)));
}

TEST_F(GIDebugViewTest, TheTextureIsMadeAgainOnlyWhenTheManagersHashChanges)
{
    AddRenderer(0);
    Load();
    Frame();
    GISystemDebugView& view = GetGISystemDebugView();
    view.viewMode = kGIDebugAlbedo;
    view.Refresh();
    EXPECT_EQ(view.texturesMade, 0) << "nothing is selected";
    // Step(0) selects the renderer at the current index without moving on.
    view.Step(0);
    view.Refresh();
    ASSERT_NE(view.texture, nullptr);
    view.Refresh();
    // A frame without queued albedo work leaves the albedo hash alone, so three refreshes have
    // made one texture.
    Frame();
    view.Refresh();
    EXPECT_EQ(view.texturesMade, 1);
    // The queued update moves the albedo generation and with it the hash, so the next Refresh
    // makes a second texture.
    m_Manager->QueueAllAlbedoUpdates();
    Frame();
    view.Refresh();
    EXPECT_EQ(view.texturesMade, 2);
    EXPECT_EQ(view.texture->GetSettings().m_FilterMode, 0) << "the texture's own filter mode comes back";
}
