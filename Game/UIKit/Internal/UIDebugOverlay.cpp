/*
 * Collects text lines and shows them as GUI labels, and outlines boxes with debug lines. LogLine
 * keeps one static list within its limit, then makes sure an object exists whose OnGUI draws it;
 * outside play mode the text goes to the engine's log instead. While the list holds anything,
 * OnGUI draws it alone. The pointer's target appears only when the list is empty and
 * showPointerTarget is set.
 */
#include "Game/UIKit/Internal/UIDebugOverlay.h"

#include "Game/UIKit/UI/UICamera.h"
#include "Game/UIKit/UiKitUtil.h"

#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/System/Collections/List.h"
#include "ScriptingAPI/Core/Application.h"
#include "ScriptingAPI/Core/Debug.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/GUI/GUI.h"
#include "ScriptingAPI/Math/Color.h"

ZELKOR_REGISTER_CLASS(Quenmoor::UIDebugOverlay, "", "UIDebugOverlay", "Game")
{
    using Quenmoor::UIDebugOverlay;
    b.Sealed();
    ZELKOR_METHOD(OnGUI);
}

namespace Quenmoor
{

using OrvexEngine::Vector3;
using LineList = System::Collections::Generic::List<System::String*>;

bool UIDebugOverlay::showPointerTarget = false;
zelkor::EngineRef<UIDebugOverlay> UIDebugOverlay::overlay;

namespace
{

// Gives the slot itself, not the list, so get_logLines can fill it on first use and ResetForTests
// can empty it.
LineList*& Lines()
{
    static LineList* s_Lines = nullptr;
    return s_Lines;
}

} // namespace

LineList* UIDebugOverlay::get_logLines()
{
    if (!Lines())
        Lines() = zelkor::New<LineList>();
    return Lines();
}

void UIDebugOverlay::ResetForTests()
{
    showPointerTarget = false;
    Lines() = nullptr;
    if (overlay)
        OrvexEngine::Object::DestroyNow(overlay->get_gameObject());
    overlay = nullptr;
}

void UIDebugOverlay::set_showPointerTarget(bool value)
{
    // Outside play mode the flag keeps its old value, whichever value is asked for.
    if (!OrvexEngine::Application::get_isPlaying())
        return;
    showPointerTarget = value;
    if (value)
        EnsureOverlay();
}

void UIDebugOverlay::EnsureOverlay()
{
    if (overlay)
        return;
    auto* object = zelkor::New<OrvexEngine::GameObject>(ZSTR("_UI Debug Overlay"));
    overlay = object->AddComponent<UIDebugOverlay>();
    OrvexEngine::Object::DontDestroyOnLoad(object);
}

void UIDebugOverlay::LogLine(System::String* text)
{
    if (!OrvexEngine::Application::get_isPlaying())
    {
        OrvexEngine::Debug::Log(text);
        return;
    }
    LineList* lines = get_logLines();
    // The oldest line makes room before the new one goes in: with 21 lines held, the first is
    // dropped and the count is 21 again after the Add.
    if (lines->get_Count() >= kMaxLines)
        lines->RemoveAt(0);
    lines->Add(text);
    EnsureOverlay();
}

void UIDebugOverlay::Log(System::Array<System::Object*>* objects)
{
    if (!objects || objects->Length() == 0)
        return;
    // The first object stands alone so that no separator leads or trails: 1, 2 and 3 give "1, 2,
    // 3".
    System::String* text = System::String::Concat((*objects)[0]);
    for (int32_t i = 1; i < objects->Length(); ++i)
        text = System::String::Concat(text, ZSTR(", "), (*objects)[i]);
    LogLine(text);
}

void UIDebugOverlay::ClearLog()
{
    get_logLines()->Clear();
}

void UIDebugOverlay::DrawBounds(OrvexEngine::Bounds box)
{
    // The box is flattened to the plane of its centre: centre (0, 0, 5) with extents (2, 1, 9)
    // draws x from -2 to 2 and y from -1 to 1, all at z 5.
    const Vector3 c = box.get_center();
    const Vector3 e = box.get_extents();
    const float x0 = c.x - e.x;
    const float x1 = c.x + e.x;
    const float y0 = c.y - e.y;
    const float y1 = c.y + e.y;
    const OrvexEngine::Color red = OrvexEngine::Color::get_red();
    using OrvexEngine::Debug;
    Debug::DrawLineOverload3(Vector3(x0, y0, c.z), Vector3(x1, y0, c.z), red);
    Debug::DrawLineOverload3(Vector3(x0, y0, c.z), Vector3(x0, y1, c.z), red);
    Debug::DrawLineOverload3(Vector3(x1, y0, c.z), Vector3(x1, y1, c.z), red);
    Debug::DrawLineOverload3(Vector3(x0, y1, c.z), Vector3(x1, y1, c.z), red);
}

System::String* UIDebugOverlay::PointerTargetText()
{
    if (get_logLines()->get_Count() > 0 || !showPointerTarget || !OrvexEngine::Application::get_isPlaying())
        return nullptr;
    OrvexEngine::GameObject* hovered = UICamera::hoverTarget;
    if (!OrvexEngine::Object::op_Implicit(hovered))
        return nullptr;
    System::String* path = UiKitUtil::HierarchyPath(hovered);
    if (!path)
        return nullptr;
    // The suffix is taken out wherever it occurs in the path, so from parents' names too.
    return System::String::Concat(ZSTR("Pointer over: "), path->Replace(ZSTR("(Clone)"), ZSTR("")));
}

void UIDebugOverlay::OnGUI()
{
    LineList* lines = get_logLines();
    if (lines->get_Count() > 0)
    {
        for (int32_t i = 0; i < lines->get_Count(); ++i)
            OrvexEngine::GUIAutoLayout::Label(lines->get_Item(i), nullptr);
        return;
    }
    if (System::String* text = PointerTargetText())
        OrvexEngine::GUIAutoLayout::Label(text, nullptr);
}

} // namespace Quenmoor
