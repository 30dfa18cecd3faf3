#pragma once
// The camera component that draws screen-space GUI elements and finds the
// element under a screen position. No element class exists, so its registry
// stays empty: it draws nothing and its hit test finds nothing.
#include "Runtime/ObjectModel/Maths/Vector2.h"
#include "Runtime/ObjectModel/Objects/Behaviour.h"

#include <set>
#include <vector>

constexpr int kClassIDGUILayer = 92;

class GUILayer : public Behaviour
{
    ORVEX_OBJECT_CLASS(GUILayer, Behaviour, kClassIDGUILayer)
public:
    void AddToManager() override {}
    void RemoveFromManager() override {}

    // While its camera renders: applies the pending registry changes, then
    // draws the registered elements (none).
    void RenderGUILayer();
    // The element under the screen position inside the camera's pixel
    // rectangle (x, y, width, height); always null for now.
    Object* HitTest(const Vector2f& screenPosition, const float cameraPixelRect[4]) const;

    static void InitializeClass();
    static void CleanupClass();

    struct ElementRegistry
    {
        struct Change
        {
            bool add;
            int element;
        };
        std::set<int> elements;
        std::vector<Change> pending;
    };
    // Null outside the class's lifetime.
    static ElementRegistry* GetElementRegistry();
};
