#pragma once
// OrvexEngine.UI.RawImage ("UI/Raw Image"): any texture as one quad over
// its rect, with a free rectangle of texture coordinates (no ordering: a
// negative width mirrors).
#include "ScriptingAPI/UI/Controls/MaskableCanvasGraphic.h"

namespace OrvexEngine
{

class RawImage : public MaskableCanvasGraphic
{
    ZELKOR_CLASS(RawImage, MaskableCanvasGraphic)

    void Ctor();

    Texture* get_texture() const { return m_Texture.Get(); }
    void set_texture(Texture* value);
    Rect get_uvRect() const { return m_UVRect; }
    void set_uvRect(Rect value);

    Texture* get_drawTexture() override;
    void MatchNativeSize() override;
    void OnPopulateMesh(VertexHelper* vh) override;
    using Graphic::OnPopulateMesh;

private:
    zelkor::EngineRef<Texture> m_Texture;
    Rect m_UVRect;
};

} // namespace OrvexEngine
