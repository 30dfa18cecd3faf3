/*
 * Computes the four side midpoints of a camera's view at a given depth, in world space or in the
 * space of a given transform. Both overloads end in the same routine, which writes into one shared
 * array, so a later call overwrites an earlier result.
 */
#include "Game/Seams/UIKitCameraGeometry.h"

#include "ScriptingAPI/Graphics/Graphics.h"
#include "ScriptingAPI/Math/Mathf.h"
#include "ScriptingAPI/Math/Rect.h"

namespace Quenmoor
{

using OrvexEngine::Vector3;

namespace
{

System::Array<Vector3>*& Shared()
{
    static System::Array<Vector3>* s_Sides = nullptr;
    return s_Sides;
}

} // namespace

System::Array<Vector3>* UICameraGeometrySeam::CameraSidePoints(OrvexEngine::Camera* camera, float depth,
                                                               OrvexEngine::Transform* relativeTo)
{
    if (!Shared())
        Shared() = System::Array<Vector3>::New(4);
    System::Array<Vector3>* sides = Shared();
    if (camera->get_orthographic())
    {
        const float s = camera->get_orthographicSize();
        const OrvexEngine::Rect r = camera->get_rect();
        const float screenH = float(OrvexEngine::Screen::get_height());
        // The orthographic size is half the view's height, so the half width is size times aspect.
        // A 1920 by 1080 screen with a full rect and size 5 gives about 8.89; a rect of half the
        // width gives about 4.44. A zero height falls back to 1 instead of dividing by zero.
        const float aspect = screenH > 0.0f && r.height > 0.0f
                                 ? float(OrvexEngine::Screen::get_width()) / screenH * (r.width / r.height)
                                 : 1.0f;
        const float x1 = s * aspect;
        OrvexEngine::Transform* eye = camera->get_transform();
        const OrvexEngine::Quaternion q = eye->get_rotation();
        const Vector3 p = eye->get_position();
        (*sides)[0] = q * Vector3(-x1, 0, depth) + p;
        (*sides)[1] = q * Vector3(0, s, depth) + p;
        (*sides)[2] = q * Vector3(x1, 0, depth) + p;
        (*sides)[3] = q * Vector3(0, -s, depth) + p;
    }
    else
    {
        // Viewport coordinates run from 0 to 1, and these points keep the order left, top, right,
        // bottom of the other branch.
        const Vector3 viewport[4] = {Vector3(0, 0.5f, depth), Vector3(0.5f, 1, depth), Vector3(1, 0.5f, depth),
                                     Vector3(0.5f, 0, depth)};
        for (int32_t i = 0; i < 4; ++i)
            (*sides)[i] = camera->ViewportToWorldPoint(viewport[i]);
    }
    // Both branches leave world points, so the conversion comes last and in place.
    if (relativeTo)
        for (int32_t i = 0; i < 4; ++i)
            (*sides)[i] = relativeTo->InverseTransformPoint((*sides)[i]);
    return sides;
}

System::Array<Vector3>* UICameraGeometrySeam::CameraSidePoints(OrvexEngine::Camera* camera,
                                                               OrvexEngine::Transform* relativeTo)
{
    // Near 1 and far 101 give a depth of 51.
    const float depth = OrvexEngine::Mathf::Lerp(camera->get_nearClipPlane(), camera->get_farClipPlane(), 0.5f);
    return CameraSidePoints(camera, depth, relativeTo);
}

void UICameraGeometrySeam::ResetForTests()
{
    Shared() = nullptr;
}

} // namespace Quenmoor
