/*
 * Moves a catalogue record between its fields and a JSON dictionary. Ctor sets defaults first, and
 * a dictionary, when given, is then read over them by FromDictionary; ToDictionary writes the same
 * keys back, so the two must change together. The base class handles its own part first in both
 * directions. The optional keys are left out when empty or false, and reading restores those same
 * values through its fallbacks.
 */
#include "Game/Data/Catalogue/CatalogDataItem.h"

#include "Game/Services/Core/GenericJson.h"
#include "Game/Services/Core/JsonDict.h"
#include "Game/Services/Core/VersionNumber.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/System/Boxed.h"

ZELKOR_REGISTER_CLASS(Quenmoor::CatalogDataItem, "", "CatalogDataItem", "Game")
{
    using Quenmoor::CatalogDataItem;
    b.Sealed();
    b.Implements<Dravik::IJsonSerializable>();
    ZELKOR_FIELD(id, Public);
    ZELKOR_FIELD(displayName, Public);
    ZELKOR_FIELD(text, Public);
    ZELKOR_FIELD(priceCurrency, Public);
    ZELKOR_FIELD(price, Public);
    ZELKOR_FIELD(pictureUrl, Public);
    ZELKOR_FIELD(pictureFlag, Public);
    ZELKOR_FIELD(minimumVersionText, Public);
}

namespace Quenmoor
{

using Dravik::JsonDict;
using Dravik::JsonObject;
using System::String;

void CatalogDataItem::Ctor()
{
    RemoteDataTable::Ctor();
    id = kDefaultId;
    displayName = String::Empty();
    text = String::Empty();
    priceCurrency = CurrencyKind::SecondCurrency;
    price = 0;
    pictureUrl = String::Empty();
    pictureFlag = false;
    minimumVersionText = String::Empty();
}

void CatalogDataItem::Ctor(JsonObject* dictionary)
{
    // Defaults go in before the dictionary is looked at, so a null dictionary still leaves a
    // complete item with id -1 and empty strings.
    Ctor();
    if (dictionary)
        FromDictionary(dictionary);
}

Dravik::VersionNumber* CatalogDataItem::GetMinimumVersion()
{
    if (!String::IsNullOrEmpty(minimumVersionText))
        return Dravik::VersionNumber::CreateLenient(minimumVersionText);
    return zelkor::New<Dravik::VersionNumber>();
}

bool CatalogDataItem::FromDictionary(JsonObject* dictionary)
{
    RemoteDataTable::FromDictionary(dictionary);
    // From here each fallback repeats the default set in Ctor. A default changed in one place has
    // to change in the other, or a missing key would read differently from a new item.
    id = JsonDict::GetInt(dictionary, IdKey(), kDefaultId);
    displayName = JsonDict::GetString(dictionary, DisplayNameKey(), String::Empty());
    text = JsonDict::GetString(dictionary, TextKey(), String::Empty());
    priceCurrency = Dravik::GenericJson::GetEnum(dictionary, CurrencyKey(), CurrencyKind::SecondCurrency);
    price = JsonDict::GetInt(dictionary, PriceKey(), 0);
    pictureUrl = JsonDict::GetString(dictionary, PictureUrlKey(), String::Empty());
    pictureFlag = JsonDict::GetBool(dictionary, PictureFlagKey(), false);
    minimumVersionText = JsonDict::GetString(dictionary, MinimumVersionKey(), String::Empty());
    return true;
}

JsonObject* CatalogDataItem::ToDictionary()
{
    JsonObject* dictionary = RemoteDataTable::ToDictionary();
    dictionary->Set(IdKey(), zelkor::Box(id));
    // A null string is stored as an empty one, so this key is present in the result whatever the
    // field holds.
    dictionary->Set(DisplayNameKey(), displayName ? displayName : String::Empty());
    dictionary->Set(TextKey(), text ? text : String::Empty());
    dictionary->Set(CurrencyKey(), zelkor::Box(priceCurrency));
    dictionary->Set(PriceKey(), zelkor::Box(price));
    // Written only when set, so an entry without them saves as before.
    if (!String::IsNullOrEmpty(pictureUrl))
        dictionary->Set(PictureUrlKey(), pictureUrl);
    if (pictureFlag)
        dictionary->Set(PictureFlagKey(), zelkor::Box(pictureFlag));
    if (!String::IsNullOrEmpty(minimumVersionText))
        dictionary->Set(MinimumVersionKey(), minimumVersionText);
    return dictionary;
}

String* CatalogDataItem::GetKeyName()
{
    // Replace takes out the prefix wherever it occurs, not just at the start: "content.fox" gives
    // "fox", and a name without the prefix comes back unchanged.
    return name ? name->Replace(KeyPrefix(), String::Empty()) : String::Empty();
}

bool CatalogDataItem::HasLessDataThan(CatalogDataItem* other)
{
    // A missing manifest list counts as zero, and equal counts are not less: 2 against 3 gives
    // true, 3 against 3 or a null other gives false.
    const int32_t mine = manifests ? manifests->get_Count() : 0;
    const int32_t theirs = other && other->manifests ? other->manifests->get_Count() : 0;
    return theirs > mine;
}

} // namespace Quenmoor
