// The card sequence built 100 times: eight cards (the session card, four
// gifts, the tier card, the global challenge card and the final card, each
// filled, linked and the first slid in) beside instantiating the same
// eight card prefabs under the same screen 100 times (target: within 1.5x).
// Each pass destroys its cards after; the engine runs in-process.
#include "Benchmarks/Game/EngineBoot.h"
#include "Game/Data/Challenges/GlobalChallengeService.h"
#include "Game/Data/Manager/GameDataManager.h"
#include "Game/Data/Profile/MissionRecord.h"
#include "Game/Data/Rewards/GiftSchedule.h"
#include "Game/Data/Save/PlayerProfile.h"
#include "Game/Data/Save/SaveData.h"
#include "Game/Data/SeamJournal.h"
#include "Game/Screens/Cards/CardSequenceNeeds.h"
#include "Game/Screens/Cards/CardSequenceScreen.h"
#include "Game/Screens/Cards/ChallengeTierCard.h"
#include "Game/Screens/Cards/RewardCards.h"
#include "Game/Screens/Cards/RunSummaryCard.h"
#include "Game/Settings/Session/GameRegistry.h"
#include "Game/Settings/Session/SessionController.h"
#include "Game/UIKit/Internal/UITools.h"
#include "Platform/ScriptRuntime/Core/Handle.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Transform.h"

#include <benchmark/benchmark.h>

namespace benchgame
{
// Builds one card screen with its game data, then measures two ways of filling that screen with
// cards. EnsureScreen does the set-up on first use and leaves the screen in g_Screen and the card
// templates in g_Prefabs, which both benchmarks share. One benchmark lets BuildCards decide on the
// cards from that data; the other clones the templates in order under the same root.
// DestroyChildren empties the root after each pass, so a pass does not start with the cards of the
// one before.
bool EnsureTrackEngine();
} // namespace benchgame

namespace
{

namespace api = OrvexEngine;
using Quenmoor::CardSequenceNeeds;
using Quenmoor::CardSequenceScreen;

constexpr int kBuilds = 100;
constexpr int kCards = 8;

// Held from globals: the collector scans globals, not the C++ heap.
CardSequenceScreen* g_Screen = nullptr;
// The slots follow the order of the sequence. Slots 3 and 4 point again at the gift prefabs of
// slots 1 and 2, so the eight slots hold six distinct objects.
api::GameObject* g_Prefabs[kCards] = {};

// Makes a template that is one object with the component T, switched off once the component is on
// it. It gets no child widgets here.
template <class T> api::GameObject* Prefab(const char* name)
{
    auto* object = zelkor::New<api::GameObject>(System::String::New(name));
    object->AddComponent<T>();
    object->SetActive(false);
    return object;
}

CardSequenceScreen* EnsureScreen()
{
    // The initialiser of a static local runs once, so the engine and the data are set up by
    // whichever benchmark calls first, and later calls just return g_Screen.
    static bool s_Ready = []
    {
        // The script runtime is started here only when EnsureTrackEngine returns false.
        if (!benchgame::EnsureTrackEngine())
            gamebench::StartScriptRuntime();
        Quenmoor::SeamJournal::SetRecording(false);
        auto* manager = zelkor::New<Quenmoor::GameDataManager>();
        Quenmoor::GameDataManager::instance = manager;
        manager->saveData = zelkor::New<Quenmoor::SaveData>();
        Quenmoor::GameDataManager::localProfile = zelkor::New<Quenmoor::PlayerProfile>();
        // The local profile and the saved profile are one object, so a change through either is
        // seen by both.
        manager->saveData->profiles->Add(Quenmoor::GameDataManager::localProfile);
        CardSequenceNeeds::ResetForTests();
        // The session's pending list holds an item: its card comes first.
        auto* session = zelkor::New<api::GameObject>(ZSTR("Session"))->AddComponent<Quenmoor::SessionController>();
        auto* pending = Quenmoor::SessionController::ObjectList::New();
        pending->Add(zelkor::New<System::Object>());
        session->SetPendingHandover(pending, nullptr);
        Quenmoor::GameRegistry::sessionController = session;
        // A mission the run completed puts the tier card in the sequence.
        auto* mission = zelkor::New<Quenmoor::MissionRecord>();
        mission->missionId = 1;
        // Progress is copied from the record's own target, so the two are equal and the mission
        // counts as completed.
        mission->progress = mission->target;
        Quenmoor::GameDataManager::localProfile->activeMissions->Add(mission);
        Quenmoor::GlobalChallengeService::running = true;
        Quenmoor::GiftSchedule::dueGifts = zelkor::New<Quenmoor::GiftSchedule::Gifts>();
        // The first argument runs 0, 1, 0, 1 and the third 10 to 13. This alternation matches
        // slots 1 to 4 of g_Prefabs, where the two gift prefabs take turns.
        for (int32_t i = 0; i < 4; ++i)
            Quenmoor::GiftSchedule::dueGifts->Add(Quenmoor::GiftItem::Make(i % 2, i % 2, 10 + i, i));
        auto* root = zelkor::New<api::GameObject>(ZSTR("CardSequence"));
        g_Screen = root->AddComponent<CardSequenceScreen>();
        // Each prefab goes both to the screen and into g_Prefabs, so the two benchmarks clone the
        // very same objects.
        g_Screen->sessionCardPrefab = g_Prefabs[0] = Prefab<Quenmoor::SlideCard>("SessionCard");
        g_Screen->giftCardPrefabKind0 = g_Prefabs[1] = Prefab<Quenmoor::GiftRewardCard>("GiftCard0");
        g_Screen->giftCardPrefabKind1 = g_Prefabs[2] = Prefab<Quenmoor::GiftRewardCard>("GiftCard1");
        g_Prefabs[3] = g_Prefabs[1];
        g_Prefabs[4] = g_Prefabs[2];
        g_Screen->tierCardPrefab = g_Prefabs[5] = Prefab<Quenmoor::ChallengeTierCard>("TierCard");
        g_Screen->eventCardPrefab = g_Prefabs[6] = Prefab<Quenmoor::SlideCard>("EventCard");
        g_Screen->finalCardPrefab = g_Prefabs[7] = Prefab<Quenmoor::RunSummaryCard>("FinalCard");
        g_Screen->eventActive = true;
        return true;
    }();
    (void)s_Ready;
    return g_Screen;
}

void DestroyChildren(api::GameObject* root)
{
    api::Transform* parent = root->get_transform();
    // Counts down because DestroyImmediate takes the child out at once. With eight children, going
    // upwards would remove index 0, shift the rest and skip every second one.
    for (int32_t i = parent->get_childCount() - 1; i >= 0; --i)
        api::Object::DestroyImmediate(parent->GetChild(i)->get_gameObject(), false);
}

void CardSequence_Build8Cards100Times(benchmark::State& state)
{
    CardSequenceScreen* screen = EnsureScreen();
    for (auto _ : state)
    {
        for (int build = 0; build < kBuilds; ++build)
        {
            screen->BuildCards();
            // Destroying the cards is inside the timed loop here and in the other benchmark, so
            // its cost falls on both sides.
            DestroyChildren(screen->get_gameObject());
        }
    }
    // One more build, outside the timing, checks what was measured. It follows at least 100
    // earlier builds, so a card list that kept growing would fail the check as surely as one that
    // came out short.
    screen->BuildCards();
    if (screen->cards->get_Count() != kCards)
        state.SkipWithError("the sequence is not eight cards");
    DestroyChildren(screen->get_gameObject());
}
BENCHMARK(CardSequence_Build8Cards100Times)->Unit(benchmark::kMillisecond);

void CardSequence_Instantiate8CardPrefabs100Times(benchmark::State& state)
{
    // Needed even though only the root is used below: this call is also what fills g_Prefabs.
    CardSequenceScreen* screen = EnsureScreen();
    api::GameObject* root = screen->get_gameObject();
    for (auto _ : state)
    {
        for (int build = 0; build < kBuilds; ++build)
        {
            for (api::GameObject* prefab : g_Prefabs)
                if (api::GameObject* card = Quenmoor::UITools::AddChild(root, prefab))
                    card->SetActive(false);
            DestroyChildren(root);
        }
    }
}
BENCHMARK(CardSequence_Instantiate8CardPrefabs100Times)->Unit(benchmark::kMillisecond);

} // namespace
