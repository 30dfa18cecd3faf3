#include "Runtime/ObjectModel/Objects/GUILayer.h"

namespace
{
GUILayer::ElementRegistry* g_Registry = nullptr;
}

void GUILayer::InitializeClass()
{
    if (g_Registry == nullptr)
        g_Registry = new ElementRegistry();
}

void GUILayer::CleanupClass()
{
    delete g_Registry;
    g_Registry = nullptr;
}

GUILayer::ElementRegistry* GUILayer::GetElementRegistry()
{
    return g_Registry;
}

void GUILayer::RenderGUILayer()
{
    if (g_Registry == nullptr)
        return;
    for (const ElementRegistry::Change& change : g_Registry->pending)
    {
        if (change.add)
            g_Registry->elements.insert(change.element);
        else
            g_Registry->elements.erase(change.element);
    }
    g_Registry->pending.clear();
    // No element type exists to draw.
}

Object* GUILayer::HitTest(const Vector2f& screenPosition, const float cameraPixelRect[4]) const
{
    const float width = cameraPixelRect[2], height = cameraPixelRect[3];
    if (!(width > 0.0f) || !(height > 0.0f))
        return nullptr;
    const float x = (screenPosition.x - cameraPixelRect[0]) / width;
    const float y = (screenPosition.y - cameraPixelRect[1]) / height;
    if (!(x >= 0.0f && x < 1.0f && y >= 0.0f && y < 1.0f))
        return nullptr;
    // The registry holds no elements: nothing is hit.
    return nullptr;
}
