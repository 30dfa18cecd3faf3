/*
 * Converts between orientation codes and rotations, and applies them to image views.
 * RotationForOrientation is the base: differences between two codes are built from it, and
 * OrientationAfterTransform goes the other way with lookup tables that must agree with its angles.
 */
#include "Classes/UI/OrientationSupport.h"

#include "Classes/ProcessEntry.h"
#include "Platform/OS/ImageViews.h"
#include "Runtime/FilesThreadsJobs/Utilities/Log.h"

#include <cassert>
#include <cmath>

int NormalizeOrientation(int orientation)
{
    // Codes of 0 and below pass through unchanged.
    return orientation >= 5 ? 1 : orientation;
}

AffineTransform RotationForOrientation(int orientation)
{
    switch (orientation)
    {
    case 2:
        return AffineTransform::Rotation(M_PI);
    case 3:
        return AffineTransform::Rotation(M_PI / 2.0);
    case 4:
        return AffineTransform::Rotation(-M_PI / 2.0);
    default:
        return AffineTransform{};
    }
}

AffineTransform TransformBetweenOrientations(int from, int to)
{
    // From 3 to 2: minus a quarter turn plus a half turn leaves a quarter turn.
    return RotationForOrientation(from).Inverted().Concat(RotationForOrientation(to));
}

int OrientationAfterTransform(int orientation, const AffineTransform& transform)
{
    const int rotDeg = int(std::lround(std::atan2(transform.b, transform.a) * 57.29577951308232));
    if (rotDeg == 0)
        return orientation;
    assert(rotDeg == 0 || rotDeg == 90 || rotDeg == -90 || rotDeg == 180 || rotDeg == -180);
    // Indexed by the old code, with slot 0 as filler: +90 takes 1 to 3, 3 to 2, 2 to 4 and 4 to 1.
    static constexpr int kPlus90[] = {0, 3, 4, 2, 1};
    static constexpr int kMinus90[] = {0, 4, 3, 1, 2};
    static constexpr int kHalf[] = {0, 2, 1, 4, 3};
    const int* table = rotDeg == 90 ? kPlus90 : rotDeg == -90 ? kMinus90 : (rotDeg == 180 || rotDeg == -180) ? kHalf : nullptr;
    if (table == nullptr)
        return orientation;
    if (orientation < 1 || orientation > 4)
    {
        PrintConsole("rotation unhandled: %d\n", rotDeg);
        return orientation;
    }
    return table[orientation];
}

void OrientView(const ViewController* controller, ImageView* view, int orientation)
{
    if (view == nullptr)
        return;
    // From system 8.0 the target is relative to the controller's interface orientation; otherwise
    // it is measured from portrait.
    const AffineTransform target =
        SystemVersionFlags[kSystemVersionAtLeast8_0] && controller != nullptr
            ? TransformBetweenOrientations(NormalizeOrientation(controller->interfaceOrientation()), orientation)
            : RotationForOrientation(orientation);
    AffineTransform current;
    view->GetTransform(current.a, current.b, current.c, current.d);
    // Only the change from the present transform resizes the view, so repeating an orientation
    // keeps its size. A quarter turn makes 320x480 into 480x320; fabs removes the signs a turn
    // brings.
    const AffineTransform change = current.Inverted().Concat(target);
    view->SetTransform(target.a, target.b, target.c, target.d);
    const LayerSize size = view->GetBoundsSize();
    const float width = float(std::fabs(change.c * size.height + change.a * size.width));
    const float height = float(std::fabs(change.d * size.height + change.b * size.width));
    // Rounded: a quarter turn's cosine is not exactly 0.
    view->SetFrame(0.0f, 0.0f, std::round(width * 1000.0f) / 1000.0f, std::round(height * 1000.0f) / 1000.0f);
}
