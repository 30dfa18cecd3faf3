#pragma once
// OrvexEngine.UI.RectMask2D ("UI/2D Rect Mask"): clips the maskable
// graphics below it to the intersection of itself and every rectangular
// mask above it, in canvas space, and culls those wholly outside.
#include "ScriptingAPI/UI/Controls/ClipRegistry.h"
#include "ScriptingAPI/UI/Controls/Graphic.h"
#include "ScriptingAPI/UI/Controls/MaskingInterfaces.h"
#include "ScriptingAPI/UI/EventSystem/UIComponentBase.h"

#include "Platform/ScriptRuntime/Core/EngineObject.h"
#include "Platform/ScriptRuntime/System/Collections/List.h"

namespace OrvexEngine
{

class RectMask2D : public UIComponentBase, public IRectClipper, public IHitLocationFilter
{
    ZELKOR_CLASS(RectMask2D, UIComponentBase)

    void Ctor();

    Rect get_CanvasRect();
    RectTransform* get_rectTransform();
    void AddClipTarget(IClipTarget* target);
    void RemoveClipTarget(IClipTarget* target);
    void RunClipping() override;
    bool AcceptsHitLocation(Vector2 screenPoint, Camera* eventCamera) override;

    int32_t get_clipTargetCount() const { return m_ClipTargets->Count(); }
    Rect get_lastClipRect() const { return m_LastClipRect; }
    bool get_lastClipValid() const { return m_LastClipValid; }

    void OnEnable() override;
    void OnDisable() override;
    void OnTransformParentChanged() override;
    void OnCanvasHierarchyChanged() override;

private:
    RectVertexClipper* m_VertexClipper;
    zelkor::EngineRef<RectTransform> m_RectTransform;
    // The targets' objects: interface pointers are no script references.
    System::Collections::Generic::List<System::Object*>* m_ClipTargets;
    bool m_ClipChainDirty;
    System::Collections::Generic::List<RectMask2D*>* m_Clippers;
    Rect m_LastClipRect;
    bool m_LastClipValid;
};

} // namespace OrvexEngine
