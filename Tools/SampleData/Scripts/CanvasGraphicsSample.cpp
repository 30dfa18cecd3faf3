#include "Tools/SampleData/Scripts/CanvasGraphicsSample.h"

#include "Platform/ScriptRuntime/Core/Registration.h"
#include "ScriptingAPI/Canvas/Canvas.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/RectTransform.h"
#include "ScriptingAPI/Core/Resources.h"
#include "ScriptingAPI/Core/Time.h"
#include "ScriptingAPI/Graphics/Material.h"
#include "ScriptingAPI/Graphics/Sprite.h"
#include "ScriptingAPI/Graphics/Texture.h"
#include "ScriptingAPI/Text/Font.h"
#include "ScriptingAPI/UI/Controls/CanvasImage.h"
#include "ScriptingAPI/UI/Controls/CanvasText.h"
#include "ScriptingAPI/UI/Controls/Mask.h"
#include "ScriptingAPI/UI/Controls/RectMask2D.h"
#include "Tools/SampleData/Scripts/SampleLoaded.h"

ZELKOR_REGISTER_CLASS(OrvexSample::CanvasGraphicsSample, "OrvexSample", "CanvasGraphicsSample", "OrvexSampleScripts")
{
    ZELKOR_FIELD(made, Private).NotSerialized();
    ZELKOR_FIELD(textClip, Public).NotSerialized();
    ZELKOR_METHOD(Update);
}

namespace OrvexSample
{
namespace
{
// The graphics are laid out on a 320 x 180 board scaled to the canvas's
// height, so they cover the same part of the screen at every rendering
// size (the overlay canvas is laid out in rendering pixels).
constexpr float kBoardWidth = 320.0f;
constexpr float kBoardHeight = 180.0f;

template <class T> T* AddGraphic(OrvexEngine::RectTransform* rect)
{
    rect->get_gameObject()->AddComponent<OrvexEngine::CanvasRenderer>();
    return rect->get_gameObject()->AddComponent<T>();
}
} // namespace

OrvexEngine::RectTransform* MakeSampleRect(System::String* name, OrvexEngine::RectTransform* parent, float x, float y,
                                           float width, float height)
{
    auto* object = zelkor::New<OrvexEngine::GameObject>(name);
    object->AddComponent<OrvexEngine::RectTransform>();
    auto* rect = zelkor::As<OrvexEngine::RectTransform>(object->get_transform());
    if (rect == nullptr)
        return nullptr;
    rect->SetParent(parent, false);
    rect->set_anchorMin(OrvexEngine::Vector2(0, 0));
    rect->set_anchorMax(OrvexEngine::Vector2(0, 0));
    rect->set_pivot(OrvexEngine::Vector2(0, 0));
    rect->set_sizeDelta(OrvexEngine::Vector2(width, height));
    rect->set_anchoredPosition(OrvexEngine::Vector2(x, y));
    return rect;
}

void CanvasGraphicsSample::Update()
{
    if (!made && OrvexEngine::Time::get_frameCount() >= kCanvasGraphicsFrame)
        Build();
}

void CanvasGraphicsSample::Build()
{
    made = true;
    auto* canvas = zelkor::As<OrvexEngine::RectTransform>(get_transform());
    if (canvas == nullptr)
        return;
    using OrvexEngine::Color;
    using OrvexEngine::RectTransform;
    using OrvexEngine::Vector2;

    // The board: centred on the canvas, one unit per pixel of a 180-pixel
    // high screen.
    RectTransform* board = MakeSampleRect(ZSTR("CanvasGraphics"), canvas, 0, 0, kBoardWidth, kBoardHeight);
    if (board == nullptr)
        return;
    board->set_anchorMin(Vector2(0.5f, 0.5f));
    board->set_anchorMax(Vector2(0.5f, 0.5f));
    board->set_pivot(Vector2(0.5f, 0.5f));
    board->set_anchoredPosition(Vector2(0, 0));
    const float scale = canvas->get_rect().height / kBoardHeight;
    board->set_localScale(OrvexEngine::Vector3(scale, scale, 1));

    // A plain slate rectangle as the stencil mask; the nine-sliced frame
    // under it reaches past its right edge, which the stencil cuts off.
    RectTransform* maskRect = MakeSampleRect(ZSTR("FrameMask"), board, 228, 127, 24, 21);
    auto* maskImage = AddGraphic<OrvexEngine::CanvasImage>(maskRect);
    maskImage->set_tintColor(Color(0.15f, 0.2f, 0.35f, 1));
    maskRect->get_gameObject()->AddComponent<OrvexEngine::Mask>();
    RectTransform* frameRect = MakeSampleRect(ZSTR("FrameImage"), maskRect, 4, 3, 30, 15);
    auto* frame = AddGraphic<OrvexEngine::CanvasImage>(frameRect);
    frame->set_sprite(FindLoaded<OrvexEngine::Sprite>(System::String::New(kFrameSpriteName)));
    frame->set_drawMode(OrvexEngine::ImageDrawMode::NineSliced);
    frame->set_tintColor(Color(1, 0.55f, 0.2f, 1));

    // Seven tenths of a full turn, clockwise from the top.
    RectTransform* radialRect = MakeSampleRect(ZSTR("RadialImage"), board, 266, 126, 21, 21);
    auto* radial = AddGraphic<OrvexEngine::CanvasImage>(radialRect);
    // An image fills only with a sprite: without one it draws its plain quad.
    radial->set_sprite(frame->get_sprite());
    radial->set_drawMode(OrvexEngine::ImageDrawMode::Filled);
    radial->set_fillShape(OrvexEngine::ImageFillShape::FullRadial);
    radial->set_fillStartEdge(2);
    radial->set_fillPortion(0.7f);
    radial->set_tintColor(Color(0.95f, 0.75f, 0.2f, 1));

    // The text is wider than its rect mask: its end is clipped away.
    RectTransform* clipRect = MakeSampleRect(ZSTR("TextClip"), board, 291, 130, 27, 14);
    textClip = clipRect->get_gameObject()->AddComponent<OrvexEngine::RectMask2D>();
    RectTransform* textRect = MakeSampleRect(ZSTR("QuenmoorText"), clipRect, 0, 0, 60, 14);
    auto* text = AddGraphic<OrvexEngine::CanvasText>(textRect);
    text->set_font(FindLoaded<OrvexEngine::Font>(ZSTR("Arial")));
    // The built-in font has no material of its own, so the text would draw
    // with the white texture: its glyph texture comes through a copy of the
    // canvas material instead.
    auto* glyphs = zelkor::New<OrvexEngine::Material>(OrvexEngine::Canvas::GetDefaultCanvasMaterial());
    glyphs->set_mainTexture(FindLoaded<OrvexEngine::Texture2D>(ZSTR("Arial")));
    text->set_baseMaterial(glyphs);
    text->set_fontSize(10);
    text->set_alignment(OrvexEngine::TextAnchor::MiddleLeft);
    text->set_tintColor(Color(1, 1, 1, 1));
    text->set_text(ZSTR("Quenmoor 2"));
}

int32_t CanvasGraphicsSample::ClippedTargets() const
{
    zelkor::EngineRef<OrvexEngine::RectMask2D> clip(textClip);
    if (clip == nullptr)
        return -1;
    return clip->get_lastClipValid() ? clip->get_clipTargetCount() : 0;
}

int32_t CanvasGraphicsSample::CulledTargets() const
{
    zelkor::EngineRef<OrvexEngine::RectMask2D> clip(textClip);
    if (clip == nullptr)
        return -1;
    int32_t culled = 0;
    for (OrvexEngine::CanvasRenderer* renderer :
         *clip->get_gameObject()->GetComponentsInChildren<OrvexEngine::CanvasRenderer>(true))
        if (renderer->get_cull())
            ++culled;
    return culled;
}

} // namespace OrvexSample
