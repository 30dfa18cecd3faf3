// The credits list on the real engine: the credits screen building its rows
// from a text of 20 sections of 24 entries (500 rows: the text parsed, a
// row instantiated per section and entry, its label found and written),
// beside instantiating the same row prefab 500 times and writing the labels
// directly (target: within 1.5x). The engine runs on the track_pieces
// fixture in a child process, as the screen benchmarks do; the child times
// each pass (a fresh table, destroyed after) and sends the nanoseconds back.
#include "Benchmarks/Game/EngineBoot.h"
#include "Game/Data/SeamJournal.h"
#include "Game/GameRegistration.h"
#include "Game/Screens/Menus/CreditsScreen.h"
#include "Game/Services/Core/Json.h"
#include "Game/UIKit/Interaction/UITableLayout.h"
#include "Game/UIKit/Internal/UITools.h"
#include "Game/UIKit/UI/UILabel.h"

#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Player/PlayerStartup.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Transform.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace
{

namespace api = OrvexEngine;
using Quenmoor::CreditsScreen;

constexpr int kSections = 20;
constexpr int kEntries = 24;
constexpr int kRows = kSections * (kEntries + 1);

double Now()
{
    return 0.0;
}

// Held from globals: the collector scans globals, not the C++ heap.
api::GameObject* g_RowPrefab = nullptr;
CreditsScreen* g_Screen = nullptr;
System::String* g_Text = nullptr;
System::String* g_Labels[kRows];

// The credits text the game's writer makes, and the labels it shows.
void MakeText()
{
    auto* document = Dravik::JsonObject::New();
    auto* sections = Dravik::JsonList::New();
    int row = 0;
    for (int s = 0; s < kSections; ++s)
    {
        auto* section = Dravik::JsonObject::New();
        std::string title = "Section " + std::to_string(s);
        section->Add(CreditsScreen::TitleKey(), System::String::New(title));
        g_Labels[row++] = System::String::New(title)->ToUpper();
        auto* entries = Dravik::JsonList::New();
        for (int e = 0; e < kEntries; ++e)
        {
            auto* entry = Dravik::JsonObject::New();
            System::String* text = System::String::New("Person " + std::to_string(s) + "." + std::to_string(e));
            entry->Add(CreditsScreen::TextKey(), text);
            entries->Add(entry);
            g_Labels[row++] = text;
        }
        section->Add(CreditsScreen::EntriesKey(), entries);
        sections->Add(section);
    }
    document->Add(CreditsScreen::SectionsKey(), sections);
    g_Text = Dravik::Json::Serialize(document, false);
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
    g_RowPrefab = zelkor::New<api::GameObject>(ZSTR("CreditsRow"));
    g_RowPrefab->AddComponent<Quenmoor::UILabel>();
    g_Screen = zelkor::New<api::GameObject>(ZSTR("Credits"))->AddComponent<CreditsScreen>();
    g_Screen->sectionHeaderPrefab = g_RowPrefab;
    g_Screen->entryRowPrefab = g_RowPrefab;
    g_Screen->groupHeaderPrefab = g_RowPrefab;
    g_Screen->nameRowPrefab = g_RowPrefab;
    MakeText();
    return true;
}

void MakeTable()
{
    auto* table = zelkor::New<api::GameObject>(ZSTR("Rows"));
    table->get_transform()->SetParent(g_Screen->get_transform(), false);
    g_Screen->rowTable = table->AddComponent<Quenmoor::UITableLayout>();
}

void DropTable()
{
    api::Object::DestroyImmediate(g_Screen->rowTable->get_gameObject(), false);
    g_Screen->rowTable = nullptr;
}

void Built()
{
    if (g_Screen->BuildFromText(g_Text) != kRows)
        std::abort();
}

void Instantiated()
{
    api::GameObject* table = g_Screen->rowTable->get_gameObject();
    for (int i = 0; i < kRows; ++i)
        Quenmoor::UITools::AddChild(table, g_RowPrefab)->GetComponent<Quenmoor::UILabel>()->set_text(g_Labels[i]);
    g_Screen->rowTable->set_layoutNow(true);
}

int64_t Timed(void (*pass)())
{
    MakeTable();
    const auto start = std::chrono::steady_clock::now();
    pass();
    const auto end = std::chrono::steady_clock::now();
    DropTable();
    return std::chrono::duration_cast<std::chrono::nanoseconds>(end - start).count();
}

int64_t TimedCommand(char command)
{
    return Timed(command == 'b' ? &Built : &Instantiated);
}

void Serve(int commands, int answers)
{
    gamebench::ServeTimedCommands(commands, answers, &StartRig, &TimedCommand);
}

gamebench::EngineChild& EnsureChild()
{
    static gamebench::EngineChild s_Child = gamebench::StartEngineChild(&Serve);
    return s_Child;
}

void Run(benchmark::State& state, char command)
{
    if (gamebench::RunTimedCommands(state, EnsureChild(), command, "credits list"))
        state.SetItemsProcessed(state.iterations() * kRows);
}

void CreditsScreen_BuildList500(benchmark::State& state)
{
    Run(state, 'b');
}
BENCHMARK(CreditsScreen_BuildList500)->UseManualTime()->Unit(benchmark::kMicrosecond);

void CreditsScreen_InstantiateRows500(benchmark::State& state)
{
    Run(state, 'i');
}
BENCHMARK(CreditsScreen_InstantiateRows500)->UseManualTime()->Unit(benchmark::kMicrosecond);

} // namespace
