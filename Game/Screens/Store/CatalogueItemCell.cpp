/*
 * Turns a store item into a catalogue id and shows that object's picture, at once if it is loaded,
 * otherwise behind a progress bar while it is requested. The picture events are static and shared
 * by all cells, so each handler compares the reported id with catalogueId before acting. The cell
 * unsubscribes when its picture has loaded or failed, and when it is cleared. Buying is stopped
 * with a popup while a required item is not owned.
 */
#include "Game/Screens/Store/CatalogueItemCell.h"

#include "Game/Content/Catalogue/CatalogueObject.h"
#include "Game/Content/Catalogue/ContentItem.h"
#include "Game/Data/Manager/GameDataManager.h"
#include "Game/Data/Save/PlayerProfile.h"
#include "Game/Screens/Manager/GameUIManager.h"
#include "Game/Screens/Store/CatalogueSubtitle.h"
#include "Game/Settings/Session/GameRegistry.h"
#include "Game/UIKit/Interaction/UIFillBar.h"
#include "Game/UIKit/Tween/Tweens.h"
#include "Game/UIKit/UI/UIAtlasSprite.h"
#include "Game/UIKit/UI/UILabel.h"
#include "Game/UIKit/UI/UITextureWidget.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "ScriptingAPI/Core/GameObject.h"

ZELKOR_REGISTER_CLASS(Quenmoor::CatalogueItemCell, "", "CatalogueItemCell", "Game")
{
    using Quenmoor::CatalogueItemCell;
    ZELKOR_FIELD(subtitleLabel, Public);
    ZELKOR_FIELD(singleLineTitleLabel, Public);
    ZELKOR_FIELD(catalogueId, Private).NotSerialized();
    ZELKOR_METHOD(OnCataloguePictureLoaded);
    ZELKOR_METHOD(OnCataloguePictureFailed);
    ZELKOR_METHOD(OnCataloguePictureProgress);
    ZELKOR_METHOD(UnsubscribeCataloguePicture);
}

namespace Quenmoor
{

using System::String;
using LoadedHandler = CatalogueObject::LoadedHandler;
using FailedHandler = CatalogueObject::FailedHandler;
using ProgressHandler = CatalogueObject::ProgressHandler;

void CatalogueItemCell::Ctor()
{
    catalogueId = -1;
    OfferItemCell::Ctor();
}

// The object is looked up by id on each call instead of being kept, so a destroyed one is never
// used: the engine's liveness test turns it into null. A negative id finds nothing.
CatalogueObject* CatalogueItemCell::FindObject()
{
    CatalogueObject* object = catalogueId >= 0 ? GameDataManager::FindCatalogObject(catalogueId) : nullptr;
    return OrvexEngine::Object::op_Implicit(object) ? object : nullptr;
}

void CatalogueItemCell::SetItem(StoreItemInfo* storeItem)
{
    OfferItemCell::SetItem(storeItem);
    // Only a decimal id names an object; anything else is no catalogue item.
    int32_t id = -1;
    // The checks run left to right, so product is tested before its kind is read. An id of "42"
    // gives 42, while "pack_a" fails to parse and gives -1.
    catalogueId = storeItem && storeItem->product && storeItem->product->kind == StoreProductKind::CatalogItem &&
                          System::Int32::TryParse(storeItem->id, id)
                      ? id
                      : -1;
    LoadCataloguePicture();
    // Copied after the base SetItem has run. The subtitle helper then receives both title labels
    // along with the id.
    if (titleLabel && singleLineTitleLabel)
        singleLineTitleLabel->set_text(titleLabel->get_text());
    CatalogueSubtitle::SetCatalogueSubtitle(subtitleLabel.Get(), catalogueId, titleLabel.Get(),
                                            singleLineTitleLabel.Get());
}

void CatalogueItemCell::LoadCataloguePicture()
{
    // The cell may have shown another item before, so the old picture is reset even when the new
    // item has none.
    ResetPicture(false);
    CatalogueObject* object = FindObject();
    if (!object)
        return;
    // A picture already in memory needs no events, bar or request.
    if (OrvexEngine::Object::op_Implicit(object->image))
    {
        if (remoteImage)
        {
            SetShown(remoteImage.Get(), true);
            remoteImage->set_mainTexture(object->image);
        }
        return;
    }
    // Removing first keeps a cell that is set twice from being subscribed twice.
    UnsubscribeCataloguePicture();
    CatalogueObject::add_ImageLoaded(LoadedHandler::Bind<&CatalogueItemCell::OnCataloguePictureLoaded>(this));
    CatalogueObject::add_ImageProgress(ProgressHandler::Bind<&CatalogueItemCell::OnCataloguePictureProgress>(this));
    CatalogueObject::add_ImageFailed(FailedHandler::Bind<&CatalogueItemCell::OnCataloguePictureFailed>(this));
    if (loadingBar)
    {
        loadingBar->set_value(kLeastProgress);
        SetShown(loadingBar.Get(), true);
        loadingTween = loadingBar->GetComponent<TweenAlpha>();
    }
    if (loadingTween)
    {
        loadingTween->Rewind();
        loadingTween->PlayForward();
    }
    // Requested last, so that the handlers and the bar are ready even if the answer comes during
    // this call.
    object->RequestImage();
}

void CatalogueItemCell::OnCataloguePictureLoaded(int32_t id)
{
    // Another cell's picture, or an event that arrives after this cell was emptied, is ignored.
    if (id != catalogueId || catalogueId < 0)
        return;
    CatalogueObject* object = FindObject();
    if (object && remoteImage)
    {
        SetShown(remoteImage.Get(), true);
        remoteImage->set_mainTexture(object->image);
    }
    if (loadingBar)
    {
        loadingBar->set_value(1.0f);
        SetShown(loadingBar.Get(), false);
    }
    UnsubscribeCataloguePicture();
}

void CatalogueItemCell::OnCataloguePictureFailed(int32_t id, String*)
{
    if (id != catalogueId || catalogueId < 0)
        return;
    SetShown(loadingBar.Get(), false);
    // The ordinary icon takes the place of the picture that could not be loaded.
    SetShown(icon.Get(), true);
    UnsubscribeCataloguePicture();
}

void CatalogueItemCell::OnCataloguePictureProgress(int32_t id, float fraction)
{
    if (id == catalogueId && catalogueId >= 0)
        ShowProgress(fraction);
}

// Also called when nothing is subscribed, as on a first load. Each delegate is bound anew, so
// removal relies on matching by target and method.
void CatalogueItemCell::UnsubscribeCataloguePicture()
{
    CatalogueObject::remove_ImageLoaded(LoadedHandler::Bind<&CatalogueItemCell::OnCataloguePictureLoaded>(this));
    CatalogueObject::remove_ImageProgress(ProgressHandler::Bind<&CatalogueItemCell::OnCataloguePictureProgress>(this));
    CatalogueObject::remove_ImageFailed(FailedHandler::Bind<&CatalogueItemCell::OnCataloguePictureFailed>(this));
}

void CatalogueItemCell::UnsubscribeEvents()
{
    UnsubscribeCataloguePicture();
    OfferItemCell::UnsubscribeEvents();
}

void CatalogueItemCell::Clear()
{
    // The static events would otherwise go on calling a cell that no longer shows an item.
    UnsubscribeCataloguePicture();
    ResetPicture(false);
    catalogueId = -1;
    OfferItemCell::Clear();
}

void CatalogueItemCell::OnBuyPressed()
{
    CatalogueObject* object = FindObject();
    PlayerProfile* profile = GameDataManager::GetLocalProfile();
    // A requiredItemId of -1 means no condition. With a missing profile the item counts as not
    // owned, so the purchase is held back.
    if (object && object->requiredItemId != -1 && !(profile && profile->OwnsItem(object->requiredItemId)))
    {
        String* message = RequiredMessage();
        GameDataManager* manager = GameDataManager::GetInstance();
        ContentItem* entry = manager ? manager->FindEntryByKey(object->requiredItemId) : nullptr;
        // The required item's name is added only when its entry is found; otherwise the general
        // message stands alone.
        if (entry)
            message = String::Concat(message, RequiredNamePrefix(), Either(entry->title, String::Empty()));
        if (GameUIManager* ui = GameUIManager::Current().Get())
            ui->ShowMessagePopup(RequiredTitle(), message, RequiredButton(), nullptr, true);
        return;
    }
    OfferItemCell::OnBuyPressed();
}

} // namespace Quenmoor
