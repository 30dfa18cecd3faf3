/*
 * Ties a catalogue object to its downloaded record and to its picture. Availability is answered by
 * looking up the ContentItem record under catalogueId and then testing the item's own window. For
 * pictures, a request checks the name, builds a path and hands it to RemoteImageCache with
 * callbacks bound to the object; those callbacks pass the outcome on through static events that
 * carry the catalogueId. The events are shared by all catalogue objects, so a listener subscribes
 * once and uses the id to tell them apart. ConfigureImageCache gives the cache its folders and
 * server address, which the requested paths are relative to.
 */
#include "Game/Content/Catalogue/CatalogueObject.h"
#include "Game/Data/Manager/GameDataManager.h"

#include "Game/Services/Core/DravikLog.h"
#include "Game/Services/Core/PathUtil.h"
#include "Game/Services/Images/RemoteImageCache.h"
#include "Game/Settings/Quality/DeviceSettings.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/System/IO/Path.h"
#include "Platform/ScriptRuntime/System/Number.h"
#include "ScriptingAPI/Core/Application.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Graphics/Texture.h"

ZELKOR_REGISTER_CLASS(Quenmoor::CatalogueVariant, "", "CatalogueVariant", "Game")
{
    using Quenmoor::CatalogueVariant;
    // Content lists the variants on a catalogue object's prefab.
    b.Serializable();
    ZELKOR_FIELD(variantKey, Public);
    ZELKOR_FIELD(variantName, Public);
    ZELKOR_FIELD(variantModel, Public);
    ZELKOR_FIELD(variantPrices, Public);
}

ZELKOR_REGISTER_CLASS(Quenmoor::CatalogueObject, "", "CatalogueObject", "Game")
{
    using Quenmoor::CatalogueObject;
    ZELKOR_FIELD(catalogueId, Public);
    ZELKOR_FIELD(requiredItemId, Public);
    ZELKOR_FIELD(variants, Public);
    ZELKOR_FIELD(factor, Public);
    ZELKOR_FIELD(defaultSetEntry, Public);
    ZELKOR_FIELD(objectPlacements, Public);
    ZELKOR_FIELD(setEntries, Public);
    ZELKOR_FIELD(idList, Public);
    ZELKOR_FIELD(notCached, Public);
    ZELKOR_FIELD(loadFailed, Public);
    ZELKOR_FIELD(imageFlag, Public);
    ZELKOR_FIELD(loadProgress, Public);
    ZELKOR_FIELD(displayName, Public);
    ZELKOR_FIELD(descriptionText, Public);
    ZELKOR_FIELD(requestCount, Public);
    ZELKOR_FIELD(imageName, Public);
    ZELKOR_FIELD(image, Public);
    ZELKOR_STATIC_FIELD(imageLoaded, Private);
    ZELKOR_STATIC_FIELD(imageProgress, Private);
    ZELKOR_STATIC_FIELD(imageFailed, Private);
    ZELKOR_METHOD(FindVariant);
    ZELKOR_METHOD(ContainsSetEntry);
    ZELKOR_METHOD(IsAvailable);
    ZELKOR_METHOD(ParseAllDates);
    ZELKOR_METHOD(RequestImage);
    ZELKOR_METHOD(RequestFile);
    ZELKOR_METHOD(OnImageProgress);
    ZELKOR_METHOD(OnImageLoaded);
    ZELKOR_METHOD(OnImageFailed);
}

namespace Quenmoor
{

using Dravik::DravikLog;
using Dravik::PathUtil;
using Dravik::RemoteImageCache;
using System::String;

System::Event<void(int32_t)> CatalogueObject::imageLoaded;
System::Event<void(int32_t, float)> CatalogueObject::imageProgress;
System::Event<void(int32_t, String*)> CatalogueObject::imageFailed;

String* CatalogueVariant::variantDefaultName()
{
    return ZSTR("Variant");
}

void CatalogueVariant::Ctor()
{
    // Content fills the key in. Until then it is null, and FindVariant called with null would
    // match this variant.
    variantKey = nullptr;
    variantName = variantDefaultName();
    variantModel = nullptr;
    // An empty list rather than null, so prices can be added to a new variant straight away.
    variantPrices = PriceInfo::PriceList::New();
}

String* CatalogueObject::catalogueObjectTag()
{
    return ZSTR("CatalogueObject");
}
String* CatalogueObject::characters()
{
    return ContentItem::GetRemoteFolder();
}
String* CatalogueObject::missingImageName()
{
    return ZSTR("missingImageName");
}
String* CatalogueObject::unsafeImageName()
{
    return ZSTR("unsafeImageName");
}
String* CatalogueObject::imageFolderName()
{
    return ZSTR("Images");
}

void CatalogueObject::ConfigureImageCache(String* serverUrl)
{
    using System::IO::Path;
    // Combine leaves no separator at the end, so one is added below: "data" gives "data/Images"
    // and then "data/Images/" where the separator is a slash. The view has an explicit length of 1
    // because the separator is a single character with no terminator after it.
    String* cache = Path::Combine(DeviceSettings::GetPersistentDataPath(), imageFolderName());
    RemoteImageCache::SetCacheDirectory(
        String::Concat(cache, String::FromUtf16(std::u16string_view(&Path::DirectorySeparatorChar, 1))));
    RemoteImageCache::SetServerUrl(serverUrl ? serverUrl : String::Empty());
    RemoteImageCache::SetShippedDirectory(
        Path::Combine(OrvexEngine::Application::get_streamingAssetsPath(), imageFolderName()));
}

void CatalogueObject::Ctor()
{
    // The base part is set up first; the lines below then give this class's own fields their
    // starting values. The lists start empty rather than null, yet the readers in this class still
    // test for null.
    CatalogueItem::Ctor();
    catalogueId = 0;
    requiredItemId = -1;
    variants = System::Collections::Generic::List<CatalogueVariant*>::New();
    factor = 1.0f;
    defaultSetEntry = nullptr;
    objectPlacements = System::Collections::Generic::List<SetPlacement*>::New();
    setEntries = System::Collections::Generic::List<SetEntry*>::New();
    idList = System::Collections::Generic::List<int32_t>::New();
    notCached = false;
    loadFailed = false;
    imageFlag = false;
    loadProgress = 0.0f;
    displayName = String::Empty();
    descriptionText = String::Empty();
    requestCount = 0;
    imageName = String::Empty();
    image = nullptr;
}

// Keys are compared by reference, not by content: two separate string objects with the same text
// do not match. The first match in list order wins, and null entries are skipped.
CatalogueVariant* CatalogueObject::FindVariant(System::Object* key)
{
    if (!variants)
        return nullptr;
    for (int32_t i = 0; i < variants->Count(); ++i)
    {
        CatalogueVariant* v = (*variants)[i];
        if (v && v->variantKey == key)
            return v;
    }
    return nullptr;
}

bool CatalogueObject::ContainsSetEntry(int32_t setId)
{
    if (!setEntries)
        return false;
    for (int32_t i = 0; i < setEntries->Count(); ++i)
    {
        SetEntry* entry = (*setEntries)[i];
        // The engine's own conversion decides whether the entry counts as present, and it has to
        // come before placementSetId is read.
        if (OrvexEngine::Object::op_Implicit(entry) && entry->placementSetId == setId)
            return true;
    }
    return false;
}

// The checks run from left to right and stop at the first failure. Without a manager or a record
// for this id the object is unavailable, whatever its dates say. IsUsable(true) covers the enabled
// switch, data version and required feature; the date window is asked last.
bool CatalogueObject::IsAvailable()
{
    GameDataManager* manager = GameDataManager::GetInstance();
    ContentItem* record = manager ? manager->FindEntryByKey(catalogueId) : nullptr;
    return record && record->IsUsable(true) && IsWithinAvailability();
}

// ParseDates deals with the base item, but each variant has a price list of its own, which is
// walked here. Missing variants, lists and tiers are skipped, so one gap does not stop the rest.
void CatalogueObject::ParseAllDates()
{
    ParseDates();
    if (!variants)
        return;
    for (int32_t i = 0; i < variants->Count(); ++i)
    {
        CatalogueVariant* v = (*variants)[i];
        if (!v || !v->variantPrices)
            continue;
        for (int32_t j = 0; j < v->variantPrices->Count(); ++j)
            if (PriceInfo* p = (*v->variantPrices)[j])
                p->ParseDateTexts();
    }
}

String* CatalogueObject::GetImagePath()
{
    // The name comes from downloads: it must stay one file name inside the
    // remote folder.
    if (String::IsNullOrEmpty(imageName) || !PathUtil::IsSafeRelativePath(imageName, false))
        return nullptr;
    // The slash is fixed on every platform: "hero.png" becomes "characters/hero.png".
    // OnImageLoaded looks for this same text at the end of a url, so another separator here would
    // make finished pictures go unrecognised.
    return String::Concat(characters(), ZSTR("/"), imageName);
}

String* CatalogueObject::CheckedImagePath()
{
    String* id = System::Int32::ToString(catalogueId);
    // An empty name is handled apart from a refused one so that the log tells the two cases from
    // each other, together with the catalogue id.
    if (String::IsNullOrEmpty(imageName))
    {
        DravikLog::LogError(catalogueObjectTag(), ZSTR("{0} {1}"), missingImageName(), id);
        return nullptr;
    }
    // The name is known not to be empty by now, so null can only mean that the path check refused
    // it.
    String* path = GetImagePath();
    if (!path)
        DravikLog::LogError(catalogueObjectTag(), ZSTR("{0} {1}"), unsafeImageName(), id);
    return path;
}

void CatalogueObject::RequestImage()
{
    String* path = CheckedImagePath();
    if (!path)
        return;
    GameDataManager* manager = GameDataManager::GetInstance();
    // The first flag is the inverse of imageFlag. The second comes from the manager and is false
    // when there is none, so a request can be made without a manager.
    RemoteImageCache::RequestImage(path, !imageFlag, manager && manager->imageRequestFlag, false,
                                   RemoteImageCache::ResultHandler::Bind<&CatalogueObject::OnImageProgress>(this),
                                   RemoteImageCache::LoadedHandler::Bind<&CatalogueObject::OnImageLoaded>(this),
                                   RemoteImageCache::ProgressHandler::Bind<&CatalogueObject::OnImageFailed>(this));
}

void CatalogueObject::RequestFile()
{
    String* path = CheckedImagePath();
    if (!path)
        return;
    // Uses the same name check and callbacks as RequestImage, but passes no flags.
    RemoteImageCache::RequestFile(path, RemoteImageCache::ResultHandler::Bind<&CatalogueObject::OnImageProgress>(this),
                                  RemoteImageCache::LoadedHandler::Bind<&CatalogueObject::OnImageLoaded>(this),
                                  RemoteImageCache::ProgressHandler::Bind<&CatalogueObject::OnImageFailed>(this));
}

void CatalogueObject::OnImageProgress(String*, float progress)
{
    // Raised only when someone listens. The url is not compared with the current picture here,
    // unlike in OnImageLoaded.
    if (imageProgress)
        imageProgress.Raise(catalogueId, progress);
}

void CatalogueObject::OnImageLoaded(String* url)
{
    // The path is rebuilt from the present imageName, so a late answer for an earlier name is
    // dropped. If the name changed from "a.png" to "b.png", a url ending in "characters/a.png" no
    // longer matches, and neither image nor the listeners are touched.
    String* path = GetImagePath();
    if (!path || !url || !url->EndsWith(path))
        return;
    // Stored before the event is raised, so that a listener can read image from inside its
    // handler.
    image = RemoteImageCache::GetCached(path);
    if (imageLoaded)
        imageLoaded.Raise(catalogueId);
}

void CatalogueObject::OnImageFailed(String*, String* message)
{
    if (imageFailed)
        imageFailed.Raise(catalogueId, message);
}

void CatalogueObject::add_ImageLoaded(LoadedHandler* handler)
{
    // The event is static, so a handler stays attached until it is removed or ResetForTests clears
    // the event; it is not tied to the life of one catalogue object.
    imageLoaded += handler;
}
void CatalogueObject::remove_ImageLoaded(LoadedHandler* handler)
{
    imageLoaded -= handler;
}
void CatalogueObject::add_ImageProgress(ProgressHandler* handler)
{
    imageProgress += handler;
}
void CatalogueObject::remove_ImageProgress(ProgressHandler* handler)
{
    imageProgress -= handler;
}
void CatalogueObject::add_ImageFailed(FailedHandler* handler)
{
    imageFailed += handler;
}
void CatalogueObject::remove_ImageFailed(FailedHandler* handler)
{
    imageFailed -= handler;
}

void CatalogueObject::ResetForTests()
{
    // Static events keep their handlers from one test to the next. Setting them to null drops all
    // handlers at once, while the image cache settings stay as they are.
    imageLoaded.Set(nullptr);
    imageProgress.Set(nullptr);
    imageFailed.Set(nullptr);
}

} // namespace Quenmoor
