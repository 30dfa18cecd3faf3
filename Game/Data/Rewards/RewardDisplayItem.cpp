/*
 * Sets up and clears a display record that can be used again for another reward. In both indices
 * -1 means none, because 0 could be a real position.
 */
#include "Game/Data/Rewards/RewardDisplayItem.h"

#include "Game/Data/Rewards/RewardDefinition.h"
#include "Game/UIKit/UI/UIAtlas.h"

#include "Platform/ScriptRuntime/Core/Registration.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Graphics/Material.h"
#include "ScriptingAPI/Graphics/Texture.h"

ZELKOR_REGISTER_CLASS(Quenmoor::RewardDisplayItem, "", "RewardDisplayItem", "Game")
{
    using Quenmoor::RewardDisplayItem;
    b.Sealed();
    ZELKOR_FIELD(isModel, Public);
    ZELKOR_FIELD(spriteName, Public);
    ZELKOR_FIELD(atlas, Public);
    ZELKOR_FIELD(modelPrefab, Public);
    ZELKOR_FIELD(texture, Public);
    ZELKOR_FIELD(modelMaterial, Public);
    ZELKOR_FIELD(caption, Public);
    ZELKOR_FIELD(detailA, Public);
    ZELKOR_FIELD(detailB, Public);
    ZELKOR_FIELD(amountText, Public);
    ZELKOR_FIELD(equipIndex, Public);
    ZELKOR_FIELD(canEquip, Public);
    ZELKOR_FIELD(assetReady, Public);
    ZELKOR_FIELD(packIndex, Public);
    ZELKOR_FIELD(plainDisplay, Public);
    ZELKOR_FIELD(definition, Public);
    ZELKOR_METHOD(Reset);
}

namespace Quenmoor
{

// Only the indices are set here, as their empty value is not 0 or null.
void RewardDisplayItem::Ctor()
{
    Object::Ctor();
    equipIndex = -1;
    packIndex = -1;
}

// A field added to the class has to be cleared here too, or a record used again would show the
// previous reward's value.
void RewardDisplayItem::Reset()
{
    isModel = false;
    spriteName = nullptr;
    atlas = nullptr;
    modelPrefab = nullptr;
    texture = nullptr;
    modelMaterial = nullptr;
    caption = detailA = detailB = amountText = nullptr;
    equipIndex = -1;
    canEquip = false;
    assetReady = false;
    packIndex = -1;
    plainDisplay = false;
    definition = nullptr;
}

} // namespace Quenmoor
