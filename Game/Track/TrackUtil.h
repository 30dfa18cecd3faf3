#pragma once
// Static helpers of the track code: finding objects below a root by name or
// tag, switching a renderer's shadow and probe use off, and sampling a smooth
// path through control points (with its length), or copying one.
#include "Platform/ScriptRuntime/Core/EngineObject.h"
#include "Platform/ScriptRuntime/System/Array.h"
#include "Platform/ScriptRuntime/System/Collections/List.h"
#include "ScriptingAPI/Math/Vector3.h"

namespace OrvexEngine
{
class GameObject;
class Renderer;
class Transform;
} // namespace OrvexEngine

namespace Quenmoor
{

class SplinePath;

class TrackUtil final : public System::Object
{
    ZELKOR_CLASS(TrackUtil, System::Object)

    using ObjectList = System::Collections::Generic::List<zelkor::EngineRef<OrvexEngine::GameObject>>;
    using PointList = System::Collections::Generic::List<OrvexEngine::Vector3>;
    using ValueList = System::Collections::Generic::List<float>;
    using PointArray = System::Array<OrvexEngine::Vector3>;

    static constexpr int32_t kControlCapacity = 64;

    // The list is emptied (made when null); then every object below root,
    // inactive ones too, depth first, whose name contains name ignoring case
    // (or whose tag equals tag) is appended. Nothing without a root or with
    // an empty name or tag.
    static void FindChildrenByName(System::String* name, OrvexEngine::Transform* root, ObjectList*& list);
    static void FindChildrenByTag(System::String* tag, OrvexEngine::Transform* root, ObjectList*& list);

    static void DisableShadows(OrvexEngine::Renderer* renderer);
    // True for a missing renderer.
    static bool UsesShadows(OrvexEngine::Renderer* renderer);

    // Samples the curve through start, the control points (local to
    // transform) and end. With c = control points + 2 the path gets
    // (3c - 9) * max(subdivisions, 1) + 1 samples, appended to points (made
    // when null); values, when given, gets the second curve's x at the same
    // steps. length: of the samples appended. A curve with no segment (fewer
    // than two control points) appends nothing.
    static void SmoothPath(OrvexEngine::Transform* transform, const OrvexEngine::Vector3& start,
                           const OrvexEngine::Vector3& end, PointArray* controlPoints, PointList*& points,
                           ValueList* values, int32_t subdivisions, float& length);
    static void TransformPath(OrvexEngine::Transform* transform, PointList* points, PointList*& result, float& length);
    static void CopyPath(PointList* points, PointList*& result, float& length);

    static PointArray* ControlPoints;
    static PointArray* SecondControlPoints;
    static SplinePath* Spline;
    static SplinePath* SecondSpline;
    static OrvexEngine::Vector3 Zero;

    static void ResetForTests();

private:
    static void EnsureSplines();
    static void SamplePath(int32_t controlCount, PointList*& points, ValueList* values, int32_t subdivisions,
                           float& length);
};

} // namespace Quenmoor
