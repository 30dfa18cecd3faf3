/*
 * Matches cameras to the screen as it changes. Both behaviours fetch the Camera on their own
 * object in Start, then recompute in their update method and return early while a reference they
 * need is missing. UIOrthoSizer derives the size from the camera's existing viewport rect;
 * UIViewportFitter first sets the rect and then takes the size from it. Camera values are written
 * only when they differ.
 */
#include "Game/UIKit/UI/UICameraSizers.h"

#include "Platform/ScriptRuntime/Core/Registration.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Transform.h"
#include "ScriptingAPI/Graphics/Camera.h"
#include "ScriptingAPI/Graphics/Graphics.h"
#include "ScriptingAPI/Math/Mathf.h"

ZELKOR_REGISTER_CLASS(Quenmoor::UIOrthoSizer, "", "UIOrthoSizer", "Game")
{
    using Quenmoor::UIOrthoSizer;
    b.Sealed();
    ZELKOR_FIELD(camera, Private).NotSerialized();
    ZELKOR_FIELD(cachedTransform, Private).NotSerialized();
    ZELKOR_METHOD(Start);
    ZELKOR_METHOD(Update);
}

ZELKOR_REGISTER_CLASS(Quenmoor::UIViewportFitter, "", "UIViewportFitter", "Game")
{
    using Quenmoor::UIViewportFitter;
    b.Sealed();
    ZELKOR_FIELD(sourceCamera, Public);
    ZELKOR_FIELD(topLeft, Public);
    ZELKOR_FIELD(bottomRight, Public);
    ZELKOR_FIELD(fullSize, Public);
    ZELKOR_FIELD(camera, Private).NotSerialized();
    ZELKOR_METHOD(Start);
    ZELKOR_METHOD(LateUpdate);
}

namespace Quenmoor
{

using OrvexEngine::Camera;
using OrvexEngine::Mathf;
using OrvexEngine::Object;
using OrvexEngine::Rect;
using OrvexEngine::Screen;
using OrvexEngine::Vector3;

void UIOrthoSizer::Start()
{
    camera = GetComponent<Camera>();
    cachedTransform = get_transform();
    if (Object::op_Implicit(camera.Get()))
        camera->set_orthographic(true);
}

void UIOrthoSizer::Update()
{
    Camera* c = camera.Get();
    if (!Object::op_Implicit(c) || !Object::op_Implicit(cachedTransform.Get()))
        return;
    const Rect r = c->get_rect();
    const float screenHeight = float(Screen::get_height());
    const float y0 = r.get_yMin() * screenHeight;
    const float y1 = (r.get_y() + r.get_height()) * screenHeight;
    // On a screen 1080 pixels high, a rect with y 0.5 and height 0.5 gives y0 540, y1 1080 and
    // size 270 at scale 1; a vertical scale of 2 makes it 540.
    const float size = (y1 - y0) * 0.5f * cachedTransform->get_lossyScale().y;
    if (!Mathf::Approximately(c->get_orthographicSize(), size))
        c->set_orthographicSize(size);
}

void UIViewportFitter::Ctor()
{
    ZelkorBehaviour::Ctor();
    fullSize = 1.0f;
}

void UIViewportFitter::Start()
{
    camera = GetComponent<Camera>();
    // A sourceCamera that is already set is kept; the main camera is a fallback looked up only
    // here.
    if (!Object::op_Implicit(sourceCamera.Get()))
        sourceCamera = Camera::get_main();
}

void UIViewportFitter::LateUpdate()
{
    Camera* c = camera.Get();
    Camera* source = sourceCamera.Get();
    if (!Object::op_Implicit(topLeft.Get()) || !Object::op_Implicit(bottomRight.Get()) || !Object::op_Implicit(c) ||
        !Object::op_Implicit(source))
        return;
    const Vector3 tl = source->WorldToScreenPoint(topLeft->get_position());
    const Vector3 br = source->WorldToScreenPoint(bottomRight->get_position());
    const float w = float(Screen::get_width());
    const float h = float(Screen::get_height());
    // No screen yet: nothing to fit to.
    if (w <= 0.0f || h <= 0.0f)
        return;
    // The rect starts at its bottom edge, so y comes from bottomRight. On a 1920 by 1080 screen,
    // tl (480, 810) and br (1440, 270) give (0.25, 0.25, 0.5, 0.5).
    const Rect rect(tl.x / w, br.y / h, (br.x - tl.x) / w, (tl.y - br.y) / h);
    const Rect current = c->get_rect();
    if (current.get_x() != rect.get_x() || current.get_y() != rect.get_y() || current.get_width() != rect.get_width() ||
        current.get_height() != rect.get_height())
        c->set_rect(rect);
    // fullSize is the size for a rect of full screen height; half that height with fullSize 1
    // gives 0.5.
    const float size = fullSize * rect.get_height();
    if (c->get_orthographicSize() != size)
        c->set_orthographicSize(size);
}

} // namespace Quenmoor
