/*
 * Drives the depth-texture pass and the replacement-shader draws over hand-built cull results and
 * checks what was drawn. A test makes renderers with tagged materials, adds them to a cull output
 * and runs a pass on the default pass-state context. It then reads the shared journal of draws
 * and, for batching, the device's count of applied passes. Both outlive a pass, so they are reset
 * before the next one is measured. The same objects also go through the dispatch, whose sorted
 * object lists feed the list-based variants of the passes.
 */
#include "Runtime/RenderLoops/Paths/DepthPasses.h"

#include "Runtime/Shaders/Assets/ScriptMapper.h"
#include "Runtime/Shaders/Shading/ShaderTags.h"
#include "Tests/Runtime/RenderLoops/Paths/RenderPathTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace pathtest;

namespace
{
std::string Program()
{
    return " Program \"vp\" { SubProgram { \"!!GLES3\" } } Program \"fp\" { SubProgram { \"!!GLES3\" } } ";
}

// A replacement shader of one subshader per tag value (null for none), the
// subshader at index i drawing i + 1 passes.
std::string ReplacementShader(const std::string& name, const std::vector<const char*>& renderTypes)
{
    std::string text = "Shader \"" + name + "\" {";
    for (size_t i = 0; i < renderTypes.size(); ++i)
    {
        text += " SubShader { ";
        if (renderTypes[i] != nullptr)
            text += std::string("Tags { \"RenderType\" = \"") + renderTypes[i] + "\" } ";
        // The number of passes identifies the subshader in the journal: an object drawn once used
        // index 0, one drawn twice used index 1.
        for (size_t p = 0; p <= i; ++p)
            text += " Pass { " + PassBody("ShadowCaster") + Program() + "}";
        text += " }";
    }
    return text + " }";
}

// Draws land in the inherited journal under the renderer's name, in draw order. A name with a
// trailing * was drawn as part of a batch, a bare name on its own.
class DepthPassesTest : public RenderPathTest
{
protected:
    // A lit pass and a caster, tagged with the render type.
    Material* NewCasterMaterial(const std::string& name, const char* renderType = "Opaque", int queue = -1)
    {
        return NewMaterial(ShaderWithPasses(name, {"ForwardBase", "ShadowCaster"},
                                            std::string("Tags { \"RenderType\" = \"") + renderType + "\" }"),
                           queue);
    }
    // The defaults mean no replacement shader, no tag to match and batching allowed.
    void DepthFromNodes(CameraCullOutput& cull, Shader* replacement = nullptr, int tag = -1, bool noBatch = false)
    {
        RenderDepthPassFromNodes(cull, replacement, tag, noBatch, *GetDefaultPassStateContext());
    }
};

// The fields from the top are the subshader at bit 27, the static batch at 19, the depth at 9 and
// the material at 4. A value too wide for its field must be cut, or it would spill into a more
// important one: subshader 33 keeps its low five bits and becomes 1, batch 0x1FF becomes 0xFF.
TEST_F(DepthPassesTest, SortKeyPacksSubShaderBatchDepthAndMaterial)
{
    const float depth = -4.0f;
    uint32_t depthBits;
    // The key takes the float's raw bits, not its rounded value. -4 is 0xC0800000, whose top ten
    // bits are 0x302, so the field adds 0x60400. Negative depths grow as raw bits with their
    // magnitude: -9 gives 0x304 and sorts after -4, while -5 gives 0x302 again and ties with it.
    std::memcpy(&depthBits, &depth, sizeof(depthBits));
    const struct
    {
        int subShader, staticBatch;
        float depth;
        int materialID;
        uint32_t expected;
    } cases[] = {
        {0, 0, 0.0f, 0, 0u},
        {3, 0, 0.0f, 0, 3u << 27},
        {33, 0, 0.0f, 0, 1u << 27},
        {0, 0x1FF, 0.0f, 0, 0xFFu << 19},
        {0, 0, depth, 0, (depthBits >> 22) << 9},
        {0, 0, 0.0f, 0x7F, 0x1Fu << 4},
        {0, 0, 0.0f, 1, 0u},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MakeImmediateSortKey(c.subShader, c.staticBatch, c.depth, c.materialID), c.expected)
            << c.subShader << " " << c.staticBatch << " " << c.depth << " " << c.materialID;
}

TEST_F(DepthPassesTest, OnlyOpaqueCastersEnterTheDepthTexture)
{
    Material* caster = NewCasterMaterial("Test/Caster");
    Material* glass = NewCasterMaterial("Test/Glass", "Transparent", 3000);
    // Tagged Opaque and with a caster pass like the wall, so the queue of 2501 alone keeps it out.
    Material* edge = NewCasterMaterial("Test/Edge", "Opaque", 2501);
    Material* noCaster = NewForwardMaterial("Test/NoCaster");
    JournalRenderer& wall = NewRenderer("wall", {caster});
    JournalRenderer& window = NewRenderer("window", {glass});
    JournalRenderer& rim = NewRenderer("rim", {edge});
    JournalRenderer& plain = NewRenderer("plain", {noCaster});
    JournalRenderer& shadowOnly = NewRenderer("shadowOnly", {caster});
    // Shares the wall's material, so the renderer's own shadow setting is what leaves it out.
    shadowOnly.m_CastShadows = 3;
    // An empty material slot must be passed over without a draw.
    JournalRenderer& missing = NewRenderer("missing", {nullptr});

    CameraCullOutput cull;
    for (JournalRenderer* r : {&wall, &window, &rim, &plain, &shadowOnly, &missing})
        AddVisible(cull, *r, Vector3f(0, 0, 5));
    DepthFromNodes(cull);
    EXPECT_EQ(journal, std::vector<std::string>{"wall"});

    // A list handed to the depth pass is filtered the same way.
    journal.clear();
    Dispatch(cull);
    // A copy, so that adding the transparent records below leaves the loop's own list as it was.
    // The pass then has to reject them itself.
    RenderObjectList all = Loop().m_OpaqueObjects;
    ASSERT_EQ(Loop().m_TransparentObjects.size(), 2u) << "window and rim";
    for (const RenderObjectRecord& ro : Loop().m_TransparentObjects)
        all.push_back(ro);
    // The dispatch drew into the journal too; without this its draws would be counted as the depth
    // pass's.
    journal.clear();
    RenderDepthPassFromList(all, nullptr, -1, false, *GetDefaultPassStateContext());
    EXPECT_EQ(journal, std::vector<std::string>{"wall"});
}

TEST_F(DepthPassesTest, EqualCastersBatchUnlessBatchingIsOff)
{
    Material* caster = NewCasterMaterial("Test/Caster");
    Material* other = NewCasterMaterial("Test/Other");
    JournalRenderer& a = NewRenderer("a", {caster});
    JournalRenderer& b = NewRenderer("b", {caster});
    JournalRenderer& c = NewRenderer("c", {other});
    CameraCullOutput cull;
    // a and b at one depth, c farther: a and b are neighbours in the order.
    AddVisible(cull, a, Vector3f(0, 0, 5));
    // Added between a and b, so the two become neighbours through the pass's sort and not through
    // the order of the cull output.
    AddVisible(cull, c, Vector3f(0, 0, 9));
    AddVisible(cull, b, Vector3f(0, 0, 5));

    device.passesApplied = 0;
    DepthFromNodes(cull);
    // One caster pass per material, the two objects of one material together.
    EXPECT_EQ(device.passesApplied, 2);
    ASSERT_EQ(journal.size(), 3u);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "c"), 1);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "a*"), 1);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "b*"), 1);

    // A mirrored copy of the same material sets its state again.
    journal.clear();
    // Node 2 is b, the third one added. a and b can no longer share state, which makes three
    // applied passes with c's and brings back the unstarred names.
    cull.nodes[2].transformType = 4;
    device.passesApplied = 0;
    DepthFromNodes(cull);
    EXPECT_EQ(device.passesApplied, 3);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "a"), 1);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "b"), 1);
    // Put back so that the run below differs from the first one in the batching flag alone; a
    // mirrored b would again cost a third pass.
    cull.nodes[2].transformType = 0;

    journal.clear();
    device.passesApplied = 0;
    DepthFromNodes(cull, nullptr, -1, true);
    EXPECT_EQ(device.passesApplied, 2) << "the state is still set once per material";
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "a"), 1);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "b"), 1);
}

TEST_F(DepthPassesTest, ReplacementSubShadersFollowTheTag)
{
    Shader* replacement =
        ShaderAssetEnvironment::MakeShader(ReplacementShader("Test/Replacement", {"Opaque", "Transparent"}));
    ASSERT_NE(replacement, nullptr);
    Material* opaque = NewCasterMaterial("Test/Opaque", "Opaque");
    // Queue 2000 keeps this object among the opaque ones despite its tag. The list-based draw
    // further down is given the opaque list alone and still expects it there.
    Material* transparent = NewCasterMaterial("Test/Clear", "Transparent", 2000);
    Material* other = NewCasterMaterial("Test/Odd", "Odd");
    JournalRenderer& wall = NewRenderer("wall", {opaque});
    JournalRenderer& glass = NewRenderer("glass", {transparent});
    JournalRenderer& odd = NewRenderer("odd", {other});
    JournalRenderer& shadowOnly = NewRenderer("shadowOnly", {opaque});
    shadowOnly.m_CastShadows = 3;
    CameraCullOutput cull;
    for (JournalRenderer* r : {&wall, &glass, &odd, &shadowOnly})
        AddVisible(cull, *r, Vector3f(0, 0, 5));
    PassStateContext& context = *GetDefaultPassStateContext();

    auto count = [this](const char* name) { return std::count(journal.begin(), journal.end(), name); };
    // "RenderType": subshader 0 (one pass) for opaque, 1 (two passes) for
    // transparent; no subshader for "Odd". Shadow-only renderers are drawn.
    RenderWithReplacementShader(cull, *replacement, "RenderType", context);
    EXPECT_EQ(count("wall"), 1);
    EXPECT_EQ(count("glass"), 2);
    EXPECT_EQ(count("odd"), 0);
    EXPECT_EQ(count("shadowOnly"), 1);

    // An empty tag: every object with subshader 0.
    journal.clear();
    RenderWithReplacementShader(cull, *replacement, "", context);
    EXPECT_EQ(journal.size(), 4u);
    for (const char* name : {"wall", "glass", "odd", "shadowOnly"})
        EXPECT_EQ(count(name), 1) << name;

    // From the dispatch's list the same: the materials of the objects' slots.
    journal.clear();
    Dispatch(cull);
    journal.clear();
    RenderDepthNormalsFromList(Loop().m_OpaqueObjects, *replacement, "RenderType", context);
    EXPECT_EQ(count("wall"), 1);
    EXPECT_EQ(count("glass"), 2);
    EXPECT_EQ(count("odd"), 0);

    // The depth pass under the same replacement leaves out the unmatched
    // object and the shadow-only renderer, and draws one caster pass each.
    journal.clear();
    // The tag is passed here as its ID, where the replacement draws above take its name. Glass
    // matches the subshader with two passes yet adds a single journal entry, which gives two
    // entries with the wall's.
    DepthFromNodes(cull, replacement, Shading::GetShaderTagID("RenderType"));
    EXPECT_EQ(count("odd") + count("odd*"), 0);
    EXPECT_EQ(count("shadowOnly") + count("shadowOnly*"), 0);
    EXPECT_EQ(journal.size(), 2u);
}

// The renderers share depth and material, so their sort keys tie and the canvas index decides
// between first (1) and second (5). They are added in the reverse of the expected order, so
// drawing them as they came would fail.
TEST_F(DepthPassesTest, ReplacementRecordsDrawInLayerOrderThenKeyThenCanvasIndex)
{
    // One subshader without tags: with the empty tag below, it draws each object once.
    Shader* replacement = ShaderAssetEnvironment::MakeShader(ReplacementShader("Test/Replacement", {nullptr}));
    Material* material = NewCasterMaterial("Test/Caster");
    JournalRenderer& top = NewRenderer("top", {material});
    JournalRenderer& second = NewRenderer("second", {material});
    // One above second's sorting key, which moves top to the end whatever its canvas index is.
    top.m_SortingKey = second.m_SortingKey + 1;
    second.canvasSortIndex = 5;
    JournalRenderer& first = NewRenderer("first", {material});
    first.canvasSortIndex = 1;
    CameraCullOutput cull;
    AddVisible(cull, top, Vector3f(0, 0, 5));
    AddVisible(cull, second, Vector3f(0, 0, 5));
    AddVisible(cull, first, Vector3f(0, 0, 5));
    RenderWithReplacementShader(cull, *replacement, "", *GetDefaultPassStateContext());
    EXPECT_EQ(journal, (std::vector<std::string>{"first", "second", "top"}));
}
} // namespace
