/*
 * Copies plain fields for alpha, colour and size onto UI components of the same object each frame,
 * so whatever changes a field drives the widget. OnEnable looks the components up and calls
 * LateUpdate itself, which shows the value at once. Later frames reuse those references, so a
 * component added afterwards is picked up at the next enable.
 */
#include "Game/UIKit/Tween/ValueDrivers.h"

#include "Game/UIKit/Internal/UIElement.h"
#include "Game/UIKit/UI/UIPanel.h"

#include "Platform/ScriptRuntime/Core/Registration.h"
#include "ScriptingAPI/Math/Mathf.h"

ZELKOR_REGISTER_CLASS(Quenmoor::AlphaDriver, "", "AlphaDriver", "Game")
{
    using Quenmoor::AlphaDriver;
    b.Sealed();
    ZELKOR_FIELD(alpha, Public);
    ZELKOR_FIELD(widget, Private).NotSerialized();
    ZELKOR_FIELD(panel, Private).NotSerialized();
    ZELKOR_METHOD(OnEnable);
    ZELKOR_METHOD(LateUpdate);
}

ZELKOR_REGISTER_CLASS(Quenmoor::ColorDriver, "", "ColorDriver", "Game")
{
    using Quenmoor::ColorDriver;
    b.Sealed();
    ZELKOR_FIELD(color, Public);
    ZELKOR_FIELD(widget, Private).NotSerialized();
    ZELKOR_METHOD(OnEnable);
    ZELKOR_METHOD(LateUpdate);
}

ZELKOR_REGISTER_CLASS(Quenmoor::SizeDriver, "", "SizeDriver", "Game")
{
    using Quenmoor::SizeDriver;
    b.Sealed();
    ZELKOR_FIELD(width, Public);
    ZELKOR_FIELD(height, Public);
    ZELKOR_FIELD(widget, Private).NotSerialized();
    ZELKOR_METHOD(OnEnable);
    ZELKOR_METHOD(LateUpdate);
}

namespace Quenmoor
{

void AlphaDriver::Ctor()
{
    ZelkorBehaviour::Ctor();
    alpha = 1.0f;
}

void AlphaDriver::OnEnable()
{
    widget = GetComponent<UIElement>();
    panel = GetComponent<UIPanel>();
    LateUpdate();
}

void AlphaDriver::LateUpdate()
{
    // Widget and panel are tested separately: an object with both gets the alpha on both, and one
    // with neither is left alone.
    if (widget)
        widget->set_alpha(alpha);
    if (panel)
        panel->set_alpha(alpha);
}

void ColorDriver::Ctor()
{
    ZelkorBehaviour::Ctor();
    color = OrvexEngine::Color(1, 1, 1, 1);
}

void ColorDriver::OnEnable()
{
    widget = GetComponent<UIElement>();
    LateUpdate();
}

// Rewrites the colour every frame, so a colour set elsewhere on the widget lasts until the next
// call.
void ColorDriver::LateUpdate()
{
    if (widget)
        widget->set_color(color);
}

void SizeDriver::Ctor()
{
    ZelkorBehaviour::Ctor();
    width = 1.0f;
    height = 1.0f;
}

void SizeDriver::OnEnable()
{
    widget = GetComponent<UIElement>();
    LateUpdate();
}

void SizeDriver::LateUpdate()
{
    if (!widget)
        return;
    // The fields are floats so they can change smoothly; the widget takes whole sizes, so 99.6
    // becomes 100.
    widget->set_width(OrvexEngine::Mathf::RoundToInt(width));
    widget->set_height(OrvexEngine::Mathf::RoundToInt(height));
}

} // namespace Quenmoor
