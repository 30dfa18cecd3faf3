#pragma once
// What a selectable needs of its target image for sprite-swap transitions;
// the canvas image implements it.
namespace OrvexEngine
{
class Sprite;

class ISpriteSwapTarget
{
public:
    virtual ~ISpriteSwapTarget() = default;
    virtual Sprite* GetOverrideSprite() const = 0;
    virtual void SetOverrideSprite(Sprite* sprite) = 0;
};
}
