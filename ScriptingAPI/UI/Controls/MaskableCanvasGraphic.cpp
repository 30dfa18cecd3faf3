/*
 * Connects a graphic to both kinds of masking. For stencil masks it caches the number of masks
 * above and, when that is not zero, swaps in a material that draws only where they all drew. For
 * rectangular masks it registers with the nearest one, which then calls ApplyClipRect and Cull on
 * it. Enabling, disabling, reparenting and canvas changes refresh both: the clip parent at once,
 * the stencil depth at the next RewriteMaterial.
 */
#include "ScriptingAPI/UI/Controls/MaskableCanvasGraphic.h"

#include "ScriptingAPI/Canvas/Canvas.h"
#include "ScriptingAPI/Core/RectTransform.h"
#include "ScriptingAPI/Core/SerializationAttributes.h"
#include "ScriptingAPI/Core/Transform.h"
#include "ScriptingAPI/Graphics/Material.h"
#include "ScriptingAPI/UI/Controls/Mask.h"
#include "ScriptingAPI/UI/Controls/MaskQueries.h"
#include "ScriptingAPI/UI/Controls/RectMask2D.h"
#include "ScriptingAPI/UI/Controls/StencilMaterialCache.h"

#include "Platform/ScriptRuntime/Core/Registration.h"

ZELKOR_REGISTER_CLASS(OrvexEngine::CullChangedEvent, "OrvexEngine", "CullChangedEvent", "OrvexEngine")
{
    b.Serializable();
    b.NestedIn<OrvexEngine::MaskableCanvasGraphic>();
}

ZELKOR_REGISTER_CLASS(OrvexEngine::MaskableCanvasGraphic, "OrvexEngine", "MaskableCanvasGraphic", "OrvexEngine")
{
    b.Implements<OrvexEngine::IStencilTarget>();
    b.Implements<OrvexEngine::IClipTarget>();
    b.Implements<OrvexEngine::IMaterialRewriter>();
    ZELKOR_FIELD(m_Maskable, Protected).Attribute<OrvexEngine::SerializeField>();
    ZELKOR_FIELD(m_OnCullChanged, Protected).Attribute<OrvexEngine::SerializeField>();
    ZELKOR_FIELD(m_StencilDirty, Protected).NotSerialized();
    ZELKOR_FIELD(m_StencilDepth, Protected).NotSerialized();
    ZELKOR_FIELD(m_MaskMaterial, Protected).NotSerialized();
    ZELKOR_FIELD(m_ParentMask, Protected).NotSerialized();
    ZELKOR_FIELD(m_Corners, Protected).NotSerialized();
    ZELKOR_METHOD(get_maskable);
    ZELKOR_METHOD(set_maskable);
    ZELKOR_METHOD(RefreshMasking);
    ZELKOR_METHOD(RefreshClipping);
}

namespace OrvexEngine
{

void MaskableCanvasGraphic::Ctor()
{
    m_Maskable = true;
    // Starts dirty so that the first RewriteMaterial computes m_StencilDepth before reading it.
    m_StencilDirty = true;
    m_OnCullChanged = zelkor::New<CullChangedEvent>();
    // Allocated once with room for four corners, and refilled by each RootCanvasRect call.
    m_Corners = System::Array<Vector3>::New(4);
    Graphic::Ctor();
}

void MaskableCanvasGraphic::set_maskable(bool value)
{
    if (m_Maskable == value)
        return;
    m_Maskable = value;
    // The cached depth depends on m_Maskable, because an unmaskable graphic counts as depth 0, so
    // it has to be worked out again.
    m_StencilDirty = true;
    MarkMaterialDirty();
}

Material* MaskableCanvasGraphic::RewriteMaterial(Material* baseMaterial)
{
    // The hierarchy walks run only after something set the flag; other material rebuilds reuse the
    // cached depth.
    if (m_StencilDirty)
    {
        Transform* root = MaskQueries::FindSortingRoot(get_transform());
        m_StencilDepth = m_Maskable ? MaskQueries::CountMasksAbove(get_transform(), root) : 0;
        m_StencilDirty = false;
    }
    // A graphic carrying a mask, enabled or not, takes the mask's material.
    if (m_StencilDepth > 0 && zelkor::EngineRef<Mask>(GetComponent<Mask>()) == nullptr)
    {
        // One bit for each mask above: depth 2 gives 3, so a pixel passes only where both masks
        // left their bits. Keep and a write mask of 0 leave the stencil as it was for the graphics
        // drawn next.
        const int32_t bits = (1 << m_StencilDepth) - 1;
        Material* material = StencilMaterialCache::Add(baseMaterial, bits, StencilOperation::Keep,
                                                       StencilCompare::Equal, kColorWriteAll, bits, 0);
        // The new material is obtained before Replace runs, so m_MaskMaterial still holds the
        // previous one during the Add call.
        return StencilMaterialCache::Replace(m_MaskMaterial, material);
    }
    return baseMaterial;
}

// Gives the graphic's rectangle in the space of its canvas, or in world space if it has none.
// Corners 0 and 2 are opposite: (10, 20) and (110, 70) give position (10, 20) and size 100 by 50.
Rect MaskableCanvasGraphic::RootCanvasRect()
{
    get_attachedRectTransform()->GetWorldCorners(m_Corners);
    zelkor::EngineRef<Canvas> canvas(get_owningCanvas());
    if (canvas != nullptr)
    {
        Transform* space = canvas->get_transform();
        for (int32_t i = 0; i < 4; ++i)
            (*m_Corners)[i] = space->InverseTransformPoint((*m_Corners)[i]);
    }
    const Vector3 c0 = (*m_Corners)[0];
    const Vector3 c2 = (*m_Corners)[2];
    return Rect(c0.x, c0.y, c2.x - c0.x, c2.y - c0.y);
}

void MaskableCanvasGraphic::Cull(Rect clipRect, bool valid)
{
    CanvasRenderer* renderer = get_attachedCanvasRenderer();
    if (zelkor::EngineRef<CanvasRenderer>(renderer) == nullptr || !renderer->get_hasMoved())
        return;
    const Rect other = RootCanvasRect();
    // Strict comparisons mean that touching edges do not overlap: a graphic that starts at x = 100
    // is culled by a clip rectangle that ends at 100.
    const bool overlaps = clipRect.get_xMin() < other.get_xMax() && other.get_xMin() < clipRect.get_xMax() &&
                          clipRect.get_yMin() < other.get_yMax() && other.get_yMin() < clipRect.get_yMax();
    const bool cull = !valid || !overlaps;
    // Compared before set_cull overwrites the old state, so listeners hear only of real changes,
    // not of each clipping pass.
    const bool changed = renderer->get_cull() != cull;
    renderer->set_cull(cull);
    if (changed)
    {
        m_OnCullChanged->Invoke(cull);
        MarkGeometryDirty();
    }
}

void MaskableCanvasGraphic::ApplyClipRect(Rect clipRect, bool valid)
{
    CanvasRenderer* renderer = get_attachedCanvasRenderer();
    if (zelkor::EngineRef<CanvasRenderer>(renderer) == nullptr)
        return;
    if (valid)
        renderer->EnableRectClipping(clipRect);
    else
        renderer->DisableRectClipping();
}

// Called from MaskQueries::NotifyMaskChanged. The count waits for RewriteMaterial, so several mask
// changes before then cost one walk.
void MaskableCanvasGraphic::RefreshMasking()
{
    m_StencilDirty = true;
    MarkMaterialDirty();
}

void MaskableCanvasGraphic::RefreshClipping()
{
    RefreshClipParent();
}

void MaskableCanvasGraphic::RefreshClipParent()
{
    // An inactive or unmaskable graphic gets a null parent, which takes it off its former mask's
    // list below.
    zelkor::EngineRef<RectMask2D> parent(m_Maskable && IsActive() ? MaskQueries::FindEnclosingRectMask(this) : nullptr);
    if (parent.Get() != m_ParentMask.Get() && m_ParentMask != nullptr)
        m_ParentMask->RemoveClipTarget(this);
    // Runs even if the parent is unchanged: AddClipTarget does not add a target twice, and it
    // applies the mask's latest clip rectangle again.
    if (parent != nullptr)
        parent->AddClipTarget(this);
    m_ParentMask = parent;
}

void MaskableCanvasGraphic::OnEnable()
{
    Graphic::OnEnable();
    m_StencilDirty = true;
    RefreshClipParent();
    MarkMaterialDirty();
}

void MaskableCanvasGraphic::OnDisable()
{
    Graphic::OnDisable();
    m_StencilDirty = true;
    MarkMaterialDirty();
    RefreshClipParent();
    // The stencil material is held only while the graphic is enabled; RewriteMaterial obtains
    // another when it is next needed.
    StencilMaterialCache::Release(m_MaskMaterial);
}

// A new parent can change both the number of masks above and the nearest rectangular mask, so both
// are refreshed.
void MaskableCanvasGraphic::OnTransformParentChanged()
{
    Graphic::OnTransformParentChanged();
    m_StencilDirty = true;
    RefreshClipParent();
    MarkMaterialDirty();
}

void MaskableCanvasGraphic::OnCanvasHierarchyChanged()
{
    Graphic::OnCanvasHierarchyChanged();
    m_StencilDirty = true;
    RefreshClipParent();
    MarkMaterialDirty();
}

} // namespace OrvexEngine
