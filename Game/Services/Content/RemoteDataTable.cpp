/*
 * Reads and writes the tables that describe remote content, and picks the revision that suits an
 * app version. A RemoteDataTable holds a list of ContentManifest objects, and each of these maps
 * file keys to ContentFileRecord objects with a CRC and a size. FromDictionary fills the list;
 * SelectRevision has to follow, because it sets the table's revision, main file size and CRC, on
 * which GetFolderPath and GetSelectedManifest depend. When written, the manifests go into the
 * outer dictionary as a single JSON text, so reading them takes a second parse.
 */
#include "Game/Services/Content/RemoteDataTable.h"

#include "Game/Services/Core/Crc32.h"
#include "Game/Services/Core/FileUtil.h"
#include "Game/Services/Core/JsonDict.h"
#include "Game/Services/Core/VersionNumber.h"
#include "Platform/ScriptRuntime/Core/Checked.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/System/Boxed.h"
#include "Platform/ScriptRuntime/System/Exception.h"
#include "Platform/ScriptRuntime/System/IO/Path.h"

#include <algorithm>
#include <string>
#include <sys/stat.h>

ZELKOR_REGISTER_ENUM(Dravik::RemoteDataKind, "Dravik", "RemoteDataKind", "Game")
{
    b.Value("BuiltIn", Dravik::RemoteDataKind::BuiltIn);
    b.Value("Remote", Dravik::RemoteDataKind::Remote);
}

ZELKOR_REGISTER_CLASS(Dravik::ContentFileRecord, "Dravik", "ContentFileRecord", "Game")
{
    b.Implements<Dravik::IJsonSerializable>();
    ZELKOR_FIELD(crc, Public);
    ZELKOR_FIELD(size, Public);
    ZELKOR_METHOD(ToDictionary);
    ZELKOR_METHOD(FromDictionary);
    ZELKOR_METHOD(GetCrc);
    ZELKOR_METHOD(GetSize);
}

ZELKOR_REGISTER_CLASS(Dravik::ContentManifest, "Dravik", "ContentManifest", "Game")
{
    ZELKOR_FIELD(version, Public);
    ZELKOR_FIELD(revision, Public);
    ZELKOR_FIELD(variant, Public);
    ZELKOR_FIELD(files, Public);
    ZELKOR_METHOD(FromDictionary);
    ZELKOR_METHOD(ToDictionary);
    ZELKOR_METHOD(GetVersionKey);
    ZELKOR_METHOD(GetRevisionKey);
    ZELKOR_METHOD(CreateFileRecord);
    ZELKOR_METHOD(GetMainFileSize);
    ZELKOR_METHOD(GetMainFileCrc);
    ZELKOR_METHOD(UpdateFile);
}

ZELKOR_REGISTER_CLASS(Dravik::RemoteDataTable, "Dravik", "RemoteDataTable", "Game")
{
    b.Implements<Dravik::IJsonSerializable>();
    ZELKOR_FIELD(kind, Public);
    ZELKOR_FIELD(name, Public);
    ZELKOR_FIELD(version, Public);
    ZELKOR_FIELD(revision, Public);
    ZELKOR_FIELD(variant, Public);
    ZELKOR_FIELD(mainFileSize, Public);
    ZELKOR_FIELD(mainFileCrc, Public);
    ZELKOR_FIELD(manifests, Public);
    ZELKOR_METHOD(ToDictionary);
    ZELKOR_METHOD(FromDictionary);
    ZELKOR_METHOD(WriteManifests);
    ZELKOR_METHOD(ReadManifests);
    ZELKOR_METHOD(GetRevisionKey);
    ZELKOR_METHOD(GetVersionKey);
    ZELKOR_METHOD(GetFolderPath);
    ZELKOR_METHOD(SelectRevision);
    ZELKOR_METHOD(CreateManifest);
    ZELKOR_METHOD(GetBasePath);
    ZELKOR_METHOD(GetSelectedManifest);
    ZELKOR_METHOD(FindManifest);
    ZELKOR_METHOD(UpdateFileInfo);
    ZELKOR_METHOD(Initialize);
}

namespace Dravik
{

using System::String;

String* ContentKeys::Version() { return ZSTR("version"); }
// The Alt keys are accepted on reading only. A manifest read with "appVersion" and "rev" is
// written back with "version" and "revision".
String* ContentKeys::VersionAlt() { return ZSTR("appVersion"); }
String* ContentKeys::Revision() { return ZSTR("revision"); }
String* ContentKeys::RevisionAlt() { return ZSTR("rev"); }
String* ContentKeys::Variant() { return ZSTR("variant"); }
String* ContentKeys::Files() { return ZSTR("files"); }
String* ContentKeys::Crc() { return ZSTR("crc"); }
String* ContentKeys::Size() { return ZSTR("size"); }
// Also the key of the main file's record in a manifest's file map, so changing it makes
// GetMainFileSize and GetMainFileCrc miss records stored under the old key.
String* ContentKeys::PlatformFolder() { return ZSTR("iOS"); }
String* ContentKeys::PathFormA() { return ZSTR("/Data/Raw/"); }
String* ContentKeys::PathFormB() { return ZSTR("/Raw/"); }

String* RemoteDataTable::NameKey() { return ZSTR("name"); }
String* RemoteDataTable::KindKey() { return ZSTR("kind"); }
String* RemoteDataTable::ManifestsKey() { return ZSTR("manifests"); }
String* RemoteDataTable::CountKey() { return ZSTR("count"); }
String* RemoteDataTable::ItemKeyPrefix() { return ZSTR("item"); }
String* RemoteDataTable::DefaultName() { return ZSTR("untitled"); }
String* RemoteDataTable::GetConstantText() { return ZSTR("RemoteDataTable"); }

namespace
{

// Copies the four components instead of the pointer, so the target stays a separate object and
// later changes to it do not reach the manifest or the minimum version it was copied from.
void CopyVersion(VersionNumber* into, VersionNumber* from)
{
    for (int32_t i = 0; i < 4; ++i)
        into->SetComponent(i, from->GetComponent(i));
}

} // namespace

// ContentFileRecord

void ContentFileRecord::Ctor()
{
    Object::Ctor();
    crc = 0;
    size = 0;
}

JsonObject* ContentFileRecord::ToDictionary()
{
    JsonObject* dictionary = JsonObject::New();
    // The CRC is unsigned and may exceed the int32_t range, for example 4000000000, which is why
    // it is read back with GetUInt and not GetInt.
    dictionary->Set(ContentKeys::Crc(), zelkor::Box(crc));
    dictionary->Set(ContentKeys::Size(), zelkor::Box(size));
    return dictionary;
}

bool ContentFileRecord::FromDictionary(JsonObject* dictionary)
{
    crc = JsonDict::GetUInt(dictionary, ContentKeys::Crc(), 0);
    size = JsonDict::GetLong(dictionary, ContentKeys::Size(), 0);
    return true;
}

uint32_t ContentFileRecord::GetCrc()
{
    return crc;
}

int64_t ContentFileRecord::GetSize()
{
    return size;
}

// ContentManifest

void ContentManifest::Ctor()
{
    Object::Ctor();
    version = zelkor::New<VersionNumber>();
    // -1 marks version parts, revision and variant as not given, which keeps them apart from a
    // real 0.
    version->SetAll(-1);
    revision = -1;
    variant = -1;
    files = zelkor::New<FileMap>();
}

void ContentManifest::Ctor(JsonObject* dictionary)
{
    // The plain constructor has to run first: FromDictionary parses into the version object
    // created there, and leaves revision at its -1 when the dictionary has neither revision key.
    Ctor();
    FromDictionary(dictionary);
}

String* ContentManifest::GetVersionKey()
{
    return ContentKeys::Version();
}

String* ContentManifest::GetRevisionKey()
{
    return ContentKeys::Revision();
}

ContentFileRecord* ContentManifest::CreateFileRecord()
{
    return zelkor::New<ContentFileRecord>();
}

bool ContentManifest::FromDictionary(JsonObject* dictionary)
{
    if (dictionary->ContainsKey(ContentKeys::Revision()))
        revision = JsonDict::GetInt(dictionary, ContentKeys::Revision(), 0);
    else if (dictionary->ContainsKey(ContentKeys::RevisionAlt()))
        revision = JsonDict::GetInt(dictionary, ContentKeys::RevisionAlt(), 0);
    // A missing variant becomes -1, the value Initialize selects with, so manifests without a
    // variant are the default choice.
    variant = JsonDict::GetInt(dictionary, ContentKeys::Variant(), -1);
    // The main key wins when both are present; the alternative is looked at only when the main one
    // is absent.
    if (dictionary->ContainsKey(ContentKeys::Version()))
        version->Parse(JsonDict::GetString(dictionary, ContentKeys::Version()));
    else if (dictionary->ContainsKey(ContentKeys::VersionAlt()))
        version->Parse(JsonDict::GetString(dictionary, ContentKeys::VersionAlt()));
    // The map is replaced, not merged, so records from an earlier read are gone even when the
    // dictionary has no files.
    files = zelkor::New<FileMap>();
    JsonObject* nested = nullptr;
    if (JsonDict::TryGetDictionary(dictionary, ContentKeys::Files(), nested) && nested)
    {
        for (const JsonObject::Member member : *nested)
        {
            ContentFileRecord* record = CreateFileRecord();
            files->set_Item(member.Key, record);
            // A record that is not an object reads as an empty one.
            auto* value = zelkor::As<JsonObject>(member.Value);
            record->FromDictionary(value ? value : JsonObject::New());
        }
    }
    return true;
}

JsonObject* ContentManifest::ToDictionary()
{
    JsonObject* dictionary = JsonObject::New();
    // FromDictionary looks for fixed keys, so the keys returned by GetVersionKey and
    // GetRevisionKey must be among those it knows, or the values are lost on the next read.
    dictionary->Set(GetVersionKey(), version->ToString());
    dictionary->Set(GetRevisionKey(), zelkor::Box(revision));
    // A negative variant is left out; reading turns the missing key back into -1, so the default
    // survives a round trip.
    if (variant >= 0)
        dictionary->Set(ContentKeys::Variant(), zelkor::Box(variant));
    JsonObject* nested = JsonObject::New();
    for (const auto& entry : *files)
        nested->Set(entry.Key, entry.Value ? static_cast<System::Object*>(entry.Value->ToDictionary()) : nullptr);
    dictionary->Set(ContentKeys::Files(), nested);
    return dictionary;
}

int64_t ContentManifest::GetMainFileSize()
{
    // Gives 0 when the record is missing or null, which a caller cannot tell from a recorded size
    // of 0.
    ContentFileRecord* record = nullptr;
    return files->TryGetValue(ContentKeys::PlatformFolder(), record) && record ? record->GetSize() : 0;
}

uint32_t ContentManifest::GetMainFileCrc()
{
    ContentFileRecord* record = nullptr;
    return files->TryGetValue(ContentKeys::PlatformFolder(), record) && record ? record->GetCrc() : 0;
}

// Tries the path as given, then with the raw-data folder written the other way. path is a
// reference and keeps the rewritten form, so that the caller goes on to open the file that was
// found; it stays rewritten on a false result too.
bool ContentManifest::FileExistsInEitherForm(String*& path)
{
    if (FileUtil::FileExists(path))
        return true;
    if (!path)
        return false;
    // The longer form must be tested first because it contains the shorter one. For
    // /app/Data/Raw/a.bin this gives /app/Raw/a.bin; testing "/Raw/" first would give
    // /app/Data/Data/Raw/a.bin.
    if (path->Contains(ContentKeys::PathFormA()))
        path = path->Replace(ContentKeys::PathFormA(), ContentKeys::PathFormB());
    else if (path->Contains(ContentKeys::PathFormB()))
        path = path->Replace(ContentKeys::PathFormB(), ContentKeys::PathFormA());
    return FileUtil::FileExists(path);
}

// Refreshes the record under key from the file on disk and creates the record if there is none. A
// missing file returns false before the map is touched. path is this method's own copy of the
// pointer, so a rewrite by FileExistsInEitherForm is used below but does not reach the caller.
bool ContentManifest::UpdateFile(String* key, String* path)
{
    if (!FileExistsInEitherForm(path))
        return false;
    ContentFileRecord* record = nullptr;
    if (!files->TryGetValue(key, record) || !record)
    {
        record = CreateFileRecord();
        files->set_Item(key, record);
    }
    struct stat info;
    const std::string file = path->ToUtf8();
    record->size = ::stat(file.c_str(), &info) == 0 ? static_cast<int64_t>(info.st_size) : 0;
    System::Array<uint8_t>* bytes = nullptr;
    if (FileUtil::ReadBytes(path, bytes) != FileResult::Ok || !bytes)
        return true;
    record->crc = Crc32::Compute(bytes);
    return true;
}

// RemoteDataTable

void RemoteDataTable::Ctor()
{
    Object::Ctor();
    kind = RemoteDataKind::BuiltIn;
    name = String::Empty();
    version = zelkor::New<VersionNumber>();
    revision = 0;
    // Same default as in ContentManifest, so an unset variant on the table matches an unset one on
    // a manifest.
    variant = -1;
    mainFileSize = 0;
    mainFileCrc = 0;
    manifests = zelkor::New<ManifestList>();
}

JsonObject* RemoteDataTable::ToDictionary()
{
    JsonObject* dictionary = JsonObject::New();
    WriteBaseFields(dictionary);
    return dictionary;
}

void RemoteDataTable::WriteBaseFields(JsonObject* dictionary)
{
    String* revisionKey = GetRevisionKey();
    // A table type that supplies no key for the revision or the version leaves that field out of
    // its JSON.
    if (!String::IsNullOrEmpty(revisionKey))
        dictionary->Set(revisionKey, zelkor::Box(revision));
    String* versionKey = GetVersionKey();
    if (!String::IsNullOrEmpty(versionKey))
        dictionary->Set(versionKey, version);
    dictionary->Set(NameKey(), name);
    // The kind as its number: that is what the reader and the JSON text take.
    dictionary->Set(KindKey(), zelkor::Box(static_cast<int32_t>(kind)));
    // An empty list is not written, and FromDictionary leaves the current list alone when the key
    // is absent.
    if (manifests && manifests->get_Count() > 0)
        WriteManifests(dictionary);
}

bool RemoteDataTable::FromDictionary(JsonObject* dictionary)
{
    name = JsonDict::GetString(dictionary, NameKey(), DefaultName());
    kind = static_cast<RemoteDataKind>(JsonDict::GetInt(dictionary, KindKey(), 1));
    if (dictionary->ContainsKey(ManifestsKey()))
        ReadManifests(dictionary);
    return true;
}

void RemoteDataTable::WriteManifests(JsonObject* dictionary)
{
    // Stores a JSON text, not a nested object. ReadManifests expects a string here, so the two
    // have to change together.
    dictionary->Set(ManifestsKey(), ManifestsToJson(manifests));
}

String* RemoteDataTable::ManifestsToJson(ManifestList* list)
{
    JsonObject* dictionary = ManifestsToDictionary(list);
    return dictionary ? Json::Serialize(dictionary, false) : String::Empty();
}

void RemoteDataTable::ReadManifests(JsonObject* dictionary)
{
    String* text = JsonDict::AsString(dictionary->Get(ManifestsKey()), nullptr);
    // An absent or empty text keeps the present list. A text that cannot be read replaces it with
    // null, so code that uses manifests has to check for null.
    if (String::IsNullOrEmpty(text))
        return;
    manifests = ManifestsFromJson(text);
}

// Gives null for an empty text, for one that does not parse and for JSON whose top level is not an
// object.
RemoteDataTable::ManifestList* RemoteDataTable::ManifestsFromJson(String* text)
{
    if (String::IsNullOrEmpty(text))
        return nullptr;
    JsonObject* parsed = nullptr;
    // A text cut off inside a value does not parse to a dictionary either.
    try
    {
        parsed = zelkor::As<JsonObject>(Json::Deserialize(text));
    }
    catch (const zelkor::Thrown<System::Exception>&)
    {
        return nullptr;
    }
    return parsed ? ManifestsFromDictionary(parsed) : nullptr;
}

JsonObject* RemoteDataTable::ManifestsToDictionary(ManifestList* list)
{
    JsonObject* dictionary = JsonObject::New();
    const int32_t count = zelkor::NotNull(list)->get_Count();
    // The reader takes its loop limit from this count and builds the keys item0, item1 and so on
    // from it, so count and item keys must agree.
    dictionary->Set(CountKey(), zelkor::Box(count));
    for (int32_t i = 0; i < count; ++i)
    {
        ContentManifest* manifest = list->get_Item(i);
        dictionary->Set(String::Concat(ItemKeyPrefix(), String::New(std::to_string(i))),
                        manifest ? manifest->ToDictionary() : nullptr);
    }
    return dictionary;
}

RemoteDataTable::ManifestList* RemoteDataTable::ManifestsFromDictionary(JsonObject* dictionary)
{
    const int32_t count = JsonDict::GetInt(dictionary, CountKey(), 0);
    // A count of -1 means no list at all and gives null, whereas 0 gives an empty list.
    if (count == -1)
        return nullptr;
    // The count is the server's: the list reserves no more than the text has
    // members (a larger count meets a missing item, which raises).
    auto* list = zelkor::New<ManifestList>(std::clamp(count, 0, dictionary->get_Count()));
    // The list is all or nothing: one item that is null or not an object makes the result null,
    // even if the others were read. Otherwise a selection could be made from a list with gaps. The
    // reserve above shows the same care with numbers: a count of 1000000 in a text with 4 members
    // reserves room for 4.
    bool failed = false;
    for (int32_t i = 0; i < count; ++i)
    {
        System::Object* value = dictionary->Get(String::Concat(ItemKeyPrefix(), String::New(std::to_string(i))));
        if (auto* item = zelkor::As<JsonObject>(value))
            list->Add(CreateManifest(item));
        else
            failed = true;
    }
    return failed ? nullptr : list;
}

String* RemoteDataTable::GetRevisionKey()
{
    return String::Empty();
}

String* RemoteDataTable::GetVersionKey()
{
    return String::Empty();
}

String* RemoteDataTable::GetBasePath()
{
    return System::IO::Path::Combine(GetTypeFolder(), String::New(std::to_string(GetFormatVersion())));
}

// Puts the name and revision behind the type folder and format version. With format version 2,
// name "maps" and revision 14 the path ends in 2/maps/14, so each revision gets its own folder.
String* RemoteDataTable::GetFolderPath()
{
    return System::IO::Path::Combine(GetBasePath(), name, String::New(std::to_string(revision)));
}

// Takes the last manifest in list order that has the wanted variant and a version not above
// appVersion. With versions 1.0, 1.2 and 2.0 carrying revisions 3, 5 and 8, app version 1.5 ends
// on revision 5. The loop does not stop at a match or compare the matches, so the list has to run
// from oldest to newest.
void RemoteDataTable::SelectRevision(VersionNumber* appVersion, int32_t selectedVariant)
{
    variant = selectedVariant;
    // Revision 0 stands when no manifest fits, and GetFolderPath then ends in 0.
    revision = 0;
    if (manifests)
    {
        for (ContentManifest* manifest : *manifests)
        {
            if (!manifest || manifest->variant != variant)
                continue;
            if (!zelkor::NotNull(appVersion)->IsGreaterOrEqual(manifest->version))
                continue;
            revision = manifest->revision;
            // Size and CRC are copies. A later UpdateFile on the manifest does not change them
            // until a revision is selected again.
            mainFileCrc = manifest->GetMainFileCrc();
            mainFileSize = manifest->GetMainFileSize();
        }
        // The table's version comes from the first manifest, whatever its variant and whichever
        // one was selected above.
        if (manifests->get_Count() > 0 && manifests->get_Item(0))
            CopyVersion(version, manifests->get_Item(0)->version);
    }
    VersionNumber* minimum = GetMinimumVersion();
    // Raises the version to the table type's minimum: 1.0 with a minimum of 1.2 becomes 1.2, while
    // 1.3 stays.
    if (version->IsLessThan(minimum))
        CopyVersion(version, minimum);
}

ContentManifest* RemoteDataTable::CreateManifest(JsonObject* dictionary)
{
    return zelkor::New<ContentManifest>(dictionary);
}

// Finds the manifest again by revision and variant, as the table keeps no pointer to the one
// selected. If two share both values, the first in the list is returned.
ContentManifest* RemoteDataTable::GetSelectedManifest()
{
    if (!manifests)
        return nullptr;
    for (ContentManifest* manifest : *manifests)
        if (manifest && manifest->revision == revision && manifest->variant == variant)
            return manifest;
    return nullptr;
}

// Needs an exactly equal version and ignores the variant, unlike SelectRevision, which accepts
// older versions. The first match is returned.
ContentManifest* RemoteDataTable::FindManifest(VersionNumber* v)
{
    if (!manifests)
        return nullptr;
    for (ContentManifest* manifest : *manifests)
        if (manifest && manifest->version->IsEqual(v))
            return manifest;
    return nullptr;
}

// Works on the selected manifest, so SelectRevision must have run; without a selected manifest
// nothing is updated and the result is false.
bool RemoteDataTable::UpdateFileInfo(String* key, String* path)
{
    ContentManifest* selected = GetSelectedManifest();
    return selected ? selected->UpdateFile(key, path) : false;
}

void RemoteDataTable::Initialize(RemoteDataTable* table, VersionNumber* appVersion)
{
    zelkor::NotNull(table)->SelectRevision(appVersion, -1);
}

} // namespace Dravik
