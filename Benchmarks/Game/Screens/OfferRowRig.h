/*
 * Makes a complete offer row without loading a prefab: a root object carries the cell, a helper
 * hangs one child object per widget beneath it, and the component each call returns goes straight
 * into the matching cell field.
 */
#pragma once
// An offer row as its prefab holds it, built part by part on the engine:
// the store benchmarks' rows and their references alike.
#include "Game/Screens/Store/OfferItemCell.h"
#include "Game/UIKit/Interaction/UIFillBar.h"
#include "Game/UIKit/Interaction/UIPressButton.h"
#include "Game/UIKit/UI/UIAtlasSprite.h"
#include "Game/UIKit/UI/UILabel.h"
#include "Game/UIKit/UI/UITextureWidget.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Transform.h"

namespace storebench
{

// Returns the new component, not its object, so the result can be assigned to a field directly; a
// caller that needs to nest further goes back through get_gameObject(). The parent is dereferenced
// at once and must not be null.
template <class T> T* Part(const char* name, OrvexEngine::GameObject* parent)
{
    auto* object = zelkor::New<OrvexEngine::GameObject>(System::String::New(name));
    object->get_transform()->SetParent(parent->get_transform(), false);
    return object->AddComponent<T>();
}

// The row is left without a parent, and the caller reaches its object through the returned cell.
inline Quenmoor::OfferItemCell* MakeOfferRow()
{
    auto* row = zelkor::New<OrvexEngine::GameObject>(ZSTR("OfferRow"));
    auto* cell = row->AddComponent<Quenmoor::OfferItemCell>();
    cell->icon = Part<Quenmoor::UIAtlasSprite>("Icon", row);
    cell->remoteImage = Part<Quenmoor::UITextureWidget>("Picture", row);
    cell->loadingBar = Part<Quenmoor::UIFillBar>("Bar", row);
    cell->titleLabel = Part<Quenmoor::UILabel>("Title", row);
    cell->descriptionLabel = Part<Quenmoor::UILabel>("Description", row);
    cell->saleDescriptionLabel = Part<Quenmoor::UILabel>("SaleDescription", row);
    cell->saleBadge = Part<Quenmoor::UIAtlasSprite>("SaleBadge", row);
    cell->buyButton = Part<Quenmoor::UIPressButton>("Buy", row);
    // This label hangs under the button rather than the row, and no cell field keeps it, so it can
    // be found only through the hierarchy.
    Part<Quenmoor::UILabel>("Label", cell->buyButton->get_gameObject());
    cell->priceLabel = Part<Quenmoor::UILabel>("Price", row);
    cell->timerLabel = Part<Quenmoor::UILabel>("Timer", row);
    cell->currencyIcon = Part<Quenmoor::UIAtlasSprite>("CurrencyIcon", row);
    // The one widget given an explicit size here; the others keep what their components start
    // with.
    cell->currencyIcon->set_width(24);
    cell->altPriceLabel = Part<Quenmoor::UILabel>("AltPrice", row);
    cell->purchasedLabel = Part<Quenmoor::UILabel>("Purchased", row);
    cell->timerRoot = Part<Quenmoor::UIAtlasSprite>("TimerRoot", row);
    return cell;
}

} // namespace storebench
