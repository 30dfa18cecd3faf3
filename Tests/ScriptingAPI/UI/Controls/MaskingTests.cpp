// Stencil masks, rectangular masks, the stencil copies they share and the
// clip rectangles they compute, over engine canvases and materials.
#include "Tests/ScriptingAPI/UI/Controls/CanvasGraphicsTestSupport.h"


#include "ScriptingAPI/UI/Controls/ClipRegistry.h"
#include "ScriptingAPI/UI/Controls/Mask.h"
#include "ScriptingAPI/UI/Controls/MaskQueries.h"
#include "ScriptingAPI/UI/Controls/MaskableCanvasGraphic.h"
#include "ScriptingAPI/UI/Controls/RectMask2D.h"
#include "ScriptingAPI/UI/Controls/StencilMaterialCache.h"

#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/System/String.h"

#include <gtest/gtest.h>

namespace UIMaskingTests
{
// A maskable graphic that notes what its rect mask tells it.
class NotedMaskable final : public OrvexEngine::MaskableCanvasGraphic
{
    ZELKOR_CLASS(NotedMaskable, OrvexEngine::MaskableCanvasGraphic)
    void ApplyClipRect(OrvexEngine::Rect clip, bool valid) override
    {
        // The base class runs first, so the real clipping still happens and the notes below only
        // record the call.
        MaskableCanvasGraphic::ApplyClipRect(clip, valid);
        lastClip = clip;
        lastValid = valid;
        ++applied;
    }
    OrvexEngine::Rect lastClip;
    bool lastValid;
    int32_t applied;
};
} // namespace UIMaskingTests

ZELKOR_REGISTER_CLASS(UIMaskingTests::NotedMaskable, "UIMaskingTests", "NotedMaskable", "UIEventTests")
{
    ZELKOR_FIELD(lastClip, Public);
    ZELKOR_FIELD(lastValid, Public);
    ZELKOR_FIELD(applied, Public);
}

namespace
{
using namespace uigraphicstest;
using api::Mask;
using api::MaskQueries;
using api::RectMask2D;
using api::StencilCompare;
using api::StencilOperation;
using UIMaskingTests::NotedMaskable;

class MaskingTest : public CanvasGraphicsTest
{
protected:
    // A maskable graphic using the stencil-capable material.
    NotedMaskable* NewMaskable(const char* name, GameObject* parent, float width = 100, float height = 100)
    {
        return NewGraphic<NotedMaskable>(name, parent, width, height);
    }
    // A mask with its own graphic under parent.
    Mask* NewMask(const char* name, GameObject* parent)
    {
        // The graphic is created first and the mask joins it on the same object, so the mask finds
        // a graphic from the moment it is added.
        NotedMaskable* graphic = NewMaskable(name, parent);
        return AddScript<Mask>(*GameObjectOf(graphic));
    }
};

// Stencil copies.

TEST_F(MaskingTest, EqualRequestsShareOneCopyUntilTheLastHolderGivesItBack)
{
    api::Material* first = StencilMaterialCache::Add(uiMaterial, 1, StencilOperation::Replace, StencilCompare::Always, 15);
    api::Material* second = StencilMaterialCache::Add(uiMaterial, 1, StencilOperation::Replace, StencilCompare::Always, 15);
    ASSERT_NE(first, uiMaterial);
    EXPECT_EQ(first, second);
    // Each Add counts as a holder even when it returns an existing copy, so two equal requests
    // give 2.
    EXPECT_EQ(StencilMaterialCache::HolderCount(first), 2);
    EXPECT_EQ(Read(first, "_Stencil"), 1);
    EXPECT_EQ(Read(first, "_StencilOp"), 2);
    EXPECT_EQ(Read(first, "_StencilComp"), 8);
    // Neither call passed a read or write mask, so both show the default of 255, all eight stencil
    // bits.
    EXPECT_EQ(Read(first, "_StencilReadMask"), 255);
    EXPECT_EQ(Read(first, "_StencilWriteMask"), 255);
    // Replace with a non-zero write mask writes to the stencil, which turns alpha clip on.
    EXPECT_EQ(Read(first, "_UseUIAlphaClip"), 1);
    EXPECT_TRUE(first->get_name()->ToUtf8().find("(Test/UI)") != std::string::npos);

    // Both names hold the same pointer, so this takes the count from 2 to 1 and the copy survives.
    StencilMaterialCache::Remove(first);
    EXPECT_TRUE(Alive(first));
    // A material the cache did not make is ignored.
    StencilMaterialCache::Remove(uiMaterial);
    EXPECT_TRUE(Alive(uiMaterial));
    StencilMaterialCache::Remove(second);
    // The last holder is gone, so the lookup has to answer 0 for a pointer the cache no longer
    // keeps.
    EXPECT_EQ(StencilMaterialCache::HolderCount(first), 0);
    EXPECT_EQ(StencilMaterialCache::get_entryCount(), 0);
}

TEST_F(MaskingTest, ReleasingASlotTwiceKeepsTheCopyAnotherHolderUses)
{
    zelkor::EngineRef<api::Material> a, b;
    StencilMaterialCache::Replace(a, StencilMaterialCache::Add(uiMaterial, 3, StencilOperation::Keep, StencilCompare::Equal, 15, 3, 0));
    // The arguments equal those for a, so both slots hold one copy with a count of 2.
    StencilMaterialCache::Replace(b, StencilMaterialCache::Add(uiMaterial, 3, StencilOperation::Keep, StencilCompare::Equal, 15, 3, 0));
    StencilMaterialCache::Release(a);
    // The first Release emptied the slot and took the count from 2 to 1. This one must find
    // nothing to give back; otherwise it would use up b's hold and the count would reach 0.
    StencilMaterialCache::Release(a);
    EXPECT_TRUE(Alive(b.Get()));
    EXPECT_EQ(StencilMaterialCache::HolderCount(b.Get()), 1);
    // Keep writes nothing, so alpha clip stays off.
    EXPECT_EQ(Read(b.Get(), "_UseUIAlphaClip"), 0);
}

TEST_F(MaskingTest, WhenTheBaseMaterialComesBackUnchanged)
{
    // Id 0 with Keep, Always and the full colour mask 15 changes nothing, so no copy is needed.
    EXPECT_EQ(StencilMaterialCache::Add(uiMaterial, 0, StencilOperation::Keep, StencilCompare::Always, 15), uiMaterial);
    EXPECT_EQ(StencilMaterialCache::Add(nullptr, 1, StencilOperation::Keep, StencilCompare::Always, 15), nullptr);
    // The short overload answers null even for a usable material, so its result cannot stand in
    // for the base material.
    EXPECT_EQ(StencilMaterialCache::Add(uiMaterial, 1), nullptr);
    EXPECT_EQ(StencilMaterialCache::get_entryCount(), 0);
    // A mask hiding its own graphic still needs a copy at id 0.
    EXPECT_NE(StencilMaterialCache::Add(uiMaterial, 0, StencilOperation::Keep, StencilCompare::Always, 0), uiMaterial);

    // This material lacks the write mask property. Add then hands back the base itself and logs a
    // single message naming the property and the shader.
    api::Material* plain = NewMaterial("Test/Plain", kNoWriteMaskProperties);
    ConsoleCapture console;
    EXPECT_EQ(StencilMaterialCache::Add(plain, 1, StencilOperation::Replace, StencilCompare::Always, 15), plain);
    ASSERT_EQ(console.Entries().size(), 1u);
    EXPECT_NE(console.Text().find("_StencilWriteMask"), std::string::npos);
    EXPECT_NE(console.Text().find("Test/Plain"), std::string::npos);
}

// Stencil masks.

TEST_F(MaskingTest, NestedMasksGiveEachLevelItsBitAndTheGraphicBelowTheirSum)
{
    GameObject* canvas = NewCanvas();
    Mask* outer = NewMask("outer", canvas);
    Mask* inner = NewMask("inner", GameObjectOf(outer));
    NotedMaskable* leaf = NewMaskable("leaf", GameObjectOf(inner));
    RunRebuilds();

    api::Material* leafMaterial = leaf->get_maskMaterial();
    ASSERT_NE(leafMaterial, nullptr);
    EXPECT_EQ(leaf->get_stencilDepth(), 2);
    // The outer mask owns bit 1 and the inner one bit 2, so at depth 2 the leaf looks for 1 + 2 =
    // 3. Its read mask covers just those bits, and write mask 0 leaves the stencil as the masks
    // set it.
    EXPECT_EQ(Read(leafMaterial, "_Stencil"), 3);
    EXPECT_EQ(Read(leafMaterial, "_StencilReadMask"), 3);
    EXPECT_EQ(Read(leafMaterial, "_StencilWriteMask"), 0);
    EXPECT_EQ(Read(leafMaterial, "_StencilComp"), 3);

    api::Material* write = inner->get_maskMaterial();
    api::Material* pop = inner->get_unmaskMaterial();
    // The inner mask writes its own bit plus its parent's: 2 + 1 = 3. Read mask 1 limits the test
    // to the outer mask's bit, so a pixel the outer mask marked goes from 1 to 3.
    EXPECT_EQ(Read(write, "_Stencil"), 3);
    EXPECT_EQ(Read(write, "_StencilOp"), 2);
    EXPECT_EQ(Read(write, "_StencilComp"), 3);
    EXPECT_EQ(Read(write, "_StencilReadMask"), 1);
    EXPECT_EQ(Read(write, "_StencilWriteMask"), 3);
    // The unmask pass puts back the parent's value, 3 to 1, and colour mask 0 keeps it from
    // drawing anything visible.
    EXPECT_EQ(Read(pop, "_Stencil"), 1);
    EXPECT_EQ(Read(pop, "_ColorMask"), 0);
    EXPECT_TRUE(RendererOf(inner->get_graphic())->GetHasPopInstruction());
    EXPECT_EQ(RendererOf(inner->get_graphic())->GetPopMaterialCount(), 1);

    // The top mask writes 1 everywhere it draws and clears it on the way out.
    EXPECT_EQ(Read(outer->get_maskMaterial(), "_StencilComp"), 8);
    EXPECT_EQ(Read(outer->get_unmaskMaterial(), "_StencilOp"), 1);
    // A graphic carrying a mask takes the mask's material, not a masked copy.
    EXPECT_EQ(static_cast<NotedMaskable*>(inner->get_graphic())->get_maskMaterial(), nullptr);

    // Disabling the inner mask drops the leaf to depth 1 at its next rebuild.
    inner->set_enabled(false);
    RunRebuilds();
    EXPECT_EQ(leaf->get_stencilDepth(), 1);
    // One level is left, so the leaf now looks for the outer mask's bit alone.
    EXPECT_EQ(Read(leaf->get_maskMaterial(), "_Stencil"), 1);
    EXPECT_FALSE(RendererOf(inner->get_graphic())->GetHasPopInstruction());
    // The disabled mask gave its copy back, so write is used here as a lookup key and not read.
    EXPECT_EQ(StencilMaterialCache::HolderCount(write), 0);
    EXPECT_EQ(inner->get_graphic()->get_effectiveMaterial(), uiMaterial) << "a disabled mask masks nothing";
}

TEST_F(MaskingTest, TheNinthNestedMaskIsRefusedWithAnError)
{
    GameObject* parent = NewCanvas();
    Mask* mask = nullptr;
    // Masks 0 to 7 take the stencil bits 1 to 128. The ninth sits at depth 8 and would need 256,
    // which does not fit in eight bits. After the loop, mask points to that deepest one.
    for (int i = 0; i < 9; ++i)
    {
        mask = NewMask(("mask " + std::to_string(i)).c_str(), parent);
        parent = GameObjectOf(mask);
    }
    // Capturing starts after the hierarchy is built, so the count covers messages from the
    // rebuild.
    ConsoleCapture console;
    RunRebuilds();
    EXPECT_EQ(console.CountOf("limited to 8"), 1u);
    EXPECT_EQ(mask->get_maskMaterial(), nullptr);
    EXPECT_EQ(mask->get_graphic()->get_effectiveMaterial(), uiMaterial);
}

TEST_F(MaskingTest, MaskableOffDropsTheStencilButKeepsTheClipParentUntilRefreshed)
{
    GameObject* canvas = NewCanvas();
    Mask* mask = NewMask("mask", canvas);
    // The rect mask shares the stencil mask's object, so the leaf depends on both kinds of mask at
    // once.
    RectMask2D* rectMask = AddScript<RectMask2D>(*GameObjectOf(mask));
    NotedMaskable* leaf = NewMaskable("leaf", GameObjectOf(mask));
    RunRebuilds();
    ASSERT_EQ(leaf->get_stencilDepth(), 1);
    ASSERT_EQ(leaf->get_parentMask(), rectMask);

    // The two links end at different times: the material is marked dirty at once and the depth
    // falls to 0 at the next rebuild, while the rect mask is let go when RefreshClipping looks for
    // a parent again.
    leaf->set_maskable(false);
    EXPECT_TRUE(leaf->get_materialDirty());
    RunRebuilds();
    EXPECT_EQ(leaf->get_stencilDepth(), 0);
    EXPECT_EQ(leaf->get_parentMask(), rectMask);
    leaf->RefreshClipping();
    EXPECT_EQ(leaf->get_parentMask(), nullptr);
}

// Rectangular masks.

TEST_F(MaskingTest, ARectMaskClipsFromTheCanvasObjectButNotFromAboveTheCanvas)
{
    GameObject* above = NewRect("above", nullptr, 50, 50);
    RectMask2D* outside = AddScript<RectMask2D>(*above);
    GameObject* canvas = NewCanvas();
    // Moving the canvas under above makes outside an ancestor of the leaf, so the search for masks
    // has to stop at the canvas object.
    canvas->GetTransform()->SetParent(above->GetTransform());
    RectMask2D* onCanvas = AddScript<RectMask2D>(*canvas);
    NotedMaskable* leaf = NewMaskable("leaf", canvas, 100, 100);
    RunRebuilds();

    EXPECT_EQ(leaf->get_parentMask(), onCanvas);
    EXPECT_EQ(outside->get_clipTargetCount(), 0);
    EXPECT_TRUE(leaf->lastValid);
    // The clip is the full canvas size. Had the mask above the canvas taken part, it would be at
    // most 50 x 50.
    EXPECT_FLOAT_EQ(leaf->lastClip.width, 800);
    EXPECT_FLOAT_EQ(leaf->lastClip.height, 600);
}

TEST_F(MaskingTest, NestedRectMasksClipToTheirOverlapAndDisjointOnesToNothing)
{
    GameObject* canvas = NewCanvas();
    GameObject* a = NewRect("a", canvas, 100, 100);
    GameObject* b = NewRect("b", a, 100, 100);
    // Rects are centred on their position, so a spans -50 to 50 and b spans 0 to 100 on both axes.
    // They overlap from 0 to 50, which gives the origin and the size of 50 checked below.
    RectOf(*b).SetLocalPosition(Vector3f(50, 50, 0));
    AddScript<RectMask2D>(*a);
    RectMask2D* inner = AddScript<RectMask2D>(*b);
    NotedMaskable* leaf = NewMaskable("leaf", b);
    RunRebuilds();
    EXPECT_TRUE(inner->get_lastClipValid());
    const api::Rect clip = inner->get_lastClipRect();
    EXPECT_FLOAT_EQ(clip.x, 0);
    EXPECT_FLOAT_EQ(clip.y, 0);
    EXPECT_FLOAT_EQ(clip.width, 50);
    EXPECT_FLOAT_EQ(clip.height, 50);
    EXPECT_FLOAT_EQ(leaf->lastClip.width, 50);

    // Now b spans 250 to 350 in x while a ends at 50. With no overlap the clip is reported as
    // invalid, and the leaf is told so too.
    RectOf(*b).SetLocalPosition(Vector3f(300, 0, 0));
    RunRebuilds();
    EXPECT_FALSE(inner->get_lastClipValid());
    EXPECT_FALSE(leaf->lastValid);
}

TEST_F(MaskingTest, DisablingARectMaskHandsItsTargetsToTheNextOneUp)
{
    GameObject* canvas = NewCanvas();
    GameObject* a = NewRect("a", canvas, 200, 200);
    GameObject* b = NewRect("b", a, 100, 100);
    RectMask2D* outer = AddScript<RectMask2D>(*a);
    RectMask2D* inner = AddScript<RectMask2D>(*b);
    NotedMaskable* leaf = NewMaskable("leaf", b);
    RunRebuilds();
    ASSERT_EQ(leaf->get_parentMask(), inner);

    // No rebuild runs between here and the checks, so the hand-over has to happen inside
    // set_enabled itself.
    inner->set_enabled(false);
    EXPECT_EQ(leaf->get_parentMask(), outer);
    // The disabled mask has also left the registry, so outer is the one clipper remaining.
    EXPECT_EQ(api::ClipRegistry::get_Instance()->get_clippers()->get_Count(), 1);
    outer->set_enabled(false);
    EXPECT_EQ(leaf->get_parentMask(), nullptr);
    EXPECT_FALSE(leaf->lastValid);
}

TEST_F(MaskingTest, CullingFollowsTheClipRectOnlyWhenTheRendererMoved)
{
    GameObject* canvas = NewCanvas();
    GameObject* a = NewRect("a", canvas, 100, 100);
    RectMask2D* mask = AddScript<RectMask2D>(*a);
    NotedMaskable* leaf = NewMaskable("leaf", a, 20, 20);
    RunRebuilds();
    ::CanvasRenderer* renderer = RendererOf(leaf);
    renderer->AttachToCanvas(static_cast<::Canvas*>(canvas->FindComponent(::Canvas::kClassID)), false);
    EXPECT_FALSE(renderer->GetCull());

    // The mask moves away, the graphic stays: no new cull test.
    renderer->SyncToInstructions();
    // Syncing clears the moved flag, and the next step needs to start from a renderer that has not
    // moved.
    ASSERT_FALSE(renderer->GetHasMoved());
    // The two moves cancel for the leaf: 300 - 300 = 0. It stays at the canvas centre while the
    // mask now spans 250 to 350, so it lies outside the clip without having moved.
    RectOf(*a).SetLocalPosition(Vector3f(300, 0, 0));
    RectOf(*GameObjectOf(leaf)).SetLocalPosition(Vector3f(-300, 0, 0));
    // Drops any move the two position changes reported, so RunClipping sees an unmoved renderer
    // and leaves its cull state alone.
    renderer->SyncToInstructions();
    mask->RunClipping();
    EXPECT_FALSE(renderer->GetCull());

    // Once the renderer itself moves outside, it is culled and re-queued.
    RectOf(*GameObjectOf(leaf)).SetLocalPosition(Vector3f(-400, 0, 0));
    renderer->SetDirty(0x1); // what the transform change reports to a renderer on a canvas
    ASSERT_TRUE(renderer->GetHasMoved());
    // The leaf is now centred at 300 - 400 = -100, still outside the mask's 250 to 350, but this
    // time the moved flag is set and the cull test runs.
    mask->RunClipping();
    EXPECT_TRUE(renderer->GetCull());
    EXPECT_TRUE(leaf->get_geometryDirty());
}

TEST_F(MaskingTest, ClipRectsOfOneMaskAndOfATurnedRect)
{
    GameObject* canvas = NewCanvas();
    GameObject* a = NewRect("a", canvas, 100, 60);
    RectMask2D* mask = AddScript<RectMask2D>(*a);
    auto* list = System::Collections::Generic::List<RectMask2D*>::New();
    list->Add(mask);
    // Starts false, so the true expected below has to come from the call.
    bool valid = false;
    const api::Rect own = api::ClipRectUtility::FindCullAndClipRect(list, valid);
    EXPECT_TRUE(valid);
    EXPECT_FLOAT_EQ(own.x, -50);
    EXPECT_FLOAT_EQ(own.width, 100);
    EXPECT_FLOAT_EQ(own.height, 60);

    // A quarter turn takes the corner (-50, -30) to (30, -50) and the opposite one (50, 30) to
    // (-30, 50). Subtracting them gives a width of -60, and the rect keeps that sign instead of
    // being put in order.
    RectOf(*a).SetLocalEulerAngles(Vector3f(0, 0, 90));
    const api::Rect turned = mask->get_CanvasRect();
    EXPECT_TRUE(turned.width < 0 || turned.height < 0);

    // Registering twice keeps one entry; unregistering a stranger changes nothing.
    api::ClipRegistry::Register(mask);
    api::ClipRegistry::Register(mask);
    api::ClipRegistry::Unregister(nullptr);
    EXPECT_EQ(api::ClipRegistry::get_Instance()->get_clippers()->get_Count(), 1);

    // The first rect ends at x = 10 where the second begins, so the overlap runs from 10 to 10.
    // Touching edges give a rect of zero width at the shared edge, not one reset to the origin.
    const api::Rect touching = api::ClipRectUtility::RectIntersect(api::Rect(0, 0, 10, 10), api::Rect(10, 0, 5, 10));
    EXPECT_FLOAT_EQ(touching.x, 10);
    EXPECT_FLOAT_EQ(touching.width, 0);
}

} // namespace
