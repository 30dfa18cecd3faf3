/*
 * Makes the region's records known to the script runtime, gives a new record its default values
 * and tells whether a material belongs to the region. The registration blocks list the fields by
 * name, and Ctor fills in the values a record has until others are stored in it. Materials are
 * matched by name rather than by identity, through one free function that takes any pair list and
 * material list. RegionRecord's own query runs that function over its two shared lists.
 */
#include "Game/Track/RegionRecord.h"

#include "Game/Track/RegionPacing.h"
#include "Game/Track/TrackQueue.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/System/Collections/Dictionary.h"
#include "ScriptingAPI/Animation/Animation.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Graphics/Material.h"
#include "ScriptingAPI/Graphics/Texture.h"

ZELKOR_REGISTER_CLASS(Quenmoor::FadeMaterialPair, "", "FadeMaterialPair", "Game")
{
    using Quenmoor::FadeMaterialPair;
    b.Sealed();
    // Unlike RegionRecord this is a plain object and no behaviour; its instances live inside the
    // record's material lists.
    b.Serializable();
    ZELKOR_FIELD(Opaque, Public);
    ZELKOR_FIELD(Fade, Public);
}

// The list covers every field the header declares, in the same order, so a field added there needs
// its line here too.
ZELKOR_REGISTER_CLASS(Quenmoor::RegionRecord, "", "RegionRecord", "Game")
{
    using Quenmoor::RegionRecord;
    ZELKOR_FIELD(Name, Public);
    ZELKOR_FIELD(RegionId, Public);
    ZELKOR_FIELD(DisplayName, Public);
    ZELKOR_FIELD(SharedFadeMaterials, Public);
    ZELKOR_FIELD(BuildDistance, Public);
    ZELKOR_FIELD(CullDistance, Public);
    ZELKOR_FIELD(FadeInEndDistance, Public);
    ZELKOR_FIELD(OpaqueSwitchDistance, Public);
    ZELKOR_FIELD(SharedMaterials, Public);
    ZELKOR_FIELD(QualitySwapMaterials, Public);
    ZELKOR_FIELD(InvincibilityPathMaterial, Public);
    ZELKOR_FIELD(IdolMaterial, Public);
    ZELKOR_FIELD(AmbientColor, Public);
    ZELKOR_FIELD(LightColor, Public);
    ZELKOR_FIELD(ShadowColor, Public);
    ZELKOR_FIELD(LightIntensity, Public);
    ZELKOR_FIELD(BounceIntensity, Public);
    ZELKOR_FIELD(Lightmaps, Public);
    ZELKOR_FIELD(SunCameraPosition, Public);
    ZELKOR_FIELD(SunCameraRotation, Public);
    ZELKOR_FIELD(ShadowCameraPosition, Public);
    ZELKOR_FIELD(ShadowCameraRotation, Public);
    ZELKOR_FIELD(BlobShadowPosition, Public);
    ZELKOR_FIELD(BlobShadowRotation, Public);
    ZELKOR_FIELD(LightAndShadowPosition, Public);
    ZELKOR_FIELD(LightAndShadowRotation, Public);
    ZELKOR_FIELD(ShadowTint, Public);
    ZELKOR_FIELD(StartTrack, Public);
    ZELKOR_FIELD(Pacing, Public);
    ZELKOR_FIELD(SkyboxPrefab, Public);
    ZELKOR_FIELD(ChaserPrefab, Public);
    ZELKOR_FIELD(UseRunnerDistanceForEvents, Public);
    ZELKOR_FIELD(CameraClips, Public);
    // Run-time state: it is kept out of the serialized data, and Ctor creates the empty map.
    ZELKOR_FIELD(RunTexts, Private).NotSerialized();
    ZELKOR_METHOD(UsesMaterial);
    ZELKOR_METHOD(IsRestricted);
}

namespace Quenmoor
{

namespace
{
// name must not be null; MaterialNamedIn checks it once before its loops. A missing shared
// material or one without a name matches nothing.
bool NameContains(System::String* name, OrvexEngine::Material* shared)
{
    if (!OrvexEngine::Object::op_Implicit(shared))
        return false;
    System::String* sharedName = shared->get_name();
    return sharedName && name->Contains(sharedName);
}
} // namespace

// The test runs one way: a material named "Stone (Instance)" matches a shared "Stone", but not the
// reverse. "StoneWall" matches "Stone" too, so shared names should not be the beginning of
// unrelated ones. The Fade material of a pair is not compared.
bool MaterialNamedIn(OrvexEngine::Material* material, FadeMaterialList* pairs, MaterialRefList* materials)
{
    if (!OrvexEngine::Object::op_Implicit(material))
        return false;
    System::String* name = material->get_name();
    if (!name)
        return false;
    if (pairs)
        for (FadeMaterialPair* pair : *pairs)
            if (pair && NameContains(name, pair->Opaque.Get()))
                return true;
    if (materials)
        for (const zelkor::EngineRef<OrvexEngine::Material>& shared : *materials)
            if (NameContains(name, shared.Get()))
                return true;
    return false;
}

void RegionRecord::Ctor()
{
    ZelkorBehaviour::Ctor();
    RegionId = -1;
    SharedFadeMaterials = FadeMaterialList::New();
    // The defaults rise from the opaque switch (27) through the end of the fade-in (54) and the
    // cull distance (60) to the build distance (80).
    BuildDistance = kDefaultBuildDistance;
    CullDistance = kDefaultCullDistance;
    FadeInEndDistance = kDefaultFadeInEndDistance;
    OpaqueSwitchDistance = kDefaultOpaqueSwitchDistance;
    SharedMaterials = MaterialRefList::New();
    QualitySwapMaterials = FadeMaterialList::New();
    AmbientColor = OrvexEngine::Color(1.0f, 1.0f, 1.0f, 1.0f);
    LightColor = OrvexEngine::Color(1.0f, 1.0f, 1.0f, 1.0f);
    ShadowColor = OrvexEngine::Color(0.0f, 0.0f, 0.0f, 1.0f);
    LightIntensity = 1.0f;
    BounceIntensity = 1.0f;
    Lightmaps = List<zelkor::EngineRef<OrvexEngine::Texture2D>>::New();
    // Sun camera, shadow camera and blob shadow start with the same rotation and differ only in
    // position, so changing one rotation alone takes them out of line.
    SunCameraPosition = OrvexEngine::Vector3(0.949f, 1.99f, -2.0f);
    SunCameraRotation = OrvexEngine::Vector3(43.7f, 332.53f, 359.013f);
    ShadowCameraPosition = OrvexEngine::Vector3(1.577f, 3.29f, -3.21f);
    ShadowCameraRotation = OrvexEngine::Vector3(43.7f, 332.53f, 359.013f);
    BlobShadowPosition = OrvexEngine::Vector3(0.616f, 1.299f, -1.358f);
    BlobShadowRotation = OrvexEngine::Vector3(43.7f, 332.53f, 359.013f);
    ShadowTint = OrvexEngine::Color(0.12f, 0.39f, 0.71f, 1.0f);
    CameraClips = List<zelkor::EngineRef<OrvexEngine::AnimationClip>>::New();
    RunTexts = zelkor::New<TextMap>();
}

// QualitySwapMaterials is not searched, so a material named only there gives false.
bool RegionRecord::UsesMaterial(OrvexEngine::Material* material)
{
    return MaterialNamedIn(material, SharedFadeMaterials, SharedMaterials);
}

} // namespace Quenmoor
