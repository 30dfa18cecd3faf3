#pragma once
// UISprite2D: a sprite widget drawing one of the engine's own sprite assets
// (a texture, a rectangle in it and its packing trim) instead of an atlas
// sprite; the sprite base builds the geometry. Sprite2DFlipbook plays an
// array of engine sprites on the same object, on this widget or on an
// engine sprite renderer.
#include "Game/UIKit/Internal/UISpriteBase.h"

#include "ScriptingAPI/Graphics/Sprite.h"

namespace Quenmoor
{

class UISprite2D final : public UISpriteBase
{
    ZELKOR_CLASS(UISprite2D, UISpriteBase)

    // What the widget reads of its sprite asset: the full rectangle, the
    // packed rectangle in the texture and the packed rectangle's offset
    // within the full one.
    struct Frame
    {
        bool present = false;
        OrvexEngine::Rect rect;
        OrvexEngine::Rect textureRect;
        OrvexEngine::Vector2 offset;
    };
    static Frame FrameOf(OrvexEngine::Sprite* sprite);

    void Ctor();

    OrvexEngine::Sprite* get_spriteAsset() { return spriteAsset.Get(); }
    void set_spriteAsset(OrvexEngine::Sprite* value);
    OrvexEngine::Material* get_material() override { return customMaterial.Get(); }
    void set_material(OrvexEngine::Material* value) override;
    OrvexEngine::Shader* get_shader() override;
    void set_shader(OrvexEngine::Shader* value) override;
    OrvexEngine::Texture* get_mainTexture() override;
    OrvexEngine::Vector4 get_border() override { return border; }
    void set_border(OrvexEngine::Vector4 value) override;
    bool get_usesPremultipliedAlpha() override;
    float get_pixelScale() override { return pixelScale; }

    OrvexEngine::Vector4 get_drawRect() override { return DrawRectFor(FrameOf(spriteAsset.Get())); }
    void AlignToPixels() override;
    void OnFrame() override;
    void Fill(UiKitList<OrvexEngine::Vector3>* verts, UiKitList<OrvexEngine::Vector2>* uvs,
              UiKitList<OrvexEngine::Color32>* cols) override;

    // The steps over a frame, as the overrides above run them.
    OrvexEngine::Vector4 DrawRectFor(const Frame& frame);
    // The draw region that keeps the frame's padded aspect in the widget.
    OrvexEngine::Vector4 AspectRegionFor(const Frame& frame);
    // The pixel-perfect size of the frame: the full rectangle, even.
    static OrvexEngine::Vector2 PixelSizeFor(const Frame& frame);

    zelkor::EngineRef<OrvexEngine::Sprite> spriteAsset;
    zelkor::EngineRef<OrvexEngine::Material> customMaterial;
    zelkor::EngineRef<OrvexEngine::Shader> customShader;
    OrvexEngine::Vector4 border;
    bool keepAspect;
    float pixelScale;
    zelkor::EngineRef<OrvexEngine::Sprite> pendingSprite;
    int32_t premultipliedState;

private:
    struct Trim
    {
        float left, bottom, right, top, width, height;
    };
    Trim TrimOf(const Frame& frame, bool oddSizeCorrection, float& sx, float& sy);
};

class Sprite2DFlipbook final : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(Sprite2DFlipbook, OrvexEngine::ZelkorBehaviour)

    void Ctor();

    bool get_isPlaying() { return get_enabled(); }
    int32_t get_framesPerSecond() { return framesPerSecond; }
    void set_framesPerSecond(int32_t value) { framesPerSecond = value; }
    void Play();
    void Pause() { set_enabled(false); }
    void Rewind();
    void Start() { Play(); }
    void Update();
    // One update at clock time now.
    void Advance(float now);

    int32_t framesPerSecond;
    bool useUnscaledTime;
    bool loop;
    System::Array<OrvexEngine::Sprite*>* frames;
    zelkor::EngineRef<OrvexEngine::SpriteRenderer> spriteRenderer;
    zelkor::EngineRef<UISprite2D> widget;
    int32_t frameIndex;
    float nextFrameTime;

private:
    float Now();
    void UpdateSprite(float now);
    int32_t FrameCount() { return frames ? frames->Length() : 0; }
};

} // namespace Quenmoor
