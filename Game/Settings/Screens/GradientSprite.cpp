/*
 * Paints an atlas sprite's four corners with two colours. OnFill installs ApplyGradient as the
 * post-fill step before running the base fill, and ApplyGradient then replaces the colour list
 * from colourA and colourB.
 */
#include "Game/Settings/Screens/GradientSprite.h"

#include "Platform/ScriptRuntime/Core/Checked.h"
#include "Platform/ScriptRuntime/Core/Registration.h"

ZELKOR_REGISTER_CLASS(Quenmoor::GradientSprite, "", "GradientSprite", "Game")
{
    using Quenmoor::GradientSprite;
    b.Sealed();
    ZELKOR_FIELD(horizontal, Public);
    ZELKOR_FIELD(colourA, Public);
    ZELKOR_FIELD(colourB, Public);
    ZELKOR_METHOD(SetColors);
}

namespace Quenmoor
{

using OrvexEngine::Color;
using OrvexEngine::Color32;

void GradientSprite::Ctor()
{
    UIAtlasSprite::Ctor();
    colourA = Color(1.0f, 0.0f, 0.0f, 1.0f);
    colourB = Color(0.0f, 1.0f, 0.0f, 1.0f);
}

void GradientSprite::SetColors(Color a, Color b)
{
    colourA = a;
    colourB = b;
    // The new pair reaches the vertices when ApplyGradient next runs, so storing it is not enough:
    // the widget has to be marked changed.
    MarkChanged();
}

void GradientSprite::OnFill(UiKitList<OrvexEngine::Vector3>* verts, UiKitList<OrvexEngine::Vector2>* uvs,
                            UiKitList<Color32>* cols)
{
    // Replaces whatever post-fill step was installed before.
    afterFill = FillHandler::Bind<&GradientSprite::ApplyGradient>(this);
    UIAtlasSprite::OnFill(verts, uvs, cols);
}

void GradientSprite::ApplyGradient(UIElement*, int32_t, UiKitList<OrvexEngine::Vector3>*,
                                   UiKitList<OrvexEngine::Vector2>*, UiKitList<Color32>* cols)
{
    const Color32 a(colourA);
    const Color32 b(colourB);
    // Emptied first, so the list ends with exactly four colours whatever the fill had put there.
    zelkor::NotNull(cols)->Clear();
    if (horizontal)
    {
        cols->Add(a);
        cols->Add(a);
        cols->Add(b);
        cols->Add(b);
    }
    else
    {
        cols->Add(b);
        cols->Add(a);
        cols->Add(a);
        cols->Add(b);
    }
}

} // namespace Quenmoor
