/*
 * Picks a reference rectangle, derives a target size from it by style, and writes that size to the
 * sprite, widget, panel or transform of this object. Awake caches the component references and
 * subscribes to screen resizes, Start fills in the camera and root, and Stretch does the work for
 * Start, Update and the resize handler. With runOnce in play mode, Stretch disables the component
 * at its end, so later runs come from the resize handler instead of Update. A live container
 * outranks the camera as the source of the rectangle.
 */
#include "Game/UIKit/UI/UIStretcher.h"

#include "Game/UIKit/Internal/UIElement.h"
#include "Game/UIKit/Internal/UITools.h"
#include "Game/UIKit/Internal/UiKitMath.h"
#include "Game/UIKit/UI/UIAtlasSprite.h"
#include "Game/UIKit/UI/UICamera.h"
#include "Game/UIKit/UI/UIPanel.h"
#include "Game/UIKit/UI/UIRootScaler.h"
#include "Game/UIKit/UiKitUtil.h"

#include "Platform/ScriptRuntime/Core/Registration.h"
#include "ScriptingAPI/Animation/Animation.h"
#include "ScriptingAPI/Core/Application.h"
#include "ScriptingAPI/Core/Debug.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Transform.h"
#include "ScriptingAPI/Graphics/Camera.h"
#include "ScriptingAPI/Graphics/Graphics.h"
#include "ScriptingAPI/Math/Bounds.h"
#include "ScriptingAPI/Math/Mathf.h"

ZELKOR_REGISTER_ENUM(Quenmoor::StretchStyle, "", "StretchStyle", "Game")
{
    using Quenmoor::StretchStyle;
    b.Value("None", StretchStyle::None);
    b.Value("Horizontal", StretchStyle::Horizontal);
    b.Value("Vertical", StretchStyle::Vertical);
    b.Value("Both", StretchStyle::Both);
    b.Value("HeightBased", StretchStyle::HeightBased);
    b.Value("FillKeepRatio", StretchStyle::FillKeepRatio);
    b.Value("FitKeepRatio", StretchStyle::FitKeepRatio);
}

ZELKOR_REGISTER_CLASS(Quenmoor::UIStretcher, "", "UIStretcher", "Game")
{
    using Quenmoor::UIStretcher;
    ZELKOR_FIELD(uiCamera, Public);
    ZELKOR_FIELD(container, Public);
    ZELKOR_FIELD(style, Public);
    ZELKOR_FIELD(runOnce, Public);
    ZELKOR_FIELD(relativeSize, Public);
    ZELKOR_FIELD(initialSize, Public);
    ZELKOR_FIELD(borderPadding, Public);
    ZELKOR_FIELD(legacyContainer, Public);
    ZELKOR_FIELD(cachedTransform, Protected).NotSerialized();
    ZELKOR_FIELD(ownWidget, Protected).NotSerialized();
    ZELKOR_FIELD(ownSprite, Protected).NotSerialized();
    ZELKOR_FIELD(ownPanel, Protected).NotSerialized();
    ZELKOR_FIELD(root, Protected).NotSerialized();
    ZELKOR_FIELD(animation, Protected).NotSerialized();
    ZELKOR_FIELD(rect, Protected).NotSerialized();
    ZELKOR_FIELD(started, Protected).NotSerialized();
    ZELKOR_FIELD(zeroSizeLogged, Protected).NotSerialized();
    ZELKOR_FIELD(resizeHandler, Private).NotSerialized();
    ZELKOR_METHOD(Awake);
    ZELKOR_METHOD(OnDestroy);
    ZELKOR_METHOD(Start);
    ZELKOR_METHOD(Update);
}

namespace Quenmoor
{

using OrvexEngine::Mathf;
using OrvexEngine::Rect;
using OrvexEngine::Vector2;
using OrvexEngine::Vector3;
using OrvexEngine::Vector4;

namespace
{

bool Live(OrvexEngine::Object* object)
{
    return OrvexEngine::Object::op_Implicit(object);
}

Rect FromBounds(const OrvexEngine::Bounds& b)
{
    const Vector3 min = b.get_min();
    const Vector3 size = b.get_size();
    return Rect(min.x, min.y, size.x, size.y);
}

} // namespace

void UIStretcher::Ctor()
{
    ZelkorBehaviour::Ctor();
    style = StretchStyle::None;
    runOnce = true;
    relativeSize = Vector2(1, 1);
    initialSize = Vector2(1, 1);
}

void UIStretcher::Awake()
{
    animation = GetComponent<OrvexEngine::Animation>();
    rect = Rect(0, 0, 0, 0);
    cachedTransform = get_transform();
    ownWidget = GetComponent<UIElement>();
    ownSprite = GetComponent<UIAtlasSprite>();
    ownPanel = GetComponent<UIPanel>();
    // The delegate is kept in a field because OnDestroy must remove the same subscription from the
    // static event; left there, it would still call into a destroyed component.
    resizeHandler = System::Delegate<void()>::Bind<&UIStretcher::OnScreenResized>(this);
    UICamera::onScreenResized = UICamera::Notification::Combine(UICamera::onScreenResized, resizeHandler);
}

void UIStretcher::OnDestroy()
{
    if (resizeHandler)
        UICamera::onScreenResized = UICamera::Notification::Remove(UICamera::onScreenResized, resizeHandler);
    resizeHandler = nullptr;
}

void UIStretcher::Start()
{
    // legacyContainer is only a fallback: it fills an empty container and is then cleared, so a
    // container that is already set wins.
    if (!container && legacyContainer)
    {
        container = legacyContainer->get_gameObject();
        legacyContainer = nullptr;
    }
    // Camera and root must be known before Stretch runs. started is set last, so a resize that
    // arrives earlier is ignored.
    if (!uiCamera)
        uiCamera = UITools::FindCameraSeeingLayer(get_gameObject()->get_layer());
    root = UiKitUtil::FindInParents<UIRootScaler>(get_gameObject());
    Stretch();
    started = true;
}

void UIStretcher::OnScreenResized()
{
    if (started && runOnce)
        Stretch();
}

void UIStretcher::Stretch()
{
    OrvexEngine::Animation* anim = animation.Get();
    // Returning here also skips the switch-off at the end, so a runOnce component waits for the
    // animation to stop and then stretches in a later update.
    if ((Live(anim) && anim->get_isPlaying()) || style == StretchStyle::None)
        return;
    OrvexEngine::Transform* t = cachedTransform ? cachedTransform.Get() : get_transform();
    OrvexEngine::Transform* parent = t->get_parent();
    UIRootScaler* rootScaler = root.Get();
    float adjustment = 1.0f;
    OrvexEngine::GameObject* holder = container.Get();
    UIElement* containerWidget = Live(holder) ? holder->GetComponent<UIElement>() : nullptr;
    UIPanel* containerPanel = Live(holder) && !Live(containerWidget) ? holder->GetComponent<UIPanel>() : nullptr;
    if (Live(containerWidget))
        rect = FromBounds(containerWidget->ComputeBounds(parent));
    else if (Live(containerPanel))
    {
        if (containerPanel->get_hasClipping())
        {
            // The clip region holds a centre and a size, while Rect wants a corner: (10, 20, 200,
            // 100) becomes x -90, y -30, 200 by 100.
            const Vector4 r = containerPanel->get_finalClipRegion();
            rect = Rect(r.x - r.z * 0.5f, r.y - r.w * 0.5f, r.z, r.w);
        }
        else
        {
            const float sw = float(OrvexEngine::Screen::get_width());
            const float sh = float(OrvexEngine::Screen::get_height());
            // Without clipping the panel stands for the whole screen, centred on zero and scaled
            // to the root's height: 1920 by 1080 with an active height of 720 gives a ratio of 1/3
            // and a rectangle from (-640, -360), 1280 by 720.
            const float ratio =
                Live(rootScaler) && sh > 0.0f ? float(rootScaler->get_activeHeight()) / sh * 0.5f : 0.5f;
            rect = Rect(-sw * ratio, -sh * ratio, sw * ratio * 2.0f, sh * ratio * 2.0f);
        }
    }
    else if (Live(holder))
        rect = FromBounds(parent ? UiKitMath::LocalWidgetBounds(parent, holder->get_transform())
                                 : UiKitMath::WorldWidgetBounds(holder->get_transform()));
    else if (Live(uiCamera.Get()))
    {
        rect = uiCamera->get_pixelRect();
        if (Live(rootScaler))
            adjustment = rootScaler->get_pixelScale();
    }
    else
        return;

    float w = rect.width;
    float h = rect.height;
    // Brings the camera's pixels to the root's height: 1920 by 1080 with an active height of 720
    // is scaled by 2/3 to 1280 by 720. adjustment differs from 1 only when rootScaler is live, so
    // the call below has an object.
    if (adjustment != 1.0f && h > 1.0f)
    {
        const float scale = float(rootScaler->get_activeHeight()) / h;
        w *= scale;
        h *= scale;
    }

    UIElement* widget = ownWidget.Get();
    Vector3 size =
        Live(widget) ? Vector3(float(widget->get_width()), float(widget->get_height()), 0) : t->get_localScale();
    const float ix = initialSize.x;
    const float iy = initialSize.y;
    const bool keepsRatio = style == StretchStyle::FillKeepRatio || style == StretchStyle::FitKeepRatio;
    if (keepsRatio && (ix == 0.0f || iy == 0.0f || h == 0.0f))
    {
        // The aspect would not be a number: the size stays as it is.
        if (!zeroSizeLogged)
        {
            // The component stays enabled after this return and comes here again on later updates,
            // so the flag keeps the log to one warning.
            zeroSizeLogged = true;
            OrvexEngine::Debug::LogWarningWithContext(
                ZSTR("UIStretcher: a keep-ratio style needs a size without a zero axis; the size is kept"), this);
        }
        return;
    }
    switch (style)
    {
    case StretchStyle::HeightBased:
        size.x = relativeSize.x * h;
        size.y = relativeSize.y * h;
        break;
    case StretchStyle::FillKeepRatio:
        // Scales the initial size until both axes reach the reference: 100 by 50 against 800 by
        // 600 has aspect 2 against 1.33, so the height rules and the result is 1200 by 600.
        if (ix / iy < w / h)
            size = Vector3(w, iy * w / ix, size.z);
        else
            size = Vector3(ix * h / iy, h, size.z);
        break;
    case StretchStyle::FitKeepRatio:
        // The comparison is turned round, so the tighter axis rules: 100 by 50 against 800 by 600
        // gives 800 by 400.
        if (ix / iy > w / h)
            size = Vector3(w, iy * w / ix, size.z);
        else
            size = Vector3(ix * h / iy, h, size.z);
        break;
    case StretchStyle::Horizontal:
        size.x = relativeSize.x * w;
        break;
    case StretchStyle::Vertical:
        size.y = relativeSize.y * h;
        break;
    case StretchStyle::Both:
        size.x = relativeSize.x * w;
        size.y = relativeSize.y * h;
        break;
    default:
        break;
    }

    UIAtlasSprite* sprite = ownSprite.Get();
    UIPanel* panel = ownPanel.Get();
    if (Live(sprite) || Live(widget))
    {
        float m = 1.0f;
        UIElement* target = widget;
        if (Live(sprite))
        {
            target = sprite;
            UIAtlas* atlas = sprite->get_atlas();
            // The padding is multiplied by the atlas's pixel scale for a sprite; other widgets use
            // it as it is.
            m = Live(atlas) ? atlas->get_pixelScale() : 1.0f;
        }
        // An axis the style does not set must be skipped: its size is the current one, and
        // subtracting the padding on each update would shrink it step by step.
        if (style != StretchStyle::Vertical)
            target->set_width(Mathf::RoundToInt(size.x - m * borderPadding.x));
        if (style != StretchStyle::Horizontal)
            target->set_height(Mathf::RoundToInt(size.y - m * borderPadding.y));
        // The size went into the widget's width and height, so the transform is left at scale 1
        // and does not enlarge it again.
        size = Vector3(1, 1, 1);
    }
    else if (Live(panel))
    {
        Vector4 clip = panel->get_baseClipRegion();
        if (style != StretchStyle::Vertical)
            clip.z = size.x - borderPadding.x;
        if (style != StretchStyle::Horizontal)
            clip.w = size.y - borderPadding.y;
        panel->set_baseClipRegion(clip);
        size = Vector3(1, 1, 1);
    }
    else
    {
        if (style != StretchStyle::Vertical)
            size.x -= borderPadding.x;
        if (style != StretchStyle::Horizontal)
            size.y -= borderPadding.y;
    }
    const Vector3 scale = t->get_localScale();
    const Vector3 d(scale.x - size.x, scale.y - size.y, scale.z - size.z);
    // Writes the scale only if it differs by about 0.00001 or more, which spares an unchanged
    // transform a write on each update.
    if (d.x * d.x + d.y * d.y + d.z * d.z >= 9.99999944e-11f)
        t->set_localScale(size);
    if (runOnce && OrvexEngine::Application::get_isPlaying())
        set_enabled(false);
}

} // namespace Quenmoor
