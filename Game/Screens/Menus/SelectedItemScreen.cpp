/*
 * Fills the screen of the selected item and keeps its preview in step with an image that may still
 * be downloading. Build creates the tiles, and Open refreshes the preview, the badge and the
 * tiles. UpdatePreview shows the image if it is there and otherwise requests it. The answers come
 * through the catalogue's static image events, which Enter hooks and Leave or OnDestroy unhooks,
 * with the subscribed flag keeping the two sides paired. Most widgets are tested before use, so a
 * layout without one of them skips just that part.
 */
#include "Game/Screens/Menus/SelectedItemScreen.h"

#include "Game/Content/Catalogue/CatalogueObject.h"
#include "Game/Data/Analytics/GameAnalytics.h"
#include "Game/Data/Manager/GameDataManager.h"
#include "Game/Data/Save/PlayerProfile.h"
#include "Game/Screens/Manager/GameUIManager.h"
#include "Game/Screens/Menus/ModeChooserList.h"
#include "Game/Screens/Menus/OfferSchedule.h"
#include "Game/Screens/Widgets/ItemEntryText.h"
#include "Game/Services/Core/DravikLog.h"
#include "Game/Settings/Session/GameRegistry.h"
#include "Game/UIKit/Interaction/UIFillBar.h"
#include "Game/UIKit/Interaction/UIGridLayout.h"
#include "Game/UIKit/Interaction/UIPressButton.h"
#include "Game/UIKit/Interaction/UIScroller.h"
#include "Game/UIKit/Internal/EventDelegate.h"
#include "Game/UIKit/Internal/UITools.h"
#include "Game/UIKit/Tween/Tweens.h"
#include "Game/UIKit/UI/UILabel.h"
#include "Game/UIKit/UI/UITextureWidget.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/System/Number.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Transform.h"
#include "ScriptingAPI/Graphics/Texture.h"

#include <algorithm>

ZELKOR_REGISTER_CLASS(Quenmoor::SelectedItemTile, "", "SelectedItemTile", "Game")
{
    using Quenmoor::SelectedItemTile;
    ZELKOR_METHOD(Refresh);
    ZELKOR_METHOD(IsAvailable);
    ZELKOR_METHOD(OnSelected);
    ZELKOR_METHOD(OnScreenClosed);
}

ZELKOR_REGISTER_CLASS(Quenmoor::SelectedItemScreen, "", "SelectedItemScreen", "Game")
{
    using Quenmoor::SelectedItemScreen;
    ZELKOR_FIELD(previewTexture, Public);
    ZELKOR_FIELD(previewPlaceholder, Public);
    ZELKOR_FIELD(nameWithDescriptionLabel, Public);
    ZELKOR_FIELD(nameWithoutDescriptionLabel, Public);
    ZELKOR_FIELD(itemDescription, Public);
    ZELKOR_FIELD(badgeBackground2, Public);
    ZELKOR_FIELD(tileBadgeLabel, Public);
    ZELKOR_FIELD(shortcutButton, Public);
    ZELKOR_FIELD(hiddenOnBuild, Public);
    ZELKOR_FIELD(tileScroller, Public);
    ZELKOR_FIELD(tileGrid, Public);
    ZELKOR_FIELD(tilePrefabs, Public);
    // The fields marked NotSerialized are filled at run time: Ctor makes the list and the
    // handlers, Enter sets the flag and UpdatePreview finds the fade.
    ZELKOR_FIELD(tiles, Public).NotSerialized();
    ZELKOR_FIELD(previewProgressBar, Public);
    ZELKOR_FIELD(previewProgressFade, Public).NotSerialized();
    ZELKOR_FIELD(subscribed, Public).NotSerialized();
    ZELKOR_FIELD(loadedHandler, Public).NotSerialized();
    ZELKOR_FIELD(failedHandler, Public).NotSerialized();
    ZELKOR_FIELD(progressHandler, Public).NotSerialized();
    ZELKOR_FIELD(shortcutHandler, Public).NotSerialized();
    ZELKOR_METHOD(OnDestroy);
    ZELKOR_METHOD(OnShortcutPressed);
    ZELKOR_METHOD(OnHeaderActionA);
    ZELKOR_METHOD(OnHeaderActionB);
    // The second header button reaches this method by the text in SecondMethod, so the two names
    // have to match.
    ZELKOR_METHOD(OnLoggedShortcut);
}

namespace Quenmoor
{

using OrvexEngine::GameObject;
using System::String;

namespace
{
// Asks the engine's own conversion whether the object is usable, instead of only comparing the
// pointer with null.
bool Live(OrvexEngine::Object* object)
{
    return OrvexEngine::Object::op_Implicit(object);
}

// Switches the component's whole game object, not just the component. A missing component is
// ignored.
void SetShown(OrvexEngine::Component* component, bool shown)
{
    if (Live(component))
        component->get_gameObject()->SetActive(shown);
}

void SetShown(GameObject* object, bool shown)
{
    if (Live(object))
        object->SetActive(shown);
}

// Gives null both when there is no data manager and when it has no selected object, so callers
// need a single test.
CatalogueObject* SelectedObject()
{
    GameDataManager* data = GameDataManager::GetInstance();
    return data ? data->GetSelectedCatalogObject() : nullptr;
}
} // namespace

void SelectedItemScreen::Ctor()
{
    MenuScreenBase::Ctor();
    tiles = Tiles::New();
    screenTitle = Title();
    loadedHandler = System::Delegate<void(int32_t)>::Bind<&SelectedItemScreen::OnPreviewLoaded>(this);
    failedHandler = System::Delegate<void(int32_t, String*)>::Bind<&SelectedItemScreen::OnPreviewFailed>(this);
    progressHandler = System::Delegate<void(int32_t, float)>::Bind<&SelectedItemScreen::OnPreviewProgress>(this);
    shortcutHandler = ScreenBase::Callback::Bind<&SelectedItemScreen::OnShortcutPressed>(this);
}

void SelectedItemScreen::Build()
{
    MenuScreenBase::Build();
    SetupButton(headerButton1.Get(), BackLabel(), BackMethod(), kContentText);
    SetupButton(playButton.Get(), PlayLabel(), PlayMethodName(), kContentText);
    SetupButton(headerButton2.Get(), SecondLabel(), SecondMethod(), kContentText);
    BuildTiles();
    // Nothing else in this class shows this object again.
    SetShown(hiddenOnBuild.Get(), false);
    SetShown(previewProgressBar.Get(), false);
    if (shortcutButton)
    {
        // Removing before adding leaves one callback even if Build runs again; otherwise a single
        // press could open the shortcut screen twice.
        EventDelegate::Remove(shortcutButton->onClick, shortcutHandler);
        EventDelegate::Add(shortcutButton->onClick, shortcutHandler);
    }
}

void SelectedItemScreen::ClearGrid()
{
    if (!tileGrid)
        return;
    OrvexEngine::Transform* grid = tileGrid->get_transform();
    while (grid->get_childCount() > 0)
    {
        GameObject* child = grid->GetChild(0)->get_gameObject();
        // Detaching is what lowers the child count, so the loop ends no matter when Destroy takes
        // effect. It also keeps the old tiles out of the next layout.
        child->get_transform()->SetParent(nullptr);
        UITools::Destroy(child);
    }
}

void SelectedItemScreen::BuildTiles()
{
    // Leaves before anything is cleared, so tiles from an earlier build stay in place when there
    // are no prefabs.
    if (!tilePrefabs || tilePrefabs->get_Length() == 0)
    {
        Dravik::DravikLog::LogError(LogTag(), NoPrefabsMessage());
        return;
    }
    // The list is emptied together with the grid, so that it does not keep references to destroyed
    // tiles.
    tiles->Clear();
    ClearGrid();
    if (!tileGrid)
        return;
    for (GameObject* prefab : *tilePrefabs)
    {
        if (!Live(prefab))
            continue;
        GameObject* instance = UITools::AddChild(tileGrid->get_gameObject(), prefab);
        if (SelectedItemTile* tile = instance->GetComponent<SelectedItemTile>())
            tiles->Add(tile);
        else
        {
            // An instance without a tile component could not be refreshed or hidden by RefreshAll,
            // so it is taken out of the grid again and the remaining prefabs are still built.
            Dravik::DravikLog::LogError(LogTag(), NoTileMessage());
            instance->get_transform()->SetParent(nullptr);
            UITools::Destroy(instance);
        }
    }
    tileGrid->set_layoutNow(true);
    if (tileScroller)
        tileScroller->ResetPosition();
}

void SelectedItemScreen::Enter(Dravik::JsonObject* context)
{
    MenuScreenBase::Enter(context);
    // A second Enter without a Leave must not add the handlers again, or each image event would be
    // handled twice.
    if (subscribed)
        return;
    subscribed = true;
    CatalogueObject::imageLoaded += loadedHandler;
    CatalogueObject::imageFailed += failedHandler;
    CatalogueObject::imageProgress += progressHandler;
}

void SelectedItemScreen::DropImageHandlers()
{
    // Makes the call harmless when nothing is hooked, as when OnDestroy follows a Leave that has
    // already dropped the handlers.
    if (!subscribed)
        return;
    subscribed = false;
    CatalogueObject::imageLoaded -= loadedHandler;
    CatalogueObject::imageFailed -= failedHandler;
    CatalogueObject::imageProgress -= progressHandler;
}

// A screen destroyed while shown never leaves: its handlers go with it.
void SelectedItemScreen::OnDestroy()
{
    DropImageHandlers();
}

void SelectedItemScreen::Leave(bool hide)
{
    MenuScreenBase::Leave(hide);
    DropImageHandlers();
    // Clears the widget's reference to the image, so the old preview is not still there when
    // another item is selected later.
    if (previewTexture)
        previewTexture->set_mainTexture(nullptr);
}

void SelectedItemScreen::Open(Dravik::JsonObject* context)
{
    MenuScreenBase::Open(context);
    UpdateCurrencies();
    ShowPlayButton();
    // The bar and the placeholder are hidden before RefreshAll, because UpdatePreview may show the
    // bar again for an image that still has to be fetched.
    SetShown(previewProgressBar.Get(), false);
    SetShown(previewPlaceholder.Get(), false);
    RefreshAll();
    OfferSchedule::Refresh();
}

void SelectedItemScreen::Close()
{
    // The stack closes a screen for good: its preview goes with it.
    CloseWithFlag(true);
}

void SelectedItemScreen::CloseWithFlag(bool clear)
{
    MenuScreenBase::Close();
    if (clear)
    {
        if (previewTexture)
            previewTexture->set_mainTexture(nullptr);
        SetShown(previewPlaceholder.Get(), false);
        SetShown(previewProgressBar.Get(), false);
    }
    // The tiles hear of the close whatever the flag says; only the preview depends on it.
    for (auto& tile : *tiles)
        if (Live(tile.Get()))
            tile->OnScreenClosed();
}

void SelectedItemScreen::RefreshAll()
{
    UpdatePreview();
    UpdateBadge();
    // Availability is asked again on each refresh, so a tile can come or go between openings. An
    // available tile is activated before its Refresh runs, and a hidden one is not refreshed.
    for (auto& ref : *tiles)
    {
        SelectedItemTile* tile = ref.Get();
        if (!Live(tile))
            continue;
        if (tile->IsAvailable())
        {
            tile->get_gameObject()->SetActive(true);
            tile->Refresh();
        }
        else
            tile->get_gameObject()->SetActive(false);
    }
    // Comes after the tiles have been switched on or off, so that the layout and the scroll
    // position fit the ones now showing.
    if (tileGrid)
        tileGrid->set_layoutNow(true);
    if (tileScroller)
        tileScroller->ResetPosition();
}

void SelectedItemScreen::UpdatePreview()
{
    CatalogueObject* item = SelectedObject();
    // Without a profile or a selected object the preview and the names keep what they show.
    if (!GameDataManager::GetLocalProfile() || !Live(item))
        return;
    if (Live(item->image))
    {
        SetShown(previewProgressBar.Get(), false);
        if (previewTexture)
            previewTexture->set_mainTexture(item->image);
    }
    else
    {
        if (previewProgressBar)
        {
            // Starts at 0.01 rather than 0, the same floor that OnPreviewProgress keeps.
            previewProgressBar->set_value(kMinProgress);
            SetShown(previewProgressBar.Get(), true);
            previewProgressFade = previewProgressBar->GetComponent<TweenAlpha>();
            if (previewProgressFade)
            {
                // Rewinds the fade before playing it, so that each new wait runs it from the
                // start.
                previewProgressFade->Reset();
                previewProgressFade->PlayForward();
            }
        }
        if (previewTexture)
            previewTexture->set_mainTexture(nullptr);
        // Requested last: the bar is set up and the old texture gone before any answer can arrive,
        // even one given during the call.
        item->RequestImage();
    }
    // Both labels get the same name, and ShowEntryDescription receives the pair along with the
    // description label. If either label is missing, the names and the description are all left
    // alone.
    if (nameWithDescriptionLabel && nameWithoutDescriptionLabel)
    {
        nameWithDescriptionLabel->set_text(item->displayName);
        nameWithoutDescriptionLabel->set_text(item->displayName);
        ItemEntryText::ShowEntryDescription(itemDescription.Get(), item->catalogueId, nameWithDescriptionLabel.Get(),
                                            nameWithoutDescriptionLabel.Get());
    }
}

// The image events are shared by all catalogue objects, so each handler uses this to drop answers
// about other items. Without a profile or a selected item no key matches.
bool SelectedItemScreen::IsSelectedItem(int32_t key)
{
    PlayerProfile* profile = GameDataManager::GetLocalProfile();
    OwnedItem* selected = profile ? profile->GetSelectedItem() : nullptr;
    return selected && selected->itemId == key;
}

void SelectedItemScreen::OnPreviewLoaded(int32_t key)
{
    if (!IsSelectedItem(key))
        return;
    if (previewProgressBar)
    {
        previewProgressBar->set_value(1.0f);
        SetShown(previewProgressBar.Get(), false);
    }
    // Runs the usual path again, which now finds the image on the object and puts it in the
    // widget.
    UpdatePreview();
}

void SelectedItemScreen::OnPreviewFailed(int32_t key, String*)
{
    if (!IsSelectedItem(key))
        return;
    // The bar gives way to the placeholder, which stays until the screen is next opened or is
    // closed with the clear flag.
    SetShown(previewProgressBar.Get(), false);
    SetShown(previewPlaceholder.Get(), true);
}

void SelectedItemScreen::OnPreviewProgress(int32_t key, float fraction)
{
    // Progress is ignored while the bar is hidden, so a late report does not alter a bar that is
    // no longer in use.
    if (!IsSelectedItem(key) || !previewProgressBar || !previewProgressBar->get_gameObject()->get_activeInHierarchy())
        return;
    // Once real progress arrives the fade is set straight to 1, without waiting for the tween to
    // get there.
    if (fraction > 0.0f && previewProgressFade)
        previewProgressFade->set_value(1.0f);
    // A fraction of 0 shows as 0.01 and 0.4 shows as 0.4, so the bar does not fall below its
    // starting value.
    previewProgressBar->set_value(fraction > kMinProgress ? fraction : kMinProgress);
}

void SelectedItemScreen::UpdateBadge()
{
    PlayerProfile* profile = GameDataManager::GetLocalProfile();
    GameDataManager* data = GameDataManager::GetInstance();
    if (!tileBadgeLabel || !profile)
        return;
    // Adds up new set entries, catalogue objects and parts. Without a data manager the catalogue
    // share counts as 0.
    const int32_t count =
        profile->CountNewSetEntries() + (data ? data->CountNewCatalogueObjects() : 0) + profile->CountNewParts();
    if (count > 0)
    {
        // The text stops at 99: counts of 60, 30 and 20 add up to 110 and show "99". A sum of 0
        // hides the label instead.
        tileBadgeLabel->set_text(System::Int32::ToString(std::min(count, kMaxBadge)));
        SetShown(tileBadgeLabel.Get(), true);
    }
    else
        SetShown(tileBadgeLabel.Get(), false);
}

void SelectedItemScreen::OnShortcutPressed()
{
    if (GameRegistry::uiManager)
        GameRegistry::uiManager->OpenScreen(ShortcutScreen(), nullptr);
}

void SelectedItemScreen::OnHeaderActionA()
{
    if (GameUIManager* ui = GameUIManager::Current().Get())
        ui->SwitchView(nullptr);
}

void SelectedItemScreen::OnHeaderActionB()
{
    if (GameUIManager* ui = GameUIManager::Current().Get())
        ui->SwitchView(nullptr);
}

void SelectedItemScreen::OnLoggedShortcut()
{
    // The event is logged before the manager is tested, so a press is recorded even when no screen
    // can open.
    GameAnalytics::LogEventSimple(NavigationEvent(), 0);
    if (GameRegistry::uiManager)
        GameRegistry::uiManager->OpenScreen(LoggedShortcutScreen(), nullptr);
}

} // namespace Quenmoor
