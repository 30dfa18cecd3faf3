#pragma once
// sRGB-encoded (gamma) value to linear: the exact curve below 1, a 2.2
// power above it (HDR values).
float GammaToLinearSpace(float value);
