/*
 * Shows one item as an icon: a downloaded image, an atlas sprite, an amount with a badge, a pack
 * icon or a model. Setup stores the record and display settings, clears the last content and calls
 * Refresh, which requests an image if the record has a key and otherwise goes to PresentByKind.
 * Answers come back through handlers that compare the path with imagePath or the pack id with
 * pendingPackId and drop those that differ. A failed image also ends in PresentByKind.
 * ReleaseContent gives back the pack, and OnDestroy then takes off the pack listeners.
 */
#include "Game/Screens/Widgets/ItemIcon.h"

#include "Game/Content/Catalogue/ContentPack.h"
#include "Game/Content/Packs/ContentPackCatalog.h"
#include "Game/Data/Catalogue/ContentCatalog.h"
#include "Game/Data/Catalogue/ContentCatalogEntry.h"
#include "Game/Data/Manager/GameDataManager.h"
#include "Game/Data/Rewards/RewardDefinition.h"
#include "Game/Screens/Widgets/ProgressIndicator.h"
#include "Game/Services/Core/DravikLog.h"
#include "Game/Services/Images/RemoteImageCache.h"
#include "Game/Settings/Session/GameRegistry.h"
#include "Game/UIKit/Internal/UITools.h"
#include "Game/UIKit/UI/UIAtlas.h"
#include "Game/UIKit/UI/UIAtlasSprite.h"
#include "Game/UIKit/UI/UILabel.h"
#include "Game/UIKit/UI/UITextureWidget.h"

#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/System/IO/Path.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Resources.h"
#include "ScriptingAPI/Core/Transform.h"
#include "ScriptingAPI/Graphics/Texture.h"
#include "ScriptingAPI/Particles/ParticleSystem.h"

ZELKOR_REGISTER_CLASS(Quenmoor::IconItemRecord, "", "IconItemRecord", "Game")
{
    using Quenmoor::IconItemRecord;
    b.Sealed();
    ZELKOR_FIELD(kind, Public);
    ZELKOR_FIELD(id, Public);
    ZELKOR_FIELD(spriteName, Public);
    ZELKOR_FIELD(imageKey, Public);
    ZELKOR_FIELD(imageSize, Public);
}

ZELKOR_REGISTER_CLASS(Quenmoor::ItemIcon, "", "ItemIcon", "Game")
{
    using Quenmoor::ItemIcon;
    ZELKOR_FIELD(nameLabel, Public);
    ZELKOR_FIELD(secondLabel, Public);
    ZELKOR_FIELD(iconSprite, Public);
    ZELKOR_FIELD(iconTexture, Public);
    ZELKOR_FIELD(badgeSprite, Public);
    ZELKOR_FIELD(modelPivot, Public);
    ZELKOR_FIELD(progressPrefab, Public);
    // From here on the fields hold run-time state that the code fills itself, so they are kept out
    // of serialization.
    ZELKOR_FIELD(modelInstance, Public).NotSerialized();
    ZELKOR_FIELD(size, Public).NotSerialized();
    ZELKOR_FIELD(pendingPackId, Public).NotSerialized();
    ZELKOR_FIELD(showLabels, Public).NotSerialized();
    ZELKOR_FIELD(modelParticles, Public).NotSerialized();
    ZELKOR_FIELD(particleBaseSpeeds, Public).NotSerialized();
    ZELKOR_FIELD(particleBaseSizes, Public).NotSerialized();
    ZELKOR_FIELD(modelLayer, Public).NotSerialized();
    ZELKOR_FIELD(imagePath, Public).NotSerialized();
    ZELKOR_FIELD(kind, Public).NotSerialized();
    ZELKOR_FIELD(itemId, Public).NotSerialized();
    ZELKOR_FIELD(modelScale, Public).NotSerialized();
    ZELKOR_FIELD(record, Public).NotSerialized();
    ZELKOR_FIELD(progress, Public).NotSerialized();
    ZELKOR_FIELD(textureLoadedHandler, Public).NotSerialized();
    ZELKOR_FIELD(textureFailedHandler, Public).NotSerialized();
    ZELKOR_FIELD(textureProgressHandler, Public).NotSerialized();
    ZELKOR_FIELD(textureHandlersAdded, Public).NotSerialized();
    ZELKOR_FIELD(setLoadedHandler, Public).NotSerialized();
    ZELKOR_FIELD(setFailedHandler, Public).NotSerialized();
    ZELKOR_FIELD(setProgressHandler, Public).NotSerialized();
    ZELKOR_FIELD(setHandlersAdded, Public).NotSerialized();
    ZELKOR_FIELD(packLoadedHandler, Public).NotSerialized();
    ZELKOR_FIELD(packFailedHandler, Public).NotSerialized();
    ZELKOR_FIELD(packProgressHandler, Public).NotSerialized();
    ZELKOR_FIELD(packHandlersAdded, Public).NotSerialized();
    ZELKOR_METHOD(Setup);
    ZELKOR_METHOD(Refresh);
    ZELKOR_METHOD(Clear);
    ZELKOR_METHOD(EnsureParts);
    ZELKOR_METHOD(ShowSprite);
    ZELKOR_METHOD(ShowAmount);
    ZELKOR_METHOD(ShowCatalogTexture);
    ZELKOR_METHOD(ShowPrefabSetModel);
    ZELKOR_METHOD(ShowFixedModel);
    ZELKOR_METHOD(ScaleParticles);
    ZELKOR_METHOD(RescaleParticles);
    ZELKOR_METHOD(StopModelEffects);
    ZELKOR_METHOD(PlayModelEffects);
    ZELKOR_METHOD(Pulse);
    ZELKOR_METHOD(ReleaseContent);
}

namespace Quenmoor
{

using OrvexEngine::GameObject;
using System::String;

namespace
{

bool Live(const OrvexEngine::Object* object)
{
    return OrvexEngine::Object::op_Implicit(const_cast<OrvexEngine::Object*>(object));
}

} // namespace

void IconItemRecord::Ctor()
{
    Object::Ctor();
}

void IconItemRecord::Ctor(int32_t itemKind, int32_t itemId, String* sprite, String* key, int32_t sizeHint)
{
    Object::Ctor();
    kind = itemKind;
    id = itemId;
    spriteName = sprite;
    imageKey = key;
    // Refresh only tests this for zero and passes the result on with the image request.
    imageSize = sizeHint;
}

void ItemIcon::Ctor()
{
    ZelkorBehaviour::Ctor();
    // -1 stands for no pack, since ReleaseContent takes ids from 0 up as real ones.
    pendingPackId = -1;
    modelLayer = kUILayer;
    imagePath = String::Empty();
    itemId = -1;
    modelScale = 1.0f;
    modelParticles = ParticleList::New();
    particleBaseSpeeds = FloatList::New();
    particleBaseSizes = FloatList::New();
}

void ItemIcon::Awake()
{
    EnsureParts();
}

void ItemIcon::OnDestroy()
{
    ReleaseContent();
    // ReleaseContent leaves the pack listeners in place, so they come off here; otherwise the
    // catalogue would keep delegates bound to a destroyed icon.
    RemovePackHandlers();
}

// Can be called repeatedly, as it fills only parts still unset. After ReleaseContent, which drops
// iconSprite, the next call takes the UIAtlasSprite on this object.
void ItemIcon::EnsureParts()
{
    if (!iconSprite)
        iconSprite = GetComponent<UIAtlasSprite>();
    if (!progress && progressPrefab)
    {
        GameObject* made = UITools::AddChild(get_gameObject(), progressPrefab.Get());
        if (made)
            progress = made->GetComponent<ProgressIndicator>();
    }
}

void ItemIcon::Setup(IconItemRecord* item, int32_t id, int32_t edge, int32_t depth, int32_t layer, float scale,
                     bool labelsOn, OrvexEngine::Transform* parent, UILabel* nameTarget)
{
    record = item;
    modelLayer = layer;
    itemId = id;
    // A null item keeps the kind, scale and second label of the last call, while id, edge and
    // layer still change; Refresh then presents by the old kind.
    if (item)
    {
        kind = item->kind;
        modelScale = scale;
        // Late events of the previous pack no longer match after this; ShowPack sets the new id.
        pendingPackId = -1;
        secondLabel = nameTarget;
    }
    Clear();
    // Comes before the depths are set, because it may be what finds the sprite.
    EnsureParts();
    size = edge;
    if (depth != kKeepDepth)
    {
        if (iconSprite)
            iconSprite->set_depth(depth);
        if (iconTexture)
            iconTexture->set_depth(depth);
        if (nameLabel)
            nameLabel->set_depth(depth + 1);
    }
    showLabels = labelsOn;
    if (nameLabel)
        nameLabel->get_gameObject()->SetActive(labelsOn);
    if (badgeSprite)
        badgeSprite->get_gameObject()->SetActive(false);
    // Hidden before the presentation: a download it starts keeps its bar.
    HideProgress();
    Refresh();
    if (Live(parent))
        get_transform()->set_parent(parent);
}

void ItemIcon::Refresh()
{
    String* key = record ? record->imageKey : nullptr;
    if (String::IsNullOrEmpty(key))
    {
        PresentByKind();
        return;
    }
    // The cache refuses a key that would leave its folders, answering with a
    // failure: the presentation by kind then takes over.
    imagePath = System::IO::Path::Combine(ImageFolder(), key);
    // Both widgets are off during the download; OnImageLoaded brings back the texture, and
    // ShowSprite the sprite.
    if (iconSprite)
        iconSprite->set_enabled(false);
    if (iconTexture)
        iconTexture->set_enabled(false);
    ShowProgress();
    GameDataManager* manager = GameDataManager::GetInstance();
    // imagePath has to be set before this call, because the handlers compare their path with it.
    // record is non-null here, as a null one gives no key and has returned above.
    Dravik::RemoteImageCache::RequestImage(
        imagePath, record->imageSize != 0, manager && manager->imageRequestFlag, false,
        Dravik::RemoteImageCache::ResultHandler::Bind<&ItemIcon::OnImageProgress>(this),
        Dravik::RemoteImageCache::LoadedHandler::Bind<&ItemIcon::OnImageLoaded>(this),
        Dravik::RemoteImageCache::ProgressHandler::Bind<&ItemIcon::OnImageFailed>(this));
}

void ItemIcon::OnImageProgress(String* path, float fraction)
{
    if (String::Equals(path, imagePath) && progress)
        progress->SetProgress(fraction);
}

void ItemIcon::OnImageLoaded(String* path)
{
    // A reply for a different path belongs to an earlier request and must not replace the current
    // image.
    if (!String::Equals(path, imagePath))
        return;
    if (progress)
        progress->Complete();
    OrvexEngine::Texture2D* texture = Dravik::RemoteImageCache::GetCached(path);
    // A finished download still falls back when the cache gives no texture or the icon has no
    // widget to show it.
    if (!Live(texture) || !iconTexture)
    {
        PresentByKind();
        return;
    }
    iconTexture->set_enabled(true);
    iconTexture->set_mainTexture(texture);
    // The image is set to a square of the edge length; the aspect handling in ApplySize does not
    // run on this path.
    iconTexture->set_width(size);
    iconTexture->set_height(size);
}

void ItemIcon::OnImageFailed(String* path, String*)
{
    if (!String::Equals(path, imagePath))
        return;
    if (progress)
        progress->get_gameObject()->SetActive(false);
    PresentByKind();
}

// Removes what the last presentation left but keeps record, kind and pendingPackId, unlike
// ReleaseContent. The sprite is switched on again because Refresh switches it off for a download.
void ItemIcon::Clear()
{
    if (modelInstance)
        UITools::Destroy(modelInstance.Get());
    modelInstance = nullptr;
    ClearParticleCache();
    if (iconTexture)
    {
        iconTexture->set_mainTexture(nullptr);
        iconTexture->set_enabled(false);
    }
    if (iconSprite)
        iconSprite->set_enabled(true);
}

void ItemIcon::ReleaseContent()
{
    if (modelInstance)
        UITools::Destroy(modelInstance.Get());
    modelInstance = nullptr;
    ClearParticleCache();
    if (iconSprite)
        iconSprite->set_atlas(nullptr);
    iconSprite = nullptr;
    if (iconTexture)
        iconTexture->set_mainTexture(nullptr);
    // Reads kind and pendingPackId, so it has to stand before both are reset to -1 below; a second
    // call then releases nothing.
    if (kind == kKindPack && pendingPackId >= 0)
        if (ContentPackCatalog* catalog = ContentPackCatalog::GetInstance())
            catalog->ReleasePack(catalog->FindPackInfo(pendingPackId), nullptr);
    RemoveCatalogTextureHandlers();
    RemovePrefabSetHandlers();
    pendingPackId = -1;
    kind = -1;
}

void ItemIcon::PresentByKind()
{
    String* spriteName = record ? record->spriteName : nullptr;
    switch (kind)
    {
    // itemId is the amount itself here: 250 picks the icon for 250 and is formatted into the
    // label. A sprite name in the record wins over that icon.
    case kKindCoins:
        ShowAmount(spriteName, RewardDefinition::GetCoinIcon(itemId), String::Format(AmountFormat(), itemId),
                   CoinBadge());
        break;
    case kKindPremium:
        ShowAmount(spriteName, RewardDefinition::GetPremiumIcon(itemId), String::Format(AmountFormat(), itemId),
                   PremiumBadge());
        break;
    case kKindPack:
        ShowPack(itemId);
        break;
    case kKindCatalogueEntry:
        ShowCatalogueEntry(itemId);
        break;
    case kKindCatalogueTexture:
        // The placeholder goes in before the texture is asked for, so it cannot overwrite the
        // result.
        ShowSprite(PlaceholderSprite());
        ShowCatalogTexture(itemId);
        break;
    case kKindPrefabSet:
        ShowPrefabSetModel(itemId);
        break;
    case 6:
    case 7:
    case 10:
        ShowFixedModel();
        break;
    case kKindNothing8:
    case kKindNothing9:
        break;
    case kKindUnknown:
        ShowSprite(String::IsNullOrEmpty(spriteName) ? DefaultSprite() : spriteName);
        break;
    default:
        ShowSprite(DefaultSprite());
        break;
    }
    // Comes last, as the size follows the aspect of the sprite just chosen.
    ApplySize();
}

// Starts from a square of the edge length; only a named sprite with unequal sides changes it. With
// size 100, a 200 by 50 sprite becomes 100 by 25, and a 50 by 200 one becomes 25 by 100. The
// product is taken in 64 bits so that a large edge cannot overflow it.
void ItemIcon::ApplySize()
{
    UIAtlasSprite* sprite = iconSprite.Get();
    int32_t width = size;
    int32_t height = size;
    if (sprite && !String::IsNullOrEmpty(sprite->get_spriteName()))
    {
        sprite->AlignToPixels();
        int32_t ownWidth = sprite->get_width();
        int32_t ownHeight = sprite->get_height();
        // Wider or taller sprites keep their aspect inside the edge.
        if (ownWidth > ownHeight && ownWidth > 0)
            height = static_cast<int32_t>(static_cast<int64_t>(size) * ownHeight / ownWidth);
        else if (ownHeight > ownWidth && ownHeight > 0)
            width = static_cast<int32_t>(static_cast<int64_t>(size) * ownWidth / ownHeight);
    }
    if (sprite)
    {
        sprite->set_width(width);
        sprite->set_height(height);
    }
    if (iconTexture)
    {
        iconTexture->set_width(width);
        iconTexture->set_height(height);
    }
}

void ItemIcon::ShowSprite(String* spriteName)
{
    if (!iconSprite)
        EnsureParts();
    UIAtlasSprite* sprite = iconSprite.Get();
    if (!sprite)
        return;
    sprite->set_enabled(true);
    // Emptied so that FindAtlasFor starts from the first atlas again, not from one that a pack
    // left on the sprite.
    sprite->set_atlas(nullptr);
    sprite->set_spriteName(spriteName);
    sprite->set_atlas(FindAtlasFor(spriteName));
}

// Looks in the sprite's current atlas, then in the second one, and gives null if neither has the
// name. A sprite without an atlas is left holding the first one as a side effect, even when the
// answer is the second or null, so callers assign the result themselves.
UIAtlas* ItemIcon::FindAtlasFor(String* spriteName)
{
    EnsureParts();
    UIAtlasSprite* sprite = iconSprite.Get();
    if (!sprite)
        return nullptr;
    auto loadAtlas = [](String* path) -> UIAtlas*
    {
        auto* prefab = OrvexEngine::Resources::Load<GameObject>(path);
        return Live(prefab) ? prefab->GetComponent<UIAtlas>() : nullptr;
    };
    if (!sprite->get_atlas())
        sprite->set_atlas(loadAtlas(FirstAtlasPath()));
    UIAtlas* current = sprite->get_atlas();
    if (current && current->GetSprite(spriteName))
        return current;
    UIAtlas* second = loadAtlas(SecondAtlasPath());
    return second && second->GetSprite(spriteName) ? second : nullptr;
}

void ItemIcon::ShowAmount(String* spriteName, String* fallback, String* text, String* badge)
{
    if (badgeSprite)
    {
        badgeSprite->get_gameObject()->SetActive(true);
        badgeSprite->set_spriteName(badge);
    }
    String* shown = String::IsNullOrEmpty(spriteName) ? fallback : spriteName;
    if (iconSprite)
        iconSprite->set_atlas(FindAtlasFor(shown));
    ShowSprite(shown);
    // Written even with labels off, unlike in SetName; Setup has then deactivated the label's
    // object, so the text is not seen.
    if (nameLabel)
        nameLabel->set_text(text);
}

void ItemIcon::SetName(String* name)
{
    if (showLabels && nameLabel)
        nameLabel->set_text(name);
}

void ItemIcon::ShowPack(int32_t id)
{
    ContentPackCatalog* catalog = ContentPackCatalog::GetInstance();
    PartDefinition* part = catalog ? catalog->FindByKey(id) : nullptr;
    // Nothing is drawn or requested for an unknown part or while the catalogue has no atlases. A
    // non-null part implies a catalogue, so the second test has one to ask.
    if (!part || catalog->GetAtlasCount() == 0)
        return;
    // Set before the listeners and the request, since the handlers drop events whose id differs
    // from it.
    pendingPackId = part->packId;
    // Uses what the catalogue has now; OnPackLoaded assigns both again once the pack has arrived.
    if (iconSprite)
    {
        iconSprite->set_spriteName(part->icon);
        iconSprite->set_atlas(catalog->GetPackAt(part->packId));
    }
    ShowProgress();
    AddPackHandlers();
    catalog->RequestPack(catalog->FindPackInfo(part->packId), nullptr);
    SetName(part->name);
}

void ItemIcon::OnPackProgress(int32_t packId, float fraction)
{
    if (packId == pendingPackId && progress)
        progress->SetProgress(fraction);
}

void ItemIcon::OnPackLoaded(int32_t packId)
{
    if (packId != pendingPackId)
        return;
    if (progress)
        progress->Complete();
    // Looked up afresh by itemId, as the event brings only the pack id.
    ContentPackCatalog* catalog = ContentPackCatalog::GetInstance();
    PartDefinition* part = catalog ? catalog->FindByKey(itemId) : nullptr;
    if (part && iconSprite)
    {
        iconSprite->set_spriteName(part->icon);
        iconSprite->set_atlas(catalog->GetPackAt(part->packId));
    }
    // The wait is over, but pendingPackId stays set, because ReleaseContent needs it to release
    // the pack.
    RemovePackHandlers();
}

void ItemIcon::OnPackFailed(int32_t packId)
{
    if (packId != pendingPackId)
        return;
    HideProgress();
    ShowSprite(DefaultSprite());
    RemovePackHandlers();
}

void ItemIcon::AddPackHandlers()
{
    ContentPackCatalog* catalog = ContentPackCatalog::GetInstance();
    // The flag keeps a second ShowPack from adding the listeners twice. Without a catalogue it
    // stays false, so a later call can still add them.
    if (packHandlersAdded || !catalog)
        return;
    packLoadedHandler = IdHandler::Bind<&ItemIcon::OnPackLoaded>(this);
    packFailedHandler = IdHandler::Bind<&ItemIcon::OnPackFailed>(this);
    packProgressHandler = IdProgressHandler::Bind<&ItemIcon::OnPackProgress>(this);
    // The delegates are kept in fields so that RemovePackListeners is given the same ones.
    catalog->AddPackListeners(packLoadedHandler, packFailedHandler, packProgressHandler);
    packHandlersAdded = true;
}

void ItemIcon::RemovePackHandlers()
{
    if (!packHandlersAdded)
        return;
    if (ContentPackCatalog* catalog = ContentPackCatalog::GetInstance())
        catalog->RemovePackListeners(packLoadedHandler, packFailedHandler, packProgressHandler);
    packLoadedHandler = nullptr;
    packFailedHandler = nullptr;
    packProgressHandler = nullptr;
    packHandlersAdded = false;
}

void ItemIcon::ShowCatalogueEntry(int32_t id)
{
    ShowSprite(id < 0 ? DefaultSprite() : String::Format(CatalogueSpriteFormat(), id));
    ContentCatalog* catalog = GameRegistry::contentCatalog;
    auto* entries = catalog ? catalog->GetEntries() : nullptr;
    // With 5 entries, id 5 still gets a sprite name formatted from 5 but leaves the label alone;
    // id -1 gets the default sprite and no name.
    if (entries && id >= 0 && id < entries->get_Count() && entries->get_Item(id) && nameLabel)
        nameLabel->set_text(entries->get_Item(id)->GetName());
}

void ItemIcon::ShowProgress()
{
    if (progress)
        progress->Show(false);
}

void ItemIcon::HideProgress()
{
    if (progress)
        progress->Hide();
}

} // namespace Quenmoor
