#include "Runtime/Animation/AnimationRendererSeam.h"

#include <string>
#include <unordered_map>

namespace
{
Object* NoRenderer(GameObject&)
{
    return nullptr;
}
bool NotVisible(Object*)
{
    return false;
}
int NoChannel(Object*, const char*)
{
    return -1;
}
void NoWeight(Object*, int, float) {}
int NoMaterials(Object*)
{
    return 0;
}
void NoMaterialValue(Object*, int, int, int, int, float) {}
// Names get IDs in order of first use, as the shader property names will.
int NameID(const char* name)
{
    static std::unordered_map<std::string, int> ids;
    auto [position, added] = ids.emplace(name, int(ids.size()));
    (void)added;
    return position->second;
}

constexpr AnimationRendererSeam kNone = {&NoRenderer,  &NotVisible,      &NoChannel, &NoWeight,
                                         &NoMaterials, &NoMaterialValue, &NameID};
AnimationRendererSeam s_Seam = kNone;
} // namespace

AnimationRendererSeam& GetAnimationRendererSeam()
{
    return s_Seam;
}

void ResetAnimationRendererSeam()
{
    s_Seam = kNone;
}
