/*
 * Turns filled vertex buffers into a mesh and a material, and recycles the objects that carry
 * them. Acquire takes a draw call from the pool or makes one, Upload sends the buffers to the mesh
 * and empties them, and Release hands the object back. EnsureMaterial, run by Upload and again
 * before rendering, rebuilds the material when its source, shader or clip structure has changed;
 * OnWillRenderObject then writes the current clip rectangles into it. The active and pooled lists,
 * index arrays, property ids and shader finds are shared by the draw calls through one static
 * record.
 */
#include "Game/UIKit/Internal/UIDrawCall.h"

#include "Game/UIKit/UI/UIPanel.h"

#include "Platform/ScriptRuntime/Core/Checked.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/Zelkor.h"
#include "ScriptingAPI/Core/Application.h"
#include "ScriptingAPI/Core/Debug.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Transform.h"
#include "ScriptingAPI/Graphics/Material.h"
#include "ScriptingAPI/Graphics/Mesh.h"
#include "ScriptingAPI/Graphics/Renderer.h"
#include "ScriptingAPI/Graphics/Shader.h"
#include "ScriptingAPI/Graphics/Texture.h"

#include <cmath>

ZELKOR_REGISTER_ENUM(Quenmoor::UIClipMode, "", "UIClipMode", "Game")
{
    b.Value("None", Quenmoor::UIClipMode::None);
    b.Value("MaskTexture", Quenmoor::UIClipMode::MaskTexture);
    b.Value("SoftEdge", Quenmoor::UIClipMode::SoftEdge);
    b.Value("ConstrainOnly", Quenmoor::UIClipMode::ConstrainOnly);
}

ZELKOR_REGISTER_CLASS(Quenmoor::UIDrawCall, "", "UIDrawCall", "Game")
{
    using Quenmoor::UIDrawCall;
    b.Sealed();
    // The fields registered here are left out of serialization: a draw call's state is set up
    // while the program runs, by Ctor, Acquire and Upload among others.
    ZELKOR_FIELD(batchedWidgets, Public).NotSerialized();
    ZELKOR_FIELD(firstDepth, Public).NotSerialized();
    ZELKOR_FIELD(lastDepth, Public).NotSerialized();
    ZELKOR_FIELD(ownerPanel, Public).NotSerialized();
    ZELKOR_FIELD(panel, Public).NotSerialized();
    ZELKOR_FIELD(clipMask, Public).NotSerialized();
    ZELKOR_FIELD(alwaysVisible, Public).NotSerialized();
    ZELKOR_FIELD(positions, Public).NotSerialized();
    ZELKOR_FIELD(normals, Public).NotSerialized();
    ZELKOR_FIELD(tangents, Public).NotSerialized();
    ZELKOR_FIELD(texCoords, Public).NotSerialized();
    ZELKOR_FIELD(colours, Public).NotSerialized();
    ZELKOR_FIELD(clipDepth, Public).NotSerialized();
    ZELKOR_FIELD(needsRefill, Public).NotSerialized();
    ZELKOR_FIELD(legacyClipShader, Public).NotSerialized();
    ZELKOR_FIELD(maskClip, Public).NotSerialized();
    ZELKOR_FIELD(materialStale, Public).NotSerialized();
    ZELKOR_FIELD(renderHook, Public).NotSerialized();
    ZELKOR_FIELD(rotationWarned, Public).NotSerialized();
    ZELKOR_FIELD(sourceMaterial, Private).NotSerialized();
    ZELKOR_FIELD(mainTexture, Private).NotSerialized();
    ZELKOR_FIELD(shader, Private).NotSerialized();
    ZELKOR_FIELD(ownTransform, Private).NotSerialized();
    ZELKOR_FIELD(mesh, Private).NotSerialized();
    ZELKOR_FIELD(meshFilter, Private).NotSerialized();
    ZELKOR_FIELD(meshRenderer, Private).NotSerialized();
    ZELKOR_FIELD(ownMaterial, Private).NotSerialized();
    ZELKOR_FIELD(spareMaterial, Private).NotSerialized();
    ZELKOR_FIELD(builtSource, Private).NotSerialized();
    ZELKOR_FIELD(builtTexture, Private).NotSerialized();
    ZELKOR_FIELD(builtShaderInput, Private).NotSerialized();
    ZELKOR_FIELD(builtShader, Private).NotSerialized();
    ZELKOR_FIELD(builtClipDepth, Private).NotSerialized();
    ZELKOR_FIELD(builtMask, Private).NotSerialized();
    ZELKOR_FIELD(builtLegacy, Private).NotSerialized();
    ZELKOR_FIELD(builtValid, Private).NotSerialized();
    ZELKOR_FIELD(indexArray, Private).NotSerialized();
    ZELKOR_FIELD(renderQueue, Private).NotSerialized();
    ZELKOR_FIELD(triangles, Private).NotSerialized();
    ZELKOR_METHOD(Awake);
    ZELKOR_METHOD(OnEnable);
    ZELKOR_METHOD(OnDisable);
    ZELKOR_METHOD(OnDestroy);
    ZELKOR_METHOD(OnWillRenderObject);
}

namespace Quenmoor
{

using OrvexEngine::GameObject;
using OrvexEngine::Material;
using OrvexEngine::Mesh;
using OrvexEngine::Object;
using OrvexEngine::Shader;
using OrvexEngine::Vector2;
using OrvexEngine::Vector3;
using OrvexEngine::Vector4;

namespace
{

// State shared by the draw calls. The lists stay null until their getters create them, and
// ResetForTests starts over by assigning a fresh record.
struct DrawCallStatics
{
    UiKitList<UIDrawCall*>* active = nullptr;
    UiKitList<UIDrawCall*>* pooled = nullptr;
    UiKitList<System::Array<int32_t>*>* indexCache = nullptr;
    std::array<int32_t, UIDrawCall::kClipLevels> clipRectIds{};
    std::array<int32_t, UIDrawCall::kClipLevels> clipParamIds{};
    int32_t mainTextureId = 0;
    int32_t clipMaskId = 0;
    int32_t clipSharpnessId = 0;
    bool haveIds = false;
    // Shader variants found by name, by the shader whose name they came
    // from (none: the default name), mask clipping and clip levels. Only
    // first-choice finds are kept: a fallback could be outdone by a
    // variant loaded later.
    struct Variant
    {
        Shader* from = nullptr;
        Shader* found = nullptr;
        int32_t levels = 0;
        bool mask = false;
    };
    // Used as a ring: once all 16 entries are filled, a new find overwrites the one at
    // nextVariant, which was inserted earliest.
    std::array<Variant, 16> variants{};
    int32_t nextVariant = 0;
};

DrawCallStatics& Statics()
{
    static DrawCallStatics s_Statics;
    return s_Statics;
}

// A find counts only while both it and the shader it was looked up from are live. The key is
// compared by address, so a destroyed one is rejected here rather than taken for none, and the
// caller searches by name again.
Shader* CachedVariant(Shader* from, bool mask, int32_t levels)
{
    for (const DrawCallStatics::Variant& v : Statics().variants)
        if (v.found && v.from == from && v.mask == mask && v.levels == levels)
            return Object::op_Implicit(v.found) && (!from || Object::op_Implicit(from)) ? v.found : nullptr;
    return nullptr;
}

void KeepVariant(Shader* from, bool mask, int32_t levels, Shader* found)
{
    if (!Object::op_Implicit(found))
        return;
    DrawCallStatics& s = Statics();
    // An entry with the same key is refreshed in place. A second one behind it would never be
    // read, since CachedVariant stops at the first match.
    for (DrawCallStatics::Variant& v : s.variants)
        if (v.found && v.from == from && v.mask == mask && v.levels == levels)
        {
            v.found = found;
            return;
        }
    s.variants[size_t(s.nextVariant)] = DrawCallStatics::Variant{from, found, levels, mask};
    s.nextVariant = (s.nextVariant + 1) % int32_t(s.variants.size());
}

// Property names become ids once: every lookup by name converts the text
// and searches the engine's name table.
DrawCallStatics& WithIds()
{
    DrawCallStatics& s = Statics();
    if (s.haveIds)
        return s;
    static const char* const kRects[UIDrawCall::kClipLevels] = {"_ClipRect0", "_ClipRect1", "_ClipRect2", "_ClipRect3"};
    static const char* const kParams[UIDrawCall::kClipLevels] = {"_ClipParams0", "_ClipParams1", "_ClipParams2",
                                                                 "_ClipParams3"};
    for (int32_t i = 0; i < UIDrawCall::kClipLevels; ++i)
    {
        s.clipRectIds[i] = Shader::PropertyToID(System::String::New(kRects[i]));
        s.clipParamIds[i] = Shader::PropertyToID(System::String::New(kParams[i]));
    }
    s.mainTextureId = Shader::PropertyToID(ZSTR("_MainTex"));
    s.clipMaskId = Shader::PropertyToID(ZSTR("_ClipMask"));
    s.clipSharpnessId = Shader::PropertyToID(ZSTR("_ClipSharpness"));
    // Set last, when the ids are all filled in. ResetForTests clears it with the rest of the
    // record, so the next call looks the names up again.
    s.haveIds = true;
    return s;
}

UiKitList<System::Array<int32_t>*>* IndexCache()
{
    DrawCallStatics& s = Statics();
    if (!s.indexCache)
        s.indexCache = UiKitList<System::Array<int32_t>*>::New();
    return s.indexCache;
}

int32_t ClippingPanelsFrom(UIPanel* start)
{
    return Object::op_Implicit(start) ? start->get_clippingDepth() : 0;
}

// Brings an angle into the range -180 to 180, both ends included: 350 - 10 = 340 becomes -20, and
// -270 becomes 90. Without it, two nearly equal rotations on either side of 0 would look almost a
// full turn apart.
float WrapDegrees(float degrees)
{
    while (degrees > 180.0f)
        degrees -= 360.0f;
    while (degrees < -180.0f)
        degrees += 360.0f;
    return degrees;
}

// Divides the clip's z and w by the softness, axis by axis. A z of 200 with a softness of 20 gives
// 10; a softness of 0 or less keeps the fixed 1000, which avoids dividing by zero.
Vector2 Sharpness(Vector4 c, Vector2 s)
{
    Vector2 sharpness(1000.0f, 1000.0f);
    if (s.x > 0.0f)
        sharpness.x = c.z / s.x;
    if (s.y > 0.0f)
        sharpness.y = c.w / s.y;
    return sharpness;
}

// Offset in x and y, scale in z and w, so that position * scale + offset is 0 at the clip's centre
// and 1 or -1 at a distance of z or w from it. For (100, 50, 200, 100) the result is (-0.5, -0.5,
// 0.005, 0.01): x = 300 maps to 1 and x = -100 to -1. The input's z and w must not be 0.
Vector4 ClipRectOf(Vector4 c)
{
    return Vector4(-c.x / c.z, -c.y / c.w, 1.0f / c.z, 1.0f / c.w);
}

} // namespace

System::String* UIDrawCall::DefaultShaderName()
{
    return ZSTR("UIKit/Tinted");
}

System::String* UIDrawCall::HiddenPrefix()
{
    // Seven characters: the variants' folder.
    return ZSTR("Hidden/");
}

// Stands between a shader's base name and its clip level. ChooseShader takes a level off again by
// looking for a plain space and one digit, so the two have to change together.
System::String* UIDrawCall::LevelSeparator()
{
    return ZSTR(" ");
}

System::String* UIDrawCall::MaskSuffix()
{
    return ZSTR(" (MaskClip)");
}

System::String* UIDrawCall::LegacySoftSuffix()
{
    return ZSTR(" (SoftClip)");
}

System::String* UIDrawCall::InstancePrefix()
{
    return ZSTR("Batch ");
}

void UIDrawCall::Ctor()
{
    ZelkorBehaviour::Ctor();
    // The range starts inverted, first above last, so it holds no depth at all until a batch sets
    // it. OnDisable puts it back to the same state.
    firstDepth = INT32_MAX;
    lastDepth = INT32_MIN;
    positions = UiKitList<Vector3>::New();
    normals = UiKitList<Vector3>::New();
    tangents = UiKitList<Vector4>::New();
    texCoords = UiKitList<Vector2>::New();
    colours = UiKitList<OrvexEngine::Color32>::New();
    materialStale = true;
    renderQueue = 3000;
}

UiKitList<UIDrawCall*>* UIDrawCall::get_activeList()
{
    DrawCallStatics& s = Statics();
    if (!s.active)
        s.active = UiKitList<UIDrawCall*>::New();
    return s.active;
}

UiKitList<UIDrawCall*>* UIDrawCall::get_pooledList()
{
    DrawCallStatics& s = Statics();
    if (!s.pooled)
        s.pooled = UiKitList<UIDrawCall*>::New();
    return s.pooled;
}

UiKitList<UIDrawCall*>* UIDrawCall::get_legacyList()
{
    return get_activeList();
}

void UIDrawCall::ResetForTests()
{
    DrawCallStatics& s = Statics();
    // Only the record is replaced: draw calls still in the lists are forgotten, not destroyed.
    s = DrawCallStatics{};
}

int32_t UIDrawCall::CachedIndexArrays()
{
    return IndexCache()->count;
}

UIDrawCall* UIDrawCall::Acquire(UIPanel* owner, Material* material, OrvexEngine::Texture* texture, Shader* batchShader)
{
    return Acquire(nullptr, owner, material, texture, batchShader);
}

UIDrawCall* UIDrawCall::Acquire(System::String* name, UIPanel* owner, Material* material, OrvexEngine::Texture* texture,
                                Shader* batchShader)
{
    UIDrawCall* call = Acquire(name);
    zelkor::NotNull(owner);
    call->get_gameObject()->set_layer(owner->get_gameObject()->get_layer());
    call->set_sourceMaterial(material);
    call->set_mainTexture(texture);
    call->set_shader(batchShader);
    call->set_renderQueue(owner->queueStart);
    call->set_sortingOrder(owner->sortingOrder);
    // CountFor matches on ownerPanel. The clip structure is read from panel instead, which is not
    // set here; while that is none, BuildMaterial counts 0 clipping levels.
    call->ownerPanel = owner;
    return call;
}

UIDrawCall* UIDrawCall::Acquire(System::String* name)
{
    UiKitList<UIDrawCall*>* pooled = get_pooledList();
    UiKitList<UIDrawCall*>* active = get_activeList();
    // With an empty pool a new object is made. It is kept across scene loads because the static
    // lists that refer to it are not tied to a scene either.
    if (pooled->count == 0)
    {
        auto* go = zelkor::New<GameObject>(name);
        Object::DontDestroyOnLoad(go);
        UIDrawCall* call = go->AddComponent<UIDrawCall>();
        active->Add(call);
        return call;
    }
    UIDrawCall* call = pooled->Pop();
    active->Add(call);
    GameObject* go = call->get_gameObject();
    // Without a name, as in the overload that passes null, a reused object keeps the name from its
    // last use.
    if (name)
        go->set_name(name);
    go->SetActive(true);
    return call;
}

void UIDrawCall::Release(UIDrawCall* drawCall)
{
    if (!Object::op_Implicit(drawCall))
        return;
    // The hook was set for the current batch; left in place, it would also be called for the next
    // batch that reuses this object.
    drawCall->renderHook = nullptr;
    GameObject* go = drawCall->get_gameObject();
    if (OrvexEngine::Application::get_isPlaying())
    {
        // Only a draw call found in the active list goes to the pool. A second Release of the same
        // one finds nothing to remove, so it can not be pooled twice and handed to two owners.
        // Switching the object off runs OnDisable, which clears the panel references and sets the
        // material aside.
        if (get_activeList()->Remove(drawCall))
        {
            go->SetActive(false);
            get_pooledList()->Add(drawCall);
        }
        return;
    }
    get_activeList()->Remove(drawCall);
    Object::DestroyNow(go);
}

void UIDrawCall::DeactivateAll()
{
    UiKitList<UIDrawCall*>* active = get_activeList();
    const bool playing = OrvexEngine::Application::get_isPlaying();
    for (int32_t i = active->count - 1; i >= 0; --i)
    {
        UIDrawCall* call = (*active)[i];
        if (!Object::op_Implicit(call))
            continue;
        if (playing)
        {
            call->get_gameObject()->SetActive(false);
            // Not pooled: nothing takes the material back.
            call->DropSpareMaterial();
        }
        else
            Object::DestroyNow(call->get_gameObject());
    }
    // Emptied in one go after the loop, which also clears out the destroyed entries the loop
    // passed over.
    active->Clear();
}

void UIDrawCall::DestroyPooled()
{
    UiKitList<UIDrawCall*>* pooled = get_pooledList();
    for (int32_t i = pooled->count - 1; i >= 0; --i)
    {
        UIDrawCall* call = (*pooled)[i];
        if (Object::op_Implicit(call))
            Object::DestroyNow(call->get_gameObject());
    }
    pooled->Clear();
}

void UIDrawCall::ReleaseEverything()
{
    DeactivateAll();
    DestroyPooled();
}

// Owners are compared by address, and null entries in the list are passed over. Pooled draw calls
// are not counted.
int32_t UIDrawCall::CountFor(UIPanel* owner)
{
    UiKitList<UIDrawCall*>* active = get_activeList();
    int32_t count = 0;
    for (int32_t i = 0; i < active->count; ++i)
        if ((*active)[i] && (*active)[i]->ownerPanel.Get() == owner)
            ++count;
    return count;
}

// Gives the index array that splits each run of four vertices into two triangles. Arrays are
// shared through the cache, so a caller must not write to one. The length is enough as a key
// because the pattern depends on nothing else: for whole quads, indexCount is vertexCount / 2 * 3.
System::Array<int32_t>* UIDrawCall::QuadIndices(int32_t vertexCount, int32_t indexCount)
{
    UiKitList<System::Array<int32_t>*>* cache = IndexCache();
    for (int32_t i = 0; i < cache->count; ++i)
        if ((*cache)[i]->Length() == indexCount)
            return (*cache)[i];
    auto* indices = System::Array<int32_t>::New(indexCount);
    int32_t* out = indices->Data();
    int32_t at = 0;
    // Both triangles share the diagonal between the quad's first and third corners: v = 4 gives 4,
    // 5, 6 and 6, 7, 4. The second condition stops before a quad whose six indices would not fit.
    for (int32_t v = 0; v < vertexCount && at + 6 <= indexCount; v += 4)
    {
        out[at++] = v;
        out[at++] = v + 1;
        out[at++] = v + 2;
        out[at++] = v + 2;
        out[at++] = v + 3;
        out[at++] = v;
    }
    // The array added earliest goes first. A draw call still using it keeps its own reference in
    // indexArray.
    if (cache->count > kCachedIndexArrays)
        cache->RemoveAt(0);
    cache->Add(indices);
    return indices;
}

void UIDrawCall::set_renderQueue(int32_t value)
{
    if (value == renderQueue)
        return;
    // Stored even when a material exists, because ReplaceMaterial puts it on each later material
    // as well.
    renderQueue = value;
    if (Object::op_Implicit(ownMaterial.Get()))
        ownMaterial->set_renderQueue(value);
}

// The order is held by the renderer alone, so the answer is 0 as long as Upload has not made one.
int32_t UIDrawCall::get_sortingOrder()
{
    return Object::op_Implicit(meshRenderer.Get()) ? meshRenderer->get_sortingOrder() : 0;
}

void UIDrawCall::set_sortingOrder(int32_t value)
{
    if (Object::op_Implicit(meshRenderer.Get()) && meshRenderer->get_sortingOrder() != value)
        meshRenderer->set_sortingOrder(value);
}

// The queue in use is the material's own once there is one; until then it is the value waiting to
// be applied.
int32_t UIDrawCall::get_effectiveRenderQueue()
{
    return Object::op_Implicit(ownMaterial.Get()) ? ownMaterial->get_renderQueue() : renderQueue;
}

void UIDrawCall::set_sourceMaterial(Material* value)
{
    // Under engine equality a destroyed material equals none, so going from one to the other does
    // not mark the material stale.
    if (Object::op_Equality(value, sourceMaterial.Get()))
        return;
    sourceMaterial = value;
    materialStale = true;
}

void UIDrawCall::set_shader(Shader* value)
{
    if (Object::op_Equality(value, shader.Get()))
        return;
    shader = value;
    materialStale = true;
}

void UIDrawCall::set_mainTexture(OrvexEngine::Texture* value)
{
    // A texture can be swapped on the live material, so unlike the source and the shader it marks
    // nothing stale. If there is no material yet, ReplaceMaterial applies the texture later.
    mainTexture = value;
    if (Object::op_Implicit(ownMaterial.Get()))
        ownMaterial->SetTexture(MainTextureId(), value);
}

OrvexEngine::Transform* UIDrawCall::get_ownTransform()
{
    if (!ownTransform.Get())
        ownTransform = get_transform();
    return ownTransform.Get();
}

// The count is kept apart from the mesh, so it is reported only while the mesh is live.
int32_t UIDrawCall::get_triangleCount()
{
    return Object::op_Implicit(mesh.Get()) ? triangles : 0;
}

void UIDrawCall::DestroyAsset(Object* target)
{
    if (Object::op_Implicit(target))
        Object::DestroyNow(target);
}

void UIDrawCall::ClearOwnMesh()
{
    // The filter only ever holds this draw call's mesh; asking the filter
    // for it would hand out a copy of its own.
    if (Object::op_Implicit(meshFilter.Get()) && Object::op_Implicit(mesh.Get()))
        mesh->Clear(true);
}

// Sends the buffers to the mesh, then makes sure there is a renderer with a material. Positions,
// texture coordinates and colours must have the same count, above 0 and a multiple of 4; otherwise
// the mesh is cleared and an error is logged.
void UIDrawCall::Upload(int32_t widgetCount)
{
    batchedWidgets = widgetCount;
    const int32_t n = positions->count;
    if (n > 0 && n == texCoords->count && n == colours->count && n % 4 == 0)
    {
        if (!Object::op_Implicit(meshFilter.Get()))
        {
            meshFilter = get_gameObject()->GetComponent<OrvexEngine::MeshFilter>();
            if (!Object::op_Implicit(meshFilter.Get()))
                meshFilter = get_gameObject()->AddComponent<OrvexEngine::MeshFilter>();
        }
        if (n < kMaxVertices)
        {
            // Four vertices make two triangles and so six indices: n = 400 gives (400 >> 1) * 3 =
            // 600 indices, and 200 triangles below.
            const int32_t indexCount = (n >> 1) * 3;
            // The index pattern follows from the count alone, so an array of the right length is
            // still good. It is sent again only if the mesh is new or gets cleared.
            bool setIndices = !indexArray || indexArray->Length() != indexCount;
            if (!Object::op_Implicit(mesh.Get()))
            {
                mesh = zelkor::New<Mesh>();
                mesh->set_hideFlags(OrvexEngine::HideFlags::DontSave);
                Material* source = sourceMaterial.Get();
                mesh->set_name(Object::op_Implicit(source)
                                   ? System::String::Concat(InstancePrefix(), source->get_name())
                                   : ZSTR("Batch Mesh"));
                mesh->MarkDynamic();
                setIndices = true;
            }
            // The quicker way hands over the buffers' whole storage, unused tail included, and
            // saves copying. The arrays must then be equally long, so a difference in capacity
            // forces copies of the exact length instead.
            const int32_t storage = positions->Capacity();
            bool trim = texCoords->Capacity() != storage || colours->Capacity() != storage ||
                        (normals->count > 0 && normals->Capacity() != storage) ||
                        (tangents->count > 0 && tangents->Capacity() != storage);
            // For a panel whose queue mode is not Sequential, the whole storage is sent only when
            // the mesh already has that many vertices.
            UIPanel* owner = panel.Get();
            if (!trim && Object::op_Implicit(owner) && owner->queueMode != QueueMode::Sequential)
                trim = mesh->get_vertexCount() != storage;
            // Storage less than half used is trimmed too. With room for 1024, n = 400 is trimmed
            // since 800 < 1024; n = 600 is not, and 424 spare vertices go along.
            if (!trim && 2 * n < storage)
                trim = true;
            triangles = n >> 1;
            Mesh* m = mesh.Get();
            if (trim || storage > kMaxVertices)
            {
                // The mesh is cleared before its vertex count changes, because old indices could
                // point past the end of a shorter vertex array. Clearing takes the indices with
                // it, hence setIndices.
                if (trim || m->get_vertexCount() != n)
                {
                    m->Clear(true);
                    setIndices = true;
                }
                m->set_vertices(positions->ToArray());
                m->set_uv(texCoords->ToArray());
                m->set_colors32(colours->ToArray());
                if (normals->count > 0)
                    m->set_normals(normals->ToArray());
                if (tangents->count > 0)
                    m->set_tangents(tangents->ToArray());
            }
            else
            {
                // With an unchanged size the vertex data is overwritten in place and the indices
                // can stay. Vertices past n are named by no index, so they are not drawn.
                if (m->get_vertexCount() != storage)
                {
                    m->Clear(true);
                    setIndices = true;
                }
                m->set_vertices(positions->items);
                m->set_uv(texCoords->items);
                m->set_colors32(colours->items);
                if (normals->count > 0)
                    m->set_normals(normals->items);
                if (tangents->count > 0)
                    m->set_tangents(tangents->items);
            }
            // An always visible draw call that was not trimmed skips the recalculation, and keeps
            // its old box if its indices are not sent again either.
            const bool recalculate = trim || !alwaysVisible;
            if (setIndices)
            {
                indexArray = QuadIndices(n, indexCount);
                // The mesh keeps its one submesh; its box is left to the
                // recalculation just below rather than computed twice.
                m->SetTriangles(indexArray, 0, !recalculate);
            }
            if (recalculate)
                m->RecalculateBounds();
            meshFilter->set_mesh(m);
        }
        else
        {
            triangles = 0;
            ClearOwnMesh();
            OrvexEngine::Debug::LogError(System::String::Concat("Too many vertices in one UI draw call: ", n));
        }
        // The renderer has to be there before EnsureMaterial runs, since ReplaceMaterial hands the
        // material only to a live renderer.
        if (!Object::op_Implicit(meshRenderer.Get()))
        {
            meshRenderer = get_gameObject()->GetComponent<OrvexEngine::MeshRenderer>();
            if (!Object::op_Implicit(meshRenderer.Get()))
                meshRenderer = get_gameObject()->AddComponent<OrvexEngine::MeshRenderer>();
        }
        EnsureMaterial();
    }
    else
    {
        ClearOwnMesh();
        OrvexEngine::Debug::LogError(
            System::String::Concat("UI draw call buffers are not whole quads, vertex count: ", n));
    }
    // Emptied after a failed upload as well; leftovers would be counted in with the next batch.
    positions->Clear();
    texCoords->Clear();
    colours->Clear();
    normals->Clear();
    tangents->Clear();
}

// When nothing has changed, this compares the built clip depth and mask mode with the panel's
// present ones and at most gives the renderer its material back. Anything else goes through
// ReplaceMaterial. If a build yields no material, the test for a live one fails on the next call
// and the build is tried again.
void UIDrawCall::EnsureMaterial()
{
    UIPanel* p = panel.Get();
    const bool maskNow = Object::op_Implicit(p) && p->clipping == UIClipMode::MaskTexture;
    if (!materialStale && Object::op_Implicit(ownMaterial.Get()) && clipDepth == ClippingPanelsFrom(p) &&
        maskClip == maskNow)
    {
        if (Object::op_Implicit(meshRenderer.Get()) &&
            !Object::op_Equality(meshRenderer->get_sharedMaterial(), ownMaterial.Get()))
            meshRenderer->set_sharedMaterials(System::Array<Material*>::New({ownMaterial.Get()}));
        return;
    }
    ReplaceMaterial();
    // Has to follow the rebuild: TakeShader sets the flag whenever the chosen variant differs from
    // the current shader, and the new material would look stale at once.
    materialStale = false;
}

// Destroys the old material, builds or takes back another, then applies what the draw call keeps
// outside it: the render queue, the texture and the renderer's slot. Gives null when no material
// could be made.
Material* UIDrawCall::ReplaceMaterial()
{
    DestroyAsset(ownMaterial.Get());
    ownMaterial = nullptr;
    BuildMaterial();
    Material* own = ownMaterial.Get();
    if (!Object::op_Implicit(own))
        return nullptr;
    own->set_renderQueue(renderQueue);
    if (Object::op_Implicit(mainTexture.Get()))
        own->SetTexture(MainTextureId(), mainTexture.Get());
    if (Object::op_Implicit(meshRenderer.Get()))
        meshRenderer->set_sharedMaterials(System::Array<Material*>::New({own}));
    return own;
}

void UIDrawCall::TakeShader(Shader* candidate)
{
    if (Object::op_Equality(candidate, shader.Get()))
        return;
    shader = candidate;
    materialStale = true;
}

// Takes back the material OnDisable set aside, provided a fresh build would start from the same
// source, texture, shader, clip depth and mask mode.
bool UIDrawCall::TakeSpareMaterial(Shader* shaderInput, bool mask)
{
    Material* spare = spareMaterial.Get();
    if (!builtValid || !Object::op_Implicit(spare))
        return false;
    // The very objects, still live: a destroyed input would compare equal
    // to none under engine equality.
    auto same = [](Object* built, Object* now) { return built == now && (!now || Object::op_Implicit(now)); };
    if (!same(builtSource.Get(), sourceMaterial.Get()) || !same(builtTexture.Get(), mainTexture.Get()) ||
        !same(builtShaderInput.Get(), shaderInput) || builtClipDepth != clipDepth || builtMask != mask)
        return false;
    // Ownership moves with the material: spareMaterial must be emptied, or a later
    // DropSpareMaterial would destroy the one in use. The flags and the shader are then set as the
    // skipped build would have left them.
    ownMaterial = spare;
    spareMaterial = nullptr;
    maskClip = builtMask;
    legacyClipShader = builtLegacy;
    TakeShader(builtShader.Get());
    return true;
}

void UIDrawCall::DropSpareMaterial()
{
    DestroyAsset(spareMaterial.Get());
    spareMaterial = nullptr;
}

// The shader for the batch, found by name from the shader from (or the
// default name); gives the base name the variants were looked up under.
System::String* UIDrawCall::ChooseShader(Shader* from, bool mask)
{
    System::String* base = Object::op_Implicit(from) ? from->get_name() : DefaultShaderName();

    base = base->Replace(ZSTR("UIKit/Classic/"), ZSTR("UIKit/"));
    // After a build, shader is the chosen variant, so its name is reduced to the base before the
    // next search. "Hidden/UIKit/Tinted 2" loses " 2" and then "Hidden/", leaving "UIKit/Tinted";
    // for one clip level the search below asks for "Hidden/UIKit/Tinted 1". The length test makes
    // sure some name is left.
    const int32_t length = base->Length();
    if (length > 2 && (*base)[length - 2] == u' ' && (*base)[length - 1] >= u'1' && (*base)[length - 1] <= u'9')
        base = base->Substring(0, length - 2);
    if (base->StartsWith(HiddenPrefix()))
        base = base->Substring(HiddenPrefix()->Length());
    base = base->Replace(LegacySoftSuffix(), ZSTR(""));
    base = base->Replace(MaskSuffix(), ZSTR(""));

    // Mask clipping is decided ahead of the clip depth, and its variant's name carries no level.
    if (mask)
    {
        maskClip = true;
        TakeShader(Shader::Find(System::String::Concat(HiddenPrefix(), base, MaskSuffix())));
        KeepVariant(from, mask, clipDepth, shader.Get());
    }
    else if (clipDepth == 0)
    {
        TakeShader(Shader::Find(base));
        KeepVariant(from, mask, clipDepth, shader.Get());
    }
    else
    {
        TakeShader(Shader::Find(System::String::Concat(HiddenPrefix(), base, LevelSeparator(), clipDepth)));
        // Recorded right after the first search, before a fallback can take its place in shader.
        // When the search found nothing, KeepVariant ignores the call.
        KeepVariant(from, mask, clipDepth, shader.Get());
        if (!Object::op_Implicit(shader.Get()))
            TakeShader(Shader::Find(System::String::Concat(base, LevelSeparator(), clipDepth)));
        // The single-level soft clip variant counts only when it exists:
        // any other shader would be fed its texture offset instead of the
        // clip levels.
        if (!Object::op_Implicit(shader.Get()) && clipDepth == 1)
        {
            TakeShader(Shader::Find(System::String::Concat(base, LegacySoftSuffix())));
            legacyClipShader = Object::op_Implicit(shader.Get());
        }
    }
    // The last resort is the default shader, without clipping. If that is not found either, shader
    // stays none and BuildMaterial deals with it.
    if (!Object::op_Implicit(shader.Get()))
        TakeShader(Shader::Find(DefaultShaderName()));

    return base;
}

void UIDrawCall::BuildMaterial()
{
    legacyClipShader = false;
    maskClip = false;
    // A rebuild may mean a new clip structure, so the nested rotation warning may be given once
    // more.
    rotationWarned = false;
    UIPanel* p = panel.Get();
    clipDepth = ClippingPanelsFrom(p);
    const bool mask = Object::op_Implicit(p) && p->clipping == UIClipMode::MaskTexture;
    // Read before the choice below changes shader: the record has to hold the shader that was
    // asked for, not the variant it led to, or a reused draw call would not match its spare.
    Shader* shaderInput = shader.Get();
    if (TakeSpareMaterial(shaderInput, mask))
        return;
    // The spare did not fit, so it goes. builtValid then stays false until RecordBuild, so a build
    // that fails or logs an error is not set aside by OnDisable.
    DropSpareMaterial();
    builtValid = false;

    Material* source = sourceMaterial.Get();
    // The draw call's own shader comes before the source material's. With neither, from stays none
    // and ChooseShader starts from the default name.
    Shader* from = nullptr;
    if (Object::op_Implicit(shader.Get()))
        from = shader.Get();
    else if (Object::op_Implicit(source) && Object::op_Implicit(source->get_shader()))
        from = source->get_shader();
    System::String* base = nullptr;
    // A known variant skips the name handling and the searches. base stays null on this path; it
    // is read only when there is no shader, and CachedVariant gives only live ones.
    if (Shader* known = CachedVariant(from, mask, clipDepth))
    {
        maskClip = mask;
        TakeShader(known);
    }
    else
        base = ChooseShader(from, mask);
    if (Object::op_Implicit(source))
    {
        auto* own = zelkor::New<Material>(source);
        own->set_name(System::String::Concat(InstancePrefix(), source->get_name()));
        own->set_hideFlags(OrvexEngine::HideFlags(60));
        own->CopyPropertiesFromMaterial(source);
        System::Array<System::String*>* keywords = source->get_shaderKeywords();
        for (int32_t i = 0; keywords && i < keywords->Length(); ++i)
            own->EnableKeyword((*keywords)[i]);
        if (Object::op_Implicit(shader.Get()))
            own->set_shader(shader.Get());
        else if (clipDepth != 0)
            OrvexEngine::Debug::LogError(System::String::Concat(base, " has no clipped variant for ", clipDepth,
                                                                " clipping levels; widgets are drawn unclipped"));
        ownMaterial = own;
        // A build that logs is never skipped: its error repeats each time.
        if (Object::op_Implicit(shader.Get()) || clipDepth == 0)
            RecordBuild(shaderInput, mask);
        return;
    }
    // With no shader at all a material can not be made: the batch is not
    // drawn rather than drawn with nothing.
    if (!Object::op_Implicit(shader.Get()))
        return;
    auto* own = zelkor::New<Material>(shader.Get());
    own->set_name(System::String::Concat(InstancePrefix(), shader->get_name()));
    own->set_hideFlags(OrvexEngine::HideFlags(60));
    ownMaterial = own;
    RecordBuild(shaderInput, mask);
}

// Notes a build's inputs, which TakeSpareMaterial compares, and its results, which it restores.
void UIDrawCall::RecordBuild(Shader* shaderInput, bool mask)
{
    builtSource = sourceMaterial.Get();
    builtTexture = mainTexture.Get();
    builtShaderInput = shaderInput;
    builtShader = shader.Get();
    builtClipDepth = clipDepth;
    builtMask = mask;
    builtLegacy = legacyClipShader;
    builtValid = true;
}

// Writes one clip level's rectangle, sharpness and rotation to the material. Levels from
// kClipLevels up are ignored, as they have no property ids. The caller must have checked that
// ownMaterial is live.
void UIDrawCall::ApplyClipLevel(int32_t index, Vector4 c, Vector2 s, float angle)
{
    if (index < 0 || index >= kClipLevels)
        return;
    const Vector2 sharpness = Sharpness(c, s);
    DrawCallStatics& st = WithIds();
    Material* own = ownMaterial.Get();
    own->SetColorOverload2(st.clipRectIds[index], ClipRectOf(c));
    // Degrees become radians with the sign turned round: an angle of 90 gives about -1.571, so the
    // sine sent is -1 and the cosine about 0.
    const float a = angle * -0.017453292f;
    own->SetColorOverload2(st.clipParamIds[index], Vector4(sharpness.x, sharpness.y, std::sin(a), std::cos(a)));
}

void UIDrawCall::Awake()
{
    WithIds();
}

int32_t UIDrawCall::MainTextureId()
{
    return WithIds().mainTextureId;
}

void UIDrawCall::OnEnable()
{
    // OnDisable took the material off the draw call, so a reused one has to build another or take
    // back its spare.
    materialStale = true;
}

void UIDrawCall::OnDisable()
{
    firstDepth = INT32_MAX;
    lastDepth = INT32_MIN;
    panel = nullptr;
    ownerPanel = nullptr;
    sourceMaterial = nullptr;
    mainTexture = nullptr;
    clipMask = nullptr;
    // The renderer lets go of the material before it is set aside or destroyed below.
    if (Object::op_Implicit(meshRenderer.Get()))
        meshRenderer->set_sharedMaterials(System::Array<Material*>::New(0));
    // While playing the material waits for the draw call's next batch;
    // otherwise it goes now.
    DropSpareMaterial();
    // Only a recorded build is worth keeping, as TakeSpareMaterial refuses any other. An older
    // spare was dropped just above; overwriting the reference would have lost it undestroyed.
    if (builtValid && Object::op_Implicit(ownMaterial.Get()) && OrvexEngine::Application::get_isPlaying())
        spareMaterial = ownMaterial.Get();
    else
        DestroyAsset(ownMaterial.Get());
    ownMaterial = nullptr;
}

void UIDrawCall::OnDestroy()
{
    // OnDisable may have set a material aside that no later batch can take back. The mesh was made
    // by Upload and is likewise this draw call's to destroy.
    DropSpareMaterial();
    DestroyAsset(mesh.Get());
    mesh = nullptr;
}

void UIDrawCall::OnWillRenderObject()
{
    // The panel's clip structure can change without a new Upload, so it is checked again here.
    // This may replace the material, which is why own is read only afterwards.
    EnsureMaterial();
    Material* own = ownMaterial.Get();
    // The hook runs ahead of the early returns, so unclipped batches call it too. Clip values are
    // written after it and replace anything it put in the same properties.
    if (renderHook)
        renderHook->Invoke(Object::op_Implicit(own) ? own : sourceMaterial.Get());
    if (!Object::op_Implicit(own) || clipDepth == 0)
        return;
    UIPanel* p = panel.Get();
    if (!Object::op_Implicit(p))
        return;
    // Mask clipping sends a single rectangle, the panel's own, together with the mask texture.
    if (maskClip)
    {
        const Vector4 c = p->drawCallClip;
        own->SetColorOverload2(WithIds().clipRectIds[0], ClipRectOf(c));
        own->SetTexture(WithIds().clipMaskId, clipMask.Get());
        return;
    }
    if (!legacyClipShader)
    {
        // Level 0 is the innermost clipping panel and the numbers rise outwards. Panels that do
        // not clip use up no level: if the middle one of three does not clip, the outermost gets
        // level 1.
        int32_t level = 0;
        for (UIPanel* q = p; Object::op_Implicit(q); q = q->get_outerPanel())
        {
            if (!q->get_hasClipping())
                continue;
            Vector4 c = q->drawCallClip;
            float angle = 0.0f;
            if (q != p)
            {
                // Moves the outer clip's centre so that it is measured from p's position: with p
                // at x = 30 in q's space, a centre of 0 becomes -30.
                const Vector3 d = q->get_ownTransform()->InverseTransformPoint(p->get_ownTransform()->get_position());
                c.x -= d.x;
                c.y -= d.y;
                const Vector3 qe = q->get_ownTransform()->get_rotation().get_eulerAngles();
                const Vector3 pe = p->get_ownTransform()->get_rotation().get_eulerAngles();
                // The differences are wrapped because equal directions can be a full turn apart as
                // numbers: 359 against 1 is 358, which becomes -2.
                const Vector3 r(WrapDegrees(qe.x - pe.x), WrapDegrees(qe.y - pe.y), WrapDegrees(qe.z - pe.z));
                // Once per clip structure: the result does not change until
                // the structure does, so the warning would only repeat.
                if ((std::fabs(r.x) > 0.001f || std::fabs(r.y) > 0.001f) && !rotationWarned)
                {
                    rotationWarned = true;
                    OrvexEngine::Debug::LogWarningWithContext(
                        ZSTR("Nested clipping panels clip correctly only when they differ by a rotation about z"), p);
                }
                angle = r.z;
            }
            ApplyClipLevel(level, c, q->softEdge, angle);
            ++level;
        }
        return;
    }
    // The single-level variant gets the same offset and scale as ClipRectOf computes, but through
    // the texture's offset and scale, which leaves room for one rectangle and no rotation.
    const Vector4 c = p->drawCallClip;
    const Vector2 s = p->softEdge;
    own->SetTextureOffset(Vector2(-c.x / c.z, -c.y / c.w));
    own->SetTextureScale(Vector2(1.0f / c.z, 1.0f / c.w));
    const Vector2 sharpness = Sharpness(c, s);
    own->SetColorOverload2(WithIds().clipSharpnessId, Vector4(sharpness.x, sharpness.y, 0.0f, 0.0f));
}

} // namespace Quenmoor
