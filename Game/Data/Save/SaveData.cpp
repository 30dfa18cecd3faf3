/*
 * Writes the game's save to a JSON dictionary or JSON text and reads it back into a live SaveData.
 * Writing runs through one member list, WriteMembers, which both output forms share. Reading
 * starts at Load, which checks the version, lets FromDictionary fill a working copy and then moves
 * the copy's fields into the target. The manager's isCloudMerged flag steers both directions:
 * while it is set, state that belongs to this device, such as price lists and store state, is
 * neither written nor read.
 */
#include "Game/Data/Save/SaveData.h"

#include "Game/Content/Catalogue/PriceInfo.h"
#include "Game/Content/Sound/GameSoundManager.h"
#include "Game/Content/Sound/SoundJournal.h"
#include "Game/Data/Challenges/ChallengeSchedule.h"
#include "Game/Data/Json/SaveJsonWriter.h"
#include "Game/Data/Manager/GameDataManager.h"
#include "Game/Data/Save/PlayerProfile.h"
#include "Game/Data/Save/ProfileWriting.h"
#include "Game/Data/Queue/CategorizedItemStore.h"
#include "Game/Services/Core/DravikLog.h"
#include "Game/Services/Core/JsonDict.h"
#include "Game/Settings/Session/GameRegistry.h"
#include "Platform/ScriptRuntime/Core/Checked.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/Core/TypeOf.h"
#include "Platform/ScriptRuntime/System/Boxed.h"
#include "ScriptingAPI/Core/Application.h"
#include "ScriptingAPI/Core/SystemInfo.h"

#include <charconv>
#include <string>

// TakeContentsOf copies the same fields as are listed here. A field added to the class needs a
// line in both places, and one in WriteMembers and one in FromDictionary if it is to be saved.
ZELKOR_REGISTER_CLASS(Quenmoor::SaveData, "", "SaveData", "Game")
{
    using Quenmoor::SaveData;
    b.Sealed();
    ZELKOR_FIELD(profiles, Public);
    ZELKOR_FIELD(pieceHintsEnabled, Public);
    ZELKOR_FIELD(legacyHintFlag1, Public);
    ZELKOR_FIELD(legacyHintFlag3, Public);
    ZELKOR_FIELD(seenPieces, Public);
    ZELKOR_FIELD(finishedTutorials, Public);
    ZELKOR_FIELD(tutorialPending, Public);
    ZELKOR_FIELD(storedFlagA, Public);
    ZELKOR_FIELD(storedFlagB, Public);
    ZELKOR_FIELD(effectsVolume, Public);
    ZELKOR_FIELD(musicVolume, Public);
    ZELKOR_FIELD(eventFlagA, Public);
    ZELKOR_FIELD(eventFlagB, Public);
    ZELKOR_FIELD(lastOfferSequence, Public);
    ZELKOR_FIELD(configTextA, Public);
    ZELKOR_FIELD(configTextB, Public);
    ZELKOR_FIELD(configTextC, Public);
    ZELKOR_FIELD(configFlag, Public);
    ZELKOR_FIELD(promptFlagA, Public);
    ZELKOR_FIELD(promptFlagB, Public);
    ZELKOR_FIELD(promptFlagC, Public);
    ZELKOR_FIELD(promptFlagD, Public);
    ZELKOR_FIELD(promptFlagE, Public);
    ZELKOR_FIELD(promptPending, Public);
    ZELKOR_FIELD(promptFlagF, Public);
    ZELKOR_FIELD(promptFlagG, Public);
    ZELKOR_FIELD(promptFlagH, Public);
    ZELKOR_FIELD(promptFlagI, Public);
    ZELKOR_FIELD(valuePoolA, Public);
    ZELKOR_FIELD(valuePoolB, Public);
    ZELKOR_FIELD(qualityLevel, Public);
    ZELKOR_FIELD(gameCenterFlag, Public);
    ZELKOR_FIELD(eventWindowStamp, Public);
    ZELKOR_FIELD(legacyOwnedItems, Public);
    ZELKOR_FIELD(keyedEntries, Public);
    ZELKOR_FIELD(priceLists, Public);
    ZELKOR_FIELD(storeStateA, Public);
    ZELKOR_FIELD(storeStateB, Public);
    ZELKOR_FIELD(stateMarker, Public);
    ZELKOR_FIELD(launchDates, Public);
    ZELKOR_FIELD(HighestAppliedRowId, Public);
    ZELKOR_FIELD(offerFlag1, Public);
    ZELKOR_FIELD(offerFlag2, Public);
    ZELKOR_FIELD(saveCounter, Public);
    ZELKOR_FIELD(seenPiecesCleared, Public);
    ZELKOR_METHOD(GetQualityLevel);
    ZELKOR_METHOD(SetQualityLevel);
}

namespace Quenmoor
{

using Dravik::JsonDict;
using Dravik::JsonList;
using Dravik::JsonObject;
using System::Object;
using System::String;
template <class T> using List = System::Collections::Generic::List<T>;
template <class K, class V> using Dictionary = System::Collections::Generic::Dictionary<K, V>;

String* SaveData::missingVersionMessage()
{
    return ZSTR("The save has no version");
}

String* SaveData::versionMismatchPrefix()
{
    return ZSTR("The save has an unknown version: ");
}

String* SaveData::missingProfilesMessage()
{
    return ZSTR("The save has no profiles");
}

String* SaveData::profilesNotListMessage()
{
    return ZSTR("The save's profiles are not a list");
}

String* SaveData::seenPiecesErrorMessage()
{
    return ZSTR("The save's seen pieces do not read");
}

String* SaveData::noLocalProfileMessage()
{
    return ZSTR("No local profile takes the save's old streak");
}

String* SaveData::nullDictionaryMessage()
{
    return ZSTR("The save document has no payload");
}

String* SaveData::noManagerMessage()
{
    return ZSTR("The save cannot load without the game data manager");
}

String* SaveData::saveLogTag()
{
    return ZSTR("Save");
}

// A key missing from a save leaves its field alone, so for a new SaveData these values are what
// such a save loads as.
void SaveData::Ctor()
{
    Object::Ctor();
    profiles = List<PlayerProfile*>::New();
    // The three hint flags start true because the read takes a false one to mean that its hint was
    // already seen, and adds piece 0, 1 or 3 of zone 0 to seenPieces.
    pieceHintsEnabled = true;
    legacyHintFlag1 = true;
    legacyHintFlag3 = true;
    seenPieces = zelkor::New<SeenPieceSet>();
    finishedTutorials = zelkor::New<SeenPieceSet>();
    storedFlagB = true;
    effectsVolume = 0.75f;
    musicVolume = 0.5f;
    configTextA = String::Empty();
    configTextB = String::Empty();
    configTextC = String::Empty();
    qualityLevel = -1;
    eventWindowStamp = String::Empty();
    keyedEntries = List<Object*>::New();
    priceLists = Dictionary<int32_t, List<PriceInfo*>*>::New();
    stateMarker = 1;
    launchDates = List<System::DateTime>::New();
}

// Empties the set in place and counts the clearing. The count is not written to the save; a load
// carries it over unchanged through the working copy.
void SaveData::ClearSeenPieces()
{
    seenPieces->Clear();
    ++seenPiecesCleared;
}

void SaveData::AddSeenPiece(int32_t zone, int32_t piece)
{
    seenPieces->Add(zone, piece);
}

bool SaveData::HasSeenPiece(int32_t zone, int32_t piece)
{
    return seenPieces->Contains(zone, piece);
}

// The set type is the one used for seen pieces, with the region as its group and the zone as its
// piece. A null set means that nothing is finished.
bool SaveData::IsTutorialFinished(int32_t regionId, int32_t zoneId)
{
    return finishedTutorials && finishedTutorials->Contains(regionId, zoneId);
}

void SaveData::MarkTutorialFinished(int32_t regionId, int32_t zoneId)
{
    if (!finishedTutorials)
        finishedTutorials = zelkor::New<SeenPieceSet>();
    finishedTutorials->Add(regionId, zoneId);
}

namespace
{

// A strict bool: anything but a bool raises (null a null reference).
bool StrictBool(Object* value)
{
    return zelkor::Unbox<bool>(value);
}

// A strict string: a string or null; anything else raises.
String* StrictString(Object* value)
{
    // A JSON null is let through, so a text field can become null here rather than empty.
    return value ? zelkor::Cast<String>(value) : nullptr;
}

// An int list walked strictly: null or a non-list raises a null reference.
List<int32_t>* StrictIntList(Object* value)
{
    // As turns a value of another type into null, and NotNull then raises, so both cases end the
    // read the same way.
    JsonList* list = zelkor::NotNull(zelkor::As<JsonList>(value));
    List<int32_t>* values = List<int32_t>::New();
    for (Object* element : *list)
        values->Add(JsonDict::ToInt(element));
    return values;
}

// Reads a whole key as an int32 and answers false for anything else: "12" and "+12" give 12, while
// "12a", an empty key and "3000000000" (beyond int32) are refused. A refused key can simply be
// skipped by the caller.
bool ParseDecimalKey(String* key, int32_t& value)
{
    if (!key)
        return false;
    const std::string text = key->ToUtf8();
    const char* first = text.data();
    const char* last = first + text.size();
    // from_chars accepts a minus sign but no plus sign, so a leading plus is stepped over first.
    if (first != last && *first == '+')
        ++first;
    auto [end, error] = std::from_chars(first, last, value);
    // Stopping before the end means trailing characters, as in "12a", where end points at the a.
    // The last test refuses a key with no digits to read.
    return error == std::errc() && end == last && first != last;
}

// A deep copy down to the piece ids, so adding to the copy cannot reach the source. A null set
// gives an empty one and null groups are dropped, but the groups list itself must exist.
SeenPieceSet* CopyOf(SeenPieceSet* set)
{
    auto* copy = zelkor::New<SeenPieceSet>();
    if (set)
        for (SeenPieceGroup* group : *set->groups)
            if (group)
            {
                auto* groupCopy = zelkor::New<SeenPieceGroup>(group->groupId);
                // A group without an id list keeps having none, instead of gaining an empty one.
                groupCopy->pieceIds = group->pieceIds ? List<int32_t>::New() : nullptr;
                if (group->pieceIds)
                    for (int32_t id : *group->pieceIds)
                        groupCopy->pieceIds->Add(id);
                copy->groups->Add(groupCopy);
            }
    return copy;
}

// A copy of the save whose collections the read may change in place are its
// own, so a read that fails part way leaves the original untouched.
SaveData* WorkingCopyOf(SaveData* save)
{
    auto* copy = zelkor::New<SaveData>();
    // This must come first: it shares every collection with the original, and the lines after it
    // replace those that need their own copy. The value pools and launchDates may stay shared
    // because the read assigns new lists to them. A read that starts changing another collection
    // in place needs a copy of it here.
    copy->TakeContentsOf(save);
    copy->profiles = List<PlayerProfile*>::New();
    // The list is new, while the profiles in it are the same objects.
    for (PlayerProfile* profile : *save->profiles)
        copy->profiles->Add(profile);
    copy->seenPieces = CopyOf(save->seenPieces);
    copy->finishedTutorials = CopyOf(save->finishedTutorials);
    copy->priceLists = Dictionary<int32_t, List<PriceInfo*>*>::New();
    // Only the map is copied and its price lists are shared. That is enough, because the read
    // replaces the whole list under an id and does not edit one.
    if (save->priceLists)
        for (const auto& entry : *save->priceLists)
            copy->priceLists->Set(entry.Key, entry.Value);
    return copy;
}

} // namespace

// Copies references, not contents, so afterwards both objects share their lists and sets. Load
// uses it twice, to start the working copy and to hand the result back. A field left out here
// would be read into the working copy and then lost, the target keeping its old value.
void SaveData::TakeContentsOf(SaveData* other)
{
    profiles = other->profiles;
    pieceHintsEnabled = other->pieceHintsEnabled;
    legacyHintFlag1 = other->legacyHintFlag1;
    legacyHintFlag3 = other->legacyHintFlag3;
    seenPieces = other->seenPieces;
    finishedTutorials = other->finishedTutorials;
    tutorialPending = other->tutorialPending;
    storedFlagA = other->storedFlagA;
    storedFlagB = other->storedFlagB;
    effectsVolume = other->effectsVolume;
    musicVolume = other->musicVolume;
    eventFlagA = other->eventFlagA;
    eventFlagB = other->eventFlagB;
    lastOfferSequence = other->lastOfferSequence;
    configTextA = other->configTextA;
    configTextB = other->configTextB;
    configTextC = other->configTextC;
    configFlag = other->configFlag;
    promptFlagA = other->promptFlagA;
    promptFlagB = other->promptFlagB;
    promptFlagC = other->promptFlagC;
    promptFlagD = other->promptFlagD;
    promptFlagE = other->promptFlagE;
    promptPending = other->promptPending;
    promptFlagF = other->promptFlagF;
    promptFlagG = other->promptFlagG;
    promptFlagH = other->promptFlagH;
    promptFlagI = other->promptFlagI;
    valuePoolA = other->valuePoolA;
    valuePoolB = other->valuePoolB;
    qualityLevel = other->qualityLevel;
    gameCenterFlag = other->gameCenterFlag;
    eventWindowStamp = other->eventWindowStamp;
    legacyOwnedItems = other->legacyOwnedItems;
    keyedEntries = other->keyedEntries;
    priceLists = other->priceLists;
    storeStateA = other->storeStateA;
    storeStateB = other->storeStateB;
    stateMarker = other->stateMarker;
    launchDates = other->launchDates;
    HighestAppliedRowId = other->HighestAppliedRowId;
    offerFlag1 = other->offerFlag1;
    offerFlag2 = other->offerFlag2;
    saveCounter = other->saveCounter;
    seenPiecesCleared = other->seenPiecesCleared;
}

// The save's members in order, for either sink: ToDictionary and the save
// file's text are the same description, so they cannot drift apart.
template <class Sink> void SaveData::WriteMembers(Sink& out)
{
    // With no manager the save counts as not merged, so the device's own members are written, with
    // an empty data version and no sharedValue.
    GameDataManager* manager = GameDataManager::GetInstance();
    const bool merged = manager && manager->isCloudMerged;
    // Load refuses any other number, older or newer, so raising currentVersion makes existing
    // saves unreadable unless Load learns to accept them.
    out.Int(ZSTR("saveVersion"), currentVersion);
    // Fill is for helpers that put their own keys into a JsonObject. The time is taken at each
    // call, so two writes of an unchanged save still differ here.
    out.Fill([](JsonObject* d) { JsonDict::PutDateTime(ZSTR("savedAt"), System::DateTime::get_UtcNow(), d, false); });
    // From here to sharedValue the members describe the device, engine and data the save was
    // written with. The read takes none of them back.
    out.Value(ZSTR("ios"), OrvexEngine::SystemInfo::get_operatingSystem());
    out.Value(ZSTR("deviceType"), String::New(std::to_string(OrvexEngine::SystemInfo::get_deviceType())));
    out.Value(ZSTR("deviceModel"), OrvexEngine::SystemInfo::get_deviceModel());
    out.Int(ZSTR("systemMemorySize"), OrvexEngine::SystemInfo::get_systemMemorySize());
    out.Value(ZSTR("engineVersionKey"), OrvexEngine::Application::get_orvexVersion());
    Dravik::VersionNumber* dataVersion = manager ? manager->dataContext : nullptr;
    out.Value(ZSTR("dataVersion"), dataVersion ? dataVersion->ToString() : String::Empty());
    if (System::Object* shared = manager ? GameDataManager::GetSharedResource() : nullptr)
        out.Value(ZSTR("sharedValue"), shared->ToString());
    // Null profiles are left out, since the read raises on a list element that is not an object.
    out.List(ZSTR("profiles"),
             [&](auto& list)
             {
                 for (PlayerProfile* profile : *profiles)
                     if (profile)
                         list.Nested([&](Sink& members) { WriteProfileMembers(profile, members); });
             });
    // The schedule keeps its slots in static state, not in this object. Load reads them back
    // itself, after FromDictionary has returned.
    out.Fill([](JsonObject* d) { ChallengeSchedule::SaveSlots(d); });
    // The two legacy hint flags are read but not written. Outside a merge the read has already
    // turned a false one into entries of seenPieces, which do get saved.
    out.Bool(ZSTR("pieceHintsEnabled"), pieceHintsEnabled);
    // A null set is written as an empty one so that the key is present. The read takes a missing
    // key as a save whose seen hints must be worked out from the flags.
    out.Value(ZSTR("seenPieces"),
              seenPieces ? seenPieces->ToDictionary() : zelkor::New<SeenPieceSet>()->ToDictionary());
    // Written once a tutorial is finished; a save without the key has none.
    if (finishedTutorials && finishedTutorials->groups && finishedTutorials->groups->get_Count() > 0)
        out.Value(ZSTR("finishedTutorials"), finishedTutorials->ToDictionary());
    // Some keys differ from their field names, as flagA does for storedFlagA and playDates for
    // launchDates. The read looks up the same keys, so both sides must change together.
    out.Bool(ZSTR("flagA"), storedFlagA);
    out.Bool(ZSTR("flagB"), storedFlagB);
    out.Bool(ZSTR("offerFlag1"), offerFlag1);
    out.Bool(ZSTR("offerFlag2"), offerFlag2);
    out.Float(ZSTR("effectsVolume"), effectsVolume);
    out.Float(ZSTR("musicVolume"), musicVolume);
    out.Bool(ZSTR("eventFlagA"), eventFlagA);
    out.Bool(ZSTR("eventFlagB"), eventFlagB);
    out.Int(ZSTR("lastOfferSequence"), lastOfferSequence);
    out.Value(ZSTR("configTextA"), configTextA);
    out.Value(ZSTR("configTextB"), configTextB);
    out.Value(ZSTR("configTextC"), configTextC);
    out.Bool(ZSTR("configFlag"), configFlag);
    out.Bool(ZSTR("promptFlagA"), promptFlagA);
    out.Bool(ZSTR("promptFlagB"), promptFlagB);
    out.Bool(ZSTR("promptFlagC"), promptFlagC);
    out.Bool(ZSTR("promptFlagD"), promptFlagD);
    out.Bool(ZSTR("promptFlagG"), promptFlagG);
    out.Bool(ZSTR("promptFlagE"), promptFlagE);
    out.Bool(ZSTR("promptFlagF"), promptFlagF);
    out.Bool(ZSTR("promptFlagH"), promptFlagH);
    out.Bool(ZSTR("promptFlagI"), promptFlagI);
    out.IntList(ZSTR("valuePoolA"), valuePoolA);
    out.IntList(ZSTR("valuePoolB"), valuePoolB);
    out.Int(ZSTR("qualityLevel"), qualityLevel);
    out.Bool(ZSTR("gameCenterFlag"), gameCenterFlag);
    out.Value(ZSTR("eventWindowStamp"), eventWindowStamp);
    out.Int(ZSTR("stateMarker"), stateMarker);
    // A copy written during a merge leaves out the prices and store state, and the read skips the
    // same keys while merging.
    if (!merged)
    {
        // JSON object keys are text, so id 12 is written as "12" and ParseDecimalKey turns it back
        // into 12. An id with a null list still gets an entry with an empty list, and null records
        // are dropped.
        out.Nested(ZSTR("priceLists"),
                   [&](Sink& prices)
                   {
                       if (priceLists)
                           for (const auto& entry : *priceLists)
                               prices.List(String::New(std::to_string(entry.Key)),
                                           [&](auto& list)
                                           {
                                               if (entry.Value)
                                                   for (PriceInfo* record : *entry.Value)
                                                       if (record)
                                                           list.Value(record->ToDictionary());
                                           });
                   });
        // A null state writes no key, and a later read then keeps whatever state its target has.
        if (storeStateA)
            out.Value(ZSTR("storeStateA"), storeStateA);
        if (storeStateB)
            out.Value(ZSTR("storeStateB"), storeStateB);
    }
    out.Fill([&](JsonObject* d) { JsonDict::PutDateTimeList(ZSTR("playDates"), launchDates, d, true); });
    // The queued server messages belong to this device's copy: the copy a
    // merge uploads carries none.
    if (CategorizedItemStore* queue = GameRegistry::storeItemsComponent.Get(); queue && !merged)
        if (String* queued = queue->SaveItems(); !String::IsNullOrEmpty(queued))
            out.Value(CategorizedItemStore::savedItemsKey(), queued);
}

JsonObject* SaveData::ToDictionary()
{
    JsonObject* d = JsonObject::New();
    SaveDictionarySink sink(d);
    WriteMembers(sink);
    return d;
}

// WriteMembers writes members without the object around them, so the braces are opened and closed
// here. ToDictionary needs no such step because its JsonObject already is the enclosing object.
String* SaveData::ToJsonText()
{
    SaveJsonWriter writer;
    SaveTextSink sink(writer);
    writer.BeginObject();
    WriteMembers(sink);
    writer.EndObject();
    return writer.Result();
}

// Refuses with false and a message on a null argument, no manager or a missing or different
// version, all before the target is touched. A value of the wrong type in a strictly read member
// raises instead. On success the message is left as the caller passed it.
bool SaveData::Load(SaveData* target, JsonObject* dictionary, String*, String*& message)
{
    if (!target || !dictionary)
    {
        message = nullDictionaryMessage();
        return false;
    }
    if (!GameDataManager::GetInstance())
    {
        message = noManagerMessage();
        return false;
    }
    Object* version = nullptr;
    if (!dictionary->TryGetValue(ZSTR("saveVersion"), version))
    {
        message = missingVersionMessage();
        return false;
    }
    // The unboxing is strict, so a version stored as text or null raises here and does not reach
    // the mismatch message.
    const int64_t found = zelkor::Unbox<int64_t>(version);
    if (found != currentVersion)
    {
        message = String::Concat(versionMismatchPrefix(), String::New(std::to_string(found)));
        return false;
    }
    // The read goes into a working copy: a read that raises part way leaves
    // the target as it was, and the failure reaches the caller.
    SaveData* working = WorkingCopyOf(target);
    // False from here is not a refusal: what was read is still handed over below. A save without
    // profiles, for example, leaves the target's profile list as it was, brings in its other
    // members and returns false with the missing-profiles message.
    const bool read = FromDictionary(working, dictionary, message);
    // The target stays the same object and only its fields change, so pointers to it remain valid
    // across a load.
    target->TakeContentsOf(working);
    // The schedule's slots are static: handed over only once the read held.
    ChallengeSchedule::LoadSlots(dictionary);
    // The popup queue keeps its server messages here; a damaged text adds none.
    // A cloud copy read for a merge hands none over: it may be older than a
    // message answered here, which would then be offered and granted again.
    Object* queued = nullptr;
    if (CategorizedItemStore* queue = GameRegistry::storeItemsComponent.Get();
        queue && !GameDataManager::GetInstance()->isCloudMerged &&
        dictionary->TryGetValue(CategorizedItemStore::savedItemsKey(), queued))
        queue->LoadItems(zelkor::As<String>(queued));
    return read;
}

// Fills the target in place, and a missing key keeps the field's present value. It does not check
// the version, which is Load's part. The target's profiles, seenPieces and priceLists must not be
// null, which the working copy guarantees. When several parts fail, the message is that of the
// last one.
bool SaveData::FromDictionary(SaveData* target, JsonObject* dictionary, String*& message)
{
    if (!target || !dictionary)
    {
        message = nullDictionaryMessage();
        return false;
    }
    GameDataManager* manager = GameDataManager::GetInstance();
    if (!manager)
    {
        message = noManagerMessage();
        return false;
    }
    const bool merged = manager->isCloudMerged;
    bool result = true;
    Object* value = nullptr;
    // Each successful lookup overwrites the shared value, so a branch must use it before the next
    // lookup.
    auto has = [&](const char* key) { return dictionary->TryGetValue(String::New(key), value); };

    // Has to be read before the profiles, because each of them is built with this list. Anything
    // but a list becomes null, which stands for no old items.
    if (has("characters"))
        target->legacyOwnedItems = zelkor::As<JsonList>(value);
    if (!has("profiles"))
    {
        message = missingProfilesMessage();
        result = false;
    }
    else if (!zelkor::As<JsonList>(value))
    {
        message = profilesNotListMessage();
        result = false;
    }
    else
    {
        // The list is emptied first, so the profiles read replace the earlier ones and are not
        // added to them. An element that is not an object raises and ends the whole load.
        target->profiles->Clear();
        for (Object* element : *static_cast<JsonList*>(value))
            target->profiles->Add(PlayerProfile::FromDictionary(zelkor::NotNull(zelkor::As<JsonObject>(element)),
                                                                target->legacyOwnedItems));
    }
    if (has("valuePoolA"))
        target->valuePoolA = StrictIntList(value);
    if (has("valuePoolB"))
        target->valuePoolB = StrictIntList(value);
    if (has("legacyConfigTextA"))
        target->configTextA = StrictString(value);
    // Read after legacyConfigTextA so that this key wins when a save has both.
    if (has("configTextA"))
        target->configTextA = StrictString(value);
    if (has("configTextB"))
        target->configTextB = StrictString(value);
    if (has("configTextC"))
        target->configTextC = StrictString(value);
    // Pairs a key with the field it fills, since the two names can differ: hintFlag1 fills
    // legacyHintFlag1. A new plain bool needs just one row.
    struct Flag
    {
        const char* key;
        bool SaveData::*field;
    };
    static constexpr Flag kFlags[] = {
        {"promptFlagA", &SaveData::promptFlagA},       {"promptFlagB", &SaveData::promptFlagB},
        {"promptFlagC", &SaveData::promptFlagC},       {"promptFlagD", &SaveData::promptFlagD},
        {"promptFlagE", &SaveData::promptFlagE},       {"promptFlagG", &SaveData::promptFlagG},
        {"promptFlagF", &SaveData::promptFlagF},       {"promptFlagH", &SaveData::promptFlagH},
        {"promptFlagI", &SaveData::promptFlagI},       {"pieceHintsEnabled", &SaveData::pieceHintsEnabled},
        {"gameCenterFlag", &SaveData::gameCenterFlag}, {"hintFlag1", &SaveData::legacyHintFlag1},
        {"hintFlag3", &SaveData::legacyHintFlag3},     {"flagA", &SaveData::storedFlagA},
        {"offerFlag1", &SaveData::offerFlag1},         {"offerFlag2", &SaveData::offerFlag2},
    };
    // Must run before the seen pieces are handled, because that step depends on the three hint
    // flags set here.
    for (const Flag& flag : kFlags)
        if (has(flag.key))
            target->*flag.field = StrictBool(value);
    if (!merged)
    {
        // During a merge this whole step is skipped and the target's seen pieces stay as they are.
        SeenPieceSet* seen = target->seenPieces;
        if (has("seenPieces"))
        {
            if (!seen->FromDictionary(zelkor::As<JsonObject>(value)))
            {
                message = seenPiecesErrorMessage();
                result = false;
            }
            // A false flag whose own piece is missing means the set and the flags disagree, and
            // then all three pieces are marked. With pieceHintsEnabled false and just piece 1 of
            // zone 0 in the set, piece 0 is missing, so 0, 1 and 3 are added.
            if ((!target->pieceHintsEnabled && !seen->Contains(0, 0)) ||
                (!target->legacyHintFlag1 && !seen->Contains(0, 1)) ||
                (!target->legacyHintFlag3 && !seen->Contains(0, 3)))
            {
                seen->Add(0, 0);
                seen->Add(0, 1);
                seen->Add(0, 3);
            }
        }
        else
        {
            // Without a stored set each flag speaks for its own piece: if legacyHintFlag3 alone is
            // false, piece 3 is added and pieces 0 and 1 are not.
            if (!target->pieceHintsEnabled)
                seen->Add(0, 0);
            if (!target->legacyHintFlag1)
                seen->Add(0, 1);
            if (!target->legacyHintFlag3)
                seen->Add(0, 3);
        }
    }
    if (has("finishedTutorials"))
    {
        // Read into a new set, so that a failed read keeps the tutorials finished so far. Unlike
        // the seen pieces, this is read during a merge too.
        auto* finished = zelkor::New<SeenPieceSet>();
        if (finished->FromDictionary(zelkor::As<JsonObject>(value)))
            target->finishedTutorials = finished;
        else
        {
            message = seenPiecesErrorMessage();
            result = false;
        }
    }
    if (has("configFlag"))
        target->configFlag = StrictBool(value);
    if (has("flagB"))
        target->storedFlagB = StrictBool(value);
    if (has("eventFlagA"))
        target->eventFlagA = StrictBool(value);
    if (has("eventFlagB"))
        target->eventFlagB = StrictBool(value);
    if (has("effectsVolume"))
    {
        // The value is stored during a merge as well, but the sound manager is told only outside
        // one, so reading a cloud copy does not change what the player hears.
        target->effectsVolume = static_cast<float>(JsonDict::ToDouble(value));
        if (!merged)
            if (GameSoundManager* sound = GameSoundManager::GetInstance())
                sound->SetEffectsVolume(target->effectsVolume);
    }
    if (has("lastOfferSequence"))
        target->lastOfferSequence = JsonDict::ToInt(value);
    // The categorized store's saved state is handed on by the store work.
    if (has("qualityLevel"))
        target->qualityLevel = JsonDict::ToInt(value);
    else if (has("legacyQualityLevel"))
        target->qualityLevel = JsonDict::ToInt(value);
    // A value that is not a string becomes null here, where the config texts would raise.
    if (has("eventWindowStamp"))
        target->eventWindowStamp = zelkor::As<String>(value);
    // Unlike the effects volume, the music volume is not even stored during a merge.
    if (!merged && has("musicVolume"))
    {
        target->musicVolume = static_cast<float>(JsonDict::ToDouble(value));
        if (GameSoundManager* sound = GameSoundManager::GetInstance())
            sound->SetMusicVolume(target->musicVolume);
    }
    // Moves a streak kept at the top level of the save into a profile. It must follow the reading
    // of the profiles, which it searches. WriteMembers does not write these two keys, so a save
    // written afterwards no longer carries them.
    if (!merged)
    {
        bool hasLegacyDate = has("legacyStreakDate");
        const bool hasLegacyStreak = dictionary->ContainsKey(ZSTR("legacyDailyStreak"));
        if (hasLegacyDate || hasLegacyStreak)
        {
            // The profile the read is filling, else the live one.
            PlayerProfile* local = nullptr;
            // The first profile with id 1 is taken.
            for (PlayerProfile* profile : *target->profiles)
                if (profile && profile->profileId == 1)
                {
                    local = profile;
                    break;
                }
            if (!local)
                local = GameDataManager::GetLocalProfile();
            // Having no profile to take the streak is logged but does not fail the load.
            if (!local)
                Dravik::DravikLog::LogError(saveLogTag(), noLocalProfileMessage());
            else
            {
                System::DateTime date;
                // A date that cannot be read leaves the profile's own date in place.
                if (hasLegacyDate && JsonDict::TryGetBinaryDateTime(dictionary, ZSTR("legacyStreakDate"), date))
                    local->lastStreakDate = date;
                if (hasLegacyStreak)
                {
                    // The old streak replaces the current one, while the best is only ever raised:
                    // a streak of 7 lifts a best of 5 to 7, and a streak of 3 leaves it at 5.
                    local->dailyStreak = JsonDict::GetInt(dictionary, ZSTR("legacyDailyStreak"), 0);
                    if (local->dailyStreak > local->bestDailyStreak)
                        local->bestDailyStreak = local->dailyStreak;
                }
            }
        }
    }
    if (has("stateMarker"))
        target->stateMarker = JsonDict::ToInt(value);
    if (!merged)
    {
        // Entries are set one by one into the existing map, so ids the save does not mention keep
        // their lists. A key that is not a decimal int32 is skipped, but a priceLists value that
        // is not an object raises.
        if (has("priceLists"))
            for (const auto& entry : *zelkor::NotNull(zelkor::As<JsonObject>(value)))
            {
                int32_t id = 0;
                if (ParseDecimalKey(entry.Key, id))
                    target->priceLists->Set(id, PriceInfo::ListFromJson(zelkor::As<JsonList>(entry.Value)));
            }
        // A stored value that is not an object clears the state to null, while a missing key keeps
        // it.
        if (has("storeStateA"))
            target->storeStateA = zelkor::As<JsonObject>(value);
        if (has("storeStateB"))
            target->storeStateB = zelkor::As<JsonObject>(value);
    }
    // A value that is not a list, or an empty list, keeps the dates already there.
    if (has("playDates") && zelkor::As<JsonList>(value) && static_cast<JsonList*>(value)->Count() > 0)
    {
        // A new list is needed because the present one is still shared with the object being
        // loaded into, and the next call fills the list it is given.
        target->launchDates = List<System::DateTime>::New();
        JsonDict::GetDateTimeList(dictionary, ZSTR("playDates"), target->launchDates, true);
    }
    // False comes from profiles that are missing or not a list, or from seen pieces or finished
    // tutorials that do not read. Other missing keys do not count as failures.
    return result;
}

} // namespace Quenmoor
