#include "Game/Seams/DataManagerAndProfiles.h"

#include "Game/Data/Catalogue/ContentCatalog.h"
#include "Game/Data/DataTableRegistry.h"
#include "Game/Data/Events/ItemRecord.h"
#include "Game/Data/Stats/StatTotals.h"
#include "Game/Seams/CharacterSupport.h"
#include "Game/Seams/ContentAndSound.h"
#include "Game/Seams/GameDataAndRules.h"
#include "Game/Seams/SettingsInputAndHelpers.h"
#include "Game/Services/Content/ContentManager.h"
#include "Game/Services/Core/DravikLog.h"
#include "Game/Services/Core/FileUtil.h"
#include "Game/Services/Core/Json.h"
#include "Game/Services/Core/JsonDict.h"
#include "Game/Settings/Quality/DeviceSettings.h"
#include "Game/Settings/Session/GameRegistry.h"
#include "Game/Settings/Support/PendingFolderUploader.h"
#include "Game/Track/RegionManager.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/System/Boxed.h"
#include "Platform/ScriptRuntime/System/Coroutine.h"
#include "Platform/ScriptRuntime/System/IO/Path.h"
#include "ScriptingAPI/Core/Application.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Time.h"
#include "ScriptingAPI/Core/Transform.h"

#include <cstdio>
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
    ZELKOR_FIELD(itemId, Public);
    ZELKOR_FIELD(picture, Public);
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
    ZELKOR_FIELD(qualityLevel, Public);
    ZELKOR_FIELD(musicVolume, Public);
    ZELKOR_FIELD(effectsVolume, Public);
    ZELKOR_FIELD(optionFlag, Public);
    ZELKOR_FIELD(seenPieces, Public);
    ZELKOR_FIELD(seenPiecesCleared, Public);
    ZELKOR_FIELD(launchDates, Public);
    ZELKOR_FIELD(profiles, Public);
    // stand-in added for 145
    ZELKOR_FIELD(offerFlag1, Public);
    ZELKOR_FIELD(offerFlag2, Public);
}

ZELKOR_REGISTER_CLASS(Quenmoor::OwnedItemRecord, "", "OwnedItemRecord", "Game")
{
    using Quenmoor::OwnedItemRecord;
    b.Sealed();
    b.Implements<Dravik::IJsonSerializable>();
    ZELKOR_FIELD(itemId, Public);
    ZELKOR_FIELD(count, Public);
    ZELKOR_FIELD(level, Public);
    ZELKOR_FIELD(levelText, Public);
    ZELKOR_FIELD(upgradeMode, Public);
    ZELKOR_FIELD(upgradeAmount, Public);
    ZELKOR_FIELD(slots, Public);
    ZELKOR_FIELD(currentSetEntry, Public);
    ZELKOR_METHOD(FromDictionary);
    ZELKOR_METHOD(ToDictionary);
}

ZELKOR_REGISTER_CLASS(Quenmoor::SelectedItemRecord, "", "SelectedItemRecord", "Game")
{
    using Quenmoor::SelectedItemRecord;
    b.Sealed();
    ZELKOR_FIELD(id, Public);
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
    ZELKOR_FIELD(itemRecords, Public);
    ZELKOR_FIELD(challenges, Public);
    ZELKOR_FIELD(statTotals, Public);
    ZELKOR_FIELD(selectedCharacterId, Public);
    ZELKOR_FIELD(selectedItemId, Public);
    ZELKOR_FIELD(unlockedItems, Public);
    ZELKOR_FIELD(groupItems, Public);
    ZELKOR_FIELD(ownedParts, Public);
    ZELKOR_FIELD(tierListSize, Public);
    ZELKOR_FIELD(stats, Public);
    ZELKOR_FIELD(selectedItemRecord, Public);
    ZELKOR_FIELD(ownedRecords, Public);
    ZELKOR_FIELD(selectedPowerId, Public);
    ZELKOR_FIELD(borrowedPowerId, Public);
    ZELKOR_FIELD(meterMultiplier, Public);
}

ZELKOR_REGISTER_CLASS(Quenmoor::ChallengeRecord, "", "ChallengeRecord", "Game")
{
    using Quenmoor::ChallengeRecord;
    b.Sealed();
    ZELKOR_FIELD(statId, Public);
    ZELKOR_FIELD(mode, Public);
    ZELKOR_FIELD(conditionKind, Public);
    ZELKOR_FIELD(pieceKind, Public);
    ZELKOR_FIELD(activeInRun, Public);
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
    ZELKOR_FIELD(coroutineHost, Public);

    ZELKOR_FIELD(saving, Public);
    ZELKOR_FIELD(lastSaveFlag, Public);
    ZELKOR_FIELD(saveRound, Private);
    ZELKOR_FIELD(savesWritten, Public);
    ZELKOR_FIELD(loaded, Public);
    ZELKOR_FIELD(adSwitch, Public);
    ZELKOR_FIELD(selectedItemAsset, Public);
    ZELKOR_FIELD(boostedStats, Public);
    ZELKOR_FIELD(characterIndices, Public);
    ZELKOR_FIELD(selectedItemRecord, Public);
    ZELKOR_FIELD(dataEvents, Private);
    ZELKOR_FIELD(loadSequence, Private);
    ZELKOR_STATIC_FIELD(dataList, Public);
    ZELKOR_STATIC_FIELD(instance, Public);
    ZELKOR_STATIC_FIELD(localProfile, Public);
    ZELKOR_STATIC_FIELD(contentStarted, Private);
    ZELKOR_STATIC_FIELD(contentProgress, Private);
    ZELKOR_STATIC_FIELD(contentFinished, Private);
    ZELKOR_METHOD(GetLocalProfile);
    ZELKOR_METHOD(GetProfileBonus);
    ZELKOR_FIELD(mergeActive, Public);
    ZELKOR_FIELD(mergeStage, Public);
    ZELKOR_FIELD(mergeFrozen, Public);
    // stand-in added for 145
    ZELKOR_FIELD(videoPlacementFlag, Public);
    ZELKOR_FIELD(serviceLink, Public);
}

ZELKOR_REGISTER_CLASS(Quenmoor::CharacterItemTable, "", "CharacterItemTable", "Game")
{
    b.Sealed();
}

ZELKOR_REGISTER_CLASS(Quenmoor::GameDataService, "", "GameDataService", "Game")
{
    using Quenmoor::GameDataService;
    ZELKOR_FIELD(registry, Private).NotSerialized();
    ZELKOR_FIELD(itemTable, Private).NotSerialized();
    ZELKOR_FIELD(contentSettled, Private).NotSerialized();
    ZELKOR_METHOD(Awake);
    ZELKOR_METHOD(Start);
    ZELKOR_METHOD(Update);
}

ZELKOR_REGISTER_CLASS(Quenmoor::GameAnalytics, "", "GameAnalytics", "Game")
{
    using Quenmoor::GameAnalytics;
    b.Sealed();
    ZELKOR_STATIC_FIELD(lastParameters, Public);
}

namespace Quenmoor
{

using System::String;
template <class T> using List = System::Collections::Generic::List<T>;

GameDataManager* GameDataManager::instance = nullptr;
List<System::Object*>* GameDataManager::dataList = nullptr;
System::Collections::Generic::Dictionary<String*, String*>* GameAnalytics::lastParameters = nullptr;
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
    itemId = objectId;
    picture = nullptr;
}

void PlayerProfile::Ctor()
{
    Object::Ctor();
    selectedRegionName = ZSTR("");
    ownedItems = List<int32_t>::New();
    indices = List<int32_t>::New();
    itemRecords = zelkor::New<ItemRecordList>();
    challenges = List<ChallengeRecord*>::New();
    selectedCharacterId = -1;
    unlockedItems = List<int32_t>::New();
    groupItems = System::Collections::Generic::Dictionary<int32_t, List<int32_t>*>::New();
    ownedParts = System::Collections::Generic::Dictionary<int32_t, int32_t>::New();
    tierListSize = 0;
    stats = zelkor::New<StatTotals>();
    selectedItemRecord = nullptr;
    ownedRecords = System::Collections::Generic::Dictionary<int32_t, OwnedItemRecord*>::New();
    selectedPowerId = -1;
    borrowedPowerId = -1;
    meterMultiplier = 200.0f;
}

void OwnedItemRecord::Ctor()
{
    Object::Ctor();
    itemId = -1;
    level = 0;
    count = 0;
    levelText = nullptr;
    upgradeMode = -1;
    upgradeAmount = 0.0;
    slots = System::Collections::Generic::Dictionary<int32_t, int32_t>::New();
    currentSetEntry = nullptr;
}

bool OwnedItemRecord::FromDictionary(Dravik::JsonObject* dictionary)
{
    if (!dictionary)
        return false;
    using Dravik::JsonDict;
    itemId = JsonDict::GetInt(dictionary, ZSTR("id"), -1);
    count = JsonDict::GetInt(dictionary, ZSTR("count"), 0);
    level = JsonDict::GetInt(dictionary, ZSTR("level"), 0);
    levelText = JsonDict::GetString(dictionary, ZSTR("levelText"), nullptr);
    upgradeMode = JsonDict::GetInt(dictionary, ZSTR("upgradeMode"), -1);
    upgradeAmount = JsonDict::GetDouble(dictionary, ZSTR("upgradeAmount"), 0.0);
    return true;
}

Dravik::JsonObject* OwnedItemRecord::ToDictionary()
{
    Dravik::JsonObject* dictionary = Dravik::JsonObject::New();
    dictionary->Set(ZSTR("id"), zelkor::Box(itemId));
    dictionary->Set(ZSTR("count"), zelkor::Box(count));
    dictionary->Set(ZSTR("level"), zelkor::Box(level));
    if (levelText)
        dictionary->Set(ZSTR("levelText"), levelText);
    dictionary->Set(ZSTR("upgradeMode"), zelkor::Box(upgradeMode));
    dictionary->Set(ZSTR("upgradeAmount"), zelkor::Box(upgradeAmount));
    return dictionary;
}

OwnedItemRecord* PlayerProfile::FindOwnedItem(int32_t itemId)
{
    OwnedItemRecord* record = nullptr;
    if (ownedRecords && ownedRecords->TryGetValue(itemId, record))
        return record;
    return nullptr;
}

void PlayerProfile::ConsumeOwnedItem(int32_t itemId)
{
    DataManagerJournal().Record("PlayerProfile.ConsumeOwnedItem " + std::to_string(itemId));
    OwnedItemRecord* record = FindOwnedItem(itemId);
    if (!record)
        return;
    if (--record->count <= 0)
        ownedRecords->Remove(itemId);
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
    selectedItemRecord = zelkor::New<SelectedItemRecord>();
    selectedItemRecord->id = -1;
}

namespace
{
// As the journals' number text (up to three decimals, trailing zeros cut),
// kept here: SeamJournal.cpp's would pull every seam file into a program
// that links this one alone.
std::string Decimal(float value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.3f", static_cast<double>(value));
    std::string written(text);
    while (!written.empty() && written.back() == '0')
        written.pop_back();
    if (!written.empty() && written.back() == '.')
        written.pop_back();
    return written == "-0" ? "0" : written;
}

std::string Numbers(std::initializer_list<int32_t> values)
{
    std::string text;
    for (int32_t value : values)
        text += " " + std::to_string(value);
    return text;
}
} // namespace

void PlayerProfile::RecordChallengeStat(int32_t eventKind, int32_t statId, int32_t mode, int32_t value,
                                        int32_t regionIndex, int32_t zoneId, int32_t character)
{
    if (SeamJournal::IsRecording())
        DataManagerJournal().Record("PlayerProfile.RecordChallengeStat" +
                                    Numbers({eventKind, statId, mode, value, regionIndex, zoneId, character}));
}

void PlayerProfile::AddChallengeStat(int32_t eventKind, int32_t statId, int32_t value, int32_t regionIndex,
                                     int32_t zoneId, int32_t character)
{
    if (SeamJournal::IsRecording())
        DataManagerJournal().Record("PlayerProfile.AddChallengeStat" +
                                    Numbers({eventKind, statId, value, regionIndex, zoneId, character}));
}

void PlayerProfile::RecordChallengeProgress(int32_t statId, int32_t mode, int32_t conditionKind, int32_t value,
                                            int32_t regionIndex, int32_t zoneId, int32_t character, bool)
{
    if (SeamJournal::IsRecording())
        DataManagerJournal().Record("PlayerProfile.RecordChallengeProgress" +
                                    Numbers({statId, mode, conditionKind, value, regionIndex, zoneId, character}));
}

int32_t PlayerProfile::GetStatTotal(int32_t statId)
{
    int32_t total = 0;
    if (statTotals && statTotals->TryGetValue(statId, total))
        return total;
    return 0;
}

void PlayerProfile::AddCurrency(int32_t kind, int32_t amount, System::String* reason)
{
    DataManagerJournal().Record("PlayerProfile.AddCurrency" + Numbers({kind, amount}) + " " +
                                (reason ? reason->ToUtf8() : std::string()));
    if (kind == 0)
        currency0 += amount;
    else if (kind == 1)
        currency1 += amount;
}

void GameDataManager::RecordRun(int32_t score, int32_t coins, int32_t gems, int32_t extra, float distance,
                                bool resurrected, int32_t regionIndex)
{
    DataManagerJournal().Record("GameDataManager.RecordRun" + Numbers({score, coins, gems, extra}) + " " +
                                Decimal(distance) + (resurrected ? " true" : " false") + Numbers({regionIndex}));
}

void GameDataManager::ReleaseUnusedItemAssets()
{
    DataManagerJournal().Record("GameDataManager.ReleaseUnusedItemAssets");
}

int32_t GameDataManager::GetBoostedStat(int32_t statId)
{
    int32_t value = 0;
    if (instance && instance->boostedStats && instance->boostedStats->TryGetValue(statId, value))
        return value;
    return 0;
}

int32_t GameDataManager::GetEntryIntOrDefault(int32_t key, int32_t fallback)
{
    int32_t value = 0;
    if (instance && instance->characterIndices && instance->characterIndices->TryGetValue(key, value))
        return value;
    return fallback;
}

float GameDataManager::GetProfileBonusOr(int32_t statId, float fallback)
{
    float bonus = 0.0f;
    if (localProfile && localProfile->statBonuses && localProfile->statBonuses->TryGetValue(statId, bonus))
        return bonus;
    return fallback;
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

void SaveData::Ctor()
{
    Object::Ctor();
    qualityLevel = -1;
    musicVolume = 1.0f;
    effectsVolume = 1.0f;
    seenPieces = List<int64_t>::New();
    launchDates = List<System::DateTime>::New();
    profiles = List<PlayerProfile*>::New();
}

namespace
{
int64_t PieceKey(int32_t zone, int32_t piece)
{
    return static_cast<int64_t>(static_cast<uint64_t>(static_cast<uint32_t>(zone)) << 32 |
                                static_cast<uint32_t>(piece));
}
} // namespace

void SaveData::ClearSeenPieces()
{
    seenPieces->Clear();
    ++seenPiecesCleared;
}

void SaveData::AddSeenPiece(int32_t zone, int32_t piece)
{
    if (!HasSeenPiece(zone, piece))
        seenPieces->Add(PieceKey(zone, piece));
}

bool SaveData::HasSeenPiece(int32_t zone, int32_t piece)
{
    return seenPieces->Contains(PieceKey(zone, piece));
}

String* SaveData::ToSaveText()
{
    return String::New("{\"saveCounter\":" + std::to_string(saveCounter) +
                       ",\"qualityLevel\":" + std::to_string(qualityLevel) + "}");
}

String* GameDataManager::GetSaveFilePath()
{
    return System::IO::Path::Combine(DeviceSettings::GetPersistentDataPath(), ZSTR("save.json"));
}

namespace
{
String* TemporaryPath(String* path)
{
    return String::Concat(path, ZSTR(".tmp"));
}

// The file is replaced only once the new text is wholly on storage.
bool WriteSaveFile(GameDataManager* manager, String* text)
{
    String* path = manager->GetSaveFilePath();
    String* temporary = TemporaryPath(path);
    if (Dravik::FileUtil::WriteFile(temporary, text) != Dravik::FileResult::Ok)
        return false;
    return Dravik::FileUtil::MoveFile(path, temporary) == Dravik::FileResult::Ok;
}

// The text goes to the temporary file, the frame ends, then the move; a
// cancel in between (a new round) stops it before the move.
System::Collections::IEnumerator* SaveRoutine(GameDataManager* self, int32_t round)
{
    ++self->saveData->saveCounter;
    String* path = self->GetSaveFilePath();
    Dravik::FileUtil::WriteFile(TemporaryPath(path), self->saveData->ToSaveText());
    co_yield nullptr;
    if (self->saveRound != round)
        co_return;
    Dravik::FileUtil::MoveFile(path, TemporaryPath(path));
    ++self->savesWritten;
    self->saving = false;
    DataManagerJournal().Record("GameDataManager.SaveAsync finished");
}
} // namespace

void GameDataManager::Save()
{
    DataManagerJournal().Record("GameDataManager.Save");
    WriteNow();
}

void GameDataManager::WriteNow()
{
    ++saveData->saveCounter;
    if (WriteSaveFile(this, saveData->ToSaveText()))
        ++savesWritten;
}

void GameDataManager::SaveAsync(bool flag)
{
    DataManagerJournal().Record(std::string("GameDataManager.SaveAsync ") + (flag ? "true" : "false"));
    if (saving)
        return;
    lastSaveFlag = flag;
    if (!coroutineHost)
    {
        WriteNow();
        return;
    }
    saving = true;
    coroutineHost->StartCoroutine(SaveRoutine(this, saveRound));
}

bool GameDataManager::CancelSave()
{
    DataManagerJournal().Record("GameDataManager.CancelSave");
    if (!saving)
        return false;
    ++saveRound;
    saving = false;
    Dravik::FileUtil::DeleteFile(TemporaryPath(GetSaveFilePath()));
    return true;
}

void GameDataManager::LoadStep()
{
    DataManagerJournal().Record("GameDataManager.LoadStep");
    loaded = true;
    loadSequence.Raise();
}

void GameDataManager::PostLoadStep()
{
    DataManagerJournal().Record("GameDataManager.PostLoadStep");
    PendingFolderUploader::Begin();
}

void GameDataManager::AddDataEventListener(DataHandler* handler)
{
    DataManagerJournal().Record("GameDataManager.AddDataEventListener");
    dataEvents += handler;
}

void GameDataManager::AddLoadSequenceListener(DataHandler* handler)
{
    DataManagerJournal().Record("GameDataManager.AddLoadSequenceListener");
    loadSequence += handler;
}

void GameDataManager::RefreshTimedValues()
{
    DataManagerJournal().Record("GameDataManager.RefreshTimedValues");
}

void GameDataManager::LoadDataList()
{
    DataManagerJournal().Record("GameDataManager.LoadDataList");
    dataList = List<System::Object*>::New();
    dataList->Add(zelkor::New<System::Object>());
}

void GameAnalytics::Initialize()
{
    DataManagerJournal().Record("GameAnalytics.Initialize");
}

void GameAnalytics::InstallContentHandlers()
{
    DataManagerJournal().Record("GameAnalytics.InstallContentHandlers");
}

CharacterRecord* GameDataManager::GetSelectedCharacterRecord()
{
    return instance ? CharacterRecord::selected : nullptr;
}

void GameDataManager::ResetForTests()
{
    instance = nullptr;
    dataList = nullptr;
    GameAnalytics::lastParameters = nullptr;
    localProfile = nullptr;
    contentStarted.Set(nullptr);
    contentProgress.Set(nullptr);
    contentFinished.Set(nullptr);
}

void GameAnalytics::LogEvent(String* name, System::Collections::Generic::Dictionary<String*, String*>* parameters)
{
    DataManagerJournal().Record("GameAnalytics.LogEvent " + Text(name));
    lastParameters = parameters;
}

void GameAnalytics::LogEvent(String* name, Parameters* parameters, bool addCommon)
{
    std::string line = "GameAnalytics.LogEvent " + Text(name) + (addCommon ? " 1" : " 0");
    if (parameters)
        for (const auto& entry : *parameters)
            line += " " + Text(entry.Key) + "=" + Text(entry.Value);
    DataManagerJournal().Record(line);
    lastParameters = parameters;
}

void GameAnalytics::LogEventSimple(String* name, int32_t mode)
{
    DataManagerJournal().Record("GameAnalytics.LogEventSimple " + Text(name) + " " + std::to_string(mode));
}

void GameAnalytics::LogEventWithProfileState(String* name, System::Collections::Generic::Dictionary<String*, String*>*)
{
    DataManagerJournal().Record("GameAnalytics.LogEvent " + Text(name));
}

bool PlayerProfile::SpendCurrency(int32_t kind, int32_t amount, String* reason, bool analytics)
{
    DataManagerJournal().Record("PlayerProfile.SpendCurrency " + std::to_string(kind) + " " + std::to_string(amount) +
                                " " + Text(reason) + (analytics ? " analytics" : ""));
    if (kind != 0 && kind != 1)
        return true;
    int32_t& balance = kind == 0 ? currency0 : currency1;
    if (amount < 0 || balance < amount)
        return false;
    balance -= amount;
    return true;
}

void PlayerProfile::UnlockItem(int32_t itemId)
{
    DataManagerJournal().Record("PlayerProfile.UnlockItem " + std::to_string(itemId));
    if (!unlockedItems->Contains(itemId))
        unlockedItems->Add(itemId);
}

bool PlayerProfile::HasUnlocked(int32_t itemId, int32_t groupId)
{
    if (unlockedItems->Contains(itemId))
        return true;
    List<int32_t>* group = nullptr;
    return groupId != -1 && groupItems->TryGetValue(groupId, group) && group && group->Contains(itemId);
}

void PlayerProfile::AddOwnedItem(int32_t itemId, int32_t count, bool, bool)
{
    DataManagerJournal().Record("PlayerProfile.AddOwnedItem " + std::to_string(itemId) + " " + std::to_string(count));
    if (!ownedItems->Contains(itemId))
        ownedItems->Add(itemId);
}

void PlayerProfile::ClearNewMark(int32_t itemId)
{
    DataManagerJournal().Record("PlayerProfile.ClearNewMark " + std::to_string(itemId));
}

int32_t PlayerProfile::CountOwnedParts(int32_t setId)
{
    int32_t count = 0;
    return ownedParts->TryGetValue(setId, count) ? count : 0;
}

int32_t PlayerProfile::GetTierFromCount()
{
    int32_t tier = 1;
    for (int32_t reach = 2, step = 3; tierListSize >= reach; reach += step, ++step)
        ++tier;
    return tier;
}

bool GameDataManager::ForbidsCatalogueReplace()
{
    return instance && ((instance->mergeActive && instance->mergeStage != 1) || instance->mergeFrozen);
}

void OwnedItemRecord::SetSlot(int32_t slot, int32_t id)
{
    DataManagerJournal().Record("OwnedItemRecord.SetSlot " + std::to_string(slot) + " " + std::to_string(id));
    slots->Set(slot, id);
}

void OwnedItemRecord::ResetSlot(int32_t slot)
{
    DataManagerJournal().Record("OwnedItemRecord.ResetSlot " + std::to_string(slot));
    if (slots->ContainsKey(slot))
        slots->Set(slot, -1);
}

// ---- The headless boot of the data ------------------------------------------------------

void GameDataService::Awake()
{
    if (!GameDataManager::instance)
        GameDataManager::instance = zelkor::New<GameDataManager>();
    if (!GameDataManager::localProfile)
        GameDataManager::localProfile = zelkor::New<PlayerProfile>();
    if (!ContentPackCatalog::instance)
        ContentPackCatalog::instance = zelkor::New<ContentPackCatalog>();
    registry = GetComponent<DataTableRegistry>();
}

void GameDataService::Start()
{
    DataManagerJournal().Record("GameDataService.Start");
    DataTableRegistry* tables = registry.Get();
    if (!OrvexEngine::Object::op_Implicit(tables))
    {
        Dravik::DravikLog::LogError(ZSTR("Data"), ZSTR("The data service has no data table registry"));
        return;
    }
    tables->StartUpdate(String::Empty(), false, false, nullptr, nullptr,
                        DataTableRegistry::LoadedHandler::Bind<&GameDataService::OnTablesLoaded>(this));
}

void GameDataService::OnTablesLoaded()
{
    DataTableRegistry* tables = registry.Get();
    // The region manager took the catalogue at the registry's start, before
    // the data text had loaded (and before the registry's class-wide values
    // were made): it lists the regions read now.
    if (!GameRegistry::contentCatalog)
        GameRegistry::contentCatalog = zelkor::New<ContentCatalog>();
    GameRegistry::contentCatalog->ReadEntries(tables);
    RegionManager::SetCatalog(GameRegistry::contentCatalog);
    itemTable = FindItemTable(tables, kSelectedItemId);
    if (!itemTable)
    {
        contentSettled = true;
        return;
    }
    Dravik::RemoteDataTable::Initialize(itemTable, GameDataManager::GetDataContext());
    if (String::IsNullOrEmpty(Dravik::ContentManager::get_BuiltInRoot()))
        Dravik::ContentManager::set_BuiltInRoot(OrvexEngine::Application::get_streamingAssetsPath());
    Dravik::ContentManager::RequestBundle(
        String::Concat(itemTable->name, Dravik::ContentManager::GetBundleFileSuffix()), itemTable, 0, false, nullptr,
        Dravik::ContentManager::BundleReadyHandler::Bind<&GameDataService::OnItemReady>(this),
        Dravik::ContentManager::BundleFailedHandler::Bind<&GameDataService::OnItemFailed>(this));
}

void GameDataService::OnItemReady(String* bundle)
{
    if (GameDataManager* manager = GameDataManager::instance)
        manager->selectedItemAsset = RecordFor(Dravik::ContentManager::GetMainAsset(bundle), kSelectedItemId);
    contentSettled = true;
}

void GameDataService::OnItemFailed(String* bundle, String* reason)
{
    Dravik::DravikLog::LogError(ZSTR("Data"), ZSTR("The character bundle {0} did not load: {1}"), bundle, reason);
    contentSettled = true;
}

void GameDataService::Update()
{
    if (!contentSettled || OrvexEngine::Time::get_frameCount() < kFirstRegionFrame)
        return;
    contentSettled = false;
    FinishFirstDownload();
}

CharacterItemTable* GameDataService::FindItemTable(DataTableRegistry* tables, int32_t itemId)
{
    if (tables && tables->tables)
        for (DataTable* table : *tables->tables)
        {
            auto* recording = zelkor::As<RecordingTable>(table);
            if (!recording || !String::Equals(recording->name, ZSTR("ContentItems")))
                continue;
            for (System::Array<String*>* fields : *recording->rows)
            {
                if (!fields || fields->Length() < 4 ||
                    !String::Equals((*fields)[2], String::New(std::to_string(itemId))))
                    continue;
                auto* table = zelkor::New<CharacterItemTable>();
                // The text may come from a download: a row that is no table is no item.
                bool read = false;
                try
                {
                    read = Dravik::Json::DeserializeInto(table, (*fields)[3]);
                }
                catch (const zelkor::Thrown<System::Exception>&)
                {
                    read = false;
                }
                if (read && !String::IsNullOrEmpty(table->name))
                    return table;
                Dravik::DravikLog::LogError(ZSTR("Data"), ZSTR("The content row of item {0} does not read"),
                                            zelkor::Box(itemId));
                return nullptr;
            }
        }
    Dravik::DravikLog::LogError(ZSTR("Data"), ZSTR("No content row names item {0}"), zelkor::Box(itemId));
    return nullptr;
}

CharacterRecord* GameDataService::RecordFor(OrvexEngine::Object* mainAsset, int32_t itemId)
{
    auto* model = zelkor::As<OrvexEngine::GameObject>(mainAsset);
    if (!OrvexEngine::Object::op_Implicit(model))
    {
        Dravik::DravikLog::LogError(ZSTR("Data"), ZSTR("The character bundle of item {0} has no model"),
                                    zelkor::Box(itemId));
        return nullptr;
    }
    auto* record = zelkor::New<CharacterRecord>();
    record->id = itemId;
    record->modelPrefab = model->get_transform();
    return record;
}

void GameDataService::FinishFirstDownload()
{
    ContentPackCatalog* packs = ContentPackCatalog::instance;
    if (!packs || !packs->lastDoneHandler)
        return;
    ContentPackCatalog::DoneHandler* handler = packs->lastDoneHandler;
    packs->lastDoneHandler = nullptr;
    handler->Invoke();
}

// stand-in added for 145
void GameDataManager::PrepareServiceLink()
{
    DataManagerJournal().Record("GameDataManager.PrepareServiceLink");
}

} // namespace Quenmoor
