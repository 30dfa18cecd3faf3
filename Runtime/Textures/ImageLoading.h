#pragma once
// Loading PNG and JPEG files from memory into a Texture2D; undecodable data
// gives the 8 x 8 question mark.
#include <cstddef>
#include <cstdint>

class Texture2D;

// The load step alone: decodes into the texture's store, resizing or
// re-initialising it as the file needs.
bool LoadMemoryBufferIntoTexture(Texture2D& texture, const uint8_t* data, size_t size, int compress,
                                 bool markNonReadable);
// Loads, then rebuilds mips (uncompressed formats) and uploads.
bool LoadImageIntoTexture(Texture2D& texture, const uint8_t* data, size_t size, int compress, bool markNonReadable);
