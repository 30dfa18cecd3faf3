/*
 * Journals the requests made to the content pack catalogue and answers its lookups from lists held
 * in its fields. Calls that would start work, such as refreshes and downloads, only add a line to
 * SoundJournal; two of them also keep the completion handler so that it can be reached later. The
 * lookups for parts, sets and packs write no line, and they accept lists that were never set.
 */
#include "Game/Seams/ContentAndSound.h"

#include "Game/Data/DataTableRegistry.h"
#include "Game/Flow/QMGameRunner.h"
#include "Game/Seams/GameDataAndRules.h"
#include "Game/Services/Core/DravikLog.h"
#include "Platform/ScriptRuntime/Core/Checked.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "ScriptingAPI/Audio/Audio.h"

ZELKOR_REGISTER_CLASS(Quenmoor::ContentPackCatalogSeam, "", "ContentPackCatalogSeam", "Game")
{
    using Quenmoor::ContentPackCatalogSeam;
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

namespace Quenmoor
{

System::Collections::Generic::List<System::Object*>* ContentPackCatalogSeam::dataList = nullptr;
ContentPackCatalogSeam* ContentPackCatalogSeam::instance = nullptr;

SeamJournal& SoundJournal()
{
    // Created on the first call and kept from then on; ResetForTests does not empty it.
    static SeamJournal s_Journal;
    return s_Journal;
}

void ContentPackCatalogSeam::DrawRunPack()
{
    SoundJournal().Record("ContentPackCatalog.DrawRunPack");
}

System::Collections::Generic::List<System::String*>* ContentPackCatalogSeam::GetRunParts(int32_t regionIndex)
{
    SoundJournal().Record("ContentPackCatalog.GetRunParts " + std::to_string(regionIndex));
    // The region index goes into the journal but does not affect the result. When runParts is set,
    // the caller gets that very list, so changes to it show up in the field; otherwise it gets a
    // new empty list that is not stored, and anything added there is lost.
    return runParts ? runParts : System::Collections::Generic::List<System::String*>::New();
}

void ContentPackCatalogSeam::LoadDataTables()
{
    SoundJournal().Record("ContentPackCatalog.LoadDataTables");
}

void ContentPackCatalogSeam::LoadDataList()
{
    SoundJournal().Record("ContentPackCatalog.LoadDataList");
    // Each call starts a new list, so loading twice still leaves exactly one element, a plain
    // object with no data, and not two.
    dataList = System::Collections::Generic::List<System::Object*>::New();
    dataList->Add(zelkor::New<System::Object>());
}

void ContentPackCatalogSeam::BeginRefresh()
{
    SoundJournal().Record("ContentPackCatalog.BeginRefresh");
}

void ContentPackCatalogSeam::InitializeSequencer()
{
    SoundJournal().Record("ContentPackCatalog.InitializeSequencer");
}

void ContentPackCatalogSeam::StartFirstDownload(DoneHandler* onDone)
{
    SoundJournal().Record("ContentPackCatalog.StartFirstDownload");
    // The handler is kept but not called here, so completion happens only when someone invokes
    // lastDoneHandler.
    lastDoneHandler = onDone;
}

void ContentPackCatalogSeam::FollowUp()
{
    SoundJournal().Record("ContentPackCatalog.FollowUp");
}

void ContentPackCatalogSeam::RequestNextPack(DoneHandler* onDone)
{
    SoundJournal().Record("ContentPackCatalog.RequestNextPack");
    // Uses the same field as StartFirstDownload, so a handler still waiting there is replaced.
    // Passing null clears it.
    lastDoneHandler = onDone;
}

void ContentPackCatalogSeam::ResetForTests()
{
    // Only the statics are cleared; a catalogue object that is still referenced keeps its parts,
    // sets, packs and handler.
    dataList = nullptr;
    instance = nullptr;
}

ContentPackPart* ContentPackCatalogSeam::FindByKey(int32_t key)
{
    // A list that was never set acts as an empty one. Null elements are skipped, and of several
    // parts with the same key the first is returned.
    if (parts)
        for (ContentPackPart* part : *parts)
            if (part && part->key == key)
                return part;
    return nullptr;
}

ContentPackSet* ContentPackCatalogSeam::FindById(int32_t id)
{
    // Same rules as FindByKey, but compared with the set's own id, not its itemId.
    if (sets)
        for (ContentPackSet* set : *sets)
            if (set && set->id == id)
                return set;
    return nullptr;
}

System::Object* ContentPackCatalogSeam::GetPackAt(int32_t index)
{
    // The null test has to come first because the count is read from the list. With three packs, 0
    // to 2 give an element, while -1 and 3 give null.
    return packs && index >= 0 && index < packs->get_Count() ? packs->get_Item(index) : nullptr;
}

int32_t ContentPackCatalogSeam::IndexOfPack(int32_t packId)
{
    // The result is -1 both for an unknown id and for a missing list, so the two can't be told
    // apart. GetPackAt turns that -1 into null.
    return packIds ? packIds->IndexOf(packId) : -1;
}

System::Object* ContentPackCatalogSeam::GetPackCount(int32_t index)
{
    return GetPackAt(index);
}

void ContentPackCatalogSeam::RequestPack(int32_t index)
{
    SoundJournal().Record("ContentPackCatalog.RequestPack " + std::to_string(index));
}

void ContentPackCatalogSeam::ReleasePack(int32_t index)
{
    SoundJournal().Record("ContentPackCatalog.ReleasePack " + std::to_string(index));
}

void ContentPackCatalogSeam::BeginDownload(DoneHandler*, DoneHandler*, DoneHandler*)
{
    // The three handlers are neither called nor kept, and lastDoneHandler stays as it was, so
    // nothing reports back after this call.
    SoundJournal().Record("ContentPackCatalog.BeginDownload");
}

void ContentPackCatalogSeam::BeginUpdate(DoneHandler*, DoneHandler*, DoneHandler*)
{
    SoundJournal().Record("ContentPackCatalog.BeginUpdate");
}

} // namespace Quenmoor
