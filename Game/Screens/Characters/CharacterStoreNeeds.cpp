/*
 * Gives the character store a small set of static values and calls, with no state per instance.
 * The actions only write a line to the shared journal, and both bonus queries report that there is
 * no bonus. Subtitles and wearables hold the real logic: a subtitle comes from a shared dictionary
 * and decides which name label shows, and wearables are looked up in the player's profile. The
 * flags are process-wide, so values set by one test stay until ResetForTests runs.
 */
#include "Game/Screens/Characters/CharacterStoreNeeds.h"

#include "Game/Content/Catalogue/CatalogueObject.h"
#include "Game/Data/Save/PlayerProfile.h"
#include "Game/UIKit/UI/UILabel.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/System/Number.h"
#include "ScriptingAPI/Core/GameObject.h"

ZELKOR_REGISTER_CLASS(Quenmoor::CharacterStoreNeeds, "", "CharacterStoreNeeds", "Game")
{
    using Quenmoor::CharacterStoreNeeds;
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

bool CharacterStoreNeeds::purchaseRunning = false;
bool CharacterStoreNeeds::storeIntroSeen = false;
bool CharacterStoreNeeds::powersScreenVisited = false;
bool CharacterStoreNeeds::abilitiesScreenVisited = false;
System::Collections::Generic::Dictionary<int32_t, System::String*>* CharacterStoreNeeds::subtitles = nullptr;

// Also resets PowerTable, whose state is kept outside this class. Dropping the dictionary makes
// each later subtitle lookup return null until a new one is assigned.
void CharacterStoreNeeds::ResetForTests()
{
    purchaseRunning = false;
    storeIntroSeen = false;
    powersScreenVisited = false;
    abilitiesScreenVisited = false;
    subtitles = nullptr;
    PowerTable::ResetForTests();
}

void CharacterStoreNeeds::HandleItemUnlocked(System::String* itemId)
{
    CharacterNeedsJournal().Record("GameStore.HandleItemUnlocked " + (itemId ? itemId->ToUtf8() : std::string()));
}

bool CharacterStoreNeeds::HasBuiltInBonus(CatalogueObject*, float& bonus)
{
    // The out value is written even though the answer is false, so a caller never reads an
    // uninitialised bonus.
    bonus = 1.0f;
    return false;
}

bool CharacterStoreNeeds::EntryBonus(SetEntry*, float& bonus)
{
    bonus = 1.0f;
    return false;
}

System::String* CharacterStoreNeeds::GetSubtitle(int32_t id)
{
    // Stays null both when no dictionary is set and when the id has no entry, so callers handle
    // one case.
    System::String* text = nullptr;
    if (subtitles)
        subtitles->TryGetValue(id, text);
    return text;
}

void CharacterStoreNeeds::SetCatalogueSubtitle(UILabel* subtitle, int32_t id, UILabel* title, UILabel* singleTitle)
{
    // All three labels are checked before the first is touched, so the card is never left half
    // switched.
    if (!subtitle || !title || !singleTitle)
    {
        CharacterNeedsJournal().Record("SetCatalogueSubtitle missing label " + Num(id));
        return;
    }
    System::String* text = GetSubtitle(id);
    subtitle->set_text(text ? text : System::String::Empty());
    // A stored empty text counts as no subtitle: the single-line label shows and the other two are
    // hidden.
    const bool hasSubtitle = !System::String::IsNullOrEmpty(text);
    subtitle->get_gameObject()->SetActive(hasSubtitle);
    title->get_gameObject()->SetActive(hasSubtitle);
    singleTitle->get_gameObject()->SetActive(!hasSubtitle);
}

bool CharacterStoreNeeds::HasWearables(PlayerProfile* profile, CatalogueObject* object)
{
    if (!profile || !object || !object->idList)
        return false;
    for (int32_t id : *object->idList)
        if (id != -1 && profile->HasUnlocked(id, object->catalogueId))
            return true;
    return false;
}

void CharacterStoreNeeds::RequestSetEntry(int32_t id)
{
    CharacterNeedsJournal().Record("PrefabSetManager.RequestEntry " + Num(id));
}

void CharacterStoreNeeds::ApplyRunnerWearables()
{
    CharacterNeedsJournal().Record("RunnerController.ApplyWearables");
}

void CharacterStoreNeeds::ClearRunnerAttachments()
{
    CharacterNeedsJournal().Record("RunnerController.ClearAttachments");
}

void CharacterStoreNeeds::ApplyPreviewSelection(System::Object*)
{
    CharacterNeedsJournal().Record("PrefabSetManager.ApplyPreview");
}

} // namespace Quenmoor
