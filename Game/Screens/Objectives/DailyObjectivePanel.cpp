/*
 * Builds and fills the daily objective page: a card with the objective or the bonus panel, a row
 * of day slots for the streak, and a footer. The page owns one DailyObjectivePanel, calls its
 * Build when the page is enabled and its Refresh when the page refreshes. Build loads the prefabs
 * and keeps references to what it made; Refresh writes the current data into those references and
 * skips a piece that is absent. Build therefore has to come first, or Refresh finds nothing to
 * fill.
 */
#include "Game/Screens/Objectives/DailyObjectivePanel.h"

#include "Game/Data/Challenges/ChallengeInfo.h"
#include "Game/Data/Challenges/ChallengeSchedule.h"
#include "Game/Data/Config/ServicesConfig.h"
#include "Game/Data/Manager/GameDataManager.h"
#include "Game/Data/Save/PlayerProfile.h"
#include "Game/Data/Queue/CategorizedItemStore.h"
#include "Game/Data/Queue/QueuedPopupItem.h"
#include "Game/Settings/Session/GameRegistry.h"
#include "Game/UIKit/Interaction/UIFillBar.h"
#include "Game/UIKit/Interaction/UIGridLayout.h"
#include "Game/UIKit/Internal/UIElement.h"
#include "Game/UIKit/Internal/UITools.h"
#include "Game/UIKit/UI/UIAtlasSprite.h"
#include "Game/UIKit/UI/UILabel.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/System/DateTime.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Resources.h"
#include "ScriptingAPI/Core/Transform.h"

ZELKOR_REGISTER_CLASS(Quenmoor::DailyDaySlot, "", "DailyDaySlot", "Game")
{
    using Quenmoor::DailyDaySlot;
    ZELKOR_FIELD(checkObject, Public);
    ZELKOR_FIELD(rewardIcon, Public);
    ZELKOR_FIELD(markSprite, Public);
    ZELKOR_FIELD(dayLabel, Public);
    ZELKOR_FIELD(amountLabel, Public);
}

ZELKOR_REGISTER_CLASS(Quenmoor::DailyObjectiveView, "", "DailyObjectiveView", "Game")
{
    using Quenmoor::DailyObjectiveView;
    ZELKOR_FIELD(titleLabel, Public);
    ZELKOR_FIELD(descriptionLabel, Public);
    ZELKOR_FIELD(progressBar, Public);
}

ZELKOR_REGISTER_CLASS(Quenmoor::DailyObjectivePanel, "", "DailyObjectivePanel", "Game")
{
    using Quenmoor::DailyObjectivePanel;
    // The page's panel is set in the scene with its parents and sprites.
    b.Sealed();
    // The panel is a plain object and not a component, so it has to be serializable for its values
    // to be stored inside the page.
    b.Serializable();
    ZELKOR_FIELD(daySlotParent, Public);
    ZELKOR_FIELD(cardParent, Public);
    ZELKOR_FIELD(footerParent, Public);
    ZELKOR_FIELD(footerPrefabPath, Public);
    ZELKOR_FIELD(daySlotPrefabPath, Public);
    ZELKOR_FIELD(objectiveViewPrefabPath, Public);
    ZELKOR_FIELD(bonusPanelPrefabPath, Public);
    // The fields marked NotSerialized are filled at run time by Build and Refresh, so they do not
    // belong in the scene data.
    ZELKOR_FIELD(daySlots, Public).NotSerialized();
    ZELKOR_FIELD(objectiveView, Public).NotSerialized();
    ZELKOR_FIELD(bonusPanel, Public).NotSerialized();
    ZELKOR_FIELD(footer, Public).NotSerialized();
    ZELKOR_FIELD(markSprite, Public);
    ZELKOR_FIELD(markSpriteAlt, Public);
    ZELKOR_FIELD(daySprites, Public);
    ZELKOR_FIELD(daySpritesAlt, Public);
    ZELKOR_FIELD(laterDaysSprite, Public);
    ZELKOR_FIELD(currentObjective, Public).NotSerialized();
    ZELKOR_FIELD(showBest, Public).NotSerialized();
}

ZELKOR_REGISTER_CLASS(Quenmoor::DailyObjectivePage, "", "DailyObjectivePage", "Game")
{
    using Quenmoor::DailyObjectivePage;
    ZELKOR_FIELD(panel, Public);
}

namespace Quenmoor
{

using OrvexEngine::GameObject;
using System::String;

namespace
{

// Returns null when the parent, the path or the prefab is missing; callers test the result before
// they use it.
GameObject* AddFromPath(GameObject* parent, String* path)
{
    if (!parent || String::IsNullOrEmpty(path))
        return nullptr;
    GameObject* prefab = zelkor::As<GameObject>(OrvexEngine::Resources::Load<GameObject>(path));
    return prefab ? UITools::AddChild(parent, prefab) : nullptr;
}

int32_t WidthOf(GameObject* holder)
{
    // An object without a UIElement reports width 0, which BuildDays relies on to skip its
    // division.
    UIElement* widget = holder ? holder->GetComponent<UIElement>() : nullptr;
    return widget ? widget->get_width() : 0;
}

void SetWidth(GameObject* holder, int32_t width)
{
    if (UIElement* widget = holder ? holder->GetComponent<UIElement>() : nullptr)
        widget->set_width(width);
}

void SetText(UILabel* label, String* text)
{
    if (label)
        label->set_text(text);
}

String* SpriteAt(System::Array<String*>* sprites, int32_t index)
{
    // Null stands for "no sprite". The range check matters because RefreshDays also asks for the
    // day after today, which may lie past the end of the array.
    return sprites && index >= 0 && index < sprites->get_Length() ? (*sprites)[index] : nullptr;
}

} // namespace

void DailyDaySlot::Ctor()
{
    ZelkorBehaviour::Ctor();
}

void DailyObjectiveView::Ctor()
{
    ZelkorBehaviour::Ctor();
}

void DailyObjectivePanel::Ctor()
{
    Object::Ctor();
    footerPrefabPath = ZSTR("UI/Objectives/DailyFooter");
    daySlotPrefabPath = ZSTR("UI/Objectives/DailyDaySlot");
    objectiveViewPrefabPath = ZSTR("UI/Objectives/DailyObjectiveView");
    bonusPanelPrefabPath = ZSTR("UI/Objectives/DailyBonusPanel");
    daySlots = zelkor::New<System::Collections::Generic::List<DailyDaySlot*>>();
    markSprite = String::Empty();
    markSpriteAlt = String::Empty();
    // One entry per day slot, empty until the scene supplies the names, so SpriteAt can return
    // null for an index in range too.
    daySprites = System::Array<String*>::New(kDayCount);
    daySpritesAlt = System::Array<String*>::New(kDayCount);
    laterDaysSprite = String::Empty();
    currentObjective = nullptr;
    showBest = false;
}

void DailyObjectivePanel::Build(bool best)
{
    // Build itself does not read this; RefreshCard passes it on when it asks for the progress
    // fraction.
    showBest = best;
    BuildCard();
    BuildDays();
}

void DailyObjectivePanel::BuildCard()
{
    GameObject* parent = cardParent.Get();
    const int32_t width = WidthOf(parent);
    if (GameObject* view = AddFromPath(parent, objectiveViewPrefabPath))
    {
        objectiveView = view->GetComponent<DailyObjectiveView>();
        SetWidth(view, width);
    }
    if (GameObject* bonus = AddFromPath(parent, bonusPanelPrefabPath))
    {
        bonusPanel = bonus->GetComponent<DailyBonusPanel>();
        SetWidth(bonus, width);
    }
}

void DailyObjectivePanel::BuildDays()
{
    GameObject* parent = daySlotParent.Get();
    UIGridLayout* grid = parent ? parent->GetComponent<UIGridLayout>() : nullptr;
    // Without a grid there is no cell width to use, so no slot is made, but the footer below is
    // still built.
    for (int32_t i = 0; grid && i < kDayCount; ++i)
    {
        GameObject* made = AddFromPath(parent, daySlotPrefabPath);
        DailyDaySlot* slot = made ? made->GetComponent<DailyDaySlot>() : nullptr;
        // The same prefab serves each slot, so the loop gives up at the first failure. daySlots
        // can then hold fewer than kDayCount entries, which is why RefreshDays checks both limits.
        if (!slot)
            break;
        SetWidth(made, static_cast<int32_t>(grid->cellSizeX));
        daySlots->Add(slot);
    }
    GameObject* made = AddFromPath(footerParent.Get(), footerPrefabPath);
    footer = made ? made->GetComponent<DailyFooter>() : nullptr;
    if (!footer)
        return;
    const int32_t parentWidth = WidthOf(footerParent.Get());
    // Has to be read before SetWidth below overwrites it. With a parent of 640 and an own width of
    // 320 the scale is 2; read afterwards it would come out as 1.
    const int32_t ownWidth = WidthOf(made);
    if (ownWidth > 0)
        footer->ScaleEffect(static_cast<float>(parentWidth) / static_cast<float>(ownWidth));
    SetWidth(made, parentWidth);
}

void DailyObjectivePanel::Refresh()
{
    RefreshCard();
    RefreshDays();
}

void DailyObjectivePanel::SetCardVisible(bool visible)
{
    // The view and the bonus panel take turns: one is switched on exactly when the other is
    // switched off.
    if (objectiveView)
        objectiveView->get_gameObject()->SetActive(visible);
    if (bonusPanel)
        bonusPanel->get_gameObject()->SetActive(!visible);
}

void DailyObjectivePanel::SetFooterEffect(int32_t value)
{
    if (footer)
        footer->SetEffect(value);
}

void DailyObjectivePanel::RefreshCard()
{
    auto* entries = zelkor::New<ChallengeSchedule::SlotList>();
    ChallengeSchedule::CollectActiveByType(entries, ChallengeSlotType::Daily);
    // Only the first active daily slot is shown; an empty list gives null and leads to the bonus
    // panel.
    ChallengeSlot* entry = entries->get_Count() > 0 ? (*entries)[0] : nullptr;
    currentObjective = entry ? entry->challenge : nullptr;
    // A null entry leaves currentObjective null, so the first test also protects the read of
    // entry->claimed. A claimed objective stays in currentObjective although its card is hidden.
    if (!currentObjective || entry->claimed)
    {
        SetCardVisible(false);
        if (bonusPanel)
            bonusPanel->ShowBonus();
        return;
    }
    SetCardVisible(true);
    if (bonusPanel)
        bonusPanel->ResetBonus();
    // Checked only now, so that the bonus panel is reset even when there is no view to fill.
    if (!objectiveView)
        return;
    SetText(objectiveView->titleLabel.Get(), currentObjective->text1);
    SetText(objectiveView->descriptionLabel.Get(), currentObjective->text2);
    if (UIFillBar* bar = objectiveView->progressBar.Get())
    {
        float fraction = 0.0f;
        const bool has = ChallengeCatalog::GetProgressFraction(currentObjective, showBest, fraction);
        // An objective without a progress fraction hides the bar instead of showing it empty.
        bar->get_gameObject()->SetActive(has);
        if (has)
            bar->set_value(fraction);
    }
}

void DailyObjectivePanel::RefreshDays()
{
    ServicesConfig* settings = ServicesConfig::GetInstance();
    auto* amounts = settings->streakRewardAmounts;
    // With no reward amounts the slots, the bonus panel and the footer keep what they showed
    // before.
    if (!amounts || amounts->get_Count() == 0)
        return;
    PlayerProfile* profile = GameDataManager::GetLocalProfile();
    if (!profile)
        return;
    // Called before dailyStreak is read, so that a count it changes is what the rest of the method
    // works with.
    profile->ExpireDailyStreak();
    const int32_t n = profile->dailyStreak;
    // Today is midnight at the start of the day, so a later time on the same day counts as
    // claimed.
    const bool claimedToday = profile->lastStreakDate > System::DateTime::get_Today();
    // The zero-based slot of today. With a streak of 3 already claimed today c is 2, since the
    // third day is today; with 3 not yet claimed today c is 3, the slot still to be earned.
    const int32_t c = claimedToday ? n - 1 : n;
    const bool alt = settings->streakRewardKind == 1;
    auto* sprites = alt ? daySpritesAlt : daySprites;
    // A short amount list from the server leaves the later slots' amounts.
    auto amountText = [amounts](int32_t day) -> String*
    { return day >= 0 && day < amounts->get_Count() ? String::Concat((*amounts)[day]) : nullptr; };
    for (int32_t i = 0; i < kDayCount && i < daySlots->get_Count(); ++i)
    {
        DailyDaySlot* slot = (*daySlots)[i];
        if (!slot)
            continue;
        if (slot->markSprite)
            slot->markSprite->set_spriteName(alt ? markSpriteAlt : markSprite);
        if (slot->rewardIcon)
            slot->rewardIcon->set_spriteName(SpriteAt(sprites, i));
        // Ticks the days before today and clears the rest, today's slot included; the branch for
        // today below may tick that one again, so it has to run after this.
        if (slot->checkObject)
            slot->checkObject->SetActive(i < c);
        if (String* text = amountText(i))
            SetText(slot->amountLabel.Get(), text);
        // Day numbers start at 1, so slot 0 is labelled with 1. Today's slot gets a text of its
        // own instead of a number.
        if (i != c)
            SetText(slot->dayLabel.Get(), String::Concat(DayPrefix(), String::Concat(i + 1)));
        else
        {
            SetText(slot->dayLabel.Get(), TodayText());
            if (ChallengeSchedule::StreakClaimedToday() && slot->checkObject)
                slot->checkObject->SetActive(true);
        }
    }
    // The bonus panel previews the day after today: with c = 1 it takes amount and sprite at index
    // 2. A missing amount leaves the old text.
    if (c <= 2 && bonusPanel)
    {
        if (String* text = amountText(c + 1))
            SetText(bonusPanel->amountLabel.Get(), text);
        if (bonusPanel->rewardIcon)
            bonusPanel->rewardIcon->set_spriteName(SpriteAt(sprites, c + 1));
    }
    // A streak above 3 makes c at least 3, so this block and the preview above never both run.
    if (n > 3)
    {
        if (bonusPanel)
        {
            SetText(bonusPanel->amountLabel.Get(), LaterDaysAmountText());
            if (bonusPanel->rewardIcon)
                bonusPanel->rewardIcon->set_spriteName(laterDaysSprite);
        }
        // Names the next day of the streak: 4 days give the number 5.
        if (footer)
            SetText(footer->textLabel.Get(), String::Concat(FooterPrefix(), String::Concat(n + 1), FooterSuffix()));
    }
    else if (footer)
        SetText(footer->textLabel.Get(), FooterDefaultText());
}

void DailyObjectivePage::Ctor()
{
    MenuPage::Ctor();
    // Gives the page a panel from the start, so OnPageEnabled and Refresh can call it without a
    // null check.
    panel = zelkor::New<DailyObjectivePanel>();
}

void DailyObjectivePage::OnPageEnabled()
{
    MenuPage::OnPageEnabled();
    // Passes false, so the progress bar is filled with showBest off.
    panel->Build(false);
}

void DailyObjectivePage::Refresh()
{
    MenuPage::Refresh();
    panel->Refresh();
    // Refreshing the page also takes the ScreenPrompt item out of the store, provided a store is
    // registered.
    if (CategorizedItemStore* store = GameRegistry::storeItemsComponent.Get())
        store->RemoveItem(PopupItemKind::ScreenPrompt);
}

} // namespace Quenmoor
