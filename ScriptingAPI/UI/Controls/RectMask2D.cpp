/*
 * Clips the graphics below to a rectangle without using the stencil. Graphics join through
 * AddClipTarget; RunClipping then combines this mask with the rectangular masks around it, passes
 * a changed rectangle to the targets and culls them. The chain of enclosing masks is cached in
 * m_Clippers and collected again only when m_ClipChainDirty is set. Enabling and disabling make
 * the graphics below look for their nearest mask again.
 */
#include "ScriptingAPI/UI/Controls/RectMask2D.h"

#include "ScriptingAPI/Canvas/Canvas.h"
#include "ScriptingAPI/Graphics/Material.h"
#include "ScriptingAPI/Canvas/RectTransformUtility.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/RectTransform.h"
#include "ScriptingAPI/UI/Controls/MaskQueries.h"

#include "Platform/ScriptRuntime/Core/Registration.h"

ZELKOR_REGISTER_CLASS(OrvexEngine::RectMask2D, "OrvexEngine", "RectMask2D", "OrvexEngine")
{
    b.Implements<OrvexEngine::IRectClipper>();
    b.Implements<OrvexEngine::IHitLocationFilter>();
    ZELKOR_FIELD(m_VertexClipper, Private).NotSerialized();
    ZELKOR_FIELD(m_RectTransform, Private).NotSerialized();
    ZELKOR_FIELD(m_ClipTargets, Private).NotSerialized();
    ZELKOR_FIELD(m_ClipChainDirty, Private).NotSerialized();
    ZELKOR_FIELD(m_Clippers, Private).NotSerialized();
    ZELKOR_FIELD(m_LastClipRect, Private).NotSerialized();
    ZELKOR_FIELD(m_LastClipValid, Private).NotSerialized();
}

namespace OrvexEngine
{

void RectMask2D::Ctor()
{
    m_VertexClipper = zelkor::New<RectVertexClipper>();
    m_ClipTargets = System::Collections::Generic::List<System::Object*>::New();
    m_Clippers = System::Collections::Generic::List<RectMask2D*>::New();
    UIComponentBase::Ctor();
}

RectTransform* RectMask2D::get_rectTransform()
{
    if (m_RectTransform.Get() == nullptr)
        m_RectTransform = zelkor::EngineRef<RectTransform>(GetComponent<RectTransform>());
    return m_RectTransform.Get();
}

Rect RectMask2D::get_CanvasRect()
{
    UI::ScopedPooledList<Canvas*> canvases;
    get_gameObject()->GetComponentsInParentToList<Canvas>(false, canvases.list);
    // Takes the first canvas the parent search lists, or passes null when there is none.
    Canvas* canvas = canvases.list->Count() > 0 ? (*canvases.list)[0] : nullptr;
    return m_VertexClipper->GetCanvasRect(get_rectTransform(), canvas);
}

void RectMask2D::AddClipTarget(IClipTarget* target)
{
    if (target == nullptr)
        return;
    System::Object* object = target->ZelkorObjectOf();
    // Keeps the list free of duplicates, since a graphic adds itself again on each refresh of its
    // clip parent.
    if (!m_ClipTargets->Contains(object))
        m_ClipTargets->Add(object);
    // Brings the newcomer up to date at once. RunClipping passes the rectangle on only when it
    // changes, so a target that joins later would otherwise miss it.
    target->ApplyClipRect(m_LastClipRect, m_LastClipValid);
    target->Cull(m_LastClipRect, m_LastClipValid);
}

void RectMask2D::RemoveClipTarget(IClipTarget* target)
{
    if (target == nullptr)
        return;
    // With valid false the target turns its clipping off and ignores the empty rectangle. This
    // happens even if the target is no longer in the list, which OnDisable relies on.
    target->ApplyClipRect(Rect(), false);
    m_ClipTargets->Remove(target->ZelkorObjectOf());
}

namespace
{
bool SameRect(const Rect& a, const Rect& b)
{
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}
} // namespace

// Collects the chain if it is dirty, computes the common rectangle, then updates the targets.
// FindCullAndClipRect also reports through valid whether the result can be used.
void RectMask2D::RunClipping()
{
    if (m_ClipChainDirty)
    {
        MaskQueries::CollectRectMaskChain(this, m_Clippers);
        m_ClipChainDirty = false;
    }
    bool valid = true;
    const Rect clip = ClipRectUtility::FindCullAndClipRect(m_Clippers, valid);
    if (!SameRect(clip, m_LastClipRect))
    {
        for (int32_t i = 0; i < m_ClipTargets->Count(); ++i)
            zelkor::Cast<IClipTarget>((*m_ClipTargets)[i])->ApplyClipRect(clip, valid);
        // Kept for the next comparison and for targets that join between two passes.
        m_LastClipRect = clip;
        m_LastClipValid = valid;
    }
    // Culling runs on every pass, because a target can move in or out of an unchanged rectangle.
    for (int32_t i = 0; i < m_ClipTargets->Count(); ++i)
        zelkor::Cast<IClipTarget>((*m_ClipTargets)[i])->Cull(m_LastClipRect, m_LastClipValid);
}

// While disabled it lets every point through; otherwise only points inside its rectangle count as
// hits.
bool RectMask2D::AcceptsHitLocation(Vector2 screenPoint, Camera* eventCamera)
{
    if (!get_isActiveAndEnabled())
        return true;
    return RectTransformUtility::RectangleContainsScreenPoint(get_rectTransform(), screenPoint, eventCamera);
}

void RectMask2D::OnEnable()
{
    UIComponentBase::OnEnable();
    // OnDisable empties m_Clippers, so the chain has to be collected again before the next pass
    // uses it.
    m_ClipChainDirty = true;
    ClipRegistry::Register(this);
    MaskQueries::NotifyRectMaskChanged(this);
}

void RectMask2D::OnDisable()
{
    UIComponentBase::OnDisable();
    // The list is emptied before the graphics are told. Each one then looks for another mask and
    // calls RemoveClipTarget here, which still switches off its clipping.
    m_ClipTargets->Clear();
    m_Clippers->Clear();
    ClipRegistry::Unregister(this);
    MaskQueries::NotifyRectMaskChanged(this);
}

void RectMask2D::OnTransformParentChanged()
{
    UIComponentBase::OnTransformParentChanged();
    // Under a new parent, other masks may enclose this one.
    m_ClipChainDirty = true;
}

void RectMask2D::OnCanvasHierarchyChanged()
{
    UIComponentBase::OnCanvasHierarchyChanged();
    // The chain ends at the first canvas, so a canvas change can lengthen or shorten it.
    m_ClipChainDirty = true;
}

} // namespace OrvexEngine
