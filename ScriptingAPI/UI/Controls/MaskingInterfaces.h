#pragma once
// The interfaces stencil masks and rectangular masks reach their targets by.
#include "ScriptingAPI/Math/Rect.h"

#include "Platform/ScriptRuntime/Core/Object.h"

namespace OrvexEngine
{
class RectTransform;

// A graphic whose stencil depth follows the masks above it.
class IStencilTarget : public zelkor::Interface
{
    ZELKOR_INTERFACE(IStencilTarget)
    virtual void RefreshMasking() = 0;
};

// A graphic a rectangular mask clips and culls.
class IClipTarget : public zelkor::Interface
{
    ZELKOR_INTERFACE(IClipTarget)
    virtual void RefreshClipping() = 0;
    virtual RectTransform* get_rectTransform() = 0;
    virtual void Cull(Rect clipRect, bool valid) = 0;
    virtual void ApplyClipRect(Rect clipRect, bool valid) = 0;
};

// Run once per canvas update by the clip registry.
class IRectClipper : public zelkor::Interface
{
    ZELKOR_INTERFACE(IRectClipper)
    virtual void RunClipping() = 0;
};

} // namespace OrvexEngine
