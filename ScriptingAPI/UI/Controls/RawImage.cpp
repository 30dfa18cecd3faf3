/*
 * Draws a texture as a single quad whose texture coordinates come from m_UVRect. The setters mark
 * only what their value affects, and the mesh and the native size both start from get_drawTexture,
 * so they agree on which texture is in use. Masking and clipping are inherited.
 */
#include "ScriptingAPI/UI/Controls/RawImage.h"

#include "ScriptingAPI/Core/RectTransform.h"
#include "ScriptingAPI/Core/SerializationAttributes.h"
#include "ScriptingAPI/Graphics/Material.h"
#include "ScriptingAPI/Graphics/Texture.h"
#include "ScriptingAPI/Math/Mathf.h"
#include "ScriptingAPI/UI/Layout/VertexHelper.h"

#include "Platform/ScriptRuntime/Core/Registration.h"

ZELKOR_REGISTER_CLASS(OrvexEngine::RawImage, "OrvexEngine", "RawImage", "OrvexEngine")
{
    ZELKOR_FIELD(m_Texture, Private)
        .Attribute<OrvexEngine::SerializeField>()
        .Attribute<OrvexEngine::FormerlySerializedAsAttribute>("m_Tex");
    ZELKOR_FIELD(m_UVRect, Private).Attribute<OrvexEngine::SerializeField>();
    ZELKOR_METHOD(get_texture);
    ZELKOR_METHOD(set_texture);
    ZELKOR_METHOD(get_uvRect);
    ZELKOR_METHOD(set_uvRect);
    ZELKOR_METHOD(MatchNativeSize);
}

namespace OrvexEngine
{

void RawImage::Ctor()
{
    // The whole texture: coordinates run from 0 to 1 on both axes.
    m_UVRect = Rect(0, 0, 1, 1);
    MaskableCanvasGraphic::Ctor();
    // Comes after the base constructor so that nothing set there can override it.
    set_useLegacyMeshPath(false);
}

void RawImage::set_texture(Texture* value)
{
    if (m_Texture.Get() == value)
        return;
    m_Texture = zelkor::EngineRef<Texture>(value);
    // The mesh depends on the texture too, because OnPopulateMesh emits no vertices without one.
    MarkGeometryDirty();
    MarkMaterialDirty();
}

void RawImage::set_uvRect(Rect value)
{
    if (m_UVRect.x == value.x && m_UVRect.y == value.y && m_UVRect.width == value.width &&
        m_UVRect.height == value.height)
        return;
    m_UVRect = value;
    // The rectangle only ends up in vertex data, so the material stays as it is.
    MarkGeometryDirty();
}

// The texture set on this component wins, then the base material's main texture, then the
// inherited default. The result may still be null, which both callers here check.
Texture* RawImage::get_drawTexture()
{
    if (m_Texture != nullptr)
        return m_Texture.Get();
    zelkor::EngineRef<Material> material(get_baseMaterial());
    if (material != nullptr)
    {
        zelkor::EngineRef<Texture> texture(material->get_mainTexture());
        if (texture != nullptr)
            return texture.Get();
    }
    return Graphic::get_drawTexture();
}

void RawImage::MatchNativeSize()
{
    zelkor::EngineRef<Texture> texture(get_drawTexture());
    if (texture == nullptr)
        return;
    // Sizes by the visible part of the texture: 256 by 128 pixels with a UV rectangle 0.5 wide and
    // 1 high gives 128 by 128.
    const int32_t width = Mathf::RoundToInt(static_cast<float>(texture->get_width()) * m_UVRect.width);
    const int32_t height = Mathf::RoundToInt(static_cast<float>(texture->get_height()) * m_UVRect.height);
    RectTransform* rt = get_attachedRectTransform();
    // sizeDelta is measured relative to the distance between the anchors. Bringing them together
    // first makes it the actual size.
    rt->set_anchorMax(rt->get_anchorMin());
    rt->set_sizeDelta(Vector2(static_cast<float>(width), static_cast<float>(height)));
}

void RawImage::OnPopulateMesh(VertexHelper* vh)
{
    // Cleared before the texture check, so that losing the texture also removes the old quad.
    vh->Clear();
    if (zelkor::EngineRef<Texture>(get_drawTexture()) == nullptr)
        return;
    const Rect r = get_PixelSnappedRect();
    const float x0 = r.x;
    const float y0 = r.y;
    const float x1 = r.x + r.width;
    const float y1 = r.y + r.height;
    const Color32 c(get_tintColor());
    const Rect uv = m_UVRect;
    // Corners go bottom left, top left, top right, bottom right, and the two triangles share the
    // diagonal from 0 to 2. A UV rectangle with x = 1 and width = -1 puts u = 1 on the left and 0
    // on the right, which mirrors the image.
    vh->AppendVertex(Vector3(x0, y0, 0), c, Vector2(uv.get_xMin(), uv.get_yMin()));
    vh->AppendVertex(Vector3(x0, y1, 0), c, Vector2(uv.get_xMin(), uv.get_yMax()));
    vh->AppendVertex(Vector3(x1, y1, 0), c, Vector2(uv.get_xMax(), uv.get_yMax()));
    vh->AppendVertex(Vector3(x1, y0, 0), c, Vector2(uv.get_xMax(), uv.get_yMin()));
    vh->AppendTriangle(0, 1, 2);
    vh->AppendTriangle(2, 3, 0);
}

} // namespace OrvexEngine
