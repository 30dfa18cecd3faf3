/*
 * Converts score-service records between script objects and JSON dictionaries, and unpacks the
 * envelopes that carry lists of them. A record built from text hands itself to the JSON reader;
 * FromDictionary then fills the fields by key, and ToDictionary writes the same keys back. Records
 * inside records travel as JSON text within a string, which Nested and NestedText convert in the
 * two directions. For lists, EntryTexts picks out the entry texts in index order, and the Read
 * template in the header builds one record from each.
 */
#include "Game/Services/SocialScore/SocialScoreRecords.h"

#include "Game/Services/Core/JsonDict.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/System/Boxed.h"
#include "Platform/ScriptRuntime/System/Exception.h"

#include <gc/gc_allocator.h>

#include <algorithm>
#include <utility>
#include <vector>

// The registered field names match the dictionary keys used in FromDictionary and ToDictionary.
// Those keys are separate literals, though, so renaming a field means changing them by hand in
// both methods as well.
ZELKOR_REGISTER_CLASS(Dravik::SocialScorePlayerInfo, "Dravik", "SocialScorePlayerInfo", "Game")
{
    b.Implements<Dravik::IJsonSerializable>();
    ZELKOR_FIELD(PlayerID, Public);
    ZELKOR_FIELD(IsFriend, Public);
    ZELKOR_FIELD(DisplayName, Public);
    ZELKOR_FIELD(Alias, Public);
    b.Constructor<System::String*>();
    // This record can also be constructed straight from a dictionary; the other records here
    // register the text constructor alone.
    b.Constructor<Dravik::JsonObject*>();
    ZELKOR_METHOD(FromDictionary);
    ZELKOR_METHOD(ToDictionary);
}

ZELKOR_REGISTER_CLASS(Dravik::SocialScoreLeaderboardInfo, "Dravik", "SocialScoreLeaderboardInfo", "Game")
{
    b.Implements<Dravik::IJsonSerializable>();
    ZELKOR_FIELD(LeaderboardID, Public);
    ZELKOR_FIELD(LeaderboardTitle, Public);
    b.Constructor<System::String*>();
    ZELKOR_METHOD(FromDictionary);
    ZELKOR_METHOD(ToDictionary);
}

ZELKOR_REGISTER_CLASS(Dravik::SocialScoreScoreInfo, "Dravik", "SocialScoreScoreInfo", "Game")
{
    b.Implements<Dravik::IJsonSerializable>();
    ZELKOR_FIELD(Context, Public);
    ZELKOR_FIELD(Date, Public);
    ZELKOR_FIELD(FormattedValue, Public);
    ZELKOR_FIELD(PlayerID, Public);
    ZELKOR_FIELD(Player, Public);
    ZELKOR_FIELD(Rank, Public);
    ZELKOR_FIELD(Value, Public);
    b.Constructor<System::String*>();
    ZELKOR_METHOD(FromDictionary);
    ZELKOR_METHOD(ToDictionary);
}

ZELKOR_REGISTER_CLASS(Dravik::SocialScoreAchievementInfo, "Dravik", "SocialScoreAchievementInfo", "Game")
{
    b.Implements<Dravik::IJsonSerializable>();
    ZELKOR_FIELD(Identifier, Public);
    ZELKOR_FIELD(PercentComplete, Public);
    ZELKOR_FIELD(Completed, Public);
    ZELKOR_FIELD(LastReportedDate, Public);
    b.Constructor<System::String*>();
    ZELKOR_METHOD(FromDictionary);
    ZELKOR_METHOD(ToDictionary);
}

ZELKOR_REGISTER_CLASS(Dravik::SocialScoreAchievementDescriptionInfo, "Dravik", "SocialScoreAchievementDescriptionInfo",
                      "Game")
{
    b.Implements<Dravik::IJsonSerializable>();
    ZELKOR_FIELD(Identifier, Public);
    ZELKOR_FIELD(Title, Public);
    ZELKOR_FIELD(UnachievedDescription, Public);
    ZELKOR_FIELD(AchievedDescription, Public);
    ZELKOR_FIELD(MaximumPoints, Public);
    ZELKOR_FIELD(Hidden, Public);
    ZELKOR_FIELD(Replayable, Public);
    ZELKOR_FIELD(GroupIdentifier, Public);
    b.Constructor<System::String*>();
    ZELKOR_METHOD(FromDictionary);
    ZELKOR_METHOD(ToDictionary);
}

ZELKOR_REGISTER_CLASS(Dravik::SocialScoreChallengeInfo, "Dravik", "SocialScoreChallengeInfo", "Game")
{
    b.Implements<Dravik::IJsonSerializable>();
    ZELKOR_FIELD(IssueDate, Public);
    ZELKOR_FIELD(IssuingPlayerID, Public);
    ZELKOR_FIELD(ReceivingPlayerID, Public);
    ZELKOR_FIELD(IssuingPlayer, Public);
    ZELKOR_FIELD(ReceivingPlayer, Public);
    ZELKOR_FIELD(Message, Public);
    ZELKOR_FIELD(State, Public);
    ZELKOR_FIELD(CompletionDate, Public);
    ZELKOR_FIELD(Score, Public);
    ZELKOR_FIELD(Achievement, Public);
    b.Constructor<System::String*>();
    ZELKOR_METHOD(FromDictionary);
    ZELKOR_METHOD(ToDictionary);
}

using System::String;

namespace Dravik
{

namespace
{
// A null or empty text leaves the defaults.
void ReadText(IJsonSerializable* record, String* text)
{
    // Skipping the reader for an empty text lets a record be built from "" without a parse error.
    if (text && text->get_Length() > 0)
        Json::DeserializeInto(record, text);
}

// Reads a record stored as JSON text under the key. A null or empty text gives a null pointer
// rather than a blank record, which mirrors NestedText: a null Player is written as "" and comes
// back as null. A text that does not parse raises out of the T constructor.
template <class T> T* Nested(JsonObject* dictionary, String* key)
{
    String* text = JsonDict::GetString(dictionary, key);
    return text && text->get_Length() > 0 ? zelkor::New<T>(text) : nullptr;
}

// A missing record is written as an empty string, so its key is still set in the dictionary.
String* NestedText(IJsonSerializable* record)
{
    return record ? Json::SerializeObject(record) : String::Empty();
}

void ReadDate(JsonObject* dictionary, String* key, System::DateTime& date)
{
    // The outcome of the read is dropped on purpose of the interface: a missing or unreadable date
    // does not make FromDictionary fail.
    JsonDict::TryGetDateTime(dictionary, key, date, false);
}

System::Object* DateValue(System::DateTime date)
{
    // Dates leave as a boxed count of Unix seconds, not as formatted text.
    return zelkor::Box(JsonDict::ToUnixSeconds(date));
}

// The index an entry key gives: the prefix, then decimal digits without
// leading zeros; -1 for any other key.
int64_t EntryIndex(String* key, String* prefix)
{
    // With prefix "Item", the key "Item12" leaves the digits "12" and gives 0*10+1 = 1, then
    // 1*10+2 = 12. "Item0" gives 0, while "Item", "Item07" and "Item1x" give -1.
    const std::u16string_view text = key->View();
    const std::u16string_view head = prefix->View();
    // Using <= also refuses a key that equals the prefix, so at least one digit is left below.
    if (text.size() <= head.size() || text.substr(0, head.size()) != head)
        return -1;
    const std::u16string_view digits = text.substr(head.size());
    // Ten digits are enough for any 32-bit count, and the largest value they can form, 9999999999,
    // fits int64_t without overflow. Refusing leading zeros gives every index a single spelling,
    // so "1" and "01" cannot both claim the same place.
    if (digits.size() > 10 || (digits.size() > 1 && digits[0] == u'0'))
        return -1;
    int64_t index = 0;
    for (char16_t c : digits)
    {
        if (c < u'0' || c > u'9')
            return -1;
        index = index * 10 + (c - u'0');
    }
    return index;
}
} // namespace

void SocialScorePlayerInfo::Ctor(String* text)
{
    // The base constructor runs before the text is read, here and in the other text constructors,
    // because the reader works on this very object.
    Object::Ctor();
    ReadText(this, text);
}

void SocialScorePlayerInfo::Ctor(JsonObject* dictionary)
{
    Object::Ctor();
    // Unlike the text constructor, this one has no null check of its own; the dictionary goes
    // straight to the JsonDict readers.
    FromDictionary(dictionary);
}

// Overwrites the fields from the dictionary and returns true whatever was found, as the other
// records' versions do. The result therefore says nothing about missing keys.
bool SocialScorePlayerInfo::FromDictionary(JsonObject* dictionary)
{
    PlayerID = JsonDict::GetString(dictionary, ZSTR("PlayerID"));
    IsFriend = JsonDict::GetBool(dictionary, ZSTR("IsFriend"));
    DisplayName = JsonDict::GetString(dictionary, ZSTR("DisplayName"));
    Alias = JsonDict::GetString(dictionary, ZSTR("Alias"));
    return true;
}

JsonObject* SocialScorePlayerInfo::ToDictionary()
{
    JsonObject* dictionary = JsonObject::New();
    dictionary->Set(ZSTR("PlayerID"), PlayerID);
    // The dictionary holds objects, so plain values such as bool, int and float are boxed, while
    // strings go in as they are.
    dictionary->Set(ZSTR("IsFriend"), zelkor::Box(IsFriend));
    dictionary->Set(ZSTR("DisplayName"), DisplayName);
    dictionary->Set(ZSTR("Alias"), Alias);
    return dictionary;
}

void SocialScoreLeaderboardInfo::Ctor(String* text)
{
    Object::Ctor();
    ReadText(this, text);
}

bool SocialScoreLeaderboardInfo::FromDictionary(JsonObject* dictionary)
{
    LeaderboardID = JsonDict::GetString(dictionary, ZSTR("LeaderboardID"));
    LeaderboardTitle = JsonDict::GetString(dictionary, ZSTR("LeaderboardTitle"));
    return true;
}

JsonObject* SocialScoreLeaderboardInfo::ToDictionary()
{
    JsonObject* dictionary = JsonObject::New();
    dictionary->Set(ZSTR("LeaderboardID"), LeaderboardID);
    dictionary->Set(ZSTR("LeaderboardTitle"), LeaderboardTitle);
    return dictionary;
}

void SocialScoreScoreInfo::Ctor(String* text)
{
    Object::Ctor();
    ReadText(this, text);
}

bool SocialScoreScoreInfo::FromDictionary(JsonObject* dictionary)
{
    // Context is an unsigned 64-bit number and is read with GetULong, while Value is signed and
    // uses GetLong. Swapping the readers would mishandle the upper half of the unsigned range or
    // negative scores.
    Context = JsonDict::GetULong(dictionary, ZSTR("Context"));
    ReadDate(dictionary, ZSTR("Date"), Date);
    FormattedValue = JsonDict::GetString(dictionary, ZSTR("FormattedValue"));
    PlayerID = JsonDict::GetString(dictionary, ZSTR("PlayerID"));
    // Cleared first because Nested can raise on a malformed text. The record is then left with no
    // player instead of one from an earlier read; Rank and Value below would not have been updated
    // yet.
    Player = nullptr;
    Player = Nested<SocialScorePlayerInfo>(dictionary, ZSTR("Player"));
    Rank = JsonDict::GetInt(dictionary, ZSTR("Rank"));
    Value = JsonDict::GetLong(dictionary, ZSTR("Value"));
    return true;
}

JsonObject* SocialScoreScoreInfo::ToDictionary()
{
    JsonObject* dictionary = JsonObject::New();
    dictionary->Set(ZSTR("Context"), zelkor::Box(Context));
    dictionary->Set(ZSTR("Date"), DateValue(Date));
    dictionary->Set(ZSTR("FormattedValue"), FormattedValue);
    dictionary->Set(ZSTR("PlayerID"), PlayerID);
    // The player is serialised to its own JSON text and stored as a string, which is the form
    // Nested expects when reading.
    dictionary->Set(ZSTR("Player"), NestedText(Player));
    dictionary->Set(ZSTR("Rank"), zelkor::Box(Rank));
    dictionary->Set(ZSTR("Value"), zelkor::Box(Value));
    return dictionary;
}

void SocialScoreAchievementInfo::Ctor(String* text)
{
    Object::Ctor();
    ReadText(this, text);
}

bool SocialScoreAchievementInfo::FromDictionary(JsonObject* dictionary)
{
    Identifier = JsonDict::GetString(dictionary, ZSTR("Identifier"));
    PercentComplete = JsonDict::GetFloat(dictionary, ZSTR("PercentComplete"));
    Completed = JsonDict::GetBool(dictionary, ZSTR("Completed"));
    // The date goes through a reference parameter, unlike the neighbouring fields, which are
    // assigned from a return value.
    ReadDate(dictionary, ZSTR("LastReportedDate"), LastReportedDate);
    return true;
}

JsonObject* SocialScoreAchievementInfo::ToDictionary()
{
    JsonObject* dictionary = JsonObject::New();
    dictionary->Set(ZSTR("Identifier"), Identifier);
    dictionary->Set(ZSTR("PercentComplete"), zelkor::Box(PercentComplete));
    dictionary->Set(ZSTR("Completed"), zelkor::Box(Completed));
    dictionary->Set(ZSTR("LastReportedDate"), DateValue(LastReportedDate));
    return dictionary;
}

void SocialScoreAchievementDescriptionInfo::Ctor(String* text)
{
    Object::Ctor();
    ReadText(this, text);
}

bool SocialScoreAchievementDescriptionInfo::FromDictionary(JsonObject* dictionary)
{
    Identifier = JsonDict::GetString(dictionary, ZSTR("Identifier"));
    Title = JsonDict::GetString(dictionary, ZSTR("Title"));
    UnachievedDescription = JsonDict::GetString(dictionary, ZSTR("UnachievedDescription"));
    AchievedDescription = JsonDict::GetString(dictionary, ZSTR("AchievedDescription"));
    // Points are read as a 32-bit integer and boxed as one in ToDictionary, so both directions
    // keep the same width.
    MaximumPoints = JsonDict::GetInt(dictionary, ZSTR("MaximumPoints"));
    Hidden = JsonDict::GetBool(dictionary, ZSTR("Hidden"));
    Replayable = JsonDict::GetBool(dictionary, ZSTR("Replayable"));
    GroupIdentifier = JsonDict::GetString(dictionary, ZSTR("GroupIdentifier"));
    return true;
}

JsonObject* SocialScoreAchievementDescriptionInfo::ToDictionary()
{
    JsonObject* dictionary = JsonObject::New();
    dictionary->Set(ZSTR("Identifier"), Identifier);
    dictionary->Set(ZSTR("Title"), Title);
    dictionary->Set(ZSTR("UnachievedDescription"), UnachievedDescription);
    dictionary->Set(ZSTR("AchievedDescription"), AchievedDescription);
    dictionary->Set(ZSTR("MaximumPoints"), zelkor::Box(MaximumPoints));
    dictionary->Set(ZSTR("Hidden"), zelkor::Box(Hidden));
    dictionary->Set(ZSTR("Replayable"), zelkor::Box(Replayable));
    dictionary->Set(ZSTR("GroupIdentifier"), GroupIdentifier);
    return dictionary;
}

void SocialScoreChallengeInfo::Ctor(String* text)
{
    Object::Ctor();
    ReadText(this, text);
}

// Reads up to four nested records, each cleared before it is parsed. If one raises, the fields
// above it already hold new values and those below keep their old ones, so a record whose read has
// raised is a mixture.
bool SocialScoreChallengeInfo::FromDictionary(JsonObject* dictionary)
{
    ReadDate(dictionary, ZSTR("IssueDate"), IssueDate);
    IssuingPlayerID = JsonDict::GetString(dictionary, ZSTR("IssuingPlayerID"));
    ReceivingPlayerID = JsonDict::GetString(dictionary, ZSTR("ReceivingPlayerID"));
    IssuingPlayer = nullptr;
    IssuingPlayer = Nested<SocialScorePlayerInfo>(dictionary, ZSTR("IssuingPlayer"));
    ReceivingPlayer = nullptr;
    ReceivingPlayer = Nested<SocialScorePlayerInfo>(dictionary, ZSTR("ReceivingPlayer"));
    Message = JsonDict::GetString(dictionary, ZSTR("Message"));
    State = JsonDict::GetInt(dictionary, ZSTR("State"));
    ReadDate(dictionary, ZSTR("CompletionDate"), CompletionDate);
    Score = nullptr;
    // The score may carry a player of its own, so its text can contain a further JSON text. The
    // nesting ends there, since player and achievement records hold no other records.
    Score = Nested<SocialScoreScoreInfo>(dictionary, ZSTR("Score"));
    Achievement = nullptr;
    Achievement = Nested<SocialScoreAchievementInfo>(dictionary, ZSTR("Achievement"));
    return true;
}

JsonObject* SocialScoreChallengeInfo::ToDictionary()
{
    JsonObject* dictionary = JsonObject::New();
    dictionary->Set(ZSTR("IssueDate"), DateValue(IssueDate));
    dictionary->Set(ZSTR("IssuingPlayerID"), IssuingPlayerID);
    dictionary->Set(ZSTR("ReceivingPlayerID"), ReceivingPlayerID);
    dictionary->Set(ZSTR("IssuingPlayer"), NestedText(IssuingPlayer));
    dictionary->Set(ZSTR("ReceivingPlayer"), NestedText(ReceivingPlayer));
    dictionary->Set(ZSTR("Message"), Message);
    dictionary->Set(ZSTR("State"), zelkor::Box(State));
    dictionary->Set(ZSTR("CompletionDate"), DateValue(CompletionDate));
    // Serialising the score also serialises its Player, so that player ends up as JSON text inside
    // JSON text, with its quotes escaped twice.
    dictionary->Set(ZSTR("Score"), NestedText(Score));
    dictionary->Set(ZSTR("Achievement"), NestedText(Achievement));
    return dictionary;
}

// Splits an envelope into its entry texts without parsing them. Null means there was no usable
// envelope; an envelope without matching entries gives an empty list, and callers can tell the two
// apart.
SocialScoreList<String*>* SocialScoreRecordList::EntryTexts(String* text, String* prefix)
{
    JsonObject* envelope = nullptr;
    try
    {
        // A null text skips the reader and ends in the null return below. Of the reader's errors
        // just the invalid cast is caught; a syntax error passes on to the caller.
        envelope = text ? Json::DeserializeDictionary(text) : nullptr;
    }
    catch (const zelkor::Thrown<System::InvalidCastException>&)
    {
        return nullptr; // JSON, but no object
    }
    if (!envelope)
        return nullptr;
    // Held as int64_t so that it compares directly with the index. A count of zero or less lets no
    // entry through, and the result is an empty list.
    const int64_t count = JsonDict::GetInt(envelope, ZSTR("Count"));
    // On the collected heap: the vector holds script strings.
    std::vector<std::pair<int64_t, String*>, gc_allocator<std::pair<int64_t, String*>>> found;
    // The members are walked in whatever order the envelope has, and the time taken depends on how
    // many there are, not on "Count". Other keys, "Count" among them, drop out when EntryIndex
    // gives -1.
    for (const JsonObject::Member& member : *envelope)
    {
        const int64_t index = EntryIndex(member.Key, prefix);
        if (index < 0 || index >= count)
            continue;
        // An entry whose value yields no string is skipped and does not stop the rest from being
        // read.
        if (String* entry = JsonDict::AsString(member.Value, nullptr))
            found.emplace_back(index, entry);
    }
    // Keys are unique, so are their indices.
    std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    auto* texts = SocialScoreList<String*>::New();
    // Gaps close up here. With "Count" 3 and entries for 2 and 0 alone, the list holds entry 0 and
    // then entry 2, so a position in the list is not the entry's index.
    for (const auto& entry : found)
        texts->Add(entry.second);
    return texts;
}

} // namespace Dravik
