#pragma once
// What a screen-space GUI element offers the GUI layer. An element is a
// component that also derives from this; it adds its instance ID to the GUI
// element registry while it is live (`GUIElementRegistry::Add`/`Remove`).
#include "Runtime/ObjectModel/Maths/Vector2.h"
#include "Runtime/ObjectModel/Transforms/Rect.h"

class Component;

class GUIElement
{
public:
    virtual ~GUIElement() = default;
    // The component whose transform (local z: drawing order) and layer
    // place the element.
    virtual Component& GetGUIElementComponent() = 0;
    // Draws the element inside the camera's pixel rectangle.
    virtual void RenderGUIElement(const Rectf& cameraPixelRect) = 0;
    // The element's screen rectangle in pixels for that camera rectangle.
    virtual Rectf GetScreenRect(const Rectf& cameraPixelRect) = 0;
};
