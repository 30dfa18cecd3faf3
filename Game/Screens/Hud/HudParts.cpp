#include "Game/Screens/Hud/HudParts.h"

#include "Game/Data/GameDataAndRules.h"
#include "Game/Data/Manager/GameDataManager.h"
#include "Game/UIKit/Interaction/PlayTriggers.h"
#include "Game/UIKit/Interaction/UIPressButton.h"
#include "Game/UIKit/Tween/Tweens.h"
#include "Game/UIKit/UI/UIAtlasSprite.h"
#include "Game/UIKit/UI/UILabel.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/System/Number.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Physics/Physics.h"

ZELKOR_REGISTER_CLASS(Quenmoor::CoinCounter, "", "CoinCounter", "Game")
{
}

ZELKOR_REGISTER_CLASS(Quenmoor::FadingOverlay, "", "FadingOverlay", "Game")
{
    using Quenmoor::FadingOverlay;
    ZELKOR_FIELD(fadeTween, Public).NotSerialized();
    ZELKOR_FIELD(touchCollider, Public).NotSerialized();
    ZELKOR_FIELD(fadingIn, Private).NotSerialized();
    ZELKOR_METHOD(Fade);
    ZELKOR_METHOD(OnFadeEnded);
}

ZELKOR_REGISTER_CLASS(Quenmoor::HeadStartButton, "", "HeadStartButton", "Game")
{
    using Quenmoor::HeadStartButton;
    ZELKOR_FIELD(isSecondOption, Public);
    ZELKOR_FIELD(price, Public);
    ZELKOR_FIELD(priceLabel, Public);
    ZELKOR_FIELD(iconSprite, Public);
    ZELKOR_FIELD(pressButton, Public);
    ZELKOR_METHOD(SetIsSecondOption);
    ZELKOR_METHOD(SetVisible);
    ZELKOR_METHOD(ShowIfAffordable);
    ZELKOR_METHOD(ShowHeld);
    ZELKOR_METHOD(IsVisible);
}

ZELKOR_REGISTER_CLASS(Quenmoor::MilestoneDisplay, "", "MilestoneDisplay", "Game")
{
    using Quenmoor::MilestoneDisplay;
    ZELKOR_FIELD(distanceLabel, Public);
    ZELKOR_FIELD(showTween, Public);
    ZELKOR_FIELD(showSound, Public);
    ZELKOR_METHOD(Hide);
    ZELKOR_METHOD(Show);
    ZELKOR_METHOD(HideNow);
}

ZELKOR_REGISTER_CLASS(Quenmoor::TutorialPrompt, "", "TutorialPrompt", "Game")
{
    using Quenmoor::TutorialPrompt;
    ZELKOR_FIELD(promptId, Public);
    ZELKOR_FIELD(textLabel, Public);
}

ZELKOR_REGISTER_CLASS(Quenmoor::TutorialPromptSet, "", "TutorialPromptSet", "Game")
{
    using Quenmoor::TutorialPromptSet;
    ZELKOR_FIELD(prompts, Private).NotSerialized();
    ZELKOR_FIELD(current, Private).NotSerialized();
    ZELKOR_METHOD(Init);
    ZELKOR_METHOD(ShowPrompt);
    ZELKOR_METHOD(HidePrompt);
}

namespace Quenmoor
{

using OrvexEngine::GameObject;
using System::String;

void FadingOverlay::Awake()
{
    touchCollider = GetComponent<OrvexEngine::Collider>();
}

void FadingOverlay::Fade(float duration, bool show)
{
    GameObject* self = get_gameObject();
    if (!show && !self->get_activeInHierarchy())
        return;
    if (show)
        self->SetActive(true);
    else if (touchCollider)
        touchCollider->set_enabled(false);
    fadingIn = show;
    fadeTween = TweenAlpha::Begin(self, duration, show ? 1.0f : 0.0f);
    if (!fadeTween)
        return;
    FadingOverlay* overlay = this;
    fadeTween->SetOnFinished(EventDelegate::Callback::Create([overlay] { overlay->OnFadeEnded(); }));
}

void FadingOverlay::OnFadeEnded()
{
    if (fadingIn)
    {
        if (touchCollider)
            touchCollider->set_enabled(true);
        return;
    }
    get_gameObject()->SetActive(false);
}

void HeadStartButton::Setup(EventDelegate::Callback* callback, int32_t newPrice, String* iconName)
{
    if (pressButton)
        EventDelegate::Add(pressButton->onClick, callback);
    price = newPrice;
    WritePrice();
    if (iconSprite)
        iconSprite->set_spriteName(iconName);
    get_gameObject()->SetActive(false);
}

void HeadStartButton::SetVisible(bool visible)
{
    get_gameObject()->SetActive(visible);
}

int32_t HeadStartButton::CurrentPrice()
{
    return isSecondOption ? GameBalance::GetBoostedStat9() : GameBalance::GetBoostedStat8();
}

void HeadStartButton::ShowIfAffordable(int32_t balance)
{
    if (balance < price)
    {
        SetVisible(false);
        return;
    }
    price = CurrentPrice();
    WritePrice();
    SetVisible(true);
}

void HeadStartButton::ShowHeld(int32_t count)
{
    if (priceLabel)
        priceLabel->set_text(String::Concat(ZSTR("x"), System::Int32::ToString(count)));
    SetVisible(true);
}

bool HeadStartButton::IsVisible()
{
    return get_gameObject()->get_activeInHierarchy();
}

void HeadStartButton::WritePrice()
{
    if (priceLabel)
        priceLabel->set_text(System::Int32::ToString(price));
}

void MilestoneDisplay::Hide()
{
    get_gameObject()->SetActive(false);
}

void MilestoneDisplay::Show(int32_t distance)
{
    get_gameObject()->SetActive(true);
    if (distanceLabel)
        distanceLabel->set_text(String::Concat(System::Int32::ToString(distance), Suffix()));
    if (showTween)
    {
        showTween->set_progress(0.0f);
        showTween->PlayForward();
    }
    if (showSound)
        showSound->PlayNow();
    CancelInvoke(HideMethodName());
    Invoke(HideMethodName(), kShownSeconds);
}

void MilestoneDisplay::HideNow()
{
    get_gameObject()->SetActive(false);
    if (showTween)
        showTween->finishedCallbacks->Clear();
    CancelInvoke(HideMethodName());
}

void TutorialPromptSet::Init()
{
    prompts = PromptTable::New();
    current = nullptr;
    System::Array<TutorialPrompt*>* found = GetComponentsInChildrenIncludeInactive<TutorialPrompt>(true);
    for (int32_t i = 0; found && i < found->get_Length(); ++i)
        if (TutorialPrompt* prompt = (*found)[i])
            prompts->set_Item(prompt->promptId, prompt);
}

void TutorialPromptSet::ShowPrompt(int32_t id, String* text)
{
    TutorialPrompt* prompt = nullptr;
    if (!prompts || !prompts->TryGetValue(id, prompt) || !OrvexEngine::Object::op_Implicit(prompt))
        return;
    if (current && current.Get() != prompt)
        current->get_gameObject()->SetActive(false);
    if (!String::IsNullOrEmpty(text) && prompt->textLabel)
        prompt->textLabel->set_text(text);
    prompt->get_gameObject()->SetActive(true);
    current = prompt;
}

void TutorialPromptSet::HidePrompt()
{
    if (current)
        current->get_gameObject()->SetActive(false);
    current = nullptr;
}

} // namespace Quenmoor
