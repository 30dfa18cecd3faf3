#include "ScriptingAPI/UI/Controls/CanvasImage.h"

#include "ScriptingAPI/Canvas/Canvas.h"
#include "ScriptingAPI/Canvas/RectTransformUtility.h"
#include "ScriptingAPI/Core/Debug.h"
#include "ScriptingAPI/Core/OrvexException.h"
#include "ScriptingAPI/Core/RectTransform.h"
#include "ScriptingAPI/Graphics/Material.h"
#include "ScriptingAPI/Graphics/Sprite.h"
#include "ScriptingAPI/Graphics/Texture.h"
#include "ScriptingAPI/Math/Mathf.h"
#include "ScriptingAPI/UI/Layout/VertexHelper.h"

#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/System/Exception.h"
#include "Platform/ScriptRuntime/System/String.h"

#include <cmath>
#include <unordered_set>

ZELKOR_REGISTER_ENUM(OrvexEngine::ImageDrawMode, "OrvexEngine", "ImageDrawMode", "OrvexEngine")
{
    using OrvexEngine::ImageDrawMode;
    b.Value("Stretched", ImageDrawMode::Stretched)
        .Value("NineSliced", ImageDrawMode::NineSliced)
        .Value("Tiled", ImageDrawMode::Tiled)
        .Value("Filled", ImageDrawMode::Filled);
}
ZELKOR_REGISTER_ENUM(OrvexEngine::ImageFillShape, "OrvexEngine", "ImageFillShape", "OrvexEngine")
{
    using OrvexEngine::ImageFillShape;
    b.Value("Horizontal", ImageFillShape::Horizontal)
        .Value("Vertical", ImageFillShape::Vertical)
        .Value("QuarterRadial", ImageFillShape::QuarterRadial)
        .Value("HalfRadial", ImageFillShape::HalfRadial)
        .Value("FullRadial", ImageFillShape::FullRadial);
}

ZELKOR_REGISTER_CLASS(OrvexEngine::ISpriteSwapTarget, "OrvexEngine", "ISpriteSwapTarget", "OrvexEngine") {}
ZELKOR_REGISTER_CLASS(OrvexEngine::IFillAmountTarget, "OrvexEngine", "IFillAmountTarget", "OrvexEngine") {}

ZELKOR_REGISTER_CLASS(OrvexEngine::CanvasImage, "OrvexEngine", "CanvasImage", "OrvexEngine")
{
    b.Implements<OrvexEngine::ILayoutSizeSource>();
    b.Implements<OrvexEngine::IHitLocationFilter>();
    b.Implements<OrvexEngine::ISerializationCallbackReceiver>();
    b.Implements<OrvexEngine::ISpriteSwapTarget>();
    b.Implements<OrvexEngine::IFillAmountTarget>();
    b.StaticConstructor<&OrvexEngine::CanvasImage::Cctor>();
    ZELKOR_FIELD(m_SourceSprite, Private)
        .Attribute<OrvexEngine::SerializeField>()
        .Attribute<OrvexEngine::FormerlySerializedAsAttribute>("m_Frame");
    ZELKOR_FIELD(m_SubstituteSprite, Private).NotSerialized();
    ZELKOR_FIELD(m_DrawMode, Private).Attribute<OrvexEngine::SerializeField>();
    ZELKOR_FIELD(m_KeepSpriteAspect, Private).Attribute<OrvexEngine::SerializeField>();
    ZELKOR_FIELD(m_DrawCenter, Private).Attribute<OrvexEngine::SerializeField>();
    ZELKOR_FIELD(m_FillShape, Private).Attribute<OrvexEngine::SerializeField>();
    ZELKOR_FIELD(m_FillPortion, Private).Attribute<OrvexEngine::SerializeField>();
    ZELKOR_FIELD(m_FillTurnsClockwise, Private).Attribute<OrvexEngine::SerializeField>();
    ZELKOR_FIELD(m_FillStartEdge, Private).Attribute<OrvexEngine::SerializeField>();
    ZELKOR_FIELD(m_HitAlphaThreshold, Private).Attribute<OrvexEngine::SerializeField>();
    ZELKOR_STATIC_FIELD(s_SlicePositions, Private);
    ZELKOR_STATIC_FIELD(s_SliceUVs, Private);
    ZELKOR_STATIC_FIELD(s_FillPositions, Private);
    ZELKOR_STATIC_FIELD(s_FillUVs, Private);
    ZELKOR_METHOD(get_sprite);
    ZELKOR_METHOD(set_sprite);
    ZELKOR_METHOD(get_fillPortion);
    ZELKOR_METHOD(set_fillPortion);
    ZELKOR_METHOD(MatchNativeSize);
}

namespace OrvexEngine
{

System::Array<Vector2>* CanvasImage::s_SlicePositions;
System::Array<Vector2>* CanvasImage::s_SliceUVs;
System::Array<Vector3>* CanvasImage::s_FillPositions;
System::Array<Vector3>* CanvasImage::s_FillUVs;

namespace
{
template <class T> bool SetIfChanged(T& current, T value)
{
    if (current == value)
        return false;
    current = value;
    return true;
}
bool SetIfChanged(zelkor::EngineRef<Sprite>& current, Sprite* value)
{
    if (current.Get() == value)
        return false;
    current = zelkor::EngineRef<Sprite>(value);
    return true;
}

// NaN reads as an empty fill, not as a full one.
float ClampPortion(float value)
{
    return std::isnan(value) ? 0.0f : Mathf::Clamp01(value);
}

bool IsLinear(ImageFillShape shape)
{
    return shape == ImageFillShape::Horizontal || shape == ImageFillShape::Vertical;
}

std::unordered_set<int32_t>& LoggedTextures()
{
    static std::unordered_set<int32_t> s_Logged;
    return s_Logged;
}

float Axis(const Vector2& v, int i)
{
    return i == 0 ? v.x : v.y;
}
float& Axis(Vector2& v, int i)
{
    return i == 0 ? v.x : v.y;
}
float Component4(const Vector4& v, int i)
{
    switch (i)
    {
    case 0:
        return v.x;
    case 1:
        return v.y;
    case 2:
        return v.z;
    default:
        return v.w;
    }
}
} // namespace

void CanvasImage::Cctor()
{
    s_SlicePositions = System::Array<Vector2>::New(4);
    s_SliceUVs = System::Array<Vector2>::New(4);
    s_FillPositions = System::Array<Vector3>::New(4);
    s_FillUVs = System::Array<Vector3>::New(4);
}

void CanvasImage::ResetLoggedTexturesForTests()
{
    LoggedTextures().clear();
}

void CanvasImage::Ctor()
{
    m_DrawCenter = true;
    m_FillShape = ImageFillShape::FullRadial;
    m_FillPortion = 1.0f;
    m_FillTurnsClockwise = true;
    m_HitAlphaThreshold = 1.0f;
    MaskableCanvasGraphic::Ctor();
    set_useLegacyMeshPath(false);
}

Sprite* CanvasImage::get_shownSprite() const
{
    return m_SubstituteSprite != nullptr ? m_SubstituteSprite.Get() : m_SourceSprite.Get();
}

void CanvasImage::set_sprite(Sprite* value)
{
    if (SetIfChanged(m_SourceSprite, value))
        MarkAllDirty();
}

void CanvasImage::set_substituteSprite(Sprite* value)
{
    if (SetIfChanged(m_SubstituteSprite, value))
        MarkAllDirty();
}

void CanvasImage::set_drawMode(ImageDrawMode value)
{
    if (SetIfChanged(m_DrawMode, value))
        MarkGeometryDirty();
}

void CanvasImage::set_keepSpriteAspect(bool value)
{
    if (SetIfChanged(m_KeepSpriteAspect, value))
        MarkGeometryDirty();
}

void CanvasImage::set_drawCenter(bool value)
{
    if (SetIfChanged(m_DrawCenter, value))
        MarkGeometryDirty();
}

void CanvasImage::set_fillShape(ImageFillShape value)
{
    if (!SetIfChanged(m_FillShape, value))
        return;
    MarkGeometryDirty();
    m_FillStartEdge = 0;
}

void CanvasImage::set_fillPortion(float value)
{
    if (SetIfChanged(m_FillPortion, ClampPortion(value)))
        MarkGeometryDirty();
}

void CanvasImage::set_fillTurnsClockwise(bool value)
{
    if (SetIfChanged(m_FillTurnsClockwise, value))
        MarkGeometryDirty();
}

void CanvasImage::set_fillStartEdge(int32_t value)
{
    if (SetIfChanged(m_FillStartEdge, value))
        MarkGeometryDirty();
}

void CanvasImage::OnAfterDeserialize()
{
    if (m_FillStartEdge < 0 || (IsLinear(m_FillShape) && m_FillStartEdge >= 2) ||
        (!IsLinear(m_FillShape) && m_FillStartEdge >= 4))
        m_FillStartEdge = 0;
    m_FillPortion = ClampPortion(m_FillPortion);
}

Texture* CanvasImage::get_drawTexture()
{
    zelkor::EngineRef<Sprite> shown(get_shownSprite());
    if (shown != nullptr)
        return shown->get_texture();
    zelkor::EngineRef<Material> material(get_baseMaterial());
    if (material != nullptr)
    {
        zelkor::EngineRef<Texture> texture(material->get_mainTexture());
        if (texture != nullptr)
            return texture.Get();
    }
    return Graphic::get_drawTexture();
}

bool CanvasImage::HasSpriteBorder()
{
    zelkor::EngineRef<Sprite> shown(get_shownSprite());
    if (shown == nullptr)
        return false;
    const Vector4 b = shown->get_border();
    return b.x * b.x + b.y * b.y + b.z * b.z + b.w * b.w > 0;
}

float CanvasImage::GetSpriteUnitScale()
{
    float spritePixelsPerUnit = 100;
    if (m_SourceSprite != nullptr)
        spritePixelsPerUnit = m_SourceSprite->get_pixelsPerUnit();
    float referencePixelsPerUnit = 100;
    zelkor::EngineRef<Canvas> canvas(get_owningCanvas());
    if (canvas != nullptr)
        referencePixelsPerUnit = canvas->get_referencePixelsPerUnit();
    return spritePixelsPerUnit / referencePixelsPerUnit;
}

void CanvasImage::MatchNativeSize()
{
    zelkor::EngineRef<Sprite> shown(get_shownSprite());
    if (shown == nullptr)
        return;
    const Rect r = shown->get_rect();
    const float scale = GetSpriteUnitScale();
    RectTransform* rt = get_attachedRectTransform();
    rt->set_anchorMax(rt->get_anchorMin());
    rt->set_sizeDelta(Vector2(r.width / scale, r.height / scale));
    MarkAllDirty();
}

void CanvasImage::OnPopulateMesh(VertexHelper* vh)
{
    if (zelkor::EngineRef<Sprite>(get_shownSprite()) == nullptr)
    {
        Graphic::OnPopulateMesh(vh);
        return;
    }
    switch (m_DrawMode)
    {
    case ImageDrawMode::Stretched:
        BuildStretchedMesh(vh, m_KeepSpriteAspect);
        break;
    case ImageDrawMode::NineSliced:
        BuildNineSliceMesh(vh);
        break;
    case ImageDrawMode::Tiled:
        BuildTiledMesh(vh);
        break;
    case ImageDrawMode::Filled:
        BuildFilledMesh(vh, m_KeepSpriteAspect);
        break;
    default:
        // A stored mode out of range draws nothing.
        vh->Clear();
        break;
    }
}

float CanvasImage::get_preferredWidth()
{
    zelkor::EngineRef<Sprite> shown(get_shownSprite());
    if (shown == nullptr)
        return 0;
    if (m_DrawMode == ImageDrawMode::NineSliced || m_DrawMode == ImageDrawMode::Tiled)
        return Sprites::DataUtility::GetMinSize(shown.Get()).x / GetSpriteUnitScale();
    return shown->get_rect().width / GetSpriteUnitScale();
}

float CanvasImage::get_preferredHeight()
{
    zelkor::EngineRef<Sprite> shown(get_shownSprite());
    if (shown == nullptr)
        return 0;
    if (m_DrawMode == ImageDrawMode::NineSliced || m_DrawMode == ImageDrawMode::Tiled)
        return Sprites::DataUtility::GetMinSize(shown.Get()).y / GetSpriteUnitScale();
    return shown->get_rect().height / GetSpriteUnitScale();
}

Vector2 CanvasImage::MapToSpritePixels(Vector2 local, Rect rect)
{
    // Without a source sprite the shown one gives the rect and border.
    zelkor::EngineRef<Sprite> source(m_SourceSprite != nullptr ? m_SourceSprite.Get() : get_shownSprite());
    if (source == nullptr)
        return local;
    const Rect sr = source->get_rect();
    if (m_DrawMode == ImageDrawMode::Stretched || m_DrawMode == ImageDrawMode::Filled)
        return Vector2(local.x * sr.width / rect.width, local.y * sr.height / rect.height);

    const Vector4 border = source->get_border();
    const float scale = GetSpriteUnitScale();
    const Vector4 fitted =
        FitBordersToRect(Vector4(border.x / scale, border.y / scale, border.z / scale, border.w / scale), rect);
    const Vector2 rectSize(rect.width, rect.height);
    const Vector2 spriteSize(sr.width, sr.height);
    for (int i = 0; i < 2; ++i)
    {
        float& value = Axis(local, i);
        const float nearFit = Component4(fitted, i);
        const float farFit = Component4(fitted, i + 2);
        const float nearBorder = Component4(border, i);
        const float farBorder = Component4(border, i + 2);
        if (value <= nearFit)
            continue;
        if (Axis(rectSize, i) - value <= farFit)
            value -= Axis(rectSize, i) - Axis(spriteSize, i);
        else if (m_DrawMode == ImageDrawMode::NineSliced)
        {
            const float t = Mathf::InverseLerp(nearFit, Axis(rectSize, i) - farFit, value);
            value = Mathf::Lerp(nearBorder, Axis(spriteSize, i) - farBorder, t);
        }
        else
        {
            value -= nearFit;
            const float span = Axis(spriteSize, i) - nearBorder - farBorder;
            // An empty or negative inner span repeats into nothing.
            value = span > 0 ? Mathf::Repeat(value, span) : 0.0f;
            value += nearBorder;
        }
    }
    return local;
}

bool CanvasImage::AcceptsHitLocation(Vector2 screenPoint, Camera* eventCamera)
{
    if (m_HitAlphaThreshold >= 1)
        return true;
    zelkor::EngineRef<Sprite> shown(get_shownSprite());
    if (shown == nullptr)
        return true;
    zelkor::EngineRef<Texture2D> texture(shown->get_texture());
    // Nothing to read: the whole rect counts.
    if (texture == nullptr)
        return true;

    Vector2 local;
    RectTransformUtility::ScreenToRectPlaneLocalPoint(get_attachedRectTransform(), screenPoint, eventCamera, local);
    const Rect rect = get_PixelSnappedRect();
    const Vector2 pivot = get_attachedRectTransform()->get_pivot();
    local.x += pivot.x * rect.width;
    local.y += pivot.y * rect.height;
    local = MapToSpritePixels(local, rect);

    try
    {
        const Rect tr = shown->get_textureRect();
        const Vector2 n(local.x / tr.width, local.y / tr.height);
        const float u = Mathf::Lerp(tr.x, tr.x + tr.width, n.x) / static_cast<float>(texture->get_width());
        const float v = Mathf::Lerp(tr.y, tr.y + tr.height, n.y) / static_cast<float>(texture->get_height());
        return texture->GetPixelBilinear(u, v).a >= m_HitAlphaThreshold;
    }
    catch (const zelkor::Thrown<OrvexException>& thrown)
    {
        // Logged once per texture; the point counts as a hit.
        if (LoggedTextures().insert(texture.GetInstanceID()).second)
            Debug::LogErrorWithContext(
                System::String::Concat(ZSTR("Using the alpha hit threshold needs a readable texture: "),
                                       thrown.Exception()->get_Message(),
                                       ZSTR(" The whole rect counts as a hit instead.")),
                this);
        return true;
    }
}

} // namespace OrvexEngine
