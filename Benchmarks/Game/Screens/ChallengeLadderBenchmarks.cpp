// The challenge ladder on the real engine: a tier panel binding a 30-tier
// challenge (3 dots below each tier but the lowest) from cold pools, then
// rebinding it 100 times with a new progress each time, beside
// instantiating the same rows (each with its badge) and dots under the grid
// and placing them 101 times (target: within 1.5x). The engine runs on the
// track_pieces fixture in a child process; each pass makes its ladder
// afresh and destroys it after.
#include "Benchmarks/Game/EngineBoot.h"
#include "Game/Data/Events/EventDefinition.h"
#include "Game/Data/Manager/GameDataManager.h"
#include "Game/Data/Rewards/RewardDefinition.h"
#include "Game/Data/Save/PlayerProfile.h"
#include "Game/Data/Save/SaveData.h"
#include "Game/Data/SeamJournal.h"
#include "Game/GameRegistration.h"
#include "Game/Screens/Challenges/ChallengeTierPanel.h"
#include "Game/Screens/Challenges/ChallengeTierRow.h"
#include "Game/Screens/Challenges/LadderBehaviours.h"
#include "Game/Screens/Challenges/ProgressMarker.h"
#include "Game/Screens/Challenges/TierRewardBadge.h"
#include "Game/Screens/Widgets/ItemIcon.h"
#include "Game/Settings/Screens/GradientSprite.h"
#include "Game/UIKit/Interaction/UIGridLayout.h"
#include "Game/UIKit/Interaction/UIScroller.h"
#include "Game/UIKit/Internal/UITools.h"
#include "Game/UIKit/UI/UIAtlasSprite.h"
#include "Game/UIKit/UI/UILabel.h"
#include "Game/UIKit/UI/UIPanel.h"

#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Player/PlayerStartup.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Transform.h"

#include <benchmark/benchmark.h>

#include <filesystem>

namespace
{

namespace api = OrvexEngine;
using Quenmoor::ChallengeTierPanel;

// Serves two kinds of pass from a child process: one drives ChallengeTierPanel through a bind and
// its rebinds, the other makes comparable objects by hand and lays them out. StartRig boots the
// engine there once and makes the prefabs and the challenge, which all passes share. Ladder and
// Direct each begin with MakeView, and Pass destroys that view afterwards, so no rows or pools
// carry over. The benchmark functions only send a one-letter command and take the times that come
// back.
constexpr int kTiers = 30;
// Used both for the tiers' extra value and for the dot loop in Direct, so the two sides stay alike
// when it changes.
constexpr int kDots = 3;
// The loops that use this run from 0 up to and including it, which gives 101 calls: the first
// fills the ladder and the other 100 are repeats.
constexpr int kRebinds = 100;

// Handed to the engine at boot as its clock. It stands still, so nothing in a pass can depend on
// how much time has gone by.
double Now()
{
    return 0.0;
}

// Held from globals: the collector scans globals, not the C++ heap.
api::GameObject* g_RowPrefab = nullptr;
api::GameObject* g_BadgePrefab = nullptr;
api::GameObject* g_DotPrefab = nullptr;
api::GameObject* g_MarkerPrefab = nullptr;
Quenmoor::EventDefinition* g_Challenge = nullptr;
// The view and the panel last for one pass only, while the prefabs and the challenge above stay
// for the life of the process.
api::GameObject* g_View = nullptr;
ChallengeTierPanel* g_Panel = nullptr;

// A null parent is allowed and leaves the object at the root, which is how the prefabs and the
// scroll view are made.
api::GameObject* Child(const char* name, api::GameObject* parent)
{
    auto* object = zelkor::New<api::GameObject>(System::String::New(name));
    if (parent)
        object->get_transform()->SetParent(parent->get_transform(), false);
    return object;
}

void MakePrefabs()
{
    // The badge comes first because the row prefab keeps a reference to it in badgePrefab.
    g_BadgePrefab = Child("BadgePrefab", nullptr);
    g_BadgePrefab->AddComponent<Quenmoor::UIAtlasSprite>()->set_height(100);
    auto* badge = g_BadgePrefab->AddComponent<Quenmoor::TierRewardBadge>();
    badge->amountLabel = Child("Amount", g_BadgePrefab)->AddComponent<Quenmoor::UILabel>();
    badge->currencySprite = Child("Currency", g_BadgePrefab)->AddComponent<Quenmoor::UIAtlasSprite>();
    badge->rewardIcon = Child("Icon", g_BadgePrefab)->AddComponent<Quenmoor::ItemIcon>();
    badge->highlightFrame = Child("Highlight", g_BadgePrefab);
    badge->normalFrame = Child("Normal", g_BadgePrefab);

    g_RowPrefab = Child("RowPrefab", nullptr);
    // The height of 100 equals the grid's cellSizeY in MakeView, so one row fills one cell.
    g_RowPrefab->AddComponent<Quenmoor::UIAtlasSprite>()->set_height(100);
    auto* row = g_RowPrefab->AddComponent<Quenmoor::ChallengeTierRow>();
    row->lineWidget = Child("Line", g_RowPrefab)->AddComponent<Quenmoor::UIAtlasSprite>();
    row->titleLabel = Child("Title", g_RowPrefab)->AddComponent<Quenmoor::UILabel>();
    row->detailLabel = Child("Detail", g_RowPrefab)->AddComponent<Quenmoor::UILabel>();
    row->firstSlot = Child("FirstSlot", g_RowPrefab);
    row->secondSlot = Child("SecondSlot", g_RowPrefab);
    row->bottomCap = Child("BottomCap", g_RowPrefab);
    row->topCap = Child("TopCap", g_RowPrefab);
    row->badgePrefab = g_BadgePrefab;

    g_DotPrefab = Child("DotPrefab", nullptr);
    auto* dot = g_DotPrefab->AddComponent<Quenmoor::ConnectorDot>();
    dot->dotWidget = g_DotPrefab->AddComponent<Quenmoor::UIAtlasSprite>();

    g_MarkerPrefab = Child("MarkerPrefab", nullptr);
    auto* marker = g_MarkerPrefab->AddComponent<Quenmoor::ProgressMarker>();
    marker->iconSprite = Child("Icon", g_MarkerPrefab)->AddComponent<Quenmoor::UIAtlasSprite>();
}

void MakeChallenge()
{
    g_Challenge = zelkor::New<Quenmoor::EventDefinition>();
    g_Challenge->id = 5;
    for (int i = 0; i < kTiers; ++i)
    {
        auto* tier = zelkor::New<Quenmoor::EventRewardTier>();
        // Thresholds run 10, 20 and so on up to 300 for the thirtieth tier.
        tier->threshold = 10 * (i + 1);
        tier->thresholdText = System::String::Concat(tier->threshold);
        // The lowest tier has no dots below it. The other 29 ask for 3 each, 87 in all.
        tier->extra = i == 0 ? 0 : kDots;
        g_Challenge->activeTiers->Add(tier);
        auto* bundle = zelkor::New<Quenmoor::RewardBundle>();
        bundle->rewards->Add(zelkor::New<Quenmoor::RewardDefinition>(Quenmoor::RewardKind::Coins, 100 * (i + 1)));
        // One bundle is added for each tier in the same turn of the loop, so tier i and bundle i
        // share an index.
        g_Challenge->rewardBundles->Add(bundle);
    }
}

bool StartRig()
{
    namespace fs = std::filesystem;
    if (gamebench::BootEngineOnContent((fs::path(ORVEX_CONTENT_FIXTURES) / "track_pieces").string(),
                                       "the track fixture", &Now)
            .empty())
        return false;
    // The reset comes before the manager and the profile are stored in their statics; run later,
    // it could undo that set-up.
    Quenmoor::ResetGameStatics();
    Quenmoor::SeamJournal::SetRecording(false);
    LoadFirstScene();
    PlayerLoop(false, true, nullptr);
    auto* manager = zelkor::New<Quenmoor::GameDataManager>();
    Quenmoor::GameDataManager::instance = manager;
    auto* profile = zelkor::New<Quenmoor::PlayerProfile>();
    Quenmoor::GameDataManager::localProfile = profile;
    manager->saveData->profiles->Add(profile);
    MakePrefabs();
    MakeChallenge();
    return true;
}

// The scroll view with its clipping panel and the grid, as the screen holds
// them.
Quenmoor::UIGridLayout* MakeView()
{
    // Setting g_View is a needed side effect: Ladder reads the scroller from it, and Pass destroys
    // the whole tree through it. Only the grid is returned.
    g_View = Child("ScrollView", nullptr);
    auto* clip = g_View->AddComponent<Quenmoor::UIPanel>();
    clip->clipping = Quenmoor::UIDrawCall::ClipMode::SoftEdge;
    clip->set_baseClipRegion(api::Vector4(0, 0, 640, 960));
    g_View->AddComponent<Quenmoor::UIScroller>();
    auto* grid = Child("Grid", g_View)->AddComponent<Quenmoor::UIGridLayout>();
    grid->itemsPerLine = 1;
    grid->cellSizeY = 100;
    return grid;
}

void Ladder()
{
    g_Panel = zelkor::New<ChallengeTierPanel>();
    g_Panel->rowGrid = MakeView();
    g_Panel->scrollView = g_View->GetComponent<Quenmoor::UIScroller>();
    g_Panel->rowPrefab = g_RowPrefab;
    g_Panel->dotPrefab = g_DotPrefab;
    g_Panel->markerPrefab = g_MarkerPrefab;
    // The panel gets its grid, scroller and prefabs before Prepare, and Prepare runs before the
    // first Bind.
    g_Panel->Prepare();
    // Progress climbs by 3 a bind, from 0 to 300. Bind 4 shows 12 and has passed the first
    // threshold of 10, and the last bind lands exactly on the top one, so the ladder goes from no
    // tier reached to all of them.
    for (int progress = 0; progress <= kRebinds; ++progress)
        g_Panel->Bind(g_Challenge, g_Challenge->activeTiers, 3 * progress, 0, nullptr);
}

void Direct()
{
    Quenmoor::UIGridLayout* grid = MakeView();
    api::GameObject* gridObject = grid->get_gameObject();
    for (int i = 0; i < kTiers; ++i)
    {
        api::GameObject* row = Quenmoor::UITools::AddChild(gridObject, g_RowPrefab);
        // Each new child goes to the front, so the grid ends with the highest tier first and tier
        // 0 last.
        row->get_transform()->SetAsFirstSibling();
        Quenmoor::UITools::AddChild(row, g_BadgePrefab);
        // The test on i leaves tier 0 without dots. With 30 rows and 87 dots the grid holds 117
        // children, and each badge sits under its row.
        for (int k = 0; i > 0 && k < kDots; ++k)
            Quenmoor::UITools::AddChild(gridObject, g_DotPrefab)->get_transform()->SetAsFirstSibling();
    }
    // Lays the grid out 101 times, once for each Bind that Ladder makes.
    for (int pass = 0; pass <= kRebinds; ++pass)
        grid->LayOut();
}

void Pass(void (*work)())
{
    work();
    // Destroying the view takes the grid, rows and dots with it. The panel is made with New and
    // not added to an object, so clearing its global is what lets it go.
    api::Object::DestroyImmediate(g_View, false);
    g_View = nullptr;
    g_Panel = nullptr;
}

// A plain function without arguments, since the command chooser in Serve has to return a pointer
// of that type.
void LadderPass()
{
    Pass(&Ladder);
}

void DirectPass()
{
    Pass(&Direct);
}

void Serve(int commands, int answers)
{
    // The letter 'l' picks the ladder and any other letter the direct pass. StartRig is handed
    // over as the set-up step, so the engine boots in the child and not in the benchmark process.
    gamebench::ServePasses(commands, answers, &StartRig,
                           [](char command) -> void (*)() { return command == 'l' ? &LadderPass : &DirectPass; });
}

const gamebench::EngineChild& EnsureChild()
{
    // Started on first use and then shared, so both benchmarks measure in the same process with
    // the same prefabs.
    static const gamebench::EngineChild s_Child = gamebench::StartEngineChild(&Serve);
    return s_Child;
}

void ChallengeTierPanel_Bind30TiersThen100Rebinds(benchmark::State& state)
{
    gamebench::RunPassesInChild(state, EnsureChild(), 'l', "challenge ladder");
}
// Manual time makes the reported figure the one set for each iteration from the child, not the
// time this process spends waiting for it.
BENCHMARK(ChallengeTierPanel_Bind30TiersThen100Rebinds)->UseManualTime()->Unit(benchmark::kMillisecond);

void ChallengeTierPanel_InstantiateAndPlace30Rows(benchmark::State& state)
{
    gamebench::RunPassesInChild(state, EnsureChild(), 'd', "challenge ladder");
}
BENCHMARK(ChallengeTierPanel_InstantiateAndPlace30Rows)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
