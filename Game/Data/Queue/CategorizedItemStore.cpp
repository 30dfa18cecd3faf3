/*
 * Keeps pending popups in one list per category and shows at most one per call. Init must run
 * first, since it builds the three parallel arrays (categories, lists and cooldowns) that share
 * one position per category. AddItem and LoadItems fill the lists; ShowNext walks them in category
 * order, skips blocked categories, shows the first willing item, takes it off its list and stamps
 * the cooldowns. The shown item stays reachable as currentItem until it is cleared or another is
 * shown, and SaveItems writes it along with the queue. OnConfigReceived changes switches and
 * cooldowns without touching queued items.
 */
#include "Game/Data/Queue/CategorizedItemStore.h"

#include "Game/Data/Manager/GameDataManager.h"
#include "Game/Data/Save/SaveData.h"
#include "Game/Data/Queue/ServerMessageItem.h"
#include "Game/Services/Core/DravikLog.h"
#include "Game/Services/Core/JsonDict.h"
#include "Game/Settings/Session/GameRegistry.h"
#include "Game/Settings/Session/SessionController.h"
#include "Game/Settings/Support/SamplingRecords.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/System/Boxed.h"
#include "Platform/ScriptRuntime/System/Coroutine.h"

ZELKOR_REGISTER_CLASS(Quenmoor::CategorizedItemStore, "", "CategorizedItemStore", "Game")
{
    using Quenmoor::CategorizedItemStore;
    b.Implements<Dravik::IJsonSerializable>();
    ZELKOR_FIELD(paused, Public);
    ZELKOR_FIELD(restartAllCooldowns, Public);
    ZELKOR_FIELD(chainImmediate, Public);
    ZELKOR_FIELD(firstLaunchHoldEnabled, Public);
    ZELKOR_FIELD(firstLaunchHoldSeconds, Public);
    ZELKOR_FIELD(firstLaunchHold, Public).NotSerialized();
    ZELKOR_FIELD(globalCooldown, Public).NotSerialized();
    ZELKOR_FIELD(itemsByCategory, Public).NotSerialized();
    ZELKOR_FIELD(cooldownByCategory, Public).NotSerialized();
    ZELKOR_FIELD(categories, Public).NotSerialized();
    ZELKOR_FIELD(currentItem, Public).NotSerialized();
    ZELKOR_FIELD(pendingFlag, Public).NotSerialized();
    ZELKOR_METHOD(Init);
    ZELKOR_METHOD(ShowNext);
    ZELKOR_METHOD(RequestImmediateShow);
    ZELKOR_METHOD(GetItemCount);
    ZELKOR_METHOD(Pause);
    ZELKOR_METHOD(Resume);
    ZELKOR_METHOD(OnConfigReceived);
}

namespace Quenmoor
{

using Dravik::DravikLog;
using Dravik::JsonDict;
using Dravik::JsonList;
using Dravik::JsonObject;
using System::String;

namespace
{
// The order is the priority: ShowNext starts at position 0, so a Normal item gets its turn only
// when no Immediate or Priority item can show.
constexpr PopupCategory kAllCategories[] = {PopupCategory::Immediate, PopupCategory::Priority, PopupCategory::Normal};

bool Running(CooldownRule* rule)
{
    return rule && rule->IsRunning();
}
} // namespace

String* CategorizedItemStore::restartAllKey()
{
    return ZSTR("restartAllCooldowns");
}
String* CategorizedItemStore::chainImmediateKey()
{
    return ZSTR("chainImmediate");
}
String* CategorizedItemStore::holdEnabledKey()
{
    return ZSTR("firstLaunchHoldEnabled");
}
String* CategorizedItemStore::holdSecondsKey()
{
    return ZSTR("firstLaunchHoldSeconds");
}
String* CategorizedItemStore::cooldownsKey()
{
    return ZSTR("cooldowns");
}
String* CategorizedItemStore::globalCooldownKey()
{
    return ZSTR("global");
}
String* CategorizedItemStore::badArgumentsMessage()
{
    return ZSTR("Popup settings expected 3 arguments, got: {0}");
}
String* CategorizedItemStore::argumentSeparator()
{
    return ZSTR(" | ");
}

void CategorizedItemStore::Ctor()
{
    ZelkorBehaviour::Ctor();
    paused = false;
    restartAllCooldowns = true;
    chainImmediate = true;
    firstLaunchHoldEnabled = true;
    firstLaunchHoldSeconds = kDefaultHoldSeconds;
    pendingFlag = false;
}

// Each position gets an empty list and a rule of its own, so later code stamps the category
// cooldowns without a null check. A second call would drop the queued items.
void CategorizedItemStore::Init()
{
    GameRegistry::storeItemsComponent = this;
    constexpr int32_t count = static_cast<int32_t>(std::size(kAllCategories));
    categories = System::Array<PopupCategory>::New(count);
    itemsByCategory = System::Array<Items*>::New(count);
    cooldownByCategory = System::Array<CooldownRule*>::New(count);
    for (int32_t i = 0; i < count; ++i)
    {
        (*categories)[i] = kAllCategories[i];
        (*itemsByCategory)[i] = zelkor::New<Items>();
        (*cooldownByCategory)[i] = zelkor::New<CooldownRule>();
    }
}

int32_t CategorizedItemStore::PositionOf(PopupCategory value)
{
    for (int32_t i = 0; i < categories->Length(); ++i)
        if ((*categories)[i] == value)
            return i;
    return -1;
}

// The id identifies an item across all categories. A newcomer with a queued id takes the old
// item's place in line if the category is the same; otherwise it goes to the end of its own list.
// Say id 7 waits at index 2 of Normal: a new Normal 7 lands at index 2, while a Priority 7 goes
// last in Priority and the old one leaves Normal. Null items and unknown categories are dropped.
void CategorizedItemStore::AddItem(QueuedPopupItem* item)
{
    if (!item)
        return;
    const int32_t own = PositionOf(item->category);
    if (own < 0)
        return;
    for (int32_t position = 0; position < categories->Length(); ++position)
    {
        Items* list = ListAt(position);
        for (int32_t index = 0; index < list->Count(); ++index)
        {
            if ((*list)[index]->id != item->id)
                continue;
            if (position == own)
            {
                (*list)[index] = item;
            }
            else
            {
                ListAt(own)->Add(item);
                list->RemoveAt(index);
            }
            // Returning at once matters: the list may just have shrunk under the loop, and an id
            // is expected in one place only.
            return;
        }
    }
    ListAt(own)->Add(item);
}

// The first-launch hold and the global cooldown stop Priority and Normal only; a category's own
// cooldown can stop Immediate too. The answer does not depend on onlyImmediate.
bool CategorizedItemStore::Blocked(int32_t position, bool onlyImmediate)
{
    const bool immediate = (*categories)[position] == PopupCategory::Immediate;
    if (!immediate && (Running(firstLaunchHold) || Running(globalCooldown)))
        return true;
    (void)onlyImmediate;
    return Running((*cooldownByCategory)[position]);
}

// Returns true once an item's Show has been called, false when paused or when nothing may show. An
// item whose CanShow refuses keeps its place and is asked again on a later call, while the one
// behind it gets a chance now.
bool CategorizedItemStore::ShowNext(bool onlyImmediate)
{
    if (paused)
        return false;
    for (int32_t position = 0; position < categories->Length(); ++position)
    {
        if (onlyImmediate && (*categories)[position] != PopupCategory::Immediate)
            continue;
        if (Blocked(position, onlyImmediate))
            continue;
        Items* list = ListAt(position);
        for (int32_t index = 0; index < list->Count(); ++index)
        {
            QueuedPopupItem* item = (*list)[index];
            if (!item->CanShow())
                continue;
            // Set before Show, so code that runs inside Show already finds this item through
            // GetCurrentItem.
            currentItem = item;
            item->Show();
            // Show may have changed the lists (an item re-queued by its own work).
            const int32_t at = list->IndexOf(item);
            if (at >= 0)
                list->RemoveAt(at);
            RestartCooldowns(position);
            if (GameRegistry::sessionController)
                GameRegistry::sessionController->MarkDirty();
            return true;
        }
    }
    return false;
}

// The global cooldown restarts after a popup of any category, Immediate included. With
// restartAllCooldowns on, a Priority popup also stamps all three categories; with it off, only
// position 1.
void CategorizedItemStore::RestartCooldowns(int32_t shownPosition)
{
    if (globalCooldown)
        globalCooldown->Stamp();
    if (!restartAllCooldowns)
    {
        (*cooldownByCategory)[shownPosition]->Stamp();
        return;
    }
    for (int32_t i = 0; i < cooldownByCategory->Length(); ++i)
        (*cooldownByCategory)[i]->Stamp();
}

void CategorizedItemStore::RequestImmediateShow()
{
    if (chainImmediate)
        StartCoroutine(ShowAfterFrame(this));
}

// Waits a frame before looking for the next item. A pause made within that frame still counts,
// because ShowNext checks paused itself.
System::Collections::IEnumerator* CategorizedItemStore::ShowAfterFrame(CategorizedItemStore* self)
{
    co_yield nullptr;
    self->ShowNext(true);
}

int32_t CategorizedItemStore::GetItemCount()
{
    int32_t total = 0;
    for (int32_t i = 0; i < itemsByCategory->Length(); ++i)
        total += ListAt(i)->Count();
    return total;
}

QueuedPopupItem* CategorizedItemStore::FindItemOfKind(PopupItemKind itemKind)
{
    for (int32_t position = 0; position < categories->Length(); ++position)
        for (QueuedPopupItem* item : *ListAt(position))
            if (item->kind == itemKind)
                return item;
    return nullptr;
}

// Goes backwards because RemoveAt shifts the later items down: removing index 1 of four moves only
// 2 and 3, which were already visited.
template <class Predicate> void CategorizedItemStore::RemoveWhere(Predicate removed)
{
    for (int32_t position = 0; position < categories->Length(); ++position)
    {
        Items* list = ListAt(position);
        for (int32_t index = list->Count() - 1; index >= 0; --index)
            if (removed((*list)[index]))
                list->RemoveAt(index);
    }
}

void CategorizedItemStore::RemoveItem(PopupItemKind itemKind)
{
    RemoveWhere([itemKind](QueuedPopupItem* item) { return item->kind == itemKind; });
}

void CategorizedItemStore::RemoveItemsWithId(int32_t identifier)
{
    RemoveWhere([identifier](QueuedPopupItem* item) { return item->id == identifier; });
}

// Compares ids, not pointers, so a newly parsed message finds its queued twin. Returns the index
// within the category's list and writes found only on a hit; null or no match gives -1.
int32_t CategorizedItemStore::FindCategoryOf(QueuedPopupItem* item, PopupCategory& found)
{
    for (int32_t position = 0; item && position < categories->Length(); ++position)
    {
        Items* list = ListAt(position);
        for (int32_t index = 0; index < list->Count(); ++index)
        {
            if ((*list)[index]->id == item->id)
            {
                found = (*categories)[position];
                return index;
            }
        }
    }
    return -1;
}

// A message still in the queue is not seen yet, whatever its id. Otherwise lastOfferSequence is
// the high mark: with 12 stored, ids up to 12 are seen and 13 is new. Without save data the mark
// is 0.
bool CategorizedItemStore::IsAlreadySeen(ServerMessageItem* message)
{
    PopupCategory unused = PopupCategory::Normal;
    if (!message || FindCategoryOf(message, unused) >= 0)
        return false;
    SaveData* save = GameDataManager::GetSaveData();
    const int32_t lastSeen = save ? save->lastOfferSequence : 0;
    return message->id <= lastSeen;
}

// ---- Settings -------------------------------------------------------------

bool CategorizedItemStore::OnConfigReceived(Strings* args)
{
    if (!args || args->Length() != kConfigArgumentCount)
    {
        String* joined = args ? String::Join(argumentSeparator(), args) : String::Empty();
        DravikLog::LogError(GameRegistry::LogTag(), badArgumentsMessage(), joined);
        return false;
    }
    // Only the third argument is read. If it yields no object, the current settings stay and the
    // hold below can still start.
    if (JsonObject* settings = JsonDict::ParseObject((*args)[2]))
        FromDictionary(settings);
    // The hold is built after the settings are read, so that it uses the new length. Each accepted
    // configuration during a first launch starts it afresh.
    GameDataManager* manager = GameDataManager::GetInstance();
    if (manager && manager->isFirstLaunch && firstLaunchHoldEnabled)
        SetFirstLaunchHold(zelkor::New<TimedCooldownRule>(firstLaunchHoldSeconds));
    return true;
}

void CategorizedItemStore::SetFirstLaunchHold(CooldownRule* hold)
{
    firstLaunchHold = hold;
    if (hold)
        hold->Stamp();
}

// A rule of the same kind is kept and only given the new duration, so what it has already stamped
// still counts under the new settings. A rule of another kind, or a null one, is replaced by the
// one just read.
CooldownRule* CategorizedItemStore::Merge(CooldownRule* held, JsonObject* read)
{
    CooldownRule* rule = CooldownRule::Create(read);
    if (held && held->kind == rule->kind)
    {
        held->duration = rule->duration;
        return held;
    }
    return rule;
}

// A missing switch goes back to its default, while a missing cooldown leaves the current rule
// alone. False means only that there was no dictionary.
bool CategorizedItemStore::FromDictionary(JsonObject* dictionary)
{
    if (!dictionary)
        return false;
    restartAllCooldowns = JsonDict::GetBool(dictionary, restartAllKey(), true);
    chainImmediate = JsonDict::GetBool(dictionary, chainImmediateKey(), true);
    firstLaunchHoldEnabled = JsonDict::GetBool(dictionary, holdEnabledKey(), true);
    firstLaunchHoldSeconds = JsonDict::GetInt(dictionary, holdSecondsKey(), kDefaultHoldSeconds);
    JsonObject* cooldowns = JsonDict::GetDictionary(dictionary, cooldownsKey());
    if (!cooldowns)
        return true;
    if (JsonObject* global = JsonDict::GetDictionary(cooldowns, globalCooldownKey()))
        globalCooldown = Merge(globalCooldown, global);
    for (int32_t position = 0; position < categories->Length(); ++position)
    {
        String* name = zelkor::Box((*categories)[position])->ToString();
        if (JsonObject* read = JsonDict::GetDictionary(cooldowns, name))
            (*cooldownByCategory)[position] = Merge((*cooldownByCategory)[position], read);
    }
    return true;
}

// Switches and the hold length are written only when they differ from what FromDictionary assumes
// for a missing key, so the defaults in both must stay equal. A hold of 86400 seconds is left out,
// one of 3600 is written. The category cooldowns are written every time.
JsonObject* CategorizedItemStore::ToDictionary()
{
    JsonObject* dictionary = JsonObject::New();
    if (!restartAllCooldowns)
        dictionary->Add(restartAllKey(), zelkor::Box(false));
    if (!chainImmediate)
        dictionary->Add(chainImmediateKey(), zelkor::Box(false));
    if (!firstLaunchHoldEnabled)
        dictionary->Add(holdEnabledKey(), zelkor::Box(false));
    if (firstLaunchHoldSeconds != kDefaultHoldSeconds)
        dictionary->Add(holdSecondsKey(), zelkor::Box(firstLaunchHoldSeconds));
    JsonObject* cooldowns = JsonObject::New();
    if (globalCooldown)
        cooldowns->Add(globalCooldownKey(), globalCooldown->ToDictionary());
    for (int32_t position = 0; position < categories->Length(); ++position)
        cooldowns->Add(zelkor::Box((*categories)[position])->ToString(),
                       (*cooldownByCategory)[position]->ToDictionary());
    dictionary->Add(cooldownsKey(), cooldowns);
    return dictionary;
}

// ---- Saved server messages ------------------------------------------------

namespace
{
void AddIfKept(JsonList* texts, QueuedPopupItem* item)
{
    if (!item || item->kind != PopupItemKind::ServerMessage)
        return;
    auto* serverMessage = zelkor::As<ServerMessageItem>(item);
    if (serverMessage && !serverMessage->IsExpired() && !serverMessage->IsObsolete())
        texts->Add(serverMessage->ToJsonText());
}
} // namespace

// The current item goes first, so LoadItems queues it ahead of the others of its category. Should
// it also have been queued again, both copies are written, and AddItem merges them by id on
// loading.
String* CategorizedItemStore::SaveItems()
{
    auto* texts = zelkor::New<JsonList>();
    // A message on screen is not answered yet: it comes back after a restart.
    AddIfKept(texts, currentItem);
    for (int32_t position = 0; position < categories->Length(); ++position)
        for (QueuedPopupItem* item : *ListAt(position))
            AddIfKept(texts, item);
    // Nothing to keep writes nothing, so the save data leaves its key out.
    return texts->Count() > 0 ? Dravik::Json::SerializeList(texts, false) : String::Empty();
}

// Adds to whatever is already queued rather than replacing it. Messages are checked for expiry
// again, since time may have passed since the save; entries that are not text are skipped.
void CategorizedItemStore::LoadItems(String* text)
{
    JsonList* list = String::IsNullOrEmpty(text) ? nullptr : JsonDict::ParseList(text);
    if (!list)
        return;
    for (System::Object* element : *list)
    {
        auto* messageText = zelkor::As<String>(element);
        if (!messageText)
            continue;
        auto* message = zelkor::New<ServerMessageItem>(messageText);
        if (!message->IsExpired() && !message->IsObsolete())
            AddItem(message);
    }
}

} // namespace Quenmoor
