/*
 * Dresses one ladder row from an event and a tier, then changes its look as its place and the
 * player's progress demand. Setup comes first: it shows the line, hides both caps, picks a slot
 * and makes or reuses the badge. MarkAsTop and MarkAsBottom adjust that result, so they must
 * follow it. Collect starts tweens whose end calls DestroyBadge, while MarkPassed hides the badge
 * and keeps it for the next Setup.
 */
#include "Game/Screens/Challenges/ChallengeTierRow.h"

#include "Game/Content/Sound/GameSoundManager.h"
#include "Game/Data/Events/EventDefinition.h"
#include "Game/Screens/Challenges/ChallengeLadderNeeds.h"
#include "Game/Screens/Challenges/LadderTheme.h"
#include "Game/Screens/Challenges/TierRewardBadge.h"
#include "Game/UIKit/Internal/UIAnchoredRect.h"
#include "Game/UIKit/Internal/UIElement.h"
#include "Game/UIKit/Internal/UITools.h"
#include "Game/UIKit/Tween/Tweens.h"
#include "Game/UIKit/UI/UILabel.h"

#include "Platform/ScriptRuntime/Core/FloatToInt.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Transform.h"
#include "ScriptingAPI/Particles/ParticleSystem.h"

ZELKOR_REGISTER_CLASS(Quenmoor::ChallengeTierRow, "", "ChallengeTierRow", "Game")
{
    using Quenmoor::ChallengeTierRow;
    ZELKOR_FIELD(magnifyScale, Public);
    ZELKOR_FIELD(magnifyRange, Public);
    ZELKOR_FIELD(lineWidget, Public);
    ZELKOR_FIELD(titleLabel, Public);
    ZELKOR_FIELD(detailLabel, Public);
    ZELKOR_FIELD(lineAccents, Public);
    ZELKOR_FIELD(accentA, Public);
    ZELKOR_FIELD(accentB, Public);
    ZELKOR_FIELD(accentC, Public);
    ZELKOR_FIELD(firstSlot, Public);
    ZELKOR_FIELD(secondSlot, Public);
    ZELKOR_FIELD(topFrame, Public);
    ZELKOR_FIELD(topFrameShadow, Public);
    ZELKOR_FIELD(badgePrefab, Public);
    ZELKOR_FIELD(collectCurve, Public);
    ZELKOR_FIELD(bottomCap, Public);
    ZELKOR_FIELD(spareObject, Public);
    ZELKOR_FIELD(topCap, Public);
    ZELKOR_FIELD(passEffect, Public);
    // State of a live row, kept out of saved data: Setup fills side, badgeObject and badge, and
    // SetTargetValue fills targetValue.
    ZELKOR_FIELD(side, Private).NotSerialized();
    ZELKOR_FIELD(finished, Private).NotSerialized();
    ZELKOR_FIELD(badgeObject, Private).NotSerialized();
    ZELKOR_FIELD(badge, Private).NotSerialized();
    ZELKOR_FIELD(targetValue, Private).NotSerialized();
    ZELKOR_METHOD(MarkPassed);
    ZELKOR_METHOD(PlayPassEffect);
    ZELKOR_METHOD(Collect);
    // Collect hands this name as text to its shrink tween's callback, so renaming the method means
    // changing both places.
    ZELKOR_METHOD(DestroyBadge);
    ZELKOR_METHOD(DimBadge);
}

namespace Quenmoor
{

using OrvexEngine::GameObject;
using OrvexEngine::Vector3;

namespace
{

bool Live(OrvexEngine::Object* object)
{
    return OrvexEngine::Object::op_Implicit(object);
}

void SetShown(GameObject* object, bool shown)
{
    if (Live(object))
        object->SetActive(shown);
}

void PlayGameSound(int32_t id)
{
    if (GameSoundManager* sounds = GameSoundManager::GetInstance())
        sounds->PlaySound(id, 1.0f, 1.0f, nullptr);
}

// A null text counts as 0. The result is one less than the number of lines: "a\nb\nc" gives 2.
int32_t CountLineBreaks(System::String* text)
{
    int32_t breaks = 0;
    for (int32_t i = 0; text && i < text->get_Length(); ++i)
        if (text->get_Chars(i) == u'\n')
            ++breaks;
    return breaks;
}

} // namespace

void ChallengeTierRow::Ctor()
{
    ZelkorBehaviour::Ctor();
    magnifyScale = 1.2f;
    magnifyRange = 40.0f;
    lineAccents = nullptr;
    collectCurve = nullptr;
    side = 0;
    targetValue = 0;
}

// Can run again on a row already in use. A missing event or theme is allowed: texts, slot and
// badge are still set, but the colours stay as they were.
void ChallengeTierRow::Setup(EventDefinition* challenge, EventRewardTier* tier, int32_t tierIndex, UIAtlas*,
                             bool sameSideAsTop)
{
    EventTheme* theme = challenge ? challenge->theme : nullptr;
    if (lineWidget)
    {
        if (theme)
            lineWidget->set_color(LadderTheme::Line(theme));
        lineWidget->get_gameObject()->SetActive(true);
    }
    SetShown(bottomCap.Get(), false);
    SetShown(topCap.Get(), false);
    // An empty text replaces the old one when there is no threshold text, so a reused row can't
    // show its former tier's title.
    if (titleLabel)
        titleLabel->set_text(tier && tier->thresholdText ? tier->thresholdText : System::String::Empty());
    if (detailLabel)
        detailLabel->set_text(ChallengeLadderNeeds::TierDetailText(tier));

    // 1 stands for firstSlot and 0 for secondSlot. MarkPassed reads it later to find the slot that
    // was shown.
    side = sameSideAsTop ? 1 : 0;
    GameObject* shownSlot = side == 1 ? firstSlot.Get() : secondSlot.Get();
    SetShown(side == 1 ? secondSlot.Get() : firstSlot.Get(), false);
    SetShown(shownSlot, true);
    // World position, because the badge is a child of the row and not of the slot. Without a
    // usable slot the badge stands at the row itself.
    const Vector3 anchor =
        Live(shownSlot) ? shownSlot->get_transform()->get_position() : get_transform()->get_position();

    // Skipped while a badge object exists, so repeated set-ups don't pile up badges. After
    // DestroyBadge has cleared the reference, the next Setup makes a new one.
    if (!badgeObject && badgePrefab)
    {
        badgeObject = UITools::AddChild(get_gameObject(), badgePrefab.Get());
        badge = badgeObject ? badgeObject->GetComponent<TierRewardBadge>() : nullptr;
    }
    if (badge)
    {
        // Needed for a reused badge that MarkPassed switched off.
        badgeObject->SetActive(true);
        badgeObject->get_transform()->set_position(anchor);
        badge->Setup(challenge, tierIndex);
    }

    if (!theme)
        return;
    for (int32_t i = 0; lineAccents && i < lineAccents->Length(); ++i)
        if (UIElement* accent = (*lineAccents)[i]; Live(accent))
            accent->set_color(LadderTheme::Line(theme));
    for (UIElement* accent : {accentC.Get(), accentA.Get(), accentB.Get()})
        if (Live(accent))
            accent->set_color(LadderTheme::RowAccent(theme));
    if (detailLabel)
        detailLabel->set_color(LadderTheme::RowText(theme));
}

// Moves the badge from its slot to above the line's place and fits the frame to the amount text.
// Without a badge only the cap and the line change, and the slots stay as Setup left them.
void ChallengeTierRow::MarkAsTop()
{
    SetShown(topCap.Get(), true);
    if (lineWidget)
        lineWidget->get_gameObject()->SetActive(false);
    if (!badge)
        return;
    SetShown(firstSlot.Get(), false);
    SetShown(secondSlot.Get(), false);
    UILabel* label = badge->amountLabel.Get();
    // With no amount label both measures are 0, so the badge rises by kTopBadgeLift alone.
    const float measured = Live(label) ? label->get_measuredSize().y : 0.0f;
    const int32_t lineBreaks = Live(label) ? CountLineBreaks(label->get_wrappedText()) : 0;
    OrvexEngine::Transform* badgeTransform = badgeObject->get_transform();
    // The hidden line's transform still gives its position. Starting from it again keeps a second
    // call from adding the lift twice.
    if (lineWidget)
        badgeTransform->set_position(lineWidget->get_transform()->get_position());
    Vector3 p = badgeTransform->get_localPosition();
    // The lift grows with the text: from a local y of 200 and a measured height of 40 the badge
    // goes to 200 + 40 + 112 = 352.
    badgeTransform->set_localPosition(Vector3(p.x, p.y + measured + kTopBadgeLift, p.z));
    const int32_t height = zelkor::FloatToInt<int32_t>(measured);
    StretchTopFrame(topFrame.Get(), height, lineBreaks);
    StretchTopFrame(topFrameShadow.Get(), height, lineBreaks);
}

void ChallengeTierRow::StretchTopFrame(UIElement* frame, int32_t height, int32_t lineBreaks)
{
    if (!Live(frame) || !frame->topEdge || !frame->bottomEdge || !frame->topEdge->targetTransform ||
        !frame->bottomEdge->targetTransform)
        return;
    // The top edge is placed from the bottom edge, which stays put. With a bottom offset of 10, a
    // height of 40 and 2 line breaks it becomes 10 + 40 + 8 + 12 = 70.
    frame->topEdge->offset = frame->bottomEdge->offset + height + 4 * lineBreaks + 12;
}

void ChallengeTierRow::MarkAsBottom()
{
    SetShown(bottomCap.Get(), true);
    if (lineWidget)
        lineWidget->get_gameObject()->SetActive(false);
    for (int32_t i = 0; lineAccents && i < lineAccents->Length(); ++i)
        if (UIElement* accent = (*lineAccents)[i]; Live(accent))
            accent->get_gameObject()->SetActive(false);
}

void ChallengeTierRow::MarkPassed()
{
    // Drops the queued callbacks without running them, so a later RunFinished on this row does
    // nothing unless new ones are added.
    finished.Set(nullptr);
    SetShown(side == 1 ? firstSlot.Get() : secondSlot.Get(), false);
    SetShown(badgeObject.Get(), false);
}

// Spans the line over the target's full width: the left edge at fraction 0, the right at fraction
// 1, both with no offset. The targets are resolved last, once both edges are assigned.
void ChallengeTierRow::AnchorLineTo(OrvexEngine::Transform* target)
{
    if (!lineWidget)
        return;
    lineWidget->leftEdge->Assign(target, 0.0f, 0.0f);
    lineWidget->rightEdge->Assign(target, 1.0f, 0.0f);
    lineWidget->ResolveAnchorTargets();
}

void ChallengeTierRow::PlayPassEffect()
{
    PlayGameSound(kPassSound);
    if (passEffect)
        passEffect->Play(true);
}

void ChallengeTierRow::Collect()
{
    if (badge)
    {
        TierRewardBadge::FadeOut(badge->highlightFrame.Get());
        TierRewardBadge::FadeOut(badge->normalFrame.Get());
    }
    // Goes by what is visible and not by side, since MarkAsTop and MarkPassed may have hidden the
    // slot. With neither slot active, no slot fades.
    GameObject* slot = nullptr;
    if (Live(secondSlot.Get()) && secondSlot->get_activeInHierarchy())
        slot = secondSlot.Get();
    else if (Live(firstSlot.Get()) && firstSlot->get_activeInHierarchy())
        slot = firstSlot.Get();
    if (slot)
        if (TweenAlpha* fade = TweenAlpha::Begin(slot, kCollectSeconds, 0.0f))
            fade->useUnscaledTime = false;
    if (badgeObject)
        if (TweenScale* shrink = TweenScale::Begin(badgeObject.Get(), kCollectSeconds, Vector3(0.0f, 0.0f, 0.0f)))
        {
            shrink->useUnscaledTime = false;
            if (collectCurve)
                shrink->curve = collectCurve;
            // The badge must outlive the shrink, so it is destroyed from the tween's end and not
            // here.
            shrink->AddFinishedCallback(zelkor::New<EventDelegate>(this, ZSTR("DestroyBadge")));
        }
    PlayGameSound(kCollectSound);
}

// Both references are cleared together, as badge is a component of the destroyed object. The calls
// that pass on to the badge then do nothing.
void ChallengeTierRow::DestroyBadge()
{
    if (badgeObject)
        OrvexEngine::Object::DestroyNow(badgeObject.Get());
    badgeObject = nullptr;
    badge = nullptr;
}

void ChallengeTierRow::StopRewardIcon()
{
    if (badge)
        badge->StopRewardIcon();
}

void ChallengeTierRow::RestartRewardIcon()
{
    if (badge)
        badge->RestartRewardIcon();
}

void ChallengeTierRow::SetBadgeHighlighted(bool pulse)
{
    if (badge)
        badge->SetHighlighted(pulse);
}

void ChallengeTierRow::DimBadge()
{
    if (badge)
        badge->Dim();
}

void ChallengeTierRow::RunFinished()
{
    if (!finished)
        return;
    FinishedHandler* queued = finished.Get();
    // Cleared before the call, so a callback that queues another one keeps it for the next run,
    // and a nested RunFinished doesn't run the same callbacks twice.
    finished.Set(nullptr);
    queued->Invoke();
}

} // namespace Quenmoor
