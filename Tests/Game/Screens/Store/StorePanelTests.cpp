// The store panels and the small option and link behaviours.
#include "Game/Screens/Store/ActiveEventRow.h"
#include "Game/Screens/Store/OptionButtonLook.h"
#include "Game/Screens/Store/StorePanelBase.h"
#include "Game/Screens/Widgets/ItemBadge.h"
#include "Game/Services/Core/Json.h"
#include "Game/UIKit/Interaction/UIGridLayout.h"
#include "Game/UIKit/UI/UIAtlasSprite.h"
#include "Game/UIKit/UI/UILabel.h"
#include "Game/UIKit/UI/UIPanel.h"
#include "Tests/Game/Screens/Store/StoreCellFixture.h"

#include <gtest/gtest.h>

namespace storecelltests
{
namespace
{

using Quenmoor::StoreEntryPanel;
using Quenmoor::StorePanelBase;

using StorePanelTest = StoreCellTest;

// The panels are tested through the state they leave behind and the screens they open, the latter
// read from the journal in call order. The option look and the collection link are driven directly
// through their methods, with parts assigned by hand as a scene would do. The event list takes its
// events from the store's products and hands them to rows, which it keeps and reuses, so its tests
// change the events and refresh again. A single row is then tested alone through Setup and Clear.
TEST_F(StorePanelTest, InitWithoutAContainerStoresOwnerAndRectOnly)
{
    GameObject* object = fakehierarchy::Make("Panel");
    auto* rect = object->AddComponent<Quenmoor::UIPanel>();
    auto* panel = object->AddComponent<StorePanelBase>();
    auto* host = fakehierarchy::Make("Host")->AddComponent<StorePanelBase>();
    // Without a container Init must leave the panel unanchored; the second call below, on the same
    // panel, does anchor it.
    panel->Init(nullptr, host);
    EXPECT_EQ(panel->owner.Get(), host);
    EXPECT_EQ(panel->rect.Get(), rect);
    EXPECT_FALSE(rect->get_hasAnchors());
    GameObject* container = fakehierarchy::Make("Container");
    panel->Init(container, host);
    ASSERT_TRUE(rect->get_hasAnchors());
    // Each of the four sides has to follow the container, since a panel with one loose side would
    // not resize with it.
    for (int32_t side = 0; side < 4; ++side)
        EXPECT_EQ(rect->Edge(side)->targetTransform.Get(), container->get_transform()) << side;
    EXPECT_EQ(panel->panelMode, 2);
}

TEST_F(StorePanelTest, TheStoreContextHoldsTheThreeFixedValuesThenTheHighlightFlag)
{
    for (bool highlight : {false, true})
    {
        Dravik::JsonObject* context = StoreEntryPanel::StoreContext(highlight);
        std::vector<std::string> keys;
        // The members are walked in the order they were added, so this checks their order as well
        // as their names.
        for (const auto& member : *context)
            keys.push_back(member.Key->ToUtf8());
        EXPECT_EQ(keys, (std::vector<std::string>{"section", "fromPanel", "fromMain", "highlight"}));
        // Unboxing asks for the exact type, so the section has to be stored as a 32-bit integer
        // and the others as bool.
        EXPECT_EQ(zelkor::Unbox<int32_t>(context->Get(ZSTR("section"))), 0);
        EXPECT_TRUE(zelkor::Unbox<bool>(context->Get(ZSTR("fromPanel"))));
        EXPECT_TRUE(zelkor::Unbox<bool>(context->Get(ZSTR("fromMain"))));
        EXPECT_EQ(zelkor::Unbox<bool>(context->Get(ZSTR("highlight"))), highlight);
    }
    StoreEntryPanel::OpenStoreScreen(true);
    Quenmoor::LinkedScreenEntryPanel::OpenLinkedScreen();
    EXPECT_EQ(Quenmoor::ScreensOneJournal().With("GameUIManager.OpenScreen"),
              (std::vector<std::string>{"GameUIManager.OpenScreen Store", "GameUIManager.OpenScreen BankScreen"}));
}

TEST_F(StorePanelTest, ASelectedOptionIgnoresPressesAndSelectableTurnsItBack)
{
    GameObject* object = fakehierarchy::Make("Option");
    auto* look = object->AddComponent<Quenmoor::OptionButtonLook>();
    look->button = MakeButton("Button", object);
    look->button->get_gameObject()->AddComponent<Quenmoor::UIAtlasSprite>();
    look->tintWidget = Part<Quenmoor::UIAtlasSprite>("Tint", object);
    // Any object serves as the guard here; what matters to the look is whether one is set.
    look->stateGuard = object;
    // Without a collider the button's interactive switch is the behaviour.
    look->ShowSelected();
    EXPECT_FALSE(look->button->get_enabled());
    EXPECT_EQ(look->button->get_restSpriteName()->ToUtf8(), "option_selected");
    look->ShowSelectable();
    EXPECT_TRUE(look->button->get_enabled());
    EXPECT_EQ(look->button->get_restSpriteName()->ToUtf8(), "option_normal");
    // The disabled look also switches the button off, which gives the step without the guard a
    // visible starting point.
    look->SetDisabledLook();
    EXPECT_FALSE(look->button->get_enabled());
    // Without the guard the sprite stays as it is.
    look->stateGuard = nullptr;
    look->ShowSelected();
    EXPECT_TRUE(look->button->get_enabled());
    EXPECT_EQ(look->button->get_restSpriteName()->ToUtf8(), "option_normal");
}

TEST_F(StorePanelTest, TheCollectionLinkOpensTheListOnceWiredAndHidesItsCaption)
{
    GameObject* object = fakehierarchy::Make("Link");
    auto* link = object->AddComponent<Quenmoor::CollectionLinkButton>();
    link->button = MakeButton("Button", object);
    link->captionLabel = MakeLabel("Caption", object);
    link->extraBehaviour = Part<Quenmoor::UIAtlasSprite>("Extra", object);
    link->WireButton();
    // Wiring again must not add a second handler, or one press would open the screen and log the
    // event twice.
    link->WireButton();
    ASSERT_EQ(link->button->onClick->Count(), 1);
    Tap(link->button.Get());
    EXPECT_EQ(Quenmoor::ScreensOneJournal().With("GameUIManager.OpenScreen"),
              (std::vector<std::string>{"GameUIManager.OpenScreen CollectionList"}));
    EXPECT_EQ(Quenmoor::DataManagerJournal().With("GameAnalytics.LogEvent collection_link_opened").size(), 1u);
    // A scale other than 1 is set first, so that the reset done by HideCaption can be seen.
    object->get_transform()->set_localScale(OrvexEngine::Vector3{2.0f, 2.0f, 2.0f});
    link->HideCaption();
    EXPECT_FALSE(Shown(link->captionLabel.Get()));
    EXPECT_FALSE(link->extraBehaviour->get_enabled());
    EXPECT_EQ(object->get_transform()->get_localScale(), (OrvexEngine::Vector3{1.0f, 1.0f, 1.0f}));
}

// Five running events and then two keep the five rows, three of them idle;
// only events tagged for the list count.
TEST_F(StorePanelTest, TheEventListReusesItsRowsByIndexAndKeepsTheSurplusIdle)
{
    GameObject* object = fakehierarchy::Make("Events");
    auto* list = object->AddComponent<Quenmoor::ActiveEventList>();
    GameObject* prefab = fakehierarchy::Make("EventRow");
    prefab->AddComponent<Quenmoor::ActiveEventRow>();
    list->rowPrefab = prefab;
    list->rowContainer = fakehierarchy::Make("Grid", object)->AddComponent<Quenmoor::UIGridLayout>();
    std::vector<StoreItemEvent*> events;
    // Adds an item with an event to the store and remembers the event. They are kept in the order
    // of the product ids, so events[i] is what row i should show.
    auto add = [&](const char* id, int32_t tags)
    {
        StoreItemInfo* item = Item(id, PaymentKind::CurrencyKind0, 5);
        StoreItemEvent* event = Offer(item, static_cast<int32_t>(events.size()) + 1);
        // 1 puts the event on the list. The event named untagged carries 2, so a mask that is
        // merely not zero is not enough.
        event->tagMask = tags;
        store->items->Set(item->id, item);
        store->productIds->Add(item->id);
        events.push_back(event);
    };
    for (const char* id : {"e1", "e2", "e3", "e4", "e5"})
        add(id, 1);
    add("untagged", 2);
    list->Refresh();
    // Six events are running, but the one with the other tag gets no row.
    ASSERT_EQ(list->rows->get_Count(), 5);
    auto rowAt = [&](int32_t i) { return (*list->rows)[i]->GetComponent<Quenmoor::ActiveEventRow>(); };
    for (int32_t i = 0; i < 5; ++i)
    {
        EXPECT_EQ(rowAt(i)->event, events[static_cast<size_t>(i)]);
        EXPECT_TRUE(rowAt(i)->shown);
    }
    // The last three events lose their tag, so only events 0 and 1 still qualify.
    for (int32_t i = 2; i < 5; ++i)
        events[static_cast<size_t>(i)]->tagMask = 0;
    list->Refresh();
    // The surplus rows stay in the list, inactive, and are ready for the next time more events
    // run.
    ASSERT_EQ(list->rows->get_Count(), 5);
    int32_t active = 0;
    for (int32_t i = 0; i < 5; ++i)
        active += (*list->rows)[i]->get_activeSelf() ? 1 : 0;
    EXPECT_EQ(active, 2);
    EXPECT_EQ(rowAt(1)->event, events[1]);
    // An idle row also lets go of its event and does not keep showing the old one.
    EXPECT_EQ(rowAt(2)->event, nullptr);
}

// A row shows its event's title (the product's id without one), "New" while
// the player has not seen the event and "Sale" when it sets its own prices;
// cleared, it shows nothing.
TEST_F(StorePanelTest, AnEventRowShowsItsTitleAndItsNewAndSaleMarks)
{
    GameObject* object = fakehierarchy::Make("EventRow");
    auto* row = object->AddComponent<Quenmoor::ActiveEventRow>();
    row->titleLabel = fakehierarchy::Make("Title", object)->AddComponent<Quenmoor::UILabel>();
    GameObject* badgeObject = fakehierarchy::Make("Badge", object);
    row->badge = badgeObject->AddComponent<Quenmoor::ItemBadge>();
    GameObject* newMark = fakehierarchy::Make("New", badgeObject);
    GameObject* saleMark = fakehierarchy::Make("Sale", badgeObject);
    row->badge->markerA = newMark->get_transform();
    row->badge->markerB = saleMark->get_transform();
    // Reads both marks at the moment of the call, new first and sale second, so it can be repeated
    // after each step.
    auto marks = [&] { return std::pair{newMark->get_activeSelf(), saleMark->get_activeSelf()}; };

    auto* deal = zelkor::New<StoreItemEvent>();
    deal->title = ZSTR("Head Start Deal");
    // The event is unseen by default and has a price of its own, so both marks appear.
    deal->prices->Set(Quenmoor::PaymentKind::CurrencyKind1, 3);
    row->Setup(deal);
    EXPECT_EQ(row->titleLabel->get_text()->ToUtf8(), "Head Start Deal");
    EXPECT_EQ(marks(), std::pair(true, true));

    // This event has no title, so the product id is shown instead. It is already seen and sets no
    // price, so both marks of the earlier event must go out despite the variable's name.
    auto* sale = zelkor::New<StoreItemEvent>();
    sale->productId = ZSTR("store.magnet");
    sale->seen = true;
    row->Setup(sale);
    EXPECT_EQ(row->titleLabel->get_text()->ToUtf8(), "store.magnet");
    EXPECT_EQ(marks(), std::pair(false, false));

    // The first event is shown again because the second one left both marks off; otherwise the
    // checks after Clear would prove nothing about the marks.
    row->Setup(deal);
    row->Clear();
    EXPECT_EQ(row->event, nullptr);
    EXPECT_EQ(row->titleLabel->get_text()->ToUtf8(), "");
    EXPECT_EQ(marks(), std::pair(false, false));
}

} // namespace
} // namespace storecelltests
