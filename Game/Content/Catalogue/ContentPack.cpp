#include "Game/Content/Catalogue/ContentPack.h"

#include "Game/Data/ScreensJournal.h"
#include "Game/Settings/Screens/ScreenManagerBase.h"
#include "Game/Services/Core/Crc32.h"
#include "Game/Services/Core/DravikLog.h"
#include "Game/Services/Core/FileUtil.h"
#include "Game/Services/Core/JsonDict.h"
#include "Game/Services/Core/VersionNumber.h"
#include "Game/Settings/Session/GameRegistry.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/System/Boxed.h"
#include "Platform/ScriptRuntime/System/Exception.h"

#include <sys/stat.h>

ZELKOR_REGISTER_CLASS(Quenmoor::ContentFileEntry, "", "ContentFileEntry", "Game")
{
    using Quenmoor::ContentFileEntry;
    ZELKOR_FIELD(reducedChecksum, Public);
    ZELKOR_FIELD(reducedSize, Public);
}

ZELKOR_REGISTER_CLASS(Quenmoor::ContentPackManifest, "", "ContentPackManifest", "Game")
{
    using Quenmoor::ContentPackManifest;
    ZELKOR_METHOD(UpdateReducedFileInfo);
}

ZELKOR_REGISTER_CLASS(Quenmoor::ContentPack, "", "ContentPack", "Game")
{
    using Quenmoor::ContentPack;
    ZELKOR_FIELD(packId, Public);
    ZELKOR_METHOD(ToJson);
    ZELKOR_METHOD(UpdateReducedFileInfo);
}

namespace Quenmoor
{

using Dravik::ContentFileRecord;
using Dravik::ContentManifest;
using Dravik::JsonDict;
using Dravik::JsonObject;
using Dravik::VersionNumber;
using System::String;

// ContentFileEntry

void ContentFileEntry::Ctor()
{
    ContentFileRecord::Ctor();
    reducedChecksum = 0;
    reducedSize = 0;
}

JsonObject* ContentFileEntry::ToDictionary()
{
    JsonObject* d = ContentFileRecord::ToDictionary();
    d->Set(ZSTR("reducedChecksum"), zelkor::Box(reducedChecksum));
    d->Set(ZSTR("reducedSize"), zelkor::Box(reducedSize));
    return d;
}

bool ContentFileEntry::FromDictionary(JsonObject* d)
{
    reducedChecksum = JsonDict::GetUInt(d, ZSTR("reducedChecksum"), 0);
    reducedSize = JsonDict::GetLong(d, ZSTR("reducedSize"), 0);
    return ContentFileRecord::FromDictionary(d);
}

bool ContentFileEntry::DeviceTakesFullFiles()
{
    ScreenManagerBase* ui = GameRegistry::uiManager.Get();
    return ui && ui->atlasRequirement && ui->QualifiesForHighResolution();
}

uint32_t ContentFileEntry::GetCrc()
{
    if (reducedChecksum == 0 || DeviceTakesFullFiles())
        return crc;
    return reducedChecksum;
}

int64_t ContentFileEntry::GetSize()
{
    if (reducedSize == 0 || DeviceTakesFullFiles())
        return size;
    return reducedSize;
}

// ContentPackManifest

void ContentPackManifest::Ctor()
{
    ContentManifest::Ctor();
}

void ContentPackManifest::Ctor(JsonObject* dictionary)
{
    ContentManifest::Ctor();
    FromDictionary(dictionary);
}

ContentFileRecord* ContentPackManifest::CreateFileRecord()
{
    return zelkor::New<ContentFileEntry>();
}

bool ContentPackManifest::UpdateReducedFileInfo(String* fileName, String* path)
{
    if (!fileName || !FileExistsInEitherForm(path))
        return false;
    ContentFileRecord* record = nullptr;
    // Only an entry the full file made already takes reduced values.
    if (!files->TryGetValue(fileName, record))
        return false;
    auto* entry = zelkor::As<ContentFileEntry>(record);
    if (!entry)
        return false;
    struct stat info;
    const std::string file = path->ToUtf8();
    entry->reducedSize = ::stat(file.c_str(), &info) == 0 ? static_cast<int64_t>(info.st_size) : 0;
    System::Array<uint8_t>* bytes = nullptr;
    if (Dravik::FileUtil::ReadBytes(path, bytes) == Dravik::FileResult::Ok && bytes)
        entry->reducedChecksum = Dravik::Crc32::Compute(bytes);
    return true;
}

// ContentPack

void ContentPack::Ctor()
{
    RemoteDataTable::Ctor();
    packId = -1;
    version = zelkor::New<VersionNumber>(ZSTR("1.0.0"));
}

void ContentPack::Ctor(String* packName)
{
    Ctor();
    name = packName;
}

void ContentPack::Ctor(JsonObject* dictionary)
{
    Ctor();
    FromDictionary(dictionary);
}

String* ContentPack::RecordIdKey()
{
    return ZSTR("recordId");
}

String* ContentPack::GetItemPrefix()
{
    return ZSTR("pack_");
}

JsonObject* ContentPack::ToDictionary()
{
    JsonObject* d = JsonObject::New();
    d->Set(RecordIdKey(), zelkor::Box(packId));
    WriteBaseFields(d);
    return d;
}

bool ContentPack::FromDictionary(JsonObject* d)
{
    packId = JsonDict::GetInt(d, RecordIdKey(), -1);
    return RemoteDataTable::FromDictionary(d);
}

String* ContentPack::GetTypeFolder()
{
    return ZSTR("packs");
}

int32_t ContentPack::GetFormatVersion()
{
    return 1;
}

VersionNumber* ContentPack::GetMinimumVersion()
{
    return zelkor::New<VersionNumber>(ZSTR("1.0.0"));
}

ContentManifest* ContentPack::CreateManifest(JsonObject* dictionary)
{
    return zelkor::New<ContentPackManifest>(dictionary);
}

String* ContentPack::ToJson()
{
    JsonObject* d = ToDictionary();
    return d ? Dravik::Json::Serialize(d, false) : String::Empty();
}

bool ContentPack::FromJson(ContentPack* pack, String* json)
{
    JsonObject* d = JsonDict::ParseObject(json);
    if (!d || !pack)
        return false;
    pack->FromDictionary(d);
    return true;
}

bool ContentPack::UpdateReducedFileInfo(String* fileName, String* path)
{
    auto* manifest = zelkor::As<ContentPackManifest>(GetSelectedManifest());
    return manifest && manifest->UpdateReducedFileInfo(fileName, path);
}

void ContentPack::ReadManifests(JsonObject* dictionary)
{
    ManifestList* kept = manifests;
    try
    {
        RemoteDataTable::ReadManifests(dictionary);
    }
    catch (const zelkor::Thrown<System::Exception>&)
    {
        manifests = kept;
        Dravik::DravikLog::LogError(ZSTR("ContentPack"), ZSTR("{0}: the file list is damaged; kept as it was"), name);
    }
}

} // namespace Quenmoor
