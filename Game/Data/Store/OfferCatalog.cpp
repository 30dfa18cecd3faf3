/*
 * Builds the store's three special offers and runs each from question to reward. An Ask method
 * stores the item in its own field and shows a popup, whose buttons call back without arguments
 * and find the item through that field, so asking must come before accepting, declining or
 * following. The first two offers share AcceptOffer, which pays the prices and sets a flag in the
 * save that keeps BuildItems from listing them again. The link offer goes through FollowLink,
 * which opens or passes on the link carried by the item's current event, then pays whatever prices
 * it has.
 */
#include "Game/Data/Store/OfferCatalog.h"

#include "Game/Content/Sound/SoundJournal.h"
#include "Game/Content/Tables/ErrorMessageTable.h"
#include "Game/Data/Manager/CatalogueEntry.h"
#include "Game/Data/Manager/GameDataManager.h"
#include "Game/Data/ScreensJournal.h"
#include "Game/Services/Core/DravikLog.h"
#include "Game/Services/Platform/ServiceHook.h"
#include "Game/Settings/Screens/ScreenManagerBase.h"
#include "Game/Settings/Session/GameRegistry.h"
#include "Game/Settings/Session/SessionController.h"
#include "Game/Store/StoreController.h"
#include "Game/UIKit/UI/UIAtlas.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "ScriptingAPI/Core/Application.h"
#include "ScriptingAPI/Core/Resources.h"

ZELKOR_REGISTER_CLASS(Quenmoor::OfferCatalog, "", "OfferCatalog", "Game")
{
    using Quenmoor::OfferCatalog;
    b.Sealed();
    ZELKOR_FIELD(firstOfferItem, Public);
    ZELKOR_FIELD(secondOfferItem, Public);
    ZELKOR_FIELD(linkOfferItem, Public);
    // AskMethodName returns the names of three of these methods as strings, so renaming an Ask
    // method means changing its string there too.
    ZELKOR_METHOD(BuildItems);
    ZELKOR_METHOD(GrantPrices);
    ZELKOR_METHOD(FormatPrices);
    ZELKOR_METHOD(AskFirstOffer);
    ZELKOR_METHOD(AskSecondOffer);
    ZELKOR_METHOD(AcceptFirstOffer);
    ZELKOR_METHOD(AcceptSecondOffer);
    ZELKOR_METHOD(DeclineFirstOffer);
    ZELKOR_METHOD(DeclineSecondOffer);
    ZELKOR_METHOD(DeclineLinkOffer);
    ZELKOR_METHOD(AskLinkOffer);
    ZELKOR_METHOD(FollowLink);
    ZELKOR_METHOD(ShowGranted);
    ZELKOR_METHOD(OpenServicePage);
    ZELKOR_METHOD(OpenItemScreen);
    ZELKOR_METHOD(AskMethodName);
}

namespace Quenmoor
{

using Dravik::DravikLog;
using System::String;
using Action = System::Delegate<void()>;

namespace
{

// The offers ask through the game's two-button popup; without a manager, nothing shows.
void ShowChoice(String* title, String* message, String* firstLabel, Action* first, String* secondLabel, Action* second)
{
    if (ScreenManagerBase* ui = GameRegistry::uiManager.Get(); OrvexEngine::Object::op_Implicit(ui))
        ui->ShowChoicePopup(title, message, firstLabel, first, secondLabel, second, true);
}

// The one id goes to the product, the item and the event alike, and both GrantPrices and
// RetireIfOneTime later work from it. Prices are left for the caller to set. The enabled argument
// reaches only the product; the event is enabled regardless.
StoreItemInfo* MakeOffer(String* id, System::Object* handler, String* sprite, String* title, String* subtitle,
                         String* detail, bool enabled, bool oneTime)
{
    auto* product = zelkor::New<StoreProduct>();
    product->id = id;
    product->enabled = enabled;
    product->paymentKind = PaymentKind::ControllerAction;
    product->kind = StoreProductKind::Kind2;
    product->spriteName = sprite;
    product->title = title;
    product->subtitle = subtitle;
    product->detailText = detail;
    product->oneTime = oneTime;
    auto* item = zelkor::New<StoreItemInfo>(product);
    item->id = id;
    item->tag = ZSTR("offer");
    item->handler = handler;
    auto* event = zelkor::New<StoreItemEvent>();
    event->productId = id;
    event->productKind = StoreProductKind::Kind2;
    event->enabled = true;
    event->oneTime = oneTime;
    // Only a one-time offer gets a done text here; ShowGranted falls back to the same default when
    // an event has none.
    if (oneTime)
        product->doneText = event->doneText = StoreKeys::DefaultDoneText();
    item->AddEvent(event);
    return item;
}

void TellItemUsed(StoreItemInfo* item)
{
    if (StoreController::ItemUsedCallback)
        StoreController::ItemUsedCallback->Invoke(item);
}

// Does nothing unless the event is marked one-time and both the store and the product exist. The
// caller passes the event in, so FollowLink can use the one it fetched before paying.
void RetireIfOneTime(StoreItemInfo* item, StoreItemEvent* event)
{
    StoreController* store = GameRegistry::storeComponent.Get();
    if (event && event->oneTime && store && item->product)
        store->RetireProduct(item->product->id);
}

} // namespace

// Without save data neither offer counts as taken, so all three items are listed. The handler is
// stored on every item.
OfferCatalog::ItemList* OfferCatalog::BuildItems(System::Object* handler)
{
    auto* items = ItemList::New();
    SaveData* save = GameDataManager::GetSaveData();
    // The flag numbers run opposite to the offers: offerFlag2 belongs to the first offer and
    // offerFlag1 to the second. AcceptOffer writes them the same way round, so swapping them in
    // one place only would hide the wrong offer.
    if (!save || !save->offerFlag2)
    {
        StoreItemInfo* item = MakeOffer(FirstOfferItemId(), handler, ZSTR("offer_first"), ZSTR("Visit us"),
                                        ZSTR("Coins for a visit"), ZSTR("Visit our page and get coins."), true, true);
        item->product->prices->Set(PaymentKind::CurrencyKind0, 250);
        items->Add(item);
    }
    if (!save || !save->offerFlag1)
    {
        StoreItemInfo* item = MakeOffer(SecondOfferItemId(), handler, ZSTR("offer_second"), ZSTR("Follow us"),
                                        ZSTR("A gem for following"), ZSTR("Follow us and get a gem."), true, true);
        item->product->prices->Set(PaymentKind::CurrencyKind1, 1);
        items->Add(item);
    }
    // Listed on every call, with no flag to remove it. It starts disabled and without a price, and
    // no link is set on its event here.
    items->Add(MakeOffer(LinkOfferItemId(), handler, ZSTR("offer_link"), ZSTR("Special offer"), String::Empty(),
                         ZSTR("A special offer from us."), false, false));
    return items;
}

// False means there was no profile or no price map, and nothing was paid. True does not promise a
// payment: an empty map, or one holding only other payment kinds, also returns true.
bool OfferCatalog::GrantPrices(StoreItemInfo* info)
{
    PlayerProfile* profile = GameDataManager::GetLocalProfile();
    PriceMap* prices = info ? info->GetPrices() : nullptr;
    if (!profile || !prices)
        return false;
    for (auto entry : *prices)
        if (entry.Key == PaymentKind::CurrencyKind0 || entry.Key == PaymentKind::CurrencyKind1)
            profile->AddCurrency(static_cast<int32_t>(entry.Key), entry.Value, info->id);
    return true;
}

// Joins the prices into one text in the map's order: 250 of kind 0 and 1 of kind 1 give "250
// coins, 1 gem". Null info or a missing map gives an empty string, never null, so callers can test
// the length directly.
String* OfferCatalog::FormatPrices(StoreItemInfo* info)
{
    PriceMap* prices = info ? info->GetPrices() : nullptr;
    if (!prices)
        return String::Empty();
    String* text = String::Empty();
    for (auto entry : *prices)
    {
        const bool coins = entry.Key == PaymentKind::CurrencyKind0;
        // Values below 2 take the singular, so 0 reads as "0 coin".
        const bool singular = entry.Value < 2;
        String* name = coins ? (singular ? ZSTR("coin") : ZSTR("coins")) : (singular ? ZSTR("gem") : ZSTR("gems"));
        String* part = String::Format(ZSTR("{0} {1}"), entry.Value, name);
        text = text->Length() == 0 ? part : String::Concat(text, ZSTR(", "), part);
    }
    return text;
}

// The format's {0} receives the price text, so the first offer asks "Visit our page and get 250
// coins?". Declining is the first button and accepting the second, the reverse of the usual
// reading of the parameter names in ShowChoice's callers, so keep the labels and actions paired.
void OfferCatalog::AskOffer(StoreItemInfo* info, String* title, String* format, Action* decline, Action* accept)
{
    ShowChoice(title, String::Format(format, FormatPrices(info)), ZSTR("Not now"), decline, ZSTR("Yes"), accept);
}

String* OfferCatalog::AskMethodName(StoreItemInfo* info)
{
    if (!info)
        return nullptr;
    if (String::Equals(info->id, FirstOfferItemId()))
        return ZSTR("AskFirstOffer");
    if (String::Equals(info->id, SecondOfferItemId()))
        return ZSTR("AskSecondOffer");
    if (String::Equals(info->id, LinkOfferItemId()))
        return ZSTR("AskLinkOffer");
    return nullptr;
}

void OfferCatalog::AskFirstOffer(StoreItemInfo* info)
{
    // Stored before the popup opens, because both button actions read this field and receive no
    // item themselves.
    firstOfferItem = info;
    AskOffer(info, ZSTR("Visit us"), ZSTR("Visit our page and get {0}?"),
             Action::Bind<&OfferCatalog::DeclineFirstOffer>(this), Action::Bind<&OfferCatalog::AcceptFirstOffer>(this));
}

void OfferCatalog::AskSecondOffer(StoreItemInfo* info)
{
    secondOfferItem = info;
    AskOffer(info, ZSTR("Follow us"), ZSTR("Follow us and get {0}?"),
             Action::Bind<&OfferCatalog::DeclineSecondOffer>(this),
             Action::Bind<&OfferCatalog::AcceptSecondOffer>(this));
}

// The second flag only chooses which save flag is set. The service is notified and the
// confirmation logged before the grant is tried, so both have already happened when a grant fails.
void OfferCatalog::AcceptOffer(StoreItemInfo* item, String* service, bool second)
{
    if (!item)
        return;
    Dravik::ServiceHook::Notify(service, false);
    StoreItemEvent* event = item->GetCurrentEvent();
    StoreItemEvent::LogOfferEvent(event, OfferAction::PurchaseConfirmed);
    // The reward and the taken flag are saved together: a grant that fails
    // leaves the offer in the store, neither lost nor taken twice.
    if (!GrantPrices(item))
    {
        DravikLog::LogError(LogTag(), ZSTR("The offer {0} could not be granted"), item->id);
        return;
    }
    if (SaveData* save = GameDataManager::GetSaveData())
    {
        if (second)
            save->offerFlag1 = true;
        else
            save->offerFlag2 = true;
    }
    // The item already built stays in the store's hands, so it is switched off here; the save flag
    // only takes effect when BuildItems runs again.
    if (item->product)
        item->product->enabled = false;
    if (SessionController* session = GameRegistry::sessionController.Get())
        session->MarkDirty();
    TellItemUsed(item);
    ShowGranted(item);
}

// Needs the item's prices still in place, so it must run before the product is retired. With no
// prices or no screen manager it shows nothing.
void OfferCatalog::ShowGranted(StoreItemInfo* info)
{
    String* prices = FormatPrices(info);
    ScreenManagerBase* ui = GameRegistry::uiManager.Get();
    // Null info also ends here, since its price text is empty; the lines below rely on that when
    // they use info directly.
    if (prices->Length() == 0 || !OrvexEngine::Object::op_Implicit(ui))
        return;
    PriceMap* map = info->GetPrices();
    // One picture stands for the whole reward: the coin sprite if any price is in coins, even
    // beside gems, otherwise the gem sprite.
    const bool coins = map && map->ContainsKey(PaymentKind::CurrencyKind0);
    StoreItemEvent* event = info->GetCurrentEvent();
    String* title = event && event->doneText && event->doneText->Length() > 0 ? event->doneText
                                                                               : StoreKeys::DefaultDoneText();
    auto* atlasObject = OrvexEngine::Resources::Load<OrvexEngine::GameObject>(GrantedAtlasPath());
    UIAtlas* atlas = OrvexEngine::Object::op_Implicit(atlasObject) ? atlasObject->GetComponent<UIAtlas>() : nullptr;
    ui->ShowAtlasPicturePopup(title, atlas, coins ? GrantedCoinsSprite() : GrantedGemsSprite(),
                              String::Format(GrantedFormat(), prices), nullptr, GrantedButtonLabel(), nullptr, false);
}

void OfferCatalog::AcceptFirstOffer()
{
    AcceptOffer(firstOfferItem, FirstOfferService(), false);
}

void OfferCatalog::AcceptSecondOffer()
{
    AcceptOffer(secondOfferItem, SecondOfferService(), true);
}

void OfferCatalog::DeclineFirstOffer()
{
    // A decline is only logged. The item keeps its flag and product as they were, so the offer can
    // be asked again.
    StoreItemEvent::LogOfferEvent(firstOfferItem ? firstOfferItem->GetCurrentEvent() : nullptr,
                                  OfferAction::PurchaseDeclined);
}

void OfferCatalog::DeclineSecondOffer()
{
    StoreItemEvent::LogOfferEvent(secondOfferItem ? secondOfferItem->GetCurrentEvent() : nullptr,
                                  OfferAction::PurchaseDeclined);
}

void OfferCatalog::DeclineLinkOffer()
{
    StoreItemEvent::LogOfferEvent(linkOfferItem ? linkOfferItem->GetCurrentEvent() : nullptr,
                                  OfferAction::PurchaseDeclined);
}

void OfferCatalog::AskLinkOffer(StoreItemInfo* info)
{
    linkOfferItem = info;
    StoreItemEvent* event = info ? info->GetCurrentEvent() : nullptr;
    if (!event)
    {
        DravikLog::LogError(LogTag(), ZSTR("The link offer has no current event"));
        return;
    }
    String* prices = FormatPrices(info);
    // The text is formatted only when there are prices to insert. Without them it is shown as
    // written, so a {0} in it would stay visible.
    String* message = prices->Length() > 0 ? String::Format(event->confirmText, prices) : event->confirmText;
    // An event that asks for no confirmation is followed at once, with no popup and so no chance
    // to decline.
    if (!event->confirmLink)
    {
        FollowLink();
        return;
    }
    ShowChoice(event->title, message, ZSTR("Not now"), Action::Bind<&OfferCatalog::DeclineLinkOffer>(this),
               event->buttonText, Action::Bind<&OfferCatalog::FollowLinkFromPopup>(this));
}

// Accepts a link by its scheme alone: a letter, then letters, digits, plus, minus or dot, up to
// the first colon. "shop:item" passes; "page" has no colon, ":item" has an empty scheme and
// "1a:item" starts with a digit, so these fail. What follows the colon is not looked at.
bool OfferCatalog::IsOpenableLink(String* link)
{
    if (!link)
        return false;
    const std::string text = link->ToUtf8();
    const size_t colon = text.find(':');
    if (colon == std::string::npos || colon == 0)
        return false;
    for (size_t i = 0; i < colon; ++i)
    {
        const char c = text[i];
        const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        if (!letter && (i == 0 || !((c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.')))
            return false;
    }
    // Lowered before the comparison so that "FILE" and "File" are refused just like "file".
    std::string scheme = text.substr(0, colon);
    for (char& c : scheme)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return scheme != "file";
}

bool OfferCatalog::FollowLink()
{
    StoreItemInfo* item = linkOfferItem;
    // Stays null when the item or its product is missing, so the single test after the log
    // messages covers every failure they name.
    StoreItemEvent* event = item && item->product ? item->GetCurrentEvent() : nullptr;
    if (!item)
        DravikLog::LogError(LogTag(), ZSTR("No link offer is waiting"));
    else if (!item->product)
        DravikLog::LogError(LogTag(), ZSTR("The link offer {0} has no product"), item->id);
    else if (!event)
        DravikLog::LogError(LogTag(), ZSTR("The link offer {0} has no current event"), item->id);
    else if (!event->link || event->link->Length() == 0)
        DravikLog::LogError(LogTag(), ZSTR("The link offer {0} has no link"), item->id);
    if (!event || !event->link || event->link->Length() == 0)
        return false;
    // The engine refuses these without a word: refused here, the offer stays unused.
    if (event->linkAction == LinkAction::OpenUrl && !IsOpenableLink(event->link))
    {
        DravikLog::LogError(LogTag(), ZSTR("The link offer {0} has a link that cannot be opened: {1}"), item->id,
                            event->link);
        return false;
    }
    // Logged only after every refusal above, so a link that could not be followed does not count
    // as confirmed.
    StoreItemEvent::LogOfferEvent(event, OfferAction::PurchaseConfirmed);
    if (event->linkAction == LinkAction::OpenUrl)
        OrvexEngine::Application::OpenURL(event->link);
    else
        Dravik::ServiceHook::Notify(event->link, event->linkAction == LinkAction::NotifyTrue);
    // Told before a one-time offer retires, while its prices are still its own.
    if (GrantPrices(item))
        ShowGranted(item);
    TellItemUsed(item);
    RetireIfOneTime(item, event);
    return true;
}

// The screen receives the item's id as its context. The item is reported as used and, if one-time,
// retired even when there is no screen manager to open anything.
void OfferCatalog::OpenItemScreen(StoreItemInfo* info)
{
    if (!info)
        return;
    if (ScreenManagerBase* ui = GameRegistry::uiManager.Get())
        ui->OpenScreenWithContext(ItemScreenName(), info->id, nullptr);
    TellItemUsed(info);
    RetireIfOneTime(info, info->GetCurrentEvent());
}

void OfferCatalog::OpenServicePage()
{
    // Runs before serviceLink is read below. A missing manager or an empty link then ends the
    // method without a message.
    GameDataManager::PrepareServiceLink();
    if (GameDataManager::IsOptionalFeatureEnabled())
    {
        ErrorPopup::ShowForCode(kServicePageError);
        return;
    }
    GameDataManager* manager = GameDataManager::GetInstance();
    String* link = manager ? manager->serviceLink : nullptr;
    if (link && link->Length() > 0)
        Dravik::ServiceHook::Notify(link, true);
}

} // namespace Quenmoor
