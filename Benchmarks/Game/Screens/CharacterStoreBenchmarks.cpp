// The character store on the real engine: building the list of 30 cards
// (the card prefab instantiated under the grid, named, set up with its
// character, each showing its model from the catalogue, all loaded),
// beside instantiating the same 30 card prefabs and 30 models without the
// screen (target: within 1.5x). The engine runs on the track_pieces fixture
// in a child process, as the screen benchmarks do; the child times each
// pass (a fresh screen, destroyed after) and sends the nanoseconds back.
#include "Benchmarks/Game/EngineBoot.h"
#include "Game/Content/Catalogue/CatalogueObject.h"
#include "Game/Content/Catalogue/ContentItem.h"
#include "Game/Data/Manager/GameDataManager.h"
#include "Game/Data/Save/PlayerProfile.h"
#include "Game/Data/Save/SaveData.h"
#include "Game/Data/SeamJournal.h"
#include "Game/GameRegistration.h"
#include "Game/Screens/Characters/CharacterCard.h"
#include "Game/Screens/Characters/CharacterStoreScreen.h"
#include "Game/UIKit/Interaction/ButtonEffects.h"
#include "Game/UIKit/Interaction/UIGridLayout.h"
#include "Game/UIKit/Interaction/UIPressButton.h"
#include "Game/UIKit/Internal/UITools.h"
#include "Game/UIKit/UI/UILabel.h"
#include "Platform/ScriptRuntime/Core/Registration.h"

#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Player/PlayerStartup.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Transform.h"

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <filesystem>

namespace storebench
{
// The store with its card prefab made here instead of loaded by path.
class BenchStoreScreen : public Quenmoor::CharacterStoreScreen
{
    ZELKOR_CLASS(BenchStoreScreen, Quenmoor::CharacterStoreScreen)

    OrvexEngine::GameObject* LoadItemPrefab() override { return cardPrefab.Get(); }

    // Has to be set before BuildItemList runs, since LoadItemPrefab returns whatever is held here.
    // MakeScreen does so right after adding the component.
    zelkor::EngineRef<OrvexEngine::GameObject> cardPrefab;
};
} // namespace storebench

ZELKOR_REGISTER_CLASS(storebench::BenchStoreScreen, "StoreBench", "BenchStoreScreen", "Game")
{
    using storebench::BenchStoreScreen;
    // Declares the field to the script runtime while keeping it out of serialized data.
    ZELKOR_FIELD(cardPrefab, Public).NotSerialized();
}

namespace
{

namespace api = OrvexEngine;
using storebench::BenchStoreScreen;

// Sizes the model array and the catalogue and is also the count that Timed demands, so these
// change together.
constexpr int kCards = 30;

// The engine is booted with this as its clock. Pass times come from steady_clock in Timed instead,
// so a clock that stands still does not affect them.
double Now()
{
    return 0.0;
}

// Held from globals: the collector scans globals, not the C++ heap.
api::GameObject* g_Card = nullptr;
// Model i belongs to the character with catalogue id i. The models are made once and cloned anew
// in each pass.
api::GameObject* g_Models[kCards];
Quenmoor::PlayerProfile* g_Profile = nullptr;
Quenmoor::GameDataManager* g_Data = nullptr;
BenchStoreScreen* g_Screen = nullptr;
api::GameObject* g_Roots[kCards];

// The parent must not be null here, as its transform is read without a check.
api::GameObject* Child(const char* name, api::GameObject* parent)
{
    auto* object = zelkor::New<api::GameObject>(System::String::New(name));
    object->get_transform()->SetParent(parent->get_transform(), false);
    return object;
}

// Makes an object with a message component, a labelled child and a press button, and returns the
// press button, which is what the card's button fields keep.
api::Component* Button(const char* name, api::GameObject* card)
{
    api::GameObject* object = Child(name, card);
    object->AddComponent<Quenmoor::ButtonMessage>();
    Child("Label", object)->AddComponent<Quenmoor::UILabel>();
    return object->AddComponent<Quenmoor::UIPressButton>();
}

// The card as its prefab holds it: labels, the buy and action buttons, the
// preview parent.
api::GameObject* MakeCard()
{
    auto* card = zelkor::New<api::GameObject>(ZSTR("CharacterCard"));
    auto* widget = card->AddComponent<Quenmoor::CharacterCard>();
    api::GameObject* ui = Child("UI", card);
    widget->uiRoot = ui;
    widget->nameLabel = Child("Name", ui)->AddComponent<Quenmoor::UILabel>();
    widget->priceLabel = Child("Price", ui)->AddComponent<Quenmoor::UILabel>();
    widget->countdownLabel = Child("Countdown", ui)->AddComponent<Quenmoor::UILabel>();
    widget->buyButton = Button("Buy", ui);
    widget->actionButtonA = Button("ActionA", ui);
    widget->customizeButton = Button("Customize", ui);
    // The preview parent hangs from the card itself and not from UI. Instantiated and Timed both
    // find it from the card's transform by this exact name, so a rename has to be made in all
    // three places.
    widget->previewParent = Child("PreviewParent", card)->get_transform();
    card->SetActive(false);
    return card;
}

// A character's model with its attach points.
api::GameObject* MakeModel(int i)
{
    auto* model = zelkor::New<api::GameObject>(System::String::New("Model" + std::to_string(i)));
    // The attach points sit one level down, under the spine, so each cloned model is five objects:
    // the root, the spine and three points.
    api::GameObject* spine = Child("Spine", model);
    Child("AttachHead", spine);
    Child("AttachHand", spine);
    Child("AttachBack", spine);
    return model;
}

// Fills every list the store reads with the same ids 0 to 29: the catalogue objects, the listed
// ids, the enabled ids and the save entries. An id left out of one of them could cost a card, and
// Timed would then refuse the pass.
void MakeCatalogue()
{
    g_Profile = zelkor::New<Quenmoor::PlayerProfile>();
    Quenmoor::GameDataManager::localProfile = g_Profile;
    g_Data = zelkor::New<api::GameObject>(ZSTR("Data"))->AddComponent<Quenmoor::GameDataManager>();
    Quenmoor::GameDataManager::instance = g_Data;
    // Set by hand because the data is put together here and not loaded.
    g_Data->isInitialized = true;
    g_Data->catalogueObjects = Quenmoor::GameDataManager::CatalogueList::New();
    g_Data->listedItemIds = Quenmoor::GameDataManager::IdList::New();
    g_Data->enabledItemIds = Quenmoor::GameDataManager::IdList::New();
    g_Data->saveData = zelkor::New<Quenmoor::SaveData>();
    g_Data->saveData->keyedEntries = System::Collections::Generic::List<System::Object*>::New();
    for (int i = 0; i < kCards; ++i)
    {
        g_Models[i] = MakeModel(i);
        auto* object = zelkor::New<api::GameObject>(ZSTR("Character"))->AddComponent<Quenmoor::CatalogueObject>();
        object->catalogueId = i;
        // Ids run from 0 to 29, so -1 names none of the characters.
        object->requiredItemId = -1;
        object->displayName = System::String::New("Character" + std::to_string(i));
        object->variants = System::Collections::Generic::List<Quenmoor::CatalogueVariant*>::New();
        // Each character has a single variant, and that variant carries the model which the card
        // is to show as its preview.
        auto* variant = zelkor::New<Quenmoor::CatalogueVariant>();
        variant->variantModel = g_Models[i];
        object->variants->Add(variant);
        object->prices = Quenmoor::PriceInfo::PriceList::New();
        auto* price = zelkor::New<Quenmoor::PriceInfo>();
        // Prices run from 100 to 129, so no two cards show the same one.
        price->price = 100 + i;
        object->prices->Add(price);
        g_Data->catalogueObjects->Add(object);
        g_Data->listedItemIds->Add(i);
        g_Data->enabledItemIds->Add(i);
        auto* item = zelkor::New<Quenmoor::ContentItem>();
        item->contentId = i;
        item->enabled = true;
        g_Data->saveData->keyedEntries->Add(item);
    }
}

bool StartRig()
{
    namespace fs = std::filesystem;
    if (gamebench::BootEngineOnContent((fs::path(ORVEX_CONTENT_FIXTURES) / "track_pieces").string(),
                                       "the track fixture", &Now)
            .empty())
        return false;
    // Clears the game's statics before MakeCatalogue stores the profile and the data manager in
    // them.
    Quenmoor::ResetGameStatics();
    Quenmoor::SeamJournal::SetRecording(false);
    LoadFirstScene();
    PlayerLoop(false, true, nullptr);
    // The card and the catalogue are made once, after the first scene has loaded and one frame has
    // run. Passes clone from them and do not rebuild them.
    g_Card = MakeCard();
    MakeCatalogue();
    return true;
}

// Each pass gets a new screen with an empty grid, so neither way of building can reuse cards from
// an earlier pass.
void MakeScreen()
{
    auto* object = zelkor::New<api::GameObject>(ZSTR("CharacterStore"));
    g_Screen = object->AddComponent<BenchStoreScreen>();
    g_Screen->cardPrefab = g_Card;
    g_Screen->itemGrid = Child("Grid", object)->AddComponent<Quenmoor::UIGridLayout>();
    for (int i = 0; i < kCards; ++i)
        g_Roots[i] = nullptr;
}

void DropScreen()
{
    // The grid is a child of the screen's object, so the cards under it are destroyed along with
    // the screen.
    api::Object::DestroyImmediate(g_Screen->get_gameObject(), false);
    g_Screen = nullptr;
    for (int i = 0; i < kCards; ++i)
        if (g_Roots[i])
        {
            api::Object::DestroyImmediate(g_Roots[i], false);
            g_Roots[i] = nullptr;
        }
}

void Built()
{
    g_Screen->BuildItemList();
}

// The bare minimum the store has to do: clone the card under the grid, find the clone's own
// preview parent and clone the model under it. Nothing is named, labelled or set up.
void Instantiated()
{
    api::GameObject* grid = g_Screen->itemGrid->get_gameObject();
    for (int i = 0; i < kCards; ++i)
    {
        api::GameObject* card = Quenmoor::UITools::AddChild(grid, g_Card);
        api::GameObject* parent = card->get_transform()->Find(ZSTR("PreviewParent"))->get_gameObject();
        Quenmoor::UITools::AddChild(parent, g_Models[i]);
    }
}

// Runs one pass on a screen of its own. Making the screen, checking the result and destroying it
// all fall outside the two clock readings, so only the building itself is timed.
int64_t Timed(void (*pass)())
{
    MakeScreen();
    const auto start = std::chrono::steady_clock::now();
    pass();
    const auto end = std::chrono::steady_clock::now();
    // Every card made, each with its preview: else the pass is refused.
    api::Transform* grid = g_Screen->itemGrid->get_transform();
    int cards = 0;
    // Walks all children of the grid, so extra cards are noticed as well as missing ones: 29 or 31
    // good cards both fail the comparison below.
    for (int i = 0; i < grid->get_childCount(); ++i)
    {
        api::Transform* preview = grid->GetChild(i)->Find(ZSTR("PreviewParent"));
        // A card counts only if it has a preview parent with exactly one child. A card without a
        // model, or with two, adds nothing.
        cards += preview && preview->get_childCount() == 1 ? 1 : 0;
    }
    // The screen goes before the verdict, so a refused pass leaves no objects behind for the next
    // one.
    DropScreen();
    // A steady clock cannot give a negative duration, so -1 is free to mark a refused pass. Run
    // supplies the message for that case.
    if (cards != kCards)
        return -1;
    return std::chrono::duration_cast<std::chrono::nanoseconds>(end - start).count();
}

int64_t TimedCommand(char command)
{
    // The letter 'b' runs the store's own building, and any other letter the direct cloning.
    return Timed(command == 'b' ? &Built : &Instantiated);
}

void Serve(int commands, int answers)
{
    gamebench::ServeTimedCommands(commands, answers, &StartRig, &TimedCommand);
}

gamebench::EngineChild& EnsureChild()
{
    // One child serves both benchmarks, so its engine, card prefab and catalogue are set up a
    // single time.
    static gamebench::EngineChild s_Child = gamebench::StartEngineChild(&Serve);
    return s_Child;
}

void Run(benchmark::State& state, char command)
{
    // Items are reported only when the timed passes succeeded. Each iteration counts as 30 items,
    // which makes the reported rate cards per second.
    if (gamebench::RunTimedCommands(state, EnsureChild(), command, "character store",
                                    "a pass made fewer cards or previews than asked"))
        state.SetItemsProcessed(state.iterations() * kCards);
}

void CharacterStore_BuildList30(benchmark::State& state)
{
    Run(state, 'b');
}
// The time of an iteration is the one the child measured, so the exchange between the processes is
// left out.
BENCHMARK(CharacterStore_BuildList30)->UseManualTime()->Unit(benchmark::kMicrosecond);

void CharacterStore_InstantiateCards30(benchmark::State& state)
{
    Run(state, 'i');
}
BENCHMARK(CharacterStore_InstantiateCards30)->UseManualTime()->Unit(benchmark::kMicrosecond);

} // namespace
