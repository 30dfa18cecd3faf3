/*
 * Shows and sells two kinds of upgrade on one screen, abilities or powers, with isPowersMode
 * deciding which. Open passes its context to Configure, which sets the mode, switches the panels
 * and repaints the rows. Each row carries an UpgradeRowTag whose itemIndex says what it stands
 * for; the paint methods turn table and profile data into an UpgradeRowPaint, and PaintRow puts
 * that on the widgets. A press goes back from the row to its tag, is checked against the profile,
 * and ends in a popup, a purchase or a selection followed by a repaint. Power rows are made in
 * Build, so Build has to run first.
 */
#include "Game/Screens/Menus/UpgradesScreen.h"

#include "Game/Content/Sound/GameSoundManager.h"
#include "Game/Content/Tables/UpgradeTable.h"
#include "Game/Data/Analytics/GameAnalytics.h"
#include "Game/Data/Manager/GameDataManager.h"
#include "Game/Data/Save/PlayerProfile.h"
#include "Game/Screens/Characters/CharacterStoreNeeds.h"
#include "Game/Screens/Manager/GameUIManager.h"
#include "Game/Services/Core/DravikLog.h"
#include "Game/Services/Core/Json.h"
#include "Game/Services/Core/JsonDict.h"
#include "Game/Settings/Session/GameRegistry.h"
#include "Game/Settings/Session/SessionController.h"
#include "Game/UIKit/Interaction/ButtonEffects.h"
#include "Game/UIKit/Interaction/PlayTriggers.h"
#include "Game/UIKit/Interaction/UIFillBar.h"
#include "Game/UIKit/Interaction/UIPressButton.h"
#include "Game/UIKit/Interaction/UIScroller.h"
#include "Game/UIKit/Interaction/UITableLayout.h"
#include "Game/UIKit/Internal/UITools.h"
#include "Game/UIKit/UI/UIAtlasSprite.h"
#include "Game/UIKit/UI/UILabel.h"
#include "Platform/ScriptRuntime/Core/Checked.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/System/Boxed.h"
#include "Platform/ScriptRuntime/System/Coroutine.h"
#include "Platform/ScriptRuntime/System/Number.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Transform.h"

#include <cmath>

ZELKOR_REGISTER_CLASS(Quenmoor::UpgradeRowTag, "", "UpgradeRowTag", "Game")
{
    using Quenmoor::UpgradeRowTag;
    b.Sealed();
    ZELKOR_FIELD(itemIndex, Public);
}

ZELKOR_REGISTER_CLASS(Quenmoor::UpgradesScreen, "", "UpgradesScreen", "Game")
{
    using Quenmoor::UpgradesScreen;
    ZELKOR_FIELD(abilityClickState, Public).NotSerialized();
    ZELKOR_FIELD(abilitiesPanel, Public);
    ZELKOR_FIELD(powersPanel, Public);
    ZELKOR_FIELD(abilityList, Public);
    ZELKOR_FIELD(powerRowParent, Public);
    ZELKOR_FIELD(powersOnlyA, Public);
    ZELKOR_FIELD(hintLabel, Public);
    ZELKOR_FIELD(detailNameLabel, Public);
    ZELKOR_FIELD(detailDescriptionLabel, Public);
    ZELKOR_FIELD(detailEffectLabel, Public);
    ZELKOR_FIELD(detailCostLabel, Public);
    ZELKOR_FIELD(detailIcon, Public);
    ZELKOR_FIELD(upgradeButton, Public);
    ZELKOR_FIELD(upgradeBar, Public);
    ZELKOR_FIELD(powersOnlyB, Public);
    ZELKOR_FIELD(isPowersMode, Public).NotSerialized();
    ZELKOR_FIELD(selectedPowerIndex, Public).NotSerialized();
    ZELKOR_FIELD(returnFlag, Public).NotSerialized();
    ZELKOR_FIELD(abilityScroller, Public).NotSerialized();
    ZELKOR_FIELD(powerRowPrefab, Public);
    ZELKOR_FIELD(powerRows, Public).NotSerialized();
    ZELKOR_METHOD(OnPowerRowPressed);
    ZELKOR_METHOD(OnAbilityRowPressed);
    ZELKOR_METHOD(OnUpgradePressed);
    ZELKOR_METHOD(OnBackToStore);
    ZELKOR_METHOD(OnOpenStore);
    ZELKOR_METHOD(OnLeave);
    ZELKOR_METHOD(OnBack);
    ZELKOR_METHOD(OnNothing);
    ZELKOR_METHOD(OnStoreChosen);
    ZELKOR_METHOD(OnAbilityStoreChosen);
}

namespace Quenmoor
{

using OrvexEngine::GameObject;
using OrvexEngine::Transform;
using System::String;

namespace
{
bool Live(OrvexEngine::Object* object)
{
    return OrvexEngine::Object::op_Implicit(object);
}

// A part that isn't there is skipped, so callers can pass optional fields and the results of
// failed child lookups without a check of their own.
void SetShown(OrvexEngine::Component* component, bool shown)
{
    if (Live(component))
        component->get_gameObject()->SetActive(shown);
}

void SetShown(GameObject* object, bool shown)
{
    if (Live(object))
        object->SetActive(shown);
}

// Searches depth first and returns the first match; the root itself is not tested. Active state is
// not looked at, so a part hidden by an earlier paint can be found and shown again.
Transform* FindChild(Transform* root, String* name)
{
    if (!Live(root))
        return nullptr;
    for (int32_t i = 0; i < root->get_childCount(); ++i)
    {
        Transform* child = root->GetChild(i);
        if (String::Equals(child->get_gameObject()->get_name(), name))
            return child;
        if (Transform* deeper = FindChild(child, name))
            return deeper;
    }
    return nullptr;
}

// Gives null both when no child has the name and when the child lacks the component, so one check
// at the caller covers both.
template <class T> T* ChildComponent(GameObject* row, String* name)
{
    Transform* child = FindChild(row->get_transform(), name);
    return child ? child->GetComponent<T>() : nullptr;
}

GameObject* ChildObject(GameObject* row, String* name)
{
    Transform* child = FindChild(row->get_transform(), name);
    return child ? child->get_gameObject() : nullptr;
}

void PlayUiSound(int32_t id)
{
    if (GameSoundManager* sound = GameSoundManager::GetInstance())
        sound->PlaySound(id, 1.0f, 1.0f, nullptr);
}

GameUIManager* Ui()
{
    return GameUIManager::Current().Get();
}

void Message(String* title, String* message, ScreenBase::Callback* callback)
{
    if (GameUIManager* ui = Ui())
        ui->ShowMessagePopup(title, message, UpgradesScreen::OkLabel(), callback, true);
}

// Owned by the profile or selectable by the game data; either is enough, and a missing profile or
// data manager just counts as a no.
bool CharacterAvailable(int32_t id)
{
    GameDataManager* data = GameDataManager::GetInstance();
    PlayerProfile* profile = GameDataManager::GetLocalProfile();
    return (profile && profile->OwnsItem(id)) || (data && data->IsSelectable(id));
}

// Unknown ids and objects without a name give an empty string, so the result can go straight into
// a joined message.
String* CharacterName(int32_t id)
{
    CatalogueObject* object = GameDataManager::FindCatalogObject(id);
    return Live(object) && object->displayName ? object->displayName : String::Empty();
}

// An ability is on offer to the profile, or already its own.
bool IsAbilityAvailable(PlayerProfile* profile, int32_t id, UpgradeDefinition* definition)
{
    return profile->HasIndex(id) || profile->IsUpgradeOffered(id, true, definition);
}
} // namespace

void UpgradesScreen::Ctor()
{
    MenuScreenBase::Ctor();
    // Opened without a context the screen shows its abilities.
    screenTitle = AbilitiesTitle();
    // Ability rows ignore presses until Configure receives a context for the abilities mode, which
    // sets this to 0.
    abilityClickState = kIgnoreClicks;
    // -1 stands for no power picked; RefreshDetails and OnUpgradePressed both test for it before
    // they touch the table.
    selectedPowerIndex = -1;
    returnFlag = true;
    powerRows = Rows::New();
}

// Turns progress into a number of lit pips. Negative progress gives -1, which hides the pips,
// while 0 shows them all unlit. Rounding to the nearest matters because the float division can
// land just under a whole number: 2.9999 has to give 3, where a plain cast would give 2.
int32_t UpgradesScreen::PipCount(float progress)
{
    if (progress < 0.0f)
        return -1;
    return static_cast<int32_t>(std::nearbyint(progress / kPipStep));
}

void UpgradesScreen::Build()
{
    MenuScreenBase::Build();
    SetupButton(headerButton1.Get(), BackLabel(), BackMethod(), kContentText);
    SetupButton(headerButton2.Get(), StoreLabel(), BankMethod(), kContentText);
    abilityScroller = Live(abilitiesPanel.Get()) ? abilitiesPanel->GetComponent<UIScroller>() : nullptr;
    // Without a row prefab or a parent the screen still works, only with an empty powerRows.
    if (!Live(powerRowPrefab.Get()) || !powerRowParent)
        return;
    // One row for each power in the table, even one whose character is not available:
    // RefreshPowerRows decides later which rows show.
    for (int32_t i = 0; i < PowerTable::Count(); ++i)
    {
        GameObject* row = UITools::AddChild(powerRowParent->get_gameObject(), powerRowPrefab.Get());
        UpgradeRowTag* tag = zelkor::NotNull(row->GetComponentInChildren<UpgradeRowTag>());
        tag->itemIndex = i;
        powerRows->Add(tag);
        // The receiver is this screen's own object, known only once the instance exists, so it is
        // set for each row here.
        zelkor::NotNull(row->GetComponentInChildren<ButtonMessage>())->receiver = get_gameObject();
    }
}

// Configures before the base opens, so the title, panels and rows are already right by then.
// Without a context the previous mode and returnFlag stay, and the scroll position is left alone.
// A context without the reset or return key counts as true for both.
void UpgradesScreen::Open(Dravik::JsonObject* context)
{
    Configure(context);
    MenuScreenBase::Open(context);
    if (!context)
        return;
    const bool resetScroll = Dravik::JsonDict::GetBool(context, ResetKey(), true);
    returnFlag = Dravik::JsonDict::GetBool(context, ReturnKey(), true);
    if (resetScroll)
        StartCoroutine(ResetScrollNextFrame(this));
}

// Waits one step before it lays out, as Configure has only just switched the panels and painted
// the rows. The table comes before the scroller, because the start position depends on where the
// rows end up.
System::Collections::IEnumerator* UpgradesScreen::ResetScrollNextFrame(UpgradesScreen* screen)
{
    co_yield nullptr;
    if (screen->abilityList)
        screen->abilityList->set_layoutNow(true);
    if (screen->abilityScroller)
        screen->abilityScroller->ResetPosition();
}

// A null context keeps the current mode but still repaints everything, so this also serves as a
// full refresh. The mode has to be set before the Refresh calls, since they branch on
// isPowersMode.
void UpgradesScreen::Configure(Dravik::JsonObject* context)
{
    if (context)
    {
        PlayerProfile* profile = GameDataManager::GetLocalProfile();
        // A context without the mode key reads as 0.
        isPowersMode = Dravik::JsonDict::GetInt(context, ModeKey(), 0) == kPowersMode;
        if (isPowersMode)
        {
            screenTitle = PowersTitle();
            if (hintLabel)
                hintLabel->set_text(PowersHint());
            // The details start on the power stored for the selected character; without a profile
            // there is none to show.
            selectedPowerIndex = profile ? PowerTable::GetPowerIndex(profile, profile->selectedItemId) : -1;
        }
        else
        {
            screenTitle = AbilitiesTitle();
            abilityClickState = 0;
        }
    }
    RefreshTitle();
    // Does nothing in abilities mode. With no power picked, the null text leaves the name label as
    // it was.
    RefreshDetails(nullptr);
    // The two panels get opposite values, so just one of them shows.
    SetShown(powersPanel.Get(), isPowersMode);
    SetShown(abilitiesPanel.Get(), !isPowersMode);
    SetShown(powersOnlyA.Get(), isPowersMode);
    SetShown(powersOnlyB.Get(), isPowersMode);
    if (isPowersMode)
    {
        RefreshPowerRows();
        CharacterStoreNeeds::powersScreenVisited = true;
    }
    else
    {
        RefreshAbilityRows();
        CharacterStoreNeeds::abilitiesScreenVisited = true;
    }
    if (GameRegistry::sessionController)
        GameRegistry::sessionController->MarkDirty();
}

void UpgradesScreen::Close()
{
    // Cleared before the base's Close, which therefore runs with overlay already false.
    overlay = false;
    MenuScreenBase::Close();
}

// Closes one screen in powers mode and two in abilities mode, where the screen beneath this one
// goes as well.
void UpgradesScreen::OnBack()
{
    GameUIManager* ui = Ui();
    if (!ui)
        return;
    ui->CloseTopScreen(nullptr);
    if (!isPowersMode)
        ui->CloseTopScreen(nullptr);
}

// Hands returnFlag on, so the store gets the same return setting this screen was opened with. The
// open flag goes in only when the store is opened anew, not when this screen closes back to it.
Dravik::JsonObject* UpgradesScreen::StoreContext(bool withOpenFlag)
{
    Dravik::JsonObject* context = Dravik::JsonObject::New();
    context->Add(SectionKey(), zelkor::Box(kStoreSection));
    context->Add(ReturnKey(), zelkor::Box(returnFlag));
    if (withOpenFlag)
        context->Add(OpenFlagKey(), zelkor::Box(true));
    return context;
}

void UpgradesScreen::OnBackToStore()
{
    if (GameUIManager* ui = Ui())
        ui->CloseTopScreen(StoreContext(false));
}

void UpgradesScreen::OnOpenStore()
{
    if (GameUIManager* ui = Ui())
        ui->OpenScreen(StoreScreenName(), StoreContext(true));
}

// Powers mode opens the store as a new screen; abilities mode closes this one and passes the
// context to the close.
void UpgradesScreen::OnLeave()
{
    if (isPowersMode)
        OnOpenStore();
    else
        OnBackToStore();
}

void UpgradesScreen::OnStoreChosen()
{
    OpenSecondTab();
}

void UpgradesScreen::OnAbilityStoreChosen()
{
    OpenSecondTab();
}

// Fills the details panel for the picked power. The text argument is used only when no power is
// picked, as the name label's text; otherwise the name comes from the table.
void UpgradesScreen::RefreshDetails(String* text)
{
    if (!isPowersMode)
        return;
    if (selectedPowerIndex == -1)
    {
        if (detailNameLabel && text)
            detailNameLabel->set_text(text);
        if (detailDescriptionLabel)
            detailDescriptionLabel->set_text(String::Empty());
        SetShown(detailEffectLabel.Get(), false);
        if (detailIcon)
        {
            detailIcon->set_spriteName(NoPowerSprite());
            detailIcon->AlignToPixels();
        }
        SetShown(upgradeBar.Get(), false);
        return;
    }
    PowerDefinition* power = PowerTable::Get(selectedPowerIndex);
    // An index the table doesn't know leaves the panel as it stands.
    if (!power)
        return;
    if (detailNameLabel)
        detailNameLabel->set_text(power->name);
    if (detailDescriptionLabel)
        detailDescriptionLabel->set_text(power->description);
    if (detailEffectLabel)
    {
        SetShown(detailEffectLabel.Get(), true);
        detailEffectLabel->set_text(power->effectText);
    }
    const float progress = PowerTable::GetUpgradeProgress(selectedPowerIndex, power);
    if (detailCostLabel && upgradeButton)
    {
        SetShown(detailEffectLabel.Get(), true);
        UIPressButton* button = upgradeButton.Get();
        UIAtlasSprite* icon = nullptr;
        // The currency icon has no field of its own, so it is recognised by its sprite name; icon
        // stays null when none matches.
        for (UIAtlasSprite* sprite : *upgradeButton->get_gameObject()->GetComponentsInChildren<UIAtlasSprite>(false))
            if (String::Equals(sprite->get_spriteName(), CurrencySprite1()))
            {
                icon = sprite;
                break;
            }
        if (progress >= 1.0f)
        {
            // The sprite for the inactive state is named before the button goes inactive, so the
            // change of state finds the new name.
            button->inactiveSpriteName = MaxedSprite();
            button->set_interactive(false);
            detailCostLabel->set_text(MaxedText());
            if (icon)
                icon->set_enabled(false);
        }
        else
        {
            // Undoes the maxed state, since the same button is used for whichever power is picked
            // next.
            button->set_interactive(true);
            detailCostLabel->set_text(System::Int32::ToString(PowerTable::GetUpgradeCost(selectedPowerIndex, power)));
            if (icon)
                icon->set_enabled(true);
        }
    }
    if (upgradeBar)
    {
        SetShown(upgradeBar.Get(), true);
        // The first call puts the bar kBarLead short of the target, so the second is a change of
        // value even when the bar already stood at progress.
        upgradeBar->set_value(progress - kBarLead);
        upgradeBar->set_value(progress);
    }
    if (detailIcon)
    {
        detailIcon->set_spriteName(power->iconName);
        detailIcon->AlignToPixels();
    }
    SetShown(upgradeButton.Get(), true);
}

// Kind 1 picks the premium texts and any other kind the texts for 0. With the optional feature
// enabled the popup is a plain message; otherwise it offers the store as a choice. The abilities
// flag only picks which callback is bound, and both callbacks open the second tab.
void UpgradesScreen::ShowShortage(int32_t kind, bool abilities)
{
    GameUIManager* ui = Ui();
    if (!ui)
        return;
    const bool premium = kind == 1;
    if (GameDataManager::IsOptionalFeatureEnabled())
    {
        ui->ShowMessagePopup(premium ? NotEnough1Title() : NotEnough0Title(),
                             premium ? NotEnough1Message() : NotEnough0Message(), OkLabel(),
                             Callback::Bind<&UpgradesScreen::OnNothing>(this), true);
        return;
    }
    Callback* store = abilities ? Callback::Bind<&UpgradesScreen::OnAbilityStoreChosen>(this)
                                : Callback::Bind<&UpgradesScreen::OnStoreChosen>(this);
    ui->ShowChoicePopup(premium ? GetMore1Title() : GetMore0Title(), premium ? GetMore1Message() : GetMore0Message(),
                        StoreLabel(), store, DismissLabel(), Callback::Bind<&UpgradesScreen::OnNothing>(this), true);
}

// Checks the currency, applies the step and only then spends, so a step that fails costs nothing.
// Both the missing power and the missing profile are ruled out first, as everything below reads
// them.
void UpgradesScreen::OnUpgradePressed()
{
    PowerDefinition* power = selectedPowerIndex == -1 ? nullptr : PowerTable::Get(selectedPowerIndex);
    PlayerProfile* profile = GameDataManager::GetLocalProfile();
    if (!power || !profile)
        return;
    int32_t cost = PowerTable::GetUpgradeCost(selectedPowerIndex, power);
    // A negative cost is charged as 1, so SpendCurrency never gets a negative amount; a cost of 0
    // stays 0.
    if (cost < 0)
        cost = 1;
    if (profile->GetCurrencyKind1() < cost)
    {
        ShowShortage(1, false);
        PlayUiSound(kFailSound);
        return;
    }
    if (PowerTable::ApplyUpgradeStep(selectedPowerIndex, power))
    {
        // The name goes into the spending record with the NameNoise text taken out; a power
        // without a name gives an empty one.
        String* name = power->name ? power->name->Replace(NameNoise(), String::Empty()) : String::Empty();
        profile->SpendCurrency(1, cost, String::Format(UpgradeSourceFormat(), name));
        PlayUiSound(kSuccessSound);
    }
    else
        PlayUiSound(kFailSound);
    // The cost, bar and maxed state depend on the step just taken, so they are read again.
    RefreshDetails(nullptr);
    GameAnalytics::LogEventWithProfileState(UpgradeEvent(), power->name);
}

void UpgradesScreen::RefreshPowerRows()
{
    PlayerProfile* profile = GameDataManager::GetLocalProfile();
    for (auto& ref : *powerRows)
    {
        UpgradeRowTag* tag = ref.Get();
        // A row object may be gone while the list still holds its tag, so this is tested before
        // the tag is read.
        if (!Live(tag))
            continue;
        PowerDefinition* power = PowerTable::Get(tag->itemIndex);
        // A negative requiredCharacterId means the power needs no character; 0 is a real id. A
        // power of a character that can't be had is hidden altogether rather than shown as locked.
        const bool hidden = power && power->requiredCharacterId >= 0 && !CharacterAvailable(power->requiredCharacterId);
        tag->get_gameObject()->SetActive(!hidden);
        PaintPowerRow(tag, profile);
    }
}

// The ability rows are found under abilityList, inactive ones included, not made by Build. Each
// starts from the id in its tag and may be moved along its upgrade chain before it is painted.
void UpgradesScreen::RefreshAbilityRows()
{
    PlayerProfile* profile = GameDataManager::GetLocalProfile();
    if (!abilityList || !profile)
        return;
    for (UpgradeRowTag* tag : *abilityList->get_gameObject()->GetComponentsInChildren<UpgradeRowTag>(true))
    {
        const int32_t required = UpgradeTable::GetRequiredItem(tag->itemIndex);
        if (required >= 0 && !CharacterAvailable(required))
        {
            tag->get_gameObject()->SetActive(false);
            continue;
        }
        if (profile->HasIndex(tag->itemIndex))
            if (UpgradeTable::IdList* chain = UpgradeTable::GetGroupForId(tag->itemIndex))
            {
                // Walks to the first ability in the chain not yet owned. With the chain 4, 5, 6
                // and both 4 and 5 owned, the row for 4 goes from place 0 to place 2 and becomes
                // 6. The walk stops at the last entry, so a fully owned chain shows its last
                // ability as owned. The new id is written to the tag, which is what a press will
                // then buy.
                int32_t at = chain->IndexOf(tag->itemIndex);
                while (at >= 0 && at + 1 < chain->get_Count() && profile->HasIndex((*chain)[at]))
                    ++at;
                if (at >= 0)
                    tag->itemIndex = (*chain)[at];
            }
        PaintAbilityRow(tag, profile);
    }
}

// Paints one ability from the table and the profile. An id without a definition is logged and its
// row keeps its old look. An ability neither offered nor owned gets the locked name and picture,
// with no text or price.
void UpgradesScreen::PaintAbilityRow(UpgradeRowTag* tag, PlayerProfile* profile)
{
    UpgradeDefinition* definition = UpgradeTable::FindById(tag->itemIndex);
    if (!definition)
    {
        Dravik::DravikLog::LogError(LogTag(), ZSTR("No ability for row index {0}"), tag->itemIndex);
        return;
    }
    UpgradeRowPaint paint{};
    paint.kind = static_cast<int32_t>(definition->currency);
    paint.affordable = true;
    if (IsAbilityAvailable(profile, tag->itemIndex, definition))
    {
        paint.owned = profile->HasIndex(tag->itemIndex);
        UpgradeTable::IdList* chain = UpgradeTable::GetGroupForId(tag->itemIndex);
        // Progress drives the pips. An ability in a chain of five at place 2 gives 2/5 = 0.4, and
        // the first place gives 0, so the pips show unlit. An owned one in a chain is full at 1,
        // and one outside a chain gets -1, which hides the pips.
        if (paint.owned)
            paint.progress = chain ? 1.0f : -1.0f;
        else if (chain && chain->get_Count() > 0)
        {
            const int32_t at = chain->IndexOf(tag->itemIndex);
            paint.progress = at < 0 ? 1.0f : static_cast<float>(at) / static_cast<float>(chain->get_Count());
        }
        else
            paint.progress = -1.0f;
        // A negative requiredItem means there is no requirement.
        paint.requirementMet = definition->requiredItem < 0 || profile->OwnsItem(definition->requiredItem);
        paint.name = definition->name;
        paint.icon = definition->icon;
        paint.text = definition->description;
        paint.value = System::Int32::ToString(definition->price);
        paint.shown = true;
        paint.clearClickSound = true;
    }
    else
    {
        paint.name = LockedName();
        paint.icon = LockedSprite();
        paint.text = String::Empty();
        paint.value = String::Empty();
        paint.requirementMet = true;
    }
    PaintRow(tag->get_gameObject(), paint);
}

// Paints one power. An unlocked power skips the switch and keeps its plain description; a locked
// one gets its condition added to the text. Of the two flags the switch can clear, shown takes
// away the whole value part, while affordable keeps the value label but makes it read as
// unavailable. Clearing either greys the icon.
void UpgradesScreen::PaintPowerRow(UpgradeRowTag* tag, PlayerProfile* profile)
{
    PowerDefinition* power = PowerTable::Get(tag->itemIndex);
    if (!power)
        return;
    const int32_t index = tag->itemIndex;
    const bool unlocked = profile && profile->IsPowerUnlocked(index);
    UpgradeRowPaint paint{};
    paint.name = power->name;
    paint.icon = power->iconName;
    paint.text = power->description ? power->description : String::Empty();
    paint.value = System::Int32::ToString(power->cost);
    paint.kind = power->currencyKind;
    paint.owned = unlocked;
    paint.complete = profile && profile->IsSelectedCharacterPower(index);
    paint.requirementMet = profile && profile->IsPowerUsableBySelected(index);
    paint.progress = -1.0f;
    paint.shown = true;
    paint.affordable = true;
    if (!unlocked)
        switch (power->unlockType)
        {
        case 0:
            paint.text = String::Concat(paint.text, LockedSuffix());
            paint.affordable = false;
            break;
        case 1:
        {
            const int32_t character = power->unlockParameter;
            CatalogueObject* object = character >= 0 ? GameDataManager::FindCatalogObject(character) : nullptr;
            // The character counts as had only when it is owned and has at least one variant.
            // Without a catalogue object, as for a negative parameter, the row gets no condition
            // text.
            const bool ownedWithAssets = object && profile && profile->OwnsItem(character) && object->variants &&
                                         object->variants->get_Count() > 0;
            if (object && !ownedWithAssets)
            {
                paint.text = String::Concat(paint.text, CharacterPrefix(), object->displayName, CharacterSuffix());
                paint.shown = false;
            }
            break;
        }
        case 2:
            paint.text = String::Concat(paint.text, TierText(), System::Int32::ToString(power->unlockParameter));
            paint.shown = false;
            break;
        case 3:
            // Kinds 0 and 1 add the price and the currency's name to the text. Kind 3 can't be
            // bought here, so affordable is cleared; kind 4 stays affordable, and PaintRow writes
            // the free text in place of the cost.
            if (power->currencyKind == 0 || power->currencyKind == 1)
                paint.text = String::Format(PriceFormat(), paint.text, power->cost,
                                            power->currencyKind == 0 ? Currency0Name() : Currency1Name());
            else if (power->currencyKind == 3)
            {
                paint.text = String::Format(FormatA(), paint.text);
                paint.affordable = false;
            }
            else if (power->currencyKind == 4)
                paint.text = String::Format(FormatB(), paint.text);
            break;
        default:
            break;
        }
    PaintRow(tag->get_gameObject(), paint);
}

// Puts a filled-in paint on a row of either mode. Each part is looked up by name and skipped when
// the row has none, so both row layouts can use it. Parts are switched on as well as off, because
// the same row is painted again whenever its state changes.
void UpgradesScreen::PaintRow(GameObject* row, const UpgradeRowPaint& paint)
{
    const OrvexEngine::Color white(1.0f, 1.0f, 1.0f, 1.0f);
    if (UILabel* name = ChildComponent<UILabel>(row, RowName()))
    {
        name->set_text(paint.name);
        name->set_color(white);
    }
    // Takes the clip off the row's own PlaySound; PaintRow does not put it back.
    if (paint.clearClickSound)
        if (PlaySound* sound = row->GetComponent<PlaySound>())
            sound->clip = nullptr;
    if (UIAtlasSprite* icon = ChildComponent<UIAtlasSprite>(row, RowIcon()))
    {
        icon->set_spriteName(paint.icon);
        // Full colour needs all three flags; one missing is enough for the half grey.
        const bool bright = paint.shown && paint.requirementMet && paint.affordable;
        icon->set_color(bright ? white : OrvexEngine::Color(0.5f, 0.5f, 0.5f, 1.0f));
        icon->AlignToPixels();
    }
    if (UILabel* text = ChildComponent<UILabel>(row, RowText()))
        text->set_text(paint.text);
    UIAtlasSprite* currency = ChildComponent<UIAtlasSprite>(row, RowCurrency());
    if (currency)
    {
        // A first setting, which the value group below can overrule. Kinds other than 0 and 1
        // leave the sprite's name as it is.
        SetShown(currency, paint.shown && paint.affordable);
        if (paint.kind == 1)
            currency->set_spriteName(CurrencySprite1());
        else if (paint.kind == 0)
            currency->set_spriteName(CurrencySprite0());
    }
    if (GameObject* group = ChildObject(row, RowValueGroup()))
    {
        GameObject* companionA = ChildObject(group, RowCompanionA());
        GameObject* companionB = ChildObject(group, RowCompanionB());
        SetShown(companionA, paint.shown);
        SetShown(companionB, paint.shown);
        UILabel* value = ChildComponent<UILabel>(group, RowValue());
        if (value && paint.shown)
        {
            // An owned item has no price to show, so the currency goes first. In powers mode the
            // value label then says whether the power is in use or can be used; a power the
            // selected character can't use gets neither text nor companions.
            if (paint.owned)
            {
                SetShown(currency, false);
                SetShown(companionB, false);
                if (!isPowersMode)
                    SetShown(companionA, false);
                else if (paint.complete)
                {
                    value->set_text(InUseText());
                    SetShown(companionA, false);
                    SetShown(companionB, false);
                }
                else if (paint.requirementMet)
                {
                    value->set_text(UseText());
                    SetShown(companionA, true);
                    SetShown(companionB, true);
                }
                else
                {
                    SetShown(companionA, false);
                    SetShown(companionB, false);
                }
            }
            else
            {
                SetShown(companionA, true);
                // With the requirement met and the item affordable, a price of 500 reads "500" and
                // kind 4 reads as free. If either flag is missing, the unavailable text replaces
                // the price.
                value->set_text(paint.requirementMet && paint.affordable ? (paint.kind == 4 ? FreeText() : paint.value)
                                                                         : UnavailableText());
                // Free items have no currency icon either, so kind 4 is excluded again here.
                SetShown(currency, paint.affordable && paint.kind != 4);
                SetShown(companionB, paint.affordable);
            }
        }
    }
    if (GameObject* pips = ChildObject(row, RowPips()))
    {
        // Powers have no pips: -1 hides them whatever the paint's progress says.
        const int32_t count = isPowersMode ? -1 : PipCount(paint.progress);
        SetShown(pips, count >= 0);
        GameObject* holder = ChildObject(pips, RowPipHolder());
        if (count >= 0 && holder)
        {
            // Lights the first count pips: with a count of 3, pips 0, 1 and 2 are enabled and the
            // rest disabled. The pips object is shown before this, since the search leaves
            // inactive objects out. Only the sprite is disabled, not its object, so the next paint
            // still finds each pip.
            int32_t i = 0;
            for (UIAtlasSprite* pip : *holder->GetComponentsInChildren<UIAtlasSprite>(false))
                pip->set_enabled(i++ < count);
        }
    }
}

// Unlocks before painting, so the row already shows the power as owned. The power is not selected
// by this; that takes another press.
void UpgradesScreen::UnlockPowerRow(UpgradeRowTag* tag, PlayerProfile* profile, PowerDefinition* power)
{
    profile->UnlockPower(tag->itemIndex);
    PaintPowerRow(tag, profile);
    GameAnalytics::LogEventWithProfileState(PowerUnlockedEvent(), power->name);
}

// A press selects an unlocked power and tries to unlock a locked one. In the unlocked part, a
// power the selected character can't use or already has ends in a message. In the locked part, a
// case that refuses returns with a popup, and a case that breaks goes on to UnlockPowerRow.
void UpgradesScreen::OnPowerRowPressed(GameObject* row)
{
    UpgradeRowTag* tag = Live(row) ? row->GetComponentInChildren<UpgradeRowTag>() : nullptr;
    PlayerProfile* profile = GameDataManager::GetLocalProfile();
    PowerDefinition* power = tag ? PowerTable::Get(tag->itemIndex) : nullptr;
    if (!tag || !profile || !power)
        return;
    const int32_t index = tag->itemIndex;
    Callback* nothing = Callback::Bind<&UpgradesScreen::OnNothing>(this);
    if (profile->IsPowerUnlocked(index))
    {
        if (!profile->IsPowerUsableBySelected(index))
        {
            String* name = CharacterName(power->requiredCharacterId);
            Message(String::Concat(name, NotUsableSuffix()), String::Concat(NotUsablePrefix(), name, NotUsableTail()),
                    nothing);
            return;
        }
        if (profile->IsSelectedCharacterPower(index))
        {
            Message(power->name, AlreadySelectedMessage(), nothing);
            return;
        }
        // The choice is stored for the selected character, so another character keeps its own.
        // selectedPowerIndex has to follow before RefreshDetails, which reads it.
        PowerTable::SetPowerIndex(profile, profile->selectedItemId, index);
        selectedPowerIndex = index;
        RefreshDetails(nullptr);
        if (GameRegistry::sessionController)
            GameRegistry::sessionController->MarkDirty();
        // All rows are painted again, not just this one, since the power used until now has to
        // lose its in-use text.
        RefreshPowerRows();
        GameAnalytics::LogEventWithProfileState(PowerSelectedEvent(), power->name);
        return;
    }
    switch (power->unlockType)
    {
    case 0:
        Message(LockedTitle(), LockedMessage(), nothing);
        return;
    case 1:
    {
        CatalogueObject* object = GameDataManager::FindCatalogObject(power->unlockParameter);
        if (object && !profile->OwnsItem(power->unlockParameter))
        {
            Message(LockedTitle(), String::Format(CharacterUnlockFormat(), object->displayName), nothing);
            return;
        }
        break;
    }
    case 2:
        // The parameter is the lowest tier that will do: with a parameter of 3, tier 2 is refused
        // and tier 3 goes on to unlock.
        if (profile->GetTierFromCount() < power->unlockParameter)
        {
            Message(LockedTitle(), String::Format(TierUnlockFormat(), power->unlockParameter), nothing);
            return;
        }
        break;
    case 3:
        // A yes from the profile is enough for any currency kind. After a no, kinds 0 and 1 lead
        // to the shortage popup, kind 4 still unlocks because it is free, and the rest are
        // reported as unavailable.
        if (profile->CanUnlockPower(index))
            break;
        if (power->currencyKind == 0 || power->currencyKind == 1)
        {
            ShowShortage(power->currencyKind, false);
            return;
        }
        if (power->currencyKind != 4)
        {
            Message(UnavailableTitle(), UnavailableMessage(), nothing);
            return;
        }
        break;
    default:
        break;
    }
    UnlockPowerRow(tag, profile, power);
}

// The checks go from the broadest to the narrowest: on offer at all, required character owned, not
// yet bought, affordable. Each refusal has its own popup, except that pressing an owned ability
// does nothing.
void UpgradesScreen::OnAbilityRowPressed(GameObject* row)
{
    UpgradeRowTag* tag = Live(row) ? row->GetComponentInChildren<UpgradeRowTag>() : nullptr;
    PlayerProfile* profile = GameDataManager::GetLocalProfile();
    if (abilityClickState == kIgnoreClicks || !tag || !profile)
        return;
    const int32_t id = tag->itemIndex;
    UpgradeDefinition* definition = UpgradeTable::FindById(id);
    if (!definition)
        return;
    Callback* nothing = Callback::Bind<&UpgradesScreen::OnNothing>(this);
    if (!IsAbilityAvailable(profile, id, definition))
    {
        Message(AbilityLockedTitle(), AbilityLockedMessage(), nothing);
        return;
    }
    if (definition->requiredItem >= 0 && !profile->OwnsItem(definition->requiredItem))
    {
        Message(NeedsCharacterTitle(), String::Concat(NeedsCharacterPrefix(), CharacterName(definition->requiredItem)),
                nothing);
        return;
    }
    if (profile->HasIndex(id))
        return;
    if (profile->CanAffordUpgrade(id, definition))
    {
        profile->BuyUpgrade(id, definition);
        // Moves the row one place along its chain: after buying 4 in the chain 4, 5, 6 the row
        // offers 5. After the last one the tag stays, and the row is painted as owned. The tag has
        // to change before PaintAbilityRow, which reads the id from it.
        if (UpgradeTable::IdList* chain = UpgradeTable::GetGroupForId(id))
        {
            const int32_t at = chain->IndexOf(id);
            if (at >= 0 && at + 1 < chain->get_Count())
                tag->itemIndex = (*chain)[at + 1];
        }
        PaintAbilityRow(tag, profile);
        PlayUiSound(kSuccessSound);
        return;
    }
    // Any currency other than 0 is reported as kind 1.
    ShowShortage(static_cast<int32_t>(definition->currency) == 0 ? 0 : 1, true);
}

} // namespace Quenmoor
