#pragma once
// OrvexEngine.UI.GraphicTable: which graphics belong to which canvas. Graphics
// enter themselves when enabled or re-parented; the graphic raycaster asks
// for a canvas's set on every pass.
#include "ScriptingAPI/Events/ItemPool.h"

#include "Platform/ScriptRuntime/Core/Object.h"
#include "Platform/ScriptRuntime/System/Collections/Dictionary.h"

namespace OrvexEngine
{
class Canvas;
}

namespace OrvexEngine
{
class Graphic;

class GraphicTable final : public System::Object
{
    ZELKOR_CLASS(GraphicTable, System::Object)

    using GraphicSet = UI::IndexedCollection<Graphic*>;

    void Ctor();

    static GraphicTable* get_Instance();

    static void RegisterGraphic(Canvas* canvas, Graphic* graphic);
    static void UnregisterGraphic(Canvas* canvas, Graphic* graphic);
    // The live set (callers only read it), or the one shared empty set.
    static GraphicSet* GraphicsOfCanvas(Canvas* canvas);

    static void ResetForTests() { s_Instance = nullptr; }

private:
    System::Collections::Generic::Dictionary<Canvas*, GraphicSet*>* m_Graphics;

    static GraphicTable* s_Instance;
    static GraphicSet* s_EmptyList;
};

} // namespace OrvexEngine
