/*
 * Holds four separate components: a tint that follows scrolling, a dot that grows near a marker, a
 * camera angle chosen by screen height and a flipbook with random settings. The tint finds its
 * backdrop and panel in OnEnable and then reacts to the panel's clip moves, so FitHeight and
 * SetColours reach the backdrop only after that. The camera is found in Awake and changed by a
 * separate call. The flipbooks share one random generator, so each one's draws affect the next.
 */
#include "Game/Screens/Challenges/LadderBehaviours.h"

#include "Game/Data/Events/EventDefinition.h"
#include "Game/Screens/Challenges/LadderTheme.h"
#include "Game/Settings/Screens/GradientSprite.h"
#include "Game/UIKit/Interaction/UIScroller.h"
#include "Game/UIKit/Internal/UIAnchoredRect.h"
#include "Game/UIKit/Internal/UIElement.h"
#include "Game/UIKit/UI/UIPanel.h"

#include "Platform/ScriptRuntime/Core/FloatToInt.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "Platform/ScriptRuntime/System/Random.h"
#include "ScriptingAPI/Core/Transform.h"
#include "ScriptingAPI/Graphics/Camera.h"
#include "ScriptingAPI/Graphics/Graphics.h"
#include "ScriptingAPI/Math/Mathf.h"
#include "ScriptingAPI/Math/Quaternion.h"

#include <cmath>

ZELKOR_REGISTER_CLASS(Quenmoor::ClipPositionTint, "", "ClipPositionTint", "Game")
{
    using Quenmoor::ClipPositionTint;
    ZELKOR_FIELD(tintWidget, Public);
    ZELKOR_FIELD(backdropWidget, Private).NotSerialized();
    ZELKOR_FIELD(colourAbove, Public);
    ZELKOR_FIELD(colourBelow, Public);
    ZELKOR_FIELD(scrollView, Private).NotSerialized();
    ZELKOR_FIELD(scrollPanel, Private).NotSerialized();
    ZELKOR_FIELD(clipMovedHandler, Private).NotSerialized();
    ZELKOR_METHOD(OnClipMoved);
    ZELKOR_METHOD(SetColours);
    ZELKOR_METHOD(ShowTint);
    ZELKOR_METHOD(HideTint);
}

ZELKOR_REGISTER_CLASS(Quenmoor::ConnectorDot, "", "ConnectorDot", "Game")
{
    using Quenmoor::ConnectorDot;
    ZELKOR_FIELD(magnifyScale, Public);
    ZELKOR_FIELD(magnifyRange, Public);
    ZELKOR_FIELD(dotWidget, Public);
    ZELKOR_METHOD(UpdateScale);
}

ZELKOR_REGISTER_CLASS(Quenmoor::ScreenHeightFov, "", "ScreenHeightFov", "Game")
{
    using Quenmoor::ScreenHeightFov;
    ZELKOR_FIELD(defaultFov, Public);
    ZELKOR_FIELD(tallScreenFov, Public);
    ZELKOR_FIELD(applyFov, Public);
    ZELKOR_FIELD(targetCamera, Private).NotSerialized();
    ZELKOR_FIELD(cameraTransform, Private).NotSerialized();
    ZELKOR_METHOD(ApplyFieldOfView);
}

ZELKOR_REGISTER_CLASS(Quenmoor::RandomizedSpriteFlipbook, "", "RandomizedSpriteFlipbook", "Game")
{
    using Quenmoor::RandomizedSpriteFlipbook;
    ZELKOR_FIELD(randomRotation, Public);
    ZELKOR_FIELD(randomStartFrame, Public);
    ZELKOR_FIELD(randomRate, Public);
    ZELKOR_STATIC_FIELD(generator, Private);
}

namespace Quenmoor
{

using OrvexEngine::Color;
using OrvexEngine::Vector2;
using OrvexEngine::Vector3;

namespace
{

bool Live(OrvexEngine::Object* object)
{
    return OrvexEngine::Object::op_Implicit(object);
}

} // namespace

// ---- ClipPositionTint ----

void ClipPositionTint::Ctor()
{
    ZelkorBehaviour::Ctor();
    colourAbove = Color(1.0f, 1.0f, 1.0f, 1.0f);
    colourBelow = Color(1.0f, 1.0f, 1.0f, 1.0f);
    clipMovedHandler = nullptr;
}

// The panel is looked for on the object of the nearest scroller found from here. If either is
// missing, no handler is added and the tint doesn't follow scrolling.
void ClipPositionTint::OnEnable()
{
    backdropWidget = GetComponent<GradientSprite>();
    scrollView = get_gameObject()->GetComponentInParent<UIScroller>();
    if (!scrollView)
        return;
    scrollPanel = scrollView->GetComponent<UIPanel>();
    if (!scrollPanel)
        return;
    // Made once and kept, so that OnDisable removes the very handler that was added. Combine
    // leaves the panel's other listeners in place.
    if (!clipMovedHandler)
        clipMovedHandler = UIPanel::OnClipMoved::Bind<&ClipPositionTint::OnClipMoved>(this);
    scrollPanel->onClipMoved = UIPanel::OnClipMoved::Combine(scrollPanel->onClipMoved, clipMovedHandler);
}

// Undoes OnEnable's subscription. Without it, switching the object off and on would add the
// handler a second time.
void ClipPositionTint::OnDisable()
{
    if (scrollPanel && clipMovedHandler)
        scrollPanel->onClipMoved = UIPanel::OnClipMoved::Remove(scrollPanel->onClipMoved, clipMovedHandler);
}

void ClipPositionTint::OnClipMoved(UIPanel* panel)
{
    if (!Live(panel) || !tintWidget)
        return;
    const float centreY = panel->get_finalClipRegion().y;
    const float height = backdropWidget ? static_cast<float>(backdropWidget->get_height()) : 0.0f;
    // The lower edge, taken as half the backdrop's height below this transform. At local y 0 and
    // height 200 it is -100: a clip centre at -120 gives colourBelow, one at exactly -100 gives
    // colourAbove. The test needs both values in the same coordinate space.
    const float edge = get_transform()->get_localPosition().y - height * 0.5f;
    tintWidget->set_color(centreY < edge ? colourBelow : colourAbove);
}

// The backdrop's gradient changes at once, but the tint widget gets its new colour only at the
// next clip move.
void ClipPositionTint::SetColours(Color above, Color below)
{
    colourAbove = above;
    colourBelow = below;
    if (backdropWidget)
        backdropWidget->SetColors(above, below);
}

void ClipPositionTint::ShowTint()
{
    if (tintWidget)
        tintWidget->get_gameObject()->SetActive(true);
}

void ClipPositionTint::HideTint()
{
    if (tintWidget)
        tintWidget->get_gameObject()->SetActive(false);
}

Vector2 ClipPositionTint::GetBackdropSize()
{
    if (!backdropWidget)
        return Vector2(0.0f, 0.0f);
    return Vector2(static_cast<float>(backdropWidget->get_width()), static_cast<float>(backdropWidget->get_height()));
}

// Stretches the backdrop to at least the view's height and shares the spare room between the
// paddings, which are both input and output. Content 500 with paddings 20 and 30 makes 550; in a
// view of 650 the spare 100 gives paddings 70 and 80, height 650 and y 570. Passing those paddings
// in again changes nothing.
void ClipPositionTint::FitHeight(int32_t contentHeight, float& topPadding, float& bottomPadding)
{
    // Whole paddings in the height, as the layout counts pixels.
    const int32_t total =
        contentHeight + zelkor::FloatToInt<int32_t>(topPadding) + zelkor::FloatToInt<int32_t>(bottomPadding);
    float y = static_cast<float>(contentHeight) + topPadding;
    const float viewHeight = scrollPanel ? scrollPanel->get_height() : 0.0f;
    int32_t height = total;
    // Content as tall as the view or taller keeps its paddings and simply scrolls.
    if (scrollPanel && viewHeight > static_cast<float>(total))
    {
        height = OrvexEngine::Mathf::RoundToInt(viewHeight);
        const float extra = (viewHeight - static_cast<float>(total)) * 0.5f;
        topPadding += extra;
        bottomPadding += extra;
        y += extra;
    }
    // Comes after the padding change, so the caller gets its new paddings even without a backdrop.
    if (!backdropWidget)
        return;
    backdropWidget->set_height(height);
    OrvexEngine::Transform* t = backdropWidget->get_transform();
    Vector3 p = t->get_localPosition();
    t->set_localPosition(Vector3(p.x, y, p.z));
}

// ---- ConnectorDot ----

void ConnectorDot::Ctor()
{
    ZelkorBehaviour::Ctor();
    magnifyScale = 1.2f;
    magnifyRange = 40.0f;
}

void ConnectorDot::ApplyTheme(EventDefinition* challenge)
{
    if (dotWidget && challenge && challenge->theme)
        dotWidget->set_color(LadderTheme::Line(challenge->theme));
}

// Growth falls off evenly with distance. With scale 1.2 and range 40, a marker at distance 0 gives
// 1.2, at 10 gives 1 + 0.2 * 0.75 = 1.15, and from 40 on gives 1. The marker's y must be in the
// space of the dot's local position.
void ConnectorDot::UpdateScale(float markerLocalY)
{
    const float distance = std::fabs(markerLocalY - get_transform()->get_localPosition().y);
    float s = 0.0f;
    // Distance is never negative, so a range of 0 fails this test and the division by it is not
    // reached.
    if (distance < magnifyRange)
        s = (magnifyScale - 1.0f) * (1.0f - distance / magnifyRange);
    get_transform()->set_localScale(Vector3(1.0f + s, 1.0f + s, 1.0f + s));
}

UIAnchoredRect* ConnectorDot::GetAnchoredRect()
{
    return GetComponent<UIAnchoredRect>();
}

// ---- ScreenHeightFov ----

void ScreenHeightFov::Ctor()
{
    ZelkorBehaviour::Ctor();
    defaultFov = 75.0f;
    tallScreenFov = 86.0f;
    applyFov = true;
}

void ScreenHeightFov::Awake()
{
    targetCamera = GetComponent<OrvexEngine::Camera>();
    if (targetCamera)
        cameraTransform = targetCamera->get_transform();
}

// An exact match, not a threshold: a screen even taller than kTallScreenHeight still gets the
// normal angle.
float ScreenHeightFov::FieldOfViewFor(int32_t screenHeight, float normal, float tall)
{
    return screenHeight == kTallScreenHeight ? tall : normal;
}

// Does nothing until Awake has found a camera. Turning applyFov off leaves the camera's own angle
// untouched.
void ScreenHeightFov::ApplyFieldOfView()
{
    if (!applyFov || !targetCamera || !cameraTransform)
        return;
    targetCamera->set_fieldOfView(FieldOfViewFor(OrvexEngine::Screen::get_height(), defaultFov, tallScreenFov));
}

// ---- RandomizedSpriteFlipbook ----

void RandomizedSpriteFlipbook::Ctor()
{
    UISpriteFlipbook::Ctor();
    randomRotation = false;
    randomStartFrame = true;
    randomRate = true;
}

System::Random* RandomizedSpriteFlipbook::generator = nullptr;

// Made on first use and shared by all flipbooks. The fixed seed repeats the same sequence in each
// run, yet flipbooks starting one after another draw different values from it.
System::Random* RandomizedSpriteFlipbook::Generator()
{
    if (!generator)
        generator = zelkor::New<System::Random>(kSeed);
    return generator;
}

// The base Start runs first, so the values set here replace whatever it chose. A switched-off
// option makes no draw, which shifts the values later flipbooks get.
void RandomizedSpriteFlipbook::Start()
{
    UISpriteFlipbook::Start();
    System::Random* random = Generator();
    // One frame or none leaves nothing to draw from.
    if (randomStartFrame)
        frameIndex = get_frameCount() > 1 ? random->Next(0, get_frameCount() - 1) : 0;
    // Next leaves out its upper bound, so the turn is a whole number of degrees from 0 to 359
    // about the z axis.
    if (randomRotation)
        get_transform()->set_localRotation(
            OrvexEngine::Quaternion::Euler(0.0f, 0.0f, static_cast<float>(random->Next(0, 360))));
    snapToPixels = false;
    // The upper bound is left out here too: the highest possible rate is kRateEnd - 1.
    if (randomRate)
        set_framesPerSecond(random->Next(kMinRate, kRateEnd));
}

} // namespace Quenmoor
