#pragma once
// Stand-in for the track and world's data item of the downloadable content
// tables (subsystem 11): a data-table record with an id, a key name (its
// stored name with a fixed prefix removed), a display name, a text, a price
// and its currency, a picture address with its request flag and a minimum
// app version, read from and written to its dictionary, and whether
// another item holds more data than it (more manifests). No later work
// builds it as a class of its own; the content catalogue's entries wrap one.
#include "Game/Data/Manager/CatalogueEntry.h"
#include "Game/Services/Content/RemoteDataTable.h"

namespace Quenmoor
{

class CatalogDataItem final : public Dravik::RemoteDataTable
{
    ZELKOR_CLASS(CatalogDataItem, Dravik::RemoteDataTable)

    static constexpr int32_t kDefaultId = -1;

    void Ctor();
    // Read from the dictionary when it is not null.
    void Ctor(Dravik::JsonObject* dictionary);

    bool FromDictionary(Dravik::JsonObject* dictionary) override;
    Dravik::JsonObject* ToDictionary() override;
    System::String* GetTypeFolder() override { return ZSTR("catalogue"); }
    int32_t GetFormatVersion() override { return 1; }
    Dravik::VersionNumber* GetMinimumVersion() override;

    int32_t GetId() { return id; }
    // The stored name without the key prefix.
    System::String* GetKeyName();
    System::String* GetDisplayName() { return displayName; }
    CurrencyKind GetCurrencyKind() { return priceCurrency; }
    int32_t GetPrice() { return price; }
    // True when the other item holds more data than this one.
    bool HasLessDataThan(CatalogDataItem* other);

    static System::String* KeyPrefix() { return ZSTR("content."); }
    static System::String* IdKey() { return ZSTR("id"); }
    static System::String* DisplayNameKey() { return ZSTR("displayName"); }
    static System::String* TextKey() { return ZSTR("text"); }
    static System::String* PriceKey() { return ZSTR("price"); }
    static System::String* CurrencyKey() { return ZSTR("currency"); }
    static System::String* PictureUrlKey() { return ZSTR("pictureUrl"); }
    static System::String* PictureFlagKey() { return ZSTR("pictureFlag"); }
    static System::String* MinimumVersionKey() { return ZSTR("minVersion"); }

    int32_t id;
    System::String* displayName;
    System::String* text;
    CurrencyKind priceCurrency;
    int32_t price;
    System::String* pictureUrl;
    bool pictureFlag;
    // Empty: no minimum (an invalid version).
    System::String* minimumVersionText;
};

} // namespace Quenmoor
