#pragma once
// UIAtlasSprite: the kit's sprite widget, one named sprite of an atlas. It
// supplies the sprite base with the sprite's texture rectangles, borders,
// paddings and the atlas's pixel scale, and sizes itself from them. The
// screens change the sprite name and the atlas at run time; a name the
// atlas does not hold draws nothing. Records from asset data are clamped
// into the texture before they become texture coordinates.
#include "Game/UIKit/Internal/UISpriteBase.h"
#include "Game/UIKit/UI/UIAtlas.h"
#include "Game/UIKit/UI/UISpriteRecord.h"

namespace Quenmoor
{

class UIAtlasSprite : public UISpriteBase
{
    ZELKOR_CLASS(UIAtlasSprite, UISpriteBase)

    void Ctor();

    UIAtlas* get_atlas() { return atlas.Get(); }
    void set_atlas(UIAtlas* value);
    System::String* get_spriteName() { return spriteName; }
    void set_spriteName(System::String* value);
    UISpriteRecord* GetAtlasSprite();
    bool get_hasSprite() { return GetAtlasSprite() != nullptr; }
    [[deprecated("Use centerType instead")]] bool get_fillCenter() { return centerType != PartType::Hidden; }
    [[deprecated("Use centerType instead")]] void set_fillCenter(bool value);

    OrvexEngine::Material* get_material() override;
    float get_pixelScale() override;
    bool get_usesPremultipliedAlpha() override;
    OrvexEngine::Vector4 get_border() override;
    int32_t get_minWidth() override;
    int32_t get_minHeight() override;
    OrvexEngine::Vector4 get_drawRect() override;
    void AlignToPixels() override;
    void Fill(UiKitList<OrvexEngine::Vector3>* verts, UiKitList<OrvexEngine::Vector2>* uvs,
              UiKitList<OrvexEngine::Color32>* cols) override
    {
        OnFill(verts, uvs, cols);
    }
    // The sprite's fill, then the after-fill callback; derived sprites wrap
    // it.
    virtual void OnFill(UiKitList<OrvexEngine::Vector3>* verts, UiKitList<OrvexEngine::Vector2>* uvs,
                        UiKitList<OrvexEngine::Color32>* cols);
    // The record's outer and inner rectangles in texture coordinates, cut
    // to a tw x th texture; false when nothing of it is left.
    static bool TextureRects(UISpriteRecord* sprite, int32_t tw, int32_t th, OrvexEngine::Rect& outer,
                             OrvexEngine::Rect& inner);
    void OnFirstStart() override;
    void OnFrame() override;

    zelkor::EngineRef<UIAtlas> atlas;
    System::String* spriteName;
    bool legacyFillCenter;
    UISpriteRecord* spriteData;
    bool spriteResolved;

private:
    void TakeSprite(UISpriteRecord* record);
    int32_t MinimumAlong(bool horizontal);
};

} // namespace Quenmoor
