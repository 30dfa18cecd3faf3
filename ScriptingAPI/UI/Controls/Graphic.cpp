/*
 * Turns a UI element's state into a mesh, a material and a texture on its canvas renderer. Changes
 * do not draw at once: the Mark methods set flags and queue the graphic, and Rebuild later does
 * the flagged work in the pre-render stage. Meshes are built in one mesh and one vertex helper
 * shared by the graphics, so a build must be finished and handed to the renderer before another
 * starts. Enabling, disabling, reparenting and canvas changes keep the graphic registered under
 * its current canvas. Hit tests and colour fades work beside this path and queue no rebuild.
 */
#include "ScriptingAPI/UI/Controls/Graphic.h"

#include "ScriptingAPI/Canvas/Canvas.h"
#include "ScriptingAPI/Canvas/RectTransformUtility.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/RectTransform.h"
#include "ScriptingAPI/Core/SerializationAttributes.h"
#include "ScriptingAPI/Graphics/Camera.h"
#include "ScriptingAPI/Graphics/Material.h"
#include "ScriptingAPI/Graphics/Mesh.h"
#include "ScriptingAPI/Graphics/Texture.h"
#include "ScriptingAPI/UI/Controls/GraphicTable.h"
#include "ScriptingAPI/UI/Layout/LayoutSystem.h"
#include "ScriptingAPI/UI/Layout/VertexHelper.h"

#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/System/String.h"

ZELKOR_REGISTER_CLASS(OrvexEngine::IMaterialRewriter, "OrvexEngine", "IMaterialRewriter", "OrvexEngine") {}
ZELKOR_REGISTER_CLASS(OrvexEngine::IHitLocationFilter, "OrvexEngine", "IHitLocationFilter", "OrvexEngine") {}

ZELKOR_REGISTER_CLASS(OrvexEngine::Graphic, "OrvexEngine", "Graphic", "OrvexEngine")
{
    b.Implements<OrvexEngine::ICanvasRebuildTarget>();
    b.StaticConstructor<&OrvexEngine::Graphic::Cctor>();
    ZELKOR_FIELD(m_CustomMaterial, Private)
        .Attribute<OrvexEngine::SerializeField>()
        .Attribute<OrvexEngine::FormerlySerializedAsAttribute>("m_Mat");
    ZELKOR_FIELD(m_TintColor, Private).Attribute<OrvexEngine::SerializeField>();
    ZELKOR_FIELD(m_AcceptsRaycasts, Private).Attribute<OrvexEngine::SerializeField>();
    // From here to m_UseLegacyMeshPath the fields are run-time state: cached lookups, dirty flags,
    // callbacks and the tween runner. They are set up by the constructor or found again on demand,
    // so saving them would bring back stale references.
    ZELKOR_FIELD(m_RectTransform, Private).NotSerialized();
    ZELKOR_FIELD(m_CanvasRenderer, Private).NotSerialized();
    ZELKOR_FIELD(m_Canvas, Private).NotSerialized();
    ZELKOR_FIELD(m_GeometryDirty, Private).NotSerialized();
    ZELKOR_FIELD(m_MaterialDirty, Private).NotSerialized();
    ZELKOR_FIELD(m_OnLayoutDirtied, Private).NotSerialized();
    ZELKOR_FIELD(m_OnGeometryDirtied, Private).NotSerialized();
    ZELKOR_FIELD(m_OnMaterialDirtied, Private).NotSerialized();
    ZELKOR_FIELD(m_ColorTweenRunner, Private).NotSerialized();
    ZELKOR_FIELD(m_UseLegacyMeshPath, Private).NotSerialized();
    ZELKOR_STATIC_FIELD(s_SharedDefaultMaterial, Private);
    ZELKOR_STATIC_FIELD(s_WhiteTexture, Private);
    ZELKOR_STATIC_FIELD(s_SharedMesh, Private);
    ZELKOR_STATIC_FIELD(s_SharedVertexHelper, Private);
    ZELKOR_METHOD(MarkAllDirty);
    ZELKOR_METHOD(MarkLayoutDirty);
    ZELKOR_METHOD(MarkGeometryDirty);
    ZELKOR_METHOD(MarkMaterialDirty);
    ZELKOR_METHOD(get_tintColor);
    ZELKOR_METHOD(set_tintColor);
    ZELKOR_METHOD(get_acceptsRaycasts);
    ZELKOR_METHOD(set_acceptsRaycasts);
    ZELKOR_METHOD(get_drawDepth);
    ZELKOR_METHOD(FadeToAlpha);
}

namespace OrvexEngine
{

zelkor::EngineRef<Material> Graphic::s_SharedDefaultMaterial;
zelkor::EngineRef<Texture2D> Graphic::s_WhiteTexture;
zelkor::EngineRef<Mesh> Graphic::s_SharedMesh;
VertexHelper* Graphic::s_SharedVertexHelper;

namespace
{
// The name of the one work mesh every graphic builds into.
System::String* SharedMeshName()
{
    return ZSTR("Shared canvas graphic mesh");
}
constexpr int32_t kSharedMeshHideFlags = 61;

// Borrows a list from the recycler and gives it back at the end of the scope, which covers early
// returns such as those in HitTest. Copying is forbidden because two copies would release the same
// list twice.
template <class T> struct PooledList
{
    System::Collections::Generic::List<T>* list = UI::ListRecycler<T>::Get();
    PooledList() = default;
    PooledList(const PooledList&) = delete;
    PooledList& operator=(const PooledList&) = delete;
    ~PooledList() { UI::ListRecycler<T>::Release(list); }
};
} // namespace

void Graphic::Cctor()
{
    get_sharedVertexHelper();
}

void Graphic::ResetSharedStateForTests()
{
    // The shared vertex helper is kept. The default material and the mesh come back through their
    // getters, but the white texture is fetched again in OnEnable.
    s_SharedDefaultMaterial = zelkor::EngineRef<Material>();
    s_WhiteTexture = zelkor::EngineRef<Texture2D>();
    s_SharedMesh = zelkor::EngineRef<Mesh>();
}

VertexHelper* Graphic::get_sharedVertexHelper()
{
    if (s_SharedVertexHelper == nullptr)
        s_SharedVertexHelper = zelkor::New<VertexHelper>();
    return s_SharedVertexHelper;
}

Mesh* Graphic::get_sharedMesh()
{
    // One mesh serves the graphics in turn, and each build overwrites the last. Do not keep it as
    // the geometry of a particular graphic.
    if (s_SharedMesh == nullptr)
    {
        Mesh* mesh = zelkor::New<Mesh>();
        mesh->set_name(SharedMeshName());
        mesh->set_hideFlags(static_cast<HideFlags>(kSharedMeshHideFlags));
        s_SharedMesh = zelkor::EngineRef<Mesh>(mesh);
    }
    return s_SharedMesh.Get();
}

void Graphic::Ctor()
{
    UIComponentBase::Ctor();
    m_TintColor = Color(1, 1, 1, 1);
    m_AcceptsRaycasts = true;
    // The runner must exist and know its host before FadeToColor can start a tween on it.
    m_ColorTweenRunner = zelkor::New<UI::TweenPlayer<ColorTweenInfo>>();
    m_ColorTweenRunner->Init(this);
    // The older path is the default, so a subclass overriding the Mesh form of OnPopulateMesh is
    // still called. One that overrides just the VertexHelper form works as well, because the base
    // Mesh form forwards to it.
    m_UseLegacyMeshPath = true;
}

bool Graphic::SetColorIfChanged(Color& current, Color value)
{
    // Compares the channels exactly, with no tolerance. The result tells the caller whether a
    // rebuild is worth queueing.
    if (current.r == value.r && current.g == value.g && current.b == value.b && current.a == value.a)
        return false;
    current = value;
    return true;
}

void Graphic::set_tintColor(Color value)
{
    // The tint is written into the vertices, so a new colour needs new geometry and leaves the
    // material alone.
    if (SetColorIfChanged(m_TintColor, value))
        MarkGeometryDirty();
}

int32_t Graphic::get_drawDepth()
{
    return get_attachedCanvasRenderer()->get_absoluteDepth();
}

RectTransform* Graphic::get_attachedRectTransform()
{
    // Looked up once: only an empty cache is filled again.
    if (m_RectTransform.Get() == nullptr)
        m_RectTransform = zelkor::EngineRef<RectTransform>(GetComponent<RectTransform>());
    return m_RectTransform.Get();
}

CanvasRenderer* Graphic::get_attachedCanvasRenderer()
{
    if (m_CanvasRenderer == nullptr)
        m_CanvasRenderer = zelkor::EngineRef<CanvasRenderer>(GetComponent<CanvasRenderer>());
    return m_CanvasRenderer.Get();
}

Canvas* Graphic::get_owningCanvas()
{
    // Can still return null after the refresh, when the graphic sits under no canvas, so callers
    // test the result.
    if (m_Canvas == nullptr)
        RefreshOwningCanvas();
    return m_Canvas.Get();
}

void Graphic::RefreshOwningCanvas()
{
    // While its object is taken apart the graphic may have none left.
    zelkor::EngineRef<GameObject> gameObject(get_gameObject());
    if (gameObject == nullptr)
        return;
    PooledList<Canvas*> canvases;
    gameObject->GetComponentsInParentToList<Canvas>(false, canvases.list);
    // Under no canvas the last one found is kept.
    if (canvases.list->Count() > 0)
        m_Canvas = zelkor::EngineRef<Canvas>((*canvases.list)[0]);
}

void Graphic::MarkAllDirty()
{
    MarkLayoutDirty();
    MarkGeometryDirty();
    MarkMaterialDirty();
}

void Graphic::MarkLayoutDirty()
{
    // An inactive graphic ignores the mark, here and in the two methods below. Nothing is lost by
    // that, because OnEnable marks everything again.
    if (!IsActive())
        return;
    LayoutRebuildTask::MarkForRebuild(get_attachedRectTransform());
    m_OnLayoutDirtied.Raise();
}

void Graphic::MarkGeometryDirty()
{
    if (!IsActive())
        return;
    // Geometry and material use the same queue; the flag is what tells Rebuild which half to do.
    // Queueing without it would lead to a Rebuild that does nothing.
    m_GeometryDirty = true;
    CanvasRebuildQueue::QueueGraphicRebuild(this);
    m_OnGeometryDirtied.Raise();
}

void Graphic::MarkMaterialDirty()
{
    if (!IsActive())
        return;
    m_MaterialDirty = true;
    CanvasRebuildQueue::QueueGraphicRebuild(this);
    m_OnMaterialDirtied.Raise();
}

Material* Graphic::get_fallbackMaterial()
{
    if (s_SharedDefaultMaterial == nullptr)
        s_SharedDefaultMaterial = zelkor::EngineRef<Material>(Canvas::GetDefaultCanvasMaterial());
    return s_SharedDefaultMaterial.Get();
}

Material* Graphic::get_baseMaterial()
{
    return m_CustomMaterial != nullptr ? m_CustomMaterial.Get() : get_fallbackMaterial();
}

void Graphic::set_baseMaterial(Material* value)
{
    // The comparison is with the custom material, not with the fallback in use. Setting null
    // therefore removes the custom one and returns the graphic to the shared default.
    if (m_CustomMaterial.Get() == value)
        return;
    m_CustomMaterial = zelkor::EngineRef<Material>(value);
    MarkMaterialDirty();
}

Material* Graphic::get_effectiveMaterial()
{
    Material* material = get_baseMaterial();
    PooledList<Component*> rewriters;
    GetComponentsToList<IMaterialRewriter>(rewriters.list);
    // Rewriters form a chain in component order, each receiving the result of the one before. With
    // rewriters A and B the renderer gets B(A(base)), so swapping the components can change the
    // outcome. With none, the base material passes through unchanged.
    for (int32_t i = 0; i < rewriters.list->Count(); ++i)
        material = zelkor::Cast<IMaterialRewriter>((*rewriters.list)[i])->RewriteMaterial(material);
    return material;
}

Texture* Graphic::get_drawTexture()
{
    // Plain white leaves the vertex colour as it is, so the base graphic shows its tint. The
    // texture is fetched by the first OnEnable and is null before that.
    return s_WhiteTexture.Get();
}

void Graphic::Rebuild(CanvasRebuildStage stage)
{
    // Other stages are ignored, since the rect is settled by layout before the pre-render stage
    // and the mesh depends on it.
    if (stage != CanvasRebuildStage::PreRender)
        return;
    // A culled graphic keeps its flags for the next time it is queued.
    if (get_attachedCanvasRenderer()->get_cull())
        return;
    if (m_GeometryDirty)
    {
        RefreshGeometry();
        m_GeometryDirty = false;
    }
    if (m_MaterialDirty)
    {
        RefreshMaterial();
        m_MaterialDirty = false;
    }
}

void Graphic::RefreshGeometry()
{
    if (m_UseLegacyMeshPath)
        RebuildMeshLegacyPath();
    else
        RebuildMeshCurrentPath();
}

namespace
{
bool HasDrawableRect(RectTransform* rect)
{
    if (zelkor::EngineRef<RectTransform>(rect) == nullptr)
        return false;
    const Rect r = rect->get_rect();
    // Zero is accepted and a negative side is not: 0 by 10 passes, -5 by 10 fails and leads to an
    // empty mesh.
    return r.width >= 0 && r.height >= 0;
}
} // namespace

void Graphic::RebuildMeshCurrentPath()
{
    VertexHelper* helper = get_sharedVertexHelper();
    if (HasDrawableRect(get_attachedRectTransform()))
        OnPopulateMesh(helper);
    else
        helper->Clear();
    {
        // Modifiers run even when the rect was not drawable, so they must cope with an empty
        // helper. They have to come before WriteToMesh, or their changes would not reach the mesh.
        PooledList<Component*> modifiers;
        GetComponentsToList<IMeshModifier>(modifiers.list);
        for (int32_t i = 0; i < modifiers.list->Count(); ++i)
            zelkor::Cast<IMeshModifier>((*modifiers.list)[i])->ModifyMesh(helper);
    }
    Mesh* mesh = get_sharedMesh();
    helper->WriteToMesh(mesh);
    get_attachedCanvasRenderer()->SetMesh(mesh);
}

void Graphic::RebuildMeshLegacyPath()
{
    Mesh* mesh = get_sharedMesh();
    if (HasDrawableRect(get_attachedRectTransform()))
        OnPopulateMesh(mesh);
    else
        mesh->ClearOverload2();
    {
        // The same step as in the other path, but here the modifiers receive the finished mesh, so
        // this path calls the Mesh form of ModifyMesh.
        PooledList<Component*> modifiers;
        GetComponentsToList<IMeshModifier>(modifiers.list);
        for (int32_t i = 0; i < modifiers.list->Count(); ++i)
            zelkor::Cast<IMeshModifier>((*modifiers.list)[i])->ModifyMesh(mesh);
    }
    get_attachedCanvasRenderer()->SetMesh(mesh);
}

void Graphic::OnPopulateMesh(Mesh* mesh)
{
    // Bridges the two forms: the quad is built in the helper and then copied into the mesh the
    // older path works on.
    VertexHelper* helper = get_sharedVertexHelper();
    OnPopulateMesh(helper);
    helper->WriteToMesh(mesh);
}

void Graphic::OnPopulateMesh(VertexHelper* vh)
{
    const Rect r = get_PixelSnappedRect();
    // The helper still holds what the previous graphic built. Without clearing it, indices 0 to 3
    // below would refer to that graphic's vertices.
    vh->Clear();
    const Color32 color(m_TintColor);
    // Corners run from bottom left through top left and top right to bottom right. A rect at (-50,
    // -20) sized 100 by 40 gives (-50, -20), (-50, 20), (50, 20) and (50, -20); the two triangles
    // share the diagonal between vertices 0 and 2.
    vh->AppendVertex(Vector3(r.x, r.y, 0), color, Vector2(0, 0));
    vh->AppendVertex(Vector3(r.x, r.y + r.height, 0), color, Vector2(0, 1));
    vh->AppendVertex(Vector3(r.x + r.width, r.y + r.height, 0), color, Vector2(1, 1));
    vh->AppendVertex(Vector3(r.x + r.width, r.y, 0), color, Vector2(1, 0));
    vh->AppendTriangle(0, 1, 2);
    vh->AppendTriangle(2, 3, 0);
}

void Graphic::RefreshMaterial()
{
    if (!IsActive())
        return;
    CanvasRenderer* renderer = get_attachedCanvasRenderer();
    // The slot has to exist before a material is put into index 0.
    renderer->set_materialCount(1);
    renderer->SetMaterial(get_effectiveMaterial(), 0);
    renderer->SetTexture(get_drawTexture());
}

Rect Graphic::get_PixelSnappedRect()
{
    Canvas* canvas = get_owningCanvas();
    // Snapping depends on the canvas, so without one, or with pixel-perfect off, the plain rect is
    // used.
    if (zelkor::EngineRef<Canvas>(canvas) != nullptr && canvas->get_pixelPerfect())
        return RectTransformUtility::PixelAdjustRect(get_attachedRectTransform(), canvas);
    return zelkor::NotNull(get_attachedRectTransform())->get_rect();
}

Vector2 Graphic::PixelSnapPoint(Vector2 point)
{
    Canvas* canvas = get_owningCanvas();
    // Follows the same condition as the rect, so points and corners of one graphic are either both
    // snapped or both left alone.
    if (zelkor::EngineRef<Canvas>(canvas) != nullptr && canvas->get_pixelPerfect())
        return RectTransformUtility::PixelAdjustPoint(point, get_transform(), canvas);
    return point;
}

bool Graphic::HitTest(Vector2 screenPoint, Camera* eventCamera)
{
    if (!get_isActiveAndEnabled())
        return false;
    PooledList<Component*> components;
    bool groupsIgnored = false;
    // Walks from the graphic's own transform up to the root. A single refusal by a group or filter
    // on the way ends the test, and a graphic with neither above it is hit.
    for (zelkor::EngineRef<Transform> t(get_transform()); t != nullptr; t = zelkor::EngineRef<Transform>(t->get_parent()))
    {
        t->GetComponentsToList<Component>(components.list);
        for (int32_t i = 0; i < components.list->Count(); ++i)
        {
            Component* component = (*components.list)[i];
            // The engine's canvas group filters by its blocks-raycasts setting.
            if (auto* group = zelkor::As<CanvasGroup>(component))
            {
                // Once a group that ignores its parents has been passed, later groups have no say,
                // though hit filters higher up are still asked. That group is itself checked
                // before the flag is set: if it blocks, the point is refused.
                if (groupsIgnored)
                    continue;
                if (!group->IsRaycastLocationValid())
                    return false;
                if (group->get_ignoreParentGroups())
                    groupsIgnored = true;
            }
            else if (auto* filter = zelkor::As<IHitLocationFilter>(component))
            {
                if (!filter->AcceptsHitLocation(screenPoint, eventCamera))
                    return false;
            }
        }
    }
    return true;
}

void Graphic::FadeToColor(Color target, float duration, bool ignoreTimeScale, bool useAlpha, bool useRGB)
{
    CanvasRenderer* renderer = get_attachedCanvasRenderer();
    if (zelkor::EngineRef<CanvasRenderer>(renderer) == nullptr || (!useRGB && !useAlpha))
        return;
    // The fade starts from the renderer's present colour, not from m_TintColor, so a fade begun
    // during another continues from where that one had got to. If the four channels already match
    // the target, no tween starts.
    const Color current = renderer->GetColor();
    if (current.r == target.r && current.g == target.g && current.b == target.b && current.a == target.a)
        return;
    ColorTweenInfo tween{};
    tween.m_StartColor = current;
    tween.m_TargetColor = target;
    tween.m_Duration = duration;
    tween.m_IgnoreTimeScale = ignoreTimeScale;
    tween.m_TweenMode = useRGB && useAlpha ? ColorTweenMode::All
                                           : (useRGB ? ColorTweenMode::RgbOnly : ColorTweenMode::AlphaOnly);
    // The tween writes to the renderer directly. The tint and the mesh stay as they are, so no
    // rebuild is queued while it runs.
    tween.AddTarget(ColorTweenCallback::Callback::Bind<&CanvasRenderer::SetColor>(renderer));
    m_ColorTweenRunner->StartTween(tween);
}

void Graphic::FadeToAlpha(float alpha, float duration, bool ignoreTimeScale)
{
    // The black in this target is never shown: with RGB switched off, the tween changes alpha
    // alone. A call with 0.5 thus fades a red graphic to half-transparent red.
    FadeToColor(Color(0, 0, 0, alpha), duration, ignoreTimeScale, true, false);
}

void Graphic::OnEnable()
{
    UIComponentBase::OnEnable();
    // The canvas must be current before registration, or the graphic would be filed under a former
    // one. Marking comes last, once the canvas and the white texture are in place.
    RefreshOwningCanvas();
    GraphicTable::RegisterGraphic(get_owningCanvas(), this);
    if (s_WhiteTexture == nullptr)
        s_WhiteTexture = zelkor::EngineRef<Texture2D>(Texture2D::get_whiteTexture());
    MarkAllDirty();
}

void Graphic::OnDisable()
{
    GraphicTable::UnregisterGraphic(get_owningCanvas(), this);
    CanvasRebuildQueue::UnqueueRebuild(this);
    // Clearing the renderer removes what was drawn earlier; leaving the queue alone would not do
    // that. An object without a renderer skips this step.
    if (CanvasRenderer* renderer = get_attachedCanvasRenderer(); zelkor::EngineRef<CanvasRenderer>(renderer) != nullptr)
        renderer->Clear();
    // Calls the layout task directly because MarkLayoutDirty returns early for an inactive
    // graphic, while the layout around it still has to close the gap.
    LayoutRebuildTask::MarkForRebuild(get_attachedRectTransform());
    UIComponentBase::OnDisable();
}

void Graphic::OnRectTransformDimensionsChange()
{
    if (!get_gameObject()->get_activeInHierarchy())
        return;
    // While a layout pass runs, the new size is its own result. Marking the layout again from here
    // would request another pass for a change that layout has just made.
    if (CanvasRebuildQueue::IsRebuildingLayout())
        MarkGeometryDirty();
    else
    {
        MarkGeometryDirty();
        MarkLayoutDirty();
    }
}

void Graphic::OnBeforeTransformParentChanged()
{
    // The cached canvas is still the old one at this point, so the graphic leaves the right table
    // entry. The layout mark likewise reaches the parent it is about to leave.
    GraphicTable::UnregisterGraphic(get_owningCanvas(), this);
    LayoutRebuildTask::MarkForRebuild(get_attachedRectTransform());
}

void Graphic::OnTransformParentChanged()
{
    if (!IsActive())
        return;
    // Second half of the move: the new parent is in place, so the canvas is looked up afresh and
    // the graphic registered under it. An inactive graphic waits for OnEnable to do the same.
    RefreshOwningCanvas();
    GraphicTable::RegisterGraphic(get_owningCanvas(), this);
    MarkAllDirty();
}

void Graphic::OnCanvasHierarchyChanged()
{
    // Remembered before the refresh overwrites the cache, since the graphic must be removed from
    // the old canvas and not from the new one. If the canvas is unchanged, the registration stays
    // as it is.
    Canvas* previous = m_Canvas.Get();
    RefreshOwningCanvas();
    if (previous != m_Canvas.Get())
    {
        GraphicTable::UnregisterGraphic(previous, this);
        GraphicTable::RegisterGraphic(get_owningCanvas(), this);
    }
}

void Graphic::OnDidApplyAnimationProperties()
{
    // Animation writes the fields without going through the setters, so there is no telling which
    // one changed and everything is marked.
    MarkAllDirty();
}

} // namespace OrvexEngine
