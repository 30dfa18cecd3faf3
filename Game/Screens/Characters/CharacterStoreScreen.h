#pragma once
// CharacterStoreScreen: the menu screen on which the player browses the
// characters as cards with live 3D previews in a self-centring list,
// selects the one that runs (owned ones only) and buys or unlocks them with
// either currency or real money (CharacterStorePurchases.cpp). The list is
// rebuilt on every entry; the data and store notifications are heard only
// while the screen is shown.
#include "Game/Screens/Menus/MenuScreenBase.h"

#include "Game/Services/Store/StoreManager.h"
#include "Platform/ScriptRuntime/System/Collections/List.h"

namespace System::Collections
{
class IEnumerator;
}

namespace Quenmoor
{

class CatalogueObject;
class CenterScrollViewOnChild;
class CharacterCard;
class PriceInfo;
class UIGridLayout;

// The information panel over the list (also the first visit's intro): the
// two values it shows for the centred character.
class CharacterInfoPanel final : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(CharacterInfoPanel, OrvexEngine::ZelkorBehaviour)

    void Show(bool ownsParts, int32_t value);

    bool ownsParts;
    int32_t keptValue;
};

class CharacterStoreScreen : public MenuScreenBase
{
    ZELKOR_CLASS(CharacterStoreScreen, MenuScreenBase)

    using Widgets = System::Collections::Generic::List<zelkor::EngineRef<CharacterCard>>;
    using Transaction = DravikStore::DravikStoreTransaction;
    using Callback = ScreenBase::Callback;

    static constexpr int32_t kPreviewLayer = 22;
    static constexpr int32_t kUiLayer = 5;
    // Store products: the iPhone player and the other store platform.
    static constexpr int32_t kStorePlatformA = 8;
    static constexpr int32_t kStorePlatformB = 11;
    static constexpr int32_t kRealMoneyKind = 2;
    static constexpr int32_t kSpecialKind = 5;
    static constexpr int32_t kOfflineCode = 5001;
    static constexpr int32_t kPurchaseSound = 6;
    static constexpr float kSlowAnimationSpeed = 0.75f;
    static constexpr int32_t kSlowCharacterA = 7;
    static constexpr int32_t kSlowCharacterB = 26;
    static constexpr float kTimerSeconds = 1.0f;
    static constexpr int32_t kTabFirst = 1;
    static constexpr int32_t kTabSecond = 2;
    static constexpr int32_t kTabThird = 3;

    // Fixed texts and names; the content's contract.
    static System::String* ItemPrefabPath() { return ZSTR("UI/CharacterCard"); }
    static System::String* Title() { return ZSTR("Characters"); }
    static System::String* ItemNamePrefix() { return ZSTR("Character_"); }
    static System::String* CharacterKey() { return ZSTR("character"); }
    static System::String* MainScreenName() { return ZSTR("MainMenu"); }
    static System::String* BackLabel() { return ZSTR("Back"); }
    // The header's back button: the store's own leave (the screen's
    // Leave(hide) takes an argument a button cannot give).
    static System::String* BackMethod() { return ZSTR("LeaveStore"); }
    static System::String* UpgradesLabel() { return ZSTR("Powers"); }
    static System::String* UpgradesMethod() { return ZSTR("OpenFirstTab"); }
    static System::String* TimerMethod() { return ZSTR("OnTimerTick"); }
    static System::String* NavigationEvent() { return ZSTR("StoreToMain"); }
    static System::String* IdleState() { return ZSTR("idle"); }
    static System::String* IdleStateAlt() { return ZSTR("run"); }
    static System::String* LogTag() { return ZSTR("CharacterStore"); }
    // Purchase texts and events.
    static System::String* RequiredTitle() { return ZSTR("Locked"); }
    static System::String* RequiredMessage() { return ZSTR("Unlock another character first."); }
    static System::String* RequiredNamePrefix() { return ZSTR(" You need: "); }
    static System::String* OkLabel() { return ZSTR("OK"); }
    static System::String* SpecialTitle() { return ZSTR("Special character"); }
    static System::String* SpecialMessage() { return ZSTR("This character comes with an offer."); }
    static System::String* ConfirmTitle() { return ZSTR("Buy character"); }
    static System::String* ConfirmPrefix() { return ZSTR("Buy "); }
    static System::String* ConfirmSuffix() { return ZSTR("?"); }
    static System::String* YesLabel() { return ZSTR("Buy"); }
    static System::String* NoLabel() { return ZSTR("Not now"); }
    static System::String* ShortTitle1() { return ZSTR("Not enough gems"); }
    static System::String* ShortMessage1() { return ZSTR("Get more gems in the bank?"); }
    static System::String* ShortTitle0() { return ZSTR("Not enough coins"); }
    static System::String* ShortMessage0() { return ZSTR("Get more coins in the bank?"); }
    static System::String* ShortAcceptLabel() { return ZSTR("Bank"); }
    static System::String* ShortDeclineLabel() { return ZSTR("Later"); }
    static System::String* BoughtEvent() { return ZSTR("CharacterBought"); }
    static System::String* PurchaseStartEvent() { return ZSTR("CharacterPurchaseStarted"); }
    static System::String* ProductGrantEvent() { return ZSTR("CharacterProductGranted"); }
    static System::String* PurchaseFailedEvent() { return ZSTR("CharacterPurchaseFailed"); }
    static System::String* PurchaseCancelledEvent() { return ZSTR("CharacterPurchaseCancelled"); }
    static System::String* IdKey() { return ZSTR("character"); }
    static System::String* ProductKey() { return ZSTR("product"); }
    static System::String* AmountKey() { return ZSTR("amount"); }

    void Ctor();

    // Screen hooks: Enter is the show with context, Leave the hide.
    void Build() override;
    void Open(Dravik::JsonObject* context) override;
    void Enter(Dravik::JsonObject* context) override;
    void Leave(bool hide) override;
    void Close() override;
    void OnPlay() override;
    void Update();

    // Buttons and navigation.
    void GoToMainScreen();
    void LeaveStore();
    // The back key leaves as the back button does (the selection kept).
    void OnBack() override { LeaveStore(); }
    void ToggleInfoPanel();
    void ShowAlternate();
    void CycleVariant();
    void ClearRunnerAttachments();
    void OnWidgetEntryPressed(OrvexEngine::GameObject* pressed);
    void Recenter();

    // The list.
    void BuildItemList();
    // The card prefab from itemPrefabPath (null when missing).
    virtual OrvexEngine::GameObject* LoadItemPrefab();
    CharacterCard* FindWidget(int32_t id);
    Widgets* FindWidgetsUsing(int32_t value);
    CharacterCard* GetCenteredWidget();
    static CatalogueObject* CatalogObjectOf(CharacterCard* widget);
    CatalogueObject* GetCenteredCatalogObject();
    void ScrollTo(int32_t character);
    // The centring of the list on one card.
    virtual void CenterOn(OrvexEngine::Transform* target);
    static System::Collections::IEnumerator* ScrollToRoutine(CharacterStoreScreen* screen, int32_t character);
    void RefreshAllItems();
    void RefreshItem(int32_t id);
    bool SelectCenteredCharacter();
    void OnCenteredChanged(CharacterCard* widget, CharacterCard* previous);
    void SetInfoPanelVisible(bool visible);
    void OnInfoPanelDismissed();
    void DismissIntro();
    void UpdateTimers();
    // The invoked tick: the pending invocation ends, the timers run again.
    void OnTimerTick();
    static void RequestProducts();

    // Notifications.
    void Subscribe();
    void Unsubscribe();
    void OnCatalogObjectLoaded(int32_t id);
    void OnCatalogObjectReset(int32_t id);
    void OnCatalogObjectCreated(int32_t id, int32_t, int32_t);
    void OnPrefabSetReady(int32_t setId);
    void OnPrefabSetFailed(int32_t setId);
    void OnPrefabSetProgress(int32_t setId, float value);

    // ---- The purchase flow (CharacterStorePurchases.cpp) ----
    void OnBuyPressed(OrvexEngine::GameObject* pressed);
    void BuyItem(int32_t id);
    void BuyCenteredWithCurrency();
    void StartRealMoneyPurchase(CatalogueObject* object);
    void GrantProduct(System::String* productId);
    void SetPendingWidget(CharacterCard* widget);
    void ClearPendingWidget();
    void SubscribeStore();
    void UnsubscribeStore();
    void OnPurchaseSucceeded(Transaction* transaction);
    void OnPurchaseFailed(System::String* error, int32_t code);
    void OnPurchaseCancelled(Transaction* transaction);
    void OpenFirstTab();
    void OpenThirdTab();
    void OpenThirdTabAlt();
    // The popups' answers.
    virtual void OnSpecialAccepted();
    virtual void OnSpecialDeclined() {}
    // The card whose buy control asked the question, else the centred one.
    virtual void OnPurchaseConfirmed();
    virtual void OnPurchaseDeclined();
    virtual void OnRequirementAcknowledged() {}
    virtual void OnShortageAccepted();
    virtual void OnShortageDeclined() {}

    // The grant of a real-money character, wherever the player is: once per
    // transaction, never for a character already owned. True when granted.
    static bool GrantCharacterProduct(System::String* productId, System::String* transactionId);
    // The class-wide success handler, attached at the first store purchase
    // and kept: a purchase that ends after the screen was left still grants.
    static void OnAnyPurchaseSucceeded(Transaction* transaction);
    static bool IsProductAllowed(System::String* productId);
    static CatalogueObject* FindProductObject(System::String* productId);
    // The first price record if it can be paid: null (logged) for an empty
    // list or a negative amount, which downloaded data may hold.
    static PriceInfo* PurchasablePrice(CatalogueObject* object);

    System::String* itemPrefabPath;
    zelkor::EngineRef<UIGridLayout> itemGrid;
    Widgets* itemWidgets;
    zelkor::EngineRef<CenterScrollViewOnChild> childCenterer;
    zelkor::EngineRef<CharacterInfoPanel> infoPanel;
    zelkor::EngineRef<UIPressButton> infoPanelButton;
    bool skipScrollOnShow;
    zelkor::EngineRef<CharacterCard> pendingWidget;
    zelkor::EngineRef<CharacterCard> lastCenteredWidget;
    System::String* pendingProductId;
    System::Object* previewSelection;
    // Whether the screen is on the stack (between Open and Close), and
    // whether its handlers are attached (between Enter and Leave).
    bool isOpen;
    bool subscribed;
    // A tick is invoked and not yet run.
    bool timerPending;

    // The store products started here and not yet answered, and the
    // transactions already granted.
    static System::Collections::Generic::List<System::String*>* pendingProducts;
    static System::Collections::Generic::List<System::String*>* grantedTransactions;
    static bool ledgerAttached;
    static void ResetForTests();

    // The handlers, made once so that removing them finds them.
    System::Delegate<void(int32_t)>* loadedHandler;
    System::Delegate<void(int32_t)>* resetHandler;
    System::Delegate<void(int32_t, int32_t, int32_t)>* createdHandler;
    System::Delegate<void(int32_t)>* setReadyHandler;
    System::Delegate<void(int32_t)>* setFailedHandler;
    System::Delegate<void(int32_t, float)>* setProgressHandler;
    Dravik::StoreManager::TransactionHandler* successHandler;
    Dravik::StoreManager::ResultHandler* failedHandler;
    Dravik::StoreManager::TransactionHandler* cancelledHandler;
    Callback* dismissHandler;

private:
    void EndStorePurchase(System::String* eventName);
};

} // namespace Quenmoor
