#pragma once
// The process-wide registry of tag names and values: IDs run 0, 1, 2, ... in
// order of first use, names compare without regard to ASCII case. Main
// thread only.
#include <string>

namespace Shading
{
// The IDs the registry starts with.
enum ShaderTagIDs : int
{
    kTagLightMode = 0,
    kTagShadowCaster = 1,
    kTagShadowCollector = 2,
    kTagVertex = 3,
    kTagVertexLM = 4,
    kTagVertexLMRGBM = 5,
    kTagTrue = 6,
    kTagQueue = 7,
    kTagRequireOptions = 8,
    kTagForceNoShadowCasting = 9,
    kTagIgnoreProjector = 10,
    kTagShadowSupport = 11,
};

// Creates the registry with its twelve fixed names (start-up order 0).
void InitShaderTags();
void CleanupShaderTags();

// Registers the name on first use; makes the registry when missing.
int GetShaderTagID(const std::string& name);
// Empty for an ID that was never issued.
const std::string& ShaderTagIDToName(int id);

// IDs looked up once per registry: "DisableBatching", "LodFading", "Deferred".
int GetDisableBatchingTagID();
int GetLodFadingTagID();
int GetDeferredTagID();
} // namespace Shading
