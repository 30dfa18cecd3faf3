#pragma once
// What the game's quality, keyword and launch code asks of the engine, over
// the stand-in scene: the player preferences (a map; saves counted), the
// quality settings last set, the global shader keywords (the set and every
// change in order) and global values by property ID, the device model,
// variant collections' warm-ups, the materials set on renderers and their
// shader tags, audio sources' plays, and the objects the type searches
// answer. Installed with the game world; every game test starts from none.
#include "ScriptingAPI/Core/Object.h"
#include "ScriptingAPI/Math/Color.h"

#include <map>
#include <set>
#include <string>
#include <vector>

namespace qualityfake
{

struct State
{
    std::map<std::string, int32_t> preferences;
    // Keys that hold a float or a text: present, but no int.
    std::set<std::string> otherKinds;
    int32_t preferenceSaves = 0;
    // Raised by the next preference write when set (a full disk).
    bool refuseWrites = false;

    int32_t pixelLightCount = -1;
    int32_t masterTextureLimit = -1;
    int32_t anisotropicFiltering = -1;
    float lodBias = -1.0f;
    int32_t blendWeights = -1;
    // The engine calls in order, "set_masterTextureLimit 2".
    std::vector<std::string> qualityCalls;

    std::set<std::string> keywords;
    // "+NAME" or "-NAME" per call, in order.
    std::vector<std::string> keywordCalls;
    // By property ID (PropertyID).
    std::map<int32_t, float> globalFloats;
    std::map<int32_t, OrvexEngine::Color> globalColors;

    std::string deviceModel = "iPhone8,1";
    // Instance IDs of collections warmed up, in order; those already warm.
    std::vector<int32_t> warmUps;
    std::set<int32_t> warm;
    // Renderer.set_material: the material's instance ID per call, by the
    // renderer's; a material's shader tag texts by its ID and tag name.
    std::map<int32_t, std::vector<int32_t>> materialsSet;
    std::map<int32_t, std::map<std::string, std::string>> materialTags;
    // What Resources.FindObjectsOfTypeAll and Object.FindObjectsOfType
    // answer, by the type's full name.
    std::map<std::string, std::vector<OrvexEngine::Object*>> found;
};

void Install();
void Reset();
State& Get();
// Shader property IDs: a hash of the name; the names asked for so far.
int32_t PropertyID(const std::string& name);
std::string PropertyName(int32_t id);
// The global value last set under the name; NaN when none was.
float GlobalFloat(const std::string& name);
OrvexEngine::Color GlobalColor(const std::string& name);

} // namespace qualityfake
