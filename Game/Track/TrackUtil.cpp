/*
 * Searches object trees by name or tag, switches shadow and probe use on renderers, and builds the
 * point lists of track paths. SmoothPath fills a static control array and SamplePath then walks
 * the curve over it, sampling a second curve at the same parameters when a value list is given.
 * The arrays and splines are static and reused, so one path must be finished before the next is
 * started. Path functions append to the result and report the length of just the part they added,
 * whereas searches empty their list first.
 */
#include "Game/Track/TrackUtil.h"

#include "Game/Content/Curves/SplinePath.h"
#include "Platform/ScriptRuntime/Core/Checked.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Transform.h"
#include "ScriptingAPI/Graphics/Renderer.h"

#include <algorithm>

ZELKOR_REGISTER_CLASS(Quenmoor::TrackUtil, "", "TrackUtil", "Game")
{
    using Quenmoor::TrackUtil;
    b.Sealed();
    ZELKOR_STATIC_FIELD(ControlPoints, Private);
    ZELKOR_STATIC_FIELD(SecondControlPoints, Private);
    ZELKOR_STATIC_FIELD(Spline, Private);
    ZELKOR_STATIC_FIELD(SecondSpline, Private);
    ZELKOR_STATIC_FIELD(Zero, Private);
    ZELKOR_METHOD(FindChildrenByName);
    ZELKOR_METHOD(FindChildrenByTag);
    ZELKOR_METHOD(DisableShadows);
    ZELKOR_METHOD(UsesShadows);
    ZELKOR_METHOD(SmoothPath);
    ZELKOR_METHOD(TransformPath);
    ZELKOR_METHOD(CopyPath);
}

namespace Quenmoor
{

using OrvexEngine::GameObject;
using OrvexEngine::Transform;
using OrvexEngine::Vector3;
using System::String;
namespace Rendering = OrvexEngine::Rendering;

// The arrays and splines stay null until EnsureSplines makes them on the first SmoothPath call.
TrackUtil::PointArray* TrackUtil::ControlPoints = nullptr;
TrackUtil::PointArray* TrackUtil::SecondControlPoints = nullptr;
SplinePath* TrackUtil::Spline = nullptr;
SplinePath* TrackUtil::SecondSpline = nullptr;
Vector3 TrackUtil::Zero{0.0f, 0.0f, 0.0f};

namespace
{

bool Alive(OrvexEngine::Object* object)
{
    return zelkor::EngineRef<OrvexEngine::Object>(object) != nullptr;
}

// Depth first, each child before its own children.
template <class Match> void CollectBelow(Transform* root, TrackUtil::ObjectList* list, const Match& match)
{
    // The count is taken once, so match must not add or remove children. The root itself is never
    // tested.
    const int32_t count = root->get_childCount();
    for (int32_t i = 0; i < count; ++i)
    {
        Transform* child = root->GetChild(i);
        if (!Alive(child))
            continue;
        GameObject* object = child->get_gameObject();
        // A match does not end the descent: objects below a matching one are tested as well.
        if (match(object))
            list->Add(object);
        CollectBelow(child, list, match);
    }
}

void MakeEmpty(TrackUtil::ObjectList*& list)
{
    // Runs before the searches check their arguments, so even a dead root or empty name leaves the
    // caller with an empty, non-null list.
    if (list)
        list->Clear();
    else
        list = zelkor::New<TrackUtil::ObjectList>();
}

void EnsureCapacity(TrackUtil::PointList* list, int32_t wanted)
{
    // Only ever grows the list; room the caller has already reserved is kept.
    if (list->get_Capacity() < wanted)
        list->set_Capacity(wanted);
}

float AppendLength(TrackUtil::PointList* points, int32_t from)
{
    float length = 0.0f;
    // Begins at the second appended point, so the gap between older points and the new part is not
    // counted. With from 3, the first distance is between points 3 and 4.
    for (int32_t i = std::max(from, 0) + 1; i < points->get_Count(); ++i)
        length += Vector3::Distance((*points)[i - 1], (*points)[i]);
    return length;
}

} // namespace

void TrackUtil::FindChildrenByName(String* name, Transform* root, ObjectList*& list)
{
    MakeEmpty(list);
    if (!Alive(root) || String::IsNullOrEmpty(name))
        return;
    // Both sides are lowered, and any occurrence inside the name is enough: "coin" finds
    // "BigCoin_01".
    String* wanted = name->ToLowerInvariant();
    CollectBelow(root, list,
                 [&](GameObject* object)
                 {
                     String* own = object->get_name();
                     return own && own->ToLowerInvariant()->IndexOf(wanted, System::StringComparison::Ordinal) >= 0;
                 });
}

void TrackUtil::FindChildrenByTag(String* tag, Transform* root, ObjectList*& list)
{
    MakeEmpty(list);
    if (!Alive(root) || String::IsNullOrEmpty(tag))
        return;
    // Unlike the name search, the whole tag has to be equal, including its case.
    CollectBelow(root, list, [&](GameObject* object) { return String::Equals(object->get_tag(), tag); });
}

void TrackUtil::DisableShadows(OrvexEngine::Renderer* renderer)
{
    if (!Alive(renderer))
        return;
    // These four settings are the ones UsesShadows tests, so a setting added here belongs there
    // too.
    renderer->set_shadowCastingMode(Rendering::ShadowCastingMode::Off);
    renderer->set_receiveShadows(false);
    renderer->set_useLightProbes(false);
    renderer->set_reflectionProbeUsage(Rendering::ReflectionProbeUsage::Off);
}

bool TrackUtil::UsesShadows(OrvexEngine::Renderer* renderer)
{
    // A renderer that is not alive is reported as using shadows.
    if (!Alive(renderer))
        return true;
    return renderer->get_shadowCastingMode() != Rendering::ShadowCastingMode::Off || renderer->get_receiveShadows() ||
           renderer->get_useLightProbes() ||
           renderer->get_reflectionProbeUsage() != Rendering::ReflectionProbeUsage::Off;
}

void TrackUtil::EnsureSplines()
{
    // The arrays come first because the spline constructors take them.
    if (!ControlPoints)
        ControlPoints = PointArray::New(kControlCapacity);
    if (!SecondControlPoints)
        SecondControlPoints = PointArray::New(kControlCapacity);
    if (!Spline)
        Spline = zelkor::New<SplinePath>(ControlPoints, kControlCapacity);
    if (!SecondSpline)
        SecondSpline = zelkor::New<SplinePath>(SecondControlPoints, kControlCapacity);
}

void TrackUtil::SmoothPath(Transform* transform, const Vector3& start, const Vector3& end, PointArray* controlPoints,
                           PointList*& points, ValueList* values, int32_t subdivisions, float& length)
{
    EnsureSplines();
    const int32_t inner = controlPoints ? controlPoints->get_Length() : 0;
    // The inner points plus start and end.
    const int32_t count = inner + 2;
    if (ControlPoints->get_Length() != count)
    {
        // Sized to the path; the second array keeps pace so both curves
        // share their parameter.
        ControlPoints = PointArray::New(count);
        Spline->points = ControlPoints;
        Spline->pointCount = count;
    }
    (*ControlPoints)[0] = start;
    if (inner > 0)
    {
        // Only inner points are in the transform's local space; start and end are used as given.
        // Without inner points the transform is not needed at all.
        Transform* space = zelkor::NotNull(transform);
        for (int32_t i = 0; i < inner; ++i)
            (*ControlPoints)[i + 1] = space->TransformPoint((*controlPoints)[i]);
    }
    (*ControlPoints)[count - 1] = end;
    SamplePath(count, points, values, subdivisions, length);
}

void TrackUtil::SamplePath(int32_t controlCount, PointList*& points, ValueList* values, int32_t subdivisions,
                           float& length)
{
    length = 0.0f;
    if (!points)
        points = zelkor::New<PointList>();
    // Four control points with 5 subdivisions give (12 - 9) * 5 = 15 steps, hence 16 points. Three
    // control points give 0, so nothing is added. Subdivisions below 1 count as 1.
    const int32_t steps = (3 * controlCount - 9) * std::max(subdivisions, 1);
    // No segment to walk: t = i / steps would divide by zero.
    if (steps < 1)
        return;
    // The curves run over whole arrays, so the second one is cut or grown to
    // the path's length, keeping its leading points.
    if (SecondControlPoints->get_Length() != controlCount)
    {
        PointArray* sized = PointArray::New(controlCount);
        const int32_t kept = std::min(controlCount, SecondControlPoints->get_Length());
        for (int32_t i = 0; i < kept; ++i)
            (*sized)[i] = (*SecondControlPoints)[i];
        // The static and the spline must name the same array, since the sampling below reads
        // through the spline.
        SecondControlPoints = sized;
        SecondSpline->points = sized;
        SecondSpline->pointCount = controlCount;
    }
    const int32_t first = points->get_Count();
    // One more than steps, because both ends of the curve are sampled.
    EnsureCapacity(points, first + steps + 1);
    if (values && values->get_Capacity() < values->get_Count() + steps + 1)
        values->set_Capacity(values->get_Count() + steps + 1);
    for (int32_t i = 0; i <= steps; ++i)
    {
        // The last round gives exactly 1, so the samples cover the whole parameter range from 0 to
        // 1.
        const float t = static_cast<float>(i) / static_cast<float>(steps);
        points->Add(SplinePath::Interpolate(Spline->points, t));
        // The second curve carries a single number in x. One value is added per point, so the
        // lists stay parallel if they started at equal counts.
        if (values)
            values->Add(SplinePath::Interpolate(SecondSpline->points, t).x);
    }
    length = AppendLength(points, first);
}

void TrackUtil::TransformPath(Transform* transform, PointList* points, PointList*& result, float& length)
{
    length = 0.0f;
    if (!result)
        result = zelkor::New<PointList>();
    // A null source leaves existing result points alone and the length at 0.
    if (!points)
        return;
    const int32_t first = result->get_Count();
    EnsureCapacity(result, first + points->get_Count());
    Transform* space = zelkor::NotNull(transform);
    // The count is read again each round, so points and result must be different lists; appending
    // a list to itself would never end.
    for (int32_t i = 0; i < points->get_Count(); ++i)
        result->Add(space->TransformPoint((*points)[i]));
    length = AppendLength(result, first);
}

void TrackUtil::CopyPath(PointList* points, PointList*& result, float& length)
{
    length = 0.0f;
    if (!result)
        result = zelkor::New<PointList>();
    if (!points)
        return;
    const int32_t first = result->get_Count();
    EnsureCapacity(result, first + points->get_Count());
    for (int32_t i = 0; i < points->get_Count(); ++i)
        result->Add((*points)[i]);
    // Measured from first, so points already in result do not add to the length.
    length = AppendLength(result, first);
}

void TrackUtil::ResetForTests()
{
    // Dropping all four together makes the next EnsureSplines pair new splines with new arrays.
    ControlPoints = nullptr;
    SecondControlPoints = nullptr;
    Spline = nullptr;
    SecondSpline = nullptr;
}

} // namespace Quenmoor
