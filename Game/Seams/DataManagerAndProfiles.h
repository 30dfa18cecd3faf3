#pragma once
// Stand-in for the game data manager (subsystem 14) until it is built: the
// local player profile (its selected region, two currencies, owned indices,
// the selected and borrowed power and the meter multiplier, grants and
// purchase records), the selected
// item record, the save data's highest applied
// data row, the data context, the catalogue entries, the content
// download events. Tests set the instance, the profile
// and the catalogue; every call is journaled in DataManagerJournal(). The
// purchase and row-id entries stay (no later work describes them). The save
// calls write the save data's text to the save file: a completed write
// replaces the file (a temporary file, then a move), a cancelled save leaves
// the previous file whole.
// The headless boot of the data: GameDataService (on the services prefab)
// makes the manager and the profile when it wakes, starts the data table
// registry on its object with no data address (so the saved or the shipped
// copy loads), reads the catalogue from it and loads character 0's bundle
// (the content item of the "content" row whose item id is 0) from its
// built-in copy; its main asset, the catalogue object, is installed in slot 0
// for the profile, which owns item 0 (the selected item asset is its
// keyless variant). Then the first
// content download is done (no earlier than frame 45): the pack
// catalogue's waiting handler runs.
#include "Game/Data/Analytics/GameAnalytics.h"
#include "Game/Data/CurrencyKind.h"
#include "Game/Seams/SeamJournal.h"

#include "Game/Services/Content/RemoteDataTable.h"
#include "Game/Services/Core/Json.h"
#include "Game/Services/Core/VersionNumber.h"
#include "Platform/ScriptRuntime/Core/EngineObject.h"
#include "Platform/ScriptRuntime/Core/TypeOf.h"
#include "Platform/ScriptRuntime/System/Collections/Dictionary.h"
#include "Platform/ScriptRuntime/System/Collections/List.h"
#include "Platform/ScriptRuntime/System/DateTime.h"
#include "Platform/ScriptRuntime/System/Delegate.h"
#include "Platform/ScriptRuntime/System/String.h"
#include "ScriptingAPI/Core/Behaviour.h"

#include <string>

namespace Quenmoor
{

class ContentItem;
class DataTableRegistry;
class GameDataManager;
class ItemRecordList;
class PlayerProfile;
class SetEntry;
class StatTotals;

SeamJournal& DataManagerJournal();

// A catalogue entry of the data manager; kind 4 is the content unlock.
class CatalogueEntry final : public System::Object
{
    ZELKOR_CLASS(CatalogueEntry, System::Object)

    int32_t index;
    int32_t kind;
    System::String* name;
};

// The local profile's selected item (id -1: none).
class SelectedItemRecord final : public System::Object
{
    ZELKOR_CLASS(SelectedItemRecord, System::Object)

    int32_t id;
};

class GameDataService : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(GameDataService, OrvexEngine::ZelkorBehaviour)

    static constexpr int32_t kSelectedItemId = 0;
    // The first region is chosen no earlier than this frame: the bundle
    // reads on the engine's threads (and the first frames' clock follows the
    // start-up's), and a level built on a fixed frame looks the same from
    // run to run.
    static constexpr int32_t kFirstRegionFrame = 45;

    void Awake();
    void Start();
    void Update();
    void OnTablesLoaded();
    void OnItemReady(System::String* bundle);
    void OnItemFailed(System::String* bundle, System::String* reason);
    // The content item with itemId of the registry's "content" rows (null,
    // logged, when none names it).
    static ContentItem* FindContentItem(DataTableRegistry* registry, int32_t itemId);
    // The bundle's catalogue object installed in its slot as the manager
    // installs a downloaded one, the item owned by the profile.
    void InstallSelectedItem(GameDataManager* manager, OrvexEngine::Object* mainAsset);
    // The data is in: the first download of the required content runs.
    static void FinishFirstDownload();

    zelkor::EngineRef<DataTableRegistry> registry;
    ContentItem* contentItem;
    // The data and the character are in (or failed): the first region waits
    // for kFirstRegionFrame.
    bool contentSettled;
};

} // namespace Quenmoor
