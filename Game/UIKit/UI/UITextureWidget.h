#pragma once
// UITextureWidget: a whole texture, or a rectangle of it, as a widget
// without an atlas; the sprite base draws it simple, sliced, tiled or
// filled, and it can keep the texture's aspect inside its rectangle. A
// texture change of a widget alone in its draw call goes straight to the
// draw call without rebuilding the panel. UIScrollingTexture sets its
// texture to repeat, so a texture rectangle beyond 0..1 repeats the image.
#include "Game/UIKit/Internal/UISpriteBase.h"

namespace Quenmoor
{

class UITextureWidget : public UISpriteBase
{
    ZELKOR_CLASS(UITextureWidget, UISpriteBase)

    void Ctor();

    OrvexEngine::Texture* get_mainTexture() override;
    void set_mainTexture(OrvexEngine::Texture* value) override;
    OrvexEngine::Material* get_material() override { return material.Get(); }
    void set_material(OrvexEngine::Material* value) override;
    OrvexEngine::Shader* get_shader() override;
    void set_shader(OrvexEngine::Shader* value) override;
    bool get_usesPremultipliedAlpha() override;
    OrvexEngine::Vector4 get_border() override { return border; }
    void set_border(OrvexEngine::Vector4 value) override;
    OrvexEngine::Rect get_uvRect() { return uvRect; }
    void set_uvRect(OrvexEngine::Rect value);
    bool get_fixedAspect() { return fixedAspect; }
    void set_fixedAspect(bool value);

    OrvexEngine::Vector4 get_drawRect() override;
    void AlignToPixels() override;
    void OnFrame() override;
    void Fill(UiKitList<OrvexEngine::Vector3>* verts, UiKitList<OrvexEngine::Vector2>* uvs,
              UiKitList<OrvexEngine::Color32>* cols) override;

    OrvexEngine::Rect uvRect;
    zelkor::EngineRef<OrvexEngine::Texture> texture;
    zelkor::EngineRef<OrvexEngine::Material> material;
    zelkor::EngineRef<OrvexEngine::Shader> shader;
    OrvexEngine::Vector4 border;
    bool fixedAspect;
    int32_t premultipliedState;

private:
    bool AloneInDrawCall();
};

class UIScrollingTexture final : public UITextureWidget
{
    ZELKOR_CLASS(UIScrollingTexture, UITextureWidget)

    void Fill(UiKitList<OrvexEngine::Vector3>* verts, UiKitList<OrvexEngine::Vector2>* uvs,
              UiKitList<OrvexEngine::Color32>* cols) override;
};

} // namespace Quenmoor
