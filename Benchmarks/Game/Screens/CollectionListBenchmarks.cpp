// The collection list on the real engine: BuildCells over 40 sets in 5
// categories (40 cells and 5 headers instantiated, set up and parented
// under their category tables, headers in category order), beside
// instantiating the same 45 prefabs and setting their labels directly
// (target: within 1.5x). The engine runs on the track_pieces fixture in a
// child process, as the screen benchmarks do; the child times each pass
// (the previous pass's objects destroyed before it) and sends the
// nanoseconds back.
#include "Benchmarks/Game/EngineBoot.h"
#include "Game/Content/Packs/CollectionCatalogue.h"
#include "Game/Data/SeamJournal.h"
#include "Game/GameRegistration.h"
#include "Game/Screens/Collections/CollectionListScreen.h"
#include "Game/UIKit/Interaction/UIFillBar.h"
#include "Game/UIKit/Interaction/UIPressButton.h"
#include "Game/UIKit/Interaction/UITableLayout.h"
#include "Game/UIKit/UI/UIAtlasSprite.h"
#include "Game/UIKit/UI/UILabel.h"

#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Player/PlayerStartup.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Transform.h"

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>

namespace
{

namespace api = OrvexEngine;
using Quenmoor::CollectionCatalogue;
using Quenmoor::CollectionCategoryHeader;
using Quenmoor::CollectionListScreen;
using Quenmoor::CollectionSetCell;
using Quenmoor::CollectionSetRecord;

// Times the collection list's BuildCells against cloning the same prefabs by hand, with the engine
// in a child process. StartRig fills the static catalogue and makes the two prefabs and one
// screen, which stay for the life of that process. Each command then goes through Timed, which
// first clears what the last pass left, of either kind, and then clocks only the pass itself.
// BuildCells works under the screen's category table, while InstantiateDirectly works under a
// separate root, g_Direct.
constexpr int kSets = 40;
// With 40 sets this gives eight cells to a category.
constexpr int kCategories = 5;

double Now()
{
    return 0.0;
}

// Held from globals: the collector scans globals, not the C++ heap.
CollectionListScreen* g_Screen = nullptr;
api::GameObject* g_CellPrefab = nullptr;
api::GameObject* g_HeaderPrefab = nullptr;
// Root of the hand-made objects. It is null until the first pass, and Timed replaces it before
// every pass.
api::GameObject* g_Direct = nullptr;

// Makes a named child holding one component and returns that component, so a prefab's field can be
// filled in one line. The parent must not be null.
template <class T> T* Part(const char* name, api::GameObject* parent)
{
    auto* object = zelkor::New<api::GameObject>(System::String::New(name));
    object->get_transform()->SetParent(parent->get_transform(), false);
    return object->AddComponent<T>();
}

// A set cell as its prefab holds it.
api::GameObject* MakeCellPrefab()
{
    auto* root = zelkor::New<api::GameObject>(ZSTR("CollectionSetCell"));
    auto* cell = root->AddComponent<CollectionSetCell>();
    cell->button = root->AddComponent<Quenmoor::UIPressButton>();
    cell->setIcon = Part<Quenmoor::UIAtlasSprite>("Icon", root);
    cell->badgeLabel = Part<Quenmoor::UILabel>("Badge", root);
    cell->progressBar = Part<Quenmoor::UIFillBar>("Bar", root);
    cell->nameLabel = Part<Quenmoor::UILabel>("Name", root);
    // The placeholder is a bare object without a component, so it is made and parented by hand and
    // not through Part.
    cell->placeholder = zelkor::New<api::GameObject>(ZSTR("Placeholder"));
    cell->placeholder->get_transform()->SetParent(root->get_transform(), false);
    return root;
}

api::GameObject* MakeHeaderPrefab()
{
    auto* root = zelkor::New<api::GameObject>(ZSTR("CollectionCategoryHeader"));
    auto* header = root->AddComponent<CollectionCategoryHeader>();
    header->titleLabel = Part<Quenmoor::UILabel>("Title", root);
    // The cells go under this table and not under the header itself; InstantiateDirectly parents
    // its cells to the same field.
    header->cellTable = Part<Quenmoor::UITableLayout>("Cells", root);
    header->divider = zelkor::New<api::GameObject>(ZSTR("Divider"));
    header->divider->get_transform()->SetParent(root->get_transform(), false);
    return root;
}

bool StartRig()
{
    namespace fs = std::filesystem;
    if (gamebench::BootEngineOnContent((fs::path(ORVEX_CONTENT_FIXTURES) / "track_pieces").string(),
                                       "the track fixture", &Now)
            .empty())
        return false;
    Quenmoor::ResetGameStatics();
    Quenmoor::SeamJournal::SetRecording(false);
    LoadFirstScene();
    PlayerLoop(false, true, nullptr);
    // The count has to cover the category indices given to the sets below, which run from 0 to 4.
    CollectionCatalogue::categoryCount = kCategories;
    CollectionCatalogue::sets = CollectionCatalogue::SetList::New();
    for (int i = 0; i < kSets; ++i)
    {
        auto* set = zelkor::New<CollectionSetRecord>();
        set->id = i;
        set->name = System::String::New("Set " + std::to_string(i));
        // Met out of category order, as a catalogue may list them.
        set->categoryIndex = (kCategories - 1 - i % kCategories);
        // The index runs 4, 3, 2, 1, 0 and round again: set 0 falls in category 4, and set 7 in
        // category 2, as 7 % 5 is 2 and 4 - 2 is 2. The name is made from the index, so sets of
        // one category agree on it.
        set->categoryName = System::String::New("Category " + std::to_string(set->categoryIndex));
        set->spriteName = ZSTR("set_icon");
        CollectionCatalogue::sets->Add(set);
    }
    g_CellPrefab = MakeCellPrefab();
    g_HeaderPrefab = MakeHeaderPrefab();
    auto* screenObject = zelkor::New<api::GameObject>(ZSTR("CollectionList"));
    g_Screen = screenObject->AddComponent<CollectionListScreen>();
    g_Screen->setCellPrefab = g_CellPrefab;
    g_Screen->categoryHeaderPrefab = g_HeaderPrefab;
    g_Screen->categoryTable = Part<Quenmoor::UITableLayout>("Categories", screenObject);
    return true;
}

void DestroyChildren(api::Transform* parent)
{
    // Always takes the first child and ends only because DestroyImmediate removes it at once. A
    // destroy put off to the end of the frame would leave the count as it is, and the loop would
    // never finish.
    while (parent->get_childCount() > 0)
        api::Object::DestroyImmediate(parent->GetChild(0)->get_gameObject(), false);
}

void BuildCells()
{
    g_Screen->BuildCells();
}

// The same 45 instances, their labels set, parented under five headers.
void InstantiateDirectly()
{
    // Keeps the cell table of each header, so a cell can be put under its category without a
    // search.
    api::Transform* headers[kCategories];
    for (int c = 0; c < kCategories; ++c)
    {
        auto* header = api::Object::Instantiate(g_HeaderPrefab)->GetComponent<CollectionCategoryHeader>();
        header->titleLabel->set_text(System::String::New("Category " + std::to_string(c)));
        header->get_transform()->SetParent(g_Direct->get_transform(), false);
        headers[c] = header->cellTable->get_transform();
    }
    for (int i = 0; i < kSets; ++i)
    {
        auto* cell = api::Object::Instantiate(g_CellPrefab)->GetComponent<CollectionSetCell>();
        cell->nameLabel->set_text(System::String::New("Set " + std::to_string(i)));
        cell->setIcon->set_spriteName(ZSTR("set_icon"));
        // The remainder spreads the 40 cells evenly, eight under each header. The catalogue
        // numbers its categories the other way round, but the share for each header is the same.
        cell->get_transform()->SetParent(headers[i % kCategories], false);
    }
}

int64_t Timed(void (*pass)())
{
    // The previous pass's objects go before the clock starts.
    g_Screen->cells->Clear();
    // Both of the screen's lists are emptied before the objects are destroyed, so they do not go
    // on holding cells and tables that are gone.
    g_Screen->categoryCellTables->Clear();
    // Only the headers and their cells are destroyed. The table stays, since the same screen is
    // used for every pass.
    DestroyChildren(g_Screen->categoryTable->get_transform());
    if (g_Direct)
        api::Object::DestroyImmediate(g_Direct, false);
    // Made for both kinds of pass, though BuildCells does not use it, so the work before the clock
    // starts does not depend on the command.
    g_Direct = zelkor::New<api::GameObject>(ZSTR("Direct"));
    const auto start = std::chrono::steady_clock::now();
    pass();
    const auto end = std::chrono::steady_clock::now();
    return std::chrono::duration_cast<std::chrono::nanoseconds>(end - start).count();
}

int64_t TimedCommand(char command)
{
    // The letter 'b' times the screen, and any other letter the direct way.
    return Timed(command == 'b' ? &BuildCells : &InstantiateDirectly);
}

void Serve(int commands, int answers)
{
    gamebench::ServeTimedCommands(commands, answers, &StartRig, &TimedCommand);
}

gamebench::EngineChild& EnsureChild()
{
    // The child starts with the first benchmark that asks for it, and the second finds it already
    // set up.
    static gamebench::EngineChild s_Child = gamebench::StartEngineChild(&Serve);
    return s_Child;
}

void Run(benchmark::State& state, char command)
{
    // An iteration counts as 45 items, the 40 cells and 5 headers, and the count is set only if
    // the passes succeeded.
    if (gamebench::RunTimedCommands(state, EnsureChild(), command, "collection list"))
        state.SetItemsProcessed(state.iterations() * (kSets + kCategories));
}

void CollectionList_BuildCells40(benchmark::State& state)
{
    Run(state, 'b');
}
// Manual time reports the nanoseconds measured in the child, so clearing the previous pass and
// waiting for the answer are not counted.
BENCHMARK(CollectionList_BuildCells40)->UseManualTime()->Unit(benchmark::kMicrosecond);

void CollectionList_InstantiateDirectly45(benchmark::State& state)
{
    Run(state, 'i');
}
BENCHMARK(CollectionList_InstantiateDirectly45)->UseManualTime()->Unit(benchmark::kMicrosecond);

} // namespace
