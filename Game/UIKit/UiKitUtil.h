#pragma once
// UiKitUtil: the kit's component helpers. Methods called by name take no
// arguments: a method of that name with parameters is skipped with a log
// line, never called with arguments missing. Its callers reach the kit's
// widget headers through this one.
#include "Game/UIKit/Interaction/UIFillBar.h"
#include "Game/UIKit/Interaction/UIPressButton.h"
#include "Game/UIKit/Internal/EventDelegate.h"
#include "Game/UIKit/Internal/UIElement.h"
#include "Game/UIKit/Internal/UITools.h"
#include "Game/UIKit/Internal/UiKitList.h"
#include "Game/UIKit/Tween/UITweenBase.h"
#include "Game/UIKit/UI/UIAtlas.h"
#include "Game/UIKit/UI/UIAtlasSprite.h"
#include "Game/UIKit/UI/UILabel.h"
#include "Game/UIKit/UI/UIPanel.h"
#include "Game/UIKit/UI/UIRootScaler.h"
#include "Platform/ScriptRuntime/Core/Checked.h"
#include "Platform/ScriptRuntime/Core/EngineObject.h"
#include "Platform/ScriptRuntime/System/Array.h"
#include "Platform/ScriptRuntime/System/Collections/List.h"
#include "Platform/ScriptRuntime/System/Delegate.h"
#include "Platform/ScriptRuntime/System/Type.h"
#include "ScriptingAPI/Animation/Animation.h"
#include "ScriptingAPI/Core/Behaviour.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Resources.h"
#include "ScriptingAPI/Core/Transform.h"
#include "ScriptingAPI/Graphics/Material.h"
#include "ScriptingAPI/Math/Color.h"
#include "ScriptingAPI/Math/Vector3.h"

namespace Quenmoor
{

class UiKitUtil final : public System::Object
{
    ZELKOR_CLASS(UiKitUtil, System::Object)

    // The type's name without the kit's class prefix ("UI"), else without
    // the engine's namespace ("OrvexEngine.").
    template <class T> static System::String* TypeDisplayName()
    {
        return StripTypePrefix(System::Type::Of<T>()->get_Name());
    }
    static System::String* StripTypePrefix(System::String* typeName);

    static constexpr int32_t kWidgetSize = 100;

    // A new child widget of 100 x 100 above the parent's active widgets.
    template <class T> static T* AddWidget(OrvexEngine::GameObject* parent)
    {
        return AddWidgetAtDepth<T>(parent, UITools::NextFreeDepth(parent));
    }
    template <class T> static T* AddWidgetAtDepth(OrvexEngine::GameObject* parent, int32_t depth)
    {
        T* widget = zelkor::NotNull(UITools::AddChild(zelkor::NotNull(parent)))->template AddComponent<T>();
        zelkor::NotNull(widget)->set_width(kWidgetSize);
        widget->set_height(kWidgetSize);
        widget->set_depth(depth);
        return widget;
    }
    // A new empty child named after T, carrying a new T.
    template <class T> static T* AddComponentChild(OrvexEngine::GameObject* parent)
    {
        OrvexEngine::GameObject* child = zelkor::NotNull(UITools::AddChild(parent));
        child->set_name(TypeDisplayName<T>());
        return child->template AddComponent<T>();
    }

    template <class T> static T* GetOrAddComponent(OrvexEngine::GameObject* target)
    {
        T* found = zelkor::NotNull(target)->GetComponent<T>();
        return found ? found : target->AddComponent<T>();
    }

    // The named parameterless method of every T component of the object,
    // looked up on the component's own class.
    template <class T> static void InvokeOnComponents(OrvexEngine::GameObject* target, System::String* methodName)
    {
        System::Array<T*>* components = zelkor::NotNull(target)->GetComponents<T>();
        if (!components)
            return;
        for (T* component : *components)
            InvokeByName(component, methodName);
    }
    // The same on the object, then on every child in child order.
    template <class T> static void InvokeOnHierarchy(OrvexEngine::GameObject* target, System::String* methodName)
    {
        InvokeOnComponents<T>(target, methodName);
        OrvexEngine::Transform* transform = zelkor::NotNull(target->get_transform());
        for (int32_t i = 0; i < transform->get_childCount(); ++i)
            InvokeOnHierarchy<T>(zelkor::NotNull(transform->GetChild(i))->get_gameObject(), methodName);
    }
    // T on the object, else on its nearest ancestor, active or not; none
    // for no object.
    template <class T> static T* FindInParents(OrvexEngine::GameObject* target)
    {
        if (!target || !target->IsAlive())
            return nullptr;
        T* found = target->GetComponent<T>();
        for (OrvexEngine::Transform* parent = zelkor::NotNull(target->get_transform())->get_parent(); parent && !found;
             parent = parent->get_parent())
            found = parent->GetComponent<T>();
        return found;
    }
    // The same among objects active in the hierarchy only.
    template <class T> static T* FindInActiveParents(OrvexEngine::Transform* target)
    {
        if (!target || !target->IsAlive())
            return nullptr;
        return target->GetComponentInParent<T>();
    }

    // The object's tween of type T ready to run forwards from the start: its
    // group-0 one (added when it has none), reset to play once along a
    // straight curve. Its easing, delay, group, finish callbacks and end
    // values stay; callers set the values after.
    template <class T> static T* BeginTween(OrvexEngine::GameObject* target, float duration)
    {
        T* tween = zelkor::NotNull(target)->GetComponent<T>();
        if (tween && tween->group != 0)
        {
            tween = nullptr;
            System::Array<T*>* all = target->GetComponents<T>();
            for (int32_t i = 0; all && i < all->Length(); ++i)
                if ((*all)[i] && (*all)[i]->group == 0)
                {
                    tween = (*all)[i];
                    break;
                }
        }
        if (!tween)
        {
            tween = target->AddComponent<T>();
            if (!tween)
            {
                LogTweenNotAdded(TypeDisplayName<T>(), target);
                return nullptr;
            }
        }
        PrepareTween(tween, duration);
        return tween;
    }
    static void PrepareTween(UITweenBase* tween, float duration);
    static void LogTweenNotAdded(System::String* typeName, OrvexEngine::GameObject* target);
    // "Root/Child/Object".
    static System::String* HierarchyPath(OrvexEngine::GameObject* target);

    // Every loaded object of type T.
    template <class T> static System::Array<T*>* FindAll() { return OrvexEngine::Resources::FindObjectsOfTypeAll<T>(); }

    // Calls the target's parameterless method of that name; whether one ran.
    static bool InvokeByName(System::Object* target, System::String* methodName);

    static System::String* LogTag();
};

} // namespace Quenmoor
