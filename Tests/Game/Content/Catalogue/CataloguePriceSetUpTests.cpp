// The first price record of a catalogue object set up from its content item
// and its offer row, and the image name it takes from the item.
#include "Game/Content/Catalogue/CatalogueObject.h"
#include "Game/Content/Catalogue/CatalogueObjectSeams.h"
#include "Game/Data/Save/SaveData.h"
#include "Game/Services/Core/VersionNumber.h"
#include "Platform/ScriptRuntime/Core/Handle.h"
#include "Tests/Game/Support/GameWorld.h"

#include <string>

namespace
{

using Quenmoor::CatalogueObject;
using Quenmoor::CatalogueOfferRow;
using Quenmoor::CatalogueOfferRows;
using Quenmoor::ContentItem;
using Quenmoor::CurrencyKind;
using Quenmoor::PriceInfo;
using Quenmoor::SaveData;
using System::DateTime;
using System::DateTimeKind;
using System::String;

// SaveData::ConfigureCataloguePrice is run on an object and an item that share the id 7, and the
// first price record is read afterwards through First. Offers come from the static table
// CatalogueOfferRows::rows, which the fixture makes anew for each test and AddOffer fills; a row
// belongs to the object when its key is the id as text. This helper gives fixed dates at noon, so
// the copied windows can be compared by ticks. The last test leaves the set-up aside and checks
// how SaveData orders two content records by version.
DateTime At(int32_t day)
{
    return DateTime::Make(2026, 6, day, 12, 0, 0, 0, DateTimeKind::Local);
}

class CataloguePriceSetUpTest : public gameworld::GameTest
{
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        CatalogueOfferRows::ResetForTests();
        // The reset is followed by a fresh empty list, because AddOffer adds to rows without
        // checking for null.
        CatalogueOfferRows::rows = System::Collections::Generic::List<CatalogueOfferRow*>::New();
        object = fakehierarchy::Make("Hero")->AddComponent<CatalogueObject>();
        object->catalogueId = 7;
        object->displayName = ZSTR("Hero");
        // A value no item supplies: finding old.png after a set-up means that the item's image
        // file was not taken.
        object->imageName = ZSTR("old.png");
        item = zelkor::New<ContentItem>(ZSTR(R"({"recordId":7,"cost":250,"imageFile":"hero.png"})"));
        keepItem = zelkor::Handle<ContentItem>(item);
        // The item costs SecondCurrency and offers use FirstCurrency, so a test can tell which
        // source a price came from.
        item->costCurrency = CurrencyKind::SecondCurrency;
    }
    void TearDown() override
    {
        CatalogueOfferRows::ResetForTests();
        GameTest::TearDown();
    }
    // Days 1, 5 and 9 differ so that a start, countdown or end copied to the wrong field shows up.
    // A null price leaves priceText null, which is not the same as text that fails to parse.
    CatalogueOfferRow* AddOffer(const char* key, int32_t priority, int32_t mode, const char* price)
    {
        auto* row = zelkor::New<CatalogueOfferRow>();
        row->key = String::New(key);
        row->priority = priority;
        row->mode = mode;
        row->timed = true;
        row->currency = CurrencyKind::FirstCurrency;
        row->priceText = price ? String::New(price) : nullptr;
        row->start = At(1);
        row->countdown = At(5);
        row->end = At(9);
        row->extra = 3;
        CatalogueOfferRows::rows->Add(row);
        return row;
    }
    // Reading the log empties it, so a call counts only what was logged since the one before.
    int32_t Lines(const std::string& text)
    {
        int32_t n = 0;
        for (const std::string& line : LogLines())
            n += line.find(text) != std::string::npos ? 1 : 0;
        return n;
    }
    // Needs a list with at least one element, so call it after a set-up.
    PriceInfo* First() { return (*object->prices)[0]; }

    CatalogueObject* object = nullptr;
    ContentItem* item = nullptr;
    zelkor::Handle<ContentItem> keepItem;
};

TEST_F(CataloguePriceSetUpTest, AnObjectWithoutPricesGetsOneRecordWithTheItemsCostAndNoSale)
{
    // There is no list at all here, so the set-up has to create both the list and its record. No
    // offer row exists either, which leaves the sale and the limit off.
    object->prices = nullptr;
    item->enabled = false;
    item->kind = Dravik::RemoteDataKind::Remote;
    SaveData::ConfigureCataloguePrice(object, item);
    ASSERT_EQ(object->prices->Count(), 1);
    EXPECT_EQ(First()->price, 250);
    EXPECT_EQ(First()->currency, CurrencyKind::SecondCurrency);
    EXPECT_FALSE(First()->onSale);
    EXPECT_FALSE(First()->limited);
    EXPECT_FALSE(object->IsOnSale());
    EXPECT_FALSE(object->itemFlag);
    EXPECT_TRUE(object->imageFlag);
    EXPECT_EQ(object->imageName->ToUtf8(), "hero.png");

    // A second set-up reuses the record.
    SaveData::ConfigureCataloguePrice(object, item);
    EXPECT_EQ(object->prices->Count(), 1);
}

TEST_F(CataloguePriceSetUpTest, TheOfferModeChoosesSaleOrLimitedAndBothWindowsTakeItsDates)
{
    struct Case
    {
        int32_t mode;
        bool onSale;
        bool limited;
    } cases[] = {{0, true, false}, {1, false, true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mode);
        // The cases share the table and the object. Clearing both makes the second case start with
        // a new record that has not inherited onSale from the first.
        CatalogueOfferRows::rows->Clear();
        object->prices->Clear();
        // Only the third row may win, and the others carry the price 999 to give themselves away.
        // The first has the right key but priority 1, the second has priority 9 but belongs to
        // object 8, and the fourth ties at priority 5 but comes later. So the highest priority
        // among the object's own rows decides, and the earlier row wins a tie.
        AddOffer("7", 1, 1 - c.mode, "999");
        AddOffer("8", 9, c.mode, "999");
        AddOffer("7", 5, c.mode, "120");
        AddOffer("7", 5, 1 - c.mode, "999");
        SaveData::ConfigureCataloguePrice(object, item);
        PriceInfo* p = First();
        EXPECT_EQ(p->onSale, c.onSale);
        EXPECT_EQ(p->limited, c.limited);
        EXPECT_TRUE(p->timed);
        // The offer's price lands in salePrice in both modes, also when the offer is limited and
        // not a sale.
        EXPECT_EQ(p->salePrice, 120);
        EXPECT_EQ(p->saleCurrency, CurrencyKind::FirstCurrency);
        EXPECT_EQ(p->extra, 3);
        for (DateTime d : {p->saleStart, p->availableFrom})
            EXPECT_EQ(d.get_Ticks(), At(1).get_Ticks());
        for (DateTime d : {p->saleCountdown, p->availableCountdown})
            EXPECT_EQ(d.get_Ticks(), At(5).get_Ticks());
        for (DateTime d : {p->saleEnd, p->availableUntil})
            EXPECT_EQ(d.get_Ticks(), At(9).get_Ticks());
    }
}

TEST_F(CataloguePriceSetUpTest, AnOfferPriceThatIsNoIntegerLeavesTheSaleOffAndFinishesTheSetUp)
{
    // Mode 0 would turn the sale on, but 12.5 does not parse as an integer. One line is logged and
    // the price stays 0, while the image flag and name are still set.
    AddOffer("7", 1, 0, "12.5");
    item->kind = Dravik::RemoteDataKind::Remote;
    SaveData::ConfigureCataloguePrice(object, item);
    EXPECT_EQ(Lines("is no integer"), 1);
    EXPECT_FALSE(First()->onSale);
    EXPECT_EQ(First()->salePrice, 0);
    EXPECT_TRUE(object->imageFlag);
    EXPECT_EQ(object->imageName->ToUtf8(), "hero.png");

    // A missing price text is a price of 0 and no error.
    CatalogueOfferRows::rows->Clear();
    AddOffer("7", 1, 0, nullptr);
    SaveData::ConfigureCataloguePrice(object, item);
    // The count starts again from zero because the earlier one emptied the log.
    EXPECT_EQ(Lines("is no integer"), 0);
    EXPECT_TRUE(First()->onSale);
}

TEST_F(CataloguePriceSetUpTest, TheImageFileSetsTheImageNameUnlessEmptyOrUnsafe)
{
    // A null file and an empty one differ: null clears the image name, while empty text keeps
    // old.png and logs a line. Names with a folder part or a leading slash keep the old name too.
    struct Case
    {
        const char* file;
        const char* expected;
        const char* logged;
    } cases[] = {
        {"", "old.png", "has no image file"},
        {nullptr, nullptr, nullptr},
        {"../x.png", "old.png", "not one safe file name"},
        {"sub/x.png", "old.png", "not one safe file name"},
        {"/x.png", "old.png", "not one safe file name"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.file ? c.file : "<null>");
        // Set again for each case, since the null file leaves the name null for the next one.
        object->imageName = ZSTR("old.png");
        item->imageFile = c.file ? String::New(c.file) : nullptr;
        SaveData::ConfigureCataloguePrice(object, item);
        if (c.expected)
        {
            ASSERT_NE(object->imageName, nullptr);
            EXPECT_EQ(object->imageName->ToUtf8(), c.expected);
        }
        else
            EXPECT_EQ(object->imageName, nullptr);
        const std::vector<std::string> lines = LogLines();
        int32_t n = 0;
        for (const std::string& line : lines)
            n += c.logged && line.find(c.logged) != std::string::npos ? 1 : 0;
        EXPECT_EQ(n, c.logged ? 1 : 0);
    }
}

TEST_F(CataloguePriceSetUpTest, ADestroyedObjectIsLeftAlone)
{
    // The list is emptied before the object is destroyed, so a count of 0 afterwards shows that no
    // record was added. The list can still be read through the raw pointer.
    object->prices->Clear();
    OrvexEngine::Object::DestroyImmediate(object->get_gameObject(), false);
    SaveData::ConfigureCataloguePrice(object, item);
    EXPECT_EQ(object->prices->Count(), 0);
}

} // namespace

TEST_F(CataloguePriceSetUpTest, RecordsCompareByTheirVersionsAndOneWithoutAVersionIsNeverLower)
{
    // Sets the version after construction, so a null text gives a record that has no version at
    // all.
    auto withVersion = [](const char* text)
    {
        auto* record = zelkor::New<ContentItem>(ZSTR(R"({"recordId":1})"));
        record->version = text ? zelkor::New<Dravik::VersionNumber>(String::New(text)) : nullptr;
        return record;
    };
    const struct
    {
        const char* a;
        const char* b;
        int32_t expected;
    } cases[] = {
        {"1.2.0.0", "1.3.0.0", -1}, {"1.3.0.0", "1.3.0.0", 0}, {"2.0.0.0", "1.9.9.9", 1},
        {"1.0.0.1", "1.0.0.2", -1}, {nullptr, "1.0.0.0", 1},   {"1.0.0.0", nullptr, 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SaveData::CompareByVersion(withVersion(c.a), withVersion(c.b)), c.expected)
            << (c.a ? c.a : "none") << " against " << (c.b ? c.b : "none");
    // A null record is treated like a record without a version.
    EXPECT_EQ(SaveData::CompareByVersion(nullptr, withVersion("1.0.0.0")), 1);
}
