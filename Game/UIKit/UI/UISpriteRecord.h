#pragma once
// UISpriteRecord: one named sprite of an atlas, in pixels of the atlas
// texture with y growing downwards from its top edge: the rectangle, the
// borders that sliced drawing keeps fixed, and the paddings that count
// towards the sprite's full size.
#include "Platform/ScriptRuntime/Core/EngineObject.h"
#include "Platform/ScriptRuntime/System/String.h"

namespace Quenmoor
{

class UISpriteRecord final : public System::Object
{
    ZELKOR_CLASS(UISpriteRecord, System::Object)

    static System::String* DefaultName();

    void Ctor();

    bool get_hasBorder() { return borderLeft != 0 || borderRight != 0 || borderTop != 0 || borderBottom != 0; }
    bool get_hasPadding() { return paddingLeft != 0 || paddingRight != 0 || paddingTop != 0 || paddingBottom != 0; }
    void SetRect(int32_t newX, int32_t newY, int32_t newWidth, int32_t newHeight);
    void SetPadding(int32_t left, int32_t bottom, int32_t right, int32_t top);
    void SetBorder(int32_t left, int32_t bottom, int32_t right, int32_t top);
    void CopyFrom(UISpriteRecord* other);
    void CopyBorderFrom(UISpriteRecord* other);

    System::String* name;
    int32_t x;
    int32_t y;
    int32_t width;
    int32_t height;
    int32_t borderLeft;
    int32_t borderRight;
    int32_t borderTop;
    int32_t borderBottom;
    int32_t paddingLeft;
    int32_t paddingRight;
    int32_t paddingTop;
    int32_t paddingBottom;
};

} // namespace Quenmoor
