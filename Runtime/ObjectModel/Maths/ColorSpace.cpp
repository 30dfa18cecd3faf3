/*
 * Picks one of three formulas by range; negatives take the linear one, avoiding pow.
 */
#include "Runtime/ObjectModel/Maths/ColorSpace.h"

#include <cmath>

float GammaToLinearSpace(float value)
{
    if (value <= 0.04045f)
        return value / 12.92f;
    if (value < 1.0f)
        return std::pow((value + 0.055f) / 1.055f, 2.4f);
    return std::pow(value, 2.2f);
}
