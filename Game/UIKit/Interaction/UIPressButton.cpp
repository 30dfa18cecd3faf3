/*
 * Gives an object visual feedback for hover, press, drag and disabling. Event handlers turn input
 * into a TintState and hand it to the virtual ApplyState, which records it, starts a colour fade
 * and, in the button, also swaps the sprite. The rest look is captured from the target on first
 * use; if there is nothing to tint, the capture is tried again on a later call. The button derives
 * its interactivity from a collider as well as its own enabled flag, and runs its click list while
 * a static slot marks it as the current button.
 */
#include "Game/UIKit/Interaction/UIPressButton.h"

#include "Game/UIKit/Internal/UIElement.h"
#include "Game/UIKit/Tween/Tweens.h"
#include "Game/UIKit/UI/UIAtlasSprite.h"
#include "Game/UIKit/UI/UICamera.h"
#include "Game/UIKit/UI/UISprite2D.h"

#include "Platform/ScriptRuntime/Core/Checked.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "ScriptingAPI/Core/Application.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Light.h"
#include "ScriptingAPI/Core/SerializationAttributes.h"
#include "ScriptingAPI/Graphics/Material.h"
#include "ScriptingAPI/Graphics/Renderer.h"
#include "ScriptingAPI/Graphics/Sprite.h"
#include "ScriptingAPI/Physics/Physics.h"
#include "ScriptingAPI/Physics/Physics2D.h"

ZELKOR_REGISTER_ENUM(Quenmoor::TintState, "", "TintState", "Game")
{
    b.Value("Idle", Quenmoor::TintState::Idle);
    b.Value("Hovered", Quenmoor::TintState::Hovered);
    b.Value("Held", Quenmoor::TintState::Held);
    b.Value("Inactive", Quenmoor::TintState::Inactive);
}

ZELKOR_REGISTER_CLASS(Quenmoor::UIPressButtonTint, "", "UIPressButtonTint", "Game")
{
    using Quenmoor::UIPressButtonTint;
    ZELKOR_FIELD(tintTarget, Public);
    ZELKOR_FIELD(hoverTint, Public);
    ZELKOR_FIELD(heldTint, Public);
    ZELKOR_FIELD(inactiveTint, Public);
    ZELKOR_FIELD(fadeTime, Public);
    // Runtime state stays out of serialisation: InitTint reads the rest colour from the target
    // again instead of taking it from saved data.
    ZELKOR_FIELD(capturedColor, Private).NotSerialized();
    ZELKOR_FIELD(restColorValue, Private).NotSerialized();
    ZELKOR_FIELD(initialised, Private).NotSerialized();
    ZELKOR_FIELD(targetWidget, Private).NotSerialized();
    ZELKOR_FIELD(currentState, Private).NotSerialized();
    ZELKOR_FIELD(fadeTween, Private).NotSerialized();
    ZELKOR_FIELD(fadeTweenOn, Private).NotSerialized();
    ZELKOR_METHOD(Start);
    ZELKOR_METHOD(OnEnable);
    ZELKOR_METHOD(OnDisable);
    ZELKOR_METHOD(OnHovered);
    ZELKOR_METHOD(OnTouchPressed);
    ZELKOR_METHOD(OnDragOver);
    ZELKOR_METHOD(OnDragOut);
    ZELKOR_METHOD(OnSelected);
    ZELKOR_METHOD(RestoreCapturedColor);
    ZELKOR_METHOD(FadeToStateColor);
}

ZELKOR_REGISTER_CLASS(Quenmoor::UIPressButton, "", "UIPressButton", "Game")
{
    using Quenmoor::UIPressButton;
    ZELKOR_FIELD(highlightWhileDragging, Public);
    ZELKOR_FIELD(hoverSpriteName, Public);
    ZELKOR_FIELD(heldSpriteName, Public);
    ZELKOR_FIELD(inactiveSpriteName, Public);
    ZELKOR_FIELD(hoverSpriteAsset, Public);
    ZELKOR_FIELD(heldSpriteAsset, Public);
    ZELKOR_FIELD(inactiveSpriteAsset, Public);
    ZELKOR_FIELD(snapToPixels, Public);
    ZELKOR_FIELD(onClick, Public);
    ZELKOR_FIELD(atlasSprite, Private).NotSerialized();
    ZELKOR_FIELD(sprite2D, Private).NotSerialized();
    // These two are private yet serialised. InitTint overwrites the one that matches the target
    // widget's type with whatever that widget shows at that moment.
    ZELKOR_FIELD(restSpriteNameValue, Private).Attribute<OrvexEngine::SerializeField>();
    ZELKOR_FIELD(restSpriteAssetValue, Private).Attribute<OrvexEngine::SerializeField>();
    ZELKOR_FIELD(ownCollider, Private).NotSerialized();
    ZELKOR_METHOD(OnClicked);
}

namespace Quenmoor
{

using OrvexEngine::Color;
using OrvexEngine::GameObject;
using OrvexEngine::Object;

namespace
{

// Uses the engine object's own conversion rather than a bare pointer test. The component lookups
// below are checked with it before they are used.
bool Live(Object* o)
{
    return Object::op_Implicit(o);
}

bool IsEmpty(System::String* s)
{
    return !s || s->get_Length() == 0;
}

// Null matches only null here, so a null name and an empty one count as different. Callers that
// treat both as "no sprite" test IsEmpty as well.
bool SameName(System::String* a, System::String* b)
{
    if (!a || !b)
        return a == b;
    return System::String::Equals(a, b);
}

// Turns a lookup result that is not live into nullptr, so callers can rely on a plain pointer
// test.
OrvexEngine::Collider* ColliderOf(GameObject* object)
{
    auto* c = object->GetComponent<OrvexEngine::Collider>();
    return Live(c) ? c : nullptr;
}

OrvexEngine::Collider2D* Collider2DOf(GameObject* object)
{
    auto* c = object->GetComponent<OrvexEngine::Collider2D>();
    return Live(c) ? c : nullptr;
}

} // namespace

// ---- UIPressButtonTint ----

void UIPressButtonTint::Ctor()
{
    ZelkorBehaviour::Ctor();
    // Channels are 8-bit values scaled to 0..1: 225, 200 and 150 become about 0.88, 0.78 and 0.59.
    hoverTint = Color(225.0f / 255.0f, 200.0f / 255.0f, 150.0f / 255.0f, 1.0f);
    heldTint = Color(183.0f / 255.0f, 163.0f / 255.0f, 123.0f / 255.0f, 1.0f);
    inactiveTint = Color(0.5f, 0.5f, 0.5f, 1.0f);
    fadeTime = 0.2f;
    // Starting in Idle means a first ApplyState(Idle) sees no change and starts no fade, so the
    // target keeps the colour it already has.
    currentState = TintState::Idle;
}

Color UIPressButtonTint::get_restColor()
{
    EnsureInit();
    return restColorValue;
}

void UIPressButtonTint::set_restColor(Color value)
{
    // Must run before the assignment: an InitTint that came later would overwrite restColorValue
    // with the target's own colour.
    EnsureInit();
    restColorValue = value;
    Reapply();
}

// ApplyState ignores a state equal to the current one, so currentState is first set to Inactive to
// make the remembered state look new. With Hovered remembered, Inactive differs from Hovered and
// the fade starts. With Inactive remembered nothing differs and no fade starts, which does no harm
// because inactiveTint does not depend on the rest colour.
void UIPressButtonTint::Reapply()
{
    const TintState remembered = currentState;
    currentState = TintState::Inactive;
    ApplyState(remembered, false);
}

bool UIPressButtonTint::get_interactive()
{
    return get_enabled();
}

void UIPressButtonTint::set_interactive(bool value)
{
    set_enabled(value);
}

// Drops a colour given through set_restColor and returns to the one InitTint read from the target.
void UIPressButtonTint::RestoreCapturedColor()
{
    EnsureInit();
    restColorValue = capturedColor;
    Reapply();
}

// Picks the colour source in a fixed order: widget, then renderer material, then light. The first
// one found supplies both capturedColor, which stays as read, and restColorValue, which
// set_restColor may change later. The button's override calls this first and relies on
// targetWidget being set.
void UIPressButtonTint::InitTint()
{
    initialised = true;
    // Without an assigned target the behaviour tints its own object.
    if (!Live(tintTarget.Get()))
        tintTarget = get_gameObject();
    GameObject* target = tintTarget.Get();
    Color colour;
    auto* widget = target->GetComponent<UIElement>();
    targetWidget = Live(widget) ? widget : nullptr;
    if (targetWidget)
        colour = targetWidget->get_color();
    else if (auto* renderer = target->GetComponent<OrvexEngine::Renderer>(); Live(renderer))
    {
        // Outside play mode the shared material is read, so get_material is called only while
        // playing. If neither yields a live material, the default Color() becomes the rest colour
        // and initialisation still counts as done.
        OrvexEngine::Material* material =
            OrvexEngine::Application::get_isPlaying() ? renderer->get_material() : renderer->get_sharedMaterial();
        colour = Live(material) ? material->get_color() : Color();
    }
    else if (auto* light = target->GetComponent<OrvexEngine::Light>(); Live(light))
        colour = light->get_color();
    else
    {
        // Nothing here can be tinted. Clearing the flag makes the next EnsureInit or ApplyState
        // try again, and clearing the target makes that attempt look at the behaviour's own
        // object.
        tintTarget = nullptr;
        initialised = false;
        return;
    }
    capturedColor = colour;
    restColorValue = colour;
}

// Fades only on a real change of state. The state is recorded even if InitTint finds nothing to
// tint; FadeToStateColor then returns because the target was cleared.
void UIPressButtonTint::ApplyState(TintState state, bool instant)
{
    if (!initialised)
    {
        initialised = true;
        InitTint();
    }
    if (state != currentState)
    {
        currentState = state;
        FadeToStateColor(instant);
    }
}

// Takes the end colour from currentState, so that field must be set before the call. A value
// outside the four states starts no fade.
void UIPressButtonTint::FadeToStateColor(bool instant)
{
    if (!Live(tintTarget.Get()))
        return;
    Color colour;
    switch (currentState)
    {
    case TintState::Idle:
        colour = restColorValue;
        break;
    case TintState::Hovered:
        colour = hoverTint;
        break;
    case TintState::Held:
        colour = heldTint;
        break;
    case TintState::Inactive:
        colour = inactiveTint;
        break;
    default:
        return;
    }
    // The cached tween and the object it belongs to are passed along so that repeated state
    // changes can reuse them.
    TweenColor* tween = TweenColor::Begin(tintTarget.Get(), fadeTime, colour, fadeTween, fadeTweenOn);
    // An instant change still goes through the tween: it is put at its end value and switched off,
    // so no later frame fades from the old colour.
    if (instant && tween)
    {
        tween->set_value(tween->to);
        tween->set_enabled(false);
    }
}

void UIPressButtonTint::Start()
{
    EnsureInit();
    // get_interactive is virtual, so for a button a disabled collider also leads to the Inactive
    // look. It is applied instantly to avoid a visible fade at start-up.
    if (!get_interactive())
        ApplyState(TintState::Inactive, true);
}

void UIPressButtonTint::OnEnable()
{
    // Hover is restored only once the rest colour is known. The pointer check that follows runs
    // either way, since the handlers it calls initialise on their own. A press on this object wins
    // over mere hovering: re-enabled under a held pointer, it goes to Held.
    if (initialised)
        OnHovered(UICamera::IsHighlightTarget(get_gameObject()));
    if (PointerState* pointer = UICamera::activePointer)
    {
        if (pointer->pressTarget == get_gameObject())
            OnTouchPressed(true);
        else if (pointer->currentTarget == get_gameObject())
            OnHovered(true);
    }
}

void UIPressButtonTint::OnDisable()
{
    if (!initialised || !Live(tintTarget.Get()))
        return;
    // Calls ApplyState directly, because OnHovered would return early when the behaviour is not
    // interactive.
    ApplyState(TintState::Idle, true);
    // ApplyState does nothing if the state was already Idle, even with a fade back to rest half
    // finished. Setting the rest colour and stopping the tween here covers that case, so the
    // target is not left at a colour in between.
    auto* tween = tintTarget->GetComponent<TweenColor>();
    if (Live(tween))
    {
        tween->set_value(restColorValue);
        tween->set_enabled(false);
    }
}

void UIPressButtonTint::OnHovered(bool over)
{
    if (!get_interactive())
        return;
    EnsureInit();
    if (Live(tintTarget.Get()))
        ApplyState(over ? TintState::Hovered : TintState::Idle, false);
}

// Needs an active pointer, because the release branch has to know what lies under it.
void UIPressButtonTint::OnTouchPressed(bool down)
{
    PointerState* pointer = UICamera::activePointer;
    if (!get_interactive() || !pointer)
        return;
    EnsureInit();
    if (!Live(tintTarget.Get()))
        return;
    if (down)
    {
        ApplyState(TintState::Held, false);
        return;
    }
    GameObject* self = get_gameObject();
    // After a release the object returns to Hovered only for a controller, or for a mouse still
    // over it. With another input scheme, such as touch, nothing hovers once the finger lifts, so
    // it goes to Idle.
    const bool hovered = pointer->currentTarget == self &&
                         (UICamera::inputScheme == InputScheme::ControllerInput ||
                          (UICamera::inputScheme == InputScheme::MouseInput && UICamera::pointerTarget == self));
    ApplyState(hovered ? TintState::Hovered : TintState::Idle, false);
}

void UIPressButtonTint::OnDragOver()
{
    if (!get_interactive())
        return;
    EnsureInit();
    if (Live(tintTarget.Get()))
        ApplyState(TintState::Held, false);
}

void UIPressButtonTint::OnDragOut()
{
    if (!get_interactive())
        return;
    EnsureInit();
    if (Live(tintTarget.Get()))
        ApplyState(TintState::Idle, false);
}

// With a controller, selection takes the place of hovering. With other schemes gaining selection
// changes nothing, and losing it clears the hover only while fewer than two input sources are
// counted, so another pointer's hover is not wiped out.
void UIPressButtonTint::OnSelected(bool selected)
{
    if (!get_interactive())
        return;
    if (UICamera::inputScheme == InputScheme::ControllerInput)
        OnHovered(selected);
    else if (!selected && UICamera::CountInputSources() < 2)
        OnHovered(false);
}

// ---- UIPressButton ----

UIPressButton* UIPressButton::s_Current = nullptr;

void UIPressButton::Ctor()
{
    UIPressButtonTint::Ctor();
    onClick = EventDelegate::EntryList::New();
}

OrvexEngine::Collider* UIPressButton::OwnCollider()
{
    // The first collider stays the first while it lives: components are
    // only ever appended.
    if (!ownCollider)
        ownCollider = ColliderOf(get_gameObject());
    return ownCollider ? ownCollider.Get() : nullptr;
}

// Both the behaviour and a collider have to be enabled. The 2D collider is consulted when the 3D
// one is absent or disabled; with neither present the result is false.
bool UIPressButton::get_interactive()
{
    if (!get_enabled())
        return false;
    GameObject* object = get_gameObject();
    if (OrvexEngine::Collider* c = OwnCollider(); c && c->get_enabled())
        return true;
    OrvexEngine::Collider2D* c2 = Collider2DOf(object);
    return c2 && c2->get_enabled();
}

void UIPressButton::set_interactive(bool value)
{
    GameObject* object = get_gameObject();
    OrvexEngine::Collider* c = OwnCollider();
    // The 2D collider is looked up only when there is no 3D one, so a call switches one collider
    // at most.
    OrvexEngine::Collider2D* c2 = c ? nullptr : Collider2DOf(object);
    // Without a collider the getter is false whatever the behaviour does, so
    // comparing with it would never let the behaviour be switched off.
    if (!c && !c2)
    {
        if (value != get_enabled())
            set_enabled(value);
        return;
    }
    if (value == get_interactive())
        return;
    if (c)
        c->set_enabled(value);
    else
        c2->set_enabled(value);
    // Buttons on the same object share its collider, so each of them gets the matching state, not
    // just the one that was called.
    if (System::Array<UIPressButton*>* buttons = object->GetComponents<UIPressButton>())
        for (UIPressButton* button : *buttons)
            if (Live(button))
                button->ApplyState(value ? TintState::Idle : TintState::Inactive, false);
}

System::String* UIPressButton::get_restSpriteName()
{
    return restSpriteNameValue;
}

// If the widget currently shows the rest sprite, the new one replaces it at once in whatever
// state: a hovered button without a hover sprite shows rest "a", and setting "b" shows "b"
// immediately. If another sprite is showing, the name is stored and displayed on the next return
// to Idle.
void UIPressButton::set_restSpriteName(System::String* value)
{
    EnsureInit();
    if (atlasSprite && !IsEmpty(restSpriteNameValue) && SameName(restSpriteNameValue, atlasSprite->get_spriteName()))
    {
        restSpriteNameValue = value;
        ShowSpriteName(value);
        return;
    }
    restSpriteNameValue = value;
    if (currentState == TintState::Idle)
        ShowSpriteName(value);
}

OrvexEngine::Sprite* UIPressButton::get_restSpriteAsset()
{
    return restSpriteAssetValue.Get();
}

// Follows the same rule as set_restSpriteName, comparing sprite assets instead of names.
void UIPressButton::set_restSpriteAsset(OrvexEngine::Sprite* value)
{
    EnsureInit();
    if (sprite2D && restSpriteAssetValue && sprite2D->get_spriteAsset() == restSpriteAssetValue.Get())
    {
        restSpriteAssetValue = value;
        ShowSpriteAsset(value);
        return;
    }
    restSpriteAssetValue = value;
    if (currentState == TintState::Idle)
        ShowSpriteAsset(value);
}

// The base version must run first, since it finds targetWidget. A widget of neither sprite type,
// or no widget, leaves both references unset, and the button then only tints.
void UIPressButton::InitTint()
{
    UIPressButtonTint::InitTint();
    UIElement* widget = targetWidget.Get();
    if (auto* atlas = dynamic_cast<UIAtlasSprite*>(widget))
    {
        atlasSprite = atlas;
        restSpriteNameValue = atlas->get_spriteName();
    }
    else if (auto* flat = dynamic_cast<UISprite2D*>(widget))
    {
        sprite2D = flat;
        restSpriteAssetValue = flat->get_spriteAsset();
    }
}

void UIPressButton::ApplyState(TintState state, bool instant)
{
    // Runs first because it may trigger InitTint, which fills in the sprite references and rest
    // values used below. The sprite step runs even when the state is unchanged; the Show methods
    // skip a sprite already on display.
    UIPressButtonTint::ApplyState(state, instant);
    if (atlasSprite)
    {
        switch (state)
        {
        case TintState::Idle:
            ShowSpriteName(restSpriteNameValue);
            break;
        case TintState::Hovered:
            // Hover falls back to the rest sprite. Held and Inactive have no fallback: an empty
            // name makes ShowSpriteName return, so the sprite already showing stays.
            ShowSpriteName(IsEmpty(hoverSpriteName) ? restSpriteNameValue : hoverSpriteName);
            break;
        case TintState::Held:
            ShowSpriteName(heldSpriteName);
            break;
        case TintState::Inactive:
            ShowSpriteName(inactiveSpriteName);
            break;
        default:
            break;
        }
    }
    else if (sprite2D)
    {
        switch (state)
        {
        case TintState::Idle:
            ShowSpriteAsset(restSpriteAssetValue.Get());
            break;
        case TintState::Hovered:
            ShowSpriteAsset(hoverSpriteAsset ? hoverSpriteAsset.Get() : restSpriteAssetValue.Get());
            break;
        case TintState::Held:
            ShowSpriteAsset(heldSpriteAsset.Get());
            break;
        case TintState::Inactive:
            ShowSpriteAsset(inactiveSpriteAsset.Get());
            break;
        default:
            break;
        }
    }
}

void UIPressButton::ShowSpriteName(System::String* name)
{
    if (!atlasSprite || IsEmpty(name) || SameName(name, atlasSprite->get_spriteName()))
        return;
    atlasSprite->set_spriteName(name);
    if (snapToPixels)
        atlasSprite->AlignToPixels();
}

void UIPressButton::ShowSpriteAsset(OrvexEngine::Sprite* asset)
{
    if (!sprite2D || !Live(asset) || sprite2D->get_spriteAsset() == asset)
        return;
    sprite2D->set_spriteAsset(asset);
    if (snapToPixels)
        sprite2D->AlignToPixels();
}

// Replaces the base version without calling it. A button that is not interactive takes the
// Inactive look at once; otherwise the hover state is worked out again from the input scheme, as
// selection or pointer target may have changed while it was disabled.
void UIPressButton::OnEnable()
{
    if (!get_interactive())
    {
        ApplyState(TintState::Inactive, true);
        return;
    }
    if (!initialised)
        return;
    GameObject* self = get_gameObject();
    switch (UICamera::inputScheme)
    {
    case InputScheme::ControllerInput:
        OnHovered(UICamera::get_selection() == self);
        break;
    case InputScheme::MouseInput:
        OnHovered(UICamera::pointerTarget == self);
        break;
    default:
        ApplyState(TintState::Idle, false);
        break;
    }
}

void UIPressButton::OnDragOver()
{
    PointerState* pointer = UICamera::activePointer;
    // Unless highlightWhileDragging is set, only a drag that began on this button affects it, so
    // dragging something else across leaves its look alone.
    if (highlightWhileDragging || (pointer && pointer->pressTarget == get_gameObject()))
        UIPressButtonTint::OnDragOver();
}

void UIPressButton::OnDragOut()
{
    PointerState* pointer = UICamera::activePointer;
    if (highlightWhileDragging || (pointer && pointer->pressTarget == get_gameObject()))
        UIPressButtonTint::OnDragOut();
}

void UIPressButton::OnClicked()
{
    // s_Current is set only while a click list runs, so a click raised from inside a callback, on
    // this button or another, is ignored. Callbacks can ask get_current which button was clicked.
    if (s_Current || !get_interactive())
        return;
    s_Current = this;
    EventDelegate::Execute(onClick);
    s_Current = nullptr;
}

} // namespace Quenmoor
