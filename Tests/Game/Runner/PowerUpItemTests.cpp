// The store's power-up items: their JSON form with its defaults and what a
// bad value reads as, the upgrade applied to their value, how using one
// starts the runner's power-up, and how they end and use up an owned unit.
#include "Game/Data/Store/PowerUpItem.h"

#include "Game/Flow/QMGameRunner.h"
#include "Game/Runner/RunnerController.h"
#include "Game/Services/Core/Json.h"
#include "Game/Settings/Session/GameRegistry.h"
#include "Tests/Game/Flow/FlowWorld.h"
#include "Tests/Game/Support/OwnedUpgrades.h"

#include "Platform/ScriptRuntime/System/Boxed.h"

#include <cmath>
#include <limits>
#include <string>

namespace
{

using Dravik::JsonObject;
using Quenmoor::CurrencyKind;
using Quenmoor::OwnedItem;
using Quenmoor::PowerUpItem;
using Quenmoor::RequirementKind;

// Goes through the real text reader, so a case sees what that reader makes of a value before the
// item does; a dictionary built by hand skips this step.
JsonObject* Parsed(const char* text)
{
    return Dravik::Json::DeserializeDictionary(System::String::New(text));
}

class PowerUpItemTest : public flowworld::FlowTest
{
protected:
    // The profile's owned entry for key with an upgrade (mode, n) and a count.
    OwnedItem* Own(int32_t key, int32_t mode, double n, int32_t count)
    {
        // The entry goes straight into the profile's table under its key. Setting the same key
        // again replaces the entry, which lets a loop try several upgrades on one key.
        auto* entry = zelkor::New<OwnedItem>();
        entry->itemId = key;
        entry->upgradeMode = mode;
        entry->upgradeAmount = n;
        entry->count = count;
        profile->powerUpEntries->Set(key, entry);
        return entry;
    }
};

TEST_F(PowerUpItemTest, AnItemReadFromAnEmptyObjectTakesTheReadingDefaults)
{
    auto* item = zelkor::New<PowerUpItem>();
    // Set before reading so that the check below shows that reading clears the flag, rather than
    // that it was never set.
    item->active = true;
    ASSERT_TRUE(item->FromJson(Parsed("{}")));
    EXPECT_EQ(item->baseValue, 1.0);
    EXPECT_EQ(item->price, 1);
    EXPECT_EQ(item->requirementValue, -1);
    EXPECT_EQ(item->linkedId, -1);
    // Data without upgrades still leaves a record to read from. Its mode of -1 is one that changes
    // no value.
    ASSERT_NE(item->upgrades, nullptr);
    EXPECT_EQ(item->upgrades->count, 0);
    EXPECT_EQ(item->upgrades->upgradeMode, -1);
    // The id and the title fall back to the same text, the description has a default of its own,
    // and the icon has none and stays null.
    EXPECT_EQ(item->itemId->ToUtf8(), PowerUpItem::DefaultId()->ToUtf8());
    EXPECT_EQ(item->title->ToUtf8(), PowerUpItem::DefaultId()->ToUtf8());
    EXPECT_EQ(item->description->ToUtf8(), PowerUpItem::DefaultDescription()->ToUtf8());
    EXPECT_EQ(item->iconName, nullptr);
    EXPECT_EQ(item->priceCurrency, CurrencyKind::FirstCurrency);
    EXPECT_EQ(item->requirementKind, RequirementKind::None);
    EXPECT_FALSE(item->active);
    // A constructed item differs where reading from data says so.
    auto* made = zelkor::New<PowerUpItem>();
    // Construction leaves 0 in both fields, where reading an empty object gives -1.
    EXPECT_EQ(made->linkedId, 0);
    EXPECT_EQ(made->requirementValue, 0);
}

TEST_F(PowerUpItemTest, ValuesOfTheWrongKindTakeTheDefaultsAndAValueThatIsNotFiniteIsRefusedWithAnError)
{
    // The values expected after reading one text; refused tells whether the item itself must log
    // that a number is not finite.
    struct Case
    {
        const char* json;
        double baseValue;
        int32_t price;
        CurrencyKind currency;
        int32_t linkedId;
        bool refused;
    };
    // A wrong value costs only its own field. A price of 2.5 becomes the default 1 and is not cut
    // to 2, and 4294967296, which does not fit 32 bits, also gives 1 instead of wrapping to 0. A
    // currency is read by name, so the number 7 and the unknown name "gems" both give the first
    // one.
    const Case cases[] = {
        {R"({"baseValue":"fast","price":2.5,"priceCurrency":7,"linkedId":"x"})", 1.0, 1, CurrencyKind::FirstCurrency,
         -1, false},
        {R"({"baseValue":5,"price":40,"priceCurrency":"SecondCurrency","linkedId":9})", 5.0, 40,
         CurrencyKind::SecondCurrency, 9, false},
        // The text's reader makes an overflowing number 0 (and says so itself).
        {R"({"baseValue":1.5e999,"price":4294967296,"priceCurrency":"gems"})", 0.0, 1, CurrencyKind::FirstCurrency, -1,
         false},
        {R"({"baseValue":null,"upgrades":[1],"requirementKind":"LevelOrCount"})", 1.0, 1, CurrencyKind::FirstCurrency,
         -1, false},
    };
    for (const Case& c : cases)
    {
        auto* item = zelkor::New<PowerUpItem>();
        JsonObject* data = Parsed(c.json);
        ASSERT_NE(data, nullptr) << c.json;
        // Called between parsing and reading, so that what the text reader logged about an
        // overflowing number is not taken for the item's own message.
        LogLines();
        item->FromJson(data);
        EXPECT_EQ(item->baseValue, c.baseValue) << c.json;
        EXPECT_EQ(item->price, c.price) << c.json;
        EXPECT_EQ(item->priceCurrency, c.currency) << c.json;
        EXPECT_EQ(item->linkedId, c.linkedId) << c.json;
        EXPECT_NE(item->upgrades, nullptr) << c.json;
        bool refused = false;
        for (const std::string& line : ErrorLines())
            refused = refused || line.find("not a finite number") != std::string::npos;
        // The overflowing number is not refused here: the item is handed 0, which is finite, and
        // keeps it.
        EXPECT_EQ(refused, c.refused) << c.json;
    }
    // The items' own dictionaries carry doubles as they are.
    auto* item = zelkor::New<PowerUpItem>();
    JsonObject* own = JsonObject::New();
    // An infinity boxed by hand reaches the item unchanged, so this is the case that runs the
    // item's own check: the default 1 stays and one error is logged.
    own->Set(PowerUpItem::BaseValueKey(), zelkor::Box(std::numeric_limits<double>::infinity()));
    item->FromJson(own);
    EXPECT_EQ(item->baseValue, 1.0);
    EXPECT_EQ(ErrorLines().size(), 1u);
}

TEST_F(PowerUpItemTest, EachPowerWritesItsTypeNameAndIsMadeAgainFromItsText)
{
    // The fields set here differ from what reading an empty object gives, so a field lost on the
    // way would show when the two texts are compared.
    auto* shield = zelkor::New<Quenmoor::PowerUpItem7>();
    shield->priceCurrency = CurrencyKind::SecondCurrency;
    shield->requirementKind = RequirementKind::CatalogueObject;
    shield->requirementValue = 12;
    shield->linkedId = 3;
    shield->upgradeKey = 77;
    auto* record = zelkor::New<OwnedItem>();
    record->count = 2;
    record->upgradeMode = 2;
    record->upgradeAmount = 1.5;
    shield->SetUpgrades(record);
    EXPECT_NE(shield->upgrades, record); // a copy of its own

    System::String* text = shield->ToJson();
    const std::string written = text->ToUtf8();
    // The type name is what CreateFromJson picks the class by; the last two checks show that an
    // unknown name or a missing one gives null.
    EXPECT_NE(written.find(R"("type":"PowerUpItem7")"), std::string::npos) << written;
    EXPECT_NE(written.find(R"("priceCurrency":"SecondCurrency")"), std::string::npos) << written;

    PowerUpItem* again = PowerUpItem::CreateFromJson(Dravik::Json::DeserializeDictionary(text));
    ASSERT_NE(zelkor::As<Quenmoor::PowerUpItem7>(again), nullptr);
    // Writing the second item again and comparing whole texts checks the written fields together,
    // including the upgrades.
    EXPECT_EQ(again->ToJson()->ToUtf8(), written);
    // Neither value was set above: 5 and 1000 are what this kind of power starts with.
    EXPECT_EQ(again->baseValue, 5.0);
    EXPECT_EQ(again->price, 1000);
    EXPECT_EQ(again->upgrades->upgradeAmount, 1.5);

    EXPECT_EQ(PowerUpItem::CreateFromJson(Parsed(R"({"type":"PowerUpItem9"})")), nullptr);
    EXPECT_EQ(PowerUpItem::CreateFromJson(Parsed("{}")), nullptr);
}

TEST_F(PowerUpItemTest, TheUpgradeRaisesReplacesOrAddsAndAnUnknownModeOrANumberThatIsNotFiniteChangesNothing)
{
    // With a value of 500, mode 0 raises by a share (500 * 1.25 = 625), mode 1 replaces it (3.5)
    // and mode 2 adds (507). Modes 3 and -1 return 500 without an error.
    auto* item = zelkor::New<Quenmoor::PowerUpItem4>();
    item->upgradeKey = 5;
    EXPECT_EQ(item->UpgradedValue(500.0), 500.0); // no entry
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case
    {
        int32_t mode;
        double n;
        double expected;
        size_t errors;
    };
    // The last row has a finite amount, but 500 * (1 + 1e308) overflows to infinity. The result
    // has to be checked as well as the amount: both rows with an error fall back to 500 and log
    // once.
    for (const Case& c : {Case{0, 0.25, 625.0, 0}, Case{1, 3.5, 3.5, 0}, Case{2, 7.0, 507.0, 0}, Case{3, 7.0, 500.0, 0},
                          Case{-1, 7.0, 500.0, 0}, Case{0, nan, 500.0, 1}, Case{0, 1e308, 500.0, 1}})
    {
        Own(5, c.mode, c.n, 1);
        LogLines();
        EXPECT_EQ(item->UpgradedValue(500.0), c.expected) << c.mode << " " << c.n;
        EXPECT_EQ(ErrorLines().size(), c.errors) << c.mode << " " << c.n;
    }
}

TEST_F(PowerUpItemTest, UsingABoostStartsItWithTheUpgradedValueThroughTheProfileBonus)
{
    // The order of the two steps shows in the number: 500 * 1.25 + 10 = 635, while adding the
    // bonus first would give 510 * 1.25 = 637.5.
    auto* boost = zelkor::New<Quenmoor::PowerUpItem4>();
    boost->upgradeKey = 5;
    Own(5, 0, 0.25, 1);
    gameworld::OwnStatBonus(profile, 2, 10.0f);
    boost->Activate();
    EXPECT_TRUE(boost->active);
    EXPECT_TRUE(powerups->kind4Active);
    EXPECT_FLOAT_EQ(powerups->kind4Distance, 635.0f); // 625 from the upgrade, then the bonus
    // The item stays active for as long as the power-up it started is running.
    EXPECT_TRUE(boost->UpdateActive());
}

TEST_F(PowerUpItemTest, TheGemGiftGivesItsUpgradedValueAsAWholeNumber)
{
    auto* gift = zelkor::New<Quenmoor::PowerUpItem5>();
    // The fraction is dropped, not rounded: 2.7 gives 2 gems. They are counted both for the run
    // and in the profile.
    gift->SetBaseValue(2.7);
    gift->Activate();
    EXPECT_EQ(game->GetRunStats()->gems, 2);
    EXPECT_EQ(profile->GetCurrencyKind1(), 2);
}

TEST_F(PowerUpItemTest, AnInstantPowerEndsOnItsFirstCheckAndUsesUpAnOwnedUnit)
{
    game->GetRunStats()->coinMultiplier = 1;
    auto* coins = zelkor::New<Quenmoor::PowerUpItem6>();
    coins->upgradeKey = 8;
    // Mode -1 leaves the value alone, so the coins are the plain 500. The count of 2 lets the test
    // see one unit go and then the last.
    OwnedItem* entry = Own(8, -1, 0.0, 2);
    coins->Activate();
    EXPECT_EQ(game->GetRunStats()->coins, 500);
    EXPECT_TRUE(coins->active);
    // Nothing is left to watch after an instant power, so the first check ends it. Ending, not
    // activating, is what takes the unit: the count goes from 2 to 1 here.
    EXPECT_FALSE(coins->UpdateActive());
    EXPECT_FALSE(coins->active);
    EXPECT_EQ(entry->count, 1);
    coins->Deactivate();
    EXPECT_EQ(profile->FindPowerUpEntry(8), nullptr); // gone at 0

    // Key 0 is also the default item's id: using the power up leaves the
    // owned item and its record alone.
    OwnedItem* defaultItem = profile->FindOwnedItem(0);
    ASSERT_NE(defaultItem, nullptr);
    auto* plain = zelkor::New<Quenmoor::PowerUpItem6>();
    plain->Activate();
    plain->Deactivate();
    // Comparing the pointer shows that the same record is still there, not one made anew.
    EXPECT_EQ(profile->FindOwnedItem(0), defaultItem);
}

TEST_F(PowerUpItemTest, AWatchingPowerEndsWhenItsKindStopsOrTheRunnerDies)
{
    auto* timed = zelkor::New<Quenmoor::PowerUpItem3>();
    timed->Activate();
    EXPECT_TRUE(powerups->kind3Active);
    EXPECT_FLOAT_EQ(powerups->kind3Time, 5.0f);
    EXPECT_TRUE(timed->UpdateActive());
    // Only the state is changed, so it is the item's look at the runner that ends it, not the rest
    // of what dying does.
    runner->state = Quenmoor::RunnerState::Dead;
    EXPECT_FALSE(timed->UpdateActive());
    EXPECT_FALSE(timed->active);

    // The runner must be alive again, or the shield would end for that reason and not because its
    // kind stopped.
    runner->state = Quenmoor::RunnerState::Running;
    auto* shield = zelkor::New<Quenmoor::PowerUpItem7>();
    shield->Activate();
    EXPECT_TRUE(shield->UpdateActive());
    powerups->EndShield(false);
    EXPECT_FALSE(shield->UpdateActive());

    // Without a game controller a power keeps running and starts nothing.
    Quenmoor::GameRegistry::gameController = nullptr;
    auto* boost = zelkor::New<Quenmoor::PowerUpItem8>();
    // Activation returns without reaching the power-ups, and the later check, having no runner to
    // watch, does not take that for an end.
    boost->Activate();
    EXPECT_FALSE(powerups->kind8Active);
    EXPECT_TRUE(boost->UpdateActive());
}

} // namespace
