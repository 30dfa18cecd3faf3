#pragma once
// Loading PNG and JPEG files from memory into a Texture2D; undecodable data
// gives the 8 x 8 question mark.
#include <cstddef>
#include <cstdint>

class Texture2D;

// The load step alone: decodes into the texture's store, resizing or
// re-initialising it as the file needs. decoded, when given, tells whether
// the data was an image (false: the placeholder). A header claiming more
// than 16384 per side, or more pixels than the body can hold, is refused.
bool LoadMemoryBufferIntoTexture(Texture2D& texture, const uint8_t* data, size_t size, int compress,
                                 bool markNonReadable, bool* decoded = nullptr);
// Loads, then rebuilds mips (uncompressed formats) and uploads.
bool LoadImageIntoTexture(Texture2D& texture, const uint8_t* data, size_t size, int compress, bool markNonReadable,
                          bool* decoded = nullptr);
