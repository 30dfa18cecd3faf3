/*
 * Picks a point on a rectangle by side, shifts it by the two offsets and moves the object there.
 * Awake caches components and joins the shared UICamera resize notification, which OnDestroy
 * leaves again. Start fills in absent references and makes the first placement, and Update does
 * all the measuring and moving. Once runOnlyOnce has disabled the component, the resize handler
 * still places the object, because it calls Update directly instead of waiting for a frame.
 */
#include "Game/UIKit/UI/SideAnchor.h"

#include "Game/UIKit/Internal/UIElement.h"
#include "Game/UIKit/Internal/UITools.h"
#include "Game/UIKit/Internal/UiKitMath.h"
#include "Game/UIKit/UI/UICamera.h"
#include "Game/UIKit/UI/UIPanel.h"
#include "Game/UIKit/UI/UIRootScaler.h"
#include "Game/UIKit/UiKitUtil.h"

#include "Platform/ScriptRuntime/Core/Registration.h"
#include "ScriptingAPI/Animation/Animation.h"
#include "ScriptingAPI/Core/Application.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Transform.h"
#include "ScriptingAPI/Graphics/Camera.h"
#include "ScriptingAPI/Graphics/Graphics.h"
#include "ScriptingAPI/Math/Mathf.h"

ZELKOR_REGISTER_ENUM(Quenmoor::AnchorSide, "", "AnchorSide", "Game")
{
    using Quenmoor::AnchorSide;
    b.Value("BottomLeft", AnchorSide::BottomLeft)
        .Value("Left", AnchorSide::Left)
        .Value("TopLeft", AnchorSide::TopLeft)
        .Value("Top", AnchorSide::Top)
        .Value("TopRight", AnchorSide::TopRight)
        .Value("Right", AnchorSide::Right)
        .Value("BottomRight", AnchorSide::BottomRight)
        .Value("Bottom", AnchorSide::Bottom)
        .Value("Center", AnchorSide::Center);
}

ZELKOR_REGISTER_CLASS(Quenmoor::SideAnchor, "", "SideAnchor", "Game")
{
    using Quenmoor::SideAnchor;
    b.Sealed();
    ZELKOR_FIELD(uiCamera, Public);
    ZELKOR_FIELD(container, Public);
    ZELKOR_FIELD(side, Public);
    ZELKOR_FIELD(runOnlyOnce, Public);
    ZELKOR_FIELD(relativeOffset, Public);
    ZELKOR_FIELD(pixelOffset, Public);
    ZELKOR_FIELD(legacyContainerWidget, Private);
    // Runtime state that Awake, Start and Update fill in again, so none of it is stored with the
    // object.
    ZELKOR_FIELD(ownTransform, Private).NotSerialized();
    ZELKOR_FIELD(cachedAnimation, Private).NotSerialized();
    ZELKOR_FIELD(workRect, Private).NotSerialized();
    ZELKOR_FIELD(root, Private).NotSerialized();
    ZELKOR_FIELD(started, Private).NotSerialized();
    ZELKOR_FIELD(resizeHandler, Private).NotSerialized();
    ZELKOR_METHOD(Awake);
    ZELKOR_METHOD(OnDestroy);
    ZELKOR_METHOD(Start);
    ZELKOR_METHOD(Update);
}

namespace Quenmoor
{

using OrvexEngine::Camera;
using OrvexEngine::Mathf;
using OrvexEngine::Rect;
using OrvexEngine::Transform;
using OrvexEngine::Vector2;
using OrvexEngine::Vector3;

namespace
{

// Extents are half sizes and depth is dropped: centre (10, 0) with extents (5, 2) gives x 5, y -2,
// width 10, height 4.
Rect FromBounds(const OrvexEngine::Bounds& b)
{
    const Vector3 c = b.get_center();
    const Vector3 e = b.get_extents();
    return Rect(c.x - e.x, c.y - e.y, 2.0f * e.x, 2.0f * e.y);
}

// Compares the squared distance, so the limit is a distance of about 0.00001. Smaller differences
// are rounding noise and do not cause a write to the transform.
bool Differs(Vector3 a, Vector3 b)
{
    const Vector3 d = a - b;
    return d.x * d.x + d.y * d.y + d.z * d.z >= 9.9999994e-11f;
}

} // namespace

void SideAnchor::Ctor()
{
    ZelkorBehaviour::Ctor();
    side = AnchorSide::Center;
    runOnlyOnce = true;
}

void SideAnchor::Awake()
{
    ownTransform = get_transform();
    cachedAnimation = GetComponent<OrvexEngine::Animation>();
    // The notification is static and outlives this object, so the handler is kept in a field for
    // OnDestroy to remove.
    resizeHandler = System::Delegate<void()>::Bind<&SideAnchor::OnScreenResized>(this);
    UICamera::onScreenResized = UICamera::Notification::Combine(UICamera::onScreenResized, resizeHandler);
}

void SideAnchor::OnDestroy()
{
    if (resizeHandler)
        UICamera::onScreenResized = UICamera::Notification::Remove(UICamera::onScreenResized, resizeHandler);
    resizeHandler = nullptr;
}

void SideAnchor::OnScreenResized()
{
    // Before Start the references may be unset, and Start places the object itself. Without
    // runOnlyOnce the per-frame Update picks up the new size.
    if (started && runOnlyOnce)
        Update();
}

void SideAnchor::Start()
{
    // Moves an old widget reference into container; a container that is already set wins.
    if (!container && legacyContainerWidget)
    {
        container = legacyContainerWidget->get_gameObject();
        legacyContainerWidget = nullptr;
    }
    root = UiKitUtil::FindInParents<UIRootScaler>(get_gameObject());
    if (!uiCamera)
        uiCamera = UITools::FindCameraSeeingLayer(get_gameObject()->get_layer());
    Update();
    started = true;
}

// The rectangle comes from the first source that applies: container widget, container panel,
// widgets under the container, then the camera. With none of them it returns still enabled, so the
// next frame tries again.
void SideAnchor::Update()
{
    // Waits while an animation plays. The return comes before the disabling at the end, so a
    // run-once anchor still places itself after the clip stops.
    if (cachedAnimation && cachedAnimation->get_enabled() && cachedAnimation->get_isPlaying())
        return;
    OrvexEngine::GameObject* box = container.Get();
    const bool hasContainer = static_cast<bool>(container);
    UIElement* widget = hasContainer ? box->GetComponent<UIElement>() : nullptr;
    UIPanel* panel = hasContainer ? box->GetComponent<UIPanel>() : nullptr;
    bool cameraMode = false;
    Transform* containerParent = hasContainer ? box->get_transform()->get_parent() : nullptr;
    if (OrvexEngine::Object::op_Implicit(widget))
        workRect = FromBounds(widget->ComputeBounds(containerParent));
    else if (OrvexEngine::Object::op_Implicit(panel))
    {
        if (panel->get_hasClipping())
        {
            const OrvexEngine::Vector4 clip = panel->drawCallClip;
            // The clip is read as centre and half size: (0, 0, 100, 50) gives a rectangle from
            // (-100, -50), 200 wide and 100 high.
            workRect = Rect(clip.x - clip.z, clip.y - clip.w, 2.0f * clip.z, 2.0f * clip.w);
        }
        else
        {
            const float sw = float(OrvexEngine::Screen::get_width());
            const float sh = float(OrvexEngine::Screen::get_height());
            // t is half the factor from screen pixels to root units. An active height of 720 on a
            // 2560 by 1440 screen gives t = 0.25, so x starts at -640 and the width is 1280.
            float t = 0.5f;
            if (root && sh > 0.0f)
                t = float(root->get_activeHeight()) / sh * 0.5f;
            workRect = Rect(-t * sw, -t * sh, 2.0f * t * sw, 2.0f * t * sh);
        }
    }
    else if (hasContainer)
    {
        Transform* relative = containerParent ? containerParent : box->get_transform();
        workRect = FromBounds(UiKitMath::LocalWidgetBounds(relative, box->get_transform()));
    }
    else if (uiCamera)
    {
        cameraMode = true;
        workRect = uiCamera->get_pixelRect();
    }
    else
        return;

    const Rect& r = workRect;
    // The centre is the default, so Top and Bottom keep this x, Left and Right keep this y, and
    // Center keeps both.
    float x = r.x + r.width * 0.5f;
    float y = r.y + r.height * 0.5f;
    if (side == AnchorSide::BottomLeft || side == AnchorSide::Left || side == AnchorSide::TopLeft)
        x = r.x;
    else if (side == AnchorSide::TopRight || side == AnchorSide::Right || side == AnchorSide::BottomRight)
        x = r.x + r.width;
    if (side == AnchorSide::TopLeft || side == AnchorSide::Top || side == AnchorSide::TopRight)
        y = r.y + r.height;
    else if (side == AnchorSide::BottomLeft || side == AnchorSide::Bottom || side == AnchorSide::BottomRight)
        y = r.y;
    // With a width of 800, a relative offset of 0.1 and a pixel offset of -5 move x by 75.
    x += pixelOffset.x + relativeOffset.x * r.width;
    y += pixelOffset.y + relativeOffset.y * r.height;

    Transform* own = ownTransform.Get();
    Vector3 point;
    Camera* camera = uiCamera.Get();
    if (cameraMode)
    {
        if (camera->get_orthographic())
        {
            x = Mathf::Round(x);
            y = Mathf::Round(y);
        }
        // The object's own depth from the camera goes back into the conversion, so the placement
        // does not change it.
        const float z = camera->WorldToScreenPoint(own->get_position()).z;
        point = camera->ScreenToWorldPoint(Vector3(x, y, z));
    }
    else
    {
        point = Vector3(Mathf::Round(x), Mathf::Round(y), 0);
        if (OrvexEngine::Object::op_Implicit(panel))
            point = panel->get_transform()->TransformPoint(point);
        else if (containerParent)
            point = containerParent->TransformPoint(point);
        else if (hasContainer)
            // A container without a parent measured itself in its own space.
            point = box->get_transform()->TransformPoint(point);
        // Converting through the container can change z, so the object's own world z is put back.
        point.z = own->get_position().z;
    }
    Transform* parent = own->get_parent();
    if (cameraMode && camera->get_orthographic() && parent)
    {
        // Rounds again in the parent's space, since a whole screen pixel need not be a whole local
        // unit there.
        Vector3 local = parent->InverseTransformPoint(point);
        local.x = float(Mathf::RoundToInt(local.x));
        local.y = float(Mathf::RoundToInt(local.y));
        if (Differs(own->get_localPosition(), local))
            own->set_localPosition(local);
    }
    else if (Differs(own->get_position(), point))
        own->set_position(point);
    // Outside play mode the component stays enabled and keeps following its rectangle.
    if (runOnlyOnce && OrvexEngine::Application::get_isPlaying())
        set_enabled(false);
}

} // namespace Quenmoor
