/*
 * Turns the entries of the global content catalogue that are offered now into cards under a grid.
 * Rebuild looks a card up by its region key before it makes one, so repeated openings refill the
 * same cards, while RefreshCards only refills those already made. An opening runs from the menu
 * screen's Enter through the host panel's OnShown to Rebuild. The layout step waits in a
 * coroutine, because the cards are added during the call that starts it.
 */
#include "Game/Screens/Regions/RegionListScreen.h"

#include "Game/Data/Catalogue/ContentCatalog.h"
#include "Game/Screens/Regions/RegionCard.h"
#include "Game/Settings/Session/GameRegistry.h"
#include "Game/UIKit/Interaction/UIGridLayout.h"
#include "Game/UIKit/Interaction/UIScroller.h"
#include "Game/UIKit/Internal/UIAnchoredRect.h"
#include "Game/UIKit/Internal/UITools.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/System/Coroutine.h"
#include "ScriptingAPI/Core/GameObject.h"

ZELKOR_REGISTER_CLASS(Quenmoor::RegionListScreen, "", "RegionListScreen", "Game")
{
    using Quenmoor::RegionListScreen;
    ZELKOR_FIELD(cardPrefab, Public);
    ZELKOR_FIELD(scrollView, Public);
    ZELKOR_FIELD(grid, Public);
    ZELKOR_FIELD(loadingOverlay, Public);
    ZELKOR_FIELD(cards, Private);
    ZELKOR_METHOD(Rebuild);
    ZELKOR_METHOD(RefreshCards);
    ZELKOR_METHOD(ShowLoadingOverlay);
    ZELKOR_METHOD(HideLoadingOverlay);
    ZELKOR_METHOD(FindCard);
    ZELKOR_METHOD(RepositionLater);
}

ZELKOR_REGISTER_CLASS(Quenmoor::RegionListHostPanel, "", "RegionListHostPanel", "Game")
{
    using Quenmoor::RegionListHostPanel;
    ZELKOR_FIELD(regionListPrefab, Public);
    ZELKOR_FIELD(regionList, Private);
    ZELKOR_STATIC_FIELD(panelName, Public);
    ZELKOR_METHOD(ShowRegionList);
}

ZELKOR_REGISTER_CLASS(Quenmoor::RegionsScreen, "", "RegionsScreen", "Game")
{
    using Quenmoor::RegionsScreen;
    ZELKOR_FIELD(hostPanel, Public);
}

namespace Quenmoor
{

using OrvexEngine::GameObject;
using System::String;

void RegionListScreen::Ctor()
{
    ZelkorBehaviour::Ctor();
    cards = CardList::New();
}

// A missing catalogue leaves the existing cards as they are, though the overlay is hidden by then.
// With five offered entries of which three already have cards, two objects are created and all
// five cards are filled.
void RegionListScreen::Rebuild(String* hostScreenName)
{
    HideLoadingOverlay();
    ContentCatalog* catalog = GameRegistry::contentCatalog;
    if (!catalog || !catalog->GetEntries())
        return;
    ContentCatalog::EntryList* entries = catalog->GetEntries();
    for (int32_t i = 0; i < entries->get_Count(); ++i)
    {
        ContentCatalogEntry* entry = (*entries)[i];
        if (!entry || !entry->IsOfferedNow())
            continue;
        // The lookup keeps one card per region; without it each opening would add another set.
        // With no grid set, only regions that already have a card are served.
        RegionCard* card = FindCard(entry->name);
        if (!card && grid)
        {
            GameObject* object = UITools::AddChild(grid->get_gameObject(), cardPrefab.Get());
            card = object ? object->GetComponent<RegionCard>() : nullptr;
            if (card)
                cards->Add(card);
        }
        if (card)
        {
            card->SetEntry(entry, this);
            card->SetHostScreenName(hostScreenName);
        }
    }
    // The coroutine is started only on an active list. A rebuild under a hidden parent fills the
    // cards but leaves the grid and the scroll position alone.
    if (get_gameObject()->get_activeInHierarchy())
        StartCoroutine(RepositionLater());
}

// Goes by the cards, not by the catalogue, so a newly offered region gets no card before the next
// Rebuild. A card whose key the catalogue does not find keeps what it last showed.
void RegionListScreen::RefreshCards()
{
    ContentCatalog* catalog = GameRegistry::contentCatalog;
    if (!catalog)
        return;
    for (int32_t i = 0; i < cards->get_Count(); ++i)
    {
        RegionCard* card = (*cards)[i].Get();
        if (card == nullptr)
            continue;
        ContentCatalogEntry* entry = catalog->FindEntryByName(card->GetRegionKey());
        if (entry)
            card->SetEntry(entry, this);
    }
}

void RegionListScreen::ShowLoadingOverlay()
{
    if (loadingOverlay)
        loadingOverlay->SetActive(true);
}

void RegionListScreen::HideLoadingOverlay()
{
    if (loadingOverlay)
        loadingOverlay->SetActive(false);
}

// A linear search for an exact key. A null key matches no card, not even one whose own key is
// null.
RegionCard* RegionListScreen::FindCard(String* regionKey)
{
    for (int32_t i = 0; i < cards->get_Count(); ++i)
    {
        RegionCard* card = (*cards)[i].Get();
        if (card != nullptr && regionKey && regionKey->Equals(static_cast<const String*>(card->GetRegionKey())))
            return card;
    }
    return nullptr;
}

System::Collections::IEnumerator* RegionListScreen::RepositionLater()
{
    return Reposition(this);
}

System::Collections::IEnumerator* RegionListScreen::Reposition(RegionListScreen* screen)
{
    co_yield nullptr;
    // The screen may have been destroyed during the frame waited, so it is tested through an
    // engine reference before its fields are read.
    zelkor::EngineRef<RegionListScreen> alive = screen;
    if (!alive)
        co_return;
    // The grid is told to lay out before the scroll view is reset, so that the reset follows the
    // new card places.
    if (screen->grid)
        screen->grid->set_layoutNow(true);
    if (screen->scrollView)
        screen->scrollView->ResetPosition();
}

String* RegionListHostPanel::panelName = ZSTR("RegionListHost");

void RegionListHostPanel::Ctor()
{
    StorePanelBase::Ctor();
}

void RegionListHostPanel::ShowRegionList()
{
    if (!regionList)
    {
        GameObject* object = UITools::AddChild(get_gameObject(), regionListPrefab.Get());
        if (object)
        {
            regionList = object->GetComponent<RegionListScreen>();
            if (auto* anchored = object->GetComponent<UIAnchoredRect>())
                anchored->SetAnchor(get_gameObject(), 0, 0, 0, 0);
        }
    }
    // Still null when the prefab has no RegionListScreen component. Cards filled from here get a
    // null host screen name.
    if (regionList)
        regionList->Rebuild(nullptr);
}

void RegionsScreen::Ctor()
{
    MenuScreenBase::Ctor();
    screenTitle = Title();
}

void RegionsScreen::Build()
{
    MenuScreenBase::Build();
    SetupButton(headerButton1.Get(), BackLabel(), LeaveMethodName(), kContentText);
    // The panel takes the screen's rectangle.
    if (hostPanel)
        hostPanel->Init(get_gameObject(), this);
}

void RegionsScreen::Enter(Dravik::JsonObject* context)
{
    MenuScreenBase::Enter(context);
    // Each opening lists the regions offered now and marks the current one.
    if (hostPanel)
        hostPanel->OnShown();
}

} // namespace Quenmoor
