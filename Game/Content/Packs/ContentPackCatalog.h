#pragma once
// The content pack catalogue: the scene component that downloads the
// digest-checked catalogue of parts and packs, keeps the downloaded pack
// descriptions, lends each pack's art bundle to the screens that hold it
// (swapping the bundle's atlas in over the pack's placeholder atlas), holds
// part grants that come before the catalogue, and draws the run's pieces.
#include "Game/Content/Packs/PackDefinitions.h"

#include "Platform/ScriptRuntime/Core/EngineObject.h"
#include "Platform/ScriptRuntime/System/Collections/Dictionary.h"
#include "Platform/ScriptRuntime/System/Delegate.h"
#include "Platform/ScriptRuntime/System/Text/StringBuilder.h"
#include "ScriptingAPI/Core/Behaviour.h"

namespace OrvexEngine
{
class GameObject;
class TextAsset;
} // namespace OrvexEngine

namespace Quenmoor
{

class ContentPack;
class PlayerProfile;
class UIAtlas;

// One requested pack bundle. progress: 0.01 requested or re-armed, the
// download's fraction, 1 loaded, -1 failed, 0 released.
class PackRequest final : public System::Object
{
    ZELKOR_CLASS(PackRequest, System::Object)

    void Ctor(int32_t number, float startProgress);

    int32_t packNumber;
    float progress;
    bool loaded;
    int32_t holders;
};

class ContentPackCatalog final : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(ContentPackCatalog, OrvexEngine::ZelkorBehaviour)

    template <class T> using List = System::Collections::Generic::List<T>;
    using PartList = List<PartDefinition*>;
    using PackList = List<PackDefinition*>;
    using IdList = List<int32_t>;
    using PackLoadedHandler = System::Delegate<void(int32_t)>;
    using PackFailedHandler = System::Delegate<void(int32_t)>;
    using PackProgressHandler = System::Delegate<void(int32_t, float)>;
    using ResultArray = System::Array<System::Object*>;

    // The pack number of events for bundles the catalogue never requested.
    static constexpr int32_t kUnrequestedPack = -10;

    void Ctor();
    static ContentPackCatalog* GetInstance() { return Instance.Get(); }

    // Lifecycle and catalogue.
    void Awake();
    void RequestCatalogue();
    float GetCatalogueProgress() { return catalogueProgress; }
    PartList* GetParts() { return parts; }
    PackList* GetPackDefinitions() { return packDefinitions; }
    // The catalogue text read into fresh lists; the live definitions are
    // replaced only by a verified, well-formed catalogue. True when they were.
    bool ReadCatalogue(OrvexEngine::TextAsset* textAsset, bool createAtlases);
    bool ReadCatalogueText(System::String* text, bool createAtlases);
    bool HandleCatalogueInfoData(ResultArray* result);
    bool HandleAuxiliaryInfoData(ResultArray* result);
    bool HandlePackData(ResultArray* result);

    // Packs and atlases.
    System::String* GetBundleName(ContentPack* pack, bool withFileSuffix);
    void RequestPack(ContentPack* pack, UIAtlas* atlas);
    void ReleasePack(ContentPack* pack, UIAtlas* atlas);
    void AddPackListeners(PackLoadedHandler* onLoaded, PackFailedHandler* onFailed, PackProgressHandler* onProgress);
    void RemovePackListeners(PackLoadedHandler* onLoaded, PackFailedHandler* onFailed, PackProgressHandler* onProgress);
    UIAtlas* GetPackAt(int32_t index);
    int32_t GetAtlasCount() { return packAtlases ? packAtlases->get_Count() : 0; }

    // Lookups: the first match in list order; null or -1 for none.
    PackDefinition* FindById(int32_t packId);
    PartDefinition* FindByKey(int32_t partId);
    PackDefinition* FindByKind(int32_t kind);
    ContentPack* FindPackInfo(int32_t packId);
    int32_t IndexOfPackInfo(int32_t packId);
    bool IsPlacementSetAvailable(int32_t placementSetId, int32_t catalogueObjectId);
    // Whether the local profile holds every part of a pack whose set entry is
    // the item.
    bool IsItemOwned(int32_t itemId, int32_t group);
    bool HasPlacementSetPack();
    PackDefinition* GetLatestPlacementSetPack();

    // Pending grants and the run.
    void AddPendingGrant(int32_t partId, int32_t amount);
    void GrantPendingParts();
    void BeginRun();

    // Draws (ContentPackDraws.cpp).
    bool HasIncompleteFeaturedPack();
    int32_t GetPartWeight(PartDefinition* part, bool featured);
    int32_t GetPartWeightAt(int32_t index, bool featured);
    bool IsPartEligible(PartDefinition* part, int32_t drawKey);
    int32_t DrawParts(IdList* result, int32_t drawKey);
    // The eligible part whose span of the weights holds r (what each draw
    // walks to); null past the total.
    PartDefinition* PartAtWeight(int64_t r, int32_t drawKey, bool featured);
    PartDefinition* PickWeighted(PartList* candidates);
    int32_t PickPartOfPack(int32_t packId);

    static zelkor::EngineRef<ContentPackCatalog> Instance;
    static System::String* packCatalogTag;

    ContentPack* catalogueInfo;
    ContentPack* auxiliaryInfo;
    List<ContentPack*>* packs;
    PartList* parts;
    PackDefinition* bonusPack;
    PackList* packDefinitions;
    int32_t pieceLimitBound;
    int32_t pieceLimit;
    int32_t piecesCollected;
    WeightCurve* ownershipCurve;
    WeightCurve* featuredOwnershipCurve;
    System::Collections::Generic::Dictionary<int32_t, int32_t>* pendingGrants;
    System::Object* screenValueA;
    System::Object* screenValueB;
    List<zelkor::EngineRef<UIAtlas>>* packAtlases;
    zelkor::EngineRef<OrvexEngine::GameObject> atlasPrefab;
    System::Collections::Generic::Dictionary<System::String*, PackRequest*>* requests;
    float catalogueProgress;
    System::Text::StringBuilder* nameBuilder;
    System::Collections::Generic::Dictionary<System::String*, zelkor::EngineRef<UIAtlas>>* targetAtlases;
    System::Event<void(int32_t, float)> PackProgress;
    System::Event<void(int32_t)> PackFailed;
    System::Event<void(int32_t)> PackLoaded;

    static void ResetForTests();

    // The content manager's answers; public so tests can answer for it.
    void OnCatalogueProgress(System::String* name, float fraction);
    void OnCatalogueFailed(System::String* name, System::String* error);
    void OnCatalogueLoaded(System::String* name);
    void OnPackProgress(System::String* name, float fraction);
    void OnPackLoaded(System::String* name);
    void OnPackFailed(System::String* name, System::String* error);
    PackRequest* FindRequest(System::String* name);

private:
    static void ResetCurve(WeightCurve* curve);
    void CreatePackAtlases(PackList* definitions);
    ContentPack* ReadPackInfo(ResultArray* result, const char* errorMessage);
    // Random draws of the run: [0, total) also for totals past 32 bits.
    static int64_t DrawBelow(int64_t total);
    int32_t WeightOf(PartDefinition* part, bool featured, int32_t owned);
    // The weight for the curve's factor at the part's owned count.
    static int32_t WeightFor(PartDefinition* part, bool featured, float factor);
    // Each part's weight for the draw key (0 when not eligible) into
    // drawWeights, and their total: nothing changes them during one call.
    int64_t FillDrawWeights(int32_t drawKey, bool featured);

    System::Array<int32_t>* drawWeights;
    bool lastReadWasSigned;
};

} // namespace Quenmoor
