/*
 * Shows one shared tooltip at the pointer and fades it in and out. The static Show and Hide act on
 * s_Instance, which Awake sets; SetText sizes and places the tooltip and sets target to 1, and
 * Update moves current towards target and applies it as alpha and, with scalingTransitions, as
 * scale and position. Start gathers the widgets to fade and makes them transparent. A changed
 * hover target starts the fade-out.
 */
#include "Game/UIKit/UI/UITooltip.h"

#include "Game/UIKit/Internal/UIElement.h"
#include "Game/UIKit/Internal/UITools.h"
#include "Game/UIKit/UI/UICamera.h"
#include "ScriptingAPI/Math/Color.h"
#include "ScriptingAPI/Math/Vector3.h"

#include "Platform/ScriptRuntime/Core/Checked.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Time.h"
#include "ScriptingAPI/Core/Transform.h"
#include "ScriptingAPI/Graphics/Camera.h"
#include "ScriptingAPI/Graphics/Graphics.h"
#include "ScriptingAPI/Math/Mathf.h"

#include "Game/UIKit/UI/UIAtlasSprite.h"
#include "Game/UIKit/UI/UILabel.h"
#include "Platform/ScriptRuntime/Core/EngineObject.h"
#include "Platform/ScriptRuntime/System/Array.h"
#include <cmath>

ZELKOR_REGISTER_CLASS(Quenmoor::UITooltip, "", "UITooltip", "Game")
{
    using Quenmoor::UITooltip;
    ZELKOR_FIELD(uiCamera, Public);
    ZELKOR_FIELD(text, Public);
    ZELKOR_FIELD(background, Public);
    ZELKOR_FIELD(fadeSpeed, Public);
    ZELKOR_FIELD(scalingTransitions, Public);
    ZELKOR_FIELD(hoverObject, Protected).NotSerialized();
    ZELKOR_FIELD(cachedTransform, Protected).NotSerialized();
    ZELKOR_FIELD(target, Protected).NotSerialized();
    ZELKOR_FIELD(current, Protected).NotSerialized();
    ZELKOR_FIELD(restPosition, Protected).NotSerialized();
    ZELKOR_FIELD(size, Protected).NotSerialized();
    ZELKOR_FIELD(widgets, Protected).NotSerialized();
    ZELKOR_METHOD(Awake);
    ZELKOR_METHOD(OnDestroy);
    ZELKOR_METHOD(Start);
    ZELKOR_METHOD(Update);
}

namespace Quenmoor
{

using OrvexEngine::Mathf;
using OrvexEngine::Screen;
using OrvexEngine::Transform;
using OrvexEngine::Vector2;
using OrvexEngine::Vector3;

UITooltip* UITooltip::s_Instance = nullptr;

void UITooltip::Ctor()
{
    ZelkorBehaviour::Ctor();
    fadeSpeed = 10.0f;
    scalingTransitions = true;
}

bool UITooltip::get_isVisible()
{
    // Reports the requested state: true from the start of a fade-in and false as soon as a
    // fade-out begins.
    return s_Instance && s_Instance->target == 1.0f;
}

void UITooltip::Show(System::String* value)
{
    if (s_Instance)
        s_Instance->SetText(value);
}

void UITooltip::Hide()
{
    if (!s_Instance)
        return;
    s_Instance->hoverObject = nullptr;
    s_Instance->target = 0.0f;
}

void UITooltip::Awake()
{
    s_Instance = this;
}

void UITooltip::OnDestroy()
{
    // Another tooltip may have taken over s_Instance since, and the end of this one must not clear
    // it.
    if (s_Instance == this)
        s_Instance = nullptr;
}

void UITooltip::Start()
{
    cachedTransform = get_transform();
    // Gathered once, inactive children included; widgets added later are not faded.
    widgets = GetComponentsInChildrenIncludeInactive<UIElement>(true);
    restPosition = cachedTransform->get_localPosition();
    if (!uiCamera)
        uiCamera = UITools::FindCameraSeeingLayer(get_gameObject()->get_layer());
    SetAlpha(0.0f);
}

void UITooltip::SetAlpha(float value)
{
    // widgets is null until Start has run. Alpha is overwritten, so a widget's own transparency is
    // not kept.
    for (int32_t i = 0; widgets && i < widgets->Length(); ++i)
    {
        UIElement* widget = (*widgets)[i];
        if (!OrvexEngine::Object::op_Implicit(widget))
            continue;
        OrvexEngine::Color c = widget->get_color();
        c.a = value;
        widget->set_color(c);
    }
}

void UITooltip::SetText(System::String* value)
{
    if (!text || System::String::IsNullOrEmpty(value))
    {
        hoverObject = nullptr;
        target = 0.0f;
        return;
    }
    if (!cachedTransform)
        cachedTransform = get_transform();
    target = 1.0f;
    hoverObject = UICamera::hoverTarget;
    text->set_text(value);
    const Vector2 pointer = UICamera::lastPointerPosition;
    Vector3 position(pointer.x, pointer.y, 0.0f);
    Transform* labelTransform = text->get_transform();
    const Vector3 offset = labelTransform->get_localPosition();
    const Vector3 scale = labelTransform->get_localScale();
    const Vector2 printed = text->get_measuredSize();
    size = Vector3(printed.x * scale.x, printed.y * scale.y, 0.0f);
    if (background)
    {
        // x left, y bottom, z right, w top.
        const OrvexEngine::Vector4 b = background->get_border();
        // The gap between border and label is counted on both sides: printed text of 100 by 20,
        // borders of 10 and a label at (14, -12) give 100 + 20 + 8 = 128 by 20 + 20 + 4 = 44.
        size.x += b.x + b.z + (offset.x - b.x) * 2.0f;
        size.y += b.y + b.w + (-offset.y - b.y) * 2.0f;
        background->set_width(Mathf::RoundToInt(size.x));
        background->set_height(Mathf::RoundToInt(size.y));
    }
    const float screenWidth = float(Screen::get_width());
    const float screenHeight = float(Screen::get_height());
    if (uiCamera)
    {
        position.x = Mathf::Clamp01(position.x / screenWidth);
        position.y = Mathf::Clamp01(position.y / screenHeight);
        Transform* parent = cachedTransform->get_parent();
        const float parentScale = parent ? parent->get_lossyScale().y : 1.0f;
        const float activeSize = uiCamera->get_orthographicSize() / parentScale;
        // Screen pixels per local unit: at 1920 by 1080 with an activeSize of 360 it is 1.5, so a
        // tooltip of 128 by 44 takes up 0.1 of the width and about 0.061 of the height.
        const float ratio = (screenHeight * 0.5f) / activeSize;
        const Vector2 most(ratio * size.x / screenWidth, ratio * size.y / screenHeight);
        // The tooltip extends right and down from its position, so x is held back from the right
        // edge and y is kept up from the bottom.
        position.x = Mathf::Min(position.x, 1.0f - most.x);
        position.y = Mathf::Max(position.y, most.y);
        cachedTransform->set_position(uiCamera->ViewportToWorldPoint(position));
        Vector3 local = cachedTransform->get_localPosition();
        local.x = Mathf::Round(local.x);
        local.y = Mathf::Round(local.y);
        cachedTransform->set_localPosition(local);
        restPosition = local;
    }
    else
    {
        if (position.x + size.x > screenWidth)
            position.x = screenWidth - size.x;
        if (position.y - size.y < 0.0f)
            position.y = size.y;
        // Moves the origin from the screen's corner to its centre: x 1792 on a screen 1920 wide
        // becomes 832.
        position.x -= screenWidth * 0.5f;
        position.y -= screenHeight * 0.5f;
        position.z = cachedTransform->get_localPosition().z;
        restPosition = position;
    }
}

void UITooltip::Update()
{
    OrvexEngine::GameObject* hovered = UICamera::hoverTarget;
    if (hoverObject.Get() != hovered)
    {
        hoverObject = nullptr;
        target = 0.0f;
    }
    if (current == target)
        return;
    current = Mathf::Lerp(current, target, OrvexEngine::Time::get_unscaledDeltaTime() * fadeSpeed);
    // Lerp covers only a share of the remaining gap, so current would creep towards target; the
    // snap lets the equality test above end the work.
    if (std::fabs(current - target) < 0.001f)
        current = target;
    SetAlpha(current * current);
    if (!scalingTransitions)
        return;
    if (!cachedTransform)
        cachedTransform = get_transform();
    // At current 0 the scale is 1.5 and the position lies a quarter of the size up and left. As
    // both shrink together, the centre of a tooltip anchored at its top left stays in place.
    const Vector3 offset(size.x * 0.25f, -size.y * 0.25f, 0.0f);
    const float s = 1.5f - current * 0.5f;
    cachedTransform->set_localPosition(Vector3::Lerp(restPosition - offset, restPosition, current));
    cachedTransform->set_localScale(Vector3(s, s, s));
}

} // namespace Quenmoor
