#pragma once
// What a slider needs of its fill image: whether it draws as a filled image
// and its fill amount. The canvas image is the one graphic that has them.
// A script interface, as the sprite-swap target is.
#include "Platform/ScriptRuntime/Core/Object.h"

namespace OrvexEngine
{

class IFillAmountTarget : public zelkor::Interface
{
    ZELKOR_INTERFACE(IFillAmountTarget)
    virtual bool IsFilledImage() const = 0;
    virtual float GetFillAmount() const = 0;
    virtual void SetFillAmount(float amount) = 0;
};
} // namespace OrvexEngine
