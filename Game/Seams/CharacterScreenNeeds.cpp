/*
 * Answers questions about powers, purchases, subtitles and wearables from static tables, the
 * player profile and fixed replies, and turns requests to other systems into journal lines. Power
 * definitions sit in one list, while progress is a separate count of steps per power index, which
 * StepsTaken reads for the progress, cost and upgrade methods. Those methods take an index and a
 * definition side by side and do not check that they belong together, so callers must pass a
 * matching pair.
 */
#include "Game/Seams/CharacterScreenNeeds.h"

#include "Game/Content/Catalogue/CatalogueObject.h"
#include "Game/Data/Save/PlayerProfile.h"
#include "Game/UIKit/UI/UILabel.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/System/Number.h"
#include "ScriptingAPI/Core/GameObject.h"

ZELKOR_REGISTER_CLASS(Quenmoor::PowerDefinition, "", "PowerDefinition", "Game")
{
    using Quenmoor::PowerDefinition;
    b.Sealed();
    ZELKOR_FIELD(name, Public);
    ZELKOR_FIELD(description, Public);
    ZELKOR_FIELD(effectText, Public);
    ZELKOR_FIELD(iconName, Public);
    ZELKOR_FIELD(unlockType, Public);
    ZELKOR_FIELD(unlockParameter, Public);
    ZELKOR_FIELD(currencyKind, Public);
    ZELKOR_FIELD(cost, Public);
    ZELKOR_FIELD(requiredCharacterId, Public);
    ZELKOR_FIELD(upgradeTrack, Public);
}

ZELKOR_REGISTER_CLASS(Quenmoor::PowerTable, "", "PowerTable", "Game")
{
    using Quenmoor::PowerTable;
    b.Sealed();
    ZELKOR_STATIC_FIELD(powers, Public);
    ZELKOR_STATIC_FIELD(steps, Public);
    ZELKOR_STATIC_FIELD(unlocked, Public);
}

ZELKOR_REGISTER_CLASS(Quenmoor::CharacterStoreSeam, "", "CharacterStoreSeam", "Game")
{
    using Quenmoor::CharacterStoreSeam;
    b.Sealed();
    ZELKOR_STATIC_FIELD(purchaseRunning, Public);
    ZELKOR_STATIC_FIELD(subtitles, Public);
    ZELKOR_STATIC_FIELD(storeIntroSeen, Public);
    ZELKOR_STATIC_FIELD(powersScreenVisited, Public);
    ZELKOR_STATIC_FIELD(abilitiesScreenVisited, Public);
}

namespace Quenmoor
{

namespace
{
std::string Num(int32_t value)
{
    return std::to_string(value);
}
} // namespace

SeamJournal& CharacterNeedsJournal()
{
    static SeamJournal journal;
    return journal;
}

void PowerDefinition::Ctor()
{
    // Starting at -1 keeps a fresh definition from passing for unlock type 0 or for one that needs
    // the character with id 0.
    unlockType = -1;
    requiredCharacterId = -1;
}

PowerTable::Powers* PowerTable::powers = nullptr;
PowerTable::Steps* PowerTable::steps = nullptr;
PowerTable::IdList* PowerTable::unlocked = nullptr;

void PowerTable::ResetForTests()
{
    powers = nullptr;
    steps = nullptr;
    unlocked = nullptr;
}

PowerDefinition* PowerTable::Get(int32_t index)
{
    // Count is 0 while no table is loaded, so the range test also keeps the null list from being
    // read.
    return index >= 0 && index < Count() ? (*powers)[index] : nullptr;
}

int32_t PowerTable::GetPowerIndex(PlayerProfile* profile, int32_t characterId)
{
    OwnedItem* record = profile ? profile->FindOwnedItem(characterId) : nullptr;
    // A missing profile or record gives the same -1 as a record that carries no power, so callers
    // cannot tell these cases apart.
    return record ? record->perkId : -1;
}

void PowerTable::SetPowerIndex(PlayerProfile* profile, int32_t characterId, int32_t index)
{
    // Without an owned record nothing is stored. The index is not checked against the table; Get
    // answers null for one outside it.
    if (OwnedItem* record = profile ? profile->FindOwnedItem(characterId) : nullptr)
        record->perkId = index;
}

namespace
{
int32_t StepsTaken(int32_t index)
{
    // The start value of 0 stands when no step was ever recorded and the dictionary does not exist
    // yet.
    int32_t taken = 0;
    if (PowerTable::steps)
        PowerTable::steps->TryGetValue(index, taken);
    return taken;
}
} // namespace

float PowerTable::GetUpgradeProgress(int32_t index, PowerDefinition* power)
{
    // A missing or empty track counts as complete, which also avoids dividing by zero below.
    if (!power || !power->upgradeTrack || power->upgradeTrack->get_Count() == 0)
        return 1.0f;
    // Both counts are cast first because integer division would drop the fraction: 1 step of 4
    // must give 0.25, not 0.
    return static_cast<float>(StepsTaken(index)) / static_cast<float>(power->upgradeTrack->get_Count());
}

int32_t PowerTable::GetUpgradeCost(int32_t index, PowerDefinition* power)
{
    const int32_t taken = StepsTaken(index);
    if (!power || !power->upgradeTrack || taken >= power->upgradeTrack->get_Count())
        return -1;
    // The number of steps taken is also the index of the next cost. With a track of 100, 250, 500
    // and one step taken the answer is 250; after three steps the test above gives -1.
    return (*power->upgradeTrack)[taken];
}

bool PowerTable::ApplyUpgradeStep(int32_t index, PowerDefinition* power)
{
    const int32_t taken = StepsTaken(index);
    // This is the same test as in GetUpgradeCost, so a step succeeds exactly when there is a next
    // cost. Nothing is charged here, and the cost must be read before the call, since afterwards
    // GetUpgradeCost looks at the following step.
    if (!power || !power->upgradeTrack || taken >= power->upgradeTrack->get_Count())
        return false;
    if (!steps)
        steps = Steps::New();
    steps->set_Item(index, taken + 1);
    CharacterNeedsJournal().Record("PowerTable.ApplyUpgradeStep " + Num(index));
    return true;
}

bool CharacterStoreSeam::purchaseRunning = false;
bool CharacterStoreSeam::storeIntroSeen = false;
bool CharacterStoreSeam::powersScreenVisited = false;
bool CharacterStoreSeam::abilitiesScreenVisited = false;
System::Collections::Generic::Dictionary<int32_t, System::String*>* CharacterStoreSeam::subtitles = nullptr;

void CharacterStoreSeam::ResetForTests()
{
    purchaseRunning = false;
    storeIntroSeen = false;
    powersScreenVisited = false;
    abilitiesScreenVisited = false;
    subtitles = nullptr;
    // The power table is cleared along with the store flags, but the journal keeps its lines.
    PowerTable::ResetForTests();
}

void CharacterStoreSeam::HandleItemUnlocked(System::String* itemId)
{
    CharacterNeedsJournal().Record("GameStore.HandleItemUnlocked " + (itemId ? itemId->ToUtf8() : std::string()));
}

bool CharacterStoreSeam::HasBuiltInBonus(CatalogueObject*, float& bonus)
{
    // The bonus is set even though the answer is false, so a caller that multiplies by it
    // regardless gets its value unchanged.
    bonus = 1.0f;
    return false;
}

bool CharacterStoreSeam::EntryBonus(SetEntry*, float& bonus)
{
    bonus = 1.0f;
    return false;
}

System::String* CharacterStoreSeam::GetSubtitle(int32_t id)
{
    // Stays null when there is no dictionary or no entry for the id, so callers must be ready for
    // null.
    System::String* text = nullptr;
    if (subtitles)
        subtitles->TryGetValue(id, text);
    return text;
}

void CharacterStoreSeam::SetCatalogueSubtitle(UILabel* subtitle, int32_t id, UILabel* title, UILabel* singleTitle)
{
    // All three labels are needed; if one is missing none is touched, and only the id is recorded.
    if (!subtitle || !title || !singleTitle)
    {
        CharacterNeedsJournal().Record("SetCatalogueSubtitle missing label " + Num(id));
        return;
    }
    System::String* text = GetSubtitle(id);
    subtitle->set_text(text ? text : System::String::Empty());
    // Null and empty text both count as no subtitle. Exactly one of the two title labels ends up
    // active, and their texts are left for the caller to set.
    const bool hasSubtitle = !System::String::IsNullOrEmpty(text);
    subtitle->get_gameObject()->SetActive(hasSubtitle);
    title->get_gameObject()->SetActive(hasSubtitle);
    singleTitle->get_gameObject()->SetActive(!hasSubtitle);
}

bool CharacterStoreSeam::HasWearables(PlayerProfile* profile, CatalogueObject* object)
{
    if (!profile || !object || !object->idList)
        return false;
    for (int32_t id : *object->idList)
        if (id != -1 && profile->HasUnlocked(id, object->catalogueId))
            return true;
    return false;
}

void CharacterStoreSeam::RefreshOfferSchedule()
{
    CharacterNeedsJournal().Record("OfferSchedule.Refresh");
}

void CharacterStoreSeam::SwitchView(System::String* text)
{
    // A null text is written as the word null here, whereas HandleItemUnlocked writes nothing for
    // a null id.
    CharacterNeedsJournal().Record("GameUIManager.SwitchView " + (text ? text->ToUtf8() : std::string("null")));
}

void CharacterStoreSeam::RequestSetEntry(int32_t id)
{
    CharacterNeedsJournal().Record("PrefabSetManager.RequestEntry " + Num(id));
}

void CharacterStoreSeam::ApplyRunnerWearables()
{
    CharacterNeedsJournal().Record("RunnerController.ApplyWearables");
}

void CharacterStoreSeam::ClearRunnerAttachments()
{
    CharacterNeedsJournal().Record("RunnerController.ClearAttachments");
}

System::Object* CharacterStoreSeam::GetPreviewSelection(int32_t characterId)
{
    CharacterNeedsJournal().Record("GameDataManager.PreviewSelection " + Num(characterId));
    // The answer is null for every character. ApplyPreviewSelection ignores its argument, so this
    // result can be passed straight on to it.
    return nullptr;
}

void CharacterStoreSeam::ApplyPreviewSelection(System::Object*)
{
    CharacterNeedsJournal().Record("PrefabSetManager.ApplyPreview");
}

} // namespace Quenmoor
