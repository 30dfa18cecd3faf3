/*
 * Converts a reward and a bundle of rewards to and from JSON dictionaries, and picks a currency
 * icon by amount. Reading fills each absent value with a default, and writing leaves out empty
 * texts and empty candidate lists, so a definition written and read back has the same stored
 * values. The override fields live outside this exchange: granting code sets them on the object
 * and they are not written. A bundle passes its list to the generic JSON helpers.
 */
#include "Game/Data/Rewards/RewardDefinition.h"

#include "Game/Services/Core/GenericJson.h"
#include "Game/Services/Core/JsonDict.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/System/Boxed.h"

ZELKOR_REGISTER_ENUM(Quenmoor::RewardKind, "", "RewardKind", "Game")
{
    using Quenmoor::RewardKind;
    b.Value("Unset", RewardKind::Unset);
    b.Value("Coins", RewardKind::Coins);
    b.Value("Premium", RewardKind::Premium);
    b.Value("PackPart", RewardKind::PackPart);
    b.Value("CatalogueEntry", RewardKind::CatalogueEntry);
    b.Value("CatalogueItem", RewardKind::CatalogueItem);
    b.Value("ItemUnlock", RewardKind::ItemUnlock);
    b.Value("RollTable", RewardKind::RollTable);
    b.Value("PackPartForEntry", RewardKind::PackPartForEntry);
    b.Value("Nothing8", RewardKind::Nothing8);
    b.Value("Nothing9", RewardKind::Nothing9);
    b.Value("PackPartOfPack", RewardKind::PackPartOfPack);
}

ZELKOR_REGISTER_CLASS(Quenmoor::RewardDefinition, "", "RewardDefinition", "Game")
{
    using Quenmoor::RewardDefinition;
    b.Sealed();
    b.Implements<Dravik::IJsonSerializable>();
    ZELKOR_FIELD(kind, Public);
    ZELKOR_FIELD(text1, Public);
    ZELKOR_FIELD(text2, Public);
    ZELKOR_FIELD(text3, Public);
    ZELKOR_FIELD(amount, Public);
    ZELKOR_FIELD(imageName, Public);
    // These four are marked as not serialized, and the dictionary methods below do not touch them
    // either; keep both in step when adding another field that exists in memory only.
    ZELKOR_FIELD(descriptionOverride, Public).NotSerialized();
    ZELKOR_FIELD(secondImageOverride, Public).NotSerialized();
    ZELKOR_FIELD(labelOverride, Public).NotSerialized();
    ZELKOR_FIELD(suppressReplacement, Public).NotSerialized();
    ZELKOR_FIELD(candidateIds, Public);
    ZELKOR_FIELD(text4, Public);
    ZELKOR_FIELD(flag4, Public);
    ZELKOR_METHOD(FromDictionary);
    ZELKOR_METHOD(ToDictionary);
}

ZELKOR_REGISTER_CLASS(Quenmoor::RewardBundle, "", "RewardBundle", "Game")
{
    using Quenmoor::RewardBundle;
    b.Sealed();
    b.Implements<Dravik::IJsonSerializable>();
    ZELKOR_FIELD(rewards, Public);
    ZELKOR_METHOD(FromDictionary);
    ZELKOR_METHOD(ToDictionary);
}

namespace Quenmoor
{

using Dravik::JsonDict;
using Dravik::JsonObject;
using System::String;

// Texts start empty rather than null, while the overrides start null, because null is how the
// granting code recognises that there is no override. The candidate list must exist from here on:
// FromDictionary clears it without a null check.
void RewardDefinition::Ctor()
{
    Object::Ctor();
    kind = RewardKind::Coins;
    text1 = text2 = text3 = text4 = String::Empty();
    amount = 0;
    imageName = String::Empty();
    descriptionOverride = secondImageOverride = labelOverride = nullptr;
    suppressReplacement = false;
    candidateIds = System::Collections::Generic::List<int32_t>::New();
    flag4 = false;
}

// Runs the plain constructor first, since that sets kind and amount itself and would overwrite the
// arguments if it came second.
void RewardDefinition::Ctor(RewardKind rewardKind, int32_t rewardAmount)
{
    Ctor();
    kind = rewardKind;
    amount = rewardAmount;
}

// Needs a dictionary that is not null and always returns true; wrong or missing content shows only
// in the values. A missing kind becomes Unset, not the constructor's Coins, so an incomplete
// definition is not taken for a coin reward of 0.
bool RewardDefinition::FromDictionary(JsonObject* dictionary)
{
    kind = Dravik::GenericJson::GetEnum(dictionary, KindKey(), RewardKind::Unset);
    amount = JsonDict::GetInt(dictionary, AmountKey(), 0);
    // Without the key the current candidates stay. With it they are replaced, and a value that
    // yields no list leaves them empty.
    if (dictionary->ContainsKey(CandidatesKey()))
    {
        candidateIds->Clear();
        Dravik::JsonList* list = JsonDict::GetList(dictionary, CandidatesKey());
        if (list)
            for (System::Object* element : *list)
            {
                // Zero and negative ids name no item.
                const int32_t id = JsonDict::ToInt(element);
                if (id > 0)
                    candidateIds->Add(id);
            }
    }
    imageName = JsonDict::GetString(dictionary, ImageKey(), String::Empty());
    text1 = JsonDict::GetString(dictionary, Text1Key(), String::Empty());
    text2 = JsonDict::GetString(dictionary, Text2Key(), String::Empty());
    text3 = JsonDict::GetString(dictionary, Text3Key(), String::Empty());
    text4 = JsonDict::GetString(dictionary, Text4Key(), String::Empty());
    flag4 = JsonDict::GetBool(dictionary, Flag4Key(), false);
    return true;
}

// Kind and amount are written even when they are 0. The other values are written only when they
// hold something, which loses nothing because FromDictionary reads a missing text as empty and a
// missing flag as false.
JsonObject* RewardDefinition::ToDictionary()
{
    JsonObject* dictionary = JsonObject::New();
    dictionary->Add(KindKey(), zelkor::Box(kind));
    dictionary->Add(AmountKey(), zelkor::Box(amount));
    if (candidateIds && candidateIds->get_Count() > 0)
    {
        auto* list = Dravik::JsonList::New();
        for (int32_t id : *candidateIds)
            list->Add(zelkor::Box(id));
        dictionary->Add(CandidatesKey(), list);
    }
    for (auto [key, text] : {std::pair{ImageKey(), imageName}, std::pair{Text1Key(), text1},
                             std::pair{Text2Key(), text2}, std::pair{Text3Key(), text3}})
        if (!String::IsNullOrEmpty(text))
            dictionary->Add(key, text);
    // The flag belongs to the fourth text and is saved only with it.
    if (!String::IsNullOrEmpty(text4))
    {
        dictionary->Add(Text4Key(), text4);
        dictionary->Add(Flag4Key(), zelkor::Box(flag4));
    }
    return dictionary;
}

// The tests run from the largest amount down, with the smallest tier tested before the middle one
// is returned. 200000 gives icon 5, 100000 icon 4, 40000 icon 3, 1000 to 39999 icon 2, and
// anything below 1000, negative amounts included, icon 1.
String* RewardDefinition::GetCoinIcon(int32_t amount)
{
    if (amount > 199999)
        return ZSTR("icon_coins_5");
    if (amount > 99999)
        return ZSTR("icon_coins_4");
    if (amount > 39999)
        return ZSTR("icon_coins_3");
    if (amount < 1000)
        return ZSTR("icon_coins_1");
    return ZSTR("icon_coins_2");
}

// Walks the thresholds from the largest, so their descending order matters. 150 fails 300 and 200
// but reaches 100 and gives icon 3; 20 to 99 give icon 2, and 19 gives icon 1.
String* RewardDefinition::GetPremiumIcon(int32_t amount)
{
    if (amount >= kPremiumThresholds[0])
        return ZSTR("icon_premium_5");
    if (amount >= kPremiumThresholds[1])
        return ZSTR("icon_premium_4");
    if (amount >= kPremiumThresholds[2])
        return ZSTR("icon_premium_3");
    if (amount < kPremiumThresholds[3])
        return ZSTR("icon_premium_1");
    return ZSTR("icon_premium_2");
}

// The list is made here so that a new bundle can be read into or written without a null check.
void RewardBundle::Ctor()
{
    Object::Ctor();
    rewards = System::Collections::Generic::List<RewardDefinition*>::New();
}

// The result is the list helper's own, so unlike a single reward's read this one can report
// failure.
bool RewardBundle::FromDictionary(JsonObject* dictionary)
{
    return Dravik::GenericJson::TryGetList(dictionary, RewardsKey(), rewards);
}

JsonObject* RewardBundle::ToDictionary()
{
    JsonObject* dictionary = JsonObject::New();
    Dravik::GenericJson::PutList(RewardsKey(), rewards, dictionary);
    return dictionary;
}

} // namespace Quenmoor
