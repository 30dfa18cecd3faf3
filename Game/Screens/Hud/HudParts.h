#pragma once
// The run HUD's small parts: the pause highlight that fades in and out, one
// head-start option button, the milestone read-out that hides itself, the
// tutorial prompts keyed by id and the coin counter's anchor.
#include "Game/UIKit/Internal/EventDelegate.h"

#include "Platform/ScriptRuntime/Core/EngineObject.h"
#include "Platform/ScriptRuntime/System/Collections/Dictionary.h"
#include "ScriptingAPI/Core/Behaviour.h"

namespace OrvexEngine
{
class Collider;
} // namespace OrvexEngine

namespace Quenmoor
{

class PlaySound;
class TweenAlpha;
class UIAtlasSprite;
class UILabel;
class UIPressButton;
class UITweenBase;

// Show activates the object and fades it in; hide, only while active, stops
// it taking touches and fades it out, deactivating it at the end.
class FadingOverlay : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(FadingOverlay, OrvexEngine::ZelkorBehaviour)

    void Awake();
    void Fade(float duration, bool show);
    void OnFadeEnded();

    zelkor::EngineRef<TweenAlpha> fadeTween;
    zelkor::EngineRef<OrvexEngine::Collider> touchCollider;
    bool fadingIn;
};

// One head-start option: the second option reads its price from boosted
// stat 9, the first from boosted stat 8; one held from the store costs nothing.
class HeadStartButton : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(HeadStartButton, OrvexEngine::ZelkorBehaviour)

    void SetIsSecondOption(bool second) { isSecondOption = second; }
    void Setup(EventDelegate::Callback* callback, int32_t newPrice, System::String* iconName);
    void SetVisible(bool visible);
    void ShowIfAffordable(int32_t balance);
    // Shown whatever the balance, its label the count held ("x2").
    void ShowHeld(int32_t count);
    bool IsVisible();
    int32_t CurrentPrice();

    bool isSecondOption;
    int32_t price;
    zelkor::EngineRef<UILabel> priceLabel;
    zelkor::EngineRef<UIAtlasSprite> iconSprite;
    zelkor::EngineRef<UIPressButton> pressButton;

private:
    void WritePrice();
};

// A milestone distance shown for two seconds; each show replaces the
// pending hide.
class MilestoneDisplay : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(MilestoneDisplay, OrvexEngine::ZelkorBehaviour)

    static constexpr float kShownSeconds = 2.0f;
    static System::String* Suffix() { return ZSTR(" m"); }
    static System::String* HideMethodName() { return ZSTR("Hide"); }

    void Hide();
    void Show(int32_t distance);
    void HideNow();

    zelkor::EngineRef<UILabel> distanceLabel;
    zelkor::EngineRef<UITweenBase> showTween;
    zelkor::EngineRef<PlaySound> showSound;
};

// One tutorial prompt among the set's children.
class TutorialPrompt : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(TutorialPrompt, OrvexEngine::ZelkorBehaviour)

    int32_t promptId;
    zelkor::EngineRef<UILabel> textLabel;
};

class TutorialPromptSet : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(TutorialPromptSet, OrvexEngine::ZelkorBehaviour)

    using PromptTable = System::Collections::Generic::Dictionary<int32_t, TutorialPrompt*>;

    void Init();
    // The prompt shown before is hidden: one prompt at a time.
    void ShowPrompt(int32_t id, System::String* text);
    void HidePrompt();
    TutorialPrompt* GetCurrent() { return current.Get(); }

    PromptTable* prompts;
    zelkor::EngineRef<TutorialPrompt> current;
};

// The coin counter's anchor: flying coins are parented under it and end
// their flight at its origin. Its scale sizes them against the interface, whose
// units are the 360-unit view's, so a coin stays a small mark at the counter.
class CoinCounter : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(CoinCounter, OrvexEngine::ZelkorBehaviour)
};

} // namespace Quenmoor
