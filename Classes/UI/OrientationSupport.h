#pragma once
// The shell's orientation arithmetic: codes 1 portrait, 2 upside down, 3
// and 4 landscape (5, autorotation, reads as 1 where an interface
// orientation is needed).
#include "Platform/OS/ViewControllers.h"

class ImageView;

int NormalizeOrientation(int orientation);
// The rotation of `orientation` from portrait: identity, pi, pi/2, -pi/2
// for 1 to 4, identity for any other code.
AffineTransform RotationForOrientation(int orientation);
// rotation(from) inverted, then rotation(to).
AffineTransform TransformBetweenOrientations(int from, int to);
// The orientation a quarter-turn transform makes of `orientation`; an
// unknown orientation stays (with a line on the console), a transform that
// is no quarter turn is a programming error.
int OrientationAfterTransform(int orientation, const AffineTransform& transform);
// Turns the view to `orientation` under the controller, swapping its
// bounds' width and height on a quarter turn.
void OrientView(const ViewController* controller, ImageView* view, int orientation);
// The UIKit mask bit of an orientation code (0 for codes outside 1..4).
inline unsigned OrientationMaskBit(int orientation)
{
    return orientation >= 1 && orientation <= 4 ? 1u << orientation : 0u;
}
