#pragma once
// UIPressButtonTint fades a target's colour (widget, renderer material or
// light) between four state colours as the event system hovers, presses,
// drags over or leaves its object. UIPressButton adds the click list, a
// sprite per state and `interactive` tied to the object's collider. Both
// initialise lazily and stay inert until their target has something to tint.
#include "Game/UIKit/Internal/EventDelegate.h"

#include "Platform/ScriptRuntime/Core/EngineObject.h"
#include "ScriptingAPI/Core/Behaviour.h"
#include "ScriptingAPI/Math/Color.h"

namespace OrvexEngine
{
class Collider;
class GameObject;
class Sprite;
} // namespace OrvexEngine

namespace Quenmoor
{

class TweenColor;
class UIAtlasSprite;
class UIElement;
class UISprite2D;

enum class TintState : int32_t
{
    Idle = 0,
    Hovered = 1,
    Held = 2,
    Inactive = 3,
};

class UIPressButtonTint : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(UIPressButtonTint, OrvexEngine::ZelkorBehaviour)

    void Ctor();

    TintState get_tintState() { return currentState; }
    void set_tintState(TintState value) { ApplyState(value, false); }
    OrvexEngine::Color get_restColor();
    void set_restColor(OrvexEngine::Color value);
    virtual bool get_interactive();
    virtual void set_interactive(bool value);
    void RestoreCapturedColor();
    virtual void ApplyState(TintState state, bool instant);
    void FadeToStateColor(bool instant);

    void Start();
    virtual void OnEnable();
    virtual void OnDisable();
    virtual void OnHovered(bool over);
    virtual void OnTouchPressed(bool down);
    virtual void OnDragOver();
    virtual void OnDragOut();
    virtual void OnSelected(bool selected);

    zelkor::EngineRef<OrvexEngine::GameObject> tintTarget;
    OrvexEngine::Color hoverTint;
    OrvexEngine::Color heldTint;
    OrvexEngine::Color inactiveTint;
    float fadeTime;

protected:
    virtual void InitTint();
    void EnsureInit()
    {
        if (!initialised)
            InitTint();
    }
    // Re-applies the current state after the rest colour changed: fades
    // unless the state is Inactive.
    void Reapply();

public:
    OrvexEngine::Color capturedColor;
    OrvexEngine::Color restColorValue;
    bool initialised;
    zelkor::EngineRef<UIElement> targetWidget;
    TintState currentState;
    // The fade's tween, so a state change need not look it up again.
    zelkor::EngineRef<TweenColor> fadeTween;
    zelkor::EngineRef<OrvexEngine::GameObject> fadeTweenOn;
};

class UIPressButton : public UIPressButtonTint
{
    ZELKOR_CLASS(UIPressButton, UIPressButtonTint)

    void Ctor();

    static UIPressButton* get_current() { return s_Current; }
    static void ResetForTests() { s_Current = nullptr; }

    bool get_interactive() override;
    void set_interactive(bool value) override;
    System::String* get_restSpriteName();
    void set_restSpriteName(System::String* value);
    OrvexEngine::Sprite* get_restSpriteAsset();
    void set_restSpriteAsset(OrvexEngine::Sprite* value);
    void ApplyState(TintState state, bool instant) override;

    void OnEnable() override;
    void OnDragOver() override;
    void OnDragOut() override;
    void OnClicked();

    bool highlightWhileDragging;
    System::String* hoverSpriteName;
    System::String* heldSpriteName;
    System::String* inactiveSpriteName;
    zelkor::EngineRef<OrvexEngine::Sprite> hoverSpriteAsset;
    zelkor::EngineRef<OrvexEngine::Sprite> heldSpriteAsset;
    zelkor::EngineRef<OrvexEngine::Sprite> inactiveSpriteAsset;
    bool snapToPixels;
    EventDelegate::EntryList* onClick;

protected:
    void InitTint() override;
    void ShowSpriteName(System::String* name);
    void ShowSpriteAsset(OrvexEngine::Sprite* asset);

public:
    zelkor::EngineRef<UIAtlasSprite> atlasSprite;
    zelkor::EngineRef<UISprite2D> sprite2D;
    System::String* restSpriteNameValue;
    zelkor::EngineRef<OrvexEngine::Sprite> restSpriteAssetValue;
    zelkor::EngineRef<OrvexEngine::Collider> ownCollider;

private:
    OrvexEngine::Collider* OwnCollider();
    static UIPressButton* s_Current;
};

} // namespace Quenmoor

ZELKOR_ENUM(Quenmoor::TintState);
