// The thirteen tweens on real components: what Begin does at once, the end
// rules of bars, volumes and lights, rounding of sizes, which values clamp,
// anchored widgets, the table request, and targets destroyed mid-run.
#include "Game/UIKit/Interaction/UIFillBar.h"
#include "Game/UIKit/Interaction/UITableLayout.h"
#include "Game/UIKit/Internal/EventDelegate.h"
#include "Game/UIKit/Tween/Tweens.h"
#include "Game/UIKit/UI/UIAtlasSprite.h"
#include "Game/UIKit/UI/UIPanel.h"
#include "Platform/ScriptRuntime/System/Array.h"
#include "ScriptingAPI/Audio/Audio.h"
#include "ScriptingAPI/Core/Light.h"
#include "ScriptingAPI/Core/Time.h"
#include "ScriptingAPI/Graphics/Camera.h"
#include "ScriptingAPI/Math/Color.h"
#include "ScriptingAPI/Math/Vector3.h"
#include "Tests/Game/Engine/UIKit/UIKitEngineSuite.h"

#include <gtest/gtest.h>

namespace
{

namespace api = OrvexEngine;
using Quenmoor::EventDelegate;
using Quenmoor::UIAtlasSprite;
using Quenmoor::UIFillBar;

// Tests reach a tween in two ways. Sample places it at a chosen factor at once, without a frame,
// which suits checks of blending, rounding and clamping; Step runs whole frames, which the checks
// on finishing, switching off and losing a target need.
class TweenTargetsTest : public uikitengine::Suite
{
protected:
    static void Step(double seconds)
    {
        s_Now += seconds;
        PlayerLoop(false, true, nullptr);
    }
    // A curve through (0, 0) and (1, 2): the factor doubled.
    static api::AnimationCurve* Overshoot()
    {
        // Both tangents equal the slope between the keys, so the curve is a straight line: 0.25
        // gives 0.5, and any factor above 0.5 already goes past the end value.
        auto* keys = System::Array<api::Keyframe>::New(2);
        (*keys)[0] = api::Keyframe(0.0f, 0.0f, 2.0f, 2.0f);
        (*keys)[1] = api::Keyframe(1.0f, 2.0f, 2.0f, 2.0f);
        return zelkor::New<api::AnimationCurve>(keys);
    }
    // An object under a panel of its own. A widget outside every panel makes
    // a UI root whose camera outlives the test and sees the default layer:
    // the next anchored widget then maps its target through that camera.
    api::GameObject* InPanel(const char* name)
    {
        api::GameObject* holder = Make("Panel");
        holder->AddComponent<Quenmoor::UIPanel>();
        return Make(name, holder);
    }
};

TEST_F(TweenTargetsTest, AlphaBegunWithoutDurationSetsTheAlphaAtOnceStaysOffAndRunsNoCallbacks)
{
    auto* widget = InPanel("Widget")->AddComponent<UIAtlasSprite>();
    auto* tween = widget->get_gameObject()->AddComponent<Quenmoor::TweenAlpha>();
    int runs = 0;
    tween->AddFinishedCallback(EventDelegate::Callback::Create([&runs] { ++runs; }));
    // The tween was added beforehand with a callback, so Begin has to return that same component;
    // otherwise the count of runs below would prove nothing.
    ASSERT_EQ(Quenmoor::TweenAlpha::Begin(widget->get_gameObject(), 0.0f, 0.25f), tween);
    EXPECT_FLOAT_EQ(widget->get_alpha(), 0.25f);
    EXPECT_FALSE(tween->get_enabled());
    // A frame is run so that a callback merely put off until the next update would be caught as
    // well.
    Step(1.0 / 60.0);
    EXPECT_EQ(runs, 0);
}

TEST_F(TweenTargetsTest, AProgressBarBegunWithoutDurationChangesOnlyAtItsFirstStepAndShowsOnlyAboveAHundredth)
{
    struct Case
    {
        float to;
        bool shown;
    };
    for (const Case& c : {Case{0.0f, false}, Case{0.5f, true}})
    {
        api::GameObject* object = Make("Bar");
        // The bar sits on a child while Begin is given the parent, so the tween has to find it
        // below its own object.
        auto* bar = Make("Fill", object)->AddComponent<UIFillBar>();
        bar->set_value(0.8f);
        Quenmoor::TweenProgressBar* tween = Quenmoor::TweenProgressBar::Begin(object, 0.0f, c.to);
        ASSERT_NE(tween, nullptr);
        EXPECT_FLOAT_EQ(tween->from, 0.8f);
        // Unlike the alpha tween, a zero duration changes nothing inside Begin: the bar keeps 0.8,
        // which was also taken as the start value, until the first frame.
        EXPECT_FLOAT_EQ(bar->get_value(), 0.8f);
        Step(1.0 / 60.0);
        EXPECT_FLOAT_EQ(bar->get_value(), c.to);
        // The bar's enabled state follows the value reached. The two cases lie on either side of
        // the hundredth: 0 switches the bar off and 0.5 leaves it on.
        EXPECT_EQ(bar->get_enabled(), c.shown) << c.to;
        EXPECT_FALSE(tween->get_enabled());
    }
}

TEST_F(TweenTargetsTest, ABarTweenWithoutABarLogsAnErrorAndStops)
{
    // Begin still returns a tween when there is no slider; the error and the switching off are
    // checked after the first frame.
    Quenmoor::TweenSlider* tween = Quenmoor::TweenSlider::Begin(Make("NoBar"), 1.0f, 1.0f);
    Step(1.0 / 60.0);
    EXPECT_FALSE(tween->get_enabled());
    EXPECT_EQ(CountLogLines("TweenSlider needs a slider"), 1);
}

TEST_F(TweenTargetsTest, AVolumeFadingToNothingStopsTheSourceAndALightFadingToBlackGoesOut)
{
    auto* source = Make("Sound")->AddComponent<api::AudioSource>();
    source->set_volume(0.6f);
    Quenmoor::TweenVolume* volume = Quenmoor::TweenVolume::Begin(source->get_gameObject(), 0.1f, 0.0f);
    EXPECT_FLOAT_EQ(volume->from, 0.6f);
    auto* light = Make("Lamp")->AddComponent<api::Light>();
    light->set_color(api::Color(1, 1, 1, 1));
    // The target's alpha stays 1, so the light has to go out because its colour is black and not
    // because it is transparent.
    Quenmoor::TweenColor::Begin(light->get_gameObject(), 0.1f, api::Color(0, 0, 0, 1));
    // One frame covers about 0.017 of the 0.1 seconds, so both fades are under way and neither
    // component may be off yet.
    Step(1.0 / 60.0);
    EXPECT_TRUE(source->get_enabled());
    EXPECT_TRUE(light->get_enabled());
    // Eleven frames in all make about 0.18 seconds, well past the end of both fades.
    for (int i = 0; i < 10; ++i)
        Step(1.0 / 60.0);
    EXPECT_FLOAT_EQ(source->get_volume(), 0.0f);
    EXPECT_FALSE(source->get_enabled());
    EXPECT_FALSE(light->get_enabled());
}

TEST_F(TweenTargetsTest, SizesRoundHalvesToEvenAndATableAboveIsAskedToLayOut)
{
    api::GameObject* parent = Make("Table");
    auto* table = parent->AddComponent<Quenmoor::UITableLayout>();
    auto* widget = Make("Cell", parent)->AddComponent<UIAtlasSprite>();
    widget->set_height(100);
    Quenmoor::TweenHeight* height = Quenmoor::TweenHeight::Begin(widget, 1.0f, 101);
    height->updateTable = true;
    // Halfway from 100 to 101 is 100.5, which goes to the even 100; rounding halves up would give
    // 101. The table is asked to lay out even though the height comes out unchanged. At 0.75 the
    // value 100.75 rounds to 101 in the ordinary way.
    height->Sample(0.5f, false);
    EXPECT_EQ(widget->get_height(), 100);
    EXPECT_TRUE(table->layoutPending);
    height->Sample(0.75f, false);
    EXPECT_EQ(widget->get_height(), 101);

    auto* loose = Make("Loose")->AddComponent<UIAtlasSprite>();
    Quenmoor::TweenWidth* width = Quenmoor::TweenWidth::Begin(loose, 1.0f, 300);
    width->updateTable = true;
    width->Sample(1.0f, false);
    EXPECT_EQ(loose->get_width(), 300);
    // With no table above the widget, the tween clears its own flag, so later samples have no
    // layout to ask for.
    EXPECT_FALSE(width->updateTable);
}

TEST_F(TweenTargetsTest, FieldOfViewAndPositionFollowAnOvershootingCurveWhileAlphaAndColourClamp)
{
    auto* camera = Make("Camera")->AddComponent<api::Camera>();
    camera->set_fieldOfView(40.0f);
    Quenmoor::TweenFieldOfView* fov = Quenmoor::TweenFieldOfView::Begin(camera->get_gameObject(), 1.0f, 50.0f);
    fov->curve = Overshoot();
    // The curve turns factor 1 into 2, so the view goes 40 + 2 * 10 = 60, past the requested 50.
    // The position below does the same and reaches 20 for a target of 10.
    fov->Sample(1.0f, false);
    EXPECT_NEAR(camera->get_fieldOfView(), 60.0f, 1e-3f);

    api::GameObject* moved = Make("Moved");
    Quenmoor::TweenPosition* position = Quenmoor::TweenPosition::Begin(moved, 1.0f, api::Vector3(10, 0, 0));
    position->curve = Overshoot();
    position->Sample(1.0f, false);
    EXPECT_NEAR(moved->get_transform()->get_localPosition().x, 20.0f, 1e-3f);

    auto* widget = Make("Widget")->AddComponent<UIAtlasSprite>();
    widget->set_color(api::Color(1, 1, 1, 0.5f));
    Quenmoor::TweenAlpha* alpha = Quenmoor::TweenAlpha::Begin(widget->get_gameObject(), 1.0f, 1.0f);
    alpha->curve = Overshoot();
    // Unclamped, the alpha would be 0.5 + 2 * 0.5 = 1.5.
    alpha->Sample(1.0f, false);
    EXPECT_FLOAT_EQ(widget->get_alpha(), 1.0f);
    Quenmoor::TweenColor* colour = Quenmoor::TweenColor::Begin(widget->get_gameObject(), 1.0f, api::Color(0, 0, 1, 1));
    colour->curve = Overshoot();
    // From white to blue, red would reach 1 - 2 = -1 without the clamp and is held at 0. Blue is 1
    // at both ends, so overshooting does not change it.
    colour->Sample(1.0f, false);
    EXPECT_FLOAT_EQ(widget->get_color().r, 0.0f);
    EXPECT_FLOAT_EQ(widget->get_color().b, 1.0f);
}

TEST_F(TweenTargetsTest, ALocalPositionTweenMovesAnAnchoredWidgetsAnchorsAndAWorldOneSetsTheWorldPosition)
{
    // The panel above the frame, so the widget makes no UI root of its own
    // and the frame stays a plain transform to follow.
    api::GameObject* root = Make("Root");
    root->AddComponent<Quenmoor::UIPanel>();
    api::GameObject* frame = Make("Frame", root);
    frame->get_transform()->set_position(api::Vector3(100, 0, 0));
    auto* widget = Make("Anchored", frame)->AddComponent<UIAtlasSprite>();
    widget->SetAnchor(frame, 0, 0, 0, 0);
    ASSERT_TRUE(widget->get_hasAnchors());
    ASSERT_EQ(widget->get_viewCamera(), nullptr) << "a camera left by an earlier test sees the layer";
    // Later checks are relative to this offset, so they do not depend on where SetAnchor placed
    // the edge.
    const int32_t left = widget->leftEdge->offset;
    Quenmoor::TweenPosition* local =
        Quenmoor::TweenPosition::Begin(widget->get_gameObject(), 0.0f, api::Vector3(30, 20, 0));
    // The zero duration applies the move inside Begin. Left and right shift by the same 30, so the
    // widget moves without changing its width.
    EXPECT_EQ(widget->leftEdge->offset, left + 30);
    EXPECT_EQ(widget->rightEdge->offset, left + 30);
    EXPECT_FALSE(local->get_enabled());

    Quenmoor::TweenPosition::Begin(widget->get_gameObject(), 0.0f, api::Vector3(5, 0, 0), true);
    // The frame stands at 100, so a target wrongly taken as local would end at 105 in the world.
    EXPECT_FLOAT_EQ(widget->get_transform()->get_position().x, 5.0f);
    // The world move leaves the anchor offsets alone; the 30 is still that of the local move
    // before it.
    EXPECT_EQ(widget->leftEdge->offset, left + 30);
}

TEST_F(TweenTargetsTest, ATransformTweenWithoutAnEndChangesNothingAndOneWithEndsBlendsAndReparents)
{
    api::GameObject* mover = Make("Mover");
    mover->get_transform()->set_position(api::Vector3(1, 2, 3));
    // Even with a zero duration, which would otherwise apply the end at once, a null end must
    // leave the mover where it is.
    Quenmoor::TweenTransform::Begin(mover, 0.0f, nullptr);
    EXPECT_EQ(mover->get_transform()->get_position(), api::Vector3(1, 2, 3));

    api::GameObject* a = Make("A");
    api::GameObject* b = Make("B");
    b->get_transform()->set_position(api::Vector3(10, 0, 0));
    Quenmoor::TweenTransform* tween =
        Quenmoor::TweenTransform::Begin(mover, 1.0f, a->get_transform(), b->get_transform());
    tween->reparentOnFinish = true;
    tween->Sample(0.5f, false);
    // The blend runs from A at the origin to B at 10, giving 5. Starting from the mover's own x of
    // 1 would give 5.5.
    EXPECT_NEAR(mover->get_transform()->get_position().x, 5.0f, 1e-4f);
    EXPECT_EQ(mover->get_transform()->get_parent(), nullptr);
    // The second argument marks the finishing sample. Only then is the mover put under B; the
    // sample before it, with false, left the parent null although reparentOnFinish was set.
    tween->Sample(1.0f, true);
    EXPECT_EQ(mover->get_transform()->get_parent(), b->get_transform());
    // Takes the mover out from under B again, so the objects are separate when the test ends.
    mover->get_transform()->SetParent(nullptr, true);
}

// A pooled row destroyed under a running colour tween had it write to the
// destroyed widget every frame.
TEST_F(TweenTargetsTest, ATweenWhoseTargetIsDestroyedLooksAgainThenStopsWithOneLogLine)
{
    api::GameObject* row = InPanel("Row");
    auto* widget = row->AddComponent<UIAtlasSprite>();
    Quenmoor::TweenColor* tween = Quenmoor::TweenColor::Begin(row, 1.0f, api::Color(1, 0, 0, 1));
    Step(1.0 / 60.0);
    // Green falling on the way to red shows that the tween had found this widget and was writing
    // to it before it is destroyed.
    EXPECT_LT(widget->get_color().g, 1.0f);
    api::Object::DestroyNow(widget);
    // Gone by the end of the frame at the latest.
    Step(1.0 / 60.0);
    Step(1.0 / 60.0);
    EXPECT_FALSE(tween->get_enabled());
    EXPECT_EQ(CountLogLines("has no target left"), 1);
    Step(1.0 / 60.0);
    // The same text counted one line just before, so each count covers only what was logged since
    // the last one. Zero here means that the stopped tween does not log again every frame.
    EXPECT_EQ(CountLogLines("has no target left"), 0);

    // Another widget in its place is found again.
    auto* replacement = row->AddComponent<UIAtlasSprite>();
    // Only the widget was destroyed; the row and the tween on it live on, and PlayForward switches
    // the tween back on so that it looks for a target anew.
    tween->PlayForward();
    Step(1.0 / 60.0);
    EXPECT_TRUE(tween->get_enabled());
    EXPECT_LT(replacement->get_color().g, 1.0f);
    EXPECT_EQ(CountLogLines("has no target left"), 0);
}

} // namespace
