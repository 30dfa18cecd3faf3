#pragma once
// Stand-ins for the game's content (subsystem 15) until they are built: the
// content-pack catalogue with its download sequencer. All journaled
// (SoundJournal(), which
// the sound manager writes its requests to as well). The instances are the
// ones tests (or a level prefab) put in `instance`.
#include "Game/Seams/SeamJournal.h"

#include "Platform/ScriptRuntime/Core/EngineObject.h"
#include "Platform/ScriptRuntime/System/Collections/List.h"
#include "Platform/ScriptRuntime/System/Delegate.h"
#include "ScriptingAPI/Core/Behaviour.h"

namespace OrvexEngine
{
class AudioSource;
class GameObject;
} // namespace OrvexEngine

namespace Quenmoor
{

class DataTableRegistry;
class QMGameRunner;

SeamJournal& SoundJournal();

// A part of a content pack: its key, the pack's index, its set's id and its
// two picture names.
class ContentPackPart final : public System::Object
{
    ZELKOR_CLASS(ContentPackPart, System::Object)

    int32_t key;
    int32_t packIndex;
    int32_t setId;
    System::String* pictureName;
    System::String* iconName;
};

// A set of pack parts: the item it completes (-1 none), its part count and
// its texts.
class ContentPackSet final : public System::Object
{
    ZELKOR_CLASS(ContentPackSet, System::Object)

    int32_t id;
    int32_t itemId;
    int32_t partCount;
    System::String* name;
    System::String* iconName;
    System::String* description;
    System::String* label;
    System::String* notice;
};

// What the rewards, the downloads and the run still ask of the earlier
// content-pack model: its data tables and data list, its refresh, and the
// download sequencer (set-up, first download, follow-up step, next pack).
// The pack catalogue itself is ContentPackCatalog (Game/Content/Packs); these
// callers move onto it. Tests set the instance.
class ContentPackCatalogSeam final : public System::Object
{
    ZELKOR_CLASS(ContentPackCatalogSeam, System::Object)

    using DoneHandler = System::Delegate<void()>;

    static ContentPackCatalogSeam* GetInstance() { return instance; }
    static void LoadDataTables();
    static void LoadDataList();
    void BeginRefresh();
    void InitializeSequencer();
    void StartFirstDownload(DoneHandler* onDone);
    void FollowUp();
    void RequestNextPack(DoneHandler* onDone);
    // Draws the pack this run may place; the pack parts collected in this
    // run for a region (runParts).
    void DrawRunPack();
    System::Collections::Generic::List<System::String*>* GetRunParts(int32_t regionIndex);

    System::Collections::Generic::List<System::String*>* runParts;

    DoneHandler* lastDoneHandler;
    static System::Collections::Generic::List<System::Object*>* dataList;
    static ContentPackCatalogSeam* instance;
    static void ResetForTests();

    // Whether the catalogue holds fewer packs than it can, and the state
    // query that picks the second pack weight of the pick-up weights.
    bool HasRoom() { return packCount < packCapacity; }
    bool IsSecondPackState() { return secondPackState; }
    int32_t packCount;
    int32_t packCapacity;
    bool secondPackState;

    // The reward granting's view: pack parts by key, pack sets by id, pack
    // objects by index, the index of a pack id (-1 none), what a download
    // request needs (null: nothing to request), the request and release of
    // a pack ("ContentPackCatalog.RequestPack index", "...ReleasePack index"),
    // the download and update sequences, and the changed flag.
    ContentPackPart* FindByKey(int32_t key);
    ContentPackSet* FindById(int32_t id);
    System::Object* GetPackAt(int32_t index);
    int32_t IndexOfPack(int32_t packId);
    System::Object* GetPackCount(int32_t index);
    void RequestPack(int32_t index);
    void ReleasePack(int32_t index);
    void BeginDownload(DoneHandler* started, DoneHandler* progress, DoneHandler* finished);
    void BeginUpdate(DoneHandler* started, DoneHandler* progress, DoneHandler* finished);
    System::Collections::Generic::List<ContentPackPart*>* parts;
    System::Collections::Generic::List<ContentPackSet*>* sets;
    System::Collections::Generic::List<System::Object*>* packs;
    System::Collections::Generic::List<int32_t>* packIds;
    int32_t changed;
};

} // namespace Quenmoor
