#pragma once
// The store-side description of a power-up the player can own, upgrade and
// use in a run: texts and icon, a base value (a duration or an amount), the
// upgrade record, and how using it starts the matching power-up on the
// runner. Seven subclasses differ in their texts, base value, the profile
// bonus that scales the value and the runner power-up kind they start; the
// JSON form carries the subclass's type name so the data manager can make
// the right one again.
#include "Game/Data/CurrencyKind.h"
#include "Game/Data/Manager/CatalogueEntry.h"
#include "Game/Data/Profile/OwnedItem.h"
#include "Game/Services/Core/Json.h"

#include "Platform/ScriptRuntime/Core/TypeOf.h"
#include "Platform/ScriptRuntime/System/String.h"

namespace Quenmoor
{

// What an item needs before it can be bought: 1 a catalogue object, 2 a
// level or count of at least the requirement value.
enum class RequirementKind : int32_t
{
    None = 0,
    CatalogueObject = 1,
    LevelOrCount = 2,
};

class PowerUpItem : public System::Object, public Dravik::IJsonSerializable
{
    ZELKOR_CLASS(PowerUpItem, System::Object)

    static constexpr double kDefaultBaseValue = 1.0;
    static constexpr int32_t kDefaultPrice = 1;
    static constexpr int32_t kSubclassPrice = 1000;
    static constexpr int32_t kMissingNumber = -1;

    static System::String* DefaultId() { return ZSTR("powerup"); }
    static System::String* DefaultDescription() { return ZSTR("Use it in a run."); }
    static System::String* LogTag() { return ZSTR("PowerUpItem"); }
    static System::String* ItemIdKey() { return ZSTR("itemId"); }
    static System::String* IconNameKey() { return ZSTR("iconName"); }
    static System::String* TitleKey() { return ZSTR("title"); }
    static System::String* DescriptionKey() { return ZSTR("description"); }
    static System::String* PriceKey() { return ZSTR("price"); }
    static System::String* BaseValueKey() { return ZSTR("baseValue"); }
    static System::String* PriceCurrencyKey() { return ZSTR("priceCurrency"); }
    static System::String* UpgradesKey() { return ZSTR("upgrades"); }
    static System::String* UpgradeKeyKey() { return ZSTR("upgradeKey"); }
    static System::String* RequirementKindKey() { return ZSTR("requirementKind"); }
    static System::String* RequirementValueKey() { return ZSTR("requirementValue"); }
    static System::String* LinkedIdKey() { return ZSTR("linkedId"); }
    static System::String* TypeKey() { return ZSTR("type"); }

    void Ctor();

    virtual void Activate();
    virtual void Deactivate();
    virtual bool UpdateActive();
    Dravik::JsonObject* ToDictionary() override;
    bool FromDictionary(Dravik::JsonObject* dictionary) override { return FromJson(dictionary); }

    bool FromJson(Dravik::JsonObject* dictionary);
    System::String* ToJson();
    // The subclass the dictionary's type name names, read from it; null for
    // a missing or unknown type name.
    static PowerUpItem* CreateFromJson(Dravik::JsonObject* dictionary);
    // The local player's upgrade for upgradeKey applied to value.
    double UpgradedValue(double value);

    double GetBaseValue() { return baseValue; }
    void SetBaseValue(double value) { baseValue = value; }
    System::String* GetItemId() { return itemId; }
    void SetItemId(System::String* value) { itemId = value; }
    System::String* GetTitle() { return title; }
    void SetTitle(System::String* value) { title = value; }
    System::String* GetDescription() { return description; }
    void SetDescription(System::String* value) { description = value; }
    System::String* GetIconName() { return iconName; }
    void SetIconName(System::String* value) { iconName = value; }
    bool GetActive() { return active; }
    void SetActive(bool value) { active = value; }
    int32_t GetPrice() { return price; }
    void SetPrice(int32_t value) { price = value; }
    CurrencyKind GetPriceCurrency() { return priceCurrency; }
    void SetPriceCurrency(CurrencyKind value) { priceCurrency = value; }
    int32_t GetLinkedId() { return linkedId; }
    void SetLinkedId(int32_t value) { linkedId = value; }
    int32_t GetRequirementValue() { return requirementValue; }
    void SetRequirementValue(int32_t value) { requirementValue = value; }
    RequirementKind GetRequirementKind() { return requirementKind; }
    void SetRequirementKind(RequirementKind value) { requirementKind = value; }
    OwnedItem* GetUpgrades() { return upgrades; }
    // A new record read from the other's serialized form.
    void SetUpgrades(OwnedItem* other);
    int32_t GetUpgradeKey() { return upgradeKey; }
    void SetUpgradeKey(int32_t value) { upgradeKey = value; }

    double baseValue;
    System::String* itemId;
    System::String* title;
    System::String* description;
    System::String* iconName;
    bool active;
    int32_t price;
    CurrencyKind priceCurrency;
    int32_t linkedId;
    int32_t requirementValue;
    RequirementKind requirementKind;
    OwnedItem* upgrades;
    int32_t upgradeKey;

protected:
    // What every subclass shares: its texts, base value and price.
    void SetUp(System::String* id, System::String* shownTitle, System::String* icon, double base);
    // Activate of a subclass: the upgraded value, through the profile bonus
    // when bonus is 0 or more, truncated when asked, to the runner's kind.
    void Start(int32_t kind, int32_t bonus, bool whole);
    // UpdateActive of a subclass that watches its kind on the runner.
    bool StillRunning(int32_t kind);
    Dravik::JsonObject* TypedDictionary(System::String* typeName);
};

class PowerUpItem8 final : public PowerUpItem
{
    ZELKOR_CLASS(PowerUpItem8, PowerUpItem)

    void Ctor();
    void Activate() override;
    bool UpdateActive() override;
    Dravik::JsonObject* ToDictionary() override;
    static System::String* TypeName() { return ZSTR("PowerUpItem8"); }
};

class PowerUpItem4 final : public PowerUpItem
{
    ZELKOR_CLASS(PowerUpItem4, PowerUpItem)

    void Ctor();
    void Activate() override;
    bool UpdateActive() override;
    Dravik::JsonObject* ToDictionary() override;
    static System::String* TypeName() { return ZSTR("PowerUpItem4"); }
};

class PowerUpItem6 final : public PowerUpItem
{
    ZELKOR_CLASS(PowerUpItem6, PowerUpItem)

    void Ctor();
    void Activate() override;
    bool UpdateActive() override;
    Dravik::JsonObject* ToDictionary() override;
    static System::String* TypeName() { return ZSTR("PowerUpItem6"); }
};

class PowerUpItem5 final : public PowerUpItem
{
    ZELKOR_CLASS(PowerUpItem5, PowerUpItem)

    void Ctor();
    void Activate() override;
    bool UpdateActive() override;
    Dravik::JsonObject* ToDictionary() override;
    static System::String* TypeName() { return ZSTR("PowerUpItem5"); }
};

class PowerUpItem3 final : public PowerUpItem
{
    ZELKOR_CLASS(PowerUpItem3, PowerUpItem)

    void Ctor();
    void Activate() override;
    bool UpdateActive() override;
    Dravik::JsonObject* ToDictionary() override;
    static System::String* TypeName() { return ZSTR("PowerUpItem3"); }
};

class PowerUpItem10 final : public PowerUpItem
{
    ZELKOR_CLASS(PowerUpItem10, PowerUpItem)

    void Ctor();
    void Activate() override;
    bool UpdateActive() override;
    Dravik::JsonObject* ToDictionary() override;
    static System::String* TypeName() { return ZSTR("PowerUpItem10"); }
};

class PowerUpItem7 final : public PowerUpItem
{
    ZELKOR_CLASS(PowerUpItem7, PowerUpItem)

    void Ctor();
    void Activate() override;
    bool UpdateActive() override;
    Dravik::JsonObject* ToDictionary() override;
    static System::String* TypeName() { return ZSTR("PowerUpItem7"); }
};

} // namespace Quenmoor

ZELKOR_ENUM(Quenmoor::RequirementKind);
