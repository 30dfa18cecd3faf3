/*
 * Runs one panel of the pause row together with the frame instantiated over it.
 * PausePanel::Initialize loads the frame, attaches it, lets it cache its parts and find the
 * scroller, then hides the panel at once. After that ShowPanel and HidePanel drive everything:
 * they fade the content object and pass the change on to the frame, which fades its title and
 * switches its two covers. Two statics are shared by the panels: the scroller the frames drag, and
 * the current panel, which Refresh compares itself with.
 */
#include "Game/Screens/Pause/PausePanel.h"

#include "Game/UIKit/Interaction/CenterScrollViewOnChild.h"
#include "Game/UIKit/Interaction/DragScrollView.h"
#include "Game/UIKit/Interaction/UIPressButton.h"
#include "Game/UIKit/Interaction/UIScroller.h"
#include "Game/UIKit/Internal/UITools.h"
#include "Game/UIKit/Tween/Tweens.h"
#include "Game/UIKit/UI/UILabel.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "ScriptingAPI/Audio/Audio.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Resources.h"
#include "ScriptingAPI/Core/Transform.h"
#include "ScriptingAPI/Physics/Physics.h"

ZELKOR_REGISTER_CLASS(Quenmoor::PausePanelFrame, "", "PausePanelFrame", "Game")
{
    using Quenmoor::PausePanelFrame;
    ZELKOR_FIELD(titleLabel, Public);
    ZELKOR_FIELD(unusedLabel, Public);
    ZELKOR_FIELD(firstCover, Public);
    ZELKOR_FIELD(secondCover, Public);
    ZELKOR_FIELD(tapSound, Public);
    ZELKOR_FIELD(firstCoverButton, Private).NotSerialized();
    ZELKOR_FIELD(secondCoverButton, Private).NotSerialized();
    ZELKOR_FIELD(firstCoverCollider, Private).NotSerialized();
    ZELKOR_FIELD(secondCoverCollider, Private).NotSerialized();
    ZELKOR_STATIC_FIELD(s_Scroller, Public);
    ZELKOR_METHOD(OnTapped);
}

ZELKOR_REGISTER_CLASS(Quenmoor::PausePanel, "", "PausePanel", "Game")
{
    using Quenmoor::PausePanel;
    ZELKOR_FIELD(framePrefabPath, Public);
    ZELKOR_FIELD(frame, Private).NotSerialized();
    ZELKOR_FIELD(panelTitle, Public);
    ZELKOR_FIELD(panelHint, Public);
    ZELKOR_FIELD(contentRoot, Public);
    ZELKOR_STATIC_FIELD(s_Current, Public);
    ZELKOR_METHOD(Initialize);
    ZELKOR_METHOD(Refresh);
    ZELKOR_METHOD(ShowPanel);
    ZELKOR_METHOD(HidePanel);
}

namespace Quenmoor
{

using OrvexEngine::Collider;
using OrvexEngine::GameObject;
using OrvexEngine::Transform;

// One scroller serves every frame, so the frames are expected to sit in a single row at a time.
zelkor::EngineRef<UIScroller> PausePanelFrame::s_Scroller;
zelkor::EngineRef<PausePanel> PausePanel::s_Current;

namespace
{

// Begins an alpha tween on the widget's object; a label that was not assigned is skipped, so
// callers pass their references unchecked.
void FadeTo(UIElement* widget, float duration, float alpha)
{
    if (widget)
        TweenAlpha::Begin(widget->get_gameObject(), duration, alpha);
}

} // namespace

// Has to run before the first cover or uncover, which work on these cached references. A cover
// without a button or collider leaves a null that Uncover and Cover skip.
void PausePanelFrame::CacheParts()
{
    if (firstCover)
    {
        firstCoverButton = firstCover->GetComponent<UIPressButton>();
        firstCoverCollider = firstCover->GetComponent<Collider>();
    }
    if (secondCover)
    {
        secondCoverButton = secondCover->GetComponent<UIPressButton>();
        secondCoverCollider = secondCover->GetComponent<Collider>();
    }
}

// Both covers carry the same hint. The title is tested for null because ToUpper is called on it,
// so a null title leaves the label's text as it was.
void PausePanelFrame::SetTexts(System::String* title, System::String* hint)
{
    if (firstCover)
        firstCover->set_text(hint);
    if (secondCover)
        secondCover->set_text(hint);
    if (titleLabel && title)
        titleLabel->set_text(title->ToUpper());
}

bool PausePanelFrame::FindScroller()
{
    // The search climbs from the parent and stops at the nearest ancestor with a UIScroller, so
    // the frame must already be attached below the row.
    if (!s_Scroller)
    {
        for (Transform* up = get_transform()->get_parent(); up; up = up->get_parent())
        {
            if (UIScroller* found = up->GetComponent<UIScroller>())
            {
                s_Scroller = found;
                break;
            }
        }
        if (!s_Scroller)
            return false;
    }
    // This runs even when the scroller was already known: the covers belong to this frame, and
    // each needs its own drag component pointed at the row.
    for (UILabel* cover : {firstCover.Get(), secondCover.Get()})
        if (cover)
            if (DragScrollView* drag = cover->GetComponent<DragScrollView>())
                drag->scrollView = s_Scroller.Get();
    return true;
}

// Puts the button back to its idle tint, fades the cover out and turns its collider off, so that
// touches reach the content. The collider goes off at once, not when the fade ends.
void PausePanelFrame::Uncover(UILabel* cover, UIPressButton* button, Collider* collider, float duration)
{
    if (button)
        button->ApplyState(TintState::Idle, true);
    FadeTo(cover, duration, 0.0f);
    if (collider)
        collider->set_enabled(false);
}

void PausePanelFrame::Cover(UILabel* cover, Collider* collider, float duration)
{
    // The collider comes back at the start of the fade, so the cover takes taps and drags while it
    // is still partly transparent.
    FadeTo(cover, duration, 1.0f);
    if (collider)
        collider->set_enabled(true);
}

void PausePanelFrame::UncoverPanel(bool instant)
{
    const float duration = instant ? 0.0f : kUncoverSeconds;
    Uncover(firstCover.Get(), firstCoverButton.Get(), firstCoverCollider.Get(), duration);
    Uncover(secondCover.Get(), secondCoverButton.Get(), secondCoverCollider.Get(), duration);
}

void PausePanelFrame::CoverPanel(bool instant)
{
    const float duration = instant ? 0.0f : kCoverSeconds;
    Cover(firstCover.Get(), firstCoverCollider.Get(), duration);
    Cover(secondCover.Get(), secondCoverCollider.Get(), duration);
}

void PausePanelFrame::FadeTitleIn(float duration)
{
    FadeTo(titleLabel.Get(), duration, 1.0f);
}

void PausePanelFrame::FadeTitleOut(float duration)
{
    FadeTo(titleLabel.Get(), duration, 0.0f);
}

// The frame's parent is its panel, since Initialize attaches it there, so the row snaps to the
// whole panel. Without a scroller or a centring component the tap still plays its sound.
void PausePanelFrame::OnTapped()
{
    if (s_Scroller)
        if (auto* centring = s_Scroller->GetComponent<CenterScrollViewOnChild>())
            centring->SnapTo(get_transform()->get_parent());
    if (tapSound)
        UITools::PlaySound(tapSound.Get(), 1.0f);
}

void PausePanel::Ctor()
{
    ScreenBase::Ctor();
    framePrefabPath = ZSTR("UI/Pause/PanelFrame");
    panelTitle = ZSTR("Paused");
    panelHint = ZSTR("Tap to view");
}

// The order matters: attaching comes before FindScroller, which climbs the parents, and CacheParts
// before HidePanel, which needs the colliders. Subclasses set the title and hint before calling
// this, because SetTexts copies them into the frame here.
void PausePanel::Initialize()
{
    auto* prefab = OrvexEngine::Resources::Load<GameObject>(framePrefabPath);
    if (!prefab)
        return;
    GameObject* made = OrvexEngine::Object::Instantiate(prefab);
    frame = made ? made->GetComponent<PausePanelFrame>() : nullptr;
    if (!frame)
        return;
    AttachToParent(made, get_transform());
    frame->CacheParts();
    frame->SetTexts(panelTitle, panelHint);
    frame->FindScroller();
    // The call is virtual, so a subclass that overrides HidePanel gets it during set-up and must
    // have its own content ready by then.
    HidePanel(true);
}

void PausePanel::Refresh()
{
    // Only the current panel is shown again, without a fade; the others keep the state they have.
    if (s_Current.Get() == this)
        ShowPanel(true);
}

void PausePanel::ShowPanel(bool instant)
{
    const float duration = instant ? 0.0f : kShowSeconds;
    if (contentRoot)
        TweenAlpha::Begin(contentRoot.Get(), duration, 1.0f);
    if (frame)
    {
        frame->FadeTitleIn(duration);
        frame->UncoverPanel(instant);
    }
}

void PausePanel::HidePanel(bool instant)
{
    // This duration covers the content and the title only. CoverPanel picks its own, so on an
    // animated hide the covers finish a quarter of a second after the content has gone.
    const float duration = instant ? 0.0f : kHideSeconds;
    if (contentRoot)
        TweenAlpha::Begin(contentRoot.Get(), duration, 0.0f);
    if (frame)
    {
        frame->FadeTitleOut(duration);
        frame->CoverPanel(instant);
    }
}

// N0 means grouped thousands and no decimals: 1234567 becomes 1,234,567 where the culture groups
// with commas.
System::String* PausePanel::FormatNumber(int64_t value)
{
    return System::String::Format(ZSTR("{0:N0}"), value);
}

} // namespace Quenmoor
