#pragma once
// OrvexEngine.UI.Mask ("UI/Mask"): its graphic writes the stencil, and the
// maskable graphics below show only where it drew. Nests up to 8 deep.
#include "ScriptingAPI/UI/Controls/Graphic.h"
#include "ScriptingAPI/UI/EventSystem/UIComponentBase.h"

#include "Platform/ScriptRuntime/Core/EngineObject.h"

namespace OrvexEngine
{

class Mask : public UIComponentBase, public IHitLocationFilter, public IMaterialRewriter
{
    ZELKOR_CLASS(Mask, UIComponentBase)

    void Ctor();

    RectTransform* get_rectTransform();
    Graphic* get_graphic();
    bool get_showMaskGraphic() const { return m_ShowMaskGraphic; }
    void set_showMaskGraphic(bool value);
    Material* get_maskMaterial() const { return m_MaskMaterial.Get(); }
    Material* get_unmaskMaterial() const { return m_UnmaskMaterial.Get(); }

    bool AcceptsHitLocation(Vector2 screenPoint, Camera* eventCamera) override;
    Material* RewriteMaterial(Material* baseMaterial) override;
    // Deprecated: "use Mask.enabled instead"; raises not-supported.
    bool MaskEnabled();
    // Deprecated: does nothing.
    void OnSiblingGraphicEnabledDisabled() {}

    void OnEnable() override;
    void OnDisable() override;

    static constexpr int32_t kMaxDepth = 8;

private:
    bool m_ShowMaskGraphic;
    zelkor::EngineRef<RectTransform> m_RectTransform;
    zelkor::EngineRef<Graphic> m_Graphic;
    zelkor::EngineRef<Material> m_MaskMaterial;
    zelkor::EngineRef<Material> m_UnmaskMaterial;
};

} // namespace OrvexEngine
