#pragma once
// CatalogueItem: anything the player can buy, with its price tiers. The sale
// and availability questions look at the first tier only; downloaded price
// rows patch the tiers in place.
#include "Game/Content/Catalogue/PriceInfo.h"
#include "Platform/ScriptRuntime/System/Collections/List.h"
#include "ScriptingAPI/Core/Behaviour.h"

namespace Quenmoor
{

class CatalogueItem : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(CatalogueItem, OrvexEngine::ZelkorBehaviour)

    using String = System::String;
    using TimeSpan = System::TimeSpan;
    using Row = System::Collections::Generic::List<String*>;

    void Ctor();

    bool IsOnSale();
    TimeSpan GetSaleTimeLeft(bool onlyAfterCountdown);
    bool IsInAvailabilityWindow();
    TimeSpan GetAvailabilityTimeLeft(bool onlyAfterCountdown);
    bool IsWithinAvailability();
    Dravik::JsonList* PricesToList();
    void ParseDates();
    // Fields 3 on of a downloaded price row; an error stops the row with one
    // logged line and is never raised.
    void ApplyPriceRow(Row* row);

    static String* catalogueItemTag();
    static String* priceRowError();
    // How far past the current list a row's tier index may reach.
    static constexpr int32_t kMaxNewTiers = 8;

    String* featureKey;
    bool itemFlag;
    PriceInfo::PriceList* prices;

private:
    PriceInfo* FirstPrice();
};

} // namespace Quenmoor
