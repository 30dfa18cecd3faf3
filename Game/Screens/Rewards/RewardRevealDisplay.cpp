// The half of the reward reveal screen that puts a reward on screen and
// answers the downloads its rewards wait for.
#include "Game/Content/Catalogue/CatalogueObject.h"
#include "Game/Data/Manager/GameDataManager.h"
#include "Game/Data/Rewards/RewardDefinition.h"
#include "Game/Data/Save/PlayerProfile.h"
#include "Game/Screens/Rewards/RewardDownloads.h"
#include "Game/Screens/Rewards/RewardRevealScreen.h"
#include "Game/Services/Core/DravikLog.h"
#include "Game/Settings/Session/GameRegistry.h"
#include "Game/UIKit/Internal/UITools.h"
#include "Game/UIKit/Tween/Tweens.h"
#include "Game/UIKit/UI/UIAtlas.h"
#include "Game/UIKit/UI/UIAtlasSprite.h"
#include "Game/UIKit/UI/UILabel.h"
#include "Game/UIKit/UI/UITextureWidget.h"

#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Resources.h"
#include "ScriptingAPI/Core/Transform.h"

namespace Quenmoor
{

using OrvexEngine::GameObject;
using System::String;

namespace
{

constexpr int32_t kKindPackPart = 2;
constexpr int32_t kKindCatalogueItem = 4;
constexpr int32_t kKindModel = 5;
constexpr int32_t kKindPackPartForEntry = 7;

int32_t KindOf(RewardDisplayItem* item)
{
    // -2 equals none of the kinds above, so a null item or one without a definition fails each
    // comparison. A match therefore also proves both pointers non-null, and the callers
    // dereference the item on that ground.
    return item && item->definition ? static_cast<int32_t>(item->definition->kind) : -2;
}

void SetShown(OrvexEngine::Component* component, bool shown)
{
    if (component)
        component->get_gameObject()->SetActive(shown);
}

// A label with a text, or hidden without one.
bool PutText(UILabel* label, String* text)
{
    if (!label)
        return false;
    // Empty text hides the label but leaves its old string in place. The result tells the caller
    // whether there is something to slide or fade.
    bool has = !String::IsNullOrEmpty(text);
    if (has)
        label->set_text(text);
    label->get_gameObject()->SetActive(has);
    return has;
}

} // namespace

void RewardRevealScreen::Subscribe()
{
    RewardDownloads::Subscribe(this);
}

void RewardRevealScreen::Unsubscribe()
{
    RewardDownloads::Unsubscribe(this);
}

// Granting happens here, before a reward is drawn; ShowNextReward just walks the result. A second
// call runs ExpandAndGrant again, so it is no mere refresh of the display.
void RewardRevealScreen::BuildRewards()
{
    rewardBundle = RewardDownloads::ExpandAndGrant(RewardDownloads::PickBundle(rewardSetKey));
    // ShowNextReward increments before it reads, so starting at -1 makes its first call show index
    // 0.
    currentIndex = -1;
    Subscribe();
    rewards->Clear();
    RewardDownloads::BuildDisplayItems(rewardBundle, rewards);
    GameRegistry::MarkSessionDirty();
}

// Requests at most one image per catalogue reward: the item itself if the player lacks it,
// otherwise the first candidate the player lacks.
void RewardRevealScreen::PreloadItemImages()
{
    // Without a profile nothing counts as owned.
    PlayerProfile* profile = GameDataManager::GetLocalProfile();
    auto owns = [profile](int32_t id) { return profile && profile->OwnsItem(id); };
    for (int32_t i = 0; i < rewards->get_Count(); ++i)
    {
        RewardDisplayItem* item = rewards->get_Item(i);
        if (KindOf(item) != kKindCatalogueItem)
            continue;
        RewardDefinition* definition = item->definition;
        // For this kind the amount field carries the catalogue item id, not a quantity.
        int32_t itemId = definition->amount;
        CatalogueObject* object = GameDataManager::FindCatalogObject(itemId);
        if (!object)
        {
            Dravik::DravikLog::LogError(CatalogueLogTag(),
                                        String::Concat("No catalogue object for reward item ", itemId, " to preload"));
            continue;
        }
        if (!owns(itemId))
        {
            object->RequestImage();
            continue;
        }
        // With item 40 owned, candidates 41, 42, 43 and 41 owned too, the loop skips 41, requests
        // 42 and stops. A missing list, or one owned in full, requests nothing.
        auto* candidates = definition->candidateIds;
        for (int32_t c = 0; candidates && c < candidates->get_Count(); ++c)
        {
            int32_t candidate = candidates->get_Item(c);
            if (owns(candidate))
                continue;
            if (CatalogueObject* next = GameDataManager::FindCatalogObject(candidate))
                next->RequestImage();
            // Stands outside the lookup, so an unowned candidate without a catalogue object also
            // ends the search.
            break;
        }
    }
}

// Icon and texture share the reward's place, so showing one hides the other. The item must not be
// null.
void RewardRevealScreen::ShowIcon(RewardDisplayItem* item)
{
    if (!rewardIcon)
        return;
    rewardIcon->get_gameObject()->SetActive(true);
    SetShown(rewardTexture.Get(), false);
    rewardIcon->set_spriteName(item->spriteName);
    rewardIcon->set_atlas(item->atlas.Get());
}

void RewardRevealScreen::ShowNextReward()
{
    DestroyModel();
    specialCaption = false;
    SetShown(tapHint.Get(), false);
    // Advances even past the end. With two rewards the calls give 0, 1, then 2, where
    // currentReward becomes null; download handlers then redraw nothing and ShowDetails returns at
    // once.
    currentIndex += 1;
    currentReward =
        currentIndex >= 0 && currentIndex < rewards->get_Count() ? rewards->get_Item(currentIndex) : nullptr;
    RewardDisplayItem* item = currentReward;
    if (item && !String::IsNullOrEmpty(item->caption) &&
        (String::Equals(item->caption, SpecialCaptionA()) || String::Equals(item->caption, SpecialCaptionB())))
        specialCaption = true;
    if (!item)
    {
        Dravik::DravikLog::LogError(LogTag(), ZSTR("No reward to show at the next index"));
        return;
    }
    // A negative equipIndex means there is nothing to equip; 0 is a valid index.
    if (item->equipIndex >= 0 && item->canEquip)
    {
        ShowEquipPanel();
        equipItemIndex = item->equipIndex;
    }
    // Looked up at display time, and only if no atlas was supplied, for instance by
    // ShowFallbackIcon.
    if (!item->isModel && !item->atlas)
        item->atlas = FindAtlasForSprite(item->spriteName);

    // A model wins over a texture and a texture over an icon. A texture without its widget also
    // ends up as an icon.
    if (item->isModel)
        ShowModel(item);
    else if (item->texture && rewardTexture)
    {
        rewardTexture->get_gameObject()->SetActive(true);
        rewardTexture->set_mainTexture(item->texture.Get());
        SetShown(rewardIcon.Get(), false);
    }
    else
        ShowIcon(item);

    bool hasAmount = PutText(amountLabel.Get(), item->amountText);
    // A reward with an amount starts its slide at kAmountSlideX, one without at 0. The value is
    // set before the start pose is applied and the tweens restart.
    SetSlideStartX(hasAmount ? kAmountSlideX : 0.0f);
    ApplySlideStartPose();
    RestartTween(rewardAppearTweenA.Get());
    RestartTween(rewardAppearTweenB.Get());
    if (rewardPanel)
        rewardPanel->SetActive(true);
    if (titleLabel && !String::IsNullOrEmpty(item->caption))
    {
        titleLabel->set_text(item->caption);
        titleLabel->get_gameObject()->SetActive(true);
    }
    // The step is named by a string, so renaming the method means changing this text too; the
    // compiler will not notice.
    Schedule(ZSTR("ShowContinueButton"), continueDelay);
    // The icon keeps the atlas it was given.
    item->atlas = nullptr;
}

void RewardRevealScreen::ShowModel(RewardDisplayItem* item)
{
    SetShown(rewardIcon.Get(), false);
    SetShown(rewardTexture.Get(), false);
    // Both widgets are hidden by now; for the current reward the fallback turns the icon back on.
    if (!item->modelPrefab || !modelParent)
    {
        ShowFallbackIcon(item, item == currentReward);
        return;
    }
    GameObject* model = UITools::AddChild(modelParent->get_gameObject(), item->modelPrefab.Get());
    if (!model)
        return;
    // Copies the prefab's world rotation, so the parent's own turn does not tilt the model.
    model->get_transform()->set_rotation(item->modelPrefab->get_transform()->get_rotation());
    UITools::SetLayerRecursively(model, kModelLayer);
    modelInstance = model;
}

// Rewrites the item itself, so a reward not yet reached keeps the fallback until ShowNextReward
// gets to it. Clearing isModel steers it away from the model branch there.
void RewardRevealScreen::ShowFallbackIcon(RewardDisplayItem* item, bool applyNow)
{
    item->assetReady = false;
    item->atlas = FindAtlasForSprite(FallbackSprite());
    item->spriteName = FallbackSprite();
    item->isModel = false;
    if (applyNow)
        ShowIcon(item);
}

UIAtlas* RewardRevealScreen::FindAtlasForSprite(String* spriteName)
{
    // The probe's atlas is tried first because it needs no resource load. Either atlas is returned
    // only if it contains the sprite; otherwise the result is null.
    if (atlasProbe)
        if (UIAtlas* atlas = atlasProbe->get_atlas(); atlas && atlas->GetSprite(spriteName))
            return atlas;
    auto* loaded =
        zelkor::As<GameObject>(OrvexEngine::Resources::Load(AtlasResourcePath(), System::Type::Of<GameObject>()));
    if (!loaded)
        return nullptr;
    UIAtlasSprite* sprite = loaded->GetComponent<UIAtlasSprite>();
    UIAtlas* atlas = sprite ? sprite->get_atlas() : nullptr;
    return atlas && atlas->GetSprite(spriteName) ? atlas : nullptr;
}

void RewardRevealScreen::ShowDetails()
{
    if (!currentReward)
        return;
    // A label without text stays hidden, so its fade is not started.
    if (PutText(detailLabelB.Get(), currentReward->detailB))
        FadeIn(detailFadeA.Get());
    if (PutText(detailLabelA.Get(), currentReward->detailA))
        FadeIn(detailFadeB.Get());
}

void RewardRevealScreen::FadeOutDetails()
{
    FadeOut(detailFadeA.Get());
    FadeOut(detailFadeB.Get());
}

// --- downloads (a late event finds the list cleared and walks nothing)

void RewardRevealScreen::OnPrefabSetLoaded(int32_t index)
{
    // Walks the whole list without stopping at a match, as several rewards may wait for the same
    // set.
    for (int32_t i = 0; i < rewards->get_Count(); ++i)
    {
        RewardDisplayItem* item = rewards->get_Item(i);
        if (KindOf(item) != kKindModel || item->packIndex != index)
            continue;
        // The set's entry: the prefab set manager's record stands behind the
        // display item the reward tables filled.
        if (item->modelPrefab)
        {
            item->assetReady = true;
            item->atlas = nullptr;
            item->isModel = true;
            item->caption = ModelCaption();
            // Rewards still to come are just updated; ShowNextReward draws them in their turn.
            if (item == currentReward)
                ShowModel(item);
        }
        else
            ShowFallbackIcon(item, item == currentReward);
    }
}

void RewardRevealScreen::OnPrefabSetFailed(int32_t index)
{
    // Packs and sets are numbered apart, so the kind is checked along with the index.
    for (int32_t i = 0; i < rewards->get_Count(); ++i)
    {
        RewardDisplayItem* item = rewards->get_Item(i);
        if (KindOf(item) == kKindModel && item->packIndex == index)
            ShowFallbackIcon(item, item == currentReward);
    }
}

void RewardRevealScreen::OnPackLoaded(int32_t index)
{
    for (int32_t i = 0; i < rewards->get_Count(); ++i)
    {
        RewardDisplayItem* item = rewards->get_Item(i);
        if (KindOf(item) != kKindPackPart || item->packIndex != index)
            continue;
        item->assetReady = true;
        if (item == currentReward)
            ShowIcon(item);
    }
}

void RewardRevealScreen::OnPackFailed(int32_t index)
{
    for (int32_t i = 0; i < rewards->get_Count(); ++i)
    {
        RewardDisplayItem* item = rewards->get_Item(i);
        int32_t kind = KindOf(item);
        // Both pack kinds fall back when their pack fails. The item on screen changes at once, the
        // others when they are reached.
        if ((kind == kKindPackPart || kind == kKindPackPartForEntry) && item->packIndex == index)
            ShowFallbackIcon(item, item == currentReward);
    }
}

} // namespace Quenmoor
