#pragma once
// Stand-in for SpriteRenderer (212) until the renderers have it: only its
// sprite reference, which RectTransform reads. This build does not register
// the class; the real SpriteRenderer replaces this header.
#include "Runtime/ObjectModel/Objects/Component.h"
#include "Runtime/ObjectModel/Objects/PPtr.h"

class Sprite;

class SpriteRenderer : public Component
{
    ORVEX_OBJECT_CLASS(SpriteRenderer, Component, 212)
public:
    PPtr<Sprite> GetSprite() const { return m_Sprite; }
    void SetSprite(PPtr<Sprite> sprite) { m_Sprite = sprite; }

private:
    PPtr<Sprite> m_Sprite;
};
