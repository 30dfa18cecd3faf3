// The profile's side of upgrades: the owned levels, which levels are offered
// and affordable, the purchase, and the count of upgrades the player could
// buy now.
#include "Game/Content/Tables/UpgradeTable.h"
#include "Game/Data/Manager/CatalogueEntry.h"
#include "Game/Data/Save/PlayerProfile.h"
#include "Game/Services/Core/DravikLog.h"
#include "Game/Settings/Session/GameRegistry.h"
#include "Game/Settings/Session/SessionController.h"
#include "Platform/ScriptRuntime/System/Collections/Dictionary.h"
#include "Platform/ScriptRuntime/System/Collections/List.h"

#include <string>

namespace Quenmoor
{

using System::String;
using Parameters = System::Collections::Generic::Dictionary<String*, String*>;

namespace
{

String* UpgradeSourceFormat()
{
    return ZSTR("{0} {1}");
}

String* UpgradeSourceOuterFormat()
{
    return ZSTR("upgrade:{0}");
}

} // namespace

// A negative id, or a profile without an owned list, reads as not owned, so callers can pass any
// id unchecked.
bool PlayerProfile::HasIndex(int32_t upgradeId)
{
    return upgradeId >= 0 && ownedUpgradeIds && ownedUpgradeIds->Contains(upgradeId);
}

// True only for a level that is not owned yet, so an owned level fails whatever the balance. A
// null definition is looked up by id; an id the table lacks, or a negative price, gives false. The
// price may use up the whole balance: at a price of 300, a balance of 300 passes and 299 fails.
bool PlayerProfile::CanAffordUpgrade(int32_t upgradeId, UpgradeDefinition* definition)
{
    if (HasIndex(upgradeId))
        return false;
    if (!definition)
        definition = UpgradeTable::FindById(upgradeId);
    if (!definition || definition->price < 0)
        return false;
    const int32_t balance = definition->currency == CurrencyKind::FirstCurrency ? currency0 : currency1;
    return balance >= definition->price;
}

// With checkTier off, every non-negative id passes, even one absent from the table. With it on, an
// id in unlockedUpgradeIds passes without a tier check; the others need GetTierFromCount to reach
// requiredTier, so tier 3 meets a requirement of 3.
bool PlayerProfile::IsUpgradeOffered(int32_t upgradeId, bool checkTier, UpgradeDefinition* definition)
{
    if (upgradeId < 0)
        return false;
    if (!checkTier || (unlockedUpgradeIds && unlockedUpgradeIds->Contains(upgradeId)))
        return true;
    if (!definition)
        definition = UpgradeTable::FindById(upgradeId);
    return definition && GetTierFromCount() >= definition->requiredTier;
}

void PlayerProfile::BuyUpgrade(int32_t upgradeId, UpgradeDefinition* definition)
{
    if (upgradeId < 0)
        return;
    if (!definition)
        definition = UpgradeTable::FindById(upgradeId);
    // Every input is checked before anything changes: a level that cannot
    // be named is neither paid for nor owned.
    if (!definition || !CanAffordUpgrade(upgradeId, definition))
        return;
    if (!definition->name)
    {
        Dravik::DravikLog::LogError(profileLogTag(), ZSTR("Upgrade {0} has no name; not bought"), upgradeId);
        return;
    }
    // A family name of Shield at level 3 makes the source text "upgrade:Shield 3", which goes
    // along with the spending.
    const int32_t level = UpgradeTable::GetLevelForId(upgradeId);
    String* source =
        String::Format(UpgradeSourceOuterFormat(),
                       String::Format(UpgradeSourceFormat(), UpgradeTable::FamilyName(definition->name), level));
    if (!ownedUpgradeIds->Contains(upgradeId))
        ownedUpgradeIds->Add(upgradeId);
    SpendCurrency(static_cast<int32_t>(definition->currency), definition->price, source, true);
    ReportProgressLongPeriods(9, 0, 1, progressArg, 0, selectedItemId, 0);
    if (SessionController* session = GameRegistry::sessionController.Get())
        session->MarkDirty();
    // Requested after the level is added and the price is spent, so neither change comes too late
    // for this save.
    RequestSaveSync(true);
    auto* parameters = Parameters::New();
    parameters->Set(ZSTR("upgradeName"), definition->name);
    parameters->Set(ZSTR("upgradeLevel"), String::Format(ZSTR("{0}"), level));
    GameAnalytics::LogEvent(UpgradeBoughtEvent(), parameters);
}

int32_t PlayerProfile::CountAffordableUpgrades()
{
    if (currency0 == 0)
        return 0;
    // Ids of the groups already handled. A group adds at most one to the count: with ids 4, 5 and
    // 6, where 4 is owned and 5 affordable, the scan stops at 5, and the later rows of 5 and 6 are
    // skipped.
    auto* covered = System::Collections::Generic::List<int32_t>::New();
    int32_t count = 0;
    for (int32_t i = 0; i < UpgradeTable::GetCount(); ++i)
    {
        UpgradeDefinition* definition = UpgradeTable::GetAt(i);
        if (!definition || covered->Contains(definition->id))
            continue;
        UpgradeTable::IdList* group = UpgradeTable::GetGroup(definition);
        if (!group)
            continue;
        // A negative required item means the group has no such condition.
        const int32_t requiredItem = UpgradeTable::GetRequiredItem(definition->id);
        if (requiredItem < 0 || OwnsItem(requiredItem))
            for (int32_t id : *group)
            {
                if (HasIndex(id))
                    continue;
                if (CanAffordUpgrade(id, nullptr))
                {
                    ++count;
                    break;
                }
            }
        // The whole group is marked even when its required item is missing, so its other rows do
        // not test it again.
        for (int32_t id : *group)
            covered->Add(id);
    }
    return count;
}

} // namespace Quenmoor
