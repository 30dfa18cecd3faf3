/*
 * Runs the store screen's tabs and the product request behind them. Build makes a button and a
 * content panel for the usable tab definitions, Open picks the tab from the context, and Show
 * subscribes to the store's events and asks for product data. The answer comes back through the
 * numbered handlers, is matched by requestId, and ends in the contents or in a failure text on
 * them. Hide forgets the request, lifts the busy overlay and unsubscribes, so each Show needs its
 * Hide.
 */
#include "Game/Screens/Menus/BankScreen.h"

#include "Game/Content/Tables/ErrorMessageTable.h"
#include "Game/Data/Store/RewardedVideoOffer.h"
#include "Game/Screens/Manager/BusyIndicator.h"
#include "Game/Screens/Manager/GameUIManager.h"
#include "Game/Screens/Menus/BankTabButton.h"
#include "Game/Screens/Store/StorePanelBase.h"
#include "Game/Services/Ads/AdMediationManager.h"
#include "Game/Services/Core/DravikLog.h"
#include "Game/Services/Core/JsonDict.h"
#include "Game/Services/Platform/ReachabilityMonitor.h"
#include "Game/Services/Store/StoreManager.h"
#include "Game/Settings/Session/GameRegistry.h"
#include "Game/Store/StoreController.h"
#include "Game/UIKit/Interaction/UIPressButton.h"
#include "Game/UIKit/Internal/UITools.h"
#include "Game/UIKit/UI/UIAtlasSprite.h"
#include "Game/UIKit/UI/UILabel.h"
#include "Platform/ScriptRuntime/Core/Checked.h"
#include "Platform/ScriptRuntime/Core/Registration.h"

ZELKOR_REGISTER_CLASS(Quenmoor::BankTabDefinition, "", "BankTabDefinition", "Game")
{
    using Quenmoor::BankTabDefinition;
    b.Serializable();
    ZELKOR_FIELD(buttonPrefab, Public);
    ZELKOR_FIELD(contentPrefab, Public);
    ZELKOR_FIELD(tab, Public);
    ZELKOR_FIELD(iconSpriteName, Public);
}

ZELKOR_REGISTER_CLASS(Quenmoor::BankScreen, "", "BankScreen", "Game")
{
    using Quenmoor::BankScreen;
    ZELKOR_FIELD(tabBar, Public);
    ZELKOR_FIELD(contentContainer, Public);
    ZELKOR_FIELD(tabs, Public);
    ZELKOR_FIELD(tabButtons, Private).NotSerialized();
    ZELKOR_FIELD(tabContents, Private).NotSerialized();
    ZELKOR_FIELD(selectedTab, Public);
    ZELKOR_FIELD(loadingIndicator, Public);
    ZELKOR_FIELD(refreshPending, Private).NotSerialized();
    ZELKOR_FIELD(requestId, Private).NotSerialized();
    ZELKOR_FIELD(showPlayButton, Private).NotSerialized();
    ZELKOR_FIELD(gemsOnly, Private).NotSerialized();
    ZELKOR_FIELD(requestedIds, Private).NotSerialized();
    ZELKOR_FIELD(isOpen, Private).NotSerialized();
    ZELKOR_FIELD(subscribed, Private).NotSerialized();
    ZELKOR_METHOD(OnBack);
    // Tab buttons are bound to these methods by a name built in TabMethodName, so a new tab needs
    // its method listed here too.
    ZELKOR_METHOD(SelectCoinsTab);
    ZELKOR_METHOD(SelectGemsTab);
    ZELKOR_METHOD(SelectGemDealsTab);
    ZELKOR_METHOD(SelectOffersTab);
    ZELKOR_METHOD(SelectSpecialsTab);
    ZELKOR_METHOD_OVERLOAD(Leave, void());
    ZELKOR_METHOD(DoNothing);
}

namespace Quenmoor
{

using Dravik::StoreManager;
using System::String;

namespace
{
// Tells a destroyed engine object from a live one, which a plain pointer test cannot do.
bool Alive(OrvexEngine::Object* object)
{
    return OrvexEngine::Object::op_Implicit(object);
}

// Compares the current screen by name and not by instance, so it holds for whichever object
// carries the bank's name.
bool CurrentIsBank()
{
    GameUIManager* ui = GameUIManager::Current().Get();
    if (!Alive(ui))
        return false;
    ManagedScreen* current = ui->GetCurrent();
    return Alive(current) && String::Equals(current->name, BankScreen::ScreenName());
}

void CloseTop()
{
    if (GameUIManager* ui = GameUIManager::Current().Get(); Alive(ui))
        ui->CloseTopScreen(nullptr);
}
} // namespace

// The name serves as button label, as header title and as part of a method name, so changing one
// here also changes the method its button looks for. An unknown tab gives null.
String* BankScreen::TabName(int32_t tab)
{
    switch (static_cast<BankTab>(tab))
    {
    case BankTab::Coins:
        return ZSTR("Coins");
    case BankTab::Gems:
        return ZSTR("Gems");
    case BankTab::Offers:
        return ZSTR("Offers");
    case BankTab::GemDeals:
        return ZSTR("GemDeals");
    case BankTab::Specials:
        return ZSTR("Specials");
    }
    return nullptr;
}

// BankTab::Gems gives "Gems" and so "SelectGemsTab"; an unknown tab gives null instead of a
// half-built name.
String* BankScreen::TabMethodName(int32_t tab)
{
    String* name = TabName(tab);
    return name ? String::Concat(ZSTR("Select"), name, ZSTR("Tab")) : nullptr;
}

void BankScreen::Ctor()
{
    MenuScreenBase::Ctor();
    tabButtons = zelkor::New<StoreList<BankTabButton*>>();
    tabContents = zelkor::New<StoreList<StorePanelBase*>>();
    selectedTab = kDefaultTab;
    requestId = kNoRequest;
    showPlayButton = true;
}

void BankScreen::Build()
{
    MenuScreenBase::Build();
    if (headerButton1)
        SetupButton(headerButton1.Get(), BackLabel(), BackMethodName(), kContentText);
    BuildTabButtons();
    BuildTabContents();
}

// A null definition, or a prefab that yields no live tab button, is skipped, so one broken entry
// does not cost the others their buttons.
void BankScreen::BuildTabButtons()
{
    if (!tabBar || !tabs)
        return;
    for (int32_t i = 0; i < tabs->get_Length(); ++i)
    {
        BankTabDefinition* definition = (*tabs)[i];
        if (!definition)
            continue;
        OrvexEngine::GameObject* object = UITools::AddChild(tabBar.Get(), definition->buttonPrefab.Get());
        BankTabButton* tabButton = Alive(object) ? object->GetComponent<BankTabButton>() : nullptr;
        if (!Alive(tabButton))
            continue;
        tabButton->tab = definition->tab;
        if (tabButton->label)
            tabButton->label->set_text(TabName(definition->tab));
        if (tabButton->icon)
            tabButton->icon->set_spriteName(definition->iconSpriteName);
        if (tabButton->button)
            BindButtonMethod(tabButton->button.Get(), TabMethodName(definition->tab), nullptr);
        // The header names the tab the screen opens on, as a tab chosen later does.
        if (definition->tab == selectedTab)
        {
            tabButton->ShowSelected();
            ShowTabTitle(selectedTab);
        }
        else
            tabButton->ShowUnselected();
        tabButtons->Add(tabButton);
    }
}

// Panels are added in the order of the definitions, which UpdateContents needs to pair them up
// again. Only the selected tab's panel starts active.
void BankScreen::BuildTabContents()
{
    if (!contentContainer || !tabs)
        return;
    contentContainer->SetActive(true);
    for (int32_t i = 0; i < tabs->get_Length(); ++i)
    {
        BankTabDefinition* definition = (*tabs)[i];
        if (!definition)
            continue;
        OrvexEngine::GameObject* object = UITools::AddChild(contentContainer.Get(), definition->contentPrefab.Get());
        StorePanelBase* content = Alive(object) ? object->GetComponent<StorePanelBase>() : nullptr;
        if (!Alive(content))
            continue;
        content->Init(contentContainer.Get(), this);
        object->SetActive(definition->tab == selectedTab);
        tabContents->Add(content);
    }
}

void BankScreen::Open(Dravik::JsonObject* context)
{
    // The flag holds from Open to Close, while the store events are subscribed from Show to Hide.
    // The handlers therefore test it themselves.
    isOpen = true;
    MenuScreenBase::Open(context);
    if (StoreController* store = GameRegistry::storeComponent.Get(); Alive(store))
        store->EnableRewardedVideo();
    // Without a context this stays 0, which the test below takes as no request, so the tab
    // selected before is kept. A context without the tab key asks for the default tab.
    int32_t tab = 0;
    if (context)
    {
        tab = Dravik::JsonDict::GetInt(context, TabKey(), kDefaultTab);
        showPlayButton = Dravik::JsonDict::GetBool(context, ShowPlayKey(), true);
        gemsOnly = Dravik::JsonDict::GetBool(context, GemsOnlyKey(), false);
    }
    if (showPlayButton)
    {
        if (playButton)
            SetupButton(playButton.Get(), PlayLabel(), PlayMethodName(), kContentText);
    }
    else if (playButton)
    {
        HideButton(playButton.Get());
    }
    if (gemsOnly || tab != 0)
    {
        // SelectTab returns at once when the tab is already selected. Clearing the selection first
        // makes it refresh the contents even if, say, the gems tab is asked for while it is still
        // selected from last time.
        selectedTab = 0;
        SelectTab(gemsOnly ? kGemsTab : tab);
    }
    // This has to follow SelectTab, which sets the other buttons to unselected and would undo the
    // disabled look.
    if (gemsOnly)
        for (BankTabButton* tabButton : *tabButtons)
            if (Alive(tabButton) && tabButton->tab != kGemsTab)
                tabButton->ShowDisabled();
}

void BankScreen::Show()
{
    MenuScreenBase::Show();
    Subscribe();
    // Without a connection no request is made; the panels carry the message, and
    // ShowMessageOnContents also lifts the overlay.
    if (!Dravik::ReachabilityMonitor::IsInternetReachable())
    {
        ShowMessageOnContents(NoConnectionText());
        return;
    }
    RequestRewardedVideo();
    // Only the default and gems tabs wait for product data behind the busy overlay. The other tabs
    // are shown at once, while the request runs all the same.
    if (selectedTab != kDefaultTab && selectedTab != kGemsTab)
    {
        if (loadingIndicator)
            loadingIndicator->SetActive(false);
        if (contentContainer)
            contentContainer->SetActive(true);
    }
    else
    {
        // Both objects are required here, while the other branch copes with their absence.
        zelkor::NotNull(contentContainer.Get())->SetActive(false);
        zelkor::NotNull(loadingIndicator.Get())->SetActive(false);
        if (GameUIManager* ui = GameUIManager::Current().Get(); Alive(ui))
            ui->ShowModalOverlay();
        BusyIndicator::Show(String::Empty(), BusyMessage(), true, false);
    }
    // Lets the next ready or unavailable notice through even when isOpen is not set. It is set
    // before the direct call below, because that handler clears it.
    refreshPending = true;
    // A store that is up already sends no ready notice: ask at once.
    if (Alive(StoreManager::instance.Get()) && StoreManager::HasStoreService())
        OnStoreNotification1();
    ShowPlayButton();
}

void BankScreen::Close()
{
    // The overlay is a single switch without a count, so it is turned off here only while the bank
    // is the current screen and not when another screen may be using it.
    if (CurrentIsBank())
        HideBusy();
    isOpen = false;
    MenuScreenBase::Close();
    if (StoreController* store = GameRegistry::storeComponent.Get(); Alive(store))
        store->DisableRewardedVideo();
}

void BankScreen::Hide()
{
    MenuScreenBase::Hide();
    // A request still running belongs to no screen now: its answer must not
    // show anything, and nothing may keep the overlay up for it.
    requestId = kNoRequest;
    refreshPending = false;
    HideBusy();
    // The options of one opening must not leak into the next: an Open without a context reads
    // neither, and would otherwise keep a hidden play button or locked tabs.
    showPlayButton = true;
    gemsOnly = false;
    Unsubscribe();
    NotifyContentsClosing();
}

void BankScreen::HideBusy()
{
    if (GameUIManager* ui = GameUIManager::Current().Get(); Alive(ui))
        ui->HideModalOverlay();
    BusyIndicator::Hide(true);
}

// Buttons and title change first, then the panels, which UpdateContents picks by the new
// selectedTab. The offers tab hides the whole container.
void BankScreen::SelectTab(int32_t tab)
{
    if (tab == selectedTab)
        return;
    SetSelectedTab(tab);
    if (contentContainer)
        contentContainer->SetActive(tab != kOffersTab);
    UpdateContents();
}

// Changes the selection, the buttons and the title but not the panels. The title follows only when
// the tab has a live button; otherwise the old one stays.
void BankScreen::SetSelectedTab(int32_t tab)
{
    selectedTab = tab;
    for (BankTabButton* tabButton : *tabButtons)
    {
        if (!Alive(tabButton))
            continue;
        if (tabButton->tab != tab)
        {
            tabButton->ShowUnselected();
            continue;
        }
        tabButton->ShowSelected();
        ShowTabTitle(tab);
    }
}

void BankScreen::ShowTabTitle(int32_t tab)
{
    if (String* name = TabName(tab))
    {
        // Invariant upper-casing keeps the result the same in every device language: "Coins"
        // becomes "COINS" even under Turkish rules, where the i would get a dotted capital.
        screenTitle = name->ToUpperInvariant();
        RefreshTitle();
    }
}

void BankScreen::UpdateContents()
{
    if (!tabs)
        return;
    // The contents were built in definition order, skipping the broken ones.
    int32_t index = 0;
    // The index counts built panels and i counts definitions. With three definitions, the second
    // of them null, the first takes panel 0 and the third takes panel 1.
    for (int32_t i = 0; i < tabs->get_Length() && index < tabContents->Count(); ++i)
    {
        BankTabDefinition* definition = (*tabs)[i];
        if (!definition)
            continue;
        StorePanelBase* content = (*tabContents)[index];
        if (!Alive(content) || !Alive(definition->contentPrefab.Get()))
            continue;
        ++index;
        const bool shown = definition->tab == selectedTab;
        // The object is switched before the panel is told, so OnShown runs on an active object.
        content->get_gameObject()->SetActive(shown);
        if (shown)
            content->OnShown();
        else
            content->OnHidden();
    }
}

// Ends the wait: the panels refresh from the store's present state while still covered, and the
// overlay goes last. It serves both a good answer and a store that is unavailable.
void BankScreen::ShowContents()
{
    if (contentContainer)
        contentContainer->SetActive(true);
    for (StorePanelBase* content : *tabContents)
        if (Alive(content))
            content->OnStoreChanged();
    if (loadingIndicator)
        loadingIndicator->SetActive(false);
    HideBusy();
}

// The counterpart of ShowContents for failures. Every live panel gets the text, also those of
// hidden tabs, so switching tabs shows it there as well.
void BankScreen::ShowMessageOnContents(String* text)
{
    if (contentContainer)
        contentContainer->SetActive(true);
    for (StorePanelBase* content : *tabContents)
        if (Alive(content))
            content->ShowStatus(text);
    if (loadingIndicator)
        loadingIndicator->SetActive(false);
    HideBusy();
}

void BankScreen::NotifyContentsClosing()
{
    for (StorePanelBase* content : *tabContents)
        if (Alive(content))
            content->OnBack();
}

// Returns the id by which the answer is recognised and keeps the requested product ids for
// IsSoundAnswer. Without a store component the list is empty, so an answer that names a product is
// then rejected.
int32_t BankScreen::RequestProducts()
{
    if (StoreController* store = GameRegistry::storeComponent.Get(); Alive(store))
    {
        requestedIds = store->GetStorePurchaseIds();
        return store->RequestProductInfo(false, false);
    }
    requestedIds = zelkor::New<StoreList<String*>>();
    return StoreManager::RequestProductData(requestedIds);
}

void BankScreen::RequestRewardedVideo()
{
    if (Dravik::AdMediationManager* ads = Dravik::AdMediationManager::instance.Get(); Alive(ads))
        ads->RequestRewardedVideo(RewardedVideoOffer::GetPlacement(), kRewardedAdKind);
}

// A null or empty list passes, as it holds nothing wrong. Otherwise one bad product rejects the
// whole list, and the caller shows the failure text instead of part of the offers.
bool BankScreen::IsSoundAnswer(StoreList<Dravik::StoreProduct*>* products)
{
    if (!products)
        return true;
    for (Dravik::StoreProduct* product : *products)
    {
        // The answer comes from outside: a product nobody asked for, or a
        // price below 0, makes the whole answer unusable.
        if (!product || !requestedIds || !requestedIds->Contains(product->productIdentifier))
        {
            Dravik::DravikLog::LogError(ZSTR("BankScreen"), ZSTR("Product answer with an unknown product {0}"),
                                        product ? product->productIdentifier : nullptr);
            return false;
        }
        // The price is a formatted text, so its sign is looked for as a character: "-0.99" is
        // rejected, "0.99" passes, and a missing price is not checked.
        if (product->formattedPrice && product->formattedPrice->Contains(ZSTR("-")))
        {
            Dravik::DravikLog::LogError(ZSTR("BankScreen"), ZSTR("Product answer with a negative price for {0}"),
                                        product->productIdentifier);
            return false;
        }
    }
    return true;
}

// The store's events are static and shared, so each handler is combined with those already there
// and the result is stored back; a plain assignment would drop the other listeners. The flag stops
// a second Show from adding the handlers twice.
void BankScreen::Subscribe()
{
    if (subscribed)
        return;
    subscribed = true;
    StoreManager::onStoreReady = StoreManager::SimpleHandler::Combine(
        StoreManager::onStoreReady, StoreManager::SimpleHandler::Bind<&BankScreen::OnStoreNotification1>(this));
    StoreManager::onStoreUnavailable = StoreManager::ResultHandler::Combine(
        StoreManager::onStoreUnavailable, StoreManager::ResultHandler::Bind<&BankScreen::OnStoreNotification2>(this));
    StoreManager::onProductDataReceived = StoreManager::FourArgHandler::Combine(
        StoreManager::onProductDataReceived,
        StoreManager::FourArgHandler::Bind<&BankScreen::OnStoreNotification3>(this));
    StoreManager::onProductDataFailed = StoreManager::ThreeArgHandler::Combine(
        StoreManager::onProductDataFailed,
        StoreManager::ThreeArgHandler::Bind<&BankScreen::OnStoreNotification4>(this));
    StoreManager::onPurchaseSucceeded = StoreManager::TransactionHandler::Combine(
        StoreManager::onPurchaseSucceeded,
        StoreManager::TransactionHandler::Bind<&BankScreen::OnStoreNotification5>(this));
    StoreManager::onPurchaseCancelled = StoreManager::TransactionHandler::Combine(
        StoreManager::onPurchaseCancelled,
        StoreManager::TransactionHandler::Bind<&BankScreen::OnStoreNotification6>(this));
    StoreManager::onPurchaseFailed = StoreManager::ResultHandler::Combine(
        StoreManager::onPurchaseFailed, StoreManager::ResultHandler::Bind<&BankScreen::OnStoreNotification7>(this));
    StoreManager::onRestoreFinished = StoreManager::SimpleHandler::Combine(
        StoreManager::onRestoreFinished, StoreManager::SimpleHandler::Bind<&BankScreen::OnStoreNotification8>(this));
    StoreManager::onRestoreFailed = StoreManager::ResultHandler::Combine(
        StoreManager::onRestoreFailed, StoreManager::ResultHandler::Bind<&BankScreen::OnStoreNotification9>(this));
    StoreController::ItemUsedCallback = StoreController::ItemCallback::Combine(
        StoreController::ItemUsedCallback,
        StoreController::ItemCallback::Bind<&BankScreen::OnStoreItemNotification>(this));
}

// Mirrors Subscribe line for line. A handler added there and not removed here would stay in a
// static event and be called on a screen that is hidden or destroyed.
void BankScreen::Unsubscribe()
{
    if (!subscribed)
        return;
    subscribed = false;
    StoreManager::onStoreReady = StoreManager::SimpleHandler::Remove(
        StoreManager::onStoreReady, StoreManager::SimpleHandler::Bind<&BankScreen::OnStoreNotification1>(this));
    StoreManager::onStoreUnavailable = StoreManager::ResultHandler::Remove(
        StoreManager::onStoreUnavailable, StoreManager::ResultHandler::Bind<&BankScreen::OnStoreNotification2>(this));
    StoreManager::onProductDataReceived = StoreManager::FourArgHandler::Remove(
        StoreManager::onProductDataReceived,
        StoreManager::FourArgHandler::Bind<&BankScreen::OnStoreNotification3>(this));
    StoreManager::onProductDataFailed = StoreManager::ThreeArgHandler::Remove(
        StoreManager::onProductDataFailed,
        StoreManager::ThreeArgHandler::Bind<&BankScreen::OnStoreNotification4>(this));
    StoreManager::onPurchaseSucceeded = StoreManager::TransactionHandler::Remove(
        StoreManager::onPurchaseSucceeded,
        StoreManager::TransactionHandler::Bind<&BankScreen::OnStoreNotification5>(this));
    StoreManager::onPurchaseCancelled = StoreManager::TransactionHandler::Remove(
        StoreManager::onPurchaseCancelled,
        StoreManager::TransactionHandler::Bind<&BankScreen::OnStoreNotification6>(this));
    StoreManager::onPurchaseFailed = StoreManager::ResultHandler::Remove(
        StoreManager::onPurchaseFailed, StoreManager::ResultHandler::Bind<&BankScreen::OnStoreNotification7>(this));
    StoreManager::onRestoreFinished = StoreManager::SimpleHandler::Remove(
        StoreManager::onRestoreFinished, StoreManager::SimpleHandler::Bind<&BankScreen::OnStoreNotification8>(this));
    StoreManager::onRestoreFailed = StoreManager::ResultHandler::Remove(
        StoreManager::onRestoreFailed, StoreManager::ResultHandler::Bind<&BankScreen::OnStoreNotification9>(this));
    StoreController::ItemUsedCallback = StoreController::ItemCallback::Remove(
        StoreController::ItemUsedCallback,
        StoreController::ItemCallback::Bind<&BankScreen::OnStoreItemNotification>(this));
}

// Going back from the offers tab closes two screens of the stack, from the other tabs one.
void BankScreen::OnBack()
{
    if (selectedTab == kOffersTab)
        CloseTop();
    CloseTop();
}

void BankScreen::SelectFromButton(int32_t tab)
{
    if (GameUIManager* ui = GameUIManager::Current().Get(); Alive(ui))
    {
        // The bank itself opens under the store's name: a tab of it never
        // closes it, only a store screen over it.
        ManagedScreen* current = ui->GetCurrent();
        if (Alive(current) && current != this && String::Equals(current->name, StoreEntryPanel::StoreScreenName()))
            CloseTop();
    }
    SelectTab(tab);
}

void BankScreen::SelectCoinsTab()
{
    SelectFromButton(kDefaultTab);
}

void BankScreen::SelectGemsTab()
{
    SelectFromButton(kGemsTab);
}

void BankScreen::SelectGemDealsTab()
{
    SelectFromButton(kGemsTab);
}

void BankScreen::SelectSpecialsTab()
{
    SelectFromButton(static_cast<int32_t>(BankTab::Specials));
}

// Goes straight to SelectTab, so a store screen lying over the bank stays open, unlike with the
// other tab buttons.
void BankScreen::SelectOffersTab()
{
    SelectTab(kOffersTab);
}

void BankScreen::Leave()
{
    CloseTop();
}

// Asks for the products once the store is ready. The new id replaces the old one, so if request 7
// is followed by request 8, a late answer to 7 no longer matches and is dropped.
void BankScreen::OnStoreNotification1()
{
    if (!isOpen && !refreshPending)
        return;
    refreshPending = false;
    requestId = RequestProducts();
}

// No products can be asked for now, so the panels are shown with what they have; without this step
// the busy overlay would stay up.
void BankScreen::OnStoreNotification2(String*, int32_t)
{
    if (!isOpen && !refreshPending)
        return;
    refreshPending = false;
    ShowContents();
}

void BankScreen::OnStoreNotification3(int32_t request, StoreList<Dravik::StoreProduct*>* products,
                                      StoreList<System::Object*>*, StoreList<String*>*)
{
    // After an answer or a Hide, requestId itself is kNoRequest, so an answer carrying that value
    // would pass the comparison alone; the first test shuts it out.
    if (request == kNoRequest || request != requestId)
        return;
    // Cleared before the answer is used, so a repeated answer to the same request is ignored.
    requestId = kNoRequest;
    if (!IsSoundAnswer(products))
    {
        ShowMessageOnContents(String::Concat(FailureTextA(), FailureTextB()));
        return;
    }
    ShowContents();
}

// Uses the same matching as the successful answer, so the failure of an outdated request cannot
// replace contents already on show.
void BankScreen::OnStoreNotification4(int32_t request, String*, int32_t)
{
    if (request == kNoRequest || request != requestId)
        return;
    requestId = kNoRequest;
    ShowMessageOnContents(String::Concat(FailureTextA(), FailureTextB()));
}

// A purchase can change the balances, so they are redrawn, but only while the screen is open.
void BankScreen::OnStoreNotification5(DravikStore::DravikStoreTransaction*)
{
    if (isOpen)
        UpdateCurrencies();
}

// The event changes nothing on this screen. The popup for a cancel comes from the failure
// handlers, when their code is kCancelledCode.
void BankScreen::OnStoreNotification6(DravikStore::DravikStoreTransaction*) {}

// Sorts failures into two popups: the cancel code gets its own with an empty callback, and every
// other code gets the general store error.
void BankScreen::OnStoreNotification7(String*, int32_t code)
{
    if (!isOpen)
        return;
    if (code == kCancelledCode)
        ErrorPopup::ShowForCode(kCancelledPopup, Callback::Bind<&BankScreen::DoNothing>(this));
    else
        ErrorPopup::ShowForCode(kStoreErrorPopup);
}

// The restore message is held back while the store component has a purchase pending, and is not
// shown later.
void BankScreen::OnStoreNotification8()
{
    if (!isOpen)
        return;
    StoreController* store = GameRegistry::storeComponent.Get();
    if (Alive(store) && store->purchasePending)
        return;
    if (GameUIManager* ui = GameUIManager::Current().Get(); Alive(ui))
        ui->ShowMessagePopup(RestoreTitle(), RestoreMessage(), RestoreButton(), nullptr, true);
}

// Only a cancelled restore is shown to the player; other codes pass without a popup.
void BankScreen::OnStoreNotification9(String*, int32_t code)
{
    if (isOpen && code == kCancelledCode)
        ErrorPopup::ShowForCode(kCancelledPopup, Callback::Bind<&BankScreen::DoNothing>(this));
}

// Brings the gems tab to the front when a store item is used. There is no isOpen test, since the
// handler is attached only between Show and Hide.
void BankScreen::OnStoreItemNotification(StoreItemInfo*)
{
    if (selectedTab != kGemsTab)
        SelectTab(kGemsTab);
}

} // namespace Quenmoor
