#pragma once
// Stand-in for SpriteRenderer (212) until the renderers have it: only its
// sprite reference, which RectTransform and the script bindings read, and
// the tint colour the script bindings read and write. This build does not
// register the class; the real SpriteRenderer replaces this header.
#include "Runtime/ObjectModel/Maths/Color.h"
#include "Runtime/ObjectModel/Objects/Component.h"
#include "Runtime/ObjectModel/Objects/PPtr.h"

class Sprite;

class SpriteRenderer : public Component
{
    ORVEX_OBJECT_CLASS(SpriteRenderer, Component, 212)
public:
    PPtr<Sprite> GetSprite() const { return m_Sprite; }
    void SetSprite(PPtr<Sprite> sprite) { m_Sprite = sprite; }
    const ColorRGBAf& GetColor() const { return m_Color; }
    void SetColor(const ColorRGBAf& color) { m_Color = color; }

private:
    PPtr<Sprite> m_Sprite;
    ColorRGBAf m_Color{1.0f, 1.0f, 1.0f, 1.0f};
};
