#pragma once
// Stand-in for Sprite (213) until the textures subsystem has it: only what
// RectTransform reads (the rectangle, the pivot offset, pixels-per-unit and
// the local bounds). This build does not register the class; the real
// Sprite replaces this header.
#include "Runtime/ObjectModel/Maths/AABB.h"
#include "Runtime/ObjectModel/Maths/Vector2.h"
#include "Runtime/ObjectModel/Objects/EditorExtension.h"
#include "Runtime/ObjectModel/Transforms/Rect.h"

class Sprite : public NamedObject
{
    ORVEX_OBJECT_CLASS(Sprite, NamedObject, 213)
public:
    // In pixels of the source texture.
    const Rectf& GetRect() const { return m_Rect; }
    void SetRect(const Rectf& rect) { m_Rect = rect; }
    // Offset of the pivot from the rectangle's centre, in pixels.
    const Vector2f& GetOffset() const { return m_Offset; }
    void SetOffset(const Vector2f& offset) { m_Offset = offset; }
    float GetPixelsToUnits() const { return m_PixelsToUnits; }
    void SetPixelsToUnits(float pixelsPerUnit) { m_PixelsToUnits = pixelsPerUnit; }

    // Local bounds in world units, moved by (offsetX, offsetY); 0.1 deep
    // either side.
    void GetBounds(AABB& out, float offsetX, float offsetY) const
    {
        const float w = m_Rect.width / m_PixelsToUnits;
        const float h = m_Rect.height / m_PixelsToUnits;
        const float ox = m_Offset.x / m_PixelsToUnits;
        const float oy = m_Offset.y / m_PixelsToUnits;
        const float x0 = offsetX - w / 2.0f - ox, x1 = offsetX + w / 2.0f - ox;
        const float y0 = offsetY - h / 2.0f - oy, y1 = offsetY + h / 2.0f - oy;
        MinMaxAABB box;
        box.Init();
        box.Encapsulate(Vector3f(x0, y0, -0.1f));
        box.Encapsulate(Vector3f(x1, y1, 0.1f));
        out = AABB((box.m_Min + box.m_Max) * 0.5f, (box.m_Max - box.m_Min) * 0.5f);
    }

private:
    Rectf m_Rect{0.0f, 0.0f, 0.0f, 0.0f};
    Vector2f m_Offset{0.0f, 0.0f};
    float m_PixelsToUnits = 100.0f;
};
