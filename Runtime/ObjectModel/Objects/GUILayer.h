#pragma once
// The camera component that draws the scene's screen-space GUI elements
// after everything else, back to front by their transforms' local z, and
// finds the element under a screen position.
#include "Runtime/ObjectModel/Maths/Vector2.h"
#include "Runtime/ObjectModel/Objects/Behaviour.h"
#include "Runtime/ObjectModel/Transforms/Rect.h"

#include <cstdint>
#include <set>
#include <vector>

constexpr int kClassIDGUILayer = 92;

class GUIElement;

// The instance IDs of all live GUI elements, one per process (made at class
// registration). Changes queue until the next render or hit test, so
// elements may come and go while a layer walks the set.
class GUIElementRegistry
{
public:
    struct Change
    {
        bool add;
        int element;
    };

    void Add(int element) { pending.push_back({true, element}); }
    void Remove(int element) { pending.push_back({false, element}); }
    void ApplyPendingChanges();
    // The live elements in ID order; IDs that resolve to no element are
    // skipped.
    std::vector<GUIElement*> CollectElements() const;

    std::set<int> elements;
    std::vector<Change> pending;
};

// Ascending by the local z of each element's transform.
void SortGUIElementsByDepth(std::vector<GUIElement*>& elements);

class GUILayer : public Behaviour
{
    ORVEX_OBJECT_CLASS(GUILayer, Behaviour, kClassIDGUILayer)
public:
    void AddToManager() override {}
    void RemoveFromManager() override {}

    // While its camera renders (sRGB writes off, set by the camera): applies
    // the pending registry changes, then draws the elements whose layer is
    // in the culling mask, back to front.
    void RenderGUILayer(uint32_t cullingMask = ~0u, const Rectf& cameraPixelRect = Rectf(0, 0, 0, 0));
    // The element under the screen position inside the camera's pixel
    // rectangle (x, y, width, height): the frontmost (largest z) whose screen
    // rectangle holds it, as its component; null when none does.
    Object* HitTest(const Vector2f& screenPosition, const float cameraPixelRect[4]) const;

    static void InitializeClass();
    static void CleanupClass();

    using ElementRegistry = GUIElementRegistry;
    // Null outside the class's lifetime.
    static ElementRegistry* GetElementRegistry();
};
