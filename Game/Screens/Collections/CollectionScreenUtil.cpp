/*
 * Helpers that tolerate missing objects, so callers can pass on optional prefab parts untested.
 * They check with op_Implicit before touching an object, and a missing one makes the call do
 * nothing or, for Shown, return false.
 */
#include "Game/Screens/Collections/CollectionScreenUtil.h"

#include "Game/Settings/Session/GameRegistry.h"
#include "Game/UIKit/Interaction/UIPressButton.h"
#include "Game/UIKit/Internal/EventDelegate.h"
#include "Game/UIKit/Internal/UITools.h"
#include "Game/UIKit/UI/UILabel.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Transform.h"

namespace Quenmoor::collectionscreens
{

void SetObjectShown(OrvexEngine::GameObject* object, bool shown)
{
    if (OrvexEngine::Object::op_Implicit(object))
        object->SetActive(shown);
}

bool Shown(OrvexEngine::Component* component)
{
    // Reads the object's own active flag, so a hidden parent does not make this false.
    return OrvexEngine::Object::op_Implicit(component) && component->get_gameObject()->get_activeSelf();
}

void SetLabel(UILabel* label, System::String* text, bool shown)
{
    if (!OrvexEngine::Object::op_Implicit(label))
        return;
    label->set_text(text);
    label->get_gameObject()->SetActive(shown);
}

void PlaceUnder(OrvexEngine::GameObject* child, OrvexEngine::Transform* parent)
{
    if (!OrvexEngine::Object::op_Implicit(child))
        return;
    OrvexEngine::Transform* transform = child->get_transform();
    transform->SetParent(parent, false);
    // Resets whatever offset, rotation or scale the prefab carried; a table or list places the
    // child afterwards.
    transform->set_localPosition(OrvexEngine::Vector3{0.0f, 0.0f, 0.0f});
    transform->set_localRotation(OrvexEngine::Quaternion::get_identity());
    transform->set_localScale(OrvexEngine::Vector3{1.0f, 1.0f, 1.0f});
}

void DestroyChildren(OrvexEngine::Transform* parent)
{
    if (!OrvexEngine::Object::op_Implicit(parent))
        return;
    // The count falls only because each child is detached inside the loop; otherwise the same
    // first child would come up forever.
    while (parent->get_childCount() > 0)
    {
        OrvexEngine::GameObject* child = parent->GetChild(0)->get_gameObject();
        // Off the parent at once: destruction itself waits for the frame's end.
        child->get_transform()->SetParent(nullptr);
        UITools::Destroy(child);
    }
}

void BindByName(UIPressButton* button, OrvexEngine::ZelkorBehaviour* target, System::String* method)
{
    if (!OrvexEngine::Object::op_Implicit(button))
        return;
    // Emptying the list first keeps a repeated binding from firing the method twice per click.
    button->onClick->Clear();
    EventDelegate::Add(button->onClick, zelkor::New<EventDelegate>(target, method));
}

void RunDeferredCloseStep()
{
    if (GameRegistry::instance)
        GameRegistry::RequestUnloadUnusedAssets();
}

} // namespace Quenmoor::collectionscreens
