#pragma once
// UIAtlas: one texture atlas, the material whose main texture holds every
// sprite, the sprite records, a pixel scale and an optional replacement.
// Every query first follows the replacement chain to its end, so pointing
// an atlas at another swaps what all its widgets, fonts and labels draw;
// those are refreshed at once. A replacement that would lead back to the
// atlas is refused (logged), so the chain always ends. Lookups by name
// answer the first sprite of that name in list order.
#include "Game/UIKit/Internal/UiKitList.h"
#include "Game/UIKit/UI/UISpriteRecord.h"

#include "Platform/ScriptRuntime/Core/EngineObject.h"
#include "Platform/ScriptRuntime/System/Collections/Dictionary.h"
#include "Platform/ScriptRuntime/System/Collections/List.h"
#include "ScriptingAPI/Core/Behaviour.h"
#include "ScriptingAPI/Graphics/Material.h"
#include "ScriptingAPI/Graphics/Texture.h"
#include "ScriptingAPI/Math/Rect.h"

namespace Quenmoor
{

// A sprite in the old format, converted once into a UISpriteRecord.
class UILegacySpriteRecord final : public System::Object
{
    ZELKOR_CLASS(UILegacySpriteRecord, System::Object)

    void Ctor();

    bool get_hasPadding()
    {
        return paddingLeft != 0.0f || paddingRight != 0.0f || paddingTop != 0.0f || paddingBottom != 0.0f;
    }

    System::String* name;
    OrvexEngine::Rect outer;
    OrvexEngine::Rect inner;
    bool rotated;
    float paddingLeft;
    float paddingRight;
    float paddingTop;
    float paddingBottom;
};

class UIAtlas final : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(UIAtlas, OrvexEngine::ZelkorBehaviour)

    using SpriteList = System::Collections::Generic::List<UISpriteRecord*>;
    using LegacyList = System::Collections::Generic::List<UILegacySpriteRecord*>;

    static constexpr float kMinPixelScale = 0.25f;
    static constexpr float kMaxPixelScale = 4.0f;

    // Shader names containing this draw with premultiplied alpha; fonts use
    // the same marker.
    static System::String* PremultipliedMarker();

    void Ctor();

    OrvexEngine::Material* get_atlasMaterial();
    void set_atlasMaterial(OrvexEngine::Material* value);
    bool get_premultipliedAlpha();
    SpriteList* get_sprites();
    void set_sprites(SpriteList* value);
    OrvexEngine::Texture* get_texture();
    float get_pixelScale();
    void set_pixelScale(float value);
    UIAtlas* get_replacement() { return replacement.Get(); }
    void set_replacement(UIAtlas* value);

    UISpriteRecord* GetSprite(System::String* name);
    System::String* GetRandomSprite(System::String* prefix);
    UiKitList<System::String*>* GetListOfSprites();
    UiKitList<System::String*>* GetListOfSprites(System::String* match);
    void SortSpritesByName();
    bool References(UIAtlas* atlas);
    static bool CheckIfRelated(UIAtlas* a, UIAtlas* b);
    void RefreshDependents();
    // The end of the replacement chain (this atlas without a replacement).
    UIAtlas* get_chainEnd();

    zelkor::EngineRef<OrvexEngine::Material> atlasMaterial;
    SpriteList* sprites;
    float pixelScale;
    zelkor::EngineRef<UIAtlas> replacement;
    int32_t legacyCoordinates;
    LegacyList* legacySprites;
    int32_t premultipliedState;
    System::Collections::Generic::Dictionary<System::String*, int32_t>* spriteIndex;

private:
    bool ConvertLegacySprites();
    void RebuildIndex();
    UISpriteRecord* FindInList(System::String* name);
};

} // namespace Quenmoor
