#pragma once
// Stand-in for RectTransform (224) until the canvas layout exists: a
// Transform that asks for change messages, as the real class does.
#include "Runtime/ObjectModel/Transforms/Transform.h"

class RectTransform : public Transform
{
    ORVEX_OBJECT_CLASS(RectTransform, Transform, kClassIDRectTransform)
public:
    RectTransform(MemoryLabel label, ObjectCreationMode mode) : Transform(label, mode) { m_WantsChangeMessage = true; }
};
