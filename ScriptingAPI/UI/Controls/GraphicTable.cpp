/*
 * Maps each canvas to the set of graphics registered under it, through one instance created on
 * first use. Registering creates a canvas's set when needed, and unregistering takes the graphic
 * out of it. Lookups never return null, so callers can loop over the result without a check.
 */
#include "ScriptingAPI/UI/Controls/GraphicTable.h"

#include "ScriptingAPI/Canvas/Canvas.h"
#include "ScriptingAPI/UI/Controls/Graphic.h"

#include "Platform/ScriptRuntime/Core/Registration.h"

ZELKOR_REGISTER_CLASS(OrvexEngine::GraphicTable, "OrvexEngine", "GraphicTable", "OrvexEngine")
{
    b.Sealed();
    ZELKOR_FIELD(m_Graphics, Private);
    ZELKOR_STATIC_FIELD(s_Instance, Private);
    ZELKOR_STATIC_FIELD(s_EmptyList, Private);
}

namespace OrvexEngine
{

GraphicTable* GraphicTable::s_Instance;
GraphicTable::GraphicSet* GraphicTable::s_EmptyList;

void GraphicTable::Ctor()
{
    Object::Ctor();
    m_Graphics = System::Collections::Generic::Dictionary<Canvas*, GraphicSet*>::New();
}

GraphicTable* GraphicTable::get_Instance()
{
    if (s_Instance == nullptr)
        s_Instance = zelkor::New<GraphicTable>();
    return s_Instance;
}

void GraphicTable::RegisterGraphic(Canvas* canvas, Graphic* graphic)
{
    if (canvas == nullptr)
        return;
    auto* graphics = get_Instance()->m_Graphics;
    GraphicSet* set = nullptr;
    if (graphics->TryGetValue(canvas, set))
    {
        set->Add(graphic);
        return;
    }
    set = zelkor::New<GraphicSet>();
    set->Add(graphic);
    graphics->Add(canvas, set);
}

void GraphicTable::UnregisterGraphic(Canvas* canvas, Graphic* graphic)
{
    if (canvas == nullptr)
        return;
    GraphicSet* set = nullptr;
    // Only the graphic is removed. The set stays under its canvas, even when empty, and the next
    // registration reuses it.
    if (get_Instance()->m_Graphics->TryGetValue(canvas, set))
        set->Remove(graphic);
}

GraphicTable::GraphicSet* GraphicTable::GraphicsOfCanvas(Canvas* canvas)
{
    GraphicSet* set = nullptr;
    if (canvas != nullptr && get_Instance()->m_Graphics->TryGetValue(canvas, set))
        return set;
    // This one set answers for every null or unknown canvas, so adding a graphic to it would make
    // that graphic appear under all of them.
    if (s_EmptyList == nullptr)
        s_EmptyList = zelkor::New<GraphicSet>();
    return s_EmptyList;
}

} // namespace OrvexEngine
