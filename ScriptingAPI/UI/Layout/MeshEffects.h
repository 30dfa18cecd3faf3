#pragma once
// OrvexEngine.UI mesh effects: BaseMeshEffect, the base of components that
// rewrite a graphic's vertices before they reach its canvas renderer, and
// the three built-in effects Shadow, Outline and PositionAsUV1.
#include "ScriptingAPI/UI/EventSystem/UIComponentBase.h"
#include "ScriptingAPI/UI/Layout/VertexHelper.h"
#include "ScriptingAPI/Math/Color.h"
#include "ScriptingAPI/Math/Vector2.h"

#include "Platform/ScriptRuntime/Core/EngineObject.h"

namespace OrvexEngine
{
class Graphic;

class BaseMeshEffect : public UIComponentBase, public IMeshModifier
{
    ZELKOR_CLASS(BaseMeshEffect, UIComponentBase)

    Graphic* get_graphic();

    // Deprecated: "use IMeshModifier.ModifyMesh (VertexHelper verts) instead"
    void ModifyMesh(Mesh* mesh) override;
    void ModifyMesh(VertexHelper* verts) override = 0;

    // Notifications from the engine.
    void OnEnable() override;
    void OnDisable() override;
    void OnDidApplyAnimationProperties() override;
    void MarkGraphicDirty();

private:
    zelkor::EngineRef<Graphic> m_Graphic;
};

class Shadow : public BaseMeshEffect
{
    ZELKOR_CLASS(Shadow, BaseMeshEffect)

    static constexpr float kMaxEffectDistance = 600.0f;

    void Ctor();

    Color get_effectColor() const { return m_EffectColor; }
    void set_effectColor(Color value);
    Vector2 get_effectDistance() const { return m_EffectDistance; }
    void set_effectDistance(Vector2 value);
    bool get_useGraphicAlpha() const { return m_UseGraphicAlpha; }
    void set_useGraphicAlpha(bool value);

    void ModifyMesh(VertexHelper* verts) override;
    using BaseMeshEffect::ModifyMesh;

protected:
    // Copies [start, end) to the end of the list and turns the originals into
    // the offset, recoloured shadow, so the source geometry draws on top.
    void ApplyShadow(System::Collections::Generic::List<UIVertex>* vertices, Color32 color, int32_t start,
                     int32_t end, float x, float y);

private:
    Color m_EffectColor;
    Vector2 m_EffectDistance;
    bool m_UseGraphicAlpha;
};

class Outline final : public Shadow
{
    ZELKOR_CLASS(Outline, Shadow)

    void ModifyMesh(VertexHelper* verts) override;
    using BaseMeshEffect::ModifyMesh;
};

class PositionAsUV1 final : public BaseMeshEffect
{
    ZELKOR_CLASS(PositionAsUV1, BaseMeshEffect)

    void ModifyMesh(VertexHelper* verts) override;
    using BaseMeshEffect::ModifyMesh;
};

} // namespace OrvexEngine
