/*
 * Reads, writes and judges the downloaded record of a catalogue object. FromDictionary takes the
 * current keys, goes on to the older set when recordId is not found, and leaves the base class's
 * fields until last. ToDictionary writes the current keys only, so an older record that is loaded
 * and saved comes out in the current form. IsUsable and HasRequiredFeature compare the loaded
 * record with the data version and owned features known to GameDataManager.
 */
#include "Game/Content/Catalogue/ContentItem.h"

#include "Game/Data/Manager/GameDataManager.h"
#include "Game/Services/Core/DravikLog.h"
#include "Game/Services/Core/GenericJson.h"
#include "Game/Services/Core/JsonDict.h"
#include "Game/Services/Core/PathUtil.h"
#include "Game/Services/Core/VersionNumber.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/System/Boxed.h"
#include "Platform/ScriptRuntime/System/Exception.h"

ZELKOR_REGISTER_CLASS(Quenmoor::ContentItemManifest, "", "ContentItemManifest", "Game") {}

ZELKOR_REGISTER_CLASS(Quenmoor::ContentItem, "", "ContentItem", "Game")
{
    using Quenmoor::ContentItem;
    ZELKOR_FIELD(contentId, Public);
    ZELKOR_FIELD(requiredId, Public);
    ZELKOR_FIELD(enabled, Public);
    ZELKOR_FIELD(costCurrency, Public);
    ZELKOR_FIELD(cost, Public);
    ZELKOR_FIELD(statusText, Public);
    ZELKOR_FIELD(fileListA, Public);
    ZELKOR_FIELD(fileListB, Public);
    ZELKOR_FIELD(subFolder, Public);
    ZELKOR_FIELD(listed, Public);
    ZELKOR_FIELD(extraText, Public);
    ZELKOR_FIELD(featureKey, Public);
    ZELKOR_FIELD(title, Public);
    ZELKOR_FIELD(details, Public);
    ZELKOR_FIELD(auxText, Public);
    ZELKOR_FIELD(imageFile, Public);
    ZELKOR_FIELD(linkedIds, Public);
    ZELKOR_METHOD(ToJson);
    ZELKOR_METHOD(HasRequiredFeature);
    ZELKOR_METHOD(IsUsable);
}

namespace Quenmoor
{

using Dravik::DravikLog;
using Dravik::JsonDict;
using Dravik::JsonObject;
using Dravik::VersionNumber;
using System::String;

namespace
{

// Serves both as the version of a new item and as the minimum version, which keeps the two in
// step.
String* FormatVersionText()
{
    return ZSTR("1.0.0");
}

void Warn(const char16_t* text)
{
    // The text goes in as an argument rather than as the format, so braces in it would not be
    // taken for placeholders.
    DravikLog::LogWarning(ContentItem::logTag(), ZSTR("{0}"), String::FromUtf16(text));
}

// The text under key; absent: the fallback, with a warning when one is given.
String* ReadText(JsonObject* d, String* key, String* fallback, const char16_t* warning)
{
    bool found = false;
    String* value = JsonDict::TryGetString(d, key, found, fallback);
    if (!found && warning)
        Warn(warning);
    return value;
}

} // namespace

void ContentItemManifest::Ctor()
{
    ContentManifest::Ctor();
}

void ContentItemManifest::Ctor(JsonObject* dictionary)
{
    ContentManifest::Ctor();
    FromDictionary(dictionary);
}

String* ContentItem::logTag()
{
    return ZSTR("ContentItem");
}

String* ContentItem::GetRemoteFolder()
{
    return ZSTR("characters");
}

// The other constructors and FromDictionary build on these values. An item with nothing loaded
// keeps contentId -1, which IsValid reports as invalid. The version object must be created here
// because FromDictionary parses into it without a null test.
void ContentItem::Ctor()
{
    RemoteDataTable::Ctor();
    contentId = -1;
    requiredId = -1;
    enabled = true;
    costCurrency = CurrencyKind::Free;
    cost = 0;
    statusText = String::Empty();
    fileListA = List<String*>::New();
    fileListB = List<String*>::New();
    subFolder = String::Empty();
    listed = true;
    extraText = String::Empty();
    featureKey = String::Empty();
    title = String::Empty();
    details = String::Empty();
    auxText = String::Empty();
    imageFile = String::Empty();
    linkedIds = nullptr;
    version = zelkor::New<VersionNumber>(FormatVersionText());
}

void ContentItem::Ctor(JsonObject* dictionary)
{
    Ctor();
    if (dictionary)
        FromDictionary(dictionary);
}

void ContentItem::Ctor(String* json)
{
    Ctor();
    // Text that gives no object leaves the defaults in place, as a null dictionary does in the
    // constructor above; no error is raised here.
    if (JsonObject* d = JsonDict::ParseObject(json))
        FromDictionary(d);
}

bool ContentItem::FromJson(ContentItem* item, String* json)
{
    JsonObject* d = JsonDict::ParseObject(json);
    // False means that nothing was changed: there was no object in the text or no item to fill.
    // Once both exist the answer is true, whatever FromDictionary returns.
    if (!d || !item)
        return false;
    item->FromDictionary(d);
    return true;
}

String* ContentItem::ToJson()
{
    JsonObject* d = ToDictionary();
    return d ? Dravik::Json::Serialize(d, false) : String::Empty();
}

bool ContentItem::FromDictionary(JsonObject* d)
{
    bool found = false;
    contentId = JsonDict::TryGetInt(d, ZSTR("recordId"), found, -1);
    // Whether recordId was found decides which key set applies. A record with only legacyItemId 7
    // gets contentId -1 here and logs a warning, then receives 7 in the older block below.
    const bool older = !found;
    if (older)
        Warn(u"warnNoItemId");
    requiredId = JsonDict::GetInt(d, ZSTR("id"), -1);
    // The switch, currency and cost change only when their keys are present, so reading a partial
    // record into a filled item keeps them: a cost of 50 stays 50 without "cost". Most other
    // fields fall back to a default instead, so a missing title becomes empty.
    if (d->ContainsKey(ZSTR("enabled")))
        enabled = JsonDict::GetBool(d, ZSTR("enabled"), true);
    if (d->ContainsKey(ZSTR("costCurrency")))
        costCurrency = Dravik::GenericJson::GetEnum(d, ZSTR("costCurrency"), CurrencyKind::Free);
    if (d->ContainsKey(ZSTR("cost")))
        cost = JsonDict::GetInt(d, ZSTR("cost"), 0);
    subFolder = ReadText(d, ZSTR("subFolder"), String::Empty(), u"warnNoSubFolder");
    listed = JsonDict::GetBool(d, ZSTR("listed"), true);
    extraText = ReadText(d, ZSTR("extraText"), String::Empty(), u"warnNoExtraText");
    featureKey = ReadText(d, ZSTR("featureKey"), String::Empty(), nullptr);
    title = ReadText(d, ZSTR("title"), String::Empty(), u"warnNoTitle");
    // These three become null rather than empty when absent. ToDictionary leaves out both null and
    // empty, so the difference is not saved.
    details = JsonDict::GetString(d, ZSTR("details"), nullptr);
    auxText = JsonDict::GetString(d, ZSTR("auxText"), nullptr);
    imageFile = JsonDict::GetString(d, ZSTR("imageFile"), nullptr);
    JsonDict::TryReadIntList(d, ZSTR("linkedIds"), linkedIds);
    // Runs after the current keys, so the older keys win in such a record: a "title" read above is
    // replaced by "altTitle", or by empty text if that is absent. Fields with no older key, such
    // as cost, keep what was read above.
    if (older)
    {
        contentId = JsonDict::TryGetInt(d, ZSTR("legacyItemId"), found, -1);
        if (!found)
            Warn(u"warnNoItemId");
        // The version keeps its present value when the key is absent, where parsing the empty
        // fallback would put that at risk.
        if (d->ContainsKey(ZSTR("legacyVersion")))
            version->Parse(JsonDict::GetString(d, ZSTR("legacyVersion"), String::Empty()));
        subFolder = ReadText(d, ZSTR("legacySubFolder"), String::Empty(), u"warnNoSubFolder");
        if (!d->ContainsKey(ZSTR("legacyKind")))
            Warn(u"warnNoKind");
        kind = Dravik::GenericJson::GetEnum(d, ZSTR("legacyKind"), Dravik::RemoteDataKind::BuiltIn);
        listed = JsonDict::GetBool(d, ZSTR("legacyListed"), true);
        extraText = ReadText(d, ZSTR("legacyExtraText"), String::Empty(), u"warnNoExtraText");
        name = ReadText(d, ZSTR("legacyBundleName"), String::Empty(), u"warnNoBundleName");
        featureKey = ReadText(d, ZSTR("legacyFeatureKey"), String::Empty(), u"warnNoFeatureKey");
        title = ReadText(d, ZSTR("altTitle"), String::Empty(), u"warnNoTitle");
        details = ReadText(d, ZSTR("legacyDetails"), String::Empty(), u"warnNoDetails");
    }
    // The sub-folder comes from downloads and becomes part of a path.
    if (!String::IsNullOrEmpty(subFolder) && !Dravik::PathUtil::IsSafeRelativePath(subFolder, true))
    {
        // Checked after both key sets have had their turn, so a folder from either one is covered.
        // Only the folder is dropped; the rest of the record is still loaded.
        Warn(u"unsafeSubFolder");
        subFolder = String::Empty();
    }
    // Saved before the base class reads its own keys into the same two fields. An older record
    // with legacyBundleName "pack1" and no base name key gets "pack1" back afterwards; if the base
    // key is present, the base's value stands.
    String* oldName = name;
    const Dravik::RemoteDataKind oldKind = kind;
    const bool result = RemoteDataTable::FromDictionary(d);
    // The base's defaults must not wipe what the older keys carried.
    if (older && !d->ContainsKey(NameKey()))
        name = oldName;
    if (older && !d->ContainsKey(KindKey()))
        kind = oldKind;
    return result;
}

JsonObject* ContentItem::ToDictionary()
{
    JsonObject* d = JsonObject::New();
    // Written even when it is -1, because a record without this key would be read back as an older
    // one.
    d->Set(ZSTR("recordId"), zelkor::Box(contentId));
    // Leaving out -1 loses nothing, since that is the default the reader uses for a missing "id".
    if (requiredId != -1)
        d->Set(ZSTR("id"), zelkor::Box(requiredId));
    d->Set(ZSTR("enabled"), zelkor::Box(enabled));
    d->Set(ZSTR("costCurrency"), zelkor::Box(costCurrency));
    d->Set(ZSTR("cost"), zelkor::Box(cost));
    // The sub-folder, extra text and title are written even when empty, because the reader warns
    // when their keys are missing. The optional texts further down are left out when empty.
    d->Set(ZSTR("subFolder"), subFolder);
    d->Set(ZSTR("listed"), zelkor::Box(listed));
    d->Set(ZSTR("extraText"), extraText);
    if (!String::IsNullOrEmpty(featureKey))
        d->Set(ZSTR("featureKey"), featureKey);
    d->Set(ZSTR("title"), title);
    if (!String::IsNullOrEmpty(details))
        d->Set(ZSTR("details"), details);
    if (!String::IsNullOrEmpty(auxText))
        d->Set(ZSTR("auxText"), auxText);
    if (!String::IsNullOrEmpty(imageFile))
        d->Set(ZSTR("imageFile"), imageFile);
    // A null list and an empty one are saved alike, with no key at all.
    if (linkedIds && linkedIds->Count() > 0)
    {
        Dravik::JsonList* list = Dravik::JsonList::New();
        for (int32_t id : *linkedIds)
            list->Add(zelkor::Box(id));
        d->Set(ZSTR("linkedIds"), list);
    }
    WriteBaseFields(d);
    return d;
}

String* ContentItem::GetTypeFolder()
{
    // Shares the static function that CatalogueObject uses for picture paths, so both name the
    // same remote folder.
    return GetRemoteFolder();
}

int32_t ContentItem::GetFormatVersion()
{
    return 1;
}

VersionNumber* ContentItem::GetMinimumVersion()
{
    // A new object for each call, so a caller that changes it affects nobody else.
    return zelkor::New<VersionNumber>(FormatVersionText());
}

Dravik::ContentManifest* ContentItem::CreateManifest(JsonObject* dictionary)
{
    return zelkor::New<ContentItemManifest>(dictionary);
}

bool ContentItem::HasRequiredFeature()
{
    // An item that names no feature passes before the manager is asked for. One that does name a
    // feature fails when there is no manager or key list, since ownership cannot be shown.
    if (String::IsNullOrEmpty(featureKey))
        return true;
    GameDataManager* manager = GameDataManager::GetInstance();
    if (!manager || !manager->ownedFeatureKeys)
        return false;
    for (String* key : *manager->ownedFeatureKeys)
        if (String::Compare(key, featureKey, System::StringComparison::OrdinalIgnoreCase) == 0)
            return true;
    return false;
}

bool ContentItem::IsUsable(bool checkFeature)
{
    bool result = true;
    VersionNumber* current = GameDataManager::GetDataContext();
    // The version test applies only when the item's version is valid and both a manager and a
    // current version exist; otherwise it counts as passed. With current 1.1.0, an item at 1.1.0
    // passes and one at 1.2.0 does not.
    if (version && version->IsValid() && GameDataManager::GetInstance() && current)
        result = version->IsLessOrEqual(current);
    if (checkFeature)
        result = result && HasRequiredFeature();
    // The enabled switch has the last word: a disabled item is unusable even if its version and
    // feature are fine.
    return enabled && result;
}

void ContentItem::ReadManifests(JsonObject* dictionary)
{
    // Keeps the reference, not a copy. Putting it back undoes a replaced list, but not changes
    // made inside the old list before the exception.
    ManifestList* kept = manifests;
    try
    {
        RemoteDataTable::ReadManifests(dictionary);
    }
    catch (const zelkor::Thrown<System::Exception>&)
    {
        // The exception ends here, so the caller carries on with the earlier list and the log
        // names the item concerned.
        manifests = kept;
        Dravik::DravikLog::LogError(ZSTR("ContentItem"), ZSTR("{0}: the file list is damaged; kept as it was"), name);
    }
}

} // namespace Quenmoor
