#pragma once
// Stand-ins for the parts of the widget kit (subsystems 16 and 17) the flow
// uses until the kit is built: a popup panel's strength; an atlas sprite's
// quad; tweens with their finish
// callbacks; the position tween's start; a label's text and a fill bar's
// value; reference atlases and fonts with their replacements, a press
// button's click list and the interface sound volume of UITools. They keep
// what they are given. Journal: UIKitJournal().
#include "Game/Seams/SeamJournal.h"
#include "Game/Seams/UIPanelServices.h"
#include "Game/UIKit/Internal/EventDelegate.h"
#include "Game/UIKit/Internal/UIElement.h"
#include "Game/UIKit/Internal/UITools.h"
#include "Game/UIKit/Internal/UiKitList.h"
#include "Game/UIKit/UI/UIRootScaler.h"

#include "Platform/ScriptRuntime/Core/EngineObject.h"
#include "Platform/ScriptRuntime/System/Array.h"
#include "Platform/ScriptRuntime/System/Collections/List.h"
#include "Platform/ScriptRuntime/System/Delegate.h"
#include "ScriptingAPI/Animation/Animation.h"
#include "ScriptingAPI/Core/Behaviour.h"
#include "ScriptingAPI/Graphics/Material.h"
#include "ScriptingAPI/Math/Color.h"
#include "ScriptingAPI/Math/Vector3.h"

namespace OrvexEngine
{
class GameObject;
}

namespace Quenmoor
{

SeamJournal& UIKitJournal();

// What a popup's panel does at full strength: recorded,
// "UIElement.SetStrength <value>".
void SetWidgetStrength(UIElement* panel, float value);

// An atlas sprite: its fill emits one quad, four white vertices in the
// order (0, 0), (0, 1), (1, 1), (1, 0), then runs the after-fill callback.
class UIAtlasSprite : public UIElement
{
    ZELKOR_CLASS(UIAtlasSprite, UIElement)

    void Fill(UiKitList<OrvexEngine::Vector3>* verts, UiKitList<OrvexEngine::Vector2>* uvs,
              UiKitList<OrvexEngine::Color32>* cols) override
    {
        OnFill(verts, uvs, cols);
    }
    virtual void OnFill(UiKitList<OrvexEngine::Vector3>* verts, UiKitList<OrvexEngine::Vector2>* uvs,
                        UiKitList<OrvexEngine::Color32>* cols);
    // The sprite's own fill, without the post-fill callback.
    void FillQuad(UiKitList<OrvexEngine::Vector3>* verts, UiKitList<OrvexEngine::Vector2>* uvs,
                  UiKitList<OrvexEngine::Color32>* cols);
};

// A press button of the kit: its click list.
class UIPressButton final : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(UIPressButton, OrvexEngine::ZelkorBehaviour)

    void Ctor();

    System::Collections::Generic::List<EventDelegate*>* onClick;
};

class UITweenBase : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(UITweenBase, OrvexEngine::ZelkorBehaviour)

    static constexpr int32_t kLoopOnce = 0;

    void Ctor();
    void AddOnFinished(EventDelegate* callback) { onFinished->Add(callback); }
    void PlayForward();
    // What the tween does when it reaches its end: its finish callbacks.
    void Finish();
    // Factor per second, derived from the duration when not yet set; its
    // sign is the direction.
    float get_rate();

    System::Collections::Generic::List<EventDelegate*>* onFinished;
    int32_t playedForward;
    int32_t group;
    bool started;
    float duration;
    float factor;
    float rate;
    int32_t loopStyle;
    OrvexEngine::AnimationCurve* curve;
    zelkor::EngineRef<OrvexEngine::GameObject> finishReceiver;
    System::String* finishMessage;
};

class TweenPosition final : public UITweenBase
{
    ZELKOR_CLASS(TweenPosition, UITweenBase)

    static TweenPosition* Begin(OrvexEngine::GameObject* target, float duration, OrvexEngine::Vector3 position);

    OrvexEngine::Vector3 to;
};

// The colour tween: Begin (re)starts the object's tween enabled towards the
// colour; Finish disables it and runs its finish callbacks.
class TweenColor final : public UITweenBase
{
    ZELKOR_CLASS(TweenColor, UITweenBase)

    static TweenColor* Begin(OrvexEngine::GameObject* target, float duration, OrvexEngine::Color colour);
    void FinishColor();

    OrvexEngine::Color to;
};

class UILabel final : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(UILabel, OrvexEngine::ZelkorBehaviour)

    void set_text(System::String* value) { text = value; }
    System::String* get_text() { return text; }

    System::String* text;
};

// A reference atlas or font: an indirection the screens draw with, pointed
// at a real one by the screen manager at start-up.
class UIAtlas final : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(UIAtlas, OrvexEngine::ZelkorBehaviour)

    void set_replacement(UIAtlas* value) { replacement = value; }
    UIAtlas* get_replacement() { return replacement.Get(); }

    zelkor::EngineRef<UIAtlas> replacement;
};

// The kit's child helpers.
class UIFillBar final : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(UIFillBar, OrvexEngine::ZelkorBehaviour)

    float get_value() { return value; }
    void set_value(float v) { value = v; }

    float value;
};

} // namespace Quenmoor
