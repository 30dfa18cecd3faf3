/*
 * Checks the vertex-lit path from the outside and from within: which subshader and passes it
 * picks, which lights reach the device and how draws are grouped. Each test fills a
 * CameraCullOutput by hand and sends it through Dispatch, then reads the journal of renderers
 * drawn. Dispatch also leaves object lists in the loop. Where the journal says too little, a test
 * builds a VertexLitRenderLoop over such a list and looks at what Prepare made of it, so Dispatch
 * has to come first.
 */
#include "Runtime/RenderLoops/Paths/VertexLitRenderLoop.h"

#include "Runtime/Camera/Light.h"
#include "Runtime/Meshes/BuiltinShaderParamNames.h"
#include "Runtime/Player/LightmapSettings.h"
#include "Runtime/Shaders/Shading/RuntimeShader.h"
#include "Tests/Runtime/RenderLoops/Paths/RenderPathTestSupport.h"

#include <gtest/gtest.h>

using namespace pathtest;

namespace
{
// The name has to be a known built-in vector, since an unknown one gives -1 and the caller uses
// the result directly as an index.
int Vector(const char* name)
{
    int index = -1;
    FindBuiltinVector(name, index);
    return index;
}

class VertexLitRenderLoopTest : public RenderPathTest
{
protected:
    void SetUp() override
    {
        RenderPathTest::SetUp();
        lightmaps = static_cast<LightmapSettings*>(CreateGameManager(kClassIDLightmapSettings));
        SetGameManager(kLightmapSettings, lightmaps);
        // With a single pair in the table, 0 is the only lightmap index that finds a lightmap.
        LightmapTextureIDPair pair;
        pair.lightmap = 31;
        lightmaps->lightmapTextureIDs.push_back(pair);
    }
    void TearDown() override
    {
        // The slot is emptied while the settings still exist; the base class then takes the rest
        // down.
        SetGameManager(kLightmapSettings, nullptr);
        RenderPathTest::TearDown();
    }

    Light* NewLight(const Vector3f& position, float intensity)
    {
        GameObject* gameObject = objecttest::NewGameObject("light", false);
        objecttest::TransformOf(*gameObject).SetPosition(position);
        auto* light = objecttest::AddComponent<Light>(*gameObject);
        light->Reset();
        light->SetType(kLightPoint);
        light->SetIntensity(intensity);
        // The range is far larger than the few units between objects and lights in these tests, so
        // distance excludes no light.
        light->SetRange(1000.0f);
        gameObject->Activate();
        return light;
    }
    // Builds by hand the record of a light on screen. It points at the light without owning it, so
    // the light must outlive the record. The bounds are the box around the light's sphere, with
    // the range as half its size.
    static CameraLight RecordOf(Light& light)
    {
        CameraLight record;
        record.light = &light;
        record.type = light.GetType();
        record.cullingMask = light.GetCullingMask();
        record.renderMode = light.GetRenderMode();
        record.onScreen = true;
        const Vector3f& p = light.GetWorldPosition();
        record.sphere[0] = p.x;
        record.sphere[1] = p.y;
        record.sphere[2] = p.z;
        record.sphere[3] = light.GetRange();
        record.bounds = AABB(p, Vector3f(light.GetRange(), light.GetRange(), light.GetRange()));
        // The intensity alone stands for the brightness, so a light's place in an object's list
        // follows directly from the number given to NewLight.
        record.luminance = light.GetIntensity();
        return record;
    }

    // The light modes of the entries the loop makes of the last dispatch's
    // opaque list, in draw order.
    std::vector<int> OpaqueLightModes(const CameraLightSet* lights = nullptr)
    {
        // Works on the list that the last Dispatch left in the loop, so the result changes with
        // each dispatch.
        VertexLitRenderLoop run(Loop(), Loop().m_OpaqueObjects);
        run.Prepare(lights, true);
        std::vector<int> modes;
        for (const VertexLitPassEntry& entry : run.m_Entries)
            modes.push_back(entry.pass->GetLightMode());
        return modes;
    }

    LightmapSettings* lightmaps = nullptr;
};

TEST_F(VertexLitRenderLoopTest, PassesFollowTheLightmapAndSkipForwardPasses)
{
    using namespace Shading;
    // A fallback subshader with every kind of pass after a forward one,
    // which is never used on this path.
    const std::string program =
        " Program \"vp\" { SubProgram { \"!!GLES3\" } } Program \"fp\" { SubProgram { \"!!GLES3\" } } ";
    std::string shader =
        "Shader \"Test/Fallback\" { SubShader { Pass { " + PassBody("ForwardBase") + program + "} } SubShader {";
    // The null mode makes a pass without a light mode, which the cases below expect as
    // kLightModeAlways.
    for (const char* mode :
         {static_cast<const char*>(nullptr), "Vertex", "VertexLM", "VertexLMRGBM", "ForwardBase", "ForwardAdd"})
        shader += " Pass { " + PassBody(mode) + program + "}";
    shader += " } }";
    Material* material = NewMaterial(shader);
    // Of the six passes two remain in each case: the one without a mode and one chosen by the
    // lightmap. Index 0 finds the table's pair and swaps Vertex for VertexLM; the RGBM pass and
    // the forward ones are never taken.
    const struct
    {
        uint16_t lightmapIndex;
        std::vector<int> modes;
    } cases[] = {
        {0xFFFF, {kLightModeAlways, kLightModeVertex}},
        {0, {kLightModeAlways, kLightModeVertexLM}},
        // Past the table: the fallback pair holds no lightmap.
        {7, {kLightModeAlways, kLightModeVertex}},
    };
    for (const auto& c : cases)
    {
        JournalRenderer& renderer = NewRenderer("r", {material});
        renderer.m_LightmapIndex = c.lightmapIndex;
        CameraCullOutput cull;
        AddVisible(cull, renderer, Vector3f(0, 0, 4));
        Dispatch(cull, kRenderPathVertexLit);
        EXPECT_EQ(journal, (std::vector<std::string>{"r", "r"})) << c.lightmapIndex;
        EXPECT_EQ(OpaqueLightModes(), c.modes) << c.lightmapIndex;
        EXPECT_EQ(Loop().m_OpaqueObjects[0].subShaderIndex, 1) << "the fallback subshader is stored";
        journal.clear();
    }

    // A shader with no fallback subshader draws nothing on this path.
    JournalRenderer& forwardOnly = NewRenderer("forwardOnly", {NewForwardMaterial("Test/ForwardOnly")});
    CameraCullOutput cull;
    AddVisible(cull, forwardOnly, Vector3f(0, 0, 4));
    Dispatch(cull, kRenderPathVertexLit);
    EXPECT_TRUE(journal.empty());
}

TEST_F(VertexLitRenderLoopTest, TenLightsLightWithTheFirstEightOfTheList)
{
    Material* material = NewMaterial(ShaderWithPasses("Test/Vertex", {"Vertex"}));
    JournalRenderer& renderer = NewRenderer("lit", {material});
    // Static, so that the lambda can reach it without a capture. It would keep its values if the
    // test ran again, hence the clear.
    static std::vector<Vector4f> s_Values;
    s_Values.clear();
    renderer.onRender = [](JournalRenderer&)
    {
        // The values are read during the draw itself, when they are the ones set for this object.
        const BuiltinShaderParamValues& values = GetGfxDevice().GetBuiltinParamValues();
        s_Values.push_back(values.vectors[Vector("orvex_VertexLightParams")]);
        for (int i = 0; i < 8; ++i)
            s_Values.push_back(values.vectors[Vector(("orvex_LightColor" + std::to_string(i)).c_str())]);
    };
    CameraCullOutput cull;
    AddVisible(cull, renderer, Vector3f(0, 0, 5)).localAABB = AABB(Vector3f(0, 0, 0), Vector3f(0.5f, 0.5f, 0.5f));
    // Brighter lights come first in the object's list.
    for (int i = 0; i < 10; ++i)
    {
        // Intensities run from 0.5 to 5.0 in steps of 0.5, weakest first, so the list has to be
        // sorted for the test to pass. The eight kept are 5.0 down to 1.5; 1.0 and 0.5 drop out.
        Light* light = NewLight(Vector3f(0, 0, 5), 0.5f + 0.5f * float(i));
        cull.activeLights.lights.push_back(RecordOf(*light));
    }
    // Has to match the number of point lights added above.
    cull.activeLights.onScreenPointCount = 10;
    Dispatch(cull, kRenderPathVertexLit);
    ASSERT_EQ(journal, std::vector<std::string>{"lit"});
    // One vector with the light count in x, then eight colours.
    ASSERT_EQ(s_Values.size(), 9u);
    EXPECT_EQ(s_Values[0].x, 8.0f);
    for (int i = 0; i < 8; ++i)
        EXPECT_NEAR(s_Values[size_t(i) + 1].x, 5.0f - 0.5f * float(i), 1e-4f) << i;

    // Prepare runs outside Dispatch here, so the cull results are set by hand. They are cleared
    // right after it, because cull is a local variable.
    Loop().m_CullResults = &cull;
    VertexLitRenderLoop run(Loop(), Loop().m_OpaqueObjects);
    run.Prepare(&cull.activeLights, true);
    Loop().m_CullResults = nullptr;
    ASSERT_EQ(run.m_Lights.size(), 1u);
    EXPECT_EQ(run.m_Lights[0].count, 8);
    // The group must point at the very records in activeLights, in the order of the object's own
    // light entries, not at copies.
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(run.m_Lights[0].lights[i],
                  &cull.activeLights.lights[size_t(cull.objectLightEntries[size_t(i)].lightIndex)]);
}

TEST_F(VertexLitRenderLoopTest, PassesOfOneObjectNeverShareADrawWhileSinglePassObjectsBatch)
{
    Material* twoPass = NewMaterial(ShaderWithPasses("Test/TwoPass", {nullptr, "Vertex"}));
    Material* onePass = NewMaterial(ShaderWithPasses("Test/OnePass", {"Vertex"}));
    JournalRenderer& a = NewRenderer("a", {twoPass});
    JournalRenderer& b = NewRenderer("b", {twoPass});
    JournalRenderer& c = NewRenderer("c", {onePass});
    JournalRenderer& d = NewRenderer("d", {onePass});
    CameraCullOutput cull;
    AddVisible(cull, a, Vector3f(0, 0, 4));
    AddVisible(cull, b, Vector3f(0, 0, 5));
    AddVisible(cull, c, Vector3f(0, 0, 6));
    AddVisible(cull, d, Vector3f(0, 0, 7));
    // Reset here so that only the dispatch below is counted.
    device.passesApplied = 0;
    Dispatch(cull, kRenderPathVertexLit);
    // First passes of every object, then the second ones; multi-pass
    // objects draw alone, the single-pass ones together.
    std::vector<std::string> twoPassDraws, onePassDraws;
    // The two materials are looked at apart, so the test does not depend on which of them draws
    // first. The star in the journal marks objects drawn together.
    for (const std::string& name : journal)
        (name[0] == 'a' || name[0] == 'b' ? twoPassDraws : onePassDraws).push_back(name);
    EXPECT_EQ(twoPassDraws, (std::vector<std::string>{"a", "b", "a", "b"}));
    EXPECT_EQ(onePassDraws, (std::vector<std::string>{"c*", "d*"}));
    // Two passes of the first material and one of the second. Objects a and b draw separately, yet
    // each pass's state is applied once for both.
    EXPECT_EQ(device.passesApplied, 3) << "each pass applies its own state once";
}

TEST_F(VertexLitRenderLoopTest, BothListsDrawTheirFallbackSubShaders)
{
    // Subshader 0 serves the forward path, subshader 1 the vertex-lit one.
    auto split = [](const std::string& name, const std::string& tags)
    {
        const std::string program =
            " Program \"vp\" { SubProgram { \"!!GLES3\" } } Program \"fp\" { SubProgram { \"!!GLES3\" } } ";
        // Both subshaders carry the same tags, so the object's queue does not depend on which path
        // picks the subshader.
        return "Shader \"" + name + "\" { SubShader { " + tags + " Pass { " + PassBody("ForwardBase") + program +
               "} } SubShader { " + tags + " Pass { " + PassBody("Vertex") + program + "} } }";
    };
    Material* opaque = NewMaterial(split("Test/Opaque", ""));
    Material* glass = NewMaterial(split("Test/Glass", "Tags { \"Queue\" = \"Transparent\" }"));
    JournalRenderer& wall = NewRenderer("wall", {opaque});
    JournalRenderer& window = NewRenderer("window", {glass});
    CameraCullOutput cull;
    // The window is added first and is nearer, yet the wall has to draw first, because opaque
    // objects come before transparent ones.
    AddVisible(cull, window, Vector3f(0, 0, 2));
    AddVisible(cull, wall, Vector3f(0, 0, 9));
    // The same cull output goes through both paths in turn, so the fallback index stored by the
    // first must not carry over into the second.
    for (int path : {kRenderPathVertexLit, kRenderPathForward})
    {
        journal.clear();
        Dispatch(cull, path);
        EXPECT_EQ(journal, (std::vector<std::string>{"wall", "window"})) << path;
        const uint16_t expected = path == kRenderPathVertexLit ? 1 : 0;
        ASSERT_EQ(Loop().m_OpaqueObjects.size(), 1u);
        ASSERT_EQ(Loop().m_TransparentObjects.size(), 1u);
        EXPECT_EQ(Loop().m_OpaqueObjects[0].subShaderIndex, expected) << path;
        EXPECT_EQ(Loop().m_TransparentObjects[0].subShaderIndex, expected) << path;
    }
}
} // namespace
