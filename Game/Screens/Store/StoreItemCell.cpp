/*
 * Gives store rows their common machinery: the item they hold, price lookup, button wiring, the
 * buy dialogue, remote pictures and the purchase event. A derived row's SetItem stores the item,
 * checks it and wires a button; a press then either goes to the store controller or passes through
 * a popup for currency prices. Completed purchases reach the rows through one static handler and a
 * static list, which a row has to leave before it is destroyed. Picture answers are matched by
 * address, so late ones for a dropped address are ignored.
 */
#include "Game/Screens/Store/StoreItemCell.h"

#include "Game/Data/Manager/GameDataManager.h"
#include "Game/Data/Save/PlayerProfile.h"
#include "Game/Screens/Manager/GameUIManager.h"
#include "Game/Services/Core/DravikLog.h"
#include "Game/Services/Images/RemoteImageCache.h"
#include "Game/Settings/Session/GameRegistry.h"
#include "Game/Store/StoreCellNeeds.h"
#include "Game/Store/StoreController.h"
#include "Game/UIKit/Interaction/UIFillBar.h"
#include "Game/UIKit/Interaction/UIPressButton.h"
#include "Game/UIKit/Internal/EventDelegate.h"
#include "Game/UIKit/Tween/Tweens.h"
#include "Game/UIKit/UI/UIAtlasSprite.h"
#include "Game/UIKit/UI/UILabel.h"
#include "Game/UIKit/UI/UITextureWidget.h"
#include "Platform/ScriptRuntime/Core/Checked.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/System/Boxed.h"

ZELKOR_REGISTER_CLASS(Quenmoor::StoreItemCell, "", "StoreItemCell", "Game")
{
    using Quenmoor::StoreItemCell;
    ZELKOR_FIELD(item, Private).NotSerialized();
    ZELKOR_FIELD(pressButton, Private).NotSerialized();
    ZELKOR_FIELD(confirmTitle, Public);
    ZELKOR_FIELD(confirmFormat, Public);
    ZELKOR_FIELD(remoteImage, Public);
    ZELKOR_FIELD(icon, Public);
    ZELKOR_FIELD(loadingBar, Public);
    ZELKOR_FIELD(loadingTween, Public);
    ZELKOR_FIELD(compactStyle, Public);
    ZELKOR_FIELD(pendingImageUrl, Private).NotSerialized();
    ZELKOR_FIELD(fillOffer, Private).NotSerialized();
    ZELKOR_FIELD(filling, Private).NotSerialized();
    ZELKOR_FIELD(joinedList, Private).NotSerialized();
    ZELKOR_FIELD(actionTarget, Private).NotSerialized();
    ZELKOR_FIELD(actionEntry, Private).NotSerialized();
    ZELKOR_FIELD(shownPrice, Private).NotSerialized();
    ZELKOR_FIELD(shownPriceText, Private).NotSerialized();
    ZELKOR_METHOD(Clear);
    ZELKOR_METHOD(SetItem);
    ZELKOR_METHOD(ShowPurchased);
    ZELKOR_METHOD(GetPrice);
    ZELKOR_METHOD(LoadRemoteImage);
    ZELKOR_METHOD(IsListed);
    ZELKOR_METHOD(WireOwnHandler);
    ZELKOR_METHOD(WireTargetAction);
    ZELKOR_METHOD(RunTargetAction);
    ZELKOR_METHOD(OnBuyPressed);
    ZELKOR_METHOD(OnPurchaseDeclined);
    ZELKOR_METHOD(OnPurchaseConfirmed);
    ZELKOR_METHOD(LogOfferAction);
    ZELKOR_METHOD(OnImageProgress);
    ZELKOR_METHOD(OnImageLoaded);
    ZELKOR_METHOD(OnImageFailed);
    ZELKOR_METHOD(CancelPendingImage);
    ZELKOR_METHOD(OnDestroy);
    ZELKOR_STATIC_FIELD(purchaseListeners, Private);
    ZELKOR_STATIC_FIELD(joinedHandlers, Private);
}

namespace Quenmoor
{

using Dravik::DravikLog;
using Dravik::RemoteImageCache;
using System::String;

namespace
{
bool Live(OrvexEngine::Object* object)
{
    return OrvexEngine::Object::op_Implicit(object);
}

bool IsCurrency(PaymentKind kind)
{
    return kind == PaymentKind::CurrencyKind0 || kind == PaymentKind::CurrencyKind1;
}

// Kinds arrive as data, so a number outside the enum is possible. The range runs from 0 to
// ControllerAction, which has to stay the last value for this test to hold.
bool IsKnownKind(PaymentKind kind)
{
    return static_cast<int32_t>(kind) >= 0 &&
           static_cast<int32_t>(kind) <= static_cast<int32_t>(PaymentKind::ControllerAction);
}
} // namespace

StoreItemCell::CellList* StoreItemCell::purchaseListeners = nullptr;
System::Delegate<void(StoreItemCell::Transaction*)>* StoreItemCell::joinedHandlers = nullptr;

void StoreItemCell::Ctor()
{
    ZelkorBehaviour::Ctor();
    item = nullptr;
    confirmTitle = DefaultConfirmTitle();
    confirmFormat = DefaultConfirmFormat();
    compactStyle = false;
    pendingImageUrl = nullptr;
    fillOffer = nullptr;
    filling = false;
    joinedList = nullptr;
    actionEntry = nullptr;
    shownPrice = kNoPrice;
    shownPriceText = nullptr;
}

StoreController* StoreItemCell::Store()
{
    return GameRegistry::storeComponent.Get();
}

String* StoreItemCell::Either(String* text, String* fallback)
{
    return String::IsNullOrEmpty(text) ? fallback : text;
}

void StoreItemCell::SetShown(OrvexEngine::Component* component, bool shown)
{
    if (Live(component))
        component->get_gameObject()->SetActive(shown);
}

// Sets the enabled flag and the matching tint together, so a button that takes no presses also
// looks inactive.
void StoreItemCell::EnableButton(UIPressButton* button, bool enabled)
{
    if (!Live(button))
        return;
    button->set_enabled(enabled);
    button->ApplyState(enabled ? TintState::Idle : TintState::Inactive, true);
}

// Empty identifiers never match, so a transaction without a product cannot mark a row whose item
// has no id as purchased.
bool StoreItemCell::IsSameProduct(Transaction* transaction, StoreItemInfo* storeItem)
{
    return transaction && storeItem && !String::IsNullOrEmpty(transaction->productIdentifier) &&
           !String::IsNullOrEmpty(storeItem->id) && String::Equals(transaction->productIdentifier, storeItem->id);
}

// Puts the picture area in its neutral state: no loading bar, no remote texture, and the icon
// shown or hidden as asked. It leaves the visibility of the remote image widget alone, which is
// why OnImageLoaded shows that widget itself.
void StoreItemCell::ResetPicture(bool iconShown)
{
    SetShown(loadingBar.Get(), false);
    if (remoteImage)
        remoteImage->set_mainTexture(nullptr);
    SetShown(icon.Get(), iconShown);
}

void StoreItemCell::SetItem(StoreItemInfo* storeItem)
{
    item = storeItem;
    ResetPicture(true);
}

// Empties the row for reuse and deactivates it. It does not leave the purchase event, so a derived
// row that joined does that in its own Clear, as ProductItemCell does.
void StoreItemCell::Clear()
{
    ResetPicture(true);
    item = nullptr;
    actionTarget = nullptr;
    actionEntry = nullptr;
    if (pressButton)
    {
        // The handlers go along with the item, so a press cannot run an action meant for the
        // previous content.
        pressButton->onClick->Clear();
        pressButton->set_enabled(false);
    }
    get_gameObject()->SetActive(false);
    if (pendingImageUrl)
    {
        // Dropping the address matters as much as removing the handlers: IsPending then rejects
        // any answer that still arrives.
        RemoveImageHandlers(pendingImageUrl);
        pendingImageUrl = nullptr;
    }
}

void StoreItemCell::OnDestroy()
{
    // The static list holds plain pointers to rows, so a destroyed row left in it would still be
    // called on the next purchase.
    UnsubscribeEvents();
    if (pendingImageUrl)
    {
        RemoveImageHandlers(pendingImageUrl);
        pendingImageUrl = nullptr;
    }
}

// Subscribes one static handler for all rows and adds this row to the shared list. Repeated calls
// are harmless: joinedList remembers the list the row is in, so a row filled twice is still told
// once.
void StoreItemCell::JoinPurchaseEvent()
{
    using Handler = System::Delegate<void(Transaction*)>;
    // Joined again when the event's handlers changed since (a reset of the
    // event drops the one handler).
    if (!joinedHandlers || StoreController::PurchaseSucceeded.Get() != joinedHandlers)
    {
        // Removed before it is added, so the handler stays single even when the delegate differs
        // only because someone else subscribed.
        StoreController::PurchaseSucceeded -= Handler::Bind(&StoreItemCell::RaisePurchaseCompleted);
        StoreController::PurchaseSucceeded += Handler::Bind(&StoreItemCell::RaisePurchaseCompleted);
        joinedHandlers = StoreController::PurchaseSucceeded.Get();
    }
    if (!purchaseListeners)
        purchaseListeners = CellList::New();
    if (joinedList == purchaseListeners)
        return;
    purchaseListeners->Add(this);
    joinedList = purchaseListeners;
}

namespace
{
// By identity: the rows' own equality asks the engine.
int32_t IndexOfRow(StoreItemCell::CellList* rows, StoreItemCell* row)
{
    for (int32_t i = 0; rows && i < rows->Count(); ++i)
        if ((*rows)[i] == row)
            return i;
    return -1;
}
} // namespace

// Safe for a row that never joined: either joinedList differs from the shared list, or both are
// null and the search returns -1.
void StoreItemCell::LeavePurchaseEvent()
{
    if (joinedList == purchaseListeners)
        if (const int32_t at = IndexOfRow(purchaseListeners, this); at >= 0)
            purchaseListeners->RemoveAt(at);
    joinedList = nullptr;
}

void StoreItemCell::RaisePurchaseCompleted(Transaction* transaction)
{
    if (!purchaseListeners || purchaseListeners->Count() == 0)
        return;
    // Over a copy: a row may join or leave while it answers.
    CellList* rows = CellList::New();
    rows->AddRange(purchaseListeners);
    // The live list is asked again before each call, so a row that left during an earlier answer
    // is skipped. A row that joins meanwhile is not in the copy and waits for the next purchase.
    for (StoreItemCell* row : *rows)
        if (IndexOfRow(purchaseListeners, row) >= 0)
            row->OnPurchaseCompleted(transaction);
}

int32_t StoreItemCell::CountPurchaseListeners()
{
    return purchaseListeners ? purchaseListeners->Count() : 0;
}

// While the row is being filled, the offer held in fillOffer is used, so the steps of one fill
// agree even if the running event changes in between. Outside a fill the item is asked afresh.
StoreItemEvent* StoreItemCell::CurrentOffer()
{
    if (filling)
        return fillOffer;
    return item ? item->GetCurrentEvent() : nullptr;
}

bool StoreItemCell::IsListed()
{
    return item && item->IsCurrentFlagESet();
}

// Makes the named method of this row the button's single click handler and enables the button. The
// single entry is reused only if it is no raw delegate, targets this row and has the same method
// name; otherwise the list is rebuilt.
void StoreItemCell::WireOwnHandler(UIPressButton* button, String* methodName)
{
    if (!Live(button))
        return;
    // A target action from an earlier wiring is forgotten, so the row no longer holds on to that
    // screen.
    actionTarget = nullptr;
    actionEntry = nullptr;
    // A row filled again keeps the entry it already has.
    if (button->onClick->Count() == 1)
        if (EventDelegate* wired = (*button->onClick)[0]; wired && !wired->isRawDelegate &&
                                                          wired->target.Get() == this &&
                                                          String::Equals(wired->methodName, methodName))
        {
            pressButton = button;
            button->set_enabled(true);
            return;
        }
    auto* entry = zelkor::New<EventDelegate>(this, methodName);
    pressButton = button;
    button->onClick->Clear();
    button->onClick->Add(entry);
    button->set_enabled(true);
}

void StoreItemCell::WireTargetAction(UIPressButton* button, OrvexEngine::ZelkorBehaviour* target, String* methodName,
                                     OfferAction action)
{
    if (!Live(button))
        return;
    pressButton = button;
    button->onClick->Clear();
    // The log entry is added ahead of the action, so the press is recorded before the target runs.
    // Shown is no press and gets no entry.
    if (action != OfferAction::Shown)
    {
        auto* logEntry = zelkor::New<EventDelegate>(this, LogActionMethodName());
        if (auto* parameters = logEntry->get_parameters(); parameters && parameters->Length() > 0)
            (*parameters)[0]->set_value(zelkor::Box(action));
        button->onClick->Add(logEntry);
    }
    auto* entry = zelkor::New<EventDelegate>(target, methodName);
    // The item is captured at wiring time, so the row has to be wired again when its item changes.
    // compactStyle is passed only to a method with exactly two parameters.
    if (auto* parameters = entry->get_parameters(); parameters && parameters->Length() > 0)
    {
        (*parameters)[0]->set_value(item);
        if (parameters->Length() == 2)
            (*parameters)[1]->set_value(zelkor::Box(compactStyle));
    }
    // The press goes through the row, which checks that the hosting screen
    // still lives: a screen gone since the fill must not be called.
    actionTarget = target;
    actionEntry = entry;
    button->onClick->Add(zelkor::New<EventDelegate>(this, TargetActionMethodName()));
    button->set_enabled(true);
}

// Runs the stored entry while its target lives. Without an entry nothing happens; with a target
// that is gone, the press is logged as an error and dropped.
void StoreItemCell::RunTargetAction()
{
    if (!actionEntry)
        return;
    if (!actionTarget)
    {
        DravikLog::LogError(LogTag(), ZSTR("The action target of the store item {0} is gone"),
                            item ? Either(item->id, String::Empty()) : String::Empty());
        return;
    }
    actionEntry->Execute();
}

// Turns a button and label to the bought state. Hiding the button's sprite is optional, and
// whoever reuses the row has to enable it again, since wiring restores only the button.
void StoreItemCell::ShowPurchased(UIPressButton* button, UILabel* label, String* text, bool hideButtonSprite)
{
    if (Live(button))
    {
        button->set_enabled(false);
        if (hideButtonSprite)
            if (UIAtlasSprite* sprite = button->GetComponent<UIAtlasSprite>(); Live(sprite))
                sprite->set_enabled(false);
    }
    if (Live(label))
        label->set_text(text);
}

// Succeeds only for an item paid in one of the two currencies with a price of 0 or more; on
// failure price is kNoPrice. Zero is a valid price, while -1 is refused.
bool StoreItemCell::TryGetPrice(int32_t& price)
{
    price = kNoPrice;
    if (!item || !item->product || !IsCurrency(item->product->paymentKind))
        return false;
    // StoreItemInfo::GetPrices for the current event: its prices when it
    // has any, else the product's.
    StoreItemEvent* offer = CurrentOffer();
    // The choice is between whole price maps. If an offer lists only CurrencyKind1 and the product
    // is paid in CurrencyKind0, the lookup fails and does not go on to the product's own prices.
    PriceMap* prices = offer && offer->prices && offer->prices->get_Count() > 0 ? offer->prices : item->product->prices;
    int32_t found = 0;
    if (!prices || !prices->TryGetValue(item->product->paymentKind, found) || found < 0)
        return false;
    price = found;
    return true;
}

int32_t StoreItemCell::GetPrice()
{
    int32_t price = kNoPrice;
    return TryGetPrice(price) ? price : kNoPrice;
}

String* StoreItemCell::PriceText()
{
    if (!item || !item->product)
        return String::Empty();
    const PaymentKind kind = item->product->paymentKind;
    if (IsCurrency(kind))
    {
        int32_t price = 0;
        if (!TryGetPrice(price))
            return String::Empty();
        // The text is formatted again only when the number changes: refilling a row at 250 returns
        // the same string, and a sale at 200 builds a new one.
        if (price != shownPrice || !shownPriceText)
        {
            shownPrice = price;
            shownPriceText = String::Format(ZSTR("{0}"), price);
        }
        return shownPriceText;
    }
    // Platform purchases show the text the store controller supplies; the other kinds have no
    // price text here.
    StoreController* store = Store();
    if (kind == PaymentKind::StorePurchase && store)
        return Either(store->PlatformPrice(item->id), String::Empty());
    return String::Empty();
}

// Decides whether the row can offer its item, logging why not, except for a null item, which is
// simply empty. A price is required for currency kinds only, so a platform purchase passes even
// while its price text is still empty.
bool StoreItemCell::CheckItem()
{
    if (!item)
        return false;
    if (!item->product)
    {
        DravikLog::LogError(LogTag(), ZSTR("The store item {0} has no definition"), Either(item->id, String::Empty()));
        return false;
    }
    const PaymentKind kind = item->product->paymentKind;
    if (!IsKnownKind(kind))
    {
        DravikLog::LogError(LogTag(), ZSTR("The store item {0} has the unknown currency kind {1}"), item->id,
                            static_cast<int32_t>(kind));
        return false;
    }
    int32_t price = 0;
    if (IsCurrency(kind) && !TryGetPrice(price))
    {
        DravikLog::LogError(LogTag(), ZSTR("The store item {0} has no price that reads"), item->id);
        return false;
    }
    return true;
}

void StoreItemCell::ShowUnavailable()
{
    EnableButton(pressButton.Get(), false);
}

void StoreItemCell::OnBuyPressed()
{
    if (!item || !item->product)
        return;
    // Checked again at the press, because the price or running event may have changed since the
    // row was filled.
    if (!CheckItem())
    {
        DravikLog::LogError(LogTag(), ZSTR("The purchase of {0} is refused"), item->id);
        ShowUnavailable();
        return;
    }
    const PaymentKind kind = item->product->paymentKind;
    // Kinds not paid in currency go straight to the store controller, without a balance test or a
    // confirmation popup here.
    if (!IsCurrency(kind))
    {
        if (StoreController* store = Store())
            store->BuyItem(item, 1);
        return;
    }
    const bool coins = kind == PaymentKind::CurrencyKind0;
    PlayerProfile* profile = GameDataManager::GetLocalProfile();
    // A missing profile counts as a balance of 0, so any price above 0 leads to the popup for too
    // little currency.
    const int32_t balance = profile ? (coins ? profile->GetCurrencyKind0() : profile->GetCurrencyKind1()) : 0;
    const int32_t price = GetPrice();
    GameUIManager* ui = GameUIManager::Current().Get();
    using Callback = GameUIManager::Callback;
    // An equal balance is enough: 50 against a price of 50 goes on to the confirmation, 49 does
    // not.
    if (balance < price)
    {
        LogOfferAction(coins ? OfferAction::NotEnoughCoins : OfferAction::NotEnoughGems);
        if (ui)
            ui->ShowChoicePopup(NotEnoughTitle(coins), NotEnoughMessage(coins), CancelLabel(), nullptr, GetMoreLabel(),
                                Callback::Bind(&StoreCellNeeds::GetMoreCurrency), true);
        return;
    }
    // Nothing is bought at this point; the purchase waits for OnPurchaseConfirmed, so without a UI
    // manager the press ends here.
    if (ui)
        ui->ShowChoicePopup(confirmTitle, String::Format(confirmFormat, item->product->title), CancelLabel(),
                            Callback::Bind<&StoreItemCell::OnPurchaseDeclined>(this), ConfirmLabel(),
                            Callback::Bind<&StoreItemCell::OnPurchaseConfirmed>(this), true);
}

void StoreItemCell::OnPurchaseDeclined()
{
    LogOfferAction(OfferAction::PurchaseDeclined);
}

void StoreItemCell::OnPurchaseConfirmed()
{
    // The row may have been emptied while the popup was up.
    if (!item)
        return;
    // Read before BuyItem, so the log names the offer the player accepted even if the purchase
    // changes the current one.
    StoreItemEvent* offer = CurrentOffer();
    if (StoreController* store = Store())
        store->BuyItem(item, 1);
    StoreItemEvent::LogOfferEvent(offer, OfferAction::PurchaseConfirmed);
}

void StoreItemCell::LogOfferAction(OfferAction action)
{
    StoreItemEvent::LogOfferEvent(CurrentOffer(), action);
}

void StoreItemCell::LoadRemoteImage(String* address, bool imageFlag)
{
    // Set before the request, so an answer that comes during the RequestImage call already passes
    // IsPending.
    pendingImageUrl = address;
    if (!item || !item->product)
        return;
    ResetPicture(false);
    if (loadingBar)
        loadingBar->set_value(kLeastProgress);
    SetShown(loadingBar.Get(), true);
    if (loadingTween)
    {
        loadingTween->Rewind();
        loadingTween->PlayForward();
    }
    GameDataManager* manager = GameDataManager::GetInstance();
    RemoteImageCache::RequestImage(address, imageFlag, Live(manager) && manager->imageRequestFlag, false,
                                   RemoteImageCache::ResultHandler::Bind<&StoreItemCell::OnImageProgress>(this),
                                   RemoteImageCache::LoadedHandler::Bind<&StoreItemCell::OnImageLoaded>(this),
                                   RemoteImageCache::ProgressHandler::Bind<&StoreItemCell::OnImageFailed>(this));
}

// Pooled rows change content while pictures load; comparing addresses keeps an answer for another
// picture from touching this row. With no pending address nothing matches.
bool StoreItemCell::IsPending(String* address)
{
    return pendingImageUrl && String::Equals(address, pendingImageUrl);
}

// Keeps the bar at kLeastProgress or above, so a fraction of 0 still shows a sliver of that size.
// The first real progress puts the loading tween at its end value, and a hidden bar is left alone.
void StoreItemCell::ShowProgress(float fraction)
{
    if (!loadingBar || !zelkor::NotNull(loadingBar->get_gameObject())->get_activeInHierarchy())
        return;
    if (fraction > 0.0f && loadingTween)
        loadingTween->set_value(1.0f);
    loadingBar->set_value(fraction > kLeastProgress ? fraction : kLeastProgress);
}

void StoreItemCell::OnImageProgress(String* address, float fraction)
{
    if (IsPending(address))
        ShowProgress(fraction);
}

void StoreItemCell::OnImageLoaded(String* address)
{
    if (!IsPending(address))
        return;
    if (loadingBar)
        loadingBar->set_value(1.0f);
    SetShown(loadingBar.Get(), false);
    SetShown(icon.Get(), false);
    if (remoteImage)
    {
        // A failed picture hid the widget; a pooled row shows the next one.
        SetShown(remoteImage.Get(), true);
        remoteImage->set_mainTexture(RemoteImageCache::GetCached(address));
    }
}

// Falls back to the item's icon and hides the remote image widget, which stays hidden until a
// later picture loads.
void StoreItemCell::OnImageFailed(String* address, String*)
{
    if (!IsPending(address))
        return;
    SetShown(loadingBar.Get(), false);
    SetShown(remoteImage.Get(), false);
    SetShown(icon.Get(), true);
}

void StoreItemCell::RemoveImageHandlers(String*)
{
    // The cache keeps a request's own handlers until it ends; with the
    // address dropped, what they bring later changes nothing here.
    RemoteImageCache::remove_ImageProgress(
        RemoteImageCache::ResultHandler::Bind<&StoreItemCell::OnImageProgress>(this));
    RemoteImageCache::remove_ImageLoaded(RemoteImageCache::LoadedHandler::Bind<&StoreItemCell::OnImageLoaded>(this));
    RemoteImageCache::remove_ImageFailed(RemoteImageCache::ProgressHandler::Bind<&StoreItemCell::OnImageFailed>(this));
}

void StoreItemCell::CancelPendingImage()
{
    if (pendingImageUrl)
        RemoveImageHandlers(pendingImageUrl);
}

} // namespace Quenmoor
