// The character card over the stand-in scene: its count badges, its price
// parts for each kind of first offer, the sale and limited-offer countdown,
// the preview cache and the wearables placed on the preview.
#include "Game/Content/Sets/SetPlacementTable.h"
#include "Tests/Game/Screens/Characters/CharacterWorld.h"

#include <gtest/gtest.h>

namespace
{

using namespace characterworld;
using Quenmoor::SetEntry;

// Each test puts characters and prices into the catalogue, sets up a card for one of them and then
// checks which of the card's parts are visible and what they read. SetUpCard covers the usual
// start: it sets the base character, then calls Setup, which already shows that character's
// preview. After that, a change to a price or to what the profile owns reaches the card through
// Refresh, while time reaches the countdown through UpdateCountdown. The clock is a fixed one that
// tests move by hand, so the times shown are exact.
class CharacterCardTest : public CharacterTest
{
protected:
    // A card set up for the character by an owner screen.
    CharacterCard* SetUpCard(int32_t id)
    {
        CharacterCard* card = Card();
        card->baseCharacterId = id;
        card->Setup(id, fakehierarchy::Make("Owner")->get_transform());
        return card;
    }
    // A loaded wearable of the set, worn at the point.
    SetEntry* Wearable(int32_t setId, Quenmoor::AttachPoint point)
    {
        // The entry and its model live on separate objects. The set id is what links the entry to
        // its placement in the table.
        auto* entry = fakehierarchy::Make("Wearable")->AddComponent<SetEntry>();
        entry->placementSetId = setId;
        entry->attachPoint = point;
        entry->model = fakehierarchy::Make("Hat")->get_transform();
        return entry;
    }
};

TEST_F(CharacterCardTest, CountBadgesShowUpToNinetyNineAndHideWithoutACount)
{
    CharacterCard* card = Card();
    struct Case
    {
        bool show;
        int32_t count;
        bool visible;
        const char* text;
    };
    // 150 is cut to "99" and 99 stays as it is. A count of 0 hides the badge even when showing is
    // asked for, and a false flag hides it even with a count of 5. The hidden cases come after
    // visible ones on the same card, so they must really switch the parts off.
    const Case cases[] = {{true, 150, true, "99"},
                          {true, 99, true, "99"},
                          {true, 3, true, "3"},
                          {true, 0, false, nullptr},
                          {false, 5, false, nullptr}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.count);
        card->SetOfferCount(c.show, c.count);
        card->SetWearableCount(c.show, c.count);
        EXPECT_EQ(Shown(card->offerCountBadge.Get()), c.visible);
        EXPECT_EQ(Shown(card->offerCountLabel.Get()), c.visible);
        EXPECT_EQ(Shown(card->wearableCountBadge.Get()), c.visible);
        EXPECT_EQ(Shown(card->wearableCountLabel.Get()), c.visible);
        // The hidden cases have no text to compare, since what a hidden label still holds does not
        // matter.
        if (c.text)
        {
            EXPECT_EQ(Text(card->offerCountLabel.Get()), c.text);
            EXPECT_EQ(Text(card->wearableCountLabel.Get()), c.text);
        }
    }
}

TEST_F(CharacterCardTest, ThePriceShowsByTheKindOfTheFirstOffer)
{
    struct Case
    {
        const char* what;
        int32_t amount;
        int32_t kind;
        bool onSale;
        bool priceShown;
        bool iconShown;
        const char* note;
        bool strikeShown;
    };
    // The columns are amount, kind and sale flag, then the expected price, icon, note and struck
    // old price. The note replaces the price and icon: no case shows both. A store product on sale
    // still gets just its note, with no struck price.
    const Case cases[] = {
        {"store product on sale", 500, 2, true, false, false, "In the store", false},
        {"free", 0, 0, false, false, false, "Free", false},
        {"gems", 250, 1, false, true, true, nullptr, false},
        {"coins on sale", 900, 0, true, true, true, nullptr, true},
        {"special kind", 10, 5, false, false, false, "Special", false},
        {"negative amount from a download", -40, 0, false, false, false, "Not for sale", false},
    };
    // Each case uses a new id, so its character never shares a catalogue entry with an earlier
    // case.
    int32_t id = 1;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        CatalogueObject* character = Character(id, c.amount, c.kind);
        if (c.onSale)
        {
            PriceInfo* price = (*character->prices)[0];
            // The sale price is half the amount, so 900 becomes 450, and the window runs from an
            // hour ago to two hours ahead, which puts the present inside it.
            price->onSale = true;
            price->salePrice = c.amount / 2;
            price->saleStart = At(-kHour);
            price->saleEnd = At(2 * kHour);
        }
        CharacterCard* card = SetUpCard(id);
        LogLines();
        card->Refresh(false);
        EXPECT_EQ(Shown(card->priceLabel.Get()), c.priceShown);
        EXPECT_EQ(Shown(card->currencyIcon.Get()), c.iconShown);
        EXPECT_EQ(Shown(card->priceNoteLabel.Get()), c.note != nullptr);
        if (c.note)
        {
            EXPECT_EQ(Text(card->priceNoteLabel.Get()), c.note);
        }
        EXPECT_EQ(Shown(card->oldPriceStrike.Get()), c.strikeShown);
        EXPECT_EQ(Shown(card->oldPriceLabel.Get()), c.strikeShown);
        const std::vector<std::string> errors = ErrorLines();
        // The negative amount must be reported by exactly one error line, and the other cases must
        // log none.
        EXPECT_EQ(errors.size(), c.amount < 0 ? 1u : 0u) << (errors.empty() ? "" : errors[0]);
        ++id;
    }
}

// The price parts lie beside the buy button, not under it: once the
// character is bought they go with it, and the card offers its styles.
TEST_F(CharacterCardTest, ABoughtCharactersCardDropsItsPriceAndOffersItsStyles)
{
    Character(2, 40, 1);
    CharacterCard* card = SetUpCard(2);
    card->Refresh(false);
    // Checked before the purchase, so that finding the price hidden afterwards shows a change.
    ASSERT_TRUE(Shown(card->priceLabel.Get()));
    EXPECT_EQ(Text(card->priceLabel.Get()), "40");
    EXPECT_FALSE(Shown(card->customizeButton.Get()));

    // Ownership changes in the profile, and the card follows at the next Refresh.
    gameworld::OwnItem(profile, 2);
    card->Refresh(false);
    EXPECT_FALSE(Shown(card->buyButton.Get()));
    EXPECT_FALSE(Shown(card->priceLabel.Get()));
    EXPECT_FALSE(Shown(card->currencyIcon.Get()));
    EXPECT_FALSE(Shown(card->priceFrame.Get()));
    EXPECT_FALSE(Shown(card->priceNoteLabel.Get()));
    EXPECT_TRUE(Shown(card->customizeButton.Get()));
}

TEST_F(CharacterCardTest, ASaleAndALimitedOfferCountDownTheShorterWindow)
{
    // The sale ends in two hours and the limited offer in one, so the card counts down the offer:
    // "Ends in 1:00", as hours and minutes. The price is the sale's 200, with 300 as the old one.
    CatalogueObject* character = Character(4, 300, 0);
    PriceInfo* price = (*character->prices)[0];
    price->onSale = true;
    price->salePrice = 200;
    price->saleStart = At(-kHour);
    price->saleEnd = At(2 * kHour);
    price->limited = true;
    price->availableFrom = At(-kHour);
    price->availableUntil = At(kHour);
    CharacterCard* card = SetUpCard(4);
    card->Refresh(false);
    ASSERT_TRUE(card->IsCountdownShown());
    EXPECT_EQ(Text(card->countdownLabel.Get()), "Ends in 1:00");
    EXPECT_EQ(Text(card->priceLabel.Get()), "200");
    EXPECT_EQ(Text(card->oldPriceLabel.Get()), "300");
    // Half an hour on, the once-a-second update follows the clock.
    fixedclock::Ticks() += kHour / 2;
    card->UpdateCountdown();
    // Below an hour the text changes to minutes and seconds, so half an hour reads "30:00".
    EXPECT_EQ(Text(card->countdownLabel.Get()), "Ends in 30:00");

    // Both countdowns not yet started: nothing to count, the label hides.
    price->saleCountdown = At(3 * kHour);
    price->availableCountdown = At(3 * kHour);
    card->Refresh(false);
    EXPECT_FALSE(card->IsCountdownShown());
    // Hiding the countdown takes away the label alone; this timer group stays shown.
    EXPECT_TRUE(Shown(card->timerGroupA.Get()));
}

TEST_F(CharacterCardTest, ShowingTheSamePreviewAgainLeavesItWhereItIs)
{
    Character(1, 100, 0);
    CharacterCard* card = SetUpCard(1);
    // Setup has already shown the preview, so no call to ShowPreview is needed first.
    GameObject* preview = card->currentPreview.Get();
    ASSERT_TRUE(preview);
    EXPECT_TRUE(preview->get_activeSelf());
    EXPECT_EQ(fakehierarchy::NodeOf(preview).parent, card->previewParent->get_gameObject()->GetInstanceID());
    EXPECT_EQ(preview->get_layer(), CharacterCard::kPreviewParentLayer);
    EXPECT_EQ(card->previewParent->get_transform()->get_localPosition().y, CharacterCard::kPreviewDrop);

    // The preview is moved and hidden on purpose: if showing the same character again attached or
    // activated it anew, one of the checks below would fail.
    GameObject* elsewhere = fakehierarchy::Make("Elsewhere");
    preview->get_transform()->SetParent(elsewhere->get_transform());
    preview->SetActive(false);
    card->ShowPreview(1, true);
    EXPECT_EQ(fakehierarchy::NodeOf(preview).parent, elsewhere->GetInstanceID());
    EXPECT_FALSE(preview->get_activeSelf());
    EXPECT_EQ(card->previews->get_Count(), 1);
}

TEST_F(CharacterCardTest, RemovingTheShownPreviewShowsTheFirstCachedOneOrNone)
{
    Character(1, 100, 0);
    Character(2, 100, 0);
    CharacterCard* card = SetUpCard(1);
    GameObject* first = card->currentPreview.Get();
    // Showing another character hides the first preview but keeps it in the cache, which is what
    // lets the removal below return to it.
    card->ShowPreview(2, true);
    GameObject* second = card->currentPreview.Get();
    ASSERT_NE(first, second);
    EXPECT_FALSE(first->get_activeSelf());
    EXPECT_EQ(card->characterId, 2);

    card->RemovePreview(2);
    // The pointer itself is not null after the removal; the engine's own conversion tells whether
    // the object still exists.
    EXPECT_FALSE(OrvexEngine::Object::op_Implicit(second));
    EXPECT_EQ(card->currentPreview.Get(), first);
    EXPECT_TRUE(first->get_activeSelf());
    EXPECT_EQ(card->characterId, 1);

    // With the cache now empty there is nothing to fall back on, so the current preview is cleared
    // and the character id becomes -1.
    card->RemovePreview(1);
    EXPECT_FALSE(card->currentPreview);
    EXPECT_EQ(card->previews->get_Count(), 0);
    EXPECT_EQ(card->characterId, -1);
}

TEST_F(CharacterCardTest, AWearableWithoutAPlacementForTheCharacterStaysHiddenAndUnrecorded)
{
    Character(1, 100, 0);
    CharacterCard* card = SetUpCard(1);
    OrvexEngine::Transform* anchor = card->FindSlotAnchor(2);
    ASSERT_TRUE(anchor);

    // Set 901 has no placement in the table. The model is still put under the anchor, but at scale
    // zero, and the slot gets no record.
    card->AttachWearable(2, Wearable(901, Quenmoor::AttachPoint::PointC), anchor);
    ASSERT_EQ(anchor->get_childCount(), 1);
    GameObject* hidden = anchor->GetChild(0)->get_gameObject();
    EXPECT_EQ(fakehierarchy::NodeOf(hidden).localScale.x, 0.0f);
    EXPECT_FALSE(card->slotAttachments->ContainsKey(2));

    // With a placement for the character it is placed and recorded.
    auto* placement = zelkor::New<Quenmoor::SetPlacement>(1);
    placement->scale = 1.5f;
    // Stored under the set's id, which must equal the id the wearable carries for the placement to
    // be found.
    Quenmoor::SetPlacementTable::Upsert(902, placement);
    card->AttachWearable(2, Wearable(902, Quenmoor::AttachPoint::PointC), anchor);
    GameObject* worn = nullptr;
    ASSERT_TRUE(card->slotAttachments->TryGetValue(2, worn));
    EXPECT_EQ(fakehierarchy::NodeOf(worn).localScale.x, 1.5f);
    EXPECT_EQ(worn->get_layer(), CharacterCard::kPreviewParentLayer);

    // A wearable still loading is not attached at all.
    SetEntry* loading = Wearable(902, Quenmoor::AttachPoint::PointC);
    // The same set 902 has a placement by now, so the loading flag is what keeps this one from
    // being attached. Slot 3 is used because slot 2 already has a record.
    loading->loading = true;
    card->AttachWearable(3, loading, anchor);
    EXPECT_FALSE(card->slotAttachments->ContainsKey(3));
}

TEST_F(CharacterCardTest, SetupPointsEveryMessageButtonAtTheOwner)
{
    Character(1, 100, 0);
    CharacterCard* card = Card();
    GameObject* owner = fakehierarchy::Make("Owner");
    card->Setup(1, owner->get_transform());
    // Setup is given the owner's transform, but the buttons must hold its game object as the
    // receiver of their messages.
    for (OrvexEngine::Component* button :
         {card->buyButton.Get(), card->actionButtonA.Get(), card->actionButtonE.Get(), card->customizeButton.Get()})
        EXPECT_EQ(button->GetComponent<Quenmoor::ButtonMessage>()->receiver.Get(), owner);
}

} // namespace
