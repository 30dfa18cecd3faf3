#pragma once
// ItemIcon: the one widget through which store, reward and collection screens
// draw an item of any kind: an atlas or content-pack sprite with its amount
// or name, a downloaded texture, or a 3D model (a prefab-set model on a
// turntable, or the fixed model scaled into the icon), with a progress bar
// while anything downloads. Every download answer is checked against the
// icon's current path, pack or id, so a late answer for an earlier item
// changes nothing. ModelViewUtil holds the model fitting and dressing the
// icon and the preview screens share.
#include "Platform/ScriptRuntime/Core/EngineObject.h"
#include "Platform/ScriptRuntime/System/Array.h"
#include "Platform/ScriptRuntime/System/Collections/List.h"
#include "Platform/ScriptRuntime/System/Delegate.h"
#include "ScriptingAPI/Core/Behaviour.h"

namespace OrvexEngine
{
class GameObject;
class Material;
class ParticleSystem;
class Renderer;
class Transform;
} // namespace OrvexEngine

namespace Quenmoor
{

class ProgressIndicator;
class SetEntry;
class UIAtlas;
class UIAtlasSprite;
class UILabel;
class UITextureWidget;

// What a screen hands to ItemIcon::Setup: the kind, the id (an amount for
// the two currencies), a sprite name, an image key (empty: none) and the
// image's size hint.
class IconItemRecord final : public System::Object
{
    ZELKOR_CLASS(IconItemRecord, System::Object)

    void Ctor();
    void Ctor(int32_t kind, int32_t id, System::String* spriteName, System::String* imageKey, int32_t imageSize);

    int32_t kind;
    int32_t id;
    System::String* spriteName;
    System::String* imageKey;
    int32_t imageSize;
};

class ModelViewUtil final : public System::Object
{
    ZELKOR_CLASS(ModelViewUtil, System::Object)

    using Values = System::Array<int32_t>;

    // Centres the model on its renderers' joined bounds and scales it so
    // that the bounds' diagonal is the size. A model without renderers (or
    // with empty bounds) keeps its scale and position.
    static void FitToSize(int32_t size, OrvexEngine::GameObject* model, bool includeInactive);
    // The model's quality component first; otherwise every renderer takes
    // the material and is adapted by its tag. values may be null (zeros).
    static void ApplyMaterials(OrvexEngine::GameObject* model, OrvexEngine::Material* material, bool refresh,
                               OrvexEngine::Material* first, OrvexEngine::Material* second, Values* values);
    static void AdaptMaterial(Values* values, OrvexEngine::Material* material, OrvexEngine::Renderer* renderer);

    static System::String* MaterialTag() { return ZSTR("IconVariant"); }
    static System::String* SecondVariant() { return ZSTR("second"); }
};

class ItemIcon : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(ItemIcon, OrvexEngine::ZelkorBehaviour)

    using ParticleList = System::Collections::Generic::List<zelkor::EngineRef<OrvexEngine::ParticleSystem>>;
    using FloatList = System::Collections::Generic::List<float>;
    using IdHandler = System::Delegate<void(int32_t)>;
    using IdProgressHandler = System::Delegate<void(int32_t, float)>;
    using FailedHandler = System::Delegate<void(int32_t, System::String*)>;

    // Kinds of IconItemRecord.
    static constexpr int32_t kKindCoins = 0;
    static constexpr int32_t kKindPremium = 1;
    static constexpr int32_t kKindPack = 2;
    static constexpr int32_t kKindCatalogueEntry = 3;
    static constexpr int32_t kKindCatalogueTexture = 4;
    static constexpr int32_t kKindPrefabSet = 5;
    static constexpr int32_t kKindNothing8 = 8;
    static constexpr int32_t kKindNothing9 = 9;
    static constexpr int32_t kKindUnknown = -2;
    static constexpr int32_t kKeepDepth = -1;
    static constexpr int32_t kUILayer = 5;
    static constexpr float kModelTurnSeconds = 3.5f;
    static constexpr float kTurntableTilt = -15.0f;
    static constexpr float kFixedModelScale = 125.0f;
    static constexpr float kFixedModelDrop = -34.0f;

    // Fixed texts.
    static System::String* ImageFolder() { return ZSTR("icons"); }
    static System::String* AmountFormat() { return ZSTR("x{0:N0}"); }
    static System::String* CoinBadge() { return ZSTR("badge_coins"); }
    static System::String* PremiumBadge() { return ZSTR("badge_premium"); }
    static System::String* PlaceholderSprite() { return ZSTR("icon_loading"); }
    static System::String* DefaultSprite() { return ZSTR("icon_unknown"); }
    static System::String* FirstAtlasPath() { return ZSTR("UI/Atlases/IconAtlas"); }
    static System::String* SecondAtlasPath() { return ZSTR("UI/Atlases/IconAtlasExtra"); }
    static System::String* FixedModelPath() { return ZSTR("UI/Models/IconModel"); }
    static System::String* CatalogueSpriteFormat() { return ZSTR("content_{0}"); }
    static System::String* LogTag() { return ZSTR("ItemIcon"); }

    void Ctor();
    void Awake();
    void OnDestroy();

    // record, its item id, edge length, depth (-1 keeps the depths), model
    // layer and scale, labels on, a new parent or null, and the label a
    // model's name goes to (null: the name label).
    virtual void Setup(IconItemRecord* record, int32_t id, int32_t size, int32_t depth, int32_t layer, float scale,
                       bool labelsOn, OrvexEngine::Transform* parent, UILabel* secondLabel);
    virtual void Refresh();
    virtual void Clear();
    void EnsureParts();
    void ShowSprite(System::String* spriteName);
    UIAtlas* FindAtlasFor(System::String* spriteName);
    void ShowAmount(System::String* spriteName, System::String* fallback, System::String* text, System::String* badge);

    // Downloaded textures and models (ItemIconModels.cpp).
    void ShowCatalogTexture(int32_t id);
    void OnCatalogTextureLoaded(int32_t id);
    void OnCatalogTextureFailed(int32_t id, System::String* message);
    void OnCatalogTextureProgress(int32_t id, float fraction);
    void ShowPrefabSetModel(int32_t id);
    void OnPrefabSetLoaded(int32_t id);
    void OnPrefabSetFailed(int32_t id);
    void OnPrefabSetProgress(int32_t id, float fraction);
    void ShowFixedModel();
    // The fixed model's instance under the icon, scaled to its edge.
    void PlaceFixedModel(OrvexEngine::GameObject* prefab);
    void ScaleParticles(float factor);
    void RescaleParticles();
    void StopModelEffects();
    void PlayModelEffects();
    void Pulse(bool keepLabelAttached, float amount, float duration);
    void ApplyModelMaterials(SetEntry* entry, OrvexEngine::Material* first, OrvexEngine::Material* second,
                             System::Array<int32_t>* values);
    // Drops what is loaded and every download listener.
    void ReleaseContent();

    // The image download's answers (by path) and the pack's (by pack id).
    void OnImageProgress(System::String* path, float fraction);
    void OnImageLoaded(System::String* path);
    void OnImageFailed(System::String* path, System::String* message);
    void OnPackProgress(int32_t packId, float fraction);
    void OnPackLoaded(int32_t packId);
    void OnPackFailed(int32_t packId);

    // Serialised scene references.
    zelkor::EngineRef<UILabel> nameLabel;
    zelkor::EngineRef<UILabel> secondLabel;
    zelkor::EngineRef<UIAtlasSprite> iconSprite;
    zelkor::EngineRef<UITextureWidget> iconTexture;
    zelkor::EngineRef<UIAtlasSprite> badgeSprite;
    zelkor::EngineRef<OrvexEngine::Transform> modelPivot;
    zelkor::EngineRef<OrvexEngine::GameObject> progressPrefab;

    // Run-time state.
    zelkor::EngineRef<OrvexEngine::GameObject> modelInstance;
    int32_t size;
    int32_t pendingPackId;
    bool showLabels;
    ParticleList* modelParticles;
    FloatList* particleBaseSpeeds;
    FloatList* particleBaseSizes;
    int32_t modelLayer;
    System::String* imagePath;
    int32_t kind;
    int32_t itemId;
    float modelScale;
    IconItemRecord* record;
    zelkor::EngineRef<ProgressIndicator> progress;
    // The handlers each subscription adds, kept so that removing takes the
    // same ones off.
    IdHandler* textureLoadedHandler;
    FailedHandler* textureFailedHandler;
    IdProgressHandler* textureProgressHandler;
    bool textureHandlersAdded;
    IdHandler* setLoadedHandler;
    IdHandler* setFailedHandler;
    IdProgressHandler* setProgressHandler;
    bool setHandlersAdded;
    IdHandler* packLoadedHandler;
    IdHandler* packFailedHandler;
    IdProgressHandler* packProgressHandler;
    bool packHandlersAdded;

private:
    void PresentByKind();
    void ApplySize();
    void ShowPack(int32_t id);
    void ShowCatalogueEntry(int32_t id);
    void ShowProgress();
    void HideProgress();
    void BuildPrefabSetModel(SetEntry* entry);
    void SetName(System::String* name);
    void AddCatalogTextureHandlers();
    void RemoveCatalogTextureHandlers();
    void AddPrefabSetHandlers();
    void RemovePrefabSetHandlers();
    void AddPackHandlers();
    void RemovePackHandlers();
    void ClearParticleCache();
    float WorldScaleX();
};

} // namespace Quenmoor
