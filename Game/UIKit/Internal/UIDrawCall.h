#pragma once
// UIDrawCall: one batch of a panel's widgets that share material, texture
// and shader, drawn as a dynamic mesh on an object of its own that survives
// scene loads. Draw calls are pooled while playing, each keeping the material
// it built for its next batch; index arrays are shared
// through a small cache; vertex storage goes to the mesh uncopied while it
// is at most twice the vertex count, so stable batches do not allocate.
#include "Game/UIKit/Internal/UiKitList.h"

#include "Platform/ScriptRuntime/Core/EngineObject.h"
#include "Platform/ScriptRuntime/System/Delegate.h"
#include "ScriptingAPI/Core/Behaviour.h"
#include "ScriptingAPI/Math/Color.h"
#include "ScriptingAPI/Math/Vector2.h"
#include "ScriptingAPI/Math/Vector3.h"
#include "ScriptingAPI/Math/Vector4.h"

#include <array>

namespace OrvexEngine
{
class Material;
class Mesh;
class MeshFilter;
class MeshRenderer;
class Shader;
class Texture;
class Texture2D;
class Transform;
} // namespace OrvexEngine

namespace Quenmoor
{

class UIPanel;

// How a panel limits its widgets: not at all, by a mask texture, by a
// rectangle with soft edges, or by a region that only constrains content
// (scrolling) without clipping it. 2 is not used.
enum class UIClipMode : int32_t
{
    None = 0,
    MaskTexture = 1,
    SoftEdge = 3,
    ConstrainOnly = 4,
};

class UIDrawCall final : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(UIDrawCall, OrvexEngine::ZelkorBehaviour)

    using RenderHook = System::Delegate<void(OrvexEngine::Material*)>;
    using ClipMode = UIClipMode;

    static constexpr int32_t kMaxVertices = 65000;
    static constexpr int32_t kClipLevels = 4;
    static constexpr int32_t kCachedIndexArrays = 10;

    // The names the kit's shaders are shipped under.
    static System::String* DefaultShaderName();
    static System::String* HiddenPrefix();
    static System::String* LevelSeparator();
    static System::String* MaskSuffix();
    static System::String* LegacySoftSuffix();
    static System::String* InstancePrefix();

    void Ctor();

    static UiKitList<UIDrawCall*>* get_activeList();
    static UiKitList<UIDrawCall*>* get_pooledList();
    static UiKitList<UIDrawCall*>* get_legacyList();

    static UIDrawCall* Acquire(UIPanel* owner, OrvexEngine::Material* material, OrvexEngine::Texture* texture,
                               OrvexEngine::Shader* batchShader);
    static UIDrawCall* Acquire(System::String* name, UIPanel* owner, OrvexEngine::Material* material,
                               OrvexEngine::Texture* texture, OrvexEngine::Shader* batchShader);
    static UIDrawCall* Acquire(System::String* name);
    static void Release(UIDrawCall* drawCall);
    static void DeactivateAll();
    static void DestroyPooled();
    static void ReleaseEverything();
    static int32_t CountFor(UIPanel* owner);
    // The cached index array of indexCount entries, two triangles per four
    // vertices below vertexCount.
    static System::Array<int32_t>* QuadIndices(int32_t vertexCount, int32_t indexCount);
    static int32_t CachedIndexArrays();
    // The id of the main texture property, looked up once.
    static int32_t MainTextureId();
    static void ResetForTests();

    int32_t get_renderQueue() { return renderQueue; }
    void set_renderQueue(int32_t value);
    int32_t get_sortingOrder();
    void set_sortingOrder(int32_t value);
    int32_t get_effectiveRenderQueue();
    OrvexEngine::Material* get_sourceMaterial() { return sourceMaterial.Get(); }
    void set_sourceMaterial(OrvexEngine::Material* value);
    OrvexEngine::Texture* get_mainTexture() { return mainTexture.Get(); }
    void set_mainTexture(OrvexEngine::Texture* value);
    OrvexEngine::Shader* get_shader() { return shader.Get(); }
    void set_shader(OrvexEngine::Shader* value);
    OrvexEngine::Material* get_ownMaterial() { return ownMaterial.Get(); }
    OrvexEngine::Transform* get_ownTransform();
    int32_t get_triangleCount();
    bool get_clipsContent() { return clipDepth != 0; }
    OrvexEngine::Mesh* get_mesh() { return mesh.Get(); }

    void Upload(int32_t widgetCount);
    OrvexEngine::Material* ReplaceMaterial();
    void BuildMaterial();
    void EnsureMaterial();
    void ApplyClipLevel(int32_t index, OrvexEngine::Vector4 clipRange, OrvexEngine::Vector2 softness, float angle);

    void Awake();
    void OnEnable();
    void OnDisable();
    void OnDestroy();
    void OnWillRenderObject();

    int32_t batchedWidgets;
    int32_t firstDepth;
    int32_t lastDepth;
    zelkor::EngineRef<UIPanel> ownerPanel;
    zelkor::EngineRef<UIPanel> panel;
    zelkor::EngineRef<OrvexEngine::Texture2D> clipMask;
    bool alwaysVisible;
    UiKitList<OrvexEngine::Vector3>* positions;
    UiKitList<OrvexEngine::Vector3>* normals;
    UiKitList<OrvexEngine::Vector4>* tangents;
    UiKitList<OrvexEngine::Vector2>* texCoords;
    UiKitList<OrvexEngine::Color32>* colours;
    int32_t clipDepth;
    bool needsRefill;
    bool legacyClipShader;
    bool maskClip;
    bool materialStale;
    RenderHook* renderHook;
    // Set when the nested clip warning was logged for the present clip
    // structure; cleared when the material is rebuilt.
    bool rotationWarned;

private:
    void TakeShader(OrvexEngine::Shader* candidate);
    bool TakeSpareMaterial(OrvexEngine::Shader* shaderInput, bool mask);
    void DropSpareMaterial();
    void RecordBuild(OrvexEngine::Shader* shaderInput, bool mask);
    System::String* ChooseShader(OrvexEngine::Shader* from, bool mask);
    void ClearOwnMesh();
    static void DestroyAsset(OrvexEngine::Object* target);

    zelkor::EngineRef<OrvexEngine::Material> sourceMaterial;
    zelkor::EngineRef<OrvexEngine::Texture> mainTexture;
    zelkor::EngineRef<OrvexEngine::Shader> shader;
    zelkor::EngineRef<OrvexEngine::Transform> ownTransform;
    zelkor::EngineRef<OrvexEngine::Mesh> mesh;
    zelkor::EngineRef<OrvexEngine::MeshFilter> meshFilter;
    zelkor::EngineRef<OrvexEngine::MeshRenderer> meshRenderer;
    zelkor::EngineRef<OrvexEngine::Material> ownMaterial;
    // The material last built and what it was built from: kept while the
    // draw call is pooled, so a draw call taken out again for the same batch
    // takes it back instead of copying the source material once more.
    zelkor::EngineRef<OrvexEngine::Material> spareMaterial;
    zelkor::EngineRef<OrvexEngine::Material> builtSource;
    zelkor::EngineRef<OrvexEngine::Texture> builtTexture;
    zelkor::EngineRef<OrvexEngine::Shader> builtShaderInput;
    zelkor::EngineRef<OrvexEngine::Shader> builtShader;
    int32_t builtClipDepth;
    bool builtMask;
    bool builtLegacy;
    bool builtValid;
    System::Array<int32_t>* indexArray;
    int32_t renderQueue;
    int32_t triangles;
};

} // namespace Quenmoor

ZELKOR_ENUM(Quenmoor::UIClipMode);
