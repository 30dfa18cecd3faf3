#pragma once
// The region prefab's records: RegionRecord, everything a run reads of the
// region (names, shared materials, the distances pieces are built, faded and
// culled at, lighting, camera and shadow placement, the start track, the
// pacing, skybox and chaser), and FadeMaterialPair, an opaque material with
// its fading counterpart. The region's fog is RegionFog (RegionFog.h).
#include "Platform/ScriptRuntime/Core/EngineObject.h"
#include "Platform/ScriptRuntime/System/Collections/List.h"
#include "ScriptingAPI/Core/Behaviour.h"
#include "ScriptingAPI/Math/Color.h"
#include "ScriptingAPI/Math/Vector3.h"

namespace System::Collections::Generic
{
template <class K, class V> class Dictionary;
} // namespace System::Collections::Generic

namespace OrvexEngine
{
class AnimationClip;
class GameObject;
class Material;
class Texture2D;
} // namespace OrvexEngine

namespace Quenmoor
{

class RegionPacing;
class TrackQueue;

// The opaque material first, the fading one second (the track manager
// writes the fade distances into the second).
class FadeMaterialPair final : public System::Object
{
    ZELKOR_CLASS(FadeMaterialPair, System::Object)

    zelkor::EngineRef<OrvexEngine::Material> Opaque;
    zelkor::EngineRef<OrvexEngine::Material> Fade;
};

using FadeMaterialList = System::Collections::Generic::List<FadeMaterialPair*>;
using MaterialRefList = System::Collections::Generic::List<zelkor::EngineRef<OrvexEngine::Material>>;

// True when material's name contains the opaque material's name of one of
// pairs, or the name of one of materials (in that order); false for null.
bool MaterialNamedIn(OrvexEngine::Material* material, FadeMaterialList* pairs, MaterialRefList* materials);

class RegionRecord : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(RegionRecord, OrvexEngine::ZelkorBehaviour)

    template <class T> using List = System::Collections::Generic::List<T>;
    using TextMap = System::Collections::Generic::Dictionary<int32_t, System::String*>;

    static constexpr float kDefaultBuildDistance = 80.0f;
    static constexpr float kDefaultCullDistance = 60.0f;
    static constexpr float kDefaultFadeInEndDistance = 54.0f;
    static constexpr float kDefaultOpaqueSwitchDistance = 27.0f;

    void Ctor();

    bool UsesMaterial(OrvexEngine::Material* material);
    // No region is held back.
    bool IsRestricted() { return false; }

    System::String* Name;
    int32_t RegionId;
    System::String* DisplayName;
    FadeMaterialList* SharedFadeMaterials;
    float BuildDistance;
    float CullDistance;
    float FadeInEndDistance;
    float OpaqueSwitchDistance;
    MaterialRefList* SharedMaterials;
    // Opaque materials (Opaque) and the alpha ones (Fade) that replace them
    // on devices without the quality flag.
    FadeMaterialList* QualitySwapMaterials;
    zelkor::EngineRef<OrvexEngine::Material> InvincibilityPathMaterial;
    zelkor::EngineRef<OrvexEngine::Material> IdolMaterial;
    OrvexEngine::Color AmbientColor;
    OrvexEngine::Color LightColor;
    OrvexEngine::Color ShadowColor;
    float LightIntensity;
    float BounceIntensity;
    List<zelkor::EngineRef<OrvexEngine::Texture2D>>* Lightmaps;
    OrvexEngine::Vector3 SunCameraPosition;
    OrvexEngine::Vector3 SunCameraRotation;
    OrvexEngine::Vector3 ShadowCameraPosition;
    OrvexEngine::Vector3 ShadowCameraRotation;
    OrvexEngine::Vector3 BlobShadowPosition;
    OrvexEngine::Vector3 BlobShadowRotation;
    OrvexEngine::Vector3 LightAndShadowPosition;
    OrvexEngine::Vector3 LightAndShadowRotation;
    OrvexEngine::Color ShadowTint;
    // The queue the start track is built from (null: the first definition).
    TrackQueue* StartTrack;
    zelkor::EngineRef<RegionPacing> Pacing;
    zelkor::EngineRef<OrvexEngine::GameObject> SkyboxPrefab;
    zelkor::EngineRef<OrvexEngine::GameObject> ChaserPrefab;
    bool UseRunnerDistanceForEvents;
    List<zelkor::EngineRef<OrvexEngine::AnimationClip>>* CameraClips;
    // Texts the run keeps by number while the region is loaded.
    TextMap* RunTexts;
};

} // namespace Quenmoor
