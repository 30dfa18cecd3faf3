/*
 * Holds the services configuration as one shared record with usable defaults, and journals the
 * steps that follow a configuration run. The record is created the first time GetInstance is
 * called and is changed in place by whoever fetches it. The ConfigRunNeighbours methods do no work
 * of their own: they add a line to the one journal that ConfigJournal returns, where a test can
 * look for the calls and their order.
 */
#include "Game/Data/Config/ServicesConfig.h"

#include "Platform/ScriptRuntime/Core/Registration.h"

ZELKOR_REGISTER_ENUM(Quenmoor::WeightedKind, "", "WeightedKind", "Game")
{
    using Quenmoor::WeightedKind;
    b.Value("Coins", WeightedKind::Coins);
    b.Value("Gems", WeightedKind::Gems);
    b.Value("Boost", WeightedKind::Boost);
    b.Value("Item", WeightedKind::Item);
}

ZELKOR_REGISTER_CLASS(Quenmoor::WeightedEntry, "", "WeightedEntry", "Game")
{
    using Quenmoor::WeightedEntry;
    b.Sealed();
    ZELKOR_FIELD(kind, Public);
    ZELKOR_FIELD(key, Public);
    ZELKOR_FIELD(factor, Public);
    ZELKOR_FIELD(weight, Public);
}

ZELKOR_REGISTER_CLASS(Quenmoor::ServicesConfig, "", "ServicesConfig", "Game")
{
    using Quenmoor::ServicesConfig;
    b.Sealed();
    ZELKOR_FIELD(rewardKind, Public);
    ZELKOR_FIELD(rewardAmount, Public);
    ZELKOR_FIELD(streakRewardKind, Public);
    ZELKOR_FIELD(streakRewardAmounts, Public);
    ZELKOR_FIELD(streakRewardTexts, Public);
    ZELKOR_FIELD(rewardIdList, Public);
    ZELKOR_FIELD(gameDataRows, Public);
    ZELKOR_FIELD(contentPackRows, Public);
    ZELKOR_FIELD(prefabSetRows, Public);
    ZELKOR_FIELD(adIntervalA, Public);
    ZELKOR_FIELD(adIntervalB, Public);
    ZELKOR_FIELD(weightedEntries, Public);
    ZELKOR_FIELD(factorA, Public);
    ZELKOR_FIELD(factorB, Public);
    ZELKOR_FIELD(eventLine, Public);
    ZELKOR_FIELD(selectionName0, Public);
    ZELKOR_FIELD(selectionName1, Public);
    ZELKOR_FIELD(selectionName2, Public);
    ZELKOR_FIELD(limitedCount, Public);
    ZELKOR_FIELD(rowsA, Public);
    ZELKOR_FIELD(rowsB, Public);
    ZELKOR_STATIC_FIELD(instance, Public);
}

ZELKOR_REGISTER_CLASS(Quenmoor::ConfigRunNeighbours, "", "ConfigRunNeighbours", "Game")
{
    b.Sealed();
}

namespace Quenmoor
{

using System::String;
template <class T> using List = System::Collections::Generic::List<T>;

ServicesConfig* ServicesConfig::instance = nullptr;
void WeightedEntry::Ctor()
{
    Object::Ctor();
    // Matches no WeightedKind value, as those run from 0 to 3, so an entry whose kind was not set
    // can be recognised.
    kind = -1;
    key = ZSTR("entry");
    factor = 0.0f;
    weight = 100;
}

// The lists are created here so that code filling the record can add to them without null checks.
// rewardKind, streakRewardKind and the two ad intervals are not assigned here.
void ServicesConfig::Ctor()
{
    Object::Ctor();
    rewardAmount = 100;
    streakRewardAmounts = List<int32_t>::New();
    streakRewardTexts = List<String*>::New();
    rewardIdList = List<int32_t>::New();
    gameDataRows = List<List<String*>*>::New();
    contentPackRows = List<List<String*>*>::New();
    prefabSetRows = List<List<String*>*>::New();
    weightedEntries = List<WeightedEntry*>::New();
    factorA = 1;
    factorB = 1;
    eventLine = List<String*>::New();
    selectionName0 = String::Empty();
    selectionName1 = String::Empty();
    selectionName2 = String::Empty();
    limitedCount = 9;
    rowsA = List<System::Array<String*>*>::New();
    rowsB = List<System::Array<String*>*>::New();
}

// After ResetForTests the next call builds a fresh record with the defaults. A pointer kept from
// before still refers to the old record, so fetch the instance again instead of holding on to it.
ServicesConfig* ServicesConfig::GetInstance()
{
    if (!instance)
        instance = zelkor::New<ServicesConfig>();
    return instance;
}

SeamJournal& ConfigJournal()
{
    // A function-local static is built on the first call, so the journal is ready even for code
    // that runs during static initialisation.
    static SeamJournal s_Journal;
    return s_Journal;
}

// The recorded text names the data manager, not this class; a test that searches the journal has
// to use the text exactly as written here.
void ConfigRunNeighbours::RefreshStoreData()
{
    ConfigJournal().Record("GameDataManager.RefreshStoreData");
}

void ConfigRunNeighbours::RebuildCatalogueObjects()
{
    ConfigJournal().Record("GameDataManager.RebuildCatalogueObjects");
}

void ConfigRunNeighbours::RecheckRegions()
{
    ConfigJournal().Record("RegionManager.Recheck");
}

} // namespace Quenmoor
