/*
 * Holds a power-up's store data, its JSON form, and the steps that start it on the runner and use
 * it up. CreateFromJson picks a subclass by the stored type name, lets its constructor set the
 * defaults, then reads the record over them. A subclass's Activate goes through Start, which takes
 * the base value through UpgradedValue and, for some kinds, a profile bonus before the game
 * controller gets it. UpdateActive then settles the end: four kinds wait for the runner to finish,
 * the other three end at once, and both ways lead to Deactivate.
 */
#include "Game/Data/Store/PowerUpItem.h"

#include "Game/Data/Json/RecordJson.h"
#include "Game/Data/Manager/GameDataManager.h"
#include "Game/Services/Core/DravikLog.h"
#include "Game/Services/Core/GenericJson.h"
#include "Game/Settings/Session/GameControllerBase.h"
#include "Game/Settings/Session/GameRegistry.h"
#include "Platform/ScriptRuntime/Core/Checked.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/System/Boxed.h"

#include <cmath>

ZELKOR_REGISTER_ENUM(Quenmoor::RequirementKind, "", "RequirementKind", "Game")
{
    using Quenmoor::RequirementKind;
    b.Value("None", RequirementKind::None);
    b.Value("CatalogueObject", RequirementKind::CatalogueObject);
    b.Value("LevelOrCount", RequirementKind::LevelOrCount);
}

ZELKOR_REGISTER_CLASS(Quenmoor::PowerUpItem, "", "PowerUpItem", "Game")
{
    using Quenmoor::PowerUpItem;
    b.Implements<Dravik::IJsonSerializable>();
    ZELKOR_FIELD(baseValue, Public);
    ZELKOR_FIELD(itemId, Public);
    ZELKOR_FIELD(title, Public);
    ZELKOR_FIELD(description, Public);
    ZELKOR_FIELD(iconName, Public);
    ZELKOR_FIELD(active, Public);
    ZELKOR_FIELD(price, Public);
    ZELKOR_FIELD(priceCurrency, Public);
    ZELKOR_FIELD(linkedId, Public);
    ZELKOR_FIELD(requirementValue, Public);
    ZELKOR_FIELD(requirementKind, Public);
    ZELKOR_FIELD(upgrades, Public);
    ZELKOR_FIELD(upgradeKey, Public);
    ZELKOR_METHOD(Activate);
    ZELKOR_METHOD(Deactivate);
    ZELKOR_METHOD(UpdateActive);
    ZELKOR_METHOD(ToDictionary);
    ZELKOR_METHOD(FromJson);
    ZELKOR_METHOD(ToJson);
    ZELKOR_METHOD(UpgradedValue);
}

ZELKOR_REGISTER_CLASS(Quenmoor::PowerUpItem8, "", "PowerUpItem8", "Game")
{
    b.Sealed();
}

ZELKOR_REGISTER_CLASS(Quenmoor::PowerUpItem4, "", "PowerUpItem4", "Game")
{
    b.Sealed();
}

ZELKOR_REGISTER_CLASS(Quenmoor::PowerUpItem6, "", "PowerUpItem6", "Game")
{
    b.Sealed();
}

ZELKOR_REGISTER_CLASS(Quenmoor::PowerUpItem5, "", "PowerUpItem5", "Game")
{
    b.Sealed();
}

ZELKOR_REGISTER_CLASS(Quenmoor::PowerUpItem3, "", "PowerUpItem3", "Game")
{
    b.Sealed();
}

ZELKOR_REGISTER_CLASS(Quenmoor::PowerUpItem10, "", "PowerUpItem10", "Game")
{
    b.Sealed();
}

ZELKOR_REGISTER_CLASS(Quenmoor::PowerUpItem7, "", "PowerUpItem7", "Game")
{
    b.Sealed();
}

namespace Quenmoor
{

using Dravik::DravikLog;
using Dravik::JsonObject;
using System::String;

namespace
{

// Passed to Start to leave out the profile bonus; 0 would be passed on as a bonus.
constexpr int32_t kNoBonus = -1;

String* SharedBoostTitle()
{
    return ZSTR("Boost");
}

String* BoostIcon()
{
    return ZSTR("icon_power_boost");
}

String* TimedIcon()
{
    return ZSTR("icon_power_timed");
}

// A number under key: absent or of another kind gives the default; a value
// that is not finite is refused with an error.
double ReadNumber(JsonObject* dictionary, String* key, double defaultValue)
{
    System::Object* value = nullptr;
    if (!dictionary->TryGetValue(key, value) || !value)
        return defaultValue;
    double number = 0.0;
    // Unbox is given the exact boxed class, so each number type has its own branch. An int64_t of
    // 500 gives 500.0; a string falls through to the default.
    if (value->GetClass() == zelkor::ClassOf<double>())
        number = zelkor::Unbox<double>(value);
    else if (value->GetClass() == zelkor::ClassOf<float>())
        number = zelkor::Unbox<float>(value);
    else if (value->GetClass() == zelkor::ClassOf<int64_t>())
        number = static_cast<double>(zelkor::Unbox<int64_t>(value));
    else if (value->GetClass() == zelkor::ClassOf<int32_t>())
        number = zelkor::Unbox<int32_t>(value);
    else
        return defaultValue;
    if (!std::isfinite(number))
    {
        DravikLog::LogError(PowerUpItem::LogTag(), ZSTR("{0} is not a finite number; the default is kept"), key);
        return defaultValue;
    }
    return number;
}

String* ReadText(JsonObject* dictionary, String* key, String* defaultValue)
{
    String* text = RecordJson::ReadString(dictionary, key);
    return text ? text : defaultValue;
}

} // namespace

void PowerUpItem::Ctor()
{
    Object::Ctor();
    baseValue = kDefaultBaseValue;
    itemId = DefaultId();
    title = DefaultId();
    description = DefaultDescription();
    iconName = nullptr;
    active = false;
    price = kDefaultPrice;
    priceCurrency = CurrencyKind::FirstCurrency;
    linkedId = 0;
    requirementValue = 0;
    requirementKind = RequirementKind::None;
    upgrades = zelkor::New<OwnedItem>();
    upgradeKey = 0;
}

// Must follow PowerUpItem::Ctor, which would otherwise set these fields back to the defaults. The
// price goes from 1 to 1000; description, currency, requirement and upgradeKey keep what the base
// constructor gave them.
void PowerUpItem::SetUp(String* id, String* shownTitle, String* icon, double base)
{
    itemId = id;
    title = shownTitle;
    iconName = icon;
    baseValue = base;
    price = kSubclassPrice;
    active = false;
}

void PowerUpItem::Activate()
{
    active = true;
}

// Uses the item up as well as stopping it, so a second call asks the profile to consume again. A
// local profile must exist, and upgradeKey must already name the owned item.
void PowerUpItem::Deactivate()
{
    active = false;
    zelkor::NotNull(GameDataManager::GetLocalProfile())->ConsumeOwnedItem(upgradeKey);
}

bool PowerUpItem::UpdateActive()
{
    return false;
}

JsonObject* PowerUpItem::ToDictionary()
{
    JsonObject* dictionary = JsonObject::New();
    dictionary->Set(ItemIdKey(), itemId);
    dictionary->Set(IconNameKey(), iconName);
    dictionary->Set(TitleKey(), title);
    dictionary->Set(DescriptionKey(), description);
    dictionary->Set(PriceKey(), zelkor::Box(price));
    dictionary->Set(BaseValueKey(), zelkor::Box(baseValue));
    // The default passed here must stay the one FromJson gives to GetEnum, or a currency left out
    // of the record would be read back as another. The same holds for RequirementKind::None below.
    Dravik::GenericJson::PutEnumIfChanged(dictionary, PriceCurrencyKey(), priceCurrency, CurrencyKind::FirstCurrency,
                                          true);
    dictionary->Set(UpgradesKey(), upgrades ? upgrades->ToDictionary() : nullptr);
    dictionary->Set(UpgradeKeyKey(), zelkor::Box(upgradeKey));
    Dravik::GenericJson::PutEnumIfChanged(dictionary, RequirementKindKey(), requirementKind, RequirementKind::None,
                                          true);
    dictionary->Set(RequirementValueKey(), zelkor::Box(requirementValue));
    dictionary->Set(LinkedIdKey(), zelkor::Box(linkedId));
    return dictionary;
}

JsonObject* PowerUpItem::TypedDictionary(String* typeName)
{
    // The qualified name turns off virtual dispatch. A plain ToDictionary() would call the
    // subclass's override, which calls this method again without end.
    JsonObject* dictionary = PowerUpItem::ToDictionary();
    dictionary->Set(TypeKey(), typeName);
    return dictionary;
}

// A key missing from the record gives the base class's default, not the subclass's: a PowerUpItem8
// record without baseValue and price ends with 1.0 and 1, not 500.0 and 1000. A null dictionary
// changes nothing and returns false.
bool PowerUpItem::FromJson(JsonObject* dictionary)
{
    if (!dictionary)
        return false;
    itemId = ReadText(dictionary, ItemIdKey(), DefaultId());
    title = ReadText(dictionary, TitleKey(), DefaultId());
    description = ReadText(dictionary, DescriptionKey(), DefaultDescription());
    iconName = RecordJson::ReadString(dictionary, IconNameKey());
    upgradeKey = RecordJson::ReadInt(dictionary, UpgradeKeyKey(), 0);
    baseValue = ReadNumber(dictionary, BaseValueKey(), kDefaultBaseValue);
    price = RecordJson::ReadInt(dictionary, PriceKey(), kDefaultPrice);
    priceCurrency = Dravik::GenericJson::GetEnum(dictionary, PriceCurrencyKey(), CurrencyKind::FirstCurrency);
    requirementKind = Dravik::GenericJson::GetEnum(dictionary, RequirementKindKey(), RequirementKind::None);
    requirementValue = RecordJson::ReadInt(dictionary, RequirementValueKey(), kMissingNumber);
    linkedId = RecordJson::ReadInt(dictionary, LinkedIdKey(), kMissingNumber);
    // A new record on each read, so that entries of an earlier read can't remain when the upgrades
    // key is missing.
    upgrades = zelkor::New<OwnedItem>();
    if (JsonObject* record = RecordJson::ReadDictionary(dictionary, UpgradesKey()))
        upgrades->FromDictionary(record);
    active = false;
    return true;
}

String* PowerUpItem::ToJson()
{
    return Dravik::Json::Serialize(ToDictionary(), false);
}

// A new subclass needs its own branch here, with the same text as its TypeName(), or its records
// give null. PowerUpItem itself is not listed, and its own ToDictionary writes no type.
PowerUpItem* PowerUpItem::CreateFromJson(JsonObject* dictionary)
{
    String* typeName = dictionary ? RecordJson::ReadString(dictionary, TypeKey()) : nullptr;
    if (!typeName)
        return nullptr;
    PowerUpItem* item = nullptr;
    const std::string name = typeName->ToUtf8();
    if (name == "PowerUpItem8")
        item = zelkor::New<PowerUpItem8>();
    else if (name == "PowerUpItem4")
        item = zelkor::New<PowerUpItem4>();
    else if (name == "PowerUpItem6")
        item = zelkor::New<PowerUpItem6>();
    else if (name == "PowerUpItem5")
        item = zelkor::New<PowerUpItem5>();
    else if (name == "PowerUpItem3")
        item = zelkor::New<PowerUpItem3>();
    else if (name == "PowerUpItem10")
        item = zelkor::New<PowerUpItem10>();
    else if (name == "PowerUpItem7")
        item = zelkor::New<PowerUpItem7>();
    if (item)
        item->FromJson(dictionary);
    return item;
}

// The entry comes from the local profile by upgradeKey; this object's own upgrades field is not
// consulted. A local profile is required, and a key without an entry returns value as it is.
double PowerUpItem::UpgradedValue(double value)
{
    OwnedItem* entry = zelkor::NotNull(GameDataManager::GetLocalProfile())->FindPowerUpEntry(upgradeKey);
    if (!entry)
        return value;
    const double n = entry->upgradeAmount;
    if (!std::isfinite(n))
    {
        DravikLog::LogError(LogTag(), ZSTR("The upgrade of {0} is not a finite number; not applied"), itemId);
        return value;
    }
    double upgraded = value;
    // With value 500 and n 0.2, mode 0 gives 600; with value 5 and n 3, mode 2 gives 8. Mode 1
    // drops value and takes n itself, narrowed to float. Another mode leaves the value unchanged.
    switch (entry->upgradeMode)
    {
    case 0:
        upgraded = value * (1.0 + n);
        break;
    case 1:
        upgraded = static_cast<float>(n);
        break;
    case 2:
        upgraded = value + n;
        break;
    default:
        return value;
    }
    // Needed besides the test of n, since a product or sum of two finite numbers can still
    // overflow to infinity.
    if (!std::isfinite(upgraded))
    {
        DravikLog::LogError(LogTag(), ZSTR("The upgrade of {0} is not a finite number; not applied"), itemId);
        return value;
    }
    return upgraded;
}

// Copies through the dictionary so that two items don't share one record; null gives an empty
// record rather than a null field.
void PowerUpItem::SetUpgrades(OwnedItem* other)
{
    upgrades = zelkor::New<OwnedItem>();
    if (other)
        upgrades->FromDictionary(other->ToDictionary());
}

// The order matters: the profile bonus works on the upgraded amount, and truncation comes last so
// that neither step can bring a fraction back. For PowerUpItem5, a base of 500 with a mode 0
// upgrade of 0.0015 gives 500.75, which is sent as 500.
void PowerUpItem::Start(int32_t kind, int32_t bonus, bool whole)
{
    active = true;
    double value = UpgradedValue(baseValue);
    float amount = static_cast<float>(value);
    if (bonus != kNoBonus)
        amount = GameDataManager::GetProfileBonus(bonus, amount);
    if (whole)
        amount = std::trunc(amount);
    if (GameControllerBase* controller = GameRegistry::gameController.Get())
        controller->StartRunnerPowerup(kind, amount);
}

// Returns true while there is no controller, so the item is not consumed just because the runner
// can't be asked. Once the kind has ended, each call runs Deactivate again, so a caller has to
// stop at the first false.
bool PowerUpItem::StillRunning(int32_t kind)
{
    GameControllerBase* controller = GameRegistry::gameController.Get();
    if (!controller)
        return true;
    if (!controller->IsRunnerPowerupRunning(kind))
    {
        Deactivate();
        return false;
    }
    return true;
}

// ---- The seven powers ----

void PowerUpItem8::Ctor()
{
    PowerUpItem::Ctor();
    SetUp(ZSTR("power.boost.long"), ZSTR("Long Boost"), BoostIcon(), 500.0);
}
// The kind must match the one in UpdateActive, or the item would watch a power-up it didn't start.
// Kinds 4, 3 and 7 are paired the same way.
void PowerUpItem8::Activate()
{
    Start(8, 15, false);
}
bool PowerUpItem8::UpdateActive()
{
    return StillRunning(8);
}
// Without this override the record would have no type name, and CreateFromJson would return null
// for it.
JsonObject* PowerUpItem8::ToDictionary()
{
    return TypedDictionary(TypeName());
}

void PowerUpItem4::Ctor()
{
    PowerUpItem::Ctor();
    SetUp(ZSTR("power.boost"), SharedBoostTitle(), BoostIcon(), 500.0);
}
void PowerUpItem4::Activate()
{
    Start(4, 2, false);
}
bool PowerUpItem4::UpdateActive()
{
    return StillRunning(4);
}
JsonObject* PowerUpItem4::ToDictionary()
{
    return TypedDictionary(TypeName());
}

void PowerUpItem6::Ctor()
{
    PowerUpItem::Ctor();
    SetUp(ZSTR("power.coins"), SharedBoostTitle(), BoostIcon(), 500.0);
}
void PowerUpItem6::Activate()
{
    Start(6, kNoBonus, false);
}
// Doesn't ask the runner about kind 6: the amount was handed over in Start, so the first call
// already consumes the item.
bool PowerUpItem6::UpdateActive()
{
    Deactivate();
    return false;
}
JsonObject* PowerUpItem6::ToDictionary()
{
    return TypedDictionary(TypeName());
}

void PowerUpItem5::Ctor()
{
    PowerUpItem::Ctor();
    SetUp(ZSTR("power.gems"), ZSTR("Gem Gift"), BoostIcon(), 500.0);
}
void PowerUpItem5::Activate()
{
    Start(5, kNoBonus, true);
}
bool PowerUpItem5::UpdateActive()
{
    Deactivate();
    return false;
}
JsonObject* PowerUpItem5::ToDictionary()
{
    return TypedDictionary(TypeName());
}

void PowerUpItem3::Ctor()
{
    PowerUpItem::Ctor();
    SetUp(ZSTR("power.timed"), ZSTR("Timed Power"), TimedIcon(), 5.0);
}
void PowerUpItem3::Activate()
{
    Start(3, 6, false);
}
bool PowerUpItem3::UpdateActive()
{
    return StillRunning(3);
}
JsonObject* PowerUpItem3::ToDictionary()
{
    return TypedDictionary(TypeName());
}

void PowerUpItem10::Ctor()
{
    PowerUpItem::Ctor();
    SetUp(ZSTR("power.score"), SharedBoostTitle(), BoostIcon(), 500.0);
}
void PowerUpItem10::Activate()
{
    Start(10, kNoBonus, false);
}
bool PowerUpItem10::UpdateActive()
{
    Deactivate();
    return false;
}
JsonObject* PowerUpItem10::ToDictionary()
{
    return TypedDictionary(TypeName());
}

void PowerUpItem7::Ctor()
{
    PowerUpItem::Ctor();
    SetUp(ZSTR("power.shield"), ZSTR("Shield"), TimedIcon(), 5.0);
}
// Takes the 5.0 base through profile bonus 10 and, unlike kind 5, keeps a fraction.
void PowerUpItem7::Activate()
{
    Start(7, 10, false);
}
bool PowerUpItem7::UpdateActive()
{
    return StillRunning(7);
}
JsonObject* PowerUpItem7::ToDictionary()
{
    return TypedDictionary(TypeName());
}

} // namespace Quenmoor
