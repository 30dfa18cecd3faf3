/*
 * Holds plain sprite data, with setters that write four values at once and copy methods built on
 * those setters. CopyFrom takes over name, rectangle, border and padding, while CopyBorderFrom
 * takes the border alone. The values are stored without a range check.
 */
#include "Game/UIKit/UI/UISpriteRecord.h"

#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/Zelkor.h"

ZELKOR_REGISTER_CLASS(Quenmoor::UISpriteRecord, "", "UISpriteRecord", "Game")
{
    using Quenmoor::UISpriteRecord;
    b.Sealed();
    b.Serializable();
    ZELKOR_FIELD(name, Public);
    ZELKOR_FIELD(x, Public);
    ZELKOR_FIELD(y, Public);
    ZELKOR_FIELD(width, Public);
    ZELKOR_FIELD(height, Public);
    ZELKOR_FIELD(borderLeft, Public);
    ZELKOR_FIELD(borderRight, Public);
    ZELKOR_FIELD(borderTop, Public);
    ZELKOR_FIELD(borderBottom, Public);
    ZELKOR_FIELD(paddingLeft, Public);
    ZELKOR_FIELD(paddingRight, Public);
    ZELKOR_FIELD(paddingTop, Public);
    ZELKOR_FIELD(paddingBottom, Public);
}

namespace Quenmoor
{

System::String* UISpriteRecord::DefaultName()
{
    return ZSTR("Sprite");
}

void UISpriteRecord::Ctor()
{
    Object::Ctor();
    name = DefaultName();
}

void UISpriteRecord::SetRect(int32_t newX, int32_t newY, int32_t newWidth, int32_t newHeight)
{
    x = newX;
    y = newY;
    width = newWidth;
    height = newHeight;
}

// The order is left, bottom, right, top, while the fields are declared left, right, top, bottom.
// As all four are int32_t, swapped arguments still compile: SetPadding(1, 2, 3, 4) gives
// paddingRight 3 and paddingTop 4.
void UISpriteRecord::SetPadding(int32_t left, int32_t bottom, int32_t right, int32_t top)
{
    paddingLeft = left;
    paddingBottom = bottom;
    paddingRight = right;
    paddingTop = top;
}

void UISpriteRecord::SetBorder(int32_t left, int32_t bottom, int32_t right, int32_t top)
{
    borderLeft = left;
    borderBottom = bottom;
    borderRight = right;
    borderTop = top;
}

void UISpriteRecord::CopyFrom(UISpriteRecord* other)
{
    // A null source leaves this record as it was.
    if (!other)
        return;
    // The name is copied as a pointer, so both records refer to the same string object.
    name = other->name;
    SetRect(other->x, other->y, other->width, other->height);
    CopyBorderFrom(other);
    SetPadding(other->paddingLeft, other->paddingBottom, other->paddingRight, other->paddingTop);
}

void UISpriteRecord::CopyBorderFrom(UISpriteRecord* other)
{
    if (!other)
        return;
    SetBorder(other->borderLeft, other->borderBottom, other->borderRight, other->borderTop);
}

} // namespace Quenmoor
