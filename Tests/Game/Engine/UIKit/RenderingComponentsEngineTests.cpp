// The screens' rendering components over the real engine: the gradient
// sprite's quad colours, the panel-clipped renderer's queue and clip levels
// on a real renderer's material, and the format helpers' capped count and
// shader and tint.
#include "Game/Settings/Screens/GradientSprite.h"
#include "Game/Settings/Screens/PanelClippedRenderer.h"
#include "Game/Settings/Utilities/UiFormatUtil.h"
#include "Game/UIKit/Internal/UiKitList.h"
#include "Game/UIKit/UI/UIAtlas.h"
#include "Game/UIKit/UI/UILabel.h"
#include "Game/UIKit/UI/UIPanel.h"
#include "ScriptingAPI/Core/Resources.h"
#include "ScriptingAPI/Core/Transform.h"
#include "ScriptingAPI/Graphics/Material.h"
#include "ScriptingAPI/Graphics/Renderer.h"
#include "ScriptingAPI/Graphics/Shader.h"
#include "ScriptingAPI/Math/Color.h"
#include "ScriptingAPI/Math/Vector3.h"
#include "ScriptingAPI/Math/Vector4.h"
#include "Tests/Game/Engine/UIKit/SpriteEngineSupport.h"
#include "Tests/Game/Engine/UIKit/UIKitEngineSuite.h"

#include <gtest/gtest.h>

namespace
{

namespace api = OrvexEngine;
using api::Color;
using api::Color32;
using api::Vector2;
using api::Vector3;
using api::Vector4;
using Quenmoor::GradientSprite;
using Quenmoor::PanelClippedRenderer;
using Quenmoor::UiKitList;
using Quenmoor::UIPanel;

// Compares bytes with no tolerance, which is fine here because the expected channels are 0 or 255.
bool SameColour(Color32 a, Color32 b)
{
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

// Most tests put a PanelClippedRenderer on a cloned piece, run two frames so that it is configured
// and updated, and then read the clip values back from its material.
class RenderingComponentsTest : public uikitengine::Suite
{
protected:
    // A clone of the fixture's piece with a mesh renderer, under parent.
    api::GameObject* RenderedObject(api::GameObject* parent)
    {
        auto* prefab = zelkor::As<api::GameObject>(api::Resources::LoadByPath(ZSTR("Track/Shaded")));
        // A fatal assertion needs a void function, so this helper records the failure and returns
        // null. Callers have to check the result.
        EXPECT_NE(prefab, nullptr);
        if (!prefab)
            return nullptr;
        api::GameObject* clone = api::Object::Instantiate(prefab);
        // A clone with a parent goes away with it. One without a parent is handed to Keep instead.
        // The false keeps the clone's local pose, so it is placed relative to the panel.
        if (parent)
            clone->get_transform()->SetParent(parent->get_transform(), false);
        else
            Keep(clone);
        return clone;
    }
    UIPanel* Panel(api::GameObject* target, bool clipping, Vector2 centre, Vector2 size, Vector2 softness)
    {
        auto* panel = target->AddComponent<UIPanel>();
        panel->clipping = clipping ? Quenmoor::UIClipMode::SoftEdge : Quenmoor::UIClipMode::None;
        // The region packs the centre into x and y and the size into z and w.
        panel->clipRegion = Vector4(centre.x, centre.y, size.x, size.y);
        panel->softEdge = softness;
        return panel;
    }
    static Vector4 Read(api::Material* material, System::String* name)
    {
        // The clip values are four-component vectors, read here through the colour getter with r,
        // g, b, a standing for x, y, z, w.
        Color c = material->GetColor(api::Shader::PropertyToID(name));
        return Vector4(c.r, c.g, c.b, c.a);
    }
    static Vector4 Range(api::Material* m, int level) { return Read(m, PanelClippedRenderer::ClipRangeName(level)); }
    static Vector4 Args(api::Material* m, int level) { return Read(m, PanelClippedRenderer::ClipArgsName(level)); }
};

TEST_F(RenderingComponentsTest, AVerticalGradientPutsColourAOnTheSecondAndThirdVerticesOnly)
{
    auto* sprite = Make("Gradient")->AddComponent<GradientSprite>();
    auto* atlas = Make("Atlas")->AddComponent<Quenmoor::UIAtlas>();
    atlas->set_atlasMaterial(spriteengine::MaterialOver(spriteengine::Texture(8, 8)));
    atlas->sprites->Add(spriteengine::Record("white", 0, 0, 8, 8));
    sprite->set_atlas(atlas);
    // Lowered by hand so that the check after SetColors proves that the call raised it.
    sprite->changed = false;
    sprite->SetColors(Color(1, 0, 0, 1), Color(0, 0, 1, 1));
    EXPECT_TRUE(sprite->changed);
    auto* verts = UiKitList<Vector3>::New();
    auto* uvs = UiKitList<Vector2>::New();
    auto* cols = UiKitList<Color32>::New();
    const Color32 a(255, 0, 0, 255);
    const Color32 b(0, 0, 255, 255);

    sprite->OnFill(verts, uvs, cols);
    ASSERT_EQ(cols->count, 4);
    EXPECT_EQ(verts->count, 4);
    // The vertical fill gives the order b, a, a, b and the horizontal one below gives a, a, b, b,
    // so vertex 1 has colour a both times and vertices 0 and 2 swap.
    EXPECT_TRUE(SameColour((*cols)[0], b));
    EXPECT_TRUE(SameColour((*cols)[1], a));
    EXPECT_TRUE(SameColour((*cols)[2], a));
    EXPECT_TRUE(SameColour((*cols)[3], b));

    sprite->horizontal = true;
    // OnFill appends, so the colours are cleared to make indices 0 to 3 refer to the second fill.
    // The vertex and uv lists keep growing but are not checked again.
    cols->Clear();
    sprite->OnFill(verts, uvs, cols);
    ASSERT_EQ(cols->count, 4);
    EXPECT_TRUE(SameColour((*cols)[0], a));
    EXPECT_TRUE(SameColour((*cols)[1], a));
    EXPECT_TRUE(SameColour((*cols)[2], b));
    EXPECT_TRUE(SameColour((*cols)[3], b));
}

TEST_F(RenderingComponentsTest, UnderAPanelThatDoesNotClipLevelZeroStaysUnclippedAndTheQueueFollowsThePanel)
{
    api::GameObject* root = Make("Panel");
    UIPanel* panel = Panel(root, false, Vector2(0, 0), Vector2(10, 10), Vector2(0, 0));
    // A panel with queues of its own from 3002 and no draw calls yet.
    panel->queueMode = Quenmoor::QueueMode::FromStart;
    panel->queueStart = 3002;
    api::GameObject* shown = RenderedObject(root);
    ASSERT_NE(shown, nullptr);
    auto* clipped = shown->AddComponent<PanelClippedRenderer>();
    // The offset is added to the panel's queue: 3002 + 5 = 3007.
    clipped->queueOffset = 5;
    Frame(); // start
    Frame(); // configuration, then the first update
    api::Material* material = clipped->material.Get();
    ASSERT_NE(material, nullptr);
    EXPECT_EQ(material->get_renderQueue(), 3007);
    const Vector4 range = Range(material, 0);
    // With no clipping the range holds the inverse of 1000 and the sharpness is 1000, a region so
    // wide that it cuts nothing near the panel.
    EXPECT_FLOAT_EQ(range.z, 1.0f / 1000.0f);
    EXPECT_FLOAT_EQ(range.w, 1.0f / 1000.0f);
    EXPECT_FLOAT_EQ(Args(material, 0).x, 1000.0f);
    EXPECT_FLOAT_EQ(Args(material, 0).w, 1.0f); // cos 0

    // A draw call's queue wins once one is reported.
    auto* queueMaterial = zelkor::New<api::Material>(material);
    queueMaterial->set_renderQueue(2000);
    clipped->OnDrawCallRender(queueMaterial);
    // A null report must not undo the one before it: the queue still becomes 2000 + 5 = 2005.
    clipped->OnDrawCallRender(nullptr);
    Frame();
    EXPECT_EQ(material->get_renderQueue(), 2005);
}

TEST_F(RenderingComponentsTest, NestedClippingPanelsWriteOneLevelEachAndAFifthIsDropped)
{
    // Five clipping panels, the innermost first: sizes 10, 20, .. 50; the
    // innermost has no softness, the second softness 4 across.
    api::GameObject* parent = nullptr;
    api::GameObject* panels[5];
    // Built from the outside in, because a parent has to exist before its child. At the end parent
    // is panels[0], the innermost, with size 10.
    for (int i = 4; i >= 0; --i)
    {
        panels[i] = Make("Clip", parent);
        float size = 10.0f * float(i + 1);
        Panel(panels[i], true, Vector2(float(i), 0), Vector2(size, size), Vector2(i == 1 ? 4.0f : 0.0f, 0));
        parent = panels[i];
    }
    api::GameObject* shown = RenderedObject(panels[0]);
    ASSERT_NE(shown, nullptr);
    auto* clipped = shown->AddComponent<PanelClippedRenderer>();
    Frame();
    Frame();
    api::Material* material = clipped->material.Get();
    ASSERT_NE(material, nullptr);
    // Level 0 is the innermost panel. The scale is one over the size, so level 1 gives 1/20, and
    // the offset is the centre over the size with its sign turned: level 2 gives -(2 * aspect) /
    // 30. The outermost panel, of size 50, would be level 4 and has no place.
    for (int level = 0; level < 4; ++level)
    {
        const float size = 10.0f * float(level + 1);
        EXPECT_FLOAT_EQ(Range(material, level).z, 1.0f / size) << level;
        EXPECT_FLOAT_EQ(Range(material, level).x, -(float(level) * clipped->aspect) / size) << level;
    }
    EXPECT_FLOAT_EQ(Args(material, 0).x, 1000.0f); // softness 0
    // Sharpness is size over softness, while a softness of 0 gives 1000 and avoids a division by
    // zero. The two axes are worked out separately, so level 1 has 5 across and 1000 down.
    EXPECT_FLOAT_EQ(Args(material, 1).x, 5.0f);    // 20 / 4
    EXPECT_FLOAT_EQ(Args(material, 1).y, 1000.0f);
    EXPECT_GT(clipped->aspect, 0.0f);
}

TEST_F(RenderingComponentsTest, AMissingRendererOrPanelWarnsOncePerSetupAndLeavesTheComponentIdle)
{
    // This object has neither a renderer nor a panel. Both are reported, each once, although three
    // frames run.
    auto* bare = Make("Bare")->AddComponent<PanelClippedRenderer>();
    Frame();
    Frame();
    Frame();
    EXPECT_EQ(CountLogLines("PanelClippedRenderer: no renderer"), 1);
    EXPECT_EQ(CountLogLines("PanelClippedRenderer: no panel"), 1); // nor a panel
    EXPECT_EQ(bare->material.Get(), nullptr);

    api::GameObject* shown = RenderedObject(nullptr);
    ASSERT_NE(shown, nullptr);
    auto* loose = shown->AddComponent<PanelClippedRenderer>();
    Frame();
    Frame();
    Frame();
    // The count covers the log since the last one, so this 1 belongs to the second object, which
    // has a renderer but no panel.
    EXPECT_EQ(CountLogLines("PanelClippedRenderer: no panel"), 1);
    // Setup makes the component look again and allows one more warning. Without it the later
    // frames would stay silent.
    loose->Setup();
    Frame();
    Frame();
    EXPECT_EQ(CountLogLines("PanelClippedRenderer: no panel"), 1);
}

TEST_F(RenderingComponentsTest, ACappedCountShowsTheCapWithTheMarkerOnlyAboveIt)
{
    auto* label = Make("Label")->AddComponent<Quenmoor::UILabel>();
    const struct
    {
        int value;
        const char* shown;
    } cases[] = {{150, "99+"}, {99, "99"}, {3, "3"}};
    for (const auto& c : cases)
    {
        Quenmoor::UiFormatUtil::SetCappedCount(c.value, label, 99);
        EXPECT_EQ(label->get_text()->ToUtf8(), c.shown) << c.value;
    }
}

TEST_F(RenderingComponentsTest, AClearTintSwapsTheShaderAndKeepsTheColour)
{
    api::GameObject* shown = RenderedObject(nullptr);
    ASSERT_NE(shown, nullptr);
    auto* renderer = shown->GetComponent<api::Renderer>();
    ASSERT_NE(renderer, nullptr);
    api::Shader* tinted = api::Shader::Find(ZSTR("UI/Default"));
    api::Shader* plain = api::Shader::Find(ZSTR("Unlit/Color"));
    ASSERT_NE(tinted, nullptr);
    ASSERT_NE(plain, nullptr);
    // Fetches the material anew at each call, so it reads what the renderer uses at that moment.
    auto green = [&] { return renderer->get_material()->GetColorByName(Quenmoor::UiFormatUtil::TintName()).g; };

    Quenmoor::UiFormatUtil::SetShaderAndTint(tinted, Color(0.25f, 0.5f, 0.75f, 1.0f), renderer);
    EXPECT_EQ(renderer->get_material()->get_shader(), tinted);
    EXPECT_FLOAT_EQ(green(), 0.5f);

    // The shader is set again; the colour is not written.
    Quenmoor::UiFormatUtil::SetShaderAndTint(tinted, Color(0, 0, 0, 0), renderer);
    EXPECT_EQ(renderer->get_material()->get_shader(), tinted);
    EXPECT_FLOAT_EQ(green(), 0.5f);
    Quenmoor::UiFormatUtil::SetShaderAndTint(plain, Color(0, 0, 0, 0), renderer);
    EXPECT_EQ(renderer->get_material()->get_shader(), plain);

    // No shader: nothing changes.
    Quenmoor::UiFormatUtil::SetShaderAndTint(nullptr, Color(0, 1, 0, 1), renderer);
    EXPECT_EQ(renderer->get_material()->get_shader(), plain);
}

} // namespace
