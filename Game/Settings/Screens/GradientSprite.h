#pragma once
// GradientSprite: an atlas sprite whose quad takes a two-colour gradient,
// written after the sprite's own fill.
#include "Game/Seams/UIKitParts.h"
#include "ScriptingAPI/Math/Color.h"

namespace Quenmoor
{

class GradientSprite final : public UIAtlasSprite
{
    ZELKOR_CLASS(GradientSprite, UIAtlasSprite)

    void Ctor();
    void SetColors(OrvexEngine::Color a, OrvexEngine::Color b);
    void OnFill(UiKitList<OrvexEngine::Vector3>* verts, UiKitList<OrvexEngine::Vector2>* uvs,
                UiKitList<OrvexEngine::Color32>* cols) override;
    // The quad's colours: A on the first two vertices when horizontal,
    // else B, A, A, B.
    void ApplyGradient(UIElement* widget, int32_t start, UiKitList<OrvexEngine::Vector3>* verts,
                       UiKitList<OrvexEngine::Vector2>* uvs, UiKitList<OrvexEngine::Color32>* cols);

    bool horizontal;
    OrvexEngine::Color colourA;
    OrvexEngine::Color colourB;
};

} // namespace Quenmoor
