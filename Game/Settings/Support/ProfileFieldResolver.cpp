/*
 * Answers named player fields with text. One table gives the names and descriptions;
 * RegisterFields publishes them in table order, and ResolveField maps a name to its table position
 * and switches on that position to read the profile, the statistics or a catalogue. Table order
 * and switch cases therefore have to change together. The name lookup is static and shared, while
 * each resolver owns the text builder its id lists are joined in.
 */
#include "Game/Settings/Support/ProfileFieldResolver.h"

#include "Game/Content/Tables/UpgradeTable.h"
#include "Game/Data/Catalogue/ContentCatalog.h"
#include "Game/Data/Manager/CatalogueEntry.h"
#include "Game/Data/Manager/GameDataManager.h"
#include "Game/Data/Stats/LaunchDayTracker.h"
#include "Game/Data/Stats/StatTotals.h"
#include "Platform/ScriptRuntime/Core/Checked.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/System/Number.h"

#include <vector>

ZELKOR_REGISTER_CLASS(Quenmoor::ProfileFieldResolver, "", "ProfileFieldResolver", "Game")
{
    using Quenmoor::ProfileFieldResolver;
    b.Sealed();
    ZELKOR_FIELD(textBuilder, Private);
    ZELKOR_STATIC_FIELD(lookup, Private);
    ZELKOR_METHOD(Instance);
    ZELKOR_METHOD(RegisterFields);
    ZELKOR_METHOD(ResolveField);
    ZELKOR_METHOD(JoinCatalogIds);
    ZELKOR_METHOD(JoinOwnedItemIds);
}

namespace Quenmoor
{

using System::String;
using LookupTable = System::Collections::Generic::Dictionary<String*, int32_t>;

// Null until the first ResolveField with a non-empty name builds it; every resolver then uses the
// same table.
LookupTable* ProfileFieldResolver::lookup = nullptr;

namespace
{

// One row of the field table: the name is the lookup key, the description is only passed on at
// registration.
struct FieldText
{
    const char* name;
    const char* description;
};

// In registration order: a field's position is its index here.
constexpr FieldText kFields[ProfileFieldResolver::kFieldCount] = {
    {"user_id", "The player's user id"},
    {"runs_played", "Runs played in all"},
    {"distance_total", "Distance run in all"},
    {"currency1_balance", "Balance of the second currency"},
    {"stat7_total", "Total of statistic 7"},
    {"currency0_balance", "Balance of the first currency"},
    {"coins_total", "Coins collected in all"},
    {"distance_boosted", "Distance with the profile's boosts"},
    {"tier", "The profile's tier"},
    {"launch_days", "Days of the last 30 the game started on"},
    {"counter_b", "The profile's second saved counter"},
    {"counter_a", "The profile's first saved counter"},
    {"catalog_ids", "Ids of the content catalogue's owned entries"},
    {"owned_item_ids", "Ids of the profile's owned items"},
    {"bonus_summary", "The profile's bonus entries"},
};

String* Decimal(int32_t value)
{
    return System::Int32::ToString(value);
}

} // namespace

void ProfileFieldResolver::Ctor()
{
    PlayerFieldRegistry::Ctor();
    textBuilder = zelkor::New<System::Text::StringBuilder>();
}

// Valid positions are 0 to 14; any other gives null.
String* ProfileFieldResolver::FieldName(int32_t position)
{
    return position >= 0 && position < kFieldCount ? String::New(kFields[position].name) : nullptr;
}

String* ProfileFieldResolver::FieldDescription(int32_t position)
{
    return position >= 0 && position < kFieldCount ? String::New(kFields[position].description) : nullptr;
}

ProfileFieldResolver* ProfileFieldResolver::Instance()
{
    // A provider of another type fails the cast and is replaced below.
    if (auto* current = zelkor::As<ProfileFieldResolver>(GetProvider()))
        return current;
    auto* resolver = zelkor::New<ProfileFieldResolver>();
    // The fields are registered before the resolver is installed, so the provider set here has its
    // field list ready.
    RegisterFields();
    SetProvider(resolver);
    return resolver;
}

void ProfileFieldResolver::RegisterFields()
{
    FieldList* list = GetFields();
    // The count check keeps repeated calls from doubling the fields; it also means that fields
    // registered by anyone else beforehand keep these out.
    if (!list || list->get_Count() != 0)
        return;
    for (int32_t i = 0; i < kFieldCount; ++i)
        AddField(FieldName(i), FieldDescription(i));
}

String* ProfileFieldResolver::ResolveField(String* name)
{
    // These checks come before the name test, so a missing profile or missing statistics raise
    // even for a null or empty name.
    PlayerProfile* profile = zelkor::NotNull(GameDataManager::GetLocalProfile());
    StatTotals* stats = zelkor::NotNull(profile->GetStatTotals());
    if (!name || name->Length() == 0)
        return nullptr;
    if (!lookup)
    {
        lookup = LookupTable::New();
        for (int32_t i = 0; i < kFieldCount; ++i)
            lookup->Set(FieldName(i), i);
    }
    int32_t position = -1;
    if (!lookup->TryGetValue(name, position))
        return nullptr;
    // The cases are positions in kFields, not statistic numbers: "runs_played" is at position 1
    // and reads total 3, while "coins_total" is at 6 and reads total 6. A row inserted into the
    // table shifts every case after it.
    switch (position)
    {
    case 0:
    {
        String* userId = profile->GetUserId();
        // A missing user id becomes empty text, because null is the answer for an unknown field.
        return userId ? userId : String::Empty();
    }
    case 1:
        return Decimal(stats->GetTotal(3));
    case 2:
        return Decimal(stats->GetTotal(5));
    case 3:
        return Decimal(profile->GetCurrencyKind1());
    case 4:
        return Decimal(stats->GetTotal(7));
    case 5:
        return Decimal(profile->GetCurrencyKind0());
    case 6:
        return Decimal(stats->GetTotal(6));
    case 7:
        return Decimal(static_cast<int32_t>(GameDataManager::GetBoostedStat5()));
    case 8:
        return Decimal(profile->GetTierFromCount());
    case 9:
        return LaunchDayTracker::GetProfilePattern();
    case 10:
        return Decimal(profile->counterB);
    case 11:
        return Decimal(profile->counterA);
    case 12:
        return JoinCatalogIds(zelkor::NotNull(ContentCatalog::GetInstance()));
    case 13:
        return JoinOwnedItemIds(profile);
    case 14:
        return UpgradeTable::GetLevelSummary(profile);
    default:
        return nullptr;
    }
}

// Joins ids in the order given, so 4, 17, 9 become "4,17,9" and no ids give the placeholder
// "none". The length test puts a separator before every id but the first, which works because each
// id adds at least one character. The builder is reused between calls and must be cleared first,
// or the previous result would lead the new one.
template <class Ids> String* ProfileFieldResolver::Join(const Ids& ids)
{
    textBuilder->Clear();
    for (int32_t id : ids)
    {
        if (textBuilder->get_Length() > 0)
            textBuilder->Append(Separator());
        textBuilder->Append(id);
    }
    return textBuilder->get_Length() > 0 ? textBuilder->ToString() : Placeholder();
}

String* ProfileFieldResolver::JoinCatalogIds(ContentCatalog* catalogue)
{
    // The ids keep the catalogue's order, and duplicates are not removed.
    System::Collections::Generic::List<int32_t>* ids = zelkor::NotNull(catalogue)->GetOwnedIds();
    std::vector<int32_t> listed;
    for (int32_t id : *ids)
        listed.push_back(id);
    return Join(listed);
}

String* ProfileFieldResolver::JoinOwnedItemIds(PlayerProfile* profile)
{
    // A profile without an item list ends up with the placeholder, and null records are skipped.
    // Two records of the same item list its id twice.
    std::vector<int32_t> ids;
    if (auto* records = zelkor::NotNull(profile)->ownedItems)
        for (OwnedItem* record : *records)
            if (record)
                ids.push_back(record->itemId);
    return Join(ids);
}

} // namespace Quenmoor
