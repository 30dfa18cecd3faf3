#pragma once
// Software decoding of PVRTC 1 images (2 and 4 bits per pixel) into 8-bit
// RGBA, for devices that cannot sample them and for pixel read-back.
#include <cstddef>
#include <cstdint>

// The block grid the decoder reads for an image of that size: max(2, width /
// 8 or 4) columns (2 or 4 bits per pixel) by max(2, height / 4) rows.
void GetPVRTCBlockGrid(int textureFormat, int width, int height, int& columns, int& rows);
// Bytes DecompressPVRTC reads for an image of that size (8 per block of its
// grid); 0 for formats other than 30 to 33. Callers check their store
// against it before decoding.
size_t GetPVRTCDataSize(int textureFormat, int width, int height);

// The source holds GetPVRTCDataSize bytes. Returns false for formats other
// than 30 to 33.
bool DecompressPVRTC(int textureFormat, int width, int height, const uint8_t src[], int dstRowPixels, uint8_t dst[]);
