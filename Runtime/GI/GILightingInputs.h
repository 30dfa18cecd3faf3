#pragma once
// What the kit is given to solve bounced light, in its linear float terms:
// the environment as six cube faces, the scene's lights as input lights,
// and per system the albedo and emission of its surfaces. The runtime
// manager decides when each is made. Main thread.
#include "Kits/GIKit/GIKit.h"
#include "Runtime/FilesThreadsJobs/Utilities/Hash128.h"
#include "Runtime/ObjectModel/Maths/Color.h"

#include <cstdint>

class Light;
class GIRuntimeManager;
class ImageReference;
struct GISystemRecord;

// Faces +X, -X, +Y, -Y, +Z, -Z of edge x edge texels, four floats each.
bool CaptureGIEnvironment(int edge, float* output);

// False when the light takes no part (an unsupported type, with type -1
// written, or no bounce). Needs the runtime manager for its falloff table.
bool ConvertLightToInputLight(Light& light, GIKit::InputLight& record);

// The system's albedo (and emission, or zeros) through the meta pass into
// its buffers in the data store.
bool CaptureSystemAlbedo(const Hash128& systemGuid, bool withEmission, bool emissionMode);

// One material's emission colour into the system's emission buffer.
bool UpdateMaterialEmission(std::uint32_t materialId, GISystemRecord& system, const ColorRGBAf& colour);

// A read-back face (formats 5 and 6 only; stored alpha first) into face f
// of an edge-wide environment, scaled by GammaToLinearSpace (scale).
void ConvertGIEnvironmentFace(const ImageReference& image, int face, float scale, float* output);
