#pragma once
// One camera's culling input and output: the request handed to
// Camera::CullWithParameters and the results the render loops draw from.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

#include "Runtime/Camera/LightCulling.h"
#include "Runtime/ObjectModel/Maths/Matrix4x4.h"
#include "Runtime/ObjectModel/Objects/EngineCallbackLists.h"
#include "Runtime/RenderLoops/SceneCulling.h"

class Camera;

enum CullFlags
{
    // Cull even when the camera's game object is inactive or it is disabled.
    kCullFlagForceEvenIfCameraIsNotActive = 1,
    kCullFlagOcclusionCull = 2,
    kCullFlagNeedsShadowCasterCulling = 4,
};

enum CullList
{
    kCullListStatic = 0,
    kCullListDynamic = 1,
    kCullListSceneIntermediate = 2,
    kCullListCameraIntermediate = 3,
    kCullListLightingData = 4,
};

struct CameraCullRequest
{
    Camera* camera = nullptr;
    int replacementShaderID = 0;
    int replacementTagID = -1;
    int cullFlags = 0;
    SceneCullingCallback cullingCallback = nullptr;
    void* cullingCallbackUserData = nullptr;
};

// Two whole cache lines: a long list is written past the caches, and
// whole lines need no partial write-backs.
struct alignas(64) VisibleNode
{
    Matrix4x4f worldMatrix;
    AABB worldAABB;
    AABB localAABB;
    std::int32_t transformType = 0;
    float lodFade = 0.0f;
    BaseRenderer* renderer = nullptr;
};

// Growing a list made with this allocator leaves the new elements' storage
// as it is: the code that sizes such a list writes every element before
// anything reads it, so no pass over them goes first. Elements of an
// implicit-lifetime, trivially copyable type only.
template <class T> struct RecordAllocator : std::allocator<T>
{
    template <class U> struct rebind
    {
        using other = RecordAllocator<U>;
    };
    RecordAllocator() = default;
    template <class U> RecordAllocator(const RecordAllocator<U>&) noexcept {}
    template <class U> void construct(U*) noexcept
    {
        static_assert(std::is_trivially_copyable_v<U> && std::is_trivially_destructible_v<U> &&
                      (std::is_aggregate_v<U> || std::is_scalar_v<U>));
    }
    template <class U, class... Args> void construct(U* p, Args&&... args)
    {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }
};

// A camera's visible records are written past the caches when they take
// more bytes than this (where the processor has such stores): a list that
// large would not stay in the cache for the render loops anyway, and
// would push out the scene arrays the next cull reads. Tests set it.
constexpr std::size_t kDefaultStreamedRecordBytes = std::size_t(4) << 20;
void SetStreamedRecordBytes(std::size_t bytes);

struct ShadowCullState;

struct CameraCullOutput
{
    CameraCullOutput() = default;
    // Waits for and frees the shadow culling state.
    ~CameraCullOutput();
    CameraCullOutput(const CameraCullOutput&) = delete;
    CameraCullOutput& operator=(const CameraCullOutput&) = delete;

    CullingParameters parameters;
    SceneCullingLists lists;
    int sceneStaticCount = 0;
    // One visible-index list per renderer list, room for the list's count.
    IndexList visible[kRendererListCount];
    std::vector<int, RecordAllocator<int>> visibleStorage[kRendererListCount];
    std::vector<VisibleNode, RecordAllocator<VisibleNode>> nodes;
    std::vector<BaseRenderer*> willRenderReceivers;
    std::vector<BaseRenderer*> visibleOfType[EngineCallbackLists::kRendererTypeCount];
    int replacementShaderID = 0;
    int replacementTagID = -1;
    int renderingPath = 1;
    bool forwardPath = true;
    bool occlusionCulling = false;
    bool shadowCulling = false;
    // The shadow culling context and the shadowed lights' caster records,
    // made by the shadow-culling hook (CameraLight::shadowData points in).
    ShadowCullState* shadowState = nullptr;
    // The camera's active lights; the per-object light lists are made from
    // them by the render loops before the first forward draw (node i's list
    // is objectLightEntries[objectLightOffsets[i] .. objectLightOffsets[i + 1])).
    CameraLightSet activeLights;
    std::vector<ObjectLightEntry> objectLightEntries;
    std::vector<std::uint32_t> objectLightOffsets;
    bool objectLightListsReady = false;
    bool isValid = false;
};
