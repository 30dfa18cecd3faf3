#pragma once
// BankScreen: the currency store. A menu screen with a row of tab buttons
// and one content panel per tab, built once from `tabs`. While it shows it
// follows the store's notifications: the first ready or changed notice asks
// for the bank's products, the answer for that request shows the contents
// (or the failure text), purchase and restore errors show numbered popups.
// The overlay and the busy indicator stay up only while its own request runs.
#include "Game/Screens/Menus/MenuScreenBase.h"

#include "Platform/ScriptRuntime/Core/EngineObject.h"
#include "Platform/ScriptRuntime/System/Array.h"
#include "Platform/ScriptRuntime/System/Collections/List.h"

namespace DravikStore
{
class DravikStoreTransaction;
}

namespace Dravik
{
class StoreProduct;
}

namespace Quenmoor
{

class BankTabButton;
class StorePanelBase;
class StoreItemInfo;

// The bank's tabs; the member names are the tab labels and part of the
// handler names ("Select" + name + "Tab").
enum class BankTab : int32_t
{
    Coins = 1,
    Gems = 2,
    Offers = 3,
    GemDeals = 4,
    Specials = 5,
};

class BankTabDefinition final : public System::Object
{
    ZELKOR_CLASS(BankTabDefinition, System::Object)

    void Ctor() { tab = 1; }

    zelkor::EngineRef<OrvexEngine::GameObject> buttonPrefab;
    zelkor::EngineRef<OrvexEngine::GameObject> contentPrefab;
    int32_t tab;
    System::String* iconSpriteName;
};

class BankScreen : public MenuScreenBase
{
    ZELKOR_CLASS(BankScreen, MenuScreenBase)

    template <class T> using StoreList = System::Collections::Generic::List<T>;

    static constexpr int32_t kDefaultTab = 1;
    static constexpr int32_t kGemsTab = 2;
    static constexpr int32_t kOffersTab = 3;
    static constexpr int32_t kNoRequest = -1;
    static constexpr int32_t kCancelledCode = -1011;
    static constexpr int32_t kCancelledPopup = 6001;
    static constexpr int32_t kStoreErrorPopup = 6002;
    // The rewarded video's ad kind.
    static constexpr int32_t kRewardedAdKind = 2;

    // Fixed texts.
    static System::String* ScreenName() { return ZSTR("BankScreen"); }
    static System::String* BackLabel() { return ZSTR("Back"); }
    static System::String* BackMethodName() { return ZSTR("OnBack"); }
    static System::String* TabKey() { return ZSTR("tab"); }
    static System::String* ShowPlayKey() { return ZSTR("showPlay"); }
    static System::String* GemsOnlyKey() { return ZSTR("gemsOnly"); }
    static System::String* NoConnectionText() { return ZSTR("No internet connection."); }
    static System::String* FailureTextA() { return ZSTR("The store is not available. "); }
    static System::String* FailureTextB() { return ZSTR("Please try again later."); }
    static System::String* BusyMessage() { return ZSTR("Loading the store..."); }
    static System::String* RestoreTitle() { return ZSTR("Restore purchases"); }
    static System::String* RestoreMessage() { return ZSTR("Your purchases have been restored."); }
    static System::String* RestoreButton() { return ZSTR("OK"); }
    // "Coins", "Gems", ...; null for a value without a member.
    static System::String* TabName(int32_t tab);
    // "Select" + name + "Tab".
    static System::String* TabMethodName(int32_t tab);

    void Ctor();

    void Build() override;
    void Open(Dravik::JsonObject* context) override;
    void Show() override;
    void Close() override;
    void Hide() override;

    void BuildTabButtons();
    void BuildTabContents();
    void SelectTab(int32_t tab);
    void SetSelectedTab(int32_t tab);
    void ShowTabTitle(int32_t tab);
    void UpdateContents();
    void ShowContents();
    void ShowMessageOnContents(System::String* text);
    void NotifyContentsClosing();
    void Subscribe();
    void Unsubscribe();
    // The bank's product request; its id, -1 when the store cannot take it.
    // The identifiers asked for are kept in requestedIds.
    virtual int32_t RequestProducts();
    // Asks the ad mediation for a rewarded video at the store's placement.
    void RequestRewardedVideo();
    // An answer whose products were all asked for, none priced below 0.
    bool IsSoundAnswer(StoreList<Dravik::StoreProduct*>* products);

    // Buttons, by method name.
    void OnBack() override;
    void SelectCoinsTab();
    void SelectGemsTab();
    void SelectGemDealsTab();
    void SelectOffersTab();
    void SelectSpecialsTab();
    // The bank's own leave beside the screen's Leave(hide).
    using MenuScreenBase::Leave;
    void Leave();
    void DoNothing() {}

    // The store's notifications.
    void OnStoreNotification1();
    void OnStoreNotification2(System::String* message, int32_t code);
    void OnStoreNotification3(int32_t request, StoreList<Dravik::StoreProduct*>* products,
                              StoreList<System::Object*>* records, StoreList<System::String*>* invalid);
    void OnStoreNotification4(int32_t request, System::String* error, int32_t code);
    void OnStoreNotification5(DravikStore::DravikStoreTransaction* transaction);
    void OnStoreNotification6(DravikStore::DravikStoreTransaction* transaction);
    void OnStoreNotification7(System::String* message, int32_t code);
    void OnStoreNotification8();
    void OnStoreNotification9(System::String* message, int32_t code);
    void OnStoreItemNotification(StoreItemInfo* item);

    zelkor::EngineRef<OrvexEngine::GameObject> tabBar;
    zelkor::EngineRef<OrvexEngine::GameObject> contentContainer;
    System::Array<BankTabDefinition*>* tabs;
    StoreList<BankTabButton*>* tabButtons;
    StoreList<StorePanelBase*>* tabContents;
    int32_t selectedTab;
    zelkor::EngineRef<OrvexEngine::GameObject> loadingIndicator;
    bool refreshPending;
    int32_t requestId;
    bool showPlayButton;
    bool gemsOnly;
    StoreList<System::String*>* requestedIds;
    // The screen base's open flag and the subscription guard.
    bool isOpen;
    bool subscribed;

private:
    void SelectFromButton(int32_t tab);
    void HideBusy();
};

} // namespace Quenmoor
