/*
 * Declares the upgrades screen, the component that tags its rows and the struct that carries a
 * row's look. A pressed row reaches the screen as a game object, and the UpgradeRowTag on it tells
 * which entry it stands for. Power rows and ability rows have a press handler, a refresh and a
 * painter of their own, while PaintRow takes the same UpgradeRowPaint for either kind. The mode,
 * the selected power and the panel references are fields of the screen, so its handlers and
 * refreshes work on the same state.
 */
#pragma once
// UpgradesScreen: the menu screen of the character powers and the
// abilities, in one of two modes chosen by its opening context. In powers
// mode a row per power of the power table assigns it to the selected
// character, explains how to unlock it or unlocks it, and the details panel
// upgrades the selected power along its track; in abilities mode the rows
// of the prefab buy abilities, each row moving on along its chain.
#include "Game/Screens/Menus/MenuScreenBase.h"

#include "Platform/ScriptRuntime/System/Collections/List.h"

namespace System::Collections
{
class IEnumerator;
}

namespace Quenmoor
{

// Declared by name only, which is enough for pointers and EngineRef fields. A source file that
// calls into one of these classes has to include its full header.
class PlayerProfile;
class PowerDefinition;
class UIAtlasSprite;
class UIFillBar;
class UIScroller;
class UITableLayout;
class UpgradeDefinition;

// The index a row stands for: a power index or an ability (upgrade) id.
class UpgradeRowTag final : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(UpgradeRowTag, OrvexEngine::ZelkorBehaviour)

    void Ctor() { itemIndex = -1; }

    // The tag does not record which of the two meanings applies; that follows from the list the
    // row belongs to. Ctor sets -1, which is no valid index, so a row that has not been numbered
    // yet cannot pass for entry 0.
    int32_t itemIndex;
};

// What a row shows; PaintRow's arguments.
struct UpgradeRowPaint
{
    // No field has a default value. Code that fills this struct has to set each of them or
    // value-initialise it with {}, or PaintRow would read indeterminate pointers and flags.
    System::String* name;
    System::String* icon;
    System::String* text;
    System::String* value;
    int32_t kind;
    bool owned;
    bool complete;
    bool shown;
    float progress;
    bool clearClickSound;
    bool requirementMet;
    bool affordable;
};

class UpgradesScreen : public MenuScreenBase
{
    // The second name repeats the base class given above, so both have to change together.
    ZELKOR_CLASS(UpgradesScreen, MenuScreenBase)

    using Rows = System::Collections::Generic::List<zelkor::EngineRef<UpgradeRowTag>>;

    static constexpr int32_t kIgnoreClicks = 3;
    static constexpr int32_t kPowersMode = 1;
    static constexpr int32_t kStoreSection = 2;
    static constexpr int32_t kFailSound = 5;
    static constexpr int32_t kSuccessSound = 6;
    // The progress that one pip stands for. PipCount divides by it: a full 1.0 gives 5 pips, while
    // 0.5 gives 2.5, which goes to the even 2 and not to 3.
    static constexpr float kPipStep = 0.2f;
    static constexpr float kBarLead = 0.1f;

    // Fixed texts and names; the content's contract.
    static System::String* PowersTitle() { return ZSTR("Powers"); }
    static System::String* AbilitiesTitle() { return ZSTR("Abilities"); }
    static System::String* PowersHint() { return ZSTR("Pick a power for your character"); }
    // The context keys are matched by their spelling. If one is changed here, the code that writes
    // or reads the same context has to change too, and the compiler will not point out a mismatch.
    static System::String* ModeKey() { return ZSTR("mode"); }
    static System::String* ResetKey() { return ZSTR("resetScroll"); }
    static System::String* ReturnKey() { return ZSTR("return"); }
    static System::String* SectionKey() { return ZSTR("section"); }
    static System::String* OpenFlagKey() { return ZSTR("fromUpgrades"); }
    static System::String* StoreScreenName() { return ZSTR("CharacterStore"); }
    static System::String* BackLabel() { return ZSTR("Back"); }
    // A method name held as text: renaming OnBack below means changing this string as well, since
    // the compiler does not connect the two.
    static System::String* BackMethod() { return ZSTR("OnBack"); }
    // The header's second button goes where the shortage popups' "Bank" goes.
    static System::String* BankMethod() { return ZSTR("OpenSecondTab"); }
    static System::String* NoPowerSprite() { return ZSTR("power_none"); }
    static System::String* MaxedSprite() { return ZSTR("button_maxed"); }
    static System::String* MaxedText() { return ZSTR("MAX"); }
    // The digit in these names pairs the texts by currency: 1 goes with gems and 0 with coins, in
    // the sprites, the shortage popups and the currency names alike. Swapping the meaning in one
    // group alone would show a gem icon beside a coin text.
    static System::String* CurrencySprite1() { return ZSTR("icon_premium"); }
    static System::String* CurrencySprite0() { return ZSTR("icon_coins"); }
    static System::String* OkLabel() { return ZSTR("OK"); }
    static System::String* NotEnough1Title() { return ZSTR("Not enough gems"); }
    static System::String* NotEnough1Message() { return ZSTR("You need more gems for this."); }
    static System::String* GetMore1Title() { return ZSTR("Need more gems?"); }
    static System::String* GetMore1Message() { return ZSTR("Get more gems in the bank."); }
    static System::String* NotEnough0Title() { return ZSTR("Not enough coins"); }
    static System::String* NotEnough0Message() { return ZSTR("You need more coins for this."); }
    static System::String* GetMore0Title() { return ZSTR("Need more coins?"); }
    static System::String* GetMore0Message() { return ZSTR("Get more coins in the bank."); }
    static System::String* StoreLabel() { return ZSTR("Bank"); }
    static System::String* DismissLabel() { return ZSTR("Later"); }
    static System::String* UpgradeSourceFormat() { return ZSTR("upgrade {0}"); }
    static System::String* NameNoise() { return ZSTR("\n"); }
    static System::String* UpgradeEvent() { return ZSTR("PowerUpgraded"); }
    static System::String* PowerSelectedEvent() { return ZSTR("PowerSelected"); }
    static System::String* PowerUnlockedEvent() { return ZSTR("PowerUnlocked"); }
    static System::String* AlreadySelectedMessage() { return ZSTR("Your character already uses this power."); }
    static System::String* NotUsableSuffix() { return ZSTR(" only"); }
    // The spaces at the edges belong to the text. With a name between this prefix and the tail the
    // player reads one sentence, "Only X can use this power."; trimming either piece would glue
    // the name to its neighbour.
    static System::String* NotUsablePrefix() { return ZSTR("Only "); }
    static System::String* NotUsableTail() { return ZSTR(" can use this power."); }
    static System::String* LockedTitle() { return ZSTR("Locked"); }
    static System::String* LockedMessage() { return ZSTR("This power cannot be unlocked yet."); }
    static System::String* CharacterUnlockFormat() { return ZSTR("Buy {0} to unlock this power."); }
    static System::String* TierUnlockFormat() { return ZSTR("Reach tier {0} to unlock this power."); }
    static System::String* UnavailableTitle() { return ZSTR("Unavailable"); }
    static System::String* UnavailableMessage() { return ZSTR("This cannot be bought here."); }
    static System::String* AbilityLockedTitle() { return ZSTR("Not yet"); }
    static System::String* AbilityLockedMessage() { return ZSTR("This ability is not available yet."); }
    static System::String* NeedsCharacterTitle() { return ZSTR("Character needed"); }
    static System::String* NeedsCharacterPrefix() { return ZSTR("This ability needs "); }
    static System::String* LockedSuffix() { return ZSTR(" (locked)"); }
    // Starts with a space because it is worded to follow other text, and ends with one so that the
    // name after it stands apart. CharacterSuffix then closes the sentence.
    static System::String* CharacterPrefix() { return ZSTR(" Comes with "); }
    static System::String* CharacterSuffix() { return ZSTR("."); }
    static System::String* TierText() { return ZSTR(" Tier "); }
    // Takes three values, and the order in which they are passed is the order on screen.
    static System::String* PriceFormat() { return ZSTR("{0} {1} {2}"); }
    static System::String* Currency0Name() { return ZSTR("coins"); }
    static System::String* Currency1Name() { return ZSTR("gems"); }
    static System::String* FormatA() { return ZSTR("{0} (offer)"); }
    static System::String* FormatB() { return ZSTR("{0} (free)"); }
    static System::String* LockedName() { return ZSTR("???"); }
    static System::String* LockedSprite() { return ZSTR("ability_locked"); }
    static System::String* InUseText() { return ZSTR("In use"); }
    static System::String* UseText() { return ZSTR("Use"); }
    static System::String* FreeText() { return ZSTR("Free"); }
    static System::String* UnavailableText() { return ZSTR("-"); }
    static System::String* LogTag() { return ZSTR("Upgrades"); }
    // Row children by name.
    static System::String* RowName() { return ZSTR("Name"); }
    // These have to match the child names in the row prefabs. A child renamed there is no longer
    // found under the name given here.
    static System::String* RowIcon() { return ZSTR("Icon"); }
    static System::String* RowText() { return ZSTR("Text"); }
    static System::String* RowCurrency() { return ZSTR("CurrencyIcon"); }
    static System::String* RowValueGroup() { return ZSTR("ValueGroup"); }
    static System::String* RowValue() { return ZSTR("Value"); }
    static System::String* RowCompanionA() { return ZSTR("CompanionA"); }
    static System::String* RowCompanionB() { return ZSTR("CompanionB"); }
    static System::String* RowPips() { return ZSTR("Pips"); }
    static System::String* RowPipHolder() { return ZSTR("PipHolder"); }

    void Ctor();

    void Build() override;
    void Open(Dravik::JsonObject* context) override;
    void Close() override;
    void OnBack() override;
    void Configure(Dravik::JsonObject* context);

    // The two row handlers receive the row's game object and not an index, so the row needs its
    // UpgradeRowTag before it can be pressed to any effect.
    void OnPowerRowPressed(OrvexEngine::GameObject* row);
    void OnAbilityRowPressed(OrvexEngine::GameObject* row);
    void OnUpgradePressed();
    void OnBackToStore();
    void OnOpenStore();
    void OnLeave();
    // An empty handler, for a button that needs a target but should change nothing on this screen.
    void OnNothing() {}
    void OnStoreChosen();
    void OnAbilityStoreChosen();

    void RefreshDetails(System::String* text);
    void RefreshPowerRows();
    void RefreshAbilityRows();
    void PaintPowerRow(UpgradeRowTag* tag, PlayerProfile* profile);
    void PaintAbilityRow(UpgradeRowTag* tag, PlayerProfile* profile);
    // Gets no tag and no profile, just the row and the finished values. What differs between
    // powers and abilities therefore has to be settled in the struct before the call.
    void PaintRow(OrvexEngine::GameObject* row, const UpgradeRowPaint& paint);
    // Returns an enumerator, so the call by itself is not enough: a coroutine has to step through
    // it. The screen is passed in because a static method has no instance of its own.
    static System::Collections::IEnumerator* ResetScrollNextFrame(UpgradesScreen* screen);
    // round(progress / 0.2), halves to even; -1 for a hidden row of pips.
    static int32_t PipCount(float progress);

    int32_t abilityClickState;
    zelkor::EngineRef<OrvexEngine::Component> abilitiesPanel;
    zelkor::EngineRef<OrvexEngine::Component> powersPanel;
    zelkor::EngineRef<UITableLayout> abilityList;
    zelkor::EngineRef<OrvexEngine::Component> powerRowParent;
    zelkor::EngineRef<OrvexEngine::Component> powersOnlyA;
    zelkor::EngineRef<UILabel> hintLabel;
    zelkor::EngineRef<UILabel> detailNameLabel;
    zelkor::EngineRef<UILabel> detailDescriptionLabel;
    zelkor::EngineRef<UILabel> detailEffectLabel;
    zelkor::EngineRef<UILabel> detailCostLabel;
    zelkor::EngineRef<UIAtlasSprite> detailIcon;
    zelkor::EngineRef<UIPressButton> upgradeButton;
    zelkor::EngineRef<UIFillBar> upgradeBar;
    zelkor::EngineRef<OrvexEngine::Component> powersOnlyB;
    bool isPowersMode;
    // Counts powers, not abilities. An ability row's itemIndex is an upgrade id, so comparing it
    // with this field would match unrelated entries.
    int32_t selectedPowerIndex;
    bool returnFlag;
    zelkor::EngineRef<UIScroller> abilityScroller;
    zelkor::EngineRef<OrvexEngine::GameObject> powerRowPrefab;
    // The list is held by plain pointer and has to exist before rows are added; its elements are
    // EngineRef values to the tags, not to the row objects.
    Rows* powerRows;

private:
    void ShowShortage(int32_t kind, bool abilities);
    void UnlockPowerRow(UpgradeRowTag* tag, PlayerProfile* profile, PowerDefinition* power);
    Dravik::JsonObject* StoreContext(bool withOpenFlag);
};

} // namespace Quenmoor
