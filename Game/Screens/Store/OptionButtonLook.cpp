/*
 * Drives three independent prefab behaviours. An option button gets its look by changing the
 * resting sprite and interactivity on top of a common enabled look. A link button hooks its click
 * once, then logs the press and opens a named screen. The event list hides its pooled rows, walks
 * the store's tagged items and fills a row for those with a running event, adding rows when the
 * pool runs out. It also switches the store's rewarded video to match what is listed.
 */
#include "Game/Screens/Store/OptionButtonLook.h"

#include "Game/Data/Analytics/GameAnalytics.h"
#include "Game/Data/Store/StoreItemEvent.h"
#include "Game/Data/Store/StoreItemInfo.h"
#include "Game/Screens/Manager/GameUIManager.h"
#include "Game/Screens/Store/ActiveEventRow.h"
#include "Game/Settings/Session/GameRegistry.h"
#include "Game/Store/StoreController.h"
#include "Game/UIKit/Interaction/UIGridLayout.h"
#include "Game/UIKit/Interaction/UIPressButton.h"
#include "Game/UIKit/Internal/UIElement.h"
#include "Game/UIKit/Internal/UITools.h"
#include "Game/UIKit/UI/UILabel.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Transform.h"

ZELKOR_REGISTER_CLASS(Quenmoor::OptionButtonLook, "", "OptionButtonLook", "Game")
{
    using Quenmoor::OptionButtonLook;
    ZELKOR_FIELD(tintWidget, Public);
    ZELKOR_FIELD(stateGuard, Public);
    ZELKOR_FIELD(button, Public);
    ZELKOR_FIELD(selectedSprite, Public);
    ZELKOR_FIELD(selectableSprite, Public);
    ZELKOR_METHOD(SetEnabledLook);
    ZELKOR_METHOD(SetDisabledLook);
    ZELKOR_METHOD(ShowSelectable);
    ZELKOR_METHOD(ShowSelected);
}

ZELKOR_REGISTER_CLASS(Quenmoor::CollectionLinkButton, "", "CollectionLinkButton", "Game")
{
    using Quenmoor::CollectionLinkButton;
    ZELKOR_FIELD(button, Public);
    ZELKOR_FIELD(captionLabel, Public);
    ZELKOR_FIELD(extraBehaviour, Public);
    ZELKOR_FIELD(wired, Private);
    ZELKOR_METHOD(Start);
    ZELKOR_METHOD(WireButton);
    // WireButton passes this method's name as a string, so a rename has to change both places.
    ZELKOR_METHOD(OpenTarget);
    ZELKOR_METHOD(HideCaption);
}

ZELKOR_REGISTER_CLASS(Quenmoor::ActiveEventList, "", "ActiveEventList", "Game")
{
    using Quenmoor::ActiveEventList;
    ZELKOR_FIELD(rowPrefab, Public);
    ZELKOR_FIELD(rowContainer, Public);
    ZELKOR_FIELD(rows, Private).NotSerialized();
    ZELKOR_METHOD(OnEnable);
    ZELKOR_METHOD(Clear);
    ZELKOR_METHOD(Refresh);
}

namespace Quenmoor
{

using System::String;

void OptionButtonLook::Ctor()
{
    ZelkorBehaviour::Ctor();
    selectedSprite = ZSTR("option_selected");
    selectableSprite = ZSTR("option_normal");
}

void OptionButtonLook::SetEnabledLook()
{
    if (!button || !tintWidget)
        return;
    button->set_interactive(true);
    button->ApplyState(TintState::Idle, true);
    tintWidget->set_color(OrvexEngine::Color{1.0f, 1.0f, 1.0f, 1.0f});
}

void OptionButtonLook::SetDisabledLook()
{
    if (!button || !tintWidget)
        return;
    button->set_interactive(false);
    button->ApplyState(TintState::Inactive, true);
    tintWidget->set_color(button->inactiveTint);
}

// SetEnabledLook stops early without a tint widget, so the interactive flag is set again here and
// the option still takes presses, also after ShowSelected turned it off. stateGuard is only tested
// for presence: without it the sprite stays as it is.
void OptionButtonLook::ShowSelectable()
{
    SetEnabledLook();
    if (!stateGuard || !button)
        return;
    button->set_restSpriteName(selectableSprite);
    button->set_interactive(true);
}

void OptionButtonLook::ShowSelected()
{
    // Has to run before the lines below: it makes the button interactive, which would undo the
    // selected state.
    SetEnabledLook();
    if (!stateGuard || !button)
        return;
    button->set_interactive(false);
    button->set_restSpriteName(selectedSprite);
}

void CollectionLinkButton::Ctor()
{
    ZelkorBehaviour::Ctor();
    wired = false;
}

void CollectionLinkButton::Start()
{
    WireButton();
}

void CollectionLinkButton::WireButton()
{
    // The flag is set only once a button exists, so a call that came too early can be repeated,
    // while a call after success changes nothing.
    if (wired || !button)
        return;
    wired = true;
    // Handlers already on the button are dropped, so a press runs OpenTarget alone.
    button->onClick->Clear();
    EventDelegate::Add(button->onClick, zelkor::New<EventDelegate>(this, ZSTR("OpenTarget")));
}

void CollectionLinkButton::OpenTarget()
{
    GameUIManager* ui = GameUIManager::Current().Get();
    auto* parameters = GameAnalytics::Parameters::New();
    // The path is read before OpenScreen is called, so it tells where the press came from. Without
    // a manager the event is still logged, just without the path.
    if (OrvexEngine::Object::op_Implicit(ui))
        parameters->Set(ScreenPathKey(), ui->DescribeScreenStack());
    GameAnalytics::LogEvent(OpenEventName(), parameters);
    if (OrvexEngine::Object::op_Implicit(ui))
        ui->OpenScreen(TargetScreenName(), nullptr);
}

void CollectionLinkButton::HideCaption()
{
    if (captionLabel)
    {
        captionLabel->set_text(HiddenCaption());
        captionLabel->get_gameObject()->SetActive(false);
    }
    if (extraBehaviour)
        extraBehaviour->set_enabled(false);
    get_transform()->set_localScale(OrvexEngine::Vector3{1.0f, 1.0f, 1.0f});
}

void ActiveEventList::Ctor()
{
    ZelkorBehaviour::Ctor();
    rows = RowList::New();
}

void ActiveEventList::Clear()
{
    for (OrvexEngine::GameObject* row : *rows)
    {
        if (!OrvexEngine::Object::op_Implicit(row))
            continue;
        if (auto* component = row->GetComponent<ActiveEventRow>(); OrvexEngine::Object::op_Implicit(component))
            component->Clear();
        row->SetActive(false);
    }
    // Switched off whatever the rows held; Refresh switches it on again when it lists an event of
    // the video kind.
    if (StoreController* store = GameRegistry::storeComponent.Get(); OrvexEngine::Object::op_Implicit(store))
        store->DisableRewardedVideo();
}

// With 3 pooled rows and 2 running events, rows 0 and 1 are reused and row 2 stays hidden by
// Clear. With 1 pooled row and 3 events, row 0 is reused and two rows are added, so the next
// refresh starts from a pool of 3.
void ActiveEventList::Refresh()
{
    Clear();
    StoreController* store = GameRegistry::storeComponent.Get();
    if (rowPrefab && OrvexEngine::Object::op_Implicit(store))
    {
        // The pool's own count: rows appended while walking are new rows,
        // so the next index past the pool is never taken from them.
        const int32_t pooled = rows->get_Count();
        int32_t index = 0;
        for (StoreItemInfo* item : *store->StoreItemsWithTag(kListedTag, false, false))
        {
            StoreItemEvent* running = item ? item->GetCurrentEvent() : nullptr;
            // Skipped before the index moves, so an item without a running event uses up no row.
            if (!running)
                continue;
            OrvexEngine::GameObject* row = nullptr;
            if (index < pooled)
            {
                row = (*rows)[index];
                if (OrvexEngine::Object::op_Implicit(row))
                    row->SetActive(true);
            }
            else
            {
                row = UITools::AddChild(rowContainer ? rowContainer->get_gameObject() : get_gameObject(),
                                        rowPrefab.Get());
                if (OrvexEngine::Object::op_Implicit(row))
                    rows->Add(row);
            }
            ++index;
            auto* component = OrvexEngine::Object::op_Implicit(row) ? row->GetComponent<ActiveEventRow>() : nullptr;
            if (!OrvexEngine::Object::op_Implicit(component))
                continue;
            component->shown = true;
            component->Setup(running);
            if (String::Equals(running->announceTitle, VideoKind()))
                store->EnableRewardedVideo();
        }
    }
    // Asked for once, after the rows are settled, and also when nothing is listed, since Clear has
    // hidden rows by then.
    if (rowContainer)
        rowContainer->set_layoutNow(true);
}

} // namespace Quenmoor
