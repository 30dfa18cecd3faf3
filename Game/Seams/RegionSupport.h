#pragma once
// Stand-in for the spline of the sound and pick-up content: a Catmull-Rom
// curve through the inner points of a control array (the first and the last
// point only shape the ends). The track utilities sample paths over it.
#include "Platform/ScriptRuntime/System/Array.h"
#include "ScriptingAPI/Math/Vector3.h"

namespace Quenmoor
{

class PathSpline final : public System::Object
{
    ZELKOR_CLASS(PathSpline, System::Object)

    // The spline reads the array when evaluated, so a caller may refill it;
    // count is clamped to the array's length.
    void Ctor(System::Array<OrvexEngine::Vector3>* points, int32_t count);

    void SetCount(int32_t count);
    int32_t GetCount() { return Count; }
    // t in [0, 1] runs from the second point to the last but one; t outside
    // is clamped. Fewer than four points: the second point (or zero).
    OrvexEngine::Vector3 Evaluate(float t);

    System::Array<OrvexEngine::Vector3>* Points;
    int32_t Count;
};

} // namespace Quenmoor
