/*
 * Gives tag names integer IDs and turns IDs back into names, using a map one way and a vector
 * indexed by ID the other. Both sit in one registry, built at start-up or by the first call that
 * finds it missing. Clean-up drops it whole, cached IDs included.
 */
#include "Runtime/Shaders/Shading/ShaderTags.h"

#include "Runtime/FilesThreadsJobs/Utilities/StartupCallbacks.h"
#include "Runtime/FilesThreadsJobs/Utilities/StringUtilities.h"

#include <map>
#include <memory>
#include <vector>

namespace Shading
{
namespace
{
struct TagRegistry
{
    std::map<std::string, int, CaseInsensitiveLess> ids;
    std::vector<std::string> names;
    int disableBatching = -1;
    int lodFading = -1;
    int deferred = -1;
};

std::unique_ptr<TagRegistry> s_Registry;

TagRegistry& Registry()
{
    if (!s_Registry)
        InitShaderTags();
    return *s_Registry;
}

// The slots live in the registry, so a rebuilt one starts again at -1 and looks the name up
// afresh.
int CachedID(int TagRegistry::*slot, const char* name)
{
    TagRegistry& registry = Registry();
    if (registry.*slot < 0)
        registry.*slot = GetShaderTagID(name);
    return registry.*slot;
}

void InitTagsHook(void*)
{
    InitShaderTags();
}

void CleanupTagsHook(void*)
{
    CleanupShaderTags();
}

StartupCallbackRegistration s_Tags(&InitTagsHook, &CleanupTagsHook, 0);
} // namespace

void InitShaderTags()
{
    // The position here becomes the ID, so the order must match ShaderTagIDs: "QUEUE" is 7.
    static const char* const kFixed[] = {
        "LIGHTMODE",       "SHADOWCASTER", "SHADOWCOLLECTOR", "Vertex",         "VertexLM",
        "VertexLMRGBM",    "true",         "QUEUE",           "REQUIREOPTIONS", "FORCENOSHADOWCASTING",
        "IGNOREPROJECTOR", "SHADOWSUPPORT"};
    // Set before the loop: GetShaderTagID goes through Registry(), which would call back here
    // endlessly on a null pointer.
    s_Registry = std::make_unique<TagRegistry>();
    for (const char* name : kFixed)
        GetShaderTagID(name);
}

void CleanupShaderTags()
{
    s_Registry.reset();
}

int GetShaderTagID(const std::string& name)
{
    TagRegistry& registry = Registry();
    const auto [it, added] = registry.ids.emplace(name, int(registry.names.size()));
    if (added)
        registry.names.push_back(name);
    return it->second;
}

// The reference points into the names vector; registering a new name can invalidate it.
const std::string& ShaderTagIDToName(int id)
{
    static const std::string kEmpty;
    const TagRegistry& registry = Registry();
    return id >= 0 && size_t(id) < registry.names.size() ? registry.names[size_t(id)] : kEmpty;
}

int GetDisableBatchingTagID()
{
    return CachedID(&TagRegistry::disableBatching, "DisableBatching");
}

int GetLodFadingTagID()
{
    return CachedID(&TagRegistry::lodFading, "LodFading");
}

int GetDeferredTagID()
{
    return CachedID(&TagRegistry::deferred, "Deferred");
}
} // namespace Shading
