#pragma once
// StoreItemEvent: one timed sale, offer or announcement of a store item: its
// window, texts, prices per payment kind, requirements, purchase limits and
// the run-time state (started, seen, announced) kept in the player's copy of
// the catalogue. StoreKeys: the JSON keys events and products share.
#include "Game/Data/Store/ItemRequirement.h"
#include "Game/Data/Store/PurchaseLimit.h"
#include "Game/Services/Core/Json.h"
#include "Game/Services/Core/VersionNumber.h"

#include "Platform/ScriptRuntime/System/Collections/Dictionary.h"
#include "Platform/ScriptRuntime/System/Collections/List.h"
#include "Platform/ScriptRuntime/System/DateTime.h"
#include "Platform/ScriptRuntime/System/String.h"

#include <cstdint>

namespace Quenmoor
{

enum class StoreProductKind : int32_t
{
    Kind0 = 0,
    CatalogItem = 1,
    Kind2 = 2,
    None = 5,
};

enum class StoreEventSlot : int32_t
{
    Slot0 = 0,
    Slot1 = 1,
    Slot2 = 2,
};

// The action sent with the offer analytics event, by its name.
enum class OfferAction : int32_t
{
    Shown = 0,
    PurchaseConfirmed = 1,
    PurchaseDeclined = 2,
    NotEnoughCoins = 3,
    NotEnoughGems = 4,
};

enum class PaymentKind : int32_t
{
    CurrencyKind0 = 0,
    CurrencyKind1 = 1,
    StorePurchase = 2,
    NoPurchase = 3,
    ControllerAction = 4,
};

// What following an event's link does: notify the hook with false or true,
// or open it as an address.
enum class LinkAction : int32_t
{
    NotifyFalse = 0,
    NotifyTrue = 1,
    OpenUrl = 2,
};

using PriceMap = System::Collections::Generic::Dictionary<PaymentKind, int32_t>;
using PurchaseLimitList = System::Collections::Generic::List<PurchaseLimit*>;

struct StoreKeys
{
    static System::String* ProductId() { return ZSTR("id"); }
    static System::String* Enabled() { return ZSTR("enabled"); }
    static System::String* PaymentKind() { return ZSTR("payment"); }
    static System::String* DetailText() { return ZSTR("detail"); }
    static System::String* SpriteName() { return ZSTR("sprite"); }
    static System::String* SpriteName2() { return ZSTR("sprite2"); }
    static System::String* Title() { return ItemRequirement::KindKey(); }
    static System::String* OneTime() { return ZSTR("oneTime"); }
    static System::String* DoneText() { return ZSTR("done"); }
    static System::String* LocalTime() { return ZSTR("localTime"); }
    static System::String* Start() { return ZSTR("start"); }
    static System::String* End() { return ZSTR("end"); }
    static System::String* MinVersion() { return ZSTR("minVersion"); }
    static System::String* MaxVersion() { return ZSTR("maxVersion"); }
    // The product's kind, and the event's announcement title.
    static System::String* ProductKind() { return ZSTR("kind"); }

    static System::String* DefaultDoneText() { return ZSTR("Thank you!"); }
    static System::String* DefaultMinVersion() { return ZSTR("0.0.0"); }
    static System::String* LogTag() { return ZSTR("Store"); }
};

class StoreItemEvent final : public System::Object, public Dravik::IJsonSerializable
{
    ZELKOR_CLASS(StoreItemEvent, System::Object)

    void Ctor();
    void Ctor(System::String* jsonText);
    bool FromDictionary(Dravik::JsonObject* dictionary) override;
    Dravik::JsonObject* ToDictionary() override;

    // Entries whose key names a payment kind; a new map every call.
    static PriceMap* ReadPrices(Dravik::JsonObject* dictionary, System::String* key);
    static void WritePrices(Dravik::JsonObject* dictionary, System::String* key, PriceMap* prices);
    // Reads the three dates, local or universal seconds as localTime says.
    static void ReadDate(Dravik::JsonObject* dictionary, System::String* key, System::DateTime& date, bool local);
    static void WriteDate(Dravik::JsonObject* dictionary, System::String* key, System::DateTime date, bool local);
    static bool VersionSupported(Dravik::VersionRange* range);
    // The offer analytics event of an action on the offer; none without one.
    static void LogOfferEvent(StoreItemEvent* offer, OfferAction action);
    // The analytics event's type: no common parameters added.
    static constexpr int32_t kOfferEventLevel = 2;
    static System::String* OfferEventName() { return ZSTR("store_offer_action"); }
    static System::String* OfferIdKey() { return ZSTR("offerId"); }
    static System::String* OfferKindKey() { return ZSTR("kind"); }
    static System::String* OfferDescriptionKey() { return ZSTR("description"); }
    static System::String* OfferActionKey() { return ZSTR("action"); }

    bool IsVersionSupported() { return VersionSupported(versionRange); }
    bool HasEndedBy(System::DateTime date) { return date >= end; }
    bool IsExpired();
    bool Equals(Object* other) override;
    bool IsSlot0() { return slot == StoreEventSlot::Slot0; }
    bool IsSlot1() { return slot == StoreEventSlot::Slot1; }
    bool IsSlot2() { return slot == StoreEventSlot::Slot2; }
    // 0 all met, 1 a lower bound unmet, 2 an upper bound exceeded (wins).
    int32_t GetRequirementStatus();
    // 0 nothing to announce, 1 announced before, a requirement status, or
    // the message centre's answer.
    int32_t AnnounceInMessageCentre();
    bool IsLimitReached();
    // 0 counted below the maximum (or no limits), 1 the limit is now or was
    // already locked.
    int32_t RegisterLimitedPurchase();
    System::String* GetLimitText(int32_t mode);
    System::DateTime GetLimitResetTime();
    System::String* FormatPlaceholderText(System::String* argument);

    static System::String* EventIdKey() { return ZSTR("eventId"); }
    static System::String* ProductKindKey() { return ZSTR("productKind"); }
    static System::String* SlotKey() { return ZSTR("slot"); }
    static System::String* FlagBKey() { return ZSTR("flagB"); }
    static System::String* NumberKey() { return ZSTR("number"); }
    static System::String* FlagEKey() { return ZSTR("flagE"); }
    static System::String* ButtonTextKey() { return ZSTR("button"); }
    static System::String* PricesKey() { return ZSTR("prices"); }
    static System::String* ShowFromKey() { return ZSTR("showFrom"); }
    static System::String* SubtitleKey() { return ZSTR("subtitle"); }
    static System::String* Text3Key() { return ZSTR("text3"); }
    static System::String* FlagCKey() { return ZSTR("flagC"); }
    static System::String* RequirementsKey() { return ZSTR("requirements"); }
    static System::String* DurationKey() { return ZSTR("durationMinutes"); }
    static System::String* StartedKey() { return ZSTR("started"); }
    static System::String* AnnounceKey() { return ZSTR("announce"); }
    static System::String* AnnounceTextKey() { return ZSTR("announceText"); }
    static System::String* LinkKey() { return ZSTR("link"); }
    static System::String* ConfirmTextKey() { return ZSTR("confirmText"); }
    static System::String* LinkActionKey() { return ZSTR("linkAction"); }
    static System::String* ConfirmLinkKey() { return ZSTR("confirmLink"); }
    static System::String* SeenKey() { return ZSTR("seen"); }
    static System::String* AnnouncedKey() { return ZSTR("announced"); }
    static System::String* LimitsKey() { return ZSTR("limits"); }
    static System::String* TagMaskKey() { return ZSTR("tagMask"); }
    static System::String* FlagDKey() { return ZSTR("flagD"); }
    static System::String* PlaceholderKey() { return ZSTR("placeholder"); }
    static System::String* DefaultAnnounceTitle() { return ZSTR("New in the store"); }
    static System::String* DefaultAnnounceText() { return ZSTR("Have a look at the store."); }
    static System::String* PlaceholderMarker() { return ZSTR("{0}"); }
    static System::String* DefaultPlaceholderText() { return ZSTR("{0}"); }

    int32_t eventId;
    System::String* productId;
    StoreProductKind productKind;
    StoreEventSlot slot;
    bool enabled;
    PaymentKind paymentKind;
    System::String* detailText;
    System::String* spriteName;
    System::String* spriteName2;
    bool flagB;
    int32_t number;
    bool flagE;
    System::String* buttonText;
    PriceMap* prices;
    bool localTime;
    System::DateTime start;
    System::DateTime showFrom;
    System::DateTime end;
    System::String* title;
    System::String* subtitle;
    System::String* text3;
    bool flagC;
    bool oneTime;
    System::String* doneText;
    ItemRequirementList* requirements;
    int32_t durationMinutes;
    bool started;
    bool announce;
    System::String* announceTitle;
    System::String* announceText;
    System::String* link;
    System::String* confirmText;
    LinkAction linkAction;
    bool confirmLink;
    bool seen;
    bool announced;
    PurchaseLimitList* limits;
    System::String* minVersionText;
    System::String* maxVersionText;
    Dravik::VersionRange* versionRange;
    int32_t tagMask;
    bool flagD;
    System::String* placeholderText;
};

} // namespace Quenmoor

ZELKOR_ENUM(Quenmoor::StoreProductKind);
ZELKOR_ENUM(Quenmoor::StoreEventSlot);
ZELKOR_ENUM(Quenmoor::OfferAction);
ZELKOR_ENUM(Quenmoor::PaymentKind);
ZELKOR_ENUM(Quenmoor::LinkAction);
