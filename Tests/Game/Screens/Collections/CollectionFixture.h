#pragma once
// The collection screens' tests over the stand-in scene: a local profile
// with part records, a pack catalogue whose pack 0 has an atlas, collection
// sets given to the catalogue stand-in, and a clone hook that gives every
// cloned part item, set cell, header and screen the children and wiring
// its prefab has (stand-in clones carry only their component kinds).
#include "Game/Content/Catalogue/ContentPack.h"
#include "Game/Content/Packs/CollectionCatalogue.h"
#include "Game/Content/Packs/ContentPackCatalog.h"
#include "Game/Content/Packs/PackDefinitions.h"
#include "Game/Content/Sets/PrefabSetManager.h"
#include "Game/Content/Sets/SetEntry.h"
#include "Game/Data/Manager/GameDataManager.h"
#include "Game/Data/Profile/ProfileRecords.h"
#include "Game/Data/Save/PlayerProfile.h"
#include "Game/Screens/Collections/CollectionListScreen.h"
#include "Game/Screens/Collections/CollectionSetScreen.h"
#include "Game/Screens/Widgets/ModelViewer.h"
#include "Game/Screens/Widgets/ProgressIndicator.h"
#include "Game/Services/Content/ContentManager.h"
#include "Game/UIKit/Interaction/UIFillBar.h"
#include "Game/UIKit/Interaction/UIGridLayout.h"
#include "Game/UIKit/Interaction/UITableLayout.h"
#include "Game/UIKit/UI/UIAtlas.h"
#include "Game/UIKit/UI/UIAtlasSprite.h"
#include "Platform/ScriptRuntime/Core/Handle.h"
#include "Tests/Game/Screens/PopupFixture.h"
#include "Tests/Game/UIKit/FakeAtlasTexture.h"

#include <gtest/gtest.h>

#include <string>

namespace collectiontests
{

using OrvexEngine::GameObject;
using popuptests::Calls;
using Quenmoor::CollectionCatalogue;
using Quenmoor::CollectionListScreen;
using Quenmoor::CollectionPartItem;
using Quenmoor::CollectionSetCell;
using Quenmoor::CollectionSetRecord;
using Quenmoor::CollectionSetScreen;
using Quenmoor::PartDefinition;

inline std::string Text(Quenmoor::UILabel* label)
{
    return label && label->get_text() ? label->get_text()->ToUtf8() : std::string("<none>");
}

// Null counts as inactive, so EXPECT_FALSE(Active(x)) also passes for a reference that was never
// wired.
inline bool Active(GameObject* object)
{
    return object && object->get_activeSelf();
}

// Asks the component's game object, because the screens show and hide whole objects; two overloads
// let tests pass an object field or a component field alike.
inline bool Active(OrvexEngine::Component* component)
{
    return component && component->get_gameObject()->get_activeSelf();
}

// Serves both cloned items, through WireClone, and items a test makes itself. Unlike the other
// Wire functions for cells and screens it makes no Ctor call.
inline void WirePartItem(CollectionPartItem* item)
{
    GameObject* root = item->get_gameObject();
    item->partIcon = fakehierarchy::Make("Icon", root)->AddComponent<Quenmoor::UIAtlasSprite>();
    item->claimBadge = fakehierarchy::Make("ClaimBadge", root);
    item->nameLabel = popuptests::MakeLabel("Name", root);
    item->descriptionLabel = popuptests::MakeLabel("Description", root);
    item->lockedMarker = fakehierarchy::Make("Locked", root);
    item->rewardGroup = fakehierarchy::Make("Reward", root);
    // The count label and the claim button hang under claimBadge, and the amount and currency icon
    // under rewardGroup, so those two parents must be assigned before their children are made.
    item->claimCountLabel = popuptests::MakeLabel("ClaimCount", item->claimBadge.Get());
    item->rewardAmountLabel = popuptests::MakeLabel("Amount", item->rewardGroup.Get());
    item->rewardCurrencyIcon =
        fakehierarchy::Make("Currency", item->rewardGroup.Get())->AddComponent<Quenmoor::UIAtlasSprite>();
    item->claimButton = popuptests::MakeButton("Claim", item->claimBadge.Get());
    item->missingMarker = fakehierarchy::Make("Missing", root);
}

// Ctor runs before the fields are assigned and WireButton after them, when the button already
// exists. Keep that order when adding a field.
inline void WireSetCell(CollectionSetCell* cell)
{
    GameObject* root = cell->get_gameObject();
    cell->Ctor();
    // The button sits on the cell's root, not on a child as the icon, labels and bar do.
    cell->button = root->AddComponent<Quenmoor::UIPressButton>();
    cell->setIcon = fakehierarchy::Make("Icon", root)->AddComponent<Quenmoor::UIAtlasSprite>();
    cell->badgeLabel = popuptests::MakeLabel("Badge", root);
    cell->progressBar = fakehierarchy::Make("Bar", root)->AddComponent<Quenmoor::UIFillBar>();
    cell->nameLabel = popuptests::MakeLabel("Name", root);
    cell->placeholder = fakehierarchy::Make("Placeholder", root);
    cell->WireButton();
}

// The list screen's tests read titleLabel and divider back from each header, so both must be set
// for every header clone.
inline void WireHeader(Quenmoor::CollectionCategoryHeader* header)
{
    GameObject* root = header->get_gameObject();
    header->titleLabel = popuptests::MakeLabel("Title", root);
    header->cellTable = fakehierarchy::Make("Cells", root)->AddComponent<Quenmoor::UITableLayout>();
    header->divider = fakehierarchy::Make("Divider", root);
}

// The prefabs the screens are given, kept as resources for the walk.
struct Prefabs
{
    GameObject* partItem = nullptr;
    GameObject* separator = nullptr;
    GameObject* setCell = nullptr;
    GameObject* header = nullptr;
};

// A local static in an inline function is one object for the whole program, so both test sources
// see the same prefabs. It is returned by reference so that SetUp can fill it and TearDown can
// overwrite it.
inline Prefabs& ThePrefabs()
{
    static Prefabs s_Prefabs;
    return s_Prefabs;
}

// The prefab pointers are copied when this runs, not looked up later: wiring a screen before the
// prefabs exist would leave it with null ones. A test may still replace a field afterwards, as the
// one without a part prefab does.
inline void WireSetScreen(CollectionSetScreen* screen)
{
    GameObject* root = screen->get_gameObject();
    screen->Ctor();
    screen->headerPrefabPath = ZSTR("UI/NoHeader");
    screen->partItemPrefab = ThePrefabs().partItem;
    screen->separatorPrefab = ThePrefabs().separator;
    screen->partGrid = fakehierarchy::Make("Grid", root)->AddComponent<Quenmoor::UIGridLayout>();
    screen->setCaptionLabel = popuptests::MakeLabel("Caption", root);
    screen->setProgressBar = fakehierarchy::Make("Progress", root)->AddComponent<Quenmoor::UIFillBar>();
    screen->unlockButton = popuptests::MakeButton("Unlock", root);
    screen->countLabel = popuptests::MakeLabel("Count", root);
    screen->prizeNameLabel = popuptests::MakeLabel("Prize", root);
    screen->statusLabel = popuptests::MakeLabel("Status", root);
    screen->modelViewer = fakehierarchy::Make("Viewer", root)->AddComponent<Quenmoor::ModelViewer>();
    GameObject* panel = fakehierarchy::Make("Download", root);
    screen->downloadPanel = panel->AddComponent<Quenmoor::ProgressIndicator>();
    // The download panel has its own bar, apart from setProgressBar, so a test can tell download
    // progress from the share of collected parts.
    screen->downloadPanel->progressBar = fakehierarchy::Make("Bar", panel)->AddComponent<Quenmoor::UIFillBar>();
}

// Works like WireSetScreen: it copies the cell and header prefabs as they are at the time of the
// call, and the category table starts with no children.
inline void WireListScreen(CollectionListScreen* screen)
{
    GameObject* root = screen->get_gameObject();
    screen->Ctor();
    screen->headerPrefabPath = ZSTR("UI/NoHeader");
    screen->setCellPrefab = ThePrefabs().setCell;
    screen->categoryHeaderPrefab = ThePrefabs().header;
    screen->categoryTable = fakehierarchy::Make("Categories", root)->AddComponent<Quenmoor::UITableLayout>();
}

// The component kinds are copied first, since the lookups below can only find a component the
// clone already has. The checks are independent of each other; a clone with none of these kinds,
// such as the separator, passes through without children.
inline void WireClone(GameObject* original, GameObject* clone)
{
    popuptests::CopyComponentKinds(original, clone);
    if (auto* item = clone->GetComponent<CollectionPartItem>())
        WirePartItem(item);
    if (auto* cell = clone->GetComponent<CollectionSetCell>())
        WireSetCell(cell);
    if (auto* header = clone->GetComponent<Quenmoor::CollectionCategoryHeader>())
        WireHeader(header);
    if (auto* screen = clone->GetComponent<CollectionSetScreen>())
        WireSetScreen(screen);
    if (auto* screen = clone->GetComponent<CollectionListScreen>())
        WireListScreen(screen);
}

// Base of both screens' tests. Derived fixtures call its SetUp first and then create their own
// screen.
class CollectionTest : public popuptests::PopupTest
{
protected:
    void SetUp() override
    {
        PopupTest::SetUp();
        // The hook must be in place before a screen is opened, since opening is what clones the
        // items, cells and headers.
        fakehierarchy::SetCloneHook(&WireClone);
        profile = zelkor::New<Quenmoor::PlayerProfile>();
        // The handle refers to the same object as the raw profile pointer and lives as long as the
        // fixture.
        keepProfile = zelkor::Handle<Quenmoor::PlayerProfile>(profile);
        Quenmoor::GameDataManager::localProfile = profile;
        // Collect and several tests use packParts without a null check, so a list is guaranteed
        // here.
        if (!profile->packParts)
            profile->packParts = System::Collections::Generic::List<Quenmoor::PackPart*>::New();
        catalog = fakehierarchy::Make("Packs")->AddComponent<Quenmoor::ContentPackCatalog>();
        catalog->Awake();
        // The only sprite is named "part", the same name Part gives every definition as its icon.
        packAtlas = fakeatlas::Atlas(128, 128, {fakeatlas::Record("part", 0, 0, 32, 32)});
        catalog->packAtlases->Add(zelkor::EngineRef<Quenmoor::UIAtlas>(packAtlas));
        catalog->packs = System::Collections::Generic::List<Quenmoor::ContentPack*>::New();
        auto* pack = zelkor::New<Quenmoor::ContentPack>(System::String::New("set0"));
        pack->packId = 0;
        catalog->packs->Add(pack);
        // The reset comes before the new list is assigned, so the list left in place is the empty
        // one that Set appends to.
        CollectionCatalogue::ResetForTests();
        CollectionCatalogue::sets = CollectionCatalogue::SetList::New();
        Prefabs& prefabs = ThePrefabs();
        // The prefabs are bare objects with at most one component. Their children appear on the
        // clones, where WireClone adds them.
        prefabs.partItem = fakehierarchy::Make("PartItem");
        prefabs.partItem->AddComponent<CollectionPartItem>();
        prefabs.separator = fakehierarchy::Make("Separator");
        prefabs.setCell = fakehierarchy::Make("SetCell");
        prefabs.setCell->AddComponent<CollectionSetCell>();
        prefabs.header = fakehierarchy::Make("Header");
        prefabs.header->AddComponent<Quenmoor::CollectionCategoryHeader>();
    }
    void TearDown() override
    {
        // Clears what SetUp and the tests left in statics, so no pointer to this test's objects
        // reaches the next one. The base TearDown comes last, mirroring SetUp.
        ThePrefabs() = Prefabs{};
        CollectionCatalogue::ResetForTests();
        Quenmoor::ContentPackCatalog::ResetForTests();
        Quenmoor::PrefabSetManager::instance = nullptr;
        Dravik::ContentManager::DestroyInstance();
        Quenmoor::GameDataManager::localProfile = nullptr;
        PopupTest::TearDown();
    }

    // Builds a definition without adding it to any set. The kind is a plain number cast to
    // PartKind, so tests can pass kinds with and without a reward. Part(7, 0, 1, 10) is named
    // "Part 7" and belongs to pack 0.
    static PartDefinition* Part(int32_t id, int32_t packId, int32_t kind, int32_t amount)
    {
        auto* part = zelkor::New<PartDefinition>();
        part->partId = id;
        part->packId = packId;
        part->itemKind = static_cast<Quenmoor::PartKind>(kind);
        part->itemAmount = amount;
        part->name = System::String::New("Part " + std::to_string(id));
        part->description = System::String::New("About " + std::to_string(id));
        part->icon = ZSTR("part");
        return part;
    }
    // A set of the catalogue with parts firstPart.. (reward kind 1, amount 10).
    CollectionSetRecord* Set(int32_t id, int32_t parts, int32_t firstPart, int32_t category = 0)
    {
        auto* set = zelkor::New<CollectionSetRecord>();
        set->id = id;
        set->name = System::String::New("Set " + std::to_string(id));
        set->categoryIndex = category;
        set->categoryName = System::String::New("Category " + std::to_string(category));
        set->spriteName = ZSTR("set_icon");
        // Index 1 is the entry PrizeEntries names "Lantern".
        set->prizeIndex = 1;
        // Part ids run on from firstPart, and the set's id doubles as the pack id: Set(0, 3, 10)
        // holds parts 10, 11 and 12 of pack 0, the pack that has an atlas.
        for (int32_t i = 0; i < parts; ++i)
            set->parts->Add(Part(firstPart + i, id, 1, 10));
        CollectionCatalogue::sets->Add(set);
        return set;
    }
    // Stores the counts unchecked, so damaged negative values can be tested, and appends without
    // looking for a record with the same id. Tests that loop over cases clear packParts first.
    Quenmoor::PackPart* Collect(int32_t partId, int32_t collected, int32_t claimed)
    {
        auto* record = zelkor::New<Quenmoor::PackPart>(partId);
        record->count = collected;
        record->claimedCount = claimed;
        profile->packParts->Add(record);
        return record;
    }
    // A prefab-set manager whose entry 1 is loaded and named "Lantern".
    void PrizeEntries()
    {
        auto* manager = fakehierarchy::Make("PrefabSets")->AddComponent<Quenmoor::PrefabSetManager>();
        Quenmoor::PrefabSetManager::instance = manager;
        manager->entries = Quenmoor::PrefabSetManager::EntryList::New();
        // Entry 0 is only a filler that puts "Lantern" at index 1. Each call makes a new manager
        // and list, so repeated calls start over.
        for (int32_t i = 0; i < 2; ++i)
        {
            auto* entry = fakehierarchy::Make("Entry")->AddComponent<Quenmoor::SetEntry>();
            entry->entryName = System::String::New(i == 0 ? "None" : "Lantern");
            manager->entries->Add(entry);
        }
    }
    // Wraps the set under the key the set screen uses, in the form its Open takes.
    static Dravik::JsonObject* Context(CollectionSetRecord* set)
    {
        auto* context = Dravik::JsonObject::New();
        context->Set(CollectionSetScreen::SetKey(), set);
        return context;
    }

    Quenmoor::PlayerProfile* profile = nullptr;
    zelkor::Handle<Quenmoor::PlayerProfile> keepProfile;
    Quenmoor::ContentPackCatalog* catalog = nullptr;
    Quenmoor::UIAtlas* packAtlas = nullptr;
};

} // namespace collectiontests
