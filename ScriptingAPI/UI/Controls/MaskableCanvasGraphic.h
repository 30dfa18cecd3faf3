/*
 * Holds the state that links a graphic to its masks: a stencil depth with its dirty flag, the
 * material built from it, and the rectangular mask it is registered with. Masks reach it through
 * the two target interfaces, and derived graphics inherit all of it.
 */
#pragma once
// OrvexEngine.UI.MaskableCanvasGraphic: a graphic that stencil masks above it
// mask and the nearest rectangular mask clips and culls.
#include "ScriptingAPI/Events/ScriptEvent.h"
#include "ScriptingAPI/UI/Controls/Graphic.h"
#include "ScriptingAPI/UI/Controls/MaskingInterfaces.h"
#include "ScriptingAPI/Math/Vector3.h"

#include "Platform/ScriptRuntime/System/Array.h"

namespace OrvexEngine
{
class RectMask2D;

class CullChangedEvent : public Events::ScriptEvent<bool>
{
    ZELKOR_CLASS(CullChangedEvent, Events::ScriptEvent<bool>)
    void Ctor() { ScriptEvent::Ctor(); }
};

class MaskableCanvasGraphic : public Graphic, public IStencilTarget, public IClipTarget, public IMaterialRewriter
{
    ZELKOR_CLASS(MaskableCanvasGraphic, Graphic)

    void Ctor();

    bool get_maskable() const { return m_Maskable; }
    void set_maskable(bool value);
    CullChangedEvent* get_onCullChanged() const { return m_OnCullChanged; }
    void set_onCullChanged(CullChangedEvent* value) { m_OnCullChanged = value; }
    // The depth found by the last RewriteMaterial; it can be out of date while m_StencilDirty is
    // set.
    int32_t get_stencilDepth() const { return m_StencilDepth; }
    Material* get_maskMaterial() const { return m_MaskMaterial.Get(); }
    RectMask2D* get_parentMask() const { return m_ParentMask.Get(); }

    Material* RewriteMaterial(Material* baseMaterial) override;
    // An invalid rectangle means opposite things to these two calls: Cull hides the graphic, while
    // ApplyClipRect turns clipping off.
    void Cull(Rect clipRect, bool valid) override;
    void ApplyClipRect(Rect clipRect, bool valid) override;
    void RefreshMasking() override;
    void RefreshClipping() override;
    RectTransform* get_rectTransform() override { return get_attachedRectTransform(); }
    Rect RootCanvasRect();
    void RefreshClipParent();

    void OnEnable() override;
    void OnDisable() override;
    void OnTransformParentChanged() override;
    void OnCanvasHierarchyChanged() override;

    // Every IsActive that the masks and clippers ask goes through here.
    bool IsActive() override { return Graphic::IsActive(); }

protected:
    bool m_Maskable;
    CullChangedEvent* m_OnCullChanged;
    bool m_StencilDirty;
    int32_t m_StencilDepth;
    zelkor::EngineRef<Material> m_MaskMaterial;
    // The mask whose target list this graphic joined. RefreshClipParent needs the old value to
    // leave that list before it stores the new one.
    zelkor::EngineRef<RectMask2D> m_ParentMask;
    // Scratch space for RootCanvasRect, with no meaning between calls.
    System::Array<Vector3>* m_Corners;
};

} // namespace OrvexEngine
