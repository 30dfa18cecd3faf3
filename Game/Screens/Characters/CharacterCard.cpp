/*
 * Fills one character's card: a preview model with wearables on its bones, and the name, power,
 * bonus, price, sale and lock widgets, from the catalogue and the local profile. Setup drops the
 * previous preview, shows the new one and points the buttons at the owner; Refresh then resolves
 * the id again, works out ownership and price once and hands them to its helpers. Wearables hang
 * on the bones of currentPreview and are placed for characterId, so a change of preview has to
 * come before a refresh of the wearables. When a chosen wearable is not loaded, CycleWearable
 * keeps it in pendingWearableId and requests it, and OnWearableLoaded carries on from there.
 */
#include "Game/Screens/Characters/CharacterCard.h"

#include "Game/Content/Catalogue/CatalogueObject.h"
#include "Game/Content/Packs/ContentPackCatalog.h"
#include "Game/Content/Sets/PrefabSetManager.h"
#include "Game/Content/Sets/SetEntry.h"
#include "Game/Data/Manager/GameDataManager.h"
#include "Game/Data/Save/PlayerProfile.h"
#include "Game/Flow/QMGameRunner.h"
#include "Game/Screens/Characters/CharacterStoreNeeds.h"
#include "Game/Screens/Manager/GameUIManager.h"
#include "Game/Screens/Widgets/ItemIcon.h"
#include "Game/Services/Core/DateTimeUtil.h"
#include "Game/Services/Core/DravikLog.h"
#include "Game/Settings/Session/GameRegistry.h"
#include "Game/Settings/Session/SessionController.h"
#include "Game/Store/StoreController.h"
#include "Game/UIKit/Interaction/ButtonEffects.h"
#include "Game/UIKit/Interaction/UIFillBar.h"
#include "Game/UIKit/Interaction/UIGridLayout.h"
#include "Game/UIKit/Interaction/UIPressButton.h"
#include "Game/UIKit/Internal/UITools.h"
#include "Game/UIKit/Tween/UITweenBase.h"
#include "Game/UIKit/UI/UIAtlasSprite.h"
#include "Game/UIKit/UI/UILabel.h"
#include "Platform/ScriptRuntime/Core/Checked.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/System/Number.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Transform.h"
#include "ScriptingAPI/Graphics/Material.h"

#include <algorithm>
#include <limits>

ZELKOR_REGISTER_CLASS(Quenmoor::CharacterCard, "", "CharacterCard", "Game")
{
    using Quenmoor::CharacterCard;
    ZELKOR_FIELD(powerIcons, Public);
    ZELKOR_FIELD(iconGrid, Public);
    ZELKOR_FIELD(nameLabel, Public);
    ZELKOR_FIELD(nameLabelSingle, Public);
    ZELKOR_FIELD(infoLabel, Public);
    ZELKOR_FIELD(subtitleLabel, Public);
    ZELKOR_FIELD(bonusBar, Public);
    ZELKOR_FIELD(baseCharacterId, Public);
    ZELKOR_FIELD(characterId, Public);
    ZELKOR_FIELD(powerBar, Public);
    ZELKOR_FIELD(buyButton, Public);
    ZELKOR_FIELD(priceLabel, Public);
    ZELKOR_FIELD(currencyIcon, Public);
    ZELKOR_FIELD(priceNoteLabel, Public);
    ZELKOR_FIELD(priceFrame, Public);
    ZELKOR_FIELD(offerCountLabel, Public);
    ZELKOR_FIELD(offerCountBadge, Public);
    ZELKOR_FIELD(wearableCountLabel, Public);
    ZELKOR_FIELD(wearableCountBadge, Public);
    ZELKOR_FIELD(uiRoot, Public);
    ZELKOR_FIELD(previewParent, Public);
    ZELKOR_FIELD(actionButtonA, Public);
    ZELKOR_FIELD(actionButtonB, Public);
    ZELKOR_FIELD(wearablesIndicator, Public);
    ZELKOR_FIELD(actionButtonC, Public);
    ZELKOR_FIELD(unlockIndicator, Public);
    ZELKOR_FIELD(actionButtonD, Public);
    ZELKOR_FIELD(lockIndicator, Public);
    ZELKOR_FIELD(actionButtonE, Public);
    ZELKOR_FIELD(saleRibbon, Public);
    ZELKOR_FIELD(oldPriceStrike, Public);
    ZELKOR_FIELD(oldPriceLabel, Public);
    ZELKOR_FIELD(timerGroupA, Public);
    ZELKOR_FIELD(timerGroupB, Public);
    ZELKOR_FIELD(timerGroupC, Public);
    ZELKOR_FIELD(countdownLabel, Public);
    ZELKOR_FIELD(customizeButton, Public);
    // From here to partId the fields hold run-time state, such as live instances, maps and pending
    // ids, which Ctor and the methods below build. They are therefore kept out of serialization,
    // unlike the widget references above.
    ZELKOR_FIELD(currentPreview, Public).NotSerialized();
    ZELKOR_FIELD(slotAttachments, Public).NotSerialized();
    ZELKOR_FIELD(previews, Public).NotSerialized();
    ZELKOR_FIELD(pendingWearableId, Public).NotSerialized();
    ZELKOR_FIELD(pendingSlot, Public).NotSerialized();
    ZELKOR_FIELD(listKey, Public).NotSerialized();
    ZELKOR_FIELD(partId, Public).NotSerialized();
    ZELKOR_FIELD(highlightEffect, Public);
    ZELKOR_METHOD(Setup);
    ZELKOR_METHOD(Refresh);
    ZELKOR_METHOD(IsCountdownShown);
    ZELKOR_METHOD(UpdateCountdown);
    ZELKOR_METHOD(OnCharacterUpdated);
    ZELKOR_METHOD(OnCharacterReloaded);
    ZELKOR_METHOD(CycleWearable);
    ZELKOR_METHOD(EquipWearable);
    ZELKOR_METHOD(OnWearableLoaded);
    ZELKOR_METHOD(RefreshBonusBar);
    ZELKOR_METHOD(OnBonusChanged);
}

namespace Quenmoor
{

using OrvexEngine::GameObject;
using OrvexEngine::Transform;
using OrvexEngine::Vector3;
using System::String;

namespace
{
// Asks the engine's own conversion instead of comparing with null, because the maps below can keep
// a pointer to an object that has been destroyed since.
bool Live(OrvexEngine::Object* object)
{
    return OrvexEngine::Object::op_Implicit(object);
}

// A widget that the card's layout does not have is skipped, so callers need no test of their own.
// The whole game object is switched, with everything else that sits on it.
void SetShown(OrvexEngine::Component* component, bool shown)
{
    if (Live(component))
        component->get_gameObject()->SetActive(shown);
}

// Reads the object's own flag; a hidden parent does not change the answer.
bool IsShown(OrvexEngine::Component* component)
{
    return Live(component) && component->get_gameObject()->get_activeSelf();
}

String* Decimal(int32_t value)
{
    return System::Int32::ToString(value);
}

// Depth-first search that tests a child before its descendants and leaves the root itself out. The
// first match wins: with children A and Arm, where A also holds an Arm, the one inside A is
// returned.
Transform* FindDescendant(Transform* root, String* name)
{
    if (!Live(root))
        return nullptr;
    for (int32_t i = 0; i < root->get_childCount(); ++i)
    {
        Transform* child = root->GetChild(i);
        if (String::Equals(child->get_gameObject()->get_name(), name))
            return child;
        if (Transform* deeper = FindDescendant(child, name))
            return deeper;
    }
    return nullptr;
}

// The card works with the first price record alone. The result is null for a missing list, an
// empty list or a null first element.
PriceInfo* FirstPriceRecord(CatalogueObject* character)
{
    return character->prices && character->prices->get_Count() > 0 ? (*character->prices)[0] : nullptr;
}

// The keyless variant's model prefab: the preview's model.
GameObject* ModelPrefab(CatalogueObject* character)
{
    if (!character || !character->variants)
        return nullptr;
    // Keyless means a null key. A keyless variant whose model is not live is passed over and the
    // search goes on.
    for (CatalogueVariant* variant : *character->variants)
        if (variant && !variant->variantKey && Live(variant->variantModel.Get()))
            return variant->variantModel.Get();
    return nullptr;
}

// Counts catalogue variants without looking at their models, so it can be true while ModelPrefab
// still finds nothing to show.
bool HasAssets(CatalogueObject* character)
{
    return character->variants && character->variants->get_Count() > 0;
}

void DestroyLive(OrvexEngine::Object* object)
{
    if (Live(object))
        OrvexEngine::Object::DestroyNow(object);
}

// Takes a preview off the card without destroying it. ShowPreview relies on this: the instance
// stays in previews and can be shown again without a new copy.
void Detach(GameObject* object)
{
    object->get_transform()->SetParent(nullptr);
    object->SetActive(false);
}

bool EntryLoaded(SetEntry* entry)
{
    return entry && !entry->loading && Live(entry->model.Get());
}
} // namespace

// -1 stands for "none" in the id fields. The two maps must exist before Setup, which walks
// slotAttachments without a null test.
void CharacterCard::Ctor()
{
    baseCharacterId = -1;
    characterId = -1;
    pendingWearableId = -1;
    pendingSlot = 0;
    listKey = -1;
    partId = -1;
    slotAttachments = ObjectMap::New();
    previews = ObjectMap::New();
}

void CharacterCard::SetMessageTarget(Component* button, GameObject* target)
{
    if (!Live(button))
        return;
    if (ButtonMessage* message = button->GetComponent<ButtonMessage>())
        message->receiver = target;
}

void CharacterCard::Setup(int32_t id, Component* owner)
{
    // The wearables hang under this model and may go with it, which is why the loop below destroys
    // through DestroyLive. The maps keep their old entries; later lookups test them with Live, so
    // a dead preview is built anew.
    DestroyLive(currentPreview.Get());
    currentPreview = nullptr;
    for (auto pair : *slotAttachments)
        DestroyLive(pair.Value);
    // Set before ShowPreview, which returns without touching characterId when the character has no
    // model to show. The card then still stands for the requested id.
    characterId = id;
    ShowPreview(id, true);
    GameObject* target = zelkor::NotNull(owner)->get_gameObject();
    Component* buttons[] = {actionButtonA.Get(), actionButtonB.Get(), buyButton.Get(),      actionButtonC.Get(),
                            actionButtonD.Get(), actionButtonE.Get(), customizeButton.Get()};
    for (Component* button : buttons)
        SetMessageTarget(button, target);
}

// Returns the cached instance while it is live, else builds one and caches it, still inactive;
// ShowPreview activates it. When the prefab or the parent is missing nothing is cached, so a later
// call tries again once the content is there.
GameObject* CharacterCard::GetOrCreatePreview(int32_t id)
{
    GameObject* cached = nullptr;
    if (previews->TryGetValue(id, cached) && Live(cached))
        return cached;
    GameObject* prefab = ModelPrefab(GameDataManager::FindCatalogObject(id));
    if (!prefab || !Live(previewParent.Get()))
        return nullptr;
    GameObject* instance = UITools::AddChild(previewParent->get_gameObject(), prefab);
    UITools::SetLayerRecursively(instance, kPreviewParentLayer);
    instance->SetActive(false);
    previews->set_Item(id, instance);
    return instance;
}

// With create false an instance already cached can be shown but none is built. A request for the
// model on show, or for one that cannot be had, returns early and leaves both characterId and
// currentPreview as they were.
void CharacterCard::ShowPreview(int32_t id, bool create)
{
    GameObject* instance = nullptr;
    if (!previews->TryGetValue(id, instance) || !Live(instance))
        instance = create ? GetOrCreatePreview(id) : nullptr;
    if (!Live(instance) || instance == currentPreview.Get())
        return;
    if (currentPreview)
        Detach(currentPreview.Get());
    Transform* parent = zelkor::NotNull(previewParent.Get())->get_transform();
    // Position and scale are reset after the parenting because the instance may come from a prefab
    // with its own offset or from an earlier showing. The drop is set on the parent, so it applies
    // to whichever model hangs there.
    instance->get_transform()->SetParent(parent, false);
    instance->get_transform()->set_localPosition(Vector3());
    instance->get_transform()->set_localScale(Vector3(1, 1, 1));
    parent->set_localPosition(Vector3(0, kPreviewDrop, 0));
    currentPreview = instance;
    instance->SetActive(true);
    characterId = id;
}

// Shows the member that the data manager selects for the character's group; without a manager the
// current id is used as it is.
void CharacterCard::ShowMappedPreview()
{
    GameDataManager* data = GameDataManager::GetInstance();
    ShowPreview(data ? data->ResolveGroupSelection(characterId) : characterId, true);
}

// Drops one cached model. If it was the one on show, another cached model takes its place; with
// the cache empty, characterId becomes -1. An id that is not cached changes nothing while a
// preview is showing.
void CharacterCard::RemovePreview(int32_t id)
{
    GameObject* instance = nullptr;
    if (previews->TryGetValue(id, instance))
    {
        if (Live(instance) && instance == currentPreview.Get())
        {
            Detach(instance);
            currentPreview = nullptr;
        }
        // Taken out of the map before it is destroyed, so the fallback below cannot pick it again.
        previews->Remove(id);
        DestroyLive(instance);
    }
    if (currentPreview)
        return;
    if (previews->get_Count() == 0)
    {
        characterId = -1;
        return;
    }
    for (auto pair : *previews)
    {
        ShowPreview(pair.Key, true);
        // One pair is enough, and the loop must not step on: ShowPreview can write to previews
        // when the cached instance is dead, which would disturb the enumeration.
        break;
    }
}

// Handles an id that maps to this card's baseCharacterId and ignores others. The model is built
// even if another group member is selected, so it is ready when wanted, but it is shown only when
// the selection resolves to it.
void CharacterCard::OnCharacterUpdated(int32_t id)
{
    if (GameDataManager::GetEntryIntOrDefault(id, id) != baseCharacterId)
        return;
    GetOrCreatePreview(id);
    GameDataManager* data = GameDataManager::GetInstance();
    if (data && data->ResolveGroupSelection(baseCharacterId) == id)
        ShowPreview(id, true);
    Refresh(false);
}

void CharacterCard::OnCharacterReloaded(int32_t id)
{
    if (GameDataManager::GetEntryIntOrDefault(id, id) != baseCharacterId)
        return;
    // The old instance has to go first. Otherwise GetOrCreatePreview would find it live in the
    // cache and hand back the model from before the reload.
    RemovePreview(id);
    OnCharacterUpdated(id);
}

Transform* CharacterCard::FindSlotAnchor(int32_t slot)
{
    // The range is tested before the cast to AttachPoint. The null returned here or below is
    // acceptable to AttachWearable, which then attaches nothing.
    if (!currentPreview || slot < 0 || slot >= kSlotCount)
        return nullptr;
    String* name = SetEntry::GetAttachPointName(static_cast<AttachPoint>(slot));
    if (String::IsNullOrEmpty(name))
        return nullptr;
    return FindDescendant(currentPreview->get_transform(), name);
}

void CharacterCard::RemoveWearable(int32_t slot)
{
    GameObject* attached = nullptr;
    if (!slotAttachments->TryGetValue(slot, attached) || !Live(attached))
        return;
    attached->get_transform()->SetParent(nullptr);
    // The key stays with a null value. A later lookup succeeds but fails the Live test, so
    // removing from an empty slot does nothing.
    slotAttachments->set_Item(slot, nullptr);
    DestroyLive(attached);
}

// Copies the entry's loaded model onto a bone and places it for the current characterId. An entry
// with placementSetId -1 stands for wearing nothing and attaches nothing, as does one still
// loading.
void CharacterCard::AttachWearable(int32_t slot, SetEntry* entry, Transform* anchor)
{
    if (!entry || !Live(anchor) || !EntryLoaded(entry) || entry->placementSetId == -1)
        return;
    GameObject* instance = OrvexEngine::Object::Instantiate(entry->model->get_gameObject());
    UITools::SetLayerRecursively(instance, kPreviewParentLayer);
    SetPlacement* placement = entry->Resolve(characterId, false);
    Transform* t = instance->get_transform();
    t->SetParent(anchor, false);
    // Starts at scale zero, so the copy stays invisible unless a placement gives it a size. A
    // placement with scale 0.5, for example, sets all three axes to 0.5, and the copy is then
    // recorded for the slot.
    t->set_localScale(Vector3());
    t->set_localPosition(Vector3());
    t->set_localRotation(OrvexEngine::Quaternion::get_identity());
    if (auto* material = zelkor::As<OrvexEngine::Material>(entry->entryArt.Get()))
        ModelViewUtil::ApplyMaterials(instance, material, false, nullptr, nullptr, nullptr);
    instance->SetActive(true);
    const float scale = placement ? placement->scale : 0.0f;
    if (placement)
    {
        t->set_localScale(Vector3(scale, scale, scale));
        t->set_localPosition(placement->position);
        t->set_localRotation(OrvexEngine::Quaternion::Euler(placement->rotation));
    }
    // No placement for this character: it stays hidden under the anchor and
    // goes with the model that holds it.
    if (scale == 0.0f)
        return;
    // The map keeps one instance per slot. Callers run RemoveWearable first, since writing over a
    // live entry would lose the reference needed to destroy it.
    slotAttachments->set_Item(slot, instance);
}

// Accepts an entry only for its own slot and a matching character, so callers may offer one entry
// to slot after slot.
void CharacterCard::ShowWearable(SetEntry* entry, int32_t slot)
{
    if (!entry || static_cast<int32_t>(entry->attachPoint) != slot || !entry->Matches(characterId) || !currentPreview)
        return;
    String* bone = SetEntry::GetAttachPointNameOrEmpty(static_cast<AttachPoint>(slot));
    if (String::IsNullOrEmpty(bone))
        return;
    Transform* anchor = FindDescendant(currentPreview->get_transform(), bone);
    if (!anchor)
        return;
    // Reached once the bone is known to exist, so a failed lookup leaves the present wearable in
    // place. An entry with placementSetId -1 gets this far too and simply empties the slot.
    RemoveWearable(slot);
    if (entry->placementSetId != -1)
        AttachWearable(slot, entry, anchor);
}

// Used for a character the player does not own. If several listed entries suit the slot, the last
// one accepted by ShowWearable decides it, because that method clears the slot before attaching.
void CharacterCard::ShowListedWearables(CatalogueObject* character, int32_t slot)
{
    if (!character || !character->idList)
        return;
    for (int32_t id : *character->idList)
        if (id != -1)
            ShowWearable(PrefabSetManager::GetForProfileSelection(id, characterId), slot);
}

// Expects both a catalogue object for characterId and a local profile. Owned characters show their
// saved entries, others the catalogue's list. A null entry leaves its slot as it was.
void CharacterCard::RefreshWearables()
{
    CatalogueObject* character = zelkor::NotNull(GameDataManager::FindCatalogObject(characterId));
    PlayerProfile* profile = zelkor::NotNull(GameDataManager::GetLocalProfile());
    OwnedItem* owned = profile->FindOwnedItem(characterId);
    for (int32_t slot = 0; slot < kSlotCount; ++slot)
    {
        if (!owned)
        {
            ShowListedWearables(character, slot);
            continue;
        }
        SetEntry* entry = owned->GetSetEntryForSlot(static_cast<AttachPoint>(slot));
        // The default entry steps in only while PointA has nothing recorded. It is saved under
        // PointB whichever slot the loop has reached, and ShowWearable then ignores it unless this
        // slot is its own. A refresh can therefore change the owned item.
        if (!entry && owned->GetSlotEntryIndex(AttachPoint::PointA) == -1 && character->defaultSetEntry)
        {
            owned->SetSlotEntry(AttachPoint::PointB, character->defaultSetEntry->placementSetId);
            entry = character->defaultSetEntry;
        }
        ShowWearable(entry, slot);
    }
}

// Saves the choice to the owned item and changes the model to match. It acts only when wearableId
// equals pendingWearableId, so the caller sets that field first. For another id the save request
// and the bonus bar refresh still run.
void CharacterCard::EquipWearable(int32_t wearableId)
{
    PlayerProfile* profile = GameDataManager::GetLocalProfile();
    if (!profile)
        return;
    SetEntry* entry = PrefabSetManager::GetForProfileSelection(wearableId, characterId);
    OwnedItem* owned = profile->FindOwnedItem(characterId);
    if (owned && entry && wearableId == pendingWearableId)
    {
        const auto point = entry->attachPoint;
        owned->SetSlotEntry(point, entry->placementSetId);
        CatalogueObject* character = owned->GetCatalogObject();
        SetEntry* fallback = character ? character->defaultSetEntry : nullptr;
        // The default entry gives way to a different real choice, and PointB is set to -1.
        // Choosing the default itself, or an entry with placementSetId -1, puts the default back
        // under PointB and on the model.
        if (fallback)
        {
            RemoveWearable(1);
            if (entry != fallback && entry->placementSetId != -1)
                owned->SetSlotEntry(AttachPoint::PointB, -1);
            else
            {
                owned->SetSlotEntry(AttachPoint::PointB, fallback->placementSetId);
                AttachWearable(1, fallback, FindSlotAnchor(1));
            }
        }
        // The default is held under PointB, so PointA is emptied. RefreshWearables reads that -1
        // as leave to use the default.
        if (entry == fallback)
        {
            RemoveWearable(0);
            owned->SetSlotEntry(AttachPoint::PointA, -1);
        }
        else if (entry->placementSetId == -1)
            RemoveWearable(static_cast<int32_t>(point));
        else
        {
            if (profile->IsSetEntryNew(entry->placementSetId))
            {
                profile->MarkSetEntrySeen(entry->placementSetId);
                Refresh(false);
            }
            // The Refresh above may already have attached this entry, since it was saved before
            // that call. Clearing the slot again keeps a second copy from being added.
            RemoveWearable(static_cast<int32_t>(point));
            AttachWearable(static_cast<int32_t>(point), entry, FindSlotAnchor(static_cast<int32_t>(point)));
        }
        // Cleared before RefreshBonusBar runs, because that method counts a pending id as one more
        // entry in its average.
        if (pendingWearableId == entry->placementSetId)
            pendingWearableId = -1;
        CharacterStoreNeeds::ApplyRunnerWearables();
    }
    if (GameRegistry::sessionController)
        GameRegistry::sessionController->RequestDeferredSave();
    RefreshBonusBar();
}

// Moves the slot on to the next selectable entry. An entry already loaded is equipped at once;
// otherwise the choice waits for OnWearableLoaded. The profile's selected item and this card's
// character are both expected to be owned.
void CharacterCard::CycleWearable(int32_t slot)
{
    PlayerProfile* profile = GameDataManager::GetLocalProfile();
    if (!profile)
        return;
    zelkor::NotNull(profile->FindOwnedItem(profile->selectedItemId));
    ContentPackCatalog* packs = ContentPackCatalog::GetInstance();
    // With no entries to select and a placement pack reported, cycling ends here. The popup also
    // needs a latest pack and a UI manager, but the return does not depend on it.
    if (profile->CountSelectableSetEntries(profile->selectedItemId) == 0 && packs && packs->HasPlacementSetPack())
    {
        if (packs->GetLatestPlacementSetPack() && GameRegistry::uiManager)
            GameRegistry::uiManager->ShowMessagePopup(NoPackTitle(), NoPackMessage(), NoPackButton(), nullptr, true);
        return;
    }
    OwnedItem* owned = zelkor::NotNull(profile->FindOwnedItem(characterId));
    const int32_t current = owned->GetSlotEntryIndex(static_cast<AttachPoint>(slot));
    bool own = false;
    pendingWearableId = profile->GetNextSetEntryIndex(current, slot, characterId, own);
    SetEntry* next =
        pendingWearableId == -1 ? nullptr : PrefabSetManager::GetForProfileSelection(pendingWearableId, characterId);
    if (pendingWearableId != -1 && !own && next && !EntryLoaded(next))
    {
        // The slot is remembered with pendingWearableId, because the load callback delivers just
        // the wearable's id.
        pendingSlot = slot;
        CharacterStoreNeeds::RequestSetEntry(pendingWearableId);
        return;
    }
    EquipWearable(pendingWearableId);
}

void CharacterCard::OnWearableLoaded(int32_t wearableId)
{
    // Loads other than the awaited one are ignored, so a late answer to an earlier choice cannot
    // replace the current one.
    if (wearableId != pendingWearableId)
        return;
    PlayerProfile* profile = GameDataManager::GetLocalProfile();
    if (!profile)
        return;
    bool own = false;
    pendingWearableId = profile->GetNextSetEntryIndex(wearableId, pendingSlot, characterId, own);
    SetEntry* next =
        pendingWearableId == -1 ? nullptr : PrefabSetManager::GetForProfileSelection(pendingWearableId, characterId);
    if (pendingWearableId != -1 && !own && next && !EntryLoaded(next))
        CharacterStoreNeeds::RequestSetEntry(pendingWearableId);
    else
        EquipWearable(pendingWearableId);
}

// Shows the average of the character's own factor and one factor per wearable, where 1.0 means no
// bonus. With no built-in bonus, one wearable at 1.5 and one without a bonus, the sum is 1 + 1.5 +
// 1 = 3.5 over 3, about 1.17. If none brings a bonus, the bar is hidden and set to 0.
void CharacterCard::RefreshBonusBar()
{
    if (!bonusBar)
        return;
    CatalogueObject* character = GameDataManager::FindCatalogObject(characterId);
    if (!character)
        return;
    float bonus = 1.0f;
    bool shown = CharacterStoreNeeds::HasBuiltInBonus(character, bonus);
    float sum = shown ? bonus : 1.0f;
    int32_t count = 1;
    PlayerProfile* profile = GameDataManager::GetLocalProfile();
    OwnedItem* owned = profile ? profile->FindOwnedItem(characterId) : nullptr;
    if (owned && owned->slotEntries)
        for (auto pair : *owned->slotEntries)
        {
            count += 1;
            SetEntry* entry = PrefabSetManager::GetForProfileSelection(pair.Value, characterId);
            if (!entry)
                continue;
            // An entry still loading becomes the pending one, so that OnWearableLoaded will accept
            // its arrival.
            if (entry->loading)
                pendingWearableId = pair.Value;
            if (CharacterStoreNeeds::EntryBonus(entry, bonus))
            {
                sum += bonus;
                shown = true;
            }
            else
                sum += 1.0f;
        }
    if (pendingWearableId != -1)
    {
        count += 1;
        SetEntry* entry = PrefabSetManager::GetForProfileSelection(pendingWearableId, characterId);
        if (entry && CharacterStoreNeeds::EntryBonus(entry, bonus))
        {
            sum += bonus;
            shown = true;
        }
        else
            sum += 1.0f;
    }
    SetShown(bonusBar.Get(), shown);
    float value = 0.0f;
    if (shown)
    {
        if (infoLabel)
        {
            infoLabel->set_text(BonusCaption());
            SetShown(infoLabel.Get(), true);
        }
        // count starts at 1 for the character itself, so this cannot divide by zero.
        value = sum / static_cast<float>(count);
    }
    else
        SetShown(infoLabel.Get(), false);
    bonusBar->set_value(value);
}

// Element 0 of powerIcons carries the power's sprite and element 1 is switched with availability.
// Arrays shorter than that are tolerated.
void CharacterCard::RefreshPower(bool available, int32_t id)
{
    PlayerProfile* profile = GameDataManager::GetLocalProfile();
    const int32_t index = PowerTable::GetPowerIndex(profile, id);
    // The table is read only with a valid index and once it has loaded. Otherwise power is null,
    // which gives the icon its fallback sprite and keeps the bar hidden.
    PowerDefinition* power = index >= 0 && PowerTable::IsLoaded() ? PowerTable::Get(index) : nullptr;
    if (powerIcons && powerIcons->get_Length() > 1)
        SetShown((*powerIcons)[1], available);
    if (powerIcons && powerIcons->get_Length() > 0 && available && Live((*powerIcons)[0]))
        if (UIAtlasSprite* icon = (*powerIcons)[0]->GetComponent<UIAtlasSprite>())
        {
            icon->set_spriteName(power ? power->iconName : CurrencySprite0());
            icon->AlignToPixels();
        }
    SetShown(powerBar.Get(), false);
    if (!power || !powerBar)
        return;
    const float progress = PowerTable::GetUpgradeProgress(index, power);
    // denorm_min is the smallest positive float, so this is in effect a test for progress above
    // zero: an upgrade not yet begun shows no bar.
    if (progress > std::numeric_limits<float>::denorm_min() && available)
    {
        SetShown(powerBar.Get(), true);
        powerBar->set_value(progress);
    }
}

// A count of zero or less hides the label and badge even when show is true; larger counts are cut
// off at kMaxBadgeCount.
void CharacterCard::SetOfferCount(bool show, int32_t count)
{
    const bool visible = show && count > 0;
    SetShown(offerCountLabel.Get(), visible);
    SetShown(offerCountBadge.Get(), visible);
    if (visible && offerCountLabel)
        offerCountLabel->set_text(Decimal(std::min(count, kMaxBadgeCount)));
}

void CharacterCard::SetWearableCount(bool show, int32_t count)
{
    const bool visible = count > 0 && show;
    SetShown(wearableCountBadge.Get(), visible);
    if (wearableCountLabel)
    {
        wearableCountLabel->set_text(Decimal(std::min(kMaxBadgeCount, count)));
        SetShown(wearableCountLabel.Get(), visible);
    }
}

PriceInfo* CharacterCard::UsablePrice(CatalogueObject* character)
{
    PriceInfo* price = FirstPriceRecord(character);
    if (!price)
        return nullptr;
    // The sale price matters only while onSale is set: price 500 with salePrice -1 is usable off
    // sale and rejected on sale. Refresh tests the raw record separately, so a rejected price
    // leaves the character sold but not for sale.
    if (price->price < 0 || (price->onSale && price->salePrice < 0))
    {
        Dravik::DravikLog::LogError(ZSTR("CharacterCard"), ZSTR("Character {0} has a negative price: not for sale"),
                                    character->catalogueId);
        return nullptr;
    }
    return price;
}

// Gives the shorter of the windows still running, with zero meaning none. Availability 3 hours and
// sale 1 hour give 1 hour; a window that has run out counts as zero and does not hide the other.
System::TimeSpan CharacterCard::RemainingWindow(CatalogueObject* character)
{
    System::TimeSpan best = System::TimeSpan::FromTicks(0);
    const System::TimeSpan windows[] = {
        character->IsInAvailabilityWindow() ? character->GetAvailabilityTimeLeft(true) : System::TimeSpan::FromTicks(0),
        character->IsOnSale() ? character->GetSaleTimeLeft(true) : System::TimeSpan::FromTicks(0)};
    for (System::TimeSpan window : windows)
        if (window.get_Ticks() > 0 && (best.get_Ticks() == 0 || window < best))
            best = window;
    return best;
}

String* CharacterCard::StorePriceNote(CatalogueObject* character)
{
    // A feature sold by the platform store shows the price it gave.
    StoreController* store = GameRegistry::storeComponent.Get();
    String* price = store && !String::IsNullOrEmpty(character->featureKey)
                        ? store->PlatformPrice(character->featureKey)
                        : nullptr;
    return String::IsNullOrEmpty(price) ? StoreNoteText() : price;
}

// The price note is left out because RefreshBuyButton shows it in place of these parts when there
// is no amount to print.
void CharacterCard::ShowPriceParts(bool shown)
{
    SetShown(currencyIcon.Get(), shown);
    SetShown(priceFrame.Get(), shown);
    SetShown(priceLabel.Get(), shown);
}

void CharacterCard::Refresh(bool reloadPreview)
{
    GameObject* self = get_gameObject();
    // Runs until the card's own object has the right layer. The recursive call covers the whole
    // card, so the UI root and the preview parent must get their own layers after it, not before.
    if (self->get_layer() != kCardLayer)
    {
        UITools::SetLayerRecursively(self, kCardLayer);
        if (uiRoot)
            UITools::SetLayerRecursively(uiRoot.Get(), kUiLayer);
        if (previewParent)
            UITools::SetLayerRecursively(previewParent->get_gameObject(), kPreviewParentLayer);
    }
    PlayerProfile* profile = GameDataManager::GetLocalProfile();
    if (GameDataManager* data = GameDataManager::GetInstance())
        characterId = data->ResolveGroupSelection(characterId);
    CatalogueObject* character = GameDataManager::FindCatalogObject(characterId);
    if (!character)
        return;
    RefreshWearables();
    if (iconGrid)
        iconGrid->set_layoutNow(true);
    if (nameLabel)
        nameLabel->set_text(character->displayName);
    if (nameLabelSingle)
        nameLabelSingle->set_text(character->displayName);
    CharacterStoreNeeds::SetCatalogueSubtitle(subtitleLabel.Get(), characterId, nameLabel.Get(), nameLabelSingle.Get());
    // Hidden first because two later steps share this label: RefreshBonusBar may show it with the
    // bonus caption, and RefreshBuyButton may then write the description over that.
    SetShown(infoLabel.Get(), false);
    if (bonusBar)
        RefreshBonusBar();

    zelkor::NotNull(profile);
    bool owned = profile->OwnsItem(characterId);
    const bool limited = character->IsInAvailabilityWindow();
    const bool sale = character->IsOnSale();
    // A price record that cannot be paid (a negative amount) still makes the
    // character one that is sold: never free by accident.
    const bool hasPrice = FirstPriceRecord(character) != nullptr;
    PriceInfo* price = UsablePrice(character);
    const bool hasAssets = HasAssets(character);
    // Without a price record a character with assets is free. Not owned, priced and with assets
    // gives available false and canBuy true; the same without a price record gives available true
    // and, after the next steps, owned true and canBuy false.
    const bool available = hasAssets && (owned || !hasPrice);
    RefreshPower(available, characterId);
    owned = owned || (hasAssets && !hasPrice);
    // A character owned but without assets counts as buyable here, which keeps the buy control
    // visible; RefreshBuyButton then gives it the owned note instead of a price.
    const bool canBuy = !owned || !hasAssets;
    RefreshBuyButton(character, price, owned, hasAssets, canBuy, sale, reloadPreview);
    RefreshSaleWidgets(character, owned, hasAssets, sale, limited);
    RefreshIndicators(character, available, hasAssets, canBuy);
}

// Picks one state for the buy control and returns as soon as it is settled, so the order of the
// tests is the order of precedence: built-in bonus, owned, no usable price, special kind, store
// kind, then an amount.
void CharacterCard::RefreshBuyButton(CatalogueObject* character, PriceInfo* usablePrice, bool owned, bool hasAssets,
                                     bool canBuy, bool sale, bool reloadPreview)
{
    if (!buyButton)
        return;
    float bonus = 0.0f;
    if (CharacterStoreNeeds::HasBuiltInBonus(character, bonus))
    {
        SetShown(buyButton.Get(), false);
        return;
    }
    if (reloadPreview)
    {
        ShowMappedPreview();
        // The model may just have changed, and its bones with it, so the wearables are put on
        // again after the preview is shown.
        RefreshWearables();
    }
    SetShown(buyButton.Get(), canBuy);
    if (owned && hasAssets)
    {
        // Bought: the price and its note went with the buy control, wherever
        // the card's layout puts them.
        ShowPriceParts(false);
        SetShown(priceNoteLabel.Get(), false);
        return;
    }
    if (!priceLabel)
        return;
    // Missing assets are treated like a missing price, so both end in the not-for-sale branch
    // below, with kind -1.
    PriceInfo* price = hasAssets ? usablePrice : nullptr;
    const int32_t kind = price ? static_cast<int32_t>(price->currency) : -1;
    const bool notForSale = price && kind == kStoreKind;
    ShowPriceParts(!notForSale);
    SetShown(priceNoteLabel.Get(), notForSale);
    if (notForSale && priceNoteLabel)
        priceNoteLabel->set_text(StorePriceNote(character));
    ButtonMessage* message = buyButton->GetComponent<ButtonMessage>();
    if (!price)
    {
        if (message)
            message->messageName = NotForSaleMessage();
        ShowPriceParts(false);
        SetShown(priceNoteLabel.Get(), true);
        // owned here means owned without assets, since an owned character with assets has already
        // returned.
        if (priceNoteLabel)
            priceNoteLabel->set_text(owned ? OwnedNoteText() : NotOwnedNoteText());
        if (infoLabel)
        {
            String* text = String::IsNullOrEmpty(character->descriptionText) ? DescriptionPlaceholder()
                                                                             : character->descriptionText;
            infoLabel->set_text(owned ? OwnedInfoText() : text);
            SetShown(infoLabel.Get(), true);
        }
        return;
    }
    PlayerProfile* profile = GameDataManager::GetLocalProfile();
    // requiredItemId -1 means no requirement. Lacking the item greys the button and nothing more:
    // the buy message below is still set, so the receiver gets the press.
    const bool lacksRequired = character->requiredItemId != -1 && !profile->OwnsItem(character->requiredItemId);
    if (UIPressButton* press = buyButton->GetComponent<UIPressButton>())
    {
        const OrvexEngine::Color tint =
            lacksRequired ? OrvexEngine::Color(0.6f, 0.6f, 0.6f, 1.0f) : OrvexEngine::Color(1.0f, 1.0f, 1.0f, 1.0f);
        // The same tint goes to all four states; otherwise a hover or press would bring back the
        // normal colour of a greyed button.
        press->set_restColor(tint);
        press->hoverTint = tint;
        press->heldTint = tint;
        press->inactiveTint = tint;
        press->FadeToStateColor(true);
    }
    if (message)
        message->messageName = BuyMessage();
    if (kind == kSpecialKind)
    {
        ShowPriceParts(false);
        SetShown(priceNoteLabel.Get(), true);
        if (priceNoteLabel)
            priceNoteLabel->set_text(SpecialNoteText());
        return;
    }
    // The note with the store's price was filled in above, and there is no amount for the card to
    // print.
    if (kind == kStoreKind)
        return;
    if (currencyIcon)
        currencyIcon->set_spriteName(kind == 1 ? CurrencySprite1() : CurrencySprite0());
    // With price 500 and salePrice 300, a sale prints 300 here while RefreshSaleWidgets puts 500
    // in the old price label. An amount of 0 is replaced by the free text.
    const int32_t amount = sale ? price->salePrice : price->price;
    priceLabel->set_text(Decimal(amount));
    if (amount < 1)
    {
        ShowPriceParts(false);
        SetShown(priceNoteLabel.Get(), true);
        if (priceNoteLabel)
            priceNoteLabel->set_text(FreeText());
    }
    if (sale)
        if (UITweenBase* pulse = priceLabel->GetComponent<UITweenBase>())
            pulse->PlayForward();
}

// Sale and timer parts belong to characters that can still be bought; for an owned one, or one
// without assets, they are all hidden.
void CharacterCard::RefreshSaleWidgets(CatalogueObject* character, bool owned, bool hasAssets, bool sale, bool limited)
{
    Component* windowParts[] = {saleRibbon.Get(),     oldPriceStrike.Get(), oldPriceLabel.Get(), timerGroupC.Get(),
                                countdownLabel.Get(), timerGroupA.Get(),    timerGroupB.Get()};
    if (!hasAssets || owned)
    {
        for (Component* part : windowParts)
            SetShown(part, false);
        return;
    }
    const bool anyWindow = sale || limited;
    SetShown(timerGroupC.Get(), anyWindow);
    SetShown(timerGroupA.Get(), anyWindow);
    SetShown(timerGroupB.Get(), anyWindow);
    SetShown(saleRibbon.Get(), sale);
    PriceInfo* price = FirstPriceRecord(character);
    // For the store kind the card shows a note rather than an amount of its own, so no old price
    // is struck through beside it.
    const bool storeKind = price && static_cast<int32_t>(price->currency) == kStoreKind;
    SetShown(oldPriceStrike.Get(), sale && !storeKind);
    SetShown(oldPriceLabel.Get(), sale && !storeKind);
    if (sale && !storeKind && price && oldPriceLabel)
        oldPriceLabel->set_text(Decimal(price->price));
    // No window runs: the countdown goes too, so the screen's timers stop.
    if (!anyWindow)
    {
        SetShown(countdownLabel.Get(), false);
        return;
    }
    const System::TimeSpan remaining = RemainingWindow(character);
    // A window can be open with no time left to report. The timer groups then stay visible, but
    // the countdown is hidden.
    SetShown(countdownLabel.Get(), remaining.get_Ticks() != 0);
    if (remaining.get_Ticks() != 0 && countdownLabel)
        countdownLabel->set_text(
            String::Format(CountdownFormat(), Dravik::DateTimeUtil::FormatDuration(remaining, DayText())));
}

void CharacterCard::RefreshIndicators(CatalogueObject* character, bool available, bool hasAssets, bool canBuy)
{
    PlayerProfile* profile = GameDataManager::GetLocalProfile();
    if (iconGrid)
        SetShown(iconGrid.Get(), available);
    if (available)
    {
        SetOfferCount(true, profile->CountAffordableUpgrades());
        SetWearableCount(true, profile->ownedSetEntries ? profile->ownedSetEntries->get_Count() : 0);
    }
    else
    {
        SetOfferCount(false, 0);
        SetWearableCount(false, 0);
    }
    SetShown(wearablesIndicator.Get(), available && CharacterStoreNeeds::HasWearables(profile, character));
    // A character that requires another item is judged by that item; one without a requirement is
    // judged by its own id.
    const int32_t key = character->requiredItemId != -1 ? character->requiredItemId : characterId;
    GameDataManager* data = GameDataManager::GetInstance();
    const bool unlocked = profile->OwnsItem(key) || (data && data->IsSelectable(key));
    SetShown(unlockIndicator.Get(), hasAssets && available && unlocked);
    // The two indicators exclude each other: the one above needs assets and availability, this one
    // needs either to be missing. A priced, unowned character whose key is selectable shows this
    // one, as it is unlocked but still to be bought.
    SetShown(lockIndicator.Get(), unlocked && canBuy && (!hasAssets || !available));
    SetShown(customizeButton.Get(), available);
}

void CharacterCard::PlayHighlight()
{
    if (!highlightEffect)
        return;
    // Activated before the tweens are looked up, so that they start on an active object.
    highlightEffect->SetActive(true);
    if (auto* tweens = highlightEffect->GetComponentsInChildren<UITweenBase>(false))
        for (UITweenBase* tween : *tweens)
            tween->PlayForward();
}

bool CharacterCard::IsCountdownShown()
{
    return IsShown(countdownLabel.Get());
}

void CharacterCard::UpdateCountdown()
{
    // Unlike IsCountdownShown this looks at the parents too, so a card hidden by its screen does
    // no work.
    if (!countdownLabel || !countdownLabel->get_gameObject()->get_activeInHierarchy())
        return;
    CatalogueObject* character = GameDataManager::FindCatalogObject(characterId);
    if (!character)
        return;
    // Rewrites the text and leaves visibility alone; hiding the label once no time remains is up
    // to the next Refresh.
    countdownLabel->set_text(
        String::Format(CountdownFormat(), Dravik::DateTimeUtil::FormatDuration(RemainingWindow(character), DayText())));
}

} // namespace Quenmoor
