// The UI root scaler and the kit's camera sizers over the real engine with
// the screen size set by the test: active heights and pixel scales per
// scaling rule, the scale of the root's transform, a screen of size 0, the
// broadcast to every root, and the orthographic and viewport camera sizes.
#include "Game/UIKit/UI/UICameraSizers.h"
#include "Game/UIKit/UI/UIRootScaler.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Runtime/Platform/iOS/ScreenManagerIPhone.h"
#include "Runtime/Textures/ScreenManager.h"
#include "ScriptingAPI/Core/Transform.h"
#include "ScriptingAPI/Graphics/Camera.h"
#include "Tests/Game/Engine/UIKit/UIKitEngineSuite.h"

#include <gtest/gtest.h>

namespace UIKitEngineTests
{

// Counts the messages its root passes on.
class RootListener final : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(RootListener, OrvexEngine::ZelkorBehaviour)

    void OnScreenResized() { ++heard; }

    // The tests compare this count with 0 and 1 directly, so a newly added listener has to start
    // at zero.
    int32_t heard;
};

} // namespace UIKitEngineTests

ZELKOR_REGISTER_CLASS(UIKitEngineTests::RootListener, "UIKitEngineTests", "RootListener", "Game")
{
    ZELKOR_FIELD(heard, Public);
    // Broadcast is given the method's name as a string, so a rename here has to be matched in the
    // strings the broadcast test passes.
    ZELKOR_METHOD(OnScreenResized);
}

namespace
{

namespace api = OrvexEngine;
using api::Vector3;
using Quenmoor::RootScaling;
using Quenmoor::UIRootScaler;
using UIKitEngineTests::RootListener;

// The rendering size belongs to the screen manager, not to a test. The fixture therefore remembers
// it in SetUp and puts it back in TearDown, and a test may set sizes freely, even 0 x 0.
class RootScalerTest : public uikitengine::Suite
{
protected:
    void SetUp() override
    {
        uikitengine::Suite::SetUp();
        width = GetScreenManager().GetWidth();
        height = GetScreenManager().GetHeight();
    }
    void TearDown() override
    {
        SetCurrentRenderingSize(width, height);
        uikitengine::Suite::TearDown();
    }
    // Each call makes a new root. Only the scaling rule is set here; the fit flags stay at the
    // component's defaults until a test changes them.
    UIRootScaler* Root(RootScaling style = RootScaling::PixelPerfect)
    {
        auto* root = Make("Root")->AddComponent<UIRootScaler>();
        root->scalingStyle = style;
        return root;
    }

    int width = 0;
    int height = 0;
};

TEST_F(RootScalerTest, TheActiveHeightAndPixelScaleFollowTheScreenByTheScalingRule)
{
    struct Case
    {
        RootScaling style;
        bool fitWidth;
        bool fitHeight;
        int screenWidth;
        int screenHeight;
        // The height in UI units that the root should report for the screen.
        int32_t activeHeight;
        // Active height divided by screen height. A 640 x 240 screen raised to 320 units gives 320
        // / 240, and a 3072 high one cut to 1536 gives 0.5.
        float pixelScale;
    };
    // The pixel-perfect rows keep the screen's height between 320 and 1536. The fixed rows agree
    // with a design size of 1280 x 720: fitting the width on 1024 x 768 gives 1280 / (1024 / 768)
    // = 960, and on 2560 x 1080 it gives 1280 / (2560 / 1080) = 540, while fitting the height
    // gives 720. With neither flag set, the wider screen takes the width's answer and the narrower
    // one the height's.
    const Case cases[] = {
        {RootScaling::PixelPerfect, false, true, 1024, 768, 768, 1.0f},
        {RootScaling::PixelPerfect, false, true, 2048, 1536, 1536, 1.0f},
        {RootScaling::PixelPerfect, false, true, 640, 240, 320, 320.0f / 240.0f},
        {RootScaling::PixelPerfect, false, true, 4096, 3072, 1536, 0.5f},
        {RootScaling::FixedSize, true, true, 1024, 768, 960, 960.0f / 768.0f},          // Fit
        {RootScaling::FixedSize, false, true, 1024, 768, 720, 720.0f / 768.0f},         // FitHeight
        {RootScaling::FixedSizeOnMobiles, true, false, 2560, 1080, 540, 540.0f / 1080}, // FitWidth
        {RootScaling::FixedSize, false, false, 2560, 1080, 540, 0.5f},                  // Fill, wider
        {RootScaling::FixedSize, false, false, 1024, 768, 720, 720.0f / 768},           // Fill, narrower
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << int(c.style) << " " << c.screenWidth << "x" << c.screenHeight);
        SetCurrentRenderingSize(c.screenWidth, c.screenHeight);
        UIRootScaler* root = Root(c.style);
        root->fitWidth = c.fitWidth;
        root->fitHeight = c.fitHeight;
        EXPECT_EQ(root->get_activeHeight(), c.activeHeight);
        EXPECT_FLOAT_EQ(root->get_pixelScale(), c.pixelScale);
        // The widget is a child of the root, so this checks that the lookup from an object inside
        // the hierarchy gives the same scale as asking the root itself.
        EXPECT_FLOAT_EQ(UIRootScaler::PixelScaleFor(Make("Widget", root->get_gameObject())), c.pixelScale);
        // The root goes at once, together with its widget, so that a later row does not run beside
        // roots made for another screen size.
        api::Object::DestroyNow(root->get_gameObject());
    }
    EXPECT_FLOAT_EQ(UIRootScaler::PixelScaleFor(Make("Loose")), 1.0f) << "no root above";
    // 1 is first raised to 2, then the active height for 2 is raised to the minimum of 320, and
    // 320 / 2 = 160.
    EXPECT_FLOAT_EQ(Root()->PixelScaleFor(1), 160.0f) << "a height below 2 counts as 2";
}

TEST_F(RootScalerTest, TheRootScalesToTwoOverTheHeightAndKeepsTheLastAnswersOnAScreenOfSizeZero)
{
    SetCurrentRenderingSize(1024, 768);
    UIRootScaler* root = Root();
    UIRootScaler* fixed = Root(RootScaling::FixedSize);
    fixed->fitWidth = true;
    // The heights can be asked for at any time, but the transform's scale is read after a frame,
    // once the roots have had a chance to write it.
    Frame();
    // At 2 / 768 per unit, the 768 units of the active height span two world units.
    EXPECT_FLOAT_EQ(root->get_transform()->get_localScale().y, 2.0f / 768.0f);
    EXPECT_FLOAT_EQ(fixed->get_transform()->get_localScale().y, 2.0f / 960.0f);
    EXPECT_FLOAT_EQ(root->get_pixelScale(), 1.0f);
    // 960 units over 768 pixels is 1.25.
    EXPECT_FLOAT_EQ(fixed->get_pixelScale(), 1.25f);

    // Minimised: nothing to measure, the last answers stand.
    SetCurrentRenderingSize(0, 0);
    // A frame runs with the zero size in place, so the roots' updates are tested as well as the
    // getters. Dividing by a height of 0 would show up in the scales below.
    Frame();
    EXPECT_EQ(root->get_activeHeight(), 768);
    EXPECT_EQ(fixed->get_activeHeight(), 960);
    EXPECT_FLOAT_EQ(root->get_pixelScale(), 1.0f);
    EXPECT_FLOAT_EQ(fixed->get_pixelScale(), 1.25f);
    EXPECT_FLOAT_EQ(root->get_transform()->get_localScale().x, 2.0f / 768.0f);
    EXPECT_FLOAT_EQ(fixed->get_transform()->get_localScale().x, 2.0f / 960.0f);

    // A real size after the zero one must be measured again. The height of 100 is raised to 320,
    // which gives a scale of 2 / 320 and 320 / 100 = 3.2 for the pixels.
    SetCurrentRenderingSize(200, 100);
    Frame();
    EXPECT_FLOAT_EQ(root->get_transform()->get_localScale().x, 2.0f / 320.0f);
    EXPECT_FLOAT_EQ(root->get_pixelScale(), 3.2f);
}

TEST_F(RootScalerTest, BroadcastReachesEveryEnabledRootsHierarchyAndNeedsItsArgument)
{
    UIRootScaler* first = Root();
    UIRootScaler* second = Root();
    auto* a = Make("A", first->get_gameObject())->AddComponent<RootListener>();
    auto* b = Make("B", second->get_gameObject())->AddComponent<RootListener>();
    auto* outside = Make("Outside")->AddComponent<RootListener>();
    // This root is disabled before the broadcast while its game object stays active, so the
    // listener below it could still receive a message sent to it directly.
    second->set_enabled(false);
    UIRootScaler::Broadcast(ZSTR("OnScreenResized"));
    EXPECT_EQ(a->heard, 1);
    EXPECT_EQ(b->heard, 0) << "a disabled root is off the list";
    EXPECT_EQ(outside->heard, 0);
    // This is the form that carries an argument. A null one is reported with a single log line and
    // the count of the first listener stays at 1.
    UIRootScaler::Broadcast(ZSTR("OnScreenResized"), nullptr);
    EXPECT_EQ(a->heard, 1) << "a missing argument sends nothing";
    EXPECT_EQ(CountLogLines("needs an argument"), 1);
}

TEST_F(RootScalerTest, TheOrthoSizerMakesOneUnitOnePixelUnlessARootAboveTurnsItOff)
{
    SetCurrentRenderingSize(1024, 768);
    api::GameObject* object = Make("Ortho");
    auto* camera = object->AddComponent<api::Camera>();
    // The camera component is switched off, yet the sizer on the same object still writes its
    // projection and size.
    camera->set_enabled(false);
    auto* sizer = object->AddComponent<Quenmoor::UIOrthoSizer>();
    Frame();
    Frame();
    EXPECT_TRUE(camera->get_orthographic());
    // The orthographic size is half the visible height, so 768 pixels give 384.
    EXPECT_FLOAT_EQ(camera->get_orthographicSize(), 384.0f);

    api::GameObject* root = Make("Root");
    root->AddComponent<UIRootScaler>();
    api::GameObject* under = Make("Ortho", root);
    auto* underCamera = under->AddComponent<api::Camera>();
    underCamera->set_enabled(false);
    auto* turnedOff = under->AddComponent<Quenmoor::UIOrthoSizer>();
    Frame();
    Frame();
    EXPECT_FALSE(turnedOff->get_enabled());
    // Under a root the size is 1 and not 384. That shows two world units, which is what a root
    // scaled by 2 / height fills with its active height.
    EXPECT_FLOAT_EQ(underCamera->get_orthographicSize(), 1.0f);
    // The first sizer has no root above it, so it stays enabled although a root now exists
    // elsewhere in the scene.
    EXPECT_TRUE(sizer->get_enabled());
}

TEST_F(RootScalerTest, AViewportFitterWithoutBothCornersLeavesItsCameraAlone)
{
    api::GameObject* object = Make("Viewport");
    auto* camera = object->AddComponent<api::Camera>();
    camera->set_enabled(false);
    auto* fitter = object->AddComponent<Quenmoor::UIViewportFitter>();
    // Just one of the two corners is given; the other stays unset for the whole test.
    fitter->topLeft = Make("TopLeft")->get_transform();
    const api::Rect before = camera->get_rect();
    const float size = camera->get_orthographicSize();
    Frame();
    Frame();
    // The comparisons are exact because the values must be untouched, not merely recomputed to
    // something close.
    EXPECT_EQ(camera->get_rect().get_width(), before.get_width());
    EXPECT_EQ(camera->get_orthographicSize(), size);
}

} // namespace
