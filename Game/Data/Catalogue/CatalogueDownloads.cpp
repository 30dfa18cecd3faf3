// The game data manager's catalogue: one slot per item id holding either a
// placeholder made from the content item or the object instantiated from the
// downloaded bundle, and the window of bundles kept loaded around the
// selected character.
#include "Game/Data/Manager/GameDataManager.h"

#include "Game/Data/Catalogue/CatalogueSupport.h"

#include "Game/Data/Config/RemoteConfig.h"
#include "Game/Data/Save/PlayerProfile.h"
#include "Game/Data/Save/SaveData.h"
#include "Game/Services/Content/ContentManager.h"
#include "Game/Services/Core/DravikLog.h"
#include "Game/Settings/Session/GameRegistry.h"
#include "Game/Settings/Session/SessionController.h"
#include "Platform/ScriptRuntime/System/IO/Path.h"
#include "Platform/ScriptRuntime/System/Number.h"
#include "ScriptingAPI/Core/Application.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Resources.h"

#include <algorithm>
#include <vector>

namespace Quenmoor
{

using Dravik::ContentManager;
using Dravik::DravikLog;
using System::String;
using System::Collections::Generic::List;

// Raised by InstallCatalogueObject once the new object is in its slot, and just for an item that
// its group currently shows and that is owned or available.
System::Event<void(int32_t)> GameDataManager::ContentDownloaded;
System::Event<void(int32_t)> GameDataManager::ContentDownloadFailed;
// The first two arguments are both the item's content id; the third is the selected member of its
// group, or the group key when no member is recorded.
System::Event<void(int32_t, int32_t, int32_t)> GameDataManager::CatalogueObjectAdded;

namespace
{
using catalogue::Live;
using catalogue::Profile1;

// Requests and unloads both build the file name here, so they refer to the same bundle.
// FindContentItemByBundle goes the other way by dropping the extension and comparing with the
// item's name.
String* BundleFile(ContentItem* item)
{
    return String::Concat(item->name, ContentManager::GetBundleFileSuffix());
}

// Appends empty slots until index exists; false (logged) for a refused id.
bool EnsureSlot(GameDataManager* manager, int32_t index)
{
    // The id is tested before the list grows, so a huge or negative id cannot stretch it.
    if (!GameDataManager::IsAcceptedId(index))
        return false;
    GameDataManager::CatalogueList* list = manager->GetCatalogueObjects();
    // A list of 3 slots asked for index 5 gets three nulls, for slots 3, 4 and 5; a list that is
    // long enough is left alone.
    while (list->Count() <= index)
        list->Add(nullptr);
    return true;
}

// Reads the list field directly, so unlike GetCatalogueObjects it does not start a build. A
// missing list, an index outside it, an empty slot and an object that is no longer live all come
// back as null.
inline CatalogueObject* SlotAt(GameDataManager* manager, int32_t index)
{
    GameDataManager::CatalogueList* list = manager->catalogueObjects;
    if (!list || index < 0 || index >= list->Count())
        return nullptr;
    CatalogueObject* object = (*list)[index];
    return Live(object) ? object : nullptr;
}

// An object sits in the slot of its id; the scan is for any other.
inline CatalogueObject* FindObjectIn(GameDataManager::CatalogueList* list, int32_t id)
{
    if (id >= 0 && id < list->Count())
        if (CatalogueObject* object = (*list)[id]; Live(object) && object->catalogueId == id)
            return object;
    // A clone put in by InstallCatalogueObject keeps the catalogue id of its prefab, which can
    // differ from its slot. The first live match in slot order wins.
    for (CatalogueObject* object : *list)
        if (Live(object) && object->catalogueId == id)
            return object;
    return nullptr;
}

// zelkor::As<ContentItem> for passes over the keyed entries: the class is
// read once a pass and an entry of exactly that class answered inline.
inline ContentItem* AsContentItem(System::Object* entry, ZelkorClass* itemClass)
{
    // The pointer comparison settles the common case; null entries and entries of another class
    // fall through to the general cast below.
    if (entry && entry->GetClass() == itemClass)
        return static_cast<ContentItem*>(entry);
    return zelkor::As<ContentItem>(entry);
}

bool FindContentItem(List<System::Object*>* entries)
{
    ZelkorClass* itemClass = zelkor::ClassOf<ContentItem>();
    for (System::Object* entry : *entries)
        if (AsContentItem(entry, itemClass))
            return true;
    return false;
}

bool HasVariants(CatalogueObject* object)
{
    return object->variants && object->variants->Count() > 0;
}

// The owned and enabled ids, asked once per listed item: a flag byte per id
// inside the catalogue's id range, sorted runs for any id outside it.
class IdFlags
{
public:
    // The two values share one byte per id, so they must stay separate bits: an id both owned and
    // enabled holds 3.
    static constexpr uint8_t kOwned = 1;
    static constexpr uint8_t kEnabled = 2;

    IdFlags(const std::vector<int32_t>& owned, const std::vector<int32_t>& enabled)
    {
        // Starting at -1 makes the table empty when no id is in range; a highest id of 7 gives 8
        // bytes, for ids 0 to 7.
        int32_t highest = -1;
        for (const std::vector<int32_t>* ids : {&owned, &enabled})
            for (int32_t id : *ids)
                if (InRange(id))
                    highest = std::max(highest, id);
        m_Flags.assign(static_cast<size_t>(highest + 1), 0);
        // Mark indexes the table without a size check, which holds because the table was sized
        // from both lists just above.
        Mark(owned, kOwned, m_OwnedOutside);
        Mark(enabled, kEnabled, m_EnabledOutside);
    }

    // Takes one bit at a time, since the bit also picks which outside list is searched. An
    // in-range id beyond the table was in neither input list, so the size test answers false for
    // it.
    bool Has(int32_t id, uint8_t bit) const
    {
        if (InRange(id))
            return static_cast<size_t>(id) < m_Flags.size() && (m_Flags[static_cast<size_t>(id)] & bit) != 0;
        const std::vector<int32_t>& outside = bit == kOwned ? m_OwnedOutside : m_EnabledOutside;
        return std::binary_search(outside.begin(), outside.end(), id);
    }

private:
    static bool InRange(int32_t id) { return id >= 0 && id < GameDataManager::kMaxCatalogueId; }

    void Mark(const std::vector<int32_t>& ids, uint8_t bit, std::vector<int32_t>& outside)
    {
        for (int32_t id : ids)
            if (InRange(id))
                m_Flags[static_cast<size_t>(id)] |= bit;
            else
                outside.push_back(id);
        // Has uses a binary search on this list, which needs it sorted.
        std::sort(outside.begin(), outside.end());
    }

    std::vector<uint8_t> m_Flags;
    std::vector<int32_t> m_OwnedOutside;
    std::vector<int32_t> m_EnabledOutside;
};
} // namespace

String* GameDataManager::catalogueTooEarlyMessage()
{
    return ZSTR("The catalogue was asked for before start-up finished");
}

String* GameDataManager::indexBundleName()
{
    return ZSTR("contentindex");
}

// Names the holder object together with the suffix: the title "Fox" gives "Placeholder (Fox)", a
// null title gives "Placeholder ()".
String* GameDataManager::placeholderPrefix()
{
    return ZSTR("Placeholder (");
}

String* GameDataManager::placeholderSuffix()
{
    return ZSTR(")");
}

// Accepts 0 up to but not including kMaxCatalogueId. A refusal is logged here, so callers just
// return. IdFlags tests the same range in silence, because an id outside it is still a valid
// question there.
bool GameDataManager::IsAcceptedId(int32_t id)
{
    if (id >= 0 && id < kMaxCatalogueId)
        return true;
    DravikLog::LogError(dataManagerTag(), ZSTR("The catalogue id {0} is out of range"), id);
    return false;
}

// Builds a new list on each call, in the order of the keyed entries and without entries of other
// classes. With no save data the list is empty rather than null, so callers can loop over it
// directly.
List<ContentItem*>* GameDataManager::ContentItems()
{
    auto* items = List<ContentItem*>::New();
    if (saveData && saveData->keyedEntries)
        for (System::Object* entry : *saveData->keyedEntries)
            if (auto* item = zelkor::As<ContentItem>(entry))
                items->Add(item);
    return items;
}

// An item that requires another belongs to that item's group: item 12 requiring 5 has key 5, and
// item 5 with no requirement (-1) also has key 5, so the two share a group.
int32_t GameDataManager::GroupKeyOf(ContentItem* item)
{
    return item->requiredId != -1 ? item->requiredId : item->contentId;
}

// No profile and any negative stored id both become -1, so callers have one value to test for
// nothing selected.
int32_t GameDataManager::SelectedItemId()
{
    PlayerProfile* profile = Profile1(this);
    return profile && profile->selectedItemId >= 0 ? profile->selectedItemId : -1;
}

GameDataManager::CatalogueList* GameDataManager::GetCatalogueObjects()
{
    // An early call is logged but still answered, so the build below can run before start-up has
    // finished.
    if (!isInitialized)
        DravikLog::LogError(dataManagerTag(), catalogueTooEarlyMessage());
    // The first call builds the catalogue, and that build also requests the selected item's
    // content. A plain read can therefore start downloads.
    if (!catalogueObjects)
        BuildCatalogue();
    return catalogueObjects;
}

CatalogueObject* GameDataManager::FindCatalogObject(int32_t id)
{
    if (!instance)
        return nullptr;
    return FindObjectIn(instance->GetCatalogueObjects(), id);
}

ContentItem* GameDataManager::FindEntryByKey(int32_t key)
{
    if (!saveData || !saveData->keyedEntries)
        return nullptr;
    ZelkorClass* itemClass = zelkor::ClassOf<ContentItem>();
    for (System::Object* entry : *saveData->keyedEntries)
        if (ContentItem* item = AsContentItem(entry, itemClass); item && item->contentId == key)
            return item;
    return nullptr;
}

// The position counts content items alone, so it differs from the index in keyedEntries once
// entries of other classes come before the item. Returns -1 for an unknown id.
int32_t GameDataManager::IndexOfContentItem(int32_t contentId)
{
    List<ContentItem*>* items = ContentItems();
    for (int32_t i = 0; i < items->Count(); ++i)
        if ((*items)[i]->contentId == contentId)
            return i;
    return -1;
}

ContentItem* GameDataManager::FindContentItemByBundle(String* fileName)
{
    if (!fileName)
        return nullptr;
    // Drops any folder and the extension, leaving the text that is compared with the item's name.
    String* bare = System::IO::Path::GetFileNameWithoutExtension(fileName);
    for (ContentItem* item : *ContentItems())
        if (String::Equals(item->name, bare))
            return item;
    return nullptr;
}

// The content index has no entry among the keyed items, so its bundle gives -1 here; the load and
// failure handlers use that to tell it from an item's bundle.
int32_t GameDataManager::FindKeyByBundle(String* fileName)
{
    ContentItem* item = FindContentItemByBundle(fileName);
    return item ? item->contentId : -1;
}

void GameDataManager::BuildCatalogue()
{
    DestroyCatalogueObjects();
    // The fresh list replaces one whose objects were just destroyed, and it has to be in place
    // before the request at the end, which fills its slots. Without a profile it stays empty, and
    // as it is no longer null, GetCatalogueObjects does not build again.
    catalogueObjects = CatalogueList::New();
    PlayerProfile* profile = Profile1(this);
    if (!profile)
    {
        DravikLog::LogError(dataManagerTag(), ZSTR("No profile 1 to build the catalogue for"));
        return;
    }
    // The cached object belonged to the list destroyed above, so it is dropped before anything can
    // read it.
    profile->selectedCatalogueObjectCache = nullptr;
    RequestSelectedContent();
}

// Destroys each holder game object, not just its component, but leaves the list and its dead
// entries in place. Readers skip those through Live until BuildCatalogue puts in a new list.
void GameDataManager::DestroyCatalogueObjects()
{
    if (!catalogueObjects)
        return;
    const bool playing = OrvexEngine::Application::get_isPlaying();
    for (CatalogueObject* object : *catalogueObjects)
    {
        if (!Live(object))
            continue;
        if (playing)
            OrvexEngine::Object::DestroyNow(object->get_gameObject());
        else
            OrvexEngine::Object::DestroyImmediateKeepAssets(object->get_gameObject());
    }
}

namespace
{
// Set while the selected item's content is asked for: that request is the
// manager's download step (what the level waits on); preloads beside it
// and the content index are not.
bool s_RequestingSelected = false;
} // namespace

void GameDataManager::RequestSelectedContent()
{
    const int32_t selected = SelectedItemId();
    auto* keep = IdList::New();
    // With nothing selected, item 0 stands in, so the keep list holds one id in either case.
    keep->Add(selected == -1 ? 0 : selected);
    // The destructor clears the flag on every way out of the function, so a later preload is not
    // counted as the download step.
    struct Requesting
    {
        Requesting() { s_RequestingSelected = true; }
        ~Requesting() { s_RequestingSelected = false; }
    } requesting;
    // Unloading the others is also what fills a new catalogue: each item outside the list gets a
    // placeholder in its empty slot. The priority id -1 matches no requested item.
    ApplyPreloadList(keep, true, -1);
}

void GameDataManager::RequestContentByKey(int32_t key, bool withDependency)
{
    if (ContentItem* item = FindEntryByKey(key))
        RequestContent(item, withDependency, false);
}

void GameDataManager::RequestContent(ContentItem* item, bool withDependency, bool priority)
{
    if (!item || !EnsureSlot(this, item->contentId))
        return;
    using Progress = ContentManager::BundleProgressHandler;
    using Ready = ContentManager::BundleReadyHandler;
    using Failed = ContentManager::BundleFailedHandler;
    // The index is requested once, ahead of the first item's bundle, and shares the item handlers.
    // Its item has id -1 and is not stored with the save data, so it gets no slot.
    if (!contentIndexRequested)
    {
        auto* index = zelkor::New<ContentItem>();
        index->contentId = -1;
        index->name = indexBundleName();
        index->subFolder = String::Empty();
        String* indexFile = String::Concat(indexBundleName(), ContentManager::GetBundleFileSuffix());
        ContentManager::RequestBundle(indexFile, index, 1, priority,
                                      Progress::Bind<&GameDataManager::OnContentProgress>(this),
                                      Ready::Bind<&GameDataManager::OnContentLoaded>(this),
                                      Failed::Bind<&GameDataManager::OnContentFailed>(this));
        contentIndexRequested = true;
    }
    // Puts a new placeholder in the slot even if one is there, carrying its prices over. The
    // bundle's object replaces it once loaded.
    CreateCatalogueObject(item, true, true, true);
    const int32_t kind = static_cast<int32_t>(item->kind);
    // Kind 0 always passes 1. Kind 1 does so when the caller wants dependencies and the item is
    // not listed: unlisted gives 1, listed gives 0. Other kinds pass 0, whatever withDependency
    // says.
    const bool download = (withDependency && kind == 1 && !item->listed) || kind == 0;
    CatalogueObject* object = (*catalogueObjects)[item->contentId];
    // Counted before the request goes out, because UnloadWithItem takes a count of 0 to mean that
    // this placeholder has no bundle to let go.
    ++object->requestCount;
    String* file = BundleFile(item);
    // The step has to begin before the request, since the handlers that end it may run inside the
    // call.
    if (s_RequestingSelected)
        BeginContentDownload(file);
    ContentManager::RequestBundle(
        file, item, download ? 1 : 0, priority, Progress::Bind<&GameDataManager::OnContentProgress>(this),
        Ready::Bind<&GameDataManager::OnContentLoaded>(this), Failed::Bind<&GameDataManager::OnContentFailed>(this));
    // A handler may have replaced the slot already.
    if (CatalogueObject* current = SlotAt(this, item->contentId))
        current->RequestImage();
}

// With install false this hands back a loose object: its id is not checked, no slot changes and no
// event is raised. With install true the object takes the item's slot and whatever was there is
// destroyed, so pointers to the old object must not be kept.
CatalogueObject* GameDataManager::CreateCatalogueObject(ContentItem* item, bool notCached, bool install, bool notify)
{
    if (!item || (install && !IsAcceptedId(item->contentId)))
        return nullptr;
    auto* holder = zelkor::New<OrvexEngine::GameObject>(
        String::Concat(placeholderPrefix(), item->title ? item->title : String::Empty(), placeholderSuffix()));
    CatalogueObject* object = holder->AddComponent<CatalogueObject>();
    object->catalogueId = item->contentId;
    object->requiredItemId = item->requiredId;
    object->featureKey = item->featureKey;
    object->imageName = item->imageFile;
    object->displayName = item->title;
    object->descriptionText = item->details;
    object->notCached = notCached;
    object->imageFlag = static_cast<int32_t>(item->kind) == 1;
    if (!install)
        return object;
    EnsureSlot(this, item->contentId);
    if (CatalogueObject* old = SlotAt(this, item->contentId))
    {
        // Prices already held move to the new object before the old one goes. An empty slot has
        // none to pass on, so its object gets the catalogue price from the item instead.
        if (old->prices && old->prices->Count() > 0)
            object->prices = old->prices;
        OrvexEngine::Object::DestroyNow(old->get_gameObject());
    }
    else
    {
        SaveData::ConfigureCataloguePrice(object, item);
    }
    // The slot is set before the event below, so a handler that looks the id up finds the new
    // object.
    catalogueObjects->set_Item(item->contentId, object);
    if (notify)
    {
        int32_t group = GroupKeyOf(item);
        int32_t selectedMember = 0;
        // Turns the group key into the member chosen for it: for item 12 in group 5 with member 14
        // chosen, the event carries 12, 12, 14; with no choice recorded it carries 12, 12, 5.
        if (groupSelection && groupSelection->TryGetValue(group, selectedMember))
            group = selectedMember;
        CatalogueObjectAdded.Raise(item->contentId, item->contentId, group);
    }
    return object;
}

void GameDataManager::OnContentProgress(String* bundleName, float progress)
{
    ReportContentDownload(bundleName, progress);
    const int32_t key = FindKeyByBundle(bundleName);
    // Progress of the index has no item and therefore no slot, so it reaches the download step
    // report above and nothing else.
    if (CatalogueObject* object = key == -1 ? nullptr : SlotAt(this, key))
        object->loadProgress = progress;
}

void GameDataManager::OnContentFailed(String* bundleName, String* message)
{
    // The step ends before its answer moves anyone on (the start-up goes on
    // once the selected item settled).
    EndContentDownload(bundleName);
    const int32_t key = FindKeyByBundle(bundleName);
    if (key != -1)
    {
        if (CatalogueObject* object = SlotAt(this, key))
        {
            // A progress of -1 lies outside the normal range and marks the failure. The fields are
            // set before the event below, so its handlers see the failed state; the event is
            // raised even when the slot is empty.
            object->loadProgress = -1.0f;
            object->notCached = false;
            object->loadFailed = true;
        }
        ContentDownloadFailed.Raise(key);
    }
    else if (bundleName && bundleName->StartsWith(indexBundleName()))
    {
        // The index comes only from a content server; without one the
        // characters the game ships are the whole catalogue.
        Dravik::DravikLog::LogWarning(dataManagerTag(),
                                      ZSTR("The content index {0} did not load ({1}); the game goes on with the "
                                           "characters it ships"),
                                      bundleName, message ? message : String::Empty());
    }
}

void GameDataManager::OnContentLoaded(String* bundleName)
{
    EndContentDownload(bundleName);
    const int32_t key = FindKeyByBundle(bundleName);
    // The index ends here with key -1: its arrival closes the step and installs nothing.
    if (key != -1)
        InstallLoadedContent(key, bundleName);
}

void GameDataManager::InstallLoadedContent(int32_t key, String* bundleName)
{
    // Marks the placeholder as complete. It remains in the slot if the bundle turns out to hold no
    // usable prefab.
    if (CatalogueObject* object = SlotAt(this, key))
        object->loadProgress = 1.0f;
    // Read the assets before the bundle is let go; what was loaded stays.
    OrvexEngine::GameObject* prefab = zelkor::As<OrvexEngine::GameObject>(ContentManager::GetMainAsset(bundleName));
    if (!Live(prefab))
    {
        // Without a live game object as main asset, the bundle's assets are searched for the first
        // game object that carries a CatalogueObject. If none does, the prefab stays null and
        // InstallCatalogueObject leaves the slot as it is.
        prefab = nullptr;
        if (System::Array<OrvexEngine::Object*>* assets = ContentManager::GetBundleAssets(bundleName))
            for (OrvexEngine::Object* asset : *assets)
            {
                auto* candidate = zelkor::As<OrvexEngine::GameObject>(asset);
                if (Live(candidate) && Live(candidate->GetComponent<CatalogueObject>()))
                {
                    prefab = candidate;
                    break;
                }
            }
    }
    if (ContentManager::GetBundle(bundleName))
        ContentManager::UnloadBundle(bundleName, false);
    InstallCatalogueObject(key, prefab);
    // Runs after the install, so the level is set up with the loaded object and not its
    // placeholder. Other items, and a missing session controller, need no set-up.
    if (SelectedItemId() == key && GameRegistry::sessionController)
        SessionController::SetUpSelectedLevel();
}

// Swaps a clone of the prefab into the slot. The checks come before the old object is touched, so
// a prefab that cannot be used leaves the placeholder standing.
void GameDataManager::InstallCatalogueObject(int32_t id, OrvexEngine::GameObject* prefab)
{
    if (!Live(prefab))
        return;
    CatalogueObject* source = prefab->GetComponent<CatalogueObject>();
    if (!Live(source) || !EnsureSlot(this, id))
        return;
    // The clone of the prefab's game object carries the clone of its component.
    OrvexEngine::GameObject* copy = OrvexEngine::Object::Instantiate<OrvexEngine::GameObject>(prefab);
    CatalogueObject* object = Live(copy) ? copy->GetComponent<CatalogueObject>() : nullptr;
    if (!Live(object))
        return;
    object->ParseAllDates();
    if (CatalogueObject* old = SlotAt(this, id))
    {
        // The key and name that the placeholder took from the content item win over those in the
        // prefab, while prices pass on just when there are some. They must be read before the old
        // object is destroyed.
        object->featureKey = old->featureKey;
        object->displayName = old->displayName;
        if (old->prices && old->prices->Count() > 0)
            object->prices = old->prices;
        OrvexEngine::Object::DestroyNow(old->get_gameObject());
    }
    catalogueObjects->set_Item(id, object);
    // An item without a title leaves the name empty, so the first variant's name serves instead.
    if (String::IsNullOrEmpty(object->displayName) && HasVariants(object))
        object->displayName = (*object->variants)[0]->variantName;
    // Looks up by the object's own id, not by the slot id. With no item for it the object stays
    // installed, but its price is not configured and no event is raised.
    ContentItem* item = FindEntryByKey(object->catalogueId);
    if (!item)
    {
        DravikLog::LogError(dataManagerTag(), ZSTR("No content item for the installed catalogue object {0}"),
                            object->catalogueId);
        return;
    }
    if (item->requiredId != object->requiredItemId)
        object->requiredItemId = item->requiredId;
    SaveData::ConfigureCataloguePrice(object, item);
    int32_t group = GroupKeyOf(item);
    int32_t selectedMember = 0;
    if (groupSelection && groupSelection->TryGetValue(group, selectedMember))
        group = selectedMember;
    PlayerProfile* profile = Profile1(this);
    // For item 12 in group 5, group is 5 unless 12 is the chosen member, so an install of a member
    // that is not shown raises nothing. An item that heads its own group passes when no other
    // member is chosen.
    if (group == item->contentId && ((profile && profile->OwnsItem(item->contentId)) || object->IsAvailable()))
        ContentDownloaded.Raise(object->catalogueId);
}

// Returns the ids to keep loaded, most important first: the centre's selectable group members, or
// the centre alone, then its neighbours taken right and left in turn up to the limit. With visible
// ids 1 to 5, centre 3, no groups and a limit of 4, the result is 3, 4, 2, 5.
GameDataManager::IdList* GameDataManager::BuildPreloadList(int32_t centreId)
{
    IdList* listed = GetListedItemIds();
    int32_t centreIndex = -1;
    if (centreId == -1)
    {
        centreIndex = 0;
        // With no centre the first listed id takes its place. If nothing is listed, the centre
        // stays -1 and ApplyPreloadList passes over that id.
        if (listed->Count() > 0)
            centreId = (*listed)[0];
    }
    ContentItem* centreItem = FindEntryByKey(centreId);
    const int32_t group = centreItem ? GroupKeyOf(centreItem) : centreId;
    // A listed id is selectable when its object is usable; the owned and
    // enabled ids are looked up once for the whole list.
    PlayerProfile* profile = Profile1(this);
    std::vector<int32_t> owned;
    std::vector<int32_t> enabled;
    if (profile && profile->ownedItems)
        for (OwnedItem* record : *profile->ownedItems)
            if (record)
                owned.push_back(record->itemId);
    if (GameDataManager::IdList* ids = GetEnabledItemIds())
        for (int32_t id : *ids)
            enabled.push_back(id);
    const IdFlags flags(owned, enabled);
    // FindCatalogObject inlined: once the catalogue is ready its list is
    // read without the not-ready log, so only the lookup is left per id.
    auto findObject = [](int32_t id)
    {
        GameDataManager* owner = instance;
        if (owner && owner->isInitialized && owner->catalogueObjects)
            return FindObjectIn(owner->catalogueObjects, id);
        return FindCatalogObject(id);
    };
    auto listedSelectable = [&](int32_t id)
    {
        CatalogueObject* object = profile ? findObject(id) : nullptr;
        // A feature the character store sells shows its card, so its content
        // loads like a usable item's.
        return object && (flags.Has(id, IdFlags::kOwned) ||
                          (flags.Has(id, IdFlags::kEnabled) && object->IsAvailable()) || IsFeatureForSale(id));
    };
    auto* visible = IdList::New();
    for (int32_t id : *listed)
        if (listedSelectable(id))
        {
            // The count before the add is the index this id is about to get. The comparison uses
            // the group key, so a centre that is a group member is placed at its group's position.
            if (id == group)
                centreIndex = visible->Count();
            visible->Add(id);
        }
    auto* members = IdList::New();
    IdList* groupList = nullptr;
    if (groupMembers && groupMembers->TryGetValue(group, groupList) && groupList)
        for (int32_t member : *groupList)
            if (IsSelectable(member))
                members->Add(member);
    RemoteConfig* config = RemoteConfig::GetInstance();
    // Without a configuration 9 objects are kept.
    const int32_t limit = config && config->configData ? config->configData->keptCatalogueObjectCount : 9;
    auto* result = IdList::New();
    // The centre goes in without a selectable test or a look at the limit, so the list has at
    // least one entry.
    if (members->Count() == 0)
        result->Add(centreId);
    else
        for (int32_t member : *members)
        {
            if (result->Count() >= limit)
                break;
            result->Add(member);
        }
    // A given centre that is not visible leaves centreIndex at -1: right then starts at 0 and left
    // at -2, so the ids are taken from the start of the list.
    int32_t right = centreIndex + 1;
    int32_t left = centreIndex - 1;
    bool takeRight = true;
    while (result->Count() < limit)
    {
        // True while ids remain to the right; leftLeft says the same for the left side.
        const bool rightLeft = right < visible->Count();
        const bool leftLeft = left >= 0;
        if (!rightLeft && !leftLeft)
            break;
        int32_t id = 0;
        // Once one side runs out the other supplies every remaining turn. Both being empty has
        // already ended the loop, so neither index can leave the list.
        if ((takeRight && rightLeft) || !leftLeft)
            id = (*visible)[right++];
        else
            id = (*visible)[left--];
        takeRight = !takeRight;
        int32_t selectedMember = 0;
        // The window holds the member that its group shows: with member 9 chosen for group 4, id 4
        // goes in as 9.
        if (groupSelection && groupSelection->TryGetValue(id, selectedMember))
            id = selectedMember;
        result->Add(id);
    }
    return result;
}

void GameDataManager::ApplyPreloadList(IdList* keep, bool unloadOthers, int32_t priorityId)
{
    PlayerProfile* profile = Profile1(this);
    if (!profile)
    {
        DravikLog::LogError(dataManagerTag(), ZSTR("No profile 1 to preload content for"));
        return;
    }
    const int32_t selected = SelectedItemId();
    List<System::Object*>* entries = saveData ? saveData->keyedEntries : nullptr;
    // Nothing is unloaded for an empty keep list or before the save data has content items, so a
    // call made too early does not clear the window.
    if (!entries || !FindContentItem(entries) || !keep || keep->Count() == 0)
        return;
    if (!catalogueObjects)
        catalogueObjects = CatalogueList::New();
    // One pass over the items: the first item of each kept id is remembered,
    // every other item is unloaded or gets its placeholder.
    std::vector<ContentItem*> kept(static_cast<size_t>(keep->Count()), nullptr);
    ZelkorClass* itemClass = zelkor::ClassOf<ContentItem>();
    for (System::Object* entry : *entries)
    {
        ContentItem* item = AsContentItem(entry, itemClass);
        if (!item)
            continue;
        const int32_t at = keep->IndexOf(item->contentId);
        if (at >= 0)
        {
            // An id may occur more than once in keep: for 7, 3, 7 the item 7 fills positions 0 and
            // 2. A later item with the same id finds them filled and is passed over, not unloaded.
            for (int32_t i = at; i < keep->Count(); ++i)
                if ((*keep)[i] == item->contentId && !kept[static_cast<size_t>(i)])
                    kept[static_cast<size_t>(i)] = item;
            continue;
        }
        // The selected item keeps its content even when the window lies elsewhere and does not
        // include it.
        if (!unloadOthers || item->contentId == selected)
            continue;
        CatalogueObject* object = SlotAt(this, item->contentId);
        // An object that sits here under another id takes the second branch, where
        // UnloadCatalogueObject searches the list by id.
        if (object && object->catalogueId == item->contentId)
        {
            // A placeholder already: UnloadWithItem's own first test, asked here.
            if (HasVariants(object) || object->requestCount != 0)
                UnloadWithItem(object, item);
        }
        else if (object)
            UnloadCatalogueObject(item->contentId);
        else
            CreateCatalogueObject(item, false, true, true);
    }
    // A second pass sends the requests in the order of keep, so the centre or its group goes first
    // whatever order the entries are stored in, and the unloading is already done.
    for (int32_t i = 0; i < keep->Count(); ++i)
    {
        const int32_t id = (*keep)[i];
        ContentItem* item = kept[static_cast<size_t>(i)];
        if (id == -1 || !item)
            continue;
        if (CatalogueObject* object = SlotAt(this, id))
        {
            // Variants mean the real object is installed, so there is nothing to fetch.
            if (HasVariants(object))
                continue;
            // A placeholder of this kind that was already asked for waits for its answer; a second
            // request would replace it with a new placeholder.
            if (static_cast<int32_t>(item->kind) == 1 && !item->listed && object->requestCount >= 1)
                continue;
        }
        RequestContent(item, true, id == priorityId);
    }
}

GameDataManager::IdList* GameDataManager::PreloadAroundSelected(bool unloadOthers)
{
    return PreloadAround(SelectedItemId(), unloadOthers);
}

GameDataManager::IdList* GameDataManager::PreloadAround(int32_t centreId, bool unloadOthers)
{
    IdList* list = BuildPreloadList(centreId);
    // BuildPreloadList works on its own copy of centreId, so for -1 the id it picks is not known
    // here and no request gets priority.
    ApplyPreloadList(list, unloadOthers, centreId);
    return list;
}

// True means that the object and its item were both found, not that anything was let go: a
// placeholder that was never requested also gives true.
bool GameDataManager::UnloadCatalogueObject(int32_t id)
{
    CatalogueObject* object = FindCatalogObject(id);
    ContentItem* item = FindEntryByKey(id);
    if (!object || !item)
        return false;
    UnloadWithItem(object, item);
    return true;
}

void GameDataManager::UnloadWithItem(CatalogueObject* object, ContentItem* item)
{
    // A placeholder whose bundle was never asked for holds nothing to let go.
    if (!HasVariants(object) && object->requestCount == 0)
        return;
    // The placeholder takes the slot, and the loaded object is destroyed, before its bundle is
    // unloaded below.
    if (HasVariants(object))
        CreateCatalogueObject(item, false, true, true);
    // Without an image name the request would only log; placeholders of
    // items without a picture are unloaded on every window move.
    if (!String::IsNullOrEmpty(object->imageName))
        object->RequestFile();
    // Passes true where InstallLoadedContent passes false: there the loaded assets had to outlast
    // the bundle, here they go with it.
    ContentManager::UnloadBundle(BundleFile(item), true);
}

void GameDataManager::UnloadUnusedAssets()
{
    PlayerProfile* profile = Profile1(this);
    CatalogueObject* selected = GetSelectedCatalogObject();
    // Without a live selected object there is no telling which one to spare, so nothing is
    // unloaded.
    if (!profile || !catalogueObjects || !Live(selected))
        return;
    bool unloadedContent = false;
    // The unloads replace slots: walk a copy.
    auto* objects = CatalogueList::New();
    objects->AddRange(catalogueObjects);
    for (CatalogueObject* object : *objects)
    {
        if (!Live(object) || object->catalogueId == selected->catalogueId)
            continue;
        // Read before the unload, which replaces the object with a placeholder and returns true
        // for placeholders as well.
        const bool hadVariants = HasVariants(object);
        if (UnloadCatalogueObject(object->catalogueId) && hadVariants)
            unloadedContent = true;
    }
    // The engine's sweep over all assets is slow, so it is skipped when just placeholders were
    // passed over.
    if (unloadedContent)
        OrvexEngine::Resources::UnloadUnusedAssets();
}

// Takes a line split into exactly three parts, of which the third describes the item. Returns
// false for any other count or for an id out of range, leaving the entries untouched.
bool GameDataManager::AddContentItemFromLine(TextList* parts)
{
    if (!parts || parts->Count() != 3)
        return false;
    auto* item = zelkor::New<ContentItem>((*parts)[2]);
    if (!IsAcceptedId(item->contentId))
        return false;
    Dravik::RemoteDataTable::Initialize(item, dataContext);
    if (!saveData->keyedEntries)
        saveData->keyedEntries = List<System::Object*>::New();
    List<System::Object*>* entries = saveData->keyedEntries;
    for (int32_t i = 0; i < entries->Count(); ++i)
        if (auto* existing = zelkor::As<ContentItem>((*entries)[i]); existing && existing->contentId == item->contentId)
        {
            // A known id is replaced where it stands, so the item order, and with it
            // IndexOfContentItem, does not change.
            entries->set_Item(i, item);
            return true;
        }
    entries->Add(item);
    return true;
}

// Hands each saved price list to the object with its id, replacing the prices it had. Ids without
// an object are skipped.
void GameDataManager::AttachSavedPrices()
{
    if (!saveData || !saveData->priceLists)
        return;
    for (auto pair : *saveData->priceLists)
        if (CatalogueObject* object = FindCatalogObject(pair.Key))
            object->prices = pair.Value;
}

void GameDataManager::ConfigureCataloguePrices()
{
    // Tests the field instead of calling GetCatalogueObjects, so setting prices does not build a
    // catalogue.
    if (!catalogueObjects)
        return;
    for (CatalogueObject* object : *catalogueObjects)
        if (Live(object))
            if (ContentItem* item = FindEntryByKey(object->catalogueId))
                SaveData::ConfigureCataloguePrice(object, item);
}

// Keys are the ids as text, so object 12 is stored under "12", and of two objects with one id the
// later wins. Without a catalogue the result is an empty dictionary, not null.
System::Collections::Generic::Dictionary<String*, Dravik::JsonList*>* GameDataManager::CollectPriceLists()
{
    auto* lists = System::Collections::Generic::Dictionary<String*, Dravik::JsonList*>::New();
    if (catalogueObjects)
        for (CatalogueObject* object : *catalogueObjects)
            if (Live(object))
                lists->set_Item(System::Int32::ToString(object->catalogueId), object->PricesToList());
    return lists;
}

// Counts the objects that are on sale or in their availability window, are available and are not
// yet owned. It may build the catalogue, but not without a profile, where it returns 0.
int32_t GameDataManager::CountNewCatalogueObjects()
{
    PlayerProfile* profile = Profile1(this);
    if (!profile)
    {
        DravikLog::LogError(dataManagerTag(), ZSTR("No profile 1 to count new catalogue objects for"));
        return 0;
    }
    int32_t count = 0;
    for (CatalogueObject* object : *GetCatalogueObjects())
        if (Live(object) && (object->IsOnSale() || object->IsInAvailabilityWindow()) &&
            !profile->OwnsItem(object->catalogueId) && object->IsAvailable())
            ++count;
    return count;
}

CatalogueObject* GameDataManager::GetSelectedCatalogObject()
{
    const int32_t selected = SelectedItemId();
    // Answers null at once when nothing is selected; otherwise the lookup may build the catalogue
    // first.
    return selected == -1 ? nullptr : FindCatalogObject(selected);
}

} // namespace Quenmoor
