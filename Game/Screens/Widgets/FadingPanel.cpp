/*
 * Fades the panel's object with a TweenAlpha and lets the tween's end callback finish the change:
 * EnableTouch after a fade in, Deactivate after a fade out. Awake has to run first to find the
 * collider; a panel without one only fades.
 */
#include "Game/Screens/Widgets/FadingPanel.h"

#include "Game/UIKit/Tween/Tweens.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Physics/Physics.h"

ZELKOR_REGISTER_CLASS(Quenmoor::FadingPanel, "", "FadingPanel", "Game")
{
    using Quenmoor::FadingPanel;
    ZELKOR_FIELD(fadeTween, Public).NotSerialized();
    ZELKOR_FIELD(touchCollider, Public).NotSerialized();
    ZELKOR_METHOD(SetVisible);
    ZELKOR_METHOD(EnableTouch);
    ZELKOR_METHOD(Deactivate);
}

namespace Quenmoor
{

void FadingPanel::Awake()
{
    touchCollider = GetComponent<OrvexEngine::Collider>();
}

void FadingPanel::SetVisible(float duration, bool visible)
{
    OrvexEngine::GameObject* self = get_gameObject();
    FadingPanel* panel = this;
    if (visible)
    {
        // Activated before the tween begins, as behaviours on an inactive object get no updates.
        self->SetActive(true);
        fadeTween = TweenAlpha::Begin(self, duration, 1.0f);
        if (fadeTween)
            fadeTween->SetOnFinished(EventDelegate::Callback::Create([panel] { panel->EnableTouch(); }));
        return;
    }
    if (!self->get_activeSelf())
        return;
    if (touchCollider)
        touchCollider->set_enabled(false);
    // The object has to stay active while it fades, so deactivating it is left to the end
    // callback.
    fadeTween = TweenAlpha::Begin(self, duration, 0.0f);
    if (fadeTween)
        fadeTween->SetOnFinished(EventDelegate::Callback::Create([panel] { panel->Deactivate(); }));
}

void FadingPanel::EnableTouch()
{
    if (touchCollider)
        touchCollider->set_enabled(true);
}

void FadingPanel::Deactivate()
{
    get_gameObject()->SetActive(false);
}

} // namespace Quenmoor
