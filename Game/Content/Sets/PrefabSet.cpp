/*
 * Carries one set's record id, title and attach point between JSON and memory, on top of the
 * fields RemoteDataTable handles. The constructors that take data lay down the defaults first and
 * then read through FromDictionary; ToJson goes the other way through ToDictionary. Both
 * directions take their keys from the same functions, so what is written can be read back. The
 * inherited name plus the content manager's suffix gives the bundle that PrefabSetManager
 * requests.
 */
#include "Game/Content/Sets/PrefabSet.h"

#include "Game/Content/Sets/SetPlacementTable.h"
#include "Game/Services/Content/ContentManager.h"
#include "Game/Services/Core/JsonDict.h"
#include "Game/Services/Core/VersionNumber.h"
#include "Platform/ScriptRuntime/Core/Registration.h"

ZELKOR_REGISTER_CLASS(Quenmoor::PrefabSetManifest, "", "PrefabSetManifest", "Game") {}

ZELKOR_REGISTER_CLASS(Quenmoor::PrefabSet, "", "PrefabSet", "Game")
{
    using Quenmoor::PrefabSet;
    ZELKOR_FIELD(recordId, Public);
    ZELKOR_FIELD(title, Public);
    ZELKOR_FIELD(attachPoint, Public);
    ZELKOR_METHOD(FromJson);
    ZELKOR_METHOD(ToJson);
    ZELKOR_METHOD(IsCompatible);
    ZELKOR_METHOD(GetBundleFileName);
}

namespace Quenmoor
{

using Dravik::ContentManifest;
using Dravik::JsonDict;
using Dravik::JsonObject;
using Dravik::VersionNumber;
using System::String;

void PrefabSetManifest::Ctor()
{
    ContentManifest::Ctor();
}

void PrefabSetManifest::Ctor(JsonObject* dictionary)
{
    ContentManifest::Ctor();
    FromDictionary(dictionary);
}

String* PrefabSet::RecordIdKey()
{
    return ZSTR("recordId");
}

String* PrefabSet::TitleKey()
{
    return ZSTR("title");
}

String* PrefabSet::AttachPointKey()
{
    return ZSTR("attachPoint");
}

// The same version text as the content packs.
String* PrefabSet::FormatVersionText()
{
    return ZSTR("1.0.0");
}

void PrefabSet::Ctor()
{
    RemoteDataTable::Ctor();
    // -1 stands for no record: IsCompatible accepts it for every item, and the set manager refuses
    // it as an index.
    recordId = -1;
    title = String::Empty();
    attachPoint = AttachPoint::PointA;
    version = zelkor::New<VersionNumber>(FormatVersionText());
}

void PrefabSet::Ctor(String* json)
{
    // The defaults must come first, because FromJson touches nothing when the text does not parse.
    Ctor();
    FromJson(this, json);
}

void PrefabSet::Ctor(JsonObject* dictionary)
{
    Ctor();
    if (dictionary)
        FromDictionary(dictionary);
}

bool PrefabSet::FromJson(PrefabSet* set, String* json)
{
    JsonObject* dictionary = JsonDict::ParseObject(json);
    if (!dictionary || !set)
        return false;
    set->FromDictionary(dictionary);
    return true;
}

String* PrefabSet::ToJson()
{
    JsonObject* dictionary = ToDictionary();
    return dictionary ? Dravik::Json::Serialize(dictionary, false) : String::Empty();
}

JsonObject* PrefabSet::ToDictionary()
{
    JsonObject* dictionary = JsonObject::New();
    dictionary->Set(RecordIdKey(), zelkor::Box(recordId));
    dictionary->Set(TitleKey(), title);
    // Stored as a number, so the numeric values of AttachPoint are part of the format and must not
    // be reordered.
    dictionary->Set(AttachPointKey(), zelkor::Box(static_cast<int32_t>(attachPoint)));
    WriteBaseFields(dictionary);
    return dictionary;
}

bool PrefabSet::FromDictionary(JsonObject* dictionary)
{
    // A missing key does not keep the old value: the id becomes -1, the title null (not the
    // constructor's empty string) and the attach point 0.
    recordId = JsonDict::GetInt(dictionary, RecordIdKey(), -1);
    title = JsonDict::GetString(dictionary, TitleKey(), nullptr);
    attachPoint = static_cast<AttachPoint>(JsonDict::GetInt(dictionary, AttachPointKey(), 0));
    return RemoteDataTable::FromDictionary(dictionary);
}

String* PrefabSet::GetTypeFolder()
{
    return ZSTR("sets");
}

int32_t PrefabSet::GetFormatVersion()
{
    return 1;
}

VersionNumber* PrefabSet::GetMinimumVersion()
{
    return zelkor::New<VersionNumber>(FormatVersionText());
}

ContentManifest* PrefabSet::CreateManifest(JsonObject* dictionary)
{
    return zelkor::New<PrefabSetManifest>(dictionary);
}

bool PrefabSet::IsCompatible(int32_t itemId)
{
    return recordId == -1 || SetPlacementTable::Matches(recordId, itemId);
}

String* PrefabSet::GetBundleFileName()
{
    // PrefabSetManager::IndexOfBundle undoes this by stripping the extension and comparing the
    // rest with name.
    return String::Concat(name, Dravik::ContentManager::GetBundleFileSuffix());
}

} // namespace Quenmoor
