#pragma once
// Stand-in for what the font and its symbols ask of an atlas until the
// atlas is built: its sprite records by name, its texture size, material
// and premultiplied state, each followed through the atlas's replacement.
// The atlas stand-in keeps none of these, so this one keeps them per atlas
// as tests and start-up code define them. One accessor, so the real atlas
// takes over in one place.
#include "Game/Seams/UIKitParts.h"

#include "Platform/ScriptRuntime/System/String.h"
#include "ScriptingAPI/Graphics/Material.h"
#include "ScriptingAPI/Math/Rect.h"

namespace Quenmoor
{

// The atlas's sprite record: a named rectangle with padding, in pixels of
// the atlas texture (y downwards).
class UIAtlasSpriteRecordSeam final : public System::Object
{
    ZELKOR_CLASS(UIAtlasSpriteRecordSeam, System::Object)

    bool HasPadding() const { return paddingLeft != 0 || paddingRight != 0 || paddingTop != 0 || paddingBottom != 0; }

    System::String* name = nullptr;
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;
    int32_t paddingLeft = 0;
    int32_t paddingRight = 0;
    int32_t paddingTop = 0;
    int32_t paddingBottom = 0;
};

class UIFontAtlasSeam final
{
public:
    using Sprite = UIAtlasSpriteRecordSeam;

    static Sprite* GetSprite(UIAtlas* atlas, System::String* name);
    // False when the atlas has no texture.
    static bool TextureSize(UIAtlas* atlas, int32_t& width, int32_t& height);
    static OrvexEngine::Material* AtlasMaterial(UIAtlas* atlas);
    static bool PremultipliedAlpha(UIAtlas* atlas);

    // Test-facing: what an atlas holds.
    static void DefineSprite(UIAtlas* atlas, Sprite* sprite);
    static void SetTexture(UIAtlas* atlas, int32_t width, int32_t height);
    static void SetMaterial(UIAtlas* atlas, OrvexEngine::Material* material, bool premultiplied);
    static void ResetForTests();
};

} // namespace Quenmoor
