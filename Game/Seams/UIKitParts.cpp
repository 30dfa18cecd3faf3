#include "Game/Seams/UIKitParts.h"

#include "Game/Seams/ContentAndSound.h"

#include "Platform/ScriptRuntime/Core/Checked.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/Zelkor.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Transform.h"

#include <string>

ZELKOR_REGISTER_CLASS(Quenmoor::UIAtlasSprite, "", "UIAtlasSprite", "Game") {}

ZELKOR_REGISTER_CLASS(Quenmoor::UIPressButton, "", "UIPressButton", "Game")
{
    using Quenmoor::UIPressButton;
    b.Sealed();
    ZELKOR_FIELD(onClick, Public);
}

ZELKOR_REGISTER_CLASS(Quenmoor::UITweenBase, "", "UITweenBase", "Game")
{
    using Quenmoor::UITweenBase;
    ZELKOR_FIELD(onFinished, Public);
    ZELKOR_FIELD(playedForward, Public);
    ZELKOR_FIELD(group, Public);
    ZELKOR_FIELD(started, Public).NotSerialized();
    ZELKOR_FIELD(duration, Public);
    ZELKOR_FIELD(factor, Public).NotSerialized();
    ZELKOR_FIELD(rate, Public).NotSerialized();
    ZELKOR_FIELD(loopStyle, Public);
    ZELKOR_FIELD(curve, Public);
    ZELKOR_FIELD(finishReceiver, Public);
    ZELKOR_FIELD(finishMessage, Public);
    ZELKOR_METHOD(PlayForward);
}

ZELKOR_REGISTER_CLASS(Quenmoor::TweenPosition, "", "TweenPosition", "Game")
{
    using Quenmoor::TweenPosition;
    b.Sealed();
    ZELKOR_FIELD(to, Public);
}

ZELKOR_REGISTER_CLASS(Quenmoor::TweenColor, "", "TweenColor", "Game")
{
    using Quenmoor::TweenColor;
    b.Sealed();
    ZELKOR_FIELD(to, Public);
}

ZELKOR_REGISTER_CLASS(Quenmoor::UILabel, "", "UILabel", "Game")
{
    using Quenmoor::UILabel;
    b.Sealed();
    ZELKOR_FIELD(text, Public);
    ZELKOR_METHOD(set_text);
}

ZELKOR_REGISTER_CLASS(Quenmoor::UIAtlas, "", "UIAtlas", "Game")
{
    using Quenmoor::UIAtlas;
    b.Sealed();
    ZELKOR_FIELD(replacement, Public);
    ZELKOR_METHOD(set_replacement);
}

ZELKOR_REGISTER_CLASS(Quenmoor::UIFillBar, "", "UIFillBar", "Game")
{
    using Quenmoor::UIFillBar;
    b.Sealed();
    ZELKOR_FIELD(value, Public);
    ZELKOR_METHOD(get_value);
    ZELKOR_METHOD(set_value);
}

namespace Quenmoor
{

float UITools::soundVolume = 1.0f;

void UITools::SetSoundVolume(float volume)
{
    SoundJournal().Record("UITools.SetSoundVolume " + JournalNumber(volume));
    soundVolume = volume;
}

SeamJournal& UIKitJournal()
{
    static SeamJournal s_Journal;
    return s_Journal;
}

void SetWidgetStrength(UIElement*, float value)
{
    UIKitJournal().Record("UIElement.SetStrength " + JournalNumber(value));
}

void UIPressButton::Ctor()
{
    ZelkorBehaviour::Ctor();
    onClick = System::Collections::Generic::List<EventDelegate*>::New();
}

void UITweenBase::Ctor()
{
    ZelkorBehaviour::Ctor();
    onFinished = System::Collections::Generic::List<EventDelegate*>::New();
    duration = 1.0f;
}

float UITweenBase::get_rate()
{
    if (rate == 0.0f)
        rate = duration > 0.0f ? 1.0f / duration : 1000.0f;
    return rate;
}

void UITweenBase::PlayForward()
{
    UIKitJournal().Record("UITweenBase.PlayForward");
    ++playedForward;
}

void UITweenBase::Finish()
{
    EventDelegate::Execute(onFinished);
}

TweenPosition* TweenPosition::Begin(OrvexEngine::GameObject* target, float tweenDuration, OrvexEngine::Vector3 position)
{
    UIKitJournal().Record("TweenPosition.Begin");
    if (!target)
        return nullptr;
    TweenPosition* tween = target->GetComponent<TweenPosition>();
    if (!tween)
        tween = target->AddComponent<TweenPosition>();
    if (!tween)
        return nullptr;
    tween->duration = tweenDuration;
    tween->to = position;
    tween->PlayForward();
    return tween;
}

TweenColor* TweenColor::Begin(OrvexEngine::GameObject* target, float tweenDuration, OrvexEngine::Color colour)
{
    TweenColor* tween = zelkor::NotNull(target)->GetComponent<TweenColor>();
    if (!tween)
        tween = target->AddComponent<TweenColor>();
    if (!tween)
        return nullptr;
    tween->duration = tweenDuration;
    tween->to = colour;
    tween->set_enabled(true);
    tween->PlayForward();
    return tween;
}

void TweenColor::FinishColor()
{
    set_enabled(false);
    Finish();
}

} // namespace Quenmoor

namespace Quenmoor
{

void UIAtlasSprite::OnFill(UiKitList<OrvexEngine::Vector3>* verts, UiKitList<OrvexEngine::Vector2>* uvs,
                           UiKitList<OrvexEngine::Color32>* cols)
{
    int32_t start = zelkor::NotNull(verts)->count;
    FillQuad(verts, uvs, cols);
    if (afterFill)
        afterFill->Invoke(this, start, verts, uvs, cols);
}

void UIAtlasSprite::FillQuad(UiKitList<OrvexEngine::Vector3>* verts, UiKitList<OrvexEngine::Vector2>* uvs,
                             UiKitList<OrvexEngine::Color32>* cols)
{
    static const float kCorners[4][2] = {{0.0f, 0.0f}, {0.0f, 1.0f}, {1.0f, 1.0f}, {1.0f, 0.0f}};
    for (const auto& corner : kCorners)
    {
        zelkor::NotNull(verts)->Add(OrvexEngine::Vector3(corner[0] * float(width), corner[1] * float(height), 0.0f));
        zelkor::NotNull(uvs)->Add(OrvexEngine::Vector2(corner[0], corner[1]));
        zelkor::NotNull(cols)->Add(OrvexEngine::Color32(255, 255, 255, 255));
    }
}

} // namespace Quenmoor
