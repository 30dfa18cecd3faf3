// Content-size and aspect-ratio fitters over engine rect transforms, and the
// canvas scaler over an engine canvas on a screen the tests size.
#include "Tests/ScriptingAPI/UI/Controls/UIGraphicsTestSupport.h"

#include "Runtime/Textures/ScreenManager.h"

#include "ScriptingAPI/UI/Layout/CanvasScaler.h"
#include "ScriptingAPI/UI/Layout/LayoutElement.h"
#include "ScriptingAPI/UI/Layout/LayoutFitters.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using namespace uigraphicstest;
using api::AspectRatioFitter;
using api::CanvasScaler;
using api::ContentSizeFitter;
using api::LayoutRebuildTask;

class FitterTest : public UIGraphicsTest
{
protected:
    // Queued rebuilds go back to the task pool: destroy the scene here and
    // let the queue drop the dead roots with their done calls, so no task
    // outlives the test.
    void TearDown() override
    {
        // The list is taken once, before anything is destroyed, and holds IDs so that entries can
        // go stale without leaving bad pointers behind.
        dynamic_array<int> gameObjects;
        Object::FindObjectIDsOfType(kClassIDGameObject, gameObjects, false);
        for (int instanceID : gameObjects)
        {
            // Children die with their root, so a later ID may find nothing; the null check lets
            // the loop pass over it.
            auto* gameObject = static_cast<GameObject*>(FindLiveObject(instanceID));
            if (gameObject && gameObject->GetTransform() && gameObject->GetTransform()->GetParent() == nullptr)
                DestroyObjectHighLevel(gameObject);
        }
        // The dead roots leave the queue here, before the base TearDown takes the engine down.
        RunRebuilds();
        UIGraphicsTest::TearDown();
    }
    api::RectTransform* Rect(GameObject* gameObject) { return ScriptOf<api::RectTransform>(gameObject->GetTransform()); }
};

TEST_F(FitterTest, ContentSizeFitterTakesTheReportedSizeInTheApplyPass)
{
    GameObject* label = NewRect("label", nullptr, 50, 40);
    auto* element = AddScript<api::LayoutElement>(*label);
    element->set_preferredWidth(230);
    element->set_minHeight(12);
    auto* fitter = AddScript<ContentSizeFitter>(*label);

    LayoutRebuildTask::ForceRebuildNow(Rect(label));
    // Both fits start as unconstrained, so a full rebuild leaves the rect alone although the
    // element already reports sizes.
    EXPECT_EQ(Rect(label)->get_rect().get_size(), api::Vector2(50, 40)); // both unconstrained

    fitter->set_horizontalFit(ContentSizeFitter::FitMode::PreferredSize);
    // Only the horizontal pass: the width is already set.
    fitter->ApplyHorizontalLayout();
    EXPECT_EQ(Rect(label)->get_rect().width, 230);
    // The vertical pass has not run, so the height is still 40 even though the element reports a
    // minimum of 12.
    EXPECT_EQ(Rect(label)->get_rect().height, 40);

    fitter->set_verticalFit(ContentSizeFitter::FitMode::MinSize);
    LayoutRebuildTask::ForceRebuildNow(Rect(label));
    // The width takes the preferred 230 and the height the minimum 12, since each axis follows its
    // own fit mode.
    EXPECT_EQ(Rect(label)->get_rect().get_size(), api::Vector2(230, 12));
}

TEST_F(FitterTest, ContentSizeFitterSettersQueueOnlyOnAChange)
{
    GameObject* label = NewRect("label");
    auto* fitter = AddScript<ContentSizeFitter>(*label);
    // Clears what adding the fitter may have queued, so the count of 1 at the end comes from the
    // one real change.
    RunRebuilds();
    auto queued = [] { return api::CanvasRebuildQueue::get_instance()->get_layoutQueue()->get_Count(); };
    fitter->set_horizontalFit(ContentSizeFitter::FitMode::Unconstrained);
    EXPECT_EQ(queued(), 0);
    fitter->set_horizontalFit(ContentSizeFitter::FitMode::MinSize);
    EXPECT_EQ(queued(), 1);
}

TEST_F(FitterTest, AspectRatioModes)
{
    struct Case
    {
        const char* what;
        AspectRatioFitter::AspectMode mode;
        float ratio;
        bool rectParent;
        api::Vector2 size, sizeDelta;
    };
    using M = AspectRatioFitter::AspectMode;
    // The ratio is width over height. With width in control, 300 / 2 gives a height of 150; with
    // height in control, 100 * 2 gives a width of 200. In a 400 x 400 parent the largest 2:1 rect
    // that fits is 400 x 200, and the smallest that covers it is 800 x 400. In those two modes the
    // anchors span the parent, so sizeDelta holds the difference from the parent's size, such as
    // 200 - 400 = -200.
    const Case cases[] = {
        {"width controls height", M::WidthControlsHeight, 2, true, {300, 150}, {300, 150}},
        {"height controls width", M::HeightControlsWidth, 2, true, {200, 100}, {200, 100}},
        {"fit in parent", M::FitInParent, 2, true, {400, 200}, {0, -200}},
        {"envelope parent", M::EnvelopeParent, 2, true, {800, 400}, {400, 0}},
        {"fit in no rect", M::FitInParent, 1, false, {0, 0}, {0, 0}},
    };
    for (const Case& c : cases)
    {
        // The plain parent has no rect to fit into, so the expected size is zero.
        GameObject* parent = c.rectParent ? NewRect("parent", nullptr, 400, 400) : objecttest::NewGameObject("plain");
        GameObject* child = NewRect(c.what, parent, 300, 100);
        auto* fitter = AddScript<AspectRatioFitter>(*child);
        fitter->set_aspectRatio(c.ratio);
        fitter->set_aspectMode(c.mode);
        EXPECT_EQ(Rect(child)->get_rect().get_size(), c.size) << c.what;
        EXPECT_EQ(Rect(child)->get_sizeDelta(), c.sizeDelta) << c.what;
    }
}

TEST_F(FitterTest, AspectRatioFitterFollowsItsRectWhileActive)
{
    GameObject* child = NewRect("child", nullptr, 300, 100);
    auto* fitter = AddScript<AspectRatioFitter>(*child);
    fitter->set_aspectMode(AspectRatioFitter::AspectMode::WidthControlsHeight);
    fitter->set_aspectRatio(2);
    EXPECT_EQ(Rect(child)->get_rect().height, 150);
    // A new width: the height follows at once.
    Rect(child)->set_sizeDelta(api::Vector2(500, 10));
    // The height of 10 passed in does not last: the fitter reacts to the change and sets 500 / 2 =
    // 250.
    EXPECT_EQ(Rect(child)->get_rect().height, 250);
    Rect(child)->set_sizeDelta(api::Vector2(300, 10));
    fitter->set_aspectRatio(3);
    // Changing the ratio is enough to refit: 300 / 3 = 100.
    EXPECT_EQ(Rect(child)->get_rect().height, 100);
    // An inactive fitter leaves the rect alone.
    fitter->set_enabled(false);
    // An active fitter would make the rect 300 high for this ratio.
    fitter->set_aspectRatio(1);
    EXPECT_EQ(Rect(child)->get_rect().height, 100);

    // Zero, a negative number and NaN cannot serve as a ratio; after the repair each reads 1.
    for (float bad : {0.0f, -2.0f, std::nanf("")})
    {
        fitter->set_aspectRatio(bad);
        fitter->OnAfterDeserialize();
        EXPECT_EQ(fitter->get_aspectRatio(), 1) << bad;
    }
}

// A screen of the size and density the test sets.
struct TestScreen final : ScreenManager
{
    // Static, so a test can change the size without holding the screen object, which the factory
    // creates when it is asked. The values outlive a test, so one that depends on the screen has
    // to call Screen first.
    static inline int width = 800, height = 600;
    // Zero stands for an unknown density, which sends the scaler to its fallback.
    static inline float dpi = 0;
    int GetWidth() const override { return width; }
    int GetHeight() const override { return height; }
    float GetDPI() const override { return dpi; }
};

class ScalerTest : public UIGraphicsTest
{
protected:
    void SetUp() override
    {
        UIGraphicsTest::SetUp();
        SetScreenManagerFactory([]() -> ScreenManager* { return new TestScreen(); });
    }
    void TearDown() override
    {
        // The factory is removed before the engine goes down, so later tests do not get a
        // TestScreen.
        SetScreenManagerFactory(nullptr);
        UIGraphicsTest::TearDown();
    }
    void Screen(int width, int height, float dpi = 0)
    {
        TestScreen::width = width;
        TestScreen::height = height;
        TestScreen::dpi = dpi;
    }
    // Gives back the canvas object through the parameter as well, since the tests read the result
    // from the engine canvas and not from the scaler.
    CanvasScaler* NewScaler(GameObject*& canvasObject)
    {
        canvasObject = NewCanvas();
        return AddScript<CanvasScaler>(*canvasObject);
    }
    // The result is dereferenced without a check, so the object must carry an engine canvas. The
    // leading colons pick the engine's class.
    static ::Canvas& CanvasOf(GameObject* gameObject) { return *static_cast<::Canvas*>(gameObject->FindComponent(::Canvas::kClassID)); }
};

TEST_F(ScalerTest, ScaleWithScreenSize)
{
    struct Case
    {
        const char* what;
        CanvasScaler::ScreenMatchMode mode;
        float match;
        int width, height;
        float scale;
    };
    using M = CanvasScaler::ScreenMatchMode;
    // The reference size is 800 x 600. A 1600 x 600 screen has ratios 2 and 1: a match of 0.5
    // gives their geometric mean, the square root of 2, expand takes the smaller and shrink the
    // larger. The 320 x 180 screen has 0.4 and 0.3, whose geometric mean is 0.34641. A match of 7
    // acts as 1, which is height alone.
    const Case cases[] = {
        {"match half", M::MatchWidthOrHeight, 0.5f, 1600, 600, std::sqrt(2.0f)},
        {"match past 1 reads 1", M::MatchWidthOrHeight, 7, 1600, 600, 1},
        {"sample screen", M::MatchWidthOrHeight, 0.5f, 320, 180, 0.34641f},
        {"expand", M::Expand, 0, 1024, 768, 1.28f},
        {"shrink", M::Shrink, 0, 1024, 768, 1.28f},
        {"expand wide", M::Expand, 0, 1600, 600, 1},
        {"shrink wide", M::Shrink, 0, 1600, 600, 2},
    };
    for (const Case& c : cases)
    {
        Screen(c.width, c.height);
        GameObject* canvas;
        CanvasScaler* scaler = NewScaler(canvas);
        scaler->set_uiScaleMode(CanvasScaler::ScaleMode::ScaleWithScreenSize);
        scaler->set_screenMatchMode(c.mode);
        scaler->set_matchWidthOrHeight(c.match);
        // The setters just store, so nothing reaches the canvas until this call.
        scaler->Update();
        EXPECT_NEAR(CanvasOf(canvas).GetScaleFactor(), c.scale, 1e-4) << c.what;
        DestroyObjectHighLevel(canvas);
    }
}

TEST_F(ScalerTest, ConstantPhysicalSizeUsesTheScreenDensityOrTheFallback)
{
    GameObject* canvas;
    CanvasScaler* scaler = NewScaler(canvas);
    scaler->set_uiScaleMode(CanvasScaler::ScaleMode::ConstantPhysicalSize);
    Screen(800, 600, 326);
    scaler->Update();
    // The default unit has 72 to the inch, so 326 pixels per inch make 326 / 72 pixels per unit.
    // The reference pixels per unit scale by 72 over the default sprite density of 96: 100 * 72 /
    // 96 = 75.
    EXPECT_FLOAT_EQ(CanvasOf(canvas).GetScaleFactor(), 326.0f / 72);
    EXPECT_FLOAT_EQ(CanvasOf(canvas).GetReferencePixelsPerUnit(), 75);

    Screen(800, 600, 0);
    scaler->set_physicalUnit(CanvasScaler::Unit::Inches);
    scaler->Update();
    // With no density reported the fallback of 96 applies, and one inch is one unit.
    EXPECT_FLOAT_EQ(CanvasOf(canvas).GetScaleFactor(), 96);
}

TEST_F(ScalerTest, PushesOnlyChangesAndLetsGoOnDisable)
{
    GameObject* canvas;
    CanvasScaler* scaler = NewScaler(canvas);
    scaler->set_scaleFactor(2);
    scaler->Update();
    EXPECT_EQ(CanvasOf(canvas).GetScaleFactor(), 2);
    // Set behind the scaler's back: unchanged pushes leave it alone.
    CanvasOf(canvas).SetScaleFactor(5);
    // The scaler compares with the 2 it pushed last and not with the canvas, so it sees no change
    // and the 5 stays.
    scaler->Update();
    EXPECT_EQ(CanvasOf(canvas).GetScaleFactor(), 5);
    scaler->set_scaleFactor(3);
    scaler->set_referencePixelsPerUnit(50);
    EXPECT_EQ(CanvasOf(canvas).GetScaleFactor(), 5); // setters only store
    scaler->Update();
    EXPECT_EQ(CanvasOf(canvas).GetScaleFactor(), 3);
    EXPECT_EQ(CanvasOf(canvas).GetReferencePixelsPerUnit(), 50);

    scaler->set_enabled(false);
    // Disabling puts back the canvas defaults of 1 and 100, so the last pushed 3 and 50 do not
    // linger.
    EXPECT_EQ(CanvasOf(canvas).GetScaleFactor(), 1);
    EXPECT_EQ(CanvasOf(canvas).GetReferencePixelsPerUnit(), 100);
}

TEST_F(ScalerTest, LeavesANestedCanvasAlone)
{
    GameObject* root = NewCanvas("root");
    GameObject* nested = NewRect("nested", root);
    AddComponentToGameObject(*nested, ::Canvas::kClassID);
    auto* scaler = AddScript<CanvasScaler>(*nested);
    scaler->set_scaleFactor(4);
    scaler->Update();
    // The scaler sits on a nested canvas, so its factor of 4 must not reach the root, which keeps
    // the default scale.
    EXPECT_EQ(CanvasOf(root).GetScaleFactor(), 1);
}

TEST_F(ScalerTest, LoadedValuesOutOfRangeAreRepaired)
{
    GameObject* canvas;
    CanvasScaler* scaler = NewScaler(canvas);
    scaler->set_referenceResolution(api::Vector2(-800, 0));
    scaler->set_matchWidthOrHeight(-3);
    scaler->set_fallbackScreenDPI(0);
    scaler->set_defaultSpriteDPI(-1);
    // After the repair -800 reads 800, a height of 0 becomes 600, and both densities, which have
    // to be positive, fall back to 96.
    scaler->OnAfterDeserialize();
    EXPECT_EQ(scaler->get_referenceResolution(), api::Vector2(800, 600));
    EXPECT_EQ(scaler->get_matchWidthOrHeight(), 0);
    EXPECT_EQ(scaler->get_fallbackScreenDPI(), 96);
    EXPECT_EQ(scaler->get_defaultSpriteDPI(), 96);
    // The match is held between 0 and 1 from both sides: -3 ended at 0 above, and 1.5 ends at 1
    // here.
    scaler->set_matchWidthOrHeight(1.5f);
    scaler->OnAfterDeserialize();
    EXPECT_EQ(scaler->get_matchWidthOrHeight(), 1);
}

} // namespace
