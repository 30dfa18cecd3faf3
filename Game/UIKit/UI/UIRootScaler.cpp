/*
 * Works out how many virtual pixels tall the UI is on the current screen and sizes the root's
 * transform to match. Every frame Update runs UpdateScale, which asks get_activeHeight and through
 * it HeightFor, and the transform is written only when the scale has changed. Awake has to cache
 * the transform first, since UpdateScale does nothing without it. OnEnable and OnDisable keep the
 * static list that both Broadcast overloads walk. The last height and pixel scale are stored on
 * the object as answers for a screen without a size.
 */
#include "Game/UIKit/UI/UIRootScaler.h"

#include "Game/UIKit/Internal/UiKitMath.h"
#include "Game/UIKit/UI/UICameraSizers.h"

#include "Platform/ScriptRuntime/Core/Registration.h"
#include "ScriptingAPI/Core/Debug.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Transform.h"
#include "ScriptingAPI/Graphics/Camera.h"
#include "ScriptingAPI/Graphics/Graphics.h"
#include "ScriptingAPI/Math/Mathf.h"

#include <cfloat>
#include <cmath>

ZELKOR_REGISTER_ENUM(Quenmoor::RootScaling, "", "RootScaling", "Game")
{
    using Quenmoor::RootScaling;
    b.Value("PixelPerfect", RootScaling::PixelPerfect)
        .Value("FixedSize", RootScaling::FixedSize)
        .Value("FixedSizeOnMobiles", RootScaling::FixedSizeOnMobiles);
}

ZELKOR_REGISTER_ENUM(Quenmoor::RootConstraint, "", "RootConstraint", "Game")
{
    using Quenmoor::RootConstraint;
    b.Value("Fit", RootConstraint::Fit)
        .Value("Fill", RootConstraint::Fill)
        .Value("FitWidth", RootConstraint::FitWidth)
        .Value("FitHeight", RootConstraint::FitHeight);
}

ZELKOR_REGISTER_CLASS(Quenmoor::UIRootScaler, "", "UIRootScaler", "Game")
{
    using Quenmoor::UIRootScaler;
    b.Sealed();
    ZELKOR_FIELD(scalingStyle, Public);
    ZELKOR_FIELD(manualWidth, Public);
    ZELKOR_FIELD(manualHeight, Public);
    ZELKOR_FIELD(minimumHeight, Public);
    ZELKOR_FIELD(maximumHeight, Public);
    ZELKOR_FIELD(fitWidth, Public);
    ZELKOR_FIELD(fitHeight, Public);
    ZELKOR_FIELD(adjustByDpi, Public);
    ZELKOR_FIELD(shrinkPortrait, Public);
    // These three are runtime state: the transform is fetched again in Awake and the two cached
    // answers are overwritten by the next measurement.
    ZELKOR_FIELD(cachedTransform, Private).NotSerialized();
    ZELKOR_FIELD(lastActiveHeight, Private).NotSerialized();
    ZELKOR_FIELD(lastPixelScale, Private).NotSerialized();
    ZELKOR_METHOD(Awake);
    ZELKOR_METHOD(OnEnable);
    ZELKOR_METHOD(OnDisable);
    ZELKOR_METHOD(Start);
    ZELKOR_METHOD(Update);
}

namespace Quenmoor
{

using OrvexEngine::Mathf;
using OrvexEngine::Object;
using OrvexEngine::Screen;
using OrvexEngine::SendMessageOptions;
using OrvexEngine::Vector3;

namespace
{

// Returns the pointer by reference, so get_roots can fill it on first use and ResetForTests can
// clear it.
UiKitList<UIRootScaler*>*& Roots()
{
    static UiKitList<UIRootScaler*>* s_Roots = nullptr;
    return s_Roots;
}

} // namespace

void UIRootScaler::Ctor()
{
    ZelkorBehaviour::Ctor();
    manualWidth = 1280;
    manualHeight = 720;
    minimumHeight = 320;
    maximumHeight = 1536;
    fitHeight = true;
    lastPixelScale = 1.0f;
}

UiKitList<UIRootScaler*>* UIRootScaler::get_roots()
{
    if (!Roots())
        Roots() = UiKitList<UIRootScaler*>::New();
    return Roots();
}

// Forgets the list without disabling its roots. The next get_roots starts an empty one, and a root
// that is already enabled joins it only when OnEnable runs again.
void UIRootScaler::ResetForTests()
{
    Roots() = nullptr;
}

System::String* UIRootScaler::AnchorUpdateMessage()
{
    return ZSTR("RefreshAnchors");
}

// Folds the two flags into one rule: both give Fit, neither gives Fill. The Ctor sets only
// fitHeight, which leads to FitHeight.
RootConstraint UIRootScaler::get_constraint()
{
    if (fitWidth)
        return fitHeight ? RootConstraint::Fit : RootConstraint::FitWidth;
    return fitHeight ? RootConstraint::FitHeight : RootConstraint::Fill;
}

RootScaling UIRootScaler::get_activeScaling()
{
    return scalingStyle == RootScaling::FixedSizeOnMobiles ? RootScaling::FixedSize : scalingStyle;
}

// Expects positive w and h, which get_activeHeight checks before the call.
int32_t UIRootScaler::HeightFor(float w, float h)
{
    if (get_activeScaling() != RootScaling::PixelPerfect)
    {
        const RootConstraint c = get_constraint();
        if (c == RootConstraint::FitHeight)
            return manualHeight;
        const float aspect = w / h;
        const float designAspect = float(manualWidth) / float(manualHeight);
        // The height at which manualWidth exactly spans the screen. With 1280 x 720 on a 1024 x
        // 768 screen the aspect is 1.333, so this is 960.
        const int32_t byWidth = Mathf::RoundToInt(float(manualWidth) / aspect);
        switch (c)
        {
        case RootConstraint::FitWidth:
            return byWidth;
        case RootConstraint::Fit:
            // Fit takes the larger height so the whole design area stays visible: 960 rather than
            // 720 on 1024 x 768. On 2560 x 1080 byWidth is 540, so 720 is kept.
            return designAspect > aspect ? byWidth : manualHeight;
        default:
            // Fill takes the smaller height, so the design area covers the screen and may run past
            // it: 720 on 1024 x 768, 540 on 2560 x 1080.
            return designAspect < aspect ? byWidth : manualHeight;
        }
    }
    const float aspect = w / h;
    float height = h;
    if (h < float(minimumHeight))
        height = float(minimumHeight);
    else if (h > float(maximumHeight))
        height = float(maximumHeight);
    int32_t result = Mathf::RoundToInt(height);
    // The clamp has already happened, so the portrait result may exceed maximumHeight. A 720 x
    // 1280 screen has aspect 0.5625 and gives 1280 / 0.5625, rounded to 2276, which makes the UI
    // smaller.
    if (shrinkPortrait && w < h)
        result = Mathf::RoundToInt(height / aspect);
    return adjustByDpi ? UiKitMath::ScaleForDpi(float(result)) : result;
}

int32_t UIRootScaler::get_activeHeight()
{
    // This rule doesn't depend on the screen, so it answers even when there is none to measure,
    // and it leaves lastActiveHeight alone.
    if (get_activeScaling() != RootScaling::PixelPerfect && get_constraint() == RootConstraint::FitHeight)
        return manualHeight;
    const int32_t w = Screen::get_width();
    const int32_t h = Screen::get_height();
    // No screen to measure: the last answer stands rather than a division
    // by zero.
    if (w <= 0 || h <= 0)
        return lastActiveHeight;
    lastActiveHeight = HeightFor(float(w), float(h));
    return lastActiveHeight;
}

float UIRootScaler::get_pixelScale()
{
    const int32_t h = Screen::get_height();
    // Has to come before the general test below, which would otherwise answer -1 with the last
    // scale instead of 1.
    if (h == -1)
        return 1.0f;
    if (h <= 0)
        return lastPixelScale;
    lastPixelScale = PixelScaleFor(h);
    return lastPixelScale;
}

float UIRootScaler::PixelScaleFor(int32_t screenHeight)
{
    // The floor of 2 keeps the divisions below away from zero and negative heights.
    const float height = float(screenHeight < 2 ? 2 : screenHeight);
    // The active height comes from the real screen, not from screenHeight, so the two agree only
    // when the caller passes the current height.
    if (get_activeScaling() == RootScaling::FixedSize)
        return float(get_activeHeight()) / height;
    // Outside the limits the scale makes up the difference: with the Ctor's values a height of 240
    // gives 320 / 240 = 1.33, and 2160 gives 1536 / 2160 = 0.71.
    if (height < float(minimumHeight))
        return float(minimumHeight) / height;
    if (height > float(maximumHeight))
        return float(maximumHeight) / height;
    return 1.0f;
}

float UIRootScaler::PixelScaleFor(OrvexEngine::GameObject* target)
{
    UIRootScaler* root = Object::op_Implicit(target) ? target->GetComponentInParent<UIRootScaler>() : nullptr;
    return Object::op_Implicit(root) ? root->get_pixelScale() : 1.0f;
}

int32_t UIRootScaler::GetActiveHeight(OrvexEngine::GameObject* target)
{
    UIRootScaler* root = Object::op_Implicit(target) ? target->GetComponentInParent<UIRootScaler>() : nullptr;
    return Object::op_Implicit(root) ? root->get_activeHeight() : 0;
}

void UIRootScaler::UpdateScale(bool updateAnchors)
{
    OrvexEngine::Transform* t = cachedTransform.Get();
    if (!Object::op_Implicit(t))
        return;
    const int32_t h = get_activeHeight();
    if (h < 1)
        return;
    // The active height always spans 2 units: at 720 one virtual pixel is 2 / 720, about 0.0028.
    const float s = 2.0f / float(h);
    const Vector3 scale = t->get_localScale();
    // FLT_MIN makes this practically an equality test. Returning here also skips the broadcast, so
    // the hierarchy isn't told to refresh its anchors every frame.
    if (std::fabs(scale.x - s) <= FLT_MIN && std::fabs(scale.y - s) <= FLT_MIN && std::fabs(scale.z - s) <= FLT_MIN)
        return;
    t->set_localScale(Vector3(s, s, s));
    if (updateAnchors)
        BroadcastMessage(AnchorUpdateMessage(), nullptr, SendMessageOptions::DontRequireReceiver);
}

void UIRootScaler::Broadcast(System::String* message)
{
    UiKitList<UIRootScaler*>* roots = get_roots();
    // The count is read again on each pass, so a receiver that disables a root can't push the
    // index past the end.
    for (int32_t i = 0; i < roots->count; ++i)
    {
        UIRootScaler* root = (*roots)[i];
        if (Object::op_Implicit(root))
            root->BroadcastMessage(message, nullptr, SendMessageOptions::DontRequireReceiver);
    }
}

void UIRootScaler::Broadcast(System::String* message, System::Object* argument)
{
    // A null argument is reported and nothing is sent; a message without an argument goes through
    // the other overload.
    if (!argument)
    {
        OrvexEngine::Debug::LogError(ZSTR("UIRootScaler.Broadcast needs an argument"));
        return;
    }
    UiKitList<UIRootScaler*>* roots = get_roots();
    for (int32_t i = 0; i < roots->count; ++i)
    {
        UIRootScaler* root = (*roots)[i];
        if (Object::op_Implicit(root))
            root->BroadcastMessage(message, argument, SendMessageOptions::DontRequireReceiver);
    }
}

void UIRootScaler::Awake()
{
    cachedTransform = get_transform();
}

void UIRootScaler::OnEnable()
{
    get_roots()->Add(this);
}

void UIRootScaler::OnDisable()
{
    get_roots()->Remove(this);
}

void UIRootScaler::Start()
{
    UIOrthoSizer* sizer = GetComponentInChildren<UIOrthoSizer>();
    if (Object::op_Implicit(sizer))
    {
        // Two scalers would compete for the same hierarchy, so the sizer gives way and its camera
        // gets size 1, a half-height that matches the 2 units UpdateScale fits the UI into. The
        // root's own scaling is left to the first Update, which also refreshes the anchors.
        OrvexEngine::Debug::LogWarningWithContext(
            ZSTR("A UI root scales its own hierarchy: the orthographic sizer below it is turned off"), sizer);
        sizer->set_enabled(false);
        auto* camera = sizer->GetComponent<OrvexEngine::Camera>();
        if (Object::op_Implicit(camera))
            camera->set_orthographicSize(1.0f);
        return;
    }
    // Sets the first scale without a broadcast. The next Update finds it in place and stays silent
    // unless the height has changed.
    UpdateScale(false);
}

void UIRootScaler::Update()
{
    UpdateScale(true);
}

} // namespace Quenmoor
