#include "Game/Seams/DataManagerAndProfiles.h"

#include "Platform/ScriptRuntime/Core/Registration.h"

#include <string>

ZELKOR_REGISTER_CLASS(Quenmoor::CatalogSchedule, "", "CatalogSchedule", "Game")
{
    using Quenmoor::CatalogSchedule;
    b.Sealed();
    ZELKOR_FIELD(startTime, Public);
    ZELKOR_FIELD(endTime, Public);
    ZELKOR_FIELD(leadHours, Public);
}

ZELKOR_REGISTER_CLASS(Quenmoor::CatalogObject, "", "CatalogObject", "Game")
{
    using Quenmoor::CatalogObject;
    b.Sealed();
    ZELKOR_FIELD(id, Public);
    ZELKOR_FIELD(productId, Public);
    ZELKOR_FIELD(name, Public);
    ZELKOR_FIELD(analyticsValue, Public);
    ZELKOR_FIELD(visible, Public);
    ZELKOR_FIELD(hidden, Public);
    ZELKOR_FIELD(schedules, Public);
}

ZELKOR_REGISTER_CLASS(Quenmoor::CatalogueEntry, "", "CatalogueEntry", "Game")
{
    using Quenmoor::CatalogueEntry;
    b.Sealed();
    ZELKOR_FIELD(index, Public);
    ZELKOR_FIELD(kind, Public);
    ZELKOR_FIELD(name, Public);
}

ZELKOR_REGISTER_CLASS(Quenmoor::SaveData, "", "SaveData", "Game")
{
    using Quenmoor::SaveData;
    b.Sealed();
    ZELKOR_FIELD(HighestAppliedRowId, Public);
    ZELKOR_FIELD(saveCounter, Public);
}

ZELKOR_REGISTER_CLASS(Quenmoor::PlayerProfile, "", "PlayerProfile", "Game")
{
    using Quenmoor::PlayerProfile;
    b.Sealed();
    ZELKOR_FIELD(selectedRegionName, Public);
    ZELKOR_FIELD(statBonuses, Public);
    ZELKOR_FIELD(currency0, Public);
    ZELKOR_FIELD(currency1, Public);
    ZELKOR_FIELD(ownedItems, Public);
    ZELKOR_FIELD(indices, Public);
    ZELKOR_FIELD(purchaseCount, Public);
    ZELKOR_FIELD(purchaseTotal, Public);
    ZELKOR_FIELD(specialValueA, Public);
    ZELKOR_FIELD(specialValueB, Public);
}

ZELKOR_REGISTER_CLASS(Quenmoor::GameDataManager, "", "GameDataManager", "Game")
{
    using Quenmoor::GameDataManager;
    b.Sealed();
    ZELKOR_FIELD(dataContext, Public);
    ZELKOR_FIELD(sharedResource, Public);
    ZELKOR_FIELD(saveData, Public);
    ZELKOR_FIELD(catalogObjects, Public);
    ZELKOR_FIELD(catalogueEntries, Public);
    ZELKOR_FIELD(rulesFlag, Public);
    ZELKOR_FIELD(rulesCount, Public);
    ZELKOR_STATIC_FIELD(instance, Public);
    ZELKOR_STATIC_FIELD(localProfile, Public);
    ZELKOR_STATIC_FIELD(contentStarted, Private);
    ZELKOR_STATIC_FIELD(contentProgress, Private);
    ZELKOR_STATIC_FIELD(contentFinished, Private);
    ZELKOR_METHOD(GetLocalProfile);
    ZELKOR_METHOD(GetProfileBonus);
}

ZELKOR_REGISTER_CLASS(Quenmoor::GameAnalytics, "", "GameAnalytics", "Game")
{
    b.Sealed();
}

namespace Quenmoor
{

using System::String;
template <class T> using List = System::Collections::Generic::List<T>;

GameDataManager* GameDataManager::instance = nullptr;
PlayerProfile* GameDataManager::localProfile = nullptr;
System::Event<void()> GameDataManager::contentStarted;
System::Event<void(float)> GameDataManager::contentProgress;
System::Event<void()> GameDataManager::contentFinished;

SeamJournal& DataManagerJournal()
{
    static SeamJournal s_Journal;
    return s_Journal;
}

namespace
{
std::string Text(String* s)
{
    return s ? s->ToUtf8() : std::string("<null>");
}
} // namespace

void CatalogObject::Ctor(int32_t objectId, String* storeProductId)
{
    Object::Ctor();
    id = objectId;
    productId = storeProductId;
    name = String::New("object" + std::to_string(objectId));
    visible = true;
    schedules = List<CatalogSchedule*>::New();
}

void PlayerProfile::Ctor()
{
    Object::Ctor();
    selectedRegionName = ZSTR("");
    ownedItems = List<int32_t>::New();
    indices = List<int32_t>::New();
}

void PlayerProfile::SpendCurrency(int32_t kind, int32_t amount, String* reason)
{
    DataManagerJournal().Record("PlayerProfile.SpendCurrency " + std::to_string(kind) + " " + std::to_string(amount) +
                                " " + Text(reason));
    int32_t& balance = kind == 0 ? currency0 : currency1;
    balance = balance > amount ? balance - amount : 0;
}

int32_t PlayerProfile::GrantItem(CatalogObject* item, int32_t quantity, bool, bool)
{
    DataManagerJournal().Record("PlayerProfile.GrantItem " + std::to_string(item ? item->id : -1) + " " +
                                std::to_string(quantity));
    if (item && !ownedItems->Contains(item->id))
        ownedItems->Add(item->id);
    return 1;
}

int32_t PlayerProfile::GrantIndexedEntry(int32_t index, CatalogueEntry*)
{
    DataManagerJournal().Record("PlayerProfile.GrantIndexedEntry " + std::to_string(index));
    if (!indices->Contains(index))
        indices->Add(index);
    return 1;
}

void PlayerProfile::GrantBundleEntry(System::Object*)
{
    DataManagerJournal().Record("PlayerProfile.GrantBundleEntry");
}

bool PlayerProfile::RecordRealMoneyPurchase(int32_t value)
{
    DataManagerJournal().Record("PlayerProfile.RecordRealMoneyPurchase " + std::to_string(value));
    purchaseTotal += value;
    return ++purchaseCount == 1;
}

bool PlayerProfile::RecordRealMoneyPurchase(String* productId, int32_t value)
{
    DataManagerJournal().Record("PlayerProfile.RecordRealMoneyPurchase " + Text(productId) + " " +
                                std::to_string(value));
    purchaseTotal += value;
    return ++purchaseCount == 1;
}

void PlayerProfile::RecordCancelledPurchase(String* productId)
{
    DataManagerJournal().Record("PlayerProfile.RecordCancelledPurchase " + Text(productId));
}

void GameDataManager::Ctor()
{
    Object::Ctor();
    dataContext = zelkor::New<Dravik::VersionNumber>(ZSTR("1.0.0.0"));
    sharedResource = zelkor::New<System::Object>();
    saveData = zelkor::New<SaveData>();
    catalogObjects = List<CatalogObject*>::New();
    catalogueEntries = List<CatalogueEntry*>::New();
}

PlayerProfile* GameDataManager::GetLocalProfile()
{
    DataManagerJournal().Record("GameDataManager.GetLocalProfile");
    return localProfile;
}

float GameDataManager::GetProfileBonus(int32_t statId, float base)
{
    DataManagerJournal().Record("GameDataManager.GetProfileBonus " + std::to_string(statId));
    float bonus = 0.0f;
    if (localProfile && localProfile->statBonuses && localProfile->statBonuses->TryGetValue(statId, bonus))
        return base + bonus;
    return base;
}

Dravik::VersionNumber* GameDataManager::GetDataContext()
{
    return instance ? instance->dataContext : nullptr;
}

System::Object* GameDataManager::GetSharedResource()
{
    return instance ? instance->sharedResource : nullptr;
}

SaveData* GameDataManager::GetSaveData()
{
    return instance ? instance->saveData : nullptr;
}

bool GameDataManager::IsOptionalFeatureEnabled()
{
    return false;
}

void GameDataManager::SaveNow()
{
    DataManagerJournal().Record("GameDataManager.SaveNow");
}

CatalogObject* GameDataManager::FindCatalogObject(int32_t id)
{
    if (instance)
        for (CatalogObject* object : *instance->catalogObjects)
            if (object->id == id)
                return object;
    return nullptr;
}

CatalogObject* GameDataManager::CatalogObjectByProductId(String* productId)
{
    if (instance && productId)
        for (CatalogObject* object : *instance->catalogObjects)
            if (String::Equals(object->productId, productId))
                return object;
    return nullptr;
}

CatalogueEntry* GameDataManager::CatalogueEntryOfKind(int32_t kind)
{
    if (instance)
        for (CatalogueEntry* entry : *instance->catalogueEntries)
            if (entry->kind == kind)
                return entry;
    return nullptr;
}

List<CatalogObject*>* GameDataManager::CatalogObjects()
{
    return instance ? instance->catalogObjects : List<CatalogObject*>::New();
}

void GameDataManager::AddContentListeners(StartedHandler* started, ProgressHandler* progress, FinishedHandler* finished)
{
    DataManagerJournal().Record("GameDataManager.AddContentListeners");
    contentStarted += started;
    contentProgress += progress;
    contentFinished += finished;
}

void GameDataManager::RemoveContentListeners(StartedHandler* started, ProgressHandler* progress,
                                             FinishedHandler* finished)
{
    DataManagerJournal().Record("GameDataManager.RemoveContentListeners");
    contentStarted -= started;
    contentProgress -= progress;
    contentFinished -= finished;
}

void GameDataManager::ResetForTests()
{
    instance = nullptr;
    localProfile = nullptr;
    contentStarted.Set(nullptr);
    contentProgress.Set(nullptr);
    contentFinished.Set(nullptr);
}

void GameAnalytics::LogEvent(String* name, System::Collections::Generic::Dictionary<String*, String*>*)
{
    DataManagerJournal().Record("GameAnalytics.LogEvent " + Text(name));
}

void GameAnalytics::LogEventWithProfileState(String* name, System::Collections::Generic::Dictionary<String*, String*>*)
{
    DataManagerJournal().Record("GameAnalytics.LogEvent " + Text(name));
}

} // namespace Quenmoor
