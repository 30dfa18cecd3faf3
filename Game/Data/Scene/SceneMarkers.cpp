/*
 * Records an object's path for drawing as gizmo lines, and turns an object at a steady rate.
 * PathTrailGizmo caches its transform in Awake, adds one position per Update and draws the whole
 * list in OnDrawGizmos, so pathPoints is the link between recording and drawing. ConstantRotator
 * works out a fresh step each frame, and EmptyMarker is only registered here.
 */
#include "Game/Data/Scene/SceneMarkers.h"

#include "Platform/ScriptRuntime/Core/Registration.h"
#include "ScriptingAPI/Core/Time.h"
#include "ScriptingAPI/Core/Transform.h"
#include "ScriptingAPI/Graphics/Graphics.h"

ZELKOR_REGISTER_CLASS(Quenmoor::PathTrailGizmo, "", "PathTrailGizmo", "Game")
{
    using Quenmoor::PathTrailGizmo;
    b.Sealed();
    ZELKOR_FIELD(unused, Private);
    ZELKOR_FIELD(pathPoints, Public);
    ZELKOR_FIELD(lineColor, Public);
    ZELKOR_FIELD(singleColor, Public);
    ZELKOR_FIELD(clearRequested, Public);
    ZELKOR_FIELD(cachedTransform, Private);
    ZELKOR_METHOD(Awake);
    ZELKOR_METHOD(Update);
    ZELKOR_METHOD(OnDrawGizmos);
}

ZELKOR_REGISTER_CLASS(Quenmoor::ConstantRotator, "", "ConstantRotator", "Game")
{
    using Quenmoor::ConstantRotator;
    b.Sealed();
    ZELKOR_FIELD(unused, Private);
    ZELKOR_FIELD(degreesPerSecond, Public);
    ZELKOR_FIELD(frameStep, Private);
    ZELKOR_METHOD(Update);
    ZELKOR_METHOD(Start);
}

ZELKOR_REGISTER_CLASS(Quenmoor::EmptyMarker, "", "EmptyMarker", "Game")
{
    using Quenmoor::EmptyMarker;
    b.Sealed();
    ZELKOR_FIELD(first, Private);
    ZELKOR_FIELD(second, Private);
    ZELKOR_METHOD(Start);
}

namespace Quenmoor
{

using OrvexEngine::Color;
using OrvexEngine::Vector3;

void PathTrailGizmo::Ctor()
{
    ZelkorBehaviour::Ctor();
    pathPoints = zelkor::New<System::Collections::Generic::List<Vector3>>();
    lineColor = Color(0.0f, 0.0f, 1.0f, 1.0f);
    singleColor = true;
    clearRequested = false;
}

void PathTrailGizmo::Awake()
{
    cachedTransform = get_transform();
}

void PathTrailGizmo::Update()
{
    // The request is served once, before the new position is added, so a cleared trail starts
    // again at the object's present place.
    if (clearRequested)
    {
        clearRequested = false;
        pathPoints->Clear();
    }
    OrvexEngine::Transform* transform = cachedTransform.Get();
    if (!OrvexEngine::Object::op_Implicit(transform))
        return;
    // Makes room before adding: with 10000 points held it removes 10000 - 10000 + 1 = 1, the
    // oldest, and the add below brings the list back to 10000.
    if (pathPoints->get_Count() >= kMaxPoints)
        pathPoints->RemoveRange(0, pathPoints->get_Count() - kMaxPoints + 1);
    pathPoints->Add(transform->get_position());
}

void PathTrailGizmo::OnDrawGizmos()
{
    OrvexEngine::Gizmos::set_color(lineColor);
    Vector3 previous(0.0f, 0.0f, 0.0f);
    int32_t counter = 1;
    for (const Vector3& point : *pathPoints)
    {
        OrvexEngine::Gizmos::DrawLine(previous, point);
        // The colour set here serves the next segment, not the one just drawn. The first segment
        // is therefore in lineColor, the second yellow (counter 1), the third magenta (2), the
        // fourth cyan (3 % 3 is 0) and the fifth yellow again.
        if (!singleColor)
        {
            switch (counter % 3)
            {
            case 1:
                OrvexEngine::Gizmos::set_color(Color(1.0f, 235.0f / 255.0f, 4.0f / 255.0f, 1.0f));
                break;
            case 2:
                OrvexEngine::Gizmos::set_color(Color(1.0f, 0.0f, 1.0f, 1.0f));
                break;
            default:
                OrvexEngine::Gizmos::set_color(Color(0.0f, 1.0f, 1.0f, 1.0f));
                break;
            }
        }
        ++counter;
        previous = point;
    }
}

void ConstantRotator::Ctor()
{
    ZelkorBehaviour::Ctor();
    degreesPerSecond = Vector3(0.0f, 0.0f, 1.0f);
    frameStep = Vector3(0.0f, 0.0f, 1.0f);
}

void ConstantRotator::Update()
{
    const float delta = OrvexEngine::Time::get_deltaTime();
    // Scaling by the frame time makes the turn independent of the frame rate: 90 degrees per
    // second over a 0.02 second frame gives a step of 1.8 degrees.
    frameStep = Vector3(degreesPerSecond.x * delta, degreesPerSecond.y * delta, degreesPerSecond.z * delta);
    get_transform()->Rotate(frameStep);
}

} // namespace Quenmoor
