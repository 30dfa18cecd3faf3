// The popup queue asked for its next popup when nothing can show: ShowNext
// over 1,000 queued server messages in each of the three categories, every
// one waiting for a start time still to come, beside a plain loop asking the
// same items' CanShow in the same order (target: within 1.5x). The store
// needs a game object, so the engine runs in-process.
#include "Benchmarks/Game/EngineBoot.h"
#include "Game/Data/Manager/GameDataManager.h"
#include "Game/Data/Save/PlayerProfile.h"
#include "Game/Data/Save/SaveData.h"
#include "Game/Data/SeamJournal.h"
#include "Game/Data/Queue/CategorizedItemStore.h"
#include "Game/Data/Queue/ServerMessageItem.h"
#include "Platform/ScriptRuntime/Core/Handle.h"
#include "ScriptingAPI/Core/GameObject.h"

#include <benchmark/benchmark.h>

#include <string>

namespace benchgame
{
bool EnsureTrackEngine();
} // namespace benchgame

namespace
{

using Quenmoor::CategorizedItemStore;
using Quenmoor::QueuedPopupItem;
using Quenmoor::ServerMessageItem;

constexpr int32_t kItemsPerCategory = 1000;

struct Rig
{
    zelkor::Handle<CategorizedItemStore> store;
};

Rig& EnsureRig()
{
    static Rig* s_Rig = []
    {
        if (!benchgame::EnsureTrackEngine())
            gamebench::StartScriptRuntime();
        Quenmoor::SeamJournal::SetRecording(false);
        auto* rig = new Rig();
        auto* manager = zelkor::New<Quenmoor::GameDataManager>();
        Quenmoor::GameDataManager::instance = manager;
        manager->saveData = zelkor::New<Quenmoor::SaveData>();
        Quenmoor::GameDataManager::localProfile = zelkor::New<Quenmoor::PlayerProfile>();
        manager->saveData->profiles->Add(Quenmoor::GameDataManager::localProfile);
        auto* holder = zelkor::New<OrvexEngine::GameObject>(ZSTR("PopupQueue"));
        CategorizedItemStore* store = holder->AddComponent<CategorizedItemStore>();
        store->Init();
        // Active, eligible messages whose start is a day away.
        const int64_t start = (System::DateTime::get_UtcNow().get_Ticks() - System::DateTime::kUnixEpochTicks) /
                                  System::TimeSpan::kTicksPerSecond +
                              86400;
        int32_t id = 1;
        for (int32_t category = 0; category < 3; ++category)
            for (int32_t i = 0; i < kItemsPerCategory; ++i, ++id)
                store->AddItem(zelkor::New<ServerMessageItem>(System::String::New(
                    "{\"id\":" + std::to_string(id) +
                    ",\"active\":true,\"title\":\"T\",\"acceptText\":\"OK\","
                    "\"messageText\":\"M\",\"category\":" +
                    std::to_string(category) +
                    ",\"versionRule\":4,\"versionText\":\"0.0.0.1\",\"startTime\":" + std::to_string(start) + "}")));
        rig->store = zelkor::Handle<CategorizedItemStore>(store);
        return rig;
    }();
    return *s_Rig;
}

void PopupQueue_ShowNextOverThreeThousandWaitingItems(benchmark::State& state)
{
    CategorizedItemStore* store = EnsureRig().store.Get();
    for (auto _ : state)
        benchmark::DoNotOptimize(store->ShowNext(false));
    if (store->GetItemCount() != 3 * kItemsPerCategory)
        state.SkipWithError("an item showed");
}
BENCHMARK(PopupQueue_ShowNextOverThreeThousandWaitingItems)->Unit(benchmark::kMicrosecond);

void PopupQueue_CanShowLoopOverTheSameItems(benchmark::State& state)
{
    CategorizedItemStore* store = EnsureRig().store.Get();
    for (auto _ : state)
    {
        bool any = false;
        for (int32_t position = 0; position < store->categories->Length(); ++position)
            for (QueuedPopupItem* item : *store->ListAt(position))
                any |= item->CanShow();
        benchmark::DoNotOptimize(any);
    }
}
BENCHMARK(PopupQueue_CanShowLoopOverTheSameItems)->Unit(benchmark::kMicrosecond);

} // namespace
