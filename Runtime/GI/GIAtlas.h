#pragma once
// The shared atlas textures the kit writes system output into: one record
// per atlas of the scene mapping, with an irradiance (slot 0), directional
// irradiance (slot 1) and directionality (slot 2) texture of atlasSize
// square RGBA32 texels; each system writes its block at its atlas offset.
// Records, textures and the records map are the main thread's; the kit's
// worker only lowers a record's users when it destroys a system.
#include "Runtime/FilesThreadsJobs/Utilities/Hash128.h"
#include "Runtime/Textures/Image/TextureFormat.h"

#include <atomic>
#include <cstdint>

class Cubemap;
class GIRuntimeManager;
class Texture2D;

struct GIAtlasRecord
{
    // Instance IDs; 0 for a slot not made yet.
    int textures[3] = {0, 0, 0};
    std::atomic<std::uint8_t> dirty[3] = {0, 0, 0};
    // (system, output) pairs holding an address into the textures.
    std::atomic<int> users{0};
    // Raised and lowered once when the record is made; freed only when
    // both counters are 0.
    std::atomic<int> pending{0};
};

constexpr int kGITextureHideFlags = 61;

// Hide flags 61, no mipmaps, one image, named, the usage mode given, pixels
// private and zeroed, applied once. Null when the texture cannot be made.
Texture2D* CreateGITexture(int width, int height, TextureFormat format, int usageMode, const char* name);
// Six faces of faceSize square, filter mode 2, "Orvex GI cubemap".
Cubemap* CreateGICubemap(int faceSize, TextureFormat format, int usageMode, int flags);

// The address of the system's first texel in the output's atlas texture
// (record set to the atlas record), or null with a null record: no mapping
// entry, no atlas, or a block (or directionality image) that does not fit
// the atlas, which is logged with the system's hashes.
void* AcquireAtlasOutput(GIRuntimeManager& manager, const Hash128& systemGuid, GIAtlasRecord*& record, int index);
// atlasSize x 4, or 0 without an atlas.
int GetAtlasRowPitch(const Hash128& systemGuid);
// Destroys the three textures unless the record still has users (logged).
// Does not free the record.
bool ReleaseAtlasRecord(GIAtlasRecord& record);
// The slot's texture of the registered system with the radiosity hash.
Texture2D* GetSystemAtlasTexture(GIRuntimeManager& manager, const Hash128& radiosityHash, int slot);
// One texture-ID triple per system atlas to the lightmap settings.
void PublishAtlasTextures(GIRuntimeManager& manager);
