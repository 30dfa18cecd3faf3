#pragma once
// OrvexEngine.UI.ClipRegistry: every active rectangular mask, run once per
// canvas update after layout and before the graphics rebuild.
// ClipRectUtility intersects a chain of masks; RectVertexClipper turns a
// rect transform into a rectangle in a canvas's space.
#include "ScriptingAPI/Events/ItemPool.h"
#include "ScriptingAPI/Math/Rect.h"
#include "ScriptingAPI/Math/Vector3.h"

#include "Platform/ScriptRuntime/Core/Object.h"
#include "Platform/ScriptRuntime/System/Array.h"
#include "Platform/ScriptRuntime/System/Collections/List.h"

namespace OrvexEngine
{
class Canvas;
class IRectClipper;
class RectMask2D;
class RectTransform;

class ClipRegistry final : public System::Object
{
    ZELKOR_CLASS(ClipRegistry, System::Object)

    // The set holds the clippers' objects: interface pointers are no script
    // references of their own.
    using ClipperSet = UI::IndexedCollection<System::Object*>;

    void Ctor();

    static ClipRegistry* get_Instance();
    static void Register(IRectClipper* clipper);
    static void Unregister(IRectClipper* clipper);
    static void ClipAll();

    ClipperSet* get_clippers() const { return m_Clippers; }
    static void ResetForTests();

private:
    ClipperSet* m_Clippers;
    static ClipRegistry* s_Instance;
};

class ClipRectUtility final : public System::Object
{
    ZELKOR_CLASS(ClipRectUtility, System::Object)

    static Rect FindCullAndClipRect(System::Collections::Generic::List<RectMask2D*>* masks, bool& valid);
    static Rect RectIntersect(Rect a, Rect b);
};

class RectVertexClipper final : public System::Object
{
    ZELKOR_CLASS(RectVertexClipper, System::Object)

    void Ctor();
    // Corners are not re-sorted: a turned rect can give a negative size.
    Rect GetCanvasRect(RectTransform* rectTransform, Canvas* canvas);

private:
    System::Array<Vector3>* m_WorldCorners;
    System::Array<Vector3>* m_CanvasCorners;
};

} // namespace OrvexEngine
