#pragma once
// OrvexEngine.GUILayoutUtility: the per-owner layout states that carry the
// elements collected during a pass's layout event to the controls of the
// events after it, and the measuring and placing at the end of each layout
// event.
#include "Platform/ScriptRuntime/Core/Object.h"
#include "ScriptingAPI/GUI/GUILayoutElements.h"
#include "ScriptingAPI/Math/Rect.h"

#include <cstdint>

namespace System::Collections::Generic
{
template <class T> class List;
template <class K, class V> class Dictionary;
} // namespace System::Collections::Generic

namespace OrvexEngine
{

class GUIContent;
class GUIStyle;

// A last-in, first-out stack of objects.
class GUIObjectStack final : public System::Object
{
    ZELKOR_CLASS(GUIObjectStack, System::Object)

    void Ctor();
    void Push(System::Object* item);
    System::Object* Pop();
    System::Object* Peek();
    void Clear();
    int32_t get_Count();

    System::Collections::Generic::List<System::Object*>* m_Items;
};

class GUILayoutState final : public System::Object
{
    ZELKOR_CLASS(GUILayoutState, System::Object)

    void Ctor();

    GUILayoutContainer* top;
    GUIObjectStack* containerStack;
    GUILayoutContainer* windowList;
};

using GUILayoutStateTable = System::Collections::Generic::Dictionary<int32_t, GUILayoutState*>;

class GUILayoutUtility final : public System::Object
{
    ZELKOR_CLASS(GUILayoutUtility, System::Object)

    static GUILayoutState* SelectLayoutState(int32_t id, bool isWindow);
    static void BeginLayout(int32_t instanceId);
    static void BeginWindowLayout(int32_t windowId, GUIStyle* style, GUILayoutHints* hints);
    static void PerformLayout();
    static void PerformFullScreenLayout();
    static void LayoutWindowList(GUILayoutContainer* list);
    static void LayoutContainer(GUILayoutContainer* container);
    // The one call an automatically placed control makes: the dummy
    // rectangle during layout and used events, the placed one after.
    static Rect ReserveRect(GUIContent* content, GUIStyle* style, GUILayoutHints* hints);
    static GUIStyle* get_SpacerStyle();

    // The state every operation works through; its fields point at the
    // selected owner's.
    static GUILayoutState* get_current();

    // The native window's rectangle, for a container that stands for one.
    static Rect Internal_GetWindowRect(int32_t windowId);
    static void Internal_MoveWindow(int32_t windowId, Rect rect);

    static GUILayoutStateTable* s_ControlStates;
    static GUILayoutStateTable* s_WindowStates;
    static GUILayoutState* s_Current;
    static GUIStyle* s_SpacerStyle;
    static constexpr Rect kDummyRect = Rect(0, 0, 1, 1);

private:
    static void BeginLayoutOf(GUILayoutState* state, GUILayoutContainer* newTop);
    static void PlaceTopOnScreen(bool limitBySize);
    static void INTERNAL_CALL_Internal_MoveWindow(int32_t windowId, Rect& rect);
};

} // namespace OrvexEngine
