#pragma once
// StoreItemCell: the behaviour at the root of every row of the store lists.
// It holds the item shown, owns the row's remote picture, wires the buy
// button, asks for a purchase with one of the two currencies (confirmation
// or not-enough popup, then the store controller) and reports the offer
// analytics event. The list views pool rows: SetItem fills, Clear empties.
//
// One price rule for the whole row: the price shown, compared and charged
// is the current event's price for the item's payment kind when its event
// has prices, else the product's (StoreItemInfo::GetPrices, what the store
// controller charges). A price that is missing or negative makes the row
// unavailable: it is never bought for nothing.
#include "Game/Data/Store/StoreItemInfo.h"

#include "Platform/ScriptRuntime/System/Collections/List.h"
#include "Platform/ScriptRuntime/System/Delegate.h"

#include "Platform/ScriptRuntime/Core/EngineObject.h"
#include "ScriptingAPI/Core/Behaviour.h"

namespace OrvexEngine
{
class Component;
}

namespace DravikStore
{
class DravikStoreTransaction;
}

namespace Quenmoor
{

class EventDelegate;
class StoreController;
class TweenAlpha;
class UIAtlasSprite;
class UIFillBar;
class UILabel;
class UIPressButton;
class UITextureWidget;

class StoreItemCell : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(StoreItemCell, OrvexEngine::ZelkorBehaviour)

    using Transaction = DravikStore::DravikStoreTransaction;

    static constexpr float kLeastProgress = 0.01f;
    static constexpr int32_t kNoPrice = -1;

    void Ctor();

    virtual void Clear();
    virtual void SetItem(StoreItemInfo* storeItem);
    virtual void ShowPurchased(UIPressButton* button, UILabel* label, System::String* text, bool hideButtonSprite);
    // The row's price (see the header); kNoPrice when it does not read.
    virtual int32_t GetPrice();
    virtual void LoadRemoteImage(System::String* address, bool imageFlag);
    virtual bool IsListed();

    void WireOwnHandler(UIPressButton* button, System::String* methodName);
    void WireTargetAction(UIPressButton* button, OrvexEngine::ZelkorBehaviour* target, System::String* methodName,
                          OfferAction action);
    // The redirected press: the target's action, or nothing (logged) when
    // the target is gone.
    void RunTargetAction();
    virtual void OnBuyPressed();
    void OnPurchaseDeclined();
    void OnPurchaseConfirmed();
    void LogOfferAction(OfferAction action);
    void OnImageProgress(System::String* address, float fraction);
    void OnImageLoaded(System::String* address);
    void OnImageFailed(System::String* address, System::String* error);
    void CancelPendingImage();
    // A destroyed row drops its picture and event handlers, so it never
    // answers for an item.
    void OnDestroy();

    // The current event of the item, none without one.
    StoreItemEvent* CurrentOffer();
    // The price for the item's payment kind by the one price rule: false for
    // none, a negative one, or an item not paid with the two currencies.
    bool TryGetPrice(int32_t& price);
    // What the row shows as the price: the price for the two currencies,
    // the platform's price text for a store purchase, else empty.
    System::String* PriceText();
    // False, with one error line, for a row that cannot sell its item: no
    // item or definition, an unknown payment kind, or a currency price that
    // does not read. Such a row stays inert.
    bool CheckItem();
    // The disabled look of a row that refuses its purchase.
    virtual void ShowUnavailable();
    // The handlers of the store's events; Clear and destruction drop them.
    virtual void UnsubscribeEvents() {}

    // The store's purchase-completed event, for the rows that follow it:
    // a row joins once however often it is filled. The rows are kept in one
    // list behind a single handler on the event, so a list of many rows
    // joins and leaves without copying the event's handlers each time.
    virtual void OnPurchaseCompleted(Transaction*) {}
    void JoinPurchaseEvent();
    void LeavePurchaseEvent();
    static void RaisePurchaseCompleted(Transaction* transaction);
    static int32_t CountPurchaseListeners();
    using CellList = System::Collections::Generic::List<StoreItemCell*>;
    static CellList* purchaseListeners;
    // The event's handlers as they were right after the row list joined.
    static System::Delegate<void(Transaction*)>* joinedHandlers;

    static StoreController* Store();
    // The text, or the fallback when it is null or empty.
    static System::String* Either(System::String* text, System::String* fallback);
    static void SetShown(OrvexEngine::Component* component, bool shown);
    static void EnableButton(UIPressButton* button, bool enabled);
    static bool IsSameProduct(Transaction* transaction, StoreItemInfo* storeItem);

    static System::String* LogTag() { return ZSTR("StoreItemCell"); }
    static System::String* BuyMethodName() { return ZSTR("OnBuyPressed"); }
    static System::String* TargetActionMethodName() { return ZSTR("RunTargetAction"); }
    static System::String* LogActionMethodName() { return ZSTR("LogOfferAction"); }
    static System::String* DefaultConfirmTitle() { return ZSTR("Confirm purchase"); }
    static System::String* DefaultConfirmFormat() { return ZSTR("Buy {0}?"); }
    static System::String* CancelLabel() { return ZSTR("Cancel"); }
    static System::String* ConfirmLabel() { return ZSTR("Buy"); }
    static System::String* GetMoreLabel() { return ZSTR("Get more"); }
    static System::String* NotEnoughTitle(bool coins)
    {
        return coins ? ZSTR("Not enough coins") : ZSTR("Not enough gems");
    }
    static System::String* NotEnoughMessage(bool coins)
    {
        return coins ? ZSTR("You need more coins for this item.") : ZSTR("You need more gems for this item.");
    }
    static System::String* CurrencyIconName(bool coins) { return coins ? ZSTR("icon_coin") : ZSTR("icon_gem"); }
    static System::String* DurationDayText() { return ZSTR("days"); }

    StoreItemInfo* item;
    zelkor::EngineRef<UIPressButton> pressButton;
    System::String* confirmTitle;
    System::String* confirmFormat;
    zelkor::EngineRef<UITextureWidget> remoteImage;
    zelkor::EngineRef<UIAtlasSprite> icon;
    zelkor::EngineRef<UIFillBar> loadingBar;
    zelkor::EngineRef<TweenAlpha> loadingTween;
    bool compactStyle;
    System::String* pendingImageUrl;
    StoreItemEvent* fillOffer;
    bool filling;
    // The row list this row is in, none when it follows no purchase.
    CellList* joinedList;
    // The redirected action wired at the last fill.
    zelkor::EngineRef<OrvexEngine::ZelkorBehaviour> actionTarget;
    EventDelegate* actionEntry;
    // The last price written as text, so a row filled again at the same
    // price reuses it.
    int32_t shownPrice;
    System::String* shownPriceText;

protected:
    // While a row fills, the item's current event is read once: every step
    // of the fill sees the same event (and the same price).
    struct FillScope
    {
        explicit FillScope(StoreItemCell* filled) : cell(filled)
        {
            cell->fillOffer = cell->item ? cell->item->GetCurrentEvent() : nullptr;
            cell->filling = true;
        }
        ~FillScope()
        {
            cell->filling = false;
            cell->fillOffer = nullptr;
        }
        FillScope(const FillScope&) = delete;
        FillScope& operator=(const FillScope&) = delete;
        StoreItemCell* cell;
    };

    bool IsPending(System::String* address);
    // The progress rule shared with the catalogue picture.
    void ShowProgress(float fraction);
    void RemoveImageHandlers(System::String* address);
    void ResetPicture(bool iconShown);
};

} // namespace Quenmoor
