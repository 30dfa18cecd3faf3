// UITools: interface roots with their camera and panel made from code, the
// camera that sees a layer, a camera's view points and building every draw
// call of a hierarchy at once.
#include "Game/UIKit/Internal/UIElement.h"
#include "Game/UIKit/Internal/UITools.h"
#include "Game/UIKit/Internal/UiKitMath.h"
#include "Game/UIKit/UI/UICamera.h"
#include "Game/UIKit/UI/UIPanel.h"
#include "Game/UIKit/UI/UIRootScaler.h"
#include "Game/UIKit/UiKitUtil.h"

#include "ScriptingAPI/Audio/Audio.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Transform.h"
#include "ScriptingAPI/Graphics/Camera.h"
#include "ScriptingAPI/Graphics/Graphics.h"
#include "ScriptingAPI/Math/LayerMask.h"
#include "ScriptingAPI/Math/Mathf.h"
#include "ScriptingAPI/Math/Rect.h"
#include "ScriptingAPI/Physics/Physics2D.h"

#include <cmath>

namespace Quenmoor
{

using OrvexEngine::Camera;
using OrvexEngine::GameObject;
using OrvexEngine::Object;
using OrvexEngine::Transform;
using OrvexEngine::Vector2;
using OrvexEngine::Vector3;

namespace
{

bool Live(Object* o)
{
    return Object::op_Implicit(o);
}

// Four slots made on first use and reused by each ViewPoints call. A caller that needs sides and
// corners together must copy the first result before asking for the second.
System::Array<Vector3>*& PointBuffer()
{
    static System::Array<Vector3>* s_Points = nullptr;
    if (!s_Points)
        s_Points = System::Array<Vector3>::New(4);
    return s_Points;
}

bool AnyActiveListener()
{
    if (System::Array<OrvexEngine::AudioListener*>* all =
            OrvexEngine::Object::FindObjectsOfType<OrvexEngine::AudioListener>())
        for (OrvexEngine::AudioListener* listener : *all)
            if (Live(listener) && listener->get_enabled() && listener->get_gameObject()->get_activeInHierarchy())
                return true;
    return false;
}

// Turns -1, the caller's way of leaving the layer open, into a real one: UI first, then 2D UI,
// then layer 0 when the project names neither.
int32_t RootLayer(int32_t layer)
{
    if (layer != -1)
        return layer;
    layer = OrvexEngine::LayerMask::NameToLayer(ZSTR("UI"));
    if (layer == -1)
        layer = OrvexEngine::LayerMask::NameToLayer(ZSTR("2D UI"));
    return layer == -1 ? 0 : layer;
}

// Fills the shared buffer with the camera's four side (or corner) points.
System::Array<Vector3>* ViewPoints(Camera* camera, float depth, Transform* relativeTo, bool sides)
{
    System::Array<Vector3>* points = PointBuffer();
    if (camera->get_orthographic())
    {
        const float s = camera->get_orthographicSize();
        const float screenW = float(OrvexEngine::Screen::get_width());
        const float screenH = float(OrvexEngine::Screen::get_height());
        const OrvexEngine::Rect r = camera->get_rect();
        // The screen's aspect times that of the camera's own part of it. A 1920 by 1080 screen
        // with a camera on half its width (r.width 0.5, r.height 1) gives 1.778 * 0.5 = 0.889, so
        // at size 1 the view runs from -0.889 to 0.889. A zero height falls back to 1 instead of
        // being divided by.
        const float aspect = screenH > 0.0f && r.height > 0.0f ? screenW / screenH * (r.width / r.height) : 1.0f;
        const float x1 = s * aspect;
        const float x0 = -x1;
        const float y1 = s;
        const float y0 = -s;
        Transform* eye = camera->get_transform();
        const OrvexEngine::Quaternion q = eye->get_rotation();
        Vector3 p = eye->get_position();
        // Sides run left, top, right, bottom; corners run bottom left, top left, top right, bottom
        // right. The viewport tables of the perspective branch keep the same order, so callers can
        // index the result without knowing the projection.
        if (sides)
        {
            if ((OrvexEngine::Mathf::RoundToInt(screenW) & 1) != 0)
                p.x -= 1.0f / screenW;
            if ((OrvexEngine::Mathf::RoundToInt(screenH) & 1) != 0)
                p.y += 1.0f / screenH;
            (*points)[0] = q * Vector3(x0, 0, depth) + p;
            (*points)[1] = q * Vector3(0, y1, depth) + p;
            (*points)[2] = q * Vector3(x1, 0, depth) + p;
            (*points)[3] = q * Vector3(0, y0, depth) + p;
        }
        else
        {
            (*points)[0] = q * Vector3(x0, y0, depth) + p;
            (*points)[1] = q * Vector3(x0, y1, depth) + p;
            (*points)[2] = q * Vector3(x1, y1, depth) + p;
            (*points)[3] = q * Vector3(x1, y0, depth) + p;
        }
    }
    else
    {
        static const Vector2 kSides[4] = {Vector2(0, 0.5f), Vector2(0.5f, 1), Vector2(1, 0.5f), Vector2(0.5f, 0)};
        static const Vector2 kCorners[4] = {Vector2(0, 0), Vector2(0, 1), Vector2(1, 1), Vector2(1, 0)};
        const Vector2* at = sides ? kSides : kCorners;
        for (int32_t i = 0; i < 4; ++i)
            (*points)[i] = camera->ViewportToWorldPoint(Vector3(at[i].x, at[i].y, depth));
    }
    // Converted in place, so with relativeTo the shared buffer ends up holding local points.
    if (Live(relativeTo))
        for (int32_t i = 0; i < 4; ++i)
            (*points)[i] = relativeTo->InverseTransformPoint((*points)[i]);
    return points;
}

// The depth for the overloads that take none: halfway between the clip planes, so near 0.1 and far
// 4 give 2.05.
float MidDepth(Camera* camera)
{
    return OrvexEngine::Mathf::Lerp(camera->get_nearClipPlane(), camera->get_farClipPlane(), 0.5f);
}

} // namespace

System::Array<Vector3>* UITools::CameraSidePoints(Camera* camera)
{
    return ViewPoints(zelkor::NotNull(camera), MidDepth(camera), nullptr, true);
}
System::Array<Vector3>* UITools::CameraSidePoints(Camera* camera, float depth)
{
    return ViewPoints(zelkor::NotNull(camera), depth, nullptr, true);
}
System::Array<Vector3>* UITools::CameraSidePoints(Camera* camera, Transform* relativeTo)
{
    return ViewPoints(zelkor::NotNull(camera), MidDepth(camera), relativeTo, true);
}
System::Array<Vector3>* UITools::CameraSidePoints(Camera* camera, float depth, Transform* relativeTo)
{
    return ViewPoints(zelkor::NotNull(camera), depth, relativeTo, true);
}
System::Array<Vector3>* UITools::CameraCornerPoints(Camera* camera)
{
    return ViewPoints(zelkor::NotNull(camera), MidDepth(camera), nullptr, false);
}
System::Array<Vector3>* UITools::CameraCornerPoints(Camera* camera, float depth)
{
    return ViewPoints(zelkor::NotNull(camera), depth, nullptr, false);
}
System::Array<Vector3>* UITools::CameraCornerPoints(Camera* camera, float depth, Transform* relativeTo)
{
    return ViewPoints(zelkor::NotNull(camera), depth, relativeTo, false);
}

Vector2 UITools::get_screenPixelSize()
{
    return Vector2(float(OrvexEngine::Screen::get_width()), float(OrvexEngine::Screen::get_height()));
}

// Scales the colour by its alpha and keeps the alpha: (1, 0.5, 0, 0.5) becomes (0.5, 0.25, 0,
// 0.5). A second pass would darken a translucent colour again, so apply it once.
OrvexEngine::Color UITools::PremultiplyAlpha(OrvexEngine::Color c)
{
    if (c.a == 1.0f)
        return c;
    return OrvexEngine::Color(c.r * c.a, c.g * c.a, c.b * c.a, c.a);
}

// Tries the kit's event cameras in list order, then the main camera, then the other enabled ones,
// and returns the first whose culling mask has the layer. Null when none sees it, so callers must
// test the result.
Camera* UITools::FindCameraSeeingLayer(int32_t layer)
{
    // The & 31 keeps the shift count valid: a layer of -1 tests bit 31 instead of shifting by a
    // negative number.
    const int32_t mask = 1 << (layer & 31);
    UiKitList<UICamera*>* eventCameras = UICamera::get_eventCameras();
    for (int32_t i = 0; i < eventCameras->count; ++i)
    {
        UICamera* cam = (*eventCameras)[i];
        Camera* own = Live(cam) ? cam->get_ownCamera() : nullptr;
        if (Live(own) && (own->get_cullingMask() & mask) != 0)
            return own;
    }
    Camera* main = Camera::get_main();
    if (Live(main) && (main->get_cullingMask() & mask) != 0)
        return main;
    const int32_t count = Camera::get_allCamerasCount();
    if (count <= 0)
        return nullptr;
    auto* cameras = System::Array<Camera*>::New(count);
    const int32_t found = Camera::GetAllCameras(cameras);
    for (int32_t i = 0; i < found && i < count; ++i)
    {
        Camera* camera = (*cameras)[i];
        if (Live(camera) && camera->get_enabled() && (camera->get_cullingMask() & mask) != 0)
            return camera;
    }
    return nullptr;
}

// Finds or builds the panel that transform should live under. A root above transform is preferred,
// then a root on the layer, then a panel on the layer; failing those, a new root, camera and panel
// are made. Transform may be null, in which case the panel is returned with nothing attached.
UIPanel* UITools::EnsureUiPanel(Transform* transform, bool advanced3D, int32_t layer)
{
    UIRootScaler* root =
        Live(transform) ? UiKitUtil::FindInParents<UIRootScaler>(transform->get_gameObject()) : nullptr;
    if (!Live(root))
    {
        root = nullptr;
        // No root above, so the first one on the requested layer is taken. Engine layers start at
        // 0, so -1 matches nothing here or in the panel search below and leads to a new root.
        UiKitList<UIRootScaler*>* roots = UIRootScaler::get_roots();
        for (int32_t i = 0; i < roots->count; ++i)
        {
            UIRootScaler* candidate = (*roots)[i];
            if (Live(candidate) && candidate->get_gameObject()->get_layer() == layer)
            {
                root = candidate;
                break;
            }
        }
    }
    if (!root)
    {
        UiKitList<UIPanel*>* panels = UIPanel::get_list();
        for (int32_t i = 0; i < panels->count; ++i)
        {
            UIPanel* panel = (*panels)[i];
            if (!Live(panel))
                continue;
            GameObject* object = panel->get_gameObject();
            if (object->get_hideFlags() == OrvexEngine::HideFlags::None && object->get_layer() == layer)
            {
                if (Live(transform))
                {
                    transform->set_parent(panel->get_transform());
                    transform->set_localScale(Vector3(1, 1, 1));
                }
                return panel;
            }
        }
    }
    if (root)
    {
        UICamera* eventCamera = root->get_gameObject()->GetComponentInChildren<UICamera>();
        Camera* camera = Live(eventCamera) ? eventCamera->GetComponent<Camera>() : nullptr;
        // An orthographic camera with advanced3D set, or a perspective one without it, can't serve
        // this request. The root is dropped so that a new one gets built, and transform is cleared
        // so that it stays under its present parent.
        if (Live(camera) && camera->get_orthographic() == advanced3D)
        {
            root = nullptr;
            transform = nullptr;
        }
    }
    if (!root)
    {
        GameObject* object = AddChild(static_cast<GameObject*>(nullptr));
        object->set_layer(RootLayer(layer));
        object->set_name(advanced3D ? ZSTR("UI Root (3D)") : ZSTR("UI Root"));
        root = object->AddComponent<UIRootScaler>();
        root->scalingStyle = advanced3D ? RootScaling::FixedSize : RootScaling::PixelPerfect;
    }
    GameObject* rootObject = root->get_gameObject();
    UIPanel* panel = rootObject->GetComponentInChildren<UIPanel>();
    if (!Live(panel))
    {
        const int32_t rootLayer = rootObject->get_layer();
        bool clearsColour = false;
        // Starts at -1 so that in a scene without cameras the new one gets depth 0. Cameras at 0
        // and 3 put it at 4, to draw after them.
        float highest = -1.0f;
        if (System::Array<Camera*>* cameras = OrvexEngine::Object::FindObjectsOfType<Camera>())
            for (Camera* camera : *cameras)
            {
                if (!Live(camera) || !camera->get_enabled() || !camera->get_gameObject()->get_activeInHierarchy())
                    continue;
                // If a camera already fills the background, the interface camera may clear depth
                // alone, or it would wipe the scene drawn before it. With no such camera the new
                // one paints the grey itself.
                const auto flags = camera->get_clearFlags();
                if (flags == OrvexEngine::CameraClearFlags::Skybox ||
                    flags == OrvexEngine::CameraClearFlags::SolidColor)
                    clearsColour = true;
                if (camera->get_depth() > highest)
                    highest = camera->get_depth();
                // The cameras already running stop drawing the interface's layer, which would
                // otherwise show up in their views as well.
                camera->set_cullingMask(camera->get_cullingMask() & ~(1 << (rootLayer & 31)));
            }
        GameObject* child = AddChild(rootObject);
        child->set_name(ZSTR("Camera"));
        Camera* camera = child->AddComponent<Camera>();
        child->AddComponent<UICamera>();
        camera->set_clearFlags(clearsColour ? OrvexEngine::CameraClearFlags::Depth
                                            : OrvexEngine::CameraClearFlags::SolidColor);
        camera->set_backgroundColor(OrvexEngine::Color(0.5f, 0.5f, 0.5f, 1.0f));
        camera->set_cullingMask(1 << (rootLayer & 31));
        camera->set_depth(highest + 1.0f);
        if (advanced3D)
        {
            camera->set_nearClipPlane(0.1f);
            camera->set_farClipPlane(4.0f);
            child->get_transform()->set_localPosition(Vector3(0, 0, -700));
        }
        else
        {
            // The near plane of -10 lets the flat view draw widgets on both sides of the camera's
            // own plane.
            camera->set_orthographic(true);
            camera->set_orthographicSize(1.0f);
            camera->set_nearClipPlane(-10.0f);
            camera->set_farClipPlane(10.0f);
        }
        if (!AnyActiveListener())
            child->AddComponent<OrvexEngine::AudioListener>();
        panel = rootObject->AddComponent<UIPanel>();
    }
    if (Live(transform))
    {
        // The topmost ancestor is moved, not transform itself, so the hierarchy around transform
        // keeps its structure.
        Transform* top = transform;
        while (Live(top->get_parent()))
            top = top->get_parent();
        // The panel can lie inside the hierarchy being attached. Parenting top under its own
        // descendant would close a loop, so top gets a panel of its own and that one is returned.
        if (IsDescendant(top, panel->get_transform()))
            return top->get_gameObject()->AddComponent<UIPanel>();
        top->set_parent(panel->get_transform());
        top->set_localScale(Vector3(1, 1, 1));
        top->set_localPosition(Vector3(0, 0, 0));
        // Run after the reparenting so that the newcomers are included and land on the panel's
        // layer.
        SetDescendantsLayer(panel->get_transform(), panel->get_gameObject()->get_layer());
    }
    return panel;
}

// Adds a trigger box when the event camera for target's layer works with 2D colliders or 2D
// widgets. Otherwise target is left untouched and the result is false.
bool UITools::AttachFlatWidgetCollider(GameObject* target, bool considerInactive)
{
    UICamera* eventCamera = UICamera::EventCameraForLayer(target->get_layer());
    if (!Live(eventCamera) ||
        (eventCamera->eventMode != EventMode::SceneColliders2D && eventCamera->eventMode != EventMode::Widgets2D))
        return false;
    auto* box = target->AddComponent<OrvexEngine::BoxCollider2D>();
    box->set_isTrigger(true);
    auto* widget = target->GetComponent<UIElement>();
    if (Live(widget))
        widget->fitColliderToSize = true;
    FitWidgetCollider(box, considerInactive);
    return true;
}

// Measures in two ways: a widget gives its own corners, while an object without one takes the
// bounds of the widgets beneath it, with considerInactive passed on to that search. A dead box is
// ignored.
void UITools::FitWidgetCollider(OrvexEngine::BoxCollider2D* box, bool considerInactive)
{
    if (!Live(box))
        return;
    GameObject* go = box->get_gameObject();
    auto* widget = go->GetComponent<UIElement>();
    if (Live(widget))
    {
        System::Array<Vector3>* corners = widget->get_localCornerPoints();
        if (corners->Length() <= 2)
            return;
        const Vector3 a = (*corners)[0];
        const Vector3 c = (*corners)[2];
        // Corners 0 and 2 are diagonal, so their mean is the centre. Corners (0, -20) and (100,
        // 20), as for a widget hung by its left side, give offset (50, 0) and size (100, 40).
        box->set_offset(Vector2((a.x + c.x) * 0.5f, (a.y + c.y) * 0.5f));
        box->set_size(Vector2(c.x - a.x, c.y - a.y));
        return;
    }
    const OrvexEngine::Bounds b = UiKitMath::LocalWidgetBounds(go->get_transform(), considerInactive);
    box->set_offset(Vector2(b.get_center().x, b.get_center().y));
    box->set_size(Vector2(b.get_size().x, b.get_size().y));
}

// Sends the start-up messages by hand: Awake, then OnEnable, then Start for the panels, so that
// elements and panels have both been through the first two rounds by then. The names are passed as
// text, so renaming one of these methods gives no compile error here.
void UITools::BuildDrawCallsNow(GameObject* root)
{
    UiKitUtil::InvokeOnHierarchy<UIElement>(root, ZSTR("Awake"));
    UiKitUtil::InvokeOnHierarchy<UIPanel>(root, ZSTR("Awake"));
    UiKitUtil::InvokeOnHierarchy<UIElement>(root, ZSTR("OnEnable"));
    UiKitUtil::InvokeOnHierarchy<UIPanel>(root, ZSTR("OnEnable"));
    UiKitUtil::InvokeOnHierarchy<UIPanel>(root, ZSTR("Start"));
}

} // namespace Quenmoor
