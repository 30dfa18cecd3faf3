/*
 * Turns one gift line into changes to the local player's profile and, for nearly all kinds of
 * gift, an inbox item that tells the player. Execute first settles whether the line is well
 * formed, new and meant for this player, then picks the gift by keyword position. Each kind checks
 * what it needs, calls grantStarts to record the id, changes the profile or catalogue and ends in
 * deliver. The runner also raises lastOfferSequence after a true result from any command, so ids
 * have to rise through the script for a gift to be reached.
 */
#include "Game/Data/Commands/PlayerGiftCommand.h"

#include "Game/Content/Packs/ContentPackCatalog.h"
#include "Game/Content/Sets/PrefabSetManager.h"
#include "Game/Content/Sound/SoundJournal.h"
#include "Game/Data/Catalogue/ContentCatalog.h"
#include "Game/Data/Challenges/ChallengeInfo.h"
#include "Game/Data/Manager/CatalogueEntry.h"
#include "Game/Data/Manager/GameDataManager.h"
#include "Game/Data/Queue/CategorizedItemStore.h"
#include "Game/Data/Queue/InboxItem.h"
#include "Game/Settings/Session/GameRegistry.h"
#include "Platform/ScriptRuntime/Core/Registration.h"

#include <algorithm>

ZELKOR_REGISTER_CLASS(Quenmoor::PlayerGiftCommand, "", "PlayerGiftCommand", "Game")
{
    b.Sealed();
}

namespace Quenmoor
{

using System::String;

namespace
{
// The position is the case number tested in Execute: GiftBundle is 3 and handled before the
// switch, while GiftCoins (0), GiftGems (1) and GiftCoinsB (9) share its default branch.
// Reordering the list changes which gift a keyword gives.
const char* const kKeywords[] = {"GiftCoins",     "GiftGems",          "GiftStreak",       "GiftBundle",
                                 "GiftPrefabSet", "GiftCatalogObject", "GiftCatalogEntry", "GiftContentPack",
                                 "GiftChallenge", "GiftCoinsB"};

String* Number(int32_t value)
{
    // N0 writes no decimals and groups the digits as the culture does, such as 1,250 for 1250 in
    // English.
    return String::Format(ZSTR("{0:N0}"), value);
}

void SetStreak(PlayerProfile* profile, int32_t days)
{
    profile->dailyStreak = days;
    profile->lastStreakDate = System::DateTime::get_Now();
    // The best streak is only ever raised: with a best of 10, a gift of 7 days sets the current
    // streak to 7 and leaves the best at 10.
    profile->bestDailyStreak = std::max(profile->bestDailyStreak, days);
}
} // namespace

void PlayerGiftCommand::Ctor()
{
    ConfigScriptCommand::Ctor();
    for (const char* keyword : kKeywords)
        keywords->Add(String::New(keyword));
}

void PlayerGiftCommand::AddCurrency(int32_t kind, int32_t amount)
{
    // Without a data manager or a local profile the call does nothing and reports nothing.
    if (!GameDataManager::GetInstance())
        return;
    if (PlayerProfile* profile = GameDataManager::GetLocalProfile())
        profile->AddCurrency(kind, amount, GiftSource());
}

bool PlayerGiftCommand::Execute(int32_t id, Fields* fields)
{
    errorCode = kErrorCode;
    int32_t n = fields ? fields->get_Length() : 0;
    if (n != 4 && n != 6)
        return false;
    SaveData* save = GameDataManager::GetSaveData();
    // Ids up to the saved number count as handled: once 20 is saved, a line with id 15 or 20 ends
    // here and reports success. The saved number may come from any command's line, not just a
    // gift's.
    if (save && save->lastOfferSequence >= id)
        return true;
    String* target = (*fields)[2] ? (*fields)[2]->ToLowerInvariant() : String::Empty();
    PlayerProfile* profile = GameDataManager::GetLocalProfile();
    // With no signed user id the target cannot be compared, so the line fails instead of counting
    // as handled, and its id is not recorded.
    if (!profile || String::IsNullOrEmpty(profile->GetUserId()))
        return false;
    // Both sides are lowercased. A null field 2 became an empty text above, which cannot match
    // because the user id is not empty here. A line for another player is a success, not an error.
    if (!String::Equals(profile->GetUserId()->ToLowerInvariant(), target))
        return true;

    String* keyword = CutKeyword((*fields)[1]);
    int32_t which = -1;
    for (int32_t i = 0; i < keywords->get_Count(); ++i)
        if (String::Equals(keyword, keywords->get_Item(i)))
            which = i;
    if (which < 0)
        return true;

    // Each branch calls this after its own checks and before its first change to the player's
    // data. The comparison keeps a higher saved number from being lowered.
    auto grantStarts = [&]
    {
        // The id reaches the save before the gift does.
        if (save && id > save->lastOfferSequence)
            save->lastOfferSequence = id;
    };
    auto deliver = [&](String* title, String* text, String* icon, int32_t amount, bool premium)
    {
        auto* item = zelkor::New<InboxItem>();
        item->id = -id;
        item->title = title;
        item->message = text;
        item->icon = icon;
        item->amount = amount;
        item->isPremium = premium;
        if (CategorizedItemStore* store = GameRegistry::storeItemsComponent.Get())
            store->AddItem(item);
        return true;
    };

    // Handled ahead of the switch because a bundle has six fields, where the other gifts have four
    // and a single value.
    if (which == 3)
    {
        if (n != 6)
            return true;
        int32_t amount0 = 0, amount1 = 0, days = 0;
        if (!TryInt((*fields)[3], amount0) || !TryInt((*fields)[4], amount1) || !TryInt((*fields)[5], days))
            return true;
        // Parts below 1 are left out, and a bundle with no part left grants nothing. Values 500, 0
        // and 3 give 500 coins and a 3-day streak, with the text "500 coins" and, on a second
        // line, "Daily streak: 3 days".
        if (amount0 < 1 && amount1 < 1 && days < 1)
            return true;
        grantStarts();
        String* text = String::Empty();
        auto appendLine = [&](String* line)
        { text = text->get_Length() == 0 ? line : String::Concat(text, ZSTR("\n"), line); };
        if (amount0 > 0)
        {
            appendLine(String::Concat(Number(amount0), ZSTR(" coins")));
            AddCurrency(0, amount0);
        }
        if (amount1 > 0)
        {
            appendLine(String::Concat(Number(amount1), ZSTR(" gems")));
            AddCurrency(1, amount1);
        }
        if (days > 0)
        {
            appendLine(String::Concat(ZSTR("Daily streak: "), Number(days), ZSTR(" days")));
            SetStreak(profile, days);
        }
        return deliver(ZSTR("A gift bundle"), text, CurrencyIcon(), 0, false);
    }

    int32_t value = 0;
    // From here on a line needs exactly four fields and a readable number; otherwise it fails
    // before anything is granted.
    if (n != 4 || !TryInt((*fields)[3], value))
        return false;
    auto received = [](String* name) { return String::Concat(ZSTR("You received "), name ? name : String::Empty()); };
    switch (which)
    {
    case 7:
    {
        // This kind makes no inbox item here. The pending grant carries the negated line id, as
        // the inbox items do.
        ContentPackCatalog* packs = ContentPackCatalog::GetInstance();
        if (value < 0 || !packs)
            return true;
        grantStarts();
        // The part waits for a catalogue that lists it; one that does grants
        // it at once.
        packs->AddPendingGrant(value, -id);
        packs->GrantPendingParts();
        return true;
    }
    case 6:
    {
        ContentCatalog* catalog = GameRegistry::contentCatalog;
        ContentCatalogEntry* entry = catalog ? catalog->FindEntryById(value) : nullptr;
        // An unknown or already owned entry ends the line before the id is recorded by grantStarts
        // and without a message.
        if (!entry || ContentCatalog::IsOwnedEntry(entry))
            return true;
        grantStarts();
        catalog->Unlock(entry);
        return deliver(ZSTR("New character"), received(ZSTR("a new character")), ItemIcon(), value, false);
    }
    case 8:
    {
        if (!ChallengeCatalog::FindById(value))
            return true;
        // The progress that is saved and shown is the player's own record of
        // the challenge, never the shipped definition.
        ChallengeCatalog::RefreshProfileChallenges(profile);
        ChallengeInfo* challenge = nullptr;
        if (profile->challenges)
            for (ChallengeInfo* record : *profile->challenges)
                if (record && record->key == value)
                    challenge = record;
        // A challenge already at its target is left alone, so it is not announced again.
        if (!challenge || challenge->progress >= challenge->target)
            return true;
        grantStarts();
        // Stored and shown progress jump together: 3 of 10 becomes 10 in both. The id list is
        // created on first use and takes each challenge once.
        challenge->progress = challenge->shownProgress = challenge->target;
        if (!profile->completedMissionIds)
            profile->completedMissionIds = System::Collections::Generic::List<int32_t>::New();
        if (!profile->completedMissionIds->Contains(value))
            profile->completedMissionIds->Add(value);
        ChallengeCatalog::RefreshProfileChallenges(profile);
        return deliver(ZSTR("Challenge completed"), received(challenge->id), ItemIcon(), value, false);
    }
    case 4:
    {
        grantStarts();
        // The unlock is written whether or not the set is found; the lookup only supplies the name
        // for the message, so an unknown set gives no inbox item.
        profile->UnlockSetEntry(value);
        PrefabSetManager* sets = PrefabSetManager::Instance();
        PrefabSet* set = sets ? sets->FindEntry(value) : nullptr;
        if (!set)
            return true;
        return deliver(ZSTR("New outfit"), received(set->name), ItemIcon(), value, false);
    }
    case 5:
    {
        CatalogueObject* object = GameDataManager::FindCatalogObject(value);
        if (!object)
            return true;
        // A requiredItemId of -1 means no prerequisite. With any other value the player must
        // already own that item, or nothing is granted.
        if (object->requiredItemId != -1 && !profile->OwnsItem(object->requiredItemId))
            return true;
        grantStarts();
        profile->AddOwnedItem(value, true, false, false);
        return deliver(ZSTR("New item"), received(object->displayName ? object->displayName : System::String::Empty()),
                       ItemIcon(), value, false);
    }
    case 2:
        grantStarts();
        SetStreak(profile, value);
        return deliver(ZSTR("Daily streak"), String::Concat(ZSTR("Your daily streak is now "), Number(value)),
                       ItemIcon(), value, false);
    default:
    {
        // Only case 1 is gems; the other cases that arrive here are coins. GiftGems with 50 gives
        // the title "Free gems", the text "You received 50 gems" and a premium item. A value of 1
        // or less uses the wording without a number.
        int32_t kind = which == 1 ? 1 : 0;
        String* noun = CurrencyNoun(kind);
        grantStarts();
        String* title = value > 1 ? String::Concat(ZSTR("Free "), noun) : String::Concat(ZSTR("A free gift of "), noun);
        String* text = value > 1 ? String::Concat(ZSTR("You received "), Number(value), ZSTR(" "), noun)
                                 : String::Concat(ZSTR("You received "), noun);
        AddCurrency(kind, value);
        return deliver(title, text, CurrencyIcon(), value, kind == 1);
    }
    }
}

} // namespace Quenmoor
