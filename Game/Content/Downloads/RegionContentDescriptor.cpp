/*
 * Turns downloaded JSON into region records with their zones, writes them back, and answers what
 * loading code asks: paths, included names, compatibility, cached bundles. Text passes through
 * LoadJson into FromDictionary, which fills the region's own fields, builds a zone descriptor for
 * each usable element, reads the version and then hands the dictionary to RemoteDataTable. Both
 * classes read and write their file lists through the same free helpers and share one minimum
 * version object. A region's SetSource hands its revision down to the zones, so the revision and
 * the zones must be in place before that call.
 */
#include "Game/Content/Downloads/RegionContentDescriptor.h"

#include "Game/Data/Json/RecordJson.h"
#include "Game/Data/Manager/CatalogueEntry.h"
#include "Game/Data/Manager/GameDataManager.h"
#include "Game/Services/Content/ContentManager.h"
#include "Game/Services/Core/DravikLog.h"
#include "Game/Services/Core/Json.h"
#include "Game/Services/Core/PathUtil.h"
#include "Game/Services/Core/VersionNumber.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/System/Boxed.h"
#include "Platform/ScriptRuntime/System/Exception.h"
#include "Platform/ScriptRuntime/System/IO/Path.h"

#include <charconv>
#include <string>

ZELKOR_REGISTER_ENUM(Quenmoor::RegionLoadMode, "", "RegionLoadMode", "Game")
{
    // ReadLoadMode keeps its own list of these four names, so a renamed or added mode has to be
    // changed there as well.
    b.Value("Download", Quenmoor::RegionLoadMode::Download);
    b.Value("Shipped", Quenmoor::RegionLoadMode::Shipped);
    b.Value("Deferred", Quenmoor::RegionLoadMode::Deferred);
    b.Value("Unset", Quenmoor::RegionLoadMode::Unset);
}

ZELKOR_REGISTER_CLASS(Quenmoor::ZoneContentDescriptor, "", "ZoneContentDescriptor", "Game")
{
    using Quenmoor::ZoneContentDescriptor;
    b.Sealed();
    b.Serializable();
    b.Constructor<System::String*, System::String*, System::String*, System::String*, int32_t>();
    ZELKOR_FIELD(Name, Public);
    ZELKOR_FIELD(Folder, Public);
    ZELKOR_FIELD(Id, Public);
    ZELKOR_FIELD(Prefix, Public);
    ZELKOR_FIELD(Progress, Public);
    ZELKOR_FIELD(Requested, Public);
    ZELKOR_METHOD(FromDictionary);
    ZELKOR_METHOD(ToDictionary);
    ZELKOR_METHOD(GetCleanName);
    ZELKOR_METHOD(GetLocalPath);
    ZELKOR_METHOD(SetSource);
    ZELKOR_METHOD(GetFileCount);
    ZELKOR_METHOD(HasSafeNames);
    ZELKOR_METHOD(IsIncluded);
    ZELKOR_METHOD(GetBundleName);
    ZELKOR_METHOD(GetPrefabName);
}

ZELKOR_REGISTER_CLASS(Quenmoor::RegionContentDescriptor, "", "RegionContentDescriptor", "Game")
{
    using Quenmoor::RegionContentDescriptor;
    b.Sealed();
    b.Serializable();
    b.Constructor<System::String*>();
    b.Constructor<Dravik::JsonObject*>();
    ZELKOR_FIELD(Name, Public);
    ZELKOR_FIELD(Folder, Public);
    ZELKOR_FIELD(Id, Public);
    ZELKOR_FIELD(DisplayKey, Public);
    ZELKOR_FIELD(LoadMode, Public);
    ZELKOR_FIELD(Order, Public);
    ZELKOR_FIELD(Extra, Public);
    ZELKOR_FIELD(Flag, Public);
    ZELKOR_FIELD(Zones, Public);
    ZELKOR_FIELD(Progress, Public);
    ZELKOR_FIELD(Requested, Public);
    ZELKOR_STATIC_FIELD(minimumVersion, Private);
    ZELKOR_METHOD(LoadJson);
    ZELKOR_METHOD(ToJson);
    ZELKOR_METHOD(FromDictionary);
    ZELKOR_METHOD(ToDictionary);
    ZELKOR_METHOD(GetCleanName);
    ZELKOR_METHOD(GetLocalPath);
    ZELKOR_METHOD(SetSource);
    ZELKOR_METHOD(GetFileCount);
    ZELKOR_METHOD(HasMoreContentThan);
    ZELKOR_METHOD(IsCompatible);
    ZELKOR_METHOD(IsRestricted);
    ZELKOR_METHOD(HasSafeNames);
    ZELKOR_METHOD(IsIncluded);
    ZELKOR_METHOD(GetBundleName);
    ZELKOR_METHOD(GetPrefabName);
    ZELKOR_METHOD(FindZone);
}

namespace Quenmoor
{

using Dravik::JsonList;
using Dravik::JsonObject;
using Dravik::VersionNumber;
using System::String;
namespace Read = RecordJson;

// Created on first use by GetMinimumVersionValue; read it through that method, since the field is
// null until then.
VersionNumber* RegionContentDescriptor::minimumVersion = nullptr;

namespace
{

String* LogTag()
{
    return ZSTR("RegionContent");
}

String* TypeFolderText()
{
    return ZSTR("regions");
}

String* ZoneTypeFolderText()
{
    return ZSTR("zones");
}

// Both descriptor classes report this number, so raising it changes the format version of regions
// and zones together.
constexpr int32_t kFormatVersion = 1;

String* IntText(int32_t value)
{
    return String::New(std::to_string(value));
}

// The fallback replaces a null result alone, so whatever text ReadString does return is kept.
String* ReadStringOr(JsonObject* dictionary, String* key, String* fallback)
{
    String* value = Read::ReadString(dictionary, key);
    return value ? value : fallback;
}

// Both path forms of a combination raise on a null part (and the runtime's
// Combine refuses some texts); a descriptor then names no local path.
template <class... P> String* CombineOrNull(P*... parts)
{
    try
    {
        return System::IO::Path::Combine(parts...);
    }
    catch (const zelkor::Thrown<System::Exception>&)
    {
        return nullptr;
    }
}

// A null text stays null, which lets GetCleanName pass a missing name on to its callers. An empty
// part leaves the text alone, so a zone without a prefix keeps its whole name.
String* RemoveText(String* text, String* part)
{
    if (!text || String::IsNullOrEmpty(part))
        return text;
    return text->Replace(part, String::Empty());
}

int32_t CountManifests(Dravik::RemoteDataTable::ManifestList* manifests)
{
    return manifests ? manifests->get_Count() : 0;
}

// The file list as a list of dictionaries; the base's text form is read too,
// so a record stored by the base alone still loads.
void WriteManifestList(Dravik::RemoteDataTable* table, JsonObject* dictionary)
{
    // A table without a list still writes an empty one. Reading that record back takes the list
    // form and gives an empty list, not the text form.
    JsonList* list = JsonList::New();
    if (table->manifests)
        for (Dravik::ContentManifest* manifest : *table->manifests)
            if (manifest)
                list->Add(manifest->ToDictionary());
    dictionary->Set(Dravik::RemoteDataTable::ManifestsKey(), list);
}

bool ReadManifestList(Dravik::RemoteDataTable* table, JsonObject* dictionary)
{
    // False means there was no list under the key, and the callers then try the text form. An
    // empty list is a valid answer and returns true.
    JsonList* list = Read::ReadList(dictionary, Dravik::RemoteDataTable::ManifestsKey());
    if (!list)
        return false;
    auto* manifests = zelkor::New<Dravik::RemoteDataTable::ManifestList>(list->get_Count());
    for (System::Object* item : *list)
        if (auto* entry = zelkor::As<JsonObject>(item))
            manifests->Add(table->CreateManifest(entry));
    // Assigned once the new list is complete, so an exception from CreateManifest leaves the table
    // with its former list.
    table->manifests = manifests;
    return true;
}

// The base's text form raises for an item its count promises and the text
// lacks; downloaded text keeps the list it had instead.
void ReadManifestText(Dravik::RemoteDataTable* table, JsonObject* dictionary)
{
    Dravik::RemoteDataTable::ManifestList* kept = table->manifests;
    try
    {
        // The qualified call bypasses virtual dispatch. A plain ReadManifests call would reach the
        // descriptor's override, which calls this helper again, and the two would recurse without
        // end.
        table->Dravik::RemoteDataTable::ReadManifests(dictionary);
    }
    catch (const zelkor::Thrown<System::Exception>&)
    {
        table->manifests = kept;
        Dravik::DravikLog::LogError(LogTag(), ZSTR("{0}: the file list is damaged; kept as it was"), table->name);
    }
}

void ReadVersion(Dravik::RemoteDataTable* table, JsonObject* dictionary)
{
    // Without the key the version stays as it was, unlike the other fields, which fall back to
    // defaults. A region built through CtorNew therefore keeps 1.0.0.0. Parse works on the table's
    // existing version object, so that must be there already.
    if (String* text = Read::ReadString(dictionary, Dravik::ContentKeys::Version()))
        table->version->Parse(text);
}

void WriteVersion(Dravik::RemoteDataTable* table, JsonObject* dictionary)
{
    dictionary->Set(Dravik::ContentKeys::Version(), table->version->ToString());
}

// Accepts a mode as a name, as digits in a string or as a number. ToDictionary writes the number.
RegionLoadMode ReadLoadMode(JsonObject* dictionary)
{
    constexpr RegionLoadMode fallback = RegionLoadMode::Unset;
    if (String* text = Read::ReadString(dictionary, RegionContentDescriptor::LoadModeKey()))
    {
        // The position in this array is the enum value, so the order must match RegionLoadMode:
        // "Deferred" is found at index 2 and gives Deferred.
        static const char* const names[] = {"Download", "Shipped", "Deferred", "Unset"};
        for (int32_t i = 0; i < 4; ++i)
            if (String::Equals(text, String::New(names[i])))
                return static_cast<RegionLoadMode>(i);
        // The whole text must be a number: "1" gives Shipped, while "1x", an empty text or a value
        // too large for int32_t gives Unset. Numbers are not limited to the named modes, so "7" is
        // kept as mode 7, which IsLoadable refuses.
        const std::string digits = text->ToUtf8();
        int32_t number = 0;
        const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
        return error == std::errc() && end == digits.data() + digits.size() ? static_cast<RegionLoadMode>(number)
                                                                            : fallback;
    }
    return static_cast<RegionLoadMode>(
        Read::ReadInt(dictionary, RegionContentDescriptor::LoadModeKey(), static_cast<int32_t>(fallback)));
}

} // namespace

// ZoneContentDescriptor

String* ZoneContentDescriptor::IdKey()
{
    return ZSTR("key");
}

void ZoneContentDescriptor::Ctor()
{
    Id = -1;
    RemoteDataTable::Ctor();
    Name = DefaultName();
    Folder = DefaultName();
    Prefix = DefaultPrefix();
    Progress = 0.0f;
    Requested = false;
}

// The default constructor has to run first, because it would reset the values assigned here. The
// lower-case name is the base's field and takes the base file name, while Name is the zone's own.
void ZoneContentDescriptor::Ctor(String* prefix, String* baseFileName, String* name, String* folder, int32_t id)
{
    Ctor();
    Prefix = prefix;
    this->name = baseFileName;
    Name = name;
    Folder = folder;
    Id = id;
    revision = -1;
    variant = -1;
}

// A null dictionary changes nothing. Otherwise missing keys reset the fields to their defaults,
// even on a descriptor already filled. The result is the base's answer, so the fields here have
// been overwritten even when it is false.
bool ZoneContentDescriptor::FromDictionary(JsonObject* dictionary)
{
    if (!dictionary)
        return false;
    Prefix = ReadStringOr(dictionary, PrefixKey(), DefaultPrefix());
    Name = ReadStringOr(dictionary, ContentNameKey(), DefaultName());
    Folder = ReadStringOr(dictionary, FolderKey(), DefaultName());
    Id = Read::ReadInt(dictionary, IdKey(), -1);
    ReadVersion(this, dictionary);
    return RemoteDataTable::FromDictionary(dictionary);
}

// Progress and Requested are left out: they describe a running load, not the record.
JsonObject* ZoneContentDescriptor::ToDictionary()
{
    JsonObject* dictionary = JsonObject::New();
    dictionary->Set(PrefixKey(), Prefix);
    dictionary->Set(ContentNameKey(), Name);
    dictionary->Set(FolderKey(), Folder);
    dictionary->Set(IdKey(), zelkor::Box(Id));
    WriteVersion(this, dictionary);
    WriteBaseFields(dictionary);
    return dictionary;
}

void ZoneContentDescriptor::WriteManifests(JsonObject* dictionary)
{
    WriteManifestList(this, dictionary);
}

// The list form is tried first, and the base's text form is read only when no list is stored.
void ZoneContentDescriptor::ReadManifests(JsonObject* dictionary)
{
    if (!ReadManifestList(this, dictionary))
        ReadManifestText(this, dictionary);
}

String* ZoneContentDescriptor::GetTypeFolder()
{
    return ZoneTypeFolderText();
}

int32_t ZoneContentDescriptor::GetFormatVersion()
{
    return kFormatVersion;
}

// Hands out the same object the regions use, so a change made to it would reach both classes.
VersionNumber* ZoneContentDescriptor::GetMinimumVersion()
{
    return RegionContentDescriptor::GetMinimumVersionValue();
}

// With the prefix "zone_", "zone_07@content" first becomes "zone_07" and then "07".
String* ZoneContentDescriptor::GetCleanName()
{
    return RemoveText(RemoveText(Name, RegionContentDescriptor::NameMarker()), Prefix);
}

String* ZoneContentDescriptor::GetLocalPath()
{
    String* clean = GetCleanName();
    if (!clean)
        return nullptr;
    // A null Prefix would make Combine raise and cost the zone its path, so it counts as empty.
    // With prefix "zone_", variant 3, clean name "07" and revision 5 the path is the base path
    // followed by zone_/3/07/5.
    String* prefix = Prefix ? Prefix : String::Empty();
    String* root = CombineOrNull(GetBasePath(), prefix, IntText(variant));
    return root ? CombineOrNull(root, clean, IntText(revision)) : nullptr;
}

void ZoneContentDescriptor::SetSource(Dravik::RemoteDataKind source, int32_t value)
{
    kind = source;
    variant = value;
}

int32_t ZoneContentDescriptor::GetFileCount()
{
    return CountManifests(manifests);
}

// The prefab name is tested separately because taking out the marker can produce a different kind
// of name: ".@content." turns into "..".
bool ZoneContentDescriptor::HasSafeNames()
{
    if (!Dravik::PathUtil::IsSafeRelativePath(Name, false))
        return false;
    if (!Dravik::PathUtil::IsSafeRelativePath(Folder, true))
        return false;
    // An empty prefix takes nothing away; one with a separator would.
    if (!String::IsNullOrEmpty(Prefix) && !Dravik::PathUtil::IsSafeRelativePath(Prefix, false))
        return false;
    return Dravik::PathUtil::IsSafeRelativePath(GetPrefabName(), false);
}

bool ZoneContentDescriptor::IsIncluded()
{
    return Id >= 0 && HasSafeNames();
}

String* ZoneContentDescriptor::GetBundleName()
{
    return Name;
}

// Only the marker is removed here and the prefix stays, so "zone_07@content" gives "zone_07" where
// GetCleanName gives "07".
String* ZoneContentDescriptor::GetPrefabName()
{
    return RemoveText(Name, RegionContentDescriptor::NameMarker());
}

// RegionContentDescriptor

void RegionContentDescriptor::Ctor()
{
    Id = -1;
    RemoteDataTable::Ctor();
    Name = DefaultName();
    Folder = DefaultName();
    DisplayKey = DefaultDisplayKey();
    LoadMode = RegionLoadMode::Unset;
    Order = 0;
    Extra = String::Empty();
    Flag = false;
    Zones = nullptr;
    Progress = 0.0f;
    Requested = false;
}

// The common start of both loading constructors. What it sets remains when the text or dictionary
// turns out to be unusable.
void RegionContentDescriptor::CtorNew()
{
    Ctor();
    LoadMode = RegionLoadMode::Shipped;
    Zones = ZoneArray::New(0);
    VersionNumber* minimum = GetMinimumVersionValue();
    // The four components are copied instead of sharing the object. ReadVersion parses into the
    // descriptor's own version, and with a shared one each loaded region would change the minimum
    // for all.
    for (int32_t i = 0; i < 4; ++i)
        version->SetComponent(i, minimum->GetComponent(i));
}

// The result of LoadJson is dropped, so bad text leaves a Shipped region without zones. Good text
// without a load mode key gives Unset instead, because FromDictionary overwrites the mode.
void RegionContentDescriptor::Ctor(String* json)
{
    CtorNew();
    LoadJson(json);
}

void RegionContentDescriptor::Ctor(JsonObject* dictionary)
{
    CtorNew();
    if (dictionary)
        FromDictionary(dictionary);
}

// Empty text returns false without a log entry. Text that fails to parse and valid JSON of another
// kind, such as a list, both end with a null dictionary and share one error message.
bool RegionContentDescriptor::LoadJson(String* text)
{
    if (String::IsNullOrEmpty(text))
        return false;
    JsonObject* dictionary = nullptr;
    try
    {
        dictionary = zelkor::As<JsonObject>(Dravik::Json::Deserialize(text));
    }
    catch (const zelkor::Thrown<System::Exception>&)
    {
        dictionary = nullptr;
    }
    if (!dictionary)
    {
        Dravik::DravikLog::LogError(LogTag(), ZSTR("{0}: the text is no JSON dictionary"), GetDescriptorName());
        return false;
    }
    return FromDictionary(dictionary);
}

String* RegionContentDescriptor::ToJson()
{
    return Dravik::Json::Serialize(ToDictionary(), false);
}

bool RegionContentDescriptor::FromDictionary(JsonObject* dictionary)
{
    if (!dictionary)
        return false;
    Name = ReadStringOr(dictionary, ContentNameKey(), DefaultName());
    DisplayKey = ReadStringOr(dictionary, DisplayKeyKey(), DefaultDisplayKey());
    Folder = ReadStringOr(dictionary, FolderKey(), DefaultName());
    Id = Read::ReadInt(dictionary, IdKey(), -1);
    LoadMode = ReadLoadMode(dictionary);
    Order = Read::ReadInt(dictionary, OrderKey(), 0);
    Extra = ReadStringOr(dictionary, ExtraKey(), String::Empty());
    Flag = Read::ReadBool(dictionary, FlagKey(), false);
    // Without a zone list the current Zones stay, while an empty list replaces them with an empty
    // array. Of three elements whose second is a string, two zones remain and the error names
    // index 1.
    if (JsonList* list = Read::ReadList(dictionary, ZonesKey()))
    {
        // Outside text: an element that is no zone is dropped, so every slot
        // the manager and the comparisons walk holds a real descriptor.
        auto* zones = zelkor::New<System::Collections::Generic::List<ZoneContentDescriptor*>>(list->get_Count());
        for (int32_t i = 0; i < list->get_Count(); ++i)
        {
            auto* entry = zelkor::As<JsonObject>((*list)[i]);
            if (!entry)
            {
                Dravik::DravikLog::LogError(LogTag(), ZSTR("{0}: zone {1} is no dictionary; skipped"), Name,
                                            zelkor::Box(i));
                continue;
            }
            auto* zone = zelkor::New<ZoneContentDescriptor>();
            // The result is not looked at: a zone is kept with whatever it could read, and
            // IsIncluded later rejects one without an ID, since that reads as -1.
            zone->FromDictionary(entry);
            zones->Add(zone);
        }
        Zones = zones->ToArray();
    }
    ReadVersion(this, dictionary);
    return RemoteDataTable::FromDictionary(dictionary);
}

JsonObject* RegionContentDescriptor::ToDictionary()
{
    JsonObject* dictionary = JsonObject::New();
    dictionary->Set(ContentNameKey(), Name);
    dictionary->Set(DisplayKeyKey(), DisplayKey);
    dictionary->Set(FolderKey(), Folder);
    dictionary->Set(IdKey(), zelkor::Box(Id));
    dictionary->Set(LoadModeKey(), zelkor::Box(static_cast<int32_t>(LoadMode)));
    dictionary->Set(OrderKey(), zelkor::Box(Order));
    dictionary->Set(ExtraKey(), Extra);
    dictionary->Set(FlagKey(), zelkor::Box(Flag));
    // Null Zones are written as an empty list, so the record reads back with an empty array and
    // not with null.
    JsonList* zones = JsonList::New();
    if (Zones)
        for (int32_t i = 0; i < Zones->get_Length(); ++i)
            if (ZoneContentDescriptor* zone = (*Zones)[i])
                zones->Add(zone->ToDictionary());
    dictionary->Set(ZonesKey(), zones);
    WriteVersion(this, dictionary);
    WriteBaseFields(dictionary);
    return dictionary;
}

void RegionContentDescriptor::WriteManifests(JsonObject* dictionary)
{
    WriteManifestList(this, dictionary);
}

void RegionContentDescriptor::ReadManifests(JsonObject* dictionary)
{
    if (!ReadManifestList(this, dictionary))
        ReadManifestText(this, dictionary);
}

String* RegionContentDescriptor::GetTypeFolder()
{
    return TypeFolderText();
}

int32_t RegionContentDescriptor::GetFormatVersion()
{
    return kFormatVersion;
}

VersionNumber* RegionContentDescriptor::GetMinimumVersion()
{
    return GetMinimumVersionValue();
}

String* RegionContentDescriptor::GetCleanName()
{
    return RemoveText(Name, NameMarker());
}

String* RegionContentDescriptor::GetLocalPath()
{
    String* clean = GetCleanName();
    return clean ? CombineOrNull(GetBasePath(), clean, IntText(revision)) : nullptr;
}

void RegionContentDescriptor::SetSource(Dravik::RemoteDataKind source, int32_t value)
{
    kind = source;
    variant = value;
    // Zones receive this region's revision as their variant, not the value passed in. With
    // revision 12 and value 3 the region's variant is 3 and each zone's is 12, which becomes the
    // variant folder in the zone's local path. Zones added later, or a revision changed later,
    // need another call.
    if (Zones)
        for (int32_t i = 0; i < Zones->get_Length(); ++i)
            if (ZoneContentDescriptor* zone = (*Zones)[i])
                zone->SetSource(source, revision);
}

int32_t RegionContentDescriptor::GetFileCount()
{
    return CountManifests(manifests);
}

// The first match wins when two zones carry the same Id.
ZoneContentDescriptor* RegionContentDescriptor::FindZone(int32_t id)
{
    if (Zones)
        for (int32_t i = 0; i < Zones->get_Length(); ++i)
            if (ZoneContentDescriptor* zone = (*Zones)[i]; zone && zone->Id == id)
                return zone;
    return nullptr;
}

bool RegionContentDescriptor::HasMoreContentThan(RegionContentDescriptor* other)
{
    if (!other)
        return false;
    if (other->GetFileCount() > GetFileCount())
        return true;
    // A differing count is enough in either direction: 3 zones here against 2 in other gives true.
    // An other without zones skips this test and the loop, leaving the file count above to decide.
    const int32_t otherZones = other->Zones ? other->Zones->get_Length() : 0;
    const int32_t ownZones = Zones ? Zones->get_Length() : 0;
    if (otherZones > 0 && otherZones != ownZones)
        return true;
    for (int32_t i = 0; i < otherZones; ++i)
    {
        ZoneContentDescriptor* theirs = (*other->Zones)[i];
        if (!theirs)
            continue;
        // Zones are paired by Id, not by position. One of theirs without a partner here is passed
        // over, so equal counts with the Ids 1, 2 and 1, 3 compare zone 1 alone.
        ZoneContentDescriptor* mine = FindZone(theirs->Id);
        if (mine && theirs->GetFileCount() > mine->GetFileCount())
            return true;
    }
    return false;
}

bool RegionContentDescriptor::IsCompatible()
{
    if (!version->IsValid() || !GameDataManager::GetInstance())
        return false;
    VersionNumber* dataVersion = GameDataManager::GetDataContext();
    return dataVersion && version->IsLessOrEqual(dataVersion);
}

bool RegionContentDescriptor::IsRestricted()
{
    return false;
}

bool RegionContentDescriptor::HasSafeNames()
{
    return Dravik::PathUtil::IsSafeRelativePath(Name, false) && Dravik::PathUtil::IsSafeRelativePath(Folder, true) &&
           Dravik::PathUtil::IsSafeRelativePath(GetPrefabName(), false);
}

// Unlike a zone, a region is not turned away here for an Id of -1.
bool RegionContentDescriptor::IsIncluded()
{
    return !IsRestricted() && HasSafeNames();
}

String* RegionContentDescriptor::GetBundleName()
{
    return Name;
}

String* RegionContentDescriptor::GetPrefabName()
{
    return GetCleanName();
}

String* RegionContentDescriptor::GetDescriptorName()
{
    return ZSTR("RegionContentDescriptor");
}

VersionNumber* RegionContentDescriptor::GetMinimumVersionValue()
{
    if (!minimumVersion)
        minimumVersion = zelkor::New<VersionNumber>(ZSTR("1.0.0.0"));
    return minimumVersion;
}

bool RegionContentDescriptor::IsLoadable(RegionLoadMode mode)
{
    // Relies on the numeric order of the enum: 0 and 1 pass, while Deferred, Unset and larger
    // numbers do not. A new loadable mode would have to be placed at or below Shipped.
    return static_cast<int32_t>(mode) <= static_cast<int32_t>(RegionLoadMode::Shipped);
}

bool RegionContentDescriptor::IsContentReady(RegionContentDescriptor* descriptor)
{
    if (!descriptor)
        return false;
    if (!Dravik::ContentManager::IsBundleCached(descriptor->GetBundleName(), descriptor))
        return false;
    // Zones are not filtered by IsIncluded here, so a single zone whose bundle is not cached keeps
    // the whole region from being ready. Without zones the region's own bundle decides.
    if (descriptor->Zones)
        for (ZoneContentDescriptor* zone : *descriptor->Zones)
            if (zone && !Dravik::ContentManager::IsBundleCached(zone->GetBundleName(), zone))
                return false;
    return true;
}

} // namespace Quenmoor
