#pragma once
// Debug textures of one GI system (albedo, emission, irradiance,
// directionality, input lighting) and the drawing that shows them, with a
// renderer's bounds and lightmap UV layout, over the camera's image.
#include "Runtime/FilesThreadsJobs/Utilities/Hash128.h"

#include <cstdint>
#include <vector>

struct AABB;
class GIRuntimeManager;
class Object;
class Texture2D;

enum GIDebugTextureType : int
{
    kGIDebugAlbedo = 1,
    kGIDebugEmission = 2,
    kGIDebugIrradiance = 3,
    kGIDebugDirectionality = 4,
    kGIDebugInputLighting = 7,
};

// One input sample as read back: a tag with bit 24 set, its lighting
// (r, g, b, 1), its position and 8 more bytes.
struct GIInputLightingSample
{
    std::uint32_t tag = 0;
    float lighting[4] = {};
    float position[4] = {};
    std::uint8_t extra[8] = {};
};

// The texture's size for a type of the system; false for other types or
// without the system.
bool GetGIDebugTextureSize(GIRuntimeManager& manager, const Hash128& systemGuid, int type, int& width, int& height);
// A new texture named "Orvex GI textype:%d (%dx%d)", or null.
Texture2D* GetGIDebugTexture(GIRuntimeManager& manager, const Hash128& systemGuid, int type);
Hash128 ComputeGIDebugTextureHash(GIRuntimeManager& manager, const Hash128& systemGuid, int type);
bool ReadInputLighting(GIRuntimeManager& manager, const Hash128& systemGuid,
                       std::vector<GIInputLightingSample>& samples);

// The on-screen size of the texture: its own with fraction <= 0, else the
// largest of its aspect within fraction x (screen - 10) each way.
void GetGIDebugDrawSize(int textureWidth, int textureHeight, int screenWidth, int screenHeight, float fraction,
                        int& width, int& height);
// Draws the texture in the screen's corner; with fraction > 0 and a mesh
// renderer also its lightmap UV layout. Answers whether the UV layout was
// drawn.
bool DrawGIDebugTexture(Texture2D& texture, int uvKind, Object* object, int type, float fraction);
void DrawWireBounds(const AABB& bounds);
