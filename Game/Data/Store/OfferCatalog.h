#pragma once
// OfferCatalog: the store's built-in free offers. Two one-time offers pay
// currency for visiting an outside service (each taken once, recorded in the
// save data); the link offer takes its texts, link and reward from its
// current event. The component asks in a two-button popup, follows the link
// or notifies the service hook, grants the offer's prices and reports each
// step to the store screens' event analytics.
#include "Game/Data/Store/StoreItemInfo.h"

#include "Platform/ScriptRuntime/System/Delegate.h"
#include "ScriptingAPI/Core/Behaviour.h"

namespace Quenmoor
{

class OfferCatalog final : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(OfferCatalog, OrvexEngine::ZelkorBehaviour)

    using ItemList = System::Collections::Generic::List<StoreItemInfo*>;

    static ItemList* BuildItems(System::Object* handler);
    // Kinds 0 and 1 of the item's prices to the local profile; false (and
    // nothing granted) without a local profile or a product.
    static bool GrantPrices(StoreItemInfo* info);
    static System::String* FormatPrices(StoreItemInfo* info);

    void AskFirstOffer(StoreItemInfo* info);
    void AskSecondOffer(StoreItemInfo* info);
    void AcceptFirstOffer();
    void AcceptSecondOffer();
    void DeclineFirstOffer();
    void DeclineSecondOffer();
    void DeclineLinkOffer();
    void AskLinkOffer(StoreItemInfo* info);
    // True when the link was followed (and the offer used).
    bool FollowLink();
    // The popup's second button.
    void FollowLinkFromPopup() { FollowLink(); }
    static void OpenItemScreen(StoreItemInfo* info);
    // The method of this component that a store row of the offer runs: its
    // question, or the link offer's; null for an item that is not one of the
    // catalogue's.
    static System::String* AskMethodName(StoreItemInfo* info);
    // The game's service page through the service hook, once the data
    // manager has made its link ready; error 7001 while the optional
    // feature is on.
    // After a grant: the reward's picture and amount, with one button.
    static void ShowGranted(StoreItemInfo* info);
    static System::String* GrantedAtlasPath() { return ZSTR("UI/Atlases/IconAtlas"); }
    static System::String* GrantedCoinsSprite() { return ZSTR("icon_coins_1"); }
    static System::String* GrantedGemsSprite() { return ZSTR("icon_premium_1"); }
    static System::String* GrantedFormat() { return ZSTR("You got {0}."); }
    static System::String* GrantedButtonLabel() { return ZSTR("OK"); }
    static void OpenServicePage();
    static constexpr int32_t kServicePageError = 7001;
    // What the engine's OpenURL opens: a scheme, and not a file.
    static bool IsOpenableLink(System::String* link);

    static System::String* SecondOfferService() { return ZSTR("offer.service.second"); }
    static System::String* FirstOfferService() { return ZSTR("offer.service.first"); }
    static System::String* FirstOfferItemId() { return ZSTR("offer.first"); }
    static System::String* SecondOfferItemId() { return ZSTR("offer.second"); }
    static System::String* LinkOfferItemId() { return ZSTR("offer.link"); }
    static System::String* LogTag() { return ZSTR("Offers"); }
    static System::String* ItemScreenName() { return ZSTR("StoreItemScreen"); }

    StoreItemInfo* firstOfferItem;
    StoreItemInfo* secondOfferItem;
    StoreItemInfo* linkOfferItem;

private:
    void AskOffer(StoreItemInfo* info, System::String* title, System::String* format, System::Delegate<void()>* decline,
                  System::Delegate<void()>* accept);
    void AcceptOffer(StoreItemInfo* item, System::String* service, bool second);
};

} // namespace Quenmoor
