#pragma once
// What a selectable needs of its target image for sprite-swap transitions;
// the canvas image implements it. A script interface, so the classes that
// implement it keep a storage layout the runtime knows (a plain C++ base
// with a virtual table would sit between their listed fields).
#include "Platform/ScriptRuntime/Core/Object.h"

namespace OrvexEngine
{
class Sprite;

class ISpriteSwapTarget : public zelkor::Interface
{
    ZELKOR_INTERFACE(ISpriteSwapTarget)
    virtual Sprite* GetOverrideSprite() const = 0;
    virtual void SetOverrideSprite(Sprite* sprite) = 0;
};
} // namespace OrvexEngine
