/*
 * Keeps one event of the store's catalogue: its texts, prices, dates, requirements, purchase limit
 * and progress flags. FromDictionary fills the record from JSON and ToDictionary writes it back,
 * leaving out most values that equal their defaults, so the two must agree on every key and
 * default. The remaining methods answer questions about the loaded record, such as whether it has
 * expired, whether its requirements are met or whether its limit is used up. Purchases are counted
 * in the first entry of limits, whose own clock check decides when the count starts again. The
 * registrations at the top describe the enums and the class to the script runtime.
 */
#include "Game/Data/Store/StoreItemEvent.h"

#include "Game/Data/Analytics/GameAnalytics.h"
#include "Game/Data/Manager/CatalogueEntry.h"
#include "Game/Data/Manager/GameDataManager.h"
#include "Game/Data/Queue/CategorizedItemStore.h"
#include "Game/Data/Queue/OfferPopupItems.h"
#include "Game/Services/Core/DateTimeUtil.h"
#include "Game/Services/Core/GenericJson.h"
#include "Game/Services/Core/JsonDict.h"
#include "Game/Settings/Session/GameRegistry.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/System/Boxed.h"
#include "Platform/ScriptRuntime/System/Exception.h"

ZELKOR_REGISTER_ENUM(Quenmoor::StoreProductKind, "", "StoreProductKind", "Game")
{
    using Quenmoor::StoreProductKind;
    b.Value("Kind0", StoreProductKind::Kind0);
    b.Value("CatalogItem", StoreProductKind::CatalogItem);
    b.Value("Kind2", StoreProductKind::Kind2);
    b.Value("None", StoreProductKind::None);
}

// LogOfferEvent sends the text form of these members to analytics, so renaming one changes what is
// reported.
ZELKOR_REGISTER_ENUM(Quenmoor::OfferAction, "", "OfferAction", "Game")
{
    b.Value("Shown", Quenmoor::OfferAction::Shown);
    b.Value("PurchaseConfirmed", Quenmoor::OfferAction::PurchaseConfirmed);
    b.Value("PurchaseDeclined", Quenmoor::OfferAction::PurchaseDeclined);
    b.Value("NotEnoughCoins", Quenmoor::OfferAction::NotEnoughCoins);
    b.Value("NotEnoughGems", Quenmoor::OfferAction::NotEnoughGems);
}

ZELKOR_REGISTER_ENUM(Quenmoor::StoreEventSlot, "", "StoreEventSlot", "Game")
{
    using Quenmoor::StoreEventSlot;
    b.Value("Slot0", StoreEventSlot::Slot0);
    b.Value("Slot1", StoreEventSlot::Slot1);
    b.Value("Slot2", StoreEventSlot::Slot2);
}

// Price maps are stored with the text form of these members as keys, and ReadPrices turns that
// text back into a member. A renamed member would no longer match prices saved under its old name.
ZELKOR_REGISTER_ENUM(Quenmoor::PaymentKind, "", "PaymentKind", "Game")
{
    using Quenmoor::PaymentKind;
    b.Value("CurrencyKind0", PaymentKind::CurrencyKind0);
    b.Value("CurrencyKind1", PaymentKind::CurrencyKind1);
    b.Value("StorePurchase", PaymentKind::StorePurchase);
    b.Value("NoPurchase", PaymentKind::NoPurchase);
    b.Value("ControllerAction", PaymentKind::ControllerAction);
}

ZELKOR_REGISTER_ENUM(Quenmoor::LinkAction, "", "LinkAction", "Game")
{
    using Quenmoor::LinkAction;
    b.Value("NotifyFalse", LinkAction::NotifyFalse);
    b.Value("NotifyTrue", LinkAction::NotifyTrue);
    b.Value("OpenUrl", LinkAction::OpenUrl);
}

ZELKOR_REGISTER_CLASS(Quenmoor::StoreItemEvent, "", "StoreItemEvent", "Game")
{
    using Quenmoor::StoreItemEvent;
    b.Sealed();
    b.Implements<Dravik::IJsonSerializable>();
    ZELKOR_FIELD(eventId, Public);
    ZELKOR_FIELD(productId, Public);
    ZELKOR_FIELD(productKind, Public);
    ZELKOR_FIELD(slot, Public);
    ZELKOR_FIELD(enabled, Public);
    ZELKOR_FIELD(paymentKind, Public);
    ZELKOR_FIELD(detailText, Public);
    ZELKOR_FIELD(spriteName, Public);
    ZELKOR_FIELD(spriteName2, Public);
    ZELKOR_FIELD(flagB, Public);
    ZELKOR_FIELD(number, Public);
    ZELKOR_FIELD(flagE, Public);
    ZELKOR_FIELD(buttonText, Public);
    ZELKOR_FIELD(prices, Public);
    ZELKOR_FIELD(localTime, Public);
    ZELKOR_FIELD(start, Public);
    ZELKOR_FIELD(showFrom, Public);
    ZELKOR_FIELD(end, Public);
    ZELKOR_FIELD(title, Public);
    ZELKOR_FIELD(subtitle, Public);
    ZELKOR_FIELD(text3, Public);
    ZELKOR_FIELD(flagC, Public);
    ZELKOR_FIELD(oneTime, Public);
    ZELKOR_FIELD(doneText, Public);
    ZELKOR_FIELD(requirements, Public);
    ZELKOR_FIELD(durationMinutes, Public);
    ZELKOR_FIELD(started, Public);
    ZELKOR_FIELD(announce, Public);
    ZELKOR_FIELD(announceTitle, Public);
    ZELKOR_FIELD(announceText, Public);
    ZELKOR_FIELD(link, Public);
    ZELKOR_FIELD(confirmText, Public);
    ZELKOR_FIELD(linkAction, Public);
    ZELKOR_FIELD(confirmLink, Public);
    ZELKOR_FIELD(seen, Public);
    ZELKOR_FIELD(announced, Public);
    ZELKOR_FIELD(limits, Public);
    ZELKOR_FIELD(minVersionText, Public);
    ZELKOR_FIELD(maxVersionText, Public);
    ZELKOR_FIELD(versionRange, Public);
    ZELKOR_FIELD(tagMask, Public);
    ZELKOR_FIELD(flagD, Public);
    ZELKOR_FIELD(placeholderText, Public);
    ZELKOR_METHOD(FromDictionary);
    ZELKOR_METHOD(ToDictionary);
}

namespace Quenmoor
{

using Dravik::GenericJson;
using Dravik::JsonDict;
using Dravik::JsonList;
using Dravik::JsonObject;
using System::DateTime;
using System::String;

// Gives each field a starting value, so lists, the price map and the version range are not null
// after construction. Some values differ from those FromDictionary uses for an absent key: number
// is 0 here and -1 there, and paymentKind is CurrencyKind0 here and StorePurchase there.
void StoreItemEvent::Ctor()
{
    Object::Ctor();
    eventId = 0;
    productId = String::Empty();
    productKind = StoreProductKind::None;
    slot = StoreEventSlot::Slot0;
    enabled = false;
    paymentKind = PaymentKind::CurrencyKind0;
    detailText = spriteName = spriteName2 = buttonText = String::Empty();
    flagB = flagE = flagC = oneTime = flagD = false;
    number = 0;
    prices = PriceMap::New();
    localTime = false;
    // These values survive a read whose dictionary has no key for the date.
    start = showFrom = end = DateTime::MinValue();
    title = subtitle = text3 = String::Empty();
    doneText = String::Empty();
    requirements = ItemRequirementList::New();
    durationMinutes = 0;
    started = announce = confirmLink = seen = announced = false;
    announceTitle = announceText = link = confirmText = String::Empty();
    linkAction = LinkAction::OpenUrl;
    limits = PurchaseLimitList::New();
    minVersionText = StoreKeys::DefaultMinVersion();
    maxVersionText = String::Empty();
    versionRange = zelkor::New<Dravik::VersionRange>();
    tagMask = 0;
    placeholderText = DefaultPlaceholderText();
}

// The plain constructor runs first because reading does not assign every field: a date without a
// key keeps what it held.
void StoreItemEvent::Ctor(String* jsonText)
{
    Ctor();
    Dravik::Json::DeserializeInto(this, jsonText);
}

// Returns a new map, empty when the dictionary or the key is missing, so callers need no null
// test.
PriceMap* StoreItemEvent::ReadPrices(JsonObject* dictionary, String* key)
{
    PriceMap* read = PriceMap::New();
    JsonObject* nested = nullptr;
    if (!dictionary || !JsonDict::TryGetDictionary(dictionary, key, nested) || !nested)
        return read;
    for (auto entry : *nested)
    {
        // The fallback of -1 marks a key that names no payment kind, and such an entry is skipped.
        // If two keys turn into the same kind, the first price stays, since Add accepts a key
        // once.
        auto kind = GenericJson::ToEnum(entry.Key, static_cast<PaymentKind>(-1));
        if (static_cast<int32_t>(kind) == -1 || read->ContainsKey(kind))
            continue;
        read->Add(kind, JsonDict::ToInt(entry.Value));
    }
    return read;
}

// A null map is written as an empty object. ToDictionary calls this for a filled map only, so an
// event without prices has no such key at all.
void StoreItemEvent::WritePrices(JsonObject* dictionary, String* key, PriceMap* map)
{
    JsonObject* nested = zelkor::New<JsonObject>();
    if (map)
        for (auto entry : *map)
            nested->Add(zelkor::Box(entry.Key)->ToString(), zelkor::Box(entry.Value));
    dictionary->Add(key, nested);
}

// The result of the read is dropped on purpose of the caller's rule: a missing or out-of-range
// date leaves the field as it was. A true local keeps the seconds as they stand, without
// conversion to local time.
void StoreItemEvent::ReadDate(JsonObject* dictionary, String* key, DateTime& date, bool local)
{
    ReadStoreDate(dictionary, key, date, local);
}

// An unset date leaves no key behind, which ReadDate then takes as no change.
void StoreItemEvent::WriteDate(JsonObject* dictionary, String* key, DateTime date, bool local)
{
    if (Dravik::DateTimeUtil::IsSet(date))
        JsonDict::PutDateTime(key, date, dictionary, local);
}

// Answers false whenever the manager, the version or the range is missing, so an event is not
// taken as supported before the game data is there.
bool StoreItemEvent::VersionSupported(Dravik::VersionRange* range)
{
    if (!GameDataManager::GetInstance())
        return false;
    Dravik::VersionNumber* version = GameDataManager::GetDataContext();
    return version && range && range->Contains(version);
}

void StoreItemEvent::LogOfferEvent(StoreItemEvent* offer, OfferAction action)
{
    if (!offer)
        return;
    // Null texts become empty ones, so the parameters hold no null.
    auto either = [](String* text) { return String::IsNullOrEmpty(text) ? String::Empty() : text; };
    auto* parameters = GameAnalytics::Parameters::New();
    parameters->Add(OfferIdKey(), String::Format(ZSTR("{0}"), offer->eventId));
    // The kind reported is announceTitle, the text FromDictionary takes from
    // StoreKeys::ProductKind(), and not the productKind enum.
    parameters->Add(OfferKindKey(), either(offer->announceTitle));
    parameters->Add(OfferDescriptionKey(), either(offer->detailText));
    parameters->Add(OfferActionKey(), zelkor::Box(action)->ToString());
    GameAnalytics::LogEvent(OfferEventName(), parameters, kOfferEventLevel);
}

// Overwrites the whole record and returns true even for an empty dictionary, as each missing key
// falls back to a default. The found flag is required by the enum reader and is not looked at. A
// default changed here must change in ToDictionary as well, or a value left out there would come
// back different.
bool StoreItemEvent::FromDictionary(JsonObject* dictionary)
{
    bool found = false;
    eventId = JsonDict::GetInt(dictionary, EventIdKey(), 0);
    productId = JsonDict::GetString(dictionary, StoreKeys::ProductId(), String::Empty());
    productKind = GenericJson::TryGetEnum(dictionary, ProductKindKey(), found, StoreProductKind::None);
    slot = GenericJson::TryGetEnum(dictionary, SlotKey(), found, StoreEventSlot::Slot0);
    enabled = JsonDict::GetBool(dictionary, StoreKeys::Enabled(), false);
    paymentKind = GenericJson::TryGetEnum(dictionary, StoreKeys::PaymentKind(), found, PaymentKind::StorePurchase);
    detailText = JsonDict::GetString(dictionary, StoreKeys::DetailText(), String::Empty());
    spriteName = JsonDict::GetString(dictionary, StoreKeys::SpriteName(), String::Empty());
    spriteName2 = JsonDict::GetString(dictionary, StoreKeys::SpriteName2(), String::Empty());
    flagB = JsonDict::GetBool(dictionary, FlagBKey(), false);
    // Here -1 stands for an absent number, so 0 remains a value that can be stored.
    number = JsonDict::GetInt(dictionary, NumberKey(), -1);
    flagE = JsonDict::GetBool(dictionary, FlagEKey(), false);
    buttonText = JsonDict::GetString(dictionary, ButtonTextKey(), String::Empty());
    prices = ReadPrices(dictionary, PricesKey());
    // Must be read before the three dates, which depend on it for their conversion.
    localTime = JsonDict::GetBool(dictionary, StoreKeys::LocalTime(), false);
    ReadDate(dictionary, StoreKeys::Start(), start, localTime);
    ReadDate(dictionary, ShowFromKey(), showFrom, localTime);
    ReadDate(dictionary, StoreKeys::End(), end, localTime);
    title = JsonDict::GetString(dictionary, StoreKeys::Title(), String::Empty());
    subtitle = JsonDict::GetString(dictionary, SubtitleKey(), String::Empty());
    text3 = JsonDict::GetString(dictionary, Text3Key(), String::Empty());
    flagC = JsonDict::GetBool(dictionary, FlagCKey(), false);
    oneTime = JsonDict::GetBool(dictionary, StoreKeys::OneTime(), false);
    doneText = JsonDict::GetString(dictionary, StoreKeys::DoneText(), StoreKeys::DefaultDoneText());
    JsonList* list = nullptr;
    // A missing list is passed on as null, so ListFromJson decides what an event without
    // requirements holds.
    requirements =
        ItemRequirement::ListFromJson(JsonDict::TryGetList(dictionary, RequirementsKey(), list) ? list : nullptr);
    durationMinutes = JsonDict::GetInt(dictionary, DurationKey(), 0);
    started = JsonDict::GetBool(dictionary, StartedKey(), false);
    announce = JsonDict::GetBool(dictionary, AnnounceKey(), false);
    // The title uses StoreKeys::ProductKind(), while the enum above uses ProductKindKey().
    // ToDictionary pairs them the same way, and swapping the two would mix up title and enum.
    announceTitle = JsonDict::GetString(dictionary, StoreKeys::ProductKind(), String::Empty());
    announceText = JsonDict::GetString(dictionary, AnnounceTextKey(), String::Empty());
    link = JsonDict::GetString(dictionary, LinkKey(), String::Empty());
    confirmText = JsonDict::GetString(dictionary, ConfirmTextKey(), String::Empty());
    linkAction = GenericJson::TryGetEnum(dictionary, LinkActionKey(), found, LinkAction::OpenUrl);
    confirmLink = JsonDict::GetBool(dictionary, ConfirmLinkKey(), false);
    seen = JsonDict::GetBool(dictionary, SeenKey(), false);
    announced = JsonDict::GetBool(dictionary, AnnouncedKey(), false);
    // A new list comes first, so limits from an earlier read do not stay when the key is absent.
    limits = PurchaseLimitList::New();
    GenericJson::TryGetList(dictionary, LimitsKey(), limits);
    minVersionText = JsonDict::GetString(dictionary, StoreKeys::MinVersion(), StoreKeys::DefaultMinVersion());
    maxVersionText = JsonDict::GetString(dictionary, StoreKeys::MaxVersion(), String::Empty());
    tagMask = JsonDict::GetInt(dictionary, TagMaskKey(), 0);
    flagD = JsonDict::GetBool(dictionary, FlagDKey(), false);
    placeholderText = JsonDict::GetString(dictionary, PlaceholderKey(), DefaultPlaceholderText());
    // The range is derived from the two texts and is not written by ToDictionary. Code that
    // changes minVersionText or maxVersionText later has to parse the range again.
    versionRange = zelkor::New<Dravik::VersionRange>();
    versionRange->minimum->Parse(minVersionText);
    versionRange->maximum->Parse(maxVersionText);
    return true;
}

// Identity, kind, slot, enabled and payment are written in all cases; empty collections and most
// default values are left out to be filled in again on reading.
JsonObject* StoreItemEvent::ToDictionary()
{
    JsonObject* d = zelkor::New<JsonObject>();
    d->Add(EventIdKey(), zelkor::Box(eventId));
    d->Add(StoreKeys::ProductId(), productId);
    d->Add(ProductKindKey(), zelkor::Box(productKind));
    d->Add(SlotKey(), zelkor::Box(slot));
    d->Add(StoreKeys::Enabled(), zelkor::Box(enabled));
    d->Add(StoreKeys::PaymentKind(), zelkor::Box(paymentKind));
    if (prices && prices->get_Count() > 0)
        WritePrices(d, PricesKey(), prices);
    if (requirements && requirements->get_Count() > 0)
        d->Add(RequirementsKey(), ItemRequirement::ListToJson(requirements));
    String* empty = String::Empty();
    // The value passed beside each field is the default that may be omitted, and it has to equal
    // the one in FromDictionary. For number that is -1: a stored -1 leaves no key, while 0 is
    // written.
    JsonDict::PutStringIfChanged(d, StoreKeys::DetailText(), detailText, empty, false);
    JsonDict::PutStringIfChanged(d, StoreKeys::SpriteName(), spriteName, empty, false);
    JsonDict::PutStringIfChanged(d, StoreKeys::SpriteName2(), spriteName2, empty, false);
    JsonDict::PutBoolIfChanged(d, FlagBKey(), flagB, false, false);
    JsonDict::PutIntIfChanged(d, NumberKey(), number, -1, false);
    JsonDict::PutBoolIfChanged(d, FlagEKey(), flagE, false, false);
    JsonDict::PutStringIfChanged(d, ButtonTextKey(), buttonText, empty, false);
    JsonDict::PutBoolIfChanged(d, StoreKeys::LocalTime(), localTime, false, false);
    JsonDict::PutStringIfChanged(d, StoreKeys::Title(), title, empty, false);
    JsonDict::PutStringIfChanged(d, SubtitleKey(), subtitle, empty, false);
    JsonDict::PutStringIfChanged(d, Text3Key(), text3, empty, false);
    JsonDict::PutBoolIfChanged(d, FlagCKey(), flagC, false, false);
    JsonDict::PutBoolIfChanged(d, StoreKeys::OneTime(), oneTime, false, false);
    JsonDict::PutStringIfChanged(d, StoreKeys::DoneText(), doneText, StoreKeys::DefaultDoneText(), false);
    JsonDict::PutIntIfChanged(d, DurationKey(), durationMinutes, 0, false);
    JsonDict::PutBoolIfChanged(d, AnnounceKey(), announce, false, false);
    JsonDict::PutStringIfChanged(d, StoreKeys::ProductKind(), announceTitle, empty, false);
    JsonDict::PutStringIfChanged(d, AnnounceTextKey(), announceText, empty, false);
    JsonDict::PutStringIfChanged(d, LinkKey(), link, empty, false);
    GenericJson::PutEnumIfChanged(d, LinkActionKey(), linkAction, LinkAction::OpenUrl, false);
    JsonDict::PutStringIfChanged(d, ConfirmTextKey(), confirmText, empty, false);
    JsonDict::PutBoolIfChanged(d, ConfirmLinkKey(), confirmLink, false, false);
    JsonDict::PutIntIfChanged(d, TagMaskKey(), tagMask, 0, false);
    // The same localTime that is saved above governs the dates, so reading applies the matching
    // conversion.
    WriteDate(d, StoreKeys::Start(), start, localTime);
    WriteDate(d, ShowFromKey(), showFrom, localTime);
    WriteDate(d, StoreKeys::End(), end, localTime);
    JsonDict::PutStringIfChanged(d, StoreKeys::MinVersion(), minVersionText, StoreKeys::DefaultMinVersion(), false);
    JsonDict::PutStringIfChanged(d, StoreKeys::MaxVersion(), maxVersionText, empty, false);
    if (limits && limits->get_Count() > 0)
        GenericJson::PutList(LimitsKey(), limits, d);
    JsonDict::PutBoolIfChanged(d, FlagDKey(), flagD, false, false);
    // An empty text is not saved and reads back as the default. FormatPlaceholderText also shows
    // the default for an empty text, so the player sees no difference.
    if (!String::IsNullOrEmpty(placeholderText))
        JsonDict::PutStringIfChanged(d, PlaceholderKey(), placeholderText, DefaultPlaceholderText(), false);
    // The progress flags are written even when false.
    d->Add(StartedKey(), zelkor::Box(started));
    d->Add(AnnouncedKey(), zelkor::Box(announced));
    d->Add(SeenKey(), zelkor::Box(seen));
    return d;
}

// An event without an end date does not expire. The end itself already counts as expired: with an
// end of 12:00 the answer turns true at 12:00 exactly.
bool StoreItemEvent::IsExpired()
{
    return Dravik::DateTimeUtil::IsSet(end) && DateTime::get_Now() >= end;
}

// Identity is the eventId alone, so two records with the same id are equal even if their texts or
// prices differ. Null or an object of another type gives false.
bool StoreItemEvent::Equals(Object* other)
{
    auto* event = zelkor::As<StoreItemEvent>(other);
    return event && event->eventId == eventId;
}

// Queues a popup for the event and returns a status: 0 when announcing is off or there is no
// queue, 1 when the popup was queued or had been announced before. Unmet requirements return their
// own status, so 1 can also mean that a minimum is missing, and 2 that a maximum is exceeded. The
// method reads announced but does not set it.
int32_t StoreItemEvent::AnnounceInMessageCentre()
{
    if (!announce)
        return 0;
    if (announced)
        return 1;
    const int32_t status = GetRequirementStatus();
    if (status != 0)
        return status;
    // Empty or null texts are replaced for the popup only; the fields keep their values, so
    // ToDictionary does not save the substitutes.
    String* shownTitle = announceTitle && announceTitle->Length() > 0 ? announceTitle : DefaultAnnounceTitle();
    String* shownText = announceText && announceText->Length() > 0 ? announceText : DefaultAnnounceText();
    CategorizedItemStore* queue = GameRegistry::storeItemsComponent.Get();
    if (!queue)
        return 0;
    queue->AddItem(TimedOfferPopupItem::ForStoreEvent(shownTitle, shownText, eventId, productId,
                                                      static_cast<int32_t>(productKind)));
    return 1;
}

// Returns 0 when all requirements are met or there are none, 1 when a minimum is missing and 2
// when a maximum is exceeded.
int32_t StoreItemEvent::GetRequirementStatus()
{
    bool minUnmet = false;
    if (requirements)
        for (ItemRequirement* requirement : *requirements)
        {
            // A failed maximum ends the search at once, while a missing minimum is only
            // remembered. If the first requirement lacks its minimum and the second breaks its
            // maximum, the result is 2, not 1.
            if (!requirement->IsMaxMet())
                return 2;
            if (!requirement->IsMinMet())
                minUnmet = true;
        }
    return minUnmet ? 1 : 0;
}

// Looks at the first limit only; further entries have no effect. The check is not a pure query,
// since IsAvailable clears the count once the reset time has passed.
bool StoreItemEvent::IsLimitReached()
{
    return limits && limits->get_Count() > 0 && !limits->get_Item(0)->IsAvailable();
}

// Counts a purchase and returns 1 when the limit is locked afterwards, else 0. With maxPurchases
// of 3, the first two calls return 0, and the third starts the cooldown and returns 1.
int32_t StoreItemEvent::RegisterLimitedPurchase()
{
    if (!limits || limits->get_Count() == 0)
        return 0;
    PurchaseLimit* limit = limits->get_Item(0);
    // Asked before counting, so that a lock that has run out clears the old count first. While the
    // lock holds, the purchase is not counted and the reset time does not move.
    if (!limit->IsAvailable())
        return 1;
    ++limit->count;
    if (limit->count < limit->maxPurchases)
        return 0;
    limit->StartCooldown();
    return 1;
}

// An event without limits gives an empty text, so the result can be shown directly.
String* StoreItemEvent::GetLimitText(int32_t mode)
{
    return limits && limits->get_Count() > 0 ? limits->get_Item(0)->GetText(mode) : String::Empty();
}

// MinValue means that there is no limit to wait for.
DateTime StoreItemEvent::GetLimitResetTime()
{
    return limits && limits->get_Count() > 0 ? limits->get_Item(0)->resetTime : DateTime::MinValue();
}

// Inserts the argument at the marker; a text without the marker is returned unchanged and the
// argument is ignored. A null argument removes the marker, leaving the rest of the text.
String* StoreItemEvent::FormatPlaceholderText(String* argument)
{
    String* text = String::IsNullOrEmpty(placeholderText) ? DefaultPlaceholderText() : placeholderText;
    if (!text->Contains(PlaceholderMarker()))
        return text;
    return text->Replace(PlaceholderMarker(), argument ? argument : String::Empty());
}

} // namespace Quenmoor
