#include "Game/Seams/ContentAndSound.h"

#include "Game/Data/DataTableRegistry.h"
#include "Game/Flow/QMGameRunner.h"
#include "Game/Seams/GameDataAndRules.h"
#include "Game/Services/Core/DravikLog.h"
#include "Platform/ScriptRuntime/Core/Checked.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "ScriptingAPI/Audio/Audio.h"

ZELKOR_REGISTER_CLASS(Quenmoor::ContentPackCatalog, "", "ContentPackCatalog", "Game")
{
    using Quenmoor::ContentPackCatalog;
    b.Sealed();
    ZELKOR_FIELD(lastDoneHandler, Public);
    ZELKOR_FIELD(runParts, Public);
    ZELKOR_STATIC_FIELD(dataList, Public);
    ZELKOR_STATIC_FIELD(instance, Public);
    ZELKOR_FIELD(packCount, Public);
    ZELKOR_FIELD(packCapacity, Public);
    ZELKOR_FIELD(secondPackState, Public);
    ZELKOR_FIELD(parts, Public);
    ZELKOR_FIELD(sets, Public);
    ZELKOR_FIELD(packs, Public);
    ZELKOR_FIELD(packIds, Public);
    ZELKOR_FIELD(changed, Public);
}

ZELKOR_REGISTER_CLASS(Quenmoor::ContentPackPart, "", "ContentPackPart", "Game")
{
    using Quenmoor::ContentPackPart;
    b.Sealed();
    ZELKOR_FIELD(key, Public);
    ZELKOR_FIELD(packIndex, Public);
    ZELKOR_FIELD(setId, Public);
    ZELKOR_FIELD(pictureName, Public);
    ZELKOR_FIELD(iconName, Public);
}

ZELKOR_REGISTER_CLASS(Quenmoor::ContentPackSet, "", "ContentPackSet", "Game")
{
    using Quenmoor::ContentPackSet;
    b.Sealed();
    ZELKOR_FIELD(id, Public);
    ZELKOR_FIELD(itemId, Public);
    ZELKOR_FIELD(partCount, Public);
    ZELKOR_FIELD(name, Public);
    ZELKOR_FIELD(iconName, Public);
    ZELKOR_FIELD(description, Public);
    ZELKOR_FIELD(label, Public);
    ZELKOR_FIELD(notice, Public);
}

ZELKOR_REGISTER_CLASS(Quenmoor::PrefabSetEntry, "", "PrefabSetEntry", "Game")
{
    using Quenmoor::PrefabSetEntry;
    b.Sealed();
    ZELKOR_FIELD(id, Public);
    ZELKOR_FIELD(itemId, Public);
    ZELKOR_FIELD(entryObject, Public);
    ZELKOR_FIELD(entryData, Public);
    ZELKOR_FIELD(description, Public);
    ZELKOR_FIELD(hasSecondPart, Public);
    ZELKOR_FIELD(secondPartId, Public);
}

ZELKOR_REGISTER_CLASS(Quenmoor::PrefabSetManager, "", "PrefabSetManager", "Game")
{
    using Quenmoor::PrefabSetManager;
    b.Sealed();
    ZELKOR_FIELD(entries, Public);
    ZELKOR_FIELD(changed, Private);
    ZELKOR_STATIC_FIELD(instance, Public);
}

namespace Quenmoor
{

System::Collections::Generic::List<System::Object*>* ContentPackCatalog::dataList = nullptr;
ContentPackCatalog* ContentPackCatalog::instance = nullptr;
PrefabSetManager* PrefabSetManager::instance = nullptr;

SeamJournal& SoundJournal()
{
    static SeamJournal s_Journal;
    return s_Journal;
}

void ContentPackCatalog::DrawRunPack()
{
    SoundJournal().Record("ContentPackCatalog.DrawRunPack");
}

System::Collections::Generic::List<System::String*>* ContentPackCatalog::GetRunParts(int32_t regionIndex)
{
    SoundJournal().Record("ContentPackCatalog.GetRunParts " + std::to_string(regionIndex));
    return runParts ? runParts : System::Collections::Generic::List<System::String*>::New();
}

void ContentPackCatalog::LoadDataTables()
{
    SoundJournal().Record("ContentPackCatalog.LoadDataTables");
}

void ContentPackCatalog::LoadDataList()
{
    SoundJournal().Record("ContentPackCatalog.LoadDataList");
    dataList = System::Collections::Generic::List<System::Object*>::New();
    dataList->Add(zelkor::New<System::Object>());
}

void ContentPackCatalog::BeginRefresh()
{
    SoundJournal().Record("ContentPackCatalog.BeginRefresh");
}

void ContentPackCatalog::InitializeSequencer()
{
    SoundJournal().Record("ContentPackCatalog.InitializeSequencer");
}

void ContentPackCatalog::StartFirstDownload(DoneHandler* onDone)
{
    SoundJournal().Record("ContentPackCatalog.StartFirstDownload");
    lastDoneHandler = onDone;
}

void ContentPackCatalog::FollowUp()
{
    SoundJournal().Record("ContentPackCatalog.FollowUp");
}

void ContentPackCatalog::RequestNextPack(DoneHandler* onDone)
{
    SoundJournal().Record("ContentPackCatalog.RequestNextPack");
    lastDoneHandler = onDone;
}

void ContentPackCatalog::ResetForTests()
{
    dataList = nullptr;
    instance = nullptr;
    PrefabSetManager::instance = nullptr;
}

ContentPackPart* ContentPackCatalog::FindByKey(int32_t key)
{
    if (parts)
        for (ContentPackPart* part : *parts)
            if (part && part->key == key)
                return part;
    return nullptr;
}

ContentPackSet* ContentPackCatalog::FindById(int32_t id)
{
    if (sets)
        for (ContentPackSet* set : *sets)
            if (set && set->id == id)
                return set;
    return nullptr;
}

System::Object* ContentPackCatalog::GetPackAt(int32_t index)
{
    return packs && index >= 0 && index < packs->get_Count() ? packs->get_Item(index) : nullptr;
}

int32_t ContentPackCatalog::IndexOfPack(int32_t packId)
{
    return packIds ? packIds->IndexOf(packId) : -1;
}

System::Object* ContentPackCatalog::GetPackCount(int32_t index)
{
    return GetPackAt(index);
}

void ContentPackCatalog::RequestPack(int32_t index)
{
    SoundJournal().Record("ContentPackCatalog.RequestPack " + std::to_string(index));
}

void ContentPackCatalog::ReleasePack(int32_t index)
{
    SoundJournal().Record("ContentPackCatalog.ReleasePack " + std::to_string(index));
}

void ContentPackCatalog::BeginDownload(DoneHandler*, DoneHandler*, DoneHandler*)
{
    SoundJournal().Record("ContentPackCatalog.BeginDownload");
}

void ContentPackCatalog::BeginUpdate(DoneHandler*, DoneHandler*, DoneHandler*)
{
    SoundJournal().Record("ContentPackCatalog.BeginUpdate");
}

void PrefabSetManager::Ctor()
{
    Object::Ctor();
    entries = System::Collections::Generic::List<PrefabSetEntry*>::New();
}

PrefabSetEntry* PrefabSetManager::GetForProfileSelection(int32_t itemId, int32_t)
{
    for (PrefabSetEntry* entry : *entries)
        if (entry && entry->itemId == itemId)
            return entry;
    return nullptr;
}

PrefabSetEntry* PrefabSetManager::FindEntry(int32_t id)
{
    for (PrefabSetEntry* entry : *entries)
        if (entry && entry->id == id)
            return entry;
    return nullptr;
}

void PrefabSetManager::Refresh()
{
    SoundJournal().Record("PrefabSetManager.Refresh");
}

void PrefabSetManager::BuildEntries(System::Collections::Generic::List<int32_t>* ids)
{
    std::string line = "PrefabSetManager.BuildEntries";
    if (ids)
        for (int32_t id : *ids)
            line += " " + std::to_string(id);
    SoundJournal().Record(line);
}

void PrefabSetManager::AddChangedListener(ChangedHandler*, ChangedHandler*, ChangedHandler* onFinished)
{
    changed += onFinished;
}

void PrefabSetManager::RemoveChangedListener(ChangedHandler*, ChangedHandler*, ChangedHandler* onFinished)
{
    changed -= onFinished;
}

} // namespace Quenmoor
