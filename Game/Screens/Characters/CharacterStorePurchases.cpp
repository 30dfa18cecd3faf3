// The character store's purchases: the decision when a buy control is
// pressed, the confirmation and shortage popups, the currency purchase and
// the real-money purchase through the store service with its three
// outcomes. The grant of a paid character does not depend on the screen:
// a class-wide handler grants a product this screen asked for whenever the
// store reports its success, once per transaction.
#include "Game/Content/Catalogue/CatalogueObject.h"
#include "Game/Content/Sound/GameSoundManager.h"
#include "Game/Content/Tables/ErrorMessageTable.h"
#include "Game/Data/Analytics/GameAnalytics.h"
#include "Game/Data/Manager/GameDataManager.h"
#include "Game/Data/Save/PlayerProfile.h"
#include "Game/Screens/Characters/CharacterCard.h"
#include "Game/Screens/Characters/CharacterStoreNeeds.h"
#include "Game/Screens/Characters/CharacterStoreScreen.h"
#include "Game/Screens/Manager/GameUIManager.h"
#include "Game/Services/Core/DravikLog.h"
#include "Game/Services/Platform/ReachabilityMonitor.h"
#include "Game/Settings/Session/GameRegistry.h"
#include "Game/Store/StoreController.h"
#include "Game/UIKit/Interaction/UIPressButton.h"
#include "Game/UIKit/UiKitUtil.h"
#include "Platform/ScriptRuntime/Core/Checked.h"
#include "Platform/ScriptRuntime/System/Boxed.h"
#include "Platform/ScriptRuntime/System/Number.h"
#include "ScriptingAPI/Core/Application.h"
#include "ScriptingAPI/Core/GameObject.h"

namespace Quenmoor
{

using Dravik::StoreManager;
using OrvexEngine::GameObject;
using System::String;

// These three are shared by the whole class rather than held by one screen, so a purchase that
// finishes after its screen has closed can still be matched and granted.
System::Collections::Generic::List<String*>* CharacterStoreScreen::pendingProducts = nullptr;
System::Collections::Generic::List<String*>* CharacterStoreScreen::grantedTransactions = nullptr;
bool CharacterStoreScreen::ledgerAttached = false;

namespace
{
// Asks the engine's own object conversion instead of comparing the pointer, and is used before
// widgets and catalogue objects are dereferenced.
bool Live(OrvexEngine::Object* object)
{
    return OrvexEngine::Object::op_Implicit(object);
}

GameAnalytics::Parameters* IdParameters(int32_t id)
{
    auto* parameters = GameAnalytics::Parameters::New();
    parameters->set_Item(CharacterStoreScreen::IdKey(), System::Int32::ToString(id));
    return parameters;
}

void ShowChoice(String* title, String* message, String* first, ScreenBase::Callback* firstCallback, String* second,
                ScreenBase::Callback* secondCallback)
{
    if (GameRegistry::uiManager)
        GameRegistry::uiManager->ShowChoicePopup(title, message, first, firstCallback, second, secondCallback, true);
}
} // namespace

void CharacterStoreScreen::ResetForTests()
{
    pendingProducts = nullptr;
    grantedTransactions = nullptr;
    // The handler has to come off the store's event together with the flag. If only the flag were
    // cleared, the next real-money purchase would attach a second copy.
    if (ledgerAttached)
        StoreManager::onPurchaseSucceeded = StoreManager::TransactionHandler::Remove(
            StoreManager::onPurchaseSucceeded,
            StoreManager::TransactionHandler::Bind(&CharacterStoreScreen::OnAnyPurchaseSucceeded));
    ledgerAttached = false;
}

// Only the first price record counts. A price of 0 is returned as valid and means free, while -1
// gives null, as does an empty list, so callers need just one null check before they stop.
PriceInfo* CharacterStoreScreen::PurchasablePrice(CatalogueObject* object)
{
    if (!object || !object->prices || object->prices->get_Count() == 0)
    {
        Dravik::DravikLog::LogError(LogTag(), ZSTR("Character {0} has no price: not for sale"),
                                    object ? object->catalogueId : -1);
        return nullptr;
    }
    PriceInfo* price = (*object->prices)[0];
    if (!price || price->price < 0)
    {
        Dravik::DravikLog::LogError(LogTag(), ZSTR("Character {0} has a negative price: not for sale"),
                                    object->catalogueId);
        return nullptr;
    }
    return price;
}

// Works as a chain of early exits whose order matters: ownership, required item, usable price,
// real money, special kind, then the currency balance. Each exit either does nothing, opens one
// popup or starts one purchase. The balance is consulted last because the earlier kinds are not
// paid from it.
void CharacterStoreScreen::OnBuyPressed(GameObject* pressed)
{
    // A press that does not come from inside a card, such as a shared buy control, falls back to
    // the centred card.
    CharacterCard* widget = Live(pressed) ? UiKitUtil::FindInParents<CharacterCard>(pressed) : nullptr;
    if (!widget)
        widget = GetCenteredWidget();
    CatalogueObject* object = CatalogObjectOf(widget);
    PlayerProfile* profile = GameDataManager::GetLocalProfile();
    if (!object || !profile || profile->OwnsItem(object->catalogueId))
        return;
    // -1 means that no other item is required first.
    if (object->requiredItemId != -1 && !profile->OwnsItem(object->requiredItemId))
    {
        String* message = RequiredMessage();
        CatalogueObject* required = GameDataManager::FindCatalogObject(object->requiredItemId);
        // The name is added only when the required object exists and has one; otherwise the
        // general message stands alone.
        if (Live(required) && !String::IsNullOrEmpty(required->displayName))
            message = String::Concat(message, RequiredNamePrefix(), required->displayName);
        skipScrollOnShow = true;
        if (GameRegistry::uiManager)
            GameRegistry::uiManager->ShowMessagePopup(
                RequiredTitle(), message, OkLabel(),
                Callback::Bind<&CharacterStoreScreen::OnRequirementAcknowledged>(this), true);
        return;
    }
    PriceInfo* price = PurchasablePrice(object);
    if (!price)
        return;
    const int32_t kind = static_cast<int32_t>(price->currency);
    if (kind == kRealMoneyKind)
    {
        // Must come before the purchase starts, because a refused product ends in
        // ClearPendingWidget, which re-enables the button disabled here.
        SetPendingWidget(widget);
        StartRealMoneyPurchase(object);
        return;
    }
    if (kind == kSpecialKind)
    {
        skipScrollOnShow = true;
        ShowChoice(SpecialTitle(), SpecialMessage(), YesLabel(),
                   Callback::Bind<&CharacterStoreScreen::OnSpecialAccepted>(this), NoLabel(),
                   Callback::Bind<&CharacterStoreScreen::OnSpecialDeclined>(this));
        return;
    }
    if (profile->CanAffordItem(object->catalogueId))
    {
        // A current price of 0 is bought at once with no question, while 1 already asks for
        // confirmation. The current price is used here, not the raw amount that PurchasablePrice
        // checks.
        if (price->GetCurrentPrice() < 1)
        {
            BuyItem(object->catalogueId);
            return;
        }
        skipScrollOnShow = true;
        // The answer buys the card the question names, centred or not.
        SetPendingWidget(widget);
        ShowChoice(ConfirmTitle(), String::Concat(ConfirmPrefix(), object->displayName, ConfirmSuffix()), YesLabel(),
                   Callback::Bind<&CharacterStoreScreen::OnPurchaseConfirmed>(this), NoLabel(),
                   Callback::Bind<&CharacterStoreScreen::OnPurchaseDeclined>(this));
        return;
    }
    skipScrollOnShow = true;
    // Kind 1 picks one pair of shortage texts and any other kind that gets this far picks the
    // other pair. Both popups share the same callbacks.
    const bool premium = kind == 1;
    ShowChoice(premium ? ShortTitle1() : ShortTitle0(), premium ? ShortMessage1() : ShortMessage0(), ShortAcceptLabel(),
               Callback::Bind<&CharacterStoreScreen::OnShortageAccepted>(this), ShortDeclineLabel(),
               Callback::Bind<&CharacterStoreScreen::OnShortageDeclined>(this));
}

// Repeats the price and balance checks itself, since time passes between the question and the
// answer and the balance may have changed by then.
void CharacterStoreScreen::BuyItem(int32_t id)
{
    PlayerProfile* profile = GameDataManager::GetLocalProfile();
    CatalogueObject* object = GameDataManager::FindCatalogObject(id);
    if (!profile || !object)
        return;
    PriceInfo* price = PurchasablePrice(object);
    if (!price)
        return;
    // Store-priced items skip the balance check because they are not paid from the player's
    // currencies.
    if (price->currency == CurrencyKind::Store || profile->CanAffordItem(id))
        profile->BuyItem(id);
    // Ownership is the test of success: the notice, sound and analytics below must not run for a
    // purchase the profile did not carry out.
    if (!profile->OwnsItem(id))
        return;
    CharacterStoreNeeds::HandleItemUnlocked(System::Int32::ToString(id));
    // The purchase itself does not need a visible screen, so the card is refreshed only while the
    // screen is open or subscribed.
    if (isOpen || subscribed)
        RefreshItem(id);
    if (GameSoundManager* sound = GameSoundManager::GetInstance())
        sound->PlaySound(kPurchaseSound, 1.0f, 1.0f, nullptr);
    GameAnalytics::LogEvent(BoughtEvent(), IdParameters(id), 1);
}

void CharacterStoreScreen::BuyCenteredWithCurrency()
{
    if (CatalogueObject* object = GetCenteredCatalogObject())
        BuyItem(object->catalogueId);
}

// Compares ids without regard to case, so "Hero_A" matches a listed "hero_a". Without a data
// manager there is no list to check against and a non-empty id is refused.
bool CharacterStoreScreen::IsProductAllowed(String* productId)
{
    if (String::IsNullOrEmpty(productId))
        return true;
    GameDataManager* data = GameDataManager::GetInstance();
    if (!data)
        return false;
    // Uses the list already kept by the data manager and has it collected only when there is none.
    GameDataManager::TextList* ids = data->storeProductIds ? data->storeProductIds : data->CollectStoreProductIds();
    for (String* id : *ids)
        if (String::Equals(id, productId, System::StringComparison::InvariantCultureIgnoreCase))
            return true;
    return false;
}

// Expects the pending widget to be set already. On the store platforms it returns before the
// outcome is known; the store's success, failure or cancel event finishes the work and hides the
// overlay shown here.
void CharacterStoreScreen::StartRealMoneyPurchase(CatalogueObject* object)
{
    // The feature key doubles as the store's product id, and FindProductObject uses the same key
    // to get back from a product to its character.
    String* productId = zelkor::NotNull(object)->featureKey;
    if (!IsProductAllowed(productId))
    {
        // Nothing will answer for this product: the control comes back now.
        Dravik::DravikLog::LogError(LogTag(), ZSTR("Product {0} of character {1} is not offered"), productId,
                                    object->catalogueId);
        ClearPendingWidget();
        return;
    }
    GameAnalytics::LogEvent(PurchaseStartEvent(), IdParameters(object->catalogueId), 1);
    if (!Dravik::ReachabilityMonitor::IsInternetReachable())
    {
        skipScrollOnShow = true;
        ErrorPopup::ShowForCode(kOfflineCode);
        return;
    }
    const int32_t platform = OrvexEngine::Application::get_platform();
    if (platform != kStorePlatformA && platform != kStorePlatformB)
    {
        GrantProduct(productId);
        return;
    }
    // The product is noted in two places: pendingProductId lets this screen recognise its own
    // answer, and pendingProducts lets the class-wide handler do so without a screen. Both are
    // filled before the store is called, so even an answer given during the call finds them.
    pendingProductId = productId;
    if (!pendingProducts)
        pendingProducts = System::Collections::Generic::List<String*>::New();
    // Keeps one entry per product, so the single Remove made on a grant or a failure clears it
    // completely.
    if (!pendingProducts->Contains(productId))
        pendingProducts->Add(productId);
    // Attached once, on the first store purchase, and left in place when a screen unsubscribes.
    // That is what lets a success arriving after the screen has closed still reach the grant.
    if (!ledgerAttached)
    {
        ledgerAttached = true;
        StoreManager::onPurchaseSucceeded = StoreManager::TransactionHandler::Combine(
            StoreManager::onPurchaseSucceeded,
            StoreManager::TransactionHandler::Bind(&CharacterStoreScreen::OnAnyPurchaseSucceeded));
    }
    if (GameRegistry::uiManager)
        GameRegistry::uiManager->ShowModalOverlay();
    StoreManager::PurchaseProduct(productId, 1);
}

CatalogueObject* CharacterStoreScreen::FindProductObject(String* productId)
{
    return GameDataManager::FindCatalogueObjectByFeatureKey(productId);
}

// Returns true only when this very call made the player the owner. A repeated transaction, an
// unknown product or a character already owned gives false. It touches no screen state, so it can
// run with no screen open; refreshing the card is left to the callers.
bool CharacterStoreScreen::GrantCharacterProduct(String* productId, String* transactionId)
{
    if (!String::IsNullOrEmpty(transactionId))
    {
        if (!grantedTransactions)
            grantedTransactions = System::Collections::Generic::List<String*>::New();
        // One success can reach both the class-wide handler and the screen's own. The second call
        // with the same transaction id stops here, so the payment is recorded once. Without an id
        // this check is skipped and the ownership test below prevents the second grant.
        if (grantedTransactions->Contains(transactionId))
            return false;
        grantedTransactions->Add(transactionId);
    }
    if (pendingProducts)
        pendingProducts->Remove(productId);
    CatalogueObject* object = FindProductObject(productId);
    PlayerProfile* profile = GameDataManager::GetLocalProfile();
    if (!object || !profile || profile->OwnsItem(object->catalogueId))
        return false;
    PriceInfo* price = PurchasablePrice(object);
    // A character without a usable price is still granted here; the payment is then recorded with
    // an amount of 0.
    const int32_t amount = price ? price->price : 0;
    profile->RecordRealMoneyPurchase(amount);
    auto* parameters = GameAnalytics::Parameters::New();
    parameters->set_Item(ProductKey(), productId ? productId : String::Empty());
    parameters->set_Item(AmountKey(), System::Int32::ToString(amount));
    GameAnalytics::LogEvent(ProductGrantEvent(), parameters, 2);
    // Goes straight to the profile instead of this class's BuyItem, which would refresh a card and
    // check the price again.
    profile->BuyItem(object->catalogueId);
    if (!profile->OwnsItem(object->catalogueId))
        return false;
    // The character's feature comes with it: the store is asked what the
    // player owns now.
    if (!String::IsNullOrEmpty(object->featureKey))
        if (GameDataManager* data = GameDataManager::GetInstance())
            data->RefreshStoreProducts();
    CharacterStoreNeeds::HandleItemUnlocked(System::Int32::ToString(object->catalogueId));
    if (GameSoundManager* sound = GameSoundManager::GetInstance())
        sound->PlaySound(kPurchaseSound, 1.0f, 1.0f, nullptr);
    GameAnalytics::LogEvent(BoughtEvent(), IdParameters(object->catalogueId), 1);
    return true;
}

// Ignores successes for products that were not asked for here, such as other goods sold by the
// store. If the screen's handler ran first, the grant has already taken the product off the list
// and this call ends at once.
void CharacterStoreScreen::OnAnyPurchaseSucceeded(Transaction* transaction)
{
    if (!transaction || !pendingProducts || !pendingProducts->Contains(transaction->productIdentifier))
        return;
    GrantCharacterProduct(transaction->productIdentifier, transaction->transactionIdentifier);
}

void CharacterStoreScreen::GrantProduct(String* productId)
{
    if (CatalogueObject* object = FindProductObject(productId))
    {
        // No transaction exists on this path, so null is passed and ownership alone guards against
        // a second grant. The card is refreshed whatever the result.
        GrantCharacterProduct(productId, nullptr);
        RefreshItem(object->catalogueId);
    }
    if (GameRegistry::uiManager)
        GameRegistry::uiManager->HideModalOverlay();
    ClearPendingWidget();
}

// Remembers the card and disables its buy button, so it cannot be pressed again while an answer is
// awaited. Each call needs a later ClearPendingWidget: setting another card first would drop the
// only reference through which the earlier button is enabled again.
void CharacterStoreScreen::SetPendingWidget(CharacterCard* widget)
{
    pendingWidget = widget;
    if (!Live(widget) || !widget->buyButton)
        return;
    if (UIPressButton* button = widget->buyButton->GetComponent<UIPressButton>())
        button->set_enabled(false);
}

void CharacterStoreScreen::ClearPendingWidget()
{
    CharacterCard* widget = pendingWidget.Get();
    // The field is emptied before the checks, so a card destroyed in the meantime is forgotten
    // too. Calling this with nothing pending has no effect, which lets every outcome call it
    // freely.
    pendingWidget = nullptr;
    if (!Live(widget) || !widget->buyButton)
        return;
    if (UIPressButton* button = widget->buyButton->GetComponent<UIPressButton>())
        button->set_enabled(true);
}

// Removes the handlers first, so subscribing twice still leaves each one attached once and a
// purchase is answered once. The same stored delegates are used for adding and removing.
void CharacterStoreScreen::SubscribeStore()
{
    UnsubscribeStore();
    StoreManager::onPurchaseSucceeded =
        StoreManager::TransactionHandler::Combine(StoreManager::onPurchaseSucceeded, successHandler);
    StoreManager::onPurchaseFailed =
        StoreManager::ResultHandler::Combine(StoreManager::onPurchaseFailed, failedHandler);
    StoreManager::onPurchaseCancelled =
        StoreManager::TransactionHandler::Combine(StoreManager::onPurchaseCancelled, cancelledHandler);
}

void CharacterStoreScreen::UnsubscribeStore()
{
    StoreManager::onPurchaseSucceeded =
        StoreManager::TransactionHandler::Remove(StoreManager::onPurchaseSucceeded, successHandler);
    StoreManager::onPurchaseFailed = StoreManager::ResultHandler::Remove(StoreManager::onPurchaseFailed, failedHandler);
    StoreManager::onPurchaseCancelled =
        StoreManager::TransactionHandler::Remove(StoreManager::onPurchaseCancelled, cancelledHandler);
}

void CharacterStoreScreen::OnPurchaseSucceeded(Transaction* transaction)
{
    String* productId = transaction ? transaction->productIdentifier : nullptr;
    const bool storeRunning = GameRegistry::storeComponent && GameRegistry::storeComponent->purchasePending;
    // The overlay and the pending card are touched only when the screen is open and either the
    // product is the one it asked for or the store component has a purchase pending. Any other
    // success just updates the currency display.
    if (!isOpen || (!String::Equals(productId, pendingProductId) && !storeRunning))
    {
        UpdateCurrencies();
        return;
    }
    pendingProductId = nullptr;
    if (CatalogueObject* object = FindProductObject(productId))
    {
        // The result is ignored on purpose: if the class-wide handler ran first, this returns
        // false although the character is now owned, and the card must still be refreshed.
        GrantCharacterProduct(productId, transaction->transactionIdentifier);
        RefreshItem(object->catalogueId);
    }
    if (GameRegistry::uiManager)
        GameRegistry::uiManager->HideModalOverlay();
    ClearPendingWidget();
    UpdateCurrencies();
}

// Shared ending for failed and cancelled purchases, which differ only in the event logged. A
// closed screen does nothing here.
void CharacterStoreScreen::EndStorePurchase(String* eventName)
{
    if (!isOpen)
        return;
    GameAnalytics::LogEventSimple(eventName, 0);
    if (GameRegistry::uiManager)
        GameRegistry::uiManager->HideModalOverlay();
    // Must run before pendingProductId is cleared, as that field names the entry to remove.
    // Afterwards the class-wide handler no longer reacts to this product until it is asked for
    // again.
    if (pendingProducts && pendingProductId)
        pendingProducts->Remove(pendingProductId);
    pendingProductId = nullptr;
    ClearPendingWidget();
}

void CharacterStoreScreen::OnPurchaseFailed(String*, int32_t)
{
    EndStorePurchase(PurchaseFailedEvent());
}

void CharacterStoreScreen::OnPurchaseCancelled(Transaction*)
{
    EndStorePurchase(PurchaseCancelledEvent());
}

namespace
{
// The tab number travels boxed in the screen's context under the shared tab key. Without a UI
// manager nothing opens.
void OpenTab(int32_t tab)
{
    if (!GameRegistry::uiManager)
        return;
    Dravik::JsonObject* context = Dravik::JsonObject::New();
    context->Add(MenuScreenBase::TabKey(), zelkor::Box(tab));
    GameRegistry::uiManager->OpenScreen(MenuScreenBase::SecondTabScreenName(), context);
}
} // namespace

void CharacterStoreScreen::OpenFirstTab()
{
    DismissIntro();
    // The centred character is selected before the other screen opens, while this screen can still
    // tell which card is in the middle.
    SelectCenteredCharacter();
    OpenTab(kTabFirst);
}

void CharacterStoreScreen::OpenThirdTab()
{
    DismissIntro();
    SelectCenteredCharacter();
    OpenTab(kTabThird);
}

void CharacterStoreScreen::OpenThirdTabAlt()
{
    OpenThirdTab();
}

void CharacterStoreScreen::OnSpecialAccepted()
{
    OpenThirdTab();
}

void CharacterStoreScreen::OnPurchaseConfirmed()
{
    // The object is read before ClearPendingWidget empties the field. If the card has no object
    // any more, the centred character is bought instead. BuyItem then checks price and balance
    // again.
    CatalogueObject* object = CatalogObjectOf(pendingWidget.Get());
    ClearPendingWidget();
    if (object)
        BuyItem(object->catalogueId);
    else
        BuyCenteredWithCurrency();
}

void CharacterStoreScreen::OnPurchaseDeclined()
{
    // Declining only gives the button back; nothing was charged or noted as pending.
    ClearPendingWidget();
}

void CharacterStoreScreen::OnShortageAccepted()
{
    // Accepting the shortage popup leads to the same tab as the special kind's popup, and also
    // selects the centred character on the way.
    OpenThirdTab();
}

} // namespace Quenmoor
