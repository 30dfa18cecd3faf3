/*
 * Row builders assemble a cell component on a fresh object and fill in its widget pointers by
 * hand, so a test can drive a cell without loading a prefab. The fixture publishes its services
 * and profile through static registries, which is where code under test can find them, and keeps
 * the same pointers as members for the tests to change. A typical test makes an item, attaches an
 * event, hands it to a row, then reads labels, active flags or the journals. Because the
 * registries and journals are static, set-up and tear-down reset them around each test.
 */
#pragma once
// The store rows' tests over the stand-in scene: a store controller, a UI
// manager whose message popup is wired (so a choice can be tapped), the
// local profile, store items with their product and current event, and the
// five rows built as their prefabs hold them.
#include "Game/Data/Manager/CatalogueEntry.h"
#include "Game/Data/Manager/GameDataManager.h"
#include "Game/Data/Save/PlayerProfile.h"
#include "Game/Data/ScreensJournal.h"
#include "Game/Screens/Manager/GameUIManager.h"
#include "Game/Screens/Popups/MessagePopup.h"
#include "Game/Screens/Store/CatalogueItemCell.h"
#include "Game/Screens/Store/CooldownOfferCell.h"
#include "Game/Screens/Store/FeaturedDealCell.h"
#include "Game/Screens/Store/OfferItemCell.h"
#include "Game/Screens/Store/ProductItemCell.h"
#include "Game/Settings/Session/GameRegistry.h"
#include "Game/Settings/Session/SessionController.h"
#include "Game/Store/StoreCellNeeds.h"
#include "Game/Store/StoreController.h"
#include "Game/UIKit/Interaction/UIFillBar.h"
#include "Game/UIKit/Tween/Tweens.h"
#include "Game/UIKit/UI/UIAtlasSprite.h"
#include "Game/UIKit/UI/UITextureWidget.h"
#include "Tests/Game/Screens/PopupFixture.h"

#include <string>
#include <vector>

namespace storecelltests
{

using namespace popuptests;
using OrvexEngine::GameObject;
using Quenmoor::PaymentKind;
using Quenmoor::StoreItemEvent;
using Quenmoor::StoreItemInfo;
using Quenmoor::StoreProduct;
using Quenmoor::StoreProductKind;
using System::String;

// The component comes back rather than the object, since the cells' fields hold components; the
// new child object is still reached through get_gameObject().
template <class T> T* Part(const char* name, GameObject* parent)
{
    return fakehierarchy::Make(name, parent)->AddComponent<T>();
}

// The base's picture widgets, as every row prefab has them.
inline void WirePicture(Quenmoor::StoreItemCell* cell, GameObject* row)
{
    cell->icon = Part<Quenmoor::UIAtlasSprite>("Icon", row);
    cell->remoteImage = Part<Quenmoor::UITextureWidget>("Picture", row);
    cell->loadingBar = Part<Quenmoor::UIFillBar>("Bar", row);
    // The bar's object also carries a sprite and the alpha tween, so the three act on one object
    // and hiding it hides them together. The bar has to be assigned first, because both additions
    // go through it.
    cell->loadingBar->get_gameObject()->AddComponent<Quenmoor::UIAtlasSprite>();
    cell->loadingTween = cell->loadingBar->get_gameObject()->AddComponent<Quenmoor::TweenAlpha>();
}

// Takes the offer cell type so that the catalogue row, which derives from it, can use the same
// wiring and then add its own labels.
inline void WireOfferParts(Quenmoor::OfferItemCell* cell, GameObject* row)
{
    WirePicture(cell, row);
    cell->titleLabel = MakeLabel("Title", row);
    cell->descriptionLabel = MakeLabel("Description", row);
    cell->saleDescriptionLabel = MakeLabel("SaleDescription", row);
    cell->saleBadge = Part<Quenmoor::UIAtlasSprite>("SaleBadge", row);
    cell->buyButton = MakeButton("Buy", row);
    cell->priceLabel = MakeLabel("Price", row);
    cell->timerLabel = MakeLabel("Timer", row);
    cell->currencyIcon = Part<Quenmoor::UIAtlasSprite>("CurrencyIcon", row);
    cell->altPriceLabel = MakeLabel("AltPrice", row);
    cell->purchasedLabel = MakeLabel("Purchased", row);
    // The timer label is a sibling of this root, not its child, so switching the root off leaves
    // the label's own active flag as it was. A test has to check the two separately.
    cell->timerRoot = Part<Quenmoor::UIAtlasSprite>("TimerRoot", row);
}

inline Quenmoor::OfferItemCell* OfferRow()
{
    GameObject* row = fakehierarchy::Make("OfferRow");
    auto* cell = row->AddComponent<Quenmoor::OfferItemCell>();
    WireOfferParts(cell, row);
    return cell;
}

// Both titleLabel, from the shared wiring, and singleLineTitleLabel are present as separate
// objects, so a test can tell which of them a cell wrote to.
inline Quenmoor::CatalogueItemCell* CatalogueRow()
{
    GameObject* row = fakehierarchy::Make("CatalogueRow");
    auto* cell = row->AddComponent<Quenmoor::CatalogueItemCell>();
    WireOfferParts(cell, row);
    cell->subtitleLabel = MakeLabel("Subtitle", row);
    cell->singleLineTitleLabel = MakeLabel("SingleTitle", row);
    return cell;
}

// Built on the picture widgets alone: the sale, price and timer parts of an offer row are not
// wired here.
inline Quenmoor::CooldownOfferCell* CooldownRow()
{
    GameObject* row = fakehierarchy::Make("CooldownRow");
    auto* cell = row->AddComponent<Quenmoor::CooldownOfferCell>();
    WirePicture(cell, row);
    cell->titleLabel = MakeLabel("Title", row);
    cell->descriptionLabel = MakeLabel("Description", row);
    cell->actionButton = MakeButton("Action", row);
    // This sprite sits on the button's own object, not on a child, so it is found by looking up a
    // sprite on the button itself.
    cell->actionButton->get_gameObject()->AddComponent<Quenmoor::UIAtlasSprite>();
    cell->statusLabel = MakeLabel("Status", row);
    return cell;
}

// As in the cooldown row, the button's object gets a sprite of its own, added once the button
// exists.
inline Quenmoor::ProductItemCell* ProductRow()
{
    GameObject* row = fakehierarchy::Make("ProductRow");
    auto* cell = row->AddComponent<Quenmoor::ProductItemCell>();
    WirePicture(cell, row);
    cell->titleLabel = MakeLabel("Title", row);
    cell->descriptionLabel = MakeLabel("Description", row);
    cell->buyButton = MakeButton("Buy", row);
    cell->buyButton->get_gameObject()->AddComponent<Quenmoor::UIAtlasSprite>();
    cell->priceLabel = MakeLabel("Price", row);
    return cell;
}

// Has two buttons, so a test must say which one it taps. No title or description label is wired.
inline Quenmoor::FeaturedDealCell* FeaturedRow()
{
    GameObject* row = fakehierarchy::Make("FeaturedRow");
    auto* cell = row->AddComponent<Quenmoor::FeaturedDealCell>();
    WirePicture(cell, row);
    cell->timerRoot = Part<Quenmoor::UIAtlasSprite>("TimerRoot", row);
    cell->timerLabel = MakeLabel("Timer", row);
    cell->buyButton = MakeButton("Buy", row);
    cell->secondButton = MakeButton("Second", row);
    cell->priceLabel = MakeLabel("Price", row);
    cell->currencyIcon = Part<Quenmoor::UIAtlasSprite>("CurrencyIcon", row);
    cell->altPriceLabel = MakeLabel("AltPrice", row);
    return cell;
}

// A label with null text reads as an empty string, so comparisons need no null check, but null and
// empty text cannot be told apart here. The label itself must not be null.
inline std::string Text(Quenmoor::UILabel* label)
{
    String* text = label->get_text();
    return text ? text->ToUtf8() : std::string();
}

// Reads the object's own flag and ignores its parents: a widget left on under a row that is
// switched off still gives true.
inline bool Active(OrvexEngine::Component* component)
{
    return component->get_gameObject()->get_activeSelf();
}

// Derive from or use this fixture for tests that need the store services in place; the static
// helpers build data and read journals, and need no member state.
class StoreCellTest : public PopupTest
{
protected:
    void SetUp() override
    {
        // The base is set up first here and torn down last below, so this fixture's objects live
        // wholly within the base's lifetime.
        PopupTest::SetUp();
        Quenmoor::StoreCellNeeds::ResetForTests();
        Quenmoor::StoreController::ResetForTests();
        // The listeners are static, so one added by an earlier test would otherwise still be
        // called in this one.
        Quenmoor::StoreItemCell::purchaseListeners = nullptr;
        Quenmoor::GameDataManager::instance = zelkor::New<Quenmoor::GameDataManager>();
        profile = zelkor::New<Quenmoor::PlayerProfile>();
        // The member and the static point at one profile, so a change made through the member is
        // what readers of localProfile see.
        Quenmoor::GameDataManager::localProfile = profile;
        GameObject* services = fakehierarchy::Make("Services");
        ui = services->AddComponent<Quenmoor::GameUIManager>();
        ui->messagePopup = MessageBox(services);
        Quenmoor::GameRegistry::uiManager = ui;
        session = services->AddComponent<Quenmoor::SessionController>();
        Quenmoor::GameRegistry::sessionController = session;
        store = fakehierarchy::Make("Store")->AddComponent<Quenmoor::StoreController>();
        Quenmoor::GameRegistry::storeComponent = store;
        // Cleared last, so that entries written while the services were being built do not count
        // towards what a test finds.
        Quenmoor::ScreensOneJournal().Clear();
        Quenmoor::DataManagerJournal().Clear();
    }
    void TearDown() override
    {
        Quenmoor::StoreController::ResetForTests();
        Quenmoor::StoreCellNeeds::ResetForTests();
        Quenmoor::StoreItemCell::purchaseListeners = nullptr;
        // These statics would otherwise keep pointing at components of a scene that has ended.
        Quenmoor::GameRegistry::uiManager = nullptr;
        Quenmoor::GameRegistry::storeComponent = nullptr;
        Quenmoor::GameRegistry::sessionController = nullptr;
        PopupTest::TearDown();
    }
    static Quenmoor::MessagePopup* MessageBox(GameObject* parent)
    {
        GameObject* object = fakehierarchy::Make("Message", parent);
        auto* popup = object->AddComponent<Quenmoor::MessagePopup>();
        popup->titleLabel = MakeLabel("Title", object);
        popup->messageLabel = MakeLabel("Message", object);
        popup->singleButton = MakeButton("Single", object);
        popup->leftButton = MakeButton("Left", object);
        popup->rightButton = MakeButton("Right", object);
        // Runs after the three buttons are assigned, and the object is switched off last, so the
        // popup starts hidden with its buttons reset.
        popup->ResetButtons();
        object->SetActive(false);
        return popup;
    }
    // A product paid in the kind at the price (none when negative).
    static StoreItemInfo* Item(const char* id, PaymentKind kind, int32_t price,
                               StoreProductKind productKind = StoreProductKind::Kind0)
    {
        auto* product = zelkor::New<StoreProduct>();
        // The id is set before the texts because they are built from it: "gem" gives the title
        // "Item gem", the detail "About gem" and the sprite "sprite_gem".
        product->id = String::New(id);
        product->kind = productKind;
        product->enabled = true;
        product->paymentKind = kind;
        product->title = String::Concat(ZSTR("Item "), product->id);
        product->detailText = String::Concat(ZSTR("About "), product->id);
        product->spriteName = String::Concat(ZSTR("sprite_"), product->id);
        // Zero is still entered as a price; only a negative value leaves the kind without an
        // entry. So 0 gives a product priced at 0, and -1 one with no price for its payment kind.
        if (price >= 0)
            product->prices->Set(kind, price);
        return zelkor::New<StoreItemInfo>(product);
    }
    // An enabled event running since five minutes ago in the slot.
    static StoreItemEvent* Offer(StoreItemInfo* item, int32_t id, int32_t slot = 0)
    {
        auto* event = zelkor::New<StoreItemEvent>();
        event->eventId = id;
        // Product id and kind are taken from the item, so the event always matches the item it is
        // added to.
        event->productId = item->id;
        event->productKind = item->product->kind;
        event->enabled = true;
        // The cast checks nothing, so the caller must pass a number that is a valid slot.
        event->slot = static_cast<Quenmoor::StoreEventSlot>(slot);
        event->start = System::DateTime::get_Now().AddMinutes(-5);
        event->buttonText = ZSTR("Status");
        // Added only once its fields are filled, so the item never receives a half-built event.
        item->AddEvent(event);
        return event;
    }
    // Only the product identifier is filled in; the other fields keep what the constructor gives
    // them.
    static Quenmoor::StoreController::Transaction* Purchased(StoreItemInfo* item)
    {
        auto* transaction = zelkor::New<Quenmoor::StoreController::Transaction>();
        transaction->productIdentifier = item->id;
        return transaction;
    }
    static std::vector<std::string> Popups()
    {
        std::vector<std::string> shown;
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test: a line that merely mentions one of the names further on is left out. Choice and
        // message popups come back together, in journal order.
        for (const std::string& line : Quenmoor::ScreensOneJournal().Entries())
            if (line.rfind("GameUIManager.ShowChoicePopup", 0) == 0 ||
                line.rfind("GameUIManager.ShowMessagePopup", 0) == 0)
                shown.push_back(line);
        return shown;
    }
    // Reads the data manager's journal, while Popups reads the screens' one, so clearing one
    // during a test leaves the other's entries in place.
    static std::vector<std::string> OfferEvents()
    {
        return Quenmoor::DataManagerJournal().With("GameAnalytics.LogEvent store_offer_action");
    }
    // What the engine does to a destroyed row: its OnDestroy message, then
    // the object goes.
    static void DestroyRow(Quenmoor::StoreItemCell* cell)
    {
        // The message is sent by name while the cell still exists, so its clean-up can use its
        // widgets. After the call the cell pointer must not be used.
        Quenmoor::EventDelegate* message = zelkor::New<Quenmoor::EventDelegate>(cell, ZSTR("OnDestroy"));
        message->Execute();
        fakescene::Destroy(cell->get_gameObject());
    }
    // Confirm is the right button and decline the left. The frame step lets work put off until the
    // next frame run before the test checks the outcome.
    void TapChoice(bool confirm)
    {
        Tap(confirm ? ui->messagePopup->rightButton.Get() : ui->messagePopup->leftButton.Get());
        NextFrame();
    }

    // Assigned afresh in SetUp for each test. The UI manager and the session share the "Services"
    // object, while the store has its own.
    Quenmoor::PlayerProfile* profile = nullptr;
    Quenmoor::GameUIManager* ui = nullptr;
    Quenmoor::SessionController* session = nullptr;
    Quenmoor::StoreController* store = nullptr;
};

} // namespace storecelltests
