/*
 * Converts the rules of a run to JSON dictionaries and back, and registers the run types with the
 * script runtime. A RunSettings starts from its defaults, takes over the keys a dictionary holds
 * and writes out just what differs from those defaults. Its world entries pass through GenericJson
 * as a list, and a RunWorldEntry carries its members along without interpreting them. RunOptions
 * has no JSON form here; it holds a RunSettings next to the other inputs of a region load.
 */
#include "Game/Data/Config/RunSettings.h"

#include "Game/Data/Json/RecordJson.h"
#include "Game/Services/Core/GenericJson.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/System/Boxed.h"
#include "ScriptingAPI/Core/Component.h"

ZELKOR_REGISTER_CLASS(Quenmoor::RunWorldEntry, "", "RunWorldEntry", "Game")
{
    using Quenmoor::RunWorldEntry;
    b.Sealed();
    b.Implements<Dravik::IJsonSerializable>();
    ZELKOR_FIELD(data, Public);
}

// The JSON keys do not come from these field registrations: FromDictionary and ToDictionary use
// the key methods in the header, so a renamed field needs its key looked at separately.
ZELKOR_REGISTER_CLASS(Quenmoor::RunSettings, "", "RunSettings", "Game")
{
    using Quenmoor::RunSettings;
    b.Sealed();
    b.Serializable();
    b.Implements<Dravik::IJsonSerializable>();
    ZELKOR_FIELD(maxResurrections, Public);
    ZELKOR_FIELD(showCoinBalance, Public);
    ZELKOR_FIELD(runnerFactor, Public);
    ZELKOR_FIELD(runnerIndex, Public);
    ZELKOR_FIELD(firstReportEnabled, Public);
    ZELKOR_FIELD(secondReportEnabled, Public);
    ZELKOR_FIELD(worldEntries, Public);
    ZELKOR_FIELD(extraFlag, Public);
    ZELKOR_FIELD(extraValue, Public);
    ZELKOR_FIELD(extraFactor, Public);
    ZELKOR_METHOD(FromDictionary);
    ZELKOR_METHOD(ToDictionary);
}

ZELKOR_REGISTER_CLASS(Quenmoor::RunOptions, "", "RunOptions", "Game")
{
    using Quenmoor::RunOptions;
    b.Sealed();
    ZELKOR_FIELD(regionName, Public);
    ZELKOR_FIELD(settings, Public);
    ZELKOR_FIELD(prefabPath, Public);
    ZELKOR_FIELD(pacing, Public);
    ZELKOR_FIELD(pacingPath, Public);
    ZELKOR_FIELD(pacingData, Public);
    ZELKOR_FIELD(regionLoadMode, Public);
}

namespace Quenmoor
{

using Dravik::JsonObject;
namespace Read = RecordJson;

void RunWorldEntry::Ctor()
{
    Object::Ctor();
    data = JsonObject::New();
}

// Starts from a new object, so members of an earlier read do not linger. A null dictionary gives
// an empty data, not a null one, and still answers true.
bool RunWorldEntry::FromDictionary(JsonObject* dictionary)
{
    data = JsonObject::New();
    if (dictionary)
        for (const JsonObject::Member member : *dictionary)
            data->Set(member.Key, member.Value);
    return true;
}

JsonObject* RunWorldEntry::ToDictionary()
{
    // The caller gets its own object, so keys it adds or removes do not reach data. Null data is
    // written as an empty dictionary.
    JsonObject* copy = JsonObject::New();
    if (data)
        for (const JsonObject::Member member : *data)
            copy->Set(member.Key, member.Value);
    return copy;
}

// These values must match the fallbacks in FromDictionary and the comparisons in ToDictionary,
// because a value equal to its default is left out when saved.
void RunSettings::Ctor()
{
    Object::Ctor();
    maxResurrections = kDefaultMaxResurrections;
    showCoinBalance = true;
    runnerFactor = kDefaultRunnerFactor;
    runnerIndex = kDefaultRunnerIndex;
    firstReportEnabled = true;
    secondReportEnabled = true;
    worldEntries = nullptr;
    extraFlag = false;
    extraValue = kDefaultExtraValue;
    extraFactor = kDefaultExtraFactor;
}

bool RunSettings::FromDictionary(JsonObject* dictionary)
{
    maxResurrections = Read::ReadInt(dictionary, MaxResurrectionsKey(), kDefaultMaxResurrections);
    showCoinBalance = Read::ReadBool(dictionary, ShowCoinBalanceKey(), true);
    runnerFactor = Read::ReadFloat(dictionary, RunnerFactorKey(), kDefaultRunnerFactor);
    runnerIndex = Read::ReadInt(dictionary, RunnerIndexKey(), kDefaultRunnerIndex);
    // Without the key (or with another kind under it) the entries stay as they were.
    if (Dravik::JsonList* entries = Read::ReadList(dictionary, WorldEntriesKey()))
        Dravik::GenericJson::FromJsonList(entries, worldEntries);
    extraFlag = Read::ReadBool(dictionary, ExtraFlagKey(), false);
    extraValue = Read::ReadFloat(dictionary, ExtraValueKey(), kDefaultExtraValue);
    extraFactor = Read::ReadFloat(dictionary, ExtraFactorKey(), kDefaultExtraFactor);
    return true;
}

// With maxResurrections at 3 and the rest untouched, the result holds one key; a newly built
// RunSettings gives an empty dictionary. Since absent keys are read back as the defaults, changing
// a default constant also changes what existing saved texts mean.
JsonObject* RunSettings::ToDictionary()
{
    JsonObject* dictionary = JsonObject::New();
    if (maxResurrections != kDefaultMaxResurrections)
        dictionary->Add(MaxResurrectionsKey(), zelkor::Box(maxResurrections));
    if (!showCoinBalance)
        dictionary->Add(ShowCoinBalanceKey(), zelkor::Box(false));
    if (runnerFactor != kDefaultRunnerFactor)
        dictionary->Add(RunnerFactorKey(), zelkor::Box(runnerFactor));
    if (runnerIndex != kDefaultRunnerIndex)
        dictionary->Add(RunnerIndexKey(), zelkor::Box(runnerIndex));
    if (!firstReportEnabled)
        dictionary->Add(FirstReportKey(), zelkor::Box(false));
    if (!secondReportEnabled)
        dictionary->Add(SecondReportKey(), zelkor::Box(false));
    // Null and empty lists both write no key, so reading back into a new RunSettings leaves
    // worldEntries null in either case.
    if (worldEntries && worldEntries->get_Count() > 0)
        dictionary->Add(WorldEntriesKey(), Dravik::GenericJson::ToJsonList(worldEntries));
    if (extraFlag)
        dictionary->Add(ExtraFlagKey(), zelkor::Box(true));
    // An exact float comparison is enough here: an untouched field was assigned from this same
    // constant. A value even slightly off 2.0 is written.
    if (extraValue != kDefaultExtraValue)
        dictionary->Add(ExtraValueKey(), zelkor::Box(extraValue));
    if (extraFactor != kDefaultExtraFactor)
        dictionary->Add(ExtraFactorKey(), zelkor::Box(extraFactor));
    return dictionary;
}

void RunOptions::Ctor()
{
    Object::Ctor();
    // A RunOptions whose mode nobody changes therefore counts as a first load.
    regionLoadMode = kFirstLoad;
}

} // namespace Quenmoor
