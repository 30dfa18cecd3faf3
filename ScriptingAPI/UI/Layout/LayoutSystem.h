#pragma once
// OrvexEngine.UI layout: the size and driver interfaces, the rebuild task that
// lays out one root in four passes, size queries over a rect's sources and
// the assign-on-change helpers every setter uses.
#include "ScriptingAPI/UI/Controls/CanvasRebuildQueue.h"
#include "ScriptingAPI/Core/Component.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Events/ItemPool.h"

#include "Platform/ScriptRuntime/Core/Checked.h"
#include "Platform/ScriptRuntime/Core/EngineObject.h"
#include "Platform/ScriptRuntime/Core/Object.h"

#include <cmath>
#include <cstdint>
#include <type_traits>

namespace OrvexEngine
{
class RectTransform;
}

namespace OrvexEngine
{

class ILayoutSizeSource : public zelkor::Interface
{
    ZELKOR_INTERFACE(ILayoutSizeSource)
    virtual void ComputeHorizontalInput() = 0;
    virtual void ComputeVerticalInput() = 0;
    virtual float get_minWidth() = 0;
    virtual float get_preferredWidth() = 0;
    virtual float get_flexibleWidth() = 0;
    virtual float get_minHeight() = 0;
    virtual float get_preferredHeight() = 0;
    virtual float get_flexibleHeight() = 0;
    virtual int32_t get_layoutPriority() = 0;
};

class ILayoutDriver : public zelkor::Interface
{
    ZELKOR_INTERFACE(ILayoutDriver)
    virtual void ApplyHorizontalLayout() = 0;
    virtual void ApplyVerticalLayout() = 0;
};

// Places its children (layout groups).
class ILayoutGroupDriver : public ILayoutDriver
{
    ZELKOR_INTERFACE(ILayoutGroupDriver)
};

// Sizes its own rect (fitters).
class ILayoutSelfDriver : public ILayoutDriver
{
    ZELKOR_INTERFACE(ILayoutSelfDriver)
};

class ILayoutOptOut : public zelkor::Interface
{
    ZELKOR_INTERFACE(ILayoutOptOut)
    virtual bool get_ignoreLayout() = 0;
};

class PropertySetter final : public System::Object
{
    ZELKOR_CLASS(PropertySetter, System::Object)

    // Floats count two NaNs as equal; records compare field by field.
    template <class T> static bool SetValue(T& current, const T& value)
    {
        if constexpr (std::is_floating_point_v<T>)
        {
            if (current == value || (std::isnan(current) && std::isnan(value)))
                return false;
        }
        else if (current == value)
            return false;
        current = value;
        return true;
    }

    template <class T> static bool SetReference(T*& current, T* value)
    {
        if (current == nullptr && value == nullptr)
            return false;
        if (current != nullptr && current->Equals(value))
            return false;
        current = value;
        return true;
    }
    template <class T> static bool SetReference(zelkor::EngineRef<T>& current, T* value)
    {
        // Engine null semantics: a destroyed object counts as none.
        if (current == nullptr && zelkor::EngineRef<T>(value) == nullptr)
            return false;
        if (current.Get() == value)
            return false;
        current = zelkor::EngineRef<T>(value);
        return true;
    }

    template <class T> static T* FindOrAddComponent(GameObject* gameObject)
    {
        zelkor::NotNull(gameObject);
        T* component = gameObject->GetComponent<T>();
        if (zelkor::EngineRef<T>(component) == nullptr)
            component = zelkor::Cast<T>(gameObject->Internal_AddComponentWithType(System::Type::Of<T>()));
        return component;
    }
};

class LayoutQuery final : public System::Object
{
    ZELKOR_CLASS(LayoutQuery, System::Object)

    using Selector = float (*)(ILayoutSizeSource*);

    static float GetMinWidth(RectTransform* rect);
    static float GetPreferredWidth(RectTransform* rect);
    static float GetFlexibleWidth(RectTransform* rect);
    static float GetMinHeight(RectTransform* rect);
    static float GetPreferredHeight(RectTransform* rect);
    static float GetFlexibleHeight(RectTransform* rect);
    // Axis 0 is width, any other value height.
    static float GetMinSize(RectTransform* rect, int32_t axis);
    static float GetPreferredSize(RectTransform* rect, int32_t axis);
    static float GetFlexibleSize(RectTransform* rect, int32_t axis);
    // The highest priority with a set (non-negative) value wins; among equal
    // priorities the largest value. source receives the deciding component.
    static float GetLayoutProperty(RectTransform* rect, Selector selector, float defaultValue,
                                   ILayoutSizeSource** source = nullptr);
};

class LayoutRebuildTask final : public System::Object, public ICanvasRebuildTarget
{
    ZELKOR_CLASS(LayoutRebuildTask, System::Object)

    static void MarkForRebuild(RectTransform* rect);
    static void ForceRebuildNow(RectTransform* root);

    void Init(RectTransform* target);

    void Rebuild(CanvasRebuildStage stage) override;
    Transform* get_transform() override;
    void LayoutDone() override;
    void GraphicDone() override {}
    bool IsDestroyed() override { return m_Target == nullptr; }

    RectTransform* get_Target() const { return m_Target.Get(); }

    // One task per root: equal by the hash taken when it was set up.
    bool Equals(System::Object* other) override;
    int32_t GetHashCode() override { return m_CachedHash; }
    System::String* ToString() override;

    static void Cctor();
    // Tasks now out of the pool (queued, or leaked).
    static int32_t ActiveTaskCount();

private:
    static bool HasActiveGroupDriver(RectTransform* rect);
    static bool HasActiveDriver(RectTransform* rect);
    static void QueueRoot(RectTransform* root);
    static void StripDisabled(System::Collections::Generic::List<Component*>* list);
    static void ComputePass(RectTransform* rect, bool horizontal);
    static void ApplyPass(RectTransform* rect, bool horizontal);
    static UI::ItemPool<LayoutRebuildTask>* Pool();
    static void OnReapplyDriven(RectTransform* rect) { MarkForRebuild(rect); }
    static void ClearTarget(LayoutRebuildTask* task) { task->m_Target = zelkor::EngineRef<RectTransform>(); }

    zelkor::EngineRef<RectTransform> m_Target;
    int32_t m_CachedHash;

    static UI::ItemPool<LayoutRebuildTask>* s_Pool;
};

} // namespace OrvexEngine
