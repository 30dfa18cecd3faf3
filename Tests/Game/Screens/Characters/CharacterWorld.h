/*
 * Builds a small game world with one profile and one data manager, and gives derived fixtures
 * helpers that fill it with characters, prices, models and cards. SetUp points the game's static
 * pointers at fresh objects, and Character then writes into that manager, so it can be used only
 * after SetUp has run. Time stands still at a fixed start until a test moves it. A derived fixture
 * calls this SetUp before its own steps and this TearDown after them, because the static pointers
 * are cleared there.
 */
#pragma once
// The character screens' tests over the stand-in scene: a local profile,
// a data manager whose catalogue objects sit in the slot of their id, model
// prefabs with attach points, and card prefabs wired as the shipped card
// is. Each object is held: the fixture lives on the heap, which the
// collector does not scan.
#include "Game/Content/Catalogue/CatalogueObject.h"
#include "Game/Content/Catalogue/ContentItem.h"
#include "Game/Content/Sets/PrefabSetManager.h"
#include "Game/Data/Manager/GameDataManager.h"
#include "Game/Data/Save/PlayerProfile.h"
#include "Game/Data/Save/SaveData.h"
#include "Game/Screens/Characters/CharacterCard.h"
#include "Game/Screens/Characters/CharacterStoreNeeds.h"
#include "Game/Settings/Session/GameRegistry.h"
#include "Game/Settings/Session/SessionController.h"
#include "Game/UIKit/Interaction/ButtonEffects.h"
#include "Game/UIKit/Interaction/UIFillBar.h"
#include "Game/UIKit/Interaction/UIPressButton.h"
#include "Game/UIKit/UI/UIAtlasSprite.h"
#include "Game/UIKit/UI/UILabel.h"
#include "Platform/ScriptRuntime/Core/Handle.h"
#include "Platform/ScriptRuntime/Zelkor.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Transform.h"
#include "Tests/Game/Screens/PopupFixture.h"
#include "Tests/Game/Support/FixedClock.h"
#include "Tests/Game/Support/OwnedItems.h"

#include <set>
#include <string>

namespace characterworld
{

using OrvexEngine::GameObject;
using Quenmoor::CatalogueObject;
using Quenmoor::CharacterCard;
using Quenmoor::CurrencyKind;
using Quenmoor::PriceInfo;

inline std::string Text(Quenmoor::UILabel* label)
{
    return label && label->get_text() ? label->get_text()->ToUtf8() : std::string("<none>");
}

// Looks only at the object's own active flag. A component under a hidden parent still counts as
// shown, and a null component counts as hidden.
inline bool Shown(OrvexEngine::Component* component)
{
    return component && component->get_gameObject()->get_activeSelf();
}

// The engine's Euler rotation is not in the stand-in scene: identity will do.
inline OrvexEngine::Quaternion FromEulerRad(OrvexEngine::Vector3&)
{
    // Whatever angles are passed in, the result is no rotation, so a test here cannot check how a
    // model is turned.
    return OrvexEngine::Quaternion::get_identity();
}

class CharacterTest : public popuptests::PopupTest
{
protected:
    // The starting time in ticks. Sale times are given relative to it, which keeps countdown texts
    // exact.
    static constexpr int64_t kNow = 638000000000000000;
    static constexpr int64_t kHour = System::TimeSpan::kTicksPerHour;

    void SetUp() override
    {
        PopupTest::SetUp();
        // SetUp runs for each test, and in one test several times, but the engine call is
        // registered once per process.
        static bool s_Installed = false;
        if (!s_Installed)
        {
            s_Installed = true;
            zelkor_add_internal_call("OrvexEngine.Quaternion::INTERNAL_CALL_Internal_FromEulerRad",
                                     reinterpret_cast<const void*>(&FromEulerRad));
        }
        fixedclock::Install();
        // Tests move the clock forward, so it is put back to the start each time.
        fixedclock::Ticks() = kNow;
        profile = zelkor::New<Quenmoor::PlayerProfile>();
        // The handle is taken straight after the object is made, before further allocations could
        // start a collection that frees it. The manager is held in the same way, and what hangs
        // from it is then reachable through it.
        keepProfile = zelkor::Handle<Quenmoor::PlayerProfile>(profile);
        Quenmoor::GameDataManager::localProfile = profile;
        manager = zelkor::New<Quenmoor::GameDataManager>();
        keepManager = zelkor::Handle<Quenmoor::GameDataManager>(manager);
        Quenmoor::GameDataManager::instance = manager;
        // The lists start empty rather than null, because Character appends to them without
        // checking.
        manager->catalogueObjects = Quenmoor::GameDataManager::CatalogueList::New();
        manager->isInitialized = true;
        manager->saveData = zelkor::New<Quenmoor::SaveData>();
        manager->saveData->keyedEntries = System::Collections::Generic::List<System::Object*>::New();
        manager->listedItemIds = System::Collections::Generic::List<int32_t>::New();
        manager->enabledItemIds = System::Collections::Generic::List<int32_t>::New();
        // The set manager is static, so one left by another test is dropped and models come from
        // the characters' variants.
        Quenmoor::PrefabSetManager::instance = nullptr;
        Quenmoor::CharacterStoreNeeds::ResetForTests();
        Quenmoor::CharacterNeedsJournal().Clear();
    }
    void TearDown() override
    {
        // The pointers are static and would otherwise lead the next test to this one's world.
        Quenmoor::GameDataManager::instance = nullptr;
        Quenmoor::GameDataManager::localProfile = nullptr;
        Quenmoor::CharacterStoreNeeds::ResetForTests();
        PopupTest::TearDown();
    }

    // A model with the four attach points (the first two share a child).
    GameObject* Model(const char* name)
    {
        GameObject* model = fakehierarchy::Make(name);
        GameObject* spine = fakehierarchy::Make("Spine", model);
        // Remembers the names already used, so that two attach points with one name share a single
        // child instead of getting two.
        std::set<std::string> made;
        for (int32_t point = 0; point < Quenmoor::SetEntry::kAttachPointCount; ++point)
        {
            System::String* bone = Quenmoor::SetEntry::GetAttachPointName(static_cast<Quenmoor::AttachPoint>(point));
            // A point without a name gets no child, and inserting a name a second time reports
            // false.
            if (bone && made.insert(bone->ToUtf8()).second)
                fakehierarchy::Make(bone->ToUtf8().c_str(), spine);
        }
        return model;
    }
    // A character listed and enabled, with a model and, when price is not
    // negative, a first price of the kind.
    CatalogueObject* Character(int32_t id, int32_t price = -1, int32_t kind = 0, bool withModel = true)
    {
        std::string name = "Character" + std::to_string(id);
        auto* object = fakehierarchy::Make(name.c_str())->AddComponent<CatalogueObject>();
        object->catalogueId = id;
        // Here -1 stands for no prerequisite; a test that needs one writes another character's id
        // over it.
        object->requiredItemId = -1;
        object->displayName = System::String::New(name);
        // The list is always created, and it stays empty when the character is asked for without a
        // model.
        object->variants = System::Collections::Generic::List<Quenmoor::CatalogueVariant*>::New();
        if (withModel)
        {
            auto* variant = zelkor::New<Quenmoor::CatalogueVariant>();
            variant->variantModel = Model((name + "Model").c_str());
            object->variants->Add(variant);
        }
        // Only -1 leaves the price list empty. An amount of 0 adds a free price, and another
        // negative amount such as -5 is also stored as it is.
        object->prices = PriceInfo::PriceList::New();
        if (price >= 0 || price < -1)
            object->prices->Add(Price(price, kind));
        // The slot number must equal the id, so gaps are filled with null. Character(90) after
        // Character(1) grows the list from 2 to 91 entries, with 2 to 89 left null.
        while (manager->catalogueObjects->Count() <= id)
            manager->catalogueObjects->Add(nullptr);
        manager->catalogueObjects->set_Item(id, object);
        // Appended without a check for repeats: a second call with the same id replaces the slot
        // but lists the id twice.
        manager->listedItemIds->Add(id);
        manager->enabledItemIds->Add(id);
        // Its downloaded description, usable.
        auto* item = zelkor::New<Quenmoor::ContentItem>();
        item->contentId = id;
        item->enabled = true;
        manager->saveData->keyedEntries->Add(item);
        return object;
    }
    static PriceInfo* Price(int32_t amount, int32_t kind)
    {
        // No sale is set here. A test that wants one changes the price object in the character's
        // list before the store is opened.
        auto* info = zelkor::New<PriceInfo>();
        info->price = amount;
        info->currency = static_cast<CurrencyKind>(kind);
        info->timed = true;
        return info;
    }
    // The offset counts from the starting time, not from the clock's present value, so results
    // stay the same after a test has moved the clock.
    static System::DateTime At(int64_t offset) { return System::DateTime::FromTicks(kNow + offset); }

    // A card as its prefab holds it: labels, buttons with click messages,
    // badges, decorations and the preview parent.
    CharacterCard* Card(const char* name = "Card")
    {
        GameObject* root = fakehierarchy::Make(name);
        auto* card = root->AddComponent<CharacterCard>();
        GameObject* ui = fakehierarchy::Make("UI", root);
        // Labels, badges and buttons hang under this object and the preview parent beside it, so
        // hiding the interface does not hide the model.
        card->uiRoot = ui;
        card->previewParent = fakehierarchy::Make("PreviewParent", root)->get_transform();
        card->nameLabel = popuptests::MakeLabel("Name", ui);
        card->nameLabelSingle = popuptests::MakeLabel("NameSingle", ui);
        card->infoLabel = popuptests::MakeLabel("Info", ui);
        card->subtitleLabel = popuptests::MakeLabel("Subtitle", ui);
        card->priceLabel = popuptests::MakeLabel("Price", ui);
        card->priceNoteLabel = popuptests::MakeLabel("PriceNote", ui);
        card->oldPriceLabel = popuptests::MakeLabel("OldPrice", ui);
        card->countdownLabel = popuptests::MakeLabel("Countdown", ui);
        card->offerCountLabel = popuptests::MakeLabel("OfferCount", ui);
        card->wearableCountLabel = popuptests::MakeLabel("WearableCount", ui);
        card->currencyIcon = fakehierarchy::Make("Currency", ui)->AddComponent<Quenmoor::UIAtlasSprite>();
        card->priceFrame = fakehierarchy::Make("PriceFrame", ui)->get_transform();
        card->offerCountBadge = fakehierarchy::Make("OfferBadge", ui)->get_transform();
        card->wearableCountBadge = fakehierarchy::Make("WearableBadge", ui)->get_transform();
        card->saleRibbon = fakehierarchy::Make("SaleRibbon", ui)->get_transform();
        card->oldPriceStrike = fakehierarchy::Make("Strike", ui)->get_transform();
        card->timerGroupA = fakehierarchy::Make("TimerA", ui)->get_transform();
        card->timerGroupB = fakehierarchy::Make("TimerB", ui)->get_transform();
        card->timerGroupC = fakehierarchy::Make("TimerC", ui)->get_transform();
        card->buyButton = Button("Buy", ui);
        card->actionButtonA = Button("ActionA", ui);
        card->actionButtonB = Button("ActionB", ui);
        card->actionButtonC = Button("ActionC", ui);
        card->actionButtonD = Button("ActionD", ui);
        card->actionButtonE = Button("ActionE", ui);
        card->customizeButton = Button("Customize", ui);
        return card;
    }
    // The click message sits on the same object as the button, as on the buy controls the clone
    // hooks make. The result is typed as a plain component to fit the card's fields.
    static OrvexEngine::Component* Button(const char* name, GameObject* parent)
    {
        Quenmoor::UIPressButton* button = popuptests::MakeButton(name, parent);
        button->get_gameObject()->AddComponent<Quenmoor::ButtonMessage>();
        return button;
    }

    Quenmoor::PlayerProfile* profile = nullptr;
    Quenmoor::GameDataManager* manager = nullptr;
    // The raw pointers above are for easy access, and these handles keep the objects alive. Each
    // SetUp replaces both, so a pointer saved from an earlier round must not be used.
    zelkor::Handle<Quenmoor::PlayerProfile> keepProfile;
    zelkor::Handle<Quenmoor::GameDataManager> keepManager;
};

} // namespace characterworld
