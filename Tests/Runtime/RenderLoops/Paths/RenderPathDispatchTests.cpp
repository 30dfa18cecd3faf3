/*
 * Runs whole camera dispatches and checks what they leave behind. Most tests build materials and
 * renderers, add them to a culling result, dispatch it, and then read two things: the object lists
 * in the camera's render loop, which show how material slots were sorted into queues, and the
 * journal, which shows the order of the draws. The hooks are plain function pointers that cannot
 * capture, so their recorders write to globals that the test sets beforehand. Tests that create
 * the temporary texture pool also empty and destroy it themselves.
 */
#include "Runtime/ObjectModel/Memory/TempRenderTexturePool.h"
#include "Runtime/RenderLoops/Paths/Skybox.h"
#include "Runtime/RenderLoops/TempRenderTextures.h"
#include "Tests/Runtime/RenderLoops/Paths/RenderPathTestSupport.h"
#include "Tests/Runtime/Textures/RenderTextureTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>

using namespace pathtest;

namespace
{
const std::string kTransparentTags = "Tags { \"Queue\" = \"Transparent\" }";

// The journal's names without the batch mark.
std::vector<std::string> Names(const Journal& journal)
{
    std::vector<std::string> names;
    // Each name is taken by value, so cutting off the mark leaves the journal itself unchanged.
    for (std::string name : journal)
    {
        // Calling back() on an empty string is undefined, so emptiness is tested first.
        if (!name.empty() && name.back() == '*')
            name.pop_back();
        names.push_back(name);
    }
    return names;
}

class RenderPathDispatchTest : public RenderPathTest
{
protected:
    Material* NewTransparentMaterial(const std::string& name)
    {
        return NewMaterial(ShaderWithPasses(name, {"ForwardBase"}, kTransparentTags));
    }
    // Keeps the list's order and its repeats: a renderer with two slots in the list appears twice.
    static std::vector<const BaseRenderer*> RenderersOf(const RenderObjectList& list)
    {
        std::vector<const BaseRenderer*> renderers;
        for (const RenderObjectRecord& ro : list)
            renderers.push_back(ro.visibleNode->renderer);
        return renderers;
    }
};

TEST_F(RenderPathDispatchTest, RenderObjectsSplitByQueueAndSkipShadowOnlyRenderers)
{
    Material* opaque = NewForwardMaterial("Test/Opaque");
    Material* edge = NewForwardMaterial("Test/Edge", 2500);
    Material* past = NewForwardMaterial("Test/Past", 2501);
    Material* transparent = NewTransparentMaterial("Test/Transparent");
    JournalRenderer& shadowOnly = NewRenderer("shadowOnly", {opaque});
    // With 3 the renderer must reach neither list nor the journal. The value 2, given to the
    // caster below, must not hide it.
    shadowOnly.m_CastShadows = 3;
    // Four slots on one renderer show that the split is made per material: the first two go to the
    // opaque list, the last two to the transparent one.
    JournalRenderer& slots = NewRenderer("slots", {opaque, edge, past, transparent});
    slots.m_SortingKey = 0x80018002u;
    slots.m_LightmapIndex = 3;
    slots.m_LightmapIndexDynamic = 0xFFFF;
    JournalRenderer& caster = NewRenderer("caster", {opaque});
    caster.m_CastShadows = 2;

    CameraCullOutput cull;
    AddVisible(cull, shadowOnly, Vector3f(0, 0, 5));
    AddVisible(cull, slots, Vector3f(0, 0, 6));
    AddVisible(cull, caster, Vector3f(0, 0, 7));
    Dispatch(cull);

    const RenderObjectList& opaqueList = Loop().m_OpaqueObjects;
    const RenderObjectList& transparentList = Loop().m_TransparentObjects;
    // Fatal, because the lines below index into the lists and would read past the end of a shorter
    // one.
    ASSERT_EQ(opaqueList.size(), 3u);
    ASSERT_EQ(transparentList.size(), 2u);
    // The list keeps culling order and is not sorted by queue: the slot with queue 2500 stands
    // before the caster, whose queue is lower.
    EXPECT_EQ(RenderersOf(opaqueList), (std::vector<const BaseRenderer*>{&slots, &slots, &caster}));
    // Custom queue 2500 is still opaque, 2501 is not.
    EXPECT_EQ(opaqueList[1].material, edge);
    EXPECT_EQ(opaqueList[1].queueIndex, 2500);
    EXPECT_EQ(transparentList[0].material, past);
    EXPECT_EQ(transparentList[0].queueIndex, 2501);
    EXPECT_EQ(transparentList[1].material, transparent);
    EXPECT_EQ(transparentList[1].queueIndex, 3000);
    // The renderer's slot, subset, lightmaps and sorting layer travel along.
    EXPECT_EQ(transparentList[1].sourceMaterialIndex, 3);
    EXPECT_EQ(transparentList[1].subsetIndex, 3);
    EXPECT_EQ(transparentList[1].layeringData, 0x80018002u);
    EXPECT_EQ(transparentList[1].lightmapIndices, (LightmapIndices{3, 0xFFFF}));
    EXPECT_EQ(transparentList[1].shader, transparent->GetShader());
    // Counts only the unmarked name, so it would miss a batched draw. The total of five below,
    // three opaque and two transparent, rules that out too.
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "shadowOnly"), 0);
    EXPECT_EQ(Names(journal).size(), 5u);
}

TEST_F(RenderPathDispatchTest, ReplacementShaderChoosesSubShadersByTagAndDropsTheRest)
{
    const std::string pass = "Pass { Program \"vp\" { SubProgram { \"!!GLES3\" } } Program \"fp\" { SubProgram { "
                             "\"!!GLES3\" } } }";
    // "Opaque" in the shader's queue, "Glass" in a queue of its own.
    Shader* replacement = ShaderAssetEnvironment::MakeShader(
        "Shader \"Test/Replacement\" { SubShader { Tags { \"RenderType\" = \"Opaque\" } " + pass +
        " } SubShader { Tags { \"RenderType\" = \"Glass\" \"Queue\" = \"Transparent\" } " + pass + " } }");
    Material* tagged =
        NewMaterial(ShaderWithPasses("Test/Tagged", {"ForwardBase"}, "Tags { \"RenderType\" = \"Opaque\" }"));
    Material* untagged = NewForwardMaterial("Test/Untagged");
    Material* overridden = NewForwardMaterial("Test/Overridden");
    const int renderType = Shading::GetShaderTagID("RenderType");
    // The tag is set on the material, whose shader has no RenderType of its own. Only this
    // override can lead to the Glass subshader.
    overridden->SetOverrideTag(renderType, Shading::GetShaderTagID("Glass"));

    CameraCullOutput cull;
    // The replacement travels in the culling result as an instance ID together with the tag to
    // match on, so nothing has to be set on the camera.
    cull.replacementShaderID = replacement->GetInstanceID();
    cull.replacementTagID = renderType;
    AddVisible(cull, NewRenderer("r", {tagged, untagged, overridden}), Vector3f(0, 0, 4));
    Dispatch(cull);

    // The untagged slot is dropped; each queue is the chosen subshader's.
    EXPECT_TRUE(Loop().m_HasReplacementShader);
    ASSERT_EQ(Loop().m_OpaqueObjects.size(), 1u);
    // The record keeps the object's own material while its shader becomes the replacement, so the
    // replacement's passes are paired with the original material.
    EXPECT_EQ(Loop().m_OpaqueObjects[0].material, tagged);
    EXPECT_EQ(Loop().m_OpaqueObjects[0].queueIndex, 2000);
    EXPECT_EQ(Loop().m_OpaqueObjects[0].subShaderIndex, 0);
    EXPECT_EQ(Loop().m_OpaqueObjects[0].shader, replacement);
    ASSERT_EQ(Loop().m_TransparentObjects.size(), 1u);
    EXPECT_EQ(Loop().m_TransparentObjects[0].material, overridden);
    // The material's own shader is an ordinary forward one. The queue of 3000, and with it the
    // transparent list, comes from the chosen subshader.
    EXPECT_EQ(Loop().m_TransparentObjects[0].queueIndex, 3000);
    EXPECT_EQ(Loop().m_TransparentObjects[0].subShaderIndex, 1);
}

TEST_F(RenderPathDispatchTest, FartherTransparentObjectsDrawFirstThenCanvasOrderThenMaterialSlot)
{
    Material* transparent = NewTransparentMaterial("Test/Transparent");
    JournalRenderer& near = NewRenderer("near", {transparent});
    JournalRenderer& far = NewRenderer("far", {transparent});
    JournalRenderer& canvasTwo = NewRenderer("canvasTwo", {transparent});
    // Both canvas renderers lie at depth 5, so only this index can order them. The one with index
    // 2 is added first, so culling order alone would give the wrong result.
    canvasTwo.canvasSortIndex = 2;
    JournalRenderer& canvasOne = NewRenderer("canvasOne", {transparent});
    canvasOne.canvasSortIndex = 1;
    JournalRenderer& twoSlots = NewRenderer("twoSlots", {transparent, transparent});

    CameraCullOutput cull;
    AddVisible(cull, near, Vector3f(0, 0, 3));
    AddVisible(cull, canvasTwo, Vector3f(0, 0, 5));
    AddVisible(cull, canvasOne, Vector3f(0, 0, 5));
    AddVisible(cull, twoSlots, Vector3f(0, 0, 6.5f));
    AddVisible(cull, far, Vector3f(0, 0, 8));
    Dispatch(cull);

    // By depth the order is 8, 6.5 twice, 5 twice, 3. The tie at 5 is settled by canvas index, 1
    // before 2, and the tie at 6.5 by material slot.
    EXPECT_EQ(Names(journal),
              (std::vector<std::string>{"far", "twoSlots", "twoSlots", "canvasOne", "canvasTwo", "near"}));
    const RenderObjectList& list = Loop().m_TransparentObjects;
    ASSERT_EQ(list.size(), 6u);
    // Entry 4 is the second slot of twoSlots in the order of adding: near, canvasTwo, canvasOne,
    // then its slots 0 and 1. The draw order is therefore kept apart from the list, which stays in
    // culling order.
    EXPECT_EQ(list[4].sourceMaterialIndex, 1);
}

TEST_F(RenderPathDispatchTest, TransparencySortModeChoosesViewDepthOrSquaredDistance)
{
    Material* material = NewForwardMaterial("Test/Opaque");
    JournalRenderer& renderer = NewRenderer("r", {material});
    // Sort distances are negative, so the farthest object has the smallest value. For (3, 0, 4)
    // the view depth gives -4 and the squared distance gives -(9 + 16) = -25. Modes 2 and 1 are
    // paired with the projection that would give the other result in mode 0, so the mode itself
    // must decide. Mode 0 follows the projection.
    struct Case
    {
        int sortMode;
        bool orthographic;
        float distance;
    } cases[] = {
        // The camera at the origin looks down +z; the object is at (3, 0, 4).
        {2, false, -4.0f},
        {1, true, -25.0f},
        {0, true, -4.0f},
        {0, false, -25.0f},
    };
    for (const Case& c : cases)
    {
        camera->SetTransparencySortMode(c.sortMode);
        camera->SetOrthographic(c.orthographic);
        // A new culling result for each case, while the render loop is the same one. A size of 1
        // each time shows that a dispatch does not add to the list of the one before.
        CameraCullOutput cull;
        AddVisible(cull, renderer, Vector3f(3, 0, 4));
        Dispatch(cull);
        ASSERT_EQ(Loop().m_OpaqueObjects.size(), 1u);
        EXPECT_NEAR(Loop().m_OpaqueObjects[0].distance, c.distance, 1e-4f) << c.sortMode << " " << c.orthographic;
        // The distance along the view stays positive and is 4 in all four cases, whichever measure
        // the sort uses.
        EXPECT_NEAR(Loop().m_OpaqueObjects[0].distanceAlongView, 4.0f, 1e-4f);
    }
}

TEST_F(RenderPathDispatchTest, ASortingFudgeOfTenSortsARendererTenUnitsOfDistanceFarther)
{
    Material* transparent = NewTransparentMaterial("Test/Transparent");
    JournalRenderer& nearer = NewRenderer("nearer", {transparent});
    JournalRenderer& farther = NewRenderer("farther", {transparent});
    // The fudge is taken off the negative sort distance: -3 - 10 = -13 and -9 - 10 = -19. Both are
    // below the other renderer's -4 and -16, so this one counts as farther in either mode.
    nearer.sortingFudge = 10.0f;
    struct Case
    {
        int sortMode;
        float nearerDistance;
    } cases[] = {
        // At (0, 0, 3) before the camera at the origin: view depth -3, or
        // squared distance -9, then 10 farther; the other at (0, 0, 4) is
        // -4 or -16.
        {2, -13.0f},
        {1, -19.0f},
    };
    for (const Case& c : cases)
    {
        camera->SetTransparencySortMode(c.sortMode);
        // The cases share the fixture's journal, and the draws of the first would otherwise still
        // be in it for the second.
        journal.clear();
        CameraCullOutput cull;
        AddVisible(cull, nearer, Vector3f(0, 0, 3));
        AddVisible(cull, farther, Vector3f(0, 0, 4));
        Dispatch(cull);
        const RenderObjectList& list = Loop().m_TransparentObjects;
        ASSERT_EQ(list.size(), 2u);
        // Index 0 is the renderer added first, not the one drawn first, so the distance below
        // belongs to the fudged one.
        ASSERT_EQ(RenderersOf(list)[0], &nearer);
        EXPECT_NEAR(list[0].distance, c.nearerDistance, 1e-4f) << c.sortMode;
        EXPECT_EQ(Names(journal), (std::vector<std::string>{"nearer", "farther"}))
            << "the fudged renderer now counts as the farther one, drawn first " << c.sortMode;
    }
}

TEST_F(RenderPathDispatchTest, WireframeFlagAndCullingResultsAreRestoredWhenADrawThrows)
{
    Material* material = NewForwardMaterial("Test/Opaque");
    JournalRenderer& thrower = NewRenderer("thrower", {material});
    thrower.onRender = [](JournalRenderer&)
    {
        // Changes the flag in the middle of the draw and then throws, so only clean-up that runs
        // during unwinding can put it back.
        GetGfxDevice().SetWireframe(false);
        throw std::runtime_error("draw failed");
    };
    // Set straight on the device before the dispatch, which makes true the state to return to.
    device.wireframe = true;
    CameraCullOutput cull;
    AddVisible(cull, thrower, Vector3f(0, 0, 5));
    EXPECT_THROW(Dispatch(cull), std::runtime_error);
    EXPECT_TRUE(device.wireframe);
    // The culling result belongs to the caller, so the loop must not keep a pointer to it once the
    // dispatch has ended, even by an exception.
    EXPECT_EQ(Loop().m_CullResults, nullptr);
    EXPECT_EQ(Loop().m_SharedSceneData, nullptr);

    // A dispatch that ends normally puts it back too.
    thrower.onRender = [](JournalRenderer&) { GetGfxDevice().SetWireframe(false); };
    Dispatch(cull);
    EXPECT_TRUE(device.wireframe);
}

// While this is null, the skybox recorder does nothing.
Journal* g_SkyJournal = nullptr;
void RecordSkybox(Material*, Camera&)
{
    if (g_SkyJournal != nullptr)
        g_SkyJournal->push_back("sky");
}

TEST_F(RenderPathDispatchTest, OpaqueListThenSkyboxThenTransparentList)
{
    Material* opaque = NewForwardMaterial("Test/Opaque");
    Material* transparent = NewTransparentMaterial("Test/Transparent");
    renderSettings->m_SkyboxMaterial = PPtr<Material>(NewForwardMaterial("Test/Sky"));
    camera->SetClearFlags(Camera::kClearSkybox);
    // The current hooks are copied and one is replaced, so the others stay installed.
    CameraRenderLoopHooks hooks = GetCameraRenderLoopHooks();
    hooks.renderSkybox = &RecordSkybox;
    SetCameraRenderLoopHooks(hooks);
    g_SkyJournal = &journal;

    // Listed transparent first: the lists, not the culling order, decide.
    CameraCullOutput cull;
    AddVisible(cull, NewRenderer("glass", {transparent}), Vector3f(0, 0, 2));
    AddVisible(cull, NewRenderer("wall", {opaque}), Vector3f(0, 0, 9));
    Dispatch(cull);
    // The journal is a member of the fixture and dies with it, so the global must not go on
    // pointing at it.
    g_SkyJournal = nullptr;

    EXPECT_EQ(Names(journal), (std::vector<std::string>{"wall", "sky", "glass"}));
}

TEST_F(RenderPathDispatchTest, CommandBuffersRunAtTheirCameraEventsInAttachmentOrder)
{
    Material* opaque = NewForwardMaterial("Test/Opaque");
    Material* transparent = NewTransparentMaterial("Test/Transparent");
    CommandBufferLists& lists = camera->GetCommandBuffers();
    // Events are attached mostly from last to first, so the expected order can only come from the
    // events themselves. Event 10 is given twice to test the order within one event.
    for (int event : {17, 16, 13, 12, 11, 10, 10})
    {
        auto* buffer = new RenderingCommandBuffer("events");
        // The ID is the event times ten plus the number of buffers already attached to it: the two
        // on event 10 get 100 and 101, and the one on event 17 gets 170.
        buffer->AddIssuePluginEvent(event * 10 + int(lists.GetBuffers(event).size()));
        lists.Add(event, buffer);
        // Gives up the creator's reference. The buffers still run in the dispatch below, so the
        // lists must hold references of their own.
        buffer->Release();
    }
    // Plugin events and object draws now go into one journal, which lets a single comparison check
    // how they interleave.
    device.pluginJournal = &journal;
    CameraCullOutput cull;
    AddVisible(cull, NewRenderer("glass", {transparent}), Vector3f(0, 0, 2));
    AddVisible(cull, NewRenderer("wall", {opaque}), Vector3f(0, 0, 9));
    Dispatch(cull);
    device.pluginJournal = nullptr;
    EXPECT_EQ(Names(journal), (std::vector<std::string>{"event 100", "event 101", "wall", "event 110", "event 120",
                                                        "event 130", "event 160", "glass", "event 170"}));
    lists.Clear();
}

std::vector<std::pair<RenderTexture*, RenderTexture*>> g_FilterCalls;
void RecordCameraFilter(Behaviour*, RenderTexture* source, RenderTexture* destination)
{
    g_FilterCalls.push_back({source, destination});
    // Checked during the call, because the active target may be a different one once rendering has
    // finished.
    EXPECT_EQ(RenderTexture::GetActive(), source) << "the scene was drawn into the filter's source";
}

TEST_F(RenderPathDispatchTest, ACameraWithAFilterDrawsIntoATemporaryThatTheFilterTurnsIntoTheRealTarget)
{
    ScopedRenderTextureSupport renderTextures;
    CreateTempRenderTexturePool();
    // Temporaries sized after the camera get 64 by 32, the same size as the real target made
    // below.
    SetTempRenderTextureCameraSizeSource(
        [](float& width, float& height)
        {
            width = 64;
            height = 32;
            return true;
        });
    auto* real = static_cast<RenderTexture*>(Produce(kClassIDRenderTexture, 0, kMemTexture, kCreateObjectInsertLocked));
    real->Reset();
    real->WakeAfterLoad(kAwakeMadeInCode);
    real->SetWidth(64);
    real->SetHeight(32);
    camera->SetTargetTexture(real);
    Loop().GetImageFilters().Add({camera, &RecordCameraFilter, 0, 0});
    ASSERT_TRUE(camera->HasImageFilters());

    // The list is global and outlives a test, so earlier calls are dropped before counting.
    g_FilterCalls.clear();
    CameraCullOutput cull;
    // No object is needed for this test. AddVisible would normally mark the result valid, so it is
    // done by hand here.
    cull.isValid = true;
    // Goes through the camera with the flag that sets up its target, unlike the other tests, which
    // call the dispatch directly.
    camera->Render(cull, *GetShaderPassContext(), nullptr, kRenderFlagSetupTargetAndViewport);
    ASSERT_EQ(g_FilterCalls.size(), 1u);
    ASSERT_NE(g_FilterCalls[0].first, nullptr);
    // With a filter attached the scene must not go straight into the real target, or the filter
    // would read and write the same texture.
    EXPECT_NE(g_FilterCalls[0].first, real);
    EXPECT_STREQ(g_FilterCalls[0].first->GetName(), "ImageEffects Temp");
    EXPECT_EQ(g_FilterCalls[0].first->GetWidth(), 64);
    EXPECT_EQ(g_FilterCalls[0].second, real) << "the last filter writes the camera's own target";
    EXPECT_TRUE(GetTempRenderTexturePool()->handedOut.empty()) << "both targets went back";

    // The filter, the target and the size callback are all detached first; then the pool gives up
    // its textures and is destroyed.
    Loop().GetImageFilters().Remove(camera, &RecordCameraFilter);
    camera->SetTargetTexture(nullptr);
    SetTempRenderTextureCameraSizeSource(nullptr);
    GetTempRenderTexturePool()->ReleaseAll();
    DestroyTempRenderTexturePool();
}

// Forward-only materials on paths 1 to 3 (path 0 and unknown paths draw by
// the vertex-lit loop, VertexLitRenderLoopTests.cpp): the pre-pass leaves
// them to its forward remainder; deferred shading without its lighting
// shader draws no opaque object.
TEST_F(RenderPathDispatchTest, ForwardOnlyObjectsDrawThroughTheForwardLoopOnEveryPath)
{
    Material* opaque = NewForwardMaterial("Test/Opaque");
    Material* transparent = NewTransparentMaterial("Test/Transparent");
    JournalRenderer& wall = NewRenderer("wall", {opaque});
    JournalRenderer& glass = NewRenderer("glass", {transparent});
    for (int path : {1, 2, 3})
    {
        journal.clear();
        CameraCullOutput cull;
        AddVisible(cull, glass, Vector3f(0, 0, 2));
        AddVisible(cull, wall, Vector3f(0, 0, 9));
        Dispatch(cull, path);
        // The glass is added first and is nearer, yet the wall comes before it wherever it is
        // drawn at all, because the opaque list goes first.
        const std::vector<std::string> drawn =
            path == kRenderPathDeferred ? std::vector<std::string>{"glass"} : std::vector<std::string>{"wall", "glass"};
        EXPECT_EQ(Names(journal), drawn) << "path " << path;
    }
}

bool g_FogSeen = true;
void RecordFog(JournalRenderer&)
{
    // Samples the setting at the moment of the draw. Reading it after the call would only show the
    // restored value.
    g_FogSeen = GetRenderSettings()->m_Fog;
}

TEST_F(RenderPathDispatchTest, DeferredRemainderDrawsWithoutFogAndPutsFogBack)
{
    Material* opaque = NewForwardMaterial("Test/Opaque");
    JournalRenderer& leftOver = NewRenderer("leftOver", {opaque});
    leftOver.onRender = &RecordFog;
    renderSettings->SetUseFog(true);
    CameraCullOutput cull;
    AddVisible(cull, leftOver, Vector3f(0, 0, 4));
    Dispatch(cull);
    // Shows that the recorder sees fog in a normal forward dispatch, so a false below must come
    // from the remainder draw.
    ASSERT_TRUE(g_FogSeen);

    // A copy of the list the forward dispatch filled. Its records point at nodes of the culling
    // result, so that result has to stay alive while the copy is used.
    RenderObjectList remainder = Loop().m_OpaqueObjects;
    for (int path : {kRenderPathDeferred, kRenderPathPrePass})
    {
        journal.clear();
        // Set to true before each call so that a false from the deferred pass cannot carry over
        // into the pre-pass case.
        g_FogSeen = true;
        RenderForwardRemainder(path, Loop(), cull, false, nullptr, nullptr, remainder);
        EXPECT_EQ(Names(journal), std::vector<std::string>{"leftOver"});
        // Fog is off only for the deferred remainder; the pre-pass remainder still draws with it.
        EXPECT_EQ(g_FogSeen, path != kRenderPathDeferred) << path;
        EXPECT_TRUE(renderSettings->m_Fog);
    }
    RenderObjectList empty;
    journal.clear();
    RenderForwardRemainder(kRenderPathDeferred, Loop(), cull, false, nullptr, nullptr, empty);
    // An empty remainder is allowed and draws nothing.
    EXPECT_TRUE(journal.empty());
}

TEST_F(RenderPathDispatchTest, BuiltinTexturesGoBackToTheTemporaryPool)
{
    CreateTempRenderTexturePool();
    TempRenderTexturePool& pool = *GetTempRenderTexturePool();
    RenderTexture* texture = pool.Acquire(64, 64, 0, 0);
    ASSERT_NE(texture, nullptr);
    CameraRenderLoop& loop = Loop();
    loop.SetBuiltinTexture(3, texture);
    // Index 15 is not stored, as the null read back below shows, and -1 has to be tolerated in the
    // same way.
    loop.SetBuiltinTexture(15, texture);
    loop.SetBuiltinTexture(-1, texture);
    EXPECT_EQ(loop.GetBuiltinTexture(3), texture);
    EXPECT_EQ(loop.GetBuiltinTexture(15), nullptr);
    // Type 1 is the active target, never a stored one.
    EXPECT_EQ(loop.GetBuiltinTexture(1), camera->GetCurrentTargetTexture());

    loop.ReleaseBuiltinTextures();
    EXPECT_EQ(loop.GetBuiltinTexture(3), nullptr);
    EXPECT_TRUE(pool.handedOut.empty());
    // The texture was passed in three times but held in one slot, so it must come back as one idle
    // entry and not as several.
    ASSERT_EQ(pool.idle.size(), 1u);
    EXPECT_EQ(pool.idle.front().textureInstanceID, texture->GetInstanceID());
    pool.ReleaseAll();
    DestroyTempRenderTexturePool();
}
} // namespace
