/*
 * Shows the running challenge's tier ladder in a popup and in a sliding panel, and lets a button
 * drive that panel. Both hosts take the challenge from the event service, its stored value from
 * the player's profile and its reveal state from ChallengeHostNeeds, then call Prepare and Bind on
 * their tier panel. When the reveal is blocked they differ: the popup stays on the last revealed
 * progress, while the slider goes straight to the stored one. The slider's firstShow flag ties its
 * calls together: SetClosedCallback sets it, Show reads it and OnSlideFinished clears it.
 */
#include "Game/Screens/Challenges/ChallengeLadderHosts.h"

#include "Game/Data/Events/EventDefinition.h"
#include "Game/Data/Events/EventManager.h"
#include "Game/Data/Events/ItemRecord.h"
#include "Game/Data/Manager/GameDataManager.h"
#include "Game/Data/Save/PlayerProfile.h"
#include "Game/Screens/Challenges/ChallengeHostNeeds.h"
#include "Game/Screens/Challenges/ChallengeTierPanel.h"
#include "Game/Screens/Manager/GameUIManager.h"
#include "Game/Settings/Session/GameRegistry.h"
#include "Game/UIKit/Interaction/UIPressButton.h"
#include "Game/UIKit/Internal/EventDelegate.h"
#include "Game/UIKit/Internal/UIAnchoredRect.h"
#include "Game/UIKit/Internal/UITools.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/System/Coroutine.h"
#include "ScriptingAPI/Core/Coroutine.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Transform.h"
#include "ScriptingAPI/Physics/Physics.h"

ZELKOR_REGISTER_CLASS(Quenmoor::ChallengeLadderPopup, "", "ChallengeLadderPopup", "Game")
{
    using Quenmoor::ChallengeLadderPopup;
    ZELKOR_FIELD(ladder, Public);
    ZELKOR_METHOD(OnCloseButton);
}

ZELKOR_REGISTER_CLASS(Quenmoor::ChallengeLadderSlider, "", "ChallengeLadderSlider", "Game")
{
    using Quenmoor::ChallengeLadderSlider;
    ZELKOR_FIELD(anchor, Public);
    ZELKOR_FIELD(ladder, Public);
    ZELKOR_FIELD(tapArea, Public);
    ZELKOR_FIELD(firstShow, Public).NotSerialized();
    ZELKOR_METHOD(OnTapped);
}

ZELKOR_REGISTER_CLASS(Quenmoor::LadderSliderButton, "", "LadderSliderButton", "Game")
{
    using Quenmoor::LadderSliderButton;
    ZELKOR_FIELD(sliderPrefab, Public);
    ZELKOR_FIELD(sliderParent, Public);
    ZELKOR_FIELD(slider, Public).NotSerialized();
    ZELKOR_FIELD(button, Public).NotSerialized();
    ZELKOR_METHOD(OnClick);
}

namespace Quenmoor
{

using System::String;

EventDefinition* CurrentChallengeOfService()
{
    EventManager* service = GameRegistry::eventService;
    return service ? service->GetFirstActive() : nullptr;
}

// A missing profile, record list, challenge or record gives 0, so callers cannot tell an absent
// record from a stored 0.
int32_t StoredChallengeProgress(EventDefinition* challenge)
{
    PlayerProfile* profile = GameDataManager::GetLocalProfile();
    ItemRecord* record =
        profile && profile->itemRecords && challenge ? profile->itemRecords->Find(challenge->id) : nullptr;
    return record ? record->value : 0;
}

namespace
{

bool HasTiers(EventDefinition* challenge)
{
    return challenge->ActiveTiers() && challenge->ActiveTiers()->get_Count() > 0;
}

// Switches only the collider, so the button's object stays active; a null button or one without a
// collider is skipped.
void SetColliderEnabled(UIPressButton* button, bool enabled)
{
    if (auto* collider = button ? button->GetComponent<OrvexEngine::Collider>() : nullptr)
        collider->set_enabled(enabled);
}

} // namespace

// ---- ChallengeLadderPopup ----

void ChallengeLadderPopup::Ctor()
{
    PanelPopupBase::Ctor(PanelPath(), String::Empty(), SubtitleText());
    ladder = zelkor::New<ChallengeTierPanel>();
}

void ChallengeLadderPopup::Open(Dravik::JsonObject* context)
{
    title = String::Empty();
    subtitle = SubtitleText();
    Refresh();
    PanelPopupBase::Open(context);
    OpenPanel();
}

void ChallengeLadderPopup::RefreshAndRelease()
{
    Refresh();
    ReleaseIfCurrent();
}

// The popup's object follows the challenge and is switched off when there is none. A challenge
// without tiers leaves the ladder prepared but unbound.
void ChallengeLadderPopup::Refresh()
{
    EventDefinition* challenge = CurrentChallengeOfService();
    get_gameObject()->SetActive(challenge != nullptr);
    if (!challenge)
        return;
    ladder->Prepare();
    if (!HasTiers(challenge))
        return;
    const int32_t stored = StoredChallengeProgress(challenge);
    const ChallengeProgressState state = ChallengeHostNeeds::StateOf(challenge);
    const int32_t progress = state.lastRevealedProgress;
    // A pending value of 0 means nothing to reveal. With 40 last revealed and 70 stored, the
    // ladder is bound with 40 and 70; if the reveal is blocked, with 40 and 0.
    const int32_t pending = progress >= stored || state.revealBlocked ? 0 : stored;
    ladder->Bind(challenge, challenge->ActiveTiers(), progress, pending, nullptr);
}

void ChallengeLadderPopup::OnCloseButton()
{
    GameUIManager* ui = GameUIManager::Current().Get();
    // CloseTopScreen names no screen, so without this check a late press could close whichever
    // screen has since come on top.
    if (ui && ui->IsCurrentScreen(name))
        ui->CloseTopScreen(nullptr);
}

// ---- ChallengeLadderSlider ----

void ChallengeLadderSlider::Ctor()
{
    SlidingPanelBase::Ctor();
    ladder = zelkor::New<ChallengeTierPanel>();
    firstShow = true;
}

void ChallengeLadderSlider::SetClosedCallback(Callback* callback)
{
    SlidingPanelBase::SetClosedCallback(callback);
    if (anchor)
    {
        anchor->SetAnchor(get_transform()->get_parent());
        anchor->anchorRefresh = static_cast<AnchorRefreshMode>(0);
    }
    // The next Show counts as a first one again, even if the slider has been shown before.
    firstShow = true;
}

void ChallengeLadderSlider::Show(int32_t direction)
{
    SlidingPanelBase::Show(direction);
    // On the first show the tap area is left to the coroutine, which switches it off a frame
    // later, and StartFollowing is not called. Later shows turn the tap area and its collider back
    // on, since OnTapped disables the collider.
    if (firstShow)
    {
        StartCoroutine(HideTapAreaNextFrame(this));
        Refresh();
        return;
    }
    if (tapArea)
    {
        tapArea->get_gameObject()->SetActive(true);
        SetColliderEnabled(tapArea.Get(), true);
    }
    ladder->StartFollowing();
    Refresh();
}

System::Collections::IEnumerator* ChallengeLadderSlider::HideTapAreaNextFrame(ChallengeLadderSlider* self)
{
    co_yield nullptr;
    if (self->tapArea)
        self->tapArea->get_gameObject()->SetActive(false);
}

void ChallengeLadderSlider::Hide(int32_t direction, bool /*destroyAfter*/)
{
    // Hiding never destroys the slider: it is shown again after each run.
    SlidingPanelBase::Hide(direction, false);
}

// The end of a slide is what finishes the first show; until then the tap area has no handler from
// here.
void ChallengeLadderSlider::OnSlideFinished()
{
    SlidingPanelBase::OnSlideFinished();
    firstShow = false;
    if (!tapArea)
        return;
    // This runs again after later slides, so without the clear one tap would call OnTapped once
    // for each handler added.
    tapArea->onClick->Clear();
    ChallengeLadderSlider* self = this;
    EventDelegate::Add(tapArea->onClick, EventDelegate::Callback::Create([self] { self->OnTapped(); }));
}

void ChallengeLadderSlider::OnTapped()
{
    // Stops a second tap from landing while the panel is on its way out; Show enables the collider
    // again.
    SetColliderEnabled(tapArea.Get(), false);
    Hide(0, true);
}

void ChallengeLadderSlider::Close()
{
    Hide(0, true);
}

void ChallengeLadderSlider::Refresh()
{
    // Drops the parent anchor that SetClosedCallback set. The cast picks the Transform overload
    // for the null target.
    if (anchor)
        anchor->SetAnchor(static_cast<OrvexEngine::Transform*>(nullptr));
    ladder->Prepare();
    EventDefinition* challenge = CurrentChallengeOfService();
    if (!challenge || !HasTiers(challenge))
        return;
    const int32_t stored = StoredChallengeProgress(challenge);
    const ChallengeProgressState state = ChallengeHostNeeds::StateOf(challenge);
    const int32_t from = state.lastRevealedProgress;
    const int32_t to = state.progressToReveal;
    // Equal values mean there is no step to play. With 40 revealed and 70 to reveal, the ladder is
    // bound with 40 and 70; if blocked, with the stored progress and 0.
    if (to == from || state.revealBlocked)
        ladder->Bind(challenge, challenge->ActiveTiers(), stored, 0, nullptr);
    else
        ladder->Bind(challenge, challenge->ActiveTiers(), from, to, nullptr);
}

// ---- LadderSliderButton ----

void LadderSliderButton::Awake()
{
    button = GetComponent<UIPressButton>();
    if (button)
        EventDelegate::Set(button->onClick, EventDelegate::Callback::Bind<&LadderSliderButton::OnClick>(this));
}

// A panel that is sliding out counts as not shown, so a press during that slide brings it back in.
bool LadderSliderButton::SliderShown()
{
    return slider && slider->get_gameObject()->get_activeSelf() && !slider->slidingOut;
}

void LadderSliderButton::OnClick()
{
    // Runs while no slider is held, so later presses reuse the one already made. The parent is
    // sliderParent if set, else the button's own parent, else the button's object.
    if (!slider && sliderPrefab)
    {
        OrvexEngine::Transform* above = get_transform()->get_parent();
        OrvexEngine::GameObject* parent =
            sliderParent ? sliderParent.Get() : (above ? above->get_gameObject() : get_gameObject());
        OrvexEngine::GameObject* made = UITools::AddChild(parent, sliderPrefab.Get());
        // On the page's layer, which the interface camera draws, with its
        // nested panels.
        if (made)
            UITools::SetLayerRecursively(made, parent->get_layer());
        slider = made ? made->GetComponent<ChallengeLadderSlider>() : nullptr;
        // Called for its side effects: even with a null callback it anchors the slider to its
        // parent and marks the next show as the first.
        if (slider)
            slider->SetClosedCallback(nullptr);
    }
    if (!slider)
        return;
    if (SliderShown())
        slider->Close();
    else
        slider->Show(0);
}

} // namespace Quenmoor
