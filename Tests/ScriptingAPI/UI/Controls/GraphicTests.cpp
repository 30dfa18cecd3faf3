// The graphic base, its table and its colour tweens over engine canvases.
#include "Tests/ScriptingAPI/UI/Controls/UIGraphicsTestSupport.h"

#include "ScriptingAPI/Graphics/Mesh.h"
#include "ScriptingAPI/UI/Controls/Graphic.h"
#include "ScriptingAPI/UI/Controls/TweenInfo.h"
#include "ScriptingAPI/UI/Layout/VertexHelper.h"

#include "Platform/ScriptRuntime/Core/Registration.h"

#include <gtest/gtest.h>

namespace UIGraphicsTests
{
// Notes the vertex count each modifier form sees.
class CountingModifier final : public OrvexEngine::UIComponentBase, public OrvexEngine::IMeshModifier
{
    ZELKOR_CLASS(CountingModifier, OrvexEngine::UIComponentBase)
    void ModifyMesh(OrvexEngine::Mesh* mesh) override
    {
        // The prefix records which overload ran: "mesh" for the legacy path, "helper" for the
        // other one.
        uieventtest::Note("mesh " + std::to_string(mesh->get_vertexCount()));
    }
    void ModifyMesh(OrvexEngine::VertexHelper* verts) override
    {
        uieventtest::Note("helper " + std::to_string(verts->get_currentVertCount()));
    }
};

// A hit filter that notes being asked and answers m_Accept.
class NotingFilter final : public OrvexEngine::UIComponentBase, public OrvexEngine::IHitLocationFilter
{
    ZELKOR_CLASS(NotingFilter, OrvexEngine::UIComponentBase)
    bool AcceptsHitLocation(OrvexEngine::Vector2, OrvexEngine::Camera*) override
    {
        uieventtest::Note("filter asked");
        return m_Accept;
    }
    // The answer given to every hit test; set it before calling HitTest.
    bool m_Accept;
};
} // namespace UIGraphicsTests

ZELKOR_REGISTER_CLASS(UIGraphicsTests::CountingModifier, "UIGraphicsTests", "CountingModifier", "UIEventTests")
{
    // The interface is registered as well as inherited, so that the script runtime knows the
    // component by it.
    b.Implements<OrvexEngine::IMeshModifier>();
}
ZELKOR_REGISTER_CLASS(UIGraphicsTests::NotingFilter, "UIGraphicsTests", "NotingFilter", "UIEventTests")
{
    // Registered for the same reason as the modifier's interface: a hit test looks for filters by
    // interface.
    b.Implements<OrvexEngine::IHitLocationFilter>();
    ZELKOR_FIELD(m_Accept, Public);
}

namespace
{
using namespace uigraphicstest;
using uieventtest::Journal;
using Strings = std::vector<std::string>;
using Queue = api::CanvasRebuildQueue;
using api::Graphic;
using api::GraphicTable;

// Keeps the canvas in two forms: the engine object for building the hierarchy and the script
// object, which is the key the graphic table uses.
class GraphicTest : public UIGraphicsTest
{
protected:
    void SetUp() override
    {
        UIGraphicsTest::SetUp();
        canvas = NewCanvas();
        scriptCanvas = ScriptOf<api::Canvas>(static_cast<Canvas*>(canvas->FindComponent(Canvas::kClassID)));
    }
    // Number of graphics waiting for a rebuild. RunRebuilds empties the queue, so a test calls it
    // first to count new entries from 0.
    static int32_t GraphicQueueCount() { return Queue::get_instance()->get_graphicQueue()->get_Count(); }
    static GameObject& ObjectOf(Graphic* graphic)
    {
        return *static_cast<::GameObject*>(ScriptingObjectGetCachedPtr(ToScripting(graphic->get_gameObject())));
    }

    GameObject* canvas = nullptr;
    api::Canvas* scriptCanvas = nullptr;
};

TEST_F(GraphicTest, EnablingRegistersUnderTheCanvasAndQueuesAFirstRebuild)
{
    Graphic* graphic = NewGraphic<Graphic>("panel", canvas);
    ASSERT_NE(graphic, nullptr);
    EXPECT_EQ(graphic->get_owningCanvas(), scriptCanvas);
    // Nothing was registered by hand: enabling the component under the canvas put it in the table.
    EXPECT_EQ(GraphicTable::GraphicsOfCanvas(scriptCanvas)->get_Count(), 1);
    EXPECT_TRUE(graphic->get_geometryDirty());
    EXPECT_TRUE(graphic->get_materialDirty());
    RunRebuilds();
    EXPECT_FALSE(graphic->get_geometryDirty());
    EXPECT_FALSE(graphic->get_materialDirty());
    // The mesh is shared by all graphics and holds whatever was built last, here the panel's quad
    // of four vertices.
    EXPECT_EQ(Graphic::get_sharedMesh()->get_vertexCount(), 4);
    EXPECT_EQ(graphic->get_attachedCanvasRenderer()->get_materialCount(), 1);

    // Disabling takes it out of the table at once and clears the renderer.
    graphic->set_enabled(false);
    EXPECT_EQ(GraphicTable::GraphicsOfCanvas(scriptCanvas)->get_Count(), 0);
    EXPECT_EQ(GraphicQueueCount(), 0);
}

TEST_F(GraphicTest, TintColourQueuesOnlyOnAChangeOfAnActiveGraphic)
{
    Graphic* graphic = NewGraphic<Graphic>("panel", canvas);
    RunRebuilds();
    // White is the colour the graphic already has, so the setter sees no change and queues
    // nothing. Red differs and queues one rebuild.
    graphic->set_tintColor(api::Color(1, 1, 1, 1));
    EXPECT_EQ(GraphicQueueCount(), 0);
    graphic->set_tintColor(api::Color(1, 0, 0, 1));
    EXPECT_EQ(GraphicQueueCount(), 1);
    RunRebuilds();

    // An inactive graphic stores the new colour, but is neither marked dirty nor queued.
    ObjectOf(graphic).Deactivate(kDeactivateGameObject);
    graphic->set_tintColor(api::Color(0, 1, 0, 1));
    EXPECT_EQ(graphic->get_tintColor().g, 1.0f);
    EXPECT_EQ(GraphicQueueCount(), 0);
    EXPECT_FALSE(graphic->get_geometryDirty());
}

TEST_F(GraphicTest, ACulledGraphicKeepsItsFlagsUntilItIsRebuiltUnculled)
{
    Graphic* graphic = NewGraphic<Graphic>("panel", canvas);
    // The rebuild pass skips a culled graphic and leaves both flags set, so the pending work is
    // not lost.
    graphic->get_attachedCanvasRenderer()->set_cull(true);
    RunRebuilds();
    EXPECT_TRUE(graphic->get_geometryDirty());
    EXPECT_TRUE(graphic->get_materialDirty());
    graphic->get_attachedCanvasRenderer()->set_cull(false);
    // Puts the graphic back in the queue. Only the geometry is marked here, yet both flags clear
    // afterwards, because the material flag was still set from the skipped pass.
    graphic->MarkGeometryDirty();
    RunRebuilds();
    EXPECT_FALSE(graphic->get_geometryDirty());
    EXPECT_FALSE(graphic->get_materialDirty());
}

TEST_F(GraphicTest, RectSizesDecideBetweenTheQuadAndAnEmptyMeshOnBothPaths)
{
    struct Case
    {
        float width, height;
        bool legacy;
        int vertices;
        const char* modifierSaw;
    };
    // A rect of size 0 still gives a quad of four vertices, while a negative width gives an empty
    // mesh. The modifier is called in both cases, so it has to accept a mesh with no vertices.
    const Case cases[] = {
        {0, 0, false, 4, "helper 4"}, {-1, 10, false, 0, "helper 0"},
        {0, 0, true, 4, "mesh 4"},    {-1, 10, true, 0, "mesh 0"},
    };
    for (const Case& c : cases)
    {
        Graphic* graphic = NewGraphic<Graphic>("panel", canvas, c.width, c.height);
        AddScript<UIGraphicsTests::CountingModifier>(ObjectOf(graphic));
        // Chosen before the rebuild, which reads it to decide which form the modifier gets.
        graphic->set_useLegacyMeshPath(c.legacy);
        // Drops the notes made during setup, so the journal holds the rebuild's single entry.
        Journal().clear();
        RunRebuilds();
        EXPECT_EQ(Graphic::get_sharedMesh()->get_vertexCount(), c.vertices) << c.width << (c.legacy ? " legacy" : "");
        EXPECT_EQ(Journal(), (Strings{c.modifierSaw})) << c.width << (c.legacy ? " legacy" : "");
        // Takes this graphic out of play, so the next row's rebuild has one modifier to note and
        // the shared mesh holds that row's result.
        graphic->set_enabled(false);
    }
}

TEST_F(GraphicTest, AGraphicMovedUnderNoCanvasKeepsItsCanvas)
{
    Graphic* graphic = NewGraphic<Graphic>("panel", canvas);
    GameObject* loose = NewRect("loose");
    // The new parent chain has no canvas. The graphic keeps the old canvas and its table entry
    // instead of switching to null.
    ObjectOf(graphic).GetTransform()->SetParent(loose->GetTransform());
    EXPECT_EQ(graphic->get_owningCanvas(), scriptCanvas);
    EXPECT_EQ(GraphicTable::GraphicsOfCanvas(scriptCanvas)->get_Count(), 1);
}

TEST_F(GraphicTest, AGroupIgnoringItsParentsHidesTheGroupsAboveButNotOtherFilters)
{
    GameObject* upper = NewRect("upper", canvas);
    auto* upperGroup = static_cast<CanvasGroup*>(AddComponentToGameObject(*upper, CanvasGroup::kClassID));
    // The upper group refuses raycasts, and the lower one decides whether that refusal reaches the
    // graphic.
    upperGroup->m_BlocksRaycasts = false;
    GameObject* lower = NewRect("lower", upper);
    auto* lowerGroup = static_cast<CanvasGroup*>(AddComponentToGameObject(*lower, CanvasGroup::kClassID));
    lowerGroup->SetIgnoreParentGroups(true);
    Graphic* graphic = NewGraphic<Graphic>("panel", lower);

    // The walk up the parents stops heeding groups at "lower", whose own setting lets rays
    // through, so the refusal above it has no effect.
    EXPECT_TRUE(graphic->HitTest(api::Vector2(0, 0), nullptr));
    lowerGroup->SetIgnoreParentGroups(false);
    EXPECT_FALSE(graphic->HitTest(api::Vector2(0, 0), nullptr));
    lowerGroup->SetIgnoreParentGroups(true);

    // The filter sits on the same object as the hidden group. It is still asked, because ignoring
    // parent groups silences groups and not the other filters above.
    auto* filter = AddScript<UIGraphicsTests::NotingFilter>(*upper);
    filter->m_Accept = false;
    Journal().clear();
    EXPECT_FALSE(graphic->HitTest(api::Vector2(0, 0), nullptr));
    EXPECT_EQ(Journal(), (Strings{"filter asked"}));
    filter->m_Accept = true;
    EXPECT_TRUE(graphic->HitTest(api::Vector2(0, 0), nullptr));
    graphic->set_enabled(false);
    // Every filter accepts by now, so the refusal comes from the graphic being disabled.
    EXPECT_FALSE(graphic->HitTest(api::Vector2(0, 0), nullptr));
}

TEST_F(GraphicTest, FadesStartOnlyWithAFlagAndADifferentColour)
{
    Graphic* graphic = NewGraphic<Graphic>("panel", canvas);
    api::CanvasRenderer* renderer = graphic->get_attachedCanvasRenderer();
    // A known start colour: a fade compares its target with the renderer's colour, not with
    // tintColor.
    renderer->SetColor(api::Color(1, 1, 1, 1));
    // The colour differs, but both channel flags, the last two arguments, are off, so there is
    // nothing to animate. The next call has both flags on and the colour the renderer already
    // shows, and starts nothing either.
    graphic->FadeToColor(api::Color(1, 0, 0, 1), 1, false, false, false);
    EXPECT_EQ(graphic->get_colorTweenRunner()->get_runningTween(), nullptr);
    graphic->FadeToColor(api::Color(1, 1, 1, 1), 1, false, true, true);
    EXPECT_EQ(graphic->get_colorTweenRunner()->get_runningTween(), nullptr);

    // Alpha only: the renderer's colour moves, tintColor does not. A zero
    // duration ends at the first step the coroutine takes.
    graphic->FadeToAlpha(0, 0, true);
    auto* tween = graphic->get_colorTweenRunner()->get_runningTween();
    ASSERT_NE(tween, nullptr);
    // Steps the coroutine by hand, as no frame runs during the test.
    tween->MoveNext();
    EXPECT_EQ(renderer->GetColor().a, 0.0f);
    EXPECT_EQ(renderer->GetColor().r, 1.0f);
    EXPECT_EQ(graphic->get_tintColor().a, 1.0f);
}

TEST_F(GraphicTest, TheTableKeepsOneEntryPerCanvasAndAnswersUnknownCanvasesWithOneEmptySet)
{
    GameObject* other = NewCanvas("other");
    api::Canvas* a = scriptCanvas;
    api::Canvas* b = ScriptOf<api::Canvas>(static_cast<Canvas*>(other->FindComponent(Canvas::kClassID)));
    // Has no canvas above it, so enabling it adds nothing to the counts and the entries below come
    // from the explicit calls.
    Graphic* graphic = NewGraphic<Graphic>("loose", NewRect("no canvas"));
    GraphicTable::RegisterGraphic(a, graphic);
    // Registering twice keeps one entry. Entries are held per canvas, so the same graphic can also
    // be listed under b.
    GraphicTable::RegisterGraphic(a, graphic);
    EXPECT_EQ(GraphicTable::GraphicsOfCanvas(a)->get_Count(), 1);
    GraphicTable::RegisterGraphic(b, graphic);
    EXPECT_TRUE(GraphicTable::GraphicsOfCanvas(a)->Contains(graphic));
    EXPECT_TRUE(GraphicTable::GraphicsOfCanvas(b)->Contains(graphic));

    // Removing a graphic that was never registered, and passing a null canvas to either call,
    // changes nothing: a still has its one entry.
    GraphicTable::UnregisterGraphic(a, NewGraphic<Graphic>("never", NewRect("x")));
    GraphicTable::UnregisterGraphic(nullptr, graphic);
    GraphicTable::RegisterGraphic(nullptr, graphic);
    EXPECT_EQ(GraphicTable::GraphicsOfCanvas(a)->get_Count(), 1);

    GameObject* unseen = NewCanvas("unseen");
    auto* empty = GraphicTable::GraphicsOfCanvas(ScriptOf<api::Canvas>(static_cast<Canvas*>(unseen->FindComponent(Canvas::kClassID))));
    EXPECT_EQ(empty->get_Count(), 0);
    // Unknown and null canvases share one set object. Adding to the returned set would therefore
    // show up for every canvas without graphics.
    EXPECT_EQ(empty, GraphicTable::GraphicsOfCanvas(nullptr));
}

// --- tweens

api::Color s_LastColour;
float s_LastValue;
// The callbacks are plain functions and report through these globals, so a test that counts calls
// has to reset this first.
int s_Calls;
void TakeColour(api::Color c)
{
    s_LastColour = c;
    ++s_Calls;
}
void TakeValue(float v)
{
    s_LastValue = v;
    ++s_Calls;
}

TEST(TweenInfoTest, ModesKeepTheStartChannelsTheyDoNotAnimate)
{
    struct Case
    {
        api::ColorTweenMode mode;
        float fraction;
        api::Color expected;
    };
    // The start is (1, 0, 0, 1) and the target (0, 1, 0, 0). At 0.5, AlphaOnly halves the alpha
    // and keeps red, RgbOnly mixes the colour and keeps alpha 1. A fraction of 7 is treated as 1
    // and gives the target exactly.
    const Case cases[] = {
        {api::ColorTweenMode::AlphaOnly, 0.5f, api::Color(1, 0, 0, 0.5f)},
        {api::ColorTweenMode::RgbOnly, 0.5f, api::Color(0.5f, 0.5f, 0, 1)},
        {api::ColorTweenMode::RgbOnly, 1.0f, api::Color(0, 1, 0, 1)},
        {api::ColorTweenMode::All, 0.5f, api::Color(0.5f, 0.5f, 0, 0.5f)},
        {api::ColorTweenMode::All, 7.0f, api::Color(0, 1, 0, 0)}, // clamped
    };
    for (const Case& c : cases)
    {
        api::ColorTweenInfo tween{};
        tween.set_startColor(api::Color(1, 0, 0, 1));
        tween.set_targetColor(api::Color(0, 1, 0, 0));
        tween.set_tweenMode(c.mode);
        tween.AddTarget(api::ColorTweenCallback::Callback::Bind(&TakeColour));
        tween.TweenStep(c.fraction);
        EXPECT_EQ(s_LastColour, c.expected) << int(c.mode) << " at " << c.fraction;
    }
}

TEST(TweenInfoTest, RecordsWithoutListenersDoNothing)
{
    s_Calls = 0;
    api::ColorTweenInfo colour{};
    EXPECT_FALSE(colour.HasTarget());
    // A step with no listener must return quietly rather than call into an empty callback.
    colour.TweenStep(0.5f);
    api::FloatTweenInfo number{};
    number.TweenStep(0.5f);
    EXPECT_EQ(s_Calls, 0);

    number.set_startValue(2);
    number.set_targetValue(4);
    number.AddTarget(api::FloatTweenCallback::Callback::Bind(&TakeValue));
    EXPECT_TRUE(number.HasTarget());
    // 2 + (4 - 2) * 0.25 = 2.5. The step at -1 is clamped to 0 and gives the start value, 2.
    number.TweenStep(0.25f);
    EXPECT_EQ(s_LastValue, 2.5f);
    number.TweenStep(-1.0f);
    EXPECT_EQ(s_LastValue, 2.0f);
}

} // namespace
