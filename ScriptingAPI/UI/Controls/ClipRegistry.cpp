/*
 * Keeps the set of rectangular clippers, runs them in one pass and supplies the rectangle
 * arithmetic for clipping. Register and Unregister edit a set held by a singleton made on first
 * use, and ClipAll walks that set in index order. FindCullAndClipRect narrows a list of masks to
 * one rectangle, while GetCanvasRect derives a rectangle from a transform's corners.
 */
#include "ScriptingAPI/UI/Controls/ClipRegistry.h"

#include "ScriptingAPI/Canvas/Canvas.h"
#include "ScriptingAPI/Core/RectTransform.h"
#include "ScriptingAPI/Core/Transform.h"
#include "ScriptingAPI/UI/Controls/MaskingInterfaces.h"
#include "ScriptingAPI/UI/Controls/RectMask2D.h"

#include "Platform/ScriptRuntime/Core/EngineObject.h"
#include "Platform/ScriptRuntime/Core/Registration.h"

#include <algorithm>

ZELKOR_REGISTER_CLASS(OrvexEngine::IStencilTarget, "OrvexEngine", "IStencilTarget", "OrvexEngine") {}
ZELKOR_REGISTER_CLASS(OrvexEngine::IClipTarget, "OrvexEngine", "IClipTarget", "OrvexEngine") {}
ZELKOR_REGISTER_CLASS(OrvexEngine::IRectClipper, "OrvexEngine", "IRectClipper", "OrvexEngine") {}

ZELKOR_REGISTER_CLASS(OrvexEngine::ClipRegistry, "OrvexEngine", "ClipRegistry", "OrvexEngine")
{
    b.Sealed();
    ZELKOR_FIELD(m_Clippers, Private);
    ZELKOR_STATIC_FIELD(s_Instance, Private);
}
ZELKOR_REGISTER_CLASS(OrvexEngine::ClipRectUtility, "OrvexEngine", "ClipRectUtility", "OrvexEngine") {}
ZELKOR_REGISTER_CLASS(OrvexEngine::RectVertexClipper, "OrvexEngine", "RectVertexClipper", "OrvexEngine")
{
    ZELKOR_FIELD(m_WorldCorners, Private);
    ZELKOR_FIELD(m_CanvasCorners, Private);
}

namespace OrvexEngine
{

ClipRegistry* ClipRegistry::s_Instance;

void ClipRegistry::Ctor()
{
    Object::Ctor();
    m_Clippers = zelkor::New<ClipperSet>();
}

ClipRegistry* ClipRegistry::get_Instance()
{
    if (s_Instance == nullptr)
        s_Instance = zelkor::New<ClipRegistry>();
    return s_Instance;
}

// Dropping the instance drops its registrations too; the next get_Instance call starts with an
// empty set.
void ClipRegistry::ResetForTests()
{
    s_Instance = nullptr;
}

void ClipRegistry::Register(IRectClipper* clipper)
{
    if (clipper == nullptr)
        return;
    get_Instance()->m_Clippers->Add(clipper->ZelkorObjectOf());
}

void ClipRegistry::Unregister(IRectClipper* clipper)
{
    if (clipper == nullptr)
        return;
    get_Instance()->m_Clippers->Remove(clipper->ZelkorObjectOf());
}

void ClipRegistry::ClipAll()
{
    ClipperSet* clippers = get_Instance()->m_Clippers;
    // The count is read again on each turn, so the bound follows a set that changes while clippers
    // run.
    for (int32_t i = 0; i < clippers->get_Count(); ++i)
        zelkor::Cast<IRectClipper>(clippers->get_Item(i))->RunClipping();
}

// Rects (0, 0, 10, 10) and (5, 5, 10, 10) give (5, 5, 5, 5). Rects that only touch give a zero
// width or height at the shared edge; rects apart give all zeros.
Rect ClipRectUtility::RectIntersect(Rect a, Rect b)
{
    const float xMin = std::max(a.x, b.x);
    const float xMax = std::min(a.x + a.width, b.x + b.width);
    const float yMin = std::max(a.y, b.y);
    const float yMax = std::min(a.y + a.height, b.y + b.height);
    if (xMin <= xMax && yMin <= yMax)
        return Rect(xMin, yMin, xMax - xMin, yMax - yMin);
    return Rect(0, 0, 0, 0);
}

Rect ClipRectUtility::FindCullAndClipRect(System::Collections::Generic::List<RectMask2D*>* masks, bool& valid)
{
    if (masks == nullptr || masks->Count() == 0)
    {
        valid = false;
        return Rect();
    }
    // Starting from the first mask and intersecting it with itself changes nothing. Once the
    // result is empty, later masks can't make it grow again.
    Rect r = (*masks)[0]->get_CanvasRect();
    for (int32_t i = 0; i < masks->Count(); ++i)
        r = RectIntersect(r, (*masks)[i]->get_CanvasRect());
    // Masks that merely touch leave a zero side, which counts as nothing visible.
    if (r.width <= 0 || r.height <= 0)
    {
        valid = false;
        return Rect();
    }
    valid = true;
    return Rect(r.x, r.y, r.width, r.height);
}

// The two corner arrays are reused by each GetCanvasRect call, so a call allocates no new ones.
void RectVertexClipper::Ctor()
{
    Object::Ctor();
    m_WorldCorners = System::Array<Vector3>::New(4);
    m_CanvasCorners = System::Array<Vector3>::New(4);
}

Rect RectVertexClipper::GetCanvasRect(RectTransform* rectTransform, Canvas* canvas)
{
    zelkor::NotNull(rectTransform)->GetWorldCorners(m_WorldCorners);
    zelkor::EngineRef<Canvas> owner(canvas);
    // Without a canvas the corners stay in world space.
    Transform* space = owner != nullptr ? owner->get_transform() : nullptr;
    for (int32_t i = 0; i < 4; ++i)
        (*m_CanvasCorners)[i] = space != nullptr ? space->InverseTransformPoint((*m_WorldCorners)[i])
                                                 : (*m_WorldCorners)[i];
    // Corners 0 and 2 lie diagonally opposite. With (-50, -20) and (50, 20) the result is (-50,
    // -20, 100, 40).
    const Vector3 c0 = (*m_CanvasCorners)[0];
    const Vector3 c2 = (*m_CanvasCorners)[2];
    return Rect(c0.x, c0.y, c2.x - c0.x, c2.y - c0.y);
}

} // namespace OrvexEngine
