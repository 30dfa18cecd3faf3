// Alpha, colour, camera and volume tweens.
#include "Game/UIKit/Internal/UIAnchoredRect.h"
#include "Game/UIKit/Internal/UIElement.h"
#include "Game/UIKit/Tween/TweenSupport.h"
#include "Game/UIKit/Tween/Tweens.h"
#include "Game/UIKit/UiKitUtil.h"
#include "ScriptingAPI/Math/Color.h"

#include "Platform/ScriptRuntime/Core/Registration.h"
#include "ScriptingAPI/Audio/Audio.h"
#include "ScriptingAPI/Core/Debug.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Light.h"
#include "ScriptingAPI/Graphics/Camera.h"
#include "ScriptingAPI/Graphics/Material.h"
#include "ScriptingAPI/Graphics/Renderer.h"
#include "ScriptingAPI/Graphics/Sprite.h"
#include "ScriptingAPI/Math/Mathf.h"

ZELKOR_REGISTER_CLASS(Quenmoor::TweenAlpha, "", "TweenAlpha", "Game")
{
    using Quenmoor::TweenAlpha;
    b.Sealed();
    ZELKOR_FIELD(from, Public);
    ZELKOR_FIELD(to, Public);
    ZELKOR_FIELD(searched, Private).NotSerialized();
    ZELKOR_FIELD(rect, Private).NotSerialized();
    ZELKOR_FIELD(spriteRenderer, Private).NotSerialized();
    ZELKOR_FIELD(material, Private).NotSerialized();
    ZELKOR_METHOD(CaptureFrom);
    ZELKOR_METHOD(CaptureTo);
}

ZELKOR_REGISTER_CLASS(Quenmoor::TweenColor, "", "TweenColor", "Game")
{
    using Quenmoor::TweenColor;
    b.Sealed();
    ZELKOR_FIELD(from, Public);
    ZELKOR_FIELD(to, Public);
    ZELKOR_FIELD(searched, Private).NotSerialized();
    ZELKOR_FIELD(widget, Private).NotSerialized();
    ZELKOR_FIELD(spriteRenderer, Private).NotSerialized();
    ZELKOR_FIELD(material, Private).NotSerialized();
    ZELKOR_FIELD(light, Private).NotSerialized();
    ZELKOR_METHOD(CaptureFrom);
    ZELKOR_METHOD(CaptureTo);
    ZELKOR_METHOD(ApplyFrom);
    ZELKOR_METHOD(ApplyTo);
}

ZELKOR_REGISTER_CLASS(Quenmoor::TweenFieldOfView, "", "TweenFieldOfView", "Game")
{
    using Quenmoor::TweenFieldOfView;
    b.Sealed();
    ZELKOR_FIELD(from, Public);
    ZELKOR_FIELD(to, Public);
    ZELKOR_FIELD(camera, Private).NotSerialized();
    ZELKOR_METHOD(CaptureFrom);
    ZELKOR_METHOD(CaptureTo);
    ZELKOR_METHOD(ApplyFrom);
    ZELKOR_METHOD(ApplyTo);
}

ZELKOR_REGISTER_CLASS(Quenmoor::TweenOrthographicSize, "", "TweenOrthographicSize", "Game")
{
    using Quenmoor::TweenOrthographicSize;
    b.Sealed();
    ZELKOR_FIELD(from, Public);
    ZELKOR_FIELD(to, Public);
    ZELKOR_FIELD(camera, Private).NotSerialized();
    ZELKOR_METHOD(CaptureFrom);
    ZELKOR_METHOD(CaptureTo);
}

ZELKOR_REGISTER_CLASS(Quenmoor::TweenVolume, "", "TweenVolume", "Game")
{
    using Quenmoor::TweenVolume;
    b.Sealed();
    ZELKOR_FIELD(from, Public);
    ZELKOR_FIELD(to, Public);
    ZELKOR_FIELD(source, Private).NotSerialized();
    ZELKOR_METHOD(CaptureFrom);
    ZELKOR_METHOD(CaptureTo);
}

namespace Quenmoor
{

using OrvexEngine::AudioSource;
using OrvexEngine::Camera;
using OrvexEngine::Color;
using OrvexEngine::GameObject;
using OrvexEngine::Light;
using OrvexEngine::Mathf;
using OrvexEngine::Renderer;
using OrvexEngine::SpriteRenderer;

namespace
{

OrvexEngine::Material* MaterialOf(GameObject* object)
{
    Renderer* renderer = object->GetComponent<Renderer>();
    return OrvexEngine::Object::op_Implicit(renderer) ? renderer->get_material() : nullptr;
}

template <class T> T* Live(T* object)
{
    return OrvexEngine::Object::op_Implicit(object) ? object : nullptr;
}

} // namespace

// ---- TweenAlpha ----

void TweenAlpha::Ctor()
{
    UITweenBase::Ctor();
    from = 1.0f;
    to = 1.0f;
}

bool TweenAlpha::FindTarget()
{
    if (searched && (rect || spriteRenderer || material))
        return true;
    // Searched once; again only when what it found has gone.
    if (searched && !rect.Get() && !spriteRenderer.Get() && !material.Get())
        return false;
    const bool lookedBefore = searched;
    searched = true;
    GameObject* object = get_gameObject();
    rect = Live(object->GetComponent<UIAnchoredRect>());
    spriteRenderer = Live(object->GetComponent<SpriteRenderer>());
    material = nullptr;
    if (!rect && !spriteRenderer)
    {
        material = Live(MaterialOf(object));
        if (!material)
            rect = Live(object->GetComponentInChildren<UIAnchoredRect>());
    }
    // Lost and not found again: the next run looks once more.
    searched = rect || spriteRenderer || material || !lookedBefore;
    return rect || spriteRenderer || material;
}

TweenAlpha* TweenAlpha::Begin(GameObject* target, float duration, float alpha)
{
    return tweensupport::BeginTowards<TweenAlpha>(target, duration, alpha);
}

float TweenAlpha::get_value()
{
    if (!FindTarget())
        return 1.0f;
    if (rect)
        return rect->get_alpha();
    if (spriteRenderer)
        return spriteRenderer->get_color().a;
    return material->get_color().a;
}

void TweenAlpha::set_value(float alpha)
{
    if (!FindTarget())
        return;
    if (rect)
        rect->set_alpha(alpha);
    else if (spriteRenderer)
    {
        Color c = spriteRenderer->get_color();
        c.a = alpha;
        spriteRenderer->set_color(c);
    }
    else
    {
        Color c = material->get_color();
        c.a = alpha;
        material->set_color(c);
    }
}

void TweenAlpha::ApplyValue(float f, bool)
{
    if (!FindTarget())
    {
        LoseTarget();
        return;
    }
    set_value(Mathf::Lerp(from, to, f));
}

// ---- TweenColor ----

void TweenColor::Ctor()
{
    UITweenBase::Ctor();
    from = Color(1, 1, 1, 1);
    to = Color(1, 1, 1, 1);
}

bool TweenColor::FindTarget()
{
    if (searched && (widget || spriteRenderer || material || light))
        return true;
    if (searched && !widget.Get() && !spriteRenderer.Get() && !material.Get() && !light.Get())
        return false;
    const bool lookedBefore = searched;
    searched = true;
    GameObject* object = get_gameObject();
    widget = Live(object->GetComponent<UIElement>());
    spriteRenderer = nullptr;
    material = nullptr;
    light = nullptr;
    if (widget)
        return true;
    spriteRenderer = Live(object->GetComponent<SpriteRenderer>());
    if (spriteRenderer)
        return true;
    material = Live(MaterialOf(object));
    if (material)
        return true;
    light = Live(object->GetComponent<Light>());
    if (!light)
        widget = Live(object->GetComponentInChildren<UIElement>());
    // Lost and not found again: the next run looks once more.
    searched = widget || light || !lookedBefore;
    return widget || light;
}

TweenColor* TweenColor::Begin(GameObject* target, float duration, Color colour)
{
    return tweensupport::BeginTowards<TweenColor>(target, duration, colour);
}

TweenColor* TweenColor::Begin(GameObject* target, float duration, Color colour,
                              zelkor::EngineRef<TweenColor>& remembered, zelkor::EngineRef<GameObject>& rememberedOn)
{
    return tweensupport::BeginTowardsRemembered(target, duration, colour, remembered, rememberedOn);
}

Color TweenColor::get_value()
{
    if (!FindTarget())
        return Color(0, 0, 0, 1);
    if (widget)
        return widget->get_color();
    if (material)
        return material->get_color();
    if (spriteRenderer)
        return spriteRenderer->get_color();
    return light->get_color();
}

void TweenColor::set_value(Color colour)
{
    if (!FindTarget())
        return;
    if (widget)
        widget->set_color(colour);
    else if (material)
        material->set_color(colour);
    else if (spriteRenderer)
        spriteRenderer->set_color(colour);
    else
    {
        light->set_color(colour);
        light->set_enabled(colour.r + colour.g + colour.b > 0.01f);
    }
}

void TweenColor::ApplyValue(float f, bool)
{
    if (!FindTarget())
    {
        LoseTarget();
        return;
    }
    set_value(Color::Lerp(from, to, f));
}

// ---- TweenFieldOfView ----

void TweenFieldOfView::Ctor()
{
    UITweenBase::Ctor();
    from = 45.0f;
    to = 45.0f;
}

Camera* TweenFieldOfView::get_cachedCamera()
{
    return tweensupport::OwnComponent(this, camera);
}

TweenFieldOfView* TweenFieldOfView::Begin(GameObject* target, float duration, float fieldOfView)
{
    return tweensupport::BeginTowards<TweenFieldOfView>(target, duration, fieldOfView);
}

float TweenFieldOfView::get_value()
{
    Camera* c = get_cachedCamera();
    return c ? c->get_fieldOfView() : 0.0f;
}

void TweenFieldOfView::set_value(float fieldOfView)
{
    if (Camera* c = get_cachedCamera())
        c->set_fieldOfView(fieldOfView);
}

void TweenFieldOfView::ApplyValue(float f, bool)
{
    Camera* c = get_cachedCamera();
    if (!c)
    {
        LoseTarget();
        return;
    }
    c->set_fieldOfView(from * (1.0f - f) + to * f);
}

// ---- TweenOrthographicSize ----

void TweenOrthographicSize::Ctor()
{
    UITweenBase::Ctor();
    from = 1.0f;
    to = 1.0f;
}

Camera* TweenOrthographicSize::get_cachedCamera()
{
    return tweensupport::OwnComponent(this, camera);
}

TweenOrthographicSize* TweenOrthographicSize::Begin(GameObject* target, float duration, float size)
{
    return tweensupport::BeginTowards<TweenOrthographicSize>(target, duration, size);
}

float TweenOrthographicSize::get_value()
{
    Camera* c = get_cachedCamera();
    return c ? c->get_orthographicSize() : 0.0f;
}

void TweenOrthographicSize::set_value(float size)
{
    if (Camera* c = get_cachedCamera())
        c->set_orthographicSize(size);
}

void TweenOrthographicSize::ApplyValue(float f, bool)
{
    Camera* c = get_cachedCamera();
    if (!c)
    {
        LoseTarget();
        return;
    }
    c->set_orthographicSize(from * (1.0f - f) + to * f);
}

// ---- TweenVolume ----

void TweenVolume::Ctor()
{
    UITweenBase::Ctor();
    from = 1.0f;
    to = 1.0f;
}

AudioSource* TweenVolume::get_audioSource()
{
    return tweensupport::OwnComponent(this, source);
}

TweenVolume* TweenVolume::Begin(GameObject* target, float duration, float volume)
{
    return tweensupport::BeginTowards<TweenVolume>(target, duration, volume, false);
}

float TweenVolume::get_value()
{
    AudioSource* s = get_audioSource();
    return s ? s->get_volume() : 0.0f;
}

void TweenVolume::set_value(float volume)
{
    if (AudioSource* s = get_audioSource())
        s->set_volume(volume);
}

void TweenVolume::ApplyValue(float f, bool)
{
    AudioSource* s = get_audioSource();
    if (!s)
    {
        OrvexEngine::Debug::LogErrorWithContext(
            System::String::Concat(ZSTR("TweenVolume needs an audio source on "), get_gameObject()->get_name()), this);
        set_enabled(false);
        return;
    }
    s->set_volume(from * (1.0f - f) + to * f);
    s->set_enabled(s->get_volume() > 0.01f);
}

} // namespace Quenmoor
