/*
 * Collects the controls of a GUI pass during its layout event, measures and places them, then
 * hands the resulting rectangles back in the events that follow. BeginLayout or BeginWindowLayout
 * must run first, because they point the shared s_Current at the state stored for one control or
 * window id. ReserveRect then adds an element to the current top container in the layout event,
 * and in later events reads the next placed element from it. PerformLayout or
 * PerformFullScreenLayout runs between the two, widths before heights.
 */
#include "ScriptingAPI/GUI/GUILayoutUtility.h"

#include "Platform/ScriptRuntime/Core/Checked.h"
#include "Platform/ScriptRuntime/Core/InternalCall.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/System/Collections/Dictionary.h"
#include "Platform/ScriptRuntime/System/Collections/List.h"
#include "Platform/ScriptRuntime/System/Exception.h"
#include "ScriptingAPI/GUI/GUI.h"
#include "ScriptingAPI/GUI/GUIContent.h"
#include "ScriptingAPI/GUI/GUIStyle.h"
#include "ScriptingAPI/Graphics/Graphics.h"
#include "ScriptingAPI/Input/Event.h"

#include <algorithm>

ZELKOR_REGISTER_CLASS(OrvexEngine::GUIObjectStack, "OrvexEngine", "GUIObjectStack", "OrvexEngine")
{
    b.Sealed();
    ZELKOR_FIELD(m_Items, Private);
}

ZELKOR_REGISTER_CLASS(OrvexEngine::GUILayoutState, "OrvexEngine", "GUILayoutState", "OrvexEngine")
{
    b.Sealed();
    ZELKOR_FIELD(top, Public);
    ZELKOR_FIELD(containerStack, Public);
    ZELKOR_FIELD(windowList, Public);
}

ZELKOR_REGISTER_CLASS(OrvexEngine::GUILayoutUtility, "OrvexEngine", "GUILayoutUtility", "OrvexEngine")
{
    b.Sealed();
    ZELKOR_STATIC_FIELD(s_ControlStates, Private);
    ZELKOR_STATIC_FIELD(s_WindowStates, Private);
    ZELKOR_STATIC_FIELD(s_Current, Private);
    ZELKOR_STATIC_FIELD(s_SpacerStyle, Private);
    ZELKOR_METHOD(SelectLayoutState);
    ZELKOR_METHOD(BeginLayout);
    ZELKOR_METHOD(BeginWindowLayout);
    ZELKOR_METHOD(PerformLayout);
    ZELKOR_METHOD(PerformFullScreenLayout);
    ZELKOR_METHOD(ReserveRect);
}

namespace OrvexEngine
{

using zelkor::InternalCall;
using zelkor::kStaticCall;
using zelkor::NotNull;

// These start null and are created on first use, so s_Current is read through get_current and the
// spacer style through get_SpacerStyle.
GUILayoutStateTable* GUILayoutUtility::s_ControlStates;
GUILayoutStateTable* GUILayoutUtility::s_WindowStates;
GUILayoutState* GUILayoutUtility::s_Current;
GUIStyle* GUILayoutUtility::s_SpacerStyle;

// ---- stack ----

void GUIObjectStack::Ctor()
{
    Object::Ctor();
    m_Items = zelkor::New<System::Collections::Generic::List<System::Object*>>();
}

void GUIObjectStack::Push(System::Object* item)
{
    m_Items->Add(item);
}

// Peek does the empty check, so an empty stack raises there before RemoveAt could see index -1.
// The top of the stack is the last list item.
System::Object* GUIObjectStack::Pop()
{
    System::Object* item = Peek();
    m_Items->RemoveAt(m_Items->get_Count() - 1);
    return item;
}

System::Object* GUIObjectStack::Peek()
{
    if (m_Items->get_Count() == 0)
        zelkor::Raise<System::InvalidOperationException>("Stack empty.");
    return m_Items->get_Item(m_Items->get_Count() - 1);
}

void GUIObjectStack::Clear()
{
    m_Items->Clear();
}

int32_t GUIObjectStack::get_Count()
{
    return m_Items->get_Count();
}

// ---- state ----

void GUILayoutState::Ctor()
{
    Object::Ctor();
    top = zelkor::New<GUILayoutContainer>();
    containerStack = zelkor::New<GUIObjectStack>();
    // The top container is also the bottom of the stack, so a new state can be peeked before
    // anything else is pushed.
    containerStack->Push(top);
    windowList = zelkor::New<GUILayoutContainer>();
}

// ---- passes ----

namespace
{
bool IsCurrentEvent(EventType type)
{
    return NotNull(Event::get_current())->get_type() == type;
}
} // namespace

GUILayoutState* GUILayoutUtility::get_current()
{
    if (s_Current == nullptr)
        s_Current = zelkor::New<GUILayoutState>();
    return s_Current;
}

GUILayoutState* GUILayoutUtility::SelectLayoutState(int32_t id, bool isWindow)
{
    // A reference to the static pointer, so the table created below is kept. Controls and windows
    // have separate tables: control 5 and window 5 get different states.
    GUILayoutStateTable*& table = isWindow ? s_WindowStates : s_ControlStates;
    if (table == nullptr)
        table = zelkor::New<GUILayoutStateTable>();
    GUILayoutState* state = nullptr;
    if (!table->TryGetValue(id, state))
    {
        state = zelkor::New<GUILayoutState>();
        table->Add(id, state);
    }
    // The current state object stays the same; just its three pointers are redirected. Replacing a
    // container later must therefore update both the current and the stored state, as
    // BeginLayoutOf does.
    GUILayoutState* current = get_current();
    current->top = state->top;
    current->containerStack = state->containerStack;
    current->windowList = state->windowList;
    return state;
}

// With a new top, replaces the containers in both states, so that the events after the layout
// event find the same elements. With null, keeps the stored containers and their placed
// rectangles. The stack object is reused either way, so it has to be emptied before the new top
// goes in.
void GUILayoutUtility::BeginLayoutOf(GUILayoutState* state, GUILayoutContainer* newTop)
{
    GUILayoutState* current = get_current();
    if (newTop != nullptr)
    {
        // A layout event starts from empty containers.
        current->top = state->top = newTop;
        state->containerStack->Clear();
        state->containerStack->Push(newTop);
        current->windowList = state->windowList = zelkor::New<GUILayoutContainer>();
    }
    else
    {
        current->top = state->top;
        current->windowList = state->windowList;
    }
    current->containerStack = state->containerStack;
}

void GUILayoutUtility::BeginLayout(int32_t instanceId)
{
    GUILayoutState* state = SelectLayoutState(instanceId, false);
    BeginLayoutOf(state, IsCurrentEvent(EventType::Layout) ? zelkor::New<GUILayoutContainer>() : nullptr);
}

void GUILayoutUtility::BeginWindowLayout(int32_t windowId, GUIStyle* style, GUILayoutHints* hints)
{
    GUILayoutState* state = SelectLayoutState(windowId, true);
    // Style and hints matter just in the layout event; other events reuse the window container
    // built then.
    if (!IsCurrentEvent(EventType::Layout))
    {
        BeginLayoutOf(state, nullptr);
        return;
    }
    GUILayoutContainer* window = zelkor::New<GUILayoutContainer>();
    window->set_style(style);
    window->windowId = windowId;
    if (hints != nullptr)
        window->ApplyHints(hints);
    BeginLayoutOf(state, window);
}

// The horizontal placement must be done before MeasureHeight, because wrapped text knows its
// height only once its width is fixed. Screen pixels are turned into points first: 1920 pixels at
// 2 pixels per point give 960. With limitBySize and a top maxWidth of 600 the width placed is 600,
// without it 960.
void GUILayoutUtility::PlaceTopOnScreen(bool limitBySize)
{
    GUILayoutContainer* top = get_current()->top;
    top->MeasureWidth();
    float width = float(Screen::get_width()) / GUIUtility::GetPixelsPerPoint();
    top->PlaceHorizontally(0, limitBySize ? std::min(width, top->maxWidth) : width);
    top->MeasureHeight();
    float height = float(Screen::get_height()) / GUIUtility::GetPixelsPerPoint();
    top->PlaceVertically(0, limitBySize ? std::min(height, top->maxHeight) : height);
}

void GUILayoutUtility::PerformLayout()
{
    GUILayoutState* current = get_current();
    if (current->top->windowId == -1)
        PlaceTopOnScreen(true);
    else
        LayoutContainer(current->top);
    LayoutWindowList(current->windowList);
}

void GUILayoutUtility::PerformFullScreenLayout()
{
    PlaceTopOnScreen(false);
    LayoutWindowList(get_current()->windowList);
}

void GUILayoutUtility::LayoutContainer(GUILayoutContainer* container)
{
    // The low bound is tested first, so it wins if the bounds cross. With a range of 100 to 200,
    // 300 becomes 200 and 50 becomes 100.
    const auto clamp = [](float value, float low, float high)
    { return value < low ? low : (value > high ? high : value); };
    // The hints' range, 0 and 0 without hints.
    NotNull(container);
    // Read before MeasureWidth, since maxWidth is read again afterwards as the measured value; the
    // heights below follow the same pattern.
    const float minWidth = container->minWidth;
    const float maxWidth = container->maxWidth;
    container->MeasureWidth();
    container->PlaceHorizontally(container->rect.x, clamp(container->maxWidth, minWidth, maxWidth));
    const float minHeight = container->minHeight;
    const float maxHeight = container->maxHeight;
    container->MeasureHeight();
    container->PlaceVertically(container->rect.y, clamp(container->maxHeight, minHeight, maxHeight));
}

void GUILayoutUtility::LayoutWindowList(GUILayoutContainer* list)
{
    for (int32_t i = 0; i < list->children->get_Count(); ++i)
        LayoutContainer(NotNull(zelkor::Cast<GUILayoutContainer>(list->children->get_Item(i))));
    // Rewinds the list so that the next NextElement call starts from the first window.
    list->cursor = 0;
}

// Controls must ask in the same order and number in each event as in the layout event, because
// elements are matched by position alone. One request too many makes NextElement fail. A used
// event returns before the cursor moves, and a null style is checked for just in the layout event.
Rect GUILayoutUtility::ReserveRect(GUIContent* content, GUIStyle* style, GUILayoutHints* hints)
{
    GUIUtility::RequireGUIPass();
    const EventType type = NotNull(Event::get_current())->get_type();
    if (type == EventType::Used)
        return kDummyRect;
    GUILayoutContainer* top = get_current()->top;
    if (type != EventType::Layout)
        return NotNull(top->NextElement())->rect;
    NotNull(style);
    if (style->get_HeightDependsOnWidth())
        top->Add(zelkor::New<GUIWrappedTextElement>(style, content, hints));
    else
    {
        // The calculated size serves as both minimum and maximum: a size of 80 by 20 gives a width
        // range of 80 to 80 and a height range of 20 to 20, before hints.
        const Vector2 size = style->CalcSize(content);
        top->Add(zelkor::New<GUILayoutElement>(size.x, size.x, size.y, size.y, style, hints));
    }
    return kDummyRect;
}

GUIStyle* GUILayoutUtility::get_SpacerStyle()
{
    if (s_SpacerStyle == nullptr)
        s_SpacerStyle = zelkor::New<GUIStyle>();
    // Set on each call, because the style is shared and a caller may have changed it since the
    // last one.
    s_SpacerStyle->set_stretchWidth(false);
    return s_SpacerStyle;
}

Rect GUILayoutUtility::Internal_GetWindowRect(int32_t windowId)
{
    static InternalCall<Rect(int32_t)> s_Call("OrvexEngine.GUILayoutUtility::Internal_GetWindowRect", kStaticCall);
    return s_Call(windowId);
}

// The rectangle arrives by value and goes on by reference, so anything the native side writes to
// it stays in this local copy.
void GUILayoutUtility::Internal_MoveWindow(int32_t windowId, Rect rect)
{
    INTERNAL_CALL_Internal_MoveWindow(windowId, rect);
}

void GUILayoutUtility::INTERNAL_CALL_Internal_MoveWindow(int32_t windowId, Rect& rect)
{
    static InternalCall<void(int32_t, Rect&)> s_Call("OrvexEngine.GUILayoutUtility::INTERNAL_CALL_Internal_MoveWindow",
                                                     kStaticCall);
    s_Call(windowId, rect);
}

} // namespace OrvexEngine
