/*
 * Draws and hit-tests screen-space GUI elements through one process-wide registry of instance IDs.
 * Rendering and hit testing both apply the queued registry changes, resolve the IDs to elements
 * and sort those by depth. Rendering then walks the sorted list forwards, while the hit test walks
 * it from the largest z down and stops at the first match. The registry exists between
 * InitializeClass and CleanupClass; outside that span both return early.
 */
#include "Runtime/ObjectModel/Objects/GUILayer.h"

#include "Runtime/ObjectModel/Objects/GUIElement.h"
#include "Runtime/ObjectModel/Objects/GameObject.h"
#include "Runtime/ObjectModel/Objects/PPtr.h"
#include "Runtime/ObjectModel/Transforms/Transform.h"

#include <algorithm>

namespace
{
GUIElementRegistry* g_Registry = nullptr;

// An element without a game object or transform counts as depth 0, so it sorts between elements at
// z -1 and z 2.
float DepthOf(GUIElement& element)
{
    GameObject* gameObject = element.GetGUIElementComponent().GetGameObjectPtr();
    Transform* transform = gameObject != nullptr ? gameObject->GetTransform() : nullptr;
    return transform != nullptr ? transform->GetLocalPosition().z : 0.0f;
}

uint32_t LayerOf(GUIElement& element)
{
    GameObject* gameObject = element.GetGUIElementComponent().GetGameObjectPtr();
    return gameObject != nullptr ? gameObject->GetLayer() : 0u;
}
} // namespace

void GUIElementRegistry::ApplyPendingChanges()
{
    // Changes are replayed in the order they were queued, so adding and then removing an ID leaves
    // it out. Adding an ID twice or removing an absent one changes nothing in the set.
    for (const Change& change : pending)
    {
        if (change.add)
            elements.insert(change.element);
        else
            elements.erase(change.element);
    }
    pending.clear();
}

std::vector<GUIElement*> GUIElementRegistry::CollectElements() const
{
    std::vector<GUIElement*> found;
    found.reserve(elements.size());
    // GUIElement does not derive from Object, so reaching it from an Object takes a dynamic_cast
    // across to the component's other base.
    for (int id : elements)
        if (Object* object = PPtr<Object>::FromInstanceID(id).Dereference())
            if (auto* element = dynamic_cast<GUIElement*>(object))
                found.push_back(element);
    return found;
}

void SortGUIElementsByDepth(std::vector<GUIElement*>& elements)
{
    // Elements with equal z may come out in either order, because std::sort is not stable.
    std::sort(elements.begin(), elements.end(), [](GUIElement* a, GUIElement* b) { return DepthOf(*a) < DepthOf(*b); });
}

void GUILayer::InitializeClass()
{
    if (g_Registry == nullptr)
        g_Registry = new GUIElementRegistry();
}

void GUILayer::CleanupClass()
{
    delete g_Registry;
    g_Registry = nullptr;
}

GUIElementRegistry* GUILayer::GetElementRegistry()
{
    return g_Registry;
}

void GUILayer::RenderGUILayer(uint32_t cullingMask, const Rectf& cameraPixelRect)
{
    if (g_Registry == nullptr)
        return;
    g_Registry->ApplyPendingChanges();
    std::vector<GUIElement*> elements = g_Registry->CollectElements();
    SortGUIElementsByDepth(elements);
    // The layer is masked to 0..31 to keep the shift defined; layer 5 tests the mask against 32.
    for (GUIElement* element : elements)
        if ((cullingMask & (1u << (LayerOf(*element) & 31u))) != 0)
            element->RenderGUIElement(cameraPixelRect);
}

Object* GUILayer::HitTest(const Vector2f& screenPosition, const float cameraPixelRect[4]) const
{
    const float width = cameraPixelRect[2], height = cameraPixelRect[3];
    // The negated comparisons also reject NaN sizes, and the divisions below get positive
    // divisors.
    if (!(width > 0.0f) || !(height > 0.0f))
        return nullptr;
    const float x = (screenPosition.x - cameraPixelRect[0]) / width;
    const float y = (screenPosition.y - cameraPixelRect[1]) / height;
    // The far edges are outside: with a left edge of 0 and a width of 100, x = 0 is inside and x =
    // 100 is not.
    if (!(x >= 0.0f && x < 1.0f && y >= 0.0f && y < 1.0f) || g_Registry == nullptr)
        return nullptr;
    g_Registry->ApplyPendingChanges();
    std::vector<GUIElement*> elements = g_Registry->CollectElements();
    SortGUIElementsByDepth(elements);
    const Rectf cameraRect(cameraPixelRect[0], cameraPixelRect[1], width, height);
    // Back to front: the last to contain the point is drawn over the others.
    for (auto it = elements.rbegin(); it != elements.rend(); ++it)
    {
        const Rectf r = (*it)->GetScreenRect(cameraRect);
        if (screenPosition.x >= r.x && screenPosition.x < r.x + r.width && screenPosition.y >= r.y &&
            screenPosition.y < r.y + r.height)
            return &(*it)->GetGUIElementComponent();
    }
    return nullptr;
}
