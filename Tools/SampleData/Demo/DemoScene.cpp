#include "Tools/SampleData/Demo/DemoScene.h"

#include "Platform/Media/Movie.h"
#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationState.h"
#include "Runtime/Animator/Animator.h"
#include "Runtime/Animator/AnimatorController.h"
#include "Runtime/Animator/Avatar.h"
#include "Runtime/Animator/Runtime/BuiltInValueNames.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/Canvas/Canvas.h"
#include "Runtime/Canvas/CanvasRenderer.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Meshes/MeshRenderer.h"
#include "Runtime/Meshes/SkinnedMeshRenderer.h"
#include "Runtime/Networking/NetworkView.h"
#include "Runtime/ObjectModel/Maths/FastPropertyName.h"
#include "Runtime/ObjectModel/Maths/Quaternion.h"
#include "Runtime/ObjectModel/Objects/ClassRegistry.h"
#include "Runtime/ObjectModel/Objects/GameManager.h"
#include "Runtime/ObjectModel/Objects/GameObject.h"
#include "Runtime/ObjectModel/Objects/ObjectOperations.h"
#include "Runtime/ObjectModel/Transforms/RectTransform.h"
#include "Runtime/ObjectModel/Transforms/Transform.h"
#include "Runtime/Particles/ParticleSystem.h"
#include "Runtime/Particles/ParticleSystemRenderer.h"
#include "Runtime/Physics/Collider.h"
#include "Runtime/Physics/MeshCollider.h"
#include "Runtime/Physics/Rigidbody.h"
#include "Runtime/Player/LightmapSettings.h"
#include "Runtime/Shaders/Assets/BuiltinShaders.h"
#include "Runtime/Shaders/Assets/Material.h"
#include "Runtime/Shaders/Assets/Shader.h"
#include "Runtime/Text/Font.h"
#include "Runtime/Textures/Image/Image.h"
#include "Runtime/Textures/Sprite.h"
#include "Runtime/Textures/Texture2D.h"
#include "Runtime/Zelkor/ZelkorBehaviour.h"
#include "Runtime/Zelkor/ZelkorScript.h"
#include "Tools/AudioBankWriter/AudioBankWriter.h"
#include "Tools/SampleData/Demo/SampleAssets.h"
#include "Tools/SampleData/Demo/SampleMeshes.h"
#include "Tools/SampleData/SampleAvatarBlock.h"
#include "Tools/SampleData/SampleControllerBlock.h"
#include "Tools/SampleData/Scripts/CanvasGraphicsSample.h"
#include "Tools/SampleData/Scripts/SampleScripts.h"
#include "Tools/SampleData/Scripts/VideoTextureScripts.h"

#include "Runtime/Zelkor/ScriptingRuntime.h"
#include "ScriptingAPI/UI/Layout/CanvasScaler.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <initializer_list>

namespace SampleDemo
{
namespace
{
bool Fail(std::string* error, const std::string& reason)
{
    if (error != nullptr)
        *error = reason;
    return false;
}

// "GameSkin/GameSkin.guiskin" in the built-in resources.
constexpr long long kGUISkinLocalID = 11000;

template <class T> T* MakeAsset(const char* name)
{
    T* asset = static_cast<T*>(Produce(T::kClassID, 0, kMemBaseObject, kCreateObjectInsertLocked));
    if (asset == nullptr)
        return nullptr;
    asset->Reset();
    asset->SetName(name);
    return asset;
}

template <class T> T* Add(GameObject& gameObject)
{
    return static_cast<T*>(AddComponentToGameObject(gameObject, T::kClassID));
}

GameObject* Place(const char* name, const Vector3f& position)
{
    GameObject* gameObject = NewSampleGameObject(name);
    if (gameObject != nullptr)
        gameObject->GetTransform()->SetPosition(position);
    return gameObject;
}

// A game object with a rect transform, placed at local (x, y) under parent
// (a root when null).
GameObject* PlaceRect(const char* name, GameObject* parent, float x, float y)
{
    GameObject* gameObject =
        static_cast<GameObject*>(Produce(kClassIDGameObject, 0, kMemBaseObject, kCreateObjectInsertLocked));
    if (gameObject == nullptr)
        return nullptr;
    gameObject->Reset();
    gameObject->SetName(name);
    AddComponentToGameObject(*gameObject, kClassIDRectTransform);
    gameObject->WakeAfterLoad(kAwakeMadeInCode);
    gameObject->Activate();
    auto* rect = dynamic_cast<RectTransform*>(gameObject->GetTransform());
    if (rect == nullptr)
        return nullptr;
    if (parent != nullptr)
        rect->SetParent(parent->GetTransform());
    rect->SetAnchoredPosition(Vector2f(x, y));
    rect->SetSizeDelta(Vector2f(OrvexSample::kCanvasQuadSize, OrvexSample::kCanvasQuadSize));
    return gameObject;
}

// An asset the sources made (Content/engine/assets/), by its name there.
template <class T> T* Compiled(const SampleContent& content, const char* name)
{
    if (content.compiledAssets == nullptr)
        return nullptr;
    auto found = content.compiledAssets->find(name);
    return found != content.compiledAssets->end() ? dynamic_cast<T*>(found->second) : nullptr;
}

// A behaviour on the object running a script the sources place
// (assets/sharedassets0.assets.json); null when there is none.
ZelkorBehaviour* AddCompiledScript(SampleContent& content, GameObject& gameObject, const char* className)
{
    ZelkorScript* script = Compiled<ZelkorScript>(content, className);
    ZelkorBehaviour* behaviour = script != nullptr ? Add<ZelkorBehaviour>(gameObject) : nullptr;
    if (behaviour == nullptr)
        return nullptr;
    behaviour->SetupScript(script->GetInstanceID(), script);
    content.behaviourScripts.push_back({behaviour, script});
    return behaviour;
}

// A behaviour running one of the engine's own script classes on the object;
// the instance, whose fields the writer stores, or null.
template <class T> T* AddEngineScript(SampleContent& content, GameObject& gameObject, const char* className)
{
    ZelkorBehaviour* behaviour = AddCompiledScript(content, gameObject, className);
    return behaviour != nullptr ? reinterpret_cast<T*>(ToZelkor(behaviour->GetInstance())) : nullptr;
}

} // namespace

// The slide's keys as the Animator's form of the clip: the root's position
// sampled at the keys (every half second).
animrt::ClipMuscleConstant* MakeSlideMuscleClip(animrt::Allocator& allocator)
{
    return BuildRootMuscleClip(allocator, {{0, 0, 0}, {1.5f, 0, 0}, {kSlideEndX, 0, 0}}, kSlideLength);
}

namespace
{
// A scene root drawing the mesh with the material.
GameObject* AddMeshObject(SampleContent& content, const char* name, Mesh& mesh, Material& material,
                          const Vector3f& position, std::string* error)
{
    GameObject* gameObject = Place(name, position);
    if (gameObject != nullptr)
        content.sceneRoots.push_back(gameObject);
    MeshFilter* filter = gameObject != nullptr ? Add<MeshFilter>(*gameObject) : nullptr;
    MeshRenderer* renderer = gameObject != nullptr ? Add<MeshRenderer>(*gameObject) : nullptr;
    if (filter == nullptr || renderer == nullptr)
    {
        Fail(error, std::string("could not make the demo scene's ") + name);
        return nullptr;
    }
    filter->SetSharedMesh(PPtr<Mesh>(&mesh));
    renderer->SetMaterialSlot(0, material.GetInstanceID());
    return gameObject;
}
// A half-size cylinder whose vertices follow a foot and a top bone by
// height, the top bone moved sideways: it leans, deformed every frame.
GameObject* AddBender(SampleContent& content, Material& material, std::string* error)
{
    // Bones at the bender's origin; the mesh is half size in its bind pose.
    Mesh* mesh = Compiled<Mesh>(content, kBender);
    GameObject* bender = Place(kBender, Vector3f(kBenderPosition[0], kBenderPosition[1], kBenderPosition[2]));
    GameObject* foot = Place("BenderFoot", Vector3f(0, 0, 0));
    GameObject* top = Place("BenderTop", Vector3f(0, 0, 0));
    SkinnedMeshRenderer* renderer = bender != nullptr ? Add<SkinnedMeshRenderer>(*bender) : nullptr;
    if (mesh == nullptr || foot == nullptr || top == nullptr || renderer == nullptr)
    {
        Fail(error, "could not make the demo scene's skinned mesh");
        return nullptr;
    }
    content.sceneRoots.push_back(bender);
    foot->GetTransform()->SetParent(bender->GetTransform(), kWorldPositionStays);
    top->GetTransform()->SetParent(bender->GetTransform(), kWorldPositionStays);
    foot->GetTransform()->SetLocalPosition(Vector3f(0, 0, 0));
    top->GetTransform()->SetLocalPosition(Vector3f(kBenderLean, 0, 0));
    renderer->SetMaterialSlot(0, material.GetInstanceID());
    renderer->SetBones({PPtr<Transform>(foot->GetTransform()), PPtr<Transform>(top->GetTransform())});
    renderer->SetQuality(2);
    renderer->SetMesh(mesh);
    return bender;
}
} // namespace

// A sample script's behaviour on an object, its script placed and
// preloaded by the sources.
static bool AddSampleScript(SampleContent& content, GameObject& gameObject, const char* className, std::string* error)
{
    if (AddCompiledScript(content, gameObject, className) == nullptr)
        return Fail(error, std::string("could not add the sample script ") + className);
    return true;
}

// The web request's script (a "file:" request and a "res:" asset; the
// writer puts both files into the Data folder), on the cube.
static bool AddWebSample(SampleContent& content, GameObject& gameObject, std::string* error)
{
    return AddSampleScript(content, gameObject, "WebFetchCounter", error);
}

// The life cycle's script (the pause frames, a scheduled notification the
// replay opens), on the cube; it draws nothing.
static bool AddLifeCycleSample(SampleContent& content, GameObject& gameObject, std::string* error)
{
    return AddSampleScript(content, gameObject, "LifeCycleSampler", error);
}

namespace
{
// Movie and camera textures: the test movie in the Data folder and a root
// whose script plays it into a texture and starts the virtual camera. It
// draws nothing; the per-second line counts the frames.
bool AddVideoTextureSample(const std::string& folder, SampleContent& content, std::string* error)
{
    media::TestMovieShape shape;
    shape.width = shape.height = OrvexSample::kSampleMovieSide;
    shape.frames = OrvexSample::kSampleMovieFrames;
    shape.framesPerSecond = OrvexSample::kSampleMovieFramesPerSecond;
    const std::string written = media::WriteTestMovie(folder + "/" + OrvexSample::kSampleMovieFile, shape);
    if (!written.empty())
        return Fail(error, "could not write the sample movie: " + written);
    GameObject* holder = Place("Video textures", Vector3f(0, 0, 0));
    if (holder == nullptr)
        return Fail(error, "could not make the video textures' object");
    content.sceneRoots.push_back(holder);
    return AddSampleScript(content, *holder, "VideoTextureSampler", error);
}

// The canvas graphics and the scroll view: the two scripts on the overlay
// canvas that make the graphics, the masks and the scroll view (over the
// sources' bordered sprite).
bool AddCanvasSamples(SampleContent& content, GameObject& overlay, std::string* error)
{
    return AddSampleScript(content, overlay, "CanvasGraphicsSample", error) &&
           AddSampleScript(content, overlay, "ScrollSample", error);
}
} // namespace

bool AddDemoContent(const std::string& folder, SampleContent& content, std::string* error)
{
    // The script manager's assemblies come from the sources (managers/ZelkorManager.json),
    // and so do the scene's assets (assets/*.json), preloaded by the scene's
    // "preload" list (scenes/main.json); the objects made here find them by name.
    AnimationClip* turn = Compiled<AnimationClip>(content, kTurnClip);
    ZelkorScript* quadsScript = Compiled<ZelkorScript>(content, "CanvasQuads");
    ZelkorScript* skinScript = Compiled<ZelkorScript>(content, "GUISkin");
    Mesh* cube = Compiled<Mesh>(content, "Cube");
    Mesh* plane = Compiled<Mesh>(content, "Plane");
    if (turn == nullptr || quadsScript == nullptr ||
        skinScript == nullptr || cube == nullptr || plane == nullptr)
        return Fail(error, "the demo scene's assets are not in the compiled sources (Content/engine/assets/)");
    if (!AddBuiltinMeshes(content, error))
        return false;
    // The GUI's default skin in the built-in resources: a skin behaviour whose
    // styles the skin makes when it loads. Its script is preloaded with the
    // others: a behaviour takes its script only when that is already loaded.
    ZelkorBehaviour* skin = MakeAsset<ZelkorBehaviour>("GameSkin");
    if (skin == nullptr)
        return Fail(error, "could not make the GUI skin");
    skin->SetupScript(skinScript->GetInstanceID(), skinScript);
    content.builtinExtras.push_back(skin);
    content.builtinExtraLocalIDs.push_back(kGUISkinLocalID);
    content.behaviourScripts.push_back({skin, skinScript});
    // Without the Diffuse shader (no shader classes) the sources make no materials.
    Material* cubeMaterial = Compiled<Material>(content, kCubeMaterial);
    Material* planeMaterial = Compiled<Material>(content, kPlaneMaterial);
    // The greeting (kGreetingPath) comes from the sources (resources/sample/greeting.json).

    // The scene: Floor, Body, Ground2D, Body2D, Speaker, Mover, Counter, Main
    // Camera, Character, Ramp, RampBody, Sun, Lamp and Sparks come from the sources
    // (scenes/main.json), with the level managers; the roots made here
    // follow them.

    // Canvases: two overlapping quads on the screen, the second at half
    // alpha, and one quad in the world, all in one material and texture;
    // the script on each canvas hands its renderers their quads.
    GameObject* overlay = PlaceRect(kOverlayCanvas, nullptr, 0, 0);
    GameObject* world = PlaceRect(kWorldCanvas, nullptr, 0, 0);
    if (overlay == nullptr || world == nullptr)
        return Fail(error, "could not make the demo scene's canvases");
    content.sceneRoots.push_back(overlay);
    content.sceneRoots.push_back(world);
    world->GetTransform()->SetPosition(Vector3f(kWorldCanvasPosition[0], kWorldCanvasPosition[1], kWorldCanvasPosition[2]));
    world->GetTransform()->SetLocalScale(Vector3f(kWorldCanvasScale, kWorldCanvasScale, kWorldCanvasScale));
    GameObject* quadA = PlaceRect(kOverlayQuad, overlay, kOverlayQuadX, kOverlayQuadY);
    GameObject* quadB = PlaceRect(kOverlayQuadHalf, overlay, kOverlayQuadX + kOverlayQuadStep,
                                  kOverlayQuadY - kOverlayQuadStep);
    GameObject* worldQuad = PlaceRect(kWorldQuad, world, 0, 0);
    Canvas* overlayCanvas = Add<Canvas>(*overlay);
    Canvas* worldCanvas = Add<Canvas>(*world);
    ZelkorBehaviour* overlayQuads = Add<ZelkorBehaviour>(*overlay);
    ZelkorBehaviour* worldQuads = Add<ZelkorBehaviour>(*world);
    if (quadA == nullptr || quadB == nullptr || worldQuad == nullptr || overlayCanvas == nullptr ||
        worldCanvas == nullptr || overlayQuads == nullptr || worldQuads == nullptr ||
        Add<CanvasRenderer>(*quadA) == nullptr || Add<CanvasRenderer>(*quadB) == nullptr ||
        Add<CanvasRenderer>(*worldQuad) == nullptr)
        return Fail(error, "could not add the demo scene's canvas components");
    overlayCanvas->SetRenderMode(kCanvasOverlayMode);
    worldCanvas->SetRenderMode(kCanvasWorldMode);
    for (ZelkorBehaviour* quads : {overlayQuads, worldQuads})
    {
        quads->SetupScript(quadsScript->GetInstanceID(), quadsScript);
        content.behaviourScripts.push_back({quads, quadsScript});
    }

    // The canvas scaler's own root canvas. Its fields are set on the
    // script instance, which the writer stores with the behaviour.
    GameObject* scaled = PlaceRect(kScalerCanvas, nullptr, 0, 0);
    GameObject* scaledQuad = scaled != nullptr ? PlaceRect(kScalerQuad, scaled, kScalerQuadX, kScalerQuadY) : nullptr;
    Canvas* scaledCanvas = scaled != nullptr ? Add<Canvas>(*scaled) : nullptr;
    auto* scalerInstance =
        scaledCanvas != nullptr ? AddEngineScript<OrvexEngine::CanvasScaler>(content, *scaled, "CanvasScaler") : nullptr;
    ZelkorBehaviour* scaledQuads = scaledCanvas != nullptr ? Add<ZelkorBehaviour>(*scaled) : nullptr;
    if (scaledQuad == nullptr || scalerInstance == nullptr || scaledQuads == nullptr ||
        Add<CanvasRenderer>(*scaledQuad) == nullptr)
        return Fail(error, "could not add the demo scene's scaled canvas");
    content.sceneRoots.push_back(scaled);
    scaledCanvas->SetRenderMode(kCanvasOverlayMode);
    scalerInstance->set_uiScaleMode(OrvexEngine::CanvasScaler::ScaleMode::ScaleWithScreenSize);
    scalerInstance->set_referenceResolution(OrvexEngine::Vector2(kScalerReferenceWidth, kScalerReferenceHeight));
    scalerInstance->set_matchWidthOrHeight(kScalerMatch);
    scaledQuads->SetupScript(quadsScript->GetInstanceID(), quadsScript);
    content.behaviourScripts.push_back({scaledQuads, quadsScript});

    // The panel over the cube: its rect and renderer, small enough to stay
    // inside the cube's outline, where the frame check reads no plane
    // colour. The cube's event counter gives it its image, shadow and layout
    // element when it starts.
    GameObject* panel = PlaceRect(OrvexSample::kPanelName, overlay, 0, 0);
    if (panel == nullptr || Add<CanvasRenderer>(*panel) == nullptr)
        return Fail(error, "could not add the demo scene's panel");
    static_cast<RectTransform*>(panel->GetTransform())->SetSizeDelta(Vector2f(OrvexSample::kPanelSize, OrvexSample::kPanelSize));
    // The selectable controls' script: it makes the button, toggles and
    // slider itself when their frame comes.
    if (!AddSampleScript(content, *overlay, "SampleControls", error))
        return false;
    if (!AddCanvasSamples(content, *overlay, error))
        return false;

    // What the frames show: the turning cube on the plane. Without the
    // Diffuse shader (no shader classes) the scene has neither.
    if (cubeMaterial == nullptr || planeMaterial == nullptr)
        return true;
    GameObject* shownCube = AddMeshObject(content, kCube, *cube, *cubeMaterial, Vector3f(0, 0, 0), error);
    GameObject* shownPlane = AddMeshObject(content, kPlane, *plane, *planeMaterial, Vector3f(0, kPlaneY, 0), error);
    if (shownCube == nullptr || shownPlane == nullptr || AddBender(content, *cubeMaterial, error) == nullptr)
        return false;
    shownPlane->GetTransform()->SetLocalScale(Vector3f(kPlaneScale, kPlaneScale, kPlaneScale));
    Animation* turning = Add<Animation>(*shownCube);
    if (turning == nullptr)
        return Fail(error, "could not add the demo cube's animation");
    turning->SetClip(PPtr<AnimationClip>(turn));
    turning->m_Animations.push_back(PPtr<AnimationClip>(turn));
    turning->m_PlayAutomatically = true;
    // Networked: a server's cube moves the clients' cubes.
    NetworkView* networked = Add<NetworkView>(*shownCube);
    if (networked == nullptr)
        return Fail(error, "could not add the demo cube's network view");
    networked->SetObserved(shownCube->GetTransform());
    networked->SetSyncMode(NetworkView::kSyncReliableDelta);
    networked->SetViewId(NetworkViewID::Scene(0, uint32_t(kCubeViewId)));

    // Canvas UI events on the cube: a trigger collider (bodies and particles
    // pass it) and the counter, which makes the event system with the touch
    // module, the camera's physics raycaster and the cube's event trigger
    // when it starts. The player's tap lands on the cube; the cube has a
    // layer of its own, the raycaster's mask, since the floor's box is
    // nearer along the tap's ray.
    shownCube->SetLayer(kEventLayer);
    if (AddCompiledScript(content, *shownCube, "UIEventCounter") == nullptr)
        return Fail(error, "could not add the demo cube's event counter");
    BoxCollider* cubeBox = Add<BoxCollider>(*shownCube);
    if (cubeBox == nullptr)
        return Fail(error, "could not add the demo cube's collider");
    cubeBox->SetSize(Vector3f(1, 1, 1));
    cubeBox->SetIsTrigger(true);
    return AddWebSample(content, *shownCube, error) && AddVideoTextureSample(folder, content, error) &&
           AddLifeCycleSample(content, *shownCube, error);
}
} // namespace SampleDemo
