#pragma once
// Software decoding of PVRTC 1 images (2 and 4 bits per pixel) into 8-bit
// RGBA, for devices that cannot sample them and for pixel read-back.
#include <cstdint>

// The source holds max(2, width / blockWidth) x max(2, height / 4) blocks of
// 8 bytes. Returns false for formats other than 30 to 33.
bool DecompressPVRTC(int textureFormat, int width, int height, const uint8_t src[], int dstRowPixels, uint8_t dst[]);
